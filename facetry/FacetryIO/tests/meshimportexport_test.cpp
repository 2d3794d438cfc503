#include "FacetryMeshImportExport.h"

#include "FacetryMesh.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

using Loop = std::vector<Vec3>;

// Every face as its corner positions, starting at the smallest position and keeping the
// winding, sorted: two meshes with equal loops have the same faces whatever the file did to the
// vertex and face numbering.
std::vector<Loop> faceLoops(const Mesh &mesh)
{
    std::vector<Loop> loops;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        Loop loop;
        for (int i = 0; i < face.vertexCount(); ++i)
            loop.push_back(mesh.vertex(face.v(i)));
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        loops.push_back(loop);
    }
    std::sort(loops.begin(), loops.end());
    return loops;
}

// The summed area of all faces of a flat mesh in the plane z = 0, positive for faces that run
// counter-clockwise seen from +z.
float signedArea(const Mesh &mesh)
{
    float area = 0.0f;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int i = 0; i < face.vertexCount(); ++i) {
            const Vec3 a = mesh.vertex(face.v(i));
            const Vec3 b = mesh.vertex(face.v((i + 1) % face.vertexCount()));
            area += 0.5f * (a[0] * b[1] - b[0] * a[1]);
        }
    }
    return area;
}

std::string fileStart(const std::string &fileName, size_t count)
{
    std::ifstream file(fileName, std::ios::binary);
    std::string start(count, '\0');
    file.read(&start[0], static_cast<std::streamsize>(count));
    start.resize(static_cast<size_t>(file.gcount()));
    return start;
}

} // namespace

// Round trips through every format OpenMesh reads and writes. STL holds triangles only, so the
// grid's quads come back as two triangles each over the same area.
TEST(MeshImportExport, EveryFormatRoundTrips)
{
    struct Case
    {
        const char *fileName;
        bool binary;
        bool trianglesOnly;
    };
    const Case cases[] = {
        {"grid.obj", false, false},
        {"grid.off", false, false},
        {"grid_binary.off", true, false},
        {"grid.om", false, false},
        {"grid.ply", false, false},
        {"grid_binary.ply", true, false},
        {"grid.stl", false, true},
        {"grid_binary.stl", true, true},
        {"grid.stla", false, true},
        {"grid.stlb", true, true},
    };

    FacetryTest::TemporaryDirectory directory;
    const SharedPointer<Mesh> grid = FacetryTest::quadGrid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        ImportExportOptions options;
        options.set(ImportExportOptions::Binary, c.binary);
        const std::string fileName = directory.file(c.fileName);
        ASSERT_TRUE(MeshImportExport::write(grid, fileName, options));

        ImportExportOptions defaults;
        const SharedPointer<Mesh> read = MeshImportExport::read(fileName, defaults);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->vertexCount(), 9);
        if (c.trianglesOnly) {
            EXPECT_EQ(read->faceCount(), 8);
            for (int f = 0; f < read->faceCount(); ++f)
                EXPECT_EQ(read->face(f).vertexCount(), 3);
            EXPECT_FLOAT_EQ(signedArea(*read), 4.0f);
        } else {
            EXPECT_EQ(faceLoops(*read), faceLoops(*grid));
        }
    }
    // The source mesh is left as it was.
    EXPECT_EQ(grid->faceCount(), 4);
}

TEST(MeshImportExport, BinaryOptionReachesTheWriter)
{
    FacetryTest::TemporaryDirectory directory;
    const SharedPointer<Mesh> grid = FacetryTest::quadGrid();
    ImportExportOptions text;
    ImportExportOptions binary;
    binary.set(ImportExportOptions::Binary);
    EXPECT_TRUE(binary.isBinary());
    EXPECT_FALSE(text.isBinary());

    ASSERT_TRUE(MeshImportExport::write(grid, directory.file("text.ply"), text));
    ASSERT_TRUE(MeshImportExport::write(grid, directory.file("binary.ply"), binary));
    EXPECT_NE(fileStart(directory.file("text.ply"), 64).find("format ascii"), std::string::npos);
    EXPECT_NE(fileStart(directory.file("binary.ply"), 64).find("format binary"), std::string::npos);

    ASSERT_TRUE(MeshImportExport::write(grid, directory.file("text.stl"), text));
    ASSERT_TRUE(MeshImportExport::write(grid, directory.file("binary.stl"), binary));
    EXPECT_EQ(fileStart(directory.file("text.stl"), 5), "solid");
    // A binary STL is an 80-byte header, a 32-bit count and 50 bytes per triangle.
    EXPECT_EQ(QFile(QString::fromStdString(directory.file("binary.stl"))).size(), 84 + 8 * 50);
}

TEST(MeshImportExport, OptionsMapToTheirPositions)
{
    ImportExportOptions options;
    EXPECT_FALSE(options.vertexHasNormal() || options.vertexHasColor()
        || options.vertexHasTexcoord() || options.edgeHasColor() || options.faceHasNormal()
        || options.faceHasColor() || options.colorHasAlpha());
    options.set(ImportExportOptions::ColorAlpha);
    options.set(ImportExportOptions::VertexTexCoord);
    EXPECT_TRUE(options.colorHasAlpha());
    EXPECT_TRUE(options.vertexHasTexcoord());
    EXPECT_TRUE(options.check(ImportExportOptions::Flag(10)));
    EXPECT_TRUE(options.check(ImportExportOptions::Flag(6)));
    EXPECT_FALSE(options.isBinary());
}

TEST(MeshImportExport, ObjWithTextureCoordinatesKeepsTheLibraryUvs)
{
    FacetryTest::TemporaryDirectory directory;
    const std::string fileName = directory.file("quad.obj");
    {
        std::ofstream file(fileName);
        file << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                "vt 0.25 0.25\nvt 0.75 0.25\nvt 0.75 0.75\nvt 0.25 0.75\n"
                "f 1/1 2/2 3/3 4/4\n";
    }
    ImportExportOptions options;
    const SharedPointer<Mesh> read = MeshImportExport::read(fileName, options);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->vertexCount(), 4);
    ASSERT_EQ(read->faceCount(), 1);
    EXPECT_EQ(read->face(0).vertexCount(), 4);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(read->vertexTexCoord(v, 0), Vec3(0, 0, 0));
    EXPECT_EQ(read->materialId(0), 0);
    EXPECT_EQ(read->textureId(0), -1);
    // The reader's findings are not handed back through the caller's options.
    EXPECT_FALSE(options.vertexHasTexcoord());
}

TEST(MeshImportExport, NormalsComeFromTheFileOrStartAtZero)
{
    FacetryTest::TemporaryDirectory directory;
    const std::string fileName = directory.file("normals.obj");
    {
        std::ofstream file(fileName);
        file << "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    }
    ImportExportOptions withNormals;
    withNormals.set(ImportExportOptions::VertexNormal);
    const SharedPointer<Mesh> read = MeshImportExport::read(fileName, withNormals);
    ASSERT_EQ(read->vertexCount(), 3);
    EXPECT_EQ(read->vertexNormal(2), Vec3(0, 0, 1));
    EXPECT_EQ(read->faceNormal(0), Vec3(0, 0, 0));

    ImportExportOptions defaults;
    const SharedPointer<Mesh> plain = MeshImportExport::read(fileName, defaults);
    ASSERT_EQ(plain->vertexCount(), 3);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(plain->vertexNormal(v), Vec3(0, 0, 0));
}

TEST(MeshImportExport, FailuresGiveEmptyMeshesAndFalse)
{
    FacetryTest::TemporaryDirectory directory;
    ImportExportOptions options;

    const SharedPointer<Mesh> missing = MeshImportExport::read(directory.file("none.obj"), options);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->vertexCount(), 0);
    const SharedPointer<Mesh> unknown = MeshImportExport::read(directory.file("mesh.xyz"), options);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->vertexCount(), 0);

    const SharedPointer<Mesh> grid = FacetryTest::quadGrid();
    EXPECT_FALSE(MeshImportExport::write(grid, std::string(), options));
    EXPECT_FALSE(MeshImportExport::write(grid, directory.file("mesh.xyz"), options));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(directory.file("mesh.xyz"))));
    EXPECT_FALSE(MeshImportExport::write(grid, directory.file("no/folder/mesh.obj"), options));
    EXPECT_FALSE(MeshImportExport::write(SharedPointer<Mesh>(), directory.file("m.obj"), options));
}
