/*
 * Turns connections at named terminals into slot pointers to materials, textures, alphas and one
 * shape, and adds terminals as the last ones fill. slotOf maps a terminal name to a kind and
 * index; onConnect fills that slot and onDisconnect empties it, both before the node base spreads
 * the news. paramChanged derives the matrix and UV factors that transformMatCoords reads, so it
 * has to run after parameter values change. The registered painters share the mesh editor found at
 * "geom", handed to them when they are added and again when that connection changes.
 */
#include "materialdispatcher.h"

#include "basematerial.h"
#include "materialdispatcherdrawer.h"

#include "lton_generators.h"
#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_uvpainter.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const QUuid &dispatcherType()
{
    static const QUuid type(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));
    return type;
}

// Connection flags of the input terminals.
const unsigned MaterialFlags = 16;
const unsigned ColourFlags = LTOVNodes::TerminalColor;
const unsigned ScalarFlags = LTOVNodes::TerminalScalar;
const unsigned GeometryFlags = LTOVNodes::TerminalGeometry | LTOVNodes::TerminalMultiLink;

const float RadiansPerDegree = 0.017453292f;

const char SeveralImageNodesWarning[]
    = "Texture error: several instances of Image Node connected to one texture terminal";

// Null for a null node and for a node that is no OVNode, so the helpers below test the result
// before they dereference it.
LTOVNodes::OVNode *sceneNode(LTNodes::Node *node)
{
    return dynamic_cast<LTOVNodes::OVNode *>(node);
}

// The material of the node, or null when it is no material.
BaseMaterial *materialOf(LTNodes::Node *node)
{
    LTOVNodes::OVNode *scene = sceneNode(node);
    // The cast runs the scene node's own conversion to a material pointer, not a cast within the
    // class hierarchy, which is why it is applied to the object and needs a non-null scene.
    return scene ? static_cast<BaseMaterial *>(*scene) : nullptr;
}

// The mesh editor node that node is (through the scene node's conversion, which only the mesh
// editor overrides); null for every other node.
LTOVNodes::NodeMeshEditor *meshEditorOf(LTNodes::Node *node)
{
    LTOVNodes::OVNode *scene = sceneNode(node);
    return scene ? static_cast<LTOVNodes::NodeMeshEditor *>(*scene) : nullptr;
}

// The painter of an image texture node; null for other nodes and for image nodes without one.
LTOVNodes::UvPainter *painterOf(LTNodes::Node *node)
{
    if (!LTOVNodes::NodeTypes::isOfType(node, LTOVNodes::imageTextureType()))
        return nullptr;
    auto *image = dynamic_cast<LTOVNodes::IImageTexture *>(node);
    return image ? image->uvPainter() : nullptr;
}

} // namespace

LTNodes::Node *NodeMaterialDispatcher::create(int uid)
{
    return new NodeMaterialDispatcher(uid);
}

// The parameters are given the addresses of the members they edit, so those members change without
// a setter; paramChanged is where the values derived from them catch up.
NodeMaterialDispatcher::NodeMaterialDispatcher(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricNode(QStringLiteral("matdispatcher"), uid)
    , m_matCount(0)
    , m_texCount(0)
    , m_coordMode(3)
    , m_enableTrans(0)
    , m_positionParam(nullptr)
    , m_scaleParam(nullptr)
    , m_rotationParam(nullptr)
    , m_enableUVTrans(0)
    , m_uvPosition {0.0f, 0.0f}
    , m_uvScale {1.0f, 1.0f}
    , m_uvInvScale {1.0f, 1.0f}
    , m_uvRotation(0.0f)
    , m_uvCos(1.0f)
    , m_uvSin(0.0f)
    , m_uvPositionParam(nullptr)
    , m_uvScaleParam(nullptr)
    , m_uvRotationParam(nullptr)
    , m_atlasProvider(nullptr)
    , m_atlasProviderNode(nullptr)
    , m_geometryShape(nullptr)
{
    std::fill(std::begin(m_materials), std::end(m_materials), nullptr);
    std::fill(std::begin(m_textures), std::end(m_textures), nullptr);
    std::fill(std::begin(m_alphas), std::end(m_alphas), nullptr);

    // Only the first terminal of each numbered kind is made here; onConnect and paramChanged add
    // the later ones.
    addTerminal(QStringLiteral("mat1"), MaterialFlags, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("tex1"), ColourFlags, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("alpha1"), ScalarFlags, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("geom"), GeometryFlags, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, GeometryFlags, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, 1, false));
    const VAZevir::ListItem modes[] = {
        VAZevir::ListItem(0, QStringLiteral("Object Space")),
        VAZevir::ListItem(1, QStringLiteral("Object Space, No Stretching")),
        VAZevir::ListItem(2, QStringLiteral("Dispatcher Space")),
        VAZevir::ListItem(3, QStringLiteral("Dispatcher Space, No Stretching")),
        VAZevir::ListItem(4, QStringLiteral("World Space")),
    };
    basic.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("coordMode"), tr("Material Coords:"), params, &m_coordMode, modes, 5, 3, 1));

    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("transBox"), tr("Spatial Transform"), params, 1, false));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("enableTrans"), tr("Enable:"), params, &m_enableTrans, 0, 1));
    m_positionParam
        = new VAZevir::NumGroupParameter<float>(QStringLiteral("position"), tr("Position:"), params,
            m_spatialTransform.translation, 3, -1000.0f, 1000.0f, 0.0f, false, 1);
    basic.parameters.append(m_positionParam);
    m_scaleParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"), tr("Scale:"),
        params, m_spatialTransform.scale, 3, 0.01f, 100.0f, 1.0f, false, 1);
    basic.parameters.append(m_scaleParam);
    m_rotationParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("rotation"),
        tr("Rotation:"), params, m_spatialTransform.rotation, 3, -180.0f, 180.0f, 0.0f, false, 1);
    basic.parameters.append(m_rotationParam);

    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("uvBox"), tr("UV Transform"), params, 1, false));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("enableUVTrans"), tr("Enable:"), params, &m_enableUVTrans, 0, 1));
    m_uvPositionParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("uvPosition"),
        tr("Position:"), params, m_uvPosition, 2, -1.0f, 1.0f, 0.0f, false, 1);
    basic.parameters.append(m_uvPositionParam);
    // The range starts at 0.01 and not at 0 because paramChanged divides by both values; within
    // the range the inverse stays between 0.01 and 100.
    m_uvScaleParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("uvScale"), tr("Scale:"),
        params, m_uvScale, 2, 0.01f, 100.0f, 1.0f, false, 1);
    basic.parameters.append(m_uvScaleParam);
    m_uvRotationParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("uvRotation"),
        tr("Rotation:"), params, &m_uvRotation, 1, -180.0f, 180.0f, 0.0f, false, 1);
    basic.parameters.append(m_uvRotationParam);
    params->paramLists().append(basic);

    const LTOVNodes::OVNodeDescriptor *type = descriptor();
    params->helpItem() = VAZevir::HelpItem(type ? type->caption : tr("Material Dispatcher"),
        tr("The node connects object's geometry and material. In order to assemble the simplest "
           "renderable object, you should connect <b>Shape</b> node to <b>geom</b> terminal and "
           "<b>Material</b> node to <b>mat1</b>."));

    // Each count is one less than the number of terminals of its kind, hence the upper bound one
    // below the array size: a count of 0 goes with mat1 alone. A changed count makes paramChanged
    // add the terminals it implies.
    VAZevir::ParameterList aux(QStringLiteral("aux"), false);
    aux.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("matCount"),
        QStringLiteral("Num Mats"), params, &m_matCount, 1, 0, MaxMaterials - 1, 0, false, 1));
    aux.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("texCount"),
        QStringLiteral("Num Texs"), params, &m_texCount, 1, 0, MaxTextures - 1, 0, false, 1));
    params->paramLists().append(aux);

    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeMaterialDispatcher>, this});
    // A null parameter counts as a change of everything: the matrix, the UV factors and the active
    // states are computed once from the defaults before the node is used.
    paramChanged(nullptr);
}

NodeMaterialDispatcher::~NodeMaterialDispatcher()
{
    // The bases' teardown disconnects the terminals and deletes the parameters; this node no
    // longer reacts, and the painters belong to their image nodes.
    paramContainer()->removeFromParamCallbacks(this);
    m_painters.clear();
}

int NodeMaterialDispatcher::onTraceStart()
{
    return 0;
}

const LTOVNodes::OVNodeDescriptor *NodeMaterialDispatcher::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(dispatcherType());
}

LTNodes::Terminal *NodeMaterialDispatcher::geometryTerminal() const
{
    return getTerminal(QStringLiteral("geom"));
}

// Splits a terminal name into a kind and a zero-based index: "mat3" gives MaterialSlot with *slot
// 2. A known prefix with an unusable number, such as "mat0", keeps its kind but leaves *slot at
// -1, so callers have to test the index before they touch an array. "geom" has no index and also
// leaves -1.
NodeMaterialDispatcher::SlotKind NodeMaterialDispatcher::slotOf(
    const LTNodes::Terminal *terminal, int *slot)
{
    *slot = -1;
    if (!terminal)
        return NoSlot;
    const QString &name = terminal->name();
    if (name == QLatin1String("geom"))
        return GeometrySlot;
    struct Prefix
    {
        const char *text;
        SlotKind kind;
        int slotCount;
    };
    const Prefix prefixes[] = {{"mat", MaterialSlot, MaxMaterials},
        {"tex", TextureSlot, MaxTextures}, {"alpha", AlphaSlot, MaxTextures}};
    for (const Prefix &prefix : prefixes) {
        const QLatin1String text(prefix.text);
        if (!name.startsWith(text))
            continue;
        bool ok = false;
        const int number = name.mid(text.size()).toInt(&ok, 10);
        if (ok && number >= 1 && number <= prefix.slotCount)
            *slot = number - 1;
        return prefix.kind;
    }
    return NoSlot;
}

// Fills the slot of the own terminal from the peer. This method only raises the counts, and a
// disconnect leaves the added terminals in place.
int NodeMaterialDispatcher::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    LTNodes::Node *peer = other ? other->hostNode() : nullptr;
    int slot = -1;
    switch (slotOf(own, &slot)) {
    case GeometrySlot: {
        m_atlasProvider = meshEditorOf(peer);
        // The node is kept beside its mesh editor interface because textureUpdated needs the
        // node's publisher; the two are set and cleared together.
        m_atlasProviderNode = m_atlasProvider ? peer : nullptr;
        LTOVNodes::OVNode *scene = sceneNode(peer);
        BaseGeometricNode *geometric = scene ? static_cast<BaseGeometricNode *>(*scene) : nullptr;
        m_geometryShape = geometric ? geometric->shape() : nullptr;
        for (int i = m_painters.size() - 1; i >= 0; --i) {
            // The mesh node is set before atlasUpdated, or the painter would be told of an update
            // while still holding the former node. A peer that is no mesh editor passes null on
            // here.
            m_painters.at(i)->atlas().setMeshNode(m_atlasProvider);
            m_painters.at(i)->atlasUpdated();
        }
        break;
    }
    case MaterialSlot:
        if (slot >= 0) {
            m_materials[slot] = materialOf(peer);
            // Only the highest terminal triggers growth. With m_matCount 0, connecting mat1 (slot
            // 0) raises the count to 1 and adds mat2; reconnecting mat1 later adds nothing. The
            // second test stops at MaxMaterials terminals, so no name is made that slotOf would
            // give no index.
            if (slot == m_matCount && m_matCount < MaxMaterials - 1) {
                ++m_matCount;
                addTerminal(QStringLiteral("mat%1").arg(m_matCount + 1), MaterialFlags, 0,
                    VAZevir::HelpItem());
            }
        }
        for (int i = m_painters.size() - 1; i >= 0; --i)
            m_painters.at(i)->materialUpdated();
        break;
    case TextureSlot:
        if (slot >= 0) {
            LTOVNodes::getGeneratorInterface(&m_textures[slot], other, nullptr);
            if (LTOVNodes::UvPainter *painter = painterBehind(other)) {
                // The texture id first: the activation may renew the atlas, which then shows the
                // faces of this input.
                painter->atlas().setActiveTextureId(slot);
                painter->activateWithAtlas();
            }
            // Texture and alpha terminals grow as a pair, driven by the texture input alone:
            // connecting tex1 with m_texCount 0 adds tex2 and alpha2, while connecting alpha1 adds
            // nothing.
            if (slot == m_texCount && m_texCount < MaxTextures - 1) {
                ++m_texCount;
                addTerminal(QStringLiteral("tex%1").arg(m_texCount + 1), ColourFlags, 0,
                    VAZevir::HelpItem());
                addTerminal(QStringLiteral("alpha%1").arg(m_texCount + 1), ScalarFlags, 0,
                    VAZevir::HelpItem());
            }
        }
        break;
    case AlphaSlot:
        if (slot >= 0)
            LTOVNodes::getGeneratorInterface(&m_alphas[slot], other, nullptr);
        break;
    case NoSlot:
        break;
    }
    // The node base last: it tells the graph and the nodes downstream, which must find the new
    // slot filled and the grown terminals in place.
    return BaseGeometricNode::onConnect(own, other);
}

void NodeMaterialDispatcher::onDisconnect(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    int slot = -1;
    switch (slotOf(own, &slot)) {
    case GeometrySlot:
        // Painters are told only if a mesh editor was attached; any other peer at "geom" had
        // already left them with null.
        if (m_atlasProvider) {
            m_atlasProvider = nullptr;
            m_atlasProviderNode = nullptr;
            for (int i = m_painters.size() - 1; i >= 0; --i) {
                m_painters.at(i)->atlas().setMeshNode(nullptr);
                m_painters.at(i)->atlasUpdated();
            }
        }
        m_geometryShape = nullptr;
        break;
    case MaterialSlot:
        if (slot >= 0)
            m_materials[slot] = nullptr;
        for (int i = m_painters.size() - 1; i >= 0; --i)
            m_painters.at(i)->materialUpdated();
        break;
    case TextureSlot:
        if (slot >= 0)
            m_textures[slot] = nullptr;
        break;
    case AlphaSlot:
        if (slot >= 0)
            m_alphas[slot] = nullptr;
        break;
    case NoSlot:
        break;
    }
    // Last here as well, so that whoever the base tells no longer finds the pointers of the
    // departed peer.
    BaseGeometricNode::onDisconnect(own, other);
}

// Skips the names already present, so it may be called repeatedly: a count of 4 with only mat1
// there adds mat2, mat3 and mat4. m_matCount is left alone.
void NodeMaterialDispatcher::addMissingMaterialTerminals(int count)
{
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("mat%1").arg(i);
        if (!getTerminal(name))
            addTerminal(name, MaterialFlags, 0, VAZevir::HelpItem());
    }
}

void NodeMaterialDispatcher::addMissingTextureTerminals(int count)
{
    for (int j = 1; j <= count; ++j) {
        const QString tex = QStringLiteral("tex%1").arg(j);
        if (!getTerminal(tex))
            addTerminal(tex, ColourFlags, 0, VAZevir::HelpItem());
        const QString alpha = QStringLiteral("alpha%1").arg(j);
        if (!getTerminal(alpha))
            addTerminal(alpha, ScalarFlags, 0, VAZevir::HelpItem());
    }
}

void NodeMaterialDispatcher::paramChanged(VAZevir::Parameter *changed)
{
    const auto is
        = [changed](const char *name) { return !changed || changed->named(QLatin1String(name)); };
    const auto setActive = [](VAZevir::Parameter *parameter, bool active) {
        if (!parameter)
            return;
        if (active)
            parameter->setActive();
        else
            parameter->setInactive();
    };

    const bool spatial = is("scale") || is("rotation") || is("position");
    // transformMatCoords reads only this matrix, so without the step an edit of the three values
    // would have no effect on the mapped points.
    if (spatial)
        m_spatialMatrix.set(m_spatialTransform);
    if (is("enableTrans")) {
        setActive(m_positionParam, m_enableTrans != 0);
        setActive(m_scaleParam, m_enableTrans != 0);
        setActive(m_rotationParam, m_enableTrans != 0);
    }
    if (is("uvScale")) {
        // The inverse is stored so that mapping a point multiplies instead of dividing; a scale of
        // 2 stores 0.5, which makes the texture coordinates run half as fast.
        m_uvInvScale[0] = 1.0f / m_uvScale[0];
        m_uvInvScale[1] = 1.0f / m_uvScale[1];
    }
    if (is("uvRotation")) {
        // The parameter is in degrees while cos and sin take radians: 90 becomes about 1.5708,
        // giving a cosine near 0 and a sine of 1.
        const float angle = m_uvRotation * RadiansPerDegree;
        m_uvCos = std::cos(angle);
        m_uvSin = std::sin(angle);
    }
    if (is("enableUVTrans")) {
        setActive(m_uvPositionParam, m_enableUVTrans != 0);
        setActive(m_uvScaleParam, m_enableUVTrans != 0);
        setActive(m_uvRotationParam, m_enableUVTrans != 0);
    }
    if (is("matCount")) {
        // The terminal needed is one above the count: 3 calls for mat4. Looking for that highest
        // name is enough, since the lower ones are added before it, and 0 needs nothing because
        // the constructor made mat1.
        const int count = std::min(m_matCount, MaxMaterials - 1);
        if (count > 0 && !getTerminal(QStringLiteral("mat%1").arg(count + 1)))
            addMissingMaterialTerminals(count + 1);
    }
    if (is("texCount")) {
        const int count = std::min(m_texCount, MaxTextures - 1);
        if (count > 0
            && (!getTerminal(QStringLiteral("tex%1").arg(count + 1))
                || !getTerminal(QStringLiteral("alpha%1").arg(count + 1))))
            addMissingTextureTerminals(count + 1);
    }
    // Comes after the derived values, so that a subscriber reacting at once reads the new matrix.
    if (is("coordMode") || is("enableTrans") || spatial)
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

void NodeMaterialDispatcher::notifyOutputNodes()
{
    // Without this the drawers hear only of the dispatcher's own events: a material's colour set
    // by a panel, a script, a text or an undo step would stay out of the viewport until some
    // other change came.
    sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    BaseGeometricNode::notifyOutputNodes();
}

int NodeMaterialDispatcher::coordMode() const
{
    return m_coordMode;
}

// Maps the arguments in place; the spatial and the UV part are switched separately. vectors is
// either null or points to at least two elements, which follow the spatial part only.
void NodeMaterialDispatcher::transformMatCoords(
    VAZevir::Point &point, float (&uv)[2], VAZevir::Vector *vectors) const
{
    if (m_enableTrans) {
        m_spatialMatrix.toObject(point);
        if (vectors) {
            m_spatialMatrix.toObject(vectors[0]);
            m_spatialMatrix.toObject(vectors[1]);
        }
    }
    if (m_enableUVTrans) {
        // Both inputs are copied first because the second result still needs the old u after uv[0]
        // is overwritten. The order is rotate, divide by the scale, subtract the position: with 90
        // degrees, scale (2, 2) and position (0.25, 0), the pair (1, 0) rotates to (0, 1), scales
        // to (0, 0.5) and ends at (-0.25, 0.5).
        const float u = uv[0];
        const float v = uv[1];
        uv[0] = m_uvInvScale[0] * (m_uvCos * u - m_uvSin * v) - m_uvPosition[0];
        uv[1] = m_uvInvScale[1] * (m_uvCos * v + m_uvSin * u) - m_uvPosition[1];
    }
}

// Returns the lowest empty index: with 0 and 2 taken the answer is 1. When all are taken it is -1,
// which must not be used as an index.
int NodeMaterialDispatcher::getFreeMaterialId() const
{
    for (int i = 0; i < MaxMaterials; ++i) {
        if (!m_materials[i])
            return i;
    }
    return -1;
}

// --- Painter registry
// -----------------------------------------------------------------------------

LTOVNodes::UvPainter *NodeMaterialDispatcher::painterBehind(const LTNodes::Terminal *other)
{
    LTNodes::Node *host = other ? other->hostNode() : nullptr;
    if (!host)
        return nullptr;
    if (LTOVNodes::NodeTypes::isOfType(host, LTOVNodes::imageTextureType()))
        return painterOf(host);
    const QList<LTNodes::Node *> images
        = host->getNearestNode(LTOVNodes::imageTextureType().toString());
    if (images.isEmpty())
        return nullptr;
    if (images.size() > 1)
        qWarning() << SeveralImageNodesWarning;
    return painterOf(images.first());
}

void NodeMaterialDispatcher::imageNodeAdded(LTNodes::Node *node)
{
    LTOVNodes::UvPainter *painter = painterOf(node);
    if (!painter)
        return;
    // Handing over the current mesh node at once means a painter added after "geom" was connected
    // need not wait for the next connection.
    painter->atlas().setMeshNode(m_atlasProvider);
    m_painters.append(painter);
}

// A painter that is not registered is left untouched: the mesh node is detached only on a match,
// before the entry goes.
void NodeMaterialDispatcher::imageNodeDeleted(LTNodes::Node *node)
{
    LTOVNodes::UvPainter *painter = painterOf(node);
    if (!painter)
        return;
    for (int i = m_painters.size() - 1; i >= 0; --i) {
        if (m_painters.at(i) == painter) {
            painter->atlas().setMeshNode(nullptr);
            painter->atlasUpdated();
            m_painters.removeAt(i);
            return;
        }
    }
}

// Compares the pointer and drops the entry without calling the painter, unlike imageNodeDeleted,
// which still detaches the mesh node.
void NodeMaterialDispatcher::uvPainterDeleted(const LTOVNodes::UvPainter *painter)
{
    if (!painter)
        return;
    for (int i = m_painters.size() - 1; i >= 0; --i) {
        if (m_painters.at(i) == painter) {
            m_painters.removeAt(i);
            return;
        }
    }
}

// Adds the painters of the image nodes that the graph reports; without a parent graph the list
// stays as it is.
void NodeMaterialDispatcher::populatePainterList()
{
    LTNodes::NodeGraph *graph = LTNodes::Node::parentGraph();
    if (!graph)
        return;
    QList<LTNodes::Node *> images;
    graph->findNode(LTOVNodes::imageTextureType().toString(), &images, false);
    for (LTNodes::Node *image : images)
        imageNodeAdded(image);
}

void NodeMaterialDispatcher::flushPainterList()
{
    m_painters.clear();
}

// The id counts from 0 as the slots do, so 0 looks behind tex1. A terminal not grown yet gives
// null, and painterBehind deals with a null peer.
LTOVNodes::UvPainter *NodeMaterialDispatcher::getUvPainterByTextureId(int id) const
{
    if (id < 0 || id >= MaxTextures)
        return nullptr;
    const LTNodes::Terminal *terminal = getTerminal(QStringLiteral("tex%1").arg(id + 1));
    if (!terminal)
        return nullptr;
    return painterBehind(terminal->connectedTo(0));
}

// The cached texture is invalidated before the event goes out, so that a subscriber that redraws
// at once does not show the old one.
void NodeMaterialDispatcher::textureUpdated(LTOVNodes::UvPainter *painter)
{
    Q_UNUSED(painter)
    // The viewport rebuilds the texture at its next draw.
    MaterialDispatcherDrawer::invalidateTexture(this);
    // With a mesh editor node at "geom" the event names that node, else the dispatcher.
    sendNotification(LTNodes::NodeSubscriber::ContentChanged,
        m_atlasProviderNode ? m_atlasProviderNode->publisher() : nullptr);
}

} // namespace LTTracer
