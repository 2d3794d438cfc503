#pragma once

// A horizontal slider with up to three triangular handles on the range 0 to 1: black, middle and
// white. It keeps 0 <= black <= middle <= white <= 1 while the mouse drags or the wheel steps a
// handle (a middle of 0 or less counts as no middle and bounds nothing), and announces every such
// move with changed(). A relative middle keeps its proportional place between black and white
// while either end is dragged. GUI thread only.

#include <QWidget>

class MultiSlider : public QWidget
{
    Q_OBJECT

public:
    enum Item { ItemNone = 0, ItemBlack = 1, ItemMiddle = 2, ItemWhite = 3 };

    class ItemConfig
    {
    public:
        // A disabled handle is not moved by the mouse (the wheel moves it all the same).
        bool enabled = true;
        // Read for the middle handle only: an invisible middle is not drawn.
        bool visible = true;
        // Read for the middle handle only: see the class comment.
        bool relative = false;
    };

    explicit MultiSlider(QWidget *parent = nullptr);

    // Stores the values and repaints; emits nothing, checks nothing.
    void setValues(double min, double mid, double max);
    double min() const { return m_black; }
    double mid() const { return m_middle; }
    double max() const { return m_white; }

    void setMidVisible(bool visible);
    void setMidRelative(bool relative);

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Grabs the nearest handle when none is grabbed and moves the grabbed one to the position.
    void mouseAt(const QPoint &position);
    // The x across the widget's whole width as a fraction, clamped to [0, 1].
    double positionToValue(const QPoint &position) const;
    // The handle nearest the value: ties go to the middle, then black, then white.
    int itemByValue(double value) const;
    int itemByPosition(const QPoint &position) const;

private:
    // The bounds an end handle may not pass: the middle when there is one, else the other end.
    double upperOfBlack() const { return m_middle > 0 ? m_middle : m_white; }
    double lowerOfWhite() const { return m_middle > 0 ? m_middle : m_black; }

    double m_black = 0.0;
    double m_middle = 0.0;
    double m_white = 1.0;
    int m_grabbed = ItemNone;
    ItemConfig m_items[3];
};
