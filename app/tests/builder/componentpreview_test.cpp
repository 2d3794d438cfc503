// The component preview: a private window-less core over the main core's template store, a
// scene view of it looking through the camera, the builder supplied or its own, one component
// built on its own (a second replaces the first, which is deleted with every link into it), the
// object added once, refreshes suspended and resumed, and renders of the private core stopped
// before its scene changes. The view is a GL widget, made on the X display the test command
// provides (skipped without one).

#include "ovcomponentpreview.h"

#include "ltsv_sceneview.h"

#include "builderscripts.h"
#include "coretestsupport.h"

#include "ovcore.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "itracer.h"
#include "lton_nodegraph.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ComponentPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        CoreTest::registerNodeTypes();
        core = std::make_unique<OVCore>(&host);
    }

    static QString boxCode(const QString &wide = QStringLiteral("1 meter"))
    {
        return BuilderTest::classCode(QStringLiteral("Component_Box"),
            BuilderTest::boxBody(QStringLiteral("PlaceOnTop"), QStringLiteral("Static"), wide,
                QStringLiteral("1 meter"), QStringLiteral("1 meter"), QString()));
    }

    // The objects of the preview scene that may be deleted (the camera's may not).
    static QList<LTNGObject *> deletableObjects(OVComponentPreview &preview)
    {
        QList<LTNGObject *> objects;
        for (LTNGObject *object : preview.customCore()->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        return objects;
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
};

TEST_F(ComponentPreview, ASuppliedBuilderIsKeptAndAnOwnBuilderGoesWithThePreview)
{
    OVBuilder supplied(core.get(), nullptr, QStringLiteral("meter"));
    QPointer<OVBuilder> own;
    {
        OVComponentPreview preview;
        preview.setCore(core.get(), &supplied);
        EXPECT_EQ(preview.builder(), &supplied);
    }
    EXPECT_EQ(supplied.components().size(), 0);
    {
        OVComponentPreview preview;
        preview.setCore(core.get(), nullptr);
        own = preview.builder();
        ASSERT_FALSE(own.isNull());
        // Built with the main core, not the private one.
        EXPECT_EQ(own->core(), core.get());
        EXPECT_NE(preview.customCore(), core.get());
    }
    EXPECT_TRUE(own.isNull());
}

TEST_F(ComponentPreview, ThePrivateCoreUsesTheMainStoreAndTheViewLooksThroughTheCamera)
{
    OVComponentPreview preview;
    preview.setCore(core.get(), nullptr);
    ASSERT_NE(preview.customCore(), nullptr);
    EXPECT_EQ(preview.customCore()->templateContainer(), core->templateContainer());
    LTTemplate *added = core->templateContainer()->createMaterialTemplate(nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(preview.customCore()->templateContainer()->getMaterialTemplateFromUuid(added->uuid()),
        nullptr);
    ASSERT_NE(preview.sceneView(), nullptr);
    EXPECT_EQ(preview.sceneView()->viewType(), int(LTSceneView::CameraView));
    EXPECT_EQ(preview.sceneView()->parentWidget(), &preview);
    EXPECT_EQ(preview.graph(), preview.customCore()->tracer()->graph());
}

TEST_F(ComponentPreview, ASecondComponentReplacesTheFirstAndTheObjectIsAddedOnce)
{
    OVComponentPreview preview;
    preview.setCore(core.get(), nullptr);
    preview.setComponent(QStringLiteral("Component_Box"), boxCode());
    OVComponent *first = preview.component();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->graph(), nullptr);
    EXPECT_EQ(deletableObjects(preview), QList<LTNGObject *> {preview.builder()->baseObject()});

    preview.updatePreview();
    preview.updatePreview();
    EXPECT_EQ(deletableObjects(preview).size(), 1);

    // The first component's object is deleted, and with it every link of the first component
    // into it: the builder's next build walks every component of its list.
    preview.setComponent(QStringLiteral("Component_Box"), boxCode());
    OVComponent *second = preview.component();
    EXPECT_NE(second, first);
    EXPECT_EQ(preview.builder()->components().size(), 2);
    EXPECT_EQ(first->graph(), nullptr);
    EXPECT_EQ(first->masterTransform(), nullptr);
    const QList<LTNGObject *> objects = deletableObjects(preview);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.first()->nodeGraph(), second->graph());
    preview.attributeChanged();
    EXPECT_EQ(deletableObjects(preview).size(), 1);

    // Objects that may not be deleted stay, with their graphs.
    auto *kept = new LTNGObject(preview.graph()->addSubGraph(-1));
    kept->setCanBeDeleted(false);
    preview.customCore()->addObject(kept);
    preview.clear();
    EXPECT_TRUE(deletableObjects(preview).isEmpty());
    EXPECT_EQ(preview.customCore()->objectList(), QList<LTNGObject *> {kept});
    EXPECT_EQ(static_cast<LTNodes::Node *>(kept->nodeGraph())->parentGraph(), preview.graph());
    EXPECT_EQ(second->graph(), nullptr);
}

TEST_F(ComponentPreview, WithUpdatesSuspendedAnEditIsShownOnlyOnceTheyResume)
{
    OVComponentPreview preview;
    preview.setCore(core.get(), nullptr);
    preview.setComponent(QStringLiteral("Component_Box"), boxCode());
    OVSceneView *view = preview.sceneView();
    EXPECT_FALSE(view->isSceneRefreshDisabled());

    // An edit and its rebuild while suspended: the redraw of updatePreview draws nothing new.
    preview.setDisablePreviewUpdates(true);
    preview.component()->paramContainer()->setStringParam(
        QStringLiteral("wide"), QStringLiteral("3 meter"));
    preview.builder()->buildGraph();
    preview.updatePreview();
    EXPECT_TRUE(view->isSceneRefreshDisabled());
    preview.setDisablePreviewUpdates(false);
    EXPECT_FALSE(view->isSceneRefreshDisabled());

    // A rebuild of its own suspends the refreshes only while it builds.
    preview.attributeChanged();
    EXPECT_FALSE(view->isSceneRefreshDisabled());
}

TEST_F(ComponentPreview, ARenderOfThePrivateCoreIsStoppedBeforeTheSceneChanges)
{
    // The builder editor's render: the view's traced picture at the highest quality, large
    // enough to outlast each operation.
    auto preview = std::make_unique<OVComponentPreview>();
    preview->setCore(core.get(), nullptr);
    preview->resize(900, 700);
    preview->show();
    QCoreApplication::processEvents();
    preview->setComponent(QStringLiteral("Component_Box"), boxCode());
    auto render = [&] {
        // The view takes the end of the previous render from the event loop.
        QCoreApplication::processEvents();
        preview->sceneView()->updateTracedPicture(LTTracer::RenderQuality(5), true);
        return preview->customCore()->isRunning();
    };
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(render()) << run;
        if (run == 0)
            preview->setComponent(QStringLiteral("Component_Box"), boxCode());
        else if (run == 1)
            preview->attributeChanged();
        else
            preview->clear();
        EXPECT_FALSE(preview->customCore()->isRunning()) << run;
    }
    // Destroyed while it renders into the view's picture.
    preview->setComponent(QStringLiteral("Component_Box"), boxCode());
    ASSERT_TRUE(render());
    preview.reset();
}

} // namespace
