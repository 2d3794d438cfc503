// The face build record: a second run of the same face additions over an equal start writes the
// links from the record and gives what adding face by face gives (faces refused in the order
// given or in both orders, a loose vertex and mixed polygons included); other lists, other
// vertex counts and a start that has links add face by face. A build whose links follow from its
// lists writes its values along, and its mirror image when asked.

#include "FacetryFaceBuildRecord.h"

#include "FacetryKernelAppend.h"
#include "FacetryMesh.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Facetry;

namespace {

struct Faces
{
    std::vector<VertexHandle> corners;
    std::vector<std::size_t> starts {0};

    Faces &add(std::initializer_list<int> face)
    {
        for (int v : face)
            corners.push_back(VertexHandle(v));
        starts.push_back(corners.size());
        return *this;
    }
};

// Over 12 vertices: a triangle and a pentagon meeting at vertex 1 only, then the faces that join
// them, a quad last.
Faces triangleAndPentagonJoinedByAFan()
{
    return Faces()
        .add({0, 1, 4})
        .add({1, 2, 6, 9, 5})
        .add({4, 1, 5})
        .add({4, 5, 8})
        .add({8, 5, 9, 11});
}

// n x n quads over a grid of (n + 1) x (n + 1) vertices, row by row.
Faces gridOfQuads(int n)
{
    Faces faces;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const int a = row * (n + 1) + column;
            faces.add({a, a + 1, a + n + 2, a + n + 1});
        }
    }
    return faces;
}

// count vertices on a line, none in a face; every vertex has a normal and a tangent.
SharedPointer<Mesh> makeStart(int count)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < count; ++v) {
        mesh->addVertex(Vec3(float(v % 4), float(v / 4), 0.0f));
        mesh->setVertexNormal(VertexHandle(v), Vec3(0.0f, 0.0f, 1.0f));
        mesh->setVertexTangent(VertexHandle(v), Vec3(1.0f, 0.0f, 0.0f));
    }
    return mesh;
}

} // namespace

TEST(FaceBuildRecord, ReplayGivesWhatAddingFaceByFaceGives)
{
    struct Case
    {
        const char *name;
        int vertices;
        Faces faces;
        // The face refused in both orders (-1: none) and the one taken reversed (-1: none).
        int refused;
        int reversed;
    };
    const Case cases[] = {
        {"grid of quads with a loose vertex", 13,
            Faces().add({0, 1, 5, 4}).add({1, 2, 6, 5}).add({4, 5, 9, 8}).add({5, 6, 10, 9}), -1,
            -1},
        // The third face runs against its neighbour: taken reversed.
        {"face taken reversed", 9, Faces().add({0, 1, 5, 4}).add({1, 2, 6, 5}).add({2, 6, 5}), -1,
            2},
        // A third face on one edge is refused in both orders.
        {"face refused", 9, Faces().add({0, 1, 5}).add({1, 0, 4}).add({0, 1, 8}), 2, -1},
        {"triangle, pentagon and a fan", 12, triangleAndPentagonJoinedByAFan(), -1, -1},
        // Enough halfedges (33,488) for the replay to be split over the worker threads.
        {"grid large enough to be written on several threads", 92 * 92, gridOfQuads(91), -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FaceBuildRecord record;
        SharedPointer<Mesh> first = makeStart(c.vertices);
        const std::vector<FaceHandle> recorded
            = record.addFaces(first.reference(), c.faces.corners, c.faces.starts);
        EXPECT_FALSE(record.replayed());

        SharedPointer<Mesh> replayed = makeStart(c.vertices);
        const std::vector<FaceHandle> written
            = record.addFaces(replayed.reference(), c.faces.corners, c.faces.starts);
        EXPECT_TRUE(record.replayed());

        SharedPointer<Mesh> plain = makeStart(c.vertices);
        const std::vector<FaceHandle> added
            = FaceBuildRecord::addOneByOne(plain.reference(), c.faces.corners, c.faces.starts);
        ASSERT_EQ(added.size(), written.size());
        for (std::size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i].idx(), written[i].idx()) << "face " << i;
            EXPECT_EQ(added[i].idx(), recorded[i].idx()) << "face " << i;
        }
        EXPECT_EQ("", kernelDifference(plain.reference(), replayed.reference(), CompareTangents));
        EXPECT_EQ("", kernelDifference(plain.reference(), first.reference(), CompareTangents));
        for (std::size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(int(i) == c.refused, !added[i].isValid()) << "face " << i;
        if (c.reversed >= 0) {
            const FaceT<VertexHandle> face = plain->face(added[std::size_t(c.reversed)]);
            const VertexHandle *given = &c.faces.corners[c.faces.starts[std::size_t(c.reversed)]];
            bool asGiven = false;
            for (int r = 0; r < face.vertexCount(); ++r) {
                bool match = true;
                for (int k = 0; k < face.vertexCount(); ++k)
                    match = match && face.v((r + k) % face.vertexCount()) == given[k];
                asGiven = asGiven || match;
            }
            EXPECT_FALSE(asGiven);
        }
    }
}

TEST(FaceBuildRecord, OtherListsCountsOrStartsAddFaceByFace)
{
    const Faces faces = Faces().add({0, 1, 5, 4}).add({1, 2, 6, 5});
    const Faces other = Faces().add({0, 1, 5, 4}).add({1, 2, 6});
    FaceBuildRecord record;
    SharedPointer<Mesh> mesh = makeStart(8);
    record.addFaces(mesh.reference(), faces.corners, faces.starts);

    // Other lists: added face by face and recorded in place of the first run.
    SharedPointer<Mesh> changed = makeStart(8);
    record.addFaces(changed.reference(), other.corners, other.starts);
    EXPECT_FALSE(record.replayed());
    SharedPointer<Mesh> again = makeStart(8);
    record.addFaces(again.reference(), other.corners, other.starts);
    EXPECT_TRUE(record.replayed());
    EXPECT_EQ("", kernelDifference(changed.reference(), again.reference(), CompareTangents));

    // Another vertex count.
    SharedPointer<Mesh> larger = makeStart(9);
    record.addFaces(larger.reference(), other.corners, other.starts);
    EXPECT_FALSE(record.replayed());

    // A start with a face already: face by face, and the record stays as it was.
    SharedPointer<Mesh> linked = makeStart(9);
    linked->addFace({VertexHandle(3), VertexHandle(7), VertexHandle(8)});
    SharedPointer<Mesh> plain(new Mesh(linked.reference()));
    record.addFaces(linked.reference(), other.corners, other.starts);
    EXPECT_FALSE(record.replayed());
    FaceBuildRecord::addOneByOne(plain.reference(), other.corners, other.starts);
    EXPECT_EQ("", kernelDifference(plain.reference(), linked.reference(), CompareTangents));
    SharedPointer<Mesh> last = makeStart(9);
    record.addFaces(last.reference(), other.corners, other.starts);
    EXPECT_TRUE(record.replayed());
}

// A run after another record's run (the join of the mirror's welded halves): recorded the first
// time, written from the record when the base has built the same run again, and added face by
// face when the base built other faces, even over as many elements, or built on a mesh it does
// not hold; each time the mesh is what adding every face one by one gives.
TEST(FaceBuildRecord, RunAfterAnotherRecordsRun)
{
    // Two quads over the top row of a 3 x 3 grid of vertices, the same two turned the other way,
    // and the two quads of the bottom row, which share the middle row's edges.
    Faces top;
    top.add({0, 1, 4, 3}).add({1, 2, 5, 4});
    Faces turned;
    turned.add({0, 3, 4, 1}).add({1, 4, 5, 2});
    Faces bottom;
    bottom.add({3, 4, 7, 6}).add({4, 5, 8, 7});

    const auto plain = [&bottom](const Faces &first) {
        SharedPointer<Mesh> mesh = makeStart(9);
        FaceBuildRecord::addOneByOne(mesh.reference(), first.corners, first.starts);
        FaceBuildRecord::addOneByOne(mesh.reference(), bottom.corners, bottom.starts);
        return mesh;
    };
    FaceBuildRecord base;
    FaceBuildRecord join;
    struct Step
    {
        const char *name;
        const Faces *first;
        bool replayed;
    };
    const Step steps[] = {{"first run", &top, false}, {"the same again", &top, true},
        {"other faces below", &turned, false}, {"those again", &turned, true},
        {"back to the first", &top, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        SharedPointer<Mesh> mesh = makeStart(9);
        base.addFaces(mesh.reference(), step.first->corners, step.first->starts);
        const std::vector<FaceHandle> faces
            = join.addFacesAfter(base, mesh.reference(), bottom.corners, bottom.starts);
        EXPECT_EQ(step.replayed, join.replayed());
        ASSERT_EQ(2u, faces.size());
        EXPECT_TRUE(faces[0].isValid() && faces[1].isValid());
        EXPECT_EQ("",
            kernelDifference(plain(*step.first).reference(), mesh.reference(), CompareTangents));
    }

    // The base's last run was on a mesh that had faces already (here the turned ones, as many
    // elements as the base's own run): it does not hold the mesh.
    SharedPointer<Mesh> mesh = makeStart(9);
    FaceBuildRecord::addOneByOne(mesh.reference(), turned.corners, turned.starts);
    const Faces none;
    base.addFaces(mesh.reference(), none.corners, none.starts);
    join.addFacesAfter(base, mesh.reference(), bottom.corners, bottom.starts);
    EXPECT_FALSE(join.replayed());
    EXPECT_EQ("", kernelDifference(plain(turned).reference(), mesh.reference(), CompareTangents));
}

namespace {

// Lists of faces over a number of vertices, and whether their links follow from them (written at
// once) or they are added face by face.
struct ListsCase
{
    const char *name;
    int vertices;
    Faces faces;
    bool atOnce;
};

// quads x quads quads over a grid of (quads + 1) x (quads + 1) vertices, face (column, row) at
// order(column, row) in the list.
template<typename Order>
Faces gridOfQuadsIn(int quads, Order order)
{
    std::vector<std::vector<int>> lists(std::size_t(quads * quads));
    for (int row = 0; row < quads; ++row) {
        for (int column = 0; column < quads; ++column) {
            const int a = row * (quads + 1) + column;
            lists[std::size_t(order(column, row))] = {a, a + 1, a + quads + 2, a + quads + 1};
        }
    }
    Faces faces;
    for (const std::vector<int> &list : lists) {
        for (int v : list)
            faces.corners.push_back(VertexHandle(v));
        faces.starts.push_back(faces.corners.size());
    }
    return faces;
}

} // namespace

// Lists whose links follow from them are written at once, and every other one is added face by
// face: either way the mesh is what adding the faces one by one gives, to the bit, and so is a
// record's first run of them (and its replay, above). A fan grows at every corner when each face
// after the first there shares a side at that corner with one before it.
TEST(FaceBuildRecord, AddingAllAtOnceGivesWhatAddingFaceByFaceGives)
{
    // A cube of outward quads (every vertex inside the faces); a fan of six triangles around
    // vertex 0 (rim 1 to 6) in the order 0 1 2 5 4 3, whose last face closes the fan; a 3 x 3
    // grid without its middle quad (two boundaries), its quads in a walk around the hole.
    const Faces cube = Faces()
                           .add({0, 3, 2, 1})
                           .add({4, 5, 6, 7})
                           .add({0, 1, 5, 4})
                           .add({2, 3, 7, 6})
                           .add({0, 4, 7, 3})
                           .add({1, 2, 6, 5});
    const Faces fan
        = Faces().add({0, 1, 2}).add({0, 2, 3}).add({0, 3, 4}).add({0, 6, 1}).add({0, 5, 6}).add(
            {0, 4, 5});
    Faces ring;
    const int walk[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (const auto &quad : walk) {
        const int a = quad[1] * 4 + quad[0];
        ring.add({a, a + 1, a + 5, a + 4});
    }
    const ListsCase cases[] = {
        {"grid row by row with a loose vertex", 17, gridOfQuads(3), true},
        {"grid column by column", 16,
            gridOfQuadsIn(3, [](int column, int row) { return column * 3 + row; }), true},
        // Black squares first: the white ones join two fans at their corners.
        {"grid as a chessboard", 16,
            gridOfQuadsIn(3,
                [](int column, int row) {
                    const int index = row * 3 + column;
                    return (column + row) % 2 == 0 ? index / 2 : 5 + index / 2;
                }),
            false},
        {"closed cube", 8, cube, true},
        {"fan closed by its last face", 7, fan, true},
        {"grid around a hole", 16, ring, true},
        {"tetrahedron", 4, Faces().add({0, 2, 1}).add({0, 1, 3}).add({1, 2, 3}).add({0, 3, 2}),
            true},
        {"two fans joined later", 12, triangleAndPentagonJoinedByAFan(), false},
        {"two triangles touching at a corner", 5, Faces().add({0, 1, 2}).add({0, 3, 4}), false},
        {"face taken reversed", 9, Faces().add({0, 1, 5, 4}).add({1, 2, 6, 5}).add({2, 6, 5}),
            false},
        {"third face on an edge", 9, Faces().add({0, 1, 5}).add({1, 0, 4}).add({0, 1, 8}), false},
        {"corner given twice", 6, Faces().add({0, 1, 2}).add({2, 1, 3, 1}), false},
        {"face of two corners", 6, Faces().add({0, 1, 2}).add({2, 1}), false},
        {"corner beyond the vertices", 3, Faces().add({0, 1, 2}).add({2, 1, 3}), false},
        {"no faces", 3, Faces(), true},
        // Enough sides for every pass to be split over the worker threads.
        {"large grid", 92 * 92, gridOfQuads(91), true},
        {"large grid column by column", 92 * 92,
            gridOfQuadsIn(91, [](int column, int row) { return column * 91 + row; }), true},
        // Fans that do not grow, found by a pass over enough vertices to be split.
        {"large grid as a chessboard", 182 * 182,
            gridOfQuadsIn(181,
                [](int column, int row) {
                    const int index = row * 181 + column;
                    return (column + row) % 2 == 0 ? index / 2 : (181 * 181 + 1) / 2 + index / 2;
                }),
            false},
    };
    for (const ListsCase &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> plain = makeStart(c.vertices);
        const std::vector<FaceHandle> added
            = FaceBuildRecord::addOneByOne(plain.reference(), c.faces.corners, c.faces.starts);

        SharedPointer<Mesh> atOnce = makeStart(c.vertices);
        EXPECT_EQ(c.atOnce,
            FaceBuildRecord::linksFollowFromLists(
                atOnce.reference(), c.faces.corners, c.faces.starts));
        const std::vector<FaceHandle> written
            = FaceBuildRecord::addAll(atOnce.reference(), c.faces.corners, c.faces.starts);

        SharedPointer<Mesh> recorded = makeStart(c.vertices);
        FaceBuildRecord record;
        const std::vector<FaceHandle> first
            = record.addFaces(recorded.reference(), c.faces.corners, c.faces.starts);
        EXPECT_FALSE(record.replayed());

        ASSERT_EQ(added.size(), written.size());
        ASSERT_EQ(added.size(), first.size());
        for (std::size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i].idx(), written[i].idx()) << "face " << i;
            EXPECT_EQ(added[i].idx(), first[i].idx()) << "face " << i;
        }
        EXPECT_EQ("", kernelDifference(plain.reference(), atOnce.reference(), CompareTangents));
        EXPECT_EQ("", kernelDifference(plain.reference(), recorded.reference(), CompareTangents));

        // A record made at once replays what adding face by face gives.
        SharedPointer<Mesh> replayed = makeStart(c.vertices);
        record.addFaces(replayed.reference(), c.faces.corners, c.faces.starts);
        EXPECT_TRUE(record.replayed());
        EXPECT_EQ("", kernelDifference(plain.reference(), replayed.reference(), CompareTangents));
    }

    // A start with links: face by face.
    SharedPointer<Mesh> linked = makeStart(9);
    linked->addFace({VertexHandle(3), VertexHandle(7), VertexHandle(8)});
    SharedPointer<Mesh> plain(new Mesh(linked.reference()));
    const Faces two = Faces().add({0, 1, 5, 4}).add({1, 2, 6, 5});
    EXPECT_FALSE(
        FaceBuildRecord::linksFollowFromLists(linked.reference(), two.corners, two.starts));
    FaceBuildRecord::addAll(linked.reference(), two.corners, two.starts);
    FaceBuildRecord::addOneByOne(plain.reference(), two.corners, two.starts);
    EXPECT_EQ("", kernelDifference(plain.reference(), linked.reference(), CompareTangents));
}

namespace {

// The mirror image's vertex of vertex v at p: p moved along x, so that no two coincide.
OpenMesh::Vec3f imageOf(const OpenMesh::Vec3f &p, int v)
{
    return OpenMesh::Vec3f(10.0f - p[0], p[1] + 0.25f * float(v), p[2] + 1.0f);
}

// Values that write the image's vertices and note every call, to check that each element is
// given once with its halfedges.
class NotedValues : public FaceBuildValues
{
public:
    NotedValues(Mesh &mesh, int corners, int faces, int vertices)
        : m_kernel(mesh.getMeshData().data())
        , m_vertexCount(vertices)
        , m_corners(std::size_t(corners))
        , m_faces(std::size_t(faces), 0)
        , m_vertices(std::size_t(vertices), 0)
    { }

    struct Corner
    {
        int calls = 0;
        int next = -1;
        int halfedge = -1;
        int reflected = -1;
    };

    bool reflected() const override { return true; }
    void corner(int corner, int next, int halfedge, int reflected) const override
    {
        Corner &noted = m_corners[std::size_t(corner)];
        ++noted.calls;
        noted.next = next;
        noted.halfedge = halfedge;
        noted.reflected = reflected;
    }
    void faces(int begin, int end) const override
    {
        for (int f = begin; f < end; ++f)
            ++m_faces[std::size_t(f)];
    }
    void vertices(int begin, int end) const override
    {
        const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(m_kernel);
        for (int v = begin; v < end; ++v) {
            ++m_vertices[std::size_t(v)];
            writeNewVertex(m_kernel, tangents, OpenMesh::VertexHandle(m_vertexCount + v),
                imageOf(m_kernel.point(OpenMesh::VertexHandle(v)), v));
        }
    }

    const std::vector<Corner> &corners() const { return m_corners; }
    const std::vector<int> &facesGiven() const { return m_faces; }
    const std::vector<int> &verticesGiven() const { return m_vertices; }

private:
    MeshKernel &m_kernel;
    int m_vertexCount;
    // Each call writes its own elements' entries.
    mutable std::vector<Corner> m_corners;
    mutable std::vector<int> m_faces;
    mutable std::vector<int> m_vertices;
};

} // namespace

// A build whose links follow from its lists appends its mirror image when its values ask for it:
// the mesh is the plain build with the built mesh copied onto itself turned round, as
// writeKernelLinks<true> copies it (each vertex again, each face again over the new vertices the
// other way round, the new edges in the order of the edges they copy), with zero normals and
// corner coordinates on the new elements; each corner, face and vertex is given to the values
// once, a corner with the halfedge that leads from it to the next corner of its face and that
// halfedge's copy. Lists whose links do not follow are added face by face, with no image and no
// values. Through a record, the record keeps the plain build and replays it on a later start.
TEST(FaceBuildRecord, MirrorImageBuiltAlongIsTheMeshCopiedOntoItselfTurnedRound)
{
    const ListsCase cases[] = {
        {"grid with a loose vertex", 17, gridOfQuads(3), true},
        {"closed cube", 8,
            Faces()
                .add({0, 3, 2, 1})
                .add({4, 5, 6, 7})
                .add({0, 1, 5, 4})
                .add({2, 3, 7, 6})
                .add({0, 4, 7, 3})
                .add({1, 2, 6, 5}),
            true},
        {"fan closed by its last face", 7,
            Faces().add({0, 1, 2}).add({0, 2, 3}).add({0, 3, 4}).add({0, 6, 1}).add({0, 5, 6}).add(
                {0, 4, 5}),
            true},
        {"triangle, quad and pentagon in a strip", 9,
            Faces().add({0, 1, 5}).add({1, 2, 6, 5}).add({2, 3, 8, 7, 6}), true},
        // Enough elements for every pass to be split over the worker threads.
        {"large grid column by column", 92 * 92,
            gridOfQuadsIn(91, [](int column, int row) { return column * 91 + row; }), true},
        {"two fans joined later", 12, triangleAndPentagonJoinedByAFan(), false},
    };
    for (const ListsCase &c : cases) {
        for (const bool recorded : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (recorded ? ", through a record" : ""));
            const int cornerCount = static_cast<int>(c.faces.corners.size());
            const int faceCount = static_cast<int>(c.faces.starts.size()) - 1;

            SharedPointer<Mesh> expected = makeStart(c.vertices);
            FaceBuildRecord::addAll(expected.reference(), c.faces.corners, c.faces.starts);
            MeshKernel &plain = expected->getMeshData().data();
            if (c.atOnce) {
                const int halfedges = static_cast<int>(plain.n_halfedges());
                const int edges = static_cast<int>(plain.n_edges());
                plain.resize(2 * std::size_t(c.vertices), 2 * std::size_t(edges),
                    2 * std::size_t(faceCount));
                OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
                plain.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
                const OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangents = vertexTangents(plain);
                const OpenMesh::Vec3f zero(0.0f, 0.0f, 0.0f);
                writeKernelLinks<true>(
                    plain, plain, c.vertices, halfedges, faceCount, c.vertices, halfedges,
                    faceCount,
                    [&](OpenMesh::HalfedgeHandle, OpenMesh::HalfedgeHandle h,
                        OpenMesh::FaceHandle) {
                        plain.set_normal(h, zero);
                        plain.property(uvs, h) = OpenMesh::Vec2f(0.0f, 0.0f);
                    },
                    [&](int begin, int end) {
                        for (int v = begin; v < end; ++v) {
                            writeNewVertex(plain, tangents, OpenMesh::VertexHandle(c.vertices + v),
                                imageOf(plain.point(OpenMesh::VertexHandle(v)), v));
                        }
                    },
                    [&](int begin, int end) {
                        for (int f = begin; f < end; ++f)
                            plain.set_normal(OpenMesh::FaceHandle(faceCount + f), zero);
                    });
            }

            SharedPointer<Mesh> actual = makeStart(c.vertices);
            const NotedValues values(actual.reference(), cornerCount, faceCount, c.vertices);
            FaceBuildRecord record;
            bool written = !c.atOnce;
            const std::vector<FaceHandle> faces = FaceBuildRecord::add(recorded ? &record : nullptr,
                actual.reference(), c.faces.corners, c.faces.starts, values, &written);
            EXPECT_EQ(c.atOnce, written);
            EXPECT_EQ(
                "", kernelDifference(expected.reference(), actual.reference(), CompareTangents));
            ASSERT_EQ(std::size_t(faceCount), faces.size());

            const MeshKernel &kernel = actual->getMeshData().data();
            const int halfedgeBase = c.atOnce ? static_cast<int>(kernel.n_halfedges()) / 2 : 0;
            for (int k = 0; k < cornerCount; ++k) {
                const NotedValues::Corner &noted = values.corners()[std::size_t(k)];
                if (!c.atOnce) {
                    EXPECT_EQ(0, noted.calls) << "corner " << k;
                    continue;
                }
                ASSERT_EQ(1, noted.calls) << "corner " << k;
                const OpenMesh::HalfedgeHandle h(noted.halfedge);
                EXPECT_EQ(
                    c.faces.corners[std::size_t(k)].idx(), kernel.from_vertex_handle(h).idx());
                EXPECT_EQ(c.faces.corners[std::size_t(noted.next)].idx(),
                    kernel.to_vertex_handle(h).idx());
                EXPECT_EQ(halfedgeBase + noted.halfedge, noted.reflected);
            }
            for (int f = 0; f < faceCount; ++f)
                EXPECT_EQ(c.atOnce ? 1 : 0, values.facesGiven()[std::size_t(f)]) << "face " << f;
            for (int v = 0; v < c.vertices; ++v)
                EXPECT_EQ(c.atOnce ? 1 : 0, values.verticesGiven()[std::size_t(v)])
                    << "vertex " << v;

            if (recorded && c.atOnce) {
                // The record keeps the build without its image.
                SharedPointer<Mesh> again = makeStart(c.vertices);
                record.addFaces(again.reference(), c.faces.corners, c.faces.starts);
                EXPECT_TRUE(record.replayed());
                SharedPointer<Mesh> alone = makeStart(c.vertices);
                FaceBuildRecord::addOneByOne(alone.reference(), c.faces.corners, c.faces.starts);
                EXPECT_EQ(
                    "", kernelDifference(alone.reference(), again.reference(), CompareTangents));
            }
        }
    }
}
