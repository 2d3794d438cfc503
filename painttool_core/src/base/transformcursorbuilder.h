#pragma once

// The canvas cursor of the transform tools, the selection tool, the magic wand and the crop tool:
// a fixed table of skin pixmaps read once at construction, one of which is shown at a time with
// its hot spot at the pixmap's centre. Every change is announced (updated()), even one that
// leaves the cursor as it was. Owned by the tool that creates it (QObject child); a later change
// of skin does not reach an existing builder. Interface thread only.

#include "base/cursorbuilder.h"

#include <QCursor>
#include <QMap>
#include <QPixmap>

class TransformCursorBuilder : public CursorBuilder
{
public:
    // The skin pixmap each id stands for is listed beside the constructor in the source.
    // A fixed underlying type: callers may pass ids outside the table (they get a null entry).
    enum CursorId : int {
        Default = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
        BottomLeft = 4,
        TopBottom = 5,
        LeftRight = 6,
        RotateTopLeft = 7,
        RotateTopRight = 8,
        RotateBottomRight = 9,
        RotateBottomLeft = 10,
        RotateTop = 11,
        RotateRight = 12,
        RotateBottom = 13,
        RotateLeft = 14,
        Move = 15,
        Center = 16,
        Selection = 17,
        SelectionAdd = 18,
        SelectionRemove = 19,
        SelectionIntersect = 20,
    };

    // Reads every pixmap of the table from the skin; a missing key gives a null pixmap.
    explicit TransformCursorBuilder(QObject *parent = nullptr);
    ~TransformCursorBuilder() override;

    // A copy of the current cursor; cursors are never scaled.
    QCursor makeCursor(double scale) override;

    // Shows the table's pixmap for id. An id whose pixmap is null (a key the skin lacks, or an id
    // outside the table, which then gets a null entry) keeps the cursor; the change is still
    // announced.
    void setCursorById(CursorId id);
    // Shows pixmap, centred, unless it is null; announces the change in every case.
    void setPixmap(const QPixmap &pixmap);
    // Back to the default cursor; announces the change.
    void reset();
    // The id last asked for by setCursorById; Default after reset and at construction.
    CursorId requestedId() const { return m_requestedId; }

private:
    CursorId m_requestedId = Default;
    QCursor m_cursor;
    QCursor m_defaultCursor;
    QMap<TransformCursorBuilder::CursorId, QPixmap> m_pixmaps;
};
