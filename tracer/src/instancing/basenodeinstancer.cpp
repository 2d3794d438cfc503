/*
 * Places copies of the connected source nodes, keeping one connection with its own transform per
 * instance. A new or removed link, or a changed instance count or seed, redraws in reconnectUpdate
 * which source each instance shows. update() then has customUpdate() supply the transforms, fits
 * the connection list to the instance count and ends with restOnGround(), which can shift
 * instances vertically by casting rays through the tracer. Scene traversal sees the result through
 * transConnections(), whose answer also depends on the enable switches and on a flag that hides
 * the instances during those casts. A try-lock keeps parameter changes made by the node itself
 * from starting another round.
 */
#include "basenodeinstancer.h"

#include "itracer.h"
#include "tracerecords.h"

#include "lton_nodegraph.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTTracer {

namespace {

// The output flag of position links (a transform's "posX", "posY", "posZ"): not a geometry source.
const unsigned PositionOutputFlag = 0x20;
// Rest on ground: the marker of "no surface found" and the largest offset an instance may move.
const float NotFound = 1000000.0f;
const float MaxRestOffset = 1000.0f;

// Null when the terminal's host is not a scene node, or is one whose conversion yields no
// geometric node; callers test for it and drop such a link.
BaseGeometricNode *geometricHost(const LTNodes::Terminal *terminal)
{
    auto *scene = dynamic_cast<LTOVNodes::OVNode *>(terminal->hostNode());
    return scene ? static_cast<BaseGeometricNode *>(*scene) : nullptr;
}

// transConnections() returns a reference, so the empty answer has to be an object that outlives
// the call.
const QList<TransConnection> &noConnections()
{
    static const QList<TransConnection> empty;
    return empty;
}

} // namespace

// Collects the geometry sources behind a terminal as they will be once a link change is complete.
// The connect hook runs before the new link is listed and passes it as extra; the disconnect hook
// runs while the old link is still listed and passes it as excluded. A node linked twice appears
// twice and so gets twice the share of instances.
QList<BaseGeometricNode *> connectedGeoNodes(const LTNodes::Terminal *terminal,
    const LTNodes::Terminal *extra, const LTNodes::Terminal *excluded)
{
    QList<BaseGeometricNode *> sources;
    if (terminal) {
        for (int i = 0;; ++i) {
            const LTNodes::Terminal *linked = terminal->connectedTo(i);
            if (!linked)
                break;
            if (linked == excluded || (linked->outConnectFlags() & PositionOutputFlag))
                continue;
            if (BaseGeometricNode *node = geometricHost(linked))
                sources.append(node);
        }
    }
    // The extra link has to pass the same test as the listed ones, otherwise a position link would
    // count as a source until the next full collection.
    if (extra && !(extra->outConnectFlags() & PositionOutputFlag)) {
        if (BaseGeometricNode *node = geometricHost(extra))
            sources.append(node);
    }
    return sources;
}

// The order of the parameters matters: updateParamStates() treats everything between an enable
// switch and the next group box as that switch's group, and the scale group runs to the end of the
// list. A parameter inserted here joins the group it lands in.
BaseNodeInstancer::BaseNodeInstancer(const QString &name, int uid)
    : BaseGeometricNode(name, uid)
    , m_numInstances(25)
    , m_seed(0)
    , m_restGroundMode(0)
    , m_posEnable(1)
    , m_rotEnable(0)
    , m_scaleEnable(0)
    , m_scaleSame(1)
    , m_rotRanges {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}
    , m_rotStep(0.0f)
    , m_scaleRanges {{0.01f, 0.01f}, {0.01f, 0.01f}, {0.01f, 0.01f}}
    , m_sourceBox {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
    , m_hideInstances(false)
{
    m_inTerminal = addTerminal(QStringLiteral("in"), 9, 0, VAZevir::HelpItem());
    m_outTerminal = addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, 1, false));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("numInstances"),
        tr("Instances:"), params, &m_numInstances, 1, 0, 100000, 25, false, 5));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("seed"), tr("Seed:"), params, &m_seed, 1, 0, 1000, 0, true, 1));
    const VAZevir::ListItem groundModes[] = {
        VAZevir::ListItem(0, tr("Disable")),
        VAZevir::ListItem(1, tr("First Below Original")),
        VAZevir::ListItem(2, tr("Lowest Available")),
    };
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("restGroundMode"),
        tr("Rest On Ground:"), params, &m_restGroundMode, groundModes, 3, 0, 1));

    basic.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("posBox"), tr("Position"), params, 1, false));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("posEnable"), tr("Enable:"), params, &m_posEnable, 1, 1));

    basic.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("rotBox"), tr("Rotation"), params, 1, true));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("rotEnable"), tr("Enable:"), params, &m_rotEnable, 0, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("rotXRange"),
        tr("X Range:"), params, m_rotRanges[0], 2, -180.0f, 180.0f, 0.0f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("rotYRange"),
        tr("Y Range:"), params, m_rotRanges[1], 2, -180.0f, 180.0f, 0.0f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("rotZRange"),
        tr("Z Range:"), params, m_rotRanges[2], 2, -180.0f, 180.0f, 0.0f, false, 1));
    // The parameters above get one default for both numbers of a range. The differing ends are
    // written afterwards, into the same arrays the parameters point at, so this loop must stay
    // behind them.
    for (auto &range : m_rotRanges) {
        range[0] = -180.0f;
        range[1] = 180.0f;
    }
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("rotStep"),
        tr("Step:"), params, &m_rotStep, 1, 0.0f, 180.0f, 0.0f, true, 1));

    basic.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("scaleBox"), tr("Scale"), params, 1, true));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("scaleEnable"), tr("Enable:"), params, &m_scaleEnable, 0, 1));
    basic.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("scaleSame"), tr("Same For All Axes:"), params, &m_scaleSame, 1, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scaleXRange"),
        tr("X Range:"), params, m_scaleRanges[0], 2, 0.001f, 1000.0f, 0.01f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scaleYRange"),
        tr("Y Range:"), params, m_scaleRanges[1], 2, 0.001f, 1000.0f, 0.01f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scaleZRange"),
        tr("Z Range:"), params, m_scaleRanges[2], 2, 0.001f, 1000.0f, 0.01f, false, 1));
    // Only the upper end is replaced; the lower one stays at 0.01, which gives a range of 0.01 to
    // 1.
    for (auto &range : m_scaleRanges)
        range[1] = 1.0f;

    basic.parameters.append(new BBoxParameter(
        QStringLiteral("bbox"), QString(), params, m_sourceBox, 6, -1000, 1000, 0, false, 1));
    // Until a source with some volume is connected, the box is a unit cube around the origin:
    // minimum corner in elements 0 to 2, maximum corner in 3 to 5.
    for (int i = 0; i < 3; ++i) {
        m_sourceBox[i] = -0.5f;
        m_sourceBox[i + 3] = 0.5f;
    }
    params->paramLists().append(basic);

    // Registered with this as its target, so the destructor has to remove it before the bases tear
    // the parameters down.
    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<BaseNodeInstancer>, this});
}

BaseNodeInstancer::~BaseNodeInstancer()
{
    // The bases' teardown unlinks the terminals and deletes the parameters; this node no longer
    // reacts to either.
    paramContainer()->removeFromParamCallbacks(this);
}

VAZevir::BoundingBox BaseNodeInstancer::sourceBox() const
{
    return VAZevir::BoundingBox(VAZevir::Point(m_sourceBox[0], m_sourceBox[1], m_sourceBox[2]),
        VAZevir::Point(m_sourceBox[3], m_sourceBox[4], m_sourceBox[5]));
}

// Three answers: nothing while restOnGround() casts its rays, the full list when at least one of
// position, rotation and scale is enabled, and otherwise a single instance. With all three off the
// copies would coincide, so one stands for them all.
const QList<TransConnection> &BaseNodeInstancer::transConnections() const
{
    if (m_hideInstances)
        return noConnections();
    if (m_posEnable || m_rotEnable || m_scaleEnable)
        return BaseGeometricNode::transConnections();
    return m_firstConnections;
}

// A negative result from the generic hook is passed on as a refusal, before anything in this node
// has changed.
int BaseNodeInstancer::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // The generic hook only: the geometric base would record a connection of its own.
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    if (own == m_inTerminal) {
        // Only the first link sets the source box; later ones leave it as it is, including any
        // edit made to the parameter.
        if (m_inTerminal->numConnections() == 0 && other) {
            if (BaseGeometricNode *first = geometricHost(other)) {
                // The world box is derived from the transformation paths, so these are brought up
                // to date before it is read.
                if (auto *top = dynamic_cast<LTOVNodes::OVNodeGraph *>(first->topLevelGraph()))
                    top->updateTransPaths();
                const VAZevir::BoundingBox &box = first->worldBox();
                // A flat or empty source has no volume and leaves the previous box in place.
                if (box.volume() > 0.0f) {
                    for (int i = 0; i < 3; ++i) {
                        m_sourceBox[i] = box.min[i];
                        m_sourceBox[i + 3] = box.max[i];
                    }
                }
            }
        }
        // The new link is not in the terminal's list yet.
        reconnectUpdate(connectedGeoNodes(m_inTerminal, other, nullptr), false);
    }
    return 0;
}

void BaseNodeInstancer::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    LTNodes::Node::onDisconnect(own, other);
    // The departing link is still listed.
    if (own == m_inTerminal)
        reconnectUpdate(connectedGeoNodes(m_inTerminal, nullptr, other), false);
}

// Draws a source for each instance from a generator seeded with m_seed, so equal seed, count and
// source order repeat the same choice. Without sources both lists end up empty. With noUpdate set,
// the new connections keep their initial transforms until someone calls update().
void BaseNodeInstancer::reconnectUpdate(const QList<BaseGeometricNode *> &sources, bool noUpdate)
{
    QList<TransConnection> &connections = ownTransConnections();
    connections.clear();
    m_firstConnections.clear();
    const int n = sources.size();
    if (n >= 1) {
        VAZevir::UniformRandomGen random(unsigned(m_seed), 1.0f, 0.0f);
        for (int i = 0; i < m_numInstances; ++i) {
            // A draw of 0.5 with three sources gives int(1.5) = 1, the second source. The clamp
            // covers a draw of exactly 1, which would otherwise index one past the end.
            const int j = std::clamp(int(random.get() * float(n)), 0, n - 1);
            const TransConnection connection(sources[j]);
            connections.append(connection);
            // Copied before update() assigns any transform, so the single instance shown with all
            // switches off stays unplaced.
            if (i == 0)
                m_firstConnections.append(connection);
        }
    }
    if (!noUpdate)
        update();
}

// A null parameter stands for no particular change: transforms are then computed only if there are
// none yet. Any other parameter leads to a full update and a notice to the subscribers.
void BaseNodeInstancer::paramChanged(VAZevir::Parameter *parameter)
{
    // A recomputation of this node writes "numInstances"; that change is not handled again.
    if (!m_updateLock.tryLock())
        return;
    bool recompute = true;
    if (!parameter) {
        // With a single source each draw picks the same node, so a new seed needs no new
        // selection; it still reaches the transforms through the update() below.
        recompute = m_instanceTransforms.isEmpty();
    } else if (parameter->name() == QLatin1String("numInstances")
        || (parameter->name() == QLatin1String("seed") && m_inTerminal->numConnections() > 1)) {
        reconnectUpdate(connectedGeoNodes(m_inTerminal, nullptr, nullptr), false);
    }
    updateParamStates();
    if (recompute) {
        update();
        sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    }
    m_updateLock.unlock();
}

// Called from paramChanged() the lock is already held, the try fails and the caller keeps
// ownership. Called on its own it takes the lock, so that change callbacks raised by switching the
// parameters return at once. Only the call that took the lock releases it.
void BaseNodeInstancer::updateParamStates()
{
    const bool locked = m_updateLock.tryLock();
    VAZevir::IParameterContainer *params = paramContainer();
    if (!params->paramLists().isEmpty()) {
        const QList<VAZevir::Parameter *> &list = params->paramLists().first().parameters;
        auto indexOf = [&list](const char *name) {
            for (int i = 0; i < list.size(); ++i) {
                if (list[i]->name() == QLatin1String(name))
                    return i;
            }
            // A missing name yields the list's size: as a start it makes the loops below run zero
            // times, as an end it is harmless because they also test the size.
            return int(list.size());
        };
        const int posEnable = indexOf("posEnable");
        const int rotBox = indexOf("rotBox");
        const int rotEnable = indexOf("rotEnable");
        const int scaleBox = indexOf("scaleBox");
        const int scaleEnable = indexOf("scaleEnable");
        if (!m_posEnable) {
            for (int i = posEnable + 1; i < rotBox && i < list.size(); ++i)
                list[i]->setInactive();
        }
        // In the list built by the constructor rotEnable is at index 7 and scaleBox at 12, so
        // indices 8 to 11 are switched off: the three ranges and the step.
        if (!m_rotEnable) {
            for (int i = rotEnable + 1; i < scaleBox && i < list.size(); ++i)
                list[i]->setInactive();
        }
        if (!m_scaleEnable) {
            for (int i = scaleEnable + 1; i < list.size(); ++i)
                list[i]->setInactive();
        } else {
            for (int i = scaleEnable + 1; i < list.size(); ++i) {
                const QString &name = list[i]->name();
                if (name == QLatin1String("scaleSame") || name == QLatin1String("scaleXRange"))
                    list[i]->setActive();
                else if (name == QLatin1String("scaleYRange")
                    || name == QLatin1String("scaleZRange")) {
                    // With one scale for all axes applyRandomScale() copies the x value, so the y
                    // and z ranges have no effect.
                    if (m_scaleSame)
                        list[i]->setInactive();
                    else
                        list[i]->setActive();
                }
            }
        }
    }
    updateCustomParamStates();
    if (locked)
        m_updateLock.unlock();
}

void BaseNodeInstancer::updateCustomParamStates() { }

// Rebuilds the transforms and matches the connections to them. The old transforms are swapped
// aside rather than dropped, so customUpdate() can still read them in m_previousTransforms while
// it fills the new list; they are gone once it returns.
void BaseNodeInstancer::update()
{
    m_previousTransforms.swap(m_instanceTransforms);
    m_instanceTransforms.clear();
    customUpdate();
    m_previousTransforms.clear();

    // Read after customUpdate(), which may itself have changed the instance count.
    const int n = std::max(0, m_numInstances);
    QList<TransConnection> &connections = ownTransConnections();
    // An instance for which customUpdate() supplied no transform gets a default-constructed one.
    auto transformOf = [this](int i) {
        return i < m_instanceTransforms.size() ? VAZevir::AffineTransform(m_instanceTransforms[i])
                                               : VAZevir::AffineTransform();
    };
    // If the count went from 25 to 10, the last 15 connections are removed. If it went to 30,
    // connections 25 to 29 are added as copies of the first, so they all show its source. An empty
    // list stays empty, as there is no source to repeat.
    if (connections.size() >= n) {
        for (int i = 0; i < n; ++i)
            connections[i].transform = transformOf(i);
        while (connections.size() > n)
            connections.removeLast();
    } else if (!connections.isEmpty()) {
        for (int i = 0; i < connections.size(); ++i)
            connections[i].transform = transformOf(i);
        // Taken by value, because appending may reallocate the list and would invalidate a
        // reference into it.
        const TransConnection first = connections.first();
        for (int i = connections.size(); i < n; ++i) {
            TransConnection copy = first;
            copy.transform = transformOf(i);
            connections.append(copy);
        }
    }
    // Has to come last: it moves the instances from the positions assigned above and reads their
    // geometry there.
    restOnGround();
}

// Draws one number with the same scale for all axes, three otherwise and none when scaling is off.
// The switches therefore also shift what later draws from the same generator return. For the range
// 0.01 to 1 a draw of 0.5 gives 0.505.
void BaseNodeInstancer::applyRandomScale(
    VAZevir::ComposedTransform &t, VAZevir::UniformRandomGen &random) const
{
    if (!m_scaleEnable)
        return;
    for (int k = 0; k < 3; ++k) {
        if (m_scaleSame && k > 0) {
            t.scale[k] = t.scale[0];
        } else {
            const float *range = m_scaleRanges[k];
            t.scale[k] = range[0] + (range[1] - range[0]) * random.get();
        }
    }
}

// Maps a draw linearly onto the axis range, in degrees: -180 to 180 with a draw of 0.75 gives 90.
// Neither the rotation switch nor the step is looked at here; both are up to the caller.
float BaseNodeInstancer::randomRotation(int axis, VAZevir::UniformRandomGen &random) const
{
    const float *range = m_rotRanges[axis];
    return range[0] + (range[1] - range[0]) * random.get();
}

// Carries the current connections through to the tracer. The order matters: the graph is told and
// renewed first, then the paths are rebuilt from it, and the tracer updates last, on the finished
// paths. References to earlier path entries must not be used afterwards.
void BaseNodeInstancer::refreshScene(LTOVNodes::OVNodeGraph *top, ITracer *tracer)
{
    if (LTNodes::NodeGraph *parent = parentGraph())
        parent->notify(this, LTNodes::NodeSubscriber::GeometryRebuilt);
    top->renew();
    top->updateTransPaths();
    tracer->update();
}

// Works in two phases. First, with the instances in the scene, it records the lowest vertices of
// each one in world space; then, with all of them hidden, it casts rays from or towards those
// points and shifts each instance by the smallest gap found. Without a top-level graph or a tracer
// the instances stay where update() put them.
void BaseNodeInstancer::restOnGround()
{
    QList<TransConnection> &connections = ownTransConnections();
    if (m_restGroundMode <= 0 || connections.isEmpty())
        return;
    auto *top = dynamic_cast<LTOVNodes::OVNodeGraph *>(topLevelGraph());
    auto *tracer = top ? static_cast<ITracer *>(top->getTracer()) : nullptr;
    if (!tracer)
        return;

    // The paths still describe the state before this update; the boxes and vertices read below
    // need the new transforms.
    refreshScene(top, tracer);

    // Instancer space to world; copied, because the path list is rebuilt below.
    VAZevir::AffineTransform toWorld;
    const LTOVNodes::TransPathRefList &refs = transPathRefs();
    // If the instancer is reached by several paths, the first one decides which world position
    // counts. With no path at all the default transform is used.
    if (!refs.isEmpty() && refs.first().ownTransform)
        toWorld = *refs.first().ownTransform;

    const int count = connections.size();
    QVector<InstanceState> states(count);
    // Whether path passes this node as instance: the knot below this node's knot was reached
    // through connection instance.
    auto throughInstance = [this](const LTOVNodes::TransformPath &path, int instance) {
        // Knots run from the shape's own node at index 0 upwards, so the knot at k - 1 is the
        // child through which this node was entered, and its linkIndex tells which connection that
        // was.
        for (int k = path.knots.size() - 1; k >= 1; --k) {
            if (path.knots[k].node == this && path.knots[k - 1].linkIndex == instance)
                return true;
        }
        return false;
    };
    bool anyValid = false;
    // An instance may consist of many shapes, so its world box is merged from all the paths that
    // lead through it. The box must be complete before the vertices can be sorted into its grid,
    // hence the second pass over the paths.
    for (int i = count - 1; i >= 0; --i) {
        VAZevir::BoundingBox box;
        box.reset();
        for (int r = refs.size() - 1; r >= 0; --r) {
            const LTOVNodes::TransformPath *path = refs[r].path;
            if (!path || !path->shape || path->knots.isEmpty() || !throughInstance(*path, i))
                continue;
            VAZevir::BoundingBox shapeBox;
            path->shape->calcBox(shapeBox, &path->knots.first().transform);
            box += shapeBox;
        }
        InstanceState &state = states[i];
        // Skips empty and flat instances, which then keep their place, and by its negated form
        // also a NaN volume. It also keeps the divisions by spanX and spanY below away from zero.
        if (!(box.volume() >= std::numeric_limits<float>::min()))
            continue;
        state.valid = true;
        for (VAZevir::Point &p : state.lowest)
            p.set(0.0f, 0.0f, NotFound);
        const float spanX = box.max[0] - box.min[0];
        const float spanY = box.max[1] - box.min[1];
        for (int r = refs.size() - 1; r >= 0; --r) {
            const LTOVNodes::TransformPath *path = refs[r].path;
            if (!path || !path->shape || path->knots.isEmpty() || !throughInstance(*path, i))
                continue;
            const Facetry::SharedPointer<Facetry::Mesh> mesh = path->shape->mesh();
            if (!mesh)
                continue;
            const VAZevir::AffineTransform &full = path->knots.first().transform;
            for (int v = mesh->vertexCount() - 1; v >= 0; --v) {
                if (mesh->vertexStatus(v).deleted())
                    continue;
                const Facetry::Vec3 vertex = mesh->vertex(v);
                const VAZevir::Point p
                    = full.toWorld(VAZevir::Point(vertex[0], vertex[1], vertex[2]));
                // Maps x within the box to a grid column. In a box from 2 to 6, x = 3 falls a
                // quarter of the way across, in column PEAK_GRID / 4; x = 6 would give PEAK_GRID
                // and is clamped to the last column.
                const int cx = std::clamp(
                    int((p[0] - box.min[0]) * float(PEAK_GRID) / spanX), 0, PEAK_GRID - 1);
                const int cy = std::clamp(
                    int((p[1] - box.min[1]) * float(PEAK_GRID) / spanY), 0, PEAK_GRID - 1);
                // Each cell keeps the actual lowest vertex rather than a cell centre, so the rays
                // start from points of the mesh. This bounds the casts to one or two per cell,
                // however dense the mesh is.
                VAZevir::Point &lowest = state.lowest[cx + PEAK_GRID * cy];
                if (p[2] < lowest[2])
                    lowest = p;
            }
        }
        anyValid = true;
    }

    if (anyValid) {
        // The instances leave the tracer's scene, so the rays cannot hit them.
        m_hideInstances = true;
        // Makes the tracer take up the hidden state. It also rebuilds the paths, so from here on
        // only the recorded states are used, no longer refs. As all instances are hidden together,
        // none comes to rest on another.
        refreshScene(top, tracer);
        const QFlags<LTOVNodes::VisibilityFlags> visible(LTOVNodes::VisibleInRenders);
        for (int i = count - 1; i >= 0; --i) {
            const InstanceState &state = states[i];
            if (!state.valid)
                continue;
            // The smallest gap wins, since that point touches first. Points at z 5 and 7 above
            // surfaces at 0 and 4 have gaps 5 and 3, so the instance sinks by 3. A point at -2
            // under a surface at 0 gives -2, which lifts the instance by 2.
            float best = NotFound;
            float lowestZ = NotFound;
            for (const VAZevir::Point &point : state.lowest) {
                // Cells that received no vertex still hold the marker height.
                if (!(point[2] < NotFound - 1.0f))
                    continue;
                lowestZ = std::min(lowestZ, point[2]);
                // Mode 1 looks down from the vertex itself. Mode 2 starts far below and looks up,
                // so its first hit is the lowest surface at that x and y, whatever lies between it
                // and the instance.
                VAZevir::Ray ray = m_restGroundMode == 1
                    ? VAZevir::Ray(point, VAZevir::Vector(0.0f, 0.0f, -1.0f))
                    : VAZevir::Ray(VAZevir::Point(point[0], point[1], -100000.0f),
                        VAZevir::Vector(0.0f, 0.0f, 1.0f));
                HitRecord hit;
                if (tracer->findClosestObject(ray, hit, visible, 0.5f)) {
                    const float d = point[2] - ray(hit.distance)[2];
                    if (d < best)
                        best = d;
                } else {
                    // Downwards nothing: the point may be buried, so look up (mode 1). In
                    // mode 2 the same ray is asked again and finds nothing either.
                    if (m_restGroundMode == 1)
                        ray.direction = VAZevir::Vector(0.0f, 0.0f, 1.0f);
                    HitRecord retry;
                    if (tracer->findClosestObject(ray, retry, visible, 0.5f)) {
                        const float d = point[2] - ray(retry.distance)[2];
                        // A surface 1000 or more above is ignored here; as the smallest gap it
                        // would win over the other points and then fail the range test below,
                        // leaving the instance unmoved.
                        if (d > -MaxRestOffset && d < best)
                            best = d;
                    }
                }
            }
            // No surface anywhere: set the instance down on z = 0.
            if (best > NotFound - 1.0f)
                best = lowestZ;
            // Also catches an instance whose shapes gave no vertices: best is then still the
            // marker. Instances beyond the computed transforms have no entry to shift and stay
            // put.
            if (best > -MaxRestOffset && best < MaxRestOffset && i < m_instanceTransforms.size()) {
                // The gap is measured in world space, but the translations are in the instancer's
                // space. Under an instancer scaled by 2, a world drop of 3 becomes a translation
                // of 1.5.
                const VAZevir::Vector offset = toWorld.toObject(VAZevir::Vector(0.0f, 0.0f, -best));
                VAZevir::ComposedTransform &t = m_instanceTransforms[i];
                for (int k = 0; k < 3; ++k)
                    t.translation[k] += offset[k];
                connections[i].transform = VAZevir::AffineTransform(t);
            }
        }
    }
    // The flag must be cleared before the notice goes out, because whoever rebuilds the scene in
    // response reads transConnections() and would otherwise find no instances.
    m_hideInstances = false;
    if (LTNodes::NodeGraph *parent = parentGraph())
        parent->notify(this, LTNodes::NodeSubscriber::GeometryRebuilt);
}

} // namespace LTTracer
