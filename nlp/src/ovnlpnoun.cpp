/*
 * Stores what the parser and scripts record on a noun and resolves references between nouns.
 * Object queries walk the reference graph through collectNounObjects; nounObject and nodeGraphList
 * build on that result. Embedding queries follow the single referenceTo chain through embeddingEnd
 * instead, ignoring the reference list. Both walks remember visited nouns, since references may
 * form cycles.
 */
#include "ovnlpnoun.h"

#include "ovnlpmaterial.h"

#include "ltf_ngobject.h"

#include "nglists.h"
#include "ngnodegraph.h"

#include <QSet>

void OVNLPExtensionPosition::setPosX(float value)
{
    posX = value;
    posXValid = true;
    // Clearing the other form keeps value and range exclusive; the last call on an axis wins. The
    // old bounds stay stored but no longer count.
    rangeXValid = false;
}

void OVNLPExtensionPosition::setPosY(float value)
{
    posY = value;
    posYValid = true;
    rangeYValid = false;
}

void OVNLPExtensionPosition::setPosZ(float value)
{
    posZ = value;
    posZValid = true;
    rangeZValid = false;
}

void OVNLPExtensionPosition::setRangeX(float min, float max)
{
    rangeMinX = min;
    rangeMaxX = max;
    rangeXValid = true;
    posXValid = false;
}

void OVNLPExtensionPosition::setRangeY(float min, float max)
{
    rangeMinY = min;
    rangeMaxY = max;
    rangeYValid = true;
    posYValid = false;
}

void OVNLPExtensionPosition::setRangeZ(float min, float max)
{
    rangeMinZ = min;
    rangeMaxZ = max;
    rangeZValid = true;
    posZValid = false;
}

void OVNLPExtensionRotation::setRotationX(float angle)
{
    rotationX = angle;
    rotationXValid = true;
}

void OVNLPExtensionRotation::setRotationY(float angle)
{
    rotationY = angle;
    rotationYValid = true;
}

void OVNLPExtensionRotation::setRotationZ(float angle)
{
    rotationZ = angle;
    rotationZValid = true;
}

OVNLPNoun::OVNLPNoun(OVNLPInstance *instance)
    : m_instance(instance)
{ }

OVNLPNoun::~OVNLPNoun()
{
    // A record may be the key of several entries (one per adjective that chose it): delete each
    // distinct record once.
    const QList<OVNLPMaterial *> records = m_materials.uniqueKeys();
    for (OVNLPMaterial *record : records)
        delete record;
}

void OVNLPNoun::setStartPos(int position)
{
    m_startPos = position;
    // This discards any earlier widening of the attribute start, so set the token range before
    // widening.
    m_attributeStartPos = position;
}

void OVNLPNoun::setEndPos(int position)
{
    m_endPos = position;
    m_attributeEndPos = position;
}

void OVNLPNoun::setAttributeStartPos(int position)
{
    // With the start at 5, a call with 3 lowers it to 3 and a later call with 4 changes nothing.
    if (position < m_attributeStartPos)
        m_attributeStartPos = position;
}

void OVNLPNoun::setAttributeEndPos(int position)
{
    if (position > m_attributeEndPos)
        m_attributeEndPos = position;
}

void OVNLPNoun::setNounTemplate(LTTemplate *nounTemplate)
{
    m_nounTemplate = nounTemplate;
    // The context keeps its own template pointer for variable lookups, so both must change
    // together.
    instanceContext.contextTemplate = nounTemplate;
}

QList<LTNGObject *> OVNLPNoun::nounObjects() const
{
    // A noun of its own objects answers with them, without a walk.
    if (m_isReferenceToAnotherNounsChildObject || !m_isReferenceTo || !m_referenceTo)
        return m_objects;
    QSet<const OVNLPNoun *> visited;
    QList<LTNGObject *> objects;
    collectNounObjects(visited, objects);
    return objects;
}

void OVNLPNoun::collectNounObjects(
    QSet<const OVNLPNoun *> &visited, QList<LTNGObject *> &objects) const
{
    // Depth first, each reference list in order, with a stack of its own: a chain of references
    // of any length is followed in constant stack depth. The stack holds the nouns still to be
    // visited, the next one last.
    QList<const OVNLPNoun *> stack {this};
    while (!stack.isEmpty()) {
        const OVNLPNoun *noun = stack.takeLast();
        // A noun can be on the stack more than once before its first visit, so the test belongs
        // here, when it is taken off.
        if (visited.contains(noun))
            continue;
        visited.insert(noun);
        if (noun->m_isReferenceToAnotherNounsChildObject || !noun->m_isReferenceTo
            || !noun->m_referenceTo) {
            objects.append(noun->m_objects);
            continue;
        }
        if (noun->m_referenceList.isEmpty()) {
            stack.append(noun->m_referenceTo);
            continue;
        }
        // Pushed in reverse because the last entry is taken first: for A, B the stack ends with A,
        // whose whole subtree is finished before B. A list holding just null entries contributes
        // no objects and does not fall back to m_referenceTo.
        for (int i = noun->m_referenceList.size() - 1; i >= 0; --i) {
            if (const OVNLPNoun *reference = noun->m_referenceList.at(i))
                stack.append(reference);
        }
    }
}

LTNGObject *OVNLPNoun::nounObject() const
{
    const QList<LTNGObject *> objects = nounObjects();
    return objects.isEmpty() ? nullptr : objects.first();
}

VEDoriro::NGNodeGraphList *OVNLPNoun::nodeGraphList() const
{
    auto *list = new VEDoriro::NGNodeGraphList;
    const QList<LTNGObject *> objects = nounObjects();
    // A null object still gets a wrapper, over a null graph, so list indexes match those of
    // nounObjects().
    for (LTNGObject *object : objects)
        list->append(new VEDoriro::NGNodeGraph(object ? object->nodeGraph() : nullptr));
    return list;
}

const OVNLPNoun *OVNLPNoun::embeddingEnd() const
{
    QSet<const OVNLPNoun *> visited;
    const OVNLPNoun *noun = this;
    visited.insert(noun);
    // In a cycle the answer depends on the start: with A and B referring to each other, A ends at
    // B and B ends at A.
    while (noun->m_isReferenceTo && noun->m_referenceTo && !visited.contains(noun->m_referenceTo)) {
        noun = noun->m_referenceTo;
        visited.insert(noun);
    }
    return noun;
}

OVNLPNoun *OVNLPNoun::embeddedInNoun() const
{
    return embeddingEnd()->m_embeddedInNoun;
}

void OVNLPNoun::setEmbeddedInNoun(OVNLPNoun *noun)
{
    // The walk is const because the getter shares it; the cast lets the setter write to the same
    // end noun that embeddedInNoun() reads.
    const_cast<OVNLPNoun *>(embeddingEnd())->m_embeddedInNoun = noun;
}

void OVNLPNoun::addMaterial(OVNLPMaterial *material, LTAdjective *adjective)
{
    // The multi-map keeps one entry per call, so a material chosen by two adjectives appears twice
    // under one key.
    m_materials.insert(material, adjective);
}
