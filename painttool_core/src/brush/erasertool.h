#pragma once

// The eraser of the paint editor (E): the brush engine whose submission takes coverage away
// instead of laying paint on. Every channel of a premultiplied layer pixel is multiplied by
// 1 - a x p, a being the stroke image's alpha there and p the opacity fraction, so colours and
// mouse buttons play no part. The preview runs the same submission on the visualisation chain,
// so it shows the erased layer. Its brush is the engine's common brush (no shapes, no angle).
// The host that places the settings button shows and hides it.
//
// The tool owns its settings object (a QObject child) and its action; it owns the settings button
// until a host places it, and deletes it at the end when it still exists. GUI thread only.

#include "brush/basebrushtool.h"
#include "options/brushsettings.h"

#include <QKeySequence>
#include <QPointer>


class EraserTool : public BaseBrushTool
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;

    explicit EraserTool(QObject *parent = nullptr);
    ~EraserTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // As the brush's: (8, a new settings panel), (4, the settings button), the engine's pairs.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    ActionList toolActions() override { return m_actions; }
    void onActivate() override;
    // Ends an open stroke, then unchecks the action.
    void onDeactivate() override;
    BaseBrushOption *settings() override { return m_settings; }
    // Takes the stroke image away from the chain's image at rect (destination-out at the tool's
    // opacity), commits and updates, also at opacity 0.
    void submit(const QRect &rect, const QImage &image, PaintChain *chain) override;

    ToolButton *settingsButton() const { return m_button; }
    QAction *action() const { return m_action; }

private:
    BaseBrushOption *m_settings;
    QPointer<ToolButton> m_button;
    QAction *m_action = nullptr;
    ActionList m_actions;
};
