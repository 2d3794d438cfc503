#pragma once

// Pixel-value histograms of a picture per channel, their bar chart, and the two tone mappings the
// adjustment tools share (levels: black, middle and white points per channel; curves: a smooth
// curve per channel), with the worker thread that runs these jobs tile by tile so that the levels
// and curves previews and the histogram tool fill in while they are computed.
//
// The mappings are defined pixel by pixel through QColor; they are computed through one table of
// 256 entries per channel built from that definition, so every result is the same bit for bit.
//
// HistogramThread: one mutex (`mutex`, not recursive) guards the stored job; the worker takes it
// only to read the job (taking a share of its picture, which it counts a histogram from in
// place), to copy one tile and to read the stop flag, never while it computes or emits.
// `histogram` is touched by the worker alone while a pass runs: every new job first stops the
// running pass and waits for it.

#include "base/interpolant.h"

#include <QImage>
#include <QMetaType>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <QThread>
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

// Counts per channel; a plain value copied freely (about 20 KB), registered as "Histogram" so that
// it travels in queued signals.
class Histogram
{
public:
    enum Channel {
        ChannelRed = 0,
        ChannelGreen = 1,
        ChannelBlue = 2,
        ChannelAlpha = 3,
        // Qt's grey value (11 red + 16 green + 5 blue) / 32.
        ChannelGray = 4
    };

    // The chart's channel flags; the adjustment tools keep them in the low bits of their channel
    // word.
    enum DrawFlag {
        DrawGray = 0x1,
        DrawRed = 0x2,
        DrawGreen = 0x4,
        DrawBlue = 0x8,
        DrawAlpha = 0x10,
        // Each bar's alpha is 255 divided by the number of channels drawn.
        DrawTranslucent = 0x100
    };

    // The curve channel bits, in the high half of the same word.
    enum CurveChannel {
        CurveRed = 0x10000,
        CurveGreen = 0x20000,
        CurveBlue = 0x40000,
        CurveAlpha = 0x80000
    };

    // The levels settings: per channel input black, middle and white points and output black and
    // white points, each packed as one ARGB value (red, green, blue, alpha).
    class LevelsConfig
    {
    public:
        explicit LevelsConfig(int channels = 0)
            : channels(channels)
        { }

        int iMinR() const { return qRed(iMin); }
        int iMinG() const { return qGreen(iMin); }
        int iMinB() const { return qBlue(iMin); }
        int iMinA() const { return qAlpha(iMin); }
        int iMidR() const { return qRed(iMid); }
        int iMidG() const { return qGreen(iMid); }
        int iMidB() const { return qBlue(iMid); }
        int iMidA() const { return qAlpha(iMid); }
        int iMaxR() const { return qRed(iMax); }
        int iMaxG() const { return qGreen(iMax); }
        int iMaxB() const { return qBlue(iMax); }
        int iMaxA() const { return qAlpha(iMax); }
        int oMinR() const { return qRed(oMin); }
        int oMinG() const { return qGreen(oMin); }
        int oMinB() const { return qBlue(oMin); }
        int oMinA() const { return qAlpha(oMin); }
        int oMaxR() const { return qRed(oMax); }
        int oMaxG() const { return qGreen(oMax); }
        int oMaxB() const { return qBlue(oMax); }
        int oMaxA() const { return qAlpha(oMax); }
        // (iMax - iMid) / (iMid - iMin) of the channel in double (infinite for a middle point on
        // the black point).
        double midtoneR() const { return midtone(iMinR(), iMidR(), iMaxR()); }
        double midtoneG() const { return midtone(iMinG(), iMidG(), iMaxG()); }
        double midtoneB() const { return midtone(iMinB(), iMidB(), iMaxB()); }
        double midtoneA() const { return midtone(iMinA(), iMidA(), iMaxA()); }
        // (oMax - oMin) / 255.0 of the channel.
        double scaleR() const { return (oMaxR() - oMinR()) / 255.0; }
        double scaleG() const { return (oMaxG() - oMinG()) / 255.0; }
        double scaleB() const { return (oMaxB() - oMinB()) / 255.0; }
        double scaleA() const { return (oMaxA() - oMinA()) / 255.0; }

        // The channel word; the levels mapping does not read it.
        int channels;
        QRgb iMin = qRgba(0, 0, 0, 0);
        QRgb iMid = qRgba(128, 128, 128, 128);
        QRgb iMax = qRgba(255, 255, 255, 255);
        QRgb oMin = qRgba(0, 0, 0, 0);
        QRgb oMax = qRgba(255, 255, 255, 255);

    private:
        static double midtone(int low, int middle, int high)
        {
            return double(high - middle) / double(middle - low);
        }
    };

    // The curves settings: the channel word (bits 0x10000 to 0x80000 choose the channels) and
    // the curve, x and y from 0 to 255. Starts with the curve through no points.
    class CurvesConfig
    {
    public:
        explicit CurvesConfig(int channels = 0)
            : channels(channels)
        { }

        int channels;
        Interpolant curve;
    };

    // An empty histogram; registers the meta-type on first use.
    Histogram();

    // All counts and maxima 0.
    void clear();
    // Adds the picture's pixels (read as ARGB32, not premultiplied) to what is counted.
    void update(const QImage &image);
    // The same for the pixels of image inside area (cut to the image; nothing for an empty
    // part), read in place a few lines at a time.
    void update(const QImage &image, const QRect &area);
    // clear() then update().
    void initialize(const QImage &image);

    int countChannel(Channel channel, int bin) const { return counts[channel][bin]; }
    // The lowest bin with a non-zero count, 256 when there is none.
    int minChannel(Channel channel) const;
    // The highest bin with a non-zero count, 0 when there is none.
    int maxChannel(Channel channel) const;

    // The 256 x 256 bar chart of the channels chosen by the flags (ARGB32 premultiplied).
    QImage createImage(int flags) const;
    // createImage(flags) scaled into target; the painter's state is kept.
    void draw(QPainter *painter, const QRect &target, int flags) const;

    // The levels mapping of one ARGB value: the midtone step keeps its fraction in 16 bits,
    // rounded, and takes the high eight bits as the channel value.
    static unsigned int map(unsigned int rgb, const LevelsConfig &config);
    // The levels mapping of every pixel: the result has the source's size and format.
    static QImage levels(const QImage &image, const LevelsConfig &config);
    // The curves mapping of every pixel: each chosen channel's value v (other than 0) becomes
    // the curve's value at v rounded to the nearest level, low eight bits kept. The result has the
    // source's size and format.
    static QImage curves(const QImage &image, const CurvesConfig &config);

    // One channel's tables: entry v is the mapped value of v (red, green, blue, alpha).
    struct ChannelTables
    {
        quint8 table[4][256];
    };
    static ChannelTables levelsTables(const LevelsConfig &config);
    static ChannelTables curvesTables(const CurvesConfig &config);

    // Per channel the largest count among bins 1 to 255 (bin 0 is left out).
    int maxima[5];
    // Per channel the number of pixels per value.
    int counts[5][256];
};

Q_DECLARE_METATYPE(Histogram)

// Runs histogram, levels and curves jobs on its own thread, tile by tile. Made and driven on the
// interface thread; results return through queued signals (a copy of the histogram so far, or
// one mapped tile with its rectangle). The destructor stops a running pass and waits for it.
class HistogramThread : public QThread
{
    Q_OBJECT

public:
    enum Job { JobHistogram = 0, JobLevels = 1, JobCurves = 2 };

    explicit HistogramThread(QObject *parent = nullptr);
    ~HistogramThread() override;

    // Each of these stops a running pass and waits for it (within one tile), stores the new job
    // with a clear stop flag and starts the thread. A tile width or height below 1 takes the
    // picture's own (one tile across or down).
    void buildHistogram(const QImage &image, const QSize &tileSize);
    void startProcessing(
        const QImage &image, const QSize &tileSize, const Histogram::LevelsConfig &config);
    void startProcessing(
        const QImage &image, const QSize &tileSize, const Histogram::CurvesConfig &config);
    // Asks the running pass to end after its current tile.
    void stopProcessing();

signals:
    void histogramFinished(Histogram histogram);
    void processed(QImage image, QRect area);

protected:
    void run() override;

private:
    // Stops and waits for a running pass; then, under the lock, stores what store sets.
    template<class Store>
    void beginJob(const QImage &image, const QSize &tileSize, int job, Store store);

    QMutex mutex;
    bool stopRequested = false;
    // The job's picture, held only while its pass runs.
    QImage image;
    QSize tileSize;
    int job = JobHistogram;
    Histogram::LevelsConfig levels {0};
    Histogram::CurvesConfig curves {0};
    Histogram histogram;
};
