#pragma once

// The first link of the event chain, seen by every tool: moves with a button held also arrive as
// drag events (mouseMovedEvent) before the plain move, and while Shift is held (and the active
// tool allows it) a click marks a point, a further click joins the previous point to the new one,
// and a drag is locked to the axis along which the pointer first moved farther. Created by the
// editor, which owns it; GUI thread only.

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "base/tool.h"

#include <QPoint>
#include <QPointF>

class CoreMouseEventFilter : public Tool, public AbstractMouseEventLink
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{480e82cb-abe2-47a3-bf67-b1f40ce4cbb3}");

    explicit CoreMouseEventFilter(QObject *parent = nullptr);

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    QString uuid() const override;
    // Registers the tool (not listed) and its link side under its uuid.
    void setup(ToolHandler *handler) override;

    // Whether Shift handling is allowed for the active tool; off at construction.
    void setFilrerEnabled(bool enabled) { m_filterEnabled = enabled; }
    bool isFilterEnabled() const { return m_filterEnabled; }

    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;
    // Forgets the line start (and the Shift state unless a key is held); goes no further.
    void focusOutEvent(QFocusEvent &event) override;

private:
    enum Flag : unsigned {
        ButtonDown = 1u << 0,
        ShiftHeld = 1u << 1,
        // The drag keeps the anchor's y.
        LockHorizontal = 1u << 2,
        // The drag keeps the anchor's x.
        LockVertical = 1u << 3,
    };

    bool has(unsigned flag) const { return (m_flags & flag) != 0; }
    void set(unsigned flag) { m_flags |= flag; }
    void clear(unsigned flag) { m_flags &= ~flag; }
    // The point the locked drag is at for pos.
    QPoint lockedPoint(const QPoint &pos) const;
    // A copy of event moved to point, with pressure 1.0.
    static PaintMouseEvent eventAt(const PaintMouseEvent &event, const QPoint &point);

    unsigned m_flags = 0;
    bool m_hasLineStart = false;
    QPointF m_lineStart;
    QPoint m_anchor;
    QPoint m_lastPos;
    bool m_markPending = false;
    PaintMouseEvent m_pendingPress;
    bool m_filterEnabled = false;
    bool m_keyDown = false;
};
