#pragma once

// Commands that change a geometry object as a whole rather than single elements: the orientation
// of a mesh's normals, the settings of a mirrored, a subdivision or a lofting object, the points
// of a B-spline or a polyline, and the topological faces and crease flags of a polyline network
// builder.

#include "FacetryBSpline.h"
#include "FacetryCommand.h"
#include "FacetryLoftingObject.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetrySubdivisionObject.h"
#include "FacetryTypes.h"

#include <string>
#include <vector>

namespace Facetry {

class Mesh;

// Negates the face and/or vertex normals of the mesh (those the mesh has). Inversion is its own
// inverse, so undo and redo run the same inversion again; no record is kept, and element
// renumbering by other commands does not matter.
class InvertNormalsCmd : public Command
{
public:
    InvertNormalsCmd(
        SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text);
    ~InvertNormalsCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    // Replaces the target mesh.
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_faceNormals;
    bool m_vertexNormals;
};

// Recomputes every face normal from its corners, all turned so that the given face's normal
// points along the direction, then every vertex normal (Mesh::setOrientation). Undo and redo
// write back the recorded face and vertex normals (by element id). The face is named by index
// and used by execute, right after construction; an index that names no live face by then is not
// used, and every face keeps its own winding.
class SetOrientationCmd : public ReplaceMeshNormalsCmd
{
public:
    SetOrientationCmd(SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &direction,
        const std::string &text);
    ~SetOrientationCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    FaceHandle m_face;
    Vec3 m_direction;
};

// The mirror commands change one setting of a shared mirrored object; all but
// ShowOriginalMirroredObjCmd then run the mirror again with the observer, so that the object's
// final mesh follows. They act on no mesh: setMeshPtr does nothing, so that they can be created
// and run through a command manager whose entries are retargeted to a node's current mesh. A null
// object makes every action do nothing.

// Switches the mirror's flip. Undo writes the opposite of the value given, not the value the
// object had before: on an object that was flipped already, undo turns flip off.
class EnableAxisFlipCmd : public Command
{
public:
    EnableAxisFlipCmd(SharedPointer<MirroredObject> mirrored, bool enable, const std::string &text);
    ~EnableAxisFlipCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<MirroredObject> m_mirrored;
    bool m_enable;
};

// Switches the mirror's weld; undo writes the opposite of the value given.
class EnableMirrorWeldCmd : public Command
{
public:
    EnableMirrorWeldCmd(
        SharedPointer<MirroredObject> mirrored, bool enable, const std::string &text);
    ~EnableMirrorWeldCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<MirroredObject> m_mirrored;
    bool m_enable;
};

// Sets the mirror axis; undo writes back the axis the object had when the command was built, so
// the command is built right before it runs. An axis outside 0 to 2 is not written and nothing
// is run: that action changes nothing.
class SetMirrorAxisCmd : public Command
{
public:
    SetMirrorAxisCmd(SharedPointer<MirroredObject> mirrored, MirroredObject::MirrorAxis axis,
        const std::string &text);
    ~SetMirrorAxisCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<MirroredObject> m_mirrored;
    MirroredObject::MirrorAxis m_oldAxis;
    MirroredObject::MirrorAxis m_newAxis;
};

// Sets the mirror plane's offset; undo writes back the offset the object had when the command
// was built.
class SetMirrorOffsetCmd : public Command
{
public:
    SetMirrorOffsetCmd(
        SharedPointer<MirroredObject> mirrored, double offset, const std::string &text);
    ~SetMirrorOffsetCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<MirroredObject> m_mirrored;
    double m_oldOffset;
    double m_newOffset;
};

// Sets whether the unmirrored source is shown; nothing is recomputed. Undo writes the opposite of
// the value given.
class ShowOriginalMirroredObjCmd : public Command
{
public:
    ShowOriginalMirroredObjCmd(
        SharedPointer<MirroredObject> mirrored, bool show, const std::string &text);
    ~ShowOriginalMirroredObjCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<MirroredObject> m_mirrored;
    bool m_show;
};

// The subdivision commands change one setting of a shared subdivision object and subdivide it
// again with the observer. Like the mirror commands they act on no mesh (setMeshPtr does nothing),
// and a null object makes every action do nothing.

// Sets the number of subdivision levels; undo writes back the count the object had when the
// command was built, so the command is built right before it runs.
class ChangeSubdivIntersCountCmd : public Command
{
public:
    ChangeSubdivIntersCountCmd(
        SharedPointer<SubdivisionObject> subdivision, unsigned int count, const std::string &text);
    ~ChangeSubdivIntersCountCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<SubdivisionObject> m_subdivision;
    unsigned int m_oldCount;
    unsigned int m_newCount;
};

// Switches pushing the subdivided vertices onto the limit surface. Undo writes the opposite of the
// value given, not the value the object had before: on an object that pushed already, undo turns
// pushing off.
class PushSubdivVerticesToLimitCmd : public Command
{
public:
    PushSubdivVerticesToLimitCmd(
        SharedPointer<SubdivisionObject> subdivision, bool push, const std::string &text);
    ~PushSubdivVerticesToLimitCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<SubdivisionObject> m_subdivision;
    bool m_push;
};

// The lofting commands change one setting of a shared lofting object and loft its network again
// with the observer, into a new lofted mesh. Like the mirror commands they act on no mesh
// (setMeshPtr does nothing), and a null object makes every action do nothing.

// Sets the number of subdivision levels of the lofting; undo writes back the count the object had
// when the command was built, so the command is built right before it runs.
class ChangeLoftingIntersCountCmd : public Command
{
public:
    ChangeLoftingIntersCountCmd(
        SharedPointer<LoftingObject> lofting, unsigned int count, const std::string &text);
    ~ChangeLoftingIntersCountCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<LoftingObject> m_lofting;
    unsigned int m_oldCount;
    unsigned int m_newCount;
};

// Switches pushing the lofted surface onto its limit surface. Undo writes the opposite of the
// value given, not the value the object had before: on an object that pushed already, undo turns
// pushing off.
class PushLoftVerticesToLimitCmd : public Command
{
public:
    PushLoftVerticesToLimitCmd(
        SharedPointer<LoftingObject> lofting, bool push, const std::string &text);
    ~PushLoftVerticesToLimitCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<LoftingObject> m_lofting;
    bool m_push;
};

// The point commands append one point to a curve that their owner keeps: they hold a plain
// pointer, neither owned nor counted, so the curve must outlive the command (a null curve makes
// every action do nothing). Like the mirror commands they act on no mesh.

// Appends a control point to a B-spline (its knot vector is regenerated, so the effective degree
// follows the point count); undo erases the last control point when the spline has one.
class AddPointToBSplineCmd : public Command
{
public:
    AddPointToBSplineCmd(BSplineT<Vec3> *spline, const Vec3 &point, const std::string &text);
    ~AddPointToBSplineCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    BSplineT<Vec3> *m_spline;
    Vec3 m_point;
};

// Appends a point to a polyline. Undo erases the last point only while it still equals the added
// point exactly: a polyline whose last point was moved or removed since is left alone.
class AddPointToPolylineCmd : public Command
{
public:
    AddPointToPolylineCmd(PolylineT<Vec3> *polyline, const Vec3 &point, const std::string &text);
    ~AddPointToPolylineCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    PolylineT<Vec3> *m_polyline;
    Vec3 m_point;
};

// The network builder commands change the topological faces or the crease flags of a shared
// polyline network builder; nothing is recomputed (the lofted object that owns the builder makes
// its previews and network from it when it needs them). Like the mirror commands they act on no
// mesh (setMeshPtr does nothing), and a null builder makes every action do nothing.

// Adds a face (the builder stores it in descending index order, and not at all when an equal face
// is stored already). Undo removes the builder's last face when the last execute or redo added one:
// undoing the add of a face that was there already must not delete another face.
class AddTopologicalFaceCmd : public Command
{
public:
    AddTopologicalFaceCmd(SharedPointer<PolylineNetworkBuilder> builder, std::vector<int> face,
        const std::string &text);
    ~AddTopologicalFaceCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<PolylineNetworkBuilder> m_builder;
    std::vector<int> m_face;
    // Whether the last execute or redo appended the face.
    bool m_added = false;
};

// Removes every face. The face list is copied when the command is built, so the command is built
// right before it runs; undo adds the copied faces back in their order.
class ClearAllTopologicalFacesCmd : public Command
{
public:
    ClearAllTopologicalFacesCmd(
        SharedPointer<PolylineNetworkBuilder> builder, const std::string &text);
    ~ClearAllTopologicalFacesCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<PolylineNetworkBuilder> m_builder;
    std::vector<std::vector<int>> m_savedFaces;
};

// Removes the face at a position (nothing when there is none). The face is copied when the command
// is built. Undo puts the copy back at its position and adds the whole list to the builder again,
// so every face comes back in descending index order and without duplicates; a position that named
// no face at construction, or lies past the list's end by then, leaves undo with nothing to do.
class DeleteTopologicalFaceCmd : public Command
{
public:
    DeleteTopologicalFaceCmd(
        SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text);
    ~DeleteTopologicalFaceCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<PolylineNetworkBuilder> m_builder;
    unsigned int m_index;
    std::vector<int> m_savedFace;
};

// Marks a polyline as creased. Undo marks it smooth, the opposite of the value written, not the
// flag it had before: a polyline that was creased already is smooth after undo. An index past the
// builder's flags changes nothing.
class MarkPolylineAsCreasedCmd : public Command
{
public:
    MarkPolylineAsCreasedCmd(
        SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text);
    ~MarkPolylineAsCreasedCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<PolylineNetworkBuilder> m_builder;
    unsigned int m_index;
};

// Marks a polyline as smooth; undo marks it creased, whatever flag it had before.
class MarkPolylineAsSmoothCmd : public Command
{
public:
    MarkPolylineAsSmoothCmd(
        SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text);
    ~MarkPolylineAsSmoothCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<PolylineNetworkBuilder> m_builder;
    unsigned int m_index;
};

} // namespace Facetry
