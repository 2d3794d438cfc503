#pragma once

// A transform tool that only translates what is being transformed (the current layer, the
// selection's content or the canvas): a drag anywhere moves it by whole pixels, and a centre
// handle follows the accumulated offset. It brings its own checkable action "Move Tool" with the
// shortcut V. Nothing in the editor makes it: the facade's tool table and the free transform
// group leave it out; registered like the other tools, it works as they do. The centre handle and
// the action are its own. GUI thread only.

#include "transform/transformtool.h"

#include <QKeySequence>
#include <QPoint>
#include <QRectF>

class QAction;

class MoveTransformTool : public TransformTool
{
public:
    static inline const QString UUID = QStringLiteral("{60418902-7c93-49de-acc1-b3daa4f0ae54}");
    static inline const QKeySequence ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_V);

    explicit MoveTransformTool(QObject *parent = nullptr);
    ~MoveTransformTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    ActionList toolActions() override { return m_actions; }
    // Check and uncheck the action around the base's activation and deactivation.
    void onActivate() override;
    void onDeactivate() override;

    // A press anywhere starts a move; each drag step (and the release, unless it ends a double
    // click) moves by the whole pixels since the last one.
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;

    void reset() override;
    void initializeControls(const QRectF &rect) override;
    void initializeControls(const QPolygonF &polygon) override;
    void updateControls() override;
    QTransform transform() const override { return m_transform; }

    QAction *activationAction() const { return m_action; }
    TransformItem *centerHandle() { return &m_center; }
    QPoint offset() const { return m_offset; }

private:
    // Moves by the step since the last position, previews and redraws the frame.
    void moveTo(const QPoint &pos);

    TransformItem m_center;
    QRectF m_rect;
    QPoint m_lastPos;
    QPoint m_offset;
    QTransform m_transform;
    QAction *m_action;
    ActionList m_actions;
};
