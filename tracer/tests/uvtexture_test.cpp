// The material dispatcher's UV texture (slots of the mesh's UV textures filled from "tex"/"alpha"
// pairs) and its atlas preview (faces of one UV texture painted in UV space by worker tasks, or
// the material alone without a painter or geometry).

#include "uvtexturetestnodes.h"

#include "materialdispatcher.h"
#include "materialdispatcher_uvtexture.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_processors.h"
#include "ltu_statusobserver.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using LTTracer::NodeMaterialDispatcher;
using UvTextureTest::FaceSpec;
using UvTextureTest::FunctionSource;
using UvTextureTest::MeshNode;
using UvTextureTest::MeshPtr;
using UvTextureTest::PointMaterial;
using VAZevir::Color;
using Vec3 = Facetry::Vec3;

namespace {

using Pixel = std::array<int, 4>;

const Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const Color Green(0.0f, 1.0f, 0.0f, 1.0f);
const Color Blue(0.0f, 0.0f, 1.0f, 1.0f);

const QRgb OpaqueRed = 0xffff0000u;
const QRgb OpaqueGreen = 0xff00ff00u;
const QRgb OpaqueBlue = 0xff0000ffu;
const QRgb OpaqueWhite = 0xffffffffu;
// What the tests fill preview images with before painting: no painted pixel has this colour.
const QRgb Untouched = 0xff102030u;

// A unit quad with the given texture and material ids, positions equal to its UVs.
FaceSpec unitQuad(int textureId, int materialId)
{
    return {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)}, textureId, materialId};
}

// A 4 x 4 grid of quads, each covering its own sixteenth of the UV square (positions equal to
// their UVs), alternating between materials 0 and 1; with foreignCorner the top right one is of
// texture 1, the others of texture 0.
std::vector<FaceSpec> quadGrid(bool foreignCorner)
{
    std::vector<FaceSpec> faces;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const float u0 = float(i) / 4.0f;
            const float v0 = float(j) / 4.0f;
            const float s = 0.25f;
            std::vector<Vec3> corners = {
                Vec3(u0, v0, 0), Vec3(u0 + s, v0, 0), Vec3(u0 + s, v0 + s, 0), Vec3(u0, v0 + s, 0)};
            const int textureId = foreignCorner && i == 3 && j == 3 ? 1 : 0;
            faces.push_back({corners, corners, textureId, (i + j) % 2});
        }
    }
    return faces;
}

// The colour quadGrid's quad under pixel (x, row) of a side x side preview paints with "mat1" in
// red and "mat2" in blue (rows run down, v up).
QRgb quadGridColourAt(int x, int row, int side)
{
    const int i = x * 4 / side;
    const int j = (side - 1 - row) * 4 / side;
    return (i + j) % 2 ? OpaqueBlue : OpaqueRed;
}

// A dispatcher in an object graph, with helpers that add nodes to the graph and link them.
class UvTextureTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    UvTextureTestBase()
    {
        graph = root.addSubGraph(-1);
        dispatcher = new NodeMaterialDispatcher(0);
        graph->addNode(dispatcher, -1);
    }

    template<typename T>
    T *add(T *node)
    {
        graph->addNode(node, -1);
        return node;
    }

    void link(LTNodes::Node *source, const QString &terminal)
    {
        const LTNodes::Terminal *own = dispatcher->getTerminal(terminal);
        ASSERT_NE(own, nullptr) << qPrintable(terminal);
        ASSERT_EQ(source->getTerminal(QStringLiteral("out"))
                      ->connect(const_cast<LTNodes::Terminal *>(own)),
            0)
            << qPrintable(terminal);
    }

    PointMaterial *material(const QString &terminal, const Color &colour)
    {
        PointMaterial *m = add(new PointMaterial(colour));
        link(m, terminal);
        return m;
    }

    MeshNode *geometry(const std::vector<FaceSpec> &faces)
    {
        MeshNode *node = add(new MeshNode(UvTextureTest::makeMesh(faces)));
        link(node, QStringLiteral("geom"));
        return node;
    }

    // A source linked to both "tex" n and "alpha" n.
    FunctionSource *texture(int n, const Color &colour, float alpha)
    {
        FunctionSource *source = add(new FunctionSource(colour, alpha));
        link(source, QStringLiteral("tex%1").arg(n));
        link(source, QStringLiteral("alpha%1").arg(n));
        return source;
    }

    static Pixel at(const std::vector<unsigned char> &buffer, int width, int x, int y)
    {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]};
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    NodeMaterialDispatcher *dispatcher = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The UV texture

using UvTextureSlotsTest = UvTextureTestBase;

// One texel of slot 1 over a zeroed buffer (mesh with one UV texture, 2 x 1 buffer: slot width
// 1), for constant colour c (all channels) and alpha a. The sample stores 255 c / a and 255 a,
// truncated and held to 0..255 (a <= 0: transparent black); the slot takes the sample as it is
// at alpha 255, and (channel x alpha + 127) / 255 with the sample's alpha below that.
TEST_F(UvTextureSlotsTest, SlotTexelsAreClampedAndLaidOverByAlpha)
{
    struct Case
    {
        const char *what;
        float colour;
        float alpha;
        Pixel expected;
    } cases[] = {
        // 255 x 0.5 = 127.5 -> 127; (127 x 127 + 127) / 255 = 16256 / 255 = 63.7 -> 63.
        {"half alpha", 0.25f, 0.5f, {63, 63, 63, 127}},
        // Alpha 1 copies the sample: 255 x 0.5 = 127.5 -> 127.
        {"opaque", 0.5f, 1.0f, {127, 127, 127, 255}},
        {"transparent", 0.5f, 0.0f, {0, 0, 0, 0}},
        // 0.75 / 0.5 = 1.5 -> 382 held to 255 (its low byte would be 126);
        // (255 x 127 + 127) / 255 = 127.5 -> 127.
        {"colour above 1 after the division", 0.75f, 0.5f, {127, 127, 127, 127}},
        // -0.25 / 0.5 -> -127 held to 0 (its low byte would be 129).
        {"negative colour", -0.25f, 0.5f, {0, 0, 0, 127}},
        // 0.5 / 2 = 0.25 -> 63.75 -> 63; alpha 510 held to 255 (its low byte would be 254).
        {"alpha above 1", 0.5f, 2.0f, {63, 63, 63, 255}},
        // Alpha -1 is transparent (the low bytes would give alpha 1 and colour 129).
        {"negative alpha", 0.5f, -1.0f, {0, 0, 0, 0}},
    };
    material(QStringLiteral("mat1"), Red);
    geometry({unitQuad(0, 0)});
    FunctionSource *source = texture(1, Red, 1.0f);
    for (const Case &c : cases) {
        source->colourAt = [&c](float, float) { return Color(c.colour, c.colour, c.colour, 1); };
        source->alphaAt = [&c](float, float) { return c.alpha; };
        std::vector<unsigned char> buffer(2 * 1 * 4, 0);
        EXPECT_TRUE(dispatcher->generateUvTexture(2, 1, buffer.data())) << c.what;
        EXPECT_EQ(at(buffer, 2, 1, 0), c.expected) << c.what;
        EXPECT_EQ(at(buffer, 2, 0, 0), (Pixel {0, 0, 0, 0})) << c.what << ": slot 0";
    }
}

// A partly transparent sample is laid over what the buffer holds; a transparent one leaves it.
TEST_F(UvTextureSlotsTest, SlotTexelsBlendWithTheBufferTheyFind)
{
    material(QStringLiteral("mat1"), Red);
    geometry({unitQuad(0, 0)});
    FunctionSource *source = texture(1, Color(1, 0, 0, 1), 0.5f);
    std::vector<unsigned char> buffer = {0, 0, 0, 0, 0, 200, 100, 9};
    EXPECT_TRUE(dispatcher->generateUvTexture(2, 1, buffer.data()));
    // Sample (255, 0, 0, 127): red (255 x 127 + 0 x 128 + 127) / 255 = 127.5 -> 127, green
    // (0 + 200 x 128 + 127) / 255 = 25727 / 255 = 100.9 -> 100, blue (100 x 128 + 127) / 255 =
    // 12927 / 255 = 50.7 -> 50; alpha replaced by 127.
    EXPECT_EQ(at(buffer, 2, 1, 0), (Pixel {127, 100, 50, 127}));

    source->alphaAt = [](float, float) { return 0.0f; };
    EXPECT_TRUE(dispatcher->generateUvTexture(2, 1, buffer.data()));
    EXPECT_EQ(at(buffer, 2, 1, 0), (Pixel {127, 100, 50, 127}));
}

// Slot 1 of a mesh with one UV texture in an 8 x 2 buffer: columns 4 to 7; column x samples
// u = x / 4 and row j samples v = j / 2 (pixel corners, first row v = 0).
TEST_F(UvTextureSlotsTest, SlotPixelsSampleTheUnitSquareAtPixelCorners)
{
    material(QStringLiteral("mat1"), Red);
    geometry({unitQuad(0, 0)});
    FunctionSource *source = texture(1, Red, 1.0f);
    source->colourAt = [](float u, float v) { return Color(u, v, 1.0f, 1.0f); };
    std::vector<unsigned char> buffer(8 * 2 * 4, 0);
    ASSERT_TRUE(dispatcher->generateUvTexture(8, 2, buffer.data()));
    // Red: 255 x (0, 0.25, 0.5, 0.75) = 0, 63.75, 127.5, 191.25; green: 255 x (0, 0.5).
    const int red[4] = {0, 63, 127, 191};
    const int green[2] = {0, 127};
    for (int j = 0; j < 2; ++j) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(buffer, 8, x, j), (Pixel {0, 0, 0, 0})) << "slot 0 at " << x << ", " << j;
            EXPECT_EQ(at(buffer, 8, 4 + x, j), (Pixel {red[x], green[j], 255, 255}))
                << "slot 1 at " << x << ", " << j;
        }
    }
}

// Which slots are written: "tex" k fills slot k of 1 + the mesh's UV texture count; a "tex"
// terminal whose slot lies beyond the buffer, or one without its alpha, writes nothing. The
// buffers have exactly the asked size, so a write past them is caught.
TEST_F(UvTextureSlotsTest, TexturesFillTheirOwnSlotsOnly)
{
    material(QStringLiteral("mat1"), Red);
    // Two UV textures: three slots of 2 columns in a 6 x 1 buffer.
    geometry({unitQuad(0, 0), unitQuad(1, 0)});
    texture(1, Red, 1.0f);
    texture(2, Green, 1.0f);
    // "tex3" exists now (grown by linking "tex2") but has no slot in this buffer.
    texture(3, Blue, 1.0f);
    std::vector<unsigned char> buffer(6 * 4, 0);
    ASSERT_TRUE(dispatcher->generateUvTexture(6, 1, buffer.data()));
    const Pixel expected[6] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {255, 0, 0, 255}, {255, 0, 0, 255},
        {0, 255, 0, 255}, {0, 255, 0, 255}};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(at(buffer, 6, x, 0), expected[x]) << "column " << x;
}

TEST_F(UvTextureSlotsTest, TextureWithoutAlphaLinkLeavesItsSlot)
{
    material(QStringLiteral("mat1"), Red);
    geometry({unitQuad(0, 0)});
    FunctionSource *source = add(new FunctionSource(Red, 1.0f));
    link(source, QStringLiteral("tex1"));
    std::vector<unsigned char> buffer(2 * 4, 7);
    ASSERT_TRUE(dispatcher->generateUvTexture(2, 1, buffer.data()));
    EXPECT_EQ(buffer, std::vector<unsigned char>(2 * 4, 7));
}

// Without geometry there is one slot, for untextured faces: no texture is written.
TEST_F(UvTextureSlotsTest, WithoutGeometryNothingIsWritten)
{
    material(QStringLiteral("mat1"), Red);
    texture(1, Red, 1.0f);
    std::vector<unsigned char> buffer(4 * 2 * 4, 0);
    EXPECT_TRUE(dispatcher->generateUvTexture(4, 2, buffer.data()));
    EXPECT_EQ(buffer, std::vector<unsigned char>(4 * 2 * 4, 0));
}

TEST_F(UvTextureSlotsTest, WithoutFirstMaterialNothingIsWritten)
{
    // A material on "mat2" only.
    material(QStringLiteral("mat1"), Red);
    PointMaterial *second = add(new PointMaterial(Green));
    link(second, QStringLiteral("mat2"));
    dispatcher->getTerminal(QStringLiteral("mat1"))->disconnectAll(false);
    geometry({unitQuad(0, 0)});
    texture(1, Red, 1.0f);
    std::vector<unsigned char> buffer(2 * 4, 5);
    EXPECT_FALSE(dispatcher->generateUvTexture(2, 1, buffer.data()));
    EXPECT_EQ(buffer, std::vector<unsigned char>(2 * 4, 5));
}

// ---------------------------------------------------------------------------------------------
// Texture sampling

TEST(UvTexturePixel, HoldsColourAndAlphaToTheByteRange)
{
    struct Case
    {
        const char *what;
        std::array<float, 3> colour;
        float alpha;
        QRgb expected;
    } cases[] = {
        // 0.25 / 0.5 = 0.5 -> 127.5 -> 127 per channel, alpha 127.5 -> 127.
        {"mid grey at half alpha", {0.25f, 0.25f, 0.25f}, 0.5f, qRgba(127, 127, 127, 127)},
        // 1 / 0.25 = 4 -> 255; 0.1 / 0.25 = 0.4 -> 102; alpha 63.75 -> 63.
        {"mixed", {1.0f, 0.1f, 0.0f}, 0.25f, qRgba(255, 102, 0, 63)},
        {"zero alpha", {1.0f, 1.0f, 1.0f}, 0.0f, 0u},
        {"negative alpha", {1.0f, 1.0f, 1.0f}, -0.5f, 0u},
        {"alpha not a number", {1.0f, 1.0f, 1.0f}, std::nanf(""), 0u},
        // Colour not a number counts as 0; a huge colour stays 255.
        {"odd colours", {std::nanf(""), 1e30f, -1e30f}, 1.0f, qRgba(0, 255, 0, 255)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LTTracer::uvTexturePixel(c.colour.data(), c.alpha), c.expected) << c.what;
}

// The preview's pixel is Color::toQRgb at the preview's gamma, 1 / 2.2 in single precision, for
// every channel value: a sweep of the floats from 0 to past 1 in steps of an odd number of bit
// patterns, the floats around each place where a byte steps up (the byte is 255.999 x c ^ (1 /
// 2.2) cut to an integer, so bytes k - 1 and k meet at (k / 255.999) ^ 2.2, for k = 1..255; 200
// neighbours either side), and the odd values.
// A channel goes through each of red, green and blue, beside the others' values, with alphas
// that round either way.
TEST(PreviewPixel, IsToQRgbAtThePreviewGamma)
{
    const float gamma = 0.45454544f;
    const auto floatOf = [](quint32 bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    const auto bitsOf = [](float value) {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    std::vector<float> channels
        = {0.0f, -0.0f, -1.0f, -1e-30f, std::nanf(""), 1.0f, std::nextafter(1.0f, 0.0f), 1.5f,
            1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()};
    for (quint32 bits = 0; bits <= bitsOf(1.001f); bits += 4099)
        channels.push_back(floatOf(bits));
    for (int k = 1; k <= 255; ++k) {
        const quint32 meet = bitsOf(std::pow(float(k) / 255.999f, 2.2f));
        for (quint32 bits = meet - 200; bits <= meet + 200; ++bits)
            channels.push_back(floatOf(bits));
    }
    const float others[] = {0.0f, 0.5f, 1.0f};
    const float alphas[] = {1.0f, 0.5f, 0.25f / 255.0f, 0.0f};
    int mismatches = 0;
    for (std::size_t n = 0; n < channels.size(); ++n) {
        const float c = channels[n];
        const float other = others[n % 3];
        const float alpha = alphas[n % 4];
        for (const Color &colour : {Color(c, other, other, alpha), Color(other, c, other, alpha),
                 Color(other, other, c, alpha)}) {
            const QRgb expected = colour.toQRgb(gamma);
            const QRgb pixel = LTTracer::previewPixel(colour);
            if (pixel != expected && ++mismatches <= 10) {
                ADD_FAILURE() << "channel " << c << " (bits " << std::hex << bitsOf(c)
                              << "): " << pixel << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------------------------
// The atlas preview

// Every thread of the global pool held by a task that waits until end() (each gives up after 10
// seconds, counted in gaveUp): work put on the pool meanwhile starts only after end().
struct GlobalPoolHeld
{
    bool start()
    {
        for (int i = 0; i < holders; ++i) {
            QThreadPool::globalInstance()->start([this]() {
                running.release();
                if (!done.tryAcquire(1, 10000))
                    ++gaveUp;
            });
        }
        return running.tryAcquire(holders, 10000);
    }
    // Lets the holders go and waits for the pool's work, what started after them included.
    void end()
    {
        done.release(holders);
        QThreadPool::globalInstance()->waitForDone();
    }

    const int holders = QThreadPool::globalInstance()->maxThreadCount();
    QSemaphore running;
    QSemaphore done;
    std::atomic<int> gaveUp {0};
};

// Records the calls of a preview.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { calls << QStringLiteral("started"); }
    void statusChanged(const QString &text) override { calls << QStringLiteral("status ") + text; }
    void operationStarted(double) override { calls << QStringLiteral("operation"); }
    void completePercentChanged(double current, double total) override
    {
        calls << QStringLiteral("progress %1 %2").arg(current).arg(total);
    }
    void completed() override { calls << QStringLiteral("completed"); }
    bool cancelationRequested() override { return false; }

    QStringList calls;
};

using AtlasPreviewTest = UvTextureTestBase;

// The triangle with UVs (0, 0), (1, 0), (0, 1) in a 4 x 4 preview covers the pixels whose centres
// have u + v <= 1 (image row r holds v = (3 - r + 0.5) / 4). Its corners sit at the positions
// (0, 0, 0), (0, 1, 0), (1, 0, 0), so the surface point of the sample (u, v) is (v, u, 0); the
// material paints red where that point has x > y (v > u) and blue elsewhere.
TEST_F(AtlasPreviewTest, TrianglePaintsThePixelCentresItCovers)
{
    const FaceSpec triangle {{Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)},
        {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, 0, 0};
    const QRgb R = OpaqueRed;
    const QRgb B = OpaqueBlue;
    const QRgb W = OpaqueWhite;
    const QRgb U = Untouched;
    struct Case
    {
        const char *what;
        int materialId;
        int textureId;
        QRgb expected[4][4];
    } cases[] = {
        {"the face's material", 0, 0, {{R, U, U, U}, {R, R, U, U}, {R, B, B, U}, {B, B, B, B}}},
        {"no material id", -1, 0, {{W, U, U, U}, {W, W, U, U}, {W, W, W, U}, {W, W, W, W}}},
        {"an empty material slot", 3, 0, {{W, U, U, U}, {W, W, U, U}, {W, W, W, U}, {W, W, W, W}}},
        {"another texture", 0, 1, {{U, U, U, U}, {U, U, U, U}, {U, U, U, U}, {U, U, U, U}}},
    };
    PointMaterial *m = material(QStringLiteral("mat1"), Red);
    m->colourAt = [](const VAZevir::Point &p) { return p.x() > p.y() ? Red : Blue; };
    UvTextureTest::AtlasPainter painter(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dispatcher->geometryTerminal()->disconnectAll(false);
        FaceSpec face = triangle;
        face.materialId = c.materialId;
        face.textureId = c.textureId;
        geometry({face});
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Untouched);
        ASSERT_TRUE(dispatcher->generateAtlasPreview(image, &painter, nullptr));
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, row), c.expected[row][x]) << x << ", " << row;
        }
    }
}

// A quad is split along its diagonal from corner 1 to corner 3: samples on or below it (u + v
// <= 1) come from triangle (0, 1, 3), the rest from (2, 3, 1). Corner 2 is lifted to z = 1, so
// only the second triangle gives points above the plane; the material paints those green. In
// the 4 x 4 preview every pixel is covered.
TEST_F(AtlasPreviewTest, QuadPaintsEachPixelFromOneOfItsTriangles)
{
    PointMaterial *m = material(QStringLiteral("mat1"), Red);
    m->colourAt = [](const VAZevir::Point &p) { return p.z() > 0.0f ? Green : Red; };
    FaceSpec quad = unitQuad(0, 0);
    quad.positions[2] = Vec3(1, 1, 1);
    geometry({quad});
    UvTextureTest::AtlasPainter painter(0);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Untouched);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(image, &painter, nullptr));
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 4; ++x) {
            const float u = (float(x) + 0.5f) / 4.0f;
            const float v = (float(3 - row) + 0.5f) / 4.0f;
            EXPECT_EQ(image.pixel(x, row), u + v <= 1.0f ? OpaqueRed : OpaqueGreen)
                << x << ", " << row;
        }
    }
    // The surface point of the sample (0.875, 0.875) in triangle (2, 3, 1): weights 0.125 on
    // corners 3 and 1, 0.75 on corner 2: (0.875, 0.875, 0.75).
    bool found = false;
    for (const PointMaterial::Request &r : m->requests) {
        if (r.u == 0.875f && r.v == 0.875f) {
            found = true;
            EXPECT_FLOAT_EQ(r.point.x(), 0.875f);
            EXPECT_FLOAT_EQ(r.point.y(), 0.875f);
            EXPECT_FLOAT_EQ(r.point.z(), 0.75f);
        }
    }
    EXPECT_TRUE(found);
}

// Many faces shared among the tasks: a 4 x 4 grid of quads, each covering its own sixteenth of
// the UV square, alternating between two materials (and one face of another texture). Every
// face is painted in full by exactly one task.
TEST_F(AtlasPreviewTest, FacesSharedAmongTasksAreAllPainted)
{
    material(QStringLiteral("mat1"), Red);
    material(QStringLiteral("mat2"), Blue);
    geometry(quadGrid(true));
    UvTextureTest::AtlasPainter painter(0);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Untouched);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(image, &painter, nullptr));
    for (int row = 0; row < 16; ++row) {
        for (int x = 0; x < 16; ++x) {
            // The top right quad is of the other texture.
            const QRgb expected = x >= 12 && row < 4 ? Untouched : quadGridColourAt(x, row, 16);
            EXPECT_EQ(image.pixel(x, row), expected) << x << ", " << row;
        }
    }
}

// A premultiplied picture takes what an ARGB32 one takes, premultiplied, and stays premultiplied:
// the grid of quads in two translucent materials (alpha 0.5 and 0.2; one quad of another
// texture) over transparent pictures, which keep their transparent pixels where no face of the
// texture lies.
TEST_F(AtlasPreviewTest, APremultipliedPictureTakesThePremultipliedColours)
{
    material(QStringLiteral("mat1"), Color(1.0f, 0.5f, 0.25f, 0.5f));
    material(QStringLiteral("mat2"), Color(0.2f, 0.4f, 1.0f, 0.2f));
    geometry(quadGrid(true));
    UvTextureTest::AtlasPainter painter(0);
    QImage plain(16, 16, QImage::Format_ARGB32);
    plain.fill(0);
    QImage premultiplied(16, 16, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(0);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(plain, &painter, nullptr));
    ASSERT_TRUE(dispatcher->generateAtlasPreview(premultiplied, &painter, nullptr));

    EXPECT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(plain.format(), QImage::Format_ARGB32);
    // The bottom left quad is in "mat1", the one right of it in "mat2", the top right one of the
    // other texture.
    const QRgb first = LTTracer::previewPixel(Color(1.0f, 0.5f, 0.25f, 0.5f));
    const QRgb second = LTTracer::previewPixel(Color(0.2f, 0.4f, 1.0f, 0.2f));
    ASSERT_LT(qAlpha(first), 255);
    ASSERT_LT(qAlpha(second), 255);
    EXPECT_EQ(plain.pixel(0, 15), first);
    EXPECT_EQ(plain.pixel(4, 15), second);
    const auto raw = [](const QImage &image, int x, int row) {
        return reinterpret_cast<const QRgb *>(image.constScanLine(row))[x];
    };
    EXPECT_EQ(raw(premultiplied, 0, 15), qPremultiply(first));
    EXPECT_EQ(raw(premultiplied, 4, 15), qPremultiply(second));
    EXPECT_EQ(raw(premultiplied, 15, 0), 0u);
    EXPECT_EQ(premultiplied, plain.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// While the global pool is busy with other work (each of its threads held until the preview is
// done, giving up after a bounded wait), no helper of a preview starts: the calling thread paints
// every face itself and ends without waiting for its helpers to start (they start once the pool
// is free and paint nothing). As it paints for longer than 300 ms (each sample waits 2 ms: 16
// samples a quad of the 4 x 4 grid in a 16 x 16 picture, 16 quads, over half a second), it
// reports the progress between faces, from the face counter: more than none and at most all of
// it, rising.
TEST_F(AtlasPreviewTest, TheCallingThreadPaintsAndReportsWhileThePoolIsBusy)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere {0};
    const auto slow = [&](const Color &colour) {
        return [&elsewhere, caller, colour](const VAZevir::Point &) {
            if (std::this_thread::get_id() != caller)
                ++elsewhere;
            QThread::msleep(2);
            return colour;
        };
    };
    material(QStringLiteral("mat1"), Red)->colourAt = slow(Red);
    material(QStringLiteral("mat2"), Blue)->colourAt = slow(Blue);
    geometry(quadGrid(false));
    UvTextureTest::AtlasPainter painter(0);

    GlobalPoolHeld held;
    ASSERT_TRUE(held.start());

    RecordingObserver observer;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Untouched);
    const bool painted = dispatcher->generateAtlasPreview(image, &painter, &observer);
    held.end();

    EXPECT_TRUE(painted);
    EXPECT_EQ(held.gaveUp.load(), 0) << "the preview waited for helpers the busy pool had not started";
    // Waited for above, the helpers started once the pool was free: the preview was done.
    EXPECT_EQ(elsewhere.load(), 0) << "a helper painted while the pool was busy";
    for (int row = 0; row < 16; ++row) {
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(image.pixel(x, row), quadGridColourAt(x, row, 16)) << x << ", " << row;
    }
    ASSERT_GE(observer.calls.size(), 4);
    EXPECT_EQ(observer.calls.first(), QStringLiteral("started"));
    EXPECT_EQ(observer.calls.last(), QStringLiteral("completed"));
    double last = 0.0;
    int reports = 0;
    for (const QString &call : qAsConst(observer.calls)) {
        if (!call.startsWith(QStringLiteral("progress ")))
            continue;
        const QStringList parts = call.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 3) << qPrintable(call);
        const double done = parts[1].toDouble();
        EXPECT_EQ(parts[2], parts[1]);
        EXPECT_GT(done, last) << qPrintable(call);
        EXPECT_LE(done, 1.0) << qPrintable(call);
        last = done;
        ++reports;
    }
    EXPECT_GE(reports, 1) << qPrintable(observer.calls.join(QStringLiteral(", ")));
}

// Two previews at once, on two threads, each on its own workers: each waits for its own faces
// and paints every one of them (a 4 x 4 grid of quads in two materials, each preview on a picture
// of its own), and so does a third right after them.
TEST_F(AtlasPreviewTest, PreviewsAtOnceOnTwoThreadsEachPaintEveryFace)
{
    material(QStringLiteral("mat1"), Red);
    material(QStringLiteral("mat2"), Blue);
    geometry(quadGrid(false));
    UvTextureTest::AtlasPainter painter(0);
    QImage expected(64, 64, QImage::Format_ARGB32);
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 64; ++x)
            expected.setPixel(x, row, quadGridColourAt(x, row, 64));
    }
    QImage onThread(64, 64, QImage::Format_ARGB32);
    QImage here(64, 64, QImage::Format_ARGB32);
    QImage after(64, 64, QImage::Format_ARGB32);
    for (QImage *image : {&onThread, &here, &after})
        image->fill(Untouched);
    bool paintedOnThread = false;
    std::thread other(
        [&] { paintedOnThread = dispatcher->generateAtlasPreview(onThread, &painter, nullptr); });
    const bool paintedHere = dispatcher->generateAtlasPreview(here, &painter, nullptr);
    other.join();
    EXPECT_TRUE(paintedOnThread);
    EXPECT_TRUE(paintedHere);
    EXPECT_EQ(onThread, expected);
    EXPECT_EQ(here, expected);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(after, &painter, nullptr));
    EXPECT_EQ(after, expected);
}

// The preview completes while every thread of the global pool is held by tasks that wait for it
// to finish (each gives up after a bounded wait): the calling thread paints what no thread of the
// pool takes. A preview that waited for helpers the pool had not started, or for the whole pool,
// would only finish once they gave up.
TEST_F(AtlasPreviewTest, CompletesWhileTheGlobalPoolIsBusy)
{
    material(QStringLiteral("mat1"), Red);
    geometry({unitQuad(0, 0)});
    UvTextureTest::AtlasPainter painter(0);

    GlobalPoolHeld held;
    ASSERT_TRUE(held.start());

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Untouched);
    const bool painted = dispatcher->generateAtlasPreview(image, &painter, nullptr);
    held.end();

    EXPECT_TRUE(painted);
    EXPECT_EQ(held.gaveUp.load(), 0) << "the preview waited for the global pool's other work";
    EXPECT_EQ(image.pixel(0, 0), OpaqueRed);
    EXPECT_EQ(image.pixel(3, 3), OpaqueRed);
}

// A preview whose tasks hold every thread they have (its material waits on each sample until
// released, giving up after a bounded wait) does not hold up another preview made meanwhile on
// another thread: the other's calling thread paints what no free thread of the pool takes, and it
// ends first. The held preview paints the quads of texture 0, one more than the machine has
// threads (so that its tasks are as many as a pool of that size could run), in "mat1"; the other
// the quad of texture 1, over the upper half, in "mat2".
TEST_F(AtlasPreviewTest, APreviewIsNotHeldUpByTheTasksOfAnother)
{
    const int columns = std::max(QThread::idealThreadCount(), 1) + 1;
    std::atomic<bool> holding {true};
    std::atomic<int> gaveUp {0};
    QSemaphore sampling;
    PointMaterial *held = material(QStringLiteral("mat1"), Red);
    held->colourAt = [&](const VAZevir::Point &) {
        sampling.release();
        QDeadlineTimer deadline(10000);
        while (holding.load() && !deadline.hasExpired())
            QThread::msleep(1);
        // Given up once, the preview is let go: a failure ends after one bounded wait.
        if (holding.exchange(false))
            ++gaveUp;
        return Red;
    };
    material(QStringLiteral("mat2"), Blue);
    std::vector<FaceSpec> faces;
    for (int i = 0; i < columns; ++i) {
        const float u0 = float(i) / float(columns);
        const float u1 = float(i + 1) / float(columns);
        const std::vector<Vec3> corners
            = {Vec3(u0, 0, 0), Vec3(u1, 0, 0), Vec3(u1, 0.5f, 0), Vec3(u0, 0.5f, 0)};
        faces.push_back({corners, corners, 0, 0});
    }
    const std::vector<Vec3> upper
        = {Vec3(0, 0.5f, 0), Vec3(1, 0.5f, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
    faces.push_back({upper, upper, 1, 1});
    geometry(faces);
    UvTextureTest::AtlasPainter heldPainter(0);
    UvTextureTest::AtlasPainter otherPainter(1);

    // Two pixel columns per quad of texture 0 and two rows per half.
    QImage heldImage(2 * columns, 4, QImage::Format_ARGB32);
    heldImage.fill(Untouched);
    bool heldPainted = false;
    std::thread heldThread(
        [&] { heldPainted = dispatcher->generateAtlasPreview(heldImage, &heldPainter, nullptr); });
    // Every task of the held preview is in its material (one per processor the process may use).
    const int heldTasks = std::min(columns, VAZevir::usableProcessorCount());
    const bool allSampling = sampling.tryAcquire(heldTasks, 10000);

    QImage otherImage(4, 4, QImage::Format_ARGB32);
    otherImage.fill(Untouched);
    const bool otherPainted = dispatcher->generateAtlasPreview(otherImage, &otherPainter, nullptr);
    const bool stillHolding = holding.load();
    holding = false;
    heldThread.join();

    ASSERT_TRUE(allSampling);
    EXPECT_TRUE(otherPainted);
    EXPECT_TRUE(stillHolding);
    EXPECT_EQ(gaveUp.load(), 0) << "the preview waited for the tasks of the held one";
    // Rows 0 and 1 are the upper half (v above 0.5).
    EXPECT_EQ(otherImage.pixel(0, 0), OpaqueBlue);
    EXPECT_EQ(otherImage.pixel(3, 1), OpaqueBlue);
    EXPECT_EQ(otherImage.pixel(0, 2), Untouched);
    EXPECT_TRUE(heldPainted);
    EXPECT_EQ(heldImage.pixel(0, 3), OpaqueRed);
    EXPECT_EQ(heldImage.pixel(2 * columns - 1, 2), OpaqueRed);
    EXPECT_EQ(heldImage.pixel(0, 0), Untouched);
}

// Without a painter (or without geometry) the material on "mat1" is painted over the whole
// image: pixel (k, j) at u = (k + 0.5) / W, v = (j + 0.5) / H (rows growing downward), surface
// point (u, |v - 0.5| sqrt(1 - u^2), v).
TEST_F(AtlasPreviewTest, FallbackPaintsTheFirstMaterialOverTheImage)
{
    PointMaterial *m = material(QStringLiteral("mat1"), Green);
    geometry({unitQuad(0, 0)});
    material(QStringLiteral("mat2"), Blue);

    QImage single(1, 1, QImage::Format_ARGB32);
    single.fill(Untouched);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(single, nullptr, nullptr));
    EXPECT_EQ(single.pixel(0, 0), OpaqueGreen);
    ASSERT_EQ(m->requests.size(), 1u);
    EXPECT_EQ(m->requests[0].point.x(), 0.5f);
    EXPECT_EQ(m->requests[0].point.y(), 0.0f);
    EXPECT_EQ(m->requests[0].point.z(), 0.5f);
    EXPECT_EQ(m->requests[0].u, 0.5f);
    EXPECT_EQ(m->requests[0].v, 0.5f);

    // 2 x 2: u and v in (0.25, 0.75); y = 0.25 sqrt(1 - 0.0625) = 0.2420615 for u = 0.25 and
    // 0.25 sqrt(0.4375) = 0.1653595 for u = 0.75.
    m->requests.clear();
    m->colourAt = [](const VAZevir::Point &p) { return p.x() < 0.5f ? Red : Blue; };
    QImage square(2, 2, QImage::Format_ARGB32);
    ASSERT_TRUE(dispatcher->generateAtlasPreview(square, nullptr, nullptr));
    EXPECT_EQ(square.pixel(0, 0), OpaqueRed);
    EXPECT_EQ(square.pixel(0, 1), OpaqueRed);
    EXPECT_EQ(square.pixel(1, 0), OpaqueBlue);
    EXPECT_EQ(square.pixel(1, 1), OpaqueBlue);
    ASSERT_EQ(m->requests.size(), 4u);
    const float expected[4][3] = {{0.25f, 0.2420615f, 0.25f}, {0.75f, 0.1653595f, 0.25f},
        {0.25f, 0.2420615f, 0.75f}, {0.75f, 0.1653595f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m->requests[std::size_t(i)].point.x(), expected[i][0]) << i;
        EXPECT_NEAR(m->requests[std::size_t(i)].point.y(), expected[i][1], 1e-6f) << i;
        EXPECT_FLOAT_EQ(m->requests[std::size_t(i)].point.z(), expected[i][2]) << i;
    }

    // The gamma of the preview: a channel c becomes int(255.999 c^(1 / 2.2)); 0.5 gives
    // 255.999 x 0.7297400 = 186.8 -> 186; alpha 0.5 gives int(127.5 + 0.5) = 128.
    m->colourAt = [](const VAZevir::Point &) { return Color(0.5f, 0.0f, 1.0f, 0.5f); };
    ASSERT_TRUE(dispatcher->generateAtlasPreview(single, nullptr, nullptr));
    EXPECT_EQ(single.pixel(0, 0), qRgba(186, 0, 255, 128));
}

TEST_F(AtlasPreviewTest, ObserverHearsStartStatusProgressAndEnd)
{
    material(QStringLiteral("mat1"), Red);
    struct Case
    {
        const char *what;
        bool withGeometry;
        bool withPainter;
        QStringList calls;
    } cases[] = {
        // Fallback over 2 rows: progress j / H before each row.
        {"fallback", false, false,
            {"started", "status Generating Atlas Preview...", "progress 0 0", "progress 0.5 0.5",
                "completed"}},
        // A mesh without faces starts no task and reports no progress.
        {"mesh without faces", true, true,
            {"started", "status Generating Atlas Preview...", "completed"}},
    };
    UvTextureTest::AtlasPainter painter(0);
    for (const Case &c : cases) {
        dispatcher->geometryTerminal()->disconnectAll(false);
        if (c.withGeometry)
            geometry({});
        RecordingObserver observer;
        QImage image(2, 2, QImage::Format_ARGB32);
        EXPECT_TRUE(
            dispatcher->generateAtlasPreview(image, c.withPainter ? &painter : nullptr, &observer))
            << c.what;
        EXPECT_EQ(observer.calls, c.calls) << c.what;
    }
}

TEST_F(AtlasPreviewTest, WithoutFirstMaterialNothingHappens)
{
    geometry({unitQuad(0, 0)});
    UvTextureTest::AtlasPainter painter(0);
    RecordingObserver observer;
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Untouched);
    EXPECT_FALSE(dispatcher->generateAtlasPreview(image, &painter, &observer));
    EXPECT_TRUE(observer.calls.isEmpty());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(image.pixel(x, y), Untouched);
    }
}

// Progress while the tasks run, from the shared face counter: (faces - counter + 1) / faces,
// never more than 1.
TEST(AtlasPreviewProgress, FollowsTheFaceCounter)
{
    struct Case
    {
        int faces;
        int counter;
        float expected;
    } cases[] = {
        {100, 49, 0.52f}, // (100 - 49 + 1) / 100
        {100, 99, 0.02f}, // the first face still being claimed
        {4, 0, 1.0f}, // (4 - 0 + 1) / 4 = 1.25, held to 1
        {4, -1, 1.0f}, // every face claimed
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(LTTracer::atlasPreviewProgress(c.faces, c.counter), c.expected)
            << c.faces << " faces, counter " << c.counter;
}

} // namespace
