/*
 * Computes a two-dimensional tiling (grid, bricks, floorboards, basket weave or triangles) and
 * answers two questions about a point: its colour through getSample3 and its bump height through
 * getSample. Both first turn the point into plane coordinates with tilingCoordinates and then let
 * selectIdx find the tile, which returns 0 for a seam and otherwise an index whose lowest bit
 * chooses between the base and the alternative material. Randomness is seeded from row, column or
 * tile indices, so that a whole tile agrees on its width, offset and brightness. paramChanged
 * keeps the derived values (seam size, sine and cosine) in step with the parameters, and the
 * sampling methods only read them. onConnect and onDisconnect maintain the generator pointers that
 * take the place of the plain colours and add bumps.
 */
#include "lton_pattern.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_noise.h"
#include "ltu_params.h"
#include "ltu_random.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

namespace {

const int Active = 1;
// Active and listed among the object's crucial parameters.
const int Crucial = 5;

// The values index Presets and choose the case in selectIdx. The constructor passes the item count
// 5 by hand and paramChanged checks against 5, so a new kind needs changes in all these places.
const VAZevir::ListItem PatternItems[]
    = {{NodePattern::RegularGrid, QStringLiteral("Regular Grid")},
        {NodePattern::Bricks, QStringLiteral("Bricks")},
        {NodePattern::WoodenFloor, QStringLiteral("Wooden Floor")},
        {NodePattern::BasketWeave, QStringLiteral("Basket Weave")},
        {NodePattern::Triangles, QStringLiteral("Triangles")}};
// The values are the cases of tilingCoordinates, where 0 (UV) is handled by the default branch.
const VAZevir::ListItem PlaneItems[] = {{0, QStringLiteral("UV")}, {1, QStringLiteral("XY")},
    {2, QStringLiteral("XZ")}, {3, QStringLiteral("YZ")}};
// Each value is a row number of MaterialAxes, so the two tables must keep the same order.
const VAZevir::ListItem MatPlaneItems[]
    = {{0, QStringLiteral("XY")}, {1, QStringLiteral("YX")}, {2, QStringLiteral("XZ")},
        {3, QStringLiteral("ZX")}, {4, QStringLiteral("YZ")}, {5, QStringLiteral("ZY")}};
const VAZevir::ListItem ShapeItems[] = {{NodePattern::VShaped, QStringLiteral("V-shaped")},
    {NodePattern::UShaped, QStringLiteral("U-shaped")},
    {NodePattern::Trapezoidal, QStringLiteral("Trapezoidal")},
    {NodePattern::Step, QStringLiteral("Step")}, {NodePattern::Flat, QStringLiteral("Flat")}};

// The (first, second, third) axes of the point a colour generator is sampled at, by material
// plane: XY, YX, XZ, ZX, YZ, ZY.
const int MaterialAxes[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};

// The preset of each kind: "hPeriod", "vPeriod", "seamWidth", "hPeriodVar".
struct Preset
{
    float hPeriod;
    float vPeriod;
    // Counted in steps of 0.0005 of the sum of both periods: 20 gives a seam 1% of that sum wide,
    // which is 0.005 for the Regular Grid preset.
    int seamWidth;
    float hPeriodVar;
};
// Indexed directly by the pattern value, so the rows must stay in the order of the pattern kinds.
const Preset Presets[5] = {
    {0.25f, 0.25f, 20, 0.0f}, // Regular Grid
    {0.26f, 0.075f, 50, 0.0f}, // Bricks
    {0.3f, 0.1f, 2, 0.7f}, // Wooden Floor
    {0.25f, 0.25f, 20, 0.0f}, // Basket Weave
    {0.25f, 0.25f, 20, 0.0f}, // Triangles
};

// The index of x over the period p: truncated toward zero, one less for negative x (so a point
// exactly on a negative border belongs to the cell below it).
int indexOver(float x, float p)
{
    // With p = 0.25, x = 0.3 gives 1, x = -0.1 gives -1 and x = -0.25 gives -2. Subtracting index
    // * p afterwards leaves a local coordinate from 0 to p, with p itself reached on a negative
    // border. The test against the smallest int keeps the decrement from overflowing.
    const int index = saturatingTruncate(x / p);
    return x < 0.0f && index > std::numeric_limits<int>::min() ? index - 1 : index;
}

// Callers subtract 0.5 from the result to get a variation around zero. Negative indices wrap to
// large unsigned values, which is well defined.
float hash(int n)
{
    return VAZevir::UniformRandomGen::get(static_cast<unsigned>(n));
}

// The parameter works on the node's own field through storage, so the sampling code reads plain
// members. The returned pointer matters only where the node later has to enable or disable the
// parameter.
VAZevir::Parameter *addFloat(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, float *storage, float min, float max, float def,
    int flags)
{
    auto *parameter = new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), text, container, storage, 1, min, max, def, true, flags);
    list.parameters.append(parameter);
    return parameter;
}

VAZevir::Parameter *addInt(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, int *storage, int min, int max, int def, bool slider)
{
    auto *parameter = new VAZevir::NumGroupParameter<int>(
        QLatin1String(name), text, container, storage, 1, min, max, def, slider, Active);
    list.parameters.append(parameter);
    return parameter;
}

VAZevir::Parameter *addColor(VAZevir::ParameterList &list, VAZevir::IParameterContainer *container,
    const char *name, const QString &text, VAZevir::Color *colour)
{
    auto *parameter
        = new VAZevir::ColorParameter(QLatin1String(name), text, container, colour, Active);
    list.parameters.append(parameter);
    return parameter;
}

// Alpha is dropped; out must have room for three floats.
void writeColour(const VAZevir::Color &c, float *out)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

} // namespace

// The constructor reads the path from this record, so the uuid has to be among the built-in types
// before a node is made.
const OVNodeDescriptor &NodePattern::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("3447ea46-f1a7-450f-a86a-125f6357e8de")));

LTNodes::Node *NodePattern::create(int uid)
{
    return new NodePattern(uid);
}

// The initial values repeat the defaults given to the parameters below; change both together. They
// are not the Regular Grid preset: a new node has periods of 0.2, not 0.25, because presets are
// applied only when the pattern parameter itself changes.
NodePattern::NodePattern(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_pattern(RegularGrid)
    , m_plane(0)
    , m_hPeriod(0.2f)
    , m_vPeriod(0.2f)
    , m_globalVar(0.0f)
    , m_hPeriodVar(0.0f)
    , m_brightVar(0.3f)
    , m_enableTrans(0)
    , m_hSkew(0.0f)
    , m_vSkew(0.0f)
    , m_hSkewParam(nullptr)
    , m_vSkewParam(nullptr)
    , m_rotation(0.0f)
    , m_rotationParam(nullptr)
    , m_sin(0.0f)
    , m_cos(1.0f)
    , m_cornerRad(0.0f)
    , m_basketPeriod(2)
    , m_basketPeriodParam(nullptr)
    , m_matPlane(5)
    , m_baseColor(0.1f, 0.0f, 0.0f, 1.0f)
    , m_altColor(0.1f, 0.0f, 0.0f, 1.0f)
    , m_baseColorParam(nullptr)
    , m_altColorParam(nullptr)
    , m_baseGen(nullptr)
    , m_altGen(nullptr)
    , m_baseBump(nullptr)
    , m_altBump(nullptr)
    , m_seamWidth(20)
    , m_seamColor(0.1f, 0.1f, 0.1f, 1.0f)
    , m_seamColorParam(nullptr)
    , m_seamGen(nullptr)
    , m_seamBump(nullptr)
    , m_seamSize(0.0f)
    , m_seamShape(UShaped)
    , m_seamIntensity(10.0f)
    , m_seamConvex(0)
    , m_seamVar(0.0f)
{
    const VAZevir::HelpItem noHelp;
    // onConnect and onDisconnect recognise the six inputs by these names, so a renamed input must
    // be renamed there too.
    OVNode::addTerminal(QStringLiteral("baseCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("altCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("seamCol"), 4, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("baseBump"), 2, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("altBump"), 2, 0, noHelp);
    OVNode::addTerminal(QStringLiteral("seamBump"), 2, 0, noHelp);
    LTNodes::Node::addTerminal(
        new NodePatternTerminal3D(this, 0, QStringLiteral("color"), 0, 5, noHelp));
    LTNodes::Node::addTerminal(
        new NodePatternTerminal1D(this, 0, QStringLiteral("groove"), 0, 3, noHelp));

    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_params, Active, false));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("pattern"), tr("Tiling:"),
        &m_params, &m_pattern, PatternItems, 5, RegularGrid, Crucial));
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("plane"), tr("Tiling Plane:"),
        &m_params, &m_plane, PlaneItems, 4, 0, Active));
    addFloat(
        basic, &m_params, "hPeriod", tr("Period (H):"), &m_hPeriod, 0.01f, 10.0f, 0.2f, Crucial);
    addFloat(
        basic, &m_params, "vPeriod", tr("Period (V):"), &m_vPeriod, 0.01f, 10.0f, 0.2f, Crucial);
    addFloat(basic, &m_params, "globalVar", tr("Global Variance:"), &m_globalVar, 0.0f, 1.0f, 0.0f,
        Active);
    addFloat(basic, &m_params, "hPeriodVar", tr("Tiling Variance:"), &m_hPeriodVar, 0.0f, 1.0f,
        0.0f, Active);
    addFloat(basic, &m_params, "brightVar", tr("Brightness Variance:"), &m_brightVar, 0.0f, 1.0f,
        0.3f, Active);
    // The colour parameters are kept because connecting or disconnecting a generator passes the
    // matching one along.
    m_baseColorParam = addColor(basic, &m_params, "baseColor", tr("Base Color:"), &m_baseColor);
    m_altColorParam = addColor(basic, &m_params, "altColor", tr("Alternative Color:"), &m_altColor);
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("matPlane"),
        tr("Material Plane:"), &m_params, &m_matPlane, MatPlaneItems, 6, 5, Active));
    addFloat(basic, &m_params, "cornerRad", tr("Corner Rounding:"), &m_cornerRad, 0.0f, 0.5f, 0.0f,
        Active);
    m_basketPeriodParam = addInt(basic, &m_params, "basketPeriod", tr("Basket Weave Period:"),
        &m_basketPeriod, 2, 10, 2, true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("seamsBox"), tr("Seams"), &m_params, Active, false));
    addInt(basic, &m_params, "seamWidth", tr("Seam Width:"), &m_seamWidth, 0, 300, 20, true);
    m_seamColorParam = addColor(basic, &m_params, "seamColor", tr("Seam Color:"), &m_seamColor);
    basic.parameters.append(new VAZevir::ListParameter(QStringLiteral("seamShape"),
        tr("Groove Shape:"), &m_params, &m_seamShape, ShapeItems, 5, UShaped, Active));
    addFloat(basic, &m_params, "seamIntensity", tr("Groove Intensity:"), &m_seamIntensity, 0.1f,
        50.0f, 10.0f, Active);
    addInt(
        basic, &m_params, "seamConvex", tr("Swelling Out Grooves:"), &m_seamConvex, 0, 1, 0, false);
    addFloat(
        basic, &m_params, "seamVar", tr("Width Variance:"), &m_seamVar, 0.0f, 1.0f, 0.0f, Active);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("transBox"), tr("Pattern Transform"), &m_params, Active, false));
    addInt(basic, &m_params, "enableTrans", tr("Enable:"), &m_enableTrans, 0, 1, 0, false);
    m_rotationParam = addFloat(
        basic, &m_params, "rotation", tr("Rotation:"), &m_rotation, 0.0f, 359.99f, 0.0f, Active);
    m_hSkewParam
        = addFloat(basic, &m_params, "hskew", tr("Skew (H):"), &m_hSkew, -1.0f, 1.0f, 0.0f, Active);
    m_vSkewParam
        = addFloat(basic, &m_params, "vskew", tr("Skew (V):"), &m_vSkew, -1.0f, 1.0f, 0.0f, Active);
    m_params.paramLists().append(basic);

    // Registered after the parameters exist, since paramChanged uses the stored parameter pointers
    // without checking them.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodePattern>, this});
    // Null means "bring everything up to date": it sets the seam size to (0.2 + 0.2) * 20 * 0.0005
    // = 0.004 and greys out the basket and transform parameters that do not apply.
    paramChanged(nullptr);
}

NodePattern::~NodePattern()
{
    // The callback holds a pointer to this node, so it must go before the members that
    // paramChanged works on.
    m_params.removeFromParamCallbacks(this);
    // The links go while this class's hooks can still answer them.
    removeAllTerminals();
}

void NodePattern::paramChanged(VAZevir::Parameter *parameter)
{
    // False for a null parameter, which is why the blocks that must also run on a full update test
    // for null separately.
    const auto is = [parameter](const char *name) {
        return parameter && parameter->named(QLatin1String(name));
    };
    if (!parameter || is("pattern")) {
        if (m_pattern == BasketWeave)
            m_basketPeriodParam->setActive();
        else
            m_basketPeriodParam->setInactive();
    }
    // The full width of a seam, half of it taken from the tile on either side. For the Bricks
    // preset this is (0.26 + 0.075) * 50 * 0.0005 = 0.008375.
    if (!parameter || is("seamWidth") || is("hPeriod") || is("vPeriod"))
        m_seamSize = (m_hPeriod + m_vPeriod) * float(m_seamWidth) * 0.0005f;
    if (!parameter || is("rotation")) {
        const float angle = m_rotation * 3.1415927f / 180.0f;
        m_sin = std::sin(angle);
        m_cos = std::cos(angle);
    }
    if (!parameter || is("enableTrans")) {
        for (VAZevir::Parameter *p : {m_rotationParam, m_hSkewParam, m_vSkewParam}) {
            if (m_enableTrans)
                p->setActive();
            else
                p->setInactive();
        }
    }
    // Not for null: a new or loaded node keeps the values it has.
    if (is("pattern") && m_pattern >= 0 && m_pattern < 5) {
        const Preset &preset = Presets[m_pattern];
        // The values go in by name through the container instead of straight into the fields,
        // because m_seamSize depends on three of them and is recomputed here only for a change of
        // those names or for null.
        m_params.setFloatParam(QStringLiteral("hPeriod"), preset.hPeriod);
        m_params.setFloatParam(QStringLiteral("vPeriod"), preset.vPeriod);
        m_params.setIntParam(QStringLiteral("seamWidth"), preset.seamWidth);
        m_params.setFloatParam(QStringLiteral("hPeriodVar"), preset.hPeriodVar);
    }
}

void NodePattern::tilingCoordinates(
    const VAZevir::Point &p, const float (&uv)[2], float &u, float &v, float &w) const
{
    switch (m_plane) {
    case 1:
        u = p[0];
        v = p[1];
        break;
    case 2:
        u = p[0];
        v = p[2];
        break;
    case 3:
        u = p[1];
        v = p[2];
        break;
    default:
        // Maps 0..1 to -1..1, so a period of 0.25 fits eight times across the texture range.
        u = 2.0f * (uv[0] - 0.5f);
        v = 2.0f * (uv[1] - 0.5f);
        break;
    }
    // The coordinate left over by the chosen plane: z for XY, y for XZ, x for YZ. It is taken
    // before skew and rotation, which therefore leave it alone.
    w = p[0] + p[1] + p[2] - u - v;
    if (m_enableTrans) {
        // Both skews start from the unskewed pair, then the result is rotated. With a horizontal
        // skew of 0.5 and a rotation of 90 degrees, (1, 1) becomes (0.5, 1) and then (-1, 0.5).
        const float su = u - v * m_hSkew;
        const float sv = v - u * m_vSkew;
        u = su * m_cos - sv * m_sin;
        v = sv * m_cos + su * m_sin;
    }
}

// On return u and v are local to the tile found, or to its strip or triangle, and the result is 0
// in a seam. The seam coordinates are optional and are written before the seam test, so they are
// set for tiles as well.
int NodePattern::selectIdx(float &u, float &v, float *seamU, float *seamV) const
{
    float rowH = m_vPeriod;
    const int r = indexOver(v, rowH);
    v -= float(r) * rowH;
    // One number per row, used for the row's tile width, the plank offset and the seam variance.
    // At full tiling variance the width factor runs from 0.1 to 1.9, so the width stays positive
    // for the divisions below.
    const float a = hash(r);
    // Without tiling variance the width does not wait for the row's hash (the same value: the
    // factor is exactly 1).
    float tileW
        = m_hPeriodVar != 0.0f ? m_hPeriod * (1.0f + 1.8f * m_hPeriodVar * (a - 0.5f)) : m_hPeriod;
    const bool oddRow = (r & 1) != 0;
    switch (m_pattern) {
    case RegularGrid:
    case BasketWeave:
        // A shift by a whole tile leaves the borders where they are but flips the parity of the
        // column, which gives a chequerboard and, for the basket weave, swaps the strip direction
        // from row to row.
        if (oddRow)
            u += tileW;
        break;
    case Bricks:
        if (oddRow)
            u += tileW * 0.5f;
        break;
    case WoodenFloor:
        // Each row of planks starts at its own random offset of up to half a tile either way; the
        // whole tile added in odd rows flips the colour order.
        u += (float(r & 1) + (a - 0.5f)) * tileW;
        break;
    case Triangles:
        // Slants the columns in proportion to the height within the row, so the cell becomes a
        // parallelogram that is halved below. Odd rows start half a tile further on.
        u += oddRow ? (tileW + v) * 0.5f : v * 0.5f;
        break;
    default:
        break;
    }
    int c = indexOver(u, tileW);
    u -= float(c) * tileW;
    if (m_pattern == BasketWeave) {
        // A cell is cut into n strips, and c then packs the column from bit 5 up, the strip number
        // in bits 1 to 4 and the column's parity in bit 0, so all strips of a cell share one
        // material. Column 3, strip 1 gives 96 + 2 + 1 = 99. Periods above 15 would not fit the
        // four bits.
        const int n = std::max(m_basketPeriod, 1);
        int k;
        // Odd columns are cut across their width, even ones across their height. tileW or rowH
        // shrinks with the cut, so the seams and corners below apply to the single strip.
        if (c & 1) {
            tileW /= float(n);
            k = saturatingTruncate(u / tileW);
            u -= float(k) * tileW;
        } else {
            rowH /= float(n);
            k = saturatingTruncate(v / rowH);
            v -= float(k) * rowH;
        }
        // Unsigned shifts: the bits of a negative column are kept without undefined behaviour.
        c = static_cast<int>((static_cast<unsigned>(c) << 5) | (static_cast<unsigned>(k) << 1)
            | (static_cast<unsigned>(c) & 1u));
    } else if (m_pattern == Triangles) {
        // Doubling leaves bit 0 free to tell the two triangles of a cell apart, so they get
        // different materials.
        c = static_cast<int>(static_cast<unsigned>(c) * 2u);
        // Compares u / tileW with v / rowH without dividing. Beyond the diagonal, u is measured
        // from the diagonal: in a 0.25 by 0.25 cell, (0.2, 0.1) lies in the odd triangle and its u
        // becomes 0.1.
        if (u * rowH > v * tileW) {
            c += 1;
            u -= v * tileW / rowH;
        }
    }
    // Taken after c has its final form, so strips and triangles each vary on their own.
    const float b = hash(c);
    // Half the seam width, since the neighbouring tile supplies the other half. At full variance
    // the factor lies between 0.5 and 1.5.
    const float h = 0.5f * m_seamSize * (1.0f + m_seamVar * (a * b - 0.5f));
    const float radius = m_cornerRad * std::min(tileW, rowH);
    // Moves the local point by noise of about 5% of the tile at most, which makes the edges
    // uneven. The tile is already chosen, so its index and colour do not change. The second seed
    // differs so that u and v move independently.
    if (m_globalVar >= 0.001f) {
        const unsigned seed = static_cast<unsigned>(r) + static_cast<unsigned>(c);
        const float d1 = VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed);
        const float d2 = VAZevir::simplexNoise2D(20.0f * u, 20.0f * v, seed + 100u);
        u += 0.05f * m_globalVar * tileW * d1;
        v += 0.05f * m_globalVar * rowH * d2;
    }
    if (seamU) {
        // The signed distance to the nearer border in units of the full seam width: 0 on the
        // border, 0.5 either way at the seam's edge. With h = 0.002 and tileW = 0.2, u = 0.199
        // gives -0.001 / 0.004 = -0.25.
        const float cu = u < tileW * 0.5f ? u : u - tileW;
        const float cv = v < rowH * 0.5f ? v : v - rowH;
        // A seam without width has its centre on the border itself.
        *seamU = h > 0.0f ? cu / (2.0f * h) : 0.0f;
        if (seamV)
            *seamV = h > 0.0f ? cv / (2.0f * h) : 0.0f;
    }
    if (u <= h || v <= h || u >= tileW - h || v >= rowH - h)
        return 0;
    // Near a corner, points farther than radius from the centre of the rounding circle count as
    // seam. For a 0.2 by 0.2 tile with h = 0.002 and radius 0.05, the centre is at 0.052; the
    // point (0.01, 0.01) has a squared distance of 0.003528, above 0.0025, and is seam.
    if (radius > 0.0f) {
        const float lowU = h + radius;
        const float highU = tileW - h - radius;
        const float lowV = h + radius;
        const float highV = rowH - h - radius;
        if ((u < lowU || u > highU) && (v < lowV || v > highV)) {
            const float du = u - (u < lowU ? lowU : highU);
            const float dv = v - (v < lowV ? lowV : highV);
            if (du * du + dv * dv > radius * radius)
                return 0;
        }
    }
    // Computed in 64 bits because the row times 1024 can exceed an int. Adding 256 keeps tile (0,
    // 0) apart from the seam's 0, and negative values need no shift. Both steps are even, so the
    // parity of c survives: row -1, column 3 gives -1021, still odd.
    const long long n = static_cast<long long>(r) * 1024 + c;
    return static_cast<int>(n >= 0 ? n + 256 : n);
}

void NodePattern::getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
    const VAZevir::Vector *footprint) const
{
    float u;
    float v;
    float w;
    tilingCoordinates(p, uv, u, v, w);
    const int tile = selectIdx(u, v);
    if (tile == 0) {
        // Seams are sampled at the original point, so their material runs on unbroken across the
        // surface.
        if (const Base3DGenerator *seam = m_seamGen)
            seam->getSample3(p, uv, colour, footprint);
        else
            writeColour(m_seamColor, colour);
        return;
    }
    const bool odd = (tile & 1) != 0;
    const Base3DGenerator *generator = odd ? m_altGen : m_baseGen;
    // Plain colours return here and so take no brightness variance.
    if (!generator) {
        writeColour(odd ? m_altColor : m_baseColor, colour);
        return;
    }
    // Seeded by the tile, so every point in it draws the same three offsets and the same
    // brightness. The order of the draws is part of the look: an extra draw in between would
    // change existing patterns.
    VAZevir::UniformRandomGen random(static_cast<unsigned>(tile), 1.0f, 0.0f);
    const int plane = m_matPlane >= 0 && m_matPlane < 6 ? m_matPlane : 5;
    const int *axes = MaterialAxes[plane];
    VAZevir::Point q;
    // The offset makes each tile show a different cut of the material. For material plane XZ, u
    // goes to x, v to z and the leftover w to y.
    q[axes[0]] = u + (random.get() - 0.5f);
    q[axes[1]] = v + (random.get() - 0.5f);
    q[axes[2]] = w + (random.get() - 0.5f);
    // One divisor for both directions keeps the texture undistorted, and the shorter nominal
    // period spans one texture unit. A tile of the Bricks preset is about 3.5 units wide.
    const float m = std::min(m_hPeriod, m_vPeriod);
    const float tileUv[2] = {u / m, v / m};
    generator->getSample3(q, tileUv, colour, footprint);
    // With a variance of 0.3 the factor lies between 0.85 and 1.15.
    const float brightness = 1.0f + m_brightVar * (random.get() - 0.5f);
    for (int i = 0; i < 3; ++i)
        colour[i] *= brightness;
}

float NodePattern::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    float u;
    float v;
    float w;
    tilingCoordinates(p, uv, u, v, w);
    float seamU = 0.0f;
    float seamV = 0.0f;
    const int tile = selectIdx(u, v, &seamU, &seamV);
    if (tile != 0) {
        // Inside a tile only the bump input counts, sampled at the original point and not at the
        // shifted tile coordinates.
        const Base1DGenerator *bump = (tile & 1) ? m_altBump : m_baseBump;
        return bump ? bump->getSample(p, uv, footprint) : 0.0f;
    }
    // The coordinate of the nearer border decides, so that grooves meet where they cross.
    const float t = std::fabs(seamU) <= std::fabs(seamV) ? seamU : seamV;
    float height = 0.0f;
    switch (m_seamShape) {
    case Step:
        height = (m_seamConvex ? 0.9f : 0.1f) * m_seamIntensity;
        break;
    case Flat:
        break;
    default: {
        // All three profiles run from 0.1 at the centre of the seam to 0.5 at its edge (t = 0.5);
        // the trapezoid stays at 0.1 until t = 0.3.
        float profile;
        if (m_seamShape == VShaped)
            profile = 0.8f * std::fabs(t) + 0.1f;
        else if (m_seamShape == Trapezoidal)
            profile = std::max(2.0f * std::fabs(t) - 0.5f, 0.1f);
        else
            profile = 1.6f * t * t + 0.1f;
        // At the edge both variants give half the intensity, since 1 - 0.5 = 0.5; they differ
        // towards the centre, where an intensity of 10 gives 1 when swelling out and 9 otherwise.
        height = (m_seamConvex ? profile : 1.0f - profile) * m_seamIntensity;
        break;
    }
    }
    // Added for every groove shape, so a Flat seam still shows its bump input.
    if (const Base1DGenerator *bump = m_seamBump)
        height += bump->getSample(p, uv, footprint);
    return height;
}

int NodePattern::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (!own)
        return LTNodes::Node::onConnect(own, other);
    // Stays 0 for terminals that are not among the six inputs, which then go straight on to the
    // base class.
    int result = 0;
    if (own->named(QStringLiteral("baseCol")))
        result = connectSampleInput(this, &m_baseGen, other, m_baseColorParam);
    else if (own->named(QStringLiteral("altCol")))
        result = connectSampleInput(this, &m_altGen, other, m_altColorParam);
    else if (own->named(QStringLiteral("seamCol")))
        result = connectSampleInput(this, &m_seamGen, other, m_seamColorParam);
    else if (own->named(QStringLiteral("baseBump")))
        result = connectSampleInput(this, &m_baseBump, other, nullptr);
    else if (own->named(QStringLiteral("altBump")))
        result = connectSampleInput(this, &m_altBump, other, nullptr);
    else if (own->named(QStringLiteral("seamBump")))
        result = connectSampleInput(this, &m_seamBump, other, nullptr);
    // A refused input must not reach the base class, so the negative code is returned at once.
    if (result < 0)
        return result;
    return LTNodes::Node::onConnect(own, other);
}

void NodePattern::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // The generator pointers are given up before the base class handles the disconnection, as
    // sampling would otherwise go on using a generator that is no longer linked. Bump inputs have
    // no colour parameter to pass.
    if (own) {
        if (own->named(QStringLiteral("baseCol")))
            disconnectSampleInput(&m_baseGen, m_baseColorParam);
        else if (own->named(QStringLiteral("altCol")))
            disconnectSampleInput(&m_altGen, m_altColorParam);
        else if (own->named(QStringLiteral("seamCol")))
            disconnectSampleInput(&m_seamGen, m_seamColorParam);
        else if (own->named(QStringLiteral("baseBump")))
            disconnectSampleInput(&m_baseBump, nullptr);
        else if (own->named(QStringLiteral("altBump")))
            disconnectSampleInput(&m_altBump, nullptr);
        else if (own->named(QStringLiteral("seamBump")))
            disconnectSampleInput(&m_seamBump, nullptr);
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTOVNodes
