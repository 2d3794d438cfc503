/*
 * Gives scripts a counted handle on one object: its name, the transforms found by node name in its
 * graph, and the removal of child objects. Each transform handed out is kept in m_transforms until
 * applyTransforms() applies and releases it or discardTransforms() only releases it. The
 * destructor takes the discarding path, so applyTransforms() has to run before the last release().
 */
#include "ovnlpobject.h"

#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript_p.h"
#include "ovnlptransform.h"

#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "vedorirocore.h"

OVNLPObject::OVNLPObject(LTNGObject *object, OVNLPInstance *instance)
    : m_object(object)
    , m_instance(instance)
{ }

OVNLPObject::~OVNLPObject()
{
    discardTransforms();
}

void OVNLPObject::release()
{
    // The object deletes itself here, so it must live on the heap and not be used after the last
    // release.
    if (--m_refCount == 0)
        delete this;
}

LTNGObject *OVNLPObject::object() const
{
    return m_object.data();
}

std::string OVNLPObject::name() const
{
    return m_object ? m_object->name().toStdString() : std::string();
}

// Searches depth first: a node is compared before its subgraph, and the subgraph before the next
// node. The first match in that order wins.
LTNodes::Node *OVNLPObject::findNodeByName(LTNodes::NodeGraph *graph, const QString &name)
{
    if (!graph)
        return nullptr;
    const QList<LTNodes::Node *> nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (node->name() == name)
            return node;
        if (LTNodes::NodeGraph *sub = node->toNodeGraph()) {
            if (LTNodes::Node *found = findNodeByName(sub, name))
                return found;
        }
    }
    return nullptr;
}

OVNLPTransform *OVNLPObject::findTransformByName(std::string name)
{
    const QString wanted = QString::fromStdString(name);
    LTNodes::Node *node = m_object ? findNodeByName(m_object->nodeGraph(), wanted) : nullptr;
    if (!node) {
        // The script receives a reference: stop it here rather than let it use nothing.
        const QString message = QStringLiteral("No node named \"%1\"").arg(wanted);
        VEDoriro::raiseScriptException(message.toUtf8().constData());
        return nullptr;
    }
    // Each lookup creates a new transform, even for a node already asked for.
    auto *transform = new OVNLPTransform(node, m_object.data());
    m_transforms.append(transform);
    return transform;
}

void OVNLPObject::deleteChildObject(std::string name)
{
    if (!m_object)
        return;
    const QString wanted = QString::fromStdString(name);
    const QList<LTNGObject *> children = m_object->getChildObjectList(true);
    for (LTNGObject *child : children) {
        if (child->name() != wanted)
            continue;
        // No noun may keep an object that goes with the child.
        QList<LTNGObject *> leaving = child->getChildObjectList(true);
        leaving.prepend(child);
        OVNLPInstance *instance = m_instance ? m_instance : OVNLPScriptHost::currentInstance();
        if (instance) {
            for (OVNLPNoun *noun : qAsConst(instance->nouns())) {
                for (LTNGObject *object : qAsConst(leaving))
                    noun->removeNounObject(object);
            }
        }
        m_object->deleteNode(child->nodeGraph());
        // Only the first match is deleted. Going on would walk a list whose later entries may have
        // gone with the child.
        return;
    }
}

void OVNLPObject::applyTransforms()
{
    // The member list is emptied before the loop, so a nested call could not release the same
    // transform twice.
    const QList<OVNLPTransform *> transforms = m_transforms;
    m_transforms.clear();
    for (OVNLPTransform *transform : transforms) {
        transform->applyChanges();
        transform->release();
    }
}

void OVNLPObject::discardTransforms()
{
    const QList<OVNLPTransform *> transforms = m_transforms;
    m_transforms.clear();
    for (OVNLPTransform *transform : transforms)
        transform->release();
}
