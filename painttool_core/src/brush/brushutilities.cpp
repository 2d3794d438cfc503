/*
 * Makes and reshapes brush images with Qt's raster painting and per-pixel loops. The filters share
 * one loop, filtering, which hands the neighbourhood of each pixel to the virtual pixel method of
 * the chosen filter. path builds its outline from two such passes and two Xor bands, while
 * Falloff::setShape goes through ShapeGradientMask. The falloff preview stands apart and only
 * turns its model's value into a scale for painting.
 */
#include "brush/brushutilities.h"

#include <QPainter>
#include <QPolygon>
#include <QTime>
#include <QTransform>

#include <cmath>
#include <limits>

// ---- Falloff

Falloff::Falloff(int falloff)
    : m_falloff(falloff)
{ }

void Falloff::setGradient(const QGradient &gradient, const QSize &size)
{
    // The type is set before the size is checked, so an empty size leaves a gradient type with a
    // null mask.
    m_type = GradientFalloff;
    m_mask = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_mask.isNull())
        return;
    // A new QImage holds uninitialised memory, and the gradient is blended over what is there, so
    // translucent stops need a cleared image.
    m_mask.fill(0);
    QPainter painter(&m_mask);
    painter.fillRect(m_mask.rect(), QBrush(gradient));
}

void Falloff::setShape(const QImage &shape)
{
    m_type = ShapeFalloff;
    // A falloff of 50 gives the factor 2. A falloff of 0 gives infinity, which the mask's
    // constructor turns away after blanking its image.
    const ShapeGradientMask shapeMask(shape, 100.0 / m_falloff);
    m_mask = shapeMask;
}

// ---- QImageEx

QImageEx::QImageEx(const QImage &image)
    : QImage(image)
{ }

QImage QImageEx::changeImageOpacity(double opacity) const
{
    if (isNull())
        return QImage();
    QImage result(size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(0);
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, *this);
    return result;
}

// ---- ShapeGradientMask

ShapeGradientMask::ShapeGradientMask(const QImage &shape, double factor)
    : QImage(shape.size(), QImage::Format_ARGB32)
    , m_shape(shape)
    , m_wide(shape.width() > shape.height())
{
    if (isNull())
        return;
    fill(0);
    const int width = shape.width();
    // The longer side sets the count, but the width sets each inset. A 10 x 6 shape with factor 1
    // gets 5 copies, of widths 10, 8, 6, 4 and 2; a 6 x 10 shape also gets 5, of widths 6, 4 and 2
    // and then two transparent ones.
    const double count = factor * (m_wide ? width : shape.height()) / 2.0;
    if (!std::isfinite(count) || count < 1)
        return;
    // Bounded by int: a larger count could never be held anyway.
    m_count = count >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                               : int(count);
    QImage transparent;
    for (int i = 0; i < m_count; ++i) {
        const int copyWidth = width - 2 * i;
        if (copyWidth <= 0) {
            if (transparent.isNull()) {
                transparent = QImage(size(), QImage::Format_ARGB32_Premultiplied);
                transparent.fill(0);
            }
            // QImage shares its pixels implicitly, so each append adds a reference and not another
            // pixel buffer.
            m_images.append(transparent);
            continue;
        }
        const QImage scaled = m_shape.scaledToWidth(copyWidth, Qt::SmoothTransformation);
        QRect target = scaled.rect();
        // Centres are whole pixels: in a 10-pixel-wide image the 8-pixel copy covers columns 1 to
        // 8.
        target.moveCenter(rect().center());
        QImage copy(size(), QImage::Format_ARGB32_Premultiplied);
        copy.fill(0);
        // Scaling may give a null image; the copy then stays transparent but still takes its
        // place, so the list index remains the inset step.
        if (!scaled.isNull()) {
            QPainter painter(&copy);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawImage(target, scaled);
        }
        m_images.append(copy);
    }
}

ShapeGradientMask::~ShapeGradientMask()
{
    // The copies, then the shape; the image itself goes with the base.
    m_images.clear();
    m_shape = QImageEx();
}

// ---- Bezier

Bezier::Bezier(const QPointF &start, const QPointF &control, const QPointF &end)
{
    setStartPoint(start);
    setControlPoint(control);
    setEndPoint(end);
}

QPointF Bezier::pointAt(double t) const
{
    // The three weights add up to 1 for any t. With start (0, 0), control (1, 2) and end (2, 0), t
    // = 0.5 gives (1, 1); the curve passes through the start and end but is only drawn towards the
    // control point.
    const double u = 1 - t;
    return u * u * m_start + 2 * t * u * m_control + t * t * m_end;
}

// ---- Random turns

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

int random(int range)
{
    qsrand(uint(QTime::currentTime().msec()));
    const int draw = qrand();
    // A remainder by 0 is undefined, so range 0 divides by 1 and the result is 0. With range 5 a
    // draw of 7 gives 2 and a draw of 8 gives -3.
    const int divisor = range == 0 ? 1 : range;
    // The draw is never negative, so neither is its remainder, whatever the range's sign.
    const int sign = 2 * (draw % 2) - 1;
    return sign * (draw % divisor);
}

QMatrix randomMatrixRotate(int range)
{
    QMatrix matrix;
    matrix.rotate(random(range));
    return matrix;
}

QImage randomImageRotate(const QImage &image, int range)
{
    return image.transformed(randomMatrixRotate(range), Qt::SmoothTransformation);
}

QT_WARNING_POP

// ---- Neighbourhood filters

VQPixelCore::VQPixelCore()
{
    m_values.fill(0);
}

VQPixelCore::VQPixelCore(const QImage &image, int x, int y)
{
    m_values.fill(0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int column = x - 1 + i;
            const int row = y - 1 + j;
            // Positions outside keep the 0 from the fill and are not counted: in an image of at
            // least 2 x 2 pixels, a corner pixel counts 4 items.
            if (column < 0 || column >= image.width() || row < 0 || row >= image.height())
                continue;
            m_values(i, j) = image.pixel(column, row);
            ++m_count;
        }
    }
}

QImage VQAbstractFilter::filtering(const QImage &image, int passes)
{
    if (image.isNull())
        return QImage();
    QImage current = image;
    if (passes < 1)
        return current.copy();
    // Each pass reads current and writes out, so a pixel is never computed from neighbours already
    // changed in the same pass. out needs no clearing, since the loops set each of its pixels.
    for (int pass = 0; pass < passes; ++pass) {
        QImage out(current.size(), QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < current.width(); ++x)
            for (int y = 0; y < current.height(); ++y)
                out.setPixel(x, y, pixel(VQPixelCore(current, x, y)));
        current = out;
    }
    return current;
}

QRgb VQSmoosFilter::pixel(const VQPixelCore &core)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            red += core.r(i, j);
            green += core.g(i, j);
            blue += core.b(i, j);
            alpha += core.a(i, j);
        }
    }
    // Dividing by the items inside the image, not by 9, keeps the border from fading: a red sum of
    // 250 over 4 items gives 62. A default-constructed core has no items and must not be passed
    // here.
    const int count = core.itemCount();
    return qRgba(red / count, green / count, blue / count, alpha / count);
}

QRgb VQCutDiamondFilter::pixel(const VQPixelCore &core)
{
    // Positions outside the image read as 0, so pixels on the image's border are cut as well; a
    // fully opaque 3 x 3 image keeps just its centre.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (core.a(i, j) == 0)
                return 0;
    return core.value(1, 1);
}

QRgb VQCutSquareFilter::pixel(const VQPixelCore &core)
{
    // The diagonal neighbours are not tested, so a pixel whose only transparent neighbour is a
    // diagonal one stays here, while VQCutDiamondFilter cuts it.
    const bool inside = core.a(1, 1) != 0 && core.a(0, 1) != 0 && core.a(1, 0) != 0
        && core.a(1, 2) != 0 && core.a(2, 1) != 0;
    return inside ? core.value(1, 1) : 0;
}

// ---- Outline

namespace {

// image with overlay drawn over it in Xor, then every pixel given colour at its own alpha.
QImage band(QImage image, const QImage &overlay, const QColor &colour)
{
    QPainter painter(&image);
    // Where both images are opaque Xor leaves nothing, so an overlay that is the eroded image
    // leaves just the pixels the erosion removed. SourceIn then replaces their colour and keeps
    // their alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Xor);
    painter.drawImage(0, 0, overlay);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

QImage path(const QImage &shape, const QSize &size)
{
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return QImage();
    scaled.fill(0);
    {
        QPainter painter(&scaled);
        // Smoothing is off so that stretching adds no blended edge pixels, which the cut filter
        // would count as part of the shape.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(scaled.rect(), shape);
    }
    VQCutSquareFilter cut;
    // A 5 x 5 opaque square that fills the image shrinks to 3 x 3 and then to 1 x 1, which gives a
    // black ring of 16 pixels, a white ring of 8 and a transparent centre.
    const QImage once = cut.filtering(scaled, 1);
    const QImage twice = cut.filtering(once, 1);
    const QImage inner = band(once, twice, Qt::white);
    // band paints on its own by-value copy, so once is still unchanged here after the call above.
    QImage result = band(scaled, once, Qt::black);
    QPainter painter(&result);
    painter.drawImage(0, 0, inner);
    return result;
}

// ---- FalloffPreview

FalloffPreview::FalloffPreview(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::ClickFocus);
}

FalloffPreview::~FalloffPreview() = default;

void FalloffPreview::updateItem(const int &falloff)
{
    // A falloff of 30 gives 0.7; 0 makes the two circles coincide and 100 shrinks the inner one to
    // nothing.
    m_innerScale = 1 - falloff / 100.0;
    update();
}

void FalloffPreview::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void FalloffPreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QRectF outer = QRectF(rect().adjusted(5, 5, -6, -6));
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 2, Qt::SolidLine));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(outer);

    const QRect whole = outer.toRect();
    const QPolygon corners(
        {whole.topLeft(), whole.topRight(), whole.bottomRight(), whole.bottomLeft()});
    // Scaling works from the widget's origin and so also shifts the rectangle; only the resulting
    // size matters, because moveCenter puts it back on the outer circle's centre.
    const QTransform scale = QTransform::fromScale(m_innerScale, m_innerScale);
    QRectF inner = QRectF(scale.map(corners).boundingRect());
    inner.moveCenter(outer.center());
    painter.drawEllipse(inner);
}
