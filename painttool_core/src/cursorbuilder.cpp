/*
 * Hands out one cursor, built from the shape at construction.
 */
#include "cursorbuilder.h"

DefaultCursor::DefaultCursor(Qt::CursorShape shape, QObject *parent)
    : CursorBuilder(parent)
    , m_cursor(shape)
{ }

QCursor DefaultCursor::makeCursor(double scale)
{
    (void)scale;
    return m_cursor;
}
