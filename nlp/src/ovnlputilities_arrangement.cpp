// The seeded random numbers of the text-to-scene engine, the bounding boxes of scene objects and
// nouns, and the random arrangement of a noun's objects of OVNLPUtilities.

#include "ovnlputilities.h"

#include "ovnlpextensionbbox.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_ovnode.h"
#include "lton_transformpath.h"
#include "randomarrange.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_random.h"

#include <QTime>
#include <QUuid>
#include <QtDebug>

namespace {

// The milliseconds of the time of day when the program starts.
unsigned int startSeed()
{
    return static_cast<unsigned int>(QTime::currentTime().msec());
}

// The current seed; the counter advances by one.
unsigned int drawSeed()
{
    return gNlpSeed++;
}

VAZevir::BoundingBox emptyBox()
{
    VAZevir::BoundingBox box;
    box.reset();
    return box;
}

VAZevir::BoundingBox zeroBox()
{
    return VAZevir::BoundingBox(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Point(0.0f, 0.0f, 0.0f));
}

// The world box of the node's geometry, or the empty box.
VAZevir::BoundingBox worldBoxOf(LTNodes::Node *node)
{
    if (LTTracer::BaseGeometricNode *geometry = OVNLPUtilities::geometryOf(node))
        return OVNLPUtilities::worldBox(geometry);
    return emptyBox();
}

// The "rotation" of the object's last node when that is a transform; when it is exactly
// unturned, the rotation of the last transform it feeds instead. False when the last node is no
// transform.
bool lastTransformRotation(LTNGObject *object, float rotation[3])
{
    LTNodes::Node *last = object ? object->lastNode() : nullptr;
    if (!OVNLPUtilities::isTransformNode(last))
        return false;
    last->paramContainer()->getFloatGroupParam(QStringLiteral("rotation"), rotation);
    if (rotation[0] == 0.0f && rotation[1] == 0.0f && rotation[2] == 0.0f) {
        const QList<LTNodes::Node *> fed = last->connectedNodes(0u, ~0u);
        for (LTNodes::Node *node : fed) {
            if (OVNLPUtilities::isTransformNode(node))
                node->paramContainer()->getFloatGroupParam(QStringLiteral("rotation"), rotation);
        }
    }
    return true;
}

bool quarterTurnAboutZ(float angle)
{
    return (angle > 45.0f && angle < 135.0f) || (angle < -45.0f && angle > -135.0f);
}

void exchangeXY(VAZevir::BoundingBox &box)
{
    for (int corner = 0; corner < 2; ++corner) {
        const float x = box[corner][0];
        box[corner][0] = box[corner][1];
        box[corner][1] = x;
    }
}

// A script box as a box of two corners.
VAZevir::BoundingBox cornersOf(const OVNLPExtensionBBox &box)
{
    VAZevir::BoundingBox result;
    result[0] = VAZevir::Point(box.minX, box.minY, box.minZ);
    result[1] = VAZevir::Point(box.maxX, box.maxY, box.maxZ);
    return result;
}

bool isSurfaceNoun(OVNLPNoun *noun)
{
    return noun->nounTemplate() && noun->nounTemplate()->positionModifier() == 3;
}

} // namespace

unsigned int gNlpSeed = startSeed();

bool OVNLPUtilities::isTransformNode(const LTNodes::Node *node)
{
    static const QUuid transformType(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"));
    return node && node->descriptor() && node->descriptor()->uuid == transformType;
}

LTTracer::BaseGeometricNode *OVNLPUtilities::geometryOf(LTNodes::Node *node)
{
    auto *sceneNode = dynamic_cast<LTOVNodes::OVNode *>(node);
    return sceneNode ? static_cast<LTTracer::BaseGeometricNode *>(*sceneNode) : nullptr;
}

int OVNLPUtilities::randomInt(int min, int max)
{
    return VAZevir::UniformRandomGen::uniformInt(drawSeed(), min, max);
}

float OVNLPUtilities::randomFloat(float min, float max)
{
    VAZevir::UniformRandomGen generator(drawSeed(), max - min, min);
    return generator.get();
}

LTNodes::Node *OVNLPUtilities::findBBoxMasterTransform(LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    const QList<LTNodes::Node *> nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (OVNLPUtilities::isTransformNode(node)) {
            if (node->paramContainer()->getIntParam(QStringLiteral("bboxMaster"), 0) != 0)
                return node;
            continue;
        }
        LTNodes::NodeGraph *subGraph = node->toNodeGraph();
        if (!subGraph)
            continue;
        // A group of the same object has no template link of its own; an embedded template
        // object has one and answers for itself.
        LTNGObject *owner = LTNGObject::objectOf(subGraph);
        if (owner && !owner->basedOnTemplateUuid().isEmpty())
            continue;
        if (LTNodes::Node *found = findBBoxMasterTransform(subGraph))
            return found;
    }
    return nullptr;
}

VAZevir::BoundingBox OVNLPUtilities::worldBox(LTTracer::BaseGeometricNode *geometry)
{
    if (OVNLPInstance::boxesMeasured())
        return LTOVNodes::GraphUtils::measureWorldBox(geometry);
    return geometry->worldBox();
}

VAZevir::BoundingBox OVNLPUtilities::getObjectBBox(LTNGObject *object)
{
    if (!object)
        return emptyBox();
    LTNodes::Node *node = findBBoxMasterTransform(object->nodeGraph());
    if (!node)
        node = object->lastNode();
    return worldBoxOf(node);
}

VAZevir::BoundingBox OVNLPUtilities::getUnrotatedObjectBBox(LTNGObject *object)
{
    VAZevir::BoundingBox box = getObjectBBox(object);
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    if (lastTransformRotation(object, rotation) && quarterTurnAboutZ(rotation[2]))
        exchangeXY(box);
    return box;
}

VAZevir::Point OVNLPUtilities::getObjectBBoxSize(LTNGObject *object)
{
    // Without geometry there is nothing to measure: the empty box's extents (-2000000) would be
    // taken for a size by the callers.
    LTTracer::BaseGeometricNode *geometry
        = OVNLPUtilities::geometryOf(object ? object->lastNode() : nullptr);
    if (!geometry)
        return VAZevir::Point(0.0f, 0.0f, 0.0f);
    return getBBoxSize(worldBox(geometry));
}

VAZevir::Point OVNLPUtilities::getBBoxSize(const VAZevir::BoundingBox &box)
{
    return VAZevir::Point(box[1][0] - box[0][0], box[1][1] - box[0][1], box[1][2] - box[0][2]);
}

VAZevir::BoundingBox OVNLPUtilities::getNounBBox(OVNLPNoun *noun, bool local)
{
    LTNGObject *object = noun ? noun->nounObject() : nullptr;
    if (!object)
        return emptyBox();
    return worldBoxOf(local ? object->localTransform() : object->masterTransform());
}

void OVNLPUtilities::randomArrangeNounObjects(OVNLPNoun *noun, OVNLPInstance *instance)
{
    Q_UNUSED(instance)
    if (!noun)
        return;
    const bool surface = isSurfaceNoun(noun);
    const QList<LTNGObject *> objects = noun->nounObjects();
    QList<VAZevir::BoundingBox> boxes;
    for (LTNGObject *object : objects)
        boxes.append(surface ? getUnrotatedObjectBBox(object) : getObjectBBox(object));

    const OVNLPExtensionPosition &request = noun->extensionPosition;
    const bool flagged[3] = {request.rangeXValid, request.rangeYValid, request.rangeZValid};
    const float rangeMin[3] = {request.rangeMinX, request.rangeMinY, request.rangeMinZ};
    const float rangeMax[3] = {request.rangeMaxX, request.rangeMaxY, request.rangeMaxZ};
    VAZevir::Axis axes[3];
    float lo[3];
    float hi[3];
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!flagged[axis])
            continue;
        // A range set while no relationship noun was current has nothing to be relative to: it
        // is taken relative to the origin.
        OVNLPNoun *relative = noun->posRelativeTo()[axis];
        VAZevir::BoundingBox relativeBox = zeroBox();
        if (relative)
            relativeBox = cornersOf(
                surface ? relative->extension_unrotatedBBox() : relative->extension_bbox());
        axes[count] = static_cast<VAZevir::Axis>(axis);
        lo[count] = relativeBox[0][axis] + rangeMin[axis];
        hi[count] = lo[count] + rangeMax[axis];
        ++count;
    }

    const QString position = QStringLiteral("position");
    if (count == 1) {
        const QList<float> moves
            = LTTracer::randomArrange1D(boxes, axes[0], lo[0], hi[0], drawSeed(), true);
        // Only the objects that received a displacement move.
        for (int i = 0; i < objects.size() && i < moves.size(); ++i) {
            LTNodes::Node *last = objects[i]->lastNode();
            if (!last)
                continue;
            VAZevir::IParameterContainer *params = last->paramContainer();
            params->setFloatParam(
                position, params->getFloatParam(position, axes[0]) + moves[i], axes[0]);
        }
    } else if (count == 2) {
        const QList<float> moves = LTTracer::randomArrange2D(boxes, axes, lo, hi, drawSeed(), true);
        if (moves.size() != 2 * objects.size()) {
            qWarning() << "Object arrangement failed";
            return;
        }
        for (int i = 0; i < objects.size(); ++i) {
            LTNodes::Node *last = objects[i]->lastNode();
            if (!last)
                continue;
            VAZevir::IParameterContainer *params = last->paramContainer();
            const float p0 = params->getFloatParam(position, axes[0]);
            const float p1 = params->getFloatParam(position, axes[1]);
            params->setFloatParam(position, p0 + moves[2 * i], axes[0]);
            params->setFloatParam(position, p1 + moves[2 * i + 1], axes[1]);
        }
    }
}
