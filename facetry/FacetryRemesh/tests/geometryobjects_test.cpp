#include "FacetryLoftingObject.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using namespace Facetry;

namespace {

// One quad in the plane z = 1.
SharedPointer<Mesh> makeQuad()
{
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<VertexHandle> corners;
    corners.push_back(mesh->addVertex(Vec3(-1, -1, 1)));
    corners.push_back(mesh->addVertex(Vec3(1, -1, 1)));
    corners.push_back(mesh->addVertex(Vec3(1, 1, 1)));
    corners.push_back(mesh->addVertex(Vec3(-1, 1, 1)));
    mesh->addFace(corners);
    return mesh;
}

// Same vertex positions in the same order.
void expectSameVertices(const SharedPointer<Mesh> &actual, const SharedPointer<Mesh> &expected)
{
    ASSERT_EQ(actual->vertexCount(), expected->vertexCount());
    EXPECT_EQ(actual->faceCount(), expected->faceCount());
    for (int i = 0; i < expected->vertexCount(); ++i)
        EXPECT_TRUE(actual->vertex(i) == expected->vertex(i)) << "vertex " << i;
}

PolylineT<Vec3> polyline(std::vector<Vec3> points)
{
    PolylineT<Vec3> result;
    result.data() = points;
    return result;
}

} // namespace

TEST(MirroredObject, DefaultsAndSettings)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject);
    EXPECT_EQ(mirrored->mirrorAxis(), MirroredObject::AxisX);
    EXPECT_FALSE(mirrored->weldEnabled());
    EXPECT_FALSE(mirrored->flipEnabled());
    EXPECT_TRUE(mirrored->originalVisible());
    EXPECT_EQ(mirrored->offset(), 0.0);
    EXPECT_EQ(mirrored->tolerance(), 4);
    EXPECT_FALSE(mirrored->originalMesh());
    EXPECT_FALSE(mirrored->originalMeshWithOffset());
    EXPECT_FALSE(mirrored->reflectedMesh());
    EXPECT_FALSE(mirrored->mirroredFinalMesh());

    // Any stored axis value comes back, as the geometry file hands it over.
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(std::uint32_t(7)));
    EXPECT_EQ(static_cast<std::uint32_t>(mirrored->mirrorAxis()), 7u);
}

TEST(MirroredObject, ToleranceExponentComesBackExactly)
{
    // 10^-n is not exact in binary; the exponent must still come back as set, also where the
    // power underflows or overflows.
    const int exponents[]
        = {4, 3, 0, 1, 7, 13, 15, 16, 17, 22, 300, 330, 400, -3, -400, INT_MAX, INT_MIN};
    SharedPointer<MirroredObject> mirrored(new MirroredObject);
    for (int n : exponents) {
        mirrored->setTolerance(n);
        EXPECT_EQ(mirrored->tolerance(), n);
    }
}

TEST(MirroredObject, PlanePosition)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(makeQuad()));
    mirrored->setMirrorAxis(MirroredObject::AxisY);
    mirrored->setOffset(1.5);
    Vec3 point(9, 9, 9);
    // Before the first mirror run the plane centre is the origin.
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 1.5f, 0));

    // An axis outside 0 to 2 indexes nothing.
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(3));
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 0, 0));
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(-1));
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 0, 0));
}

TEST(MirroredObject, SourceIsSharedAndOriginalIsACopy)
{
    SharedPointer<Mesh> quad = makeQuad();
    SharedPointer<MirroredObject> mirrored(new MirroredObject(quad));
    EXPECT_EQ(mirrored->originalMeshWithOffset().ptr(), quad.ptr());
    EXPECT_FALSE(mirrored->reflectedMesh());
    EXPECT_FALSE(mirrored->mirroredFinalMesh());

    SharedPointer<Mesh> original = mirrored->originalMesh();
    ASSERT_TRUE(original);
    EXPECT_NE(original.ptr(), quad.ptr());
    expectSameVertices(original, quad);
    original->setVertex(VertexHandle(0), Vec3(5, 5, 5));
    EXPECT_TRUE(quad->vertex(0) == Vec3(-1, -1, 1));
    EXPECT_TRUE(mirrored->originalMesh()->vertex(0) == Vec3(-1, -1, 1));

    // A new source keeps the settings; a null one leaves the object without meshes.
    mirrored->enableWeld(true);
    mirrored->setOffset(-2.0);
    SharedPointer<Mesh> other(new Mesh);
    mirrored->setOriginalMesh(other);
    EXPECT_EQ(mirrored->originalMeshWithOffset().ptr(), other.ptr());
    EXPECT_TRUE(mirrored->weldEnabled());
    EXPECT_EQ(mirrored->offset(), -2.0);
    mirrored->setOriginalMesh(SharedPointer<Mesh>());
    EXPECT_FALSE(mirrored->originalMeshWithOffset());
    EXPECT_FALSE(mirrored->originalMesh());

    SharedPointer<MirroredObject> fromNull(new MirroredObject(SharedPointer<Mesh>()));
    EXPECT_FALSE(fromNull->originalMesh());
}

TEST(SubdivisionObject, ControlMeshAndUnsubdividedCopy)
{
    SharedPointer<SubdivisionObject> object(new SubdivisionObject);
    EXPECT_FALSE(object->controlMesh());
    EXPECT_FALSE(object->subdividedMesh());
    EXPECT_EQ(object->subdivInterCount(), 0u);
    EXPECT_FALSE(object->pushVerticesToLimit());
    EXPECT_EQ(object->limitSurfaceGridResolution(), 1u);

    SharedPointer<Mesh> quad = makeQuad();
    object->setControlMesh(quad);
    EXPECT_EQ(object->controlMesh().ptr(), quad.ptr());
    SharedPointer<Mesh> subdivided = object->subdividedMesh();
    ASSERT_TRUE(subdivided);
    EXPECT_NE(subdivided.ptr(), quad.ptr());
    expectSameVertices(subdivided, quad);
    subdivided->setVertex(VertexHandle(1), Vec3(0, 0, 0));
    EXPECT_TRUE(quad->vertex(1) == Vec3(1, -1, 1));

    // Settings only store: the subdivided mesh stays the same object.
    object->setSubdivInterCount(3);
    object->setPushVerticesToLimit(true);
    object->setLimitSurfaceGridResolution(8);
    EXPECT_EQ(object->subdividedMesh().ptr(), subdivided.ptr());
    EXPECT_EQ(object->subdivInterCount(), 3u);
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_EQ(object->limitSurfaceGridResolution(), 8u);

    // Each control mesh brings a fresh copy.
    SharedPointer<SubdivisionObject> fromMesh(new SubdivisionObject(quad));
    EXPECT_NE(fromMesh->subdividedMesh().ptr(), subdivided.ptr());
    expectSameVertices(fromMesh->subdividedMesh(), quad);

    object->setControlMesh(SharedPointer<Mesh>());
    EXPECT_FALSE(object->controlMesh());
    EXPECT_FALSE(object->subdividedMesh());
    EXPECT_EQ(object->subdivInterCount(), 3u);
}

TEST(LoftingObject, DefaultsNetworkAndMesh)
{
    SharedPointer<LoftingObject> empty(new LoftingObject);
    EXPECT_FALSE(empty->loftedMesh());
    EXPECT_EQ(empty->subdivInterCount(), 2u);
    EXPECT_FALSE(empty->flipNormals());
    EXPECT_FALSE(empty->pushVerticesToLimit());
    EXPECT_EQ(empty->limitSurfaceGridResolution(), 1u);
    EXPECT_TRUE(empty->controlPolylineNetwork().getControlPoints().empty());

    std::vector<Vec3> points(6, Vec3(0, 0, 0));
    PolylineNetwork network(points, {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}});
    SharedPointer<LoftingObject> lofted(new LoftingObject(network));
    ASSERT_TRUE(lofted->loftedMesh());
    EXPECT_EQ(lofted->loftedMesh()->vertexCount(), 0);
    EXPECT_EQ(lofted->loftedMesh()->faceCount(), 0);
    EXPECT_EQ(lofted->controlPolylineNetwork().getIndexedFaces().size(), 1u);

    // The object keeps its own copy of the network.
    empty->setControlPolylineNetwork(network);
    network.setSharpEdges(true);
    network = PolylineNetwork();
    const PolylineNetwork stored = empty->controlPolylineNetwork();
    EXPECT_EQ(stored.getControlPoints().size(), 6u);
    EXPECT_EQ(stored.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(stored.getArcIndexFromCornerToCorner(2, 1), 8);
    EXPECT_FALSE(empty->loftedMesh());
}

TEST(PolylineNetworkBuilder, ConstructionAndCopies)
{
    const std::vector<PolylineT<Vec3>> lines = {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}),
        polyline({Vec3(1, 0, 0), Vec3(1, 1, 0)}), polyline({Vec3(1, 1, 0), Vec3(0, 0, 0)})};

    SharedPointer<PolylineNetworkBuilder> smooth(new PolylineNetworkBuilder(lines));
    EXPECT_EQ(smooth->controlPolylines().size(), 3u);
    EXPECT_EQ(smooth->creasedPolylines(), std::vector<int>({0, 0, 0}));
    EXPECT_TRUE(smooth->faces().empty());

    // The three lists are taken unchanged, even when they do not match.
    const std::vector<std::vector<int>> faces = {{2, 1, 0}, {5}};
    SharedPointer<PolylineNetworkBuilder> given(
        new PolylineNetworkBuilder(lines, {1, 0, 7, 1}, faces));
    EXPECT_EQ(given->creasedPolylines(), std::vector<int>({1, 0, 7, 1}));
    EXPECT_EQ(given->faces(), faces);

    SharedPointer<PolylineNetworkBuilder> copy(new PolylineNetworkBuilder(*given));
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(given->getRefCount(), 1);
    copy->markPolylineAsSmooth(0);
    copy->clearTopologicalFaces();
    EXPECT_EQ(given->creasedPolylines(), std::vector<int>({1, 0, 7, 1}));
    EXPECT_EQ(given->faces(), faces);
    EXPECT_EQ(copy->controlPolylines().size(), 3u);
    EXPECT_EQ(copy->controlPolylines()[2].getPoint(0).y(), 1.0f);

    SharedPointer<PolylineNetworkBuilder> none(new PolylineNetworkBuilder);
    EXPECT_TRUE(none->controlPolylines().empty());
    EXPECT_TRUE(none->creasedPolylines().empty());
    EXPECT_TRUE(none->faces().empty());
}

TEST(PolylineNetworkBuilder, TopologicalFaces)
{
    SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder);
    builder->addTopologicalFace({3, 1, 2});
    builder->addTopologicalFace({2, 3, 1});
    builder->addTopologicalFace({0, 4});
    builder->addTopologicalFace({4, 0, 4});
    EXPECT_EQ(builder->faces(), std::vector<std::vector<int>>({{3, 2, 1}, {4, 0}, {4, 4, 0}}));

    EXPECT_EQ(builder->getTopologicalFace(1), std::vector<int>({4, 0}));
    EXPECT_TRUE(builder->getTopologicalFace(3).empty());
    EXPECT_TRUE(builder->getTopologicalFace(ULONG_MAX).empty());

    builder->deleteTopologicalFace(3);
    builder->deleteTopologicalFace(ULONG_MAX);
    EXPECT_EQ(builder->faces().size(), 3u);
    builder->deleteTopologicalFace(0);
    EXPECT_EQ(builder->faces(), std::vector<std::vector<int>>({{4, 0}, {4, 4, 0}}));
    builder->clearTopologicalFaces();
    EXPECT_TRUE(builder->faces().empty());
}

TEST(PolylineNetworkBuilder, CreaseFlags)
{
    const std::vector<PolylineT<Vec3>> lines(2, polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}));
    SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder(lines, {0, 2}, {}));
    EXPECT_FALSE(builder->isPolylineCreased(0));
    EXPECT_TRUE(builder->isPolylineCreased(1));

    builder->markPolylineAsCreased(0);
    builder->markPolylineAsSmooth(1);
    EXPECT_EQ(builder->creasedPolylines(), std::vector<int>({1, 0}));

    // Indices at or past the flag count change nothing and read as smooth.
    builder->markPolylineAsCreased(2);
    builder->markPolylineAsSmooth(UINT_MAX);
    EXPECT_EQ(builder->creasedPolylines(), std::vector<int>({1, 0}));
    EXPECT_FALSE(builder->isPolylineCreased(2));
    EXPECT_FALSE(builder->isPolylineCreased(UINT_MAX));
}
