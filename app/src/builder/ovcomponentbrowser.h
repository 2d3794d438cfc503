#pragma once

// A stand-alone panel that lists the Component scripts of the script store, shows the chosen one
// built on its own in a component preview and its attributes in an attributes editor, where
// they can be tried out: every attribute edit rebuilds the preview at once. Its rows are drag
// sources in the item-model format with the kind "Insert:Component" (role 256) and the script's
// uuid (role 257), as the builder editor's list of available components, so that a component can
// be dragged onto the builder editor's tree. It writes nothing into any document or template.

#include <QWidget>

class OVCore;
class QToolButton;
class QTreeWidgetItem;

namespace Ui {
class OVComponentBrowser;
}

// Owns its form and, through the title bar, the reload button; the core is borrowed. Interface
// thread only.
class OVComponentBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit OVComponentBrowser(QWidget *parent = nullptr);
    ~OVComponentBrowser() override;

    // Binds the browser to a core (once): the preview gets a builder of its own, and the list
    // is filled.
    void setCore(OVCore *core);

public slots:
    // Lists the store's Component scripts again, in store order.
    void updateComponentList();
    // Shows the chosen script's component built alone and its attributes; nothing without an
    // item or when the store no longer holds its script.
    void on_componentsTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    // Rebuilds the preview after an attribute edit.
    void componentAttributeChanged();

private:
    Ui::OVComponentBrowser *ui;
    OVCore *m_core = nullptr;
    QToolButton *m_reloadButton = nullptr;
};
