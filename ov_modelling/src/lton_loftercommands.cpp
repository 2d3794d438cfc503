/*
 * Carries out the undo and redo steps that edit a lofted object's lines, crease flags and faces in
 * place. A run first looks the node up again by uid and returns early when it is gone, then edits
 * the parallel lists and, in the commands that change lines or faces, ends in rebuildAndRedraw.
 * Faces and flags refer to polylines by position, so the steps keep those positions consistent,
 * and undo relies on the undo stack running commands in strict reverse order. Creating the mesh
 * and toggling flags skip that rebuild unless the node has no builder yet.
 */
#include "lton_loftercommands.h"

#include "lton_lofter.h"
#include "lton_lofterdrawer.h"

#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include "ltu_statusobserver.h"

#include "FacetryLoftingObject.h"
#include "FacetryMesh.h"
#include "FacetryPolylineNetworkBuilder.h"

#include <QtGlobal>

#include <memory>
#include <set>

namespace LTOVNodes {

namespace {

// The range of the mesh tool's "iterationNum": each level quadruples the faces.
const int MaxIterations = 10;

std::set<int> asSet(const std::vector<int> &face)
{
    // The set drops order and repeats, so the faces {3, 1, 2} and {1, 2, 3} compare equal.
    return std::set<int>(face.begin(), face.end());
}

bool holdsPolyline(const NodeLofter &node, int index)
{
    return index >= 0 && index < int(node.polylines.size());
}

// One flag per polyline before flags are read or inserted by index (the rebuild keeps them so;
// a node changed behind the commands' backs may not be).
void fitFlags(NodeLofter &node)
{
    // Surplus flags are cut from the end and missing ones are added as 0, smooth.
    node.creaseFlags.resize(node.polylines.size(), 0);
}

} // namespace

// --- LofterCommand -------------------------------------------------------------------------------

LofterCommand::LofterCommand(const QString &text, NodeLofter *lofter, IToolCallback *callback)
    : QUndoCommand(text)
    , topLevelGraph(lofter ? lofter->topLevelGraph() : nullptr)
    , lofterUid(lofter ? lofter->graphUid() : -1)
    , callback(callback)
{ }

NodeLofter *LofterCommand::lofter() const
{
    // The constructor stores uid -1 for a null lofter, and find answers null for a uid of 0 or
    // less, so that case needs no test here.
    return NodeLofter::find(topLevelGraph, lofterUid);
}

void LofterCommand::rebuildAndRedraw(NodeLofter *node) const
{
    // This may shrink node->faces, since faces that do not close are dropped. A command that has
    // to bring faces back must therefore save them before it gets here.
    node->rebuildNet();
    redraw();
}

void LofterCommand::redraw() const
{
    if (callback)
        callback->redrawScene();
}

// --- CreateObjectCmd -----------------------------------------------------------------------------

CreateObjectCmd::CreateObjectCmd(const QString &text, int iterations, bool flipNormals,
    NodeLofter *lofter, IToolCallback *callback)
    : LofterCommand(text, lofter, callback)
    , iterations(qBound(0, iterations, MaxIterations))
    , flipNormals(flipNormals)
{ }

void CreateObjectCmd::redo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The builder is dereferenced just below, and a new node has none until its first build.
    if (!node->networkBuilder)
        node->rebuildNet();

    node->loftingObject = new Facetry::LoftingObject();
    node->loftingObject->setControlPolylineNetwork(node->networkBuilder->getPolylineNetwork());
    // The constructor has bounded the count to 0 to 10, so the cast cannot wrap a negative number
    // into a huge one. With four times the faces per level, 10 levels mean a factor of 1,048,576.
    node->loftingObject->setSubdivInterCount(unsigned(iterations));
    node->loftingObject->setFlipNormals(flipNormals);
    // The lofted mesh computes its corner normals for the node's angle once, at its end.
    node->loftingObject->setSmoothShadingAngle(node->edgeSmoothingAngle());
    {
        // The unique_ptr owns the observer, and the inner block ends its life as soon as lofting
        // is done, before the new mesh is handed to the node. Without a callback the lofting gets
        // a null observer.
        const std::unique_ptr<VAZevir::StatusObserver> observer(
            callback ? callback->getProgressDialog(QStringLiteral("Lofing")) : nullptr);
        node->loftingObject->constructCCSurface(observer.get());
    }
    node->setMesh(node->loftingObject->loftedMesh());

    LofterDrawer::LofterShared *shared = LofterDrawer::shared(node);
    if (shared)
        shared->dirty = true;
    // The angle was already given to the lofting object, so this normally finds both equal and
    // does not set it a second time.
    if (node->mesh()->smoothShadingAngle() != node->edgeSmoothingAngle())
        node->mesh()->setSmoothShadingAngle(node->edgeSmoothingAngle());
    // The qualified name calls the triangle-mesh base's own update directly, without virtual
    // dispatch.
    node->LTTracer::TriangleMesh::update();
    if (shared)
        shared->lineShared.drawingMode = Normal;
    redraw();
}

void CreateObjectCmd::undo()
{
    // Only the drawing mode goes back; the lofting object and the mesh made by redo stay on the
    // node.
    NodeLofter *node = lofter();
    if (!node)
        return;
    if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(node))
        shared->lineShared.drawingMode = Edit;
    redraw();
}

// --- SwitchSmoothFlagCmd -------------------------------------------------------------------------

SwitchSmoothFlagCmd::SwitchSmoothFlagCmd(const QString &text, const std::vector<int> &indices,
    NodeLofter *lofter, IToolCallback *callback)
    : LofterCommand(text, lofter, callback)
    , indices(indices)
{ }

void SwitchSmoothFlagCmd::toggle()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    if (!node->networkBuilder)
        node->rebuildNet();
    // The loop edits this builder through a reference, so nothing inside it may rebuild the
    // network: that would replace the node's builder.
    Facetry::PolylineNetworkBuilder &builder = node->networkBuilder.reference();
    for (int index : indices) {
        // A negative index names no polyline; as an unsigned one it would only be far past the
        // flags, which the builder ignores as well.
        if (index < 0)
            continue;
        // The flag is read anew on each pass, so an index listed twice ends where it began. This
        // also makes the whole toggle its own inverse.
        if (builder.isPolylineCreased(unsigned(index)))
            builder.markPolylineAsSmooth(unsigned(index));
        else
            builder.markPolylineAsCreased(unsigned(index));
    }
    // The next rebuild makes its builder from the node's flags, so without this copy the toggles
    // would be lost then.
    node->creaseFlags = builder.creasedPolylines();
    redraw();
}

// --- AddFaceCmd ----------------------------------------------------------------------------------

AddFaceCmd::AddFaceCmd(
    const QString &text, const std::vector<int> &face, NodeLofter *lofter, IToolCallback *callback)
    : LofterCommand(text, lofter, callback)
    , firstRedo(true)
    , face(face)
{ }

void AddFaceCmd::redo()
{
    // QUndoStack::push runs redo at once, when the face is already in the node; appending it here
    // would double it.
    if (firstRedo) {
        firstRedo = false;
        return;
    }
    NodeLofter *node = lofter();
    if (!node)
        return;
    node->faces.push_back(face);
    rebuildAndRedraw(node);
}

void AddFaceCmd::undo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    const std::set<int> own = asSet(face);
    // Searches from the back, so that of several equal faces the latest goes. The test comes
    // before the decrement: three faces give i = 2, 1, 0, and an empty list never enters the loop.
    for (std::size_t i = node->faces.size(); i-- > 0;) {
        if (asSet(node->faces[i]) == own) {
            node->faces.erase(node->faces.begin() + std::ptrdiff_t(i));
            rebuildAndRedraw(node);
            return;
        }
    }
}

// --- CopyLineCmd ---------------------------------------------------------------------------------

CopyLineCmd::CopyLineCmd(const QString &text, const std::vector<int> &indices, NodeLofter *lofter,
    IToolCallback *callback)
    : LofterCommand(text, lofter, callback)
    , indices(indices)
    , copied(0)
{ }

void CopyLineCmd::redo()
{
    // Reset before the lookup, so that an undo after a redo that found no node removes nothing.
    copied = 0;
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The copies' flags are appended at the end, so the flag list must first be as long as the
    // polyline list; otherwise they would belong to other polylines.
    fitFlags(*node);
    // Only the polylines there were before the copies: a copy is never copied again.
    const int count = int(node->polylines.size());
    // With 4 polylines and the indices {1, 3, 7}, the copies of 1 and 3 become polylines 4 and 5,
    // 7 is skipped, and copied ends at 2.
    for (int index : indices) {
        if (index < 0 || index >= count)
            continue;
        // Held in a local, not as a reference into the list, because the append below may move the
        // list's storage.
        const Facetry::PolylineT<Facetry::Vec3> source = node->polylines[std::size_t(index)];
        Facetry::PolylineT<Facetry::Vec3> copy;
        for (unsigned int i = 0; i < source.size(); ++i)
            copy.pushBack(source.getPoint(int(i)));
        node->polylines.push_back(copy);
        node->creaseFlags.push_back(node->creaseFlags[std::size_t(index)]);
        ++copied;
    }
    rebuildAndRedraw(node);
}

void CopyLineCmd::undo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The bound keeps the erase inside the list if it has become shorter. The copies' flags are
    // not removed here: they are the last ones, and the rebuild cuts the flags to the polyline
    // count.
    const int remove = qMin(copied, int(node->polylines.size()));
    node->polylines.erase(node->polylines.end() - remove, node->polylines.end());
    copied = 0;
    rebuildAndRedraw(node);
}

// --- DeleteLineCmd -------------------------------------------------------------------------------

DeleteLineCmd::DeleteLineCmd(const QString &text, const std::vector<int> &indices,
    NodeLofter *lofter, IToolCallback *callback)
    : LofterCommand(text, lofter, callback)
    , firstRedo(true)
    , indices(indices)
{ }

void DeleteLineCmd::redo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    fitFlags(*node);
    // The record is made once, on the first run that finds the node. Repeating it would append to
    // the removed lists again and break their match with indices.
    if (firstRedo) {
        firstRedo = false;
        // From the largest down: each erase leaves the positions of the indices still to come.
        // A repeat would erase a second polyline, an index past the end none.
        std::sort(indices.begin(), indices.end(), std::greater<int>());
        // std::unique drops only neighbouring repeats, so it depends on the sort before it.
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        indices.erase(std::remove_if(indices.begin(), indices.end(),
                          [node](int index) { return !holdsPolyline(*node, index); }),
            indices.end());

        facesBefore = node->faces;
        std::vector<std::vector<int>> remaining = node->faces;
        // Nothing is erased from the node yet, so the indices still name the original polylines.
        // Deleting {3, 1} of five lines turns the face {0, 2, 4} into {0, 2, 3} after 3 and {0, 1,
        // 2} after 1, while {1, 2, 4} becomes {1, 2, 3} and is then dropped because it uses 1.
        // Going down matters here too: removing 3 leaves the number 1 valid.
        for (int index : indices) {
            removedPolylines.push_back(node->polylines[std::size_t(index)]);
            removedFlags.push_back(node->creaseFlags[std::size_t(index)]);
            std::vector<std::vector<int>> kept;
            for (std::vector<int> &face : remaining) {
                if (std::find(face.begin(), face.end(), index) != face.end())
                    continue;
                for (int &entry : face) {
                    if (entry > index)
                        --entry;
                }
                kept.push_back(face);
            }
            remaining.swap(kept);
        }
        facesAfter = remaining;
    }
    node->faces = facesAfter;
    for (int index : indices) {
        // Checked again because a later redo may meet a node with fewer polylines than the
        // recorded one.
        if (!holdsPolyline(*node, index))
            continue;
        node->polylines.erase(node->polylines.begin() + index);
        node->creaseFlags.erase(node->creaseFlags.begin() + index);
    }
    rebuildAndRedraw(node);
}

void DeleteLineCmd::undo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    fitFlags(*node);
    // From the smallest index up; the removed lists hold the smallest index's entry last.
    for (std::size_t k = indices.size(); k-- > 0;) {
        const int index = indices[k];
        // An index equal to the size is allowed and inserts at the end. After deleting {3, 1} of
        // five lines, three remain: inserting at 1 and then at 3 restores the order, while 3
        // before 1 would push that line on to position 4.
        if (index > int(node->polylines.size()))
            continue;
        node->creaseFlags.insert(node->creaseFlags.begin() + index, removedFlags[k]);
        node->polylines.insert(node->polylines.begin() + index, removedPolylines[k]);
    }
    node->faces = facesBefore;
    rebuildAndRedraw(node);
}

// --- SplitLineCmd --------------------------------------------------------------------------------

SplitLineCmd::SplitLineCmd(const QString &text, NodeLofter *lofter, int polylineIndex,
    int pointIndex, IToolCallback *callback, LofterDrawer::LofterShared *shared)
    : LofterCommand(text, lofter, callback)
    , polylineIndex(polylineIndex)
    , pointIndex(pointIndex)
    , split(false)
{
    Q_UNUSED(shared)
}

void SplitLineCmd::redo()
{
    // Cleared first, so that undo joins nothing unless this run really cuts.
    split = false;
    NodeLofter *node = lofter();
    if (!node)
        return;
    fitFlags(*node);
    if (holdsPolyline(*node, polylineIndex)) {
        Facetry::PolylineT<Facetry::Vec3> &line = node->polylines[std::size_t(polylineIndex)];
        const int count = int(line.size());
        // For five points cut at 2, the line keeps points 0 to 2 and the new one gets 2 to 4,
        // three each. The end points are accepted as well: a cut at 0 leaves a single point in the
        // line and puts all five in the new one.
        if (count > 1 && pointIndex >= 0 && pointIndex < count) {
            Facetry::PolylineT<Facetry::Vec3> second;
            for (int i = pointIndex; i < count; ++i)
                second.pushBack(line.getPoint(i));
            // Erasing from the back leaves the positions of the points still to go unchanged.
            for (int i = count - 1; i > pointIndex; --i)
                line.erase(i);
            // The reference into the list is not used after this append.
            node->polylines.push_back(second);
            node->creaseFlags.push_back(node->creaseFlags[std::size_t(polylineIndex)]);
            // The selection holds indices, and the selected points may now lie in the other half.
            if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(node)) {
                shared->selectedPoints.clear();
                shared->selectedPolylines.clear();
            }
            facesBefore = node->faces;
            node->faces.clear();
            split = true;
        }
    }
    rebuildAndRedraw(node);
}

void SplitLineCmd::undo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The second half is taken from the end of the list, so there must be a polyline after the
    // split one; otherwise the line would be joined to itself.
    if (split && holdsPolyline(*node, polylineIndex)
        && int(node->polylines.size()) > polylineIndex + 1) {
        fitFlags(*node);
        node->faces = facesBefore;
        node->creaseFlags.pop_back();
        const Facetry::PolylineT<Facetry::Vec3> last = node->polylines.back();
        Facetry::PolylineT<Facetry::Vec3> &line = node->polylines[std::size_t(polylineIndex)];
        // Starts at 1 because point 0 of the second half is the cut point, which the line still
        // has: 3 + 3 - 1 gives the five points back.
        for (unsigned int i = 1; i < last.size(); ++i)
            line.pushBack(last.getPoint(int(i)));
        node->polylines.pop_back();
        if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(node)) {
            shared->selectedPoints.clear();
            shared->selectedPolylines.clear();
        }
        split = false;
    }
    rebuildAndRedraw(node);
}

// --- StoreFacesCmd -------------------------------------------------------------------------------

StoreFacesCmd::StoreFacesCmd(
    NodeLofter *lofter, IToolCallback *callback, const std::vector<std::vector<int>> &faces)
    : LofterCommand(QString(), lofter, callback)
    , faces(faces)
{ }

void StoreFacesCmd::redo()
{
    if (NodeLofter *node = lofter())
        rebuildAndRedraw(node);
}

void StoreFacesCmd::undo()
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The rebuild tests these faces against the points as they are now, so the points must be back
    // first, or faces that closed before the edit would be dropped.
    node->faces = faces;
    rebuildAndRedraw(node);
}

// --- ReplacePolylinesCmd -------------------------------------------------------------------------

ReplacePolylinesCmd::ReplacePolylinesCmd(const QString &text, NodeLofter *lofter,
    IToolCallback *callback, const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylinesAfter,
    const std::vector<int> &flagsAfter, const std::vector<std::vector<int>> &facesAfter)
    : LofterCommand(text, lofter, callback)
{
    // The name means the constructor's parameter here, not the lookup method. The state is read
    // now, so the command must be made before the node's lines are changed.
    if (lofter) {
        before.polylines = lofter->polylines;
        before.flags = lofter->creaseFlags;
        before.faces = lofter->faces;
    }
    after.polylines = polylinesAfter;
    after.flags = flagsAfter;
    after.faces = facesAfter;
}

void ReplacePolylinesCmd::apply(const State &state)
{
    NodeLofter *node = lofter();
    if (!node)
        return;
    // The stored state is copied, not moved, because later undos and redos need it again. Faces
    // dropped by the rebuild vanish only from the node, and a flag list of another length is
    // fitted there too.
    node->polylines = state.polylines;
    node->creaseFlags = state.flags;
    node->faces = state.faces;
    rebuildAndRedraw(node);
}

void ReplacePolylinesCmd::redo()
{
    apply(after);
}

void ReplacePolylinesCmd::undo()
{
    apply(before);
}

} // namespace LTOVNodes
