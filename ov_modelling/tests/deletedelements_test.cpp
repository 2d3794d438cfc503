// Meshes that hold elements marked deleted but not yet collected, as the modelling layer walks
// them: the mesh editor drawer's element positions and fills, the box the bend tool measures, the
// OBJ dump, the border creases, the placement on a surface and the carry-over of materials and
// areas to a carved mesh. Each gives what it gives on the same mesh after collectGarbage.

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_mesh_utils.h"
#include "lton_meshboundingbox.h"
#include "lton_mesheditoroverlay.h"
#include "lton_meshsubdivision.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using MeshEditorTest::MeshPtr;
using VAZevir::Point;
using VAZevir::Vector;

namespace Overlay = LTOVNodes::MeshEditorOverlay;

namespace {

// The 2 x 2 sheet (vertex 3 j + i at (i, j, 0), faces 0..3: bottom left, bottom right, top left,
// top right) with a loose vertex 9 at (4, -3, 2); the live faces 1 and 2 use material 1, the
// others material 2; every element has its id. Then face 3 is deleted with the vertex 8 it leaves
// alone, vertex 0 with face 0 (and the edges 0-1 and 0-3), and the loose vertex. Faces 1 and 2 and
// vertices 1 to 7 stay. Walking face 0 from its stored halfedge never comes back to it.
MeshPtr markedSheet()
{
    MeshPtr mesh = MeshEditorTest::makeSheet(2);
    mesh->addVertex(Facetry::Vec3(4.0f, -3.0f, 2.0f));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->setMaterialId(f, f == 1 || f == 2 ? 1 : 2);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(Facetry::VertexHandle(v));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->faceDynHandle(Facetry::FaceHandle(f));
    mesh->deleteFace(Facetry::FaceHandle(3), true);
    mesh->deleteVertex(Facetry::VertexHandle(0), true);
    mesh->deleteVertex(Facetry::VertexHandle(9), false);
    return mesh;
}

MeshPtr collectedSheet()
{
    MeshPtr mesh = markedSheet();
    mesh->collectGarbage();
    return mesh;
}

std::string text(float value)
{
    return QString::number(double(value), 'f', 4).toStdString();
}

std::string text(const Facetry::Vec3 &p)
{
    return "(" + text(p[0]) + " " + text(p[1]) + " " + text(p[2]) + ")";
}

// Positions in groups of `group` (one element each), sorted: the compaction renumbers elements,
// so lists in index order are compared as sets of elements.
std::string elements(const std::vector<Facetry::Vec3> &positions, std::size_t group)
{
    std::multiset<std::string> sorted;
    for (std::size_t i = 0; i + group <= positions.size(); i += group) {
        std::string element;
        for (std::size_t k = i; k < i + group; ++k)
            element += text(positions[k]);
        sorted.insert(element);
    }
    std::string result;
    for (const std::string &element : sorted)
        result += element + "\n";
    return result;
}

QList<int> allIndices(int count)
{
    QList<int> indices;
    for (int i = -1; i <= count; ++i)
        indices.append(i);
    return indices;
}

// The index of the face with the given id.
int faceWithId(const Facetry::Mesh &mesh, long long id)
{
    return mesh.getFaceHandle(Facetry::FaceDynHandle(id)).idx();
}

} // namespace

TEST(DeletedElements, WalkersGiveTheResultOfTheCollectedMesh)
{
    struct Walker
    {
        const char *name;
        std::function<std::string(const MeshPtr &)> walk;
    };
    const Walker walkers[] = {
        {"drawn vertex points",
            [](const MeshPtr &mesh) {
                return elements(Overlay::allVertexPoints(*mesh), 1) + "listed\n"
                    + elements(Overlay::vertexPoints(*mesh, allIndices(mesh->vertexCount())), 1);
            }},
        {"drawn edge segments",
            [](const MeshPtr &mesh) {
                return elements(Overlay::edgeSegments(*mesh, allIndices(mesh->edgeCount())), 2);
            }},
        {"border creases and their segments",
            [](const MeshPtr &mesh) {
                LTOVNodes::setBoundariesSharp(mesh);
                int creases = 0;
                for (int e = 0; e < mesh->edgeCount(); ++e)
                    creases += !mesh->edgeStatus(e).deleted() && mesh->edgeSharpness(e);
                return std::to_string(creases) + "\n" + elements(Overlay::creaseSegments(*mesh), 2);
            }},
        {"drawn face fills",
            [](const MeshPtr &mesh) {
                std::vector<int> faces;
                for (int f = -1; f <= mesh->faceCount(); ++f)
                    faces.push_back(f);
                std::vector<Facetry::Vec3> corners;
                for (const Overlay::FaceFill &fill : Overlay::faceFills(*mesh, faces))
                    corners.insert(corners.end(), fill.corners.begin(), fill.corners.end());
                return elements(corners, 4);
            }},
        {"bend box",
            [](const MeshPtr &mesh) {
                const LTOVNodes::MeshBoundingBox box(mesh);
                return text(Facetry::Vec3(box.minX, box.minY, box.minZ))
                    + text(Facetry::Vec3(box.maxX, box.maxY, box.maxZ));
            }},
        {"OBJ dump",
            [](const MeshPtr &mesh) {
                QTemporaryDir directory;
                const QString path = directory.filePath(QStringLiteral("dump.obj"));
                LTOVNodes::saveMeshToObj(mesh, QFile::encodeName(path).constData());
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    return std::string("no file");
                return file.readAll().toStdString();
            }},
        {"surface placement of the points",
            [](const MeshPtr &mesh) {
                VAZevir::Quaternion q;
                Vector s;
                LTOVNodes::calculateAlignRotationAndShift(
                    mesh, Vector(0, -1, 0), Point(5, 0, 0), Vector(0, -1, 0), 2, 3, q, s);
                return text(Facetry::Vec3(s.x(), s.y(), s.z())) + " " + text(q.w);
            }},
        {"materials and areas carried to a carved mesh",
            [](const MeshPtr &mesh) {
                // One triangle inside face 1's square, in the sheet's plane.
                Facetry::Mesh carved;
                carved.addFace({carved.addVertex(Facetry::Vec3(1.2f, 0.2f, 0)),
                    carved.addVertex(Facetry::Vec3(1.8f, 0.2f, 0)),
                    carved.addVertex(Facetry::Vec3(1.5f, 0.8f, 0))});
                carved.updateNormals(true, false);
                // The ten vertices took ids 0 to 9 and face f then 10 + f: the area "right" is the
                // live face 1, "gone" the deleted face 3 (no face of the collected mesh).
                QMap<QString, QList<int>> areas;
                areas.insert(QStringLiteral("right"), {faceWithId(*mesh, 11)});
                areas.insert(QStringLiteral("gone"), {faceWithId(*mesh, 13)});
                LTOVNodes::matchMaterialsTexturesAreas(*mesh, carved, areas);
                std::string result = "material " + std::to_string(carved.materialId(0));
                for (auto area = areas.cbegin(); area != areas.cend(); ++area)
                    result += " " + area.key().toStdString() + " "
                        + std::to_string(area.value().size());
                return result;
            }},
    };
    for (const Walker &walker : walkers) {
        SCOPED_TRACE(walker.name);
        const MeshPtr collected = collectedSheet();
        ASSERT_EQ(collected->faceCount(), 2);
        ASSERT_EQ(collected->vertexCount(), 7);
        const std::string expected = walker.walk(collected);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(walker.walk(markedSheet()), expected);
    }
}

// What the drawer and the bend tool see of the marked sheet, by hand: seven points, the two
// quads, and the box [0, 2] x [0, 2] x 0 (the loose vertex at (4, -3, 2) is gone).
TEST(DeletedElements, TheDrawerAndTheBendBoxSeeOnlyTheLiveElements)
{
    const MeshPtr mesh = markedSheet();
    EXPECT_EQ(Overlay::allVertexPoints(*mesh).size(), 7u);
    EXPECT_TRUE(Overlay::vertexPoints(*mesh, {0, 8, 9}).empty());
    EXPECT_EQ(Overlay::faceFills(*mesh, {0, 1, 2, 3}).size(), 2u);
    const LTOVNodes::MeshBoundingBox box(mesh);
    EXPECT_EQ(text(Facetry::Vec3(box.minX, box.minY, box.minZ)), text(Facetry::Vec3(0, 0, 0)));
    EXPECT_EQ(text(Facetry::Vec3(box.maxX, box.maxY, box.maxZ)), text(Facetry::Vec3(2, 2, 0)));
}

// matchToFace gathers the object's points from its mesh: the marked sheet lands where the
// collected one does (its lowest live points on the plane z = 5, centred over the origin), not
// where the loose vertex would put it.
TEST(DeletedElements, APlacementOnASurfaceLeavesTheDeletedVerticesOut)
{
    const auto placedBox = [](const MeshPtr &mesh) {
        EditorSceneTest::Scene scene;
        EditorSceneTest::EditorObject object = scene.addEditorObject(QStringLiteral("Sheet"), mesh);
        scene.renewPaths();
        LTOVNodes::matchToFace(object.graph, Point(0, 0, 5), Vector(0, 0, 1), 0, 0);
        Facetry::Vec3 low, high;
        object.editor->mesh()->computeAABoundingBox(low, high);
        return text(low) + text(high);
    };
    const std::string expected = placedBox(collectedSheet());
    EXPECT_EQ(placedBox(markedSheet()), expected);
}
