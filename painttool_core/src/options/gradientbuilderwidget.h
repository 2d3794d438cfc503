#pragma once

// The strip on which the user edits a gradient's stops, its round stop handles and the stop
// value that gradient options exchange with it.
//
// A GradientBuilderWidget owns its handles (GradientPoint children); each handle's horizontal
// place is the stop's position along the gradient and its height the stop's transparency, both
// normalised to 0..1. Handles are added by a double-click on the strip, dragged, and removed,
// recoloured or locked to one direction through their context menu (shown through
// OVUserPrompts::execMenu); a handle's colour is asked for through the colour field's dialog
// seam (colorFieldDialogFunction), so tests can answer both. GUI thread only; every connection
// is direct, which the position correction relies on.

#include "base/interpolant.h"

#include <QColor>
#include <QList>
#include <QMatrix>
#include <QPointF>
#include <QSize>
#include <QWidget>

class QAction;
class QDataStream;
class QGradient;
class QMenu;
class QPainter;

// One gradient stop: x along the gradient in 0..1, y = 1 - opacity, the colour whose alpha is
// the opacity, and the move-option bits of its handle.
class ColorPoint
{
public:
    // Stores the values, then sets the y of pos to 1 - the colour's alphaF, whatever was passed.
    ColorPoint(const QPointF &pos = QPointF(0, 0), const QColor &color = QColor(255, 255, 255, 255),
        const unsigned int &moveOption = 1);
    ColorPoint(const ColorPoint &other) = default;
    ColorPoint &operator=(const ColorPoint &other) = default;

    QPointF pos;
    QColor color;
    unsigned int moveOption;
};

// Stream form: pos (QPointF), color (QColor), moveOption (quint32). Reading assigns the three
// fields as read (the y is not recomputed).
QDataStream &operator<<(QDataStream &stream, const ColorPoint &point);
QDataStream &operator>>(QDataStream &stream, ColorPoint &point);

// The scaling from normalised stop positions to a handle's top-left corner in a strip of size:
// x by width - 18, y by height - 18.
QMatrix scaleMatrix(const QSize &size);

// One stop handle: a round widget of SIZE x SIZE inside its strip, with a context menu.
class GradientPoint : public QWidget
{
    Q_OBJECT

public:
    enum TypeValue {
        ColorAndAlpha = 0, // a stop's colour can be chosen
        AlphaOnly = 1, // no colour choice
    };
    enum TypePoint {
        EndPoint = 0, // first or last stop: not removable, horizontal place fixed
        InnerPoint = 1, // removable, free to move
    };
    enum State {
        Normal = 0,
        Dragged = 1,
        Hovered = 2,
    };
    // Move-option bits.
    enum MoveOption {
        MoveFree = 1,
        FixedHorizontal = 2, // x keeps its value
        FixedVertical = 4, // y keeps its value
    };

    static constexpr int SIZE = 18;
    static constexpr int LINE_WIDTH = 2;
    static const QColor DARK_MASK;

    GradientPoint(TypeValue type, QWidget *parent);

    QPointF posF() const { return m_pos; }
    QColor color() const { return m_color; }
    unsigned int moveOption() const { return m_moveOption; }
    int state() const { return m_state; }

    // Stores the bits; "fixed to horizontal" and "fixed to vertical" show bits 2 and 4.
    void setMoveOption(unsigned int bits);
    // Disables "Delete" when b is true, enables it otherwise.
    void setNotRemoved(bool b);
    // EndPoint: not removable and fixed to horizontal (that entry disabled); InnerPoint: the
    // reverse, free to move.
    void setTypePoint(TypePoint type);
    // Sets (on) or clears the bits of s; Normal clears all bits. Repaints.
    void setState(State s, bool on);
    // Moves the handle to a normalised position: the fixed directions keep their value, the
    // strip may correct x (requestPointCorrect), the colour's alpha follows the new y.
    void move(const QPointF &p);
    // Clamps the centre point p (strip coordinates) so that the handle stays inside the strip.
    QPoint limitedPoint(const QPoint &p);

public slots:
    void areaResized(QSize size);
    // color = c with its alpha replaced by 1 - y; emits colorChanged.
    void setColor(QColor c);

signals:
    void updated();
    void removeRequest();
    void moved(QPointF p);
    void requestPointCorrect(QPointF *newPos, QPointF oldPoint);
    void colorChanged();

private slots:
    void chooseColor();
    void fixedVertical(bool on);
    void fixedHorizontal(bool on);
    void updateColor();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeWidget();

    QMenu *m_menu;
    unsigned int m_moveOption = MoveFree;
    QPointF m_pos;
    QColor m_color = QColor(255, 255, 255, 255);
    QMatrix m_matrix;
    QAction *m_chooseColorAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_fixedHorizontalAction = nullptr;
    QAction *m_fixedVerticalAction = nullptr;
    TypeValue m_typeValue;
    int m_state = Normal;
};

// The handles' sort order: the first handle's x is smaller.
bool gradientPointLessThen(GradientPoint *first, GradientPoint *second);
// |a - b| < 0.015: how close two stops may come in x.
bool equalsRealValues(double a, double b);

// The strip: the gradient over the skin's "background" picture, the opacity curve through the
// handles and the handles themselves.
class GradientBuilderWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_FIXED_SIZE = 80;

    // A strip of fixed height with an opaque white handle at (0, 0) and a transparent white one
    // at (1, 1), both free and removable.
    GradientBuilderWidget(GradientPoint::TypeValue type, QWidget *parent = nullptr);

    GradientPoint *addPoint(const QPointF &pos);
    // addPoint at the stop's position, then the stop's colour and move options.
    GradientPoint *addPoint(const ColorPoint &stop);

    // Per handle in list order: its position, its colour and MoveFree (the y thereby recomputed
    // from the colour's alpha).
    QList<ColorPoint> points() const;
    QList<QPointF> positionPoints() const;
    // Rebuilds the handles; with two or more the first and the last become end points.
    void setPoints(const QList<ColorPoint> &stops);
    void setPoints(const QList<QPointF> &positions);
    // Takes every handle out, hides it and deletes it later; emits nothing.
    void reset();

    // 1 - the curve's value at x (1 right of the last stop).
    double alphaAt(double x) const;
    QPointF pointAt(double x) const;
    // A colour stop per stop of points().
    void updateGradient(QGradient *gradient) const;

    // Whether another handle than the one at oldPos lies within 0.015 of newPos in x.
    bool testEqualPoints(const QPointF &newPos, const QPointF &oldPos) const;
    // newPos with x set 0.015 before (moving right) or after (moving left) the last such handle.
    QPointF correctPoint(const QPointF &newPos, const QPointF &oldPos) const;
    // The normalised point of a strip pixel, over the strip's full width and height.
    QPointF updatedPoint(const QPoint &p) const;

signals:
    void onResize(QSize size);
    void itemAdded();
    void itemRemoved();
    void itemMoved(QPointF p);
    void itemColorChanged();

private slots:
    void on_RemovePoint();
    void on_DrawGradientPreview(QPainter &painter);
    void on_Updated();
    void on_movedPointCorrect(QPointF *newPos, QPointF oldPos);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sortHandles();

    QList<GradientPoint *> m_handles;
    QMatrix m_scale;
    Interpolant m_curve;
    GradientPoint::TypeValue m_typeValue;
};
