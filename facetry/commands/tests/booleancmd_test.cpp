// The boolean command: a pocket cut into a box through a command manager (with exact undo and a
// redo that does not compute again), a union left untrimmed, a direct run into a fresh target, a
// boolean without a result, which must leave the target as it was and say why, coplanar sides cut
// exactly, and an empty intersection, which is a result.

#include "FacetryBooleanCmd.h"

#include "FacetryCommand.h"
#include "FacetryMeshImpl.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// The box [lo, hi] with its six sides as quads facing out; corner x + 2 y + 4 z for x, y, z in
// {0, 1} (0 the low, 1 the high coordinate).
SharedPointer<Mesh> makeQuadBox(const Vec3 &lo, const Vec3 &hi)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v)
        mesh->addVertex(
            Vec3((v & 1) ? hi[0] : lo[0], (v & 2) ? hi[1] : lo[1], (v & 4) ? hi[2] : lo[2]));
    const int sides[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &side : sides) {
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
            VertexHandle(side[3])});
    }
    return mesh;
}

// The volume the faces enclose (fan triangles, p0 . (p1 x p2) / 6 each, in double).
double enclosedVolume(const Mesh &mesh)
{
    double volume = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        const Vec3 p0 = mesh.vertex(corners.v(0));
        for (int c = 1; c + 1 < corners.vertexCount(); ++c) {
            const Vec3 p1 = mesh.vertex(corners.v(c));
            const Vec3 p2 = mesh.vertex(corners.v(c + 1));
            volume += (p0[0] * (double(p1[1]) * p2[2] - double(p1[2]) * p2[1])
                          + p0[1] * (double(p1[2]) * p2[0] - double(p1[0]) * p2[2])
                          + p0[2] * (double(p1[0]) * p2[1] - double(p1[1]) * p2[0]))
                / 6.0;
        }
    }
    return volume;
}

bool allTriangles(const Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != 3)
            return false;
    }
    return mesh.faceCount() > 0;
}

int openEdgeCount(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    int count = 0;
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            ++count;
    }
    return count;
}

// Positions and corner lists by index, to tell whether two meshes are the same.
std::vector<float> snapshot(const Mesh &mesh)
{
    std::vector<float> values;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        for (int axis = 0; axis < 3; ++axis)
            values.push_back(mesh.vertex(v)[axis]);
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        values.push_back(-1.0f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            values.push_back(float(corners.v(c).idx()));
    }
    return values;
}

// The tool's set-up: the live mesh is the quad box [0, 4]^3 with ids on all its elements, the
// first operand a copy of it, the second a 2 x 2 x 2 box that pokes 1 deep into its top side.
// The difference is the box with a pocket: 64 - 2 * 2 * 1 = 60.
class BooleanCmdPocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int v = 0; v < target->vertexCount(); ++v)
            target->vertexDynHandle(VertexHandle(v));
        for (int f = 0; f < target->faceCount(); ++f)
            target->faceDynHandle(FaceHandle(f));
        for (int e = 0; e < target->edgeCount(); ++e)
            target->edgeDynHandle(EdgeHandle(e));
        target->updateNormals(true, true);
        first = new Mesh(*target);
    }

    SharedPointer<Mesh> target = makeQuadBox(Vec3(0, 0, 0), Vec3(4, 4, 4));
    SharedPointer<Mesh> first;
    SharedPointer<Mesh> cutter = makeQuadBox(Vec3(1, 1, 3), Vec3(3, 3, 5));
};

TEST_F(BooleanCmdPocket, DifferenceCutsAPocketAndUndoesExactly)
{
    const MeshDescription before = describe(*target);
    CommandManager manager(10);
    SharedPointer<BooleanCmd> command(new BooleanCmd(target, first, cutter, 2, true, 1e-4f));
    EXPECT_EQ(command->text(), "");
    ASSERT_TRUE(manager.execute(command.ptr(), nullptr));

    ASSERT_TRUE(command->hasResult());
    EXPECT_EQ(openEdgeCount(*target), 0);
    EXPECT_NEAR(enclosedVolume(*target), 60.0, 1e-4);
    EXPECT_TRUE(allTriangles(*target));
    for (int v = 0; v < target->vertexCount(); ++v) {
        const Vec3 p = target->vertex(v);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], 0.0f) << v;
            EXPECT_LE(p[axis], 4.0f) << v;
        }
    }
    // Both operands come back triangulated, as they were handed to the boolean.
    EXPECT_TRUE(allTriangles(*first));
    EXPECT_EQ(first->faceCount(), 12);
    EXPECT_TRUE(allTriangles(*cutter));
    const std::vector<float> result = snapshot(*target);

    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(before, describe(*target)), "");
    EXPECT_EQ(target->faceCount(), 6);

    // Redo puts the stored result back: with the operands gone, computing again would give
    // nothing.
    first->clear();
    cutter->clear();
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(snapshot(*target), result);
    EXPECT_TRUE(command->hasResult());
}

// A union reaches beyond the first operand's box and stays whole.
TEST_F(BooleanCmdPocket, UnionIsNotTrimmed)
{
    CommandManager manager(10);
    SharedPointer<BooleanCmd> command(new BooleanCmd(target, first, cutter, 0, true, 1e-4f));
    ASSERT_TRUE(manager.execute(command.ptr(), nullptr));
    ASSERT_TRUE(command->hasResult());
    EXPECT_EQ(openEdgeCount(*target), 0);
    // 64 + 8 - 2 * 2 * 1 = 68, up to z = 5.
    EXPECT_NEAR(enclosedVolume(*target), 68.0, 1e-4);
    Vec3 lo, hi;
    target->computeAABoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(hi[2], 5.0f);
}

// As the placement code runs it: directly, without a manager, into a fresh empty target.
TEST_F(BooleanCmdPocket, DirectRunFillsAFreshTarget)
{
    SharedPointer<Mesh> fresh(new Mesh);
    SharedPointer<BooleanCmd> command(new BooleanCmd(fresh, first, cutter, 2, false, 1e-4f));
    command->execute(nullptr);
    ASSERT_TRUE(command->hasResult());
    EXPECT_GT(fresh->faceCount(), 0);
    EXPECT_TRUE(allTriangles(*fresh));
    EXPECT_TRUE(allTriangles(*first));
    EXPECT_TRUE(allTriangles(*cutter));
    // The live mesh was no operand and is untouched.
    EXPECT_EQ(target->faceCount(), 6);
}

// A cutter with a position that is not finite gives no result, with the reason. The target, here
// also the first operand, keeps what it was (not even triangulated), and undo and redo leave it
// so.
TEST_F(BooleanCmdPocket, NoResultLeavesTheTarget)
{
    cutter->setVertex(VertexHandle(5), Vec3(std::numeric_limits<float>::infinity(), 1, 1));
    const MeshDescription before = describe(*target);
    const std::vector<float> positions = snapshot(*target);
    CommandManager manager(10);
    SharedPointer<BooleanCmd> command(new BooleanCmd(target, target, cutter, 2, true, 1e-4f));
    ASSERT_TRUE(manager.execute(command.ptr(), nullptr));
    EXPECT_FALSE(command->hasResult());
    EXPECT_FALSE(command->emptyResult());
    EXPECT_EQ(command->failureReason(), "the second mesh has a vertex position that is not finite");
    EXPECT_EQ(difference(before, describe(*target)), "");
    EXPECT_EQ(snapshot(*target), positions);

    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(before, describe(*target)), "");
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(difference(before, describe(*target)), "");
}

// Two boxes whose sides lie in the same planes over part of their area (the filter could not
// stitch them): the difference is cut exactly, 64 - 2 * 2 * 4 = 48, and undone exactly.
TEST_F(BooleanCmdPocket, CoplanarSidesAreCutExactly)
{
    SharedPointer<Mesh> overlapping = makeQuadBox(Vec3(2, 1, 0), Vec3(6, 3, 4));
    const MeshDescription before = describe(*target);
    CommandManager manager(10);
    SharedPointer<BooleanCmd> command(new BooleanCmd(target, target, overlapping, 2, true, 1e-4f));
    ASSERT_TRUE(manager.execute(command.ptr(), nullptr));
    ASSERT_TRUE(command->hasResult()) << command->failureReason();
    EXPECT_EQ(command->failureReason(), "");
    EXPECT_EQ(openEdgeCount(*target), 0);
    EXPECT_NEAR(enclosedVolume(*target), 48.0, 1e-4);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(before, describe(*target)), "");
}

// The intersection of disjoint boxes is an empty result, not a failure: it is assigned.
TEST_F(BooleanCmdPocket, EmptyIntersectionIsAResult)
{
    SharedPointer<Mesh> far = makeQuadBox(Vec3(10, 10, 10), Vec3(11, 11, 11));
    CommandManager manager(10);
    SharedPointer<BooleanCmd> command(new BooleanCmd(target, first, far, 1, true, 1e-4f));
    ASSERT_TRUE(manager.execute(command.ptr(), nullptr));
    EXPECT_TRUE(command->hasResult());
    EXPECT_TRUE(command->emptyResult());
    EXPECT_EQ(command->failureReason(), "");
    EXPECT_EQ(target->faceCount(), 0);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(target->faceCount(), 6);
}

} // namespace
