// The STL export over small object graphs: the binary layout of a box and its ASCII blocks, read
// back by the test and by the mesh library's reader, the shift into the positive octant, the "A"
// flag, placements, polygons, flat models, faces without a normal or marked deleted, the C number
// form under another numeric locale, and failures that keep an existing file.

#include "exporttestsupport.h"

#include "lton_stl_export_tool.h"

#include "lton_visibilityflags.h"

#include "FacetryMesh.h"
#include "FacetryMeshImportExport.h"

#include <QByteArrayList>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

using LTOVNodes::StlExportTool;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// A closed box of 8 vertices, 12 edges and 6 outward quads from (x, y, z) with sides (w, d, h).
MeshPtr boxMesh(float x, float y, float z, float w = 1.0f, float d = 2.0f, float h = 3.0f)
{
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    for (int i = 0; i < 8; ++i) {
        const float cx = x + ((i == 1 || i == 2 || i == 5 || i == 6) ? w : 0.0f);
        const float cy = y + ((i == 2 || i == 3 || i == 6 || i == 7) ? d : 0.0f);
        const float cz = z + (i >= 4 ? h : 0.0f);
        v.push_back(mesh->addVertex(Facetry::Vec3(cx, cy, cz)));
    }
    const int quads[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto &q : quads)
        mesh->addFace({v[q[0]], v[q[1]], v[q[2]], v[q[3]]});
    mesh->updateNormals(true, true);
    return mesh;
}

// One polygon in the z = 0 plane from the corner list.
MeshPtr polygonMesh(const std::vector<std::pair<float, float>> &corners)
{
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    for (const auto &c : corners)
        v.push_back(mesh->addVertex(Facetry::Vec3(c.first, c.second, 0.0f)));
    mesh->addFace(v);
    mesh->updateNormals(true, true);
    return mesh;
}

struct Binary
{
    QByteArray header;
    quint32 count = 0;
    // Twelve floats per facet: normal, three corners.
    std::vector<std::array<float, 12>> facets;
    bool attributesZero = true;
};

Binary readBinary(const QByteArray &bytes)
{
    Binary file;
    if (bytes.size() < 84)
        return file;
    file.header = bytes.left(80);
    file.count = qFromLittleEndian<quint32>(bytes.constData() + 80);
    for (int offset = 84; offset + 50 <= bytes.size(); offset += 50) {
        std::array<float, 12> facet;
        for (int i = 0; i < 12; ++i) {
            const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset + 4 * i);
            std::memcpy(&facet[size_t(i)], &bits, 4);
        }
        file.facets.push_back(facet);
        file.attributesZero
            = file.attributesZero && bytes[offset + 48] == '\0' && bytes[offset + 49] == '\0';
    }
    return file;
}

class StlExportToolTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    int exportTo(const QList<LTOVNodes::OVNodeGraph *> &graphs, const QString &fileName,
        int format = StlExportTool::Binary)
    {
        QList<const LTOVNodes::OVNodeGraph *> constGraphs(graphs.begin(), graphs.end());
        VAZevir::IParameterContainer *container = nullptr;
        const int status = StlExportTool::status(constGraphs, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owner(container);
        EXPECT_TRUE(ExportTest::setString(container, QStringLiteral("fileName"), fileName));
        EXPECT_EQ(container->setListParam(QStringLiteral("format"), format), 0);
        LTOVNodes::InterchangeFailure::clear();
        std::unique_ptr<LTOVNodes::ITool> tool(
            StlExportTool::create(graphs, nullptr, nullptr, container));
        EXPECT_TRUE(tool);
        EXPECT_EQ(tool ? tool->activeStatus(nullptr, false) : -1, 0);
        return status;
    }

    // The facet lines of an ASCII file, each "normal" then its three "vertex" triples.
    static QByteArrayList lines(const QByteArray &bytes) { return bytes.split('\n'); }

    QTemporaryDir dir;
};

TEST_F(StlExportToolTest, BoxAsBinaryReadsBack)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), boxMesh(1, 1, 1));
    scene.renewPaths();
    const QString file = path(QStringLiteral("box.stl"));
    EXPECT_EQ(exportTo({object.graph}, file), 2);
    const QByteArray bytes = ExportTest::readFile(file);
    // 80 header bytes, the count, and 12 records of 50 bytes.
    ASSERT_EQ(bytes.size(), 684);
    const Binary binary = readBinary(bytes);
    const QByteArray text("STL Ovaldra v8 e12 f12");
    EXPECT_EQ(binary.header.left(text.size()), text);
    EXPECT_EQ(binary.header.mid(text.size()), QByteArray(80 - text.size(), '\0'));
    EXPECT_EQ(binary.count, 12u);
    EXPECT_TRUE(binary.attributesZero);
    for (const auto &facet : binary.facets) {
        const float length
            = std::sqrt(facet[0] * facet[0] + facet[1] * facet[1] + facet[2] * facet[2]);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        // Already in the positive octant: the box stays where it is.
        for (int i = 3; i < 12; ++i)
            EXPECT_GE(facet[size_t(i)], 1.0f - 1e-6f);
    }
    Facetry::ImportExportOptions options;
    const MeshPtr read = Facetry::MeshImportExport::read(file.toStdString(), options);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->faceCount(), 12);
    EXPECT_EQ(read->vertexCount(), 8);
    EXPECT_TRUE(LTOVNodes::InterchangeFailure::text().isEmpty());
}

TEST_F(StlExportToolTest, BoxAsAsciiIsOneBlockOfTwelveFacets)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("My Box"), boxMesh(0, 0, 0));
    scene.renewPaths();
    const QString file = path(QStringLiteral("box.stl"));
    exportTo({object.graph}, file, StlExportTool::Ascii);
    const QByteArrayList text = lines(ExportTest::readFile(file));
    // solid, 12 x 7 facet lines, endsolid and the empty piece after the last line break.
    ASSERT_EQ(text.size(), 1 + 12 * 7 + 1 + 1);
    EXPECT_EQ(text.first(), QByteArray("solid My_Box"));
    EXPECT_EQ(text.at(text.size() - 2), QByteArray("endsolid My_Box"));
    // The first face (0, 3, 2, 1) is the bottom: corners 0, 1, 2 then 0, 2, 3 of the face, as the
    // mesh orders them, with the same normal (0, 0, -1).
    for (int facet = 0; facet < 12; ++facet) {
        const int at = 1 + 7 * facet;
        EXPECT_TRUE(text.at(at).startsWith("  facet normal ")) << facet;
        EXPECT_EQ(text.at(at + 1), QByteArray("    outer loop")) << facet;
        for (int corner = 0; corner < 3; ++corner)
            EXPECT_TRUE(text.at(at + 2 + corner).startsWith("      vertex ")) << facet;
        EXPECT_EQ(text.at(at + 5), QByteArray("    endloop")) << facet;
        EXPECT_EQ(text.at(at + 6), QByteArray("  endfacet")) << facet;
    }
    EXPECT_TRUE(text.at(1).endsWith(" -1.000000"));
    EXPECT_EQ(text.at(8), text.at(1));
    // The second facet's corners are 0, 2, 3 of the face: its first is the first facet's first,
    // its second the first facet's third.
    EXPECT_EQ(text.at(10), text.at(3));
    EXPECT_EQ(text.at(11), text.at(5));
    EXPECT_NE(text.at(12), text.at(4));
}

TEST_F(StlExportToolTest, ShiftIntoThePositiveOctant)
{
    const struct Case
    {
        float x;
        float lowestX; // the least x written
    } cases[] = {
        {-2.0f, 0.0f}, // moved up by 2
        {5.0f, 5.0f}, // wholly at x >= 5: kept
    };
    for (const Case &c : cases) {
        ExportTest::ExportScene scene;
        ExportTest::ExportObject object
            = scene.addObject(QStringLiteral("Box"), boxMesh(c.x, 0, 0));
        scene.renewPaths();
        const QString file = path(QStringLiteral("shift.stl"));
        exportTo({object.graph}, file);
        const Binary binary = readBinary(ExportTest::readFile(file));
        ASSERT_EQ(binary.facets.size(), 12u);
        float lowest = 1e9f;
        float highest = -1e9f;
        for (const auto &facet : binary.facets) {
            for (int corner = 0; corner < 3; ++corner) {
                lowest = std::min(lowest, facet[size_t(3 + 3 * corner)]);
                highest = std::max(highest, facet[size_t(3 + 3 * corner)]);
            }
        }
        EXPECT_NEAR(lowest, c.lowestX, 1e-5f) << c.x;
        EXPECT_NEAR(highest, c.lowestX + 1.0f, 1e-5f) << c.x;
    }
}

TEST_F(StlExportToolTest, InactiveObjectIsNeitherCountedNorWrittenAndTheOldFileStays)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), boxMesh(0, 0, 0));
    object.graph->unsetVisibilityFlag(LTOVNodes::VisibilityActive, false);
    scene.renewPaths();
    const QString file = path(QStringLiteral("old.stl"));
    ASSERT_TRUE(ExportTest::writeFile(file, "old bytes"));
    for (int format : {int(StlExportTool::Binary), int(StlExportTool::Ascii)}) {
        EXPECT_EQ(exportTo({object.graph}, file, format), 0);
        EXPECT_EQ(ExportTest::readFile(file), QByteArray("old bytes"));
        EXPECT_TRUE(LTOVNodes::InterchangeFailure::text().contains(QLatin1String("old.stl")));
    }
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(StlExportToolTest, ActiveShapesWithoutFacets)
{
    // Two corners of a unit cube and no face: a box of volume 1, nothing to write as a facet.
    MeshPtr mesh(new Facetry::Mesh);
    mesh->addVertex(Facetry::Vec3(0, 0, 0));
    mesh->addVertex(Facetry::Vec3(1, 1, 1));
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Points"), mesh);
    scene.renewPaths();
    const QString file = path(QStringLiteral("points.stl"));
    const struct Case
    {
        int format;
        QByteArray written; // the file after the export
        bool failure;
    } cases[] = {
        // ASCII: the block of the graph with active shapes, empty.
        {StlExportTool::Ascii, "solid Points\nendsolid Points\n", false},
        // Binary: no facet is no file; the old one stays.
        {StlExportTool::Binary, "old bytes", true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ExportTest::writeFile(file, "old bytes"));
        EXPECT_EQ(exportTo({object.graph}, file, c.format), 2) << c.format;
        EXPECT_EQ(ExportTest::readFile(file), c.written) << c.format;
        EXPECT_EQ(
            LTOVNodes::InterchangeFailure::text().contains(QLatin1String("points.stl")), c.failure)
            << c.format;
    }
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(StlExportToolTest, CountsAndFacetsOfPlacementsPolygonsAndFlatModels)
{
    const struct Case
    {
        const char *name;
        MeshPtr mesh;
        int placements;
        const char *header;
        quint32 facets;
    } cases[] = {
        {"two placements", boxMesh(0, 0, 0), 2, "STL Ovaldra v16 e24 f24", 24},
        // n - 2 triangles of the polygon, counted in F.
        {"pentagon", polygonMesh({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}), 1,
            "STL Ovaldra v5 e5 f3", 3},
        // A plate without thickness is written.
        {"flat plate", polygonMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1, "STL Ovaldra v4 e4 f2", 2},
    };
    for (const Case &c : cases) {
        ExportTest::ExportScene scene;
        ExportTest::ExportObject object = scene.addObject(QStringLiteral("Object"), c.mesh);
        for (int i = 1; i < c.placements; ++i)
            scene.addInstance(object);
        if (c.placements > 1)
            object.setPosition(1, 10.0f, 0.0f, 0.0f);
        scene.renewPaths();
        const QString file = path(QStringLiteral("counts.stl"));
        EXPECT_EQ(exportTo({object.graph}, file), 2) << c.name;
        const Binary binary = readBinary(ExportTest::readFile(file));
        EXPECT_EQ(binary.header.left(int(std::strlen(c.header)) + 1), QByteArray(c.header) + '\0')
            << c.name;
        EXPECT_EQ(binary.count, c.facets) << c.name;
        EXPECT_EQ(binary.facets.size(), size_t(c.facets)) << c.name;
        EXPECT_TRUE(LTOVNodes::InterchangeFailure::text().isEmpty()) << c.name;
    }
}

TEST_F(StlExportToolTest, FacesWithoutNormalOrMarkedDeleted)
{
    MeshPtr mesh = boxMesh(0, 0, 0);
    // A triangle without a stored normal; one face marked deleted but not collected.
    const Facetry::VertexHandle a = mesh->addVertex(Facetry::Vec3(5, 5, 5));
    const Facetry::VertexHandle b = mesh->addVertex(Facetry::Vec3(6, 5, 5));
    const Facetry::VertexHandle c = mesh->addVertex(Facetry::Vec3(5, 6, 5));
    const Facetry::FaceHandle extra = mesh->addFace({a, b, c});
    mesh->setFaceNormal(extra, Facetry::Vec3(0, 0, 0));
    mesh->deleteFace(Facetry::FaceHandle(0), false);
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), mesh);
    scene.renewPaths();
    const QString file = path(QStringLiteral("faces.stl"));
    exportTo({object.graph}, file);
    const Binary binary = readBinary(ExportTest::readFile(file));
    // 5 quads left of the box and the triangle.
    ASSERT_EQ(binary.facets.size(), 11u);
    const auto &last = binary.facets.back();
    EXPECT_EQ(last[0], 0.0f);
    EXPECT_EQ(last[1], 0.0f);
    EXPECT_EQ(last[2], 0.0f);
}

TEST_F(StlExportToolTest, AsciiBytesAreTheSameUnderACommaLocale)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), boxMesh(0.5f, 0, 0));
    scene.renewPaths();
    const QString first = path(QStringLiteral("c.stl"));
    exportTo({object.graph}, first, StlExportTool::Ascii);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char *comma = nullptr;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    }
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale on this system";
    const QString second = path(QStringLiteral("d.stl"));
    exportTo({object.graph}, second, StlExportTool::Ascii);
    std::setlocale(LC_NUMERIC, previous.c_str());
    const QByteArray bytes = ExportTest::readFile(first);
    EXPECT_TRUE(bytes.contains("0.500000"));
    EXPECT_EQ(ExportTest::readFile(second), bytes);
}

TEST_F(StlExportToolTest, NoFileForAnEmptyNameAndAFailedWriteIsReported)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), boxMesh(0, 0, 0));
    scene.renewPaths();
    exportTo({object.graph}, QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A folder in the file's place cannot be replaced.
    const QString folder = path(QStringLiteral("taken.stl"));
    ASSERT_TRUE(QDir().mkpath(folder));
    exportTo({object.graph}, folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(LTOVNodes::InterchangeFailure::text().contains(QLatin1String("taken.stl")));
    LTOVNodes::InterchangeFailure::clear();
}

TEST_F(StlExportToolTest, AnExportStartsWithAnEmptyFailureReport)
{
    ExportTest::ExportScene scene;
    ExportTest::ExportObject object = scene.addObject(QStringLiteral("Box"), boxMesh(0, 0, 0));
    scene.renewPaths();
    // What an earlier export into a folder it could not write left behind.
    LTOVNodes::InterchangeFailure::add(
        path(QStringLiteral("earlier.obj")), QStringLiteral("Permission denied"));

    // Run as the main window runs it, which does not clear the report itself.
    VAZevir::IParameterContainer *container = nullptr;
    StlExportTool::status({object.graph}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_TRUE(ExportTest::setString(
        container, QStringLiteral("fileName"), path(QStringLiteral("box.stl"))));
    std::unique_ptr<LTOVNodes::ITool> tool(
        StlExportTool::create({object.graph}, nullptr, nullptr, container));

    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("box.stl"))));
    EXPECT_EQ(LTOVNodes::InterchangeFailure::text(), QString());
}

TEST_F(StlExportToolTest, StatusContainer)
{
    VAZevir::IParameterContainer *container = nullptr;
    EXPECT_EQ(StlExportTool::status({}, &container), 0);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->getListParam(QStringLiteral("format"))->id, int(StlExportTool::Binary));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("STL Export Tool"));
    EXPECT_EQ(StlExportTool::create({}, nullptr, nullptr, container), nullptr);
}

} // namespace
