// Template icons: the object built in the renderer's own core from the template's name or icon
// creation text, the icon camera (the template's own or the default one), the picture's size, the
// template's icon (with no script engine made in the renderer's core), and the caller's-core form
// that renders on that core's thread. Renders are tiny and at Preview quality; every wait is
// bounded.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovtemplatecontainer.h"
#include "ovtemplaterender.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ovnlp.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const StoolUuid = "{6a1f0c3e-2b4d-4e59-8a7c-9d0e1f2a3b4c}";
const QSize iconSize(24, 16);

// A main core over a temporary storage root whose store holds one object template, "Stool" (a
// sphere), rendered at Preview quality.
class TemplateRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        m_previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
        qputenv("OVALDRA_STORAGE_DIR", m_storage.path().toUtf8());
        CoreTest::writeSphereTemplateFile(
            m_storage.path(), QLatin1String(StoolUuid), QStringLiteral("Stool"));
        mainCore = std::make_unique<OVCore>(nullptr);
        store = std::make_unique<OVTemplateContainer>(nullptr, mainCore.get());
        store->loadObjectTemplates();
        mainCore->setExternalTemplaceContainer(store.get());
        stool = store->getObjectTemplateFromUuid(QLatin1String(StoolUuid));
        ASSERT_NE(stool, nullptr);
        stool->setIconQuality(0);
    }

    void TearDown() override
    {
        mainCore->setExternalTemplaceContainer(nullptr);
        store.reset();
        mainCore.reset();
        if (m_previousStorage.isEmpty())
            qunsetenv("OVALDRA_STORAGE_DIR");
        else
            qputenv("OVALDRA_STORAGE_DIR", m_previousStorage);
    }

    // The float triple of the render core's camera.
    static QList<float> cameraTriple(OVCore *core, const QString &name)
    {
        LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(core->tracer()->graph());
        float values[3] = {0.0f, 0.0f, 0.0f};
        if (camera)
            camera->paramContainer()->getFloatGroupParam(name, values);
        return {values[0], values[1], values[2]};
    }
    static float cameraAngle(OVCore *core)
    {
        LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(core->tracer()->graph());
        return camera ? camera->paramContainer()->getFloatParam(QStringLiteral("viewAngle")) : 0;
    }
    // The objects of the core that can be deleted (all but the camera).
    static QList<LTNGObject *> deletableObjects(OVCore *core)
    {
        QList<LTNGObject *> objects;
        for (LTNGObject *object : core->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        return objects;
    }

    CoreTest::SettingsSandbox settings;
    std::unique_ptr<OVCore> mainCore;
    std::unique_ptr<OVTemplateContainer> store;
    LTTemplate *stool = nullptr;

private:
    QTemporaryDir m_storage;
    QByteArray m_previousStorage;
};

} // namespace

TEST_F(TemplateRenderTest, TheIconCameraIsTheTemplatesOwnOrTheDefaultOne)
{
    struct Case
    {
        float viewAngle;
        QList<float> position;
        QList<float> looksAt;
        QList<float> up;
        float expectedAngle;
    };
    // View angle 0: the default camera at (0, -5, 2) looking at the origin, 65 degrees.
    const Case cases[] = {
        {0.0f, {0, -5, 2}, {0, 0, 0}, {0, 0, 1}, 65.0f},
        {30.0f, {1, -4, 3}, {0, 0, 0.5f}, {0, 0, 1}, 30.0f},
    };
    OVTemplateRender renderer(mainCore.get(), iconSize);
    for (const Case &c : cases) {
        stool->setIconViewAngle(c.viewAngle);
        stool->setIconPosition(VAZevir::Point(1, -4, 3));
        stool->setIconLooksAt(VAZevir::Point(0, 0, 0.5f));
        stool->setIconUpDirection(VAZevir::Point(0, 0, 1));
        QImage *image = renderer.renderIconFor(stool, false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), iconSize);
        EXPECT_EQ(image->format(), QImage::Format_ARGB32);
        EXPECT_EQ(cameraTriple(renderer.renderCore(), QStringLiteral("position")), c.position);
        EXPECT_EQ(cameraTriple(renderer.renderCore(), QStringLiteral("looksAt")), c.looksAt);
        EXPECT_EQ(cameraTriple(renderer.renderCore(), QStringLiteral("upDirection")), c.up);
        EXPECT_EQ(cameraAngle(renderer.renderCore()), c.expectedAngle);
    }
}

TEST_F(TemplateRenderTest, TheObjectIsBuiltFromTheIconCreationTextOrTheName)
{
    struct Case
    {
        QString name;
        QString iconText;
        bool built;
    };
    const Case cases[] = {
        {QStringLiteral("Stool"), QString(), true},
        {QStringLiteral("Wardrobe"), QString(), false},
        // The text is parsed in place of the name.
        {QStringLiteral("Wardrobe"), QStringLiteral("a stool."), true},
        {QStringLiteral("Stool"), QStringLiteral("a wardrobe."), false},
    };
    OVTemplateRender renderer(mainCore.get(), iconSize);
    for (const Case &c : cases) {
        LTTemplate templ {QString()};
        templ.setName(c.name);
        templ.setIconCreationText(c.iconText);
        LTNGObject *object = renderer.createObject(&templ);
        EXPECT_EQ(object != nullptr, c.built) << c.name.toStdString();
        const QList<LTNGObject *> objects = deletableObjects(renderer.renderCore());
        EXPECT_EQ(objects.size(), c.built ? 1 : 0) << c.name.toStdString();
        if (object) {
            EXPECT_EQ(object->name(), QStringLiteral("Stool"));
            EXPECT_EQ(renderer.renderCore()->selectedObject(), object);
        }
    }
}

TEST_F(TemplateRenderTest, TheObjectsOfThePreviousIconGoAndTheCameraStays)
{
    OVTemplateRender renderer(mainCore.get(), iconSize);
    ASSERT_NE(renderer.renderIconFor(stool, false), nullptr);
    const QList<LTNGObject *> first = deletableObjects(renderer.renderCore());
    ASSERT_EQ(first.size(), 1);
    const QPointer<LTNGObject> previous(first.first());
    ASSERT_NE(renderer.renderIconFor(stool, false), nullptr);
    EXPECT_TRUE(previous.isNull());
    EXPECT_EQ(deletableObjects(renderer.renderCore()).size(), 1);
    EXPECT_NE(LTOVNodes::GraphUtils::findCamera(renderer.renderCore()->tracer()->graph()), nullptr);
}

TEST_F(TemplateRenderTest, TheIconIsSetOnlyWhenAskedAndWhenSomethingWasBuilt)
{
    struct Case
    {
        QString name;
        bool setIcon;
        bool iconSet;
    };
    const Case cases[] = {
        {QStringLiteral("Stool"), true, true},
        {QStringLiteral("Stool"), false, false},
        // Nothing built: the empty scene does not replace the template's icon.
        {QStringLiteral("Wardrobe"), true, false},
    };
    OVTemplateRender renderer(mainCore.get(), iconSize);
    for (const Case &c : cases) {
        LTTemplate templ {QString()};
        templ.setName(c.name);
        templ.setIconQuality(0);
        QPixmap previous(4, 4);
        previous.fill(Qt::green);
        templ.setObjectIcon(previous);
        ASSERT_NE(renderer.renderIconFor(&templ, c.setIcon), nullptr);
        const QSize expected = c.iconSet ? iconSize : QSize(4, 4);
        EXPECT_EQ(templ.objectIcon().size(), expected) << c.name.toStdString() << c.setIcon;
    }
    // Parsing the texts and rendering the icons ran no script: the renderer's window-less core
    // made no script engine.
    EXPECT_FALSE(renderer.renderCore()->hasScriptEngine());
}

TEST_F(TemplateRenderTest, TheCallersCoreRendersOnItsThreadAndReportsThePicture)
{
    OVCore renderCore(nullptr);
    renderCore.setExternalTemplaceContainer(store.get());
    OVNLP parser(&renderCore);
    QImage *reported = nullptr;
    {
        OVTemplateRender renderer(mainCore.get(), iconSize, &renderCore, &parser);
        QSignalSpy finished(&renderer, &OVTemplateRender::rendererFinished);
        EXPECT_EQ(renderer.renderIconFor(stool, true), nullptr);
        ASSERT_TRUE(finished.wait(60000));
        ASSERT_TRUE(renderCore.wait(60000));
        ASSERT_EQ(finished.size(), 1);
        reported = *static_cast<QImage *const *>(finished.at(0).at(0).constData());
        EXPECT_TRUE(finished.at(0).at(1).toBool());
        EXPECT_EQ(reported, renderCore.image());
        ASSERT_NE(reported, nullptr);
        EXPECT_EQ(reported->size(), iconSize);
    }
    // The caller's core and parser outlive the renderer.
    EXPECT_EQ(renderCore.image(), reported);
}
