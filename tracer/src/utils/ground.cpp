/*
 * Turns the chosen ground type into a sub-graph of nodes inside the scene graph. A change of
 * "groundType" reaches paramChanged through the container's callback; generateGroundGraph then
 * takes the old sub-graph out, and buildGroundGraph fills a new one with the values of the noise
 * tables. The graph and node pointers kept between calls are borrowed from the scene, where the
 * user may delete what they point to, so they are checked against the scene before they are used
 * again. Without a scene graph from setGraph a type change builds nothing.
 */
#include "ground.h"

#include "ltn_nodegraph.h"

#include "ltu_color.h"

#include <QDebug>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

// A node type the builder creates: its uuid (the key it is created by) and its type name.
struct NodeKind
{
    const char *uuid;
    // Only used in the warning about a node that could not be created; the uuid alone decides what
    // is created.
    const char *name;
};

const NodeKind TransformKind = {"e6c96b40-8b7d-47d2-8213-6831dd0ab941", "geometry.afftrans"};
const NodeKind DispatcherKind = {"7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4", "matdispatcher"};
// Besides creating the node, this uuid is what findGroundNode searches the scene for. It equals
// NodeGround::typeId, and the two must stay equal, or grounds would be neither created nor found.
const NodeKind GroundKind = {"731a1d43-5a15-4159-a9b3-9cc83e271c50", "geometry.ground"};
const NodeKind MaterialKind = {"53dc9f4f-f30d-4723-8636-bb3c99242a28", "material.material"};
const NodeKind NoiseKind = {"920616d2-04c6-17a6-1727-5732c20636f6", "material.generator.noise"};
const NodeKind MixKind = {"d8935383-fb71-48e3-94e5-33277f71d160", "material.operator.arithmix"};
const NodeKind ClipKind = {"54b694bf-9bd2-489e-b46a-40d97d98a797", "material.operator.clip"};

// Noise ids of "type", "domain" and "output".
const int CellularF1 = 5;
const int Simplex = 3;
const int Perlin = 2;
const int VoronoiF1F2 = 10;
const int DomainXYZ = 0;
const int OutputGrayscale = 1;

// Material presets.
const int MattPaint = 0;
const int GlassWater = 3;

// NaN marks "not given" because every ordinary number, zero and negatives included, is a possible
// setting: gravel's relief has the amplitude -0.06. It has to be tested with std::isnan, since NaN
// compares unequal even to itself.
const float Keep = std::numeric_limits<float>::quiet_NaN();

// The values a noise of a recipe gets; -1 ids and NaN floats keep the node's default, and
// "enableFrac" is only ever switched on.
struct NoiseValues
{
    // The tables below fill these fields by position, so a field inserted or moved here shifts the
    // meaning of every value after it.
    int type;
    int domain;
    int output;
    float amplitude;
    float offset;
    float scaleGlobal;
    bool enableFrac;
    float octaves;
    float increment;
    float lacunarity;
};

// Writes one recipe into a noise node, which must not be null. Gravel's relief, for example,
// writes type 5, domain 0, amplitude -0.06, offset 0 and scaleGlobal 2, and leaves output,
// enableFrac, octaves, increment and lacunarity as the node has them.
void setNoiseValues(LTNodes::Node *noise, const NoiseValues &v)
{
    VAZevir::IParameterContainer *c = noise->paramContainer();
    if (!c)
        return;
    // Type and domain are written without a test, so each recipe has to name both; of the ids only
    // output is checked for -1.
    c->setListParam(QStringLiteral("type"), v.type);
    c->setListParam(QStringLiteral("domain"), v.domain);
    if (v.output >= 0)
        c->setListParam(QStringLiteral("output"), v.output);
    // Pairing names with values lets one loop apply the NaN test to all six floats.
    const struct
    {
        const char *name;
        float value;
    } floats[] = {{"amplitude", v.amplitude}, {"offset", v.offset}, {"scaleGlobal", v.scaleGlobal},
        {"octaves", v.octaves}, {"increment", v.increment}, {"lacunarity", v.lacunarity}};
    for (const auto &f : floats) {
        if (!std::isnan(f.value))
            c->setFloatParam(QLatin1String(f.name), f.value);
    }
    if (v.enableFrac)
        c->setIntParam(QStringLiteral("enableFrac"), 1);
}

// The relief noise of each ground type (index: type id).
const NoiseValues ReliefNoise[] = {
    {},
    {CellularF1, DomainXYZ, -1, 0.5f, 0.0f, 0.1f, true, 4.0f, 0.35f, 2.8f},
    {CellularF1, DomainXYZ, -1, -0.06f, 0.0f, 2.0f, false, Keep, Keep, Keep},
    {VoronoiF1F2, DomainXYZ, -1, 0.02f, 0.0f, 4.0f, true, 3.0f, 1.0f, 1.4f},
    {CellularF1, DomainXYZ, -1, Keep, 0.0f, 0.1f, true, 3.0f, 0.5f, 2.0f},
};

const NoiseValues SandBumps = {Simplex, DomainXYZ, -1, 0.2f, 0.0f, 8.0f, true, 3.0f, 1.0f, 2.5f};
// Shares its type and scaleGlobal with gravel's relief noise, so a change to one of the two
// usually calls for the same change in the other.
const NoiseValues GravelFirst
    = {CellularF1, DomainXYZ, -1, -0.5f, 0.0f, 2.0f, false, Keep, Keep, Keep};
const NoiseValues GravelSecond
    = {Perlin, DomainXYZ, -1, 0.2f, 0.3f, 15.0f, false, Keep, Keep, Keep};
// Has the type, scale and fractal values of tarmac's relief noise and differs in the amplitude,
// 0.1 against 0.02, and in setting the output. Change both together if colour and relief are to
// keep the same pattern.
const NoiseValues TarmacColour
    = {VoronoiF1F2, DomainXYZ, OutputGrayscale, 0.1f, 0.0f, 4.0f, true, 3.0f, 1.0f, 1.4f};

// Records the first step of a build that fails, for the warning.
class BuildSteps
{
public:
    // A new node of the kind in graph; null (and the build failed) when it cannot be created.
    LTNodes::Node *create(LTNodes::NodeGraph *graph, const NodeKind &kind)
    {
        LTNodes::Node *node = graph->addNode(QLatin1String(kind.uuid), -1);
        if (!node)
            fail(QStringLiteral("couldn't create a node of type \"%1\"")
                     .arg(QLatin1String(kind.name)));
        return node;
    }
    // The result of a link; false (and the build failed) when it was refused.
    bool linked(int result, const char *what)
    {
        // A negative result of connect counts as a refusal; zero and above count as a link.
        if (result < 0)
            fail(QStringLiteral("couldn't connect %1").arg(QLatin1String(what)));
        return result >= 0;
    }
    void fail(const QString &why)
    {
        // An empty reason means that nothing has failed yet, so a later failure cannot hide the
        // one that came first.
        if (m_why.isEmpty())
            m_why = why;
    }
    const QString &why() const { return m_why; }

private:
    QString m_why;
};

} // namespace

Ground::Ground(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("GroundParams"), QString())
    , m_outerContainer(container)
    , m_sceneGraph(nullptr)
    , m_groundGraph(nullptr)
    , m_groundType(None)
    , m_detailSize(3.0f)
    , m_detailSizeParam(nullptr)
    , m_groundNode(nullptr)
{
    VAZevir::IParameterContainer *target = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("groundMain"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("groundBox"), tr("Ground"), target, 1, false));
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(None, tr("None")),
        VAZevir::ListItem(Sand, tr("Sand")),
        VAZevir::ListItem(Gravel, tr("Gravel")),
        VAZevir::ListItem(Tarmac, tr("Tarmac")),
        VAZevir::ListItem(Sea, tr("Sea")),
    };
    // The 5 is the length of the types array. A new ground type needs an entry there and a higher
    // count here, a row in ReliefNoise at its id, and a case in buildGroundGraph. The parameter
    // works directly on m_groundType, which is why paramChanged can read the new type from the
    // member.
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("groundType"), tr("Type:"), target, &m_groundType, types, 5, None, 1));
    // Flag 4 lists the detail size among the object's key parameters.
    m_detailSizeParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("detailSize"),
        tr("Detail Size:"), target, &m_detailSize, 1, 0.5f, 10.0f, 3.0f, true, 5);
    list.parameters.append(m_detailSizeParam);
    target->paramLists().append(list);

    // The container reports each changed parameter here, including those that are not the
    // ground's, so paramChanged has to filter by name.
    target->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<Ground>, this});
    // With the type None and no scene graph yet, this first refresh only switches the detail size
    // to inactive.
    paramChanged(nullptr);
}

Ground::~Ground()
{
    // The callback holds a plain pointer to this object, and an outer container can live longer
    // than the Ground.
    paramContainer()->removeFromParamCallbacks(this);
}

VAZevir::IParameterContainer *Ground::paramContainer()
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

const VAZevir::IParameterContainer *Ground::paramContainer() const
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

void Ground::setGraph(LTNodes::NodeGraph *graph)
{
    // Setting the same graph again must not lose the ground already known. For a new graph no
    // search is made here: its ground is picked up by the next paramChanged(nullptr) or type
    // change.
    if (graph == m_sceneGraph)
        return;
    m_sceneGraph = graph;
    m_groundGraph = nullptr;
    m_groundNode = nullptr;
}

void Ground::paramChanged(VAZevir::Parameter *p)
{
    // The rebuild reads m_groundType and hands the detail size to the new node itself, so the
    // steps further down need not do so for a type change.
    if (p && p->named(QStringLiteral("groundType")))
        generateGroundGraph();
    // On a refresh the node found in the scene wins: its detail size replaces the setting's. This
    // must stay ahead of the step that writes the detail size to the node, or the setting would
    // overwrite the value of a loaded scene. With the type None a ground node in the scene is left
    // alone.
    if (!p) {
        m_groundNode = nullptr;
        m_groundGraph = nullptr;
        if (m_groundType != None) {
            if (LTNodes::Node *node = findGroundNode()) {
                m_groundNode = node;
                m_groundGraph = node->parentGraph();
                if (const VAZevir::IParameterContainer *c = node->paramContainer())
                    m_detailSize = c->getFloatParam(QStringLiteral("detailSize"));
            }
        }
    }
    if (!p || p->named(QStringLiteral("groundType"))) {
        if (m_groundType != None)
            m_detailSizeParam->setActive();
        else
            m_detailSizeParam->setInactive();
    }
    // Whether the node is still in the scene is settled before anything is called through the
    // pointer. On a refresh the value written is the one just read from the node.
    if (!p || p->named(QStringLiteral("detailSize"))) {
        // The user may have deleted the ground in the scene since: forget a node that is gone.
        if (m_groundNode && !(m_sceneGraph && m_sceneGraph->containsNode(m_groundNode, true))) {
            m_groundNode = nullptr;
            m_groundGraph = nullptr;
        }
        if (m_groundNode && m_groundNode->paramContainer())
            m_groundNode->paramContainer()->setFloatParam(
                QStringLiteral("detailSize"), m_detailSize);
    }
}

LTNodes::Node *Ground::findGroundNode() const
{
    if (!m_sceneGraph)
        return nullptr;
    return m_sceneGraph->findFirstNode(QUuid(QLatin1String(GroundKind.uuid)), true);
}

void Ground::generateGroundGraph()
{
    if (!m_sceneGraph)
        return;
    // The user may have deleted the ground since, and a new object may have taken its address:
    // the remembered graph counts only while its ground node is still in the scene and in it.
    if (m_groundGraph
        && !(m_groundNode && m_sceneGraph->containsNode(m_groundNode, true)
            && m_groundNode->parentGraph() == m_groundGraph)) {
        // Both are dropped together, so that the search below starts from nothing and no later
        // step meets half of a stale pair.
        m_groundGraph = nullptr;
        m_groundNode = nullptr;
    }
    // Knowing no ground graph (a scene loaded since the last refresh), take the one the scene's
    // first ground node lies in, as a refresh would, so a type change never leaves two grounds.
    if (!m_groundGraph) {
        // If the ground node lies directly in the scene graph, this yields the scene graph itself,
        // which the test before the removal then spares.
        if (LTNodes::Node *existing = findGroundNode())
            m_groundGraph = existing->parentGraph();
    }
    // Only a direct child of the scene graph goes (the removal refuses anything else, without
    // touching it, also a graph the user has deleted since).
    if (m_groundGraph && m_groundGraph != m_sceneGraph)
        m_sceneGraph->removeNode(m_groundGraph);
    // After the removal both pointers would dangle. For the type None the work ends here, with the
    // old ground gone and nothing in its place.
    m_groundGraph = nullptr;
    m_groundNode = nullptr;
    if (m_groundType == None)
        return;

    LTNodes::NodeGraph *graph = m_sceneGraph->addSubGraph(-1);
    if (!graph) {
        qWarning() << "Ground: couldn't create the ground graph; no ground is built";
        return;
    }
    graph->setName(tr("Ground"));
    // Has to be set before the build, since buildGroundGraph takes the graph to fill from this
    // member.
    m_groundGraph = graph;
    if (!buildGroundGraph()) {
        // Taking out the sub-graph also takes the nodes created in it so far. The build may
        // already have stored its ground node in m_groundNode, so that pointer is cleared as well.
        m_sceneGraph->removeNode(graph);
        m_groundGraph = nullptr;
        m_groundNode = nullptr;
    }
}

bool Ground::buildGroundGraph()
{
    BuildSteps steps;
    // Warns with the recorded reason and returns false, so each failing step can end the build
    // with "return failed()".
    const auto failed = [&steps]() {
        qWarning().noquote() << QStringLiteral("Ground: %1; no ground is built").arg(steps.why());
        return false;
    };
    LTNodes::NodeGraph *graph = m_groundGraph;

    // The nodes common to every type come first and are linked before the switch adds what is
    // particular to one type. Each is tested at once, because the links below call through these
    // pointers.
    LTNodes::Node *transform = steps.create(graph, TransformKind);
    if (!transform)
        return failed();
    LTNodes::Node *dispatcher = steps.create(graph, DispatcherKind);
    if (!dispatcher)
        return failed();
    LTNodes::Node *ground = steps.create(graph, GroundKind);
    if (!ground)
        return failed();
    // Stored before the build is known to succeed; on a later failure the caller resets it.
    m_groundNode = ground;

    LTNodes::NodeGraph *materialGraph = graph->addSubGraph(-1);
    if (!materialGraph) {
        steps.fail(QStringLiteral("couldn't create the material graph"));
        return failed();
    }
    LTNodes::Node *material = steps.create(materialGraph, MaterialKind);
    if (!material)
        return failed();
    if (!steps.linked(dispatcher->connect(transform), "the dispatcher to the transform"))
        return failed();
    ground->setName(tr("Ground Relief"));
    // Without this a ground built by a type change would start with the node's default detail
    // size, because paramChanged passes the size on only for "detailSize" and for a refresh.
    if (VAZevir::IParameterContainer *c = ground->paramContainer())
        c->setFloatParam(QStringLiteral("detailSize"), m_detailSize);
    if (!steps.linked(ground->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")),
            "the ground to the dispatcher"))
        return failed();
    materialGraph->setName(tr("Ground Material"));
    if (!steps.linked(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")),
            "the material to the dispatcher"))
        return failed();

    VAZevir::IParameterContainer *materialParams = material->paramContainer();
    // Returns the container, null if the material has none, so a case can choose the preset and
    // write further values in one "if". The preset goes in first, so that a colour written after
    // it is the one that stands.
    const auto setMaterial = [materialParams](int preset) {
        if (materialParams)
            materialParams->setListParam(QStringLiteral("materialPreset"), preset);
        return materialParams;
    };
    // The relief noise lives beside the ground node and feeds its "relief".
    const auto addRelief = [&]() {
        LTNodes::Node *relief = steps.create(graph, NoiseKind);
        if (!relief)
            return false;
        // The type is the index, so Sea (4) takes the last row. Row 0 is only there to keep the
        // ids aligned: the cases that call this are the types 1 to 4.
        setNoiseValues(relief, ReliefNoise[m_groundType]);
        return steps.linked(relief->connect(ground), "the relief noise to the ground");
    };
    // A generator of the material graph.
    const auto addGenerator
        = [&](const NodeKind &kind) { return steps.create(materialGraph, kind); };

    switch (m_groundType) {
    case Sand: {
        if (VAZevir::IParameterContainer *c = setMaterial(MattPaint))
            c->setColorParam(QStringLiteral("color"), VAZevir::Color(255, 240, 170, 255, 2.2f));
        if (!addRelief())
            return failed();
        LTNodes::Node *bumps = addGenerator(NoiseKind);
        if (!bumps)
            return failed();
        setNoiseValues(bumps, SandBumps);
        if (!steps.linked(bumps->connect(QStringLiteral("out"), material, QStringLiteral("bumps")),
                "the bump noise to the material"))
            return failed();
        break;
    }
    case Gravel: {
        if (VAZevir::IParameterContainer *c = setMaterial(MattPaint))
            c->setColorParam(QStringLiteral("color"), VAZevir::Color(200, 200, 200, 255, 2.2f));
        if (!addRelief())
            return failed();
        // Two noises feed the mix, and the mix feeds the material's "reflect". No value of the mix
        // is set, so it combines them as its defaults say.
        LTNodes::Node *mix = addGenerator(MixKind);
        if (!mix)
            return failed();
        if (!steps.linked(mix->connect(QStringLiteral("out"), material, QStringLiteral("reflect")),
                "the mix to the material"))
            return failed();
        LTNodes::Node *first = addGenerator(NoiseKind);
        if (!first)
            return failed();
        setNoiseValues(first, GravelFirst);
        LTNodes::Node *second = addGenerator(NoiseKind);
        if (!second)
            return failed();
        setNoiseValues(second, GravelSecond);
        // If the first link is refused the second is not tried, and the warning names the first.
        if (!steps.linked(mix->connect(QStringLiteral("in1"), first, QStringLiteral("out")),
                "the first noise to the mix")
            || !steps.linked(mix->connect(QStringLiteral("in2"), second, QStringLiteral("out")),
                "the second noise to the mix"))
            return failed();
        break;
    }
    case Tarmac: {
        // No colour is written after the preset, unlike for sand and gravel: it comes from the
        // chain of colour noise, clip and the material's "color".
        setMaterial(MattPaint);
        if (!addRelief())
            return failed();
        LTNodes::Node *colour = addGenerator(NoiseKind);
        if (!colour)
            return failed();
        setNoiseValues(colour, TarmacColour);
        LTNodes::Node *clip = addGenerator(ClipKind);
        if (!clip)
            return failed();
        if (VAZevir::IParameterContainer *c = clip->paramContainer()) {
            c->setFloatParam(QStringLiteral("clipMin"), 0.005f);
            c->setFloatParam(QStringLiteral("clipMax"), 0.05f);
        }
        if (!steps.linked(clip->connect(QStringLiteral("out"), material, QStringLiteral("color")),
                "the clip to the material")
            || !steps.linked(colour->connect(QStringLiteral("out"), clip, QStringLiteral("in")),
                "the colour noise to the clip"))
            return failed();
        break;
    }
    case Sea: {
        // The sea gets its look from the preset and these two values alone; nothing is added to
        // the material graph.
        if (VAZevir::IParameterContainer *c = setMaterial(GlassWater)) {
            c->setFloatParam(QStringLiteral("refrIdx"), 1.33f);
            c->setColorParam(QStringLiteral("filtColor"), VAZevir::Color(240, 240, 255, 255, 2.2f));
        }
        if (!addRelief())
            return failed();
        break;
    }
    // None is turned away before the build. Any other unlisted value would end here and leave a
    // ground with its plain material and no relief, reported as built.
    default:
        break;
    }
    return true;
}
