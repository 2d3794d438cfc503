#pragma once

// The tone-curve editor of the curves dialog: a curve through control points in the square of
// curve coordinates 0 to 255 (y upwards), drawn over a background picture stretched across the
// widget. Hovering highlights the point in the cursor's column (12 wide, 255 high) with its
// coordinates; a press grabs it (or starts a new point), a drag moves it, the release places it,
// and a release with Control removes the grabbed point. changed() follows each drag step and
// each release. points() hands on the control points with flat tails out to 0 and 255, one point
// per x (of several, the one made or moved last), so the curve built from them stays finite.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <QWidget>

extern const QSize TARGET_SIZE;
extern const QRect TARGET_RECT;

class CurvesFilterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CurvesFilterWidget(QWidget *parent = nullptr);

    // The background, the identity curve (0, 0) to (255, 255), idle; minimum size := the
    // background's.
    void initialize(const QImage &background);
    QList<QPointF> points() const;

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // From the widget onto the curve square (y upwards) and back.
    QTransform makeTransform(const QRectF &from, const QRectF &to) const;
    QTransform makeReversedTransform(const QRectF &from, const QRectF &to) const;
    // The position bounded to the widget: x up to its width, y up to its last row.
    QPoint movePoint(const QPoint &position) const;
    // The first control point whose box, centred on it, holds p; -1 for none.
    int findNearestPoint(const QPoint &p, const QRect &box);

private:
    // The cursor in curve coordinates.
    QPoint curvePosition(const QPoint &position) const;
    // The control points with the pending one, one per x: the most recently set wins.
    QList<QPointF> distinctPoints() const;
    void setPoint(int index, const QPointF &point);

    QImage m_background;
    QList<QPointF> m_points;
    QPoint m_pending;
    int m_selected = -1;
    bool m_pressed = false;
    // Per control point when it was last made or moved.
    QList<quint64> m_stamps;
    quint64 m_clock = 0;
};
