#include "FacetryMeshImportExport.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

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

void writeFile(const std::string &fileName, const std::string &bytes)
{
    std::ofstream file(fileName, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A value of the machine's byte order, as the binary OFF and STL readers take them (the
// machines we build for are little endian), or big endian.
template<typename T>
std::string bytesOf(T value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

std::string bigEndianBytesOf(float value)
{
    std::string bytes = bytesOf(value);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// A triangle in OpenMesh's format (version 2.2): the header, the positions, each edge's two
// halfedges as next halfedge, end vertex and face (-1 on the border), each vertex's outgoing
// halfedge, the face's halfedge and the end mark. Halfedges 0, 2, 4 run 0 -> 1 -> 2 -> 0 around
// the face. With `brokenNext` halfedge 4 leads to halfedge 2 instead of 0, so that two
// halfedges lead to 2 and the face's loop never comes back to its start.
std::string omTriangle(bool brokenNext = false)
{
    std::string bytes = std::string("OMP\x42") + bytesOf<uint32_t>(3) + bytesOf<uint32_t>(1)
        + bytesOf<uint32_t>(3);
    bytes += bytesOf<uint16_t>(0x1600);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        bytes += bytesOf(value);
    bytes += bytesOf<uint16_t>(0x16f8);
    for (int value : {2, 1, 0, 5, 0, -1, brokenNext ? 2 : 4, 2, 0, 1, 1, -1, 0, 0, 0, 3, 2, -1})
        bytes += static_cast<char>(value);
    bytes += bytesOf<uint16_t>(0x06e0) + "\5\1\3";
    bytes += bytesOf<uint16_t>(0x06e8) + std::string(1, '\0');
    return bytes + bytesOf<uint16_t>(0x001c);
}

// Collects the messages of the Qt log while alive.
class MessageCatcher
{
public:
    MessageCatcher()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&MessageCatcher::handler);
    }
    ~MessageCatcher() { qInstallMessageHandler(m_previous); }
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages().append(text);
    }

    QtMessageHandler m_previous = nullptr;
};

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

// Elements marked deleted are not written: the file of a mesh holding some is byte for byte that
// of the same mesh collected, in every format, and the mesh itself is left uncollected. The grid
// loses face 3 with the vertex 8 it leaves alone, and vertex 0 with face 0 (walking face 0 from its
// stored halfedge would never end).
TEST(MeshImportExport, DeletedElementsAreNotWritten)
{
    const auto markedGrid = [] {
        const SharedPointer<Mesh> grid = FacetryTest::quadGrid();
        grid->deleteFace(FaceHandle(3), true);
        grid->deleteVertex(VertexHandle(0), true);
        return grid;
    };
    const SharedPointer<Mesh> marked = markedGrid();
    const SharedPointer<Mesh> collected = markedGrid();
    collected->collectGarbage();
    ASSERT_EQ(collected->faceCount(), 2);
    ASSERT_EQ(collected->vertexCount(), 7);

    FacetryTest::TemporaryDirectory directory;
    // OBJ has no binary form.
    for (const char *extension : {"obj", "off", "om", "ply", "stl"}) {
        for (const bool binary : {false, true}) {
            if (binary && std::string(extension) == "obj")
                continue;
            SCOPED_TRACE(std::string(extension) + (binary ? " binary" : " text"));
            ImportExportOptions options;
            options.set(ImportExportOptions::Binary, binary);
            const std::string markedFile = directory.file(std::string("marked.") + extension);
            const std::string collectedFile = directory.file(std::string("collected.") + extension);
            ASSERT_TRUE(MeshImportExport::write(marked, markedFile, options));
            ASSERT_TRUE(MeshImportExport::write(collected, collectedFile, options));
            const std::string expected = fileStart(collectedFile, 1 << 20);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(fileStart(markedFile, 1 << 20), expected);
        }
    }
    EXPECT_EQ(marked->faceCount(), 4);
    EXPECT_EQ(marked->vertexCount(), 9);
    EXPECT_TRUE(marked->faceStatus(0).deleted());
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

// Files that hung, crashed or exhausted memory in OpenMesh's readers: each now gives the empty
// mesh and one warning naming the file and the reason, and never reaches the reader.
TEST(MeshImportExport, MalformedFilesAreRefusedWithAMessage)
{
    struct Case
    {
        const char *fileName;
        std::string bytes;
        const char *reason;
    };
    const std::string vertices = "element vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\n";
    const Case cases[] = {
        // The PLY reader looped for ever at the end of a header without end_header...
        {"endless.ply", "ply\nformat ascii 1.0\n" + vertices, "no end_header"},
        // ... and crashed on a property after a mangled element keyword.
        {"mangled.ply",
            "ply\nformat ascii 1.0\neleMent vertex 3\nproperty float x\n"
            "property float y\nproperty float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n",
            "unknown keyword 'eleMent'"},
        // The OFF reader ran for minutes over counts far beyond the file...
        {"overflow.off", "OFF\n4 66666666666666666662 4\n", "three counts"},
        {"far.off", "OFF\n4 666666662 4\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n", "666666662 faces"},
        {"corners.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4000000000 0 1 2\n", "ends in face 1"},
        // ... and exhausted memory on 9 bytes whose counts read as 2^32 - 1.
        {"nine.off", "OFF\n-1 -1", "three counts"},
        // The STL reader took the count of a text file forced binary on trust.
        {"text.stlb", "solid x\nendsolid x\n" + std::string(80, ' '), "triangle count"},
        // The OBJ reader failed on a corner without a vertex index.
        {"corner.obj", "v 0 0 0\nvt 0 0\nf /1 1/1 1/1\n", "face corner '/1'"},
        // Walking the face of an OM file whose links do not close never ended.
        {"loop.om", omTriangle(true), "connectivity it stores is broken"},
    };
    FacetryTest::TemporaryDirectory directory;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::string fileName = directory.file(c.fileName);
        writeFile(fileName, c.bytes);
        ImportExportOptions options;
        SharedPointer<Mesh> read;
        QStringList messages;
        {
            MessageCatcher catcher;
            read = MeshImportExport::read(fileName, options);
            messages = MessageCatcher::messages();
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(read->vertexCount(), 0);
        EXPECT_EQ(read->faceCount(), 0);
        ASSERT_EQ(messages.size(), 1);
        const std::string message = messages.front().toStdString();
        EXPECT_NE(message.find("'" + fileName + "' was not read"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

// Hand-written files in the forms the check must let through read as they always did: a
// triangle (or a quad) in every format, text and binary.
TEST(MeshImportExport, HandWrittenFilesOfEveryFormatStillRead)
{
    const std::string triangleText = "0 0 0\n1 0 0\n0 1 0\n";
    std::string binaryOff
        = "OFF BINARY\n" + bytesOf<uint32_t>(3) + bytesOf<uint32_t>(1) + bytesOf<uint32_t>(0);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        binaryOff += bytesOf(value);
    for (uint32_t value : {3u, 0u, 1u, 2u})
        binaryOff += bytesOf(value);

    const std::string plyHeader = "element vertex 3\nproperty float x\nproperty float y\n"
                                  "property float z\nelement face 1\n"
                                  "property list uchar int vertex_indices\nend_header\n";
    std::string littleEndianPly = "ply\nformat binary_little_endian 1.0\n" + plyHeader;
    std::string bigEndianPly = "ply\nformat binary_big_endian 1.0\n" + plyHeader;
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) {
        littleEndianPly += bytesOf(value);
        bigEndianPly += bigEndianBytesOf(value);
    }
    littleEndianPly
        += std::string("\3") + bytesOf<int32_t>(0) + bytesOf<int32_t>(1) + bytesOf<int32_t>(2);
    bigEndianPly += std::string("\3") + std::string("\0\0\0\0\0\0\0\1\0\0\0\2", 12);

    // An 80-byte header, the count, then per triangle a normal, three corners and 2 spare bytes.
    std::string binaryStl = std::string(80, ' ') + bytesOf<uint32_t>(1);
    for (float value : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        binaryStl += bytesOf(value);
    binaryStl += std::string(2, '\0');
    const std::string textStl = "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n";

    struct Case
    {
        const char *fileName;
        std::string bytes;
        int vertices;
        int faces;
    };
    const Case cases[] = {
        {"triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3, 1},
        {"quad.off", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n", 4, 1},
        {"crlf.off", "OFF\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n", 3, 1},
        {"colours.off", "COFF\n3 1 0\n0 0 0 1 0 0\n1 0 0 0 1 0\n0 1 0 0 0 1\n3 0 1 2 1 1 1\n", 3,
            1},
        {"normals.off", "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n3 0 1 2\n", 3, 1},
        {"binary.off", binaryOff, 3, 1},
        {"text.ply",
            "ply\nformat ascii 1.0\ncomment by hand\nobj_info test\n" + plyHeader + triangleText
                + "3 0 1 2\n",
            3, 1},
        {"little.ply", littleEndianPly, 3, 1},
        {"big.ply", bigEndianPly, 3, 1},
        {"text.stl", textStl, 3, 1},
        {"text.stla", textStl, 3, 1},
        {"binary.stl", binaryStl, 3, 1},
        {"binary.stlb", binaryStl, 3, 1},
        {"triangle.om", omTriangle(), 3, 1},
    };
    FacetryTest::TemporaryDirectory directory;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::string fileName = directory.file(c.fileName);
        writeFile(fileName, c.bytes);
        ImportExportOptions options;
        MessageCatcher catcher;
        const SharedPointer<Mesh> read = MeshImportExport::read(fileName, options);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->vertexCount(), c.vertices);
        EXPECT_EQ(read->faceCount(), c.faces);
        for (const QString &message : MessageCatcher::messages())
            EXPECT_FALSE(message.contains("was not read")) << message.toStdString();
    }
}

// Attributes the options ask for go to the elements the reader names: a face the kernel refused
// (index out of range, a corner twice), a vertex an OBJ corner names beyond the file's vertices,
// float colours beyond 1. OpenMesh wrote them through invalid handles (an assertion, or memory
// out of bounds) and converted the colours to bytes out of range.
TEST(MeshImportExport, AttributesOfElementsTheKernelRefusedAreDropped)
{
    ImportExportOptions colours;
    colours.set(ImportExportOptions::VertexColor);
    colours.set(ImportExportOptions::FaceColor);
    ImportExportOptions coordinates;
    coordinates.set(ImportExportOptions::VertexTexCoord);
    coordinates.set(ImportExportOptions::VertexNormal);
    struct Case
    {
        const char *fileName;
        std::string bytes;
        ImportExportOptions options;
        int vertices;
        int faces;
        bool redFirstFace;
    };
    const Case cases[] = {
        // Faces 2 and 3 are refused; their colours have nowhere to go. The vertex colours and
        // the first face's are floats beyond 1: (1.5, 0, 0) clamps to (1, 0, 0), red 255.
        {"colours.off",
            "COFF\n3 3 0\n0 0 0 3.0 0 0 1\n1 0 0 0 2.5 0\n0 1 0 0 0 1\n3 0 1 2 1.5 0 0\n"
            "3 0 1 9 0 1 0\n3 0 0 1 0 0 1\n",
            colours, 3, 1, true},
        {"colours.ply",
            "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
            "property float z\nelement face 2\nproperty list uchar int vertex_indices\n"
            "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n"
            "0 0 0\n1 0 0\n0 1 0\n3 0 1 2 255 0 0\n3 0 1 7 0 255 0\n",
            colours, 3, 1, true},
        // Corner 5 names no vertex; its texture coordinate and normal are dropped.
        {"coordinates.obj",
            "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
            "f 1/1/1 2/1/1 5/1/1\n",
            coordinates, 3, 1, false},
    };
    FacetryTest::TemporaryDirectory directory;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::string fileName = directory.file(c.fileName);
        writeFile(fileName, c.bytes);
        ImportExportOptions options = c.options;
        const SharedPointer<Mesh> read = MeshImportExport::read(fileName, options);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->vertexCount(), c.vertices);
        EXPECT_EQ(read->faceCount(), c.faces);
        if (c.redFirstFace) {
            const MeshKernel &kernel = read->getMeshData().data();
            EXPECT_EQ(kernel.color(OpenMesh::FaceHandle(0)), OpenMesh::Vec3uc(255, 0, 0));
        }
    }
}
