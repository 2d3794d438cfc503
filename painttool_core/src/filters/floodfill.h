#pragma once

// The flood fill: the 4-connected area of pixels around a seed pixel whose colour passes a colour
// test, written into a mask image of the source's size. The plain test compares the red, green
// and blue channels with the seed's colour against a tolerance; FloodFillRed takes only red
// pixels, whatever the seed's colour. The paint bucket draws the filled area onto a copy of its
// layer (drawnOver); the red-eye correction groups marked pixels into regions and takes pupils
// with it. One object serves one fill. No locks; runs on the thread that owns the image copy.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstdlib>
#include <memory>
#include <vector>

class FloodFill
{
public:
    // The two states of a mask pixel besides the mark value: untouched and queued. The fill keeps
    // its state apart from the mask, so any mark value works, these two included; the finished
    // mask holds the mark at the filled pixels and ORIGINAL_VALUE elsewhere.
    static const QRgb ORIGINAL_VALUE; // qRgba(0, 0, 0, 0)
    static const QRgb EDGE_VALUE; // qRgba(255, 0, 0, 0)

    // Copies the image (implicitly shared) and stores the tolerance; the bounds start empty.
    FloodFill(const QImage &image, int tolerance);
    virtual ~FloodFill() = default;

    // Fills from seed with the mark value: the seed is always taken when it lies in the image,
    // then every 4-neighbour that passes checkColor, and so on. A seed outside the image or a
    // null image fills nothing (a null image gives a null mask).
    void buildMask(const QPoint &seed, QRgb value);
    // The whole mask, made on the first call after a fill (the fill itself costs what its area
    // costs, not the image's).
    QImage mask() const;
    // The part of the mask over rect (the image's size when rect is the image rectangle): the
    // mark at the filled pixels, ORIGINAL_VALUE elsewhere and outside the image. Costs what the
    // rectangle costs.
    QImage maskInRect(const QRect &rect) const;
    // The image with the mask drawn over it source-over, pixel for pixel what a QPainter draws:
    // on a premultiplied ARGB32 image of the fill's size only the filled runs are painted, on any
    // other through mask(). Costs a copy of the image and what the filled area costs.
    QImage drawnOver(const QImage &image) const;
    int countPoints() const { return m_pointCount; }
    // The bounding rectangle of the filled pixels, edges included; empty before a fill that took
    // anything.
    QRect rectRegion() const;

    static QImage buildMask(const QImage &image, const QPoint &seed, QRgb value, int tolerance);

    // The plain test: each of red, green and blue differs from the seed's by less than the
    // tolerance (alpha is not compared), so a tolerance of 0 takes the seed alone.
    virtual bool checkColor(const QPoint &point) const;

    // The per-pixel state of the running fill.
    void edge(const QPoint &point);
    bool isEdge(const QPoint &point) const;
    void analysed(const QPoint &point);
    bool isAnalysed(const QPoint &point) const;
    bool isOriginal(const QPoint &point) const;
    void recalcRect(const QPoint &point);
    // The four edge neighbours: left, right, up, down.
    static QList<QPoint> growPoint(const QPoint &point);

protected:
    // The colour of a pixel of the source, which must lie in the image.
    QRgb colorAt(const QPoint &point) const;

    // Made from the fill's state on demand (mask()); null until then.
    mutable QImage m_fillMask;
    mutable bool m_maskCurrent = false;
    QImage m_image;
    int m_tolerance = 0;
    QRgb m_seedColor = 0;
    QRgb m_markValue = 0;
    int m_pointCount = 0;
    int m_minX = 2147483647;
    int m_maxX = 0;
    int m_minY = 2147483647;
    int m_maxY = 0;

public:
    // One run of filled pixels of a row, both ends included.
    struct Run
    {
        int left;
        int right;
    };
    // The filled runs of row y, left to right and apart from each other, in place of runs'
    // content; none before a fill or outside the image. Costs what the row's filled words cost.
    void runsInRow(int y, std::vector<Run> &runs) const;

private:
    struct FreeBlock
    {
        void operator()(void *block) const { std::free(block); }
    };
    // Rows of bits, one a pixel and wordsPerRow() 64-bit words a row, allocated zeroed (the
    // system hands large blocks out zeroed page by page, as they are first written).
    using Bits = std::unique_ptr<quint64[], FreeBlock>;
    static Bits zeroedBits(size_t words);

    size_t wordIndex(int x, int y) const { return size_t(y) * size_t(m_words) + size_t(x >> 6); }
    static quint64 bit(int x) { return quint64(1) << (x & 63); }
    bool filledAt(int x, int y) const;
    void resetState();
    // The colours of count pixels of row y from x, in 32-bit ARGB: the source's own pixels where
    // they are in that format already, or a converted copy of the row.
    const QRgb *colours(int x, int y, int count) const;
    const QRgb *convertedRow(int y) const;
    // The pass bits of count (at most 64) pixels of row y from x.
    quint64 plainTest(int x, int y, int count) const;
    template <typename Test>
    void spanFill(const QPoint &seed, const Test &test);

    // Colours come from the source's bits where its format is 32-bit ARGB, premultiplied (where
    // only translucent pixels need converting) or not; from an ARGB32 copy of it otherwise.
    QImage m_pixels;
    bool m_premultiplied = false;
    const uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    mutable std::vector<QImage> m_convertedRows;
    int m_width = 0;
    int m_height = 0;
    int m_words = 0;
    // The filled pixels; pixels queued by edge(); the test's result for each word's pixels, once
    // the word is tested (each pixel is tested at most once).
    Bits m_filledBits;
    Bits m_queuedBits;
    Bits m_passBits;
    std::unique_ptr<unsigned char[], FreeBlock> m_tested;
    bool m_filled = false;
};

// The fill through red pixels: a pixel passes when testRed holds for it at the threshold.
class FloodFillRed : public FloodFill
{
public:
    FloodFillRed(const QImage &image, double threshold);

    bool checkColor(const QPoint &point) const override;
    double redThreshold() const { return m_redThreshold; }

    // Strongly red: red above 100 t, red above 0.4 of the sum, green below 0.3 - t / 10 of it
    // and blue below 0.36 of it. Black fails. A larger threshold is stricter.
    static bool testRed(QRgb color, double threshold);
    // testRed of count (at most 64) colours at once, bit i for colours[i]: the same answers, red
    // and blue by whole-number products and green by a close bound, exactly where it is close.
    static quint64 testReds(const QRgb *colors, int count, double threshold);

private:
    double m_redThreshold = 0.0;
};
