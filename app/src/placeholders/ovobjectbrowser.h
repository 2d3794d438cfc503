#pragma once

// NOT THERE YET: the object template browser. This stand-in holds the tree that the template
// store fills with one row per object template, and keeps the calls the main window makes on it
// (template mode, filter, refreshes) so that the window can be built and checked before the
// browser exists. It shows no tree of its own and emits its signals only when told to.

#include <QStringList>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

QT_BEGIN_NAMESPACE
class QTreeWidget;
QT_END_NAMESPACE

// The browser of one window, bound to a core it borrows. It owns its tree (a hidden child); the
// rows in it belong to the template instances that the store gives them to. Interface thread
// only.
class OVObjectBrowser : public QWidget
{
    Q_OBJECT

public:
    OVObjectBrowser(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }
    QTreeWidget *objectBrowserTreeWidget() const { return m_tree; }

    void applyFilter();
    void clear();
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);
    // True while the browser serves template editing rather than the scene.
    void setTemplateMode(bool on);
    bool templateMode() const { return m_templateMode; }
    // The object instance of the template of the tree's current row (role 257 holds the
    // template's uuid), or null when no row is current or the template is not in the core's
    // store.
    LTNGObject *selectedObject() const;

    // Every call above but selectedObject, in order, as "name" or "name(argument)"
    // ("setTemplateMode(true)", "applyFilter", ...).
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

signals:
    void instantiateObjectTemplateAtCenter(LTTemplate *templ);
    void templateHasBeenSelected(LTTemplate *templ);

private:
    OVCore *m_core;
    QTreeWidget *m_tree;
    bool m_templateMode = false;
    QStringList m_calls;
};
