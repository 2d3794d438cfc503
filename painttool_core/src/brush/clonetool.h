#pragma once

// The clone stamp of the paint editor (S): paints with pixels copied from another place of the
// same image. A click with Ctrl held sets the clone source (image pixels); every later stroke
// copies, under each stamp, the pixels at the same displacement from the source as the stamp
// lies from the point where the stroke began, so every stroke starts copying at the source. Only
// the brush's alpha is used, as a mask over the copied pixels; the engine lays the stroke over
// the layer at the tool's opacity. Sampled pixels outside the image are transparent.
//
// The source is (0, 0) at first, kept across strokes and activations, and replaced by every Ctrl
// press and every pointer move with Ctrl held, also in the middle of a stroke. A release reaches
// the engine exactly when its press began a stroke, whatever Ctrl is at the release: a stroke
// released with Ctrl held is committed, and the release of a Ctrl-click (which began none) never
// reaches the engine. The host that places the settings button shows and hides it.
//
// The tool owns its settings object (a QObject child) and its action; it owns the settings button
// until a host places it, and deletes it at the end when it still exists. GUI thread only.

#include "brush/basebrushtool.h"
#include "options/brushsettings.h"

#include <QImage>
#include <QKeySequence>
#include <QPointF>
#include <QPointer>
#include <QRectF>


class CloneTool : public BaseBrushTool
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;

    explicit CloneTool(QObject *parent = nullptr);
    ~CloneTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // As the brush's: (8, a new settings panel), (4, the settings button), the engine's pairs.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    ActionList toolActions() override { return m_actions; }
    // Checks the action, then sends the active window (when there is one) the status tip "Use
    // Ctrl+Left mouse click to set the clone source".
    void onActivate() override;
    // Ends an open stroke, then unchecks the action.
    void onDeactivate() override;
    BaseBrushOption *settings() override { return m_settings; }

    // With Ctrl: the source becomes the position and no stroke starts. Otherwise the stroke
    // origin becomes the position and the engine starts the stroke.
    void mousePressEvent(PaintMouseEvent &event) override;
    // The engine's release when the press began a stroke; then no stroke is in progress.
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    // With Ctrl the source follows the pointer; the event stays ignored.
    void mouseMoveEvent(PaintMouseEvent &event) override;
    // Ctrl shows only the "clone_stamp_set" pointer; its release brings back the outline with the
    // style "clone_stamp_drag". Other keys stay ignored.
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;
    // One stamp: the image around source + (stamp centre - stroke origin), at the brush image's
    // full size, masked by the brush's alpha and drawn scaled into the stamp.
    void paintBrushPoint(const QRect &rect, QPainter *painter, PaintChain *chain,
        double weight) override;

    QPointF cloneSource() const { return m_source; }
    QPointF strokeOrigin() const { return m_strokeOrigin; }
    QPointF displacement() const { return m_displacement; }
    QRectF sampledRect() const { return m_sampledRect; }
    ToolButton *settingsButton() const { return m_button; }
    QAction *action() const { return m_action; }

private:
    BaseBrushOption *m_settings;
    QPointer<ToolButton> m_button;
    QPointF m_source;
    QPointF m_strokeOrigin;
    QPointF m_displacement;
    QRectF m_sampledRect;
    QImage m_sampledImage;
    // The last press began a stroke that no release has ended yet.
    bool m_strokeBegun = false;
    QAction *m_action = nullptr;
    ActionList m_actions;
};
