#pragma once

// NOT THERE YET: the rulers beside the paint canvas. Until the guides tool draws them they are
// empty strips RulerBar::SIZE pixels thick whose slots record their last argument, which the tests
// of the scroll canvas read back.

#include <QWidget>

// A ruler strip. Owned by the widget whose layout holds it. GUI thread only.
class RulerBar : public QWidget
{
    Q_OBJECT

public:
    // Thickness of every ruler, in pixels.
    static const int SIZE = 16;

    explicit RulerBar(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

    double pos0() const { return m_pos0; }
    double currentPos() const { return m_currentPos; }
    int translation() const { return m_translation; }
    double scaleFactor() const { return m_scaleFactor; }
    int resetCount() const { return m_resetCount; }

public slots:
    // The origin, in viewport pixels.
    void setPos0(double pos0) { m_pos0 = pos0; }
    // The pointer marker, in viewport pixels.
    void setCurrentPos(double pos) { m_currentPos = pos; }
    // The canvas's offset in the viewport.
    void translate(int delta) { m_translation = delta; }
    // Takes the zoom percentage and keeps it as a factor.
    void scale(double scaleFactor) { m_scaleFactor = scaleFactor / 100.0; }
    void resetPos0()
    {
        m_pos0 = 0.0;
        ++m_resetCount;
    }

private:
    double m_pos0 = 0.0;
    double m_currentPos = 0.0;
    int m_translation = 0;
    double m_scaleFactor = 1.0;
    int m_resetCount = 0;
};

// The ruler above the canvas.
class HorizontalRulerBar : public RulerBar
{
    Q_OBJECT

public:
    explicit HorizontalRulerBar(QWidget *parent = nullptr)
        : RulerBar(parent)
    {
        setFixedHeight(SIZE);
    }
};

// The ruler left of the canvas.
class VerticalRulerBar : public RulerBar
{
    Q_OBJECT

public:
    explicit VerticalRulerBar(QWidget *parent = nullptr)
        : RulerBar(parent)
    {
        setFixedWidth(SIZE);
    }
};
