/*
 * Filters a whole picture at the start of a pass and then answers samples by lookup. onFilterStart
 * leads to processImage, which tests whether the held result still fits, has cacheImage pull the
 * input pixels, and calls convolute once per output pixel and iteration. Changes of link,
 * parameter or upstream nodes compute nothing: they clear m_processed, and the next pass start
 * does the work. getSample3 therefore gives pixels of the last build, so a pass has to begin with
 * onFilterStart.
 */
#include "ltzn_bilateral.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_passbuffer.h"

#include "ltu_statusobserver.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QUrl>

#include <cmath>
#include <limits>

namespace LTZEFNodes {

float sqr(float v)
{
    return v * v;
}

namespace {

// A distance over a sigma; with a zero sigma only distance 0 counts.
float quotient(float distance, float sigma)
{
    // A distance of 0 gives 0 and thus the full weight exp(0) = 1; another distance gives infinity
    // and the weight 0. Plain division would make 0 / 0 a NaN, which would spread through the sums
    // of convolute.
    if (sigma == 0.0f)
        return distance == 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
    return distance / sigma;
}

// QImage::pixel's answer outside a picture, given without asking it (no warning per sample).
constexpr QRgb OutsideValue = 12345;

// The size counts pixels to each side of the centre, so the window is 2k + 1 wide: 3 means 7 by 7
// pixels, 200 means 401 by 401.
constexpr int KernelSizeMinimum = 3;
constexpr int KernelSizeMaximum = 200;
constexpr int IterationsMaximum = 10;

} // namespace

const LTNodes::NodeDescriptor &NodeBilateral::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("f2ddfcc0-ba77-4a8f-b2ea-a50d00f6ac93")));

LTNodes::Node *NodeBilateral::create(int uid)
{
    return new NodeBilateral(uid, QString(), nullptr);
}

// NodePublisher and Node are virtual bases, so this class initialises them itself, and arguments
// that ZEFNode hands to them have no effect.
NodeBilateral::NodeBilateral(int uid, const QString &name, ZEFNodeGraph *graph)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, name, graph)
    , ZEFNode(uid, name, graph)
    , m_container(this, m_descriptor.path, QString())
    , m_inputGen(nullptr)
    , m_function(0)
    , m_kernelSize(5)
    , m_sigmaSpatial(5.0f)
    , m_sigmaIntensity(40.0f)
    , m_iterations(1)
    , m_width(-1)
    , m_height(-1)
    , m_pictureKey(0)
    , m_processed(false)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeBilateral", text);
    };
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), ColourBit, none);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    VAZevir::ListItem items[2];
    items[0].id = 0;
    items[0].name = QStringLiteral("Rectangular Window");
    items[1].id = 1;
    items[1].name = QStringLiteral("Gauss");
    // convolute tests for id 1 alone; any other stored value filters as the rectangular window.
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("function"),
        tr("Filter Functions:"), &m_container, &m_function, items, 2, 0, 5));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("size"), tr("Kernel Size:"),
            &m_container, &m_kernelSize, 1, KernelSizeMinimum, KernelSizeMaximum, 5, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("sigma_spat"),
        tr("Sigma Spatial:"), &m_container, &m_sigmaSpatial, 1, 0.0f, 200.0f, 5.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("sigma_int"),
        tr("Sigma Intensity:"), &m_container, &m_sigmaIntensity, 1, 0.0f, 255.0f, 40.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("iter"),
        tr("Iteration Num:"), &m_container, &m_iterations, 1, 0, IterationsMaximum, 1, true, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node applies bilateral filter."));
    help.addLink(VAZevir::HelpLink(
        tr("Wikipedia"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Bilateral_filter"))));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeBilateral>, this});
}

NodeBilateral::~NodeBilateral()
{
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeBilateral::descriptor() const
{
    return &m_descriptor;
}

int NodeBilateral::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("in")) {
        getGeneratorInterface(&m_inputGen, other, nullptr);
        // Another source can give other pixels for the same picture, which the size and key test
        // in processImage cannot notice.
        m_processed = false;
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeBilateral::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("in")) {
        m_inputGen = nullptr;
        m_processed = false;
    }
    LTNodes::Node::onDisconnect(own, other);
}

void NodeBilateral::paramChanged(VAZevir::Parameter *p)
{
    Q_UNUSED(p)
    m_processed = false;
}

void NodeBilateral::notifyOutputNodes()
{
    m_processed = false;
    ZEFNode::notifyOutputNodes();
}

int NodeBilateral::onFilterStart(VAZevir::StatusObserver *observer)
{
    return processImage(observer);
}

int NodeBilateral::processImage(VAZevir::StatusObserver *observer)
{
    // Held for the whole build: a second caller waits, then finds the result current if the
    // picture is still the same, and returns at once.
    QMutexLocker locker(&m_mutex);
    if (!m_inputGen)
        return 0;
    const auto *graph = dynamic_cast<const ZEFNodeGraph *>(LTNodes::Node::parentGraph());
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    const int width = picture ? picture->width() : 0;
    const int height = picture ? picture->height() : 0;
    const qint64 key = picture ? picture->cacheKey() : 0;
    // QImage's cache key changes when its content is modified, so a picture edited in place is
    // noticed even at the same size.
    if (m_processed && width == m_width && height == m_height && key == m_pictureKey)
        return 0;
    // Cleared before the old state is overwritten, so that a cancelled build leaves the node stale
    // and the next call starts afresh.
    m_processed = false;
    m_width = width;
    m_height = height;
    m_pictureKey = key;
    cacheImage();
    QImage working = m_inputCache;
    // The result of no iteration is the input as cached: shared, since neither is written.
    m_result = m_inputCache;
    // A stored count outside its range counts as its nearest bound, as the kernel's size does.
    const int iterations = qBound(0, m_iterations, IterationsMaximum);
    // Progress counts rows over all iterations: with 3 iterations of 400 rows, the end of the
    // first reports 400 / 1200, a third. The lower bounds of 1 keep the divisor from being 0.
    const double rows = double(qMax(1, iterations) * qMax(1, m_height));
    if (observer && iterations > 0)
        observer->statusChanged(LTNodes::Node::name());
    int done = 0;
    for (int i = 0; i < iterations; ++i) {
        // A new image per iteration, because convolute still reads the previous one through
        // working while this one is filled.
        QImage next = passBufferImage(m_width, m_height, QImage::Format_RGB32);
        next.fill(0);
        for (int y = 0; y < m_height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(next.scanLine(y));
            for (int x = 0; x < m_width; ++x) {
                // Every pixel: one of a large window visits up to 160,801 neighbours.
                if (observer && observer->cancelationRequested()) {
                    // Drops what earlier iterations left, so that no half-filtered picture is
                    // sampled; getSample3 answers OutsideValue until a later build succeeds.
                    m_result = QImage();
                    return -1;
                }
                line[x] = convolute(working, x, y);
            }
            ++done;
            if (observer)
                observer->completePercentChanged(done / rows, done / rows);
        }
        working = next;
        m_result = next;
    }
    m_processed = true;
    return 0;
}

void NodeBilateral::cacheImage()
{
    m_inputCache = passBufferImage(m_width, m_height, QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_inputCache.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = m_inputGen->getSample3(QPoint(x, y));
    }
}

QRgb NodeBilateral::convolute(const QImage &working, int x, int y) const
{
    // A stored graph's values are not range-tested when loaded: a size outside its range counts
    // as its nearest bound, so that the window's bounds cannot overflow.
    const int k = qBound(KernelSizeMinimum, m_kernelSize, KernelSizeMaximum);
    const QRgb c = reinterpret_cast<const QRgb *>(working.constScanLine(y))[x];
    const int cr = qRed(c);
    const int cg = qGreen(c);
    const int cb = qBlue(c);
    double sr = 0.0;
    double sg = 0.0;
    double sb = 0.0;
    // The sum of weights. In the first iteration the centre meets itself at distance 0, so with
    // sigmas of 0 or more this reaches at least 1. Later the centre is a filtered colour that may
    // lie too far from each neighbour, and the sum can stay 0.
    double s = 0.0;
    // Offsets are cut at the picture's edge: with k = 5 and a width of 100, x = 2 runs from -2 to
    // 5 and x = 97 from -5 to 2. Dividing by s makes up for the missing neighbours.
    const int dyFrom = y - k < 0 ? -y : -k;
    const int dyTo = y + k >= m_height ? m_height - y - 1 : k;
    const int dxFrom = x - k < 0 ? -x : -k;
    const int dxTo = x + k >= m_width ? m_width - x - 1 : k;
    for (int dy = dyFrom; dy <= dyTo; ++dy) {
        const auto *row = reinterpret_cast<const QRgb *>(m_inputCache.constScanLine(y + dy));
        for (int dx = dxFrom; dx <= dxTo; ++dx) {
            const QRgb q = row[x + dx];
            const int qr = qRed(q);
            const int qg = qGreen(q);
            const int qb = qBlue(q);
            // Euclidean distance in RGB, from 0 to about 441.7 between black and white, so even
            // the largest intensity sigma of 255 can shut neighbours out of the rectangular
            // window.
            const float d = static_cast<float>(std::sqrt(double(
                sqr(float(cr - qr)) + sqr(float(cg - qg)) + sqr(float(cb - qb)))));
            if (m_function == 1) {
                const float sd = static_cast<float>(std::sqrt(double(sqr(float(dx)) + sqr(float(dy)))));
                // Colour and space multiply as one exponent: a colour distance of 40 at sigma 40
                // and 5 pixels at sigma 5 give e = 2 and a weight of exp(-1), about 0.37.
                const float e = sqr(quotient(d, m_sigmaIntensity)) + sqr(quotient(sd, m_sigmaSpatial));
                const double w = std::exp(-0.5 * double(e));
                sr += qr * w;
                sg += qg * w;
                sb += qb * w;
                s += w;
            } else if (double(m_sigmaIntensity) >= std::fabs(double(d))) {
                sr += qr;
                sg += qg;
                sb += qb;
                s += 1.0;
            }
        }
    }
    // No weight (or none that can be divided by): the centre keeps its colour.
    if (!(s > 0.0) || !std::isfinite(s))
        return qRgb(cr, cg, cb);
    const bool gauss = m_function == 1;
    const auto channel = [s, gauss](double sum) {
        // The window's integer sums keep their single-precision quotient.
        const double q = gauss ? sum / s : double(float(sum) / float(s));
        return qBound(0, static_cast<int>(q + 0.5), 255);
    };
    return qRgb(channel(sr), channel(sg), channel(sb));
}

QRgb NodeBilateral::getSample3(const QPoint &position) const
{
    if (!m_inputGen)
        return qRgba(128, 128, 128, 0);
    // Also the answer when a cancelled build has left the result empty.
    if (!m_result.valid(position))
        return OutsideValue;
    return reinterpret_cast<const QRgb *>(m_result.constScanLine(position.y()))[position.x()];
}

} // namespace LTZEFNodes
