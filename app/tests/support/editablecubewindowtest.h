#pragma once

// The window fixture of the mesh editor's window tests: a main window built as for the mode tests,
// its core, and a unit cube from the object browser to make editable, with the work-mode actions,
// clicks and mouse events as the scene views hand them to the core, and a picture of the window
// with its scene views' frames laid over it.

#include "windowpicture.h"
#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"

#include "ltui_document.h"

#include "ltf_ngobject.h"

#include "lton_nodegraph.h"
#include "nodegeometricprimitive.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

#include <gtest/gtest.h>

class EditableCubeWindowTest : public WindowTest
{
protected:
    // The mesh editor node's type, and the rows of the face and vertex work modes.
    static inline const QUuid MeshEditorType {
        QStringLiteral("6418DA0A-0742-4426-9BC6-52CCEE696555")};
    static inline const QUuid EditFacesRow {QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b")};
    static inline const QUuid EditVerticesRow {
        QStringLiteral("9f05a2a4-2f12-4b50-9905-6c2236e09264")};

    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
        ASSERT_NE(window, nullptr);
        core = window->core;
    }

    // A unit cube named name at the origin, fed through a plain material to its transform, as a
    // cube from the object browser is; the core selects it.
    LTNGObject *addCube(const QString &name)
    {
        cube = CoreTest::addSphereGraph(*core, name);
        EXPECT_NE(cube.shape, nullptr);
        if (!cube.shape)
            return nullptr;
        VAZevir::Parameter *type
            = cube.shape->paramContainer()->getParamByName(QStringLiteral("primitiveType"));
        auto *list = type ? static_cast<VAZevir::ListParameter *>(*type) : nullptr;
        EXPECT_TRUE(list && list->setValue(2, false) == 0);
        CoreTest::addPlainMaterial(cube);
        dispatcher = cube.shape->getTerminal(QStringLiteral("out"))->connectedToHost(0);
        core->updateAfterChangingGraph(nullptr);
        LTNGObject *object = LTNGObject::objectOf(cube.graph);
        EXPECT_NE(object, nullptr);
        core->setSelectedObject(object);
        runPendingEvents();
        return object;
    }

    // What feeds the material dispatcher's "geom".
    LTNodes::Node *geometrySource() const
    {
        LTNodes::Terminal *geom = dispatcher->getTerminal(QStringLiteral("geom"));
        return geom && geom->numConnections() == 1 ? geom->connectedToHost(0) : nullptr;
    }

    LTNodes::Node *editorNode() const { return cube.graph->findFirstNode(MeshEditorType, false); }

    QAction *editFacesAction() const { return workModeAction(EditFacesRow); }
    QAction *workModeAction(const QUuid &row) const
    {
        for (QAction *action : window->workModeGroup->actions()) {
            if (QUuid(action->data().toString()) == row)
                return action;
        }
        return nullptr;
    }

    // A left click without a drag at the middle of view, as the scene view hands it to the core.
    void clickIn(CoreTest::FakeSceneView &view)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        core->sceneViewMousePress(&press, &view);
        core->sceneViewMouseRelease(&release, &view);
        runPendingEvents();
    }

    // A left-button mouse event of kind at pixel, as the scene view hands it to the core.
    void mouseIn(CoreTest::FakeSceneView &view, QEvent::Type kind, const QPoint &pixel)
    {
        const Qt::MouseButtons held
            = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(kind, QPointF(pixel), Qt::LeftButton, held, Qt::NoModifier);
        if (kind == QEvent::MouseButtonPress)
            core->sceneViewMousePress(&event, &view);
        else if (kind == QEvent::MouseMove)
            core->sceneViewMouseMove(&event, &view);
        else
            core->sceneViewMouseRelease(&event, &view);
    }

    // The window shown, with the frames of its scene views laid over it (they draw into buffers
    // of their own); the top view shows the cube's marked top face.
    void storePicture(const QString &path)
    {
        window->resize(1200, 800);
        window->show();
        runPendingEvents();
        const QImage picture = windowPicture(*window);
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(picture.save(path, "PNG"));
    }

    OVCore *core = nullptr;
    CoreTest::SceneObjectGraph cube;
    LTNodes::Node *dispatcher = nullptr;
};
