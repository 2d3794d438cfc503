#pragma once

// The registered shell of an automatic contrast tool: a name, a uuid and the draw role, no action
// and an activation that changes nothing. The editor does not make one; a host that wants it
// makes and sets it up. GUI thread only.

#include "base/tool.h"

class AutoContrastFilter : public CanvasTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{f6f3091a-a3fc-4a3a-8103-9d1c6ddfd812}");

    explicit AutoContrastFilter(QObject *parent = nullptr);

    QString toolName() const override { return tr("Auto contrast filter..."); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    // None: no menu or tool bar entry refers to the tool.
    ActionList toolActions() override { return ActionList(); }
    void onActivate() override { }
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }

    QString category() const { return QStringLiteral("Filters"); }
    // The main chain the activation handed over, null before.
    PaintChain *canvas() const { return m_canvas; }

private:
    PaintChain *m_canvas = nullptr;
};
