// Facing and looking at: the objects of a noun turn about z towards another noun and keep their
// place on the side towards it; objects and cameras look at a noun. An object at z rotation 0
// faces -y. Interface thread, within one parse.

#include "ovnlpextensionengine.h"

#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QUuid>

#include <cmath>

namespace {

using ObjectState = OVNLPExtensionEngine::ObjectState;

// Both names are looked up as keys in a noun's flags. Only their presence counts; the stored value
// is not read.
const QString LeftAligned = QStringLiteral("left aligned");
const QString RightAligned = QStringLiteral("right aligned");
// Single-precision 180 / pi.
constexpr float DegreesPerRadian = 57.2957764f;
// Just short of a half turn.
constexpr float HalfTurn = 179.9f;

// Names the side of the other noun's box on which a point lies. It selects the turn angle and the
// axes on which an object or row is held in place afterwards.
enum class Sector { EastWest, NorthSouth, Diagonal };

// Both unions in turnRow start from this box, which is reset before the first += so that no
// earlier extent enters the sum.
VAZevir::BoundingBox emptyUnion()
{
    VAZevir::BoundingBox box;
    box.reset();
    return box;
}

// The sector of point relative to box; without diagonal every corner point counts as
// north-south.
Sector sectorOf(const VAZevir::Point &point, const VAZevir::BoundingBox &box, bool diagonal)
{
    const VAZevir::Point centre = box.centroid();
    // The comparisons are strict, so a point exactly on an edge counts as within the box on that
    // axis.
    const bool outsideX = point.x() > box.max.x() || point.x() < box.min.x();
    const bool outsideY = point.y() > box.max.y() || point.y() < box.min.y();
    const float dx = std::fabs(point.x() - centre.x());
    const float dy = std::fabs(point.y() - centre.y());
    // A box without depth gives an infinite or undefined ratio: the point is not x-dominant.
    const float depth = box.max.y() - box.min.y();
    bool xDominant = false;
    if (depth != 0.0f) {
        // Comparing dx with dy times width over depth weighs each offset against the box's own
        // size. In a box 4 wide and 2 deep the ratio is 2: offsets of 1.5 and 0.5 give 1.5 > 1.0,
        // x-dominant, while 0.8 and 0.5 give 0.8 > 1.0, which fails.
        const float ratio = (box.max.x() - box.min.x()) / depth;
        xDominant = dx > dy * ratio;
    }
    // The dominance test matters only for a point inside on both axes. A point beside the box on
    // just one axis is settled by that axis alone.
    if ((outsideX && !outsideY) || (!outsideX && !outsideY && xDominant))
        return Sector::EastWest;
    if (diagonal && outsideX && outsideY)
        return Sector::Diagonal;
    return Sector::NorthSouth;
}

// The object's local transform when the other noun's object is one of its child objects, else
// its last node.
LTNodes::Node *transformRelativeTo(LTNGObject *object, OVNLPNoun *other)
{
    LTNGObject *otherObject = other ? other->nounObject() : nullptr;
    if (otherObject && object->getChildObjectList(false).contains(otherObject))
        return object->localTransform();
    return object->lastNode();
}

QString typePathOf(const LTNodes::Node *node)
{
    // A null node or a missing descriptor gives an empty path, which equals none of the type paths
    // compared below, so lookThroughInstancer then hands back the node it was given.
    const LTNodes::NodeDescriptor *descriptor = node ? node->descriptor() : nullptr;
    return descriptor ? descriptor->path : QString();
}

// The first node linked to the node's terminal "in", or null.
LTNodes::Node *firstInput(LTNodes::Node *node)
{
    LTNodes::Terminal *in = node ? node->getTerminal(QStringLiteral("in")) : nullptr;
    return in && in->numConnections() > 0 ? in->connectedToHost(0) : nullptr;
}

// The transform inside an array or circle instancer that feeds node, else node: the instances
// turn, not the whole arrangement.
LTNodes::Node *lookThroughInstancer(LTNodes::Node *node)
{
    // The walk goes two links upstream: from node to the instancer, then from the instancer to its
    // own input. If that second node is not an affine transform, node itself is turned after all.
    LTNodes::Node *instancer = firstInput(node);
    const QString path = typePathOf(instancer);
    if (path != QLatin1String("geometry.instancing.array")
        && path != QLatin1String("geometry.instancing.circle"))
        return node;
    LTNodes::Node *inner = firstInput(instancer);
    return typePathOf(inner) == QLatin1String("geometry.afftrans") ? inner : node;
}

VAZevir::NumGroupParameter<float> *floatGroup(LTNodes::Node *node, const QString &name)
{
    if (!node || !node->paramContainer())
        return nullptr;
    // The lookup asks for the float group type as well as the name, because the static_cast below
    // relies on it.
    VAZevir::Parameter *parameter
        = node->paramContainer()->getParamByName(name, VAZevir::ParamFloatGroup);
    return parameter ? static_cast<VAZevir::NumGroupParameter<float> *>(*parameter) : nullptr;
}

// Reads the three values; false without the parameter.
bool readGroup(VAZevir::NumGroupParameter<float> *parameter, float *values)
{
    // Without the parameter the values stay untouched. turnRow ignores this result, and writeGroup
    // then skips the same null parameter, so such an object still counts in the row's boxes but is
    // never written.
    if (!parameter)
        return false;
    parameter->getValues(values, 3);
    return true;
}

// Writes all three values, notifying; true when one changed.
bool writeGroup(VAZevir::NumGroupParameter<float> *parameter, const float *values)
{
    return parameter && parameter->setValues(values, 3) > 0;
}

// Works in a fixed order: measure, turn, update the tracer, measure again, then shift the position
// by the difference between the two boxes. The first box must be taken before the rotation is
// written, or there is nothing to compare with.
void turnSingleObject(OVNLPInstance *instance, OVNLPNoun *noun, OVNLPNoun *other,
    const VAZevir::BoundingBox &otherBox, bool left, bool right)
{
    LTNGObject *object = noun->nounObjects().first();
    const VAZevir::Point target = otherBox.centroid();
    // A camera is aimed through its looksAt parameter on the last node; its rotation, position and
    // alignment flags play no part.
    if (noun->isCamera()) {
        if (LTNodes::Node *last = object->lastNode()) {
            const float looksAt[3] = {target.x(), target.y(), target.z()};
            last->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), looksAt);
        }
        return;
    }

    LTNodes::Node *transform = lookThroughInstancer(transformRelativeTo(object, other));
    VAZevir::NumGroupParameter<float> *rotationParam
        = floatGroup(transform, QStringLiteral("rotation"));
    VAZevir::NumGroupParameter<float> *positionParam
        = floatGroup(transform, QStringLiteral("position"));
    float rotation[3];
    float position[3];
    // Both groups must be readable before either is written, so an object without a position group
    // is not turned and then left displaced.
    if (!readGroup(rotationParam, rotation) || !readGroup(positionParam, position))
        return;
    const VAZevir::BoundingBox before = OVNLPUtilities::getObjectBBox(object);
    const VAZevir::Point centre = before.centroid();

    // The two flags have opposite senses: east tells that the target lies towards +x of the
    // object, north that the object itself lies towards +y of the target. A northern object
    // therefore already faces its target at rotation 0.
    const bool east = target.x() > centre.x();
    const bool north = centre.y() > target.y();
    const Sector sector = sectorOf(centre, otherBox, true);
    if (sector == Sector::EastWest) {
        if (noun->facesBack)
            rotation[2] = east ? -90.0f : 90.0f;
        else
            rotation[2] = east ? 90.0f : -90.0f;
    } else if (sector == Sector::NorthSouth) {
        rotation[2] = north ? 0.0f : HalfTurn;
    } else {
        // A positive angle turns the front from -y towards +x. A target at greater x and smaller y
        // gives east and north, hence 45; at greater x and greater y it gives 135.
        rotation[2] = east ? (north ? 45.0f : 135.0f) : (north ? -45.0f : -135.0f);
    }
    // An object that already has this angle returns here with its position unchanged.
    if (!writeGroup(rotationParam, rotation))
        return;
    // The second box has to show the turned object, so the tracer is updated between the write and
    // the measurement.
    instance->updateTracer();
    const VAZevir::BoundingBox after = OVNLPUtilities::getObjectBBox(object);
    const VAZevir::Point afterCentre = after.centroid();

    if (sector == Sector::EastWest) {
        // The side towards the other noun stays.
        position[0] += east ? before.max.x() - after.max.x() : before.min.x() - after.min.x();
        if (left || right) {
            if ((east && right) || (!east && left))
                position[1] -= before.max.y() - after.max.y();
            else
                position[1] -= before.min.y() - after.min.y();
        } else {
            position[1] += centre.y() - afterCentre.y();
        }
    } else if (sector == Sector::NorthSouth) {
        // If the object's max y was 5 and is 4.5 after the turn, position y grows by 0.5 and the
        // edge is back at 5.
        position[1] += north ? before.max.y() - after.max.y() : before.min.y() - after.min.y();
        if (left || right) {
            // Left and right are the object's own. Facing -y its right side is at min x, and
            // facing +y its left side is, so both cases hold min x.
            if ((north && right) || (!north && left))
                position[0] += before.min.x() - after.min.x();
            else
                position[0] += before.max.x() - after.max.x();
        } else {
            position[0] += centre.x() - afterCentre.x();
        }
    } else {
        // At a corner both edges towards the target are held, so the alignment flags have no
        // effect.
        position[0] += east ? before.max.x() - after.max.x() : before.min.x() - after.min.x();
        position[1] += north ? before.max.y() - after.max.y() : before.min.y() - after.min.y();
    }
    if (writeGroup(positionParam, position))
        instance->updateTracer();
}

// Turns every object of the row by one common angle about its own transform, then restores the
// spacing between neighbours and finally shifts the row as a whole. Neighbours are taken in list
// order, not by position.
void turnRow(OVNLPInstance *instance, const QList<LTNGObject *> &objects, OVNLPNoun *other,
    const VAZevir::BoundingBox &otherBox, bool left, bool right)
{
    const VAZevir::Point target = otherBox.centroid();
    VAZevir::BoundingBox before = emptyUnion();
    QList<ObjectState> states;
    // The box of the object before, read from the second object on.
    VAZevir::BoundingBox previous = emptyUnion();
    for (int i = 0; i < objects.size(); ++i) {
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(objects.at(i));
        before += box;
        LTNodes::Node *transform = transformRelativeTo(objects.at(i), other);
        ObjectState state;
        state.positionParam = floatGroup(transform, QStringLiteral("position"));
        state.rotationParam = floatGroup(transform, QStringLiteral("rotation"));
        readGroup(state.positionParam, state.positionValues);
        readGroup(state.rotationParam, state.rotationValues);
        if (i > 0) {
            const VAZevir::Point q = previous.centroid();
            const VAZevir::Point k = box.centroid();
            // The gaps are recorded on all three axes because the spread axis is chosen only after
            // the whole row has been measured. With the previous box at 5 to 6 and this one at 1
            // to 3, the gap is 5 - 3 = 2; overlapping boxes give a negative gap.
            for (int axis = 0; axis < 3; ++axis) {
                state.previousIsGreater[axis] = q[axis] > k[axis];
                state.gapToPrevious[axis] = state.previousIsGreater[axis]
                    ? previous.min[axis] - box.max[axis]
                    : box.min[axis] - previous.max[axis];
            }
        }
        states.append(state);
        previous = box;
    }
    const VAZevir::Point centre = before.centroid();

    float turn;
    int anchor;
    int spread;
    // The row is judged by the centre of its joint box and gets quarter or half turns only, since
    // corners count as north-south. The anchor axis points towards the target; the spread axis
    // runs across it.
    if (sectorOf(centre, otherBox, false) == Sector::EastWest) {
        turn = target.x() > centre.x() ? 90.0f : -90.0f;
        anchor = 0;
        spread = 1;
    } else {
        turn = centre.y() > target.y() ? 0.0f : HalfTurn;
        anchor = 1;
        spread = 0;
    }
    bool changed = false;
    for (ObjectState &state : states) {
        state.rotationValues[2] = turn;
        // The write stands before the || so that it runs for each object; the other way round, the
        // first change would stop the remaining writes.
        changed = writeGroup(state.rotationParam, state.rotationValues) || changed;
    }
    // With no rotation changed the spacing is still as measured, so no position is touched.
    if (!changed)
        return;
    instance->updateTracer();

    // Give the gaps along the spread axis back their former widths.
    VAZevir::BoundingBox after = emptyUnion();
    for (int i = 0; i < objects.size(); ++i) {
        VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(objects.at(i));
        if (i > 0) {
            ObjectState &state = states[i];
            const float gap = state.gapToPrevious[spread];
            // With a former gap of 1, a previous max of 2 and a min of 4 now, d is 1 - (4 - 2) =
            // -1, which brings the min to 3.
            const float d = state.previousIsGreater[spread]
                ? (previous.min[spread] - box.max[spread]) - gap
                : gap - (box.min[spread] - previous.max[spread]);
            state.positionValues[spread] += d;
            // The measured box is moved along with the position values, which are not written yet.
            // The next object is then spaced from the corrected place, and the union describes the
            // corrected row.
            box.min[spread] += d;
            box.max[spread] += d;
        }
        after += box;
        previous = box;
    }

    const bool towardsGreater = target[anchor] > centre[anchor];
    // Holds the row's edge that is nearest the target along the anchor axis, as turnSingleObject
    // does for one object.
    const float anchorShift = towardsGreater ? before.max[anchor] - after.max[anchor]
                                             : before.min[anchor] - after.min[anchor];
    float spreadShift;
    if (left || right) {
        bool keepMax = towardsGreater ? right : left;
        // Right is at max x when facing +y but at min y when facing +x, hence the reversal for the
        // x anchor. A right-aligned row facing +x starts with true, ends with false and keeps its
        // min y.
        if (anchor == 0)
            keepMax = !keepMax;
        spreadShift = keepMax ? before.max[spread] - after.max[spread]
                              : before.min[spread] - after.min[spread];
    } else {
        spreadShift = before.centroid()[spread] - after.centroid()[spread];
    }
    bool moved = false;
    // Every object gets the same two shifts, so the restored gaps survive. The position groups are
    // written here for the first time, with z as it was read.
    for (ObjectState &state : states) {
        state.positionValues[anchor] += anchorShift;
        state.positionValues[spread] += spreadShift;
        moved = writeGroup(state.positionParam, state.positionValues) || moved;
    }
    if (moved)
        instance->updateTracer();
}

} // namespace

// Handles the nouns in list order, one complete turn at a time. An id of -1 means that the noun
// faces nothing, and an id that finds no noun is skipped.
void OVNLPExtensionEngine::applyNounFacing(OVNLPInstance *instance)
{
    if (!instance)
        return;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (noun->facingNounId == -1)
            continue;
        OVNLPNoun *other = instance->getNounById(noun->facingNounId);
        if (!other)
            continue;
        const QList<LTNGObject *> objects = noun->nounObjects();
        if (objects.isEmpty() || other->nounObjects().isEmpty())
            continue;
        // Measured inside the loop, so a noun that was itself turned and shifted earlier in this
        // pass is faced at its new place.
        const VAZevir::BoundingBox otherBox = OVNLPUtilities::getNounBBox(other, true);
        const bool left = noun->flags.contains(LeftAligned);
        const bool right = noun->flags.contains(RightAligned);
        if (objects.size() > 1)
            turnRow(instance, objects, other, otherBox, left, right);
        else
            turnSingleObject(instance, noun, other, otherBox, left, right);
    }
}

// Aims only the noun's nounObject, by an exact angle instead of the sectors used for facing, and
// leaves its position alone.
void OVNLPExtensionEngine::applyNounLookingAt(OVNLPInstance *instance)
{
    if (!instance)
        return;
    static const QUuid cameraType(QStringLiteral("449a925b-9dc2-46fc-8ab7-d015a1697119"));
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (noun->lookingAtNounId == -1)
            continue;
        OVNLPNoun *other = instance->getNounById(noun->lookingAtNounId);
        if (!other)
            continue;
        LTNGObject *object = noun->nounObject();
        if (!object || other->nounObjects().isEmpty())
            continue;

        // A point a script chose on the looked-at noun replaces the box on its axes.
        VAZevir::BoundingBox box = OVNLPUtilities::getNounBBox(other, true);
        noun->setExtensionLookingAtMode(true);
        // The flags and values are copied while the looking-at mode is on, and the mode is
        // switched off again before the noun is used further.
        const bool valid[3] = {noun->extension_posXIsValid(), noun->extension_posYIsValid(),
            noun->extension_posZIsValid()};
        const float chosen[3]
            = {noun->extension_posX(), noun->extension_posY(), noun->extension_posZ()};
        noun->setExtensionLookingAtMode(false);
        for (int axis = 0; axis < 3; ++axis) {
            if (valid[axis]) {
                // Collapsing an axis to one value makes the centre fall on it. For a box from 0 to
                // 2 in z and a chosen z of 1.8, the target is at 1.8, while the other axes keep
                // the box's centre.
                box.min[axis] = chosen[axis];
                box.max[axis] = chosen[axis];
            }
        }
        const VAZevir::Point target = box.centroid();

        if (noun->isCamera()) {
            LTNodes::NodeGraph *graph = object->nodeGraph();
            LTNodes::Node *camera = graph ? graph->findFirstNode(cameraType, true) : nullptr;
            if (camera) {
                const float looksAt[3] = {target.x(), target.y(), target.z()};
                const float up[3] = {0.0f, 0.0f, 1.0f};
                camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), looksAt);
                camera->paramContainer()->setFloatGroupParam(QStringLiteral("upDirection"), up);
            }
            // Reached even when no camera node was found, so a camera noun never gets the rotation
            // below.
            continue;
        }

        const VAZevir::Point centre = OVNLPUtilities::getObjectBBox(object).centroid();
        const float dx = target.x() - centre.x();
        const float dy = target.y() - centre.y();
        // The arguments are arranged so that 0 degrees points along -y: offsets of 1 and 0 give
        // 90, and -1 and -1 give -45, the same sense as in turnSingleObject. A target straight
        // towards +y gives about 180, not HalfTurn.
        const float turn = std::atan2(dx, -dy) * DegreesPerRadian;
        // Only the z component is set, so any tilt about x or y is kept; an object without a
        // rotation group is passed over.
        if (VAZevir::NumGroupParameter<float> *rotation
            = floatGroup(transformRelativeTo(object, other), QStringLiteral("rotation")))
            rotation->setValue(turn, 2);
    }
}
