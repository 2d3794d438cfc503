// The mesh copies and the material and texture move shared by join, paste and detach, and the
// "Copy", "Cut" and "Paste" tools with their undo steps, on small scenes of editable objects.

#include "copypastetestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_copypaste.h"

#include "ltu_params_container.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

using CopyPasteTest::issueIds;
using CopyPasteTest::MeshPtr;
using CopyPasteTest::Object;
using CopyPasteTest::Scene;
using LTOVNodes::MaterialTransfer::Record;

namespace {

// Two faces: a quad (material 0, texture 0, corner coordinates (k, 2k)) and a triangle sharing
// its edge 1-2 (material 1, no texture).
MeshPtr twoFaces()
{
    MeshPtr mesh(new Facetry::Mesh);
    // Points 0 to 3 are the unit square and point 4 is the far tip of the triangle.
    const Facetry::Vec3 points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    for (const Facetry::Vec3 &p : points)
        mesh->addVertex(p);
    const Facetry::FaceHandle quad = mesh->addFace({Facetry::VertexHandle(0),
        Facetry::VertexHandle(1), Facetry::VertexHandle(2), Facetry::VertexHandle(3)});
    // The triangle runs 1, 4, 2 and closes from 2 back to 1. The quad uses that edge from 1 to 2,
    // so both faces have the same orientation.
    const Facetry::FaceHandle triangle = mesh->addFace(
        {Facetry::VertexHandle(1), Facetry::VertexHandle(4), Facetry::VertexHandle(2)});
    // Each face gets just one of the two ids. What is left at its default, material 0 for the quad
    // and texture -1 for the triangle, matters to the tests on id offsets.
    mesh->setTextureId(quad.idx(), 0);
    mesh->setMaterialId(triangle.idx(), 1);
    // k serves as the vertex index and as the corner number, because the quad's corners are
    // vertices 0 to 3 in order. Each corner gets a different value, so a mix-up of corners would
    // show.
    for (int k = 0; k < 4; ++k)
        mesh->setVertexTexCoord(k, quad.idx(), Facetry::Vec3(float(k), float(2 * k), 0.0f));
    mesh->updateNormals(true, true);
    return mesh;
}

// Compares each axis with a tolerance of 1e-5. It is used for texture coordinates as well as for
// positions.
bool samePoint(const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    return std::fabs(a[0] - b[0]) < 1e-5f && std::fabs(a[1] - b[1]) < 1e-5f
        && std::fabs(a[2] - b[2]) < 1e-5f;
}

// The first mesh editor of the buffer's object.
struct Clip
{
    // Rebuilds the object from the buffer's XML. With a null buffer or text that does not parse,
    // nothing is loaded into the graph, so tests check the editor for null before using it.
    explicit Clip(const QBuffer *buffer)
        : graph(nullptr, nullptr)
    {
        QDomDocument document;
        if (buffer && document.setContent(buffer->data()))
            graph.load(
                document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr);
        editor = LTOVNodes::MaterialTransfer::firstMeshEditor(&graph);
    }
    LTOVNodes::OVNodeGraph graph;
    // Points into the graph above and is therefore valid only as long as this Clip.
    LTOVNodes::NodeMeshEditor *editor = nullptr;
};

} // namespace

// --- copy_mesh and copy_elements -----------------------------------------------------------------

TEST(CopyMeshTest, EmptySourceAddsNothing)
{
    MeshPtr destination = MeshEditorTest::makeCube();
    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
    // The offsets are not zero on purpose: with nothing to copy they must have no effect, and both
    // maps stay empty.
    LTOVNodes::copy_mesh(destination, MeshPtr(new Facetry::Mesh), vertices, faces, 2, 3);
    EXPECT_EQ(destination->vertexCount(), 8);
    EXPECT_EQ(destination->faceCount(), 6);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(faces.empty());
}

TEST(CopyMeshTest, OffsetsShiftIdsAndMapsFollowSourceOrder)
{
    // A destination with three materials.
    MeshPtr destination = MeshEditorTest::makeCube();
    // Giving a single face material 2 raises the count to 3. That count is the material offset
    // used below, so the copied ids start right behind the existing ones.
    destination->setMaterialId(5, 2);
    ASSERT_EQ(destination->materialsNum(), 3);
    const MeshPtr source = twoFaces();

    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
    // The texture offset comes first and the material offset second. The quad's texture 0 becomes
    // 2 and its material 0 becomes 3; the triangle's material 1 becomes 4.
    LTOVNodes::copy_mesh(destination, source, vertices, faces, 2, 3);

    EXPECT_EQ(destination->vertexCount(), 8 + 5);
    ASSERT_EQ(destination->faceCount(), 6 + 2);
    EXPECT_EQ(destination->materialsNum(), 5);
    ASSERT_EQ(vertices.size(), 5u);
    for (int v = 0; v < 5; ++v) {
        // Entry v of the map belongs to source vertex v. It holds a dynamic handle, which the
        // destination has to resolve to an index before use.
        const Facetry::VertexHandle copy = destination->getVertexHandle(vertices[std::size_t(v)]);
        ASSERT_TRUE(copy.isValid());
        EXPECT_TRUE(samePoint(destination->vertex(copy), source->vertex(v))) << v;
    }
    ASSERT_EQ(faces.size(), 2u);
    const int quad = destination->getFaceHandle(faces[0].first).idx();
    const int triangle = destination->getFaceHandle(faces[1].first).idx();
    // The second half of each pair is the material id in the source, before the offset is added.
    EXPECT_EQ(faces[0].second, 0);
    EXPECT_EQ(faces[1].second, 1);
    EXPECT_EQ(destination->face(quad).vertexCount(), 4);
    EXPECT_EQ(destination->face(triangle).vertexCount(), 3);
    EXPECT_EQ(destination->materialId(quad), 3);
    EXPECT_EQ(destination->materialId(triangle), 4);
    EXPECT_EQ(destination->textureId(quad), 2);
    // The value -1 means no texture and must not be shifted. Adding the offset would give 1, a
    // texture the face never had.
    EXPECT_EQ(destination->textureId(triangle), -1);
    // Shared vertices stay shared: the copied triangle uses two of the copied quad's corners.
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        // Compares each triangle corner with each quad corner. Had the copy made separate vertices
        // for each face, the sum would be 0 and not 2.
        for (int k = 0; k < 4; ++k)
            shared += destination->face(triangle).v(i) == destination->face(quad).v(k) ? 1 : 0;
    }
    EXPECT_EQ(shared, 2);
    // Corner coordinates go with their corners.
    for (int k = 0; k < 4; ++k) {
        // Texture coordinates are read by vertex and face together, since a vertex can have
        // different ones in each face around it.
        const int vertex = destination->getVertexHandle(vertices[std::size_t(k)]).idx();
        EXPECT_TRUE(samePoint(
            destination->vertexTexCoord(vertex, quad), Facetry::Vec3(float(k), float(2 * k), 0.0f)))
            << k;
    }

    // The paste's form gives the same faces.
    std::vector<Facetry::VertexDynHandle> vertices2;
    std::vector<Facetry::FaceDynHandle> faces2;
    // The type of the face list selects the overload: plain handles here, pairs with a material id
    // above. With both offsets zero the ids arrive unchanged, although the destination already
    // holds the first copy.
    LTOVNodes::copy_mesh(destination, source, vertices2, faces2, 0, 0);
    ASSERT_EQ(faces2.size(), 2u);
    const int quad2 = destination->getFaceHandle(faces2[0]).idx();
    EXPECT_EQ(destination->materialId(quad2), 0);
    EXPECT_EQ(destination->textureId(quad2), 0);
}

TEST(CopyMeshTest, CopyIntoItselfGoesElementByElement)
{
    // The kernel-level append refuses its own mesh: both forms copy element by element.
    MeshPtr mesh = MeshEditorTest::makeCube();
    mesh->setMaterialId(4, 1);
    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> faces;
    LTOVNodes::copy_mesh(mesh, mesh, vertices, faces, 0, 2);
    // Source and destination are one mesh that grows during the copy. Exactly doubled counts show
    // that just the elements present at the start were copied, not the fresh copies as well.
    ASSERT_EQ(mesh->vertexCount(), 16);
    ASSERT_EQ(mesh->faceCount(), 12);
    ASSERT_EQ(vertices.size(), 8u);
    ASSERT_EQ(faces.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const Facetry::FaceHandle copy = mesh->getFaceHandle(faces[std::size_t(f)].first);
        ASSERT_TRUE(copy.isValid());
        EXPECT_GE(copy.idx(), 6);
        // Face 4 alone had material 1. The pair keeps that 1, while the copy gets 1 + 2 = 3; the
        // other copies get 2.
        EXPECT_EQ(faces[std::size_t(f)].second, f == 4 ? 1 : 0);
        EXPECT_EQ(mesh->materialId(copy.idx()), (f == 4 ? 1 : 0) + 2);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(samePoint(
                mesh->vertex(mesh->face(copy.idx()).v(k)), mesh->vertex(mesh->face(f).v(k))));
        }
    }

    // The second round starts from 16 vertices and 12 faces, first copies included, so the maps
    // have that many entries and the new faces start at index 12.
    std::vector<Facetry::VertexDynHandle> vertices2;
    std::vector<Facetry::FaceDynHandle> faces2;
    LTOVNodes::copy_mesh(mesh, mesh, vertices2, faces2, 0, 0);
    EXPECT_EQ(mesh->faceCount(), 24);
    EXPECT_EQ(vertices2.size(), 16u);
    ASSERT_EQ(faces2.size(), 12u);
    for (const Facetry::FaceDynHandle &face : faces2)
        EXPECT_GE(mesh->getFaceHandle(face).idx(), 12);
}

TEST(CopyMeshTest, CopyElementsCopiesSharedVerticesOnceInOrderOfUse)
{
    const MeshPtr source = MeshEditorTest::makeSheet(2);
    source->setMaterialId(2, 1);
    source->setTextureId(1, 0);
    MeshPtr destination(new Facetry::Mesh);
    // The list starts with a stale entry. A size of 3 after the call shows that copy_elements
    // replaces the content and does not append to it.
    std::vector<Facetry::FaceDynHandle> created {Facetry::FaceDynHandle()};
    // Faces 0, 1 and 2 share vertex 4; faces 0 and 1 the edge 1-4.
    LTOVNodes::copy_elements(destination, source, {2, 0, 1}, created);

    // Three quads have 12 corners. Vertex 4 is used three times and two further vertices twice, so
    // 12 - 2 - 1 - 1 = 8 vertices are made. The ninth vertex of the sheet belongs to face 3 alone
    // and is left out.
    EXPECT_EQ(destination->vertexCount(), 8);
    ASSERT_EQ(destination->faceCount(), 3);
    ASSERT_EQ(created.size(), 3u);
    // Results follow the list that was passed in and not the source's numbering: created[0] is the
    // copy of face 2.
    const int order[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const int face = destination->getFaceHandle(created[std::size_t(i)]).idx();
        ASSERT_GE(face, 0);
        const Facetry::FaceT<Facetry::VertexHandle> copy = destination->face(face);
        const Facetry::FaceT<Facetry::VertexHandle> original = source->face(order[i]);
        ASSERT_EQ(copy.vertexCount(), original.vertexCount());
        for (int k = 0; k < copy.vertexCount(); ++k)
            EXPECT_TRUE(samePoint(destination->vertex(copy.v(k)), source->vertex(original.v(k))));
        EXPECT_EQ(destination->materialId(face), source->materialId(order[i]));
        EXPECT_EQ(destination->textureId(face), source->textureId(order[i]));
    }
    // The first listed face's corners come first.
    EXPECT_TRUE(samePoint(destination->vertex(0), source->vertex(source->face(2).v(0))));
}

// A source holding deletions that were never collected goes element by element: neither form of
// copy_mesh makes anything for a deleted vertex or face (its map entry is the invalid id, the maps
// staying in step with the source), copy_elements skips a listed deleted face, and no destination
// holds an element marked deleted; the live elements come as they are.
TEST(CopyMeshTest, DeletedSourceElementsAreNotCopied)
{
    const MeshPtr source = CopyPasteTest::sheetWithDeletions();
    // Three of the nine faces are marked deleted but still occupy their indices, so the source
    // counts below include them.
    const auto deletedFace = [](int f) { return f == 0 || f == 4 || f == 8; };
    // Shared check for both forms of copy_mesh, each pasted onto a cube of 8 vertices and 6 faces
    // with a material offset of 2. It expects the live 15 of 16 vertices and 6 of 9 faces.
    const auto expectLiveCopies = [&](const Facetry::Mesh &destination,
                                      const std::vector<Facetry::VertexDynHandle> &vertices,
                                      const std::vector<Facetry::FaceDynHandle> &faces) {
        EXPECT_EQ(destination.vertexCount(), 8 + 15);
        EXPECT_EQ(destination.faceCount(), 6 + 6);
        EXPECT_FALSE(CopyPasteTest::hasDeleted(destination));
        // The maps keep a slot for deleted elements too. Without it, entry v would no longer stand
        // for source vertex v.
        ASSERT_EQ(vertices.size(), 16u);
        ASSERT_EQ(faces.size(), 9u);
        for (int v = 0; v < 16; ++v) {
            const Facetry::VertexHandle copy
                = destination.getVertexHandle(vertices[std::size_t(v)]);
            ASSERT_EQ(copy.isValid(), v != 0) << v;
            if (copy.isValid()) {
                EXPECT_TRUE(samePoint(destination.vertex(copy), source->vertex(v))) << v;
            }
        }
        for (int f = 0; f < 9; ++f) {
            const Facetry::FaceHandle copy = destination.getFaceHandle(faces[std::size_t(f)]);
            ASSERT_EQ(copy.isValid(), !deletedFace(f)) << f;
            if (!copy.isValid())
                continue;
            // The source's materials alternate with the face index, so face 5 has 1 and its copy 1
            // + 2 = 3.
            EXPECT_EQ(destination.materialId(copy.idx()), f % 2 + 2) << f;
            const Facetry::FaceT<Facetry::VertexHandle> made = destination.face(copy);
            const Facetry::FaceT<Facetry::VertexHandle> original = source->face(f);
            ASSERT_EQ(made.vertexCount(), 4) << f;
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(samePoint(destination.vertex(made.v(k)), source->vertex(original.v(k))))
                    << f;
            }
        }
    };

    MeshPtr pasted = MeshEditorTest::makeCube();
    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<Facetry::FaceDynHandle> faces;
    LTOVNodes::copy_mesh(pasted, source, vertices, faces, 0, 2);
    expectLiveCopies(*pasted, vertices, faces);

    MeshPtr joined = MeshEditorTest::makeCube();
    std::vector<Facetry::VertexDynHandle> joinedVertices;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> pairs;
    LTOVNodes::copy_mesh(joined, source, joinedVertices, pairs, 0, 2);
    std::vector<Facetry::FaceDynHandle> joinedFaces;
    // Splits the pairs so that the check above can be used again. The material id is expected for
    // the deleted faces as well, although their handle is invalid.
    for (std::size_t f = 0; f < pairs.size(); ++f) {
        joinedFaces.push_back(pairs[f].first);
        EXPECT_EQ(pairs[f].second, int(f % 2)) << f;
    }
    expectLiveCopies(*joined, joinedVertices, joinedFaces);

    // Faces 1 (corners 1, 2, 6, 5) and 2 (corners 2, 3, 7, 6) are copied, the deleted 4 and 8 not.
    MeshPtr clip(new Facetry::Mesh);
    std::vector<Facetry::FaceDynHandle> created;
    LTOVNodes::copy_elements(clip, source, {1, 4, 8, 2}, created);
    // The two live quads share the corners 2 and 6, so 8 corners need 6 vertices. None is made for
    // the deleted faces.
    EXPECT_EQ(clip->vertexCount(), 6);
    EXPECT_EQ(clip->faceCount(), 2);
    EXPECT_FALSE(CopyPasteTest::hasDeleted(*clip));
    // Four faces were listed and four entries come back, invalid for the skipped ones, so a caller
    // can match results to its list by position.
    ASSERT_EQ(created.size(), 4u);
    EXPECT_TRUE(clip->getFaceHandle(created[0]).isValid());
    EXPECT_FALSE(created[1].isValid());
    EXPECT_FALSE(created[2].isValid());
    EXPECT_TRUE(clip->getFaceHandle(created[3]).isValid());
}

// --- The material and texture move ---------------------------------------------------------------

class MaterialTransferTest : public ::testing::Test
{
protected:
    // A already has a network on its first material terminal. Networks taken from B's "mat1"
    // therefore go to "mat2" with an offset of 1.
    MaterialTransferTest()
    {
        a = scene.add(QStringLiteral("A"), MeshEditorTest::makeCube());
        b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube(), 4.0f);
        scene.addMaterial(a, 1, false);
    }

    Scene scene;
    Object a;
    Object b;
    // Filled by reconnect() with what it did: moved nodes under their uid, with former parent and
    // old uid, and the new terminal names with the old ones.
    Record record;
};

TEST_F(MaterialTransferTest, NetworkAloneInItsGraphMovesAsThatGraph)
{
    // The last argument puts the material into a graph of its own inside B; with false it would
    // sit directly among B's nodes.
    LTNodes::Node *material = scene.addMaterial(b, 1, true);
    LTNodes::NodeGraph *holder = material->parentGraph();
    // Read before the move, so that the key in the record can be compared with the number the
    // graph had on B.
    const int holderUid = holder->graphUid();

    // The first number picks the source terminal, "mat1", and the second is added to it for the
    // target: 1 + 1 gives "mat2".
    EXPECT_TRUE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 1, 1, b.dispatcher, &scene.host, &record));
    EXPECT_EQ(holder->parentGraph(), a.graph);
    EXPECT_EQ(material->parentGraph(), holder);
    EXPECT_EQ(a.on(QStringLiteral("mat2")), material);
    EXPECT_EQ(b.on(QStringLiteral("mat1")), nullptr);
    EXPECT_EQ(record.terminals.value(QStringLiteral("mat2")), QStringLiteral("mat1"));
    // One entry is enough for the whole network. The material travels inside its graph, keeps its
    // parent and needs no record of its own.
    ASSERT_EQ(record.nodes.size(), 1);
    EXPECT_EQ(record.nodes.firstKey(), holderUid);
    EXPECT_EQ(record.nodes.first().formerParentUid, b.graph->graphUid());
    // The host is told about the graph that left B, even though the graph lives on under A.
    EXPECT_EQ(scene.host.removed, QList<LTNodes::NodeGraph *>({holder}));
}

TEST_F(MaterialTransferTest, DiamondAmongOtherNodesMovesNodeByNodeOnce)
{
    // Placed directly in B's graph, beside the editor and the other nodes. That graph cannot be
    // moved as a whole, so the network has to be moved one node at a time.
    LTNodes::Node *material = scene.addMaterial(b, 1, false);
    auto *texture = new CopyPasteTest::TestTexture;
    b.graph->addNode(texture, -1);
    // Both outputs of the texture feed the material: it is upstream twice.
    ASSERT_EQ(texture->getTerminal(QStringLiteral("rgb"))
                  ->connect(material->getTerminal(QStringLiteral("deform"))),
        0);
    ASSERT_EQ(texture->getTerminal(QStringLiteral("alpha"))
                  ->connect(material->getTerminal(QStringLiteral("bumps"))),
        0);
    // Makes sure that the case is the intended one: the upstream list really names the texture
    // twice, so working through it without removing duplicates would handle the node twice.
    ASSERT_EQ(material->getSubNodes(true).count(texture), 2);

    EXPECT_TRUE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 1, 1, b.dispatcher, &scene.host, &record));
    EXPECT_EQ(material->parentGraph(), a.graph);
    EXPECT_EQ(texture->parentGraph(), a.graph);
    // One entry for the material and one for the texture, despite its two links.
    EXPECT_EQ(record.nodes.size(), 2);
    // No graph was moved or emptied here, so there is nothing to tell the host.
    EXPECT_TRUE(scene.host.removed.isEmpty());
    EXPECT_EQ(b.graph->findNode(material->graphUid(), true), nullptr);

    // Deleting the network deletes each node once.
    EXPECT_TRUE(LTOVNodes::destroy_connected_nodes(a.dispatcher, QStringLiteral("mat2"), nullptr));
    // The call above also passes no host, which has to be accepted.
    EXPECT_EQ(a.on(QStringLiteral("mat2")), nullptr);
    EXPECT_EQ(a.graph->numNodes(), 4);
}

TEST_F(MaterialTransferTest, UnlinkedMissingAndUnreachableTerminals)
{
    // Unlinked: true, nothing moves.
    EXPECT_TRUE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 1, 0, b.dispatcher, &scene.host, &record));
    // Missing name: false.
    EXPECT_FALSE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 9, 0, b.dispatcher, &scene.host, &record));
    // A's dispatcher has no "mat7": the network and its link stay on B, nothing is recorded.
    LTNodes::Node *material = scene.addMaterial(b, 1, true);
    // The offset of 6 asks for "mat7". A missing target still counts as success, while the missing
    // source name above does not: the result says whether the source terminal exists, not whether
    // something moved.
    EXPECT_TRUE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 1, 6, b.dispatcher, &scene.host, &record));
    EXPECT_EQ(b.on(QStringLiteral("mat1")), material);
    EXPECT_TRUE(material->isInsideOf(b.graph));
    EXPECT_TRUE(record.nodes.isEmpty());
    EXPECT_TRUE(record.terminals.isEmpty());
}

TEST_F(MaterialTransferTest, DestroyRemovesEmptiedNestedGraphsOutwards)
{
    // The material lies two graphs deep, and each of the two graphs holds nothing else. Deleting
    // it empties the inner graph, and removing that one empties the outer.
    LTNodes::NodeGraph *outer = a.graph->addSubGraph(-1);
    LTNodes::NodeGraph *inner = outer->addSubGraph(-1);
    LTNodes::Node *material = inner->addNode(QStringLiteral("material.material"), -1);
    ASSERT_EQ(material->getTerminal(QStringLiteral("out"))
                  ->connect(a.dispatcher->getTerminal(QStringLiteral("mat2"))),
        0);
    const int nodes = a.graph->numNodes();
    EXPECT_TRUE(
        LTOVNodes::destroy_connected_nodes(a.dispatcher, QStringLiteral("mat2"), &scene.host));
    // The order matters: the inner graph is reported first, while the outer one that contains it
    // still exists. The object's own graph still has nodes and stays.
    EXPECT_EQ(scene.host.removed, QList<LTNodes::NodeGraph *>({inner, outer}));
    // The object's graph loses one direct child, the outer graph. The nodes below it were not part
    // of this count.
    EXPECT_EQ(a.graph->numNodes(), nodes - 1);
    // A terminal without a network has nothing to delete and still gives true. Only an unknown
    // name, as in the next check, gives false.
    EXPECT_TRUE(
        LTOVNodes::destroy_connected_nodes(a.dispatcher, QStringLiteral("mat3"), &scene.host));
    EXPECT_FALSE(
        LTOVNodes::destroy_connected_nodes(a.dispatcher, QStringLiteral("mat9"), &scene.host));
}

TEST_F(MaterialTransferTest, TakenUidIsReplacedAndRecorded)
{
    LTNodes::Node *material = scene.addMaterial(b, 1, false);
    // Another tree whose node numbers clash with the scene's: a graph held outside the scene.
    LTOVNodes::OVNodeGraph elsewhere(nullptr, nullptr);
    material->move(&elsewhere, false);
    // The clashing number is set after the node has left the scene, so the clash first arises when
    // reconnect() brings it back.
    material->setGraphUid(a.editor->graphUid());
    // The link to B's dispatcher has to survive the move out, or reconnect() would find nothing to
    // follow.
    ASSERT_EQ(material->getTerminal(QStringLiteral("out"))->numConnections(), 1);

    EXPECT_TRUE(LTOVNodes::MaterialTransfer::reconnect(
        a.dispatcher, QStringLiteral("mat"), 1, 1, b.dispatcher, &scene.host, &record));
    ASSERT_EQ(material->parentGraph(), a.graph);
    // The node that arrives gives way, since the editor already uses the number inside the scene.
    // The lookup from the root then finds the material under its new number without ambiguity.
    EXPECT_NE(material->graphUid(), a.editor->graphUid());
    EXPECT_EQ(scene.root.findNode(material->graphUid(), true), material);
    // The record is keyed by the new number, under which the node can be found now, and keeps the
    // old one beside it as a value.
    ASSERT_TRUE(record.nodes.contains(material->graphUid()));
    EXPECT_EQ(record.nodes.value(material->graphUid()).oldUid, a.editor->graphUid());
}

// --- Copy, cut and paste -------------------------------------------------------------------------

class ClipboardTest : public ::testing::Test
{
protected:
    // A stands away from the origin, so a paste that ignored the transforms of the two objects
    // would put the faces in the wrong place.
    ClipboardTest()
    {
        a = scene.add(QStringLiteral("A"), MeshEditorTest::makeCube(), 1.0f, 2.0f, 3.0f);
        scene.addMaterial(a, 1, true);
    }

    // Runs one tool through its create function without asking its status and without a parameter
    // container, so the tools have to work with a null one.
    void run(LTOVNodes::ToolCreateFunction create, const Object &object)
    {
        std::unique_ptr<LTOVNodes::ITool> tool(
            create(scene.graphs({object}), nullptr, &scene.host, nullptr));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }

    Scene scene;
    Object a;
};

TEST_F(ClipboardTest, StatusAndPages)
{
    const QList<const LTOVNodes::OVNodeGraph *> one {a.graph};
    VAZevir::IParameterContainer *page = nullptr;
    // Nothing selected: Copy and Cut are not offered, Paste is, also with empty buffers.
    EXPECT_EQ(LTOVNodes::CopyTool::status(one, &page), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name(), QStringLiteral("copy"));
    // The caller owns the page even when the tool was refused.
    delete page;
    EXPECT_EQ(LTOVNodes::PasteTool::status(one, &page), 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name(), QStringLiteral("paste"));
    delete page;
    Scene::selectFaces(a.editor, {0});
    EXPECT_EQ(LTOVNodes::CopyTool::status(one, nullptr), 2);
    EXPECT_EQ(LTOVNodes::CutTool::status(one, nullptr), 2);
    // Copying takes one object at a time: with a second one in the list the tool is refused,
    // although A still has a selected face.
    const Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube());
    EXPECT_EQ(LTOVNodes::CopyTool::status({a.graph, b.graph}, nullptr), 0);
    // A base mesh blocks Paste as well, which otherwise needs no selection.
    a.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(LTOVNodes::CutTool::status(one, nullptr), 0);
    EXPECT_EQ(LTOVNodes::PasteTool::status(one, nullptr), 0);
    a.editor->baseMesh = MeshPtr();
    EXPECT_EQ(LTOVNodes::CopyTool::create({}, nullptr, &scene.host, nullptr), nullptr);
}

TEST_F(ClipboardTest, CopyWritesTheWholeObjectWithTheSelectedFacesOnly)
{
    Scene::selectFaces(a.editor, {0, 1});
    const LTTracer::Selection before = Scene::selection(a.editor);
    // Keeps hold of the mesh itself and not a copy, so the comparison below can tell whether the
    // editor still has the very same mesh after the tool ran.
    const MeshPtr live = a.mesh();
    run(&LTOVNodes::CopyTool::create, a);

    ASSERT_EQ(scene.host.buffers.size(), 1);
    Clip clip(scene.host.buffers.first());
    ASSERT_NE(clip.editor, nullptr);
    EXPECT_EQ(clip.editor->mesh()->faceCount(), 2);
    // Two neighbouring quads: 8 corners, 2 of them shared.
    EXPECT_EQ(clip.editor->mesh()->vertexCount(), 6);
    EXPECT_NE(LTOVNodes::MaterialTransfer::firstDispatcher(&clip.graph), nullptr);
    // A is the only object in the scene, so equal totals mean that its whole node tree went into
    // the buffer, material network included. Only the mesh was reduced.
    EXPECT_EQ(clip.graph.totalNumNodes(), scene.root.totalNumNodes());
    // The live object is untouched.
    EXPECT_EQ(a.mesh(), live);
    EXPECT_EQ(a.mesh()->faceCount(), 6);
    EXPECT_EQ(Scene::selection(a.editor).faces, before.faces);
    // Copy leaves the scene as it was and so pushes no undo step.
    EXPECT_TRUE(scene.host.pushed.isEmpty());
}

TEST_F(ClipboardTest, CutDeletesTheFacesAndUndoBringsThemBack)
{
    Scene::selectFaces(a.editor, {2, 3});
    run(&LTOVNodes::CutTool::create, a);
    EXPECT_EQ(scene.host.pushed, QStringList({QStringLiteral("Cut")}));
    EXPECT_EQ(a.mesh()->faceCount(), 4);
    EXPECT_TRUE(Scene::selection(a.editor).faces.isEmpty());
    scene.host.stack.undo();
    EXPECT_EQ(a.mesh()->faceCount(), 6);
    // Undo brings the faces back but does not take the buffer away, so the cut faces can still be
    // pasted.
    ASSERT_EQ(scene.host.buffers.size(), 1);
    Clip clip(scene.host.buffers.first());
    ASSERT_NE(clip.editor, nullptr);
    EXPECT_EQ(clip.editor->mesh()->faceCount(), 2);
    scene.host.stack.redo();
    EXPECT_EQ(a.mesh()->faceCount(), 4);
}

TEST_F(ClipboardTest, PasteIntoTheSameObjectLiesOverTheOriginalsAndIsSelected)
{
    // Gives the two copied faces different materials, so that a wrong or shifted id would be
    // noticed.
    a.mesh()->setMaterialId(1, 1);
    Scene::selectFaces(a.editor, {0, 1});
    run(&LTOVNodes::CopyTool::create, a);
    const int nodes = scene.root.totalNumNodes();
    run(&LTOVNodes::PasteTool::create, a);

    ASSERT_EQ(scene.host.pushed, QStringList({QString()}));
    // The two pasted faces are appended behind the original six, in the order in which they were
    // selected.
    ASSERT_EQ(a.mesh()->faceCount(), 8);
    for (int i = 0; i < 2; ++i) {
        const Facetry::FaceT<Facetry::VertexHandle> original = a.mesh()->face(i);
        const Facetry::FaceT<Facetry::VertexHandle> pasted = a.mesh()->face(6 + i);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(samePoint(a.mesh()->vertex(original.v(k)), a.mesh()->vertex(pasted.v(k))));
        // Pasting back into the source object adds no offset: face 7 has material 1, just like
        // face 1.
        EXPECT_EQ(a.mesh()->materialId(6 + i), a.mesh()->materialId(i));
    }
    EXPECT_EQ(Scene::selection(a.editor).faces, QList<int>({6, 7}));
    // The materials are already connected on this object, so the copied network is not added a
    // second time.
    EXPECT_EQ(scene.root.totalNumNodes(), nodes);

    scene.host.stack.undo();
    EXPECT_EQ(a.mesh()->faceCount(), 6);
    EXPECT_EQ(a.mesh()->vertexCount(), 8);
    EXPECT_EQ(scene.root.totalNumNodes(), nodes);
}

TEST_F(ClipboardTest, PasteIntoAnotherObjectShiftsIdsAndMovesTheNetwork)
{
    Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube(), -2.0f);
    // B now uses the ids 0 and 1, which sets the offset for the paste to 2.
    b.mesh()->setMaterialId(5, 1);
    scene.addMaterial(b, 1, true);
    scene.addMaterial(b, 2, true);
    const int nodes = scene.root.totalNumNodes();
    Scene::selectFaces(a.editor, {0, 1});
    // Taken in world space before the copy. The objects stand 3 apart in x, so equal local
    // coordinates would put the pasted corner in the wrong place.
    const VAZevir::Point corner = CopyPasteTest::worldPoint(a, a.mesh()->face(0).v(0).idx());
    run(&LTOVNodes::CopyTool::create, a);
    run(&LTOVNodes::PasteTool::create, b);

    ASSERT_EQ(b.mesh()->faceCount(), 8);
    // Both faces had material 0 in A and get 0 + 2 = 2. Terminal names count from 1, so their
    // network is expected on "mat3".
    EXPECT_EQ(b.mesh()->materialId(6), 2);
    EXPECT_EQ(b.mesh()->materialId(7), 2);
    EXPECT_EQ(b.mesh()->materialsNum(), 3);
    LTNodes::Node *moved = b.on(QStringLiteral("mat3"));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isInsideOf(b.graph));
    // The pasted faces stay where they were in the world.
    const VAZevir::Point pasted = CopyPasteTest::worldPoint(b, b.mesh()->face(6).v(0).idx());
    EXPECT_NEAR(pasted.x(), corner.x(), 1e-4f);
    EXPECT_NEAR(pasted.y(), corner.y(), 1e-4f);
    EXPECT_NEAR(pasted.z(), corner.z(), 1e-4f);

    scene.host.stack.undo();
    EXPECT_EQ(b.mesh()->faceCount(), 6);
    EXPECT_EQ(b.mesh()->vertexCount(), 8);
    EXPECT_EQ(b.mesh()->materialsNum(), 2);
    // Undo removes the terminal's network that came with the paste and leaves B's own on "mat2"
    // alone.
    EXPECT_EQ(b.on(QStringLiteral("mat3")), nullptr);
    EXPECT_NE(b.on(QStringLiteral("mat2")), nullptr);
    EXPECT_EQ(scene.root.totalNumNodes(), nodes);

    // Other buffers now: the redo pastes the first copy all the same.
    Scene::selectFaces(a.editor, {4});
    run(&LTOVNodes::CopyTool::create, a);
    // The host's buffers now hold a single face. A redo that read them would end with 7 faces; 8
    // shows that the step kept the data of its own paste.
    scene.host.stack.redo();
    EXPECT_EQ(b.mesh()->faceCount(), 8);
    EXPECT_NE(b.on(QStringLiteral("mat3")), nullptr);
}

// Copy from an object whose mesh holds uncollected deletions, paste into A, undo, redo, undo:
// the buffer carries the selected live faces only, and A comes back exactly.
TEST_F(ClipboardTest, CopyFromAMeshWithUncollectedDeletionsPastesAndUndoesCleanly)
{
    const Object sheet = scene.add(QStringLiteral("Sheet"), CopyPasteTest::sheetWithDeletions());
    Scene::selectFaces(sheet.editor, {1, 5});
    run(&LTOVNodes::CopyTool::create, sheet);
    // Done before the snapshot, so that the ids are already part of the state that the undo is
    // compared with.
    issueIds(*a.mesh());
    // A copy by value, since the paste and its undo work on the live mesh.
    const Facetry::Mesh before(*a.mesh());
    run(&LTOVNodes::PasteTool::create, a);
    // The first pass checks the paste, undoes it and redoes it; the second checks the redone state
    // and undoes that. Both undos must lead back to the same mesh.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(a.mesh()->faceCount(), 6 + 2);
        // The faces 1 and 5 touch in a single vertex, so their 8 corners make 7 vertices.
        EXPECT_EQ(a.mesh()->vertexCount(), 8 + 7);
        EXPECT_FALSE(CopyPasteTest::hasDeleted(*a.mesh()));
        scene.host.stack.undo();
        CopyPasteTest::expectSameMesh(before, *a.mesh());
        if (run == 0)
            scene.host.stack.redo();
    }
}

TEST_F(ClipboardTest, SeveralBuffersPasteInTurnWithOffsetsOfTheGrownMesh)
{
    Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube());
    scene.addMaterial(b, 1, true);
    Scene::selectFaces(a.editor, {0});
    // store_faces() returns a buffer of the current selection. Calling it twice with different
    // selections gives two independent buffers, which are handed to the host together below.
    QBuffer *first = LTOVNodes::store_faces(scene.graphs({a}), &scene.host);
    Scene::selectFaces(a.editor, {1, 2});
    QBuffer *second = LTOVNodes::store_faces(scene.graphs({a}), &scene.host);
    auto *broken = new QBuffer;
    // XML that breaks off. It goes between the two good buffers to show that an unreadable one is
    // passed over and the next is still pasted.
    broken->setData("<graph");
    scene.host.setCopyBuffers({first, broken, second});
    run(&LTOVNodes::PasteTool::create, b);

    ASSERT_EQ(b.mesh()->faceCount(), 9);
    // B starts with one material, so the first buffer's 0 becomes 1. That paste raises the count
    // to 2, and the second buffer's faces get 0 + 2 = 2. An offset taken once at the start would
    // have given 1 for all three.
    EXPECT_EQ(b.mesh()->materialId(6), 1);
    EXPECT_EQ(b.mesh()->materialId(7), 2);
    EXPECT_EQ(b.mesh()->materialId(8), 2);
    EXPECT_NE(b.on(QStringLiteral("mat2")), nullptr);
    EXPECT_NE(b.on(QStringLiteral("mat3")), nullptr);
    // All buffers belong to one step: a single undo removes the three faces and both networks.
    scene.host.stack.undo();
    EXPECT_EQ(b.mesh()->faceCount(), 6);
    EXPECT_EQ(b.mesh()->materialsNum(), 1);
    EXPECT_EQ(b.on(QStringLiteral("mat2")), nullptr);
}
