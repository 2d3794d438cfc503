#pragma once

// The test skin of the framework widgets (data/styles.xml: pictures of known sizes, distinct
// colours), loaded into the program's skin store, with Qt's "windows" style as the application
// style, so that the widgets' own painting and measuring is what the tests see.

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>

class QWidget;

// Loads the test skin into LTStyleConfig::instance() (the current folder is restored) and sets
// the "windows" style; true when the skin loaded.
bool useTestSkin();

// The widget rendered offscreen (its children included) as an image of its own size.
QImage renderWidget(QWidget *widget);

// The colour of one pixel of image, without alpha mixing (for comparing with skin colours).
QColor pixelColour(const QImage &image, const QPoint &point);

// Delivers a mouse event to widget at pos (its coordinates; the global position is pos mapped to
// the screen) and tells whether the widget accepted it. button is the button that changed (none
// for a move), buttons those held after the event.
bool sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
    Qt::MouseButtons buttons);

// Counts the paint events a widget receives.
class PaintEventCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
