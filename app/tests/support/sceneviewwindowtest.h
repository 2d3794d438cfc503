#pragma once

// The window fixture of the cases that look at the scene views of the default workspace: the
// modelling types registered, the default panes, the core waited for before the window goes, the
// first view's frame, the window's picture with the views' frames laid over it, the left tool
// bar's actions and a click straight down the z axis as the views hand it to the core.

#include "windowpicture.h"
#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"
#include "qactiongroupex.h"

#include "lton_modellingtypes.h"

#include "ltui_document.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

// The widget a workspace pane shows; null for a pane without a document.
inline QWidget *contentOf(LTDocumentEditor *pane)
{
    auto *document = qobject_cast<OVDocument *>(pane->document());
    return document ? document->widget() : nullptr;
}

// The number of pixels in which two frames of one size differ; -1 for frames of other sizes.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

class SceneViewWindowTest : public WindowTest
{
protected:
    static void SetUpTestSuite()
    {
        CoreTest::registerNodeTypes();
        LTOVNodes::registerModellingTypes();
    }

    void SetUp() override
    {
        WindowTest::SetUp();
        // The viewports are what the cases look at.
        workspacePanes = DefaultWorkspacePanes;
    }

    void TearDown() override
    {
        // A render that failed its check may still run: the core is waited for before it goes.
        if (window && window->core)
            window->core->wait();
        WindowTest::TearDown();
    }

    // The first scene view of the workspace, drawn now.
    QImage viewFrame()
    {
        for (LTDocumentEditor *pane : window->documentEditors()) {
            if (auto *view = qobject_cast<OVSceneView *>(contentOf(pane))) {
                view->updateGL();
                return view->grabFrameBuffer();
            }
        }
        return QImage();
    }

    // The window with the frames of its scene views laid over it (they draw into buffers of
    // their own), saved as PNG at path.
    void storePicture(const QString &path)
    {
        const QImage picture = windowPicture(*window);
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(picture.save(path, "PNG"));
    }

    QAction *leftToolBarAction(const QString &name) const
    {
        for (QAction *action : window->leftToolBarGroup->actions()) {
            if (action->text() == name)
                return action;
        }
        return nullptr;
    }

    // A click straight down the z axis at (x, y), as an orthographic view hands it to the core:
    // the line tools put the point on z = 0.
    void clickAt(float x, float y)
    {
        CoreTest::FakeSceneView view;
        view.position = VAZevir::Point(x, y, 10.0f);
        view.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
        view.isPerspective = false;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        window->core->sceneViewMousePress(&press, &view);
        window->core->sceneViewMouseRelease(&release, &view);
        runPendingEvents();
    }
};
