/*
 * Feeds viewport events and typed values to a polyline editor that works directly on a lofter's
 * lists, then rebuilds the line network and passes the resulting undo command to the host. The
 * constructor wires the editor, the shared drawing state and the callbacks once. The event
 * handlers look the node up again by uid before touching it and give up when it is gone. Edits
 * that can cost faces go through pushWithFaces, which pairs the editor's command with a copy of
 * the lofter's faces. For handle drags savedFaces carries that copy from start to end, so the
 * start phase has to arrive first.
 */
#include "lton_editloftingpolylinetool.h"

#include "lton_loftercommands.h"

#include "lton_eventdispatcher.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params_base.h"
#include "ltu_params_container.h"

#include <QUndoCommand>

#include <algorithm>

namespace LTOVNodes {

namespace {

// The handles sit at the pivot: a point read as the offset vector of the same three floats.
const VAZevir::Vector *asVector(const VAZevir::Point *point)
{
    // The result aliases the point's storage: later changes to those floats show through it, and
    // it is valid no longer than they are.
    return reinterpret_cast<const VAZevir::Vector *>(point->data());
}

} // namespace

ITool *EditLoftingPolylineTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<EditLoftingPolylineTool>(graphs, dispatcher, callback, params);
}

int EditLoftingPolylineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    Q_UNUSED(graphs)
    Editor::status(out);
    return 2;
}

EditLoftingPolylineTool::EditLoftingPolylineTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLofter>(graphs, dispatcher, callback)
    , topLevelGraph(nullptr)
    , lofterUid(-1)
    , params(params)
{
    // Without a target m_editor stays null, and that null is what the other methods test before
    // doing any work.
    if (!target)
        return;
    // lofter() searches with these two values, so a node that has left the scene comes back as
    // null instead of being reached through a stored pointer.
    topLevelGraph = target->topLevelGraph();
    lofterUid = target->graphUid();
    m_editor = std::make_unique<Editor>(callback, params, target);
    m_shared = DrawerSingleton::instance().getSharedData<LofterDrawer::LofterShared>(target);
    if (dispatcher)
        dispatcher->subscribe(this,
            IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents
                | IEventDispatcher::ScaleEvents | IEventDispatcher::RotateEvents
                | IEventDispatcher::MoveEvents);
    if (params) {
        params->paramCallbacks().append(VAZevir::ParameterCallback {
            &VAZevir::paramChangeCallback<EditLoftingPolylineTool>, this});
    }
    if (LofterDrawer::LofterShared *shared = m_shared.data()) {
        // The editor receives addresses, not copies: what it changes there changes in the lofter
        // and in the shared selection themselves, with nothing to write back afterwards.
        LineEditData *data = m_editor->data();
        data->polylines = &target->polylines;
        data->selectedPolylines = &shared->selectedPolylines;
        data->selectedPoints = &shared->selectedPoints;
        data->polylineColors = &target->creaseFlags;
        m_editor->setShared(&shared->lineShared);
    }
    // The three handles share one address and therefore one pivot.
    const VAZevir::Vector *pivot = asVector(m_editor->pivot());
    srmState.scale.offset = pivot;
    srmState.rotate.offset = pivot;
    srmState.move.offset = pivot;
    srmState.scale.rotation = nullptr;
    srmState.rotate.rotation = nullptr;
    srmState.move.rotation = nullptr;
}

EditLoftingPolylineTool::~EditLoftingPolylineTool()
{
    // A null editor means that the constructor returned before subscribing or registering, so
    // there is nothing to take back.
    if (!m_editor)
        return;
    if (dispatcher)
        dispatcher->unsubscribe(this);
    // The callback entry holds a raw pointer to this tool. The container is borrowed and can
    // outlive it, so the entry has to go before the object does.
    if (params)
        params->removeFromParamCallbacks(this);
}

NodeLofter *EditLoftingPolylineTool::lofter() const
{
    return NodeLofter::find(topLevelGraph, lofterUid);
}

LofterDrawer::LofterShared *EditLoftingPolylineTool::lofterShared() const
{
    // The handle is only good while the node lives; the node is looked up first.
    return lofter() ? LofterDrawer::shared(lofter()) : nullptr;
}

int EditLoftingPolylineTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    const LofterDrawer::LofterShared *shared = m_editor ? lofterShared() : nullptr;
    return shared && !shared->finished ? 1 : 0;
}

QFlags<IEventSubscriber::SrmFlag> EditLoftingPolylineTool::srmToolsSupported() const
{
    const LofterDrawer::LofterShared *shared = m_editor ? lofterShared() : nullptr;
    if (!shared)
        return QFlags<SrmFlag>();
    // Polylines are tested before points because both can be selected at once: one polyline plus
    // three points gives all three handles, the three points alone give only move.
    if (!shared->selectedPolylines.empty())
        return SrmScale | SrmRotate | SrmMove;
    if (!shared->selectedPoints.empty())
        return QFlags<SrmFlag>(SrmMove);
    return QFlags<SrmFlag>();
}

VAZevir::IParameterContainer *EditLoftingPolylineTool::contextMenuParams() const
{
    return m_editor ? m_editor->contextMenuParams() : nullptr;
}

bool EditLoftingPolylineTool::commonEvent(
    CommonEvent event, const EventContext &context, const OglContext *oglContext)
{
    NodeLofter *node = m_editor ? lofter() : nullptr;
    LofterDrawer::LofterShared *shared = node ? LofterDrawer::shared(node) : nullptr;
    if (!shared)
        return false;
    // Tested ahead of the select mode so that Escape ends the editing there too; activeStatus()
    // answers 0 from then on.
    if (event == EscapeKey) {
        shared->finished = true;
        if (callback)
            callback->notifyChange(nullptr);
        return true;
    }
    if (m_editor->selectMode())
        return false;

    const TransPathRefList &refs = node->transPathRefs();
    // A lofter without a path gives the editor a default reference, since first() must not be
    // called on an empty list.
    const TransPathRef ref = refs.isEmpty() ? TransPathRef() : refs.first();
    QUndoCommand *command = m_editor->commonEvent(event, context, oglContext, ref);
    // Hover and drag must leave no undo step, so a command that comes back is dropped here;
    // deleting null does nothing.
    if (event == Hover || event == Drag) {
        delete command;
        if (callback)
            callback->redrawScene();
        return false;
    }
    if (!command) {
        if (callback)
            callback->notifyChange(nullptr);
        return true;
    }
    node->rebuildNet();
    // A click that starts or ends a line on an inner point cuts that line, and the rebuilds that
    // follow drop the faces the cut line closed: the step carries the faces from before, so that
    // its undo brings them back with the whole line.
    if (node->faces.empty()) {
        // With no faces to bring back, the command goes out bare, without a composite around it.
        if (callback)
            callback->notifyChange(command);
        else
            delete command;
    } else {
        const std::vector<std::vector<int>> faces = node->faces;
        pushWithFaces(command, command->text(), node, faces);
    }
    return true;
}

bool EditLoftingPolylineTool::selectEvent(
    SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view)
{
    if (!m_editor || !lofter())
        return false;
    QUndoCommand *command = m_editor->selectEvent(event, points, view);
    // The host is told even when the command is null. Without a host the command is deleted here,
    // as nobody else would take it.
    if (callback) {
        callback->notifyChange(command);
        callback->redrawScene();
    } else {
        delete command;
    }
    return true;
}

bool EditLoftingPolylineTool::moveEvent(MoveEvent event, const VAZevir::Vector &delta)
{
    NodeLofter *node = m_editor ? lofter() : nullptr;
    if (!node)
        return false;
    if (event == MoveStart && params)
        params->setParamListState(0, true, true);
    // Phases that yield no command push nothing. The push comes before savedFaces is refreshed, so
    // the command at the end of a drag is paired with the faces from its start.
    pushWithFaces(m_editor->moveEvent(event, delta), QStringLiteral("Move"), node, savedFaces);
    // Copied before the rebuild below, which can drop faces. If a drag starts with 4 faces and its
    // rebuilds leave 3, the composite carries the 4 and savedFaces then holds the 3.
    if (event == MoveStart || event == MoveEnd)
        savedFaces = node->faces;
    rebuildAndRedraw(node);
    return true;
}

bool EditLoftingPolylineTool::rotateEvent(
    RotateEvent event, const VAZevir::Vector &axis, float degrees)
{
    NodeLofter *node = m_editor ? lofter() : nullptr;
    if (!node)
        return false;
    // Only the start phase saves: a copy taken in a later phase would already lack the faces
    // dropped by the rebuilds in between.
    if (event == RotateStart)
        savedFaces = node->faces;
    pushWithFaces(
        m_editor->rotateEvent(event, axis, degrees), QStringLiteral("Rotate"), node, savedFaces);
    rebuildAndRedraw(node);
    return true;
}

bool EditLoftingPolylineTool::scaleEvent(ScaleEvent event, const VAZevir::Point &factors)
{
    NodeLofter *node = m_editor ? lofter() : nullptr;
    if (!node)
        return false;
    // Wrapped as moves and rotations are: a scaling can open faces as well, and undoing it must
    // bring them back.
    if (event == ScaleStart)
        savedFaces = node->faces;
    pushWithFaces(m_editor->scaleEvent(event, factors), QStringLiteral("Scale"), node, savedFaces);
    rebuildAndRedraw(node);
    return true;
}

void EditLoftingPolylineTool::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter)
        return;
    NodeLofter *node = m_editor ? lofter() : nullptr;
    if (!node)
        return;
    QUndoCommand *command = m_editor->paramChanged(parameter);
    if (!command)
        return;
    // Copied before rebuildAndRedraw(), whose rebuild can drop faces. A typed value has no start
    // phase, so savedFaces is not used.
    const std::vector<std::vector<int>> faces = node->faces;
    pushWithFaces(command, parameter->name(), node, faces);
    rebuildAndRedraw(node);
}

QUndoCommand *EditLoftingPolylineTool::splitPolyline(
    const LinePoint &point, LofterDrawer::LofterShared *shared)
{
    NodeLofter *node = lofter();
    // A point where two polylines meet lists two vertices and is refused, because the split has to
    // name a single line.
    if (!node || point.vertices.size() != 1)
        return nullptr;
    const int polyline = point.vertices.front().first;
    const int vertex = point.vertices.front().second;
    if (polyline < 0 || polyline >= int(node->polylines.size()))
        return nullptr;
    // With five points last is 4, so vertices 1 to 3 can be split and the ends 0 and 4 cannot. An
    // empty polyline gives -1, and the test below then refuses every vertex.
    const int last = int(node->polylines[std::size_t(polyline)].size()) - 1;
    if (vertex <= 0 || vertex >= last)
        return nullptr;
    return new SplitLineCmd(QStringLiteral("Split Line"), node, polyline, vertex, callback, shared);
}

bool EditLoftingPolylineTool::selectPolyline(int index)
{
    LofterDrawer::LofterShared *shared = m_editor ? lofterShared() : nullptr;
    if (index < 0 || !shared)
        return false;
    switch_presence(shared->selectedPolylines, index);
    return true;
}

// Takes the command over in every case: it ends up in the composite or is deleted when there is no
// host.
void EditLoftingPolylineTool::pushWithFaces(QUndoCommand *command, const QString &text,
    NodeLofter *node, const std::vector<std::vector<int>> &faces)
{
    if (!command)
        return;
    if (!callback) {
        delete command;
        return;
    }
    auto *composite = new LineEditorCmds::CompositeCmd(text, LineEditorCmds::CompositeCmd::Forward);
    composite->addCmd(command);
    composite->addCmd(new StoreFacesCmd(node, callback, faces));
    callback->notifyChange(composite);
}

void EditLoftingPolylineTool::rebuildAndRedraw(NodeLofter *node)
{
    // The rebuild runs even without a host and comes before the redraw, so that the scene is drawn
    // from the new network.
    node->rebuildNet();
    if (callback)
        callback->redrawScene();
}

} // namespace LTOVNodes
