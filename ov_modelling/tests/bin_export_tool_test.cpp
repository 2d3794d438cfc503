// "BIN Export": "<name>_geometry.bin" byte for byte for one triangle and one quad, instances
// offsetting the indices, faces of five corners split into the triangle block, the normal bytes,
// the two fixed texts (the model description naming the package's geometry file), the folder the
// files go to and their names after the chosen file, the status, and files that cannot be
// written.

#include "exporttestsupport.h"

#include "lton_bin_export_tool.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using ExportTest::ExportObject;
using ExportTest::ExportScene;
using ExportTest::readFile;
using LTOVNodes::InterchangeFailure;
using LTOVNodes::PMBinExportTool;

namespace {

// The expected file, built value by value in little-endian order.
struct Bytes
{
    Bytes &text(const char *s)
    {
        data.append(s, int(std::strlen(s)));
        return *this;
    }
    Bytes &zeros(int n)
    {
        data.append(QByteArray(n, '\0'));
        return *this;
    }
    Bytes &u32(quint32 v)
    {
        const quint32 little = qToLittleEndian(v);
        data.append(reinterpret_cast<const char *>(&little), 4);
        return *this;
    }
    Bytes &f32(float v)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Bytes &s8(int v)
    {
        data.append(char(qint8(v)));
        return *this;
    }
    // The 64-byte header with the counts V, T and Q.
    Bytes &header(quint32 v, quint32 t, quint32 q)
    {
        text("Three.js 003").zeros(8);
        for (quint32 count : {v, v, 0u, 0u, t, 0u, 0u, 0u, q, 0u, 0u})
            u32(count);
        return *this;
    }

    QByteArray data;
};

ExportTest::MeshPtr meshOf(const std::vector<Facetry::Vec3> &points,
    const std::vector<std::vector<int>> &faces, const Facetry::Vec3 &normal)
{
    ExportTest::MeshPtr mesh(new Facetry::Mesh);
    for (const Facetry::Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : face)
            corners.push_back(Facetry::VertexHandle(v));
        mesh->addFace(corners);
    }
    for (int i = 0; i < int(points.size()); ++i)
        mesh->setVertexNormal(Facetry::VertexHandle(i), normal);
    return mesh;
}

class BinExport : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Exports with "fileName" "package.zip" inside the test folder; returns its geometry,
    // "package_geometry.bin".
    QByteArray exportGraphs(const QList<LTOVNodes::OVNodeGraph *> &graphs)
    {
        ExportTest::runExport<PMBinExportTool>(
            graphs, {{QStringLiteral("fileName"), path(QStringLiteral("package.zip"))}});
        return readFile(path(QStringLiteral("package_geometry.bin")));
    }

    QTemporaryDir folder;
    ExportScene scene;
};

// The model description with "@" in the place of its buffer's name.
const char MaterialsText[] = " {\n"
                             "\"metadata\" : {\n"
                             "\"formatVersion\" : 1.0,\n"
                             "\"generatedBy\""
                             "\t"
                             ": \"Ovaldra Export Tool\",\n"
                             "\"materials\""
                             "\t"
                             ": 1\n"
                             "},\n"
                             "\n"
                             "\"materials\":[{\n"
                             "\"groupIndex\""
                             "\t"
                             ": 0,\n"
                             "\"smooth\""
                             "\t"
                             ": 1,\n"
                             "\"materialIndex\" : 0,\n"
                             "\"materialName\" : \"mat_material\",\n"
                             "\"pellmarshPreset\" : \"basicPlastic\",\n"
                             "\"cd\""
                             "\t"
                             ": [0.655, 0.847, 0.000]\n"
                             "}],\n"
                             "\"buffers\":\"@\"\n"
                             "}\n";

// The model description naming buffer (as it stands in the JSON text).
QByteArray materialsText(const char *buffer)
{
    return QByteArray(MaterialsText).replace('@', buffer);
}

// Written as the renderer reads it: "camera" four times, a comma before the last brace, no
// final line feed.
const char SceneText[] = R"("metadata" : {
 "formatVersion" : 1.0,
 "generatedBy" : "Ovaldra",
 "project" : "Pellmarsh",
 "author" : "Lathmere"
 }

"film" : {
 "image" : {
 "width" : 640,
 "height" : 360
 }
 }

"lights" : {
 "sceneLight" : {
 "enable" : 1,
 "origin" : [10.0, 10.0, 10.0],
 "radius" : 3.14159,
 "radiance" : 2.7,
 "color" : [0.7, 0.8, 0.9],
 "shadows" : 1
 }
 }

"camera" : {
 "focalLenght" : 35.123,
 "origin" : [+12.440425, +1.291392, +13.848392],
 "target" : [+0.000000, +0.892132, -0.318803],
 "shootsFilename" : "none",
 "firstShoot" : 3,
 "lastShoot" : 7
}

"camera" : {
 "dof" : {
 "enable" : 0,
 "focalDistance" : 5.75,
 "apertureRadius" : 0.0333
 }
 }

"camera" : {
 "vignet" : {
 "enable" : 0,
 "width" : 5.789,
 "alpha" : 0.765
 }
 }

"camera" : {
 "blur" : {
 "enable" : 0,
 "power" : 1.0,
 "magnitudes" : [3.5, 0.7, 0.1]
 }
 }

"materials" : {
 "globalKa" : 0.99,
 "backgroundColor" : [0.5, 0.6, 0.7],
})";

} // namespace

TEST_F(BinExport, OneTriangleGivesTheFileByteForByte)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    Bytes expected;
    expected.header(3, 1, 0);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        expected.f32(v);
    // Normal (0, 0, 1): t = n x (1, 0, 0) = (0, 1, 0), b = n x t = (-1, 0, 0), t x b = (0, 0, 1).
    for (int i = 0; i < 3; ++i)
        expected.s8(0).s8(0).s8(127);
    expected.zeros(3); // 9 normal bytes up to 12
    expected.u32(0).u32(1).u32(2).u32(0).u32(1).u32(2).zeros(2).zeros(2);
    const QByteArray written = exportGraphs({object.graph});
    EXPECT_EQ(written.size(), 140);
    EXPECT_EQ(written.toHex(), expected.data.toHex());
    EXPECT_TRUE(InterchangeFailure::text().isEmpty());
}

TEST_F(BinExport, OneQuadGivesTheFileByteForByte)
{
    ExportObject object = scene.addObject(QStringLiteral("Quad"),
        meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, {1, 0, 0}));
    scene.renewPaths();
    Bytes expected;
    expected.header(4, 0, 1);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f})
        expected.f32(v);
    // Normal (1, 0, 0) takes the tangent from (0, 1, 0) and comes out as (1, 0, 0).
    for (int i = 0; i < 4; ++i)
        expected.s8(127).s8(0).s8(0);
    // 12 normal bytes: no padding; the triangle block is empty, with no padding (T = 0 is even).
    for (int pass = 0; pass < 2; ++pass)
        expected.u32(0).u32(1).u32(2).u32(3);
    expected.zeros(2).zeros(2);
    const QByteArray written = exportGraphs({object.graph});
    EXPECT_EQ(written.size(), 160);
    EXPECT_EQ(written.toHex(), expected.data.toHex());
}

TEST_F(BinExport, TheSecondInstanceOffsetsItsIndicesByTheFirstsVertexCount)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.addInstance(object);
    object.setPosition(1, 0.0f, 0.0f, 4.0f);
    scene.renewPaths();
    const QByteArray written = exportGraphs({object.graph});
    Bytes expected;
    expected.header(6, 2, 0);
    for (float z : {0.f, 4.f}) {
        for (float v : {0.f, 0.f, z, 1.f, 0.f, z, 0.f, 1.f, z})
            expected.f32(v);
    }
    for (int i = 0; i < 6; ++i)
        expected.s8(0).s8(0).s8(127);
    expected.zeros(2); // 18 normal bytes up to 20
    for (int pass = 0; pass < 2; ++pass)
        expected.u32(0).u32(1).u32(2).u32(3).u32(4).u32(5);
    expected.zeros(4); // two material shorts, T even: no padding
    EXPECT_EQ(written.toHex(), expected.data.toHex());
}

TEST_F(BinExport, APentagonIsSplitIntoTheTriangleBlockAtItsPlace)
{
    // Face 0 the pentagon over vertices 0..4, face 1 the triangle (5, 1, 0).
    ExportObject object = scene.addObject(QStringLiteral("Penta"),
        meshOf({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}, {0, -1, 0}},
            {{0, 1, 2, 3, 4}, {5, 1, 0}}, {0, 0, 1}));
    scene.renewPaths();
    const QByteArray written = exportGraphs({object.graph});
    const int v = 6;
    const int body = 64 + v * 12 + v * 3 + 2; // 18 normal bytes up to 20
    ASSERT_GE(written.size(), body);
    EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + 36), 4u); // T
    EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + 52), 0u); // Q
    std::vector<quint32> indices;
    for (int i = 0; i < 12; ++i)
        indices.push_back(qFromLittleEndian<quint32>(written.constData() + body + 4 * i));
    // The first three triangles cover the pentagon with its own corners, the fourth is face 1.
    QSet<quint32> covered;
    for (int i = 0; i < 9; ++i) {
        EXPECT_LT(indices[std::size_t(i)], 5u);
        covered.insert(indices[std::size_t(i)]);
    }
    EXPECT_EQ(covered.size(), 5);
    EXPECT_EQ(
        std::vector<quint32>(indices.begin() + 9, indices.end()), std::vector<quint32>({5, 1, 0}));
    // Normal indices repeat the vertex indices; four material shorts; T even.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + body + 48 + 4 * i),
            indices[std::size_t(i)]);
    EXPECT_EQ(written.size(), body + 48 + 48 + 8);
}

TEST(BinExportNormals, ComponentsBecomeSignedBytes)
{
    struct Case
    {
        double component;
        int byte;
    };
    const Case cases[] = {
        {1.0, 127}, // 127.5 truncated
        {0.5, 64}, // 64.0
        {0.0, 0}, // 0.5 truncated
        {-0.5, -63}, // -63.0
        {-1.0, -126}, // -126.5 truncated toward zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(LTOVNodes::normalByte(c.component)), c.byte) << c.component;
}

TEST_F(BinExport, NormalsAreTurnedWithTheInstanceAndWrittenAtUnitLength)
{
    ExportObject object = scene.addObject(
        QStringLiteral("Tri"), meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {-1, 0, 0}));
    // Scaled by 2: the normal keeps its direction and comes out at unit length; (-1, 0, 0)
    // gives -126.
    const float scale[3] = {2.0f, 2.0f, 2.0f};
    object.transforms.first()->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    scene.renewPaths();
    const QByteArray written = exportGraphs({object.graph});
    ASSERT_GE(written.size(), 64 + 36 + 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(int(qint8(written.at(100 + 3 * i))), -126);
        EXPECT_EQ(int(qint8(written.at(101 + 3 * i))), 0);
        EXPECT_EQ(int(qint8(written.at(102 + 3 * i))), 0);
    }
    // The positions are scaled: vertex 1 at (2, 0, 0).
    float x = 0.0f;
    std::memcpy(&x, written.constData() + 64 + 12, 4);
    EXPECT_FLOAT_EQ(x, 2.0f);
}

TEST_F(BinExport, TheTwoTextsAreWrittenByteForByteBesideTheGeometry)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    exportGraphs({object.graph});
    EXPECT_EQ(readFile(path(QStringLiteral("package_materials.pmr"))),
        materialsText("package_geometry.bin"));
    EXPECT_EQ(readFile(path(QStringLiteral("package_scene.pmr"))), QByteArray(SceneText));
    // The fixed text names the plain geometry file.
    EXPECT_EQ(QByteArray(LTOVNodes::materials_pmr_text), materialsText("geometry.bin"));
    // The chosen name itself is not written.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("package.zip"))));
}

TEST_F(BinExport, AnEmptyFileNameWritesIntoTheCurrentDirectory)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ExportTest::runExport<PMBinExportTool>({object.graph}, {});
    QDir::setCurrent(previous);
    EXPECT_EQ(readFile(path(QStringLiteral("export_to_pellmarsh_geometry.bin"))).size(), 140);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("export_to_pellmarsh_materials.pmr"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("export_to_pellmarsh_scene.pmr"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("export_to_pellmarsh.zip"))));
}

TEST_F(BinExport, StatusNeedsAMeshEditorInTheFirstGraph)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    LTOVNodes::OVNodeGraph *empty = scene.root.addSubGraph(-1);
    EXPECT_EQ(PMBinExportTool::status({}, nullptr), 0);
    EXPECT_EQ(PMBinExportTool::status({empty, object.graph}, nullptr), 0);
    EXPECT_EQ(PMBinExportTool::status({object.graph}, nullptr), 2);
    EXPECT_EQ(PMBinExportTool::status({&scene.root}, nullptr), 2);

    VAZevir::IParameterContainer *container = nullptr;
    PMBinExportTool::status({}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owner(container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("Bin Export"));
    ASSERT_EQ(container->paramLists().size(), 1);
    EXPECT_EQ(container->paramLists().first().name, QStringLiteral("BinExport"));
    EXPECT_EQ(container->paramLists().first().parameters.size(), 2);
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("BIN Export Tool"));
    EXPECT_EQ(PMBinExportTool::create({}, nullptr, nullptr, container), nullptr);
}

TEST_F(BinExport, FilesThatCannotBeWrittenAreReportedAndTheOthersStillWritten)
{
    ExportObject object = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    scene.renewPaths();

    // The geometry cannot be made: nothing at all is written.
    ExportTest::runExport<PMBinExportTool>(
        {object.graph}, {{QStringLiteral("fileName"), path(QStringLiteral("missing/p.zip"))}});
    EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());
    EXPECT_TRUE(InterchangeFailure::text().contains(QStringLiteral("p_geometry.bin")));

    // A folder in the place of the scene description: the two other files are written, the
    // failure named.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("package_scene.pmr")));
    EXPECT_EQ(exportGraphs({object.graph}).size(), 140);
    EXPECT_EQ(readFile(path(QStringLiteral("package_materials.pmr"))),
        materialsText("package_geometry.bin"));
    const QString report = InterchangeFailure::text();
    EXPECT_TRUE(report.contains(QStringLiteral("package_scene.pmr"))) << qPrintable(report);
    EXPECT_FALSE(report.contains(QStringLiteral("geometry.bin"))) << qPrintable(report);
}

TEST_F(BinExport, PackagesOfOtherNamesInOneFolderKeepTheirOwnFiles)
{
    ExportObject triangle = scene.addObject(QStringLiteral("Tri"), MeshToolTest::makeTriangle());
    ExportObject quad = scene.addObject(QStringLiteral("Quad"),
        meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, {0, 0, 1}));
    scene.renewPaths();
    struct Case
    {
        const char *fileName;
        LTOVNodes::OVNodeGraph *graph;
        const char *stem;
        // The name of the geometry file as the JSON text holds it.
        const char *buffer;
        int size;
    };
    // The triangle: 140 bytes; the quad: 160 (64 + 48 + 12 + 16 + 16 + 2 + 2).
    const Case cases[] = {
        {"first.pmr", triangle.graph, "first_", "first_geometry.bin", 140},
        {"first.v2.pmr", quad.graph, "first.v2_", "first.v2_geometry.bin", 160},
        // A quote and a backslash in the name are escaped in the JSON text.
        {"say \"hi\"\\.pmr", quad.graph, "say \"hi\"\\_", "say \\\"hi\\\"\\\\_geometry.bin", 160},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        ExportTest::runExport<PMBinExportTool>(
            {c.graph}, {{QStringLiteral("fileName"), path(QString::fromUtf8(c.fileName))}});
        EXPECT_TRUE(InterchangeFailure::text().isEmpty()) << qPrintable(InterchangeFailure::text());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString stem = QString::fromUtf8(c.stem);
        EXPECT_EQ(readFile(path(stem + QStringLiteral("geometry.bin"))).size(), c.size);
        EXPECT_EQ(readFile(path(stem + QStringLiteral("materials.pmr"))), materialsText(c.buffer));
        EXPECT_EQ(readFile(path(stem + QStringLiteral("scene.pmr"))), QByteArray(SceneText));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("geometry.bin"))));
}
