// The orientation commands: inverting normals (its own inverse) and turning every face towards a
// direction (undone from records by element id), also when other commands in the history
// renumber the elements in between; the mirror commands, which switch a mirrored object's
// settings and run its mirror again; the subdivision and lofting commands, which do the same for
// a subdivision object and a lofting object; the point commands, which append a point to a
// B-spline or a polyline; and the network builder commands, which add, remove and clear
// topological faces and switch crease flags.

#include "FacetryObjectCommands.h"

#include "FacetryElementCommands.h"
#include "FacetryMatrix.h"
#include "FacetryMeshImpl.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// A closed unit cube, faces counter-clockwise seen from outside, normals up to date and every
// element with an id: vertex i at (i & 1, (i >> 1) & 1, i >> 2); face 0 the top (z = 1).
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
    const int sides[6][4]
        = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    for (const auto &side : sides) {
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
            VertexHandle(side[3])});
    }
    mesh->updateNormals(true, true);
    giveIds(*mesh, true);
    return mesh;
}

// Whether every face normal points away from the cube's centre (inward false) or towards it.
bool facesPoint(const Mesh &mesh, bool outward)
{
    const Vec3 centre(0.5f, 0.5f, 0.5f);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Vec3 out = mesh.vertex(mesh.face(f).v(0)) - centre;
        const float along = mesh.faceNormal(f) * out;
        if (outward ? !(along > 0.0f) : !(along < 0.0f))
            return false;
    }
    return true;
}

} // namespace

TEST(InvertNormalsCmd, NegatesTheChosenKindsAndUndoInvertsAgain)
{
    struct Case
    {
        bool faces;
        bool vertices;
    };
    for (const Case &c : {Case {true, true}, Case {true, false}, Case {false, true}}) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", vertices " << c.vertices);
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new InvertNormalsCmd(mesh, c.faces, c.vertices, "Invert Normals"), nullptr);

        // Fixture normals: face 3 (0.03, 0, 1), vertex 8 (0, 0.08, 1).
        EXPECT_EQ(c.faces ? Vec3(-0.03f, 0, -1) : Vec3(0.03f, 0, 1), mesh->faceNormal(3));
        EXPECT_EQ(c.vertices ? Vec3(0, -0.08f, -1) : Vec3(0, 0.08f, 1), mesh->vertexNormal(8));
        const MeshDescription inverted = describe(*mesh);

        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(inverted, describe(*mesh)));
    }
}

TEST(InvertNormalsCmd, MeshWithoutVertexNormalsHasOnlyItsFaceNormalsNegated)
{
    SharedPointer<Mesh> mesh = makeGrid();
    mesh->getMeshData().data().release_vertex_normals();
    ASSERT_FALSE(mesh->hasVertexNormals());
    CommandManager manager(100);
    manager.execute(new InvertNormalsCmd(mesh, true, true, "Invert Normals"), nullptr);
    EXPECT_EQ(Vec3(-0.03f, 0, -1), mesh->faceNormal(3));
    manager.undo(nullptr);
    EXPECT_EQ(Vec3(0.03f, 0, 1), mesh->faceNormal(3));
}

TEST(SetOrientationCmd, TurnsEveryFaceAndUndoRestoresTheNormals)
{
    SharedPointer<Mesh> mesh = makeCube();
    const MeshDescription original = describe(*mesh);
    ASSERT_TRUE(facesPoint(*mesh, true));

    // The top's outward normal is +z: asking for -z turns every face inward, vertices too.
    CommandManager manager(100);
    manager.execute(
        new SetOrientationCmd(mesh, FaceHandle(0), Vec3(0, 0, -1), "Set Orientation"), nullptr);
    EXPECT_TRUE(facesPoint(*mesh, false));
    EXPECT_LT(mesh->vertexNormal(7) * Vec3(1, 1, 1), 0.0f);
    const MeshDescription turned = describe(*mesh);

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(turned, describe(*mesh)));
}

TEST(SetOrientationCmd, FaceIndexThatNamesNoLiveFaceKeepsEveryWinding)
{
    for (int index : {-1, 6, 1000}) {
        SCOPED_TRACE(index);
        SharedPointer<Mesh> mesh = makeCube();
        for (int f = 0; f < mesh->faceCount(); ++f)
            mesh->setFaceNormal(FaceHandle(f), Vec3(0, 0, 0));
        CommandManager manager(100);
        manager.execute(
            new SetOrientationCmd(mesh, FaceHandle(index), Vec3(0, 0, -1), "Set Orientation"),
            nullptr);
        EXPECT_TRUE(facesPoint(*mesh, true));
    }
}

TEST(OrientationCommands, UndoAndRedoAfterAnotherCommandCollectedGarbage)
{
    // Each orientation command runs between deletions that collect garbage, which moves faces
    // and vertices to other indices; undoing and redoing the whole history must give back each
    // state.
    for (bool invert : {true, false}) {
        SCOPED_TRACE(invert ? "invert" : "orientation");
        SharedPointer<Mesh> mesh = makeCube();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, false, "Delete"), nullptr);
        const MeshDescription first = describe(*mesh);
        if (invert) {
            manager.execute(new InvertNormalsCmd(mesh, true, true, "Invert Normals"), nullptr);
        } else {
            manager.execute(
                new SetOrientationCmd(mesh, FaceHandle(0), Vec3(0, 0, 1), "Set Orientation"),
                nullptr);
        }
        const MeshDescription second = describe(*mesh);
        EXPECT_NE("", difference(first, second));
        manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(1)}, false, "Delete"), nullptr);
        const MeshDescription third = describe(*mesh);

        manager.undo(nullptr);
        EXPECT_EQ("", difference(second, describe(*mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(first, describe(*mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        manager.redo(nullptr);
        EXPECT_EQ("", difference(second, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(third, describe(*mesh)));
    }
}

// --- mirror commands

namespace {

// The cube [-0.5, 0.5]^3 mirrored about x = 0 with weld and flip off, tolerance 1e-4.
SharedPointer<MirroredObject> makeMirrored()
{
    SharedPointer<Mesh> cube = makeCube();
    cube->transform(MatrixUtilsT<float>::translation3D(-0.5f, -0.5f, -0.5f));
    SharedPointer<MirroredObject> mirrored(new MirroredObject(cube));
    mirrored->setTolerance(4);
    mirrored->showOriginal(false);
    mirrored->doMirror(nullptr);
    return mirrored;
}

// The box of the reflected half on the mirror axis, as (min, max).
std::pair<float, float> reflectedSpan(const MirroredObject &mirrored, int axis)
{
    Vec3 min;
    Vec3 max;
    mirrored.reflectedMesh()->computeAABoundingBox(min, max);
    return {min[axis], max[axis]};
}

bool spans(const std::pair<float, float> &span, float min, float max)
{
    return std::abs(span.first - min) < 1e-5f && std::abs(span.second - max) < 1e-5f;
}

} // namespace

TEST(MirrorCommands, FlipUndoWritesTheOppositeOfTheValueGiven)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored();
    mirrored->enableFlip(true);
    mirrored->doMirror(nullptr);
    ASSERT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), -0.5f, 0.0f));

    CommandManager manager(100);
    RecordingObserver observer;
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new EnableAxisFlipCmd(mirrored, true, "Flip")), &observer));
    EXPECT_TRUE(mirrored->flipEnabled());
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), -0.5f, 0.0f));
    EXPECT_NE(std::find(observer.calls.begin(), observer.calls.end(), "status Doing reflect..."),
        observer.calls.end());

    // Undo turns flip off although it was on before, and mirrors the other half.
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_FALSE(mirrored->flipEnabled());
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), 0.0f, 0.5f));
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_TRUE(mirrored->flipEnabled());
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), -0.5f, 0.0f));
}

TEST(MirrorCommands, WeldIsSwitchedAndTheMirrorRecomputed)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored();
    // 4 kept corners and 4 seam vertices, with the reflected 8 (seam copies welded or not).
    ASSERT_EQ(mirrored->mirroredFinalMesh()->vertexCount(), 16);
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new EnableMirrorWeldCmd(mirrored, true, "Weld")), nullptr));
    EXPECT_TRUE(mirrored->weldEnabled());
    EXPECT_EQ(mirrored->mirroredFinalMesh()->vertexCount(), 12);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_FALSE(mirrored->weldEnabled());
    EXPECT_EQ(mirrored->mirroredFinalMesh()->vertexCount(), 16);
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(mirrored->mirroredFinalMesh()->vertexCount(), 12);
}

TEST(MirrorCommands, AxisAndOffsetUndoRestoreTheValuesReadAtConstruction)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored();
    CommandManager manager(100);

    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new SetMirrorAxisCmd(mirrored, MirroredObject::AxisY, "Axis")),
        nullptr));
    EXPECT_EQ(mirrored->mirrorAxis(), MirroredObject::AxisY);
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 1), 0.0f, 0.5f));
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(mirrored->mirrorAxis(), MirroredObject::AxisX);
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), 0.0f, 0.5f));

    // An axis outside 0..2 is neither stored nor mirrored.
    const SharedPointer<Mesh> result = mirrored->mirroredFinalMesh();
    ASSERT_TRUE(manager.execute(SharedPointer<Command>(new SetMirrorAxisCmd(
                                    mirrored, static_cast<MirroredObject::MirrorAxis>(5), "Axis")),
        nullptr));
    EXPECT_EQ(mirrored->mirrorAxis(), MirroredObject::AxisX);
    EXPECT_TRUE(mirrored->mirroredFinalMesh() == result);

    // The offset read when the command is built comes back on undo, with the mirror redone.
    mirrored->setOffset(0.25);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new SetMirrorOffsetCmd(mirrored, 3.0, "Offset")), nullptr));
    EXPECT_DOUBLE_EQ(mirrored->offset(), 3.0);
    // The whole cube mirrored about x = 3.
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), 5.5f, 6.5f));
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_DOUBLE_EQ(mirrored->offset(), 0.25);
    // The part x <= 0.25 reflected about x = 0.25.
    EXPECT_TRUE(spans(reflectedSpan(mirrored.reference(), 0), 0.25f, 1.0f));
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_DOUBLE_EQ(mirrored->offset(), 3.0);
}

TEST(MirrorCommands, ShowOriginalRecomputesNothing)
{
    const SharedPointer<MirroredObject> mirrored = makeMirrored();
    const SharedPointer<Mesh> result = mirrored->mirroredFinalMesh();
    const unsigned long long generation = result->editGeneration();
    CommandManager manager(100);
    RecordingObserver observer;
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new ShowOriginalMirroredObjCmd(mirrored, true, "Show")), &observer));
    EXPECT_TRUE(mirrored->originalVisible());
    ASSERT_TRUE(manager.undo(&observer));
    EXPECT_FALSE(mirrored->originalVisible());
    ASSERT_TRUE(manager.redo(&observer));
    EXPECT_TRUE(mirrored->originalVisible());
    EXPECT_TRUE(mirrored->mirroredFinalMesh() == result);
    EXPECT_EQ(result->editGeneration(), generation);
    EXPECT_TRUE(observer.calls.empty());

    // A command on no object does nothing.
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new ShowOriginalMirroredObjCmd(nullptr, true, "Show")), nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
}

// --- subdivision commands

TEST(SubdivisionCommands, LevelCountUndoRestoresTheCountReadAtConstruction)
{
    SharedPointer<SubdivisionObject> object(new SubdivisionObject(makeCube()));
    object->setSubdivInterCount(1);
    object->subdivide(nullptr);
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new ChangeSubdivIntersCountCmd(object, 2, "Levels")), nullptr));
    EXPECT_EQ(object->subdivInterCount(), 2u);
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 96);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(object->subdivInterCount(), 1u);
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 24);
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 96);
    EXPECT_EQ(object->controlMesh()->faceCount(), 6);
}

TEST(SubdivisionCommands, PushUndoWritesTheOppositeOfTheValueGiven)
{
    SharedPointer<SubdivisionObject> object(new SubdivisionObject(makeCube()));
    object->setSubdivInterCount(1);
    object->setPushVerticesToLimit(true);
    object->setLimitSurfaceGridResolution(2);
    object->subdivide(nullptr);
    ASSERT_EQ(object->subdividedMesh()->faceCount(), 96);

    // Pushing was on already: execute keeps it on and recomputes; undo turns it off.
    CommandManager manager(100);
    const SharedPointer<Mesh> before = object->subdividedMesh();
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new PushSubdivVerticesToLimitCmd(object, true, "Push")), nullptr));
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_NE(object->subdividedMesh().ptr(), before.ptr());
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 96);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_FALSE(object->pushVerticesToLimit());
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 24);
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_EQ(object->subdividedMesh()->faceCount(), 96);

    // Commands on no object do nothing.
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new PushSubdivVerticesToLimitCmd(nullptr, false, "Push")), nullptr));
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new ChangeSubdivIntersCountCmd(nullptr, 3, "Levels")), nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
}

// --- lofting commands

namespace {

// A lofting object over the unit cube as a network of six four-sided faces (corners only, every
// edge a polyline of its own), lofted with the given level count.
SharedPointer<LoftingObject> makeLoftedCube(unsigned int levels)
{
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
    const PolylineNetwork::IndexLists faces
        = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    PolylineNetwork::IndexLists polylines;
    PolylineNetwork::CornerVertexMap corners;
    PolylineNetwork::SharpEdgeMap sharp;
    for (const std::vector<int> &face : faces) {
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int a = std::min(face[k], face[(k + 1) % face.size()]);
            const int b = std::max(face[k], face[(k + 1) % face.size()]);
            if (std::find(polylines.begin(), polylines.end(), std::vector<int> {a, b})
                != polylines.end())
                continue;
            const int index = static_cast<int>(polylines.size());
            polylines.push_back({a, b});
            corners[a].push_back(index);
            corners[b].push_back(index);
            sharp[index] = 0;
        }
    }
    SharedPointer<LoftingObject> object(
        new LoftingObject(PolylineNetwork(points, corners, polylines, faces, {}, sharp)));
    object->setSubdivInterCount(levels);
    object->constructCCSurface(nullptr);
    return object;
}

bool sawStatus(const RecordingObserver &observer, const std::string &text)
{
    return std::find(observer.calls.begin(), observer.calls.end(), "status " + text)
        != observer.calls.end();
}

} // namespace

TEST(LoftingCommands, LevelCountUndoRestoresTheCountReadAtConstruction)
{
    const SharedPointer<LoftingObject> object = makeLoftedCube(1);
    ASSERT_EQ(object->loftedMesh()->faceCount(), 24);
    // Built now, the command keeps 1 as the count to return to, whatever is set later.
    const SharedPointer<Command> command(new ChangeLoftingIntersCountCmd(object, 2, "Levels"));
    CommandManager manager(100);
    RecordingObserver observer;
    ASSERT_TRUE(manager.execute(command, &observer));
    EXPECT_EQ(object->subdivInterCount(), 2u);
    const SharedPointer<Mesh> twoLevels = object->loftedMesh();
    EXPECT_EQ(twoLevels->faceCount(), 96);
    EXPECT_TRUE(sawStatus(observer, "Skinning polyline network..."));

    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(object->subdivInterCount(), 1u);
    EXPECT_EQ(object->loftedMesh()->faceCount(), 24);
    // Each lofting makes a new mesh; the one handed out before stays as it was.
    EXPECT_NE(object->loftedMesh().ptr(), twoLevels.ptr());
    EXPECT_EQ(twoLevels->faceCount(), 96);

    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(object->subdivInterCount(), 2u);
    EXPECT_EQ(object->loftedMesh()->faceCount(), 96);
}

TEST(LoftingCommands, PushUndoWritesTheOppositeOfTheValueGiven)
{
    const SharedPointer<LoftingObject> object = makeLoftedCube(1);
    object->setPushVerticesToLimit(true);
    object->setLimitSurfaceGridResolution(2);
    object->constructCCSurface(nullptr);
    // 24 quads after one level, each evaluated as a 2 x 2 grid.
    ASSERT_EQ(object->loftedMesh()->faceCount(), 96);

    // Pushing was on already: execute keeps it on and lofts again; undo turns it off.
    CommandManager manager(100);
    RecordingObserver observer;
    const SharedPointer<Mesh> before = object->loftedMesh();
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new PushLoftVerticesToLimitCmd(object, true, "Push")), &observer));
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_NE(object->loftedMesh().ptr(), before.ptr());
    EXPECT_EQ(object->loftedMesh()->faceCount(), 96);
    EXPECT_TRUE(object->loftedMesh()->hasVertexTangents());
    EXPECT_TRUE(sawStatus(observer, "Skinning polyline network..."));
    EXPECT_TRUE(sawStatus(observer, "Performing Limit surface evaluation..."));

    observer.calls.clear();
    ASSERT_TRUE(manager.undo(&observer));
    EXPECT_FALSE(object->pushVerticesToLimit());
    EXPECT_EQ(object->loftedMesh()->faceCount(), 24);
    EXPECT_FALSE(object->loftedMesh()->hasVertexTangents());
    EXPECT_TRUE(sawStatus(observer, "Skinning polyline network..."));
    EXPECT_FALSE(sawStatus(observer, "Performing Limit surface evaluation..."));

    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_EQ(object->loftedMesh()->faceCount(), 96);

    // Commands on no object do nothing.
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new PushLoftVerticesToLimitCmd(nullptr, false, "Push")), nullptr));
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new ChangeLoftingIntersCountCmd(nullptr, 3, "Levels")), nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
    ASSERT_TRUE(manager.redo(nullptr));
}

namespace {

std::vector<double> knotsOf(const BSplineT<Vec3> &spline)
{
    std::vector<double> knots;
    for (unsigned int i = 0; i < spline.getBasis().getKnotCount(); ++i)
        knots.push_back(spline.getBasis().getKnot(i));
    return knots;
}

} // namespace

TEST(PointCommands, AddPointToBSplineRegeneratesTheKnotsAndUndoErasesIt)
{
    struct Case
    {
        int pointsBefore;
        // Generated knots for the requested degree 3 before and after the new point.
        std::vector<double> knotsBefore;
        std::vector<double> knotsAfter;
    };
    const Case cases[] = {
        {0, {}, {0, 1}},
        {1, {0, 1}, {0, 0, 1, 1}},
        {4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
    };
    const Vec3 added(7, 8, 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointsBefore << " points before");
        BSplineT<Vec3> spline(3);
        for (int i = 0; i < c.pointsBefore; ++i)
            spline.addControlPoint(Vec3(float(i), 0, 0));
        ASSERT_EQ(knotsOf(spline), c.knotsBefore);

        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(
            SharedPointer<Command>(new AddPointToBSplineCmd(&spline, added, "Add Point")),
            nullptr));
        EXPECT_EQ(manager.undoText(), "Add Point");
        ASSERT_EQ(spline.getControlPointCount(), unsigned(c.pointsBefore + 1));
        EXPECT_EQ(spline.getControlPoint(unsigned(c.pointsBefore)), added);
        EXPECT_EQ(knotsOf(spline), c.knotsAfter);

        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(spline.getControlPointCount(), unsigned(c.pointsBefore));
        EXPECT_EQ(knotsOf(spline), c.knotsBefore);

        ASSERT_TRUE(manager.redo(nullptr));
        ASSERT_EQ(spline.getControlPointCount(), unsigned(c.pointsBefore + 1));
        EXPECT_EQ(spline.getControlPoint(unsigned(c.pointsBefore)), added);
        EXPECT_EQ(knotsOf(spline), c.knotsAfter);
    }
}

TEST(PointCommands, AddPointToBSplineUndoOnAnEmptiedSplineDoesNothing)
{
    BSplineT<Vec3> spline(2);
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new AddPointToBSplineCmd(&spline, Vec3(1, 2, 3), "Add Point")),
        nullptr));
    // The owner removed the point meanwhile: undo finds nothing to erase.
    spline.eraseLastControlPoint();
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(spline.getControlPointCount(), 0u);
    EXPECT_EQ(spline.getBasis().getKnotCount(), 0u);

    // A command on no spline does nothing.
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new AddPointToBSplineCmd(nullptr, Vec3(1, 2, 3), "Add Point")),
        nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
    ASSERT_TRUE(manager.redo(nullptr));
}

TEST(PointCommands, AddPointToPolylineUndoErasesOnlyTheUnchangedPoint)
{
    const Vec3 first(0, 0, 0);
    const Vec3 added(1, 2, 3);
    struct Case
    {
        const char *name;
        // What the owner does to the polyline between execute and undo.
        void (*change)(PolylineT<Vec3> &polyline);
        std::vector<Vec3> afterUndo;
    };
    const Case cases[] = {
        {"unchanged", [](PolylineT<Vec3> &) {}, {first}},
        {"last point moved",
            [](PolylineT<Vec3> &polyline) { polyline.data().back() = Vec3(1, 2, 3.5f); },
            {first, Vec3(1, 2, 3.5f)}},
        {"last point removed", [](PolylineT<Vec3> &polyline) { polyline.erase(1); }, {first}},
        {"emptied", [](PolylineT<Vec3> &polyline) { polyline.data().clear(); }, {}},
        // The same point appended again by someone else is indistinguishable: it goes.
        {"equal point appended",
            [](PolylineT<Vec3> &polyline) { polyline.pushBack(Vec3(1, 2, 3)); },
            {first, Vec3(1, 2, 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineT<Vec3> polyline;
        polyline.pushBack(first);
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(
            SharedPointer<Command>(new AddPointToPolylineCmd(&polyline, added, "Add Point")),
            nullptr));
        ASSERT_EQ(polyline.getData(), std::vector<Vec3>({first, added}));

        c.change(polyline);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(polyline.getData(), c.afterUndo);

        // Redo appends the point again.
        std::vector<Vec3> afterRedo = c.afterUndo;
        afterRedo.push_back(added);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(polyline.getData(), afterRedo);
    }

    // A command on no polyline does nothing.
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new AddPointToPolylineCmd(nullptr, added, "Add Point")), nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
}

// --- network builder commands

namespace {

using FaceList = std::vector<std::vector<int>>;

// The four sides of the unit square and its diagonal from (0,0) to (1,1), all smooth, with the
// given faces stored as they are (not sorted, not checked) and the given crease flags.
SharedPointer<PolylineNetworkBuilder> makeBuilder(
    const FaceList &faces, const std::vector<int> &flags = {0, 0, 0, 0, 0})
{
    const Vec3 corners[4] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
    std::vector<PolylineT<Vec3>> polylines;
    for (int i = 0; i < 4; ++i) {
        PolylineT<Vec3> side;
        side.pushBack(corners[i]);
        side.pushBack(corners[(i + 1) % 4]);
        polylines.push_back(side);
    }
    PolylineT<Vec3> diagonal;
    diagonal.pushBack(corners[0]);
    diagonal.pushBack(corners[2]);
    polylines.push_back(diagonal);
    return SharedPointer<PolylineNetworkBuilder>(
        new PolylineNetworkBuilder(polylines, flags, faces));
}

// The lower triangle, the upper triangle and the whole square, each in descending order.
const FaceList threeFaces = {{4, 1, 0}, {4, 3, 2}, {3, 2, 1, 0}};

} // namespace

TEST(NetworkBuilderCommands, AddTopologicalFaceStoresItSortedAndUndoRemovesTheLastFace)
{
    struct Case
    {
        const char *name;
        FaceList before;
        std::vector<int> added;
        FaceList afterExecute;
    };
    const Case cases[] = {
        {"first face", {}, {0, 4, 1}, {{4, 1, 0}}},
        {"after two faces", {{4, 1, 0}, {4, 3, 2}}, {1, 3, 0, 2},
            {{4, 1, 0}, {4, 3, 2}, {3, 2, 1, 0}}},
        // The builder refuses a face it holds already: undo must not remove the last face, which
        // is another one.
        {"a face stored already", {{4, 1, 0}, {4, 3, 2}}, {0, 1, 4}, {{4, 1, 0}, {4, 3, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<PolylineNetworkBuilder> builder = makeBuilder(c.before);
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(
            SharedPointer<Command>(new AddTopologicalFaceCmd(builder, c.added, "Add Face")),
            nullptr));
        EXPECT_EQ(manager.undoText(), "Add Face");
        EXPECT_EQ(builder->faces(), c.afterExecute);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->faces(), c.before);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(builder->faces(), c.afterExecute);
    }
}

TEST(NetworkBuilderCommands, DeleteTopologicalFaceUndoRestoresTheFaceAtItsPosition)
{
    struct Case
    {
        unsigned int index;
        FaceList afterExecute;
    };
    const Case cases[] = {
        {0, {threeFaces[1], threeFaces[2]}},
        {1, {threeFaces[0], threeFaces[2]}},
        {2, {threeFaces[0], threeFaces[1]}},
        // No face at these positions: nothing is removed, and undo must not add an empty face.
        {3, threeFaces},
        {7, threeFaces},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        const SharedPointer<PolylineNetworkBuilder> builder = makeBuilder(threeFaces);
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(
            SharedPointer<Command>(new DeleteTopologicalFaceCmd(builder, c.index, "Delete Face")),
            nullptr));
        EXPECT_EQ(builder->faces(), c.afterExecute);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->faces(), threeFaces);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(builder->faces(), c.afterExecute);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->faces(), threeFaces);
    }
}

TEST(NetworkBuilderCommands, DeleteTopologicalFaceUndoAddsEveryFaceAgain)
{
    // A list stored as loaded, unsorted and with a duplicate: undo adds each face through the
    // builder again, so each comes back sorted and the later copy of a face is dropped.
    const SharedPointer<PolylineNetworkBuilder> builder
        = makeBuilder({{0, 1, 4}, {2, 3, 4}, {4, 1, 0}});
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new DeleteTopologicalFaceCmd(builder, 1, "Delete Face")), nullptr));
    EXPECT_EQ(builder->faces(), FaceList({{0, 1, 4}, {4, 1, 0}}));
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(builder->faces(), FaceList({{4, 1, 0}, {4, 3, 2}}));
}

TEST(NetworkBuilderCommands, ClearAllTopologicalFacesUndoAddsTheSavedFacesInOrder)
{
    for (const FaceList &before : {threeFaces, FaceList()}) {
        SCOPED_TRACE(testing::Message() << before.size() << " faces");
        const SharedPointer<PolylineNetworkBuilder> builder = makeBuilder(before);
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(
            SharedPointer<Command>(new ClearAllTopologicalFacesCmd(builder, "Clear Faces")),
            nullptr));
        EXPECT_TRUE(builder->faces().empty());
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->faces(), before);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_TRUE(builder->faces().empty());
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->faces(), before);
    }
}

TEST(NetworkBuilderCommands, CreaseUndoWritesTheOppositeOfTheValueGiven)
{
    struct Case
    {
        const char *name;
        bool crease;
        unsigned int index;
        std::vector<int> before;
        std::vector<int> afterExecute;
        std::vector<int> afterUndo;
    };
    const Case cases[] = {
        {"crease a smooth polyline", true, 1, {0, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 0, 0, 1}},
        // Undo does not restore what was there: a creased polyline creased again ends smooth.
        {"crease a creased polyline", true, 4, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}},
        {"smooth a creased polyline", false, 4, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
        {"smooth a smooth polyline", false, 0, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}},
        // Indices past the flags are ignored by every action, including those of polylines that
        // have no flag.
        {"crease past the polylines", true, 5, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}},
        {"smooth past the polylines", false, 4000000000u, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
            {1, 1, 1, 1, 1}},
        {"crease past the flags", true, 3, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"smooth past the flags", false, 3, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<PolylineNetworkBuilder> builder = makeBuilder(threeFaces, c.before);
        SharedPointer<Command> command;
        if (c.crease)
            command
                = SharedPointer<Command>(new MarkPolylineAsCreasedCmd(builder, c.index, "Crease"));
        else
            command
                = SharedPointer<Command>(new MarkPolylineAsSmoothCmd(builder, c.index, "Smooth"));
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(command, nullptr));
        EXPECT_EQ(builder->creasedPolylines(), c.afterExecute);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(builder->creasedPolylines(), c.afterUndo);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(builder->creasedPolylines(), c.afterExecute);
        // The faces are not touched.
        EXPECT_EQ(builder->faces(), threeFaces);
    }
}

TEST(NetworkBuilderCommands, CommandsOnNoBuilderDoNothing)
{
    const SharedPointer<PolylineNetworkBuilder> none;
    const SharedPointer<Command> commands[] = {
        SharedPointer<Command>(new AddTopologicalFaceCmd(none, {0, 1}, "Add Face")),
        SharedPointer<Command>(new ClearAllTopologicalFacesCmd(none, "Clear Faces")),
        SharedPointer<Command>(new DeleteTopologicalFaceCmd(none, 0, "Delete Face")),
        SharedPointer<Command>(new MarkPolylineAsCreasedCmd(none, 0, "Crease")),
        SharedPointer<Command>(new MarkPolylineAsSmoothCmd(none, 0, "Smooth")),
    };
    CommandManager manager(100);
    for (const SharedPointer<Command> &command : commands) {
        EXPECT_TRUE(command->isUndoAble());
        ASSERT_TRUE(manager.execute(command, nullptr));
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(manager.undo(nullptr));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(manager.redo(nullptr));
}
