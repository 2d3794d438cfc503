/*
 * Stands in for the application core behind the scene views under test. Tests set the public
 * fields, the views call in, and most view-facing overrides append a CoreCall to one list that the
 * tests then read back through calls() or callNames(). Selection and object edits change plain
 * lists without being logged. A view handed to setAsyncRenderSceneView is rendered by the core's
 * own thread once that is started, so the pointer is atomic and record() drops calls from that
 * thread. The settings sandbox and the coordinate checks serve the same tests.
 */
#include "sceneviewtestsupport.h"

#include "ltf_sceneview.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"

#include "cameras/nodecamera.h"
#include "itracer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QThread>

namespace SceneViewTest {

FakeCore::FakeCore(bool withScene)
{
    if (withScene) {
        // The tracer and the graph are linked both ways, so both must exist before either is told
        // of the other. The graph is a raw pointer that the destructor deletes.
        m_tracer.reset(LTTracer::createTracer());
        m_root = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        m_tracer->setGraph(m_root);
        m_root->setTracer(m_tracer.get());
        m_tracer->setCallback(&m_callback);
    }
}

// Teardown order matters: the render thread must have ended before anything it uses goes, and a
// QThread must not be destroyed while it runs.
FakeCore::~FakeCore()
{
    if (isRunning()) {
        // Aborting comes before the wait, so that a trace in progress does not hold it up. Without
        // a scene there is no tracer, but the thread is still waited for.
        if (m_tracer)
            m_tracer->abortTrace();
        wait();
    }
    if (m_tracer) {
        // The tracer is detached from the callback member and from the graph before the graph is
        // deleted; the tracer itself goes last because the graph was given its pointer.
        m_tracer->setCallback(nullptr);
        m_tracer->setGraph(nullptr);
    }
    delete m_root;
    m_root = nullptr;
    m_tracer.reset();
}

LTNGObject *FakeCore::selectedObject() const
{
    return selection.isEmpty() ? nullptr : selection.first();
}

void FakeCore::setSelectedObject(LTNGObject *object)
{
    selection.clear();
    if (object)
        selection.append(object);
}

void FakeCore::setSelectedObjects(const QList<LTNGObject *> &list)
{
    // Taken as it is: nulls and duplicates stay, unlike in addToSelectedObjects, which skips both.
    selection = list;
}

void FakeCore::addToSelectedObjects(LTNGObject *object)
{
    if (object && !selection.contains(object))
        selection.append(object);
}

void FakeCore::unselectObject(LTNGObject *object)
{
    selection.removeAll(object);
}

void FakeCore::addObject(LTNGObject *object)
{
    objects.append(object);
}

void FakeCore::removeObject(LTNGObject *object)
{
    objects.removeAll(object);
    // A removed object also leaves the selection, so selectedObject() cannot go on answering it.
    selection.removeAll(object);
}

void FakeCore::removeAllObjects()
{
    objects.clear();
    selection.clear();
}

LTOVNodes::OVNode *FakeCore::camera()
{
    return m_root ? LTOVNodes::GraphUtils::findCamera(m_root) : nullptr;
}

LTTracer::NodeCamera *FakeCore::cameraNode()
{
    // Null both when there is no camera and when the node found is of another type.
    return dynamic_cast<LTTracer::NodeCamera *>(camera());
}

LTNGObject *FakeCore::addTemplateObjectAt(
    const QString &uuid, const VAZevir::Point &position, bool select)
{
    // Filled in by hand because record() carries just a name, an int and a text. This path has no
    // thread check, so it belongs on the interface thread.
    CoreCall call;
    call.name = QStringLiteral("addTemplateObjectAt");
    call.text = uuid;
    call.point = position;
    call.value = select ? 1 : 0;
    m_calls.append(call);
    // Nothing is created; the caller always gets null as the new object.
    return nullptr;
}

void FakeCore::applyMaterialTemplateToObject(
    const QString &uuid, LTNGObject *object, bool noRefresh)
{
    CoreCall call;
    call.name = QStringLiteral("applyMaterialTemplateToObject");
    call.text = uuid;
    call.object = object;
    call.value = noRefresh ? 1 : 0;
    m_calls.append(call);
}

void FakeCore::applyMaterialDefaultAdjectiveToObject(const QString &uuid, LTNGObject *object)
{
    CoreCall call;
    call.name = QStringLiteral("applyMaterialDefaultAdjectiveToObject");
    call.text = uuid;
    call.object = object;
    m_calls.append(call);
}

void FakeCore::setSelectMode(LTCore::SelectMode mode, bool update)
{
    Q_UNUSED(update)
    currentSelectMode = mode;
    record(QStringLiteral("setSelectMode"), mode);
}

LTNGObject *FakeCore::hitObject(
    const VAZevir::Ray &ray, QList<LTNodes::Node *> *path, QFlags<LTOVNodes::VisibilityFlags> flags)
{
    Q_UNUSED(ray)
    Q_UNUSED(path)
    record(QStringLiteral("hitObject"), int(flags));
    // The answer is whatever the test put in hitResult, whatever the ray; path is left as the
    // caller passed it.
    return hitResult;
}

void FakeCore::temporaryMessage(const QString &text)
{
    record(QStringLiteral("temporaryMessage"), 0, text);
}

void FakeCore::setSelecting(bool selecting)
{
    record(QStringLiteral("setSelecting"), selecting ? 1 : 0);
}

void FakeCore::rectangleSelect(const VAZevir::Ray *corners, const QPoint &start, const QPoint &end,
    ISceneView *view, LTOVNodes::SelectEvent event)
{
    Q_UNUSED(corners)
    Q_UNUSED(view)
    CoreCall call;
    call.name = QStringLiteral("rectangleSelect");
    call.value = event;
    call.first = start;
    call.second = end;
    m_calls.append(call);
}

void FakeCore::brushSelect(ISceneView *view, QMouseEvent *event, bool start)
{
    Q_UNUSED(view)
    CoreCall call;
    call.name = QStringLiteral("brushSelect");
    call.value = start ? 1 : 0;
    // With a null event the point stays at (0, 0), the same as for an event at the origin.
    if (event)
        call.first = event->pos();
    m_calls.append(call);
}

void FakeCore::brushSelectEnd(ISceneView *view, QMouseEvent *event)
{
    Q_UNUSED(view)
    Q_UNUSED(event)
    record(QStringLiteral("brushSelectEnd"));
}

void FakeCore::lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
    const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
    LTOVNodes::SelectEvent event)
{
    Q_UNUSED(rays)
    Q_UNUSED(box)
    Q_UNUSED(view)
    CoreCall call;
    call.name = QStringLiteral("lassoSelect");
    call.value = event;
    call.first = start;
    call.second = end;
    // The int already holds the select event, so the point count travels as text: five points give
    // "5".
    call.text = QString::number(points.size());
    m_calls.append(call);
}

void FakeCore::sceneViewContextMenu(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(view)
    recordMouse(QStringLiteral("sceneViewContextMenu"), event);
}

void FakeCore::sceneViewMousePress(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(view)
    recordMouse(QStringLiteral("sceneViewMousePress"), event);
}

void FakeCore::sceneViewMouseRelease(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(view)
    recordMouse(QStringLiteral("sceneViewMouseRelease"), event);
}

void FakeCore::sceneViewMouseMove(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(view)
    recordMouse(QStringLiteral("sceneViewMouseMove"), event);
}

void FakeCore::sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(view)
    recordMouse(QStringLiteral("sceneViewMouseDoubleClick"), event);
}

bool FakeCore::sceneViewWheel(QWheelEvent *event, ISceneView *view)
{
    Q_UNUSED(event)
    Q_UNUSED(view)
    record(QStringLiteral("sceneViewWheel"));
    return wheelConsumed;
}

void FakeCore::updateSceneViewRenderingState(ISceneView *view, bool rendering)
{
    Q_UNUSED(view)
    record(QStringLiteral("updateSceneViewRenderingState"), rendering ? 1 : 0);
}

void FakeCore::setAsyncRenderSceneView(ISceneView *view)
{
    // Stored before recording and on whichever thread calls: when render() clears the view from
    // the render thread, the pointer still becomes null although record() drops the call.
    asyncView = view;
    record(QStringLiteral("setAsyncRenderSceneView"), view ? 1 : 0);
}

void FakeCore::run()
{
    // Only the thread-safe part: the view's own render. Calls are not recorded from here.
    if (ISceneView *view = asyncView.load())
        view->render();
}

void FakeCore::recordMouse(const QString &name, const QMouseEvent *event)
{
    CoreCall call;
    call.name = name;
    if (event)
        call.first = event->pos();
    m_calls.append(call);
}

// thread() is the thread this object lives in, not the one it starts, so the comparison fails
// inside run().
void FakeCore::record(const QString &name, int value, const QString &text)
{
    // Calls made from the render thread (render() clearing the asynchronous view) are not
    // recorded: the record belongs to the interface thread.
    if (QThread::currentThread() != thread())
        return;
    CoreCall call;
    call.name = name;
    call.value = value;
    call.text = text;
    m_calls.append(call);
}

QList<CoreCall> FakeCore::calls(const QString &name) const
{
    QList<CoreCall> result;
    for (const CoreCall &call : m_calls)
        if (call.name == name)
            result.append(call);
    return result;
}

QStringList FakeCore::callNames() const
{
    QStringList names;
    for (const CoreCall &call : m_calls)
        names.append(call.name);
    return names;
}

SettingsSandbox::SettingsSandbox()
    : m_organization(QCoreApplication::organizationName())
    , m_application(QCoreApplication::applicationName())
{
    // The names, format and path must all be set before the first QSettings(), which picks its
    // file from them.
    QCoreApplication::setOrganizationName(QStringLiteral("SceneViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("SceneViewTests"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    QSettings().clear();
}

SettingsSandbox::~SettingsSandbox()
{
    // Cleared while the sandbox names are still set; after the restore this would wipe the
    // settings of the original names. The temporary folder still exists here, as members are
    // destroyed after this body.
    QSettings().clear();
    QCoreApplication::setOrganizationName(m_organization);
    QCoreApplication::setApplicationName(m_application);
}

// The checks are non-fatal, so one call can report all three coordinates. With the default
// tolerance of 1e-4, 1.00005 passes for 1 and 1.0002 fails.
void expectPoint(const VAZevir::Point &actual, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

void expectVector(const VAZevir::Vector &actual, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

} // namespace SceneViewTest
