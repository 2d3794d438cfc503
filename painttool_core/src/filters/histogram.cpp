#include "filters/histogram.h"

#include "base/imagepart.h"

#include <QColor>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The pixels converted to ARGB32 at a time while counting (whole lines, at least one): about 64
// KiB, so that counting a big picture holds no converted copy of all of it. A worker thread's
// heap would keep such a copy's memory after the count, as free memory of its own.
constexpr qint64 CountedPixels = 16 * 1024;

// One channel of a colour by index (red, green, blue, alpha).
int channelOf(const QColor &color, int channel)
{
    switch (channel) {
    case 0:
        return color.red();
    case 1:
        return color.green();
    case 2:
        return color.blue();
    default:
        return color.alpha();
    }
}

void setChannel(QColor &color, int channel, int value)
{
    switch (channel) {
    case 0:
        color.setRed(value);
        break;
    case 1:
        color.setGreen(value);
        break;
    case 2:
        color.setBlue(value);
        break;
    default:
        color.setAlpha(value);
        break;
    }
}

// A fraction of 0 to 1 as a channel value the way a colour keeps it: in 16 bits, rounded, and
// read back as the high eight bits (so 0.5 gives 128 and 1.0 gives 255). Not a number gives 0.
int fractionToChannel(double fraction)
{
    if (!(fraction > 0.0))
        return 0;
    const int wide = int(std::lround(std::min(1.0, fraction) * 65535.0));
    return wide >> 8;
}

struct LevelChannel
{
    int low;
    int high;
    double midtone;
    int outLow;
    double scale;
};

LevelChannel levelChannel(const Histogram::LevelsConfig &config, int channel)
{
    switch (channel) {
    case 0:
        return {config.iMinR(), config.iMaxR(), config.midtoneR(), config.oMinR(), config.scaleR()};
    case 1:
        return {config.iMinG(), config.iMaxG(), config.midtoneG(), config.oMinG(), config.scaleG()};
    case 2:
        return {config.iMinB(), config.iMaxB(), config.midtoneB(), config.oMinB(), config.scaleB()};
    default:
        return {config.iMinA(), config.iMaxA(), config.midtoneA(), config.oMinA(), config.scaleA()};
    }
}

// A double truncated toward zero as the processor does it for values outside int's range (the
// lowest int, whose low eight bits are 0), without relying on undefined behaviour.
int truncatedToInt(double value)
{
    if (!(value > double(std::numeric_limits<int>::min()) - 1.0
            && value < double(std::numeric_limits<int>::max()) + 1.0))
        return std::numeric_limits<int>::min();
    return int(value);
}

// A double rounded to the nearest int (halves away from zero), with the same answer as
// truncatedToInt for values outside int's range.
int roundedToInt(double value)
{
    return truncatedToInt(std::round(value));
}

// Every pixel through the per-channel tables, written as setPixel would write the packed value.
QImage applyTables(const QImage &image, const Histogram::ChannelTables &tables)
{
    if (image.isNull())
        return QImage();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(image.size(), image.format());
    const int width = image.width();
    const int height = image.height();
    const quint8 *red = tables.table[0];
    const quint8 *green = tables.table[1];
    const quint8 *blue = tables.table[2];
    const quint8 *alpha = tables.table[3];
    const QImage::Format format = image.format();
    const bool direct = format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
    if (!direct)
        result.fill(Qt::transparent);
    const QRgb opaque = format == QImage::Format_RGB32 ? 0xff000000u : 0u;
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        if (direct) {
            QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                out[x] = opaque | (QRgb(alpha[pixel >> 24]) << 24)
                    | (QRgb(red[(pixel >> 16) & 0xff]) << 16)
                    | (QRgb(green[(pixel >> 8) & 0xff]) << 8) | QRgb(blue[pixel & 0xff]);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in[x];
                result.setPixel(x, y,
                    qRgba(red[qRed(pixel)], green[qGreen(pixel)], blue[qBlue(pixel)],
                        alpha[qAlpha(pixel)]));
            }
        }
    }
    return result;
}

} // namespace

Histogram::Histogram()
{
    static const int registered = qRegisterMetaType<Histogram>("Histogram");
    Q_UNUSED(registered)
    clear();
}

void Histogram::clear()
{
    std::memset(maxima, 0, sizeof(maxima));
    std::memset(counts, 0, sizeof(counts));
}

void Histogram::update(const QImage &image)
{
    update(image, image.rect());
}

void Histogram::update(const QImage &image, const QRect &area)
{
    const QRect part = area.intersected(image.rect());
    if (image.isNull() || part.isEmpty())
        return;
    int *red = counts[ChannelRed];
    int *green = counts[ChannelGreen];
    int *blue = counts[ChannelBlue];
    int *alpha = counts[ChannelAlpha];
    int *gray = counts[ChannelGray];
    // Converted as the whole picture's conversion converts each of its pixels.
    forConvertedBands(image, part, QImage::Format_ARGB32, CountedPixels,
        [&](const QImage &source, int) {
            const int width = source.width();
            for (int y = 0; y < source.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = line[x];
                    const unsigned r = (pixel >> 16) & 0xff;
                    const unsigned g = (pixel >> 8) & 0xff;
                    const unsigned b = pixel & 0xff;
                    ++gray[(r * 11 + g * 16 + b * 5) / 32];
                    ++red[r];
                    ++green[g];
                    ++blue[b];
                    ++alpha[pixel >> 24];
                }
            }
        });
    // Counts only grow, so the largest count of bins 1 to 255 now is what the maxima would have
    // become increment by increment.
    for (int channel = 0; channel < 5; ++channel) {
        const int *bins = counts[channel];
        maxima[channel] = std::max(maxima[channel], *std::max_element(bins + 1, bins + 256));
    }
}

void Histogram::initialize(const QImage &image)
{
    clear();
    update(image);
}

int Histogram::minChannel(Channel channel) const
{
    for (int bin = 0; bin < 256; ++bin) {
        if (counts[channel][bin] != 0)
            return bin;
    }
    return 256;
}

int Histogram::maxChannel(Channel channel) const
{
    for (int bin = 255; bin >= 0; --bin) {
        if (counts[channel][bin] != 0)
            return bin;
    }
    return 0;
}

QImage Histogram::createImage(int flags) const
{
    // The chosen channels in drawing order, with their flags and bar colours.
    struct Drawn
    {
        Channel channel;
        QColor colour;
    };
    const struct
    {
        int flag;
        Channel channel;
        QColor colour;
    } all[] = {
        {DrawRed, ChannelRed, QColor(255, 0, 0)},
        {DrawGreen, ChannelGreen, QColor(0, 255, 0)},
        {DrawBlue, ChannelBlue, QColor(0, 0, 255)},
        {DrawGray, ChannelGray, QColor(128, 128, 128)},
        {DrawAlpha, ChannelAlpha, QColor(255, 255, 255)},
    };
    QVector<Drawn> drawn;
    double scale = 1.0;
    for (const auto &entry : all) {
        if (!(flags & entry.flag))
            continue;
        drawn.append({entry.channel, entry.colour});
        const double k = maxima[entry.channel] == 0 ? std::numeric_limits<double>::infinity()
                                                    : 256.0 / maxima[entry.channel];
        scale = std::min(scale, k);
    }
    int penAlpha = 255;
    if ((flags & DrawTranslucent) && !drawn.isEmpty())
        penAlpha = int(255.0 / drawn.size());

    QImage chart(256, 256, QImage::Format_ARGB32_Premultiplied);
    chart.fill(Qt::transparent);
    QPainter painter(&chart);
    painter.setRenderHint(QPainter::Antialiasing, false);
    struct Bar
    {
        int index;
        int count;
    };
    QVector<Bar> bars(drawn.size());
    for (int column = 0; column < 256; ++column) {
        for (int i = 0; i < drawn.size(); ++i)
            bars[i] = {i, counts[drawn[i].channel][column]};
        std::stable_sort(bars.begin(), bars.end(),
            [](const Bar &first, const Bar &second) { return first.count < second.count; });
        // Tallest first, so that shorter bars stay visible on top.
        for (int i = bars.size() - 1; i >= 0; --i) {
            QColor colour = drawn[bars[i].index].colour;
            colour.setAlpha(penAlpha);
            painter.setPen(QPen(colour, 1));
            painter.drawLine(column, 255, column, int(255.0 - bars[i].count * scale));
        }
    }
    painter.end();
    return chart;
}

void Histogram::draw(QPainter *painter, const QRect &target, int flags) const
{
    if (!painter)
        return;
    painter->save();
    painter->drawImage(target, createImage(flags));
    painter->restore();
}

unsigned int Histogram::map(unsigned int rgb, const LevelsConfig &config)
{
    QColor colour = QColor::fromRgba(rgb);
    for (int channel = 0; channel < 4; ++channel) {
        const LevelChannel level = levelChannel(config, channel);
        const int value = channelOf(colour, channel);
        if (value < level.low) {
            setChannel(colour, channel, 0);
        } else if (value > level.high) {
            setChannel(colour, channel, 255);
        } else if (level.low == level.high) {
            // Black and white points coincide and the value lies on them: the range is one
            // value wide, white at the top of the scale and black elsewhere (the formula below
            // would divide 0 by 0).
            setChannel(colour, channel, level.high == 255 ? 255 : 0);
        } else {
            const double t
                = double(value - level.low) * 255.0 / double(level.high - level.low) + 0.0;
            const double f = t / 255.0;
            setChannel(colour, channel, fractionToChannel(std::min(1.0, std::pow(f, level.midtone))));
        }
    }
    for (int channel = 0; channel < 4; ++channel) {
        const LevelChannel level = levelChannel(config, channel);
        setChannel(colour, channel, int(level.outLow + level.scale * channelOf(colour, channel)));
    }
    return colour.rgba();
}

Histogram::ChannelTables Histogram::levelsTables(const LevelsConfig &config)
{
    // Each channel of the mapping depends on that channel alone.
    ChannelTables tables;
    for (int value = 0; value < 256; ++value) {
        const QRgb mapped = map(qRgba(value, value, value, value), config);
        tables.table[0][value] = quint8(qRed(mapped));
        tables.table[1][value] = quint8(qGreen(mapped));
        tables.table[2][value] = quint8(qBlue(mapped));
        tables.table[3][value] = quint8(qAlpha(mapped));
    }
    return tables;
}

Histogram::ChannelTables Histogram::curvesTables(const CurvesConfig &config)
{
    ChannelTables tables;
    const int bits[4] = {CurveRed, CurveGreen, CurveBlue, CurveAlpha};
    for (int channel = 0; channel < 4; ++channel) {
        const bool mapped = (config.channels & bits[channel]) != 0;
        for (int value = 0; value < 256; ++value) {
            if (!mapped) {
                tables.table[channel][value] = quint8(value);
            } else if (value == 0) {
                tables.table[channel][value] = 0;
            } else {
                // The curve's value rounded to the nearest level, so a curve through (v, w)
                // maps v to w exactly; qRgba keeps the low eight bits.
                const double y = config.curve.valuePointAt(double(value));
                tables.table[channel][value] = quint8(roundedToInt(y) & 0xff);
            }
        }
    }
    return tables;
}

QImage Histogram::levels(const QImage &image, const LevelsConfig &config)
{
    return applyTables(image, levelsTables(config));
}

QImage Histogram::curves(const QImage &image, const CurvesConfig &config)
{
    return applyTables(image, curvesTables(config));
}

HistogramThread::HistogramThread(QObject *parent)
    : QThread(parent)
{ }

HistogramThread::~HistogramThread()
{
    stopProcessing();
    wait();
}

template<class Store>
void HistogramThread::beginJob(
    const QImage &newImage, const QSize &newTileSize, int newJob, Store store)
{
    // The running pass ends within one tile; only then is the job replaced, so that the pass
    // never sees half of a new job and `histogram` has one user at a time.
    stopProcessing();
    wait();
    {
        QMutexLocker locker(&mutex);
        stopRequested = false;
        image = newImage;
        tileSize = newTileSize;
        job = newJob;
        store();
    }
    start();
}

void HistogramThread::buildHistogram(const QImage &newImage, const QSize &newTileSize)
{
    beginJob(newImage, newTileSize, JobHistogram, [this] { histogram.clear(); });
}

void HistogramThread::startProcessing(
    const QImage &newImage, const QSize &newTileSize, const Histogram::LevelsConfig &config)
{
    beginJob(newImage, newTileSize, JobLevels, [this, &config] { levels = config; });
}

void HistogramThread::startProcessing(
    const QImage &newImage, const QSize &newTileSize, const Histogram::CurvesConfig &config)
{
    beginJob(newImage, newTileSize, JobCurves, [this, &config] { curves = config; });
}

void HistogramThread::stopProcessing()
{
    QMutexLocker locker(&mutex);
    stopRequested = true;
}

void HistogramThread::run()
{
    // The picture is held only while a pass runs: a whole canvas would otherwise stay with the
    // thread after its document went. (A new job is stored only once this pass has ended.)
    struct DropPicture
    {
        HistogramThread *thread;
        ~DropPicture()
        {
            QMutexLocker locker(&thread->mutex);
            thread->image = QImage();
        }
    } dropPicture {this};
    int width = 0;
    int height = 0;
    QSize tiles;
    int currentJob = JobHistogram;
    Histogram::LevelsConfig levelsConfig(0);
    Histogram::CurvesConfig curvesConfig(0);
    // The pass's own share of the job's picture, which a histogram is counted from in place. It
    // goes with the pass, as the job's does; the picture is read only.
    QImage picture;
    {
        QMutexLocker locker(&mutex);
        picture = image;
        width = image.width();
        height = image.height();
        tiles = tileSize;
        currentJob = job;
        levelsConfig = levels;
        curvesConfig = curves;
    }
    if (currentJob != JobHistogram && currentJob != JobLevels && currentJob != JobCurves)
        return;
    // A tile size below 1 would never advance: it takes the picture's own instead.
    const int tileWidth = tiles.width() >= 1 ? tiles.width() : width;
    const int tileHeight = tiles.height() >= 1 ? tiles.height() : height;
    for (int y = 0; y < height; y += tileHeight) {
        for (int x = 0; x < width; x += tileWidth) {
            const QRect area(
                x, y, std::min(tileWidth, width - x), std::min(tileHeight, height - y));
            if (currentJob == JobHistogram) {
                // Counted from the picture in place, a few lines converted at a time: a tile of
                // a whole big canvas is never copied (and converted) at once.
                histogram.update(picture, area);
                emit histogramFinished(histogram);
                QMutexLocker locker(&mutex);
                if (stopRequested)
                    return;
                continue;
            }
            QImage tile;
            {
                QMutexLocker locker(&mutex);
                tile = image.copy(area);
            }
            switch (currentJob) {
            case JobLevels:
                emit processed(Histogram::levels(tile, levelsConfig), area);
                break;
            default:
                emit processed(Histogram::curves(tile, curvesConfig), area);
                break;
            }
            QMutexLocker locker(&mutex);
            if (stopRequested)
                return;
        }
    }
}
