// The operations behind the script type "Noun": what extension scripts ask of a noun's objects
// (boxes, names, counts) and what they do to them (requests kept in the noun for the extension
// engine, and direct changes of the objects' transform nodes).

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_ovnode.h"
#include "nodetransform.h"

#include "ltn_nodegraph.h"

#include "vedorirocore.h"

namespace {

// The first two name float groups on transform nodes. The embedded offsets, the builder uuid and
// the relation key are looked up in a graph's aux data, while REBUILD_COMPONENT goes into a noun's
// flags.
const QString PositionParam = QStringLiteral("position");
const QString RotationParam = QStringLiteral("rotation");
const QString EmbeddedXKey = QStringLiteral("embeddedXPos");
const QString EmbeddedZKey = QStringLiteral("embeddedZPos");
const QString BuilderUuidKey = QStringLiteral("builderUuid");
const QString RebuildComponentFlag = QStringLiteral("REBUILD_COMPONENT");
const QString NounRelationKey = QStringLiteral("Noun...Noun");

// Position modifiers of templates whose objects sit in a face of their host.
constexpr int InsideModifier = 2;
constexpr int SurfaceModifier = 3;

// The size is passed along, so the text needs no terminator and may hold zero bytes.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A float group of node as three values; false (out untouched) without node or parameter.
bool readTriple(LTNodes::Node *node, const QString &name, float (&out)[3])
{
    const float *values = node ? node->paramContainer()->getFloatGroupParam(name) : nullptr;
    if (!values)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = values[axis];
    return true;
}

// Relative: the group += (x, y, z); absolute: the group = (x, y, z); with keepZ the third value
// stays as it is either way. A node without the group stays as it is.
void applyTriple(LTNodes::Node *node, const QString &name, bool relative, float x, float y, float z,
    bool keepZ = false)
{
    // The whole group is read first because it is also written back whole: with keepZ the third
    // value returns unchanged. From (1, 2, 3), a relative (10, 0, 5) with keepZ gives (11, 2, 3),
    // an absolute one (10, 0, 3).
    float values[3];
    if (!readTriple(node, name, values))
        return;
    const float change[3] = {x, y, z};
    for (int axis = 0; axis < (keepZ ? 2 : 3); ++axis)
        values[axis] = relative ? values[axis] + change[axis] : change[axis];
    node->paramContainer()->setFloatGroupParam(name, values);
}

// The first entry of an object list, or null.
LTNGObject *firstOf(const QList<LTNGObject *> &objects)
{
    return objects.isEmpty() ? nullptr : objects.first();
}

} // namespace

std::string OVNLPNoun::extension_name() const
{
    LTNGObject *object = nounObject();
    return object ? object->name().toUtf8().toStdString() : std::string();
}

// A single object is measured at one chosen node, and its box is returned even when flat. With
// several objects the boxes compete by volume. No objects, a null single object or a node without
// geometry give a default box.
OVNLPExtensionBBox OVNLPNoun::extension_bbox() const
{
    const QList<LTNGObject *> objects = nounObjects();
    if (objects.size() == 1) {
        LTNGObject *object = objects.first();
        if (!object)
            return OVNLPExtensionBBox();
        // The master transform found for the box comes first. Without one, a Camera template is
        // measured at the object's last node and everything else at its local transform.
        LTNodes::Node *node = OVNLPUtilities::findBBoxMasterTransform(object->nodeGraph());
        if (!node) {
            const bool camera = m_nounTemplate && m_nounTemplate->name() == QLatin1String("Camera");
            node = camera ? object->lastNode() : object->localTransform();
        }
        LTTracer::BaseGeometricNode *geometric = OVNLPUtilities::geometryOf(node);
        return geometric ? OVNLPExtensionBBox(OVNLPUtilities::worldBox(geometric))
                         : OVNLPExtensionBBox();
    }
    // Several objects: the largest one stands for the noun; the first of equal volumes wins and
    // flat or empty boxes never do.
    OVNLPExtensionBBox result;
    float largest = 0.0f;
    for (LTNGObject *object : objects) {
        if (!object)
            continue;
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(object);
        const float volume = box.volume();
        if (volume > largest) {
            largest = volume;
            result = OVNLPExtensionBBox(box);
        }
    }
    return result;
}

// Takes the box from extension_bbox() and, when the object is turned by roughly a quarter about z,
// exchanges x and y in both corners. At 90 degrees a box from (0, 0, 0) to (4, 2, 1) becomes (0,
// 0, 0) to (2, 4, 1).
OVNLPExtensionBBox OVNLPNoun::extension_unrotatedBBox() const
{
    const OVNLPExtensionBBox measured = extension_bbox();
    VAZevir::BoundingBox box;
    box[0] = VAZevir::Point(measured.minX, measured.minY, measured.minZ);
    box[1] = VAZevir::Point(measured.maxX, measured.maxY, measured.maxZ);

    const QList<LTNGObject *> objects = nounObjects();
    // Only a lone object has one rotation to undo. With several, or none, the box goes out as
    // measured.
    if (objects.size() != 1 || !objects.first())
        return OVNLPExtensionBBox(box);
    LTNodes::Node *last = objects.first()->lastNode();
    if (!dynamic_cast<LTTracer::NodeTransform *>(last))
        return OVNLPExtensionBBox(box);

    // The zeros matter: readTriple leaves the array alone when the transform has no rotation
    // group, and the test below then sees an unturned node.
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    readTriple(last, RotationParam, rotation);
    if (rotation[0] == 0.0f && rotation[1] == 0.0f && rotation[2] == 0.0f) {
        // An unturned output transform may feed the transform that carries the turn (a master
        // transform); the last one it feeds wins.
        const QList<LTNodes::Node *> fed = last->connectedNodes(0u, ~0u);
        for (LTNodes::Node *node : fed) {
            if (dynamic_cast<LTTracer::NodeTransform *>(node))
                readTriple(node, RotationParam, rotation);
        }
    }
    const float z = rotation[2];
    // The bounds are strict: 90 and -90 exchange the axes, while 0, 45, 135 and 180 keep them.
    // Rotations about x and y play no part here.
    if ((z > 45.0f && z < 135.0f) || (z < -45.0f && z > -135.0f)) {
        for (int corner = 0; corner < 2; ++corner) {
            const float x = box[corner][0];
            box[corner][0] = box[corner][1];
            box[corner][1] = x;
        }
    }
    return OVNLPExtensionBBox(box);
}

// Pairs with extension_restoreMTRotation() through m_savedMasterRotation and
// m_masterRotationSaved. With a master at (0, 0, 90), the first call saves 90 and writes 0, a
// second call still keeps 90, and one restore brings it back. Calls do not nest.
void OVNLPNoun::extension_zeroAndStoreMTRotation()
{
    LTNGObject *object = nounObject();
    LTNodes::Node *master = object ? object->masterTransform() : nullptr;
    if (!master)
        return;
    float rotation[3];
    if (readTriple(master, RotationParam, rotation)) {
        // While a zeroed rotation waits to be restored, the master reads 0: saving again would
        // replace the rotation with zeros and lose it.
        if (!m_masterRotationSaved) {
            for (int axis = 0; axis < 3; ++axis)
                m_savedMasterRotation[axis] = rotation[axis];
            m_masterRotationSaved = true;
        }
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        master->paramContainer()->setFloatGroupParam(RotationParam, zero);
    }
    // The tracer is updated after the parameter is written, and also when the master has no
    // rotation group.
    if (m_instance)
        m_instance->updateTracer();
}

// Restoring clears the saved mark, so a second restore leaves the rotation alone and the next
// zeroing saves afresh. If the master transform is missing, the method returns before that, and
// the saved values wait for a later call.
void OVNLPNoun::extension_restoreMTRotation()
{
    LTNGObject *object = nounObject();
    LTNodes::Node *master = object ? object->masterTransform() : nullptr;
    if (!master)
        return;
    // Nothing saved: writing the initial zeros would wipe the master's rotation.
    if (m_masterRotationSaved) {
        master->paramContainer()->setFloatGroupParam(RotationParam, m_savedMasterRotation);
        m_masterRotationSaved = false;
    }
    if (m_instance)
        m_instance->updateTracer();
}

// Returns -1 when the noun has no template, so callers must allow for that value besides the
// template's own.
int OVNLPNoun::extension_embeddedPosition() const
{
    return m_nounTemplate ? m_nounTemplate->embeddedPosition() : -1;
}

int OVNLPNoun::extension_positionMode() const
{
    return m_nounTemplate ? m_nounTemplate->positionModifier() : -1;
}

// Only records the request. This method and extension_backFacing() write the same two fields, so
// the later call decides both the noun and the side.
void OVNLPNoun::extension_facing(int nounId)
{
    facingNounId = nounId;
    facesBack = false;
}

void OVNLPNoun::extension_backFacing(int nounId)
{
    facingNounId = nounId;
    facesBack = true;
}

// The index counts in m_objects. An index out of range or a null entry gives a default box.
OVNLPExtensionBBox OVNLPNoun::extension_objectBBox(int index) const
{
    if (index < 0 || index >= m_objects.size() || !m_objects.at(index))
        return OVNLPExtensionBBox();
    return OVNLPExtensionBBox(OVNLPUtilities::getObjectBBox(m_objects.at(index)));
}

// Writes one coordinate straight into the object's last node. The axis is not checked and must be
// 0, 1 or 2, as the three callers below pass it.
void OVNLPNoun::setObjectPosition(int index, int axis, float value)
{
    const QList<LTNGObject *> objects = nounObjects();
    if (index < 0 || index >= objects.size())
        return;
    // The noun's own request for this axis is withdrawn, since the position is set directly here.
    // This happens for a valid index even if the object has no position group, but not for an
    // index out of range.
    bool *requested[3] = {
        &extensionPosition.posXValid, &extensionPosition.posYValid, &extensionPosition.posZValid};
    *requested[axis] = false;
    LTNGObject *object = objects.at(index);
    LTNodes::Node *last = object ? object->lastNode() : nullptr;
    float position[3];
    // The values read are not used. The call tests that the node exists and has a position group
    // before one component of it is set.
    if (readTriple(last, PositionParam, position))
        last->paramContainer()->setFloatParam(PositionParam, value, axis);
}

void OVNLPNoun::extension_setObjectPosX(int index, float value)
{
    setObjectPosition(index, 0, value);
}

void OVNLPNoun::extension_setObjectPosY(int index, float value)
{
    setObjectPosition(index, 1, value);
}

void OVNLPNoun::extension_setObjectPosZ(int index, float value)
{
    setObjectPosition(index, 2, value);
}

// Finds the noun to flag when a component must be rebuilt. A noun whose first object is the
// component, or is a builder object directly holding it, is preferred; only if there is none does
// the search climb through the enclosing graphs. Returns null if both fail, or without instance or
// component.
OVNLPNoun *OVNLPNoun::componentOwner(LTNodes::NodeGraph *component) const
{
    if (!m_instance || !component)
        return nullptr;
    const QList<OVNLPNoun *> &nouns = m_instance->nouns();
    OVNLPNoun *owner = nullptr;
    for (OVNLPNoun *noun : nouns) {
        LTNGObject *first = noun ? firstOf(noun->m_objects) : nullptr;
        if (!first)
            continue;
        if (first->nodeGraph() == component) {
            owner = noun;
            // The search goes on after a match, so the last matching noun in the list wins. The
            // break further down likewise ends only the search among one noun's children.
            continue;
        }
        // A builder template's object holds the component graphs it built as direct children.
        if (noun->m_nounTemplate && noun->m_nounTemplate->useInstanceBuilderXML()) {
            const QList<LTNGObject *> children = first->getChildObjectList(false);
            for (LTNGObject *child : children) {
                if (child && child->nodeGraph() == component) {
                    owner = noun;
                    break;
                }
            }
        }
    }
    if (owner)
        return owner;
    // No noun made the component: the nearest enclosing template object's noun rebuilds it.
    for (LTNodes::NodeGraph *graph = component; graph && graph != graph->topLevelGraph();
         graph = graph->parentGraph()) {
        LTNGObject *object = LTNGObject::objectOf(graph);
        if (!object || object->basedOnTemplateUuid().isEmpty())
            continue;
        for (OVNLPNoun *noun : nouns) {
            LTNGObject *first = noun ? firstOf(noun->m_objects) : nullptr;
            if (first && first->nodeGraph() == graph)
                owner = noun;
        }
        if (owner)
            return owner;
    }
    return nullptr;
}

// Moves every object of the noun in one of two ways: by changing the position of its last node,
// or, for embedded objects, by changing stored offsets and asking for a rebuild.
void OVNLPNoun::extension_move(bool relative, float x, float y, float z)
{
    const QList<LTNGObject *> objects = nounObjects();
    LTNGObject *first = firstOf(objects);
    LTNodes::NodeGraph *component
        = first && first->nodeGraph() ? first->nodeGraph()->parentGraph() : nullptr;
    const int modifier = m_nounTemplate ? m_nounTemplate->positionModifier() : -1;
    // The modifier alone is not enough: the graph around the first object must also carry a
    // builder uuid. The answer found for the first object is then used for all of them.
    const bool embedded = (modifier == InsideModifier || modifier == SurfaceModifier) && component
        && component->graphAuxData().contains(BuilderUuidKey);

    for (LTNGObject *object : objects) {
        if (!object)
            continue;
        if (!embedded) {
            applyTriple(
                object->lastNode(), PositionParam, relative, x, y, z, m_extensionKeepsHeight);
            continue;
        }
        // The builder places embedded objects by their offsets on the face; y has no meaning
        // there.
        LTNodes::NodeGraph *graph = object->nodeGraph();
        if (!graph)
            continue;
        // This must stay a reference, because the inserts below have to reach the graph's own map.
        QMap<QString, QVariant> &aux = graph->graphAuxData();
        // A missing offset counts as 0. With 1.5 stored, a move by 0.5 gives 2.0 if relative and
        // 0.5 if absolute; with nothing stored both give 0.5.
        float embeddedX = aux.value(EmbeddedXKey, 0.0f).toFloat();
        float embeddedZ = aux.value(EmbeddedZKey, 0.0f).toFloat();
        embeddedX = relative ? embeddedX + x : x;
        embeddedZ = relative ? embeddedZ + z : z;
        aux.insert(EmbeddedXKey, QVariant(embeddedX));
        aux.insert(EmbeddedZKey, QVariant(embeddedZ));
        // Here the offsets are only stored, and no transform is touched. The flag on the owning
        // noun carries the request for the rebuild; without an owner the offsets are kept but no
        // flag is set.
        if (OVNLPNoun *owner = componentOwner(component))
            owner->flags.insert(RebuildComponentFlag, 1);
    }
}

// Turns only the object that nounObject() returns, whereas extension_move() goes through all of
// them. Relative angles are added without wrapping: 350 plus 20 is stored as 370.
void OVNLPNoun::extension_rotate(bool relative, float x, float y, float z)
{
    LTNGObject *object = nounObject();
    if (object)
        applyTriple(object->lastNode(), RotationParam, relative, x, y, z);
}

// Remembers, per axis, which noun the coming position value refers to; scriptPosRelativeNoun()
// reads it back. In looking-at mode the earlier reference stays, though the setters still write
// their value to activePosition(). The axis must be 0 to 2.
void OVNLPNoun::notePositionRequest(int axis)
{
    if (!m_extensionLookingAtMode)
        m_posRelativeTo[axis] = relationNoun;
}

void OVNLPNoun::extension_setPosX(float value)
{
    notePositionRequest(0);
    activePosition().setPosX(value);
}

void OVNLPNoun::extension_setPosY(float value)
{
    notePositionRequest(1);
    activePosition().setPosY(value);
}

void OVNLPNoun::extension_setPosZ(float value)
{
    notePositionRequest(2);
    activePosition().setPosZ(value);
}

// Follows the same path as the single values: note the reference for the axis, then store. The
// bounds are passed on in the order given, with no check here that min is below max.
void OVNLPNoun::extension_setRangeX(float min, float max)
{
    notePositionRequest(0);
    activePosition().setRangeX(min, max);
}

void OVNLPNoun::extension_setRangeY(float min, float max)
{
    notePositionRequest(1);
    activePosition().setRangeY(min, max);
}

void OVNLPNoun::extension_setRangeZ(float min, float max)
{
    notePositionRequest(2);
    activePosition().setRangeZ(min, max);
}

// Connects the named terminal of this noun's last node to "in" on the other noun's last node.
// Nothing happens unless both nouns have an object.
void OVNLPNoun::extension_addPositionDependency(const std::string &terminalName, OVNLPNoun *other)
{
    LTNGObject *object = nounObject();
    LTNGObject *target = other ? other->nounObject() : nullptr;
    if (!object || !target)
        return;
    // This has to come before lastNode() is asked for: a node fetched earlier might no longer be
    // the last one once the object has been prepared.
    if (!object->masterTransform())
        OVNLPUtilities::prepareNounForEmbedding(m_instance, this);
    LTNodes::Node *last = object->lastNode();
    LTNodes::Node *targetLast = target->lastNode();
    if (!last || !targetLast)
        return;
    const QString name = fromUtf8(terminalName);
    last->connect(name, targetLast, QStringLiteral("in"));
    static const char *const axes[3][2]
        = {{"posX", "overridePosX"}, {"posY", "overridePosY"}, {"posZ", "overridePosZ"}};
    // Only the three position terminals have an override switch: connecting "posY" also sets
    // overridePosY to 1. Any other terminal name is connected without further changes.
    for (const auto &axis : axes) {
        if (name == QLatin1String(axis[0]))
            last->paramContainer()->setIntParam(QLatin1String(axis[1]), 1);
    }
}

// Plain flags carry the value 0. They share one container, and so one set of names, with the text
// flags below and the rebuild flag set by extension_move().
void OVNLPNoun::extension_addFlag(const std::string &name)
{
    flags.insert(fromUtf8(name), 0);
}

void OVNLPNoun::extension_addFlagString(const std::string &name, const std::string &value)
{
    flags.insert(fromUtf8(name), fromUtf8(value));
}

// Looks the name up among the engine's noun-to-noun extensions and stores the uuid of the match,
// not the name. If several share the name the last one counts; an unknown name leaves the aux data
// as it was.
void OVNLPNoun::extension_setNounRelationExtension(const std::string &name)
{
    LTNGObject *object = nounObject();
    OVNLPExtensionEngine *engine = m_instance ? m_instance->extensionEngine() : nullptr;
    if (!object || !object->nodeGraph() || !engine)
        return;
    const QString wanted = fromUtf8(name);
    const QList<OVNLPExtension *> extensions = engine->extensionList();
    OVNLPExtension *chosen = nullptr;
    for (OVNLPExtension *extension : extensions) {
        if (extension && extension->type() == OVNLPExtension::NounNoun
            && extension->name() == wanted)
            chosen = extension;
    }
    if (chosen)
        object->nodeGraph()->graphAuxData().insert(NounRelationKey, chosen->uuid());
}

void OVNLPNoun::extension_addFloatVariable(const std::string &name, float value)
{
    instanceContext.variables.insert(fromUtf8(name), QVariant(value));
}

// Gives the noun noted by notePositionRequest() for this axis, which must be 0 to 2. Without one a
// script exception is raised, and should that call return, the caller receives null.
OVNLPNoun *OVNLPNoun::scriptPosRelativeNoun(int axis) const
{
    OVNLPNoun *noun = m_posRelativeTo[axis];
    if (!noun) {
        const char *const messages[3] = {"No noun the X position is relative to",
            "No noun the Y position is relative to", "No noun the Z position is relative to"};
        VEDoriro::raiseScriptException(messages[axis]);
    }
    return noun;
}
