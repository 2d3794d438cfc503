#pragma once

// The rulers beside a paint view: ticks and numbers in the chosen unit, a light line at the
// pointer, and a zero point the user can move. The numbered ticks adapt to the zoom so that they
// stay between 50 and 200 pixels apart (a divisor, not stored). After every change the ruler
// writes its whole state and announces it (serialized), so that the positioning settings can keep
// it per document and hand it back (deserialize). Owned by the widget whose layout holds it.
// GUI thread only.
//
// A ruler never draws with a scale along its axis that is zero, negative or not finite: a unit
// whose factor would give one (Percents without a document size, a resolution of 0 or less) keeps
// the previous unit, and a stored state that does not read whole changes nothing.

#include "base/units.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <QVector>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

class RulerBar : public QWidget
{
    Q_OBJECT

public:
    // Thickness of every ruler, in pixels.
    static const int SIZE = 16;
    static const QColor INDICATOR_COLOR;

    // One number of the ruler: where it stands along the axis (widget pixels) and its value.
    struct Caption
    {
        double pos;
        double value;
    };

    RulerBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Writes the state, announces it and answers a copy.
    QByteArray serialize();
    // The ruler value under the indicator, truncated.
    int currentPos() const;
    // (v, v) through the full transform, along the axis.
    double transformValue(double v) const;
    // The value of one numbered tick in the current unit.
    double valueStep() const { return m_unitStep / m_divisor; }
    // The zoom along the axis (1 at 100 %).
    double scaleFactor() const;
    QTransform transform() const { return m_fullTransform; }
    bool isHorizontal() const { return m_orientation == Qt::Horizontal; }
    bool isVertical() const { return m_orientation == Qt::Vertical; }
    Unit unit() const { return m_unit; }
    int dpi() const { return m_dpi; }
    QSize documentSize() const { return m_documentSize; }
    double divisor() const { return m_divisor; }
    // Pixels between two numbered ticks.
    double distanceHighStepInPixels() const;
    // The largest divisor below v, or v; the smallest above v, or v.
    double lowerDivisor(double v) const;
    double upperDivisor(double v) const;
    // The numbers the ruler draws, upward walk first, then downward; none without a usable scale.
    QVector<Caption> captions() const;

public slots:
    void setPos0(double pos0);
    void setCurrentPos(double pos);
    void translate(int delta);
    // The zoom in percent.
    void scale(double scaleFactor);
    void resetPos0();
    // Draws with transform until the next ruler update recomputes it.
    void setTransform(QTransform transform);
    void setUnits(QString sUnit);
    // Ignores a resolution of 0 or less.
    void setDPI(int DPI);
    void setDocumentSize(QSize size);
    // Reads a state written by serialize(); one that does not read whole, or holds a value that
    // is not finite or beyond a billion, changes nothing.
    void deserialize(QByteArray data);

signals:
    void serialized(QByteArray state);
    void rightMouseClicked(QPoint p);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    void updateRuler();
    void updateShowingAfterScale();
    void updateFullTransform();
    void buildPath();
    void drawCaptions(QPainter *painter);
    void drawCaption(QPainter *painter, double pos, double value);
    QRect rectForText(double pos, double value, QPainter *painter);
    void drawIndicatorCurrentPos(QPainter *painter);

private:
    QTransform axisTranslation(double delta) const;
    QTransform axisScaling(double factor) const;
    double alongAxis(const QPointF &p) const { return isHorizontal() ? p.x() : p.y(); }
    int length() const { return isHorizontal() ? width() : height(); }

    double m_currentPosition = 0.0;
    Qt::Orientation m_orientation;
    QPainterPath m_path;
    Unit m_unit;
    QTransform m_translateTransform;
    QTransform m_pos0Transform;
    QTransform m_scaleTransform;
    QTransform m_unitTransform;
    QTransform m_fullTransform;
    QTransform m_divisorTransform;
    double m_unitStep = 100.0;
    double m_divisor = 1.0;
    QLinearGradient m_gradient;
    int m_dpi = 96;
    QSize m_documentSize;
    QMap<Units::UnitsType, int> m_unitSteps;
    QByteArray m_serializedState;
    // Where m_serializedState holds m_path's bytes, and how many; a length of -1 when the path
    // was built since (the ticks are most of the state and change only with the path).
    int m_pathStart = 0;
    int m_pathLength = -1;
    // The rectangle and orientation m_path was last built for (none before the first build).
    QRect m_pathRect;
    Qt::Orientation m_pathOrientation = Qt::Orientation(0);
    QList<double> m_divisors;
    QImage m_buffer;
    bool m_dirty = true;
};

// The ruler above the canvas.
class HorizontalRulerBar : public RulerBar
{
    Q_OBJECT

public:
    explicit HorizontalRulerBar(QWidget *parent = nullptr)
        : RulerBar(Qt::Horizontal, parent)
    { }
};

// The ruler left of the canvas.
class VerticalRulerBar : public RulerBar
{
    Q_OBJECT

public:
    explicit VerticalRulerBar(QWidget *parent = nullptr)
        : RulerBar(Qt::Vertical, parent)
    { }
};
