#pragma once

// The texture allocator, the paint-editor tool behind "Allocate Texture..." and "Load Texture...":
// a paint document becomes the texture of a 3D object once it is allocated, blank at a size asked
// in a dialog or loaded from a file. The tool asks the facade for the allocation (allocate), the
// facade performs it and tells the tool (allocateNotification), and the tool keeps the set of
// allocated document ids. The paint editor's empty document (-2) is never allocated: while it is
// current the actions and buttons are disabled.
//
// Ownership: the facade owns the tool; the tool owns its two actions; the buttons made by
// toolWidgets belong to the caller and are only watched here (each leaves the watch when it is
// destroyed). GUI thread only.

#include "base/tool.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QToolButton;
QT_END_NAMESPACE

class TextureAllocatorTool : public Tool
{
    Q_OBJECT

public:
    static const QString UUID;

    explicit TextureAllocatorTool(QObject *parent = nullptr);

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // With bit 0x100 of mask: two new buttons ("Allocate Texture...", "Load Texture...") that
    // trigger the actions, with flags 0x100; nothing otherwise.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int mask) override;
    QString uuid() const override;
    // Registers the tool (listed) and keeps the editor from bringing it back by itself.
    void setup(ToolHandler *handler) override;
    // The two actions, flags 0x400000 each.
    ActionList toolActions() override;
    // Asks for the allocation of the current document (a fresh one while allocation is forced):
    // from a file after "Load Texture...", else at the size chosen in the size dialog. An
    // allocated current document asks nothing unless allocation is forced.
    void onActivate() override;
    void onDeactivate() override;

    // The document shown now; ends any forced allocation and enables the actions for a document
    // that is not allocated yet.
    void setCurrentDocument(int id);
    // The facade allocated id: it joins the allocated set (the empty document never does) and
    // becomes the current document.
    void allocateNotification(int id);
    bool isAllocated(int id) const { return m_allocated.contains(id); }
    int currentId() const { return m_currentId; }
    void addAllocatedDoc(int id) { m_allocated.insert(id); }
    void removeAllocatedDoc(int id) { m_allocated.remove(id); }
    // Enables (or disables) allocation of a fresh texture whatever the current document, until
    // the next setCurrentDocument.
    void enableAllocation(bool enable);

    QAction *allocateAction() const { return m_allocateAction; }
    QAction *loadAction() const { return m_loadAction; }
    bool allocationForced() const { return m_allocationForced; }
    // The buttons watched, in the order made, for its tests.
    QList<QToolButton *> watchedButtons() const;
    // False while the empty document is current.
    bool hasCurrentTexture() const { return m_currentId != EmptyDocumentId; }

signals:
    // size is invalid (and load true) when the texture comes from a file; id -1 asks for a fresh
    // document.
    void allocate(QSize size, int id, bool bLoad);
    void currentAllocated(bool allocated);

private slots:
    void onAllocated(bool value);
    void onLoadTexture();

private:
    // The paint editor's empty document.
    static constexpr int EmptyDocumentId = -2;

    void setAllocationEnabled(bool enabled);

    ActionList m_actions;
    QAction *m_allocateAction = nullptr;
    QAction *m_loadAction = nullptr;
    // A button made by toolWidgets, with the key its destruction is known by (a widget tells
    // before its guard is cleared, while it is no button any more).
    struct Watched
    {
        QPointer<QToolButton> button;
        const QObject *key;
    };
    QList<Watched> m_buttons;
    QSet<int> m_allocated;
    int m_currentId = EmptyDocumentId;
    bool m_loadRequested = false;
    bool m_allocationForced = false;
};
