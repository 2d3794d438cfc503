/*
 * Gives material nodes their scalar (1D) and colour (3D) sampling interfaces, renders previews of
 * both, and settles the kind of a node that can deliver either. Linking drives this: onConnect
 * refuses sample loops, looks up the source with getGeneratorInterfaces and narrows the connect
 * masks of the terminals; onDisconnect widens them again once no link fixes the kind.
 * toBase1DGenerator and toBase3DGenerator answer from those masks, so what a consumer finds
 * depends on the links made before. The masks are stored and loaded with the node's state.
 */
#include "lton_generators.h"

#include "ltu_color.h"
#include "ltu_params_base.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QSet>
#include <QVector>

#include <cmath>

namespace LTOVNodes {

namespace {

// Previews show samples with this gamma encoding (1 / 2.2 in single precision).
const float PreviewExponent = 0.45454544f;

// The bits a generator terminal may hold: its input takes scalar or colour links, its output
// offers both to any number of consumers.
const unsigned InputKinds = TerminalScalar | TerminalColor;
const unsigned OutputKinds = TerminalMultiLink | TerminalScalar | TerminalColor;
// A settled node offers one kind, still to several consumers. An output mask equal to OutputKinds
// marks a node that is still open; onConnect tests for exactly that value.
const unsigned ColorOutput = TerminalMultiLink | TerminalColor;
const unsigned ScalarOutput = TerminalMultiLink | TerminalScalar;
// The masks a generator terminal can reach by linking: stored masks are taken only from these.
const unsigned ReachableInputMasks[] = {TerminalScalar, TerminalColor, InputKinds};
const unsigned ReachableOutputMasks[] = {ScalarOutput, ColorOutput, OutputKinds};

// The grey byte of a preview sample: 256 x s^(1/2.2), truncated and clamped to 0..255. A
// negative or NaN sample gives 0.
int previewGrey(float sample)
{
    // A sample of 0.5 gives 256 x 0.7297 = 186.8, so 186; a sample of 1 gives 256 and is clamped
    // to 255.
    const float value = 256.0f * std::pow(sample, PreviewExponent);
    // Written as a negated comparison so that NaN, which pow returns for a negative sample, also
    // ends here instead of reaching the cast to int.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(value);
}

// Calls draw(point, uv) for the centre of every pixel over the unit square (v running up) and
// stores the colour it returns.
template<typename Draw>
void drawPreview(QImage *image, const Draw &draw)
{
    const int width = image->width();
    const int height = image->height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            const float w = (y + 0.5f) / height;
            // The point's y runs down with the image rows while v runs up. In a 4 x 4 image, pixel
            // (0, 0) has the point (0.125, 0.125, 0.5) and the coordinates (0.125, 0.875).
            const VAZevir::Point p(u, w, 0.5f);
            const float uv[2] = {u, 1.0f - w};
            image->setPixel(x, y, draw(p, uv));
        }
    }
}

} // namespace

// --- Sample interfaces ---------------------------------------------------------------------------

float Base1DGenerator::getSampleAt(
    float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const
{
    const float uv[2] = {u, v};
    return getSample(VAZevir::Point(x, y, z), uv, footprint);
}

// Estimates the slope along the two footprint vectors from four samples at the corners p ± du ±
// dv. Both results stay 0 without a footprint or when either vector has no positive length, which
// also keeps the divisions below from dividing by zero.
void Base1DGenerator::getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
    const VAZevir::Vector *footprint) const
{
    if (!out)
        return;
    out[0] = 0.0f;
    out[1] = 0.0f;
    if (!footprint)
        return;
    const VAZevir::Vector &du = footprint[0];
    const VAZevir::Vector &dv = footprint[1];
    const float lengthU = du.magnitude();
    const float lengthV = dv.magnitude();
    if (!(lengthU > 0.0f) || !(lengthV > 0.0f))
        return;

    // The step in texture coordinates; point and coordinates move together.
    const float h = 0.1f
        * (std::fabs(du.x()) + std::fabs(du.y()) + std::fabs(du.z()) + std::fabs(dv.x())
            + std::fabs(dv.y()) + std::fabs(dv.z()));
    const float u = uv[0];
    const float v = uv[1];
    const float uv1[2] = {u - h, v - h};
    const float uv2[2] = {u - h, v + h};
    const float uv3[2] = {u + h, v - h};
    const float uv4[2] = {u + h, v + h};
    // The corner samples get no footprint of their own. The signs in the names' order are --, -+,
    // +- and ++ for (du, dv).
    const float s1 = getSample(p - du - dv, uv1, nullptr);
    const float s2 = getSample(p - du + dv, uv2, nullptr);
    const float s3 = getSample(p + du - dv, uv3, nullptr);
    const float s4 = getSample(p + du + dv, uv4, nullptr);
    // Two samples on the +du side minus two on the -du side span 2 du each, hence the quarter. If
    // the sample equals x, du is (0.1, 0, 0) and dv is (0, 0.1, 0), the sum is 0.4 and the result
    // 0.4 x 0.25 / 0.1 = 1; the dv slope is 0.
    out[0] = (s4 + s3 - s1 - s2) * 0.25f / lengthU;
    out[1] = (s4 + s2 - s1 - s3) * 0.25f / lengthV;
}

int Base1DGenerator::getPreview1D(QImage *image) const
{
    if (!image)
        return 0;
    drawPreview(image, [this](const VAZevir::Point &p, const float(&uv)[2]) {
        const int grey = previewGrey(getSample(p, uv, nullptr));
        return qRgb(grey, grey, grey);
    });
    return 0;
}

int Base3DGenerator::getPreview3D(QImage *image) const
{
    if (!image)
        return 0;
    drawPreview(image, [this](const VAZevir::Point &p, const float(&uv)[2]) {
        // Starts black, so a channel that getSample3 does not write still has a defined value.
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        getSample3(p, uv, rgb, nullptr);
        unsigned char bytes[3];
        VAZevir::Color(rgb[0], rgb[1], rgb[2], 1.0f).to8bitRgb(bytes, PreviewExponent);
        return qRgb(bytes[0], bytes[1], bytes[2]);
    });
    return 0;
}

// --- BaseGeneratorNode ---------------------------------------------------------------------------

BaseGeneratorNode::BaseGeneratorNode(int id, const QString &inName, const QString &outName)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, QString(), nullptr)
    , OVNode(id, QString(), nullptr)
    , m_inputScalar(nullptr)
    , m_inputColor(nullptr)
    , m_input(nullptr)
    , m_output(nullptr)
{
    // An empty name leaves that terminal null, which makes a node with an input or an output
    // alone. The methods below therefore test each pointer before using it.
    if (!inName.isEmpty())
        m_input = addTerminal(inName, InputKinds, 0, VAZevir::HelpItem());
    if (!outName.isEmpty())
        m_output = addTerminal(outName, 0, OutputKinds, VAZevir::HelpItem());
}

BaseGeneratorNode::~BaseGeneratorNode() = default;

namespace {

// True when both terminals (a missing one allows anything) still accept the kind.
bool bothAccept(const OVTerminal *input, const OVTerminal *output, unsigned kind)
{
    // A missing terminal counts as all bits set, so the other one decides alone; with neither
    // terminal both kinds are accepted.
    const unsigned in = input ? input->inConnectFlags() : ~0u;
    const unsigned out = output ? output->outConnectFlags() : ~0u;
    return (in & out & kind) != 0;
}

} // namespace

// The answer changes with the links: an open node returns itself here and from toBase3DGenerator,
// but once its output mask is ScalarOutput or ColorOutput just one of the two calls succeeds.
const Base1DGenerator *BaseGeneratorNode::toBase1DGenerator() const
{
    return bothAccept(m_input, m_output, TerminalScalar) ? this : nullptr;
}

const Base3DGenerator *BaseGeneratorNode::toBase3DGenerator() const
{
    return bothAccept(m_input, m_output, TerminalColor) ? this : nullptr;
}

int BaseGeneratorNode::getPreview(QImage *image) const
{
    if (!image)
        return 0;
    // A linked scalar source always selects the grey preview. Without one, any colour bit is
    // enough for the colour preview, so an open node is drawn in colour.
    const bool leansToColor = m_inputColor
        || (m_input && (m_input->inConnectFlags() & TerminalColor))
        || (m_output && (m_output->outConnectFlags() & TerminalColor));
    if (!m_inputScalar && leansToColor)
        getPreview3D(image);
    else
        getPreview1D(image);
    return 0;
}

// Settles the node's kind when a link is made. On the input side the source decides, colour being
// preferred when it offers both; on the output side the consumer decides, as long as the node is
// open. A refused link returns -1 without reaching OVNode::onConnect.
int BaseGeneratorNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (m_input && own == m_input) {
        // Checked before any pointer or mask changes, so a link refused here leaves the node's
        // state as it was.
        if (linkClosesSampleLoop(this, other))
            return -1;
        getGeneratorInterfaces(other, &m_inputScalar, &m_inputColor);
        if (m_inputColor) {
            // getGeneratorInterfaces leaves the scalar pointer untouched when it finds colour. A
            // pointer kept from an earlier source would make getPreview choose the grey preview.
            m_inputScalar = nullptr;
            if (m_output)
                m_output->setOutConnectFlags(ColorOutput);
        } else if (m_inputScalar) {
            if (m_output)
                m_output->setOutConnectFlags(ScalarOutput);
        } else {
            qDebug() << "BaseGeneratorNode error: input node cannot provide any generation "
                        "interface";
            return -1;
        }
    } else if (m_output && own == m_output) {
        // Only an open node takes its kind from a consumer. One whose kind is settled, by its
        // source or by a consumer linked before, keeps it, as the mixes do: a consumer of both
        // kinds then gets the kind the node delivers, and the node goes on reading its source.
        if (m_output->outConnectFlags() == OutputKinds) {
            const bool colorConsumer = other && (other->inConnectFlags() & TerminalColor);
            m_output->setOutConnectFlags(colorConsumer ? ColorOutput : ScalarOutput);
        }
        // An unlinked input follows the output, so that a source linked later has to supply the
        // settled kind. The & drops the multi-link bit: ColorOutput leaves TerminalColor for the
        // input.
        if (m_input && m_input->numConnections() == 0)
            m_input->setInConnectFlags(m_output->outConnectFlags() & InputKinds);
    }
    return OVNode::onConnect(own, other);
}

void BaseGeneratorNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (m_input && own == m_input) {
        m_inputScalar = nullptr;
        m_inputColor = nullptr;
        // Remaining consumers were linked to a settled kind, so the output mask stays and the
        // input accepts that kind alone. With no consumer left the node becomes open again.
        if (m_output && m_output->numConnections() > 0)
            m_input->setInConnectFlags(m_output->outConnectFlags() & InputKinds);
        else
            resetMasks();
    } else if (m_output && own == m_output) {
        // The link being removed is still counted.
        if (m_output->numConnections() == 1 && (!m_input || m_input->numConnections() == 0))
            resetMasks();
    }
    OVNode::onDisconnect(own, other);
}

void BaseGeneratorNode::resetMasks()
{
    if (m_input)
        m_input->setInConnectFlags(InputKinds);
    if (m_output)
        m_output->setOutConnectFlags(OutputKinds);
}

// Writes the masks as decimal numbers into a "termflags" child, with an attribute for each
// terminal that exists. A node without terminals adds no element.
int BaseGeneratorNode::storeStateSpecific(
    QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    if (!m_input && !m_output)
        return 0;
    QDomElement flags = document.createElement(QStringLiteral("termflags"));
    if (m_input)
        flags.setAttribute(QStringLiteral("in"), QString::number(m_input->inConnectFlags()));
    if (m_output)
        flags.setAttribute(QStringLiteral("out"), QString::number(m_output->outConnectFlags()));
    element.appendChild(flags);
    return 0;
}

// Accepts a stored decimal mask only if linking could have produced it. On failure *mask is not
// written; a missing attribute arrives as an empty text, which toUInt rejects.
bool readStoredTerminalMask(const QString &text, bool input, unsigned *mask)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok)
        return false;
    const unsigned *reachable = input ? ReachableInputMasks : ReachableOutputMasks;
    // The bound 3 is the length of both mask arrays and has to change together with them.
    for (int i = 0; i < 3; ++i) {
        if (value == reachable[i]) {
            *mask = value;
            return true;
        }
    }
    return false;
}

// Restores the masks alone: a missing element or a rejected value keeps the current mask. The
// pointers to the source's interfaces are not stored; onConnect sets them when the input is
// linked.
int BaseGeneratorNode::loadStateSpecific(const QDomElement &element)
{
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    if (flags.isNull())
        return 0;
    unsigned mask = 0;
    if (m_input && readStoredTerminalMask(flags.attribute(QStringLiteral("in")), true, &mask))
        m_input->setInConnectFlags(mask);
    if (m_output && readStoredTerminalMask(flags.attribute(QStringLiteral("out")), false, &mask))
        m_output->setOutConnectFlags(mask);
    return 0;
}

// --- Nodes of one kind ---------------------------------------------------------------------------

Base1DGeneratorNode::Base1DGeneratorNode(int id)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, QString(), nullptr)
    , OVNode(id, QString(), nullptr)
{ }

Base1DGeneratorNode::~Base1DGeneratorNode() = default;

// The kind is fixed by the class, so no connect mask is consulted, unlike in BaseGeneratorNode.
const Base1DGenerator *Base1DGeneratorNode::toBase1DGenerator() const
{
    return this;
}

int Base1DGeneratorNode::getPreview(QImage *image) const
{
    return getPreview1D(image);
}

Base3DGeneratorNode::Base3DGeneratorNode(int id)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, QString(), nullptr)
    , OVNode(id, QString(), nullptr)
{ }

Base3DGeneratorNode::~Base3DGeneratorNode() = default;

const Base3DGenerator *Base3DGeneratorNode::toBase3DGenerator() const
{
    return this;
}

int Base3DGeneratorNode::getPreview(QImage *image) const
{
    return getPreview3D(image);
}

Terminal1D::Terminal1D(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
    const VAZevir::HelpItem &help)
    : OVTerminal(host, name, inFlags, outFlags, help)
{ }

Terminal1D::~Terminal1D() = default;

// Lets a terminal be the generator itself. The lookups below ask the terminal before its host
// node, so one node can deliver something different at each output.
const Base1DGenerator *Terminal1D::toBase1DGenerator() const
{
    return this;
}

Terminal3D::Terminal3D(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
    const VAZevir::HelpItem &help)
    : OVTerminal(host, name, inFlags, outFlags, help)
{ }

Terminal3D::~Terminal3D() = default;

const Base3DGenerator *Terminal3D::toBase3DGenerator() const
{
    return this;
}

// --- Sample loops --------------------------------------------------------------------------------

bool linkClosesSampleLoop(const LTNodes::Node *consumer, const LTNodes::Terminal *source)
{
    const LTNodes::Node *feeder = source ? source->hostNode() : nullptr;
    if (!consumer || !feeder)
        return false;
    // Walks downstream from the consumer with its own stack: every node the consumer's samples
    // flow into, each once.
    QVector<const LTNodes::Node *> pending {consumer};
    QSet<const LTNodes::Node *> seen {consumer};
    while (!pending.isEmpty()) {
        const LTNodes::Node *node = pending.takeLast();
        // The consumer is the first node taken, so linking a node to itself is caught here at
        // once. Otherwise, reaching the feeder means that it already reads the consumer's samples,
        // and the new link would close the circle.
        if (node == feeder) {
            qWarning().noquote() << "Material link refused: it would make" << feeder->name()
                                 << "sample itself";
            return true;
        }
        for (const LTNodes::Terminal *terminal : node->terminalList()) {
            const unsigned offers = terminal->outConnectFlags();
            if (!offers)
                continue;
            for (int i = 0; i < terminal->numConnections(); ++i) {
                // The qualified call bypasses any override of connectedTo, so the walk works on
                // generic terminals.
                const LTNodes::Terminal *partner = terminal->LTNodes::Terminal::connectedTo(i);
                // Only links along which this terminal delivers: the partner takes what it offers.
                if (!partner || (partner->inConnectFlags() & offers) <= TerminalMultiLink)
                    continue;
                const LTNodes::Node *next = partner->hostNode();
                // Marking a node when it is queued keeps it from being queued twice where branches
                // meet again, and ends the walk even if the graph already holds a cycle.
                if (next && !seen.contains(next)) {
                    seen.insert(next);
                    pending.append(next);
                }
            }
        }
    }
    return false;
}

// --- Finding the interfaces ----------------------------------------------------------------------

void getGeneratorInterfaces(const LTNodes::Terminal *terminal, const Base1DGenerator **scalar,
    const Base3DGenerator **colour)
{
    if (!terminal) {
        *scalar = nullptr;
        *colour = nullptr;
        return;
    }
    if (const auto *own = dynamic_cast<const OVTerminal *>(terminal)) {
        *colour = own->toBase3DGenerator();
        // Returning here leaves *scalar as the caller had it, so callers have to look at *colour
        // first. When *colour comes back null, *scalar has been written, possibly with null.
        if (*colour)
            return;
        *scalar = own->toBase1DGenerator();
        if (*scalar)
            return;
    }
    // The cast gives null for a host that is missing or not an OVNode; both results are then null,
    // which onConnect turns into a refusal.
    const auto *host = dynamic_cast<const OVNode *>(terminal->hostNode());
    *colour = host ? host->toBase3DGenerator() : nullptr;
    if (!*colour)
        *scalar = host ? host->toBase1DGenerator() : nullptr;
}

namespace {

// The lookup shared by the scalar and colour forms: the terminal's own interface, then the host
// node's; a found source deactivates the consumer's default-value parameter.
template<typename Interface, typename OwnLookup>
void findInterface(const Interface **out, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *defaultValue, OwnLookup lookup)
{
    if (!terminal) {
        *out = nullptr;
        return;
    }
    const auto *own = dynamic_cast<const OVTerminal *>(terminal);
    *out = own ? lookup(own) : nullptr;
    if (!*out) {
        const auto *host = dynamic_cast<const OVNode *>(terminal->hostNode());
        *out = host ? lookup(host) : nullptr;
    }
    // Happens only when a source was found; a null terminal or a failed lookup leaves the
    // parameter's state alone.
    if (defaultValue && *out)
        defaultValue->setInactive();
}

} // namespace

// Asks for one kind and always writes the result, unlike getGeneratorInterfaces. The generic
// lambda serves both steps of findInterface, since OVTerminal and OVNode each have the lookup
// method.
void getGeneratorInterface(const Base1DGenerator **scalar, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *defaultValue)
{
    findInterface(scalar, terminal, defaultValue,
        [](const auto *source) { return source->toBase1DGenerator(); });
}

void getGeneratorInterface(const Base3DGenerator **colour, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *defaultValue)
{
    findInterface(colour, terminal, defaultValue,
        [](const auto *source) { return source->toBase3DGenerator(); });
}

} // namespace LTOVNodes
