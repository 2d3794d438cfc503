/*
 * Computes a pattern of lane lines for a material. For each shaded point getMaterialIdx decides
 * between line and surface, and getSample3 and getSample both build on that decision, so colour
 * and bump agree on where the lines are. The spacing comes from getTransform, which follows the
 * output links to the object that carries the material and stores the fitted lane width and the
 * centre-line flag; onTraceStart runs it before sampling begins. Connecting an input stores a
 * pointer to the linked generator, which the samplers prefer to the node's own colour, and
 * disconnecting has to clear it again.
 */
#include "lton_lanemark.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_nodetypes.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"
#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <QSet>
#include <QUuid>

#include <cmath>
#include <limits>

namespace LTOVNodes {

namespace {

const int Active = 1;
// The terminal bit of geometry links.
const unsigned GeometryFlag = 8;

// Not translated: the axes' names.
const VAZevir::ListItem DirItems[] = {{0, QStringLiteral("X")}, {1, QStringLiteral("Y")}};

VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, float min, float max, float def)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, 1, min, max, def, true, Active);
    list.parameters.append(parameter);
    return parameter;
}

// Writes three channels and leaves out alpha, so out needs room for three floats.
void writeColour(const VAZevir::Color &c, float *out)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

} // namespace

// The result of find is dereferenced during static initialization, so the type table must be
// usable by then and must hold this uuid.
const OVNodeDescriptor &NodeLaneMark::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("c68da4f1-bc45-49f4-8818-b5f4f8f33310")));

LTNodes::Node *NodeLaneMark::create(int uid)
{
    return new NodeLaneMark(uid);
}

NodeLaneMark::NodeLaneMark(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_dir(1)
    , m_laneWidth(2.0f)
    // Before the first render: lanes of the lane width and a dashed centre line.
    , m_effectiveLaneWidth(2.0f)
    , m_baseColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_baseColorParam(nullptr)
    , m_baseInput(nullptr)
    , m_baseBump(nullptr)
    , m_lineWidth(0.05f)
    , m_lineLength(1.5f)
    , m_lineDist(2.0f)
    , m_solidCentre(0)
    , m_lineColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_lineColorParam(nullptr)
    , m_lineInput(nullptr)
    , m_lineBump(nullptr)
{
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("dir"), tr("Line Direction:"), &m_params, &m_dir, DirItems, 2, 1, Active));
    // The lower limits matter to the arithmetic: getTransform divides by the lane width and
    // getMaterialIdx by the line distance, so neither range may reach down to 0.
    addFloat(basic, &m_params, "laneWidth", tr("Lane Width:"), &m_laneWidth, 1.0f, 10.0f, 2.0f);
    addFloat(basic, &m_params, "lineWidth", tr("Line Width:"), &m_lineWidth, 0.01f, 1.0f, 0.05f);
    addFloat(basic, &m_params, "lineLength", tr("Line Length:"), &m_lineLength, 0.4f, 5.0f, 1.5f);
    addFloat(basic, &m_params, "lineDist", tr("Line Distance:"), &m_lineDist, 0.5f, 6.0f, 2.0f);
    m_baseColorParam = new VAZevir::ColorParameter(
        QStringLiteral("baseColor"), tr("Base Color:"), &m_params, &m_baseColor, Active);
    basic.parameters.append(m_baseColorParam);
    m_lineColorParam = new VAZevir::ColorParameter(
        QStringLiteral("lineColor"), tr("Line Color:"), &m_params, &m_lineColor, Active);
    basic.parameters.append(m_lineColorParam);
    m_params.paramLists().append(basic);

    const VAZevir::HelpItem noHelp;
    // onConnect and onDisconnect recognise the four inputs by these names. A name changed here
    // alone would still link, but the samplers would not see the generator.
    OVNode::addTerminal(QStringLiteral("baseCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("lineCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("baseBump"), 2, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("lineBump"), 2, 0, noHelp);
    LTNodes::Node::addTerminal(
        new NodeLaneMarkTerminal3D(this, 0, QStringLiteral("color"), 0, 5, noHelp));
    LTNodes::Node::addTerminal(
        new NodeLaneMarkTerminal1D(this, 0, QStringLiteral("bump"), 0, 3, noHelp));

    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeLaneMark>, this});
    paramChanged(nullptr);
}

NodeLaneMark::~NodeLaneMark()
{
    // The callback entry holds a raw pointer to this node, so it is taken out before the node
    // goes.
    m_params.removeFromParamCallbacks(this);
    // The links go while this class's hooks can still answer them.
    removeAllTerminals();
}

int NodeLaneMark::onTraceStart()
{
    getTransform();
    return 1;
}

OVNode *NodeLaneMark::getNearestGeoNode() const
{
    QList<LTNodes::Node *> queue = connectedNodes(0, ~0u);
    // Each node is looked at once, so output links that form a cycle end the search.
    QSet<const LTNodes::Node *> seen;
    seen.insert(this);
    for (int next = 0; next < queue.size(); ++next) {
        LTNodes::Node *node = queue[next];
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        for (const LTNodes::Terminal *terminal : node->terminalList()) {
            // Either direction counts, since an object may take geometry in or give it out. The
            // first match ends the search, even if the cast yields null.
            if ((terminal->inConnectFlags() | terminal->outConnectFlags()) & GeometryFlag)
                return dynamic_cast<OVNode *>(node);
            // Terminals without output flags are inputs; following them would lead back upstream
            // to the material's sources.
            if (terminal->outConnectFlags() == 0)
                continue;
            for (int i = 0; i < terminal->numConnections(); ++i) {
                if (LTNodes::Node *host = terminal->connectedToHost(i))
                    queue.append(host);
            }
        }
    }
    return nullptr;
}

void NodeLaneMark::getTransform()
{
    const OVNode *node = getNearestGeoNode();
    if (!node)
        return;
    const LTTracer::BaseGeometricNode *geometric = *node;
    if (!geometric) {
        m_effectiveLaneWidth = m_laneWidth;
        return;
    }
    // The layout needs the node's first transformation path; before it has one, the previous
    // layout stays.
    if (geometric->transPathRefs().isEmpty())
        return;
    const TransformPath *path = geometric->transPathRefs().first().path;
    if (!path || path->knots.isEmpty() || !path->shape)
        return;
    VAZevir::BoundingBox box;
    path->shape->calcBox(box, nullptr);
    VAZevir::ComposedTransform components;
    VAZevir::matrixToComposedTrans(path->knots.first().transform.matrix.values, components);
    // Lines along x are spaced in y, and the other way round.
    const int across = m_dir == 0 ? 1 : 0;
    // The absolute value keeps the extent positive for a mirrored object, whose scale is negative.
    const float world = box.span(across) * std::fabs(components.scale[across]);
    // Truncating half the count and doubling it gives an even number, so a line falls on the
    // centre. With a lane width of 2, an extent of 10 gives 2.5, cut to 2, hence 4 lanes of 2.5
    // each. An extent of 3 gives 0 lanes, and the width becomes half the extent, 1.5.
    const int lanes = 2 * saturatingTruncate(world / (2.0f * m_laneWidth));
    const float width = lanes != 0 ? world / float(lanes) : world * 0.5f;
    // getMaterialIdx divides by this width, so zero, infinite and NaN results must not be stored.
    if (width > 0.0f && std::isfinite(width)) {
        m_effectiveLaneWidth = width;
        m_solidCentre = lanes >= 4 ? 1 : 0;
    } else {
        // No extent across the lines (a flat box, a zero scale): lanes of the lane width.
        m_effectiveLaneWidth = m_laneWidth;
        m_solidCentre = 0;
    }
}

int NodeLaneMark::getMaterialIdx(const VAZevir::Point &p, const float (&uv)[2]) const
{
    Q_UNUSED(uv)
    const int dir = m_dir == 0 ? 0 : 1;
    const float across = p[1 - dir];
    const float laneWidth = m_effectiveLaneWidth;
    // Truncation goes toward zero, so r is the distance from the line on the centre's side of the
    // point, and both halves mirror each other. With lanes of 2.5, 2.52 gives k 1 and -2.52 gives
    // k -1, both with r 0.02.
    const int k = saturatingTruncate(across / laneWidth);
    const float r = std::fabs(across - float(k) * laneWidth);
    const float along = p[dir];
    // Below zero the truncated index is lowered by one, so that dashes repeat in the same
    // direction on both sides of 0. With a distance of 2, -0.6 gives m 0, then -1, and s 1.4,
    // which is inside a dash of 1.5. The limit test keeps the decrement from overflowing.
    int m = saturatingTruncate(along / m_lineDist);
    if (along < 0.0f && m > std::numeric_limits<int>::min())
        --m;
    const float s = std::fabs(along - float(m) * m_lineDist);
    // Written as a negated comparison so that a NaN distance counts as surface.
    if (!(m_lineWidth > r))
        return 0;
    // s stays below the line distance within a period, so a line length above that distance leaves
    // no gaps.
    if (m_lineLength > s)
        return 1;
    // Here the point is in a gap between dashes; the centre line, k 0, fills its gaps when it is
    // solid.
    return k == 0 && m_solidCentre ? 1 : 0;
}

void NodeLaneMark::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    if (getMaterialIdx(p, uv)) {
        if (const Base3DGenerator *line = m_lineInput)
            line->getSample3(p, uv, colour, footprint);
        else
            writeColour(m_lineColor, colour);
    } else if (const Base3DGenerator *base = m_baseInput) {
        base->getSample3(p, uv, colour, footprint);
    } else {
        writeColour(m_baseColor, colour);
    }
}

float NodeLaneMark::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    // An open bump input has no constant to fall back on, unlike the colours, and gives 0.
    const Base1DGenerator *bump = getMaterialIdx(p, uv) ? m_lineBump : m_baseBump;
    return bump ? bump->getSample(p, uv, footprint) : 0.0f;
}

int NodeLaneMark::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    int result = 0;
    if (own && own->named(QStringLiteral("baseCol")))
        result = connectSampleInput(this, &m_baseInput, other, m_baseColorParam);
    else if (own && own->named(QStringLiteral("lineCol")))
        result = connectSampleInput(this, &m_lineInput, other, m_lineColorParam);
    else if (own && own->named(QStringLiteral("baseBump")))
        result = connectSampleInput(this, &m_baseBump, other, nullptr);
    else if (own && own->named(QStringLiteral("lineBump")))
        result = connectSampleInput(this, &m_lineBump, other, nullptr);
    // A refused link returns before the base class hears of it. A terminal that matches none of
    // the names keeps result 0 and goes straight to the base.
    if (result < 0)
        return result;
    return LTNodes::Node::onConnect(own, other);
}

void NodeLaneMark::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own->named(QStringLiteral("baseCol")))
        disconnectSampleInput(&m_baseInput, m_baseColorParam);
    else if (own && own->named(QStringLiteral("lineCol")))
        disconnectSampleInput(&m_lineInput, m_lineColorParam);
    else if (own && own->named(QStringLiteral("baseBump")))
        disconnectSampleInput(&m_baseBump, nullptr);
    else if (own && own->named(QStringLiteral("lineBump")))
        disconnectSampleInput(&m_lineBump, nullptr);
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTOVNodes
