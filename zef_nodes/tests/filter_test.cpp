#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>

using namespace ZefTest;
using LTZEFNodes::NodeFilteredImage;
using LTZEFNodes::NodeOriginalImage;
using LTZEFNodes::ZEFNodeGraph;

namespace {

NodeOriginalImage *sourceOf(const ZEFNodeGraph &graph)
{
    return dynamic_cast<NodeOriginalImage *>(
        graph.findFirstNode(LTZEFNodes::originalImageUuid(), false));
}

NodeFilteredImage *resultOf(const ZEFNodeGraph &graph)
{
    return dynamic_cast<NodeFilteredImage *>(
        graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false));
}

// The picture's pixel as the pass gives it: its colour with its alpha, 255 without one.
QRgb copied(const QImage &picture, int x, int y)
{
    const QRgb p = picture.pixel(x, y);
    return picture.hasAlphaChannel() ? p : (p | 0xff000000u);
}

// Whether every pixel of result is the picture's pixel at (left + i, top + row).
bool isCopyOf(const QImage &result, const QImage &picture, const QRect &rect)
{
    if (result.size() != rect.size())
        return false;
    for (int row = 0; row < rect.height(); ++row) {
        for (int i = 0; i < rect.width(); ++i) {
            if (result.pixel(i, row) != copied(picture, rect.left() + i, rect.top() + row))
                return false;
        }
    }
    return true;
}

class FilterPass : public WarningCollectingTest
{ };

} // namespace

// A new graph passes its picture through: colour and alpha, or alpha 255 for RGB32, on one
// thread, on several, and on as many as the pool allows.
TEST_F(FilterPass, ANewGraphCopiesThePicture)
{
    const struct
    {
        QImage::Format format;
        int threads;
    } cases[] = {
        {QImage::Format_ARGB32, 1},
        {QImage::Format_RGB32, 1},
        {QImage::Format_ARGB32, 3},
        {QImage::Format_RGB32, 0},
        {QImage::Format_ARGB32, -2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.threads);
        const QImage picture = gradientPicture(13, 9, c.format);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        EXPECT_EQ(*graph.filterRect(), QRect(0, 0, 13, 9));
        ASSERT_EQ(graph.numNodes(), 2);
        EXPECT_EQ(graph.filteredImage(), nullptr);
        ASSERT_EQ(graph.filter(nullptr, c.threads), 0);
        ASSERT_NE(graph.filteredImage(), nullptr);
        EXPECT_EQ(graph.filteredImage(), resultOf(graph)->filteredImage());
        EXPECT_EQ(graph.filteredImage()->format(), QImage::Format_ARGB32);
        EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, picture.rect()));
        // Again, with the threads and the picture of the first pass.
        QImage *first = graph.filteredImage();
        ASSERT_EQ(graph.filter(nullptr, c.threads), 0);
        EXPECT_EQ(graph.filteredImage(), first);
        EXPECT_TRUE(warnings().isEmpty());
    }
}

// Removing the source node after a pass: the result node, asked as a node, reads nothing of it.
TEST_F(FilterPass, RemovingTheSourceNodeLeavesTheResultNodeNothingOfIt)
{
    const QImage picture = gradientPicture(4, 4, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(root.filter(nullptr, 1), 0);
    const LTZEFNodes::Base3DGenerator *colour = sub->toBase3DGenerator();
    const LTZEFNodes::Base1DGenerator *grey = sub->toBase1DGenerator();
    ASSERT_EQ(colour->getSample3(QPoint(1, 2)), picture.pixel(1, 2) & 0x00ffffffu);
    ASSERT_EQ(sub->removeNode(sourceOf(*sub)), 0);
    EXPECT_EQ(colour->getSample3(QPoint(1, 2)), LTZEFNodes::NeutralColour);
    EXPECT_EQ(grey->getSample(QPoint(1, 2)), 128);
}

// setUp with notification tells the graph's listeners that its content changed (event 6).
TEST_F(FilterPass, SetUpPublishesValuesChanged)
{
    class Listener : public LTNodes::NodeSubscriber
    {
    public:
        void notify(LTNodes::Node *, Event event) override { events.append(event); }
        QList<Event> events;
    };
    const QImage picture = gradientPicture(2, 2, QImage::Format_RGB32);
    ZEFNodeGraph graph(nullptr);
    Listener listener;
    listener.subscribe(&graph);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    EXPECT_FALSE(listener.events.contains(LTNodes::NodeSubscriber::ValuesChanged));
    listener.events.clear();
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, true), 0);
    EXPECT_EQ(listener.events,
        QList<LTNodes::NodeSubscriber::Event>({LTNodes::NodeSubscriber::ValuesChanged}));
    EXPECT_EQ(int(LTNodes::NodeSubscriber::ValuesChanged), 6);
}

// Passes with other thread counts in turn: each count has threads of its own.
TEST_F(FilterPass, ThreadCountsChangeBetweenPasses)
{
    const QImage picture = gradientPicture(17, 23, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    for (int threads : {1, 4, 2, 4, 1, 1000}) {
        ASSERT_EQ(graph.filter(nullptr, threads), 0);
        EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, picture.rect())) << threads;
    }
}

TEST_F(FilterPass, OtherFormatsAreRefusedAndTheStateKept)
{
    const QImage picture = gradientPicture(4, 4, QImage::Format_RGB32);
    QVector<uint8_t> mask(16, 1);
    QRect rect(1, 1, 2, 2);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, mask.data(), &rect, false), 0);
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QImage *other : {&indexed, &premultiplied}) {
        EXPECT_EQ(graph.setUp(other, nullptr, nullptr, false), -1);
        EXPECT_EQ(graph.originalImage(), &picture);
        EXPECT_EQ(graph.alpha(), mask.data());
        EXPECT_EQ(*graph.filterRect(), rect);
    }
    ASSERT_EQ(warnings().size(), 2);
    EXPECT_EQ(warnings().at(0),
        QStringLiteral(
            "ZEFNodeGraph error: original picture has illegal format (has to be RGB32 or ARGB32)"));
}

// Every failure of the pass: its result, its messages in order, no result picture, and the
// source node's links given back.
TEST_F(FilterPass, FailuresSayWhatFailed)
{
    const QImage picture = gradientPicture(5, 5, QImage::Format_ARGB32);
    const QString startFailed = QStringLiteral(
        "ZEFNodeGraph error: one of the nodes onFilterStart() failed, filtering aborted");
    const struct
    {
        const char *name;
        std::function<void(ZEFNodeGraph &)> prepare;
        QStringList messages;
    } cases[] = {
        {"no source node", [](ZEFNodeGraph &) {},
            {QStringLiteral("ZEFNodeGraph error: cannot find the original image node "
                            "(NodeOriginalImage) in the node graph, filtering aborted")}},
        {"no result node", [](ZEFNodeGraph &g) { g.addNode(new NodeOriginalImage(-1), -1); },
            {QStringLiteral("ZEFNodeGraph error: cannot find the destination node "
                            "(NodeFilteredImage) in the node graph, filtering aborted")}},
        {"no picture", [](ZEFNodeGraph &g) { g.setUp(nullptr, nullptr, nullptr, false); },
            {QStringLiteral("NodeOriginalImage error: neither original image was set nor "
                            "external connection was provided, therefore the filtered image "
                            "cannot be produced"),
                startFailed}},
        {"rgb not linked",
            [&picture](ZEFNodeGraph &g) {
                g.setUp(&picture, nullptr, nullptr, false);
                resultOf(g)->terminal(0)->disconnectAll(false);
            },
            {QStringLiteral("NodeFilteredImage error: the input RGB terminal is not connected, "
                            "therefore the filtered image cannot be produced"),
                startFailed}},
        {"rgb gives no colour",
            [&picture](ZEFNodeGraph &g) {
                g.setUp(&picture, nullptr, nullptr, false);
                LTZEFNodes::ZEFNode *mute = g.addNode(new MuteNode("mute"), -1);
                term(mute, "out")->connect(term(resultOf(g), "rgb"));
            },
            {QStringLiteral("NodeFilteredImage error: \"mute\" failed to provide generation "
                            "interface"),
                QStringLiteral("ZEFNodeGraph error: filtering failed")}},
        {"a node fails to start",
            [&picture](ZEFNodeGraph &g) {
                g.setUp(&picture, nullptr, nullptr, false);
                static_cast<GreyNode *>(g.addNode(new GreyNode("g", 1), -1))->failStart = true;
            },
            {startFailed}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZEFNodeGraph graph(nullptr);
        c.prepare(graph);
        warnings().clear();
        RecordingObserver observer;
        EXPECT_EQ(graph.filter(&observer, 1), -1);
        EXPECT_EQ(warnings(), c.messages);
        EXPECT_EQ(graph.filteredImage(), nullptr);
        EXPECT_FALSE(observer.calls().contains(QStringLiteral("completed")));
    }
}

TEST_F(FilterPass, AFailedPassLeavesNoResultAndGivesTheSourceLinksBack)
{
    const QImage picture = gradientPicture(5, 5, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    auto *colour = root.addNode(new ColourNode("c", 0x123456), -1);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(term(colour, "out")->connect(term(sub, "rgbIn")), 0);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(sub->filter(nullptr, 1), 0);
    ASSERT_NE(sub->filteredImage(), nullptr);
    // Filtered as the client's graph, the sub-graph read its own picture.
    EXPECT_TRUE(isCopyOf(*sub->filteredImage(), picture, picture.rect()));
    EXPECT_EQ(sourceOf(*sub)->rgbSource(), colour->toBase3DGenerator());

    resultOf(*sub)->terminal(0)->disconnectAll(false);
    EXPECT_EQ(sub->filter(nullptr, 1), -1);
    EXPECT_EQ(sub->filteredImage(), nullptr);
    EXPECT_EQ(sourceOf(*sub)->rgbSource(), colour->toBase3DGenerator());
}

// Clearing a graph without force keeps the end nodes (and sub-graphs holding them) and cuts the
// links of the nodes it deletes without notice: what they gave must not be read afterwards.
TEST_F(FilterPass, ClearingAGraphLeavesNoInterfaceOfADeletedNode)
{
    const QImage picture = gradientPicture(5, 4, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    auto *colour = root.addNode(new ColourNode("c", 0x123456), -1);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(term(colour, "out")->connect(term(sub, "rgbIn")), 0);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    auto *grey = root.addNode(new GreyNode("g", 40), -1);
    ASSERT_EQ(term(grey, "out")->connect(term(resultOf(root), "alpha")), 0);
    ASSERT_EQ(term(sub, "rgbOut")->connect(term(resultOf(root), "rgb")), 0);
    ASSERT_EQ(root.filter(nullptr, 2), 0);

    root.removeNodes(false);
    ASSERT_EQ(root.numNodes(), 3);
    EXPECT_EQ(sourceOf(*sub)->rgbSource(), nullptr);
    // The root's result takes its colour from the kept sub-graph, which reads the picture now,
    // and has no alpha any more (255).
    ASSERT_EQ(term(resultOf(root), "alpha")->numConnections(), 0);
    ASSERT_EQ(root.filter(nullptr, 2), 0);
    EXPECT_EQ(root.filteredImage()->pixel(3, 2), picture.pixel(3, 2) | 0xff000000u);
    EXPECT_EQ(sourceOf(*sub)->getSample3(QPoint(1, 1)), picture.pixel(1, 1) & 0x00ffffffu);
}

// started, operationStarted(1.0), one report a row rising by 1/200, completed twice.
TEST_F(FilterPass, TheObserverHearsThePass)
{
    const QImage picture = gradientPicture(3, 200, QImage::Format_RGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    for (int threads : {1, 3}) {
        RecordingObserver observer;
        ASSERT_EQ(graph.filter(&observer, threads), 0);
        EXPECT_EQ(observer.calls(),
            QStringList({QStringLiteral("started"), QStringLiteral("operationStarted 1"),
                QStringLiteral("completed"), QStringLiteral("completed")}));
        ASSERT_EQ(observer.progress.size(), 200);
        EXPECT_FALSE(observer.mismatchedProgress);
        for (int i = 0; i < 200; ++i)
            EXPECT_NEAR(observer.progress.at(i), (i + 1) / 200.0, 1e-4);
    }
}

TEST_F(FilterPass, CancellingWhileRowsRunKeepsTheRowsDone)
{
    const QImage picture = gradientPicture(4, 120, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    RecordingObserver observer;
    observer.cancelAfterRows = 50;
    ASSERT_EQ(graph.filter(&observer, 1), 0);
    ASSERT_NE(graph.filteredImage(), nullptr);
    const QImage &result = *graph.filteredImage();
    EXPECT_EQ(observer.progress.size(), 50);
    // One thread takes the rows in order and stops before row 50; a new picture is transparent
    // where no row was written.
    EXPECT_TRUE(isCopyOf(result.copy(0, 0, 4, 50), picture, QRect(0, 0, 4, 50)));
    for (int y = 50; y < 120; ++y)
        EXPECT_EQ(result.pixel(0, y), 0u) << y;
    EXPECT_TRUE(warnings().isEmpty());
}

// A picture kept from the last pass is not cleared: a cancelled pass leaves the rows it did not
// reach as that pass left them.
TEST_F(FilterPass, CancellingOnAKeptPictureKeepsTheLastPassesRows)
{
    const QImage picture = gradientPicture(4, 120, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(graph.filter(nullptr, 1), 0);
    auto *colour = graph.addNode(new ColourNode("c", qRgba(1, 2, 3, 0)), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(resultOf(graph), "rgb")), 0);
    RecordingObserver observer;
    observer.cancelAfterRows = 30;
    ASSERT_EQ(graph.filter(&observer, 1), 0);
    const QImage &result = *graph.filteredImage();
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QRgb alpha = picture.pixel(x, y) & 0xff000000u;
            EXPECT_EQ(result.pixel(x, y),
                y < 30 ? (qRgb(1, 2, 3) & 0x00ffffffu) | alpha : copied(picture, x, y))
                << x << " " << y;
        }
    }
}

TEST_F(FilterPass, CancellingBeforeTheRowsFails)
{
    const QImage picture = gradientPicture(4, 4, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    auto *grey = static_cast<GreyNode *>(graph.addNode(new GreyNode("g", 1), -1));
    RecordingObserver observer;
    observer.cancel = true;
    EXPECT_EQ(graph.filter(&observer, 1), -1);
    EXPECT_EQ(warnings(),
        QStringList({QStringLiteral(
            "ZEFNodeGraph error: one of the nodes onFilterStart() failed, filtering aborted")}));
    EXPECT_EQ(graph.filteredImage(), nullptr);
    // No onFilterStop after a failed pass.
    EXPECT_EQ(grey->stops, 0);
    observer.cancel = false;
    EXPECT_EQ(graph.filter(&observer, 1), 0);
    EXPECT_EQ(grey->stops, 1);
}

TEST_F(FilterPass, DisableCopiesTheSourceAndMaskedPixelsAreNeutral)
{
    const QImage picture = gradientPicture(6, 5, QImage::Format_ARGB32);
    QVector<uint8_t> mask(30, 200);
    mask[2 * 6 + 3] = 0;
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, mask.data(), nullptr, false), 0);
    auto *colour = graph.addNode(new ColourNode("c", qRgba(1, 2, 3, 0)), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(resultOf(graph), "rgb")), 0);
    ASSERT_EQ(graph.filter(nullptr, 2), 0);
    EXPECT_EQ(graph.filteredImage()->pixel(0, 0), qRgba(1, 2, 3, qAlpha(picture.pixel(0, 0))));
    EXPECT_EQ(graph.filteredImage()->pixel(3, 2), 0x00808080u);

    ASSERT_EQ(graph.setIntParam(QStringLiteral("disable"), 1), 1);
    ASSERT_EQ(graph.filter(nullptr, 2), 0);
    const QImage &result = *graph.filteredImage();
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const QRgb expected = x == 3 && y == 2 ? 0x00808080u : picture.pixel(x, y);
            EXPECT_EQ(result.pixel(x, y), expected) << x << "," << y;
        }
    }
}

// A rectangle is clipped to the picture; result row r, column i is the picture's pixel at
// (left + i, top + r), and the mask is read at y × picture width + x.
TEST_F(FilterPass, RectanglesAreClippedAndIndexedFromTheirCorner)
{
    const QImage picture = gradientPicture(8, 6, QImage::Format_ARGB32);
    QVector<uint8_t> mask(48, 9);
    mask[3 * 8 + 4] = 0;
    const struct
    {
        QRect given;
        QRect used;
    } cases[] = {
        {{2, 1, 4, 3}, {2, 1, 4, 3}},
        {{6, 4, 10, 10}, {6, 4, 2, 2}},
        {{-3, -2, 5, 4}, {0, 0, 2, 2}},
        {{20, 20, 3, 3}, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        QRect rect = c.given;
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, &rect, false), 0);
        EXPECT_EQ(*graph.filterRect(), c.used);
        if (c.used.isEmpty())
            continue;
        ASSERT_EQ(graph.filter(nullptr, 2), 0);
        EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, c.used));
    }
    QRect rect(2, 1, 4, 3);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, mask.data(), &rect, false), 0);
    ASSERT_EQ(graph.filter(nullptr, 1), 0);
    // Picture (4, 3) is row 2, column 2 of the result.
    EXPECT_EQ(graph.filteredImage()->pixel(2, 2), 0x00808080u);
    EXPECT_EQ(graph.filteredImage()->pixel(2, 1), picture.pixel(4, 2));
}

TEST_F(FilterPass, TheSourceReadsTheNearestEdgeOutsideThePicture)
{
    const QImage picture = gradientPicture(5, 4, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    const NodeOriginalImage *source = sourceOf(graph);
    const struct
    {
        QPoint asked;
        QPoint read;
    } cases[] = {{{-5, 100}, {0, 3}}, {{7, -1}, {4, 0}}, {{2, 2}, {2, 2}}, {{5, 4}, {4, 3}}};
    for (const auto &c : cases) {
        EXPECT_EQ(source->getSample3(c.asked), picture.pixel(c.read) & 0x00ffffffu);
        EXPECT_EQ(source->getSample(c.asked), qAlpha(picture.pixel(c.read)));
    }
}

// The source node reads the picture's pixels where they are at the pass: a picture given new
// pixels of another size and kind between passes is read anew by the next pass, and by samples
// once it is set up again.
TEST_F(FilterPass, APictureGivenNewPixelsIsReadAnewByThePass)
{
    QImage picture = gradientPicture(5, 4, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(graph.filter(nullptr, 1), 0);
    EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, picture.rect()));

    picture = gradientPicture(7, 6, QImage::Format_RGB32).mirrored(true, false);
    QRect rect(0, 0, 5, 4);
    ASSERT_EQ(graph.setUp(&picture, nullptr, &rect, false), 0);
    const NodeOriginalImage *source = sourceOf(graph);
    EXPECT_EQ(source->getSample3(QPoint(6, 5)), picture.pixel(6, 5) & 0x00ffffffu);
    EXPECT_EQ(source->getSample(QPoint(6, 5)), 255);
    QImage copy = picture;
    picture = QImage();
    picture = copy.copy();
    copy = QImage();
    ASSERT_EQ(graph.filter(nullptr, 2), 0);
    EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, rect));
    EXPECT_EQ(source->getSample3(QPoint(10, 10)), picture.pixel(6, 5) & 0x00ffffffu);
}

// A picture whose pixel buffer is replaced after a pass (assigned, detached by a change while
// shared, made smaller) is what the source node's samples and its thumbnail show at once, before
// any set-up or pass: no sample reads the buffer that is gone.
TEST_F(FilterPass, APictureWhoseBufferIsReplacedIsReadAsItIsNow)
{
    const struct
    {
        const char *name;
        std::function<void(QImage &)> replace;
    } cases[] = {
        {"assigned",
            [](QImage &picture) {
                picture = gradientPicture(6, 5, QImage::Format_ARGB32).mirrored(true, true);
            }},
        {"detached",
            [](QImage &picture) {
                QImage shared = picture;
                picture.fill(qRgba(10, 20, 30, 40));
                shared = QImage();
            }},
        {"smaller",
            [](QImage &picture) { picture = gradientPicture(3, 2, QImage::Format_RGB32); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = gradientPicture(6, 5, QImage::Format_ARGB32);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        ASSERT_EQ(graph.filter(nullptr, 1), 0);
        c.replace(picture);

        const NodeOriginalImage *source = sourceOf(graph);
        const auto expected = [&picture](int x, int y) {
            // The nearest pixel of the picture as it is now.
            return picture.pixel(qMin(x, picture.width() - 1), qMin(y, picture.height() - 1));
        };
        QImage thumbnail(6, 5, QImage::Format_ARGB32);
        ASSERT_EQ(source->getPreview(&thumbnail), 0);
        ASSERT_EQ(thumbnail.size(), QSize(6, 5));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                const QRgb p = expected(x, y);
                EXPECT_EQ(source->getSample3(QPoint(x, y)), p & 0x00ffffffu) << x << ", " << y;
                EXPECT_EQ(source->getSample(QPoint(x, y)), picture.hasAlphaChannel() ? qAlpha(p) : 255);
                QRgb run = 0;
                source->getRow3(x, y, 1, &run);
                EXPECT_EQ(run, p & 0x00ffffffu);
                // The thumbnail of the same size samples at (x + 0.5) + 0.5, within the rectangle.
                const QRgb t = expected(qMin(x + 1, 5), qMin(y + 1, 4));
                EXPECT_EQ(thumbnail.pixel(x, y),
                    (t & 0x00ffffffu) | (QRgb(picture.hasAlphaChannel() ? qAlpha(t) : 255) << 24));
            }
        }
    }
}

// The source node's row of colour and alpha in one step, and its alpha merged into a row of
// colours, are what its colour and alpha samples give together, also across the picture's edges,
// for both kinds of picture; the one step declines for an alpha that is not its own. Its row read
// in place holds the sampled colours.
TEST_F(FilterPass, TheSourcesRowWithAlphaIsItsColourAndAlphaSamples)
{
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QImage picture = gradientPicture(6, 3, format);
        ZEFNodeGraph graph(nullptr);
        ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        const NodeOriginalImage *source = sourceOf(graph);
        const struct
        {
            int x;
            int y;
            int n;
        } runs[] = {{0, 0, 6}, {-2, 1, 10}, {3, 2, 5}, {-3, -1, 2}, {2, 1, 0}};
        for (const auto &run : runs) {
            SCOPED_TRACE(testing::Message() << format << " " << run.x << " " << run.y);
            QRgb row[10] = {};
            ASSERT_TRUE(source->getRowWithAlpha(source, run.x, run.y, run.n, row));
            // The alpha merged into colours whose top bytes are 0, and the row read in place,
            // which is there only for a run inside the picture.
            QRgb merged[10] = {};
            for (int i = 0; i < run.n; ++i)
                merged[i] = source->getSample3(QPoint(run.x + i, run.y));
            source->orRowIntoTopBytes(run.x, run.y, run.n, merged);
            const QRgb *stored = source->storedRow(run.x, run.y, run.n);
            const bool inside = run.n > 0 && run.x >= 0 && run.x + run.n <= 6 && run.y >= 0;
            EXPECT_EQ(stored != nullptr, inside);
            for (int i = 0; i < run.n; ++i) {
                const QPoint p(run.x + i, run.y);
                EXPECT_EQ(row[i], source->getSample3(p) | (QRgb(source->getSample(p)) << 24));
                EXPECT_EQ(merged[i], row[i]);
                if (stored)
                    EXPECT_EQ(stored[i] & 0x00ffffffu, source->getSample3(p));
            }
        }
        const ZefTest::GreyNode other(QStringLiteral("other"), 7);
        QRgb row[2] = {};
        EXPECT_FALSE(source->getRowWithAlpha(&other, 0, 0, 2, row));
    }
}

// The source node's alpha is one value for a run, 255, only for a picture without alpha; a
// linked alpha source answers in its place, and a run of differing samples leaves the value as it
// was.
TEST_F(FilterPass, TheSourcesAlphaIsOneValueOnlyForAPictureWithoutAlpha)
{
    const QImage opaque = gradientPicture(6, 3, QImage::Format_RGB32);
    const QImage varied = gradientPicture(6, 3, QImage::Format_ARGB32);
    ZEFNodeGraph opaqueGraph(nullptr);
    ZEFNodeGraph variedGraph(nullptr);
    ASSERT_EQ(opaqueGraph.setUp(&opaque, nullptr, nullptr, false), 0);
    ASSERT_EQ(variedGraph.setUp(&varied, nullptr, nullptr, false), 0);
    NodeOriginalImage *opaqueSource = sourceOf(opaqueGraph);
    NodeOriginalImage *variedSource = sourceOf(variedGraph);
    const struct
    {
        const char *name;
        NodeOriginalImage *node;
        const LTZEFNodes::Base1DGenerator *alphaSource;
        bool uniform;
    } cases[] = {
        {"RGB32", opaqueSource, nullptr, true},
        {"ARGB32", variedSource, nullptr, false},
        {"RGB32 with the ARGB32 source's alpha", opaqueSource, variedSource, false},
        {"ARGB32 with the RGB32 source's alpha", variedSource, opaqueSource, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.node->setAlphaSource(c.alphaSource);
        for (const QRect &run : {QRect(0, 0, 6, 1), QRect(-2, 1, 10, 1), QRect(3, 2, 2, 1)}) {
            unsigned char value = 7;
            EXPECT_EQ(c.node->uniformRow(run.x(), run.y(), run.width(), &value), c.uniform);
            EXPECT_EQ(value, c.uniform ? 255 : 7);
        }
        c.node->setAlphaSource(nullptr);
    }
}

// A sub-graph's result as a node: its colour blended over the source by the blend mode, its grey
// mixed by opacity only, both as the settings were at the last pass's start.
TEST_F(FilterPass, ASubGraphGivesItsResultBlended)
{
    const QImage picture = gradientPicture(4, 4, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *sub = root.addSubGraph(-1);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    auto *colour = sub->addNode(new ColourNode("c", qRgba(100, 100, 100, 0)), -1);
    ASSERT_EQ(term(colour, "out")->connect(term(resultOf(*sub), "rgb")), 0);
    const QPoint p(2, 1);
    const QRgb s = picture.pixel(p) & 0x00ffffffu;
    const int sourceAlpha = qAlpha(picture.pixel(p));
    ASSERT_EQ(sub->setIntParam(QStringLiteral("opacity"), 50), 1);
    ASSERT_GE(sub->setListParam(QStringLiteral("blendMode"), 8), 0);
    ASSERT_EQ(sub->getListParam(QStringLiteral("blendMode"))->id, 8);
    // Not before the next pass.
    EXPECT_EQ(sub->toBase3DGenerator()->getSample3(p), LTZEFNodes::NeutralColour);
    EXPECT_EQ(sub->toBase1DGenerator()->getSample(p), 128);
    ASSERT_EQ(root.filter(nullptr, 1), 0);
    EXPECT_EQ(sub->toBase3DGenerator()->getSample3(p),
        LTZEFNodes::blendLinearDodge(s, qRgba(100, 100, 100, 0), 50));
    // The alpha link of the source: (a × 50 + a × 50 + 50) / 100 = a.
    EXPECT_EQ(sub->toBase1DGenerator()->getSample(p), sourceAlpha);
    // A stored opacity beyond 0..100 (values are not range-tested when loaded) counts as its
    // nearest bound, in the colour's blend and in the alpha's, where the channels wrapped around.
    ASSERT_GE(sub->setListParam(QStringLiteral("blendMode"), 0), 0);
    for (const auto &c : {std::make_pair(-100, 0), std::make_pair(200, 100)}) {
        ASSERT_EQ(ZefTest::loadStoredInts(sub, {{"opacity", c.first}}, "NodeGraph"), 0);
        ASSERT_EQ(root.filter(nullptr, 1), 0);
        EXPECT_EQ(sub->toBase3DGenerator()->getSample3(p),
            LTZEFNodes::blendNormal(s, qRgba(100, 100, 100, 0), c.second))
            << c.first;
    }

    resultOf(*sub)->terminal(1)->disconnectAll(false);
    const struct
    {
        int opacity;
        bool stored;
        int grey;
    } cases[] = {{100, false, 0}, {0, false, sourceAlpha},
        {50, false, (sourceAlpha * 50 + 50) / 100}, {-100, true, sourceAlpha}, {200, true, 0}};
    for (const auto &c : cases) {
        if (c.stored)
            ASSERT_EQ(ZefTest::loadStoredInts(sub, {{"opacity", c.opacity}}, "NodeGraph"), 0);
        else
            sub->setIntParam(QStringLiteral("opacity"), c.opacity);
        ASSERT_EQ(sub->getIntParam(QStringLiteral("opacity")), c.opacity);
        ASSERT_EQ(root.filter(nullptr, 1), 0);
        EXPECT_EQ(sub->toBase1DGenerator()->getSample(p), c.grey) << c.opacity;
    }
}

// The global pool's other runnables do not hold a pass up: with its one thread taken by a runnable
// that waits, the pass ends (its caller does the rows) while that runnable still waits.
TEST_F(FilterPass, AWaitingRunnableInThePoolDoesNotDelayAPass)
{
    class Waiter : public QRunnable
    {
    public:
        void run() override
        {
            started.release();
            timedOut = !release.tryAcquire(1, 30000);
            done = true;
        }
        QSemaphore started;
        QSemaphore release;
        std::atomic<bool> timedOut {false};
        std::atomic<bool> done {false};
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int maxThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    Waiter waiter;
    waiter.setAutoDelete(false);
    pool->start(&waiter);
    waiter.started.acquire();

    const QImage picture = gradientPicture(7, 30, QImage::Format_ARGB32);
    ZEFNodeGraph graph(nullptr);
    ASSERT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
    EXPECT_EQ(graph.filter(nullptr, 3), 0);
    EXPECT_FALSE(waiter.done);
    EXPECT_TRUE(isCopyOf(*graph.filteredImage(), picture, picture.rect()));

    waiter.release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(maxThreads);
    EXPECT_FALSE(waiter.timedOut);
}

// The nodes are prepared upstream first: a node after every node of its graph that feeds it (a
// sub-graph as one node fed by what feeds its inputs), unrelated ones in list order; the first
// failure stops the walk.
TEST_F(FilterPass, NodesArePreparedUpstreamFirst)
{
    const QImage picture = gradientPicture(3, 3, QImage::Format_ARGB32);
    QStringList journal;
    ZEFNodeGraph root(nullptr);
    // List order: C, U, S (a sub-graph holding J), B, A, F; links A → B → C and F → S.
    auto *c = static_cast<PassNode *>(root.addNode(new PassNode("C"), -1));
    auto *u = static_cast<GreyNode *>(root.addNode(new GreyNode("U", 5), -1));
    ZEFNodeGraph *s = root.addSubGraph(-1);
    auto *j = static_cast<GreyNode *>(s->addNode(new GreyNode("J", 6), -1));
    auto *b = static_cast<PassNode *>(root.addNode(new PassNode("B"), -1));
    auto *a = static_cast<ColourNode *>(root.addNode(new ColourNode("A", 0x010101), -1));
    auto *f = static_cast<ColourNode *>(root.addNode(new ColourNode("F", 0x020202), -1));
    c->journal = u->journal = j->journal = b->journal = a->journal = f->journal = &journal;
    ASSERT_EQ(term(a, "out")->connect(term(b, "in")), 0);
    ASSERT_EQ(term(b, "out")->connect(term(c, "in")), 0);
    ASSERT_EQ(term(f, "out")->connect(term(s, "rgbIn")), 0);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);

    ASSERT_EQ(root.filter(nullptr, 1), 0);
    EXPECT_EQ(journal,
        QStringList({QStringLiteral("U"), QStringLiteral("A"), QStringLiteral("B"),
            QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("J")}));

    journal.clear();
    b->failStart = true;
    EXPECT_EQ(root.filter(nullptr, 1), -1);
    EXPECT_EQ(
        journal, QStringList({QStringLiteral("U"), QStringLiteral("A"), QStringLiteral("B")}));
}

// --- Blend functions -----------------------------------------------------------------------------

TEST(BlendFunctions, EachModeByItsFormula)
{
    const QRgb a = qRgba(200, 100, 0, 0);
    const QRgb b = qRgba(100, 100, 100, 0);
    const struct
    {
        const char *name;
        QRgb (*blend)(QRgb, QRgb, int);
        QRgb a;
        QRgb b;
        int opacity;
        QRgb expected;
    } cases[] = {
        // (200 × 50 + 100 × 50 + 50) / 100 = 150, (0 × 50 + 100 × 50 + 50) / 100 = 50.
        {"normal half", LTZEFNodes::blendNormal, a, b, 50, qRgba(150, 100, 50, 0)},
        {"normal full", LTZEFNodes::blendNormal, a, b, 100, b},
        {"normal none", LTZEFNodes::blendNormal, a, b, 0, a},
        // max(0, a + b − 255): (45, 0, 0).
        {"linear burn", LTZEFNodes::blendLinearBurn, a, b, 100, qRgba(45, 0, 0, 0)},
        // min(255, a + b): (255, 200, 100); at half: (228, 150, 50) = (c + a + 1) / 2 each.
        {"linear dodge", LTZEFNodes::blendLinearDodge, a, b, 100, qRgba(255, 200, 100, 0)},
        {"linear dodge half", LTZEFNodes::blendLinearDodge, a, b, 50, qRgba(228, 150, 50, 0)},
        {"difference", LTZEFNodes::blendDifference, a, b, 100, qRgba(100, 0, 100, 0)},
        // Channels of 0 and 255 only: the floating-point colour is exact.
        {"multiply", LTZEFNodes::blendMultiply, qRgb(255, 0, 255), qRgb(255, 255, 0), 100,
            qRgba(255, 0, 0, 0)},
        {"screen", LTZEFNodes::blendScreen, qRgb(0, 255, 0), qRgb(0, 0, 255), 100,
            qRgba(0, 255, 255, 0)},
        // A blue of b 0 burns to 0; green: trunc((max(100, 155) − 155) × 255 / 100) = 0; red:
        // trunc((200 − 155) × 2.55) = 114.
        {"color burn", LTZEFNodes::blendColorBurn, a, qRgba(100, 100, 0, 0), 100,
            qRgba(114, 0, 0, 0)},
        // b = 255: h = 1, every a above 0 gives 255 and 0 gives 0.
        {"color dodge", LTZEFNodes::blendColorDodge, a, qRgba(255, 255, 255, 0), 100,
            qRgba(255, 255, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.blend(c.a, c.b, c.opacity), c.expected) << c.name;
}

TEST(BlendFunctions, ModesTheGraphDoesNotOfferLeaveTheResult)
{
    const QRgb a = qRgba(200, 100, 0, 0);
    const QRgb b = qRgba(10, 20, 30, 0);
    for (int mode : {1, 5, 9, 10, 11, 12, 13, 15, -1})
        EXPECT_EQ(LTZEFNodes::blendByMode(mode, a, b, 40), b) << mode;
    EXPECT_EQ(LTZEFNodes::blendByMode(0, a, b, 40), LTZEFNodes::blendNormal(a, b, 40));
    EXPECT_EQ(LTZEFNodes::blendByMode(14, a, b, 40), LTZEFNodes::blendDifference(a, b, 40));
}
