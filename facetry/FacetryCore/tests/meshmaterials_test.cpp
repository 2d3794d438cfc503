// Surface data of the mesh: material and texture ids with their counts and renumbering, UVs per
// face corner, and the optional tangent and crease properties.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "gridmesh.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace Facetry;
using FacetryTest::buildGrid;

namespace {

std::vector<int> materialIds(const Mesh &mesh)
{
    std::vector<int> ids;
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids.push_back(mesh.materialId(f));
    return ids;
}

std::vector<int> textureIds(const Mesh &mesh)
{
    std::vector<int> ids;
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids.push_back(mesh.textureId(f));
    return ids;
}

// Collects the warnings of the Qt message log while it lives.
class WarningCollector
{
public:
    WarningCollector() { m_previous = qInstallMessageHandler(&WarningCollector::handle); }
    ~WarningCollector()
    {
        qInstallMessageHandler(m_previous);
        lines().clear();
    }

    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines().append(text);
    }

    QtMessageHandler m_previous;
};

} // namespace

TEST(MeshMaterialsTest, IdsRaiseTheirCounts)
{
    Mesh mesh;
    buildGrid(mesh);
    EXPECT_EQ(materialIds(mesh), (std::vector<int> {0, 0, 0, 0}));
    EXPECT_EQ(textureIds(mesh), (std::vector<int> {-1, -1, -1, -1}));

    mesh.setMaterialId(2, 4);
    EXPECT_EQ(mesh.materialsNum(), 5);
    mesh.setMaterialId(1, 2);
    EXPECT_EQ(mesh.materialsNum(), 5);

    mesh.setTextureId(0, 1);
    EXPECT_EQ(mesh.texturesNum(), 2);
    mesh.setTextureId(0, -1);
    EXPECT_EQ(mesh.texturesNum(), 2);
    EXPECT_EQ(mesh.textureId(0), -1);

    // A material id written past the count straight into the kernel raises it when read.
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::FPropHandleT<FaceTextureData> textures;
    ASSERT_TRUE(kernel.get_property_handle(textures, "texture_ids"));
    kernel.property(textures, OpenMesh::FaceHandle(3)).materialId = 7;
    EXPECT_EQ(mesh.materialsNum(), 5);
    EXPECT_EQ(mesh.materialId(3), 7);
    EXPECT_EQ(mesh.materialsNum(), 8);
}

TEST(MeshMaterialsTest, RemovingAMaterialShiftsHigherIdsDown)
{
    struct Case
    {
        int removed;
        int materialsNum;
        std::vector<int> ids;
    };
    // Before each case: materialsNum 3, faces using 0, 1, 2, 2.
    const Case cases[] = {
        {1, 2, {0, 0, 1, 1}}, {0, 2, {0, 0, 1, 1}}, {2, 2, {0, 1, 0, 0}},
        {3, 3, {0, 1, 2, 2}}, // beyond the count: no face and no count change
        {-1, 3, {0, 1, 2, 2}}, // no such material: nothing changes
    };
    for (const Case &c : cases) {
        Mesh mesh;
        buildGrid(mesh);
        mesh.setMaterialId(1, 1);
        mesh.setMaterialId(2, 2);
        mesh.setMaterialId(3, 2);

        mesh.removeMaterial(c.removed);

        EXPECT_EQ(mesh.materialsNum(), c.materialsNum) << "removed " << c.removed;
        EXPECT_EQ(materialIds(mesh), c.ids) << "removed " << c.removed;
    }
}

TEST(MeshMaterialsTest, RemovingATextureReportsTheFacesThatLostIt)
{
    struct Case
    {
        int removed;
        std::vector<int> cleared;
        int texturesNum;
        std::vector<int> ids;
    };
    // Before each case: texturesNum 2, faces using -1, 0, 1, 0.
    const Case cases[] = {
        {0, {1, 3}, 1, {-1, -1, 0, -1}},
        {1, {2}, 1, {-1, 0, -1, 0}},
        // An id equal to the count only lowers the count (paste-undo relies on it).
        {2, {}, 1, {-1, 0, 1, 0}},
        {3, {}, 2, {-1, 0, 1, 0}},
        {-1, {}, 2, {-1, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        buildGrid(mesh);
        mesh.setTextureId(1, 0);
        mesh.setTextureId(2, 1);
        mesh.setTextureId(3, 0);

        EXPECT_EQ(mesh.removeTexture(c.removed), c.cleared) << "removed " << c.removed;
        EXPECT_EQ(mesh.texturesNum(), c.texturesNum) << "removed " << c.removed;
        EXPECT_EQ(textureIds(mesh), c.ids) << "removed " << c.removed;
    }

    // Without textures id 0 is the count, but there is no count to lower: it stays 0, so the
    // next new texture is 0 and not -1, the id of no texture.
    Mesh bare;
    buildGrid(bare);
    EXPECT_TRUE(bare.removeTexture(0).empty());
    EXPECT_EQ(bare.texturesNum(), 0);
    EXPECT_EQ(bare.newTexture({1}), 0);
    EXPECT_EQ(textureIds(bare), (std::vector<int> {-1, 0, -1, -1}));
}

TEST(MeshMaterialsTest, NewAndFilledTextures)
{
    Mesh mesh;
    buildGrid(mesh);
    EXPECT_EQ(mesh.newTexture({1, 3}), 0);
    EXPECT_EQ(mesh.texturesNum(), 1);
    EXPECT_EQ(textureIds(mesh), (std::vector<int> {-1, 0, -1, 0}));
    EXPECT_EQ(mesh.newTexture({2}), 1);
    EXPECT_EQ(textureIds(mesh), (std::vector<int> {-1, 0, 1, 0}));

    // Filling reaches deleted face slots too.
    mesh.deleteFace(FaceHandle(0), false);
    mesh.fillWithTexture(4);
    EXPECT_EQ(mesh.texturesNum(), 5);
    EXPECT_EQ(textureIds(mesh), (std::vector<int> {4, 4, 4, 4}));
    mesh.fillWithTexture(0);
    EXPECT_EQ(mesh.texturesNum(), 5);
}

TEST(MeshMaterialsTest, UvsBelongToFaceCorners)
{
    Mesh mesh;
    buildGrid(mesh);
    const MeshKernel &kernel = mesh.getMeshData();

    // The centre vertex 4 is a corner of all four faces and has a UV in each.
    for (int f = 0; f < 4; ++f) {
        const int halfedge = mesh.halfedgeIdx(4, f);
        ASSERT_GE(halfedge, 0);
        EXPECT_EQ(kernel.to_vertex_handle(OpenMesh::HalfedgeHandle(halfedge)).idx(), 4);
        EXPECT_EQ(kernel.face_handle(OpenMesh::HalfedgeHandle(halfedge)).idx(), f);
        mesh.setVertexTexCoord(4, f, Vec3(0.1f * float(f), 0.5f, 7.0f));
    }
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(mesh.vertexTexCoord(4, f), Vec3(0.1f * float(f), 0.5f, 0.0f));
    EXPECT_EQ(mesh.halfedgeTexCoord(mesh.halfedgeIdx(4, 2)), Vec3(0.2f, 0.5f, 0.0f));
    mesh.setHalfedgeTexCoord(mesh.halfedgeIdx(4, 2), Vec3(0.75f, 0.25f, 0.0f));
    EXPECT_EQ(mesh.vertexTexCoord(4, 2), Vec3(0.75f, 0.25f, 0.0f));

    // Corners a new face gets through the mesh start at (0, 0).
    EXPECT_EQ(mesh.vertexTexCoord(0, 0), Vec3(0, 0, 0));
}

TEST(MeshMaterialsTest, MissingCornersAreNeverIndexed)
{
    Mesh mesh;
    buildGrid(mesh);
    mesh.setHalfedgeTexCoord(0, Vec3(0.5f, 0.5f, 0.0f));
    const int lastHalfedge = int(mesh.getMeshData().data().n_halfedges()) - 1;
    mesh.setHalfedgeTexCoord(lastHalfedge, Vec3(0.5f, 0.5f, 0.0f));

    // Vertex 8 is no corner of face 0; face 4 and face -1 do not exist.
    EXPECT_EQ(mesh.halfedgeIdx(8, 0), -1);
    EXPECT_EQ(mesh.halfedgeIdx(0, 4), -1);
    EXPECT_EQ(mesh.halfedgeIdx(0, -1), -1);
    EXPECT_EQ(mesh.vertexTexCoord(8, 0), Vec3(0, 0, 0));
    EXPECT_EQ(mesh.vertexTexCoord(0, 4), Vec3(0, 0, 0));

    mesh.setVertexTexCoord(8, 0, Vec3(1, 1, 0));
    mesh.setVertexTexCoord(0, -1, Vec3(1, 1, 0));
    EXPECT_EQ(mesh.halfedgeTexCoord(0), Vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(mesh.halfedgeTexCoord(lastHalfedge), Vec3(0.5f, 0.5f, 0.0f));
}

TEST(MeshMaterialsTest, TangentsAreCreatedByTheFirstWriteOnly)
{
    Mesh mesh;
    buildGrid(mesh);
    EXPECT_FALSE(mesh.hasVertexTangents());
    {
        WarningCollector warnings;
        EXPECT_EQ(mesh.vertexTangent(VertexHandle(3)), Vec3(0, 0, 0));
        ASSERT_EQ(WarningCollector::lines().size(), 1);
        const QString line = WarningCollector::lines().front();
        EXPECT_TRUE(line.startsWith("Facetry WARNING: ")) << line.toStdString();
        EXPECT_TRUE(line.endsWith(": vertexTangent: Trying to retrieve a tangent from a mesh "
                                  "which doesn't have tangents data."))
            << line.toStdString();
    }
    EXPECT_FALSE(mesh.hasVertexTangents());

    mesh.setVertexTangent(3, Vec3(1, 0, 0));
    EXPECT_TRUE(mesh.hasVertexTangents());
    EXPECT_EQ(mesh.vertexTangent(3), Vec3(1, 0, 0));
    // Tangents nobody wrote read as zero, also on vertices added later.
    EXPECT_EQ(mesh.vertexTangent(VertexHandle(0)), Vec3(0, 0, 0));
    const VertexHandle added = mesh.addVertex(Vec3(5, 5, 5));
    EXPECT_EQ(mesh.vertexTangent(added), Vec3(0, 0, 0));

    const Mesh copy(mesh);
    EXPECT_TRUE(copy.hasVertexTangents());
    EXPECT_EQ(copy.vertexTangent(3), Vec3(1, 0, 0));
}

TEST(MeshMaterialsTest, CreasesAreFoundByNameWhoeverAddedThem)
{
    Mesh mesh;
    buildGrid(mesh);
    {
        WarningCollector warnings;
        EXPECT_FALSE(mesh.edgeSharpness(EdgeHandle(0)));
        ASSERT_EQ(WarningCollector::lines().size(), 1);
        EXPECT_TRUE(WarningCollector::lines().front().endsWith(
            ": edgeSharpness: Trying to retrieve an edge sharpness from a mesh which doesn't "
            "have edge sharpness data."));
    }
    EXPECT_FALSE(mesh.hasEdgeSharpnessParameter());

    // Subdivision code adds the property straight to the kernel under its name.
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::EPropHandleT<InitializedBool> creases;
    kernel.add_property(creases, "edge_sharpness");
    kernel.property(creases, OpenMesh::EdgeHandle(5)).value = true;

    EXPECT_TRUE(mesh.hasEdgeSharpnessParameter());
    EXPECT_TRUE(mesh.edgeSharpness(5));
    EXPECT_FALSE(mesh.edgeSharpness(EdgeHandle(4)));
    mesh.setEdgeSharpness(4, true);
    EXPECT_TRUE(kernel.property(creases, OpenMesh::EdgeHandle(4)).value);

    Mesh fresh;
    buildGrid(fresh);
    fresh.setEdgeSharpness(EdgeHandle(1), true);
    EXPECT_TRUE(fresh.hasEdgeSharpnessParameter());
    EXPECT_TRUE(fresh.edgeSharpness(1));
    EXPECT_FALSE(fresh.edgeSharpness(0));
}
