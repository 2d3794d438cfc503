/*
 * Maps an integer state to a mouse cursor: two states use pixmaps read from the skin once, at
 * construction, and every other state gives the default arrow.
 */
#include "vector/vectorcursor.h"

#include "ltui_styleconfig.h"

namespace {

// A null pixmap, without a complaint, when the skin has no such key.
QPixmap skinPixmap(const QString &key)
{
    LTStyleConfig *skin = LTStyleConfig::instance();
    return skin->containsValue(key) ? skin->value<QPixmap>(key) : QPixmap();
}

} // namespace

VectorCursor::VectorCursor(QObject *parent)
    : CursorBuilder(parent)
    , m_selectionPixmap(skinPixmap(QStringLiteral("cursor_selection")))
    , m_selectionAddPixmap(skinPixmap(QStringLiteral("cursor_selection_add")))
    , m_state(0)
{ }

QCursor VectorCursor::makeCursor(double scale)
{
    Q_UNUSED(scale)
    switch (m_state) {
    case 1:
        // Integer halves: a pixmap 33 wide puts the hot spot at x = 16.
        return QCursor(
            m_selectionPixmap, m_selectionPixmap.width() / 2, m_selectionPixmap.height() / 2);
    case 2:
        return QCursor(m_selectionAddPixmap, m_selectionAddPixmap.width() / 2,
            m_selectionAddPixmap.height() / 2);
    default:
        return QCursor();
    }
}

void VectorCursor::setState(int state)
{
    m_state = state;
    // Emitted after the store and also for an unchanged state, so a slot that calls makeCursor
    // gets the new cursor.
    emit updated();
}
