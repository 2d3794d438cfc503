/*
 * Keeps a ready-made cursor and swaps it on request. The constructor fills a map from ids to
 * pixmaps, setCursorById looks a pixmap up there and hands it to setPixmap, and makeCursor returns
 * whatever cursor is current. The requested id and the shown cursor are separate state, so they
 * can differ.
 */
#include "base/transformcursorbuilder.h"

#include "ltui_styleconfig.h"

namespace {

// The skin pixmap of each id after the default one (id 0 is "cursor_transform_default").
const char *const cursorKeys[] = {
    "transform_top_left",           // 1
    "transform_top_right",          // 2
    "transform_bottom_right",       // 3
    "transform_bottom_left",        // 4
    "transform_top_bottom",         // 5
    "transform_left_right",         // 6
    "transform_rotate_top_left",    // 7
    "transform_rotate_top_right",   // 8
    "transform_rotate_bottom_right", // 9
    "transform_rotate_bottom_left", // 10
    "transform_rotate_top",         // 11
    "transform_rotate_right",       // 12
    "transform_rotate_bottom",      // 13
    "transform_rotate_left",        // 14
    "cursor_transform_move",        // 15
    "cursor_transform_center",      // 16
    "cursor_selection",             // 17
    "cursor_selection_add",         // 18
    "cursor_selection_remove",      // 19
    "cursor_selection_intersect",   // 20
};

// A hot spot of (-1, -1) puts it at the pixmap's centre.
QCursor centredCursor(const QPixmap &pixmap)
{
    return QCursor(pixmap, -1, -1);
}

} // namespace

TransformCursorBuilder::TransformCursorBuilder(QObject *parent)
    : CursorBuilder(parent)
{
    LTStyleConfig *skin = LTStyleConfig::instance();
    const QPixmap defaultPixmap =
        skin->value<QPixmap>(QStringLiteral("cursor_transform_default"));
    m_defaultCursor = centredCursor(defaultPixmap);
    m_cursor = m_defaultCursor;
    m_pixmaps.insert(Default, defaultPixmap);
    // Keys are paired with ids by position alone: the first gets 1, the twentieth 20. A key
    // inserted mid-list without a matching change to the enum shifts every later cursor.
    int id = TopLeft;
    for (const char *key : cursorKeys)
        m_pixmaps.insert(static_cast<CursorId>(id++), skin->value<QPixmap>(QLatin1String(key)));
}

TransformCursorBuilder::~TransformCursorBuilder() = default;

QCursor TransformCursorBuilder::makeCursor(double scale)
{
    Q_UNUSED(scale)
    return m_cursor;
}

void TransformCursorBuilder::setCursorById(CursorId id)
{
    // Recorded before the lookup, so requestedId() reports this id even if a null pixmap leaves
    // the previous cursor showing.
    m_requestedId = id;
    // operator[] adds a null entry for an id outside the table, as the table promises.
    setPixmap(m_pixmaps[id]);
}

void TransformCursorBuilder::setPixmap(const QPixmap &pixmap)
{
    if (!pixmap.isNull())
        m_cursor = centredCursor(pixmap);
    update();
}

void TransformCursorBuilder::reset()
{
    m_requestedId = Default;
    // Assigned directly rather than through setPixmap, whose null check would keep the current
    // cursor if the default pixmap were null.
    m_cursor = m_defaultCursor;
    update();
}
