#pragma once

// The editable shape: the graphics item through which the user sees and edits a set of curves.
// It draws them as a two-tone outline (a dark line and a light one a pixel beside it) with square
// point markers at a fixed size in screen pixels, whatever the zoom; only select mode's rubber
// band scales with the view. Its owner (a vector layer's scene, or the UV atlas editor's island
// item) hands it the scene mouse events, which go to the mode of the current mode type.
//
// The shape owns its three modes (edit, select, UV point) and holds the editing state they share;
// it is deleted by its owner. Interface thread only; the join question and the context menu run
// a modal menu loop inside the mouse handling.

#include "vector/khv_modes.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QGraphicsObject>
#include <QHash>
#include <QLineF>
#include <QMap>
#include <QPainterPath>
#include <QRect>
#include <QSizeF>

QT_BEGIN_NAMESPACE
class QGraphicsSceneMouseEvent;
class QPainter;
QT_END_NAMESPACE

namespace kh_vector {

class EditMode;

// Outer size of a point marker, in pixels.
extern const QSizeF FIGIRE_SIZE;
// Fill of the markers of selected points: RGBA (0, 0, 255, 128).
extern const QColor SelectPointColor;
// The vector drawing's line colours, RGBA (0, 0, 0, 255) both, and the current point's
// highlight, RGBA (255, 255, 0, 128).
extern const QColor SolidLineColor;
extern const QColor DotLineColor;
extern const QColor CurrentPointColor;

// QRect(p, s) moved so that its centre is p.
QRect pointRect(const QPoint &p, const QSize &s);

class Shape : public QGraphicsObject
{
    Q_OBJECT

public:
    // No parent item, edit mode, no curves, bounding rectangle (0, 0, 0, 0).
    Shape();
    ~Shape() override;

    // Stores t; switching to select mode also resets that mode's target to PointTarget, sets
    // the affected area to the bounding rectangle and repaints it.
    void setModeType(ModeType t);
    ModeType modeType() const { return m_modeType; }

    // Stored for the vector layer; the outline is drawn solid whatever its value.
    void setVisualisationMode(bool on) { m_visualisationMode = on; }
    bool visualisationMode() const { return m_visualisationMode; }
    // Draw every curve as its own straight segment between its base points.
    void setDrawOnlyContour(bool on) { m_drawOnlyContour = on; }
    bool drawOnlyContour() const { return m_drawOnlyContour; }
    void setDarkColor(const QColor &color) { m_darkColor = color; }
    QColor darkColor() const { return m_darkColor; }
    void setLightColor(const QColor &color) { m_lightColor = color; }
    QColor lightColor() const { return m_lightColor; }
    // Sets or clears the base-point display flag of every curve held now; no repaint.
    void setShowBasePoints(bool on);
    // Kept for the vector layer, which forwards its control-point visibility here: control
    // points show per curve through the display flags the modes set, so this changes nothing.
    void setShowControlPoints(bool on);
    // Put the current curve's control points a third along the segment towards the other end,
    // or back onto their base points; nothing without a current curve.
    void showCtrlPoints();
    void hideCtrlPoints();

    QRectF boundingRect() const override;
    // The area the last mouse step of a mode reported.
    QRectF affectedArea() const { return m_affectedArea; }
    // Rebuilds the bounding rectangle from all curves with a margin of 10 unless it contains r;
    // without curves it is the 20 x 20 square around the current point (when there is one).
    void updateBoundingRect(const QRectF &r);
    // Extends the bounding rectangle to p.
    void updateBoundingRect(const QPointF &p);
    // The exact box of the real points of the list, without margin; (0, 0, 0, 0) for none.
    void recalcBoundingRect(const QList<QSharedPointer<Point>> &points);
    // Whether any curve has anything inside sceneRect (mapped into the item).
    bool hasItemInside(const QRectF &sceneRect) const;
    bool isNull() const { return m_impl.isNull(); }
    bool isEmpty() const { return m_impl->curves.isEmpty(); }

    // The owner passes its scene mouse events here; the position is mapped into the item and
    // moves and the release carry the button of the press.
    void mousePress(QGraphicsSceneMouseEvent *e);
    void mouseMove(QGraphicsSceneMouseEvent *e);
    void mouseRelease(QGraphicsSceneMouseEvent *e);
    // What the mode reported at the last release: whether the gesture moved points.
    bool wasPointsMoved() const { return m_pointsMoved; }

    // The commands of the vector tools; each acts through edit mode whatever the mode type and
    // does nothing without a current curve.
    void removeSelectedPoints();
    // Needs at least two selected points; joins the first two with a straight curve.
    void joinPoints();
    void removeSelectedCurve();
    // Removes every curve and the selection, forgets the current curve and point and empties the
    // bounding rectangle.
    void clear();
    void setSelectedPoints(QList<QSharedPointer<Point>> &points);
    QList<QSharedPointer<Point>> selectedPoints() const { return m_impl->selectedPoints; }

    // Appends curves built from the path's elements: joints within a subpath share points, the
    // last subpath is closed by point sharing when it ends on the first curve's start.
    void addPath(const QPainterPath &path);
    // The curves chained into paths (winding fill), or one straight subpath per curve with the
    // contour flag; empty without curves.
    QPainterPath toPath() const;
    // Replaces the curves by copies of the graph's, sharing its points; the bounding rectangle
    // becomes the exact box of its points.
    void setGraph(const Graph &g);

    // The self-contained byte form: colours, both flags, its own point table (distinct curve
    // ends) and the editing state, written with QDataStream::Qt_5_15. Reading replaces the
    // curves, current point and curve, selection, rubber band, colours, flags, mode type and
    // affected area; the bounding rectangle becomes the exact box of the points. Damaged bytes
    // end the read at the first fault and keep what was whole before it: a curve naming no
    // table point ends the curves, a selected index outside the table is skipped, a current
    // point that ends no curve reads as none (the writer's table holds curve ends only), a
    // current curve index outside the curves reads as -1, a control index other than 0 or 1 as 0.
    // Answers whether everything read.
    QByteArray serialize() const;
    bool deserialize(const QByteArray &bytes);
    // The form written behind a graph stream into the same stream: the curves and editing state,
    // every point as its index in the caller's table (entry 0 null; 4294967295 for a point not
    // in it). The reader takes the points from table, leaves colours, flags and bounding
    // rectangle alone and, on damaged bytes, behaves as the byte-form reader and leaves the
    // stream's status QDataStream::ReadCorruptData (or ReadPastEnd).
    void serialize(QDataStream &s, const QList<QSharedPointer<Point>> &table) const;
    bool deserialize(QDataStream &s, const QList<QSharedPointer<Point>> &table);

    // The editing state and modes, for the vector layer and the tests.
    QSharedPointer<Impl> impl() const { return m_impl; }
    Mode *mode(ModeType t) const { return m_modes.value(t, nullptr); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
        QWidget *widget = nullptr) override;
    void drawPoint(QPainter *painter, const QPointF &p, const QColor &outer, const QColor &middle,
        const QColor &inner);
    void drawSelectedPoints(QPainter *painter);
    void drawSelectedRect(QPainter *painter);
    void drawCurrentPoint(QPainter *painter);

signals:
    // Relayed by the vector layer; nothing in the shape emits it yet.
    void changed();

private:
    EditMode *editMode() const;
    void writeState(QDataStream &s, const QHash<const Point *, quint32> &index) const;
    bool readState(QDataStream &s, const QList<QSharedPointer<Point>> &table);
    void resetState();
    QPointF itemPosition(QGraphicsSceneMouseEvent *e) const;
    void finishMouseStep();

    QSharedPointer<Impl> m_impl;
    ModeType m_modeType;
    QMap<ModeType, Mode *> m_modes;
    QRectF m_boundingRect;
    QRectF m_affectedArea;
    Qt::MouseButton m_pressedButton;
    bool m_visualisationMode;
    QColor m_darkColor;
    QColor m_lightColor;
    bool m_drawOnlyContour;
    bool m_pointsMoved;
};

} // namespace kh_vector
