// Meshes that hold elements marked deleted but not yet collected, as the tracer walks them: the
// triangle-mesh shape's box, the face tree over a mesh, the box and hits of shapes with a mesh of
// their own, the triangles handed to the triangle-intersection library, the splitting of faces
// into triangles, and the element pickers and area selection. Each gives what it gives on the same
// mesh after collectGarbage, and none walks a deleted face.

#include "scenetestobjects.h"

#include "basetracer_queries.h"
#include "bvh.h"
#include "mcpathtracer.h"
#include "meshdata.h"
#include "meshshapehit.h"
#include "selection.h"
#include "tracerecords.h"
#include "tracertypes.h"
#include "trianglemesh.h"

#include "lton_baseshape.h"
#include "lton_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace LTTracer;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

namespace {

// A 2 x 2 grid of unit quads in z = 0 facing +z: vertex 3 * row + column at (column, row, 0),
// faces 0..3 (bottom left, bottom right, top left, top right), and a loose vertex 9 at (4, -3, 2);
// every element with its id, normals computed. Then face 3 is deleted with the vertex 8 it leaves
// alone, vertex 0 with face 0 (and the edges 0-1 and 0-3), and the loose vertex. Faces 1 and 2 and
// vertices 1 to 7 stay: the live box is [0, 2] x [0, 2] x 0. Walking face 0 from its stored
// halfedge never comes back to it.
MeshPtr markedGrid()
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            mesh->addVertex(Facetry::Vec3(float(column), float(row), 0.0f));
    }
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int v = 3 * row + column;
            mesh->addFace({Facetry::VertexHandle(v), Facetry::VertexHandle(v + 1),
                Facetry::VertexHandle(v + 4), Facetry::VertexHandle(v + 3)});
        }
    }
    mesh->addVertex(Facetry::Vec3(4.0f, -3.0f, 2.0f));
    mesh->updateNormals(true, true);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(Facetry::VertexHandle(v));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->faceDynHandle(Facetry::FaceHandle(f));
    mesh->deleteFace(Facetry::FaceHandle(3), true);
    mesh->deleteVertex(Facetry::VertexHandle(0), true);
    mesh->deleteVertex(Facetry::VertexHandle(9), false);
    return mesh;
}

MeshPtr collectedGrid()
{
    MeshPtr mesh = markedGrid();
    mesh->collectGarbage();
    return mesh;
}

std::string text(float value)
{
    return QString::number(double(value), 'f', 4).toStdString();
}

std::string text(const Point &p)
{
    return "(" + text(p.x()) + " " + text(p.y()) + " " + text(p.z()) + ")";
}

std::string text(const VAZevir::BoundingBox &box)
{
    return text(box.min) + text(box.max);
}

// The id of the face a hit names, -1 for none.
long long faceId(const Facetry::Mesh &mesh, int face)
{
    return face >= 0 && face < mesh.faceCount()
        ? mesh.faceDynHandle(Facetry::FaceHandle(face)).idx()
        : -1;
}

// Rays straight down from (x, y, 3) through the quarter points of every face of the grid, clear
// of its edges.
std::vector<Ray> downwardRays()
{
    std::vector<Ray> rays;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            rays.emplace_back(
                Point(0.25f + 0.5f * float(i), 0.25f + 0.5f * float(j), 3.0f), Vector(0, 0, -1));
        }
    }
    return rays;
}

// What a hit query found for each ray: the face's id and the distance.
template<typename Query>
std::string hits(const Facetry::Mesh &mesh, Query query)
{
    std::string result;
    for (const Ray &ray : downwardRays()) {
        HitRecord record;
        if (query(ray, record))
            result += std::to_string(faceId(mesh, record.face)) + " at " + text(record.distance);
        else
            result += "miss";
        result += "\n";
    }
    return result;
}

// A shape that answers every query through meshHit over its own face tree, as the shapes that
// carry a mesh of their own do.
class OwnMeshShape : public BaseShape
{
public:
    explicit OwnMeshShape(const MeshPtr &mesh)
        : meshPointer(mesh)
    {
        tree.buildTree(mesh);
    }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const Ray &ray, HitRecord &record, int face) const override
    {
        return LTOVNodes::meshHit(&tree, this, meshPointer, ray, record, face);
    }
    int refineHit(const SolidRay &, HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box = LTOVNodes::meshWorldBox(meshPointer, t);
    }
    MeshPtr mesh() const override { return meshPointer; }

    MeshPtr meshPointer;
    BvhTree tree;
};

// A tracer whose scene is one object over mesh, moved by (0.5, -1, 0.25).
class MeshScene
{
public:
    explicit MeshScene(const MeshPtr &mesh)
        : shape(nullptr)
    {
        shape.setMesh(mesh);
        SceneTest::addObject(root, &shape, 0.5f, -1.0f, 0.25f);
    }

    // The hits of the rays (given in the object's frame) with the triangle library or without.
    std::string trace(bool library)
    {
        tracer.setLibraryUsable(library);
        if (!tracer.graph())
            tracer.setGraph(&root);
        tracer.update();
        tracer.updateIntersector();
        const VAZevir::AffineTransform toWorld = SceneTest::translation(0.5f, -1.0f, 0.25f);
        return hits(*shape.mesh(), [&](const Ray &ray, HitRecord &record) {
            return tracer.findIntersection(Ray(toWorld.toWorld(ray.origin), ray.direction), record);
        });
    }

    TriangleMesh shape;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    MCPathTracer tracer;
};

class DeletedElementsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }
};

} // namespace

TEST_F(DeletedElementsTest, WalkersGiveTheResultOfTheCollectedMesh)
{
    struct Walker
    {
        const char *name;
        std::function<std::string(const MeshPtr &)> walk;
    };
    const VAZevir::AffineTransform shift = SceneTest::translation(1.0f, 2.0f, 3.0f);
    const Walker walkers[] = {
        {"triangle-mesh shape box",
            [&](const MeshPtr &mesh) {
                TriangleMesh shape(nullptr);
                shape.setMesh(mesh);
                VAZevir::BoundingBox own, moved;
                shape.calcBox(own, nullptr);
                shape.calcBox(moved, &shift);
                return text(own) + text(moved);
            }},
        {"own-mesh shape box",
            [&](const MeshPtr &mesh) {
                return text(LTOVNodes::meshWorldBox(mesh, nullptr))
                    + text(LTOVNodes::meshWorldBox(mesh, &shift));
            }},
        {"face tree over the mesh",
            [](const MeshPtr &mesh) {
                const OwnMeshShape shape(mesh);
                return text(shape.tree.box()) + "\n"
                    + hits(*mesh, [&](const Ray &ray, HitRecord &record) {
                          return shape.hit(ray, record, -1) != 0;
                      });
            }},
        {"traced scene with the triangle library",
            [](const MeshPtr &mesh) { return MeshScene(mesh).trace(true); }},
        {"traced scene without the triangle library",
            [](const MeshPtr &mesh) { return MeshScene(mesh).trace(false); }},
        {"faces split into triangles",
            [](const MeshPtr &mesh) {
                MeshData data;
                data.meshPtr().reference() = mesh.reference();
                data.reduceToTriangles();
                std::multiset<std::string> triangles;
                for (int f = 0; f < data.numTris(); ++f) {
                    std::string corners;
                    for (int c = 0; c < data.face_vertices_count(f); ++c)
                        corners += text(data.face_vertex(f, c));
                    triangles.insert(corners);
                }
                std::string result;
                for (const std::string &triangle : triangles)
                    result += triangle + "\n";
                return result;
            }},
    };
    for (const Walker &walker : walkers) {
        SCOPED_TRACE(walker.name);
        const MeshPtr collected = collectedGrid();
        ASSERT_EQ(collected->faceCount(), 2);
        ASSERT_EQ(collected->vertexCount(), 7);
        const std::string expected = walker.walk(collected);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(walker.walk(markedGrid()), expected);
    }
}

// The live box is that of the two faces left, [0, 2] x [0, 2] x [0, 0]: the loose vertex at
// (4, -3, 2) no longer counts.
TEST_F(DeletedElementsTest, ShapeBoxesCoverOnlyTheLiveVertices)
{
    const MeshPtr mesh = markedGrid();
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);
    VAZevir::BoundingBox box;
    shape.calcBox(box, nullptr);
    EXPECT_EQ(text(box), text(Point(0, 0, 0)) + text(Point(2, 2, 0)));
    const VAZevir::AffineTransform shift = SceneTest::translation(1, 0, 0);
    EXPECT_EQ(
        text(LTOVNodes::meshWorldBox(mesh, &shift)), text(Point(1, 0, 0)) + text(Point(3, 2, 0)));
}

// Asked for a deleted face by its index, the one-face queries answer at once that there is
// nothing: no hit through the face's old area, no shading, no corner or side to pick.
TEST_F(DeletedElementsTest, ADeletedFaceIsNeitherHitNorShadedNorPicked)
{
    const MeshPtr mesh = markedGrid();
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);
    Selection selection;
    selection.mode = 3;
    MeshSelector selector(&shape, &selection);
    struct Case
    {
        int face;
        float x, y;
    };
    const Case cases[] = {{0, 0.5f, 0.5f}, {3, 1.5f, 1.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        const Ray ray(Point(c.x, c.y, 3), Vector(0, 0, -1));
        HitRecord record;
        EXPECT_EQ(LTOVNodes::meshHit(nullptr, nullptr, mesh, ray, record, c.face), 0);
        EXPECT_EQ(shape.hit(ray, record, -1), 0);

        SolidRay solid;
        solid.origin = ray.origin;
        solid.direction = ray.direction;
        HitRecord shaded;
        shaded.face = c.face;
        shaded.point = Point(c.x, c.y, 0);
        shaded.u = 0.125f;
        EXPECT_EQ(shape.refineHit(solid, shaded), 0);
        EXPECT_EQ(shaded.u, 0.125f);

        EXPECT_EQ(selector.findClosestVertex(shaded, Point(1, 1, 1), false), -1);
        EXPECT_EQ(selector.findClosestEdge(shaded, Point(1, 1, 1), false), -1);
    }
    // A listed deleted face gives no corners to the other modes' lists.
    selection.faces = {0, 1, 3};
    selector.fill_vertices_selected();
    EXPECT_EQ(std::set<int>(selection.vertices.begin(), selection.vertices.end()),
        (std::set<int> {1, 2, 4, 5}));
}

// The pickers and the area selection take live elements only: near a deleted vertex or edge
// nothing is picked, and an area round the whole grid marks what the collected grid marks.
TEST_F(DeletedElementsTest, PickersAndAreasTakeOnlyLiveElements)
{
    const MeshPtr mesh = markedGrid();
    TriangleMesh shape(nullptr);
    shape.setMesh(mesh);
    Selection selection;
    MeshSelector selector(&shape, &selection);

    // Straight down onto vertex 0 at (0, 0), and onto the middle of its deleted edge 0-1; the
    // nearest live vertex (1 or 3) and edge (1-4) lie 1 and 0.5 away.
    const Ray ontoVertex(Point(0, 0, 3), Vector(0, 0, -1));
    const Ray ontoEdge(Point(0.5f, 0, 3), Vector(0, 0, -1));
    EXPECT_EQ(selector.findClosestVertex(ontoVertex, ontoVertex.origin, 0.1f, true).idx(), -1);
    EXPECT_EQ(selector.findClosestEdge(ontoEdge, ontoEdge.origin, 0.1f, true).idx(), -1);
    const Ray ontoLoose(Point(4, -3, 5), Vector(0, 0, -1));
    EXPECT_EQ(selector.findClosestVertex(ontoLoose, ontoLoose.origin, 0.1f, true).idx(), -1);

    // An area round everything, from above, in vertex mode; the marks as positions and face ids.
    const auto areaMarks = [](const MeshPtr &target) {
        TriangleMesh areaShape(nullptr);
        areaShape.setMesh(target);
        Selection marks;
        marks.mode = 1;
        MeshSelector areaSelector(&areaShape, &marks);
        const Point eye(1, 1, 10);
        const std::vector<Point> area = {Point(-5, -5, 1), Point(5, -5, 1), Point(5, 5, 1),
            Point(-5, 5, 1), Point(1, 1, 9), Point(1000000.0f, 1000000.0f, 1000000.0f)};
        areaSelector.select(
            eye, area.data(), int(area.size()), true, true, MeshSelector::Replace, false);
        std::set<std::string> marked;
        for (int v : marks.vertices)
            marked.insert("vertex " + text(Point(target->vertex(v))));
        for (int f : marks.faces)
            marked.insert("face " + std::to_string(faceId(*target, f)));
        return marked;
    };
    const std::set<std::string> expected = areaMarks(collectedGrid());
    EXPECT_EQ(expected.size(), 7u + 2u);
    EXPECT_EQ(areaMarks(mesh), expected);
}
