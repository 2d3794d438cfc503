/*
 * Keeps one QCursor and hands out copies of it at any view scale. The setters store the new cursor
 * before calling update(), because a receiver of updated() may call makeCursor() at once and must
 * not get the old one.
 */
#include "base/cursorbuilder.h"

#include <QPixmap>

DefaultCursor::DefaultCursor(QObject *parent)
    : CursorBuilder(parent)
    , m_cursor(Qt::ArrowCursor)
{ }

DefaultCursor::DefaultCursor(Qt::CursorShape shape, QObject *parent)
    : CursorBuilder(parent)
    , m_cursor(shape)
{ }

DefaultCursor::DefaultCursor(const QPixmap &pixmap, QObject *parent)
    : CursorBuilder(parent)
    , m_cursor(pixmap, -1, -1)
{ }

QCursor DefaultCursor::makeCursor(double scale)
{
    (void)scale;
    return m_cursor;
}

void DefaultCursor::setShape(Qt::CursorShape shape)
{
    m_cursor.setShape(shape);
    update();
}

void DefaultCursor::setPixmap(const QPixmap &pixmap)
{
    m_cursor = QCursor(pixmap, -1, -1);
    update();
}
