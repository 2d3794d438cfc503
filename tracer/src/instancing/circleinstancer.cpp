/*
 * Places instances on a circle or arc and turns each one, writing one composed transform per
 * instance for the base class to pass on to its connections. The constructor slots the circle's
 * own parameters into the base's "basic" list, where updateCustomParamStates() later finds them by
 * name and by position, so the insertion order matters. customUpdate() turns the bound values into
 * an angle per instance, then into a position, a scale and a rotation. The rotation comes either
 * from the orientation tables, picked by orientation(), or from random draws.
 */
#include "circleinstancer.h"

#include "instancerdraws.h"
#include "samplers.h"

#include "lton_nodetypes.h"

#include "ltu_params.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

// Rows: space (XY, XZ, YZ); columns: direction (+X, -X, +Y, -Y, +Z, -Z). The rotation is applied
// about x, then y, then z; the instance's angle then turns the record's component. Each record
// is chosen so that the named source axis points away from the centre at every angle.
const OrientationRecord outward_dir_rot_tab[3][6] = {
    {
        {{0.0f, 0.0f, -90.0f}, 2, true},
        {{0.0f, 0.0f, 90.0f}, 2, true},
        {{0.0f, 0.0f, -180.0f}, 2, true},
        {{0.0f, 0.0f, 0.0f}, 2, true},
        {{90.0f, 0.0f, 0.0f}, 2, true},
        {{-90.0f, 0.0f, 0.0f}, 2, true},
    },
    {
        {{0.0f, 90.0f, 0.0f}, 1, false},
        {{0.0f, -90.0f, 0.0f}, 1, false},
        {{-90.0f, 0.0f, 0.0f}, 1, false},
        {{90.0f, 0.0f, 0.0f}, 1, false},
        {{180.0f, 0.0f, 0.0f}, 1, false},
        {{0.0f, 0.0f, 0.0f}, 1, false},
    },
    {
        {{90.0f, 90.0f, 90.0f}, 1, false},
        {{90.0f, -90.0f, 90.0f}, 1, false},
        {{-90.0f, 0.0f, 0.0f}, 0, true},
        {{90.0f, 0.0f, 0.0f}, 0, true},
        {{180.0f, 0.0f, 0.0f}, 0, true},
        {{0.0f, 0.0f, 0.0f}, 0, true},
    },
};

// Same layout; each record points the named source axis along the circle towards increasing
// angle, so that the instances form a chain.
const OrientationRecord follow_rot_tab[3][6] = {
    {
        {{0.0f, 0.0f, 0.0f}, 2, true},
        {{0.0f, 0.0f, -180.0f}, 2, true},
        {{0.0f, 0.0f, -90.0f}, 2, true},
        {{0.0f, 0.0f, 90.0f}, 2, true},
        {{0.0f, 90.0f, 0.0f}, 2, true},
        {{0.0f, -90.0f, 0.0f}, 2, true},
    },
    {
        {{0.0f, 0.0f, 0.0f}, 1, false},
        {{0.0f, -180.0f, 0.0f}, 1, false},
        {{0.0f, 0.0f, -90.0f}, 0, true},
        {{0.0f, 0.0f, 90.0f}, 0, false},
        {{0.0f, 90.0f, 0.0f}, 1, false},
        {{0.0f, -90.0f, 0.0f}, 1, false},
    },
    {
        {{0.0f, 0.0f, 90.0f}, 1, false},
        {{0.0f, 0.0f, -90.0f}, 1, true},
        {{0.0f, 0.0f, 0.0f}, 0, true},
        {{0.0f, 0.0f, -180.0f}, 0, false},
        {{-90.0f, 0.0f, 0.0f}, 0, true},
        {{90.0f, 0.0f, 0.0f}, 0, true},
    },
};

namespace {

const QUuid &circleType()
{
    // InstancingTool<NodeCircleInstancer>::nodeType() spells out the same id. The two must stay
    // equal, or the tool would look for and create another type than the one descriptor() reports.
    static const QUuid type(QStringLiteral("a5f323a3-c0c6-448c-8ab2-cadb1d151f45"));
    return type;
}

// Degrees to radians as the placement computes it (a float constant).
const float DegreesToRadiansFloat = 0.017453292f;

// Position of the parameter called name in list, or -1.
int indexOf(const VAZevir::ParameterList &list, const QString &name)
{
    for (int i = 0; i < list.parameters.size(); ++i) {
        if (list.parameters.at(i)->name() == name)
            return i;
    }
    // The constructor adds 1 to the result to insert behind a parameter, so a missing name would
    // put the new entries at the front of the list.
    return -1;
}

// Sets the active flag of the parameters at positions first .. last - 1.
void setActiveRange(VAZevir::ParameterList &list, int first, int last, bool active)
{
    // A name that was not found arrives here as -1 and changes nothing. The end is cut to the list
    // size, so a fixed run such as first + 4 cannot reach past it.
    if (first < 0)
        return;
    last = std::min(last, static_cast<int>(list.parameters.size()));
    for (int i = first; i < last; ++i) {
        if (active)
            list.parameters.at(i)->setActive();
        else
            list.parameters.at(i)->setInactive();
    }
}

VAZevir::ParameterList *basicList(VAZevir::IParameterContainer *params)
{
    // Taken by reference, so that the returned pointer leads into the container itself and
    // parameters inserted through it reach the node. A copied list would receive them instead.
    QList<VAZevir::ParameterList> &lists = params->paramLists();
    for (VAZevir::ParameterList &list : lists) {
        if (list.name == QLatin1String("basic"))
            return &list;
    }
    return nullptr;
}

} // namespace

LTNodes::Node *NodeCircleInstancer::create(int uid)
{
    return new NodeCircleInstancer(uid);
}

// NodePublisher and Node are virtual bases, so this most derived constructor has to build them
// itself; initialisers for them in the base's constructor do not run for a circle node.
NodeCircleInstancer::NodeCircleInstancer(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseNodeInstancer(QStringLiteral("geometry.instancing.circle"), uid)
    , m_distrType(0)
    , m_distrSpace(0)
    , m_angleRange {0.0f, 0.0f}
    , m_radius(5.0f)
    , m_arrangeMode(1)
    , m_arrangeDir(2)
{
    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList *basic = basicList(params);
    Q_ASSERT(basic);

    // The ids are the case labels of the switch in customUpdate(), so an entry may be reworded but
    // not renumbered alone. The number of entries is repeated by hand in the ListParameter call
    // below.
    const VAZevir::ListItem distrTypes[] = {
        {0, tr("Uniform Step")},
        {1, tr("Random")},
        {2, tr("Center Biased")},
        {3, tr("Min Biased")},
        {4, tr("Max Biased")},
        {5, tr("Stratified")},
    };
    const VAZevir::ListItem distrSpaces[] = {
        {0, tr("XY Plane (Ground)")},
        {1, tr("XZ Plane (Front / Back)")},
        {2, tr("YZ Plane (Left / Right)")},
    };
    const VAZevir::ListItem arrangeModes[] = {
        {0, tr("Random")},
        {1, tr("Direct Outward")},
        {2, tr("Follow / Chain")},
    };
    // These ids index the columns of the orientation tables directly, and those of the spaces
    // index the rows.
    const VAZevir::ListItem arrangeDirs[] = {
        {0, tr("Positive X")},
        {1, tr("Negative X")},
        {2, tr("Positive Y")},
        {3, tr("Negative Y")},
        {4, tr("Positive Z")},
        {5, tr("Negative Z")},
    };

    // The four position parameters go in as one unbroken run, because updateCustomParamStates()
    // activates them as the four entries that start at "distrType".
    int at = indexOf(*basic, QStringLiteral("posEnable")) + 1;
    basic->parameters.insert(at++,
        new VAZevir::ListParameter(QStringLiteral("distrType"), tr("Distribution:"), params,
            &m_distrType, distrTypes, 6, 0, 1));
    basic->parameters.insert(at++,
        new VAZevir::ListParameter(QStringLiteral("distrSpace"), tr("Space:"), params,
            &m_distrSpace, distrSpaces, 3, 0, 1));
    basic->parameters.insert(at++,
        new VAZevir::NumGroupParameter<float>(QStringLiteral("angleRange"), tr("Angle Range:"),
            params, m_angleRange, 2, 0.0f, 360.0f, 0.0f, false, 1));
    // The group takes one default for both of its values, so the full circle is written into the
    // bound storage once the parameter exists.
    m_angleRange[0] = 0.0f;
    m_angleRange[1] = 360.0f;
    basic->parameters.insert(at++,
        new VAZevir::NumGroupParameter<float>(QStringLiteral("radius"), tr("Radius:"), params,
            &m_radius, 1, 0.001f, 1000.0f, 5.0f, true, 1));

    // Circle instances are oriented from the start; the check's own default stays off.
    m_rotEnable = 1;
    // Looked up afresh, since the insertions above have shifted the entries behind "posEnable".
    // "arrangeDir" must directly follow "arrangeMode": the state update addresses it as mode + 1.
    at = indexOf(*basic, QStringLiteral("rotEnable")) + 1;
    basic->parameters.insert(at++,
        new VAZevir::ListParameter(QStringLiteral("arrangeMode"), tr("Arrange Mode:"), params,
            &m_arrangeMode, arrangeModes, 3, 1, 1));
    basic->parameters.insert(at++,
        new VAZevir::ListParameter(QStringLiteral("arrangeDir"), tr("Arrange Direction:"), params,
            &m_arrangeDir, arrangeDirs, 6, 2, 1));

    const LTOVNodes::OVNodeDescriptor *type = descriptor();
    VAZevir::HelpItem help(type ? type->caption : tr("Circle Instancer"),
        tr("The node creates instances of geometrical object(s) distributed along a circle."));
    help.addLink(VAZevir::HelpLink(tr("Instancing"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Geometry_instancing"))));
    params->helpItem() = help;

    // Reaches this class's updateCustomParamStates() only from here on: during the base
    // constructor the virtual call would not yet find the override, nor the parameters it needs.
    updateParamStates();
}

NodeCircleInstancer::~NodeCircleInstancer() = default;

const LTOVNodes::OVNodeDescriptor *NodeCircleInstancer::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(circleType());
}

void NodeCircleInstancer::updateCustomParamStates()
{
    VAZevir::ParameterList *basic = basicList(paramContainer());
    if (!basic)
        return;

    // There is no branch for switching off, because updateParamStates() has already deactivated a
    // disabled position group before it calls this.
    if (m_posEnable) {
        const int first = indexOf(*basic, QStringLiteral("distrType"));
        setActiveRange(*basic, first, first + 4, true);
    }

    const int mode = indexOf(*basic, QStringLiteral("arrangeMode"));
    const int scaleBox = indexOf(*basic, QStringLiteral("scaleBox"));
    if (mode < 0)
        return;
    // The rotation group runs from "arrangeMode" up to, but not including, "scaleBox". With these
    // at positions 7 and 13, entry 7 is the mode, 8 the direction and 9 to 12 the random rotation
    // settings.
    const int end = scaleBox < 0 ? basic->parameters.size() : scaleBox;
    if (!m_rotEnable) {
        setActiveRange(*basic, mode, end, false);
        return;
    }
    // The mode itself stays reachable while rotation is on; the direction and the random settings
    // exclude each other.
    setActiveRange(*basic, mode, mode + 1, true);
    const bool oriented = m_arrangeMode != 0;
    setActiveRange(*basic, mode + 1, mode + 2, oriented);
    setActiveRange(*basic, mode + 2, end, !oriented);
}

// The ranges are tested first because the values index the tables unchecked. With rotation on, a
// null result sends customUpdate() to random rotations. Example: XY plane, outward, +X gives the
// record with z = -90 that adds the angle. At 90 degrees z becomes 0, and the instance at (radius,
// 0) still points its X axis away from the centre.
const OrientationRecord *NodeCircleInstancer::orientation() const
{
    if (!m_rotEnable || m_distrSpace < 0 || m_distrSpace > 2 || m_arrangeDir < 0
        || m_arrangeDir > 5)
        return nullptr;
    if (m_arrangeMode == 1)
        return &outward_dir_rot_tab[m_distrSpace][m_arrangeDir];
    if (m_arrangeMode == 2)
        return &follow_rot_tab[m_distrSpace][m_arrangeDir];
    return nullptr;
}

void NodeCircleInstancer::customUpdate()
{
    const int n = m_numInstances;
    if (n <= 0)
        return;

    // Each aspect draws from its own generator, so switching random scale on or off, say, does not
    // shift the angles or rotations that a seed produces.
    VAZevir::UniformRandomGen angles(static_cast<unsigned int>(m_seed), 1.0f, 0.0f);
    VAZevir::UniformRandomGen scales(static_cast<unsigned int>(m_seed + 1), 1.0f, 0.0f);
    VAZevir::UniformRandomGen rotations(static_cast<unsigned int>(m_seed + 2), 1.0f, 0.0f);
    // One transform serves the whole loop, so parts that are switched off keep their starting
    // values. For the same reason the rotation is assigned in full for each instance before the
    // angle goes in; otherwise the angles would add up from one instance to the next.
    VAZevir::ComposedTransform t;

    const OrientationRecord *record = orientation();
    // The plane's first and second axes: XY x, y; XZ x, z; YZ y, z.
    const int first = m_distrSpace == 2 ? 1 : 0;
    const int second = m_distrSpace == 0 ? 1 : 2;

    const float lo = m_angleRange[0];
    const float hi = m_angleRange[1];
    // May be negative: a range of 90 to 0 places four uniform instances at 90, 60, 30 and 0
    // degrees.
    const float span = hi - lo;
    float step = 0.0f;
    std::vector<float> items;
    if (m_distrType == 0) {
        // A full circle spreads n instances without a double at the seam; an arc puts its first
        // and last instance on its ends.
        const int divisions = std::fabs(span) > 350.0f ? n : std::max(n - 1, 1);
        // For n = 4, the range 0 to 360 gives a step of 90 and angles 0, 90, 180 and 270, while 0
        // to 90 gives a step of 30 and angles 0, 30, 60 and 90. With n = 1 the divisor stays 1 and
        // the instance sits at the start of the range.
        step = span / static_cast<float>(divisions);
    } else if (m_distrType == 5) {
        // A single draw serves the whole set, whose fractions of the span are prepared here and
        // read by instance index in the loop.
        const float offset = angles.get();
        items.resize(static_cast<size_t>(n));
        Sampler1D::getSamples(items.data(), 0, n - 1, offset);
    }

    for (int i = 0; i < n; ++i) {
        // Stays 0 while position is off, so oriented instances then all get the plain base
        // rotation of their record.
        float angle = 0.0f;
        if (m_posEnable) {
            switch (m_distrType) {
            case 0:
                angle = static_cast<float>(i) * step;
                break;
            case 1:
                angle = span * angles.get();
                break;
            case 2:
                angle = span * normalFromUniform(angles);
                break;
            case 3:
                angle = span * minBiasedFromUniform(angles);
                break;
            case 4:
                angle = span * maxBiasedFromUniform(angles);
                break;
            case 5:
                angle = span * items[static_cast<size_t>(i)];
                break;
            default:
                break;
            }
            angle += lo;
            const float w = angle * DegreesToRadiansFloat;
            // With radius 5, angle 0 gives (0, -5), 90 gives (5, 0) and 180 gives (0, 5). The
            // orientation tables are built on this start point and sense of turning, so the
            // formula and the records have to change together.
            t.translation[first] = m_radius * std::sin(w);
            t.translation[second] = -m_radius * std::cos(w);
        }

        applyRandomScale(t, scales);

        if (record) {
            for (int k = 0; k < 3; ++k)
                t.rotation[k] = record->rotation[k];
            if (record->addAngle)
                t.rotation[record->angleComponent] += angle;
            else
                t.rotation[record->angleComponent] -= angle;
        } else if (m_rotEnable) {
            for (int k = 0; k < 3; ++k)
                t.rotation[k] = randomRotation(k, rotations);
        }

        m_instanceTransforms.append(t);
    }
}

} // namespace LTTracer
