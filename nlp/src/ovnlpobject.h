#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <string>

class LTNGObject;
class OVNLPInstance;
class OVNLPTransform;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The script type "Object": one scene object as a transform script or a template instance script
// sees it, with the transforms handed out for its nodes in the order handed out.
//
// Ownership: reference counted, starting at 1 for the entry point that makes it; a script handle
// adds a reference, and the object deletes itself (letting go of the transforms still listed)
// when the last one goes. The maker therefore ends its use with release(), after applying or
// discarding the transforms, never with delete. The scene object is not owned and is watched: once
// it is gone the name is empty and the methods do nothing. Interface thread only.
class OVNLPObject
{
public:
    // object may be null (a template instance whose object is not made yet). instance: the parse
    // whose nouns list the object; null stands for the parse whose script host is current.
    explicit OVNLPObject(LTNGObject *object, OVNLPInstance *instance = nullptr);

    OVNLPObject(const OVNLPObject &) = delete;
    OVNLPObject &operator=(const OVNLPObject &) = delete;

    void addRef() { ++m_refCount; }
    void release();

    // The scene object, null once it is gone.
    LTNGObject *object() const;

    // "string name( void )": the scene object's name as UTF-8; empty once it is gone.
    std::string name() const;
    // The first node named name (exactly) of graph, depth first in node order; a graph whose own
    // name matches comes before its content. Null when none (or no graph).
    static LTNodes::Node *findNodeByName(LTNodes::NodeGraph *graph, const QString &name);
    // "Transform& findTransformByName( string )": a new transform of the first node of that name
    // in the object's graph, appended to the list and returned. No such node (or no object): null,
    // after raising the script exception "No node named \"<name>\"" on the running script.
    OVNLPTransform *findTransformByName(std::string name);
    // "void deleteChildObject( string )": deletes the first child object, at any depth (parents
    // before their children), whose name equals name; it and the objects nested in it first leave
    // the object lists of every noun of the parse. Nothing when none matches or the object is gone.
    void deleteChildObject(std::string name);

    // The transforms handed out, first obtained first (the list keeps one reference to each).
    QList<OVNLPTransform *> transforms() const { return m_transforms; }
    // Writes back each listed transform in the order obtained (a later one for the same node
    // last; one whose node has left the graph is skipped) and lets go of them all.
    void applyTransforms();
    // Lets go of every listed transform without writing it back.
    void discardTransforms();

private:
    ~OVNLPObject();

    QPointer<LTNGObject> m_object;
    OVNLPInstance *m_instance;
    QList<OVNLPTransform *> m_transforms;
    int m_refCount = 1;
};
