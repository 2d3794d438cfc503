// Not a check of its own beyond the panes having been built: stores a picture of two workspace
// panes side by side under the default grey skin and the application style, for a person to
// look at: a Raytracing pane showing a render image and a front view pane with its scene view
// (a small scene of one object). Runs only when the environment names the folder for the
// picture (OVALDRA_SCREENSHOT_DIR; the picture is panes.png), an X display is there for the
// scene view's OpenGL context and the program's resources folder holds the grey skin. It is the
// program's last test: the grey skin's values stay in the store afterwards.

#include "coretestsupport.h"
#include "greyskin.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovscenerender.h"
#include "ovsceneview.h"

#include "ltui_document.h"
#include "ltui_paths.h"
#include "ltui_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

namespace {

// A pane as the workspace makes it: the document in its editor, the type combo holding the pane
// types, the content widget (if any yet) and then the type.
LTDocumentEditor *makePane(OVCore *core, QWidget *content, OVDocument::Type type)
{
    auto *document = new OVDocument(core);
    auto *editor = new LTDocumentEditor(document);
    QComboBox *combo = editor->titleBar()->comboBox();
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(OVDocument::docTypeNamelist());
    combo->setCurrentIndex(type);
    combo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    combo->blockSignals(false);
    if (content)
        document->setWidget(content);
    document->setType(type);
    return editor;
}

} // namespace

TEST(PanesScreenshot, StoresAPictureOfARaytracingPaneAndAViewPane)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open the scene view's OpenGL context on";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin under " << resourcesPath().toStdString();
    // The application owns the style.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));

    CoreTest::SettingsSandbox settings;
    CoreTest::registerNodeTypes();
    QImage picture;
    {
        OVCore core(nullptr);
        CoreTest::makeSmallScene(core);
        core.initCamera(true);

        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);

        auto *sceneRender = new OVSceneRender(nullptr, &core);
        QImage image = renderLikePicture(QSize(600, 400), QColor(200, 70, 40));
        LTDocumentEditor *raytracingPane = makePane(&core, sceneRender, OVDocument::Raytracing);
        sceneRender->updateImage(&image);
        sceneRender->setRenderProgress(2, 55);

        LTDocumentEditor *viewPane = makePane(&core, nullptr, OVDocument::Front);
        layout->addWidget(raytracingPane);
        layout->addWidget(viewPane);
        window.resize(1500, 420);
        window.show();
        QApplication::processEvents();

        // The offscreen platform gives the GL view a drawing surface of the size the view has
        // when it is first shown: it goes into the pane once the pane has its size.
        auto *view = new OVSceneView(&core, core.getGlFormat(), nullptr);
        view->setViewType(LTSceneView::FrontView);
        static_cast<OVDocument *>(viewPane->document())->setWidget(view);
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();

        picture = window.grab().toImage();
        // The GL view draws into its own buffer: its frame, at the view's laid-out size, is laid
        // over the grabbed window.
        view->updateGL();
        const QImage frame = view->grabFrameBuffer();
        if (!frame.isNull()) {
            QPainter painter(&picture);
            painter.drawImage(view->mapTo(&window, QPoint(0, 0)), frame);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    const QString path = QDir(target).filePath(QStringLiteral("panes.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
