#pragma once

// NOT THERE YET: the project browser, the tree of the scene's objects and their settings pages
// shown in the side panel. This stand-in keeps the calls the main window makes on it (its mode,
// the selected and template objects, the settings requests) so that the window can be built and
// checked before the browser exists; it shows no tree and emits its signals only when told to.

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
} // namespace LTNodes

// The browser of one window, bound to a core it borrows; it owns nothing but its label. The
// objects it is handed are borrowed and remembered by guarded pointers. Interface thread only.
class OVProjectBrowser : public QWidget
{
    Q_OBJECT

public:
    OVProjectBrowser(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

    // Would add the object's row; the stand-in remembers the object (and, as the browser does,
    // forgets the template object being edited).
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
    void setTemplateObject(LTNGObject *object);
    // 0 project mode, 1 template mode.
    void switchToMode(int mode);
    int mode() const { return m_mode; }
    // The object of the current row, or null.
    LTNGObject *currentObject() const;
    LTNGObject *templateObject() const;
    // The remembered objects that still exist.
    QList<LTNGObject *> objects() const;
    void templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ);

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
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

private:
    OVCore *m_core;
    int m_mode = 0;
    // Guarded: the scene deletes its objects without telling the browser first.
    QPointer<LTNGObject> m_currentObject;
    QPointer<LTNGObject> m_templateObject;
    QList<QPointer<LTNGObject>> m_objects;
    QStringList m_calls;
};
