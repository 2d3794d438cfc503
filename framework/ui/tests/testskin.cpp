/*
 * Puts the whole process on the test skin, then gives tests synchronous helpers to render a
 * widget, read a pixel and inject mouse input.
 */
#include "testskin.h"

#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QWidget>

bool useTestSkin()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
    const QString previous = QDir::currentPath();
    // The relative styles.xml name depends on the current folder, so it changes before loading and
    // is put back whether or not loading succeeds.
    QDir::setCurrent(QStringLiteral(LTUI_TEST_SKIN_DIR));
    LTStyleParser parser;
    const bool loaded = LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false);
    QDir::setCurrent(previous);
    return loaded;
}

QImage renderWidget(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor pixelColour(const QImage &image, const QPoint &point)
{
    // fromRgb ignores the alpha bits: 0x80c00000 yields opaque #c00000.
    return QColor::fromRgb(image.pixel(point));
}

bool sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent returns after delivery, so a stack event suffices and its accepted flag is final.
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}
