#pragma once

// NOT THERE YET: the node-graph editor tab of the main window. This stand-in holds a node-graph
// view, remembers its core, its dock and the object it was told to show (without showing its
// graph); it builds no node list, renders no preview and never emits.

#include <QPointer>
#include <QWidget>

class LTNGNodeGraphView;
class LTNGObject;
class OVCore;
class OVNodeGraphEditorDock;
class QImage;

// The central node-graph editor. The core, the dock and the selected object are borrowed; the
// graph view is a child widget. Interface thread only.
class OVNodeGraphEditor : public QWidget
{
    Q_OBJECT

public:
    explicit OVNodeGraphEditor(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    void setDock(OVNodeGraphEditorDock *dock) { m_dock = dock; }
    OVNodeGraphEditorDock *dock() const { return m_dock; }

    // The editor's view of the shown graph (never null).
    LTNGNodeGraphView *graphView() const { return m_graphView; }

    // Would rebuild the list of node types; the stand-in has none.
    void refreshNodeList() { }
    // The object whose graph the editor would show (null clears).
    void setSelectedObject(LTNGObject *object);
    LTNGObject *selectedObject() const;
    // Would show a finished material preview; the stand-in keeps nothing of it, so the caller's
    // image may be deleted right after the call.
    void materialPreviewRendered(LTNGObject *material, QImage *image)
    {
        (void)material;
        (void)image;
    }

signals:
    void selectedObjectChanged(LTNGObject *object);
    void objectNameChanged(LTNGObject *object);

private:
    OVCore *m_core = nullptr;
    OVNodeGraphEditorDock *m_dock = nullptr;
    QPointer<LTNGObject> m_selectedObject;
    LTNGNodeGraphView *m_graphView = nullptr;
};
