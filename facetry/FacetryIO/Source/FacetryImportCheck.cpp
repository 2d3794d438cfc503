#include "FacetryImportCheck.h"

#include "FacetryMeshImpl.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

// What the checks know of OpenMesh's readers, beyond each format's own rules, was found by
// reading files through them: the text readers take values with an input stream's `>>` and
// lose step for good once one fails, so every value a check accepts is one `>>` reads whole;
// where a reader consumes other bytes than the format says (skipped lists, binary data after
// some header endings), the check refuses the file instead of letting it be read out of step.

namespace Facetry {

namespace {

constexpr uint64_t maxUnsigned32 = std::numeric_limits<uint32_t>::max();
constexpr int64_t minInt32 = std::numeric_limits<int32_t>::min();
constexpr int64_t maxInt32 = std::numeric_limits<int32_t>::max();

// The first line of an OFF file holds only its keyword (and BINARY).
constexpr size_t maxOffFirstLine = 256;
// A PLY header is a few hundred bytes; one that has not ended by this length is refused, as the
// reader would otherwise parse the whole file as header words (and loop at its end).
constexpr size_t maxPlyHeader = 64 * 1024;

// White space as the C locale's isspace sees it, which is what `>>` skips.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A word of the file for a message: cut short, with control and non-ASCII bytes shown as '?'.
std::string inQuotes(std::string_view word)
{
    constexpr size_t shown = 40;
    std::string result = "'";
    for (size_t i = 0; i < word.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        result += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
    }
    if (word.size() > shown)
        result += "...";
    return result + "'";
}

std::string number(uint64_t value)
{
    return std::to_string(value);
}

uint32_t nativeUint32(const char *bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint32_t littleEndianUint32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// A read position in the file's bytes with the steps of an input stream: a word after white
// space (as `>>` takes it), the rest of a line (as getline), raw bytes.
class Cursor
{
public:
    Cursor(std::string_view bytes, size_t position)
        : m_bytes(bytes)
        , m_position(std::min(position, bytes.size()))
    { }

    size_t position() const { return m_position; }
    size_t remaining() const { return m_bytes.size() - m_position; }
    const char *here() const { return m_bytes.data() + m_position; }

    // The next run of non-space bytes after white space; empty at the end of the bytes.
    std::string_view word()
    {
        while (m_position < m_bytes.size() && isSpace(m_bytes[m_position]))
            ++m_position;
        const size_t start = m_position;
        while (m_position < m_bytes.size() && !isSpace(m_bytes[m_position]))
            ++m_position;
        return m_bytes.substr(start, m_position - start);
    }

    // Moves past the next line end, or to the end of the bytes.
    void skipLine()
    {
        const size_t end = m_bytes.find('\n', m_position);
        m_position = end == std::string_view::npos ? m_bytes.size() : end + 1;
    }

    // True when nothing but white space comes before the next line end.
    bool restOfLineBlank() const
    {
        for (size_t i = m_position; i < m_bytes.size() && m_bytes[i] != '\n'; ++i) {
            if (!isSpace(m_bytes[i]))
                return false;
        }
        return true;
    }

    bool skip(uint64_t count)
    {
        if (count > remaining())
            return false;
        m_position += static_cast<size_t>(count);
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_position;
};

// A decimal integer word as a stream's integer extraction reads it whole: an optional sign and
// digits, within [minimum, maximum] (the stream fails beyond its type's range).
bool integerWord(std::string_view word, int64_t minimum, int64_t maximum, int64_t *value = nullptr)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    if (i == word.size())
        return false;
    constexpr int64_t saturated = int64_t(1) << 40;
    int64_t magnitude = 0;
    for (; i < word.size(); ++i) {
        if (!isDigit(word[i]))
            return false;
        magnitude = std::min(magnitude * 10 + (word[i] - '0'), saturated);
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result < minimum || result > maximum)
        return false;
    if (value)
        *value = result;
    return true;
}

bool unsignedWord(std::string_view word, uint64_t *value)
{
    int64_t result = 0;
    if (!integerWord(word, 0, static_cast<int64_t>(maxUnsigned32), &result))
        return false;
    if (value)
        *value = static_cast<uint64_t>(result);
    return true;
}

enum class Precision { Single, Double };

// A decimal number word as a stream's floating-point extraction reads it whole: an optional
// sign, digits with at most one decimal point, an optional exponent; no "inf", "nan" or
// hexadecimal form. The stream also fails on values beyond the type's largest.
bool floatWord(std::string_view word, Precision precision)
{
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    // The power of ten of the first non-zero digit, when there is one.
    bool nonZero = false;
    int64_t power = 0;
    size_t digits = 0;
    size_t integerDigits = 0;
    for (; i < word.size() && isDigit(word[i]); ++i, ++digits, ++integerDigits) {
        if (!nonZero && word[i] != '0') {
            nonZero = true;
            power = -static_cast<int64_t>(integerDigits);
        }
    }
    if (nonZero)
        power += static_cast<int64_t>(integerDigits) - 1;
    if (i < word.size() && word[i] == '.') {
        ++i;
        for (int64_t place = -1; i < word.size() && isDigit(word[i]); ++i, ++digits, --place) {
            if (!nonZero && word[i] != '0') {
                nonZero = true;
                power = place;
            }
        }
    }
    if (digits == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
            negative = word[i] == '-';
            ++i;
        }
        int64_t exponent = 0;
        size_t exponentDigits = 0;
        for (; i < word.size() && isDigit(word[i]); ++i, ++exponentDigits)
            exponent = std::min<int64_t>(exponent * 10 + (word[i] - '0'), 1000000);
        if (exponentDigits == 0)
            return false;
        power += negative ? -exponent : exponent;
    }
    if (i != word.size())
        return false;
    if (!nonZero)
        return true;
    // Below the largest value's power every value fits; above it none does; at it, the stream
    // itself decides (its rounding is what the reader will see).
    const int64_t largestPower = precision == Precision::Single ? 38 : 308;
    if (power < largestPower)
        return true;
    if (power > largestPower)
        return false;
    std::istringstream stream {std::string(word)};
    stream.imbue(std::locale::classic());
    if (precision == Precision::Single) {
        float value = 0.0f;
        stream >> value;
    } else {
        double value = 0.0;
        stream >> value;
    }
    return !stream.fail();
}

// ------------------------------------------------------------------------------------------ OFF

struct OffHeader
{
    bool textureCoordinates = false;
    bool colours = false;
    bool normals = false;
    bool binary = false;
};

// The first line: [ST][C][N]OFF, then nothing or " BINARY" (the reader looks for BINARY one
// byte after the keyword), then white space only.
std::string readOffHeader(std::string_view line, OffHeader &header)
{
    while (!line.empty() && isSpace(line.back()))
        line.remove_suffix(1);
    size_t p = 0;
    if (line.substr(p, 2) == "ST") {
        header.textureCoordinates = true;
        p += 2;
    }
    if (line.substr(p, 1) == "C") {
        header.colours = true;
        ++p;
    }
    if (line.substr(p, 1) == "N") {
        header.normals = true;
        ++p;
    }
    if (line.substr(p, 1) == "4" || line.substr(p, 1) == "n")
        return "its vertices have four or n coordinates (4OFF, nOFF), which the reader does not "
               "take";
    if (line.substr(p, 3) != "OFF")
        return "its first line is not the OFF keyword ([ST][C][N]OFF, optionally followed by "
               "BINARY)";
    const std::string_view rest = line.substr(p + 3);
    if (rest.empty())
        return {};
    if (rest.size() == 7 && (rest[0] == ' ' || rest[0] == '\t') && rest.substr(1) == "BINARY") {
        header.binary = true;
        return {};
    }
    return "its first line holds more than the OFF keyword (counts go on the next line; the "
           "reader takes BINARY one space after OFF)";
}

std::string checkOffText(std::string_view bytes, size_t start, const OffHeader &header)
{
    Cursor cursor(bytes, start);
    // Three counts, on one line of their own: the reader takes the next three words wherever
    // they are, so a missing count would silently be taken from the first vertex.
    const std::string_view first = cursor.word();
    if (first.empty())
        return "it ends before its counts";
    if (first[0] == '#')
        return "a comment comes before its counts, and the reader takes no comments";
    const size_t countsStart = cursor.position() - first.size();
    const std::string_view second = cursor.word();
    const std::string_view third = cursor.word();
    const std::string_view countsText = bytes.substr(countsStart, cursor.position() - countsStart);
    uint64_t vertexCount = 0;
    uint64_t faceCount = 0;
    uint64_t edgeCount = 0;
    if (third.empty() || countsText.find('\n') != std::string_view::npos
        || !cursor.restOfLineBlank() || !unsignedWord(first, &vertexCount)
        || !unsignedWord(second, &faceCount) || !unsignedWord(third, &edgeCount)) {
        return "its counts line does not hold exactly three counts (vertices, faces, edges) "
               "below 2^32";
    }

    // Every vertex needs three numbers (six with normals) and every face at least its corner
    // count, each a digit with white space before it.
    const uint64_t wordsPerVertex = header.normals ? 6 : 3;
    const uint64_t wordsAvailable = cursor.remaining() / 2;
    if (vertexCount > wordsAvailable / wordsPerVertex
        || faceCount > wordsAvailable - vertexCount * wordsPerVertex) {
        return "it declares " + number(vertexCount) + " vertices and " + number(faceCount)
            + " faces, more than the " + number(cursor.remaining())
            + " bytes after its counts can hold";
    }

    // Vertices: the position (and normal) words, then the rest of the line, where colours and
    // texture coordinates are parsed apart from the stream.
    for (uint64_t v = 0; v < vertexCount; ++v) {
        for (uint64_t k = 0; k < wordsPerVertex; ++k) {
            const std::string_view word = cursor.word();
            if (word.empty())
                return "it ends in vertex " + number(v + 1) + " of " + number(vertexCount);
            if (!floatWord(word, Precision::Single)) {
                return "vertex " + number(v + 1) + " holds " + inQuotes(word)
                    + " where the reader expects a number";
            }
        }
        cursor.skipLine();
    }
    // Faces: the corner count and as many vertex indices; a colour follows on the line only in
    // COFF files, where the reader takes the rest of the line for it.
    for (uint64_t f = 0; f < faceCount; ++f) {
        std::string_view word = cursor.word();
        uint64_t corners = 0;
        if (word.empty())
            return "it ends in face " + number(f + 1) + " of " + number(faceCount);
        if (!unsignedWord(word, &corners)) {
            return "face " + number(f + 1) + " starts with " + inQuotes(word)
                + " where the reader expects its corner count";
        }
        for (uint64_t k = 0; k < corners; ++k) {
            word = cursor.word();
            if (word.empty())
                return "it ends in face " + number(f + 1) + " of " + number(faceCount);
            if (!unsignedWord(word, nullptr)) {
                return "face " + number(f + 1) + " holds " + inQuotes(word)
                    + " where the reader expects a vertex index";
            }
        }
        if (header.colours) {
            cursor.skipLine();
        } else if (!cursor.restOfLineBlank()) {
            return "face " + number(f + 1)
                + " has more on its line than its corners; without the C of COFF the reader "
                  "would take it for the next face";
        }
    }
    return {};
}

std::string checkOffBinary(std::string_view bytes, size_t start, const OffHeader &header,
    const ImportExportOptions &options)
{
    Cursor cursor(bytes, start);
    if (cursor.remaining() < 12)
        return "it ends before its counts";
    // The reader takes the counts, indices and colours in the machine's byte order.
    const uint64_t vertexCount = nativeUint32(cursor.here());
    const uint64_t faceCount = nativeUint32(cursor.here() + 4);
    cursor.skip(12);

    // What the reader takes per vertex: the position, a normal, a colour of three or four
    // integers (four when alpha is asked for), two texture coordinates. A face's colour is read
    // only when face colours are asked for.
    const uint64_t colourBytes = options.colorHasAlpha() ? 16 : 12;
    const uint64_t vertexBytes = 12 + (header.normals ? 12 : 0) + (header.colours ? colourBytes : 0)
        + (header.textureCoordinates ? 8 : 0);
    const uint64_t faceColourBytes = header.colours && options.faceHasColor() ? colourBytes : 0;
    const uint64_t available = cursor.remaining();
    if (vertexCount > available / vertexBytes
        || faceCount > (available - vertexCount * vertexBytes) / (4 + faceColourBytes)) {
        return "it declares " + number(vertexCount) + " vertices and " + number(faceCount)
            + " faces, more than the " + number(available) + " bytes after its counts can hold";
    }
    cursor.skip(vertexCount * vertexBytes);
    for (uint64_t f = 0; f < faceCount; ++f) {
        if (cursor.remaining() < 4)
            return "it ends in face " + number(f + 1) + " of " + number(faceCount);
        const uint64_t corners = nativeUint32(cursor.here());
        cursor.skip(4);
        if (corners > cursor.remaining() / 4 || !cursor.skip(corners * 4 + faceColourBytes)) {
            return "face " + number(f + 1) + " of " + number(faceCount) + " declares "
                + number(corners) + " corners, more than the rest of the file holds";
        }
    }
    return {};
}

// ------------------------------------------------------------------------------------------ PLY

struct PlyType
{
    std::string_view name;
    uint64_t size;
    bool integer;
    int64_t minimum;
    int64_t maximum;
};

const PlyType plyTypes[] = {
    {"char", 1, true, -128, 127},
    {"int8", 1, true, -128, 127},
    {"uchar", 1, true, 0, 255},
    {"uint8", 1, true, 0, 255},
    {"short", 2, true, -32768, 32767},
    {"int16", 2, true, -32768, 32767},
    {"ushort", 2, true, 0, 65535},
    {"uint16", 2, true, 0, 65535},
    {"int", 4, true, minInt32, maxInt32},
    {"int32", 4, true, minInt32, maxInt32},
    {"uint", 4, true, 0, static_cast<int64_t>(maxUnsigned32)},
    {"uint32", 4, true, 0, static_cast<int64_t>(maxUnsigned32)},
    {"float", 4, false, 0, 0},
    {"float32", 4, false, 0, 0},
    {"double", 8, false, 0, 0},
    {"float64", 8, false, 0, 0},
};

const PlyType *plyType(std::string_view name)
{
    for (const PlyType &type : plyTypes) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), word) != names.end();
}

// How the reader treats a property.
enum class PlyRole {
    // Skipped or read as a custom value: one word, or the bytes of its type.
    Other,
    // A vertex coordinate, normal or texture coordinate, read as float.
    VertexFloat,
    // A vertex or face colour channel, read as int or float.
    Colour,
    // The face's vertex list.
    VertexIndices,
};

struct PlyProperty
{
    std::string name;
    const PlyType *type = nullptr; // the value's type, or the list items' type
    const PlyType *countType = nullptr; // the list's count type; null for a single value
    PlyRole role = PlyRole::Other;
};

struct PlyElement
{
    std::string name;
    uint64_t count = 0;
    std::vector<PlyProperty> properties;
};

enum class PlyFormat { Ascii, BinaryLittleEndian, BinaryBigEndian };

struct PlyHeader
{
    PlyFormat format = PlyFormat::Ascii;
    std::vector<PlyElement> elements;
    size_t dataStart = 0;
};

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> result;
    Cursor cursor(line, 0);
    for (std::string_view word = cursor.word(); !word.empty(); word = cursor.word())
        result.push_back(word);
    return result;
}

std::string lineReason(size_t line, const std::string &reason)
{
    return "line " + number(line) + " of its PLY header " + reason;
}

std::string readPlyProperty(
    const std::vector<std::string_view> &lineWords, PlyHeader &header, size_t lineNumber)
{
    // The reader appends the property to the last element; before any, it crashes.
    if (header.elements.empty())
        return lineReason(lineNumber, "declares a property before any element");
    PlyElement &element = header.elements.back();
    PlyProperty property;
    if (lineWords.size() == 3) {
        property.type = plyType(lineWords[1]);
        if (!property.type)
            return lineReason(lineNumber, "names the unknown type " + inQuotes(lineWords[1]));
        property.name = std::string(lineWords[2]);
        // The reader accepts the type and the name in either order, so a name that is a type
        // would be taken for one.
        if (plyType(lineWords[2]))
            return lineReason(lineNumber, "names a property like a type");
    } else if (lineWords.size() == 5 && lineWords[1] == "list") {
        property.countType = plyType(lineWords[2]);
        property.type = plyType(lineWords[3]);
        if (!property.countType || !property.type) {
            return lineReason(lineNumber,
                "names the unknown type "
                    + inQuotes(property.countType ? lineWords[3] : lineWords[2]));
        }
        // The reader takes only these count types and loops on any other.
        if (!isOneOf(property.countType->name, {"uchar", "uint8", "uint16", "int"})) {
            return lineReason(lineNumber,
                "counts a list with " + inQuotes(lineWords[2])
                    + "; the reader takes only uchar, uint8, uint16 and int list counts");
        }
        property.name = std::string(lineWords[4]);
    } else {
        return lineReason(lineNumber,
            "is not 'property <type> <name>' or 'property list <count type> <item type> "
            "<name>'");
    }
    for (const PlyProperty &other : element.properties) {
        if (other.name == property.name)
            return lineReason(
                lineNumber, "declares the property " + inQuotes(property.name) + " twice");
    }

    const bool binary = header.format != PlyFormat::Ascii;
    const bool vertex = element.name == "vertex";
    const bool face = element.name == "face";
    if (property.countType) {
        if (face && isOneOf(property.name, {"vertex_indices", "vertex_index"})) {
            property.role = PlyRole::VertexIndices;
            if (!element.properties.empty()) {
                return lineReason(lineNumber,
                    "declares face properties before the vertex list; the reader drops them "
                    "and reads the faces out of step");
            }
            if (!property.type->integer)
                return lineReason(lineNumber, "gives the vertex indices a non-integer type");
        }
    } else if (vertex
        && isOneOf(property.name, {"x", "y", "z", "nx", "ny", "nz", "u", "v", "s", "t"})) {
        property.role = PlyRole::VertexFloat;
        if (binary && property.type->integer) {
            return lineReason(lineNumber,
                "gives " + inQuotes(property.name)
                    + " an integer type; the reader takes binary coordinates, normals and "
                      "texture coordinates only as float or double");
        }
    } else if ((vertex
                   && isOneOf(property.name,
                       {"red", "green", "blue", "alpha", "diffuse_red", "diffuse_green",
                           "diffuse_blue"}))
        || (face && isOneOf(property.name, {"red", "green", "blue", "alpha"}))) {
        property.role = PlyRole::Colour;
        if (property.type->size == 8)
            return lineReason(
                lineNumber, "gives a colour the type double, which the reader misreads");
    }
    element.properties.push_back(property);
    return {};
}

std::string readPlyHeader(std::string_view bytes, PlyHeader &header)
{
    const size_t limit = std::min(bytes.size(), maxPlyHeader);
    size_t position = 0;
    size_t lineNumber = 0;
    std::string_view line;
    auto nextLine = [&]() {
        const size_t end = bytes.find('\n', position);
        if (end == std::string_view::npos || end >= limit)
            return false;
        line = bytes.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        return true;
    };
    auto withoutReturn = [](std::string_view text) {
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        return text;
    };
    const std::string noEnd = bytes.size() > maxPlyHeader
        ? "its PLY header has no end_header line within its first " + number(maxPlyHeader)
            + " bytes"
        : "its PLY header has no end_header line";

    if (!nextLine() || withoutReturn(line) != "ply")
        return "it does not start with the line 'ply'";
    if (!nextLine())
        return noEnd;
    std::vector<std::string_view> lineWords = words(line);
    if (lineWords.size() != 3 || lineWords[0] != "format" || lineWords[2] != "1.0") {
        return lineReason(
            lineNumber, "is not 'format <ascii|binary_little_endian|binary_big_endian> 1.0'");
    }
    if (lineWords[1] == "ascii")
        header.format = PlyFormat::Ascii;
    else if (lineWords[1] == "binary_little_endian")
        header.format = PlyFormat::BinaryLittleEndian;
    else if (lineWords[1] == "binary_big_endian")
        header.format = PlyFormat::BinaryBigEndian;
    else
        return lineReason(lineNumber, "names the unknown format " + inQuotes(lineWords[1]));
    // Where the reader's stream stands after the last header word before end_header: after a
    // word it stops behind it, after a comment behind the line's end.
    size_t streamPosition
        = static_cast<size_t>(lineWords.back().data() + lineWords.back().size() - bytes.data());

    while (true) {
        if (!nextLine())
            return noEnd;
        lineWords = words(line);
        if (lineWords.empty())
            continue;
        const std::string_view keyword = lineWords[0];
        if (keyword == "end_header") {
            if (withoutReturn(line) != "end_header")
                return lineReason(lineNumber, "holds more than the end_header keyword");
            break;
        }
        if (keyword == "comment") {
            streamPosition = position;
            continue;
        }
        if (keyword == "obj_info") {
            // The reader takes each word of the line for a keyword.
            for (size_t i = 1; i < lineWords.size(); ++i) {
                if (isOneOf(lineWords[i], {"comment", "element", "property", "end_header"})) {
                    return lineReason(lineNumber,
                        "holds " + inQuotes(lineWords[i])
                            + " in an obj_info line, which the reader takes for a keyword");
                }
            }
        } else if (keyword == "element") {
            int64_t count = 0;
            if (lineWords.size() != 3
                || !integerWord(lineWords[2], 0, static_cast<int64_t>(maxUnsigned32), &count)) {
                return lineReason(lineNumber, "is not 'element <name> <count below 2^32>'");
            }
            PlyElement element;
            element.name = std::string(lineWords[1]);
            element.count = static_cast<uint64_t>(count);
            // Only the last vertex and face elements would set the reader's counts.
            if (element.name == "vertex" || element.name == "face") {
                for (const PlyElement &other : header.elements) {
                    if (other.name == element.name)
                        return lineReason(
                            lineNumber, "declares a second " + element.name + " element");
                }
            }
            header.elements.push_back(element);
        } else if (keyword == "property") {
            const std::string reason = readPlyProperty(lineWords, header, lineNumber);
            if (!reason.empty())
                return reason;
        } else {
            return lineReason(lineNumber, "starts with the unknown keyword " + inQuotes(keyword));
        }
        streamPosition
            = static_cast<size_t>(lineWords.back().data() + lineWords.back().size() - bytes.data());
    }
    header.dataStart = position;

    // The binary reader does not continue where the header ended: it goes back to where its
    // stream stood before "end_header" and skips 12 bytes (14 after "\r\n") from there.
    if (header.format != PlyFormat::Ascii) {
        const bool crlf = streamPosition + 1 < bytes.size() && bytes[streamPosition] == '\r'
            && bytes[streamPosition + 1] == '\n';
        if (streamPosition + (crlf ? 14 : 12) != header.dataStart) {
            return "the lines before its PLY header's end make the reader miss the start of the "
                   "binary data (the line before end_header must end right after its last word, "
                   "and both lines the same way)";
        }
    }
    for (const PlyElement &element : header.elements) {
        if (element.count > 0 && element.properties.empty()) {
            return "its PLY element " + inQuotes(element.name) + " has " + number(element.count)
                + " rows but no properties";
        }
    }
    return {};
}

std::string rowReason(const PlyElement &element, uint64_t row, const std::string &reason)
{
    return "row " + number(row + 1) + " of its PLY element " + inQuotes(element.name) + " "
        + reason;
}

// A text value of a property as the reader will read it: integers in their type's range (and
// colours within int, which the reader reads them as), floating-point values within float for
// what the reader keeps as float.
bool plyTextValue(std::string_view word, const PlyProperty &property)
{
    const PlyType &type = *property.type;
    if (type.integer) {
        const int64_t maximum
            = property.role == PlyRole::Colour ? std::min(type.maximum, maxInt32) : type.maximum;
        return integerWord(word, type.minimum, maximum);
    }
    const bool single = type.size == 4 || property.role != PlyRole::Other;
    return floatWord(word, single ? Precision::Single : Precision::Double);
}

std::string checkPlyText(std::string_view bytes, const PlyHeader &header)
{
    Cursor cursor(bytes, header.dataStart);
    for (const PlyElement &element : header.elements) {
        for (uint64_t row = 0; row < element.count; ++row) {
            for (const PlyProperty &property : element.properties) {
                std::string_view word = cursor.word();
                if (word.empty())
                    return rowReason(element, row, "is cut short by the end of the file");
                if (!property.countType) {
                    if (!plyTextValue(word, property)) {
                        return rowReason(element, row,
                            "holds " + inQuotes(word) + " where the reader expects a "
                                + std::string(property.type->name));
                    }
                    continue;
                }
                int64_t count = 0;
                if (!integerWord(word, 0, property.countType->maximum, &count)) {
                    return rowReason(element, row,
                        "holds " + inQuotes(word) + " where the reader expects the length of "
                            + inQuotes(property.name));
                }
                // The reader skips a list it does not read as a single word: only an empty one
                // keeps it in step.
                if (property.role != PlyRole::VertexIndices && count != 0) {
                    return rowReason(element, row,
                        "has items in the list " + inQuotes(property.name)
                            + ", which the reader cannot skip");
                }
                const int64_t minimum = std::max(property.type->minimum, minInt32);
                const int64_t maximum = std::min(property.type->maximum, maxInt32);
                for (int64_t k = 0; k < count; ++k) {
                    word = cursor.word();
                    if (word.empty())
                        return rowReason(element, row, "is cut short by the end of the file");
                    if (!integerWord(word, minimum, maximum)) {
                        return rowReason(element, row,
                            "holds " + inQuotes(word) + " where the reader expects a vertex index");
                    }
                }
            }
        }
    }
    return {};
}

int64_t plyBinaryCount(const char *bytes, const PlyType &type, bool bigEndian)
{
    unsigned char b[4] = {};
    std::memcpy(b, bytes, static_cast<size_t>(type.size));
    if (bigEndian)
        std::reverse(b, b + type.size);
    switch (type.size) {
    case 1:
        return b[0];
    case 2:
        return int64_t(b[0]) | int64_t(b[1]) << 8;
    default:
        return static_cast<int32_t>(littleEndianUint32(reinterpret_cast<const char *>(b)));
    }
}

std::string checkPlyBinary(std::string_view bytes, const PlyHeader &header)
{
    const bool bigEndian = header.format == PlyFormat::BinaryBigEndian;
    Cursor cursor(bytes, header.dataStart);
    for (const PlyElement &element : header.elements) {
        for (uint64_t row = 0; row < element.count; ++row) {
            for (const PlyProperty &property : element.properties) {
                if (!property.countType) {
                    if (!cursor.skip(property.type->size))
                        return rowReason(element, row, "is cut short by the end of the file");
                    continue;
                }
                const uint64_t countSize = property.countType->size;
                if (cursor.remaining() < countSize)
                    return rowReason(element, row, "is cut short by the end of the file");
                const int64_t count = plyBinaryCount(cursor.here(), *property.countType, bigEndian);
                cursor.skip(countSize);
                const uint64_t itemSize = property.type->size;
                if (property.role != PlyRole::VertexIndices) {
                    // The reader skips such a list as one item: only a list whose bytes are
                    // exactly that keeps it in step.
                    if (count < 0
                        || countSize + static_cast<uint64_t>(count) * itemSize != itemSize) {
                        return rowReason(element, row,
                            "holds the list " + inQuotes(property.name)
                                + ", which the reader cannot skip");
                    }
                    continue;
                }
                if (count < 0 || static_cast<uint64_t>(count) > cursor.remaining() / itemSize) {
                    return rowReason(element, row,
                        "declares " + std::to_string(count)
                            + " corners, more than the rest of the file holds");
                }
                cursor.skip(static_cast<uint64_t>(count) * itemSize);
            }
        }
    }
    return {};
}

// ------------------------------------------------------------------------------------------- OM

// OpenMesh's format from version 2.0 on: a 16-byte header, then chunks up to an end mark. A
// chunk's 16-bit header holds (from the lowest bit) a reserved bit, the name flag, the entity
// (3 bits), the type (4 bits), the signed and float flags, the dimension minus one (3 bits) and
// the value size (2 bits); its data is one value vector per element of the entity. The reader
// asserts on forms it does not expect, so only the chunks OpenMesh's own writer makes pass.
namespace OmEntity {
constexpr unsigned vertex = 0, mesh = 1, face = 2, edge = 4, halfedge = 6, end = 7;
}
namespace OmType {
constexpr unsigned position = 0, normal = 1, textureCoordinate = 2, status = 3, colour = 4,
                   custom = 6, topology = 7;
}

struct OmChunkForm
{
    unsigned entity;
    unsigned type;
    // The header's signed flag, float flag, dimension field (dimension - 1) and the value
    // sizes allowed (a mask over the 2-bit size field).
    unsigned signedFlag;
    unsigned floatFlag;
    unsigned dimensionField;
    unsigned sizeMask;
};

// The chunks the writer makes: positions and normals as 32- or 64-bit floats, texture
// coordinates as 2 floats, colours as 3 bytes, the status, and the connectivity as 8-, 16- or
// 32-bit integers.
const OmChunkForm omChunkForms[] = {
    {OmEntity::vertex, OmType::position, 1, 1, 2, 0b0011},
    {OmEntity::vertex, OmType::normal, 1, 1, 2, 0b0011},
    {OmEntity::vertex, OmType::textureCoordinate, 1, 1, 1, 0b0001},
    {OmEntity::vertex, OmType::colour, 0, 0, 2, 0b0001},
    {OmEntity::vertex, OmType::status, 0, 0, 0, 0b0001},
    {OmEntity::vertex, OmType::topology, 1, 1, 0, 0b0111},
    {OmEntity::face, OmType::topology, 1, 1, 0, 0b0111},
    {OmEntity::face, OmType::normal, 1, 1, 2, 0b0011},
    {OmEntity::face, OmType::colour, 0, 0, 2, 0b0001},
    {OmEntity::face, OmType::status, 0, 0, 0, 0b0001},
    {OmEntity::edge, OmType::colour, 0, 0, 2, 0b0001},
    {OmEntity::edge, OmType::status, 0, 0, 0, 0b0001},
    {OmEntity::halfedge, OmType::topology, 1, 1, 2, 0b0111},
    {OmEntity::halfedge, OmType::textureCoordinate, 1, 1, 1, 0b0001},
    {OmEntity::halfedge, OmType::status, 0, 0, 0, 0b0001},
};

// Custom properties the reader restores as values of a fixed size (it would also make
// properties of variable size, such as strings, from the file, reading lengths it trusts).
struct OmCustomType
{
    std::string_view name;
    uint64_t size;
};

const OmCustomType omCustomTypes[] = {
    {"char", 1},
    {"int8_t", 1},
    {"uint8_t", 1},
    {"int16_t", 2},
    {"uint16_t", 2},
    {"int32_t", 4},
    {"uint32_t", 4},
    {"int64_t", 8},
    {"uint64_t", 8},
    {"float", 4},
    {"double", 8},
};

// The size of one value of a custom property's type: the scalars above, or OpenMesh's vectors
// "Vec<n><c|uc|s|us|i|ui|f|d>" of 1 to 6 of them; 0 for any other type.
uint64_t omCustomValueSize(std::string_view typeName)
{
    for (const OmCustomType &type : omCustomTypes) {
        if (type.name == typeName)
            return type.size;
    }
    if (typeName.size() < 5 || typeName.substr(0, 3) != "Vec" || typeName[3] < '1'
        || typeName[3] > '6')
        return 0;
    const uint64_t dimension = static_cast<uint64_t>(typeName[3] - '0');
    const std::string_view scalar = typeName.substr(4);
    const OmCustomType scalars[]
        = {{"c", 1}, {"uc", 1}, {"s", 2}, {"us", 2}, {"i", 4}, {"ui", 4}, {"f", 4}, {"d", 8}};
    for (const OmCustomType &type : scalars) {
        if (type.name == scalar)
            return dimension * type.size;
    }
    return 0;
}

// Names of properties the kernel under a mesh already has: OpenMesh's own ("v:points", ...) and
// the library's. A custom chunk of that name would be read into them.
bool isKernelPropertyName(std::string_view name)
{
    if (name.size() >= 2 && name[1] == ':')
        return true;
    return isOneOf(name,
        {MeshPropertyName::vertexIds, MeshPropertyName::faceIds, MeshPropertyName::edgeIds,
            MeshPropertyName::smoothShadingAngle, MeshPropertyName::uvCoordinates,
            MeshPropertyName::faceTextures, MeshPropertyName::meshTextures,
            MeshPropertyName::vertexTangents, MeshPropertyName::edgeSharpness});
}

std::string omChunkReason(size_t position, const std::string &reason)
{
    return "the OpenMesh chunk at byte " + number(position) + " " + reason;
}

// A connectivity value: a signed integer of 1, 2 or 4 bytes in the machine's byte order.
int64_t omTopologyValue(const char *bytes, unsigned sizeField)
{
    switch (sizeField) {
    case 0:
        return static_cast<int8_t>(bytes[0]);
    case 1: {
        int16_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    default: {
        int32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    }
}

// The connectivity values of a topology chunk, in the ranges the reader adds elements with:
// a halfedge's next halfedge, end vertex and face (or -1), a vertex's outgoing halfedge (or -1),
// a face's halfedge.
std::string checkOmTopology(const char *data, unsigned entity, unsigned sizeField,
    uint64_t elements, uint64_t vertexCount, uint64_t faceCount, uint64_t edgeCount)
{
    const uint64_t valueSize = uint64_t(1) << sizeField;
    const int64_t halfedges = static_cast<int64_t>(2 * edgeCount);
    struct Range
    {
        int64_t minimum;
        int64_t end;
    };
    Range ranges[3] = {};
    size_t columns = 1;
    if (entity == OmEntity::halfedge) {
        ranges[0] = {0, halfedges};
        ranges[1] = {0, static_cast<int64_t>(vertexCount)};
        ranges[2] = {-1, static_cast<int64_t>(faceCount)};
        columns = 3;
    } else {
        ranges[0] = {entity == OmEntity::vertex ? -1 : 0, halfedges};
    }
    for (uint64_t element = 0; element < elements; ++element) {
        for (size_t column = 0; column < columns; ++column) {
            const int64_t value = omTopologyValue(data, sizeField);
            data += valueSize;
            if (value < ranges[column].minimum || value >= ranges[column].end)
                return "links element " + number(element) + " to " + std::to_string(value)
                    + ", which does not exist";
        }
    }
    return {};
}

std::string checkOmChunks(
    std::string_view bytes, uint64_t vertexCount, uint64_t faceCount, uint64_t edgeCount)
{
    // The reader adds the vertices with the positions, the edges with the halfedges' links and
    // the faces with theirs, and links faces and vertices to halfedges: each must come after
    // what it names, and once, or the elements would not be the ones the header counts (which
    // the reader then asserts on when it reads a property of them).
    bool seen[8][16] = {};
    std::vector<std::pair<unsigned, std::string_view>> customNames;
    const auto made = [&](unsigned entity) {
        switch (entity) {
        case OmEntity::vertex:
            return seen[OmEntity::vertex][OmType::position];
        case OmEntity::face:
            return seen[OmEntity::face][OmType::topology];
        case OmEntity::edge:
        case OmEntity::halfedge:
            return seen[OmEntity::halfedge][OmType::topology];
        default:
            return true;
        }
    };
    Cursor cursor(bytes, 16);
    while (cursor.remaining() > 0) {
        const size_t start = cursor.position();
        if (cursor.remaining() < 2)
            return omChunkReason(start, "is cut short by the end of the file");
        const auto *b = reinterpret_cast<const unsigned char *>(cursor.here());
        const unsigned header = unsigned(b[0]) | unsigned(b[1]) << 8;
        cursor.skip(2);
        const unsigned reserved = header & 1;
        const unsigned named = (header >> 1) & 1;
        const unsigned entity = (header >> 2) & 7;
        const unsigned type = (header >> 5) & 15;
        const unsigned signedFlag = (header >> 9) & 1;
        const unsigned floatFlag = (header >> 10) & 1;
        const unsigned dimensionField = (header >> 11) & 7;
        const unsigned sizeField = (header >> 14) & 3;
        if (entity == OmEntity::end)
            return {};

        uint64_t elements = 0;
        switch (entity) {
        case OmEntity::vertex:
            elements = vertexCount;
            break;
        case OmEntity::mesh:
            elements = 1;
            break;
        case OmEntity::face:
            elements = faceCount;
            break;
        case OmEntity::edge:
            elements = edgeCount;
            break;
        case OmEntity::halfedge:
            elements = 2 * edgeCount;
            break;
        default:
            return omChunkReason(start, "names the unknown entity " + number(entity));
        }

        if (type == OmType::custom) {
            // The writer fills the value size field with the type's size, which the reader
            // takes from the type name instead.
            if (reserved || !named || signedFlag || floatFlag || dimensionField)
                return omChunkReason(
                    start, "holds a custom property in a form the reader does not take");
            std::string_view names[2];
            for (std::string_view &name : names) {
                if (cursor.remaining() < 1)
                    return omChunkReason(start, "is cut short by the end of the file");
                const uint64_t length = static_cast<unsigned char>(*cursor.here());
                cursor.skip(1);
                if (length > cursor.remaining())
                    return omChunkReason(start, "is cut short by the end of the file");
                name = bytes.substr(cursor.position(), static_cast<size_t>(length));
                cursor.skip(length);
            }
            if (!made(entity))
                return omChunkReason(start, "holds a property of elements not read before it");
            for (const auto &[otherEntity, otherName] : customNames) {
                if (otherEntity == entity && otherName == names[0])
                    return omChunkReason(start,
                        "holds the custom property " + inQuotes(names[0]) + " a second time");
            }
            customNames.emplace_back(entity, names[0]);
            if (isKernelPropertyName(names[0])) {
                return omChunkReason(start,
                    "holds the custom property " + inQuotes(names[0])
                        + ", a name the mesh uses itself");
            }
            const uint64_t valueSize = omCustomValueSize(names[1]);
            if (valueSize == 0 && names[1] != "bool") {
                return omChunkReason(start,
                    "holds a custom property of the type " + inQuotes(names[1])
                        + ", which the check does not know to be of fixed size");
            }
            if (cursor.remaining() < 4)
                return omChunkReason(start, "is cut short by the end of the file");
            const uint64_t blockSize = nativeUint32(cursor.here());
            cursor.skip(4);
            // Booleans are stored as bits, eight to a byte.
            const uint64_t expected
                = names[1] == "bool" ? (elements + 7) / 8 : elements * valueSize;
            if (blockSize != expected)
                return omChunkReason(
                    start, "holds a custom property whose size does not match its elements");
            if (!cursor.skip(blockSize))
                return omChunkReason(start, "is cut short by the end of the file");
            continue;
        }

        const OmChunkForm *form = nullptr;
        for (const OmChunkForm &candidate : omChunkForms) {
            if (candidate.entity == entity && candidate.type == type)
                form = &candidate;
        }
        if (!form || reserved || named || form->signedFlag != signedFlag
            || form->floatFlag != floatFlag || form->dimensionField != dimensionField
            || !((form->sizeMask >> sizeField) & 1)) {
            return omChunkReason(start,
                "has a form the reader does not take (entity " + number(entity) + ", type "
                    + number(type) + ", header " + number(header) + ")");
        }
        if (seen[entity][type])
            return omChunkReason(start, "repeats an earlier chunk");
        seen[entity][type] = true;
        if (type == OmType::topology
            && !(entity == OmEntity::halfedge ? made(OmEntity::vertex) : made(OmEntity::edge))) {
            return omChunkReason(start, "links elements not read before it");
        }
        // The status takes 4 bytes per element whatever the header says; connectivity values
        // are integers of 1, 2 or 4 bytes; the rest are floats of 4 or 8 bytes, colours bytes.
        uint64_t valueSize = 4;
        if (type == OmType::topology)
            valueSize = uint64_t(1) << sizeField;
        else if (type == OmType::colour)
            valueSize = 1;
        else if (type != OmType::status)
            valueSize = uint64_t(4) << sizeField;
        const uint64_t vectorSize = type == OmType::status ? 4 : (dimensionField + 1) * valueSize;
        if (elements > cursor.remaining() / vectorSize)
            return omChunkReason(start, "is cut short by the end of the file");
        if (type == OmType::topology) {
            const std::string reason = checkOmTopology(
                cursor.here(), entity, sizeField, elements, vertexCount, faceCount, edgeCount);
            if (!reason.empty())
                return omChunkReason(start, reason);
        }
        cursor.skip(elements * vectorSize);
    }
    return {};
}

// ------------------------------------------------------------------------------------------ STL

bool startsWithSolid(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && isSpace(bytes[i]))
        ++i;
    if (bytes.size() - i < 5)
        return false;
    for (size_t k = 0; k < 5; ++k) {
        const char c = bytes[i + k];
        if ((c | 0x20) != "solid"[k])
            return false;
    }
    return true;
}

// ----------------------------------------------------------------------------------- file bytes

// The file's bytes mapped read-only, unmapped on destruction. The file is opened by its name's
// bytes as the readers open it.
class MappedFile
{
public:
    explicit MappedFile(const std::string &fileName)
    {
        // Opening a pipe would wait for a writer: only a regular file is opened, and without
        // waiting in case it was swapped for something else in between.
        struct stat status;
        if (::stat(fileName.c_str(), &status) != 0) {
            m_reason = "the file does not exist";
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            m_reason = "it is not a regular file";
            return;
        }
        m_descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) {
            m_reason = "the file cannot be opened";
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            m_reason = "it is not a regular file";
            return;
        }
        m_size = static_cast<size_t>(status.st_size);
        if (m_size == 0)
            return;
        void *address = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, m_descriptor, 0);
        if (address == MAP_FAILED) {
            m_size = 0;
            m_reason = "the file cannot be read";
            return;
        }
        m_data = static_cast<const char *>(address);
    }

    ~MappedFile()
    {
        if (m_data)
            ::munmap(const_cast<char *>(m_data), m_size);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const std::string &reason() const { return m_reason; }
    const char *data() const { return m_data ? m_data : ""; }
    size_t size() const { return m_size; }

private:
    int m_descriptor = -1;
    const char *m_data = nullptr;
    size_t m_size = 0;
    std::string m_reason;
};

} // namespace

ImportCheck::Format ImportCheck::formatOf(const std::string &fileName)
{
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return Format::Unknown;
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Entry
    {
        std::string_view extension;
        Format format;
    };
    static const Entry entries[] = {
        {"obj", Format::Obj},
        {"off", Format::Off},
        {"om", Format::Om},
        {"ply", Format::Ply},
        {"stl", Format::Stl},
        {"stla", Format::StlAscii},
        {"stlb", Format::StlBinary},
    };
    for (const Entry &entry : entries) {
        if (entry.extension == extension)
            return entry.format;
    }
    return Format::Unknown;
}

std::string ImportCheck::checkFile(const std::string &fileName, const ImportExportOptions &options)
{
    const Format format = formatOf(fileName);
    if (format == Format::Unknown)
        return "no reader takes files with this name's extension";
    const MappedFile file(fileName);
    if (!file.reason().empty())
        return file.reason();

    switch (format) {
    case Format::Obj:
        return checkObj(file.data(), file.size(), fileName);
    case Format::Off:
        return checkOff(file.data(), file.size(), options);
    case Format::Om:
        return checkOm(file.data(), file.size());
    case Format::Ply:
        return checkPly(file.data(), file.size());
    case Format::Stl:
    case Format::StlAscii:
    case Format::StlBinary:
        return checkStl(file.data(), file.size(), format);
    case Format::Unknown:
        break;
    }
    return "no reader takes files with this name's extension";
}

std::string ImportCheck::checkObj(const char *data, size_t size, const std::string &fileName)
{
    // The reader opens every material library it names, as the rest of the "mtllib" line
    // (trimmed) after the OBJ file's folder, and reads it to its end: a pipe or a device there
    // would never end.
    const size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : fileName.substr(0, slash + 1);
    const std::string_view bytes(data, size);
    size_t lineStart = 0;
    for (uint64_t lineNumber = 1; lineStart < bytes.size(); ++lineNumber) {
        size_t lineEnd = bytes.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = bytes.size();
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        Cursor cursor(line, 0);
        const std::string_view keyword = cursor.word();
        if (keyword == "f") {
            // The reader sets a corner's texture coordinate and normal on the vertex read
            // before it, and fails when there is none.
            for (std::string_view corner = cursor.word(); !corner.empty(); corner = cursor.word()) {
                const size_t digit = corner[0] == '+' || corner[0] == '-' ? 1 : 0;
                if (digit >= corner.size() || !isDigit(corner[digit])) {
                    return "line " + number(lineNumber) + " has the face corner " + inQuotes(corner)
                        + ", which does not start with a vertex index";
                }
            }
            continue;
        }
        if (keyword != "mtllib")
            continue;
        std::string_view name = line.substr(cursor.position());
        const auto isTrimmed
            = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!name.empty() && isTrimmed(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && isTrimmed(name.back()))
            name.remove_suffix(1);
        const std::string path = folder + std::string(name);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
            && !std::filesystem::is_directory(status)) {
            return "line " + number(lineNumber) + " names the material library " + inQuotes(name)
                + ", which is not a regular file";
        }
    }
    return {};
}

std::string ImportCheck::checkOff(const char *data, size_t size, const ImportExportOptions &options)
{
    const std::string_view bytes(data, size);
    const size_t firstLineEnd = std::min(bytes.find('\n'), bytes.size());
    if (firstLineEnd > maxOffFirstLine)
        return "its first line is longer than " + number(maxOffFirstLine) + " bytes";
    OffHeader header;
    const std::string reason = readOffHeader(bytes.substr(0, firstLineEnd), header);
    if (!reason.empty())
        return reason;
    if (firstLineEnd == bytes.size())
        return "it ends before its counts";
    return header.binary ? checkOffBinary(bytes, firstLineEnd + 1, header, options)
                         : checkOffText(bytes, firstLineEnd + 1, header);
}

std::string ImportCheck::checkOm(const char *data, size_t size)
{
    constexpr size_t headerSize = 16;
    if (size < headerSize)
        return "it is shorter than the 16-byte header of OpenMesh's format";
    if (data[0] != 'O' || data[1] != 'M')
        return "it does not start with the mark 'OM' of OpenMesh's format";
    if (data[2] != 'T' && data[2] != 'Q' && data[2] != 'P')
        return "its header names an unknown kind of mesh "
            + inQuotes(std::string_view(data + 2, 1));
    const unsigned version = static_cast<unsigned char>(data[3]);
    const unsigned major = (version >> 5) & 0x07;
    const unsigned minor = version & 0x1f;
    if (major > 2 || (major == 2 && minor > 2)) {
        return "it is written in version " + number(major) + "." + number(minor)
            + " of OpenMesh's format; the reader knows versions up to 2.2";
    }
    // Older versions store faces by their corners, in a layout the check does not walk.
    if (major < 2) {
        return "it is written in version " + number(major) + "." + number(minor)
            + " of OpenMesh's format; only versions 2.0 to 2.2 are read";
    }
    // Every vertex stores at least its position (three floats), every face one halfedge and
    // every edge its two halfedges' next halfedge, vertex and face, at least a byte each: the
    // reader reserves room for the counts before it reads a chunk.
    const uint64_t vertexCount = nativeUint32(data + 4);
    const uint64_t faceCount = nativeUint32(data + 8);
    const uint64_t edgeCount = nativeUint32(data + 12);
    if (vertexCount * 12 + faceCount + edgeCount * 6 > size - headerSize) {
        return "it declares " + number(vertexCount) + " vertices, " + number(faceCount)
            + " faces and " + number(edgeCount) + " edges, more than its "
            + number(size - headerSize) + " bytes after the header can hold";
    }
    return checkOmChunks(std::string_view(data, size), vertexCount, faceCount, edgeCount);
}

std::string ImportCheck::checkPly(const char *data, size_t size)
{
    const std::string_view bytes(data, size);
    PlyHeader header;
    std::string reason = readPlyHeader(bytes, header);
    if (!reason.empty())
        return reason;

    // Every row needs a word per property (a digit with white space before it, the first one
    // without) in text, the bytes of its values and list counts in binary.
    const bool binary = header.format != PlyFormat::Ascii;
    const uint64_t available = bytes.size() - header.dataStart;
    const uint64_t budget = binary ? available : (available + 1) / 2;
    uint64_t needed = 0;
    for (const PlyElement &element : header.elements) {
        uint64_t rowSize = 0;
        for (const PlyProperty &property : element.properties)
            rowSize += binary
                ? (property.countType ? property.countType->size : property.type->size)
                : 1;
        if (rowSize > 0 && element.count > (budget - needed) / rowSize) {
            return "its PLY element " + inQuotes(element.name) + " declares "
                + number(element.count) + " rows, more than the " + number(available)
                + " bytes after its header can hold";
        }
        needed += element.count * rowSize;
    }
    return binary ? checkPlyBinary(bytes, header) : checkPlyText(bytes, header);
}

std::string ImportCheck::checkStl(const char *data, size_t size, Format format)
{
    const std::string_view bytes(data, size);
    // A binary STL is an 80-byte header, the triangle count (32 bits, little endian) and 50
    // bytes per triangle; the reader takes the count on trust.
    constexpr uint64_t headerSize = 84;
    constexpr uint64_t triangleSize = 50;
    const bool hasCount = size >= headerSize;
    const uint64_t triangles = hasCount ? littleEndianUint32(data + 80) : 0;
    const bool sizeMatches = hasCount && size - headerSize == triangles * triangleSize;
    const std::string sizeReason = hasCount
        ? "its triangle count " + number(triangles) + " needs "
            + number(headerSize + triangles * triangleSize) + " bytes, but the file has "
            + number(size)
        : "it is shorter than the 84-byte header of a binary STL";

    switch (format) {
    case Format::StlBinary:
        return sizeMatches ? std::string() : sizeReason;
    case Format::StlAscii:
        return startsWithSolid(bytes) ? std::string() : "a text STL starts with 'solid'";
    case Format::Stl:
        if (sizeMatches || startsWithSolid(bytes))
            return {};
        return "it is no text STL (which starts with 'solid') and no binary STL: " + sizeReason;
    default:
        return "no reader takes files with this name's extension";
    }
}

} // namespace Facetry
