#pragma once

// NOT THERE YET: the project browser, the tree of the scene's objects and their settings pages
// shown in the side panel. This stand-in keeps the calls the main window makes on it (its mode,
// the selected and template objects, the settings requests) so that the window can be built and
// checked before the browser exists; it shows no tree and emits its signals only when told to.
// What it has of the browser is its "Template" page: the template description editor, shown as
// a tab in template mode, which edits the template object it is handed.

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;
class OVTemplateEdit;

QT_BEGIN_NAMESPACE
class QImage;
class QTabWidget;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
} // namespace LTNodes

// The browser of one window, bound to a core it borrows; it owns its pages (the label and the
// template page with its description editor) through Qt parents. The objects it is handed are
// borrowed and remembered by guarded pointers. Interface thread only.
class OVProjectBrowser : public QWidget
{
    Q_OBJECT

public:
    OVProjectBrowser(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

    // Would add the object's row; the stand-in remembers the object (and, as the browser does,
    // forgets the template object being edited). An object that is no template instance leaves
    // the description editor showing nothing.
    void addObject(LTNGObject *object);
    void checkUpdateNodeParameters(LTNodes::Node *node);
    void displayNodeSettings(LTNodes::Node *node);
    void dynamicObjectSettingsFor(LTNGObject *object);
    // The browser copies what it keeps of the image; the stand-in keeps nothing (the caller
    // deletes the image).
    void materialPreviewRendered(LTNGObject *object, QImage *image);
    void nodeAboutToBeDeleted(LTNodes::Node *node);
    // Makes the object the current row without emitting; null clears it.
    void setSelectedObject(LTNGObject *object);
    // The template object being edited; the description editor shows it.
    void setTemplateObject(LTNGObject *object);
    // 0 project mode, 1 template mode (the "Template" tab is there only in template mode, and
    // becomes current when the mode is entered).
    void switchToMode(int mode);
    int mode() const { return m_mode; }
    // The object of the current row, or null.
    LTNGObject *currentObject() const;
    LTNGObject *templateObject() const;
    // The remembered objects that still exist.
    QList<LTNGObject *> objects() const;
    // Forwarded to the description editor, which sets its save button.
    void templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ);

    // The description editor (on the page templateTabPage) and the tabs.
    OVTemplateEdit *templateEditor() const { return m_templateEditor; }
    QWidget *templateTabPage() const { return m_templateTabPage; }
    QTabWidget *tabWidget() const { return m_tabWidget; }

    // Every call above, in order, as "name(argument)" ("switchToMode(1)", "setSelectedObject",
    // ...); objects are not named, only the call.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

public slots:
    void setObjectName(LTNGObject *object);

signals:
    void selectedObjectChanged(LTNGObject *object);
    void addToSelectedObjects(LTNGObject *object);
    void removeFromSelectedObjects(LTNGObject *object);
    void moveObject(LTNGObject *moved, LTNGObject *newParent);
    void objectLockStatusChanged(bool locked, LTNGObject *object);
    void showContextMenu(QPoint position);
    // Also relays the description editor's announcements.
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core;
    QTabWidget *m_tabWidget = nullptr;
    QWidget *m_templateTabPage = nullptr;
    OVTemplateEdit *m_templateEditor = nullptr;
    int m_mode = 0;
    // Guarded: the scene deletes its objects without telling the browser first.
    QPointer<LTNGObject> m_currentObject;
    QPointer<LTNGObject> m_templateObject;
    QList<QPointer<LTNGObject>> m_objects;
    QStringList m_calls;
};
