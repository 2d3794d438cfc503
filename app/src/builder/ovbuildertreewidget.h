#pragma once

// The component tree of the house builder tab: a drag source of its own component rows and a
// drop target for them and for Component scripts of the available-components list. A drop never
// changes the tree by itself: it is announced, and the editor restructures document and tree.

#include "ltsv_dropdata.h"

#include <QTreeWidget>

class OVCore;
class OVScript;
class OVScriptEngine;

// The rows the builder's lists drag: the kind text under item data role 256, the key under 257
// ("Insert:Component" with a Component script's uuid, "Component" with a component id).
namespace OVComponentRows {

constexpr int KindRole = LTSceneViewDrop::commandRole;
constexpr int KeyRole = LTSceneViewDrop::dataRole;
extern const QString InsertComponentKind;
extern const QString ComponentKind;

// Fills list (emptied first) with one row per Component script of engine, in the engine's order:
// the script's name, kind "Insert:Component" and its uuid.
void fillScriptRows(QTreeWidget *list, OVScriptEngine *engine);
// The Component script a script row names; null for other rows and scripts no longer there.
OVScript *scriptOfRow(const QTreeWidgetItem *row, OVScriptEngine *engine);

} // namespace OVComponentRows

// The core (for the script store) is a link. What a drag carries is decoded when it enters:
// "Insert:Component" with a script uuid, or "Component" with a component id (roles 256 and 257
// of the item-model drag data). Interface thread only.
class OVBuilderTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OVBuilderTreeWidget(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }

signals:
    void componentScriptDroppedOnItem(QTreeWidgetItem *item, OVScript *script);
    void moveComponent(QTreeWidgetItem *item, int id);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    OVCore *m_core = nullptr;
    // What the last accepted drag carries: a script (id -1), or a component id (script null).
    OVScript *m_draggedScript = nullptr;
    int m_draggedComponentId = -1;
};
