#pragma once
// The paint editor's paste commands, "Paste in New Layer" (the standard paste keys) and "Paste
// in Current Layer" (Ctrl+Shift+V). The tool does not read the clipboard itself: it hands the
// system clipboard's data to the paste-resolve subsystem, which passes it to the registered
// paste receiver whose MIME pattern matches (the selection tool for images and copied
// selections). For a new layer it first asks whether any receiver takes the data and only then
// adds an empty layer through the layer manager. Each command activates the tool on the tool
// stack and deactivates it again, so the tool used before comes back. Both commands are enabled
// exactly while the clipboard holds data that some receiver takes (a picture), so a host's menus
// and keys offer them only then.
//
// Ownership: the tool owns its two actions, which have no parent (hosts only borrow them); the
// subsystem and the layer manager are lent. Interface thread only (clipboard access).
#include "base/tool.h"
#include "base/toolroles.h"

#include <QAction>
#include <QPixmap>
#include <QPointer>
#include <QString>

class PasteResolverTool : public Tool, public PasteResolver, public LayerGenerator
{
    Q_OBJECT

public:
    static const QString UUID;

    explicit PasteResolverTool(QObject *parent = nullptr);
    ~PasteResolverTool() override;

    QString toolName() const override;
    // A null pixmap.
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // Empty for every place.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    // The new-layer action, then the current-layer action, each with the flag 32.
    ActionList toolActions() override;
    void setResolveSubsytem(PasteResolveSubsystem *subsystem) override;
    void setLayerManager(LayerMgr *manager) override;

    // The category shared with the editor's other core tools.
    QString category() const;

    QAction *newLayerAction() const { return m_newLayerAction; }
    QAction *currentLayerAction() const { return m_currentLayerAction; }

private slots:
    void paste();
    void pasteInCurrent();
    // Enables both commands when a receiver takes the clipboard's data; without a subsystem
    // nothing takes it.
    void updateEnabled();

private:
    LayerMgr *m_layerManager = nullptr;
    PasteResolveSubsystem *m_subsystem = nullptr;
    // Guarded: a host that deleted one after all leaves nothing to delete twice.
    QPointer<QAction> m_newLayerAction;
    QPointer<QAction> m_currentLayerAction;
};
