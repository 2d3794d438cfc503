#pragma once

// The cursor a vector layer offers over its content: the arrow, or the skin's selection cursors
// ("cursor_selection", "cursor_selection_add") while points are being selected. Owned by its
// vector layer. GUI thread only.

#include "base/cursorbuilder.h"

#include <QPixmap>

class VectorCursor : public CursorBuilder
{
    Q_OBJECT

public:
    // State 0; both pixmaps are read from the skin now.
    explicit VectorCursor(QObject *parent = nullptr);

    // State 1: selecting, state 2: adding to the selection, both with the hot spot at the
    // pixmap's centre; any other state: the arrow. The scale is not used.
    QCursor makeCursor(double scale) override;

    int state() const { return m_state; }
    // Stores state and emits updated().
    void setState(int state);

private:
    QPixmap m_selectionPixmap;
    QPixmap m_selectionAddPixmap;
    int m_state;
};
