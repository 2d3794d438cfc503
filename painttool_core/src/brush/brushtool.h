#pragma once

// The free-hand brush of the paint editor (B). All painting is the brush engine's: a press
// starts a stroke in the foreground colour (left button) or the background colour (any other),
// a drag stamps the brush along it and the release commits it to the layer. The brush adds its
// settings object, a BrushOption whose stamp is a brush shape turned by an angle; the two value
// models of that shape and that angle, shared by the settings object and the settings panel; the
// settings button with its pop-up panel, which the brush itself shows while active and hides
// otherwise; and its activation action.
//
// The tool owns its settings object (a QObject child), its models and its action; it owns the
// settings button until a host places it, and deletes it at the end when it still exists. GUI
// thread only.

#include "brush/basebrushtool.h"
#include "options/brushsettings.h"

#include <QKeySequence>
#include <QPointer>


class BrushTool : public BaseBrushTool
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;

    explicit BrushTool(QObject *parent = nullptr);
    ~BrushTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // Bit 8: (8, a new settings panel); bit 4: (4, the settings button, always the same one);
    // then the engine's pairs for the same places.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    ActionList toolActions() override { return m_actions; }
    // Checks the action and shows the settings button.
    void onActivate() override;
    // Ends an open stroke, unchecks the action and hides the settings button.
    void onDeactivate() override;
    BaseBrushOption *settings() override;

    BrushOption *brushSettings() const { return m_settings; }
    // Null once a host destroyed it.
    ToolButton *settingsButton() const { return m_button; }
    Model<int> &brushShapeModel() { return m_brushShapeModel; }
    Model<int> &angleModel() { return m_angleModel; }
    QAction *action() const { return m_action; }

private:
    BrushOption *m_settings;
    QPointer<ToolButton> m_button;
    Model<int> m_brushShapeModel;
    Model<int> m_angleModel;
    QAction *m_action = nullptr;
    ActionList m_actions;
};
