#pragma once

// The undo commands that change a lofted object's network: delete, copy and split control lines,
// add topological faces, toggle crease flags, build the lofted mesh, restore the faces after an
// edit of line points, and replace the whole line state (the split and weld tools). The command
// that creates the lofted object itself is in lton_createloftingobjectundo.h.

#include "lton_lofterdrawer.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QString>
#include <QUndoCommand>

#include <algorithm>
#include <vector>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

class IToolCallback;
class NodeLofter;

// Removes the first occurrence of value from list when it is there, appends it otherwise (a
// toggle of membership; the line editor toggles the selected polylines with it).
template<typename T>
void switch_presence(std::vector<T> &list, const T &value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end())
        list.erase(found);
    else
        list.push_back(value);
}

// What every lofter command shares. A command keeps no pointer to its node: it keeps the node's
// graph uid and top-level graph and finds the lofter again on every undo and redo, so it keeps
// working after the tool ended and after the object graph was taken out of the scene and put
// back (uids survive such moves). When the lofter is not found (its object is out of the scene,
// or gone), undo and redo change nothing. The top-level graph must outlive the command; the
// callback (may be null) is borrowed and asked to redraw after every change.
//
// To rebuild is NodeLofter::rebuildNet: flags brought to the polyline count, a new builder, the
// face previews, faces that do not close dropped. Interface thread only.
class LofterCommand : public QUndoCommand
{
public:
    // lofter may be null (then the command finds nothing).
    LofterCommand(const QString &text, NodeLofter *lofter, IToolCallback *callback);

protected:
    // The lofter now; null when it is not in the tree of the top-level graph.
    NodeLofter *lofter() const;
    // Rebuilds the lofter's network and asks the host to redraw.
    void rebuildAndRedraw(NodeLofter *node) const;
    void redraw() const;

    LTNodes::NodeGraph *topLevelGraph;
    int lofterUid;
    IToolCallback *callback;
};

// "Create Object": builds the lofted mesh. Redo rebuilds first when the lofter has no builder
// yet, gives the node a new lofting object over the builder's network with the iteration count
// (kept within 0 to 10) and the flip flag, lofts it under the host's progress observer "Lofing",
// makes its lofted mesh the node's mesh with the node's smoothing angle, marks the drawn mesh
// dirty, shows the mesh (drawing mode Normal) and redraws. Undo shows the lines again (mode Edit)
// and keeps the mesh; the next redo lofts again from the lines as they are then.
class CreateObjectCmd : public LofterCommand
{
public:
    CreateObjectCmd(const QString &text, int iterations, bool flipNormals, NodeLofter *lofter,
        IToolCallback *callback);

    void undo() override;
    void redo() override;

private:
    int iterations;
    bool flipNormals;
};

// "Swith Smoothness": undo and redo are the same toggle of the crease flag of every listed
// polyline, in the order listed (a polyline listed twice is toggled twice), through the builder
// (rebuilt first when there is none; indices past its flags change nothing); the builder's flags
// then become the node's. The network is not rebuilt: the builder holds the new flags already.
class SwitchSmoothFlagCmd : public LofterCommand
{
public:
    SwitchSmoothFlagCmd(const QString &text, const std::vector<int> &indices, NodeLofter *lofter,
        IToolCallback *callback);

    void undo() override { toggle(); }
    void redo() override { toggle(); }

private:
    void toggle();

    std::vector<int> indices;
};

// "Add Face": the face tool has appended the face already, so the first redo does nothing.
// Later redos append the face again and rebuild. Undo removes the last face of the lofter that is
// equal to the stored face as a set of polylines (other edits may have dropped faces or put
// another face last) and rebuilds; when there is none, nothing changes.
class AddFaceCmd : public LofterCommand
{
public:
    AddFaceCmd(const QString &text, const std::vector<int> &face, NodeLofter *lofter,
        IToolCallback *callback);

    void undo() override;
    void redo() override;

private:
    bool firstRedo;
    std::vector<int> face;
};

// "Copy Line(s)": redo appends a copy of every listed polyline that exists, in the order listed,
// with its crease flag, at the end of the polylines, and rebuilds. Undo removes as many polylines
// from the end as the last redo appended, and rebuilds.
class CopyLineCmd : public LofterCommand
{
public:
    CopyLineCmd(const QString &text, const std::vector<int> &indices, NodeLofter *lofter,
        IToolCallback *callback);

    void undo() override;
    void redo() override;

private:
    std::vector<int> indices;
    int copied;
};

// "Delete Line(s)": removes the listed polylines with their crease flags, removes every face that
// uses one of them and renumbers the polyline indices of the other faces. The first redo sorts
// the indices from the largest down (dropping repeats and indices past the polylines) and records
// the faces before and after and the removed polylines and flags; later redos replay it. Undo puts
// the polylines and flags back at their indices and the faces from before, and rebuilds.
class DeleteLineCmd : public LofterCommand
{
public:
    DeleteLineCmd(const QString &text, const std::vector<int> &indices, NodeLofter *lofter,
        IToolCallback *callback);

    void undo() override;
    void redo() override;

private:
    bool firstRedo;
    std::vector<int> indices;
    std::vector<std::vector<int>> facesBefore;
    std::vector<std::vector<int>> facesAfter;
    std::vector<int> removedFlags;
    std::vector<Facetry::PolylineT<Facetry::Vec3>> removedPolylines;
};

// "Split Line": cuts polyline polylineIndex in two at point pointIndex (the cut point belongs to
// both halves): the polyline keeps points 0 to pointIndex, a new last polyline gets the points
// from pointIndex on and a copy of the crease flag. No face survives a split: the faces are saved
// and cleared. The selection is cleared. Redo splits only a polyline of more than one point at a
// point it has; undo joins the halves again only after a redo that split, and puts the faces back.
// Both rebuild.
class SplitLineCmd : public LofterCommand
{
public:
    // shared is the lofter's shared state as the line editor has it; the command reaches that
    // state through the node it finds at each run instead of keeping the pointer.
    SplitLineCmd(const QString &text, NodeLofter *lofter, int polylineIndex, int pointIndex,
        IToolCallback *callback, LofterDrawer::LofterShared *shared = nullptr);

    void undo() override;
    void redo() override;

private:
    int polylineIndex;
    int pointIndex;
    bool split;
    std::vector<std::vector<int>> facesBefore;
};

// The last step of an edit of line points: the edit may leave faces that no longer close, which
// the rebuild drops. Redo rebuilds; undo puts the faces from before the edit back and rebuilds
// (the line editor runs it after the points are restored). No text.
class StoreFacesCmd : public LofterCommand
{
public:
    StoreFacesCmd(
        NodeLofter *lofter, IToolCallback *callback, const std::vector<std::vector<int>> &faces);

    void undo() override;
    void redo() override;

private:
    std::vector<std::vector<int>> faces;
};

// A change of the whole line state ("Split Lines", "Weld Points"): holds the polylines, crease
// flags and faces of the lofter from before (read when the command is made) and after. Redo sets
// the state after, undo the state before; both rebuild, so faces that do not close after the
// change are dropped the same way every time.
class ReplacePolylinesCmd : public LofterCommand
{
public:
    ReplacePolylinesCmd(const QString &text, NodeLofter *lofter, IToolCallback *callback,
        const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylinesAfter,
        const std::vector<int> &flagsAfter, const std::vector<std::vector<int>> &facesAfter);

    void undo() override;
    void redo() override;

private:
    struct State
    {
        std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;
        std::vector<int> flags;
        std::vector<std::vector<int>> faces;
    };

    void apply(const State &state);

    State before;
    State after;
};

} // namespace LTOVNodes
