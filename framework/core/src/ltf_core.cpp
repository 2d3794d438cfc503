/*
 * Gives the core interface its neutral defaults, so a derived core can override a few operations
 * and leave the rest. Most bodies ignore their arguments, keep no state and return a fixed answer.
 * Real work is done in two places: findObjectOfNode, which goes from a node through its graph to
 * the scene object, and GraphChanges, which ties a begin/end pair of virtual calls to a scope.
 */
#include "ltf_core.h"

#include "ltf_ngobject.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

LTCore::LTCore(QObject *parent)
    : QThread(parent)
{
}

LTCore::~LTCore() = default;

void LTCore::addObject(LTNGObject *object)
{
    // The object is neither recorded nor taken over, so ownership stays with the caller.
    Q_UNUSED(object)
}

void LTCore::removeObject(LTNGObject *object)
{
    Q_UNUSED(object)
}

LTNGObject *LTCore::findObjectOfNode(LTNodes::Node *node)
{
    if (!node)
        return nullptr;
    // The node itself is tried as a graph first, so a graph nested in another one leads to its own
    // object, not to that of the enclosing graph.
    LTNodes::NodeGraph *graph = node->toNodeGraph();
    if (!graph)
        graph = node->parentGraph();
    // graph can still be null here, for a node that is no graph and has no parent, so objectOf
    // must accept null.
    return LTNGObject::objectOf(graph);
}

void LTCore::dynamicObjectFetch(LTTemplate *templ, OVNLPStatus *status)
{
    // status is left as the caller passed it and reports neither success nor failure.
    Q_UNUSED(templ)
    Q_UNUSED(status)
}

void LTCore::dynamicMaterialFetch(LTTemplate *templ, OVNLPStatus *status)
{
    Q_UNUSED(templ)
    Q_UNUSED(status)
}

QString LTCore::dynamicScriptIncludeFetch(QString name, OVNLPStatus *status)
{
    Q_UNUSED(name)
    Q_UNUSED(status)
    return QString();
}

bool LTCore::scriptIncludeRefused(const QString &name)
{
    // Goes with the empty text of dynamicScriptIncludeFetch: together they say that there is no
    // script, not that one was held back.
    Q_UNUSED(name)
    return false;
}

LTNGObject *LTCore::addTemplateObjectAt(
    const QString &uuid, const VAZevir::Point &position, bool select)
{
    Q_UNUSED(uuid)
    Q_UNUSED(position)
    Q_UNUSED(select)
    return nullptr;
}

void LTCore::applyMaterialTemplateToObject(const QString &uuid, LTNGObject *object, bool noRefresh)
{
    Q_UNUSED(uuid)
    Q_UNUSED(object)
    Q_UNUSED(noRefresh)
}

void LTCore::applyMaterialDefaultAdjectiveToObject(const QString &uuid, LTNGObject *object)
{
    Q_UNUSED(uuid)
    Q_UNUSED(object)
}

void LTCore::updateAfterChangingGraph(QList<LTNGObject *> *createdObjects)
{
    // A list passed in is neither cleared nor filled, so it must be valid before the call.
    Q_UNUSED(createdObjects)
}

LTCore::GraphChanges::GraphChanges(LTCore *core)
    : m_core(core)
{
    // With two nested guards the calls run begin, begin, end, end; a core that counts them goes 1,
    // 2, 1, 0 and renews at 0. The pointer is not owned, so the core must outlive the guard.
    if (m_core)
        m_core->beginGraphChanges();
}

LTCore::GraphChanges::~GraphChanges()
{
    // This also runs while an exception unwinds the stack, so an override of endGraphChanges must
    // not let one escape.
    if (m_core)
        m_core->endGraphChanges();
}

void LTCore::setSelectMode(LTCore::SelectMode mode, bool update)
{
    // The mode is not stored and selectMode() goes on answering Brush; a core that offers modes
    // has to override both.
    Q_UNUSED(mode)
    Q_UNUSED(update)
}

LTNGObject *LTCore::hitObject(const VAZevir::Ray &ray, QList<LTNodes::Node *> *path,
    QFlags<LTOVNodes::VisibilityFlags> flags)
{
    // path stays untouched, so on a null result its content says nothing about a hit.
    Q_UNUSED(ray)
    Q_UNUSED(path)
    Q_UNUSED(flags)
    return nullptr;
}

void LTCore::temporaryMessage(const QString &text)
{
    Q_UNUSED(text)
}

int LTCore::getBackgroundRefTextureId(int viewType)
{
    Q_UNUSED(viewType)
    return 0;
}

float LTCore::getBackgroundRefAlpha(bool backgroundImage) const
{
    Q_UNUSED(backgroundImage)
    return 0.0f;
}

void LTCore::getBackgroundRefParams(int viewType, LTCore::BackgroundRefParams &params) const
{
    // params keeps the caller's values; a default-constructed one stays at scale 1 and size 0 x 0.
    Q_UNUSED(viewType)
    Q_UNUSED(params)
}

void LTCore::setSelecting(bool selecting)
{
    Q_UNUSED(selecting)
}

void LTCore::rectangleSelect(const VAZevir::Ray *corners, const QPoint &start, const QPoint &end,
    ISceneView *view, LTOVNodes::SelectEvent event)
{
    // corners comes without a count, so an override and its callers must agree on the number of
    // rays.
    Q_UNUSED(corners)
    Q_UNUSED(start)
    Q_UNUSED(end)
    Q_UNUSED(view)
    Q_UNUSED(event)
}

void LTCore::brushSelect(ISceneView *view, QMouseEvent *event, bool start)
{
    Q_UNUSED(view)
    Q_UNUSED(event)
    Q_UNUSED(start)
}

void LTCore::brushSelectEnd(ISceneView *view, QMouseEvent *event)
{
    Q_UNUSED(view)
    Q_UNUSED(event)
}

void LTCore::lassoSelect(const QList<VAZevir::Ray> &rays, const VAZevir::Ray *box,
    const QList<QPoint> &points, const QPoint &start, const QPoint &end, ISceneView *view,
    LTOVNodes::SelectEvent event)
{
    Q_UNUSED(rays)
    Q_UNUSED(box)
    Q_UNUSED(points)
    Q_UNUSED(start)
    Q_UNUSED(end)
    Q_UNUSED(view)
    Q_UNUSED(event)
}

void LTCore::sceneViewContextMenu(QMouseEvent *event, ISceneView *view)
{
    // As in the mouse handlers below, the event's accepted flag is left as it came.
    Q_UNUSED(event)
    Q_UNUSED(view)
}

void LTCore::sceneViewMousePress(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(event)
    Q_UNUSED(view)
}

void LTCore::sceneViewMouseRelease(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(event)
    Q_UNUSED(view)
}

void LTCore::sceneViewMouseMove(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(event)
    Q_UNUSED(view)
}

void LTCore::sceneViewMouseDoubleClick(QMouseEvent *event, ISceneView *view)
{
    Q_UNUSED(event)
    Q_UNUSED(view)
}

bool LTCore::sceneViewWheel(QWheelEvent *event, ISceneView *view)
{
    // False tells the caller that the wheel event is still free for its own use.
    Q_UNUSED(event)
    Q_UNUSED(view)
    return false;
}

void LTCore::updateSceneViewRenderingState(ISceneView *view, bool rendering)
{
    Q_UNUSED(view)
    Q_UNUSED(rendering)
}

void LTCore::setAsyncRenderSceneView(ISceneView *view)
{
    Q_UNUSED(view)
}
