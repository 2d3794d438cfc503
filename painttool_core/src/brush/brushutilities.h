#pragma once

// Small utilities for brush images, each working on the values handed to it: a falloff value
// with its mask, an image with an opacity operation, inset copies of a shape, a quadratic
// Bezier curve, random turns of an image, 3 x 3 neighbourhood filters (smoothing and cutting a
// shape's edge away pixel by pixel), the two-tone outline of a shape, and a small widget that
// shows a falloff as two concentric circles. Working images are ARGB32 premultiplied.

#include "options/option.h"

#include <QFrame>
#include <QGenericMatrix>
#include <QGradient>
#include <QImage>
#include <QList>
#include <QMatrix>
#include <QPointF>
#include <QSize>

// A falloff percentage with a mask made from a gradient or a falloff shape.
class Falloff
{
public:
    enum Type {
        NoFalloff = 0,
        GradientFalloff = 1,
        ShapeFalloff = 2,
    };

    explicit Falloff(int falloff);

    // The mask becomes an image of size filled with the gradient.
    void setGradient(const QGradient &gradient, const QSize &size);
    // The mask becomes a blank ARGB32 image of the shape's size (the inset copies made for the
    // factor 100 / falloff are not kept).
    void setShape(const QImage &shape);

    int falloff() const { return m_falloff; }
    // Changes neither the type nor the mask.
    void setFalloff(int falloff) { m_falloff = falloff; }
    int falloffType() const { return m_type; }
    QImage mask() const { return m_mask; }

private:
    int m_type = NoFalloff;
    QImage m_mask;
    int m_falloff;
};

// An image with an opacity operation.
class QImageEx : public QImage
{
public:
    QImageEx() = default;
    QImageEx(const QImage &image);

    // A new image of this one's size with this one drawn at opacity; a null image stays null.
    QImage changeImageOpacity(double opacity) const;
};

// An image of a shape's size (blank, ARGB32) carrying factor x the shape's longer side / 2
// inset copies of the shape: copy i is the shape scaled to the width W - 2i, its aspect ratio
// kept, centred. Copies whose width would be 0 or less are all one shared transparent image, so
// a large count costs memory only for the visible copies.
class ShapeGradientMask : public QImage
{
public:
    ShapeGradientMask(const QImage &shape, double factor);
    ~ShapeGradientMask() override;

    QList<QImage> images() const { return m_images; }

private:
    QImageEx m_shape;
    bool m_wide;
    int m_count = 0;
    QList<QImage> m_images;
};

// A quadratic Bezier curve.
class Bezier
{
public:
    Bezier(const QPointF &start, const QPointF &control, const QPointF &end);

    void setStartPoint(const QPointF &point) { m_start = point; }
    void setControlPoint(const QPointF &point) { m_control = point; }
    void setEndPoint(const QPointF &point) { m_end = point; }
    QPointF startPoint() const { return m_start; }
    QPointF controlPoint() const { return m_control; }
    QPointF endPoint() const { return m_end; }

    // The curve at t; t is not clamped, so values outside 0..1 continue the parabola.
    QPointF pointAt(double t) const;

private:
    QPointF m_start;
    QPointF m_control;
    QPointF m_end;
};

// A whole number from -(|range| - 1) to |range| - 1, sign and size from one draw. Reseeds the
// calling thread's generator with the current time's millisecond part at every call, so calls
// within one millisecond agree.
int random(int range);
// The identity turned by random(range) degrees.
QMatrix randomMatrixRotate(int range);
// image turned by randomMatrixRotate(range), smoothly, in the smallest image that holds it.
QImage randomImageRotate(const QImage &image, int range);

// The 3 x 3 neighbourhood of one pixel: entry (i, j) is the pixel at (x - 1 + i, y - 1 + j), or
// 0 where that position lies outside the image.
class VQPixelCore
{
public:
    VQPixelCore();
    VQPixelCore(const QImage &image, int x, int y);

    // How many of the nine positions lie inside the image.
    int itemCount() const { return m_count; }
    int r(int i, int j) const { return qRed(m_values(i, j)); }
    int g(int i, int j) const { return qGreen(m_values(i, j)); }
    int b(int i, int j) const { return qBlue(m_values(i, j)); }
    int a(int i, int j) const { return qAlpha(m_values(i, j)); }
    QRgb value(int i, int j) const { return m_values(i, j); }

private:
    QGenericMatrix<3, 3, unsigned int> m_values;
    int m_count = 0;
};

// A 3 x 3 neighbourhood filter run over a whole image, pass after pass.
class VQAbstractFilter
{
public:
    VQAbstractFilter() = default;
    virtual ~VQAbstractFilter() = default;

    // passes passes of the filter, each into a new ARGB32 premultiplied image; a count below 1
    // gives a copy of the image unfiltered, a null image a null image.
    QImage filtering(const QImage &image, int passes);

    // The new value of the core's centre pixel; the core has at least one item.
    virtual QRgb pixel(const VQPixelCore &core) = 0;
};

// The mean of the neighbours inside the image, per byte, rounded down.
class VQSmoosFilter : public VQAbstractFilter
{
public:
    QRgb pixel(const VQPixelCore &core) override;
};

// Keeps a pixel only when all nine entries have some alpha (erosion by the 3 x 3 square).
class VQCutDiamondFilter : public VQAbstractFilter
{
public:
    QRgb pixel(const VQPixelCore &core) override;
};

// Keeps a pixel only when it and its four edge neighbours have some alpha (erosion by the
// four-neighbourhood).
class VQCutSquareFilter : public VQAbstractFilter
{
public:
    QRgb pixel(const VQPixelCore &core) override;
};

// The two-tone outline of shape stretched to size: its outermost one-pixel band black, the band
// just inside it white, everything else transparent.
QImage path(const QImage &shape, const QSize &size);

// A framed widget showing a falloff as two concentric circles, the inner one 1 - falloff / 100
// of the outer one. Follows its model; never writes to it. GUI thread only.
class FalloffPreview : public QFrame, public ModelItem<int>
{
    Q_OBJECT

public:
    explicit FalloffPreview(QWidget *parent = nullptr);
    ~FalloffPreview() override;

    void updateItem(const int &falloff) override;

    // Not drawn.
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_innerScale = 1.0;
    bool m_checked = false;
};
