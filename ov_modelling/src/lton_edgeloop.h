#pragma once

// The edge loop: a whole-mesh command that cuts one to five parallel loops of new edges across
// the ring of faces running through a picked face, the interactive tool that previews the cut
// under the pointer, and the scene undo step that carries one cut. The rows "Edge Loop Faces"
// (face work mode) and "Edge Loop Object" (object table) both create the tool.

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "ltu_vector.h"

#include "FacetryReplaceMeshCmd.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QList>

#include <vector>

namespace LTOVNodes {

// Cuts loops across the ring of faces through one face of the mesh, in place (the replace-mesh
// base keeps the copies that undo and redo put back). The ring runs from the face's first
// halfedge (or the next one with changeDirection) across quads to their opposite edge and across
// triangles to the edge after the entering one; it stops at the mesh border, at a face of another
// corner count, at a face outside the restriction (when one is given) or when it closes. Every
// ring face becomes cuts + 1 faces; the faces at the open ends take in the new vertices (triangles
// and quads as fans, larger faces as one polygon). Material and texture ids and corner
// coordinates of every new face come from the face it replaces. Edge creases of the split edges
// are not carried over.
//
// ratio is the position of the loop across the ring (0..1); a negative ratio is computed from the
// picked point (object coordinates). cuts is clamped to 1..5. After execute, ratio() is the ratio
// used and newFaces() the ids of the faces that replaced the ring faces (not those of the end
// faces). Ownership: shares the mesh; interface thread only.
class EdgeLoopCmd : public Facetry::ReplaceMeshCmd
{
public:
    EdgeLoopCmd(Facetry::SharedPointer<Facetry::Mesh> mesh, int faceIndex,
        VAZevir::Point pickedPoint, bool changeDirection, float ratio, int cuts, float distance,
        std::vector<int> restrictionFaces);
    ~EdgeLoopCmd() override;

    float ratio() const { return m_ratio; }
    std::vector<Facetry::FaceDynHandle> newFaces() const { return m_newFaces; }

protected:
    // A face index outside the mesh, or a deleted face, cuts nothing.
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
    int m_faceIndex;
    VAZevir::Point m_pickedPoint;
    bool m_changeDirection;
    float m_ratio;
    int m_cuts;
    float m_distance;
    std::vector<int> m_restrictionFaces;
    std::vector<Facetry::FaceDynHandle> m_newFaces;
};

// One cut on the scene undo stack. The first redo reads "change_dir", "ratio", "ncuts" and
// "distance" from the parameters stored at construction, runs one EdgeLoopCmd on the node's mesh
// through the manager and keeps the ratio it used and the ids of the ring pieces. Every run clears
// the element selection after the first; after undo and redo the UV painters of the node's object
// are told that the atlas changed. Ownership as for the mesh edits; interface thread only.
class EdgeLoopUndo : public MeshEditorCommandUndo
{
public:
    // useStoredRatio: take "ratio" from the parameters; otherwise the ratio follows the point.
    EdgeLoopUndo(const QString &text, NodeMeshEditor *editor,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params, int faceIndex, VAZevir::Point point,
        bool useStoredRatio, std::vector<int> restrictionFaces);
    ~EdgeLoopUndo() override;

    void undo() override;
    void redo() override;

    // The indices in the node's current mesh of the ring pieces of the first run, in their order
    // (-1 for a piece that is not in the mesh); empty while the node is gone.
    std::vector<int> newFaces() const;
    // -1 until the first run, then the ratio the cut used.
    float ratio() const { return m_ratio; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    void tellUvPainters();

    int m_faceIndex;
    VAZevir::Point m_point;
    float m_ratio;
    bool m_useStoredRatio;
    std::vector<int> m_restrictionFaces;
    std::vector<Facetry::FaceDynHandle> m_newFaces;
};

// The interactive edge loop. A click, a drag step or a brush-selection step over the object takes
// back the previous preview, picks the face under the pointer and previews a new cut there (an
// EdgeLoopUndo run on the node's own manager, not yet pushed); the ring pieces are shown selected.
// "ncuts" goes back to 1 at every pick, and "ratio" shows the ratio the cut used. A parameter
// change rebuilds the preview at the same pick. A double click pushes the preview; closing the tool
// pushes it too, unless terminate was called (Escape), which drops it. With faces selected when
// the tool starts, rings stay inside them.
//
// Ownership: as MeshEditorTool; the preview is the tool's until it is pushed; the container is the
// host's, and the tool's change callback on it is removed by the destructor. Interface thread only.
class EdgeLoopTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::EdgeLoopTool)

public:
    static constexpr const char *ClassName = "EdgeLoopTool";

    // The storage the parameters are bound to.
    struct Params
    {
        int change_dir = 0;
        float ratio = 0.5f;
        int ncuts = 1;
        float distance = 0.5f;
    };

    EdgeLoopTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EdgeLoopTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // MeshEditorTool's rule; with out given, *out is a new "edgeloop" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Edge Loop" and the help; binds the values to storage when given.
    static void generateParams(VAZevir::IParameterContainer *container, Params *storage);

    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    // Every select event is taken and ignored.
    bool selectEvent(SelectEvent kind, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> flags) override;
    // 2: the tool stays active.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    void paramChanged(VAZevir::Parameter *parameter);

    // The current preview, not yet pushed; null when there is none.
    EdgeLoopUndo *preview() const { return m_preview; }

private:
    // Makes, runs and shows a new preview at the stored pick.
    void makePreview();
    void dropPreview();

    int m_faceIndex = -1;
    VAZevir::Point m_point {0.0f, 0.0f, 0.0f};
    bool m_busy = false;
    bool m_useStoredRatio = false;
    std::vector<int> m_restrictionFaces;
    EdgeLoopUndo *m_preview = nullptr;
    VAZevir::IParameterContainer *m_container = nullptr;
    bool m_terminated = false;
};

} // namespace LTOVNodes
