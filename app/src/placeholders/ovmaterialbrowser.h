#pragma once

// NOT THERE YET: the material template browser. This stand-in holds the tree that the template
// store fills with one row per material template and keeps the calls the main window makes on it,
// so that the window can be built and checked before the browser exists. It shows no tree of its
// own and emits its signal only when told to.

#include <QStringList>
#include <QWidget>

class LTTemplate;
class OVCore;

QT_BEGIN_NAMESPACE
class QTreeWidget;
QT_END_NAMESPACE

// The browser of one window; the core is borrowed. It owns its tree (a hidden child); the rows
// in it belong to the template instances that the store gives them to. Interface thread only.
class OVMaterialBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit OVMaterialBrowser(QWidget *parent = nullptr);

    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    QTreeWidget *materialBrowserTreeWidget() const { return m_tree; }

    // Would rebuild the list of default material adjectives.
    void addDefaultAdjectives();
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

    // Every call above, in order, by name ("setCore", "addDefaultAdjectives", ...).
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

signals:
    void templateHasBeenSelected(LTTemplate *templ);

private:
    OVCore *m_core = nullptr;
    QTreeWidget *m_tree;
    QStringList m_calls;
};
