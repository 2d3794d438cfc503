#pragma once

// The flip tool: mirrors the current layer or selection about the centre lines of its frame (two
// tool buttons, or a drag gesture whose direction picks the axis: mostly sideways mirrors left
// and right, otherwise top and bottom), and the whole canvas (two actions) through the mutable
// canvas, every layer included. Each gesture composes one more mirror, so two along one axis give
// the identity again. "Flip Horizontal" exchanges top and bottom, "Flip Vertical" left and right.
//
// Two instances exist, as for the rotate tool: the facade's own and one mode of the free
// transform group, which folds its mirrors into its frame. The actions and the buttons are the
// tool's, the buttons kept and handed out again as the rotate tool's. It has no handles of its
// own. GUI thread only.

#include "transform/transformtool.h"

#include <QList>
#include <QPointF>
#include <QRectF>

class FlipTransformTool : public TransformTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{ea326991-50ab-4196-978f-988fc3b062dc}");

    explicit FlipTransformTool(QObject *parent = nullptr);

    QString toolName() const override;
    QPixmap toolIcon() const override { return QPixmap(); }
    QWidget *toolSettings() override { return nullptr; }
    // The two buttons, whatever is asked for.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    // The two canvas actions.
    ActionList toolActions() override { return canvasActions(); }

    void mousePressEvent(PaintMouseEvent &event) override;
    // Adds the mirror of the gesture from the press; a release where it started adds none.
    void mouseReleaseEvent(PaintMouseEvent &event) override;

    void reset() override;
    void initializeControls(const QRectF &rect) override;
    void initializeControls(const QPolygonF &polygon) override;
    void updateControls() override { }
    QTransform transform() const override { return m_transform; }

protected slots:
    void flipCanvasHorizontal();
    void flipCanvasVertical();
    void flipHorizontal();
    void flipVertical();

private:
    // Composes the mirror about the axis onto the transform (none for axis 0).
    void rebuild();
    void flipContent(int axis);
    void flipCanvas(int axis);

    QTransform m_transform;
    QRectF m_rect;
    QPointF m_pressPosition;
    int m_mirrorAxis = 0;
    int m_sign = 1;
};
