// The background pictures of the scene views: the upload buffer and size rule of their textures
// (no OpenGL needed), the placement the views read, the reset of the reference settings, and,
// with a real OpenGL context on the X display, the textures of the four slots: what is loaded,
// what is cached, what a changed file name reloads, and pictures that cannot be read or are
// larger than the context allows.

#include "ovbackgroundreftexture.h"
#include "ovcore.h"

#include "itracer.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_picture.h"

#include "ovgltest.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace {

using OVBackgroundRefTexture::fitTextureSize;
using OVBackgroundRefTexture::rgbRowBytes;
using OVBackgroundRefTexture::rgbRows;

std::vector<int> bytesOf(const QByteArray &buffer)
{
    std::vector<int> bytes;
    for (char c : buffer)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

TEST(BackgroundRefBuffer, RowsAreThreeBytesPerPixelPaddedToFour)
{
    struct Case
    {
        int width;
        int rowBytes;
    };
    // 3 * width + 3, rounded down to a multiple of 4.
    const Case cases[] = {
        {1, 4}, // 6 -> 4: 3 bytes of pixel, 1 of padding
        {2, 8}, // 9 -> 8
        {3, 12}, // 12 -> 12: 9 + 3
        {4, 12}, // 15 -> 12: no padding
        {5, 16}, // 18 -> 16: 15 + 1
        {8, 24}, // 27 -> 24
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rgbRowBytes(c.width), c.rowBytes) << "width " << c.width;
}

TEST(BackgroundRefBuffer, FiveWidePictureGivesSixteenByteRowsTopRowFirst)
{
    // Pixel (x, y) = (x + 10 y, 100 + x, 200 + y).
    QImage picture(5, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgb(x + 10 * y, 100 + x, 200 + y));

    const std::vector<int> expected = {
        0, 100, 200, 1, 101, 200, 2, 102, 200, 3, 103, 200, 4, 104, 200, 0, // row 0
        10, 100, 201, 11, 101, 201, 12, 102, 201, 13, 103, 201, 14, 104, 201, 0, // row 1
    };
    EXPECT_EQ(bytesOf(rgbRows(picture)), expected);
}

TEST(BackgroundRefBuffer, ChannelsAreTakenAsStoredOtherFormatsPremultiplied)
{
    struct Case
    {
        const char *what;
        QImage picture;
        std::vector<int> bytes;
    };
    auto onePixel = [](QImage::Format format, QRgb value) {
        QImage picture(1, 1, format);
        picture.fill(0);
        picture.setPixel(0, 0, value);
        return picture;
    };
    QImage rgb888(1, 1, QImage::Format_RGB888);
    rgb888.fill(QColor(5, 6, 7));
    // 32 bits per pixel too, but bytes in R, G, B, A order rather than a QRgb word.
    QImage rgba8888(1, 1, QImage::Format_RGBA8888);
    rgba8888.fill(QColor(200, 100, 50));
    const Case cases[] = {
        {"opaque RGB32", onePixel(QImage::Format_RGB32, qRgb(9, 8, 7)), {9, 8, 7, 0}},
        // The tracer keeps its background image unpremultiplied; its colours are used as they are.
        {"unpremultiplied ARGB32", onePixel(QImage::Format_ARGB32, qRgba(200, 100, 50, 128)),
            {200, 100, 50, 0}},
        {"premultiplied ARGB32",
            onePixel(QImage::Format_ARGB32_Premultiplied, qRgba(100, 50, 25, 128)),
            {100, 50, 25, 0}},
        {"24-bit RGB", rgb888, {5, 6, 7, 0}},
        {"byte-ordered RGBA", rgba8888, {200, 100, 50, 0}},
        {"null picture", QImage(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bytesOf(rgbRows(c.picture)), c.bytes) << c.what;
}

TEST(BackgroundRefBuffer, OversizedPicturesShrinkToTheLimitKeepingTheirShape)
{
    struct Case
    {
        QSize size;
        int maxSize;
        QSize expected;
    };
    const Case cases[] = {
        {{3, 4}, 4, {3, 4}}, // fits
        {{4, 4}, 4, {4, 4}}, // exactly at the limit
        {{8, 2}, 4, {4, 1}}, // factor 4/8: 4 x 1
        {{5, 5}, 4, {4, 4}}, // factor 4/5
        {{10, 6}, 4, {4, 2}}, // factor 0.4: 4 x 2.4 -> 2
        {{6, 10}, 4, {2, 4}}, // the same standing
        {{5, 3}, 4, {4, 2}}, // factor 0.8: 4 x 2.4 -> 2
        {{9, 1}, 4, {4, 1}}, // 1 * 4/9 rounds to 0: kept at 1 pixel
        {{1, 9}, 4, {1, 4}}, // the same standing
        {{16385, 2}, 16384, {16384, 2}}, // 2 * 16384/16385 = 1.9999 -> 2
        {{0, 0}, 4, {0, 0}}, // nothing to fit
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitTextureSize(c.size, c.maxSize), c.expected)
            << c.size.width() << " x " << c.size.height() << " into " << c.maxSize;
}

// The placement values of the three reference pictures, set through the container as the
// settings panel does; each slot gets values of its own.
void setPlacement(OVCore &core, const QString &prefix, const QString &verticalName, float base)
{
    VAZevir::ParameterContainer &c = core.snapSettings();
    c.setFloatParam(prefix + QStringLiteral("Scale"), base + 1.0f);
    c.setFloatParam(prefix + QStringLiteral("Aspect"), base + 2.0f);
    c.setFloatParam(prefix + QStringLiteral("HorzOff"), base + 3.0f);
    c.setFloatParam(verticalName, base + 4.0f);
}

TEST(BackgroundRefParams, ViewTypesReadTheirSlotAndOthersTheLeftOne)
{
    OVCore core(nullptr);
    setPlacement(core, QStringLiteral("backRefFront"), QStringLiteral("frontVertOff"), 10.0f);
    setPlacement(core, QStringLiteral("backRefTop"), QStringLiteral("backRefTopVertOff"), 20.0f);
    setPlacement(core, QStringLiteral("backRefLeft"), QStringLiteral("backRefLeftVertOff"), 30.0f);

    struct Case
    {
        int viewType;
        float base; // 10 front, 20 top, 30 left
    };
    const Case cases[] = {{0, 10.0f}, {1, 10.0f}, {2, 20.0f}, {3, 20.0f}, {4, 30.0f}, {5, 30.0f},
        {6, 30.0f}, {7, 30.0f}, {8, 30.0f}, {-1, 30.0f}, {42, 30.0f}};
    for (const Case &c : cases) {
        LTCore::BackgroundRefParams params;
        params.scale = -1.0f;
        core.getBackgroundRefParams(c.viewType, params);
        EXPECT_FLOAT_EQ(params.scale, c.base + 1.0f) << "view type " << c.viewType;
        EXPECT_FLOAT_EQ(params.aspect, c.base + 2.0f) << "view type " << c.viewType;
        EXPECT_FLOAT_EQ(params.horizontalOffset, c.base + 3.0f) << "view type " << c.viewType;
        EXPECT_FLOAT_EQ(params.verticalOffset, c.base + 4.0f) << "view type " << c.viewType;
    }
}

TEST(BackgroundRefParams, ClearingResetsEveryReferenceSetting)
{
    OVCore core(nullptr);
    VAZevir::ParameterContainer &c = core.snapSettings();
    c.setStringParam(QStringLiteral("backRefFrontFileName"), QStringLiteral("/pictures/front.png"));
    c.setStringParam(QStringLiteral("backRefTopFileName"), QStringLiteral("/pictures/top.png"));
    c.setStringParam(QStringLiteral("backRefLeftFileName"), QStringLiteral("/pictures/left.png"));
    setPlacement(core, QStringLiteral("backRefFront"), QStringLiteral("frontVertOff"), 10.0f);
    setPlacement(core, QStringLiteral("backRefTop"), QStringLiteral("backRefTopVertOff"), 20.0f);
    setPlacement(core, QStringLiteral("backRefLeft"), QStringLiteral("backRefLeftVertOff"), 30.0f);
    c.setFloatParam(QStringLiteral("backRefAlpha"), 0.9f);

    core.clearBackgroundRefParams();

    for (const char *name : {"backRefFrontFileName", "backRefTopFileName", "backRefLeftFileName"})
        EXPECT_TRUE(c.getStringParam(QString::fromLatin1(name)).isEmpty()) << name;
    struct Case
    {
        const char *name;
        float value;
    };
    const Case cases[] = {{"backRefFrontScale", 1.0f}, {"backRefFrontAspect", 1.0f},
        {"backRefFrontHorzOff", 0.0f}, {"frontVertOff", 0.0f}, {"backRefTopScale", 1.0f},
        {"backRefTopAspect", 1.0f}, {"backRefTopHorzOff", 0.0f}, {"backRefTopVertOff", 0.0f},
        {"backRefLeftScale", 1.0f}, {"backRefLeftAspect", 1.0f}, {"backRefLeftHorzOff", 0.0f},
        {"backRefLeftVertOff", 0.0f}, {"backRefAlpha", 0.3f}};
    for (const Case &cs : cases)
        EXPECT_FLOAT_EQ(c.getFloatParam(QString::fromLatin1(cs.name)), cs.value) << cs.name;

    // The values the views read are the bound ones.
    for (int viewType : {0, 2, 4}) {
        LTCore::BackgroundRefParams params;
        core.getBackgroundRefParams(viewType, params);
        EXPECT_FLOAT_EQ(params.scale, 1.0f) << viewType;
        EXPECT_FLOAT_EQ(params.aspect, 1.0f) << viewType;
        EXPECT_FLOAT_EQ(params.horizontalOffset, 0.0f) << viewType;
        EXPECT_FLOAT_EQ(params.verticalOffset, 0.0f) << viewType;
    }
    EXPECT_TRUE(core.backgroundReference(OVCore::FrontReference).fileName.isEmpty());
    EXPECT_TRUE(core.backgroundReference(OVCore::TopReference).fileName.isEmpty());
    EXPECT_TRUE(core.backgroundReference(OVCore::LeftReference).fileName.isEmpty());
    EXPECT_FLOAT_EQ(core.getBackgroundRefAlpha(false), 0.3f);
}

// --- With an OpenGL context -------------------------------------------------------------------

// A picture of one colour.
QImage solidPicture(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The size and RGB bytes (rows top first, no padding) of a texture's level 0.
struct TextureContents
{
    int width = 0;
    int height = 0;
    std::vector<int> rgb;
};

TextureContents readTexture(unsigned textureId)
{
    TextureContents contents;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &contents.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &contents.height);
    std::vector<unsigned char> bytes(size_t(contents.width) * size_t(contents.height) * 3);
    if (!bytes.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    contents.rgb.assign(bytes.begin(), bytes.end());
    return contents;
}

// The first pixel's colour of a texture, as (r, g, b).
std::vector<int> firstPixel(unsigned textureId)
{
    const TextureContents contents = readTexture(textureId);
    if (contents.rgb.size() < 3)
        return {};
    return {contents.rgb[0], contents.rgb[1], contents.rgb[2]};
}

// A UI-less core whose three reference pictures are files of a temporary folder:
// front 3 x 2 red, top 5 x 2 with a pattern (a row that is not a multiple of 4 bytes), left 2 x 3
// blue.
class BackgroundRefTextureTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(solidPicture(3, 2, qRgb(255, 0, 0)).save(path("front.png")));
        // Pixel (x, y) = (x + 10 y, 100 + x, 200 + y).
        QImage top(5, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                top.setPixel(x, y, qRgb(x + 10 * y, 100 + x, 200 + y));
        ASSERT_TRUE(top.save(path("top.png")));
        ASSERT_TRUE(solidPicture(2, 3, qRgb(0, 0, 255)).save(path("left.png")));
    }

    QString path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    void setFile(const char *parameter, const QString &fileName)
    {
        core.snapSettings().setStringParam(QString::fromLatin1(parameter), fileName);
    }

    void useAllThreeFiles()
    {
        setFile("backRefFrontFileName", path("front.png"));
        setFile("backRefTopFileName", path("top.png"));
        setFile("backRefLeftFileName", path("left.png"));
    }

    LTCore::BackgroundRefParams paramsOf(int viewType) const
    {
        LTCore::BackgroundRefParams params;
        core.getBackgroundRefParams(viewType, params);
        return params;
    }

    QTemporaryDir m_folder;
    OVCore core {nullptr};
};

TEST_F(BackgroundRefTextureTest, EachSlotLoadsItsPictureOnceForBothOfItsViews)
{
    useAllThreeFiles();
    // A view may leave another texture bound and byte-wise unpacking set; the upload keeps both
    // and still reads its 4-byte-padded rows right.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const int front = core.getBackgroundRefTextureId(0);
    const int top = core.getBackgroundRefTextureId(2);
    const int left = core.getBackgroundRefTextureId(4);

    GLint bound = 0;
    GLint alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(GLuint(bound), other);
    EXPECT_EQ(alignment, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);

    ASSERT_NE(front, 0);
    ASSERT_NE(top, 0);
    ASSERT_NE(left, 0);
    EXPECT_NE(front, top);
    EXPECT_NE(top, left);
    EXPECT_NE(front, left);
    EXPECT_EQ(core.getBackgroundRefTextureId(1), front);
    EXPECT_EQ(core.getBackgroundRefTextureId(3), top);
    EXPECT_EQ(core.getBackgroundRefTextureId(5), left);
    EXPECT_TRUE(core.backgroundReference(OVCore::FrontReference).textureValid);
    EXPECT_TRUE(core.backgroundReference(OVCore::TopReference).textureValid);
    EXPECT_TRUE(core.backgroundReference(OVCore::LeftReference).textureValid);

    struct Case
    {
        int viewType;
        int width;
        int height;
    };
    const Case sizes[] = {{0, 3, 2}, {2, 5, 2}, {4, 2, 3}};
    for (const Case &c : sizes) {
        EXPECT_EQ(paramsOf(c.viewType).width, c.width) << c.viewType;
        EXPECT_EQ(paramsOf(c.viewType).height, c.height) << c.viewType;
    }

    EXPECT_EQ(firstPixel(front), (std::vector<int> {255, 0, 0}));
    EXPECT_EQ(firstPixel(left), (std::vector<int> {0, 0, 255}));
    const TextureContents topTexture = readTexture(top);
    EXPECT_EQ(topTexture.width, 5);
    EXPECT_EQ(topTexture.height, 2);
    const std::vector<int> topBytes = {
        0, 100, 200, 1, 101, 200, 2, 102, 200, 3, 103, 200, 4, 104, 200, // row 0
        10, 100, 201, 11, 101, 201, 12, 102, 201, 13, 103, 201, 14, 104, 201, // row 1
    };
    EXPECT_EQ(topTexture.rgb, topBytes);
}

TEST_F(BackgroundRefTextureTest, AValidSlotAnswersItsTextureWithoutReadingTheFileAgain)
{
    useAllThreeFiles();
    const int front = core.getBackgroundRefTextureId(0);
    ASSERT_NE(front, 0);
    // Reading the file again would now fail and answer 0.
    ASSERT_TRUE(QFile::remove(path("front.png")));
    EXPECT_EQ(core.getBackgroundRefTextureId(0), front);
    EXPECT_EQ(core.getBackgroundRefTextureId(1), front);
    EXPECT_EQ(firstPixel(front), (std::vector<int> {255, 0, 0}));
}

TEST_F(BackgroundRefTextureTest, ChangingTheTopFileReloadsOnlyTheTopTexture)
{
    useAllThreeFiles();
    const int front = core.getBackgroundRefTextureId(0);
    const int top = core.getBackgroundRefTextureId(2);
    const int left = core.getBackgroundRefTextureId(4);
    ASSERT_NE(front, 0);
    ASSERT_NE(top, 0);
    ASSERT_NE(left, 0);
    // The other pictures' files go: a reload of them would answer 0.
    ASSERT_TRUE(QFile::remove(path("front.png")));
    ASSERT_TRUE(QFile::remove(path("left.png")));
    ASSERT_TRUE(solidPicture(4, 4, qRgb(0, 200, 0)).save(path("top2.png")));

    setFile("backRefTopFileName", path("top2.png"));
    EXPECT_TRUE(core.backgroundReference(OVCore::FrontReference).textureValid);
    EXPECT_FALSE(core.backgroundReference(OVCore::TopReference).textureValid);
    EXPECT_TRUE(core.backgroundReference(OVCore::LeftReference).textureValid);

    const int newTop = core.getBackgroundRefTextureId(3);
    ASSERT_NE(newTop, 0);
    EXPECT_EQ(core.getBackgroundRefTextureId(2), newTop);
    const TextureContents contents = readTexture(newTop);
    EXPECT_EQ(contents.width, 4);
    EXPECT_EQ(contents.height, 4);
    EXPECT_EQ(firstPixel(newTop), (std::vector<int> {0, 200, 0}));
    EXPECT_EQ(paramsOf(2).width, 4);
    EXPECT_EQ(paramsOf(2).height, 4);
    // The replaced texture is deleted (unless its name was handed out again for the new one).
    if (newTop != top) {
        EXPECT_EQ(glIsTexture(GLuint(top)), GLboolean(GL_FALSE));
    }

    EXPECT_EQ(core.getBackgroundRefTextureId(0), front);
    EXPECT_EQ(core.getBackgroundRefTextureId(1), front);
    EXPECT_EQ(core.getBackgroundRefTextureId(4), left);
    EXPECT_EQ(core.getBackgroundRefTextureId(5), left);
    EXPECT_EQ(paramsOf(0).width, 3);
    EXPECT_EQ(paramsOf(4).height, 3);
}

TEST_F(BackgroundRefTextureTest, ViewTypesWithoutAPictureGetNoTexture)
{
    useAllThreeFiles();
    ASSERT_TRUE(solidPicture(3, 3, qRgb(10, 20, 30)).save(path("background.png")));
    core.tracer()->paramContainer()->setStringParam(
        QStringLiteral("backImageFileName"), path("background.png"));
    for (int viewType : {0, 2, 4, 7})
        ASSERT_NE(core.getBackgroundRefTextureId(viewType), 0) << viewType;

    // 6 is the isometric view; 8 and above are no scene views.
    for (int viewType : {6, 8, 9, 12, -1, -7})
        EXPECT_EQ(core.getBackgroundRefTextureId(viewType), 0) << viewType;
}

TEST_F(BackgroundRefTextureTest, AnUnreadableFileGivesNoTextureAndIsTriedAgain)
{
    struct Case
    {
        const char *what;
        const char *file;
        QByteArray contents; // written before the first try; empty: no file
    };
    const Case cases[] = {
        {"missing file", "missing.png", QByteArray()},
        {"not a picture", "broken.png", QByteArray("this is no picture")},
        {"truncated PNG", "truncated.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case &c : cases) {
        const QString fileName = path(c.file);
        if (!c.contents.isEmpty()) {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
            file.write(c.contents);
        }
        setFile("backRefLeftFileName", fileName);
        EXPECT_EQ(core.getBackgroundRefTextureId(4), 0) << c.what;
        EXPECT_EQ(core.getBackgroundRefTextureId(5), 0) << c.what;
        EXPECT_FALSE(core.backgroundReference(OVCore::LeftReference).textureValid) << c.what;

        // The next draw reads the file again and finds a picture now.
        QFile::remove(fileName);
        ASSERT_TRUE(solidPicture(2, 1, qRgb(0, 0, 90)).save(fileName, "PNG")) << c.what;
        const int id = core.getBackgroundRefTextureId(4);
        EXPECT_NE(id, 0) << c.what;
        EXPECT_EQ(firstPixel(id), (std::vector<int> {0, 0, 90})) << c.what;
        EXPECT_EQ(paramsOf(4).width, 2) << c.what;
        EXPECT_EQ(paramsOf(4).height, 1) << c.what;
        QFile::remove(fileName);
    }
}

TEST_F(BackgroundRefTextureTest, TheCameraViewShowsTheTracersBackgroundImage)
{
    // No background image: no texture, and the slot is tried again at the next draw.
    EXPECT_EQ(core.getBackgroundRefTextureId(7), 0);
    EXPECT_FALSE(core.backgroundImageTextureValid());

    ASSERT_TRUE(solidPicture(3, 2, qRgb(10, 20, 30)).save(path("background.png")));
    ASSERT_TRUE(solidPicture(2, 2, qRgb(40, 50, 60)).save(path("background2.png")));
    VAZevir::IParameterContainer *settings = core.tracer()->paramContainer();
    settings->setStringParam(QStringLiteral("backImageFileName"), path("background.png"));
    // The left reference has no file: the camera picture does not come from the left slot.
    const int camera = core.getBackgroundRefTextureId(7);
    ASSERT_NE(camera, 0);
    EXPECT_TRUE(core.backgroundImageTextureValid());
    EXPECT_EQ(core.getBackgroundRefTextureId(4), 0);
    const TextureContents contents = readTexture(camera);
    EXPECT_EQ(contents.width, 3);
    EXPECT_EQ(contents.height, 2);
    EXPECT_EQ(firstPixel(camera), (std::vector<int> {10, 20, 30}));
    EXPECT_EQ(core.getBackgroundRefTextureId(7), camera);

    // A new background image replaces the texture at the next draw.
    settings->setStringParam(QStringLiteral("backImageFileName"), path("background2.png"));
    EXPECT_FALSE(core.backgroundImageTextureValid());
    const int replaced = core.getBackgroundRefTextureId(7);
    ASSERT_NE(replaced, 0);
    EXPECT_EQ(firstPixel(replaced), (std::vector<int> {40, 50, 60}));
    EXPECT_EQ(readTexture(replaced).width, 2);
}

TEST_F(BackgroundRefTextureTest, APictureWiderThanTheContextAllowsIsShrunkToFit)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    // One pixel too wide, and then one too tall.
    struct Case
    {
        const char *file;
        int width;
        int height;
    };
    const Case cases[] = {{"wide.png", maxSize + 1, 2}, {"tall.png", 2, maxSize + 1}};
    for (const Case &c : cases) {
        const QImage picture = solidPicture(c.width, c.height, qRgb(70, 80, 90));
        ASSERT_TRUE(picture.save(path(c.file)));
        setFile("backRefFrontFileName", path(c.file));
        const bool readable = std::max(c.width, c.height) <= VAZevir::MaxPictureSide;
        // A context that takes pictures as large as the reader does never meets a file too large
        // for it: the file is refused (no texture), and the texture is made of the picture itself.
        const int id = readable ? core.getBackgroundRefTextureId(0)
                                : int(OVBackgroundRefTexture::createTexture(picture));
        if (!readable) {
            EXPECT_EQ(core.getBackgroundRefTextureId(0), 0) << c.file;
        }
        ASSERT_NE(id, 0) << c.file;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.file;
        const TextureContents contents = readTexture(id);
        // Scaled by maxSize / (maxSize + 1): the long side at the limit, the short one 2.
        EXPECT_EQ(std::max(contents.width, contents.height), maxSize) << c.file;
        EXPECT_EQ(std::min(contents.width, contents.height), 2) << c.file;
        EXPECT_EQ(firstPixel(id), (std::vector<int> {70, 80, 90})) << c.file;
        if (!readable) {
            OVBackgroundRefTexture::deleteTexture(unsigned(id));
            continue;
        }
        // The placement keeps the picture's own size.
        EXPECT_EQ(paramsOf(0).width, c.width) << c.file;
        EXPECT_EQ(paramsOf(0).height, c.height) << c.file;
    }
}

TEST_F(BackgroundRefTextureTest, ClearingTheSettingsInvalidatesTheLoadedPictures)
{
    useAllThreeFiles();
    const int front = core.getBackgroundRefTextureId(0);
    ASSERT_NE(front, 0);
    ASSERT_NE(core.getBackgroundRefTextureId(2), 0);
    ASSERT_NE(core.getBackgroundRefTextureId(4), 0);

    core.clearBackgroundRefParams();
    EXPECT_FALSE(core.backgroundReference(OVCore::FrontReference).textureValid);
    EXPECT_FALSE(core.backgroundReference(OVCore::TopReference).textureValid);
    EXPECT_FALSE(core.backgroundReference(OVCore::LeftReference).textureValid);
    // Without files the next draws show nothing and the old textures are gone.
    for (int viewType : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(core.getBackgroundRefTextureId(viewType), 0) << viewType;
    EXPECT_EQ(glIsTexture(GLuint(front)), GLboolean(GL_FALSE));
}

} // namespace
