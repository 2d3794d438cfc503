// Histograms: counting per channel, the chart, the levels and curves mappings (their tables
// against the literal per-pixel definition for every value of every channel and on whole
// pictures with transparency, and the edge cases of the definition), and the worker thread's
// tiles, restarts and stops.

#include "adjustmentreference.h"

#include "filters/histogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using AdjustmentReference::firstDifference;

Histogram::LevelsConfig levelsOf(QRgb low, QRgb middle, QRgb high, QRgb outLow, QRgb outHigh)
{
    Histogram::LevelsConfig config(0x7010E);
    config.iMin = low;
    config.iMid = middle;
    config.iMax = high;
    config.oMin = outLow;
    config.oMax = outHigh;
    return config;
}

QRgb grey(int v)
{
    return qRgba(v, v, v, v);
}

TEST(Histogram, CountsEveryChannelAndLeavesBinZeroOutOfTheMaxima)
{
    // Seven by five fully transparent pixels: all 35 in bin 0 of each channel.
    QImage clear(7, 5, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    Histogram histogram;
    histogram.initialize(clear);
    for (int channel = 0; channel < 5; ++channel) {
        EXPECT_EQ(histogram.countChannel(Histogram::Channel(channel), 0), 35);
        EXPECT_EQ(histogram.maxima[channel], 0);
        EXPECT_EQ(histogram.minChannel(Histogram::Channel(channel)), 0);
        EXPECT_EQ(histogram.maxChannel(Histogram::Channel(channel)), 0);
    }

    // Two opaque pixels (200, 100, 50) and one (10, 20, 30): grey (11 r + 16 g + 5 b) / 32 gives
    // (2200 + 1600 + 250) / 32 = 126 and (110 + 320 + 150) / 32 = 18.
    QImage colours(3, 1, QImage::Format_ARGB32);
    colours.setPixel(0, 0, qRgb(200, 100, 50));
    colours.setPixel(1, 0, qRgb(200, 100, 50));
    colours.setPixel(2, 0, qRgb(10, 20, 30));
    histogram.initialize(colours);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelRed, 200), 2);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelGreen, 20), 1);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelGray, 126), 2);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelGray, 18), 1);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelAlpha, 255), 3);
    EXPECT_EQ(histogram.maxima[Histogram::ChannelRed], 2);
    EXPECT_EQ(histogram.minChannel(Histogram::ChannelBlue), 30);
    EXPECT_EQ(histogram.maxChannel(Histogram::ChannelBlue), 50);
    // update adds; initialize starts over.
    histogram.update(colours);
    EXPECT_EQ(histogram.countChannel(Histogram::ChannelRed, 200), 4);
    EXPECT_EQ(histogram.maxima[Histogram::ChannelAlpha], 6);

    Histogram empty;
    EXPECT_EQ(empty.minChannel(Histogram::ChannelRed), 256);
    EXPECT_EQ(empty.maxChannel(Histogram::ChannelRed), 0);
}

// The counts of a part of a picture by the definition: each pixel of the part (cut to the
// picture) as the whole picture converted to ARGB32 holds it, once in its value's bin of each
// channel, grey (11 r + 16 g + 5 b) / 32; the maxima over bins 1 to 255.
struct LiteralCounts
{
    int counts[5][256] = {};
    int maxima[5] = {};
};

LiteralCounts literalCounts(const QImage &picture, const QRect &area)
{
    LiteralCounts expected;
    const QImage converted = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect part = area.intersected(converted.rect());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb pixel = converted.pixel(x, y);
            ++expected.counts[Histogram::ChannelRed][qRed(pixel)];
            ++expected.counts[Histogram::ChannelGreen][qGreen(pixel)];
            ++expected.counts[Histogram::ChannelBlue][qBlue(pixel)];
            ++expected.counts[Histogram::ChannelAlpha][qAlpha(pixel)];
            ++expected.counts[Histogram::ChannelGray]
                             [(qRed(pixel) * 11 + qGreen(pixel) * 16 + qBlue(pixel) * 5) / 32];
        }
    }
    for (int channel = 0; channel < 5; ++channel)
        expected.maxima[channel]
            = *std::max_element(expected.counts[channel] + 1, expected.counts[channel] + 256);
    return expected;
}

// A part of a picture counts exactly its own pixels, whatever the picture's format and however
// the part lies: the count converts a few lines at a time (about 16,384 pixels: 54 lines of 300,
// one line of 20,000), so the parts below start and end inside such runs, reach past the picture
// and cross its edges; pictures with a colour table or pixels smaller than a byte are read as
// copies.
TEST(Histogram, APartOfAPictureCountsItsPixelsReadAsARGB32)
{
    const QImage translucent = AdjustmentReference::seededPicture(300, 700, 31);
    const QImage wide = AdjustmentReference::seededPicture(20000, 3, 32);
    const QImage opaque = AdjustmentReference::seededPicture(301, 90, 33, QImage::Format_RGB32);
    const QImage indexed = AdjustmentReference::seededPicture(97, 130, 34, QImage::Format_ARGB32)
                               .convertToFormat(QImage::Format_Indexed8);
    const QImage mono = AdjustmentReference::seededPicture(75, 40, 35, QImage::Format_ARGB32)
                            .convertToFormat(QImage::Format_Mono);
    const struct
    {
        const char *name;
        const QImage *picture;
        QRect area;
        int pixels;
    } cases[] = {
        // 700 lines = 12 runs of 54 and one of 52.
        {"translucent, whole", &translucent, QRect(0, 0, 300, 700), 300 * 700},
        // Lines 53 to 172 from column 17, in runs of 65 lines (16,384 / 250): 53 to 117 and 118
        // to 172.
        {"translucent, inside", &translucent, QRect(17, 53, 250, 120), 250 * 120},
        // Cut to columns 280 to 299 and lines 690 to 699.
        {"translucent, past the corner", &translucent, QRect(280, 690, 50, 50), 20 * 10},
        {"translucent, before the origin", &translucent, QRect(-5, -7, 10, 10), 5 * 3},
        {"wide, one line a run", &wide, QRect(3, 0, 19990, 3), 19990 * 3},
        {"opaque", &opaque, QRect(1, 2, 299, 87), 299 * 87},
        {"indexed", &indexed, QRect(10, 20, 80, 100), 80 * 100},
        {"mono", &mono, QRect(5, 3, 61, 30), 61 * 30},
        {"missing the picture", &translucent, QRect(300, 0, 10, 10), 0},
        {"empty", &translucent, QRect(10, 10, 0, 5), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LiteralCounts expected = literalCounts(*c.picture, c.area);
        Histogram histogram;
        histogram.update(*c.picture, c.area);
        for (int channel = 0; channel < 5; ++channel) {
            int total = 0;
            for (int bin = 0; bin < 256; ++bin) {
                total += histogram.counts[channel][bin];
                ASSERT_EQ(histogram.counts[channel][bin], expected.counts[channel][bin])
                    << "channel " << channel << ", bin " << bin;
            }
            EXPECT_EQ(total, c.pixels) << "channel " << channel;
            EXPECT_EQ(histogram.maxima[channel], expected.maxima[channel]) << "channel " << channel;
        }
    }

    // The whole picture's update is its whole part's, and counting goes on from what was
    // counted: the translucent picture twice over, at twice its counts.
    Histogram twice;
    twice.update(translucent);
    twice.update(translucent, translucent.rect());
    const LiteralCounts once = literalCounts(translucent, translucent.rect());
    for (int channel = 0; channel < 5; ++channel) {
        for (int bin = 0; bin < 256; ++bin)
            ASSERT_EQ(twice.counts[channel][bin], 2 * once.counts[channel][bin]);
        EXPECT_EQ(twice.maxima[channel], 2 * once.maxima[channel]);
    }
}

TEST(Histogram, ChartScalesToTheTallestBarAndSharesTranslucency)
{
    // All-transparent: every maximum 0, so the scale is 1 and the bar of column 0 (35 pixels) is
    // 35 pixels tall; column 0 of a 300-pixel picture runs past the top and is clipped.
    QImage clear(20, 15, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    Histogram histogram;
    histogram.initialize(clear);
    const QImage tall = histogram.createImage(Histogram::DrawRed);
    ASSERT_EQ(tall.size(), QSize(256, 256));
    EXPECT_EQ(tall.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(tall.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(tall.pixel(0, 255), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(tall.pixel(5, 100)), 0);

    // Red 512 times in bin 10 and green 256 times: the scale 256 / 512 makes red 256 tall and
    // green 128 tall; with translucent bars each has alpha 255 / 2 = 127, and where both are
    // drawn the shorter (green) lies over the taller.
    QImage bars(32, 16, QImage::Format_ARGB32);
    bars.fill(qRgb(10, 0, 0));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x)
            bars.setPixel(x, y, qRgb(10, 10, 0));
    }
    histogram.initialize(bars);
    const QImage chart = histogram.createImage(
        Histogram::DrawRed | Histogram::DrawGreen | Histogram::DrawTranslucent);
    EXPECT_EQ(qAlpha(chart.pixel(10, 10)), 127);
    EXPECT_GT(QColor::fromRgba(chart.pixel(10, 10)).red(), 0);
    EXPECT_EQ(QColor::fromRgba(chart.pixel(10, 10)).green(), 0);
    // Green over red at the bottom of the column: both colours, more opaque than either.
    const QColor both = QColor::fromRgba(chart.pixel(10, 250));
    EXPECT_GT(both.alpha(), 127);
    EXPECT_GT(both.green(), 0);
    EXPECT_GT(both.red(), 0);

    // draw keeps the painter's state and scales the chart into the target.
    QImage target(256, 128, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setOpacity(0.5);
    histogram.draw(&painter, QRect(0, 0, 256, 128), Histogram::DrawRed);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
    painter.end();
    EXPECT_GT(qAlpha(target.pixel(10, 127)), 0);
    EXPECT_EQ(qAlpha(target.pixel(100, 10)), 0);
}

TEST(Histogram, LevelsEdgeCases)
{
    const Histogram::LevelsConfig standard(0);
    const Histogram::LevelsConfig steep
        = levelsOf(grey(100), grey(150), grey(200), grey(0), grey(255));
    const Histogram::LevelsConfig inverted
        = levelsOf(grey(0), grey(128), grey(255), grey(255), grey(0));
    const Histogram::LevelsConfig atWhite
        = levelsOf(grey(255), grey(255), grey(255), grey(0), grey(255));
    const Histogram::LevelsConfig atFifty
        = levelsOf(grey(50), grey(50), grey(50), grey(0), grey(255));
    const struct
    {
        const char *name;
        const Histogram::LevelsConfig *config;
        int in;
        int out;
    } cases[] = {
        // The default middle point 128 gives the exponent 127 / 128. The fraction is kept in
        // 16 bits, rounded, and read back as its high eight bits (w >> 8): 0 to 71 and 255
        // stay, 72 to 254 come out one higher.
        //   71: (71/255)^(127/128) = 0.281227, * 65535 = 18430.2 -> 18430, >> 8 = 71
        //   72: 0.285156 * 65535 = 18687.7 -> 18688 = 73 * 256, 73
        //  128: 0.504671 * 65535 = 33073.6 -> 33074, 129
        //  254: 0.996109 * 65535 = 65280.004 -> 65280 = 255 * 256, 255
        {"default 0", &standard, 0, 0},
        {"default 30", &standard, 30, 30},
        {"default 71", &standard, 71, 71},
        {"default 72", &standard, 72, 73},
        {"default 128", &standard, 128, 129},
        {"default 179", &standard, 179, 180},
        {"default 254", &standard, 254, 255},
        {"default 255", &standard, 255, 255},
        // Exponent 1: below the black point 0, 150 is half way (32767.5 rounds to 32768, whose
        // high byte is 128), above the white point 255.
        {"steep 99", &steep, 99, 0},
        {"steep 100", &steep, 100, 0},
        {"steep 150", &steep, 150, 128},
        {"steep 200", &steep, 200, 255},
        {"steep 201", &steep, 201, 255},
        // Output points 255 and 0 invert what the input step gives.
        {"inverted 0", &inverted, 0, 255},
        {"inverted 255", &inverted, 255, 0},
        // Coinciding black and white points: on them 255 at the top of the scale, else 0.
        {"coinciding at 255", &atWhite, 255, 255},
        {"coinciding below 255", &atWhite, 254, 0},
        {"coinciding at 50", &atFifty, 50, 0},
        {"coinciding below 50", &atFifty, 49, 0},
        {"coinciding above 50", &atFifty, 51, 255},
    };
    for (const auto &c : cases) {
        const QRgb mapped = Histogram::map(qRgba(c.in, c.in, c.in, c.in), *c.config);
        EXPECT_EQ(qRed(mapped), c.out) << c.name;
        EXPECT_EQ(qAlpha(mapped), c.out) << c.name;
        const Histogram::ChannelTables tables = Histogram::levelsTables(*c.config);
        EXPECT_EQ(tables.table[2][c.in], c.out) << c.name;
    }
}

TEST(Histogram, LevelsTablesEqualTheLiteralMappingBitForBit)
{
    const Histogram::LevelsConfig configs[] = {
        Histogram::LevelsConfig(0),
        levelsOf(grey(100), grey(150), grey(200), grey(0), grey(255)),
        // A different setting per channel, output ranges reversed on two of them.
        levelsOf(qRgba(10, 0, 30, 5), qRgba(60, 128, 40, 200), qRgba(240, 255, 200, 250),
            qRgba(20, 0, 255, 10), qRgba(230, 255, 0, 250)),
        // Middle point on the black point (infinite exponent) and below it (negative).
        levelsOf(qRgba(40, 40, 40, 40), qRgba(40, 20, 40, 39), qRgba(220, 220, 220, 220), grey(0),
            grey(255)),
        // Coinciding points, black point above the white point.
        levelsOf(qRgba(255, 50, 200, 0), qRgba(255, 50, 150, 0), qRgba(255, 50, 100, 0), grey(0),
            grey(255)),
    };
    const QImage every = AdjustmentReference::everyValue();
    const QImage seeded = AdjustmentReference::seededPicture(37, 23, 1234);
    for (const Histogram::LevelsConfig &config : configs) {
        auto literal = [&config](QRgb rgb) { return AdjustmentReference::levels(rgb, config); };
        EXPECT_EQ(firstDifference(Histogram::levels(every, config),
                      AdjustmentReference::mapped(every, literal)),
            std::string());
        EXPECT_EQ(firstDifference(Histogram::levels(seeded, config),
                      AdjustmentReference::mapped(seeded, literal)),
            std::string());
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(Histogram::map(grey(v), config), literal(grey(v))) << v;
    }
    // A picture without alpha keeps its format and stays opaque.
    const QImage opaque = AdjustmentReference::seededPicture(9, 4, 77, QImage::Format_RGB32);
    const QImage mapped = Histogram::levels(opaque, configs[2]);
    EXPECT_EQ(mapped.format(), QImage::Format_RGB32);
    EXPECT_EQ(firstDifference(mapped,
                  AdjustmentReference::mapped(opaque,
                      [&](QRgb rgb) { return AdjustmentReference::levels(rgb, configs[2]); })),
        std::string());
    EXPECT_TRUE(Histogram::levels(QImage(), configs[0]).isNull());
}

TEST(Histogram, CurvesTablesEqualTheLiteralMappingBitForBit)
{
    Histogram::CurvesConfig gentle(Histogram::CurveRed | Histogram::CurveBlue);
    gentle.curve = Interpolant({{0, 0}, {64, 100}, {192, 160}, {255, 255}});
    Histogram::CurvesConfig overshoot(0xF0000);
    overshoot.curve = Interpolant({{0, 255}, {128, -20}, {255, 300}});
    Histogram::CurvesConfig none(0xF0000);
    const QImage every = AdjustmentReference::everyValue();
    const QImage seeded = AdjustmentReference::seededPicture(31, 17, 99);
    for (const Histogram::CurvesConfig *config : {&gentle, &overshoot, &none}) {
        auto literal = [config](QRgb rgb) { return AdjustmentReference::curves(rgb, *config); };
        EXPECT_EQ(firstDifference(Histogram::curves(every, *config),
                      AdjustmentReference::mapped(every, literal)),
            std::string());
        EXPECT_EQ(firstDifference(Histogram::curves(seeded, *config),
                      AdjustmentReference::mapped(seeded, literal)),
            std::string());
    }
    // Green and alpha are left alone by the gentle curve.
    const QRgb mapped = Histogram::curves(every, gentle).pixel(37, 0);
    EXPECT_EQ(qGreen(mapped), 255 - 37);
}

TEST(Histogram, CurvesKeepZeroAndTheLowEightBits)
{
    // Through (0, 64): a value of 0 stays 0 all the same.
    Histogram::CurvesConfig raised(Histogram::CurveRed);
    raised.curve = Interpolant({{0, 64}, {255, 255}});
    EXPECT_EQ(Histogram::curvesTables(raised).table[0][0], 0);
    EXPECT_GE(Histogram::curvesTables(raised).table[0][1], 64);

    // A curve at 260: every value but 0 becomes 260 & 0xff = 4.
    Histogram::CurvesConfig high(Histogram::CurveGreen);
    high.curve = Interpolant({{0, 260}, {255, 260}});
    const Histogram::ChannelTables tables = Histogram::curvesTables(high);
    for (int v = 1; v < 256; ++v)
        EXPECT_EQ(tables.table[1][v], 4) << v;
}

TEST(Histogram, CurvesMeetTheirIntegerPointsExactly)
{
    // The identity curve maps every value to itself, however often it is applied.
    Histogram::CurvesConfig identity(0xF0000);
    identity.curve = Interpolant({{0, 0}, {255, 255}});
    const Histogram::ChannelTables same = Histogram::curvesTables(identity);
    for (int channel = 0; channel < 4; ++channel) {
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(same.table[channel][v], v) << "channel " << channel << " value " << v;
    }
    const QImage every = AdjustmentReference::everyValue();
    QImage repeated = every;
    for (int pass = 0; pass < 5; ++pass)
        repeated = Histogram::curves(repeated, identity);
    EXPECT_EQ(firstDifference(repeated, every), std::string());

    // Curves through integer points, also neighbouring ones at the top of the range where the
    // cubic's powers are largest, map each point's x to its y.
    const QList<QList<QPointF>> curves = {
        {{0, 0}, {64, 100}, {128, 128}, {200, 230}, {255, 255}},
        {{0, 0}, {30, 10}, {31, 200}, {254, 3}, {255, 254}},
        {{0, 255}, {1, 0}, {127, 127}, {128, 0}, {255, 255}},
        {{0, 12}, {100, 100}, {255, 255}},
    };
    for (const QList<QPointF> &points : curves) {
        Histogram::CurvesConfig config(Histogram::CurveBlue);
        config.curve = Interpolant(points);
        const Histogram::ChannelTables tables = Histogram::curvesTables(config);
        for (const QPointF &point : points) {
            const int x = int(point.x());
            if (x == 0)
                continue; // 0 stays 0
            EXPECT_NEAR(config.curve.valuePointAt(x), point.y(), 1e-3) << x;
            EXPECT_EQ(tables.table[2][x], int(point.y())) << x;
        }
    }
}

// Receives the thread's signals on the test's thread.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<Histogram> histograms;
    QList<QPair<QImage, QRect>> tiles;

public slots:
    void onHistogram(Histogram histogram) { histograms.append(histogram); }
    void onProcessed(QImage image, QRect area) { tiles.append(qMakePair(image, area)); }
};

class HistogramThreadTest : public ::testing::Test
{
protected:
    HistogramThreadTest()
    {
        QObject::connect(&thread, &HistogramThread::histogramFinished, &receiver,
            &Receiver::onHistogram, Qt::QueuedConnection);
        QObject::connect(&thread, &HistogramThread::processed, &receiver, &Receiver::onProcessed,
            Qt::QueuedConnection);
    }

    // Waits for the pass and delivers what it sent.
    bool finish()
    {
        const bool ended = thread.wait(20000);
        QCoreApplication::sendPostedEvents(&receiver);
        return ended;
    }

    static int total(const Histogram &histogram)
    {
        int sum = 0;
        for (int bin = 0; bin < 256; ++bin)
            sum += histogram.countChannel(Histogram::ChannelRed, bin);
        return sum;
    }

    Receiver receiver;
    HistogramThread thread;
};

TEST_F(HistogramThreadTest, HistogramGrowsTileByTile)
{
    // 1000 x 700 in 256 x 256 tiles: 4 columns and 3 rows, 12 tiles.
    const QImage picture = AdjustmentReference::seededPicture(1000, 700, 5);
    thread.buildHistogram(picture, QSize(256, 256));
    ASSERT_TRUE(finish());
    ASSERT_EQ(receiver.histograms.size(), 12);
    int previous = 0;
    for (const Histogram &histogram : receiver.histograms) {
        EXPECT_GT(total(histogram), previous);
        previous = total(histogram);
    }
    Histogram whole;
    whole.initialize(picture);
    EXPECT_EQ(
        std::memcmp(receiver.histograms.last().counts, whole.counts, sizeof(whole.counts)), 0);
    EXPECT_EQ(
        std::memcmp(receiver.histograms.last().maxima, whole.maxima, sizeof(whole.maxima)), 0);
}

// One tile over a whole picture taller than a band of lines (700 = 256 + 256 + 188) counts as
// the picture at once, sends one histogram, and the thread lets go of the picture once done (the
// caller's image owns its pixels alone again).
TEST_F(HistogramThreadTest, OneWholePictureTileCountsExactlyAndThePictureIsLetGo)
{
    QImage picture = AdjustmentReference::seededPicture(300, 700, 21);
    thread.buildHistogram(picture, picture.size());
    ASSERT_TRUE(finish());
    ASSERT_EQ(receiver.histograms.size(), 1);
    Histogram whole;
    whole.initialize(picture);
    EXPECT_EQ(
        std::memcmp(receiver.histograms.last().counts, whole.counts, sizeof(whole.counts)), 0);
    EXPECT_EQ(total(receiver.histograms.last()), 300 * 700);
    EXPECT_TRUE(picture.isDetached());
}

TEST_F(HistogramThreadTest, LevelsAndCurvesTilesCoverThePicture)
{
    const QImage picture = AdjustmentReference::seededPicture(300, 270, 8);
    const Histogram::LevelsConfig levels
        = levelsOf(grey(20), grey(90), grey(230), grey(10), grey(240));
    thread.startProcessing(picture, QSize(256, 256), levels);
    ASSERT_TRUE(finish());
    ASSERT_EQ(receiver.tiles.size(), 4);
    QImage assembled(picture.size(), picture.format());
    assembled.fill(Qt::transparent);
    QPainter painter(&assembled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const auto &tile : receiver.tiles)
        painter.drawImage(tile.second.topLeft(), tile.first);
    painter.end();
    EXPECT_EQ(receiver.tiles.last().second, QRect(256, 256, 44, 14));
    EXPECT_EQ(firstDifference(assembled, Histogram::levels(picture, levels)), std::string());

    receiver.tiles.clear();
    Histogram::CurvesConfig curves(Histogram::CurveGreen);
    curves.curve = Interpolant({{0, 0}, {128, 200}, {255, 255}});
    thread.startProcessing(picture, QSize(100, 300), curves);
    ASSERT_TRUE(finish());
    ASSERT_EQ(receiver.tiles.size(), 3);
    EXPECT_EQ(receiver.tiles[2].second, QRect(200, 0, 100, 270));
    EXPECT_EQ(firstDifference(receiver.tiles[2].first,
                  Histogram::curves(picture.copy(200, 0, 100, 270), curves)),
        std::string());
}

TEST_F(HistogramThreadTest, AJobStartedIntoARunningPassCountsExactly)
{
    // Many small tiles keep the first pass busy when the second job comes.
    const QImage busy = AdjustmentReference::seededPicture(1500, 1500, 11);
    const QImage second = AdjustmentReference::seededPicture(333, 222, 12);
    thread.buildHistogram(busy, QSize(16, 16));
    thread.buildHistogram(second, QSize(64, 64));
    ASSERT_TRUE(finish());
    ASSERT_FALSE(receiver.histograms.isEmpty());
    Histogram expected;
    expected.initialize(second);
    EXPECT_EQ(
        std::memcmp(receiver.histograms.last().counts, expected.counts, sizeof(expected.counts)),
        0);
    EXPECT_EQ(total(receiver.histograms.last()), 333 * 222);
}

TEST_F(HistogramThreadTest, AStopEndsWithinOneTile)
{
    // The first tile's signal asks for the stop on the worker thread: no second tile follows.
    const QImage picture = AdjustmentReference::seededPicture(512, 512, 3);
    int tiles = 0;
    QObject::connect(
        &thread, &HistogramThread::processed, &thread,
        [this, &tiles](QImage, QRect) {
            ++tiles;
            thread.stopProcessing();
        },
        Qt::DirectConnection);
    thread.startProcessing(picture, QSize(64, 64), Histogram::LevelsConfig(0));
    ASSERT_TRUE(finish());
    EXPECT_EQ(tiles, 1);
}

TEST_F(HistogramThreadTest, TileSizesBelowOneTakeThePictureAndNullPicturesSendNothing)
{
    const QImage picture = AdjustmentReference::seededPicture(90, 40, 21);
    const struct
    {
        QSize tile;
        int sent;
    } cases[] = {
        {QSize(0, 0), 1}, // one tile of the whole picture
        {QSize(), 1}, // invalid (-1, -1)
        {QSize(0, 10), 4}, // whole width, four rows of 10
        {QSize(30, -5), 3}, // three columns, whole height
    };
    for (const auto &c : cases) {
        receiver.histograms.clear();
        thread.buildHistogram(picture, c.tile);
        ASSERT_TRUE(finish()) << c.tile.width() << " x " << c.tile.height();
        ASSERT_EQ(receiver.histograms.size(), c.sent);
        EXPECT_EQ(total(receiver.histograms.last()), 90 * 40);
    }
    receiver.histograms.clear();
    thread.buildHistogram(QImage(), QSize(16, 16));
    ASSERT_TRUE(finish());
    EXPECT_TRUE(receiver.histograms.isEmpty());
}

} // namespace

#include "histogram_test.moc"
