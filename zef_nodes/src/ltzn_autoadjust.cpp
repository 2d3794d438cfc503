/*
 * Remaps colours in four filter nodes, each by figures it measures on its own input before
 * filtering starts. Linking an input leaves a borrowed generator pointer in m_inputGen;
 * onFilterStart then takes the picture size from the graph, scans that generator and turns the
 * result into extremes or 256-entry tables. getSample3 and getRow3 only read those members, so the
 * scan has to be over before they run. Autocontrast, Autolevels and Equalize gate their samples
 * with m_prepared and note an interrupted scan in m_scanStopped, while Normalize has neither flag
 * and begins with identity tables instead.
 */
#include "ltzn_autoadjust.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <vector>

namespace LTZEFNodes {

namespace {

// The result of find is dereferenced at once, so uuid must be the id of a type that
// BuiltinZefNodeTypes knows. The static m_descriptor references below are bound through here
// during static initialisation, before any node is constructed from them.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// The lookup happens at each call, so a node's texts are in the language installed when the node
// is constructed. The context string is part of the lookup key: changing it detaches the existing
// translations.
QString autoText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::AutoAdjust", text);
}

// The size of the picture the node's graph filters; 0 × 0 without a graph or a picture.
void pictureSize(const ZEFNode *node, int *width, int *height)
{
    const ZEFNodeGraph *graph = node->zefGraph();
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    *width = picture ? picture->width() : 0;
    *height = picture ? picture->height() : 0;
}

// A null observer counts as one that never asks to stop, so the scans can run without one.
bool stopRequested(VAZevir::StatusObserver *observer)
{
    return observer && observer->cancelationRequested();
}

} // namespace

// With bins {3, 0, 5} and threshold 4, the walk from the first bin sums 3, 3, 8 and answers 2;
// from the top the first sum is already 5, which also answers 2. The answer is a bin index in both
// directions, not the number of steps taken.
int upperValue(int *bins, int count, int threshold, bool fromTop)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int index = fromTop ? count - 1 - i : i;
        sum += bins[index];
        if (sum >= threshold)
            return index;
    }
    return -1;
}

// --- Autocontrast --------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeAutocontrast::m_descriptor
    = builtinType("cb747dc6-1914-4b2e-8d12-55a28e2d7681");

LTNodes::Node *NodeAutocontrast::create(int uid)
{
    return new NodeAutocontrast(uid);
}

// NodePublisher and Node are virtual bases, so this most derived constructor has to initialise
// them itself; the arguments an intermediate class passes to them are ignored here.
NodeAutocontrast::NodeAutocontrast(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_width(0)
    , m_height(0)
    , m_prepared(false)
    , m_darkest(0)
    , m_brightest(0)
    , m_scanStopped(false)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        autoText("The node analyzes image dynamic range and adjusts image contrast making shadows "
                 "darker and highlights brighter if necessary."));
}

NodeAutocontrast::~NodeAutocontrast() = default;

const LTNodes::NodeDescriptor *NodeAutocontrast::descriptor() const
{
    return &m_descriptor;
}

// Finds one pair of extremes across all three channels together, so the later stretch moves red,
// green and blue alike. A picture with a single colour (10, 60, 200) gives (10, 200), not one
// value per channel.
QPoint NodeAutocontrast::rgbMinAndMax(int width, int height, VAZevir::StatusObserver *observer)
{
    // Cleared before the early return below, so that a missing input or an empty picture is not
    // taken for a scan that was stopped.
    m_scanStopped = false;
    if (!m_inputGen || width <= 0 || height <= 0)
        return QPoint(0, 0);
    // The seeds are the opposite ends of the range, so the first sample replaces both unless it
    // already lies there.
    int darkest = 255;
    int brightest = 0;
    for (int x = 0; x < width; ++x) {
        // Asked once per column rather than per pixel; a column that has begun is finished before
        // a stop takes effect.
        if (stopRequested(observer)) {
            m_scanStopped = true;
            return QPoint(0, 0);
        }
        for (int y = 0; y < height; ++y) {
            const QRgb c = m_inputGen->getSample3(QPoint(x, y));
            const int r = qRed(c);
            const int g = qGreen(c);
            const int b = qBlue(c);
            darkest = std::min(darkest, std::min(r, std::min(g, b)));
            brightest = std::max(brightest, std::max(r, std::max(g, b)));
        }
    }
    return QPoint(darkest, brightest);
}

int NodeAutocontrast::onFilterStart(VAZevir::StatusObserver *observer)
{
    pictureSize(this, &m_width, &m_height);
    const QPoint extremes = rgbMinAndMax(m_width, m_height, observer);
    // A scan that stopped answers (0, 0), which is no result, whatever the observer says now.
    const bool stop = stopRequested(observer);
    if (stop || m_scanStopped)
        return -1;
    // Both values come from 8-bit channels or are 0, so the narrowing loses nothing.
    m_darkest = static_cast<unsigned char>(extremes.x());
    m_brightest = static_cast<unsigned char>(extremes.y());
    m_prepared = true;
    return 0;
}

// Computes the stretch afresh for each sample from the two stored extremes. With darkest 20 and
// brightest 230 the bounds are 32 (from 32.75) and 218 (from 218.5), the span is 186, and a
// channel of 125 becomes 93 * 255 / 186 = 127.
QRgb NodeAutocontrast::getSample3(const QPoint &position) const
{
    if (!m_inputGen || !m_prepared)
        return NeutralColour;
    const QRgb c = m_inputGen->getSample3(position);
    int channels[3] = {qRed(c), qGreen(c), qBlue(c)};
    // Both bounds move inwards even when the picture already fills the range: extremes 0 and 255
    // give 12 and 242, so the outermost levels are clipped in that case too.
    const int lo = static_cast<int>(m_darkest + 12.75);
    const int hi = static_cast<int>(m_brightest * 0.95);
    const int span = hi - lo;
    for (int &v : channels) {
        // The order of min and max matters when the bounds cross: min gives at most hi, and max
        // then lifts every value to lo.
        v = std::max(lo, std::min(hi, v));
        // Guards the division: equal bounds would divide by zero, and crossed bounds would give a
        // negative span. In both cases the channel stays at lo.
        if (span > 0)
            v = (v - lo) * 255 / span;
        // Needed for the unstretched case, where lo can pass 255: a darkest value of 250 gives
        // 262, which is cut to 255 here.
        v = qBound(0, v, 255);
    }
    return qRgba(channels[0], channels[1], channels[2], 0);
}

int NodeAutocontrast::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Only the input terminal changes m_inputGen; a link at the output goes straight to the base
    // class. The pointer is borrowed: the node never deletes it.
    if (own->named(QStringLiteral("in")))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeAutocontrast::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Dropped before the base class handles the unlinking. From here on the samplers answer
    // NeutralColour instead of following a pointer to a node that is no longer linked.
    if (own->named(QStringLiteral("in")))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Autolevels ----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeAutolevels::m_descriptor
    = builtinType("677625e0-5099-4905-9d22-ae4b48db9c4a");

LTNodes::Node *NodeAutolevels::create(int uid)
{
    return new NodeAutolevels(uid);
}

NodeAutolevels::NodeAutolevels(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_width(0)
    , m_height(0)
    , m_prepared(false)
    , m_threshold(0.05f)
    , m_mode(0)
    , m_thresholdParam(nullptr)
    , m_scanStopped(false)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), autoText("Basics"), c, 1, false));
    VAZevir::ListItem items[2];
    items[0].id = 0;
    items[0].name = autoText("Default");
    items[1].id = 1;
    items[1].name = autoText("Custom");
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), autoText("Mode:"), c, &m_mode, items, 2, 0, 5));
    m_thresholdParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("Threshold Factor"),
        autoText("Threshold:"), c, &m_threshold, 1, 0.01f, 5.0f, m_threshold, true, 5);
    m_thresholdParam->setInactive();
    list.parameters.append(m_thresholdParam);
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        autoText("The node enhances midtones by means of adjusting image dynamic range. Node "
                 "operation is similar to that of <b>AutoContrast</b>, however <b>AutoLevels</b> "
                 "discards certain shadow and highlight levels according to <b>Threshold</b> "
                 "specified."));
    // Fills m_low, m_high and m_tables, none of which the initialiser list sets, so the colour
    // getters and the tables have defined contents before the first pass.
    storeLevels(QColor(255, 255, 255), QColor(0, 0, 0));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeAutolevels>, this});
    // Brings the threshold and its active state in line with the starting mode. It has to come
    // after m_thresholdParam is created, because paramChanged dereferences it.
    paramChanged(nullptr);
}

NodeAutolevels::~NodeAutolevels()
{
    // The callback entry holds this node's address, so it is taken out while m_container still
    // exists; members are destroyed only after this body.
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeAutolevels::descriptor() const
{
    return &m_descriptor;
}

// Looks at m_mode and not at the parameter passed in, so one path serves every change and the
// constructor's null call. Returning to mode 0 overwrites an edited threshold, and switching to
// mode 1 again then starts from 0.05.
void NodeAutolevels::paramChanged(VAZevir::Parameter *)
{
    if (m_mode == 0) {
        m_threshold = 0.05f;
        m_thresholdParam->setInactive();
    } else {
        m_thresholdParam->setActive();
    }
}

// Keeps the two colours and the tables made from them in step: a new pair of levels has to go
// through here, or the samplers would go on using the old stretch.
void NodeAutolevels::storeLevels(const QColor &low, const QColor &high)
{
    m_low = low;
    m_high = high;
    const int lows[3] = {low.red(), low.green(), low.blue()};
    const int highs[3] = {high.red(), high.green(), high.blue()};
    for (int channel = 0; channel < 3; ++channel) {
        const auto l = static_cast<unsigned char>(lows[channel]);
        const auto h = static_cast<unsigned char>(highs[channel]);
        for (int level = 0; level < 256; ++level) {
            // The high level is passed before the low one. Swapping the two would reverse the
            // roles of the ends for every table entry.
            m_tables[channel][level]
                = linearCorrectionOneChannel(static_cast<unsigned char>(level), h, l);
        }
    }
}

// Counts each channel separately, cuts the same number of pixels off both ends of each histogram,
// and passes the levels found to storeLevels. This is the only place where m_threshold is read, so
// an edited threshold shows in the picture only after the next scan.
QPair<QColor, QColor> NodeAutolevels::rgbMinAndMax(
    int width, int height, VAZevir::StatusObserver *observer)
{
    m_scanStopped = false;
    // Levels of an empty picture are the start colours, as without an input.
    QColor low(255, 255, 255);
    QColor high(0, 0, 0);
    if (m_inputGen && width > 0 && height > 0) {
        Histogram counts;
        for (int x = 0; x < width; ++x) {
            if (stopRequested(observer)) {
                m_scanStopped = true;
                return qMakePair(QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
            }
            for (int y = 0; y < height; ++y) {
                const QRgb c = m_inputGen->getSample3(QPoint(x, y));
                ++counts.red[qRed(c)];
                ++counts.green[qGreen(c)];
                ++counts.blue[qBlue(c)];
            }
        }
        // A stored graph's values are not range-tested when loaded: a threshold beyond its range
        // (or not a number) counts as its nearest bound, so the cut stays within the counts.
        const double threshold = qBound(0.01, double(m_threshold), 5.0);
        // Computed in double, so the pixel count cannot overflow an int on the way. A 1000 × 800
        // picture at 0.05 percent gives a cut of 400 pixels.
        const double share = threshold / 100 * width * height;
        // Truncation makes the cut 0 for small pictures: at 0.05 percent this holds below 2000
        // pixels. upperValue then answers the first bin it visits, so the levels are 0 and 255
        // whatever the picture contains.
        const int t = static_cast<int>(share);
        // The cut is at most 5 percent of the pixels and each histogram holds all of them, so
        // upperValue reaches it and its -1 never becomes a colour component.
        low = QColor(upperValue(counts.red, 256, t, false), upperValue(counts.green, 256, t, false),
            upperValue(counts.blue, 256, t, false), 255);
        high = QColor(upperValue(counts.red, 256, t, true), upperValue(counts.green, 256, t, true),
            upperValue(counts.blue, 256, t, true), 255);
    }
    storeLevels(low, high);
    return qMakePair(low, high);
}

int NodeAutolevels::onFilterStart(VAZevir::StatusObserver *observer)
{
    pictureSize(this, &m_width, &m_height);
    // The returned pair is not needed, since a complete scan has stored its levels itself. A
    // stopped scan is recognised by m_scanStopped, not by the black and white pair it answers.
    rgbMinAndMax(m_width, m_height, observer);
    const bool stop = stopRequested(observer);
    if (stop || m_scanStopped)
        return -1;
    m_prepared = true;
    return 0;
}

QRgb NodeAutolevels::getSample3(const QPoint &position) const
{
    if (!m_inputGen || !m_prepared)
        return NeutralColour;
    const QRgb c = m_inputGen->getSample3(position);
    // One lookup per channel is enough, since the threshold and the levels are already worked into
    // the tables.
    return qRgba(m_tables[0][qRed(c)], m_tables[1][qGreen(c)], m_tables[2][qBlue(c)], 0);
}

int NodeAutolevels::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeAutolevels::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Normalize -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeNormalize::m_descriptor
    = builtinType("d806d9e3-e4f0-433e-a3a4-133351a103c4");

LTNodes::Node *NodeNormalize::create(int uid)
{
    return new NodeNormalize(uid);
}

NodeNormalize::NodeNormalize(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_smallest {0, 0, 0}
    , m_largest {255, 255, 255}
    , m_scale {0.0f, 0.0f, 0.0f}
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);
    m_container.paramLists().append(VAZevir::ParameterList(QStringLiteral("basic"), true));
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        autoText("The node normalizes every color channel by means of increasing its dynamic "
                 "range. This usually results in more contrast image."));
    // m_levelWords is not in the initialiser list, so it has to be filled before anything samples
    // the node. With scales of 0 this writes the identity.
    buildLevels();
}

NodeNormalize::~NodeNormalize() = default;

const LTNodes::NodeDescriptor *NodeNormalize::descriptor() const
{
    return &m_descriptor;
}

int NodeNormalize::gridStep(int size)
{
    // Sides below 512 pixels are read in full: 200 / 256 is 0 and is raised to 1. A side of 1000
    // gives step 3, and one of 4000 gives 15, limited to 8.
    return qBound(1, size / 256, 8);
}

// Measures the three channels independently and publishes the result in two steps: the scales are
// worked out from the extremes, and buildLevels then turns both into the words that the samplers
// read.
int NodeNormalize::onFilterStart(VAZevir::StatusObserver *observer)
{
    if (!m_inputGen)
        return 0;
    int width = 0;
    int height = 0;
    pictureSize(this, &width, &height);
    for (int channel = 0; channel < 3; ++channel) {
        // 256 lies above every channel value, so the first sample always replaces it. If no
        // position is visited, smallest stays above largest, and the test after the scan gives
        // scale 0, a pass-through.
        m_smallest[channel] = 256;
        m_largest[channel] = 0;
    }
    const int stepX = gridStep(width);
    const int stepY = gridStep(height);
    for (int y = 0; y < height; y += stepY) {
        if (stopRequested(observer)) {
            // The samples keep the last pass's scales with the extremes found so far.
            buildLevels();
            return -1;
        }
        // An input that keeps its colours in a store (the source picture) is read there.
        const QRgb *stored = m_inputGen->storedRow(0, y, width);
        // The shifted start spreads the samples over different columns when the steps differ: with
        // stepX 4 and stepY 3, rows 0, 3, 6 and 9 start at columns 0, 3, 2 and 1. With equal steps
        // every visited row starts at column 0.
        for (int x = y % stepX; x < width; x += stepX) {
            const QRgb c = stored ? stored[x] : m_inputGen->getSample3(QPoint(x, y));
            const int values[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int channel = 0; channel < 3; ++channel) {
                m_largest[channel] = std::max(m_largest[channel], values[channel]);
                m_smallest[channel] = std::min(m_smallest[channel], values[channel]);
            }
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        // The strict comparison also keeps a channel with one single value from dividing by zero.
        // Extremes 50 and 200 give 255 / 150 = 1.7.
        m_scale[channel] = m_smallest[channel] < m_largest[channel]
            ? 255.0f / float(m_largest[channel] - m_smallest[channel])
            : 0.0f;
    }
    buildLevels();
    return 0;
}

// Has to run after every change of m_smallest or m_scale, because samples read only the words
// built here. With smallest 50 and scale 1.7, level 60 becomes 10 * 1.7 + 0.5 = 17.5, stored as
// 17.
void NodeNormalize::buildLevels()
{
    for (int channel = 0; channel < 3; ++channel) {
        const float s = m_scale[channel];
        for (int level = 0; level < 256; ++level) {
            int value = level;
            if (s > 0.0f) {
                // Levels outside the measured extremes do occur, since the grid skips pixels.
                // Level 30 with smallest 50 and scale 1.7 gives -33.5, which the limit below turns
                // into 0.
                const float v = float(level - m_smallest[channel]) * s + 0.5f;
                // Limited before the conversion, so that no value is out of an int's range.
                value = static_cast<int>(qBound(0.0f, v, 255.0f));
            }
            // The shift is 16 for red, 8 for green and 0 for blue, the places of these channels in
            // a QRgb. The top byte stays 0.
            m_levelWords[channel * 256 + level] = QRgb(value) << (16 - 8 * channel);
        }
    }
}

QRgb NodeNormalize::getSample3(const QPoint &position) const
{
    if (!m_inputGen)
        return NeutralColour;
    return stretched(m_inputGen->getSample3(position));
}

void NodeNormalize::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_inputGen) {
        // A negative n is treated as 0, so the fill never gets an end before its start; the loop
        // further down does nothing for such an n either.
        std::fill(out, out + std::max(n, 0), NeutralColour);
        return;
    }
    const QRgb *in = rowOf(m_inputGen, x, y, n, out);
    // out was also handed to rowOf, so in may point at the same memory. Each element is written
    // only from the one at its own index, which keeps the loop correct in place.
    for (int i = 0; i < n; ++i)
        out[i] = stretched(in[i]);
}

int NodeNormalize::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn")))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeNormalize::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn")))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Equalize ------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeEqualize::m_descriptor
    = builtinType("b3f83011-fe9a-410f-835b-301928dd0b8f");

LTNodes::Node *NodeEqualize::create(int uid)
{
    return new NodeEqualize(uid);
}

NodeEqualize::NodeEqualize(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_width(0)
    , m_height(0)
    , m_prepared(false)
    , m_tables {}
    , m_levels {}
    , m_scanStopped(false)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(autoText(
        "The node adjusts the image color histogram so as to produce uniform distribution for "
        "every color channel (i.e. equal amount of shadows, midtones and highlights). The result "
        "depends on the original image and can vary from visually improved contrast to weird "
        "colors along with severe increase of image noise or totally washed-out look."));
    help.addLink(VAZevir::HelpLink(autoText("Equalization"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Histogram_equalization"))));
}

NodeEqualize::~NodeEqualize() = default;

const LTNodes::NodeDescriptor *NodeEqualize::descriptor() const
{
    return &m_descriptor;
}

// Gathers each channel's histogram as shares of the picture and sums them up into the tables. It
// does not touch m_prepared, so a direct call alone does not make the samplers leave
// NeutralColour.
void NodeEqualize::prepare(int width, int height, VAZevir::StatusObserver *observer)
{
    m_scanStopped = false;
    double histograms[3][256] = {};
    if (m_inputGen && width > 0 && height > 0) {
        // Two divisions instead of one by width * height, so that product is never formed as an
        // int.
        const double weight = (1.0 / width) / height;
        // An input that keeps its colours in a store (the source picture) is read there, which no
        // one sees; the order of the visits, and so every sum, stays the same.
        std::vector<const QRgb *> rows(size_t(height), nullptr);
        bool stored = true;
        for (int y = 0; y < height && stored; ++y) {
            rows[size_t(y)] = m_inputGen->storedRow(0, y, width);
            // One row without a store ends the search and sends the whole picture through
            // getSample3; the two ways of reading are never mixed within a scan.
            stored = rows[size_t(y)] != nullptr;
        }
        // A stored input goes by bands of columns a cache line wide, each band row by row: every
        // level gets the same additions in the same order (they are all of weight), and every
        // column's stop test still comes before its samples.
        const int band = stored ? 16 : 1;
        for (int x0 = 0; x0 < width; x0 += band) {
            // The last band may be narrower: a width of 40 is read as columns 0 to 15, 16 to 31
            // and 32 to 39.
            const int x1 = std::min(width, x0 + band);
            for (int x = x0; x < x1; ++x) {
                if (stopRequested(observer)) {
                    m_scanStopped = true;
                    // Leaves before the tables are written; the counts gathered so far are local
                    // and simply vanish.
                    return;
                }
            }
            for (int y = 0; y < height; ++y) {
                const QRgb *row = stored ? rows[size_t(y)] : nullptr;
                for (int x = x0; x < x1; ++x) {
                    const QRgb c = row ? row[x] : m_inputGen->getSample3(QPoint(x, y));
                    histograms[0][qRed(c)] += weight;
                    histograms[1][qGreen(c)] += weight;
                    histograms[2][qBlue(c)] += weight;
                }
            }
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        double sum = 0.0;
        for (int level = 0; level < 256; ++level) {
            sum += histograms[channel][level];
            // For four pixels with levels 10, 10, 20 and 30 the running sums are 0.5, 0.75 and 1,
            // so the table holds 128 at level 10, 191.75 at 20 and 255.5 at 30. The fraction is
            // kept here and cut off only when a level is read.
            m_tables[channel][level] = sum * 255 + 0.5;
        }
    }
    levelsOfTables();
}

// getRow3 reads m_levels while getSample3 reads m_tables, so this has to follow every write to
// m_tables; otherwise the same pixel would differ between the two.
void NodeEqualize::levelsOfTables()
{
    // A sum of shares may pass 1 by a rounding step; the tables stay within 0..255.5.
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        for (int level = 0; level < 256; ++level) {
            const int value = std::min(255, static_cast<int>(m_tables[channel][level]));
            m_levels[channel * 256 + level] = QRgb(value) << shift;
        }
    }
}

int NodeEqualize::onFilterStart(VAZevir::StatusObserver *observer)
{
    pictureSize(this, &m_width, &m_height);
    if (!m_inputGen)
        return -1;
    // A stop seen after a complete scan keeps the tables of the last pass as well.
    double kept[3][256];
    // Taken before prepare, which overwrites m_tables as soon as its scan is complete, while the
    // observer is asked once more only after that.
    std::memcpy(kept, m_tables, sizeof kept);
    prepare(m_width, m_height, observer);
    const bool stop = stopRequested(observer);
    if (stop || m_scanStopped) {
        std::memcpy(m_tables, kept, sizeof kept);
        // m_levels was rebuilt from the new tables at the end of a complete scan, so it has to be
        // derived again from the restored ones.
        levelsOfTables();
        return -1;
    }
    m_prepared = true;
    return 0;
}

void NodeEqualize::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_inputGen || !m_prepared) {
        std::fill(out, out + std::max(n, 0), NeutralColour);
        return;
    }
    const QRgb *in = rowOf(m_inputGen, x, y, n, out);
    const QRgb *levels = m_levels;
    for (int i = 0; i < n; ++i) {
        const QRgb c = in[i];
        // The three words occupy different bytes, so OR joins them without carries and leaves
        // alpha at 0. The offsets 256 and 512 select the green and blue parts of m_levels.
        out[i] = levels[qRed(c)] | levels[256 + qGreen(c)] | levels[512 + qBlue(c)];
    }
}

// Truncates the double tables for each sample in the same way as levelsOfTables does, so a single
// sample equals the matching element of getRow3. A change to the rounding has to be made in both
// places.
QRgb NodeEqualize::getSample3(const QPoint &position) const
{
    if (!m_inputGen || !m_prepared)
        return NeutralColour;
    const QRgb c = m_inputGen->getSample3(position);
    // A sum of shares may pass 1 by a rounding step; the tables stay within 0..255.5.
    const auto level = [](double v) { return std::min(255, static_cast<int>(v)); };
    return qRgba(level(m_tables[0][qRed(c)]), level(m_tables[1][qGreen(c)]),
        level(m_tables[2][qBlue(c)]), 0);
}

int NodeEqualize::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeEqualize::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
