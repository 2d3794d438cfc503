/*
 * Produces pixel values for the sources of a filter graph: the picture itself, procedural noise, a
 * constant and three periodic waves. Consumers pull colour through getSample3 and single-channel
 * values through getSample, and the picture node adds row versions that do less work per pixel.
 * Parameters are bound to node members; paramChanged derives cached values from them, such as
 * slopes or an encoded colour, and sampling reads that cache. onFilterStart has to run before a
 * pass takes samples, because it freezes the picture's layout and recomputes the noise and wave
 * steps from the current picture size. Colour samples computed here carry a top byte of 0, which
 * leaves room for alpha.
 */
#include "ltzn_sourcenodes.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include "ltu_cellnoise.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <cmath>

namespace LTZEFNodes {

// Bound during static initialisation and dereferenced at once, so the table behind find() has to
// be usable by then and has to contain this id.
const LTNodes::NodeDescriptor &NodeOriginalImage::m_descriptor
    = *BuiltinZefNodeTypes::find(originalImageUuid());

LTNodes::Node *NodeOriginalImage::create(int uid)
{
    return new NodeOriginalImage(uid);
}

// The node starts without a picture and without external sources; until one is set, colour reads
// give NeutralColour and alpha reads give 255.
NodeOriginalImage::NodeOriginalImage(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_originalImage(nullptr)
    , m_rgbSource(nullptr)
    , m_alphaSource(nullptr)
{
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, VAZevir::HelpItem());
    addOutTerminal(QStringLiteral("alpha"), SeveralLinksBit | GreyBit, VAZevir::HelpItem());
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(QCoreApplication::translate("LTZEFNodes::NodeOriginalImage",
        "The node represents the original image or the output of the previous filter or effect "
        "(if any)."));
}

NodeOriginalImage::~NodeOriginalImage() = default;

const LTNodes::NodeDescriptor *NodeOriginalImage::descriptor() const
{
    return &m_descriptor;
}

// Keeps a borrowed pointer, not a copy, so the caller's picture has to outlive its use here. A
// null picture or one that is not 32 bits deep is stored as nullptr, because the readers treat
// pixels as QRgb: an 8-bit greyscale picture therefore counts as no picture.
void NodeOriginalImage::setOriginalImage(const QImage *picture)
{
    m_originalImage = picture && !picture->isNull() && picture->depth() == 32 ? picture : nullptr;
}

// Hands the reader the frozen layout during a pass and a freshly computed one otherwise. The
// acquire load pairs with the release store in onFilterStart, so a thread that sees the flag also
// sees the finished m_passLayout. Outside a pass the argument is a temporary that dies with the
// return, so a reader must not hand back a reference into it.
template<typename Read>
inline auto NodeOriginalImage::withLayout(Read read) const
{
    if (m_inPass.load(std::memory_order_acquire))
        return read(m_passLayout);
    return read(currentLayout());
}

// Returns a copy, which lets the row methods decide on one layout and keep it for the whole row.
NodeOriginalImage::Layout NodeOriginalImage::layout() const
{
    return withLayout([](const Layout &now) { return now; });
}

// Tests the picture again although setOriginalImage did so, since the caller still owns the object
// and may have changed it in the meantime. Without a usable picture the default Layout is
// returned, which the readers recognise by its null pixels.
NodeOriginalImage::Layout NodeOriginalImage::currentLayout() const
{
    // The constant access never detaches the picture.
    const QImage *picture = m_originalImage;
    if (!picture || picture->depth() != 32 || picture->isNull())
        return Layout();
    Layout now;
    now.pixels = picture->constBits();
    now.stride = picture->bytesPerLine();
    // The last valid indices are stored rather than the sizes, so that they serve directly as
    // upper bounds for qBound: a width of 100 gives 99.
    now.lastX = picture->width() - 1;
    now.lastY = picture->height() - 1;
    now.hasAlpha = picture->hasAlphaChannel();
    return now;
}

// Needs a layout with non-null pixels. The row is clamped, so y = -3 reads row 0 and a y below the
// picture reads the last row; x is left to the caller. The stride counts bytes, hence the
// arithmetic on the byte pointer before the cast.
inline const QRgb *NodeOriginalImage::line(const Layout &layout, int y)
{
    return reinterpret_cast<const QRgb *>(layout.pixels + qBound(0, y, layout.lastY) * layout.stride);
}

// A connected colour source replaces the picture entirely. Otherwise the stored alpha is masked
// off, so 0xff336699 is returned as 0x00336699; orRowIntoTopBytes relies on such empty top bytes.
QRgb NodeOriginalImage::getSample3(const QPoint &position) const
{
    if (m_rgbSource)
        return m_rgbSource->getSample3(position);
    return withLayout([&position](const Layout &now) {
        if (!now.pixels)
            return NeutralColour;
        // Positions outside the picture read its nearest edge pixel.
        return line(now, position.y())[qBound(0, position.x(), now.lastX)] & 0x00ffffffu;
    });
}

// Alpha of one pixel, from the connected alpha source if there is one. A missing picture or one
// without an alpha channel reads as fully opaque, 255.
unsigned char NodeOriginalImage::getSample(const QPoint &position) const
{
    if (m_alphaSource)
        return m_alphaSource->getSample(position);
    return withLayout([&position](const Layout &now) {
        if (!now.pixels || !now.hasAlpha)
            return static_cast<unsigned char>(255);
        return static_cast<unsigned char>(
            qAlpha(line(now, position.y())[qBound(0, position.x(), now.lastX)]));
    });
}

namespace {

// Fills out[0] ... out[n - 1] with convert of the pixels x ... x + n - 1 of row, a row of lastX + 1
// pixels; positions outside it take its nearest edge pixel.
template<typename T, typename Convert>
void copyRun(const QRgb *row, int lastX, int x, int n, T *out, Convert convert)
{
    // The run is split into a left overhang, an inner part and a right overhang, so that the inner
    // loop needs no clamping. With lastX = 3, x = -2 and n = 8, items 0 and 1 take pixel 0, items
    // 2 to 5 take pixels 0 to 3, and items 6 and 7 take pixel 3.
    int i = 0;
    for (; i < n && x + i < 0; ++i)
        out[i] = convert(row[0]);
    // The index in the run at which the picture ends. It can be zero or negative when the run
    // starts to the right of the picture: x = 5 with lastX = 3 gives -1, the middle loop is
    // skipped and the last loop fills the run with the edge pixel.
    const int inside = std::min(n, lastX + 1 - x);
    const QRgb *from = row + x;
    for (; i < inside; ++i)
        out[i] = convert(from[i]);
    for (; i < n; ++i)
        out[i] = convert(row[lastX]);
}

} // namespace

// Row form of getSample3 with the same masking and edge rule, but with one layout lookup for the
// whole run. The external source is asked before n is tested, so it receives an empty run as it
// is.
void NodeOriginalImage::getRow3(int x, int y, int n, QRgb *out) const
{
    if (m_rgbSource) {
        m_rgbSource->getRow3(x, y, n, out);
        return;
    }
    if (n <= 0)
        return;
    const Layout now = layout();
    if (!now.pixels) {
        std::fill(out, out + n, NeutralColour);
        return;
    }
    copyRun(line(now, y), now.lastX, x, n, out, [](QRgb c) { return c & 0x00ffffffu; });
}

// Row form of getSample; the alpha byte is taken from the top of the pixel value by the shift.
void NodeOriginalImage::getRow(int x, int y, int n, unsigned char *out) const
{
    if (m_alphaSource) {
        m_alphaSource->getRow(x, y, n, out);
        return;
    }
    if (n <= 0)
        return;
    const Layout now = layout();
    if (!now.pixels || !now.hasAlpha) {
        std::fill(out, out + n, static_cast<unsigned char>(255));
        return;
    }
    copyRun(line(now, y), now.lastX, x, n, out,
        [](QRgb c) { return static_cast<unsigned char>(c >> 24); });
}

// Offers the picture's own memory so that a caller can avoid a copy. That works just for runs
// wholly inside the picture: with lastX = 99, x = 90 and n = 10 succeed, while n = 11 gives
// nullptr and the caller has to fall back on getRow3. Unlike there, the top bytes hold whatever
// the picture stores, and the pointer is good no longer than the picture's pixel memory.
const QRgb *NodeOriginalImage::storedRow(int x, int y, int n) const
{
    if (m_rgbSource || n <= 0)
        return nullptr;
    return withLayout([x, y, n](const Layout &now) -> const QRgb * {
        if (!now.pixels || x < 0 || x + n - 1 > now.lastX || y < 0 || y > now.lastY)
            return nullptr;
        return line(now, y) + x;
    });
}

// Merges alpha into colours that are already in out. Because it ORs, the top bytes must be 0
// beforehand, as getRow3 leaves them for picture pixels; an old alpha of 0x80 merged with 0x01
// would become 0x81.
void NodeOriginalImage::orRowIntoTopBytes(int x, int y, int n, QRgb *out) const
{
    if (m_alphaSource) {
        m_alphaSource->orRowIntoTopBytes(x, y, n, out);
        return;
    }
    if (n <= 0)
        return;
    const Layout now = layout();
    if (!now.pixels || !now.hasAlpha) {
        for (int i = 0; i < n; ++i)
            out[i] |= 0xff000000u;
        return;
    }
    const QRgb *row = line(now, y);
    // A run inside the picture needs no clamping per pixel; the loop at the end handles runs that
    // overhang an edge.
    if (x >= 0 && x + n - 1 <= now.lastX) {
        const QRgb *from = row + x;
        for (int i = 0; i < n; ++i)
            out[i] |= from[i] & 0xff000000u;
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] |= row[qBound(0, x + i, now.lastX)] & 0xff000000u;
}

// Tells the caller that a whole run has one alpha value, so that it need not fetch the row. A
// picture with an alpha channel gives false without being scanned, so false means "not known to be
// uniform" and not "varies". On false from this node's own tests, value is left unwritten.
bool NodeOriginalImage::uniformRow(int x, int y, int n, unsigned char *value) const
{
    if (m_alphaSource)
        return m_alphaSource->uniformRow(x, y, n, value);
    if (n <= 0)
        return false;
    const Layout now = layout();
    if (now.pixels && now.hasAlpha)
        return false;
    *value = 255;
    return true;
}

// Delivers colour and alpha in one step when both come from this node's picture. It declines if
// alpha is another generator or an external source is connected, since the two halves would then
// come from different places. On false, out is untouched and the caller has to combine the rows
// itself.
bool NodeOriginalImage::getRowWithAlpha(
    const Base1DGenerator *alpha, int x, int y, int n, QRgb *out) const
{
    if (alpha != static_cast<const Base1DGenerator *>(this) || m_rgbSource || m_alphaSource)
        return false;
    // An empty run counts as done, so the caller does not start its slower path for nothing.
    if (n <= 0)
        return true;
    const Layout now = layout();
    if (!now.pixels)
        return false;
    const QRgb *row = line(now, y);
    // The stored pixels already have the wanted form, so a run inside the picture is a plain
    // memory copy; one that overhangs needs the edge rule of copyRun.
    if (now.hasAlpha) {
        if (x >= 0 && x + n - 1 <= now.lastX)
            std::memcpy(out, row + x, size_t(n) * sizeof(QRgb));
        else
            copyRun(row, now.lastX, x, n, out, [](QRgb c) { return c; });
    } else {
        // Without an alpha channel the top byte is not taken as alpha but forced to 255, which
        // agrees with getSample and getRow.
        copyRun(row, now.lastX, x, n, out, [](QRgb c) { return c | 0xff000000u; });
    }
    return true;
}

// Freezes the layout for the pass. The snapshot has to be complete before m_inPass is set, since
// readers use m_passLayout without a lock as soon as they see the flag.
int NodeOriginalImage::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const Layout now = currentLayout();
    // An unchanged layout is not written again, so a repeated start with the same picture leaves
    // the shared fields alone.
    if (now.pixels != m_passLayout.pixels || now.stride != m_passLayout.stride
        || now.lastX != m_passLayout.lastX || now.lastY != m_passLayout.lastY
        || now.hasAlpha != m_passLayout.hasAlpha)
        m_passLayout = now;
    m_inPass.store(true, std::memory_order_release);
    // A picture or an external colour source is enough; an alpha source alone is not, as there
    // would be no colour to filter. The pass flag is already set when -1 is returned, and it stays
    // set until passEnded() clears it.
    if (m_originalImage || m_rgbSource)
        return 0;
    qWarning() << "NodeOriginalImage error: neither original image was set nor external "
                  "connection was provided, therefore the filtered image cannot be produced";
    return -1;
}

void NodeOriginalImage::onFilterStop(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    passEnded();
}

// From here on readers work out the layout afresh at each access, so a new picture shows at once
// instead of at the next pass start.
void NodeOriginalImage::passEnded()
{
    m_inPass.store(false, std::memory_order_release);
}

const Base1DGenerator *NodeOriginalImage::toBase1DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeOriginalImage::toBase3DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeOriginalImage::rgbGenerator() const
{
    return this;
}

// There is no greyscale output: the node's single-channel data is its alpha, which alphaGenerator
// hands out.
const Base1DGenerator *NodeOriginalImage::grayscaleGenerator() const
{
    return nullptr;
}

const Base1DGenerator *NodeOriginalImage::alphaGenerator() const
{
    return this;
}

// --- Generators ----------------------------------------------------------------------------------

namespace {

// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float),
// and 8-bit values decoded with 2.2.
constexpr float EncodeExponent = 0.45454544f;
constexpr float DecodeExponent = 2.2f;

// The id has to belong to a built-in type, because the result of the lookup is dereferenced
// directly.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// The article name is appended unchanged, so spaces must already be underscores;
// BaseWaveNode::setHelp converts them first.
QString encyclopediaLink(const QString &article)
{
    return QStringLiteral("https://en.wikipedia.org/wiki/") + article;
}

VAZevir::GroupBoxParameter *groupBox(
    VAZevir::IParameterContainer *container, const char *name, const QString &label)
{
    return new VAZevir::GroupBoxParameter(QLatin1String(name), label, container, 1, false);
}

// The 1 after storage is the number of values bound to it. "scale" of the noise node has two and
// therefore calls the constructor itself.
VAZevir::NumGroupParameter<float> *floatParam(VAZevir::IParameterContainer *container,
    const char *name, const QString &label, float *storage, float min, float max, float def,
    bool slider, int flags)
{
    return new VAZevir::NumGroupParameter<float>(
        QLatin1String(name), label, container, storage, 1, min, max, def, slider, flags);
}

VAZevir::NumGroupParameter<int> *intParam(VAZevir::IParameterContainer *container, const char *name,
    const QString &label, int *storage, int min, int max, int def, bool slider, int flags)
{
    return new VAZevir::NumGroupParameter<int>(
        QLatin1String(name), label, container, storage, 1, min, max, def, slider, flags);
}

// A single-precision level value as an 8-bit channel: trunc(255 × v + 0.5) clamped.
int channelOf(float value)
{
    // Adding 0.5 makes the truncation below round to nearest: 0.5 gives 128.0 and so 128, while
    // 1.0 gives 255.5 and so 255.
    const float scaled = 255.0f * value + 0.5f;
    // The inner bound comes before the conversion because converting a float outside the range of
    // int is undefined; -1 and 256 are just beyond the valid channel values, so the outer bound
    // still decides the result.
    return qBound(0, static_cast<int>(qBound(-1.0f, scaled, 256.0f)), 255);
}

} // namespace

// Gives 0 × 0 when the node, its graph or the picture is missing. Callers have to test for a
// positive length before dividing by it.
QSize sourcePictureSize(const ZEFNode *node)
{
    const ZEFNodeGraph *graph = node ? node->zefGraph() : nullptr;
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    return picture ? picture->size() : QSize(0, 0);
}

// --- NodeNoise -----------------------------------------------------------------------------------

namespace {

const char *const NoiseContext = "LTZEFNodes::NodeNoise";

struct NoiseKind
{
    const char *text;
    VAZevir::NoiseFunction2D function;
};

// By "type" id.
const NoiseKind NoiseKinds[] = {
    {"Random", VAZevir::randomNoise2D},
    {"Random Filtered", VAZevir::randomNoiseFiltered2D},
    {"Perlin", VAZevir::perlinNoise2D},
    {"Simplex", VAZevir::simplexNoise2D},
    {"Musgrave", VAZevir::musgraveNoise2D},
    {"Cellular F1", VAZevir::worleyF1Noise2D},
    {"Cellular F2", VAZevir::worleyF2Noise2D},
    {"Manhattan F1", VAZevir::manhattanF1Noise2D},
    {"Manhattan F2", VAZevir::manhattanF2Noise2D},
    {"Voronoi", VAZevir::voronoiNoise2D},
    {"Voronoi F1F2", VAZevir::voronoiF1F2Noise2D},
    {"Voronoi Cracks", VAZevir::voronoiCracksNoise2D},
};
// Derived from the table, so a new row automatically enters both the parameter's list and the
// clamp in paramChanged. The row index is the "type" id: inserting a row in the middle would
// change what existing ids select.
constexpr int NoiseKindCount = int(sizeof(NoiseKinds) / sizeof(NoiseKinds[0]));

} // namespace

const LTNodes::NodeDescriptor &NodeNoise::m_descriptor
    = builtinType("010616d2-04c6-17a6-1727-5732c20636f6");

LTNodes::Node *NodeNoise::create(int uid)
{
    return new NodeNoise(uid);
}

// The initial member values repeat the defaults given to the parameters below, and type 2 is the
// table row whose function m_noiseFunc starts with. Change them together.
NodeNoise::NodeNoise(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_container(this, m_descriptor.path, QString())
    , m_type(2)
    , m_output(0)
    , m_outputParam(nullptr)
    , m_amplitude(1.0f)
    , m_offset(0.5f)
    , m_seed(0)
    , m_scaleGlobal(1.0f)
    , m_scale {1.0f, 1.0f}
    , m_proportional(0)
    , m_stepX(0.01f)
    , m_stepY(0.01f)
    , m_enableFrac(0)
    , m_octaves(3.0f)
    , m_octavesParam(nullptr)
    , m_increment(0.5f)
    , m_incrementParam(nullptr)
    , m_lacunarity(2.0f)
    , m_lacunarityParam(nullptr)
    , m_noiseFunc(VAZevir::perlinNoise2D)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate(NoiseContext, text); };
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(groupBox(c, "basicsBox", tr("Basics")));
    VAZevir::ListItem types[NoiseKindCount];
    for (int i = 0; i < NoiseKindCount; ++i) {
        types[i].id = i;
        types[i].name = tr(NoiseKinds[i].text);
    }
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("type"), tr("Noise Type:"), c, &m_type, types, NoiseKindCount, 2, 5));
    const char *const outputs[] = {"RGB", "Grayscale", "R", "G", "B"};
    VAZevir::ListItem outputItems[5];
    for (int i = 0; i < 5; ++i) {
        outputItems[i].id = i;
        outputItems[i].name = tr(outputs[i]);
    }
    // Kept in a member because updateOutputState switches it on and off as links come and go.
    m_outputParam = new VAZevir::ListParameter(
        QStringLiteral("output"), tr("Output:"), c, &m_output, outputItems, 5, 0, 1);
    list.parameters.append(m_outputParam);
    list.parameters.append(
        floatParam(c, "amplitude", tr("Amplitude:"), &m_amplitude, -10.0f, 10.0f, 1.0f, true, 1));
    list.parameters.append(
        floatParam(c, "offset", tr("Offset:"), &m_offset, -10.0f, 10.0f, 0.5f, true, 1));
    list.parameters.append(intParam(c, "seed", tr("Seed:"), &m_seed, 0, 100, 0, true, 1));
    // The braces name a parameter and the index of its value, so they have to match the names used
    // below; "scale" has the two indices 0 and 1.
    list.parameters.append(
        groupBox(c, "scaleBox", tr("Scale ({scaleGlobal:0} : {scale:0}, {scale:1})")));
    list.parameters.append(
        floatParam(c, "scaleGlobal", tr("Scale:"), &m_scaleGlobal, 0.01f, 50.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("scale"), tr("Scale:"), c, m_scale, 2, 0.01f, 50.0f, 1.0f, false, 5));
    list.parameters.append(intParam(
        c, "proportional", tr("Proportional to Image Size:"), &m_proportional, 0, 1, 0, false, 1));
    list.parameters.append(
        groupBox(c, "fractalBox", tr("Fractal ({octaves:0}, {increment:0}, {lacunarity:0})")));
    list.parameters.append(
        intParam(c, "enableFrac", tr("Enable:"), &m_enableFrac, 0, 1, 0, false, 1));
    m_octavesParam
        = floatParam(c, "octaves", tr("Octaves:"), &m_octaves, 1.0f, 15.0f, 3.0f, true, 1);
    list.parameters.append(m_octavesParam);
    m_incrementParam
        = floatParam(c, "increment", tr("Increment:"), &m_increment, 0.01f, 2.0f, 0.5f, true, 1);
    list.parameters.append(m_incrementParam);
    m_lacunarityParam
        = floatParam(c, "lacunarity", tr("Lacunarity:"), &m_lacunarity, 0.01f, 5.0f, 2.0f, true, 1);
    list.parameters.append(m_lacunarityParam);
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("Pseudo-random noise generator produces 1D or 3D noise. The output is the "
                    "basis noise value selected by <b>Noise Type</b>, scaled by "
                    "<b>Amplitude</b> and shifted by <b>Offset</b>; <b>Scale</b> gives the "
                    "spatial scale along each axis:<br>out = Amplitude &times; noise(x &times; "
                    "ScaleX, y &times; ScaleY, z &times; ScaleZ) + Offset, or the same over (u, "
                    "v).<br>The node can also form fractal sums: <b>Octaves</b> is the number of "
                    "down-sampled noise copies added together, <b>Increment</b> the ratio of the "
                    "amplitudes of two successive terms and <b>Lacunarity</b> the spatial scale "
                    "ratio. The separate fractal node (Material/Operator/Fractal) offers more "
                    "fractal options."));
    help.addLink(VAZevir::HelpLink(tr("Perlin noise"), QUrl(encyclopediaLink("Perlin_noise"))));
    help.addLink(VAZevir::HelpLink(tr("Simplex noise"), QUrl(encyclopediaLink("Simplex_noise"))));
    help.addLink(VAZevir::HelpLink(tr("Lacunarity"), QUrl(encyclopediaLink("Lacunarity"))));

    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeNoise>, this});
    // A null parameter means "everything changed" and brings the cached function, the steps and
    // the active states in line with the members. It has to come after the fractal parameters are
    // created, since their pointers are used there.
    paramChanged(nullptr);
}

// The callback holds this node's address, so it is taken out before the node goes away.
NodeNoise::~NodeNoise()
{
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeNoise::descriptor() const
{
    return &m_descriptor;
}

// Updates just the cached values that depend on p; a null p matches each name. Amplitude, offset,
// seed and the fractal values have no cache here, as sampling reads the members directly.
void NodeNoise::paramChanged(VAZevir::Parameter *p)
{
    const auto matches = [p](const char *name) { return !p || p->named(QLatin1String(name)); };
    // The type is clamped before it indexes the table, so an id of 50 selects the last row instead
    // of reading past the end.
    if (matches("type"))
        m_noiseFunc = NoiseKinds[qBound(0, m_type, NoiseKindCount - 1)].function;
    // The three fractal settings have an effect only while the sum is enabled, so their active
    // state follows the switch.
    if (matches("enableFrac")) {
        for (VAZevir::Parameter *fractal : {static_cast<VAZevir::Parameter *>(m_octavesParam),
                 static_cast<VAZevir::Parameter *>(m_incrementParam),
                 static_cast<VAZevir::Parameter *>(m_lacunarityParam)}) {
            if (m_enableFrac != 0)
                fractal->setActive();
            else
                fractal->setInactive();
        }
    }
    if (matches("scale") || matches("scaleGlobal") || matches("proportional"))
        computeSteps();
    // Subscribers hear about real changes, not about the initialising call from the constructor.
    if (p)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

void NodeNoise::computeSteps()
{
    // Noise units per pixel at scale 1: with 0.01, one unit spans 100 pixels whatever the
    // picture's size.
    float k = 0.01f;
    const QSize size = sourcePictureSize(this);
    const int longer = std::max(size.width(), size.height());
    // Makes the longer side span 5 noise units, so the pattern scales with the picture: 2000 ×
    // 1000 gives 0.0025 on both axes. Using one factor for both keeps the noise undistorted.
    // Without a picture the fixed 0.01 remains.
    if (m_proportional != 0 && longer > 0)
        k = 5.0f / float(longer);
    // A stored graph's values are not range-tested: the steps use the parameters' ranges, so that
    // noise coordinates stay within what the noise functions take.
    const float global = qBound(0.01f, m_scaleGlobal, 50.0f);
    m_stepX = qBound(0.01f, m_scale[0], 50.0f) * global * k;
    m_stepY = qBound(0.01f, m_scale[1], 50.0f) * global * k;
}

// The steps are computed again because the picture's size may have changed since the last
// parameter change. A missing picture is no error here, unlike for the waves, as computeSteps has
// a fixed fallback.
int NodeNoise::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    computeSteps();
    return 0;
}

// Maps the pixel into noise space, for example x = 150 with a step of 0.01 to 1.5, and evaluates
// either the basic function or the fractal sum of it.
float NodeNoise::noiseValue(const QPoint &position, unsigned seed) const
{
    const float x = float(position.x()) * m_stepX;
    const float y = float(position.y()) * m_stepY;
    if (m_enableFrac == 0)
        return m_noiseFunc(x, y, seed);
    // Within the parameters' ranges, as the steps: a stored count of octaves could otherwise run
    // the sum for ever.
    return VAZevir::fractalNoiseAdd2D(x, y, m_noiseFunc, qBound(1.0f, m_octaves, 15.0f),
        qBound(0.01f, m_increment, 2.0f), qBound(0.01f, m_lacunarity, 5.0f), seed);
}

// Applies amplitude and offset and rounds to 8 bits. With the defaults 1 and 0.5, noise 0 gives
// 128, noise -0.25 gives 64.25 and so 64, and noise 1 gives 383 and is clamped to 255.
int NodeNoise::channel(float noise) const
{
    const float v = (noise * m_amplitude + m_offset) * 255.0f + 0.5f;
    // Clamped before the conversion, which truncates toward zero like the clamp of the result.
    return qBound(0, static_cast<int>(qBound(-1.0f, v, 256.0f)), 255);
}

// Uses the plain seed and ignores "output", so it equals the red channel that getSample3 gives in
// RGB mode.
unsigned char NodeNoise::getSample(const QPoint &position) const
{
    return static_cast<unsigned char>(channel(noiseValue(position, unsigned(m_seed))));
}

QRgb NodeNoise::getSample3(const QPoint &position) const
{
    const int r = channel(noiseValue(position, unsigned(m_seed)));
    // RGB mode evaluates the noise three times with successive seeds, so green at seed 0 is the
    // same pattern as red at seed 1. The other modes reuse the one value already computed.
    switch (m_output) {
    case 0: {
        const int g = channel(noiseValue(position, unsigned(m_seed) + 1));
        const int b = channel(noiseValue(position, unsigned(m_seed) + 2));
        return qRgba(r, g, b, 0);
    }
    case 1:
        return qRgba(r, r, r, 0);
    case 2:
        return qRgba(r, 0, 0, 0);
    case 3:
        return qRgba(0, r, 0, 0);
    // Covers blue, id 4, and also a stored id outside the list.
    default:
        return qRgba(0, 0, r, 0);
    }
}

// The choice of channels matters to getSample3 alone, so the parameter is active only while a
// colour link exists; a link that is purely grey leaves it inactive.
void NodeNoise::updateOutputState()
{
    if (m_outTerminal && (m_outTerminal->outConnectFlags() & ColourBit))
        m_outputParam->setActive();
    else
        m_outputParam->setInactive();
}

// The base class handles the link first, because the state is read back from the terminal's
// connection flags. A negative result means the link was refused, and the parameter keeps its
// state.
int NodeNoise::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result >= 0)
        updateOutputState();
    return result;
}

void NodeNoise::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeneratorNode::onDisconnect(own, other);
    updateOutputState();
}

// --- NodeConst -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeConst::m_descriptor
    = builtinType("011dbb7e-5306-409f-931e-706c1ce64824");

LTNodes::Node *NodeConst::create(int uid)
{
    return new NodeConst(uid);
}

// The 8-bit mid-grey is decoded with 2.2 on the way into m_color; paramChanged encodes it back
// with the inverse exponent, so the two cancel apart from rounding.
NodeConst::NodeConst(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_container(this, m_descriptor.path, QString())
    , m_value1d(128)
    , m_value1dParam(nullptr)
    , m_color(128, 128, 128, 255, DecodeExponent)
    , m_rgb(NeutralColour)
    , m_value3dParam(nullptr)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeConst", text);
    };
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(groupBox(c, "generalBox", tr("General")));
    m_value1dParam = intParam(c, "value1d", tr("Value:"), &m_value1d, 0, 255, 128, true, 1);
    list.parameters.append(m_value1dParam);
    // The colour is mid-grey already, so that it is also the parameter's default.
    m_value3dParam
        = new VAZevir::ColorParameter(QStringLiteral("value3d"), tr("Color:"), c, &m_color, 1);
    list.parameters.append(m_value3dParam);
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(tr("The node outputs a 1D or 3D constant value."));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeConst>, this});
    paramChanged(nullptr);
}

NodeConst::~NodeConst()
{
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeConst::descriptor() const
{
    return &m_descriptor;
}

// Caches the encoded colour, which spares getSample3 a conversion per pixel. The grey value needs
// no such step, since getSample reads m_value1d itself.
void NodeConst::paramChanged(VAZevir::Parameter *p)
{
    if (!p || p == m_value3dParam)
        m_rgb = m_color.toQRgbZeroAlpha(EncodeExponent);
    if (p)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

// The clamp guards the narrowing: a stored 300 becomes 255, where a bare cast would wrap it to 44.
unsigned char NodeConst::getSample(const QPoint &position) const
{
    Q_UNUSED(position)
    return static_cast<unsigned char>(qBound(0, m_value1d, 255));
}

QRgb NodeConst::getSample3(const QPoint &position) const
{
    Q_UNUSED(position)
    return m_rgb;
}

// The two flags are tested separately, so with both kinds of link both parameters are active, and
// with no link neither is.
void NodeConst::updateParamStates()
{
    const unsigned bits = m_outTerminal ? m_outTerminal->outConnectFlags() : 0;
    if (bits & GreyBit)
        m_value1dParam->setActive();
    else
        m_value1dParam->setInactive();
    if (bits & ColourBit)
        m_value3dParam->setActive();
    else
        m_value3dParam->setInactive();
}

int NodeConst::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result >= 0)
        updateParamStates();
    return result;
}

void NodeConst::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeneratorNode::onDisconnect(own, other);
    updateParamStates();
}

// --- BaseWaveNode --------------------------------------------------------------------------------

namespace {

const char *const WaveContext = "LTZEFNodes::BaseWaveNode";

// The three wave classes share this one context, so the QT_TRANSLATE_NOOP marks in their
// constructors have to name the same one for their texts to be found.
QString waveText(const char *text)
{
    return QCoreApplication::translate(WaveContext, text);
}

} // namespace

// LTNodes::Node is a virtual base, so the most derived constructor initialises it and the values
// given here do not apply to a sine, pulse or triangle node. Registering the callback and the
// first paramChanged are left to the derived constructors, since stepFor and their own parameters
// do not exist yet at this point.
BaseWaveNode::BaseWaveNode(
    int uid, const LTNodes::NodeDescriptor &descriptor, const char *className)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QString(), QStringLiteral("out"))
    , m_container(this, descriptor.path, QString())
    , m_className(className)
    , m_dirAxis(0)
    , m_freq(1.0f)
    , m_phase(0.0f)
    , m_step(0.0f)
    , m_zeroLevel(0.0f)
    , m_oneLevel(1.0f)
    , m_zeroLevelParam(nullptr)
    , m_oneLevelParam(nullptr)
{
    m_container.helpItem().setTitle(descriptor.caption);
}

BaseWaveNode::~BaseWaveNode()
{
    m_container.removeFromParamCallbacks(this);
}

void BaseWaveNode::addGeneralBox(VAZevir::ParameterList &list)
{
    list.parameters.append(groupBox(&m_container, "generalBox", waveText("General")));
}

void BaseWaveNode::addAxisAndFrequency(VAZevir::ParameterList &list)
{
    VAZevir::ListItem axes[2];
    axes[0].id = 0;
    axes[0].name = waveText("X");
    axes[1].id = 1;
    axes[1].name = waveText("Y");
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("dirAxis"),
        waveText("Direction:"), &m_container, &m_dirAxis, axes, 2, 0, 1));
    list.parameters.append(floatParam(
        &m_container, "freq", waveText("Frequency:"), &m_freq, 0.1f, 100.0f, 1.0f, true, 1));
}

// The phase is kept in degrees. The derived classes convert it in paramChanged: the sine to
// radians, pulse and triangle to a fraction of a period.
void BaseWaveNode::addPhase(VAZevir::ParameterList &list)
{
    list.parameters.append(floatParam(
        &m_container, "phase", waveText("Phase:"), &m_phase, -180.0f, 180.0f, 0.0f, true, 1));
}

// Called by the pulse and the triangle; in a sine node both parameter pointers stay null, so
// levelOrder is not for use there.
void BaseWaveNode::addLevels(VAZevir::ParameterList &list)
{
    m_zeroLevelParam = floatParam(&m_container, "zeroLevel", waveText("Zero Level:"), &m_zeroLevel,
        0.0f, 1.0f, 0.0f, true, 1);
    list.parameters.append(m_zeroLevelParam);
    m_oneLevelParam = floatParam(
        &m_container, "oneLevel", waveText("One Level:"), &m_oneLevel, 0.0f, 1.0f, 1.0f, true, 1);
    list.parameters.append(m_oneLevelParam);
}

// Keeps Zero Level from exceeding One Level by moving the level that the user did not touch: with
// 0.3 and 0.6, raising zero to 0.8 also raises one to 0.8. Afterwards the two are equal, so a
// further call returns at the first test. A change to some other parameter moves neither.
void BaseWaveNode::levelOrder(VAZevir::Parameter *p)
{
    if (!p || m_zeroLevel <= m_oneLevel)
        return;
    if (p == m_zeroLevelParam)
        m_oneLevelParam->setValue(m_zeroLevel, 0, false);
    else if (p == m_oneLevelParam)
        m_zeroLevelParam->setValue(m_oneLevel, 0, false);
}

void BaseWaveNode::setHelp(const char *body, const QStringList &links)
{
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setBody(waveText(body));
    for (const QString &link : links) {
        // The link's caption doubles as its article name: "Sine wave" becomes "Sine_wave". The
        // caption must not be empty, as its first character is accessed.
        QString article = link;
        article.replace(QLatin1Char(' '), QLatin1Char('_'));
        article[0] = article.at(0).toUpper();
        help.addLink(VAZevir::HelpLink(
            waveText(link.toLatin1().constData()), QUrl(encyclopediaLink(article))));
    }
}

// Recomputes m_step from the picture's extent along the chosen axis. Without a picture it returns
// false before the division and leaves the old step in place. stepFor is virtual, so within a
// derived constructor's body the call already reaches that class's version.
bool BaseWaveNode::updateStep()
{
    const QSize size = sourcePictureSize(this);
    const int length = m_dirAxis == 0 ? size.width() : size.height();
    if (length <= 0)
        return false;
    m_step = stepFor(float(length));
    return true;
}

// This is where a changed frequency or direction takes effect: paramChanged only sends the
// notification for them, and the step follows at the next pass start. The length comes from the
// picture, so a pass without one fails with -1.
int BaseWaveNode::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    if (updateStep())
        return 0;
    qWarning().noquote() << m_className
                         << "error: the graph has no source picture, so the wave has no length";
    return -1;
}

// The wave is a single-channel signal, and colour is that value repeated with a top byte of 0. The
// call through Base1DGenerator dispatches to the derived class's getSample.
QRgb BaseWaveNode::getSample3(const QPoint &position) const
{
    const int g = static_cast<const Base1DGenerator *>(this)->getSample(position);
    return qRgba(g, g, g, 0);
}

unsigned char BaseWaveNode::levelChannel(float level)
{
    return static_cast<unsigned char>(channelOf(level));
}

// --- NodeSine ------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeSine::m_descriptor
    = builtinType("015edfcd-90f5-4da2-8622-6be6071b41e0");

LTNodes::Node *NodeSine::create(int uid)
{
    return new NodeSine(uid);
}

NodeSine::NodeSine(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor, "NodeSine")
    , m_amplitude(0.5f)
    , m_offset(0.5f)
    , m_phaseRad(0.0f)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    addGeneralBox(list);
    list.parameters.append(floatParam(&m_container, "amplitude", waveText("Amplitude:"),
        &m_amplitude, 0.01f, 3.0f, 0.5f, true, 1));
    list.parameters.append(floatParam(
        &m_container, "offset", waveText("Offset:"), &m_offset, -3.0f, 3.0f, 0.5f, true, 1));
    addAxisAndFrequency(list);
    addPhase(list);
    m_container.paramLists().append(list);
    setHelp(QT_TRANSLATE_NOOP("LTZEFNodes::BaseWaveNode",
                "The node generates a 1D or 3D sine wave along the specified axis.<br><b>Frequency"
                "</b> parameter specifies the spatial scale and <b>Phase</b> is utilized to shift "
                "the wave."),
        {QStringLiteral("Sine wave")});
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeSine>, this});
    paramChanged(nullptr);
}

const LTNodes::NodeDescriptor *NodeSine::descriptor() const
{
    return &m_descriptor;
}

// Radians per pixel: frequency 2 over a length of 200 gives about 0.0628, that is, a period of 100
// pixels. The length must be positive, which updateStep makes sure of.
float NodeSine::stepFor(float length) const
{
    return (6.2831855f * m_freq) / length;
}

// The step is refreshed here only for the constructor's null call; later changes reach it through
// onFilterStart. The phase conversion is cached, so 90 degrees becomes about 1.5708.
void NodeSine::paramChanged(VAZevir::Parameter *p)
{
    if (!p)
        updateStep();
    if (!p || p->named(QStringLiteral("phase")))
        m_phaseRad = m_phase * 0.017453292f;
    if (p)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

unsigned char NodeSine::getSample(const QPoint &position) const
{
    const float t = m_step * float(axisPosition(position)) + m_phaseRad;
    // With a cosine, position 0 at phase 0 is a crest: the default amplitude and offset of 0.5
    // give 255.5 and so 255, and half a period on 0.5 and so 0. A phase of -90 degrees turns it
    // into a sine.
    const double v = 255.0 * (double(m_amplitude) * std::cos(double(t)) + double(m_offset)) + 0.5;
    // Bounded before the conversion, since large amplitudes leave the range: amplitude 3 with
    // offset 0.5 reaches about 893 at the crest and comes out as 255.
    return static_cast<unsigned char>(qBound(0, static_cast<int>(qBound(-1.0, v, 256.0)), 255));
}

// --- NodePulse -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodePulse::m_descriptor
    = builtinType("01e18908-537d-4f5f-95a2-d6ef649def8c");

LTNodes::Node *NodePulse::create(int uid)
{
    return new NodePulse(uid);
}

NodePulse::NodePulse(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor, "NodePulse")
    , m_duty(0.5f)
    , m_phaseFrac(0.0f)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    addGeneralBox(list);
    addAxisAndFrequency(list);
    list.parameters.append(floatParam(
        &m_container, "duty", waveText("Duty Cycle:"), &m_duty, 0.01f, 1.0f, 0.5f, true, 1));
    addPhase(list);
    addLevels(list);
    m_container.paramLists().append(list);
    setHelp(QT_TRANSLATE_NOOP("LTZEFNodes::BaseWaveNode",
                "The node generates a 1D or 3D pulse wave along the specified axis. The wave "
                "switches between <b>Zero</b> and <b>One</b> levels with pulse duration defined "
                "by <b>Duty Cycle</b>. Pulse positions maybe adjusted using <b>Phase</b> "
                "parameter."),
        {QStringLiteral("Pulse wave")});
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodePulse>, this});
    paramChanged(nullptr);
}

const LTNodes::NodeDescriptor *NodePulse::descriptor() const
{
    return &m_descriptor;
}

// Whole periods per pixel, not radians as in NodeSine: frequency 2 over a length of 200 gives
// 0.01. getSample keeps just the fractional part, so no trigonometry is needed.
float NodePulse::stepFor(float length) const
{
    return m_freq / length;
}

void NodePulse::paramChanged(VAZevir::Parameter *p)
{
    levelOrder(p);
    if (!p)
        updateStep();
    // 360 degrees are one period, so a phase of 90 becomes 0.25. The duty cycle has no cached form
    // and is read while sampling.
    if (!p || p->named(QStringLiteral("phase")))
        m_phaseFrac = m_phase / 360.0f;
    if (p)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

unsigned char NodePulse::getSample(const QPoint &position) const
{
    const float b = float(axisPosition(position)) * m_step + m_phaseFrac;
    // Position within the period. floor, unlike truncation, also works left of the origin: b =
    // -0.25 gives 0.75, so a negative phase continues the same wave.
    const float f = b - std::floor(b);
    // The period begins with the One Level part. The comparison is strict, so f equal to the duty
    // cycle still counts as One, and a duty cycle of 1 gives a constant One Level.
    return levelChannel(f > m_duty ? m_zeroLevel : m_oneLevel);
}

// --- NodeTriangle --------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeTriangle::m_descriptor
    = builtinType("01944473-ad13-4fbc-9ff0-26d539cdf93e");

LTNodes::Node *NodeTriangle::create(int uid)
{
    return new NodeTriangle(uid);
}

// The slopes start at 0 as placeholders; the paramChanged(nullptr) at the end computes the real
// ones once the parameters exist.
NodeTriangle::NodeTriangle(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseWaveNode(uid, m_descriptor, "NodeTriangle")
    , m_peak(0.5f)
    , m_phaseFrac(0.0f)
    , m_riseSlope(0.0f)
    , m_fallSlope(0.0f)
{
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    addGeneralBox(list);
    addAxisAndFrequency(list);
    list.parameters.append(
        floatParam(&m_container, "peak", waveText("Peak At:"), &m_peak, 0.0f, 1.0f, 0.5f, true, 1));
    addPhase(list);
    addLevels(list);
    m_container.paramLists().append(list);
    setHelp(QT_TRANSLATE_NOOP("LTZEFNodes::BaseWaveNode",
                "The node generates 1D and 3D triangle/sawtooth waves along the specified axis."
                "<br><b>Frequency</b> parameter specifies the spatial scale and <b>Peak At</b> "
                "defines the position of the wave peak within a period of oscillation. Setting "
                "<b>Peak At</b> to 1 will yield &quot;classical&quot; sawtooth wave and 0.5 will "
                "produce a symmetrical triangle wave."),
        {QStringLiteral("Triangle wave"), QStringLiteral("Sawtooth wave")});
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeTriangle>, this});
    paramChanged(nullptr);
}

const LTNodes::NodeDescriptor *NodeTriangle::descriptor() const
{
    return &m_descriptor;
}

float NodeTriangle::stepFor(float length) const
{
    return m_freq / length;
}

void NodeTriangle::paramChanged(VAZevir::Parameter *p)
{
    // Has to come first: it may move the other level, and the slopes below must be computed from
    // the corrected pair.
    levelOrder(p);
    if (!p)
        updateStep();
    if (!p || p->named(QStringLiteral("phase")))
        m_phaseFrac = m_phase / 360.0f;
    // The slopes depend on both levels and the peak, so a change to any of the three recomputes
    // both. They are level change per period: levels 0 and 1 with the peak at 0.25 give a rise of
    // 4 and a fall of about -1.333.
    if (!p || p == m_zeroLevelParam || p == m_oneLevelParam || p->named(QStringLiteral("peak"))) {
        // A part of width 0 has no slope (and is never taken).
        m_riseSlope = m_peak > 0.0f ? (m_oneLevel - m_zeroLevel) / m_peak : 0.0f;
        // A peak at 1 leaves no falling part, which gives the sawtooth; the test also avoids a
        // division by zero.
        m_fallSlope = m_peak < 1.0f ? (m_zeroLevel - m_oneLevel) / (1.0f - m_peak) : 0.0f;
    }
    if (p)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

// Follows one of two straight lines, depending on the side of the peak. With levels 0 and 1 and
// the peak at 0.25, f = 0.125 rises to 0.125 × 4 = 0.5, and f = 0.625 has fallen to 1 - 0.375 ×
// 1.333 = 0.5; both come out as 128. At f = 0.25 the rising line reaches One Level, so the two
// parts join without a jump.
unsigned char NodeTriangle::getSample(const QPoint &position) const
{
    const float b = float(axisPosition(position)) * m_step + m_phaseFrac;
    const float f = b - std::floor(b);
    // With "peak" 0 the rising part is empty: the period start falls from One Level as well.
    const float level = (f > m_peak || m_peak <= 0.0f) ? m_oneLevel + (f - m_peak) * m_fallSlope
                                                       : m_zeroLevel + f * m_riseSlope;
    // The conversion clamps, so a level that float rounding pushes slightly past 0 or 1 still
    // gives a valid channel.
    return levelChannel(level);
}

} // namespace LTZEFNodes
