// The image texture node: how a texture coordinate addresses a pixel and how bytes become linear
// values; where the picture comes from (file, carried bytes, image search, painter) and what
// stays when a source fails; the painter's life through its factory, stored state and
// assignment; and samples on several threads while the picture is replaced.

#include "imagenodetestsupport.h"
#include "proceduraltestsupport.h"

#include "lton_imagenode.h"

#include "materialdispatcher.h"

#include "lton_nodegraph.h"

#include "ltn_nodepublisher.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_picture.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using ImageNodeTest::FakeFactory;
using ImageNodeTest::FakePainter;
using ImageNodeTest::FakeSearch;
using ImageNodeTest::encoded;
using LTOVNodes::NodeImage;
using LTOVNodes::OVNodeGraph;
using VAZevir::pow_22_tab;

namespace {

// Type id handed to addNode when TextureUpdatesReachTheDispatcher puts a material dispatcher
// beside the image node. That test asserts the cast result, so an id that no longer makes a
// dispatcher shows there.
const char DispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
// The sample position passed in these tests. It stays the same, so differences between samples
// come from uv and from the picture.
const VAZevir::Point Origin(0.0f, 0.0f, 0.0f);

// A 4 x 4 picture whose pixel (x, y) has red 10 x + 1, green 10 y + 1, blue 200, alpha 255.
QImage distinctPixels()
{
    // Red tells the column and green the row, so one sampled colour identifies its pixel: (3, 0)
    // gives red 31 and green 1. Blue is the same throughout, which lets a test check that some
    // pixel was hit without caring which.
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(10 * x + 1, 10 * y + 1, 200));
    }
    return image;
}

// Builds a root graph that knows the painter factory, a sub graph in it and one image node in
// that. The four suite names below are aliases of this class, so they share the set-up while their
// tests are grouped by subject; gtest makes a new instance for each test.
class ImageNodeFixture : public ProceduralTest::ProceduralNodes
{
protected:
    ImageNodeFixture()
        : root(nullptr, &factory)
    {
        object = root.addSubGraph(-1);
        node = dynamic_cast<NodeImage *>(object->addNode(NodeImage::m_descriptor.path, -1));
    }

    void SetUp() override
    {
        // The checks sit here and not in the constructor because a fatal gtest assertion returns
        // from its function, which a constructor does not allow. When one fails in SetUp, the test
        // body is not run, so the tests may use node without a check of their own.
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(folder.isValid());
    }

    // Writes image to a file of the folder and answers its path.
    QString writeFile(const QString &name, const QImage &image, const char *format)
    {
        // An existing file of that name is overwritten, which lets a test restore grid.png in a
        // loop. The save is checked with EXPECT because ASSERT cannot be used in a function that
        // returns a value; the path comes back even after a failed save.
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    void setFileName(const QString &value)
    {
        // The name is set through the parameter, so the node has to react to the change by itself.
        // The tests look at getImage() directly after this call and so rely on the load being
        // finished when setValue returns.
        auto *parameter
            = dynamic_cast<VAZevir::StringParameter *>(node->paramContainer()->getParamByName(
                QStringLiteral("fileName")));
        // A failure here leaves this helper but not the test that called it; the test runs on with
        // the old name.
        ASSERT_NE(parameter, nullptr);
        parameter->setValue(value);
    }

    QString fileName() const
    {
        return dynamic_cast<const VAZevir::StringParameter *>(
            node->paramContainer()->getParamByName(QStringLiteral("fileName")))
            ->value();
    }

    bool fileNameActive() const
    {
        // Bit 0 of the display flags stands for an editable name: the painter tests expect it set
        // while a file is the source and clear once a painted texture has taken over.
        return node->paramContainer()->getParamByName(QStringLiteral("fileName"))->displayFlags()
            & 1;
    }

    int resolution(int index) const
    {
        // Index 0 is the width and index 1 the height: a 3 x 2 picture reads 3 and 2.
        return node->paramContainer()->getIntParam(QStringLiteral("resolution"), index);
    }

    // The colour sample at uv.
    std::vector<float> colourAt(float u, float v) const
    {
        const float uv[2] = {u, v};
        // The buffer starts at -1, so a sample that writes nothing cannot be mistaken for the
        // black of a node without a picture.
        float rgb[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        node->getSample3(Origin, uv, rgb, nullptr);
        return {rgb[0], rgb[1], rgb[2]};
    }

    // Members are destroyed in reverse order of declaration, so root and its nodes go while the
    // factory can still take their painters back. Root's initializer also takes the factory's
    // address. Keep this member above root.
    FakeFactory factory; // outlives the graphs
    QTemporaryDir folder;
    OVNodeGraph root;
    OVNodeGraph *object = nullptr;
    // Like object, this points into the graph and is not deleted by the fixture. Once a test has
    // called removeNodes(true), it must not be used again.
    NodeImage *node = nullptr;
};

using ImageAddressing = ImageNodeFixture;
using ImageSources = ImageNodeFixture;
using ImageSearch = ImageNodeFixture;
using ImagePainter = ImageNodeFixture;

TEST_F(ImageAddressing, TextureCoordinatesWrapWithPeriodOneAndVRunsUpward)
{
    const QImage image = distinctPixels();
    setFileName(writeFile(QStringLiteral("grid.png"), image, "PNG"));
    ASSERT_FALSE(node->getImage().isNull());
    const struct
    {
        float u;
        float v;
        int column;
        int row;
    } cases[] = {
        {1.0f, 0.0f, 0, 0}, // a whole u is column 0, a whole v the top row
        {-0.25f, 0.0f, 3, 0}, // trunc(0.75 x 4)
        {0.6f, 0.0f, 2, 0},
        {0.1f, 0.25f, 0, 3}, // 1 - 0.25 = 0.75 of the height from the top
        {0.1f, 1.5f, 0, 2}, // 1 - 0.5
        {2.3f, -0.75f, 1, 3}, // u 0.3; v 0.25 after the wrap
        {0.99f, 0.9f, 3, 0}, // 1 - 0.9 = 0.1 from the top
    };
    // Row arithmetic for v = -0.75: the wrap gives 0.25, 1 - 0.25 = 0.75, and 0.75 x 4 is row 3.
    // For a whole v the wrap gives 0 and 1 - 0 would be row 4, one past the picture, which is why
    // the first case expects row 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        const float uv[2] = {c.u, c.v};
        float rgb[3];
        LTOVNodes::bitmapColor(uv, node->getImage(), rgb);
        // Turns the expected pixel back into its colour: (2.3, -0.75) means column 1 and row 3, so
        // red must be table entry 11 and green entry 31.
        EXPECT_EQ(rgb[0], pow_22_tab[10 * c.column + 1]);
        EXPECT_EQ(rgb[1], pow_22_tab[10 * c.row + 1]);
        EXPECT_EQ(rgb[2], pow_22_tab[200]);
        // The node samples the same pixel; without alpha channel the alpha is 1.
        EXPECT_EQ(colourAt(c.u, c.v), std::vector<float>({rgb[0], rgb[1], rgb[2]}));
        EXPECT_EQ(node->getAlpha(Origin, uv, nullptr), 1.0f);
    }
}

TEST_F(ImageAddressing, FarAndNonFiniteCoordinatesStayInsideThePicture)
{
    setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
    // None of these can be converted to an int directly: 1e30 is far outside its range, and NaN
    // and infinity have no integer value. The two loops pair them in both directions, 16
    // combinations in all.
    const float far[] = {1e30f, -1e30f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float u : far) {
        for (float v : far) {
            const std::vector<float> rgb = colourAt(u, v);
            // Blue is 200 in all pixels of the picture, so this holds for whichever pixel is
            // chosen and fails for black or for memory outside the picture.
            EXPECT_EQ(rgb[2], pow_22_tab[200]);
        }
    }
}

TEST_F(ImageAddressing, BytesBecomeLinearThroughTheTableAlphaIncluded)
{
    QImage grey(2, 2, QImage::Format_ARGB32);
    grey.fill(qRgba(128, 128, 128, 128));
    setFileName(writeFile(QStringLiteral("grey.png"), grey, "PNG"));
    // The alpha checks below depend on this format. Had the file been held as RGB32, alpha would
    // read 1, as in the wrapping test.
    ASSERT_EQ(node->getImage().format(), QImage::Format_ARGB32);
    const float uv[2] = {0.5f, 0.5f};
    // (128 / 255)^2.2 = 0.21952, not 0.502, for the colour and for the alpha alike.
    EXPECT_EQ(colourAt(0.5f, 0.5f), std::vector<float>(3, 0.21952f));
    EXPECT_NEAR(node->getLuma(Origin, uv, nullptr), 0.21952f, 1e-6f);
    EXPECT_EQ(node->getAlpha(Origin, uv, nullptr), 0.21952f);
    EXPECT_EQ(LTOVNodes::bitmapAlpha(uv, node->getImage()), 0.21952f);

    // The terminals answer the node's values.
    const auto *alpha = dynamic_cast<LTOVNodes::OVTerminal *>(node->getTerminal(QStringLiteral("alpha")))->toBase1DGenerator();
    const auto *luma = dynamic_cast<LTOVNodes::OVTerminal *>(node->getTerminal(QStringLiteral("luma")))->toBase1DGenerator();
    // Both casts and both conversions must have worked before the generators are sampled; the
    // terminals have to give what the node's own getters give.
    ASSERT_TRUE(alpha && luma);
    EXPECT_EQ(alpha->getSample(Origin, uv, nullptr), 0.21952f);
    EXPECT_EQ(luma->getSample(Origin, uv, nullptr), node->getLuma(Origin, uv, nullptr));
}

TEST_F(ImageAddressing, WithoutAPictureSamplesAreBlackAndZero)
{
    const float uv[2] = {0.5f, 0.5f};
    EXPECT_TRUE(node->getImage().isNull());
    EXPECT_EQ(colourAt(0.5f, 0.5f), std::vector<float>(3, 0.0f));
    EXPECT_EQ(node->getLuma(Origin, uv, nullptr), 0.0f);
    EXPECT_EQ(node->getAlpha(Origin, uv, nullptr), 0.0f);
    // Starts at 1 so that a bitmapColor which returned early without writing would leave a sum of
    // 3 instead of 0.
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    LTOVNodes::bitmapColor(uv, QImage(), rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
    EXPECT_EQ(LTOVNodes::bitmapAlpha(uv, QImage()), 0.0f);
}

TEST_F(ImageSources, FilesAreHeldInTheTwoThirtyTwoBitFormats)
{
    // The sources differ in depth, palette and transparency, while the held format depends on
    // transparency alone: RGB32 without it, ARGB32 with it. At 3 x 2 the pictures are not square,
    // so swapped width and height would show in the resolution.
    QImage opaque(3, 2, QImage::Format_RGB888);
    opaque.fill(QColor(10, 20, 30));
    QImage paletted(3, 2, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    paletted.fill(1);
    QImage transparent(3, 2, QImage::Format_ARGB32);
    transparent.fill(qRgba(10, 20, 30, 40));
    QImage palettedTransparent(3, 2, QImage::Format_Indexed8);
    palettedTransparent.setColorTable({qRgba(1, 2, 3, 0), qRgb(200, 100, 50)});
    // Selects palette entry 0, the one with alpha 0. The opaque palette picture above is filled
    // with entry 1, whose colour has full alpha.
    palettedTransparent.fill(0);
    const struct
    {
        const char *name;
        QImage image;
        const char *format;
        QImage::Format held;
    } cases[] = {
        {"opaque.png", opaque, "PNG", QImage::Format_RGB32},
        {"opaque.bmp", opaque, "BMP", QImage::Format_RGB32},
        {"paletted.png", paletted, "PNG", QImage::Format_RGB32},
        {"paletted.bmp", paletted, "BMP", QImage::Format_RGB32},
        {"transparent.png", transparent, "PNG", QImage::Format_ARGB32},
        {"paletted_transparent.png", palettedTransparent, "PNG", QImage::Format_ARGB32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setFileName(writeFile(QLatin1String(c.name), c.image, c.format));
        ASSERT_FALSE(node->getImage().isNull());
        EXPECT_EQ(node->getImage().format(), c.held);
        EXPECT_EQ(resolution(0), 3);
        EXPECT_EQ(resolution(1), 2);
    }
}

TEST_F(ImageSources, AMissingFileKeepsItsNameAndTheFormerResolution)
{
    setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
    ASSERT_EQ(resolution(0), 4);
    // The folder "away" is not created, so the path cannot be opened, yet it is an ordinary name
    // that the node has to keep.
    const QString missing = folder.filePath(QStringLiteral("away/grid.png"));
    setFileName(missing);
    EXPECT_TRUE(node->getImage().isNull());
    // A direct call to loadBitmap on the missing file reports the failure as -1; the checks after
    // it show that this second attempt changes neither name nor resolution.
    EXPECT_EQ(node->loadBitmap(), -1);
    // The reference survives for the next save, and the read-out shows the last picture's size.
    EXPECT_EQ(fileName(), missing);
    EXPECT_EQ(resolution(0), 4);
    EXPECT_EQ(resolution(1), 4);
}

TEST_F(ImageSources, AnUnreadableFileFallsBackOnTheCarriedBytes)
{
    // A scene opened while its texture folder is away: the stored bytes show the picture.
    OVNodeGraph other(nullptr, &factory);
    OVNodeGraph *copy = other.addSubGraph(-1);
    const QString path = writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG");
    setFileName(path);
    // Storing with true puts the picture's bytes into the document. This has to happen before the
    // file is removed, since afterwards the bytes are the one source left for the load.
    std::unique_ptr<QDomDocument> document(object->store(true));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(copy->load(document->documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                  nullptr),
        0);
    auto *loaded = dynamic_cast<NodeImage *>(copy->LTNodes::NodeGraph::node(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(loaded->getImage().isNull());
    EXPECT_EQ(loaded->getImage().size(), QSize(4, 4));
    EXPECT_EQ(dynamic_cast<const VAZevir::StringParameter *>(
                  loaded->paramContainer()->getParamByName(QStringLiteral("fileName")))
                  ->value(),
        path);
}

// A stored element whose parameters are not read but whose carried bytes are (a section without
// its name, none at all, or no file name in it) still shows the carried picture once read, as
// it does once stored and read again: no parameter change loads it there.
TEST_F(ImageSources, CarriedBytesShowWhenTheParametersAreNotRead)
{
    const QString path = writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG");
    setFileName(path);
    std::unique_ptr<QDomDocument> document(object->store(true));
    ASSERT_TRUE(QFile::remove(path));
    const QDomElement stored
        = document->elementsByTagName(QStringLiteral("material.texture.image")).at(0).toElement();
    // Without stored bytes the cases below would have nothing to show, so their presence is
    // asserted first.
    ASSERT_FALSE(stored.firstChildElement(QStringLiteral("data")).isNull());

    struct Case
    {
        const char *name;
        std::function<void(QDomElement &)> change;
    };
    const Case cases[] = {
        {"a section without its name",
            [](QDomElement &element) {
                // The parameters stay in the section; it just can no longer be found by its name.
                element.firstChildElement(QStringLiteral("paramset"))
                    .removeAttribute(QStringLiteral("name"));
            }},
        {"no section",
            [](QDomElement &element) {
                element.removeChild(element.firstChildElement(QStringLiteral("paramset")));
            }},
        {"no file name in the section",
            [](QDomElement &element) {
                QDomElement section = element.firstChildElement(QStringLiteral("paramset"));
                for (QDomElement param = section.firstChildElement(); !param.isNull();
                     param = param.nextSiblingElement()) {
                    // The loop stops right after the removal, because a removed element has no
                    // next sibling to go on from.
                    if (param.attribute(QStringLiteral("name")) == QLatin1String("fileName")) {
                        section.removeChild(param);
                        break;
                    }
                }
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QDomElement copies share their data, so editing stored itself would carry one case's
        // change into the next. The deep import into a new document gives the case its own tree.
        QDomDocument copy;
        QDomElement element = copy.importNode(stored, true).toElement();
        copy.appendChild(element);
        c.change(element);
        // A new graph and node per case, so the picture found afterwards cannot be left over from
        // the case before.
        OVNodeGraph other(nullptr, &factory);
        auto *loaded = dynamic_cast<NodeImage *>(
            other.addSubGraph(-1)->addNode(NodeImage::m_descriptor.path, -1));
        ASSERT_NE(loaded, nullptr);
        loaded->loadState(element);
        ASSERT_FALSE(loaded->getImage().isNull());
        EXPECT_EQ(loaded->getImage().size(), QSize(4, 4));
        EXPECT_EQ(loaded->paramContainer()->getIntParam(QStringLiteral("resolution"), 0), 4);
    }
}

TEST_F(ImageSources, RefusedPicturesAreNoPicture)
{
    // One pixel wider than the reader takes, a file that is no picture, an empty file.
    QImage wide(VAZevir::MaxPictureSide + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const QString widePath = writeFile(QStringLiteral("wide.png"), wide, "PNG");
    const QString textPath = folder.filePath(QStringLiteral("text.png"));
    {
        QFile text(textPath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all");
    }
    const QString emptyPath = folder.filePath(QStringLiteral("empty.png"));
    // Opening for writing creates the file with no bytes in it; the temporary QFile closes it at
    // the end of the statement.
    QFile(emptyPath).open(QIODevice::WriteOnly);
    for (const QString &path : {widePath, textPath, emptyPath}) {
        SCOPED_TRACE(path.toStdString());
        // A good picture is loaded before each refused one, so the null image below proves that
        // the refused file cleared it. A failed image search behaves differently and keeps the
        // former picture.
        setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
        ASSERT_FALSE(node->getImage().isNull());
        setFileName(path);
        EXPECT_TRUE(node->getImage().isNull());
        EXPECT_EQ(colourAt(0.5f, 0.5f), std::vector<float>(3, 0.0f));
    }
}

TEST_F(ImageSources, TheResolutionIsAReadOutWhoseEditsDoNothing)
{
    const auto *parameter = node->paramContainer()->getParamByName(QStringLiteral("resolution"));
    ASSERT_NE(parameter, nullptr);
    EXPECT_FALSE(parameter->displayFlags() & 1);
    // The read-out is 1 x 1 before a picture has been loaded.
    EXPECT_EQ(resolution(0), 1);
    EXPECT_EQ(resolution(1), 1);
    setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
    const std::vector<float> before = colourAt(0.6f, 0.25f);
    // The edit is made through the container, past the greyed display. The call answers 1, but the
    // picture's size and the sample taken beforehand must not change.
    EXPECT_EQ(node->paramContainer()->setIntParam(QStringLiteral("resolution"), 9, 0), 1);
    EXPECT_EQ(node->getImage().size(), QSize(4, 4));
    EXPECT_EQ(colourAt(0.6f, 0.25f), before);
}

TEST_F(ImageSources, ANewNodeHasNoPictureAndTheHelpOfItsType)
{
    EXPECT_TRUE(node->getImage().isNull());
    // Compares addresses: image() has to point at the very QImage that getImage() refers to, not
    // at a copy.
    EXPECT_EQ(node->image(), &node->getImage());
    EXPECT_TRUE(fileName().isEmpty());
    // QString tells an empty string from a null one; the new node's name must be the empty kind.
    EXPECT_FALSE(fileName().isNull());
    const QStringList terminals = {QStringLiteral("rgb"), QStringLiteral("alpha"),
        QStringLiteral("luma")};
    ASSERT_EQ(node->terminalList().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(node->terminalList().at(i)->name(), terminals.at(i));
    EXPECT_EQ(node->getTerminal(QStringLiteral("rgb"))->outConnectFlags(), 5u);
    EXPECT_EQ(node->paramContainer()->helpItem().title(), QStringLiteral("Texture"));
    EXPECT_EQ(node->paramContainer()->helpItem().body(),
        QStringLiteral("Image import node. Allows to load pictures from your hard drive as well as "
                       "from the internet. If, for example, you need a wood texture, type \"#wood "
                       "texture\" in <b>File name:</b> box and you will get a random wood texture "
                       "from Google image search."));
}

TEST_F(ImageSources, SettingTheSameNameAgainReadsTheFileAgain)
{
    const QString path = writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG");
    setFileName(path);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // The file changes under an unchanged path. If the parameter skipped values equal to the
    // current one, the second setFileName would leave the 4 x 4 picture in place.
    ASSERT_TRUE(red.save(path, "PNG"));
    setFileName(path);
    EXPECT_EQ(node->getImage().size(), QSize(2, 2));
    EXPECT_EQ(colourAt(0.5f, 0.5f), std::vector<float>({1.0f, 0.0f, 0.0f}));
}

// Changes the process-wide working folder for a scope and puts the former one back in the
// destructor, so that also happens when an ASSERT returns early. As a local of the test it ends
// before the fixture removes its temporary folder, which is then no longer the current one.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

TEST_F(ImageSearch, AHashNameIsNeverOpenedAndFetchesNothingWithoutASearch)
{
    // A precondition: a FakeSearch is installed while it lives, so none may be alive here.
    ASSERT_EQ(LTOVNodes::imageSearch(), nullptr);
    // A readable picture named "#x" lies exactly where the relative name would lead. The null
    // image below therefore shows that the name was not tried as a file, not merely that the file
    // was missing.
    writeFile(QStringLiteral("#x"), distinctPixels(), "PNG");
    WorkingFolder inFolder(folder.path());
    setFileName(QStringLiteral("#x"));
    EXPECT_TRUE(node->getImage().isNull());
    EXPECT_EQ(fileName(), QStringLiteral("#x"));
    // Nor is it read when the scene is stored with its data.
    std::unique_ptr<QDomDocument> document(object->store(true));
    EXPECT_TRUE(document->elementsByTagName(QStringLiteral("data")).isEmpty());
}

TEST_F(ImageSearch, FoundBytesAreCarriedAndAFailedQueryKeepsThePicture)
{
    FakeSearch search;
    QImage green(3, 3, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    search.answers.insert(QStringLiteral("green grass"), encoded(green, "PNG"));
    // A file of the same name in the working folder is not what is shown.
    writeFile(QStringLiteral("#green grass"), distinctPixels(), "PNG");
    WorkingFolder inFolder(folder.path());
    // The painter is made first so that the test can see the searched picture release it.
    node->uvPainter();
    ASSERT_EQ(factory.live.size(), 1);

    setFileName(QStringLiteral("#green grass"));
    ASSERT_EQ(search.asked.size(), 1);
    EXPECT_EQ(search.asked.at(0).first, QStringLiteral("green grass"));
    // The search is asked with an offset from 0 to 7; the exact value is left open here.
    EXPECT_GE(search.asked.at(0).second, 0);
    EXPECT_LT(search.asked.at(0).second, 8);
    ASSERT_EQ(node->getImage().size(), QSize(3, 3));
    EXPECT_EQ(colourAt(0.5f, 0.5f), std::vector<float>({0.0f, 1.0f, 0.0f}));
    // The node carries the bytes as the search delivered them, still in their PNG form.
    EXPECT_EQ(node->fileNameParameter()->embeddedBytes(), encoded(green, "PNG"));
    // The searched picture takes the painter's place.
    EXPECT_EQ(node->existingUvPainter(), nullptr);
    EXPECT_TRUE(factory.live.isEmpty());

    // The same query again searches again; one that finds nothing, or another that fails,
    // leaves the picture and its bytes.
    search.answers.clear();
    // The table is empty now, so the fake answers with no bytes. The count must rise to 2 even
    // though the name is the same, and the 3 x 3 picture must stay.
    setFileName(QStringLiteral("#green grass"));
    EXPECT_EQ(search.asked.size(), 2);
    EXPECT_EQ(node->getImage().size(), QSize(3, 3));
    setFileName(QStringLiteral("#offline"));
    EXPECT_EQ(search.asked.size(), 3);
    EXPECT_EQ(node->getImage().size(), QSize(3, 3));
    EXPECT_EQ(node->fileNameParameter()->embeddedBytes(), encoded(green, "PNG"));
    // The bytes travel with the scene, and no file "#offline" is read for them.
    std::unique_ptr<QDomDocument> document(object->store(true));
    EXPECT_EQ(document->elementsByTagName(QStringLiteral("data")).size(), 1);

    // A plain new name drops them.
    setFileName(folder.filePath(QStringLiteral("away.png")));
    // This file does not exist either, but unlike a failed query a plain name gives up the carried
    // bytes and the picture at once.
    EXPECT_TRUE(node->fileNameParameter()->embeddedBytes().isEmpty());
    EXPECT_TRUE(node->getImage().isNull());
}

TEST_F(ImageSearch, ALoadedHashNameWithBytesShowsThemAndSearchesNothing)
{
    FakeSearch search;
    QImage blue(2, 3, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    search.answers.insert(QStringLiteral("sky"), encoded(blue, "PNG"));
    setFileName(QStringLiteral("#sky"));
    ASSERT_EQ(search.asked.size(), 1);
    std::unique_ptr<QDomDocument> document(object->store(true));
    // Emptied so that a search during the load could not supply the picture: the 2 x 3 image has
    // to come from the stored bytes, and the count of queries has to stay at 1.
    search.answers.clear();

    OVNodeGraph other(nullptr, &factory);
    OVNodeGraph *copy = other.addSubGraph(-1);
    ASSERT_EQ(copy->load(document->documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                  nullptr),
        0);
    auto *loaded = dynamic_cast<NodeImage *>(copy->LTNodes::NodeGraph::node(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getImage().size(), QSize(2, 3));
    EXPECT_EQ(search.asked.size(), 1);
}

TEST_F(ImagePainter, APaintedTextureTakesOverAndGreysTheName)
{
    setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
    // uvPainter() makes the painter when the node has none, whereas existingUvPainter(), used
    // further down, just reports the present one.
    auto *painter = dynamic_cast<FakePainter *>(node->uvPainter());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->owner(), node);
    // The factory's fresh ids begin at 100, so this shows that the node asked for a new id instead
    // of passing one of its own.
    EXPECT_EQ(painter->documentId(), 100);

    // Nothing painted: the file stays the source and its name stays editable.
    node->textureUpdated();
    EXPECT_EQ(node->getImage().size(), QSize(4, 4));
    EXPECT_TRUE(fileNameActive());
    std::unique_ptr<QDomDocument> unpainted(object->store(false));
    EXPECT_TRUE(unpainted->elementsByTagName(QStringLiteral("texture")).isEmpty());

    // Painting changes the fake's state and nothing else. The node takes the new texture when
    // textureUpdated() is called on the painter's owner, as the next line does.
    painter->paint(qRgb(255, 255, 255), 8);
    painter->owner()->textureUpdated();
    EXPECT_EQ(node->getImage().size(), QSize(8, 8));
    EXPECT_EQ(colourAt(0.3f, 0.3f), std::vector<float>(3, 1.0f));
    EXPECT_TRUE(fileName().isEmpty());
    EXPECT_FALSE(fileNameActive());
    EXPECT_EQ(resolution(0), 8);
}

TEST_F(ImagePainter, ThePaintStateTravelsWithTheScene)
{
    auto *painter = dynamic_cast<FakePainter *>(node->uvPainter());
    ASSERT_NE(painter, nullptr);
    painter->paint(qRgb(0, 128, 255), 5);
    node->textureUpdated();
    // Stored with false, so without picture bytes; the paint state is written all the same. The
    // colour goes out as the hexadecimal text ff0080ff and the side as 5, within the 1 to 64 that
    // the fake accepts.
    std::unique_ptr<QDomDocument> document(object->store(false));
    ASSERT_EQ(document->elementsByTagName(QStringLiteral("texture")).size(), 1);

    OVNodeGraph other(nullptr, &factory);
    OVNodeGraph *copy = other.addSubGraph(-1);
    ASSERT_EQ(copy->load(document->documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                  nullptr),
        0);
    auto *loaded = dynamic_cast<NodeImage *>(copy->LTNodes::NodeGraph::node(0));
    ASSERT_NE(loaded, nullptr);
    auto *restored = dynamic_cast<FakePainter *>(loaded->existingUvPainter());
    ASSERT_NE(restored, nullptr);
    // Both graphs use the same factory, so the loaded node must have received a painter of its own
    // and not the one already living.
    EXPECT_NE(restored, painter);
    EXPECT_EQ(restored->owner(), loaded);
    EXPECT_EQ(restored->colour, qRgb(0, 128, 255));
    EXPECT_EQ(restored->side, 5);
    // The painter reports its texture, and the node shows it.
    loaded->textureUpdated();
    EXPECT_EQ(loaded->getImage().size(), QSize(5, 5));

    // A state without "texture" takes the painter away.
    std::unique_ptr<QDomDocument> plain(other.store(false));
    QDomNodeList textures = plain->elementsByTagName(QStringLiteral("texture"));
    ASSERT_EQ(textures.size(), 1);
    textures.at(0).parentNode().removeChild(textures.at(0));
    // Two painters live at this point, the first node's and the restored one. Loading the state
    // without "texture" must delete exactly the restored one.
    const int before = factory.live.size();
    loaded->loadState(plain->documentElement().elementsByTagName(
                                                  NodeImage::m_descriptor.path)
                          .at(0)
                          .toElement());
    EXPECT_EQ(loaded->existingUvPainter(), nullptr);
    EXPECT_EQ(factory.live.size(), before - 1);
    EXPECT_TRUE(loaded->paramContainer()->getParamByName(QStringLiteral("fileName"))->displayFlags()
        & 1);
}

TEST_F(ImagePainter, AssignmentClonesThePainterWithItsOwnDocumentId)
{
    setFileName(writeFile(QStringLiteral("grid.png"), distinctPixels(), "PNG"));
    auto *painter = dynamic_cast<FakePainter *>(node->uvPainter());
    ASSERT_NE(painter, nullptr);
    // No textureUpdated() follows, so node still shows its 4 x 4 file and keeps its name. That
    // makes the two sources distinguishable below: 2 x 2 can come from the clone's texture, 4 x 4
    // from the file.
    painter->paint(qRgb(10, 10, 10), 2);
    auto *target = dynamic_cast<NodeImage *>(object->addNode(NodeImage::m_descriptor.path, -1));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->uvPainter(), nullptr); // replaced by the clone
    ASSERT_EQ(factory.live.size(), 2);

    *target = *node;
    auto *clone = dynamic_cast<FakePainter *>(target->existingUvPainter());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, painter);
    EXPECT_EQ(clone->owner(), target);
    EXPECT_NE(clone->documentId(), painter->documentId());
    EXPECT_EQ(target->uvPainterId(), clone->documentId());
    EXPECT_EQ(clone->colour, painter->colour);
    // Still two: the target's former painter was deleted and the clone took its place.
    EXPECT_EQ(factory.live.size(), 2);
    // The clone's texture is the picture.
    EXPECT_EQ(target->getImage().size(), QSize(2, 2));

    // Without a painter the file name and bytes come over.
    node->removeUvPainter();
    *target = *node;
    EXPECT_EQ(target->existingUvPainter(), nullptr);
    EXPECT_EQ(target->getImage().size(), QSize(4, 4));
    // The source's painter was removed by hand, and the assignment released the target's clone.
    EXPECT_TRUE(factory.live.isEmpty());
}

// Counts the events a node sends, by code.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    // operator[] starts a code not seen before at 0, so the first event counts as 1.
    void notify(LTNodes::Node *, Event event) override { ++counts[event]; }
    QMap<int, int> counts;
};

TEST_F(ImagePainter, TextureUpdatesReachTheDispatcher)
{
    auto *dispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
        object->addNode(QLatin1String(DispatcherType), -1));
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(node->uvPainter(), nullptr);
    // Subscribed to the dispatcher and not to the image node, so a count of 1 means the update was
    // passed on. It is subscribed after the painter exists, which keeps events from its creation
    // out of the count.
    EventCounter counter;
    counter.subscribe(dispatcher);
    node->textureUpdated();
    EXPECT_EQ(counter.counts.value(LTNodes::NodeSubscriber::ContentChanged), 1);
    counter.unsubscribe(dispatcher);
    // Removing the painter takes it off the dispatcher's list.
    ASSERT_TRUE(dispatcher->uvPainters().contains(node->uvPainter()));
    node->removeUvPainter();
    EXPECT_TRUE(dispatcher->uvPainters().isEmpty());
}

TEST_F(ImagePainter, WithoutAFactoryThereIsNoPainter)
{
    // Two ways to have no factory: a graph created without one, and below a node that belongs to
    // no graph at all.
    OVNodeGraph bare(nullptr, nullptr);
    auto *alone = dynamic_cast<NodeImage *>(
        bare.addSubGraph(-1)->addNode(NodeImage::m_descriptor.path, -1));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->uvPainter(), nullptr);
    std::unique_ptr<NodeImage> free(new NodeImage(0));
    EXPECT_EQ(free->uvPainter(), nullptr);
}

TEST_F(ImagePainter, ANodeTakenOutOfItsGraphStillReleasesItsPainter)
{
    ASSERT_NE(node->uvPainter(), nullptr);
    ASSERT_EQ(factory.live.size(), 1);
    // Out of the graph (as a move between graphs leaves it for a moment), then deleted.
    node->setParentGraph(nullptr);
    // The object graph still deletes the node although the node no longer knows its graph. The
    // painter must therefore be released without going through the parent graph, and exactly once.
    object->removeNodes(true);
    EXPECT_TRUE(factory.live.isEmpty());
    EXPECT_EQ(factory.deletions, 1);
}

TEST_F(ImagePainter, APaintedPictureGoesBeforeThePainterWithTheNode)
{
    // A painter's removal gives the freed memory back to the system: the painted texture the node
    // samples (which may be the painter's document's own pixels) must be gone by then.
    auto *painter = dynamic_cast<FakePainter *>(node->uvPainter());
    ASSERT_NE(painter, nullptr);
    painter->paint(qRgb(0, 255, 0), 8);
    node->textureUpdated();
    ASSERT_EQ(node->getImage().size(), QSize(8, 8));
    // Stays -1 if the callback does not run; otherwise 0 means the picture was already gone and 1
    // that it was still held.
    int pictureAtDeletion = -1;
    // Runs inside the node's deletion, before the painter is freed, so node can still be asked for
    // its picture here but not after removeNodes returns.
    factory.beforeDeletion = [&](LTOVNodes::UvPainter *) {
        pictureAtDeletion = node->getImage().isNull() ? 0 : 1;
    };
    object->removeNodes(true);
    // The callback refers to locals of this test, while the factory lives on into the fixture's
    // destruction. It is cleared before those locals go.
    factory.beforeDeletion = nullptr;
    EXPECT_EQ(factory.deletions, 1);
    EXPECT_EQ(pictureAtDeletion, 0);
}

TEST_F(ImageSources, SamplesOnSeveralThreadsWhileThePictureIsReplaced)
{
    // The two pictures differ in both dimensions, 5 x 7 and 64 x 3. A sample that took its size
    // from one and its pixels from the other could reach outside the smaller side or give a wrong
    // colour.
    QImage first(5, 7, QImage::Format_RGB32);
    first.fill(qRgb(255, 0, 0));
    QImage second(64, 3, QImage::Format_ARGB32);
    second.fill(qRgba(0, 0, 255, 255));
    const QString firstPath = writeFile(QStringLiteral("first.png"), first, "PNG");
    const QString secondPath = writeFile(QStringLiteral("second.bmp"), second, "BMP");
    std::atomic<bool> stop(false);
    // The threads only count unexpected colours; the assertion is made on the main thread after
    // they have ended.
    std::atomic<int> odd(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t]() {
            // The threads start at u = 0, 0.1, 0.2 and 0.3 and move on by 0.013 per round, so they
            // sample different and changing pixels, wrapping once u passes 1.
            float u = 0.1f * t;
            while (!stop.load()) {
                const float uv[2] = {u, 1.0f - u};
                float rgb[3];
                node->getSample3(Origin, uv, rgb, nullptr);
                // Black (no picture), red or blue: never a mixture or garbage.
                const bool known = (rgb[1] == 0.0f)
                    && ((rgb[0] == 0.0f && rgb[2] == 0.0f) || (rgb[0] == 1.0f && rgb[2] == 0.0f)
                        || (rgb[0] == 0.0f && rgb[2] == 1.0f));
                if (!known)
                    ++odd;
                // The result is not looked at; the call is there to run the alpha path at the same
                // time as the replacement.
                node->getAlpha(Origin, uv, nullptr);
                u += 0.013f;
            }
        });
    }
    // Cycles through first, second and an empty name, 100 times each, so the threads also meet the
    // change to no picture and back.
    for (int i = 0; i < 300; ++i)
        setFileName(i % 3 == 2 ? QString() : (i % 3 ? secondPath : firstPath));
    // Has to come before the joins, since the threads loop until they see it. No ASSERT stands
    // directly in this test body: an early return would destroy threads not yet joined, which ends
    // the program.
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(odd.load(), 0);
}

} // namespace
