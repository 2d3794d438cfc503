#pragma once

// The hooks that carry a node's view state (its place and colour in the graph view, whether its
// preview and terminal list are unfolded, the template its object was made from) between the aux
// data of its parameter container and its element in node-graph XML, and that report the
// progress of long graph loads and stores.
//
// Installation: build a hook-state object on the stack, register the free function below on the
// graph with a scoped LTNodes::NodeGraphStoreCallback or LTNodes::NodeGraphLoadCallback whose user
// data is that object, run the store or load and let the registration go out of scope. The graph
// also calls the hooks of its enclosing graphs, so a hook on the root scene graph sees every
// nested object graph.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

class OVCore;
class OVProgressDialog;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The state of one store or load with view-state hooks: the core (to find the scene object of a
// graph), whether a template record is written and into which graph, and the optional progress
// dialog (borrowed; it must outlive the operation). A plain value that serves one operation and
// is discarded with it. Interface thread only; nothing is locked.
class OVNodeGraphIOCallbacks
{
public:
    // storeTemplate: write the template record of the first qualifying graph while storing.
    // objectTemplate: that graph is an object's own root object graph (on) or a material graph
    // (off). Neither flag matters while loading.
    OVNodeGraphIOCallbacks(OVCore *core, bool storeTemplate, bool objectTemplate);

    // The dialog that shows the progress (null: none) and the total the count is reported against.
    void setProgressDialog(OVProgressDialog *dialog, int nodeCount);

    // Called for every stored node (node set, element the node's) and once per stored graph after
    // its nodes (node null, element the graph's).
    void xmlStoreCallback(QDomDocument &document, QDomElement &element,
        const LTNodes::NodeGraph *graph, const LTNodes::Node *node);
    // Called once per loaded graph before its nodes (node null, element the graph's) and after
    // each node has read its own state.
    void xmlLoadCallback(
        LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element);

    // State, for the callers that report progress themselves and for tests.
    bool templateStored() const { return m_templateStored; }
    double count() const { return m_count; }
    double nodeCount() const { return m_nodeCount; }

private:
    OVCore *m_core;
    bool m_storeTemplate;
    bool m_objectTemplate;
    bool m_templateStored = false;
    OVProgressDialog *m_progressDialog = nullptr;
    double m_count = 0.0;
    double m_nodeCount = 0.0;
};

// The load-progress hook of a template graph that is read on first use: counts hook calls and
// reports the status text and fraction to the core's global status observer (the main window);
// without one it only counts. Reads no view state. A plain value that serves one load. Interface
// thread only.
class OVNodeGraphGlobalProgress
{
public:
    explicit OVNodeGraphGlobalProgress(OVCore *core);

    void xmlLoadCallback(
        LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element);

    double count() const { return m_count; }
    double nodeCount() const { return m_nodeCount; }

private:
    OVCore *m_core;
    double m_count = 0.0;
    double m_nodeCount = 0.0;
};

// The hook functions registered on graphs; userData is the hook-state object above
// (OVNodeGraphIOCallbacks for the first two, OVNodeGraphGlobalProgress for the third). Null user
// data does nothing.
void xmlStoreCallback(const LTNodes::NodeGraph *graph, const LTNodes::Node *node,
    QDomDocument &document, QDomElement &element, void *userData);
void xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *userData);
// The node graph view writes how it lays a node out (place, colour, unfolded parts) into the
// node whenever it shows it. A scene read back from element and shown anew thus gains a layout
// for nodes that had none when it was stored: this takes it from every node of graph (found by
// uid) whose element in element's tree carries none, so that the scene stores as it was stored.
void forgetLayoutNotStored(LTNodes::NodeGraph *graph, const QDomElement &element);
// The same for a scene kept as it was (its nodes themselves) and shown anew: the nodes of nodes'
// trees that carry no layout, and the layout taken from such nodes again.
QList<LTNodes::Node *> nodesWithoutLayout(const QList<LTNodes::Node *> &nodes);
void forgetLayout(const QList<LTNodes::Node *> &nodes);
void xmlLoadCallbackGlobalStatus(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *userData);
