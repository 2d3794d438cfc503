#pragma once

// The region-detection kit of the red-eye removal tool: a detector context holds an image, a grid
// of visited pixels and three exchangeable function objects (a colour test for the pixels of a
// region, a shape test for whole regions, a converter for the corrected colour of a region
// pixel); RegionsDetector finds the region around a seed, every region of the image, and turns a
// region into a corrected patch. IsRed, EyeShapeDetector and RedEyeCorector are the red-eye
// instances. A context serves one detection run; no locks, it runs on the thread that owns the
// image copy.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QQueue>
#include <QRect>
#include <QRgb>

#include <memory>
#include <vector>

// A grid of per-pixel markers. The markers live in square tiles made (filled with the reset
// value) when one of their cells is first written, so a search over a small area of a large
// image costs what that area costs; reading a cell never written answers the reset value.
class ImageProcessingBuffer
{
public:
    static const QRgb MarkerFalse; // qRgba(0, 0, 0, 0)
    static const QRgb MarkerTrue; // qRgba(0, 0, 0, 255)

    ImageProcessingBuffer(int width = 0, int height = 0);

    void reset(int width, int height, const QRgb &value);
    void set(int x, int y, const QRgb &value);
    QRgb get(int x, int y) const;
    void markTrue(int x, int y) { set(x, y, MarkerTrue); }
    bool isTrue(int x, int y) const { return get(x, y) == MarkerTrue; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The grid as one ARGB32 image (for inspection; costs the whole grid).
    QImage toImage() const;

private:
    static const int TileShift = 6;
    static const int TileSide = 1 << TileShift;

    int m_width = 0;
    int m_height = 0;
    int m_tilesX = 0;
    QRgb m_fill = 0;
    std::vector<std::unique_ptr<QRgb[]>> m_tiles;
};

// Redness by weighted channels: r = R x redWeight, g = G x greenWeight, b = B x blueWeight (each
// truncated), offset = (sensitivity - 50) x 2; red when r >= g - offset and r >= b - offset.
class IsRed
{
public:
    // The sensitivity is clamped to 0..100 (50 is neutral).
    IsRed(int sensitivity, double redWeight, double greenWeight, double blueWeight);

    bool operator()(const QRgb &color) const;
    // What both bars are lowered by: -100 to 100.
    int offset() const;

    int sensitivity;
    double redWeight;
    double greenWeight;
    double blueWeight;
};

// Whether a region looks like a pupil: its bounding box at least minSize wide and high, not too
// elongated when it is large, and its outline close to an ellipse (score above threshold).
class EyeShapeDetector
{
public:
    EyeShapeDetector(double threshold, int minSize);

    bool operator()(const QList<QPoint> &region) const;
    // The likeness of the region's traced outline to its inscribed ellipse, 1 for a perfect
    // match; minus infinity when a count is zero. Does not look at the size rules.
    static double score(const QList<QPoint> &region);

    double threshold;
    int minSize;
};

// The corrected colour of a region pixel: red rebuilt from green and blue, opaque.
class RedEyeCorector
{
public:
    RedEyeCorector(double redWeight, double greenWeight, double blueWeight);

    // red = (G x greenWeight + B x blueWeight) / (2 x redWeight), truncated and held at 255 (the
    // low 8 bits of a larger value would turn bright pixels dark red); green and blue kept;
    // alpha 255.
    QRgb operator()(const QRgb &color) const;

    double redWeight;
    double greenWeight;
    double blueWeight;
};

// The pixels of an ARGB32, ARGB32 premultiplied or RGB32 image are read from its rows, exactly
// as QImage::pixel answers them; other formats go through QImage::pixel.
inline QRgb regionsPixelAt(const QImage &image, int x, int y)
{
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    case QImage::Format_RGB32:
        return 0xff000000u | reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    default:
        return image.pixel(x, y);
    }
}

template<class ColorMatch, class ShapeMatch, class Converter>
class RegionsDetectorContext
{
public:
    explicit RegionsDetectorContext(const QImage &image)
        : colorMatch(50, 0.513, 1.0, 0.193)
        , shapeMatch(0.9, 3)
        , converter(0.513, 1.0, 0.193)
    {
        reset(image);
    }

    void reset(const QImage &newImage)
    {
        image = newImage;
        visited.reset(image.width(), image.height(), ImageProcessingBuffer::MarkerFalse);
    }

    void setIsColorMatchFunctor(const ColorMatch &match) { colorMatch = match; }
    void setIsShapeMatchFunctor(const ShapeMatch &match) { shapeMatch = match; }
    void setConverterFunctor(const Converter &convert) { converter = convert; }

    int imageWidth() const { return image.width(); }
    int imageHeight() const { return image.height(); }

    bool isValid(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height();
    }
    bool isValid(const QPoint &point) const { return isValid(point.x(), point.y()); }

    bool isVisited(int x, int y) const { return visited.isTrue(x, y); }
    bool isVisited(const QPoint &point) const { return isVisited(point.x(), point.y()); }
    void setVisited(int x, int y) { visited.markTrue(x, y); }
    void setVisited(const QPoint &point) { setVisited(point.x(), point.y()); }

    QRgb pixel(int x, int y) const { return regionsPixelAt(image, x, y); }
    QRgb pixel(const QPoint &point) const { return pixel(point.x(), point.y()); }

    bool isColorMatch(int x, int y) const { return colorMatch(pixel(x, y)); }
    bool isColorMatch(const QPoint &point) const { return colorMatch(pixel(point)); }
    bool isColorMatch(const QRgb &color) const { return colorMatch(color); }

    bool isShapeMatch(const QList<QPoint> &region) const { return shapeMatch(region); }

    QRgb converted(const QPoint &point) const { return converter(pixel(point)); }
    QRgb converted(const QRgb &color) const { return converter(color); }

    QImage copyImage(const QRect &rect) const { return image.copy(rect); }

    QImage image;
    ImageProcessingBuffer visited;
    ColorMatch colorMatch;
    ShapeMatch shapeMatch;
    Converter converter;
};

using RedEyeDetectorContext = RegionsDetectorContext<IsRed, EyeShapeDetector, RedEyeCorector>;

class RegionsDetector
{
public:
    // The matching pixels 8-connected to the seed, plus the one-pixel rim of non-matching pixels
    // touching them, in the order a first-in first-out search reaches them (the seed first; the
    // neighbours of a pixel in the order left, up, right, down, up-left, down-right, down-left,
    // up-right). Empty when the seed does not match; every pixel taken is marked visited.
    template<class Context>
    static QList<QPoint> findRegion(Context &context, const QPoint &seed)
    {
        QList<QPoint> region;
        if (!context.isValid(seed) || !context.isColorMatch(seed))
            return region;
        static const int Offsets[8][2]
            = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
        QQueue<QPoint> queue;
        queue.enqueue(seed);
        while (!queue.isEmpty()) {
            const QPoint p = queue.dequeue();
            if (!context.isValid(p) || context.isVisited(p))
                continue;
            region.append(p);
            context.setVisited(p);
            if (!context.isColorMatch(p))
                continue;
            for (const auto &offset : Offsets)
                queue.enqueue(QPoint(p.x() + offset[0], p.y() + offset[1]));
        }
        return region;
    }

    // Every region, columns outer and rows inner; every pixel ends visited.
    template<class Context>
    static QList<QList<QPoint>> findAllRegions(Context &context)
    {
        QList<QList<QPoint>> regions;
        for (int x = 0; x < context.imageWidth(); ++x) {
            for (int y = 0; y < context.imageHeight(); ++y) {
                if (context.isVisited(x, y))
                    continue;
                if (context.isColorMatch(x, y)) {
                    const QList<QPoint> region = findRegion(context, QPoint(x, y));
                    if (!region.isEmpty())
                        regions.append(region);
                }
                context.setVisited(x, y);
            }
        }
        return regions;
    }

    // A copy of the region's bounding rectangle with every region pixel converted; stores the
    // rectangle in *rect. A null image, *rect untouched, for an empty region.
    template<class Context>
    static QImage convert(Context &context, const QList<QPoint> &region, QRect *rect)
    {
        const QRect bounds = QPolygon(region.toVector()).boundingRect();
        if (bounds.isEmpty())
            return QImage();
        QImage patch = context.copyImage(bounds);
        for (const QPoint &p : region)
            patch.setPixel(p - bounds.topLeft(), context.converted(p));
        if (rect)
            *rect = bounds;
        return patch;
    }
};
