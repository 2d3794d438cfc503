#pragma once

// Free functions over the polygon meshes of the modelling nodes: the minimal OBJ dump, and the
// placement of whole objects on and into the surfaces of other objects (the text-to-scene engine
// and the component builder put an object on a named face area of a mesh editor, or embed it into
// such an area and cut the hole it sits in). The mesh hit test and world box of shapes that carry
// their own mesh live with the tracer's shapes (meshshapehit.h), which use them below this
// library.
//
// Placement arithmetic is in single precision throughout. Both entry points (matchToFace,
// putInside) change the scene graph and the meshes directly and push no undo command: the caller's
// build is the unit the user undoes. Interface thread only, like every other change of the scene
// graph; nothing is locked.

#include "ltu_quaternion.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QList>
#include <QMap>
#include <QString>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTTracer {
class BaseGeometricNode;
} // namespace LTTracer

namespace VAZevir {
class AffineTransform;
} // namespace VAZevir

namespace LTOVNodes {

class NodeMeshEditor;

// Writes mesh as minimal OBJ text to path: one "v x y z" line per vertex in vertex order (numbers
// in the C locale's form with six decimals, whatever the user's locale), then one "f" line per face
// listing its corners as one-based vertex numbers. Normals, texture coordinates, materials and
// groups are not written. Elements marked deleted are not written: the text is that of the mesh
// after collectGarbage (written from a collected copy, the mesh itself stays as it is). A
// diagnostic export: nothing happens without a mesh or a path, and the file is replaced whole or
// not at all (a failed write keeps what was there). Reads the mesh only; any thread, as long as no
// one edits the mesh meanwhile.
void saveMeshToObj(Facetry::SharedPointer<Facetry::Mesh> mesh, const char *path);

// One object to embed into a named face area. A plain value; the graph and the node are borrowed.
// The placement code reads objectGraph and the two offsets only: meshNode serves the text-to-scene
// engine to group records by receiving node, and the area comes from putInside's own argument.
struct ObjectEmbedData
{
    ObjectEmbedData(LTNodes::NodeGraph *objectGraph, float upOffset, float rightOffset,
        LTNodes::Node *meshNode, const QString &areaName)
        : objectGraph(objectGraph)
        , upOffset(upOffset)
        , rightOffset(rightOffset)
        , meshNode(meshNode)
        , areaName(areaName)
    { }

    // The object graph to embed; a record without one is skipped.
    LTNodes::NodeGraph *objectGraph;
    // Offsets of the anchor along the surface's up and right directions.
    float upOffset;
    float rightOffset;
    LTNodes::Node *meshNode;
    QString areaName;
};

// --- Placement on a surface ----------------------------------------------------------------------

// Puts the object graph on the surface through p with normal n: its primitives become mesh editors
// first (replacePrimitives), then the object is turned so that its "orientation" follows n and
// moved so that its lowest point along n lies in the surface plane through the anchor (p shifted by
// the two offsets along the surface frame) and its turned box is centred over the anchor.
// Afterwards "orientation" holds n normalised. Nothing is moved without a graph, with fewer than 2
// points or with a normal that is not fine (the replacement stays done).
void matchToFace(LTNodes::NodeGraph *graph, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset);

// Embeds every record's object into the area areaName of editor: each object is turned like
// matchToFace, a box hole of its extent along the surface's up and right is cut 10 units to each
// side of the surface (calculateAlignRotationShiftAndCarve), and the object is moved to the middle
// of the hole's depth. All records share the area box and normal read at the start; every hole goes
// into the same mesh, one after the other. The carved mesh goes back into the editor's current mesh
// (in its object space); the editor's triangle shape is rebuilt and its drawers' buffers are
// marked, but no node event is sent. A base mesh kept for an applied subdivision is dropped (0
// levels), so that what the scene file holds is the carved mesh that is shown. Nothing happens for
// an empty list, no editor, an unknown area, an area without a usable face or a normal that is not
// fine.
void putInside(
    const QList<ObjectEmbedData> &records, NodeMeshEditor *editor, const QString &areaName);

// Adds the world-space vertices of every shape of graph (sub-graphs walked) to cloud, one copy per
// active transformation path (paths walked from the last to the first), and appends to primitives
// each shape on an active path that is not a mesh editor. Shapes whose mesh has fewer than 3
// vertices are skipped; vertices marked deleted are not added. The graph's paths must be
// current.
void appendMeshesInWorldCoords(LTNodes::NodeGraph *graph,
    Facetry::SharedPointer<Facetry::Mesh> cloud, QList<LTTracer::BaseGeometricNode *> &primitives);

// Puts a new mesh editor holding a deep copy of each listed primitive's display mesh in its place:
// the editor feeds every terminal the primitive's "out" fed, the primitive is removed (its name,
// uid and the links into its other terminals go with it), and the root's paths are recomputed. The
// listed pointers are stale afterwards.
void replacePrimitives(const QList<LTTracer::BaseGeometricNode *> &primitives);

// True when mesh has at least 2 vertices. The caller name is for the callers' symmetry with
// applyRotationsAndShift; nothing is logged.
bool meshIsFine(const Facetry::SharedPointer<Facetry::Mesh> &mesh, const char *callerName);
// False when a component is NaN; otherwise whether the squared length is at least the smallest
// normal float (1.1754944e-38). Nothing is logged.
bool normalIsFine(const VAZevir::Vector &normal, const char *callerName);

// The turn q and shift s of a surface placement of the point cloud (see matchToFace): after every
// point is turned by q about the world origin and moved by s, the lowest point along n lies in the
// plane through the anchor and the centre of the turned box lies over the anchor. Vertices of the
// cloud marked deleted are no points of it (here and in the carving below).
void calculateAlignRotationAndShift(const Facetry::SharedPointer<Facetry::Mesh> &cloud,
    const VAZevir::Vector &orientation, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset, VAZevir::Quaternion &q, VAZevir::Vector &s);

// Turns (about the world origin) and moves every mesh editor of graph (sub-graphs walked): the base
// mesh of an applied subdivision and then the current mesh, each vertex taken to world space by
// the editor's first path, turned by q, moved by s and taken back; then the editor's meshUpdated.
// Meshes with fewer than 3 vertices are left alone. A shape that is not a mesh editor stays where
// it is, with a warning naming the caller and the graph.
void applyRotationsAndShift(LTNodes::NodeGraph *graph, const VAZevir::Quaternion &q,
    const VAZevir::Vector &s, const char *callerName);

// The turn that brings orientation onto n: first onto n's horizontal direction, then onto n
// (the second acts last in the product).
VAZevir::Quaternion normalAlignRotation(
    const VAZevir::Vector &orientation, const VAZevir::Vector &n);

// The surface frame of n: up is (0, 1, 0) for a normal straight up or down, else (0, 0, 1), with
// its part along n removed and normalised; right = up x n, normalised.
void extractUpRightFromNormal(
    const VAZevir::Vector &n, VAZevir::Vector &up, VAZevir::Vector &right);

// The square root of a positive value; 0 for zero, negative or NaN input.
float safeSqrt(float value);

// mesh itself when transform is null or the identity; otherwise a deep copy with every vertex
// taken to world space by transform and normals recomputed.
Facetry::SharedPointer<Facetry::Mesh> worldSpaceMesh(
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::AffineTransform *transform);
// target becomes a deep copy of world with every vertex taken back to object space by transform
// (none: left as it is), normals recomputed.
void transformMeshToObjectSpace(const Facetry::SharedPointer<Facetry::Mesh> &world,
    const Facetry::SharedPointer<Facetry::Mesh> &target, const VAZevir::AffineTransform *transform);

// --- Embedding hole carving ----------------------------------------------------------------------

// The turn q and shift s of an embedding of the point cloud into target at the surface point p
// with normal n, and the hole (makeHole) cut into target for it, sized by the cloud's turned
// extents along up and right; the area map is rewritten for the carved mesh. After the object is
// turned and moved, the centre of its turned box lies over the anchor at the middle of the cut
// wall's depth.
void calculateAlignRotationShiftAndCarve(const Facetry::SharedPointer<Facetry::Mesh> &cloud,
    const VAZevir::Vector &orientation, const Facetry::SharedPointer<Facetry::Mesh> &target,
    QMap<QString, QList<int>> &areas, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset, VAZevir::Quaternion &q, VAZevir::Vector &s);

// Subtracts from target a box centred on the anchor a, w wide along up and h along right,
// reaching 10 units to each side along the unit normal n, by a difference BooleanCmd run without a
// manager or observer (not undoable by itself); materials, textures and areas are carried over to
// the result (matchMaterialsTexturesAreas) and target receives it. Returns the depth along n, from
// a, of the middle of the hole's side walls; 0 when none is found. When the boolean gives no
// result, target and areas stay as they were and the answer is 0.
float makeHole(const Facetry::SharedPointer<Facetry::Mesh> &target,
    QMap<QString, QList<int>> &areas, const VAZevir::Point &a, const VAZevir::Vector &n,
    const VAZevir::Vector &up, const VAZevir::Vector &right, float w, float h);

// The point with every coordinate strictly between -0.003 and 0.003 pushed to -0.003 (negative)
// or 0.003 (zero and positive).
Facetry::Vec3 toNonZeroFacetryVec3(const VAZevir::Point &point);

// Gives every triangle of newMesh the material and texture ids of the first face of oldMesh (in
// face order) on whose plane its three corners lie, and rebuilds the area map (indices of oldMesh)
// for newMesh: a triangle joins the first area (in name order) on whose averaged plane it lies;
// areas left without faces disappear. Faces of other sizes are left as they are. Area indices
// outside oldMesh and faces of fewer than 3 corners are skipped: area maps come from scene files.
// Faces of either mesh marked deleted take no part (a deleted face has no corners and no plane).
void matchMaterialsTexturesAreas(
    const Facetry::Mesh &oldMesh, Facetry::Mesh &newMesh, QMap<QString, QList<int>> &areas);

// True when the three points lie within 0.000001 of the plane through q with normal n (measured
// along n).
bool verticesAreAllOnPlane(const VAZevir::Point &p0, const VAZevir::Point &p1,
    const VAZevir::Point &p2, const VAZevir::Point &q, const VAZevir::Vector &n);

} // namespace LTOVNodes
