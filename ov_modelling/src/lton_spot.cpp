/*
 * Levels a height field around the place where an object stands: near the spot the heights are
 * drawn to a stored level with a raised or sunken profile, and farther out the input comes
 * through. Values are pulled on demand, "out" through getHeight and "spot_out" through getSpot,
 * and getHeight samples m_input in turn. The level is not worked out while sampling; avg_height
 * derives it when the link, the size, the height or the object's position changes. Loading a scene
 * must leave the stored level alone.
 */
#include "lton_spot.h"

#include "lton_proceduralnode.h"

#include "lton_nodetypes.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

namespace {

const char HeightInput[] = "height_in";
const int Active = 1;
// "level" is shown disabled: the node writes it.
const int Disabled = 2;
// How far the object must move for the spot to follow.
const float MoveThreshold = 0.0001f;
// The range of "size".
const float MinSize = 0.01f;
const float MaxSize = 10000.0f;

enum SpotShapeKind { Ellipse = 0, Rectangle = 1 };

const VAZevir::ListItem DomainItems[] = {{0, QStringLiteral("XYZ")}, {1, QStringLiteral("UV")}};
const VAZevir::ListItem ShapeItems[]
    = {{Ellipse, QStringLiteral("Ellipse")}, {Rectangle, QStringLiteral("Rectangle")}};

VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, int count, float min, float max,
    float def, bool slider, int flags)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, count, min, max, def, slider, flags);
    list.parameters.append(parameter);
    return parameter;
}

} // namespace

// --- Shape and terminals -------------------------------------------------------------------------

SpotShape::SpotShape(const NodeSpot *node)
    : m_node(node)
{ }

// No ray hits this shape and its mesh is empty; what it supplies is the bounding box of the node.
int SpotShape::hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const
{
    return 0;
}

int SpotShape::refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const
{
    return 0;
}

void SpotShape::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    m_node->calcBox(box, transform);
}

Facetry::SharedPointer<Facetry::Mesh> SpotShape::mesh() const
{
    return Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh());
}

NodeSpotHeightTerminal::NodeSpotHeightTerminal(NodeSpot *node, const QString &name)
    : Terminal1D(node, name, 0, 3, VAZevir::HelpItem())
    , m_node(node)
{ }

float NodeSpotHeightTerminal::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_node->getHeight(p, uv, footprint);
}

NodeSpotSpotTerminal::NodeSpotSpotTerminal(NodeSpot *node, const QString &name)
    : Terminal1D(node, name, 0, 3, VAZevir::HelpItem())
    , m_node(node)
{ }

float NodeSpotSpotTerminal::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_node->getSpot(p, uv, footprint);
}

// --- Node ----------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeSpot::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf")));

LTNodes::Node *NodeSpot::create(int uid)
{
    return new NodeSpot(uid);
}

NodeSpot::NodeSpot(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricNode(QStringLiteral("Node Spot"), uid)
    , m_params(this, m_descriptor.path, QString())
    , m_domain(0)
    , m_changeLevel(0)
    , m_height(0.0f)
    , m_bumpScale(0.0f)
    , m_size {3.0f, 3.0f}
    , m_centre {0.0f, 0.0f}
    , m_steepness(3.0f)
    , m_spotIntensity(1.0f)
    , m_spotShape(Rectangle)
    , m_level(0.0f)
    , m_input(nullptr)
    , m_shape(this)
{
    LTOVNodes::OVNode::addTerminal(QLatin1String(HeightInput), 2, 0, VAZevir::HelpItem());
    LTNodes::Node::addTerminal(new NodeSpotHeightTerminal(this, QStringLiteral("out")));
    LTNodes::Node::addTerminal(new NodeSpotSpotTerminal(this, QStringLiteral("spot_out")));
    LTOVNodes::OVNode::addTerminal(QStringLiteral("geo_out"), 0, 9, VAZevir::HelpItem());

    VAZevir::ParameterList general(QStringLiteral("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &m_params, Active, false));
    general.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("domain"), tr("Domain:"), &m_params, &m_domain, DomainItems, 2, 0, Active));
    addFloat(general, &m_params, "height", tr("Height (Z):"), &m_height, 1, -100.0f, 100.0f, 0.0f,
        false, Active);
    addFloat(general, &m_params, "size", tr("Size (X, Y):"), m_size, 2, MinSize, MaxSize, 3.0f,
        false, Active);
    general.parameters.append(new VAZevir::ListParameter(QStringLiteral("spotShape"),
        tr("Shape:"), &m_params, &m_spotShape, ShapeItems, 2, Rectangle, Active));
    general.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("changeLevel"), tr("Change Level:"), &m_params, &m_changeLevel, 0, Active));
    addFloat(general, &m_params, "level", tr("Level:"), &m_level, 1, -10000.0f, 10000.0f, 0.0f,
        false, Disabled);
    addFloat(general, &m_params, "bumpScale", tr("Bump Scale:"), &m_bumpScale, 1, 0.0f, 100.0f,
        0.0f, true, Active);
    addFloat(general, &m_params, "steepness", tr("Steepness:"), &m_steepness, 1, 0.0f, 15.0f, 3.0f,
        true, Active);
    addFloat(general, &m_params, "spotIntensity", tr("Spot Intensity:"), &m_spotIntensity, 1, 0.0f,
        5.0f, 1.0f, false, Active);
    // Prepended, so these settings come before any lists the container already holds.
    m_params.paramLists().prepend(general);

    m_params.helpItem().setTitle(tr("Spot"));
    m_params.helpItem().setBody(tr("Levels the heights of \"height_in\" around the position of "
                                   "its object; \"spot_out\" gives the spot as a mask."));
    // Changes reach paramChanged through this entry. The destructor removes it by the same
    // pointer, so the two must stay in step.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeSpot>, this});
}

// The callback goes first, so that the parameters can no longer call into a node being torn down.
// The chain is mended while the terminals still exist, because takeOutOfChain finds the source and
// the consumers through them.
NodeSpot::~NodeSpot()
{
    m_params.removeFromParamCallbacks(this);
    takeOutOfChain();
    // The links go while this class's hooks can still answer them.
    removeAllTerminals();
}

// Bridges the gap the node leaves: with A feeding "height_in" and "out" feeding B and C, A ends up
// feeding B and C directly. It does nothing unless both sides are linked, and links of the other
// two outputs are not carried over.
void NodeSpot::takeOutOfChain()
{
    LTNodes::Terminal *input = getTerminal(QLatin1String(HeightInput));
    LTNodes::Terminal *output = getTerminal(QStringLiteral("out"));
    if (!input || !output || input->numConnections() < 1 || output->numConnections() < 1)
        return;
    LTNodes::Terminal *source = input->LTNodes::Terminal::connectedTo(0);
    if (!source)
        return;
    input->disconnect(source, false);
    // Runs backwards because each disconnect shortens the list that i indexes.
    for (int i = output->numConnections() - 1; i >= 0; --i) {
        LTNodes::Terminal *consumer = output->LTNodes::Terminal::connectedTo(i);
        if (!consumer)
            continue;
        output->disconnect(consumer, false);
        source->connect(consumer);
    }
}

// The shape is a member of the node, so the pointer is valid only as long as the node lives.
LTTracer::BaseShape *NodeSpot::shape() const
{
    return const_cast<SpotShape *>(&m_shape);
}

float NodeSpot::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return getHeight(p, uv, footprint);
}

// The distances are absolute, so the spot is symmetric about its centre and the callers need to
// handle only one quarter of it. The same centre serves both domains.
void NodeSpot::offsets(const VAZevir::Point &p, const float (&uv)[2], float &dx, float &dy) const
{
    const float x = m_domain == 1 ? uv[0] : p.x();
    const float y = m_domain == 1 ? uv[1] : p.y();
    dx = std::fabs(x - m_centre[0]);
    dy = std::fabs(y - m_centre[1]);
}

// Needs m_input to be set; getHeight checks that before it calls.
float NodeSpot::inputAt(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    return m_input->getSample(p, uv, footprint);
}

float NodeSpot::bump(const VAZevir::Point &p, const float (&uv)[2], float mask) const
{
    if (m_bumpScale < 0.001f || !(mask > 0.0f))
        return 0.0f;
    // The height counts as at least 0.1 and at most 1, so a flat or sunken spot still gets some
    // bumps and a tall one no more than at height 1. With the mask at its cap of 0.25, height 1
    // and bump scale 100, amount is 0.5.
    const float amount
        = mask * std::min(std::max(m_height, 0.1f), 1.0f) * m_bumpScale * 0.02f;
    const float x = m_domain == 1 ? uv[0] : p.x();
    const float y = m_domain == 1 ? uv[1] : p.y();
    return amount * VAZevir::fractalNoiseAdd2D(x, y, &VAZevir::simplexNoise2D, 3.0f, 0.5f, 2.0f, 0);
}

float NodeSpot::getHeight(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_input)
        return 0.0f;
    if (!m_changeLevel)
        return inputAt(p, uv, footprint);
    float d[2];
    offsets(p, uv, d[0], d[1]);
    const float s[2] = {sizeAlong(0), sizeAlong(1)};
    if (m_spotShape == Ellipse) {
        // At a full size from the centre along either axis o is at least 2, so v is already capped
        // at 1 and this cut leaves no step in the blend.
        if (d[0] > s[0] || d[1] > s[1])
            return inputAt(p, uv, footprint);
        // Half the squared distance in units of the half size. With size 3 and steepness 3, a
        // point 1.5 along x has o 0.5 and b 0.707, so v is 0.354: the input gets about a third and
        // the spot's profile the rest. From b 1 on, the input has all of it.
        const float o = (4.0f * d[0] * d[0] / (s[0] * s[0]) + 4.0f * d[1] * d[1] / (s[1] * s[1]))
            / 2.0f;
        const float b = std::sqrt(o);
        // Stays at 0.25 up to b of about 1.05 and is down to about 0.007 at b 1.414, where the cut
        // above begins on an axis. The small addend avoids a division by zero at the centre.
        const float mask = std::min(1.0f / (b + 0.0001f) - 0.7f, 0.25f);
        const float top = m_level + m_height * std::exp(-o / 2.0f);
        float v = std::pow(b, m_steepness);
        float result;
        // Close to the centre the input's share is too small to matter, so its sample, which may
        // run a whole chain of nodes, is saved.
        if (v > 0.0001f) {
            v = std::min(v, 1.0f);
            result = inputAt(p, uv, footprint) * v + top * (1.0f - v);
        } else {
            result = top;
        }
        return result + bump(p, uv, mask);
    }
    if (m_spotShape == Rectangle) {
        // e is 0 on the edge of the rectangle and reaches -1 and 1 at a distance of 2 / (1 +
        // steepness) inside and outside it. With size 3 and steepness 3 the top is flat up to an
        // offset of 1, the slope runs to 2 and the blend into the input ends at 4.
        float e[2];
        for (int k = 0; k < 2; ++k)
            e[k] = (d[k] - s[k] / 2.0f) * (1.0f + m_steepness) * 0.5f;
        if (e[0] >= 5.0f || e[1] >= 5.0f)
            return inputAt(p, uv, footprint);
        if (e[0] >= 1.0f || e[1] >= 1.0f) {
            // A linear ramp from the level to the input: at e 1 it is all level, at 3 half of
            // each, at 5 all input.
            const float t = (std::max(e[0], e[1]) - 1.0f) * 0.25f;
            return inputAt(p, uv, footprint) * t + m_level * (1.0f - t);
        }
        float result;
        if (e[0] <= -1.0f && e[1] <= -1.0f) {
            result = m_level + m_height;
        } else {
            // Two parabolas form the slope. They meet at m 0 with half the height and the same
            // gradient, and run out flat at -1 into the top and at 1 into the level, so there is
            // no crease.
            const float m = std::max(e[0], e[1]);
            result = m <= 0.0f ? m_level + m_height - (m + 1.0f) * (m + 1.0f) * m_height * 0.5f
                               : m_level + (m - 1.0f) * (m - 1.0f) * m_height * 0.5f;
        }
        float mask = 0.0f;
        if (m_bumpScale >= 0.001f) {
            // f reaches 1 exactly where e does, so the mask is 0 at the foot of the slope and the
            // bumps end without a step where the ramp, which has none, begins.
            float f[2];
            for (int k = 0; k < 2; ++k)
                f[k] = d[k] / (s[k] / 2.0f + 2.0f / (1.0f + m_steepness));
            mask = std::min(std::max(1.0f - f[0], 0.0f) * std::max(1.0f - f[1], 0.0f), 0.25f);
        }
        return result + bump(p, uv, mask);
    }
    return 0.0f;
}

// Uses the same shapes as getHeight but does not look at Change Level, so the mask works even
// while the heights pass through unchanged. It takes no sample of the input, yet gives 0 until one
// is linked.
float NodeSpot::getSpot(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(footprint)
    if (!m_input)
        return 0.0f;
    float d[2];
    offsets(p, uv, d[0], d[1]);
    const float s[2] = {sizeAlong(0), sizeAlong(1)};
    if (m_spotShape == Ellipse) {
        if (d[0] > s[0] || d[1] > s[1])
            return 0.0f;
        const float o = (4.0f * d[0] * d[0] / (s[0] * s[0]) + 4.0f * d[1] * d[1] / (s[1] * s[1]))
            / 2.0f;
        const float b = std::sqrt(o);
        const float h = m_spotIntensity * std::exp(-o / 2.0f);
        // The share that getHeight gives to the input; the mask keeps the remainder, so it fades
        // out as the input takes over.
        const float l = std::min(std::max(std::pow(b, m_steepness), 0.0f), 1.0f);
        return std::min(std::max(h * (1.0f - l), 0.0f), 1.0f);
    }
    if (m_spotShape == Rectangle) {
        float e[2];
        for (int k = 0; k < 2; ++k)
            e[k] = (d[k] - s[k] / 2.0f) * (1.0f + m_steepness) * 0.5f;
        if (e[0] > 1.0f || e[1] > 1.0f)
            return 0.0f;
        if (e[0] < -1.0f && e[1] < -1.0f)
            return m_spotIntensity;
        // The parabolas of the slope in getHeight, scaled by the intensity: all of it at the flat
        // top, half on the edge, none at the foot.
        const float m = std::max(e[0], e[1]);
        return m <= 0.0f ? m_spotIntensity * (1.0f - (m + 1.0f) * (m + 1.0f) * 0.5f)
                         : m_spotIntensity * (m - 1.0f) * (m - 1.0f) * 0.5f;
    }
    return 0.0f;
}

// Weighted mean of the input near the centre. A sample weighs half the diagonal of the size less
// its distance: for size 3 by 4 that is 2.5, and the sample at (-0.375, -0.5) from the centre
// weighs 2.5 - 0.625 = 1.875. The weights are positive and at least one sample is taken, so the
// division is never by zero.
float NodeSpot::avg_height() const
{
    if (!m_input)
        return 0.0f;
    const float sx = sizeAlong(0);
    const float sy = sizeAlong(1);
    const float radius = 0.5f * std::sqrt(sx * sx + sy * sy);
    // Six steps per axis from -0.125 to 0.125 of the size. The step count is bounded as well, so
    // that a stored size of 0 (or one too small to move the sum) cannot loop without end.
    const int MaxSteps = 7;
    float weighted = 0.0f;
    float weights = 0.0f;
    int row = 0;
    for (float y = -0.125f * sy; y <= 0.125f * sy && row < MaxSteps; y += 0.05f * sy, ++row) {
        int column = 0;
        for (float x = -0.125f * sx; x <= 0.125f * sx && column < MaxSteps;
             x += 0.05f * sx, ++column) {
            const float px = m_centre[0] + x;
            const float py = m_centre[1] + y;
            // One pair serves as position and as uv, so the mean is taken around the centre in
            // either domain.
            const float uv[2] = {px, py};
            const float sample = m_input->getSample(VAZevir::Point(px, py, 0.0f), uv, nullptr);
            const float weight = radius - std::sqrt(x * x + y * y);
            weighted += weight * sample;
            weights += weight;
        }
    }
    return weighted / weights;
}

float NodeSpot::sizeAlong(int axis) const
{
    const float size = m_size[axis];
    // Negated so that a NaN becomes MinSize as well. The ellipse formulas divide by this result,
    // so it must stay above 0.
    if (!(size >= MinSize))
        return MinSize;
    return std::min(size, MaxSize);
}

void NodeSpot::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const float sx = sizeAlong(0);
    const float sy = sizeAlong(1);
    // The box lies around the node's own origin, not m_centre; the transform carries it to the
    // object's place. It reaches past the half size by the height, but by no more than a fifth of
    // the size: size 3 and height 1 give 1.5 + 0.6 = 2.1.
    const float hx = sx / 2.0f + std::min(std::fabs(m_height), 0.2f * sx);
    const float hy = sy / 2.0f + std::min(std::fabs(m_height), 0.2f * sy);
    const float low = std::min(m_level, m_level + m_height);
    const float high = std::max(m_level, m_level + m_height);
    if (!transform) {
        box.set(VAZevir::Point(-hx, -hy, low), VAZevir::Point(hx, hy, high));
        return;
    }
    box.reset();
    const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {-hx, hy}, {hx, hy}};
    for (const auto &corner : corners) {
        for (const float z : {m_level, m_level + m_height}) {
            VAZevir::Point point(corner[0], corner[1], z);
            transform->toWorld(point);
            box += point;
        }
    }
    // The level comes from the input heights and not from the object's own z, so whatever the
    // transform did to z is replaced here.
    box.min[2] = low;
    box.max[2] = high;
}

void NodeSpot::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter)
        return;
    if (parameter->named(QStringLiteral("size")) || parameter->named(QStringLiteral("height"))) {
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
        // loadState holds m_loading while it runs, so a size or height reported during it does not
        // replace the stored level.
        if (!m_loading)
            m_level = avg_height();
    }
}

int NodeSpot::loadState(const QDomElement &element)
{
    m_loading = true;
    const int result = BaseGeometricNode::loadState(element);
    m_loading = false;
    return result;
}

// The centre is in no parameter list and needs attributes of its own. Once read back, it lets
// transPathsUpdated see that the object has not moved.
int NodeSpot::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    // Nine digits read back as the same float.
    element.setAttribute(QStringLiteral("centre_x"), QString::number(double(m_centre[0]), 'g', 9));
    element.setAttribute(QStringLiteral("centre_y"), QString::number(double(m_centre[1]), 'g', 9));
    return BaseGeometricNode::storeStateSpecific(document, element, embed);
}

int NodeSpot::loadStateSpecific(const QDomElement &element)
{
    // A text that is no finite number leaves the origin, as a file without the centre has it.
    for (int axis = 0; axis < 2; ++axis) {
        const QString text = element.attribute(
            axis == 0 ? QStringLiteral("centre_x") : QStringLiteral("centre_y"));
        bool ok = false;
        const float value = text.toFloat(&ok);
        // toFloat also accepts texts for infinity and NaN, hence the second test.
        m_centre[axis] = ok && std::isfinite(value) ? value : 0.0f;
    }
    return BaseGeometricNode::loadStateSpecific(element);
}

int NodeSpot::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const bool heightInput = own && own->named(QLatin1String(HeightInput));
    // Sampling follows the links recursively, so a closed loop would never return. Such a link is
    // refused before the base class hears of it.
    if (heightInput && linkClosesSampleLoop(this, other))
        return -1;
    BaseGeometricNode::onConnect(own, other);
    if (heightInput) {
        // Must come before avg_height, which samples through m_input.
        getGeneratorInterface(&m_input, other, nullptr);
        // A link read with its scene keeps the level stored with it: the stored level is the one
        // the ground and the objects on it were levelled to, which the heights read back need not
        // give again.
        if (!LTNodes::NodeGraph::loadRunning())
            m_level = avg_height();
    }
    return 0;
}

void NodeSpot::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeometricNode::onDisconnect(own, other);
    // getHeight and getSpot give 0 from here on, while m_level keeps its last value.
    if (own && own->named(QLatin1String(HeightInput)))
        m_input = nullptr;
}

int NodeSpot::transPathsUpdated()
{
    // When the object is reached by several paths, the last one decides where the spot lies.
    const TransPathRefList &refs = transPathRefs();
    if (refs.isEmpty() || !refs.last().ownTransform)
        return 0;
    VAZevir::ComposedTransform placement;
    VAZevir::matrixToComposedTrans(refs.last().ownTransform->matrix.values, placement);
    const float x = placement.translation[0];
    const float y = placement.translation[1];
    // A smaller difference causes neither a new level nor a notification, so a reloaded object
    // that stands where it was saved keeps its stored level. The centre is written before
    // avg_height, which samples around it.
    if (std::fabs(x - m_centre[0]) > MoveThreshold || std::fabs(y - m_centre[1]) > MoveThreshold) {
        m_centre[0] = x;
        m_centre[1] = y;
        m_level = avg_height();
        notifyOutputNodes();
    }
    return 0;
}

} // namespace LTOVNodes
