#pragma once

#include <QPointer>

class LTNGObject;

namespace LTNodes {
class Node;
}

// The script type "Transform": the "position", "scale" and "rotation" float groups of one node,
// copied out when made and written back by applyChanges. Scripts change the nine values; the node
// sees them only when the entry point that ran the script applies the transform.
//
// Ownership: reference counted, starting at 1 for the object that handed it out (OVNLPObject
// keeps it in its list); a script handle adds a reference, and the transform deletes itself when
// the last one goes, so a handle a script kept never points at freed memory. The node is not
// owned and may go while the transform lives: a transform made for the object's graph checks,
// before writing, that its node is still in that graph. Interface thread only.
class OVNLPTransform
{
public:
    // Reads the three groups of node (a group it lacks reads 0). owner: the scene object whose
    // graph must still hold the node when the values are written back; without owner they are
    // written to node as it stands.
    explicit OVNLPTransform(LTNodes::Node *node, LTNGObject *owner = nullptr);

    OVNLPTransform(const OVNLPTransform &) = delete;
    OVNLPTransform &operator=(const OVNLPTransform &) = delete;

    // Writes the nine values into the node's "position", "scale" and "rotation", in that order.
    // Nothing when the owner is gone or its graph (sub-graphs included) no longer holds the node
    // with the uid it had when the transform was made.
    void applyChanges();

    // The node the values were read from; not to be dereferenced once it may have gone.
    LTNodes::Node *node() const { return m_node; }

    void addRef() { ++m_refCount; }
    void release();

    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleZ = 0.0f;
    float rotX = 0.0f;
    float rotY = 0.0f;
    float rotZ = 0.0f;

private:
    ~OVNLPTransform() = default;
    // The node, looked up again in the owner's graph; null when it is no longer there.
    LTNodes::Node *liveNode() const;

    LTNodes::Node *m_node;
    int m_uid = -1;
    bool m_checkOwner = false;
    QPointer<LTNGObject> m_owner;
    int m_refCount = 1;
};
