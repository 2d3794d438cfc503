// The light probe's file readers over in-memory files: PFM byte orders, scales, clamps and row
// order; HDR orientations and exponents; every refusal with its diagnostic and no image left
// behind; and HDR scanlines that cross the reader's 1 MiB buffer.

#include "lightprobetestfiles.h"

#include "lightprobe.h"
#include "lightprobefiles.h"

#include "ltu_color.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <vector>

using namespace LTTracer;
using namespace ProbeTest;

namespace {

// Returns the loader's own result, which the tests below take as 0 for an accepted file and -1 for
// a refused one. The device is local and gone on return, so whatever the tests read afterwards
// must be held by the probe itself.
int loadPfmBytes(LightProbe &probe, const QByteArray &bytes)
{
    QBuffer device;
    // The bytes have to be set before open(): QBuffer ignores setData() on an open device, and the
    // loader would then read an empty file.
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return probe.loadPfm(device);
}

int loadHdrBytes(LightProbe &probe, const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return probe.loadHdr(device);
}

// Row 0 is the top of the image, whatever order the file stores its rows in. Only the three colour
// channels are compared, to within four float steps; a test that cares about alpha checks it
// itself.
void expectPixel(const LightProbe &probe, int x, int y, const Rgb &expected)
{
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    const VAZevir::Color &p = probe.pixel(x, y);
    EXPECT_FLOAT_EQ(p.r, expected.r);
    EXPECT_FLOAT_EQ(p.g, expected.g);
    EXPECT_FLOAT_EQ(p.b, expected.b);
}

// A 2 x 2 raster in file order: the bottom row (1, 2, 3), (-3, 250000, 0.5), then the top row
// (0.25, 0.5, 0.75), (4, 5, 6).
const std::vector<float> twoByTwo = {1, 2, 3, -3, 250000, 0.5f, 0.25f, 0.5f, 0.75f, 4, 5, 6};

// The 4 x 2 raster behind this header takes 24 floats, 96 bytes. The refusal test expects the text
// "header 20 bytes", so a change to the comment line in here changes that message too.
const QByteArray commentHeader = "PF\n# comment\n4 2\n-1\n"; // 3 + 10 + 4 + 3 = 20 bytes

} // namespace

// ---------------------------------------------------------------------------------------------
// PFM

TEST(PfmReaderTest, ByteOrderScaleClampAndRowOrder)
{
    const struct Case
    {
        const char *name;
        QByteArray header;
        // The byte order in which pfmFile writes the floats. The reader learns the order only from
        // the sign of the scale in the header, so the two must agree: true goes with a negative
        // scale, false with a positive one.
        bool littleEndian;
        // Corners as seen in the image. The first pixel of the file, (1, 2, 3), is therefore
        // expected at the bottom left, which is pixel (0, 1).
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        // Negative scale: little-endian; -3 becomes 0 and 250000 becomes 100000.
        {"little-endian", "PF\n2 2\n-1.0\n", true, {0.25f, 0.5f, 0.75f}, {4, 5, 6}, {1, 2, 3},
            {0, 100000, 0.5f}},
        {"big-endian", "PF\n2 2\n1.0\n", false, {0.25f, 0.5f, 0.75f}, {4, 5, 6}, {1, 2, 3},
            {0, 100000, 0.5f}},
        // |-2.5| times every value: 0.625 1.25 1.875, 10 12.5 15, 2.5 5 7.5, 0 625000 -> 100000
        // 1.25.
        {"scaled", "PF\n2 2\n-2.5\n", true, {0.625f, 1.25f, 1.875f}, {10, 12.5f, 15},
            {2.5f, 5, 7.5f}, {0, 100000, 1.25f}},
        // Blanks and comments between the numbers, a tab after the scale.
        {"blanks and comments", "PF\r\n\t2 # width\n 2\r-1\t", true, {0.25f, 0.5f, 0.75f},
            {4, 5, 6}, {1, 2, 3}, {0, 100000, 0.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LightProbe probe(nullptr);
        // An assertion rather than an expectation: without an image of the asserted size, the
        // pixel reads below would have nothing valid to index.
        ASSERT_EQ(loadPfmBytes(probe, pfmFile(c.header, twoByTwo, c.littleEndian)), 0);
        ASSERT_EQ(probe.width(), 2);
        ASSERT_EQ(probe.height(), 2);
        expectPixel(probe, 0, 0, c.topLeft);
        expectPixel(probe, 1, 0, c.topRight);
        expectPixel(probe, 0, 1, c.bottomLeft);
        expectPixel(probe, 1, 1, c.bottomRight);
        // The file carries no alpha, so the reader has to supply 1 itself, also for a pixel whose
        // colours were clamped.
        EXPECT_EQ(probe.pixel(1, 1).a, 1.0f);
    }
}

// The accepting side of the size check: 20 + 96 = 116 bytes are enough, while the same file one
// byte shorter is refused in the next test.
TEST(PfmReaderTest, HeaderWithACommentAndExactlyEnoughData)
{
    LightProbe probe(nullptr);
    ASSERT_EQ(loadPfmBytes(probe, pfmFile(commentHeader, std::vector<float>(24, 1.5f), true)), 0);
    EXPECT_EQ(probe.width(), 4);
    EXPECT_EQ(probe.height(), 2);
    EXPECT_EQ(probe.pixel(3, 1).g, 1.5f);
}

TEST(PfmReaderTest, RefusalsGiveTheirDiagnosticAndLeaveNoImage)
{
    const QString header = QStringLiteral("Light probe (.pfm) loading error: couldn't parse the header");
    // Meant for numbers that parse but are too large. Width 0 and width -4 are expected under the
    // header message instead, because the parser already turns them down.
    const QString resolution = QStringLiteral(
        "Light probe (.pfm) loading error: invalid resolution (not in 1..4096 range)");
    // Cuts the last byte of the last blue value, leaving 115 bytes in all. The header stays
    // intact, so only the length check can refuse the file.
    QByteArray ninetyFive = pfmFile(commentHeader, std::vector<float>(24, 1.0f), true);
    ninetyFive.chop(1);
    // Some rows also fix the order of the checks. "height 5000" has no raster at all and still
    // expects the resolution message, so the range is tested before the file length; "width 4097"
    // brings its full raster, so nothing but the range can refuse it.
    const struct Case
    {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        // 20 header bytes and 95 of the 4 * 2 * 12 = 96 raster bytes.
        {"truncated raster", ninetyFive,
            QStringLiteral("Light probe (.pfm) loading error: file size is less than expected "
                           "(header 20 bytes + 4 * 2 * 3 * 4")},
        {"width 4097", pfmFile("PF\n4097 1\n-1\n", std::vector<float>(4097 * 3, 0.0f), true),
            resolution},
        {"height 5000", pfmFile("PF\n1 5000\n-1\n", {}, true), resolution},
        {"width 0", pfmFile("PF\n0 2\n-1\n", std::vector<float>(24, 0.0f), true), header},
        {"negative width", pfmFile("PF\n-4 2\n-1\n", std::vector<float>(24, 0.0f), true), header},
        {"short header", "PF\n4 2", header},
        {"no blank after the scale", "PF\n1 1\n-1", header},
        {"letters for a number", pfmFile("PF\nfour 2\n-1\n", std::vector<float>(24, 0.0f), true),
            header},
        {"scale not a number", pfmFile("PF\n1 1\n-x\n", std::vector<float>(3, 0.0f), true), header},
        {"greyscale variant", pfmFile("Pf\n1 1\n-1\n", std::vector<float>(3, 0.0f), true), header},
        {"empty", QByteArray(), header},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LightProbe probe(nullptr);
        // A good image first: a refusal must not leave it (or part of a new one) behind.
        ASSERT_EQ(loadPfmBytes(probe, pfmFile("PF\n2 2\n-1\n", twoByTwo, true)), 0);
        // Created after the good load, so that the list holds only what the refused load writes.
        DebugLog log;
        EXPECT_EQ(loadPfmBytes(probe, c.file), -1);
        // Comparing with a list of one entry also fails when the reader stays silent or reports
        // the same refusal twice.
        EXPECT_EQ(log.messages, QStringList({c.message}));
        EXPECT_EQ(probe.pixels(), nullptr);
        EXPECT_EQ(probe.width(), 0);
        EXPECT_EQ(probe.height(), 0);
    }
}

TEST(PfmReaderTest, HeaderParserReportsTheHeaderLength)
{
    const struct Case
    {
        QByteArray text;
        // Bytes up to and including the single blank after the scale, which is the offset of the
        // raster: "PF\n4 2\n-1\n" gives 3 + 4 + 3 = 10. A header that can't be parsed gives -1.
        int length;
        int width, height;
        float scale;
    } cases[] = {
        {"PF\n4 2\n-1\n", 10, 4, 2, -1.0f},
        {"PF\n# c\n4 2\n-1\n", 14, 4, 2, -1.0f},
        {"PFx12 34 0.5 ", 13, 12, 34, 0.5f},
        // Byte 2 is not examined.
        {"PF#7\n8\n1e-1\r", 12, 7, 8, 0.1f},
        {"PF\n4 2\n-1", -1, 0, 0, 0.0f},
        {"PF\n4\n", -1, 0, 0, 0.0f},
        {"PF", -1, 0, 0, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int width = 0;
        int height = 0;
        float scale = 0.0f;
        const int length = parsePfmHeader(c.text.constData(), c.text.size(), &width, &height, &scale);
        EXPECT_EQ(length, c.length);
        // The three outputs are compared only for an accepted header; after a -1 the test demands
        // nothing of them.
        if (c.length < 0)
            continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_FLOAT_EQ(scale, c.scale);
    }
}

// ---------------------------------------------------------------------------------------------
// HDR

namespace {

// First scanline: mantissas (10, 40, 70), (20, 50, 80), (127, 60, 90), exponent 128 each.
// Second: red repeated 100, green repeated 200, blue 1 2 3, exponents 0, 139, 200.
QByteArray twoScanlines()
{
    // 4 header bytes and four components of a count byte and three values: 20 bytes. The second
    // scanline takes 4 + 2 + 2 + 4 + 4 = 16 and mixes both kinds of run, so the decoder must
    // choose the kind anew for each run.
    const QByteArray first = literalScanline({10, 20, 127}, {40, 50, 60}, {70, 80, 90},
        {128, 128, 128});
    const QByteArray second = scanlineHeader(3) + repeatRuns(3, 100) + repeatRuns(3, 200)
        + literalRuns({1, 2, 3}) + literalRuns({0, 139, 200});
    return first + second;
}

// Exponent 128: (m + 0.5) / 256.
Rgb firstLine(int i)
{
    // These repeat the mantissas of twoScanlines and must change with them. The index counts
    // pixels in file order, not columns; the caller maps it to x. For i = 0, red is 10.5 / 256 =
    // 0.041015625.
    const float r[] = {10, 20, 127};
    const float g[] = {40, 50, 60};
    const float b[] = {70, 80, 90};
    return {(r[i] + 0.5f) / 256.0f, (g[i] + 0.5f) / 256.0f, (b[i] + 0.5f) / 256.0f};
}

// Exponent 0: black; 139 and 200: (m + 0.5) * 8.
Rgb secondLine(int i)
{
    // The mantissas of this pixel are 100, 200 and 1, so black can come only from the exponent.
    if (i == 0)
        return {0, 0, 0};
    const float b = float(i + 1);
    // Both remaining pixels use the factor 8, although their exponents are 139 and 200: larger
    // exponents are held at the scale of 139. Pixel 1 is (804, 1604, 20) and pixel 2 is (804,
    // 1604, 28).
    return {100.5f * 8.0f, 200.5f * 8.0f, (b + 0.5f) * 8.0f};
}

} // namespace

TEST(HdrReaderTest, OrientationsAndExponents)
{
    const struct Case
    {
        const char *resolution;
        bool exposure;
        // True for -Y, where the first scanline of the file is row 0; with +Y it is the bottom
        // row.
        bool firstOnTop;
        bool leftToRight;
    } cases[] = {
        {"-Y 2 +X 3", false, true, true},
        {"+Y 2 +X 3", false, false, true},
        {"-Y 2 -X 3", false, true, false},
        {"+Y 2 -X 3", false, false, false},
        // The exposure changes no pixel value.
        {"-Y 2 +X 3", true, true, true},
        {"-Y  2  +X  3 ", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << (c.exposure ? " with exposure" : ""));
        LightProbe probe(nullptr);
        ASSERT_EQ(loadHdrBytes(probe, hdrFile(c.resolution, twoScanlines(), "32-bit_rle_rgbe",
                                          c.exposure)),
            0);
        ASSERT_EQ(probe.width(), 3);
        ASSERT_EQ(probe.height(), 2);
        const int firstRow = c.firstOnTop ? 0 : 1;
        for (int i = 0; i < 3; ++i) {
            // With -X the first pixel of a scanline belongs in the last column: i = 0 goes to x =
            // 2. The three pixels of each scanline differ, so a missed mirroring shows up.
            const int x = c.leftToRight ? i : 2 - i;
            expectPixel(probe, x, firstRow, firstLine(i));
            expectPixel(probe, x, 1 - firstRow, secondLine(i));
        }
    }
    // 127.5 / 256 = 0.498046875.
    EXPECT_FLOAT_EQ(firstLine(2).r, 0.498046875f);
}

TEST(HdrReaderTest, RefusalsGiveTheirDiagnosticAndLeaveNoImage)
{
    // One message covers whatever goes wrong once the header has been read: a bad marker, a run
    // that is too long, or data that ends early.
    const QString corrupted = QStringLiteral(
        "Light probe (.hdr) loading error: corrupted file or old RLE format");
    // Unlike the PFM reader, this one reports zero and text that is no number under the range
    // message as well.
    const QString vertical = QStringLiteral(
        "Light probe (.hdr) loading error: invalid vertical resolution (not in 1..4096 range)");
    // Blanks after the width are accepted, as the orientation test shows; any other text there, as
    // in "+X 3 wide", ends in this message.
    const QString horizontal = QStringLiteral(
        "Light probe (.hdr) loading error: invalid horizontal resolution (not in 1..4096 range)");
    const QByteArray data = twoScanlines();
    // Loses the exponent of the very last pixel, so the first scanline and most of the second
    // still decode before the refusal.
    QByteArray truncated = data;
    truncated.chop(1);
    // Three pixels of four bytes each, r, g, b and exponent side by side: the same colours as the
    // first scanline of twoScanlines. The data starts with 10, 40, so no scanline marker is found.
    const QByteArray flat = QByteArray("\x0a\x28\x46\x80\x14\x32\x50\x80\x7f\x3c\x5a\x80", 12);
    const struct Case
    {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"no FORMAT", QByteArray("#?RADIANCE\n\n-Y 2 +X 3\n") + data,
            QStringLiteral("Light probe (.hdr) loading error: FORMAT not found")},
        {"xyze", hdrFile("-Y 2 +X 3", data, "32-bit_rle_xyze"),
            QStringLiteral("Light probe (.hdr) loading error: unknown FORMAT, only "
                           "32-bit_rle_rgbe is currently supported")},
        {"no Y tag", hdrFile("Y 2 +X 3", data),
            QStringLiteral("Light probe (.hdr) loading error: -Y or +Y tags (vertical "
                           "resolution) not found")},
        {"height 0", hdrFile("-Y 0 +X 3", data), vertical},
        {"height 4097", hdrFile("-Y 4097 +X 3", data), vertical},
        {"height not a number", hdrFile("-Y two +X 3", data), vertical},
        {"no X tag", hdrFile("-Y 2 X 3", data),
            QStringLiteral("Light probe (.hdr) loading error: +X or -X tags (horizontal "
                           "resolution) not found")},
        {"width 5000", hdrFile("-Y 2 +X 5000", data), horizontal},
        {"width followed by text", hdrFile("-Y 2 +X 3 wide", data), horizontal},
        {"no line feed after the X tag",
            QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3"),
            QStringLiteral("Light probe (.hdr) loading error: couldn't find the start of the data")},
        // The scanline announces 4 pixels in a 3-wide image.
        {"wrong scanline width", hdrFile("-Y 1 +X 3", scanlineHeader(4) + repeatRuns(4, 1)
                + repeatRuns(4, 1) + repeatRuns(4, 1) + repeatRuns(4, 128)),
            corrupted},
        // Flat RGBE pixels, the old form without the 2, 2 marker.
        {"flat scanline", hdrFile("-Y 1 +X 3", flat), corrupted},
        // A repeat run of 4 (count 132) in a 3-wide scanline.
        {"repeat run past the width", hdrFile("-Y 1 +X 3", scanlineHeader(3)
                + QByteArray("\x84\x01", 2) + repeatRuns(3, 1) + repeatRuns(3, 1)
                + repeatRuns(3, 128)),
            corrupted},
        // A literal run of 2 after 2 values already given.
        {"literal run past the width", hdrFile("-Y 1 +X 3", scanlineHeader(3)
                + QByteArray("\x02\x01\x01\x02\x01\x01", 6) + repeatRuns(3, 1)
                + repeatRuns(3, 1) + repeatRuns(3, 128)),
            corrupted},
        {"ends inside the last scanline", hdrFile("-Y 2 +X 3", truncated), corrupted},
        {"one scanline short", hdrFile("-Y 3 +X 3", data), corrupted},
        {"no data", hdrFile("-Y 2 +X 3", QByteArray()), corrupted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LightProbe probe(nullptr);
        ASSERT_EQ(loadHdrBytes(probe, hdrFile("-Y 2 +X 3", data)), 0);
        DebugLog log;
        EXPECT_EQ(loadHdrBytes(probe, c.file), -1);
        EXPECT_EQ(log.messages, QStringList({c.message}));
        // Several cases fail only after whole scanlines have been decoded, for instance "one
        // scanline short", so a partly filled new image has to be dropped as well as the old one.
        EXPECT_EQ(probe.pixels(), nullptr);
        EXPECT_EQ(probe.width(), 0);
        EXPECT_EQ(probe.height(), 0);
    }
}

TEST(HdrReaderTest, ScanlineDecoderNeverReadsPastItsBytes)
{
    // With every entry 1, the decoded value is simply the mantissa plus 0.5, whichever entry an
    // exponent selects.
    float table[24];
    for (int k = 0; k < 24; ++k)
        table[k] = 1.0f;
    const QByteArray whole = literalScanline({1, 2}, {3, 4}, {5, 6}, {7, 8});
    // 4 header bytes and four components of a count byte and two values: 16 bytes.
    ASSERT_EQ(whole.size(), 16);
    VAZevir::Color row[2];
    unsigned char scratch[8];
    // Cuts the scanline at each length from 0 to 15, inside the header as well as between and
    // inside runs. At 0 the vector is empty and data() may be null, so the decoder must look at
    // the count before the bytes.
    for (int available = 0; available < whole.size(); ++available) {
        SCOPED_TRACE(available);
        // A copy of exactly that many bytes, so that a read past them is a sanitizer finding.
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + available);
        // The last three arguments are the first column, the column at which to stop (exclusive)
        // and the step. Too few bytes must give the incomplete result, which is distinct from a
        // successful byte count.
        EXPECT_EQ(hdrScanLine(bytes.data(), available, row, scratch, table, 0, 2, 1),
            hdrScanLineIncomplete);
    }
    std::vector<unsigned char> bytes(whole.begin(), whole.end());
    // Runs from column 1 down to 0, stopping at -1. On success the result is the number of bytes
    // consumed, here all 16.
    EXPECT_EQ(hdrScanLine(bytes.data(), 16, row, scratch, table, 1, -1, -1), 16);
    // Filled from column 1 down: the first values land in column 1.
    EXPECT_FLOAT_EQ(row[1].r, 1.5f);
    EXPECT_FLOAT_EQ(row[0].b, 6.5f);
}

TEST(HdrReaderTest, ScanlinesCrossingTheBufferBoundaryDecodeAsAnywhereElse)
{
    // 150-wide scanlines: red, green and blue as two literal runs each (128 + 22 values, 152
    // bytes), the exponent as two repeat runs (127 + 23, 4 bytes): 4 + 3 * 152 + 4 = 464 bytes.
    const int width = 150;
    // The padding arithmetic below relies on this size; the assertion after the lambdas catches a
    // change in the builders' output.
    const int lineSize = 464;
    auto value = [](int x, int y, int component) {
        // Depends on column, row and component, so a scanline decoded from stale or shifted bytes
        // gives wrong colours. Adjacent rows differ by 7 in each value. Example: x = 2, y = 1,
        // component 1 gives 4 + 7 + 31 = 42.
        return static_cast<unsigned char>((x * (component + 1) + y * 7 + component * 31) % 256);
    };
    auto scanline = [&](int y) {
        std::vector<unsigned char> r(width), g(width), b(width);
        for (int x = 0; x < width; ++x) {
            r[size_t(x)] = value(x, y, 0);
            g[size_t(x)] = value(x, y, 1);
            b[size_t(x)] = value(x, y, 2);
        }
        return scanlineHeader(width) + literalRuns(r) + literalRuns(g) + literalRuns(b)
            + repeatRuns(width, 128);
    };
    ASSERT_EQ(scanline(0).size(), lineSize);

    const struct Case
    {
        const char *where;
        // The number of bytes of that scanline lying before the boundary. For 4 + 152 + 1 = 157,
        // green's first count byte, at offset 156, is the last byte before it.
        int offset; // of the 1 MiB boundary inside the scanline that crosses it
    } cases[] = {
        {"inside the 2, 2, width marker", 2},
        {"right after the marker", 4},
        {"inside red's first literal run", 4 + 1 + 60},
        {"between a literal count byte and its values", 4 + 152 + 1},
        {"between a repeat count byte and its value", 4 + 3 * 152 + 1},
        {"before the last byte", lineSize - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // Empty literal runs (count 0, adding nothing) at the front of the first scanline move
        // the boundary to the chosen offset of scanline k.
        const int k = (hdrBufferSize - c.offset) / lineSize;
        // Makes padding + k * lineSize + offset equal the buffer size, counted from the first data
        // byte and not from the start of the file. For offset 2: k = 1048574 / 464 = 2259, padding
        // = 398, and scanline 2259 starts at 1048574, two bytes before the boundary.
        const int padding = hdrBufferSize - c.offset - k * lineSize;
        // Two more scanlines follow the crossing one, to show that reading goes on correctly from
        // the refilled buffer. For offset 2 the height is 2262, within the reader's limit of 4096.
        const int height = k + 3;
        QByteArray data;
        data.reserve(padding + height * lineSize);
        for (int y = 0; y < height; ++y) {
            QByteArray line = scanline(y);
            // Inserted behind the four marker bytes, where the decoder expects red's first count
            // byte. In front of the marker the zeros would make the scanline invalid.
            if (y == 0)
                line.insert(4, QByteArray(padding, '\0'));
            data += line;
        }
        // Confirms that scanline k starts where the arithmetic puts it; otherwise the case could
        // pass without testing its boundary.
        ASSERT_EQ(data.mid(padding + k * lineSize, 4), scanline(k).left(4));
        LightProbe probe(nullptr);
        const QByteArray resolution = "-Y " + QByteArray::number(height) + " +X 150";
        ASSERT_EQ(loadHdrBytes(probe, hdrFile(resolution, data)), 0);
        ASSERT_EQ(probe.height(), height);
        // One counter instead of an expectation for each of some 339,000 pixels, which could flood
        // the output on a failure. The exact comparison is sound because dividing m + 0.5 by 256
        // loses nothing in a float.
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const VAZevir::Color &p = probe.pixel(x, y);
                // Exponent 128: (m + 0.5) / 256.
                wrong += p.r != (value(x, y, 0) + 0.5f) / 256.0f
                    || p.g != (value(x, y, 1) + 0.5f) / 256.0f
                    || p.b != (value(x, y, 2) + 0.5f) / 256.0f;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LightProbeFormatTest, ExrIsRefused)
{
    LightProbe probe(nullptr);
    QBuffer device;
    // 4 bytes of signature and 20 of text. The blank after \x01 matters: a hex escape takes in
    // every hex digit that follows, so an "a" directly behind it would become part of the escape.
    device.setData(QByteArray("\x76\x2f\x31\x01 and some more bytes", 24));
    device.open(QIODevice::ReadOnly);
    DebugLog log;
    EXPECT_EQ(probe.loadExr(device), -1);
    EXPECT_EQ(log.messages,
        QStringList({"Light probe loading error: EXR file format is not currently supported"}));
    EXPECT_EQ(probe.pixels(), nullptr);
}
