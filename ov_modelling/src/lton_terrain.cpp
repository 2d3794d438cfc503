/*
 * Turns a linked height generator into a terrain mesh and gives ray hits on it a layer or water
 * material. Changes mark the node for a rebuild; transPathsUpdated later gathers the height and
 * layer generators, has the shape sample the heights and refreshes the boxes, but not while render
 * threads run. The shape answers hits from its mesh, then refineHit moves some of them onto the
 * water plane or asks hitPointMaterialIdx for a layer. The layer list is swapped through an atomic
 * pointer, and the water level reaches the shape without a rebuild.
 */
#include "lton_terrain.h"

#include "lton_proceduralnode.h"

#include "basegeometricdrawer.h"
#include "basetracer.h"
#include "tracerecords.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_processors.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

namespace {

const char HeightInput[] = "height_map";
const char LayerPrefix[] = "mat_alpha";
// The length of LayerPrefix; onConnect cuts the number out of a name with it, so the two change
// together.
const int LayerPrefixLength = 9;
const int Active = 1;
// The range of "matCount".
const int MaxMaterialCount = 15;

// Below the water by more than this, a mesh hit seen from above moves onto the water surface.
const float WaterHitDepth = 0.0002f;
// How near the water level a ray origin counts as on the surface (compared in double).
const double WaterSurfaceBand = 0.00005;
// A hit this far below the level, or less, takes the water material where it is.
const float WaterShoreBand = 0.0001f;

QString layerName(int n)
{
    return QLatin1String(LayerPrefix) + QString::number(n);
}

// value within lo..hi, def for NaN: a stored scene may hold any number, and the grid's memory
// grows with width and depth over precision.
float withinRange(float value, float lo, float hi, float def)
{
    // std::max and std::min would pass a NaN through, as every ordering comparison with it is
    // false. Infinities need no test and end at lo or hi.
    if (std::isnan(value))
        return def;
    return std::min(std::max(value, lo), hi);
}

VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, float min, float max, float def)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, 1, min, max, def, true, Active);
    list.parameters.append(parameter);
    return parameter;
}

} // namespace

// --- Shape ---------------------------------------------------------------------------------------

ShapeTerrain::ShapeTerrain()
    : m_meshShape(nullptr)
    , m_layers(nullptr)
    , m_currentLayers(new TerrainLayers())
    , m_builtWidth(-1.0f)
    , m_builtDepth(-1.0f)
    , m_builtPrecision(-1.0f)
    , m_waterLevel(0.0f)
    , m_waterMaterialId(0)
    , m_jobCount(0)
{
    m_layers.store(m_currentLayers.get(), std::memory_order_release);
}

ShapeTerrain::~ShapeTerrain()
{
    m_pool.waitForDone();
}

int ShapeTerrain::jobCount() const
{
    if (m_jobCount > 0)
        return m_jobCount;
    return VAZevir::usableProcessorCount();
}

// The new list is complete before the release store makes it visible. A reader may still hold the
// old one, which is therefore kept as m_previousLayers: a list is freed by the second publish
// after its own, so no reader may keep it that long.
void ShapeTerrain::publishLayers(const TerrainLayers &layers)
{
    std::unique_ptr<const TerrainLayers> next(new TerrainLayers(layers));
    m_layers.store(next.get(), std::memory_order_release);
    m_previousLayers = std::move(m_currentLayers);
    m_currentLayers = std::move(next);
}

// Only the mesh is tested. The water has no surface of its own here, so a ray that misses the mesh
// misses the water as well.
int ShapeTerrain::hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const
{
    return m_meshShape.hit(ray, record, face);
}

// Goes from the last layer down: the first with a weight of 0.001 or more is the top one, the
// heaviest of those below it the second. With weights 1.0, 0.3, 0.4 the top is index 2 and the
// second index 0. With a record the result is 2, with blend material 1 at weight 0.6; without one,
// 0.4 is under 0.5 and the result is 0. No usable layer gives 0.
int ShapeTerrain::hitPointMaterialIdx(
    const VAZevir::Point &point, const float (&uv)[2], LTTracer::HitRecord *record) const
{
    const TerrainLayers &list = layers();
    if (list.empty())
        return 0;
    int top = 0;
    float topWeight = 0.0f;
    bool haveTop = false;
    int second = -1;
    float secondWeight = 0.0f;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Base1DGenerator *layer = list[std::size_t(i)];
        if (!layer)
            continue;
        const float weight = layer->getSample(point, uv, nullptr);
        // Written so that NaN skips the layer as well.
        if (!(weight >= 0.001f))
            continue;
        if (!haveTop) {
            top = i;
            topWeight = weight;
            haveTop = true;
        } else if (weight > secondWeight) {
            second = i;
            secondWeight = weight;
        }
    }
    if (!record)
        return topWeight < 0.5f && second >= 0 ? second : top;
    if (second >= 0 && second != top && secondWeight > 0.0f) {
        record->blendMaterialIndex = second + 1;
        record->blendWeight = std::min(std::max(1.0f - topWeight, 0.0f), 1.0f);
    } else {
        record->blendMaterialIndex = -1;
        record->blendWeight = 0.0f;
    }
    return top;
}

// record arrives with the mesh hit. A hit more than 0.0002 below the level gives way to water when
// the ray starts above the level or on it; a ray from under water keeps its mesh hit. At level 0
// with a hit at z -1, a ray from z 5 ends at z 0, one from z 0 at z -0.0001.
int ShapeTerrain::refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const
{
    const float level = m_waterLevel;
    VAZevir::Vector plane;
    const VAZevir::Point origin(0.0f, 0.0f, level);
    const bool crosses = VAZevir::planeIntersectPos(plane, ray, origin,
        VAZevir::Vector(1.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 1.0f, 0.0f));
    bool water = false;
    if (crosses && record.point.z() < level - WaterHitDepth) {
        const double originZ = ray.origin.z();
        if (originZ > double(level) + WaterSurfaceBand) {
            // The plane's coordinates are those of its point minus the hit point.
            record.point = VAZevir::Point(origin.x() - plane[0], origin.y() - plane[1], level);
            water = true;
        } else if (originZ > double(level) - WaterSurfaceBand) {
            record.point = VAZevir::Point(ray.origin.x(), ray.origin.y(), level - WaterShoreBand);
            water = true;
        }
    }
    if (water) {
        // Tells the two cases apart by height: a point on the level has distance 0 and gets the
        // normal up, one put 0.0001 below lies beyond the 0.00005 band and gets it down.
        VAZevir::Vector normal(0.0f, 0.0f,
            std::fabs(record.point.z() - level) < float(WaterSurfaceBand) ? 1.0f : -1.0f);
        if (ray.hasNeighbours) {
            for (int i = 0; i < 2; ++i) {
                const VAZevir::Ray &neighbour = ray.neighbours[i];
                // The distance at which the neighbouring ray meets the water plane; the tangent
                // runs from the hit to that point and so spans one ray step on the surface.
                const float t = VAZevir::dotProduct(normal, VAZevir::Vector(neighbour.origin, record.point))
                    / VAZevir::dotProduct(normal, neighbour.direction);
                record.tangents[i] = VAZevir::Vector(record.point, neighbour(t));
            }
            const VAZevir::Vector facing
                = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
            if (VAZevir::dotProduct(facing, ray.direction) > 0.0f)
                record.tangents[0].flip();
        } else {
            if (VAZevir::dotProduct(normal, ray.direction) > 0.0f)
                normal.flip();
            VAZevir::tangentsFromNormal(normal, record.tangents[0], record.tangents[1]);
        }
        record.normal = normal;
        record.u = record.point.x();
        record.v = record.point.y();
        record.materialIndex = m_waterMaterialId;
        return 0;
    }
    const int result = m_meshShape.refineHit(ray, record);
    const float z = record.point.z();
    // Mesh points from the level down to 0.0001 below it take the water material but keep the
    // mesh's shading data; elsewhere the layer index is raised by 1 to give the material index.
    if (z > level || z < level - WaterShoreBand) {
        const float uv[2] = {record.u, record.v};
        record.materialIndex = hitPointMaterialIdx(record.point, uv, &record) + 1;
    } else {
        record.materialIndex = m_waterMaterialId;
    }
    return result;
}

void ShapeTerrain::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    m_meshShape.calcBox(box, transform);
}

Facetry::SharedPointer<Facetry::Mesh> ShapeTerrain::mesh() const
{
    return m_meshShape.mesh();
}

int ShapeTerrain::update(const Base1DGenerator *height, const TerrainLayers &layers,
    float heightMult, float width, float depth, float precision)
{
    publishLayers(layers);
    recalcMesh(height, heightMult, width, depth, precision);
    // The order matters: the normals need the new heights, and the shape is updated from the
    // finished mesh.
    m_meshShape.mesh()->updateNormals(true, true);
    m_meshShape.update();
    return 0;
}

// --- Node ----------------------------------------------------------------------------------------

const OVNodeDescriptor &NodeTerrain2::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47")));

LTNodes::Node *NodeTerrain2::create(int uid)
{
    return new NodeTerrain2(uid);
}

NodeTerrain2::NodeTerrain2(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricNode(QStringLiteral("Terrain"), uid)
    , m_heightMult(1.0f)
    , m_width(20.0f)
    , m_depth(20.0f)
    , m_precision(0.5f)
    , m_waterLevel(-1.0f)
    , m_matCount(0)
    , m_rebuild(true)
{
    // The inputs come before the paramChanged call at the end, which looks them up. The first
    // layer input is there from the start, and transPathsUpdated does nothing without it.
    LTOVNodes::OVNode::addTerminal(QLatin1String(HeightInput), 2, 0, VAZevir::HelpItem());
    LTOVNodes::OVNode::addTerminal(layerName(1), 2, 0, VAZevir::HelpItem());
    LTOVNodes::OVNode::addTerminal(QStringLiteral("out"), 0, 8, VAZevir::HelpItem());

    LTNodes::NodeParameterContainer *container = paramContainer();
    VAZevir::ParameterList general(QStringLiteral("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, Active, false));
    addFloat(general, container, "heightMult", tr("Height Multiplier:"), &m_heightMult, 0.001f,
        100.0f, 1.0f);
    addFloat(general, container, "width", tr("Width:"), &m_width, 1.0f, 1000.0f, 20.0f);
    addFloat(general, container, "depth", tr("Depth:"), &m_depth, 1.0f, 1000.0f, 20.0f);
    addFloat(general, container, "precision", tr("Precision:"), &m_precision, 0.01f, 100.0f, 0.5f);
    addFloat(
        general, container, "waterLevel", tr("Water Level:"), &m_waterLevel, -10.0f, 10.0f, -1.0f);

    VAZevir::ParameterList aux(QStringLiteral("aux"), false);
    aux.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, Active, false));
    aux.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("matCount"),
        tr("Num Mats"), container, &m_matCount, 1, 0, MaxMaterialCount, 0, false, Active));

    container->helpItem().setTitle(tr("Terrain Generator"));
    container->helpItem().setBody(tr("Samples the generator linked to \"height_map\" on a grid "
                                     "into a landscape, with material layers on \"mat_alpha\" "
                                     "inputs and a water plane."));
    container->paramLists().append(general);
    container->paramLists().append(aux);
    container->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeTerrain2>, this});
    // Null stands for all parameters: this brings the default water level of -1 into the shape,
    // which starts at 0.
    paramChanged(nullptr);
}

NodeTerrain2::~NodeTerrain2()
{
    paramContainer()->removeFromParamCallbacks(this);
}

LTTracer::BaseShape *NodeTerrain2::shape() const
{
    return const_cast<ShapeTerrain *>(&m_shape);
}

LTNodes::Terminal *NodeTerrain2::layerInput(int n) const
{
    return getTerminal(layerName(n));
}

void NodeTerrain2::addLayerInput(int n)
{
    LTOVNodes::OVNode::addTerminal(layerName(n), 2, 0, VAZevir::HelpItem());
}

void NodeTerrain2::paramChanged(VAZevir::Parameter *parameter)
{
    const auto is = [parameter](const char *name) {
        return !parameter || parameter->named(QLatin1String(name));
    };
    if (is("matCount")) {
        // A stored scene may hold any count (values are read as written): the inputs it asks for
        // stay within the parameter's range, the sixteen materials a dispatcher holds.
        const int n = std::min(m_matCount, MaxMaterialCount);
        // A count of n asks for n + 1 inputs, so 2 gives mat_alpha1 to mat_alpha3 and the highest
        // count, 15, gives sixteen. Inputs that exist are left alone.
        if (n >= 1 && !layerInput(n + 1)) {
            for (int i = 1; i <= n + 1; ++i) {
                if (!layerInput(i))
                    addLayerInput(i);
            }
        }
    }
    // No mesh is built here; transPathsUpdated does that when m_rebuild is set. One event covers a
    // change of several values.
    if (is("width") || is("depth") || is("precision") || is("heightMult"))
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (is("waterLevel"))
        m_shape.setWaterLevel(m_waterLevel);
}

// -1 refuses a link that would make the node sample itself in a loop; 0 accepts. Linking the last
// layer input adds the next, so mat_alpha2 brings mat_alpha3 and a count of 3, while an earlier
// input finds its successor there and adds nothing.
int NodeTerrain2::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (!own)
        return 0;
    const QString name = own->name();
    const bool layer = name.startsWith(QLatin1String(LayerPrefix));
    if ((layer || own->named(QLatin1String(HeightInput))) && linkClosesSampleLoop(this, other))
        return -1;
    if (layer) {
        bool ok = false;
        const int n = name.mid(LayerPrefixLength).toInt(&ok);
        if (ok && n >= 1 && !layerInput(n + 1)) {
            addLayerInput(n + 1);
            m_matCount = n + 1;
        }
    }
    return 0;
}

void NodeTerrain2::notifyOutputNodes()
{
    BaseGeometricNode::notifyOutputNodes();
    // Set after the base's call, so an update run within that call cannot leave the flag cleared.
    m_rebuild = true;
}

bool NodeTerrain2::renderRunning() const
{
    const OVNodeGraph *graph = parentGraph();
    void *tracer = graph ? graph->getTracer() : nullptr;
    // A dynamic_cast cannot start from a void pointer, hence the step through ITracer. No graph,
    // no tracer or another kind of tracer counts as not running.
    const auto *base
        = dynamic_cast<const LTTracer::BaseTracer *>(static_cast<LTTracer::ITracer *>(tracer));
    return base && base->renderThreadsRunning();
}

int NodeTerrain2::transPathsUpdated()
{
    const LTNodes::Terminal *heightInput = getTerminal(QLatin1String(HeightInput));
    const Base1DGenerator *height = nullptr;
    if (heightInput)
        getGeneratorInterface(&height, heightInput->connectedTo(0), nullptr);
    // Without a height generator the last mesh stays as it is, and a pending rebuild waits for a
    // later link.
    if (!height || !layerInput(1) || !m_rebuild)
        return 0;
    // A refresh of the viewports during a render must not replace the mesh under the render
    // threads: the flag stays, and the first update after the render rebuilds.
    if (renderRunning())
        return 0;

    TerrainLayers layers;
    // Unlinked inputs go in as null so that an index stays the input number less 1. With inputs 1
    // and 3 of 4 linked the list is a, null, c, null and loses only its last entry below; a hit on
    // c gives index 2 and material 3.
    for (int i = 1;; ++i) {
        const LTNodes::Terminal *input = layerInput(i);
        if (!input)
            break;
        const Base1DGenerator *layer = nullptr;
        getGeneratorInterface(&layer, input->connectedTo(0), nullptr);
        layers.push_back(layer);
    }
    while (!layers.empty() && !layers.back())
        layers.pop_back();

    m_shape.update(height, layers, withinRange(m_heightMult, 0.001f, 100.0f, 1.0f),
        withinRange(m_width, 1.0f, 1000.0f, 20.0f), withinRange(m_depth, 1.0f, 1000.0f, 20.0f),
        withinRange(m_precision, 0.01f, 100.0f, 0.5f));

    TransPathRefList &refs = transPathRefs();
    // Has to follow the shape's update, as the boxes come from the new mesh. Paths that are
    // inactive or lack a shape or a knot are passed over.
    for (int i = refs.size() - 1; i >= 0; --i) {
        auto *path = const_cast<TransformPath *>(refs.at(i).path);
        if (!path || !path->shape || path->knots.isEmpty()
            || !(path->visibilityFlags & VisibilityActive))
            continue;
        path->shape->calcBox(path->worldBox, &path->knots.at(0).transform);
    }
    recalcWorldBox();
    if (auto *shared
        = dynamic_cast<LTTracer::BaseGeometricDrawer::BaseGeometricShared *>(sharedDrawerData()))
        shared->dirty = true;
    // Cleared only here, so the early returns above leave a pending rebuild pending.
    m_rebuild = false;
    return 0;
}

} // namespace LTOVNodes
