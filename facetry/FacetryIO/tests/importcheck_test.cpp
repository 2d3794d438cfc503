#include "FacetryImportCheck.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Binary files are put together value by value: 32-bit integers and floats in the machine's
// byte order (which is what OpenMesh's OFF and STL readers take; the machines we build for are
// little endian) or in big-endian order for PLY's binary_big_endian.
class Bytes
{
public:
    Bytes &text(const std::string &text)
    {
        m_bytes += text;
        return *this;
    }
    Bytes &u8(uint8_t value)
    {
        m_bytes += static_cast<char>(value);
        return *this;
    }
    Bytes &u16(uint16_t value) { return raw(&value, sizeof value); }
    Bytes &u32(uint32_t value) { return raw(&value, sizeof value); }
    Bytes &i32(int32_t value) { return raw(&value, sizeof value); }
    Bytes &f32(float value) { return raw(&value, sizeof value); }
    Bytes &u32s(std::initializer_list<uint32_t> values)
    {
        for (uint32_t value : values)
            u32(value);
        return *this;
    }
    Bytes &f32s(std::initializer_list<float> values)
    {
        for (float value : values)
            f32(value);
        return *this;
    }
    Bytes &bigEndianF32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bigEndianU32(bits);
    }
    Bytes &bigEndianU32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            u8(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Bytes &zeros(size_t count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    const std::string &str() const { return m_bytes; }

private:
    Bytes &raw(const void *value, size_t size)
    {
        m_bytes.append(static_cast<const char *>(value), size);
        return *this;
    }

    std::string m_bytes;
};

std::string checkOff(const std::string &bytes, const ImportExportOptions &options = {})
{
    return ImportCheck::checkOff(bytes.data(), bytes.size(), options);
}

std::string checkPly(const std::string &bytes)
{
    return ImportCheck::checkPly(bytes.data(), bytes.size());
}

std::string checkStl(const std::string &bytes, ImportCheck::Format format)
{
    return ImportCheck::checkStl(bytes.data(), bytes.size(), format);
}

std::string checkOm(const std::string &bytes)
{
    return ImportCheck::checkOm(bytes.data(), bytes.size());
}

// A refusal case: the bytes and a part of the reason the check must give.
struct Refusal
{
    const char *what;
    std::string bytes;
    const char *reason;
};

// The triangle (0,0,0) (1,0,0) (0,1,0) as a text OFF body after its counts line.
const std::string offTriangle = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

// The PLY header lines of three float vertices and faces with a uchar/int vertex list.
const std::string plyElements = "element vertex 3\nproperty float x\nproperty float y\n"
                                "property float z\nelement face 1\n"
                                "property list uchar int vertex_indices\n";
const std::string plyAscii = "ply\nformat ascii 1.0\n";
const std::string plyTriangle = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

// The same triangle's binary data, little endian.
std::string plyBinaryTriangle()
{
    return Bytes().f32s({0, 0, 0, 1, 0, 0, 0, 1, 0}).u8(3).u32s({0, 1, 2}).str();
}

} // namespace

TEST(ImportCheck, FormatFollowsTheExtensionOnly)
{
    struct Case
    {
        const char *fileName;
        ImportCheck::Format format;
    };
    const Case cases[] = {
        {"mesh.obj", ImportCheck::Format::Obj},
        {"/some/dir/MESH.OBJ", ImportCheck::Format::Obj},
        {"mesh.off", ImportCheck::Format::Off},
        {"mesh.om", ImportCheck::Format::Om},
        {"mesh.Ply", ImportCheck::Format::Ply},
        {"mesh.stl", ImportCheck::Format::Stl},
        {"mesh.stla", ImportCheck::Format::StlAscii},
        {"mesh.stlb", ImportCheck::Format::StlBinary},
        // OpenMesh would hand these to a reader whose extension list merely contains the text.
        {"mesh.st", ImportCheck::Format::Unknown},
        {"mesh.", ImportCheck::Format::Unknown},
        {"mesh.o", ImportCheck::Format::Unknown},
        {"off", ImportCheck::Format::Unknown},
        {"dir.obj/mesh", ImportCheck::Format::Unknown},
        {"mesh.xyz", ImportCheck::Format::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportCheck::formatOf(c.fileName), c.format) << c.fileName;
}

TEST(ImportCheck, OffFormsTheReaderTakesPass)
{
    const std::string cases[] = {
        "OFF\n3 1 0\n" + offTriangle,
        "OFF\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
        // Counts after blank lines, the last line without its end.
        "OFF\n\n\n3 1 3\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2",
        // Number forms a stream reads whole.
        "OFF\n3 1 0\n+0 -0. .5\n1e0 0.0 -1.5E-3\n0 1 3.4e38\n3 0 1 +2\n",
        // Colours and texture coordinates sit on the rest of the vertex line, normals follow the
        // position, a COFF face's colour the corners.
        "COFF\n3 1 0\n0 0 0 1 0 0\n1 0 0 0 1 0 1\n0 1 0 255 0 0\n3 0 1 2 0.5 0.5 0.5\n",
        "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0\n0 0 1\n0 1 0 0 0 1\n3 0 1 2\n",
        "STOFF\n3 1 0\n0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\n3 0 1 2\n",
        "STCNOFF\n3 1 0\n0 0 0 0 0 1 1 0 0 0 0\n1 0 0 0 0 1\n0 1 0 0 0 1\n3 0 1 2 7\n",
        // A quad and an empty face; the edge count is not checked against anything.
        "OFF\n4 2 99\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n0\n",
        "OFF\n0 0 0\n",
    };
    for (const std::string &bytes : cases)
        EXPECT_EQ(checkOff(bytes), "") << bytes;
}

// Counts are taken apart from the reader's own checks, which it does not make: each of these
// hung, crashed or exhausted memory in the reader, or made it read faces out of step.
TEST(ImportCheck, OffFilesTheReaderMisreadsAreRefused)
{
    const Refusal cases[] = {
        // The reported files: a face count beyond 2^32, one far beyond the file (the reader
        // loops over it for minutes), and a 9-byte file whose counts read as 2^32 - 1.
        {"count overflow", "OFF\n4 66666666666666666662 4\n", "three counts"},
        {"count beyond file", "OFF\n4 666666662 4\n", "666666662 faces"},
        {"nine bytes", "OFF\n-1 -1", "three counts"},
        {"huge vertex count", "OFF\n4294967295 0 0\n", "4294967295 vertices"},
        // 3 vertices of 3 words and a face of at least one word need 2 * 10 = 20 bytes after
        // the counts, a white space and a digit per word; these 19 hold only the vertices.
        {"one word short", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n", "more than the 19 bytes"},
        {"corner count beyond file", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4000000000 0 1 2\n",
            "ends in face 1"},
        {"vertex cut short", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1\n\n\n\n\n\n\n\n\n\n\n\n\n",
            "ends in vertex 3"},
        {"two counts", "OFF\n3 1\n" + offTriangle, "three counts"},
        {"four counts", "OFF\n3 1 0 7\n" + offTriangle, "three counts"},
        {"counts across lines", "OFF\n3 1\n0\n" + offTriangle, "three counts"},
        {"counts on the keyword line", "OFF 3 1 0\n" + offTriangle, "more than the OFF keyword"},
        {"comment before counts", "OFF\n# made by hand\n3 1 0\n" + offTriangle, "comment"},
        {"comment between vertices", "OFF\n3 1 0\n0 0 0\n# x\n1 0 0\n0 1 0\n3 0 1 2\n", "'#'"},
        {"four dimensions", "4OFF\n3 1 0\n0 0 0 1\n1 0 0 1\n0 1 0 1\n3 0 1 2\n", "4OFF"},
        {"n dimensions", "nOFF\n3\n3 1 0\n" + offTriangle, "nOFF"},
        {"lower case", "off\n3 1 0\n" + offTriangle, "not the OFF keyword"},
        {"blank first line", "\nOFF\n3 1 0\n" + offTriangle, "not the OFF keyword"},
        {"keyword run on", "OFFX\n3 1 0\n" + offTriangle, "more than the OFF keyword"},
        {"binary two spaces", "OFF  BINARY\n", "more than the OFF keyword"},
        {"prefixes out of order", "NCOFF\n3 1 0\n" + offTriangle, "not the OFF keyword"},
        {"only the keyword", "OFF", "ends before its counts"},
        {"long first line", "OFF" + std::string(300, ' ') + "\n3 1 0\n" + offTriangle,
            "longer than 256"},
        {"not a number", "OFF\n3 1 0\n0 0 nan\n1 0 0\n0 1 0\n3 0 1 2\n", "'nan'"},
        {"beyond float", "OFF\n3 1 0\n0 0 1e39\n1 0 0\n0 1 0\n3 0 1 2\n", "'1e39'"},
        {"hexadecimal", "OFF\n3 1 0\n0 0 0x1\n1 0 0\n0 1 0\n3 0 1 2\n", "'0x1'"},
        {"negative index", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 -2\n", "'-2'"},
        {"fractional index", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2.0\n", "'2.0'"},
        {"colour without C", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 255 0 0\n",
            "without the C of COFF"},
    };
    for (const Refusal &c : cases) {
        const std::string reason = checkOff(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// Binary OFF: counts, then per vertex 3 floats, 3 more for N, 2 for ST and 3 integers for C (4
// when alpha is asked for); per face its corner count and indices, and a colour of 3 (or 4)
// integers only when face colours are asked for.
TEST(ImportCheck, BinaryOffIsWalkedAsTheReaderConsumesIt)
{
    auto file = [](const std::string &keyword, int vertexWords, int faceWords, uint32_t corners) {
        Bytes bytes;
        bytes.text(keyword + " BINARY\n").u32s({3, 2, 0});
        for (int v = 0; v < 3; ++v) {
            bytes.f32s({float(v), 0, 0});
            for (int k = 0; k < vertexWords; ++k)
                bytes.u32(7);
        }
        for (int f = 0; f < 2; ++f) {
            bytes.u32(corners).u32s({0, 1, 2});
            for (int k = 0; k < faceWords; ++k)
                bytes.u32(9);
        }
        return bytes.str();
    };
    ImportExportOptions none;
    ImportExportOptions faceColours;
    faceColours.set(ImportExportOptions::FaceColor);
    ImportExportOptions faceColoursAlpha = faceColours;
    faceColoursAlpha.set(ImportExportOptions::ColorAlpha);

    struct Case
    {
        std::string bytes;
        ImportExportOptions options;
        bool accepted;
    };
    const Case cases[] = {
        {file("OFF", 0, 0, 3), none, true},
        {file("NOFF", 3, 0, 3), none, true},
        {file("STOFF", 2, 0, 3), none, true},
        {file("COFF", 3, 0, 3), none, true},
        {file("COFF", 3, 3, 3), faceColours, true},
        {file("COFF", 4, 4, 3), faceColoursAlpha, true},
        {file("STCNOFF", 8, 3, 3), faceColours, true},
        // The same files under other options: the reader would take the face colours it
        // expects from the next face's corners, and run out of bytes.
        {file("COFF", 3, 0, 3), faceColours, false},
        {file("COFF", 3, 3, 3), faceColoursAlpha, false},
        // A corner count beyond the file (the reader loops over it).
        {file("OFF", 0, 0, 0x7fffffff), none, false},
    };
    for (const Case &c : cases) {
        const std::string reason = checkOff(c.bytes, c.options);
        EXPECT_EQ(reason.empty(), c.accepted) << c.bytes.substr(0, 12) << ": " << reason;
    }

    // Counts beyond the bytes: 2 vertices of 12 bytes and a face of at least 4 need 28 bytes.
    const std::string cut = Bytes().text("OFF BINARY\n").u32s({2, 1, 0}).zeros(27).str();
    EXPECT_NE(checkOff(cut).find("more than the 27 bytes"), std::string::npos) << checkOff(cut);
    EXPECT_EQ(checkOff(Bytes().text("OFF BINARY\n").u32s({2, 1, 0}).zeros(28).str()), "");
    EXPECT_NE(checkOff("OFF BINARY\n\1\0\0").find("ends before its counts"), std::string::npos);
}

TEST(ImportCheck, PlyFormsTheReaderTakesPass)
{
    const std::string cases[] = {
        plyAscii + plyElements + "end_header\n" + plyTriangle,
        "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\n"
        "property float z\r\nelement face 1\r\nproperty list uchar int vertex_indices\r\n"
        "end_header\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
        // Comments and object information anywhere in the header.
        "ply\nformat ascii 1.0\ncomment made by hand\nobj_info any words 1 2\n" + plyElements
            + "comment last\nend_header\n" + plyTriangle,
        // Every type name and alias; lists counted by uint8, uint16 and int.
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float32 x\nproperty float64 y\n"
        "property double z\nproperty int8 a\nproperty uint8 b\nproperty int16 c\n"
        "property uint16 d\nproperty int32 e\nproperty uint32 f\nproperty char g\n"
        "property short h\nproperty ushort i\nproperty uint j\nproperty double k\n"
        "element face 1\nproperty list uint16 uint vertex_index\nend_header\n"
        "0 0 0 -128 255 -32768 65535 -2147483648 4294967295 127 32767 0 0 0\n"
        "1 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 1 0 0 0 0 0 0 0 0 0 0 0 1e308\n3 0 1 2\n",
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list int int32 vertex_indices\nend_header\n"
            + plyTriangle,
        // Colours, normals, texture coordinates; face colours after the vertex list.
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
        "property float s\nproperty float t\nproperty uchar red\nproperty uchar green\n"
        "property uchar blue\nelement face 1\nproperty list uchar int vertex_indices\n"
        "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n"
        "0 0 0 0 0 1 0 0 255 0 0\n1 0 0 0 0 1 1 0 0 255 0\n0 1 0 0 0 1 0 1 0 0 255\n"
        "3 0 1 2 9 9 9\n",
        // Elements the reader does not know, before and after; an empty list it skips.
        "ply\nformat ascii 1.0\nelement material 2\nproperty float shine\nproperty int id\n"
            + plyElements
            + "property list uchar float texcoord\nelement edge 1\nproperty int a\n"
              "property list uchar int more\nend_header\n1.5 1\n2.5 2\n0 0 0\n1 0 0\n0 1 0\n"
              "3 0 1 2 0\n0 0\n",
        plyAscii + "element vertex 0\nelement face 0\nend_header\n",
    };
    for (const std::string &bytes : cases)
        EXPECT_EQ(checkPly(bytes), "") << bytes;

    const std::string binaryLittle = "ply\nformat binary_little_endian 1.0\n" + plyElements
        + "end_header\n" + plyBinaryTriangle();
    EXPECT_EQ(checkPly(binaryLittle), "");
    const std::string crlf = "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 3\r\n"
                             "property float x\r\nproperty float y\r\nproperty float z\r\n"
                             "element face 1\r\nproperty list uchar int vertex_indices\r\n"
                             "end_header\r\n"
        + plyBinaryTriangle();
    EXPECT_EQ(checkPly(crlf), "");
    Bytes bigEndian;
    bigEndian.text("ply\nformat binary_big_endian 1.0\ncomment not last\n" + plyElements
        + "property list uint16 ushort flags\nend_header\n");
    for (float value : {0, 0, 0, 1, 0, 0, 0, 1, 0})
        bigEndian.bigEndianF32(value);
    // The reader skips the flags list as one 2-byte item: an empty list with its 2-byte count.
    bigEndian.u8(3).bigEndianU32(0).bigEndianU32(1).bigEndianU32(2).u8(0).u8(0);
    EXPECT_EQ(checkPly(bigEndian.str()), "");
}

TEST(ImportCheck, PlyFilesTheReaderMisreadsAreRefused)
{
    const Refusal cases[] = {
        // The reported files: a header that never ends (the reader loops at the file's end)
        // and a mangled keyword, after which the reader appends properties to no element.
        {"no end_header", plyAscii + plyElements, "no end_header"},
        {"no end_header before data", plyAscii + plyElements + plyTriangle,
            "line 9 of its PLY header starts with the unknown keyword '0'"},
        {"mangled keyword", plyAscii + "eleMent vertex 3\nproperty float x\nend_header\n",
            "unknown keyword 'eleMent'"},
        {"property before element", plyAscii + "property float x\nend_header\n",
            "before any element"},
        {"header beyond bound",
            plyAscii + plyElements + std::string(70000, '\n') + "end_header\n" + plyTriangle,
            "within its first 65536 bytes"},
        {"no magic", "PLY\nformat ascii 1.0\nend_header\n", "'ply'"},
        {"wrong version", "ply\nformat ascii 2.0\nend_header\n", "format"},
        {"unknown format", "ply\nformat binary 1.0\nend_header\n", "unknown format 'binary'"},
        {"unknown type", plyAscii + "element vertex 1\nproperty float33 x\nend_header\n1\n",
            "unknown type 'float33'"},
        {"name first", plyAscii + "element vertex 1\nproperty x float\nend_header\n1\n",
            "unknown type 'x'"},
        {"list count the reader loops on",
            plyAscii
                + "element face 1\nproperty list uint int vertex_indices\nend_header\n"
                  "3 0 1 2\n",
            "list counts"},
        {"list count float",
            plyAscii + "element face 1\nproperty list float int vertex_indices\nend_header\n",
            "list counts"},
        {"short property line", plyAscii + "element vertex 1\nproperty float\nend_header\n",
            "'property <type> <name>'"},
        {"element without count", plyAscii + "element vertex\nend_header\n", "'element"},
        {"negative element count", plyAscii + "element vertex -1\nend_header\n", "'element"},
        {"second vertex element", plyAscii + plyElements + "element vertex 1\nend_header\n",
            "second vertex element"},
        {"property twice", plyAscii + "element vertex 1\nproperty float x\nproperty float x\n",
            "twice"},
        {"end_header with more", plyAscii + plyElements + "end_header now\n" + plyTriangle,
            "more than the end_header"},
        {"obj_info with keyword", plyAscii + "obj_info element count\n" + plyElements, "obj_info"},
        {"rows without properties", plyAscii + "element vertex 3\nend_header\n", "no properties"},
        {"face property before list",
            plyAscii
                + "element face 1\nproperty uchar flags\n"
                  "property list uchar int vertex_indices\nend_header\n1 3 0 1 2\n",
            "before the vertex list"},
        {"float vertex indices",
            plyAscii + "element face 1\nproperty list uchar float vertex_indices\nend_header\n",
            "non-integer"},
        {"double colour",
            plyAscii + "element vertex 1\nproperty float x\nproperty double red\nend_header\n",
            "double"},
        // 3 rows of 3 words need 2 * 9 - 1 = 17 bytes; 16 are there.
        {"rows beyond file",
            plyAscii
                + "element vertex 3\nproperty float x\nproperty float y\n"
                  "property float z\nend_header\n0 0 0\n1 0 0\n0 1\n",
            "more than the 16 bytes"},
        {"vertex count beyond file",
            plyAscii + "element vertex 4000000000\nproperty float x\nend_header\n0\n",
            "4000000000 rows"},
        {"corners beyond file",
            plyAscii + plyElements + "end_header\n0 0 0\n1 0 0\n0 1 0\n255 0 1 2\n", "cut short"},
        {"list count beyond its type",
            plyAscii + plyElements + "end_header\n0 0 0\n1 0 0\n0 1 0\n256 0 1 2\n", "'256'"},
        {"text in a value", plyAscii + plyElements + "end_header\n0 0 x\n1 0 0\n0 1 0\n3 0 1 2\n",
            "'x' where the reader expects a float"},
        {"fraction in an integer",
            plyAscii
                + "element vertex 1\nproperty float x\nproperty uchar red\nend_header\n"
                  "0 1.5\n",
            "'1.5'"},
        {"colour beyond int",
            plyAscii
                + "element vertex 1\nproperty float x\nproperty uint red\nend_header\n"
                  "0 4294967295\n",
            "'4294967295'"},
        {"list the reader cannot skip",
            plyAscii + plyElements + "property list uchar float texcoord\nend_header\n"
                + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2 6 0 0 1 0 0 1\n",
            "cannot skip"},
    };
    for (const Refusal &c : cases) {
        const std::string reason = checkPly(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// The binary reader finds its data 12 bytes after the end of the last word before
// "end_header" (14 when a "\r\n" follows that word); where the header's own end differs, the
// data would be read a byte early or late.
TEST(ImportCheck, BinaryPlyIsWalkedAsTheReaderConsumesIt)
{
    const std::string format = "ply\nformat binary_little_endian 1.0\n";
    const std::string vertices = "element vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\nelement face 1\n"
                                 "property list uchar int vertex_indices";
    const Refusal cases[] = {
        {"comment before end",
            format + vertices + "\ncomment x\nend_header\n" + plyBinaryTriangle(),
            "start of the binary data"},
        {"trailing space", format + vertices + " \nend_header\n" + plyBinaryTriangle(),
            "start of the binary data"},
        {"blank line before end", format + vertices + "\n\nend_header\n" + plyBinaryTriangle(),
            "start of the binary data"},
        {"mixed line ends", format + vertices + "\r\nend_header\n" + plyBinaryTriangle(),
            "start of the binary data"},
        {"integer coordinates",
            format + "element vertex 1\nproperty int x\nend_header\n" + Bytes().i32(0).str(),
            "integer type"},
        // 3 vertices of 12 bytes do not fit in 30; the face's 3 corners not in the 7 after them.
        {"data cut short", format + vertices + "\nend_header\n" + plyBinaryTriangle().substr(0, 30),
            "3 rows, more than the 30 bytes"},
        {"corners cut short",
            format + vertices + "\nend_header\n" + plyBinaryTriangle().substr(0, 44),
            "3 corners, more than the rest"},
        {"corners beyond file",
            format + "element face 1\nproperty list int int vertex_indices\nend_header\n"
                + Bytes().i32(0x7fffffff).u32s({0, 1, 2}).str(),
            "2147483647 corners"},
        {"negative corner count",
            format + "element face 1\nproperty list int int vertex_indices\nend_header\n"
                + Bytes().i32(-1).u32s({0, 1, 2}).str(),
            "-1 corners"},
        // The reader skips one 4-byte item where the list takes 1 + 4 * count bytes.
        {"list the reader cannot skip",
            format + vertices + "\nproperty list uchar float texcoord\nend_header\n"
                + plyBinaryTriangle() + Bytes().u8(0).str() + std::string(8, '\0'),
            "cannot skip"},
    };
    for (const Refusal &c : cases) {
        const std::string reason = checkPly(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

TEST(ImportCheck, StlSizeAndKeywordDecide)
{
    auto binary = [](uint32_t count, size_t triangles) {
        return Bytes().text("solid but binary").zeros(64).u32(count).zeros(50 * triangles).str();
    };
    const std::string text = "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                             "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n";
    using Format = ImportCheck::Format;
    struct Case
    {
        const char *what;
        std::string bytes;
        Format format;
        const char *reason; // empty when accepted
    };
    const Case cases[] = {
        {"binary", binary(2, 2), Format::Stl, ""},
        {"binary forced", binary(2, 2), Format::StlBinary, ""},
        {"empty binary", binary(0, 0), Format::StlBinary, ""},
        {"text", text, Format::Stl, ""},
        {"text forced", text, Format::StlAscii, ""},
        {"text in capitals after blanks", "\n  \tSOLID x\nendsolid x\n", Format::Stl, ""},
        // A count the reader would take on trust: it reads 2^32 - 1 triangles from 50 bytes.
        {"count beyond file", binary(0xffffffff, 1), Format::StlBinary,
            "count 4294967295 needs 214748364834 bytes"},
        {"binary cut short", binary(2, 1), Format::StlBinary,
            "needs 184 bytes, but the file has 134"},
        {"text forced binary", text, Format::StlBinary, "triangle count"},
        {"short", "solid", Format::StlBinary, "shorter than the 84-byte"},
        {"binary forced text", Bytes().zeros(80).u32(0).str(), Format::StlAscii, "'solid'"},
        {"neither", Bytes().text("mesh").zeros(76).u32(3).zeros(50).str(), Format::Stl,
            "no text STL"},
    };
    for (const Case &c : cases) {
        const std::string reason = checkStl(c.bytes, c.format);
        if (std::string(c.reason).empty())
            EXPECT_EQ(reason, "") << c.what;
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// A triangle in OpenMesh's format as its writer lays it out: the 16-byte header ("OM", the
// mesh kind, version 2.2 = 2 << 5 | 2, then 3 vertices, 1 face, 3 edges), then chunks whose
// 16-bit header holds the name flag (bit 1), entity (bits 2-4), type (5-8), signed (9) and float
// (10) flags, dimension - 1 (11-13) and value size (14-15): the positions (0x1600: vertex,
// position, 3 floats), each edge's two halfedges as next halfedge, end vertex and face in bytes
// (0x16f8), each vertex's outgoing halfedge (0x06e0), the face's halfedge (0x06e8), the end
// mark (0x001c). Halfedges 0, 2, 4 run 0 -> 1 -> 2 -> 0 around the face, 1, 5, 3 the other
// way along the border (face -1).
Bytes omTriangle(uint8_t version = 0x42)
{
    Bytes bytes;
    bytes.text("OMP").u8(version).u32s({3, 1, 3});
    bytes.u16(0x1600).f32s({0, 0, 0, 1, 0, 0, 0, 1, 0});
    bytes.u16(0x16f8);
    for (int value : {2, 1, 0, 5, 0, -1, 4, 2, 0, 1, 1, -1, 0, 0, 0, 3, 2, -1})
        bytes.u8(static_cast<uint8_t>(value));
    bytes.u16(0x06e0).u8(5).u8(1).u8(3);
    bytes.u16(0x06e8).u8(0);
    return bytes;
}

TEST(ImportCheck, OmHeaderAndChunksAreChecked)
{
    const std::string end = Bytes().u16(0x001c).str();
    EXPECT_EQ(checkOm(omTriangle().str() + end), "");
    // Without the end mark the reader reads chunks to the end of the file.
    EXPECT_EQ(checkOm(omTriangle().str()), "");
    // Face normals as doubles (0x5628: face, normal, 3 values of size field 1), a named int32_t
    // vertex property (0x00c2: named, vertex, custom) of 3 * 4 bytes, colours of 3 bytes.
    const std::string extras = Bytes()
                                   .u16(0x5628)
                                   .zeros(24)
                                   .u16(0x00c2)
                                   .u8(4)
                                   .text("heat")
                                   .u8(7)
                                   .text("int32_t")
                                   .u32(12)
                                   .zeros(12)
                                   .u16(0x1080)
                                   .zeros(9)
                                   .str();
    EXPECT_EQ(checkOm(omTriangle().str() + extras + end), "");

    auto header
        = [](char kind, uint8_t version, uint32_t vertices, uint32_t faces, uint32_t edges) {
              return Bytes()
                  .text("OM")
                  .u8(static_cast<uint8_t>(kind))
                  .u8(version)
                  .u32s({vertices, faces, edges});
          };
    auto custom = [](const std::string &name, const std::string &type, uint32_t size) {
        return Bytes()
            .u16(0x00c2)
            .u8(static_cast<uint8_t>(name.size()))
            .text(name)
            .u8(static_cast<uint8_t>(type.size()))
            .text(type)
            .u32(size)
            .zeros(size)
            .str();
    };
    const std::string triangle = omTriangle().str();
    const Refusal cases[] = {
        {"short", "OM", "shorter than the 16-byte header"},
        {"magic", "MO" + header('P', 0x42, 0, 0, 0).str().substr(2), "'OM'"},
        {"kind", header('X', 0x42, 0, 0, 0).str(), "unknown kind of mesh 'X'"},
        {"version 2.3", header('P', 0x43, 0, 0, 0).str(), "version 2.3"},
        {"version 7.31", header('T', 0xff, 0, 0, 0).str(), "version 7.31"},
        {"version 1.2", omTriangle(0x22).str() + end, "only versions 2.0 to 2.2"},
        // 3 * 12 + 1 + 3 * 6 = 55 bytes at least after the header.
        {"counts beyond file", header('T', 0x42, 3, 1, 3).zeros(54).str(),
            "more than its 54 bytes"},
        {"huge counts", header('P', 0x42, 0xffffffff, 0xffffffff, 0xffffffff).str(),
            "4294967295 vertices"},
        // The triangle's chunks end at byte 16 + 38 + 20 + 5 + 3 = 82.
        {"chunk cut short", triangle + Bytes().u16(0x1080).zeros(8).str(), "byte 82 is cut short"},
        {"unknown entity", triangle + Bytes().u16(0x000c).str(),
            "byte 82 names the unknown entity 3"},
        // Vertex colours of four bytes (0x1880): the reader asserts on anything but three.
        {"colour with alpha", triangle + Bytes().u16(0x1880).zeros(12).str(),
            "form the reader does not take"},
        {"position of two values", triangle + Bytes().u16(0x0e00).zeros(24).str(),
            "form the reader does not take"},
        {"string property", triangle + custom("label", "std::string", 12), "'std::string'"},
        {"library property", triangle + custom("texture_ids", "int32_t", 12), "'texture_ids'"},
        {"kernel property", triangle + custom("v:points", "Vec3f", 36), "'v:points'"},
        {"property size", triangle + custom("heat", "float", 8), "does not match its elements"},
        // The halfedge links start at byte 56 (the chunk's header at 54): halfedge 0 ends at a
        // vertex 9 of 3.
        {"link out of range", std::string(triangle).replace(57, 1, "\x09"),
            "byte 54 links element 0 to 9"},
        {"repeated chunk", triangle + Bytes().u16(0x1600).zeros(36).str(),
            "byte 82 repeats an earlier chunk"},
        {"faces before halfedges",
            triangle.substr(0, 54) + Bytes().u16(0x06e8).u8(0).str() + triangle.substr(54),
            "byte 54 links elements not read before it"},
        {"property before its elements",
            header('P', 0x42, 3, 1, 3).str() + custom("heat", "float", 12) + triangle.substr(16),
            "byte 16 holds a property of elements not read before it"},
        // A custom chunk takes 2 + 1 + 4 + 1 + 5 + 4 + 12 = 29 bytes.
        {"property twice", triangle + custom("heat", "float", 12) + custom("heat", "float", 12),
            "byte 111 holds the custom property 'heat' a second time"},
    };
    for (const Refusal &c : cases) {
        const std::string reason = checkOm(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// The OBJ reader opens the material libraries an OBJ names, beside the OBJ, and reads them to
// their end: a pipe never ends.
TEST(ImportCheck, ObjMaterialLibrariesMustBeFiles)
{
    FacetryTest::TemporaryDirectory directory;
    ASSERT_EQ(::mkfifo(directory.file("pipe.mtl").c_str(), 0600), 0);
    std::ofstream(directory.file("plain.mtl")) << "newmtl red\nKd 1 0 0\n";
    const std::string obj = directory.file("mesh.obj");
    auto check = [&](const std::string &text) {
        return ImportCheck::checkObj(text.data(), text.size(), obj);
    };
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    EXPECT_EQ(check("mtllib plain.mtl\n" + triangle), "");
    EXPECT_EQ(check("mtllib missing.mtl\n" + triangle), "");
    EXPECT_EQ(check("mtllib \n" + triangle), ""); // the folder itself reads as nothing
    EXPECT_EQ(check(triangle), "");
    EXPECT_EQ(check("v 0 0 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 -1//1 +1/1\n"), "");
    // The reader fails on a corner without a vertex before which no vertex was read.
    EXPECT_NE(check("v 0 0 0\nvt 0 0\nf /1 1/1 1/1\n").find("line 3 has the face corner '/1'"),
        std::string::npos);
    EXPECT_NE(check("v 0 0 0\nf 1 x 1\n").find("'x'"), std::string::npos);
    EXPECT_NE(check("# pipe\n  mtllib   pipe.mtl \r\n" + triangle)
                  .find("line 2 names the material library 'pipe.mtl'"),
        std::string::npos);
    // A name the reader puts after the OBJ's folder, however far up it leads.
    std::string up;
    for (size_t slash = 0; (slash = obj.find('/', slash + 1)) != std::string::npos;)
        up += "../";
    EXPECT_NE(check("mtllib " + up + "dev/zero\n").find("not a regular file"), std::string::npos);
}

// Files that are not regular are never opened: opening a pipe waits for a writer.
TEST(ImportCheck, OnlyRegularFilesAreOpened)
{
    FacetryTest::TemporaryDirectory directory;
    ASSERT_EQ(::mkfifo(directory.file("pipe.off").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(directory.file("folder.ply").c_str(), 0700), 0);
    const ImportExportOptions options;
    EXPECT_EQ(
        ImportCheck::checkFile(directory.file("pipe.off"), options), "it is not a regular file");
    EXPECT_EQ(
        ImportCheck::checkFile(directory.file("folder.ply"), options), "it is not a regular file");
    EXPECT_EQ(
        ImportCheck::checkFile(directory.file("none.obj"), options), "the file does not exist");
    EXPECT_NE(ImportCheck::checkFile(directory.file("mesh.xyz"), options).find("extension"),
        std::string::npos);
    std::ofstream(directory.file("empty.obj"));
    EXPECT_EQ(ImportCheck::checkFile(directory.file("empty.obj"), options), "");
    std::ofstream(directory.file("empty.off"));
    EXPECT_NE(ImportCheck::checkFile(directory.file("empty.off"), options).find("OFF keyword"),
        std::string::npos);
}
