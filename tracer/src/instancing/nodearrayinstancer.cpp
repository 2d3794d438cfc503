/*
 * Places the copies made by an array instancer: its parameters and an optional density input are
 * turned into one transform per instance. The constructor binds parameters to member fields, the
 * connect handlers keep the density generator current, and customUpdate reads both to fill
 * m_instanceTransforms. A connected generator takes precedence over the chosen distribution type.
 * The number of transforms really placed is written back to the "numInstances" parameter, so that
 * parameter is both an input and a result. Positions, scales and rotations draw from separate
 * generators seeded from m_seed.
 */
#include "nodearrayinstancer.h"

#include "instancerdraws.h"
#include "samplers.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_random.h"

#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const QUuid &arrayInstancerType()
{
    // Built on the first call, so the id is ready even when another static object asks for it
    // during start-up.
    static const QUuid type(QStringLiteral("21fbcdd1-fc48-4ca2-a993-3253244732d0"));
    return type;
}

// Density values at or below this never win a candidate contest.
const float NoDensity = -1000.0f;

// Each instance takes the best of four random points in the box. When no candidate rises above
// NoDensity the instance keeps its first candidate, so it is never left at an unset position.
void densitySampling3D(float *out, const LTOVNodes::Base1DGenerator *generator, int n,
    VAZevir::UniformRandomGen &random, const VAZevir::Point &min, const VAZevir::Point &max)
{
    for (int i = 0; i < n; ++i) {
        float best = NoDensity;
        float *position = out + 3 * i;
        for (int candidate = 0; candidate < 4; ++candidate) {
            // Three separate statements fix the order of the draws. As arguments of one call they
            // could be evaluated in any order, and the same seed could then give different points.
            const float u1 = random.get();
            const float u2 = random.get();
            const float u3 = random.get();
            const VAZevir::Point p(min[0] + u1 * (max[0] - min[0]), min[1] + u2 * (max[1] - min[1]),
                min[2] + u3 * (max[2] - min[2]));
            const float uv[2] = {u1, 1.0f - u2};
            const float value = generator->getSample(p, uv, nullptr);
            if (value > best || candidate == 0) {
                if (value > best)
                    best = value;
                position[0] = p[0];
                position[1] = p[1];
                position[2] = p[2];
            }
        }
    }
}

// The n densest of 4n well-spread candidates of the plane [a0, a1] x [b0, b1].
void densitySampling2D(float *out, const LTOVNodes::Base1DGenerator *generator, int n,
    VAZevir::UniformRandomGen &random, float a0, float a1, float b0, float b1)
{
    // With no instances the sample range below would be 0 to -1 and there would be nothing to
    // sort.
    if (n <= 0)
        return;
    const float o1 = random.get();
    const float o2 = random.get();
    const int count = 4 * n;
    std::vector<float> points(static_cast<size_t>(count) * 2);
    Sampler2D::getSamples(reinterpret_cast<float(*)[2]>(points.data()), 0, count - 1, o1, o2);
    QVector<Sample2D> candidates(count);
    for (int j = 0; j < count; ++j) {
        const float s = points[size_t(2 * j)];
        const float t = points[size_t(2 * j + 1)];
        // The generator is given the sample's share of the range as uv, with v running against the
        // second axis: t = 0.25 is looked up at v = 0.75.
        const float uv[2] = {s, 1.0f - t};
        const float first = a0 + s * (a1 - a0);
        const float second = b0 + t * (b1 - b0);
        candidates[j].position.set(first, second);
        candidates[j].density
            = generator->getSample(VAZevir::Point(first, second, 0.5f), uv, nullptr);
    }
    // Sorting by falling density lets the first n entries be the result. For n = 10, 40 candidates
    // are rated and the 30 least dense are dropped; the order among equal densities is not
    // defined.
    std::sort(candidates.begin(), candidates.end(), moreThan);
    for (int i = 0; i < n; ++i) {
        out[2 * i] = candidates[i].position[0];
        out[2 * i + 1] = candidates[i].position[1];
    }
}

// The line form of densitySampling3D, with the same first-candidate fallback.
void densitySampling1D(float *out, const LTOVNodes::Base1DGenerator *generator, int n,
    VAZevir::UniformRandomGen &random, float a0, float a1)
{
    for (int i = 0; i < n; ++i) {
        float best = NoDensity;
        for (int candidate = 0; candidate < 4; ++candidate) {
            const float u = random.get();
            const float position = a0 + u * (a1 - a0);
            const float uv[2] = {u, 0.5f};
            const float value
                = generator->getSample(VAZevir::Point(position, 0.5f, 0.5f), uv, nullptr);
            if (value > best || candidate == 0) {
                if (value > best)
                    best = value;
                out[i] = position;
            }
        }
    }
}

// Rounds angle to the nearest multiple of step (halves away from zero), then clamps it to
// [min, max].
float snapAngle(float angle, float step, float min, float max)
{
    // Half a step is added away from zero and fmod, which keeps the sign of its first argument,
    // cuts off the rest. With step 15, 38 becomes 45.5 and then 45, and -38 becomes -45. The clamp
    // comes last, so a result at a limit need not be a multiple: with step 20 and limits 0 to 50,
    // 50 rounds to 60 and ends at 50.
    const float h = angle > 0.0f ? angle + step / 2.0f : angle - step / 2.0f;
    float r = h - std::fmod(h, step);
    if (r > max)
        r = max;
    else if (r < min)
        r = min;
    return r;
}

} // namespace

// The comparison must stay strict, because std::sort requires that equal elements compare false
// both ways.
bool moreThan(const Sample2D &a, const Sample2D &b)
{
    return a.density > b.density;
}

// Both the panel states and the placement ask this method, so a range that is shown as active is
// one that customUpdate uses. Volume uses three axes, a plane two and an axis space one.
bool NodeArrayInstancer::usesAxis(int space, int axis)
{
    switch (axis) {
    case 0:
        return space == Volume || space == PlaneXY || space == PlaneXZ || space == AxisX;
    case 1:
        return space == Volume || space == PlaneXY || space == PlaneYZ || space == AxisY;
    case 2:
        return space == Volume || space == PlaneXZ || space == PlaneYZ || space == AxisZ;
    default:
        return false;
    }
}

LTNodes::Node *NodeArrayInstancer::create(int uid)
{
    return new NodeArrayInstancer(uid);
}

NodeArrayInstancer::NodeArrayInstancer(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseNodeInstancer(QStringLiteral("geometry.instancing.array"), uid)
    , m_distrType(CustomGrid)
    , m_checkerGrid(0)
    , m_distrSpace(PlaneXY)
    , m_posRanges {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}
    , m_gridDims {5, 5, 5}
    , m_gaps {0.5f, 0.5f, 0.5f}
    , m_densityGenerator(nullptr)
{
    // The connect handlers recognise density links by comparing against this pointer.
    m_densityTerminal = addTerminal(QStringLiteral("density"), 2, 0, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    QList<VAZevir::Parameter *> own;
    const VAZevir::ListItem distributions[] = {
        VAZevir::ListItem(Random, tr("Random")),
        VAZevir::ListItem(CenterBiased, tr("Center Biased")),
        VAZevir::ListItem(MinBiased, tr("Min Biased")),
        VAZevir::ListItem(MaxBiased, tr("Max Biased")),
        VAZevir::ListItem(Stratified, tr("Stratified")),
        VAZevir::ListItem(UniformGrid, tr("Uniform Grid")),
        VAZevir::ListItem(CustomGrid, tr("Custom Grid")),
        VAZevir::ListItem(CustomGap, tr("Custom Gap")),
    };
    // The parameter gets the address of the field that customUpdate reads. Entries are identified
    // by their enum value, not by their row, but the count 8 is passed by hand and must follow the
    // array's length.
    own.append(new VAZevir::ListParameter(QStringLiteral("distrType"), tr("Distribution:"), params,
        &m_distrType, distributions, 8, CustomGrid, 1));
    own.append(new VAZevir::CheckParameter(
        QStringLiteral("checkerGrid"), tr("Checker Grid:"), params, &m_checkerGrid, 0, 1));
    const VAZevir::ListItem spaces[] = {
        VAZevir::ListItem(Volume, tr("3D Volume")),
        VAZevir::ListItem(PlaneXY, tr("XY Plane (Ground)")),
        VAZevir::ListItem(PlaneXZ, tr("XZ Plane (Front / Back)")),
        VAZevir::ListItem(PlaneYZ, tr("YZ Plane (Left / Right)")),
        VAZevir::ListItem(AxisX, tr("X Axis (Left to Right)")),
        VAZevir::ListItem(AxisY, tr("Y Axis (Front to Back)")),
        VAZevir::ListItem(AxisZ, tr("Z Axis (Down to Up)")),
    };
    // The 7 must match the number of entries in spaces.
    own.append(new VAZevir::ListParameter(
        QStringLiteral("distrSpace"), tr("Space:"), params, &m_distrSpace, spaces, 7, PlaneXY, 1));
    own.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("posXRange"), tr("X Range:"),
        params, m_posRanges[0], 2, -1000.0f, 1000.0f, 0.0f, false, 1));
    own.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("posYRange"), tr("Y Range:"),
        params, m_posRanges[1], 2, -1000.0f, 1000.0f, 0.0f, false, 1));
    own.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("posZRange"), tr("Z Range:"),
        params, m_posRanges[2], 2, -1000.0f, 1000.0f, 0.0f, false, 1));
    own.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("posGridDim"),
        tr("Number of Instances:"), params, m_gridDims, 3, 1, 1000, 5, false, 1));
    own.append(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("posGap"), tr("Gap:"), params, m_gaps, 3, -5.0f, 100.0f, 0.5f, false, 1));

    // The new parameters go directly behind "posEnable", in the order they were appended: with
    // "posEnable" at index 2 they take 3 to 10. This relies on the base class having put a
    // parameter of that name into the first list.
    QList<VAZevir::Parameter *> &basic = params->paramLists().first().parameters;
    int at = 0;
    while (at < basic.size() && basic[at]->name() != QLatin1String("posEnable"))
        ++at;
    for (int i = 0; i < own.size(); ++i)
        basic.insert(at + 1 + i, own[i]);
    // Each range parameter has a single default, 0, for both of its ends, so the starting range of
    // 0 to 5 is written to the fields directly, after the parameters have been made.
    for (auto &range : m_posRanges) {
        range[0] = 0.0f;
        range[1] = 5.0f;
    }

    // The virtual call resolves to this class's own descriptor() even during construction. The
    // lookup may yield null, hence the fallback caption.
    VAZevir::HelpItem help(descriptor() ? descriptor()->caption : tr("Array Instancer"),
        tr("The node creates randomly or grid-like distributed instances of the geometrical "
           "object(s) attached to it."));
    help.addLink(VAZevir::HelpLink(tr("Instancing"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Geometry_instancing"))));
    params->helpItem() = help;

    // Comes last because the states depend on the inserted parameters and on the fields set above.
    updateParamStates();
}

NodeArrayInstancer::~NodeArrayInstancer() = default;

const LTOVNodes::OVNodeDescriptor *NodeArrayInstancer::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(arrayInstancerType());
}

// The base class decides first; when it refuses the link, nothing about the density input changes.
// For an accepted density link the generator is fetched before the states and the placement are
// refreshed, since both read it. Subscribing to the node at the other end makes its later value
// changes arrive in notify.
int NodeArrayInstancer::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (BaseNodeInstancer::onConnect(own, other) < 0)
        return -1;
    if (own == m_densityTerminal) {
        LTOVNodes::getGeneratorInterface(&m_densityGenerator, other, nullptr);
        if (other)
            subscribe(other->hostNode());
        updateParamStates();
        update();
    }
    return 0;
}

void NodeArrayInstancer::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseNodeInstancer::onDisconnect(own, other);
    if (own == m_densityTerminal) {
        // Must be cleared before the two refreshes below, which would otherwise still treat the
        // density input as connected and sample through the old pointer.
        m_densityGenerator = nullptr;
        if (other)
            unsubscribe(other->hostNode());
        updateParamStates();
        update();
    }
}

// Reached through the subscription made in onConnect: when the density node's values change, the
// instances have to be placed again.
void NodeArrayInstancer::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    Q_UNUSED(node)
    if (event == LTNodes::NodeSubscriber::ValuesChanged)
        update();
}

// Position parameters are matched by name and are left untouched here while positioning is
// disabled. Rotation parameters are matched by their place in the list, from "rotXRange" up to but
// not including "scaleBox", so a parameter inserted between those two counts as a rotation
// parameter.
void NodeArrayInstancer::updateCustomParamStates()
{
    VAZevir::IParameterContainer *params = paramContainer();
    if (params->paramLists().isEmpty())
        return;
    const QList<VAZevir::Parameter *> &list = params->paramLists().first().parameters;
    auto setState = [](VAZevir::Parameter *parameter, bool active) {
        if (active)
            parameter->setActive();
        else
            parameter->setInactive();
    };
    bool inRotation = false;
    for (VAZevir::Parameter *parameter : list) {
        const QString &name = parameter->name();
        if (m_posEnable) {
            if (name == QLatin1String("distrType"))
                setState(parameter, !m_densityGenerator);
            else if (name == QLatin1String("checkerGrid"))
                setState(parameter, m_distrType == UniformGrid || m_distrType == CustomGrid);
            else if (name == QLatin1String("distrSpace"))
                setState(parameter, true);
            else if (name == QLatin1String("posXRange"))
                setState(parameter, usesAxis(m_distrSpace, 0));
            else if (name == QLatin1String("posYRange"))
                setState(parameter, usesAxis(m_distrSpace, 1));
            else if (name == QLatin1String("posZRange"))
                setState(parameter, usesAxis(m_distrSpace, 2));
            else if (name == QLatin1String("posGridDim"))
                setState(parameter, m_distrType == CustomGrid || m_distrType == CustomGap);
            else if (name == QLatin1String("posGap"))
                setState(parameter, m_distrType == CustomGap);
        }
        if (name == QLatin1String("rotXRange"))
            inRotation = true;
        else if (name == QLatin1String("scaleBox"))
            inRotation = false;
        if (inRotation && m_rotEnable)
            parameter->setActive();
        // For the two custom types without a density input, customUpdate computes the count from
        // "posGridDim" and overwrites this value, so editing it would have no effect.
        if (name == QLatin1String("numInstances"))
            setState(parameter, m_distrType != CustomGrid && m_distrType != CustomGap);
    }
}

// Works in two stages. The first prepares either a packed list of positions or the cell counts and
// steps of a grid; the plain random types need neither. The second walks all instances or cells
// once and appends a transform for each one kept.
void NodeArrayInstancer::customUpdate()
{
    if (m_numInstances <= 0)
        return;

    // One generator per purpose keeps the sequences independent: a distribution that draws more
    // position numbers does not shift the rotations or scales of the same seed.
    VAZevir::UniformRandomGen positions(unsigned(m_seed), 1.0f, 0.0f);
    VAZevir::UniformRandomGen scales(unsigned(m_seed + 1), 1.0f, 0.0f);
    VAZevir::UniformRandomGen rotations(unsigned(m_seed + 2), 1.0f, 0.0f);
    // One transform is reused for all instances. The loop writes translation only on used axes, so
    // the others keep the value set here.
    VAZevir::ComposedTransform t;

    bool used[3];
    float min[3], max[3], ext[3];
    for (int k = 0; k < 3; ++k) {
        used[k] = usesAxis(m_distrSpace, k);
        // The two ends may be entered in either order: 5 and 0 give min 0 and ext 5.
        min[k] = std::min(m_posRanges[k][0], m_posRanges[k][1]);
        max[k] = std::max(m_posRanges[k][0], m_posRanges[k][1]);
        ext[k] = max[k] - min[k];
    }
    const int usedAxes = int(used[0]) + int(used[1]) + int(used[2]);

    int count = m_numInstances;
    // Coordinates are packed instance by instance with the used axes only, in rising axis order,
    // which is the order in which the loop advances itemPos. Density sampling stores finished
    // positions, whereas the stratified samplers store fractions that are still to be scaled to
    // the range.
    std::vector<float> items;
    int itemPos = 0;
    int dims[3] = {1, 1, 1};
    float step[3] = {0.0f, 0.0f, 0.0f};
    const bool grid = !m_densityGenerator
        && (m_distrType == UniformGrid || m_distrType == CustomGrid || m_distrType == CustomGap);

    if (m_densityGenerator) {
        if (usedAxes == 3) {
            items.resize(size_t(count) * 3);
            densitySampling3D(items.data(), m_densityGenerator, count, positions,
                VAZevir::Point(min[0], min[1], min[2]), VAZevir::Point(max[0], max[1], max[2]));
        } else if (usedAxes == 2) {
            // Picks the two used axes with a below b, so the pairs are stored in the order the
            // placement loop reads them.
            const int a = used[0] ? 0 : 1;
            const int b = used[2] ? 2 : 1;
            items.resize(size_t(count) * 2);
            densitySampling2D(
                items.data(), m_densityGenerator, count, positions, min[a], max[a], min[b], max[b]);
        } else {
            const int a = used[0] ? 0 : (used[1] ? 1 : 2);
            items.resize(size_t(count));
            densitySampling1D(items.data(), m_densityGenerator, count, positions, min[a], max[a]);
        }
    } else if (m_distrType == UniformGrid) {
        // The checker pattern drops every second cell, so twice as many are walked: 10 instances
        // need 20 cells, of which 10 are kept.
        if (m_checkerGrid)
            count = 2 * m_numInstances;
        // Finds the edge of a square or cubic cell such that count cells fill the used extents. An
        // extent thinner than c is counted as c, so a flat axis does not make the product zero.
        // For 10 instances on 5 by 0, c is 0.5, v is 0.25 and cell is 0.5, which gives one row of
        // 10.
        double v = 1.0 / double(count);
        const float largest = std::max({ext[0], ext[1], ext[2]});
        const float c = largest / float(m_numInstances);
        for (int k = 0; k < 3; ++k) {
            if (used[k])
                v *= ext[k] >= c ? ext[k] : c;
        }
        const double cell
            = usedAxes == 3 ? std::pow(v, 0.3333) : (usedAxes == 2 ? std::sqrt(v) : v);
        // Adding 0.99 rounds almost every fraction up, so the cells suffice for count: 10
        // instances on 5 by 5 have cell 1.58, hence 4 cells per axis with step 1.25. The cap is
        // applied before the conversion to int, which could overflow otherwise.
        for (int k = 0; k < 3; ++k) {
            // A range of no extent on every axis has no cell size: one cell per axis.
            if (used[k] && cell > 0.0)
                dims[k] = std::max(1, int(std::min(double(ext[k]) / cell + 0.99, 1.0e6)));
            step[k] = ext[k] / float(dims[k]);
        }
    } else if (m_distrType == CustomGrid || m_distrType == CustomGap) {
        // The cells are counted before any is walked: a grid beyond what "numInstances" can hold
        // is refused and the previous placement stays.
        long long cells = 1;
        long long alternating = 1;
        for (int k = 0; k < 3; ++k) {
            if (used[k]) {
                cells *= m_gridDims[k];
                alternating *= m_gridDims[k] % 2;
            }
        }
        // A checkerboard keeps half the cells, plus one when every used dimension is odd, as only
        // then is alternating 1. A 5 by 5 grid keeps 13, a 4 by 5 grid keeps 10.
        const long long placedCells = m_checkerGrid ? (cells + alternating) / 2 : cells;
        if (placedCells > MaxInstances) {
            m_instanceTransforms = m_previousTransforms;
            return;
        }
        // Counts every cell, including those the checker pattern will skip, because the loop
        // derives the grid indices from the running number.
        count = int(cells);
        const VAZevir::BoundingBox box = sourceBox();
        for (int k = 0; k < 3; ++k) {
            if (m_distrType == CustomGrid) {
                // Dividing by one less than the number of cells puts the last cell on the far end
                // of the range: 5 cells over 0 to 5 are 1.25 apart. The checker grid then halves
                // this step. The maximum with 1 covers a single cell.
                step[k] = ext[k] / float(std::max(1, m_gridDims[k] - 1));
                if (m_checkerGrid)
                    step[k] /= 2.0f;
            } else {
                // The gap is measured between the boxes of neighbouring copies, so a source 2 wide
                // with gap 0.5 repeats every 2.5, and a negative gap makes the boxes overlap. The
                // range supplies only the starting point here.
                step[k] = box.max[k] - box.min[k] + m_gaps[k];
            }
            dims[k] = used[k] ? m_gridDims[k] : 1;
        }
    } else if (m_distrType == Stratified) {
        if (usedAxes == 3) {
            const float o1 = positions.get();
            const float o2 = positions.get();
            const float o3 = positions.get();
            std::vector<VAZevir::Point> points(static_cast<size_t>(count));
            Sampler3D::getSamples(points.data(), 0, count - 1, o1, o2, o3);
            items.resize(size_t(count) * 3);
            for (int i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k)
                    items[size_t(3 * i + k)] = points[size_t(i)][k];
        } else if (usedAxes == 2) {
            const float o1 = positions.get();
            const float o2 = positions.get();
            // The sampler writes its pairs straight into the flat list, which must therefore
            // already have room for two floats per instance.
            items.resize(static_cast<size_t>(count) * 2);
            Sampler2D::getSamples(
                reinterpret_cast<float(*)[2]>(items.data()), 0, count - 1, o1, o2);
        } else {
            const float o1 = positions.get();
            items.resize(size_t(count));
            Sampler1D::getSamples(items.data(), 0, count - 1, o1);
        }
    }

    int placed = 0;
    for (int i = 0; i < count; ++i) {
        long long g[3] = {0, 0, 0};
        if (grid) {
            // Splits the running number into cell indices, x fastest. In a 5 by 5 by 5 volume, i =
            // 32 becomes (2, 1, 1). Unused axes keep index 0 and dimension 1.
            if (used[0])
                g[0] = i % dims[0];
            if (used[1])
                g[1] = (i / dims[0]) % dims[1];
            // The product is widened because two dimensions of a uniform grid can each reach a
            // million, which is beyond int.
            if (used[2])
                g[2] = i / (static_cast<long long>(dims[0]) * dims[1]);
            // Keeps the cells whose indices add up to an even number. Skipping before the counter
            // and the random draws means that dropped cells use up no random numbers.
            if (m_checkerGrid && (g[0] + g[1] + g[2]) % 2 != 0)
                continue;
        }
        ++placed;
        for (int k = 0; k < 3; ++k) {
            if (m_posEnable && used[k]) {
                float &position = t.translation[k];
                if (m_densityGenerator) {
                    position = items[size_t(itemPos++)];
                } else {
                    switch (m_distrType) {
                    case Random:
                        position = min[k] + ext[k] * positions.get();
                        break;
                    case CenterBiased:
                        position = min[k] + ext[k] * normalFromUniform(positions);
                        break;
                    case MinBiased:
                        position = min[k] + ext[k] * minBiasedFromUniform(positions);
                        break;
                    case MaxBiased:
                        position = min[k] + ext[k] * maxBiasedFromUniform(positions);
                        break;
                    case Stratified:
                        position = min[k] + ext[k] * items[size_t(itemPos++)];
                        break;
                    default:
                        // Reached by the grid types, whose cell indices and steps were prepared
                        // above.
                        position = min[k] + float(g[k]) * step[k];
                        break;
                    }
                }
            }
            if (m_rotEnable) {
                float r = randomRotation(k, rotations);
                // A step near zero means free rotation; it must not reach snapAngle, where fmod by
                // zero yields no number.
                if (m_rotStep > 0.0001f)
                    r = snapAngle(r, m_rotStep, m_rotRanges[k][0], m_rotRanges[k][1]);
                t.rotation[k] = r;
            }
        }
        applyRandomScale(t, scales);
        m_instanceTransforms.append(t);
    }

    // The count can differ from the requested one, for example 25 after a custom 5 by 5 grid. The
    // old value is saved before the parameter is written, and the connected geometry is only
    // reconnected when the number really changed.
    const int previous = m_numInstances;
    paramContainer()->setIntParam(QStringLiteral("numInstances"), placed);
    if (m_numInstances != previous)
        reconnectUpdate(connectedGeoNodes(inTerminal(), nullptr, nullptr), true);
}

} // namespace LTTracer
