#pragma once

// A fake application core for the scene-view tests: a real tracer on a root scene graph (which
// holds the scene's camera node), an undo stack, a settable tool, tool mode, control state and
// selection, and a record of every call the views make into it. Its thread's run renders the
// registered viewport view, as the application core does.

#include "ltsv_sceneview.h"

#include "ltf_core.h"
#include "ltf_tracercallback.h"

#include "lton_tool.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

class ISceneView;
class LTNGObject;

namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes

namespace LTTracer {
class ITracer;
class NodeCamera;
} // namespace LTTracer

namespace SceneViewTest {

// One recorded call: its name and, where the call has one, an int argument (select event, select
// mode, bool) and the points or texts it was given.
struct CoreCall
{
    QString name;
    int value = 0;
    QPoint first;
    QPoint second;
    QString text;
    VAZevir::Point point;
    LTNGObject *object = nullptr;
};

class FakeCore : public LTCore
{
    Q_OBJECT

public:
    // withScene: a real tracer on a root graph with its camera node; without, tracer() and
    // camera() answer null.
    explicit FakeCore(bool withScene = true);
    ~FakeCore() override;

    // Objects accessor: a plain list and selection; the core owns nothing of it.
    QList<LTNGObject *> objectList() const override { return objects; }
    QList<LTNGObject *> selectedObjects() const override { return selection; }
    LTNGObject *selectedObject() const override;
    void setSelectedObject(LTNGObject *object) override;
    void setSelectedObjects(const QList<LTNGObject *> &objects) override;
    void addToSelectedObjects(LTNGObject *object) override;
    void unselectObject(LTNGObject *object) override;
    void addObject(LTNGObject *object) override;
    void removeObject(LTNGObject *object) override;
    void removeAllObjects() override;

    LTTracer::ITracer *tracer() override { return m_tracer.get(); }
    LTOVNodes::OVNode *camera() override;
    LTTracerCallback *callback() override { return &m_callback; }
    LTNGObject *addTemplateObjectAt(
        const QString &uuid, const VAZevir::Point &position, bool select) override;
    void applyMaterialTemplateToObject(
        const QString &uuid, LTNGObject *object, bool noRefresh) override;
    void applyMaterialDefaultAdjectiveToObject(const QString &uuid, LTNGObject *object) override;
    void sceneAboutToChange() override { record(QStringLiteral("sceneAboutToChange")); }
    void sceneChangeFinished() override { record(QStringLiteral("sceneChangeFinished")); }
    int selectMode() const override { return currentSelectMode; }
    void setSelectMode(LTCore::SelectMode mode, bool update) override;
    LTNGObject *hitObject(const VAZevir::Ray &ray, QList<LTNodes::Node *> *path,
        QFlags<LTOVNodes::VisibilityFlags> flags) override;
    void temporaryMessage(const QString &text) override;
    bool gridSnapOn() const override { return gridSnap; }
    LTOVNodes::ToolMode toolMode() const override { return currentToolMode; }
    bool drawSrmElements() const override { return drawSrm; }
    bool srmActive() const override { return srmIsActive; }
    bool selectingTransCenter() const override { return selectingCentre; }
    void setSelecting(bool selecting) override;
    void rectangleSelect(const VAZevir::Ray *corners, const QPoint &start, const QPoint &end,
        ISceneView *view, LTOVNodes::SelectEvent event) override;
    void brushSelect(ISceneView *view, QMouseEvent *event, bool start) override;
    void brushSelectEnd(ISceneView *view, QMouseEvent *event) override;
    void lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
        const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
        LTOVNodes::SelectEvent event) override;
    void sceneViewContextMenu(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMousePress(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseRelease(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseMove(QMouseEvent *event, ISceneView *view) override;
    void sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view) override;
    bool sceneViewWheel(QWheelEvent *event, ISceneView *view) override;
    const LTOVNodes::SrmControlState *srmControlState() const override { return controlState; }
    QUndoStack *undoStack() override { return &m_undoStack; }
    bool storeCameraUndos() const override { return true; }
    void redrawScene() override { record(QStringLiteral("redrawScene")); }
    LTOVNodes::ITool *currentTool() const override { return tool; }
    void updateSceneViewRenderingState(ISceneView *view, bool rendering) override;
    void setAsyncRenderSceneView(ISceneView *view) override;

    // The camera node of the scene (null without a scene).
    LTTracer::NodeCamera *cameraNode();
    LTOVNodes::OVNodeGraph *rootGraph() const { return m_root; }

    // The recorded calls named name, in order.
    QList<CoreCall> calls(const QString &name) const;
    QStringList callNames() const;
    void clearCalls() { m_calls.clear(); }

    // What the core answers; the tests set these.
    QList<LTNGObject *> objects;
    QList<LTNGObject *> selection;
    int currentSelectMode = LTCore::Rectangle;
    LTOVNodes::ToolMode currentToolMode = LTOVNodes::SelectMode;
    const LTOVNodes::SrmControlState *controlState = nullptr;
    LTOVNodes::ITool *tool = nullptr;
    LTNGObject *hitResult = nullptr;
    bool gridSnap = false;
    bool drawSrm = false;
    bool srmIsActive = false;
    bool selectingCentre = false;
    bool wheelConsumed = false;
    // The view whose render() the next run of the thread calls (set by setAsyncRenderSceneView).
    std::atomic<ISceneView *> asyncView {nullptr};

protected:
    void run() override;

private:
    void record(const QString &name, int value = 0, const QString &text = QString());
    // Records a mouse call with the event's position (none for a null event).
    void recordMouse(const QString &name, const QMouseEvent *event);

    std::unique_ptr<LTTracer::ITracer> m_tracer;
    LTOVNodes::OVNodeGraph *m_root = nullptr;
    LTTracerCallback m_callback {nullptr};
    QUndoStack m_undoStack;
    QList<CoreCall> m_calls;
};

// A scene view whose members and protected operations the tests reach directly. resize() gives
// the widget that size and sets the GL viewport through resizeGL, as a resize of a shown widget
// does (the offscreen platform has a device pixel ratio of 1); later set-ups of the view (such
// as setViewType) keep it.
class TestView : public LTSceneView
{
public:
    explicit TestView(LTCore *core)
        : LTSceneView(core, QGLFormat::defaultFormat(), nullptr, nullptr)
    { }

    void resize(int w, int h)
    {
        QWidget::resize(w, h);
        resizeGL(w, h);
    }
    using LTSceneView::computeViewMatrices;
    using LTSceneView::drawOglInfo;
    using LTSceneView::initializeGL;
    using LTSceneView::paintGL;
    using LTSceneView::resizeGL;

    using LTSceneView::m_aspect;
    using LTSceneView::m_cameraChanged;
    using LTSceneView::m_cameraDistance;
    using LTSceneView::m_cameraState;
    using LTSceneView::m_cameraTransform;
    using LTSceneView::m_defaultViewAngle;
    using LTSceneView::m_drawFlags;
    using LTSceneView::m_drawModeFlags;
    using LTSceneView::m_halfHeight;
    using LTSceneView::m_halfWidth;
    using LTSceneView::m_isoViewAngle;
    using LTSceneView::m_oglContext;
    using LTSceneView::m_orbitPerPixelX;
    using LTSceneView::m_orbitPerPixelY;
    using LTSceneView::m_panPerPixelX;
    using LTSceneView::m_panPerPixelY;
    using LTSceneView::m_params;
    using LTSceneView::m_perspective;
    using LTSceneView::m_savedCameraState;
    using LTSceneView::m_tracedPicture;
    using LTSceneView::m_traceRect;
    using LTSceneView::m_viewDir;
    using LTSceneView::m_viewportHeight;
    using LTSceneView::m_viewportWidth;
    using LTSceneView::m_viewportX;
    using LTSceneView::m_viewportY;
    using LTSceneView::m_zNear;
};

// Points the program's settings at an empty temporary folder for its lifetime, so that the views
// read only what a test writes.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();

private:
    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

// The fixture of a table of cases whose views read only what the case writes to the settings.
template<typename Case>
class SandboxedTestWithParam : public ::testing::TestWithParam<Case>
{
protected:
    SettingsSandbox m_settings;
};

// Expects each coordinate within tolerance of (x, y, z).
void expectPoint(const VAZevir::Point &actual, float x, float y, float z, float tolerance = 1e-4f);
void expectVector(
    const VAZevir::Vector &actual, float x, float y, float z, float tolerance = 1e-4f);

} // namespace SceneViewTest
