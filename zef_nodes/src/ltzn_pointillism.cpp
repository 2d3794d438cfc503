/*
 * Repaints the picture as scattered spots of colour taken from the input. A build copies the input
 * into m_sourceCache, then runs walk once per iteration; walk steps over a grid and hands each
 * place, with a random displacement, to the rule of the chosen mode, which draws into m_result.
 * onFilterStart builds at the start of a pass, while getSample3 builds on demand when no result is
 * marked as built, and afterwards only reads m_result. Both build under m_mutex, because build
 * rewrites the mutable members that walk and the rules share.
 */
#include "ltzn_pointillism.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_passbuffer.h"

#include "ltu_statusobserver.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace LTZEFNodes {

namespace {

// QImage::pixel's answer outside a picture, given without asking it (no warning per sample).
constexpr QRgb OutsideValue = 12345;

// The range of an integer setting: as its parameter declares it, and as a stored value beyond it
// counts (a stored graph's values are not range-tested when loaded).
struct IntRange
{
    int minimum;
    int maximum;
    int bound(int value) const { return qBound(minimum, value, maximum); }
};

constexpr IntRange SminRange {3, 10};
constexpr IntRange SmaxRange {5, 20};
constexpr IntRange IterationsRange {1, 200};
constexpr IntRange RhoRange {1, 20};
constexpr IntRange DeltaRange {1, 10};
constexpr IntRange SubmodeRange {0, 1};
constexpr IntRange SpotRange {1, 10}; // l0, l1, l2 and p

} // namespace

// The result of find is dereferenced at once, so the id must stay one that find knows.
const LTNodes::NodeDescriptor &NodePointillism::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("40a40fdd-b664-4e84-adc0-d46cb3c1f77c")));

LTNodes::Node *NodePointillism::create(int uid)
{
    return new NodePointillism(uid, QString(), nullptr);
}

// The settings start at the same defaults that their parameters declare in the body, so a changed
// default has to be changed in both places. With the size at −1, cached treats every place as
// outside until the first build sets it.
NodePointillism::NodePointillism(int uid, const QString &name, ZEFNodeGraph *graph)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, name, graph)
    , ZEFNode(uid, name, graph)
    , m_container(this, m_descriptor.path, QString())
    , m_mode(0)
    , m_source(nullptr)
    , m_width(-1)
    , m_height(-1)
    , m_smin(5)
    , m_smax(10)
    , m_iterations(5)
    , m_rho(4)
    , m_delta(5)
    , m_submode(0)
    , m_l0(3)
    , m_l1(2)
    , m_l2(5)
    , m_tau(0.1f)
    , m_p(3)
    , m_tau2(0.1f)
    , m_stepGenerator(1, 1.0f, 0.0f)
    , m_jitterGenerator(1, 1.0f, 0.0f)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodePointillism", text);
    };
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), ColourBit, none);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    const auto box = [&](const char *name, const char *label) {
        list.parameters.append(new VAZevir::GroupBoxParameter(
            QLatin1String(name), tr(label), &m_container, 1, false));
    };
    // The parameter gets the member's address and the limits of an IntRange. For the sizes,
    // processImage clamps with that same constant, so the declared and the effective limits cannot
    // drift apart.
    const auto integer
        = [&](const char *name, const char *label, int *storage, IntRange range, int def) {
              list.parameters.append(new VAZevir::NumGroupParameter<int>(QLatin1String(name),
                  tr(label), &m_container, storage, 1, range.minimum, range.maximum, def, true, 5));
          };
    const auto real = [&](const char *name, const char *label, float *storage, float def) {
        list.parameters.append(new VAZevir::NumGroupParameter<float>(
            QLatin1String(name), tr(label), &m_container, storage, 1, 0.0f, 1.0f, def, true, 5));
    };
    box("basicsBox", "Basics");
    VAZevir::ListItem items[3];
    for (int i = 0; i < 3; ++i) {
        // The id is what processImage switches on; the caption counts from 1, so "Mode 1" is case
        // 0.
        items[i].id = i;
        items[i].name = QStringLiteral("Mode %1").arg(i + 1);
    }
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), tr("Filter Mode:"), &m_container, &m_mode, items, 3, 0, 5));
    integer("smin", "S min:", &m_smin, SminRange, 5);
    integer("smax", "S max:", &m_smax, SmaxRange, 10);
    box("mode1Box", "Mode 1");
    integer("iter", "Iterations:", &m_iterations, IterationsRange, 5);
    integer("rho", "Rho:", &m_rho, RhoRange, 4);
    integer("delta", "Delta:", &m_delta, DeltaRange, 5);
    box("mode2and3Box", "Modes 2 and 3");
    integer("submode", "Submode:", &m_submode, SubmodeRange, 0);
    integer("l0", "L0:", &m_l0, SpotRange, 3);
    integer("l1", "L1:", &m_l1, SpotRange, 2);
    integer("l2", "L2:", &m_l2, SpotRange, 5);
    real("tau", "Tau:", &m_tau, 0.1f);
    integer("p", "P:", &m_p, SpotRange, 3);
    real("tau2", "Tau2:", &m_tau2, 0.1f);
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node applies an artistic effect to the image, which is a mixture of an "
                    "impressionist painting effect and pointillism. Overall idea is the "
                    "substitution of the original image pixels with color spots."));
    help.addLink(VAZevir::HelpLink(tr("Base article"),
        QUrl(QStringLiteral(
            "https://arxiv.org/search/?query=pointillism+impressionist+painting&searchtype=all"))));
}

NodePointillism::~NodePointillism() = default;

const LTNodes::NodeDescriptor *NodePointillism::descriptor() const
{
    return &m_descriptor;
}

int NodePointillism::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // m_source is borrowed from the node at the other end, not owned. While it is null, cacheImage
    // leaves the copy black.
    if (own->name() == QLatin1String("in"))
        getGeneratorInterface(&m_source, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodePointillism::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Cleared before the base class runs, so that nothing it sets off can still read through the
    // old generator.
    if (own->name() == QLatin1String("in"))
        m_source = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// Builds even if a result exists, and holds the lock for the whole build, so a getSample3 that
// finds nothing built waits here for the picture. Returns 0, or −1 when the observer asked to
// cancel.
int NodePointillism::onFilterStart(VAZevir::StatusObserver *observer)
{
    QMutexLocker locker(&m_mutex);
    return build(observer);
}

// The caller must hold m_mutex. The order is fixed: the size is needed for the copy, and the copy
// is what the rules sample. Without a graph or picture the size is 0 × 0 and nothing is painted.
int NodePointillism::build(VAZevir::StatusObserver *observer) const
{
    const auto *graph = dynamic_cast<const ZEFNodeGraph *>(LTNodes::Node::parentGraph());
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    cacheImage();
    const int answer = processImage(observer);
    // Set last, so that a thread which sees it true also sees the finished members. It is set
    // after a cancelled build too, so getSample3 then serves what was painted up to that point.
    m_built = true;
    return answer;
}

// Asks the input once per pixel and keeps the answers, since the rules look up the same places
// many times, in mode 2 a whole window for each grid place.
void NodePointillism::cacheImage() const
{
    // The new picture's bytes are not set and may hold an earlier buffer's pixels, so it must be
    // filled before use.
    m_sourceCache = passBufferImage(m_width, m_height, QImage::Format_RGB32);
    // Without input: black.
    m_sourceCache.fill(0);
    if (!m_source)
        return;
    for (int y = 0; y < m_height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_sourceCache.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = m_source->getSample3(QPoint(x, y));
    }
}

// The alpha is forced to opaque, whatever the input delivered. OutsideValue has red 0, which the
// rules of modes 1 and 2 see for neighbours beyond the edge.
QRgb NodePointillism::cached(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return OutsideValue;
    return reinterpret_cast<const QRgb *>(m_sourceCache.constScanLine(y))[x] | 0xff000000u;
}

int NodePointillism::processImage(VAZevir::StatusObserver *observer) const
{
    // A stored size outside its range counts as its nearest bound, so that no spot's size
    // overflows and no spot outgrows its range.
    const int smin = SminRange.bound(m_smin);
    const int smax = SmaxRange.bound(m_smax);
    const int delta = DeltaRange.bound(m_delta);
    const int rho = RhoRange.bound(m_rho);
    const int l0 = SpotRange.bound(m_l0);
    const int l1 = SpotRange.bound(m_l1);
    const int l2 = SpotRange.bound(m_l2);
    const int p = SpotRange.bound(m_p);
    // Both generators are made afresh for each build, so none carries on from the state in which
    // the last one left them.
    m_stepGenerator = VAZevir::UniformRandomGen(12345, float(smax - smin), float(smin));
    m_jitterGenerator = VAZevir::UniformRandomGen(12345, float(2 * delta + 1), float(-delta));
    m_result = passBufferImage(m_width, m_height, QImage::Format_RGB32);
    // Places that no spot covers stay black.
    m_result.fill(0);
    // Borrowed for this call only, for walk to use; both ways out set it back to null so that no
    // old pointer remains.
    m_observer = observer;
    if (observer && m_mode >= 0 && m_mode <= 2)
        observer->statusChanged(LTNodes::Node::name());
    // The pass number is a member because walk needs it for the progress. Later passes paint over
    // earlier ones, but all take their colours from m_sourceCache, so no pass feeds on another's
    // result.
    for (m_pass = 0; m_pass < m_iterations; ++m_pass) {
        bool going = true;
        switch (m_mode) {
        case 0:
            // The colour comes from the grid place while the spot is moved by dx and dy. Rho 4
            // gives a 9 × 9 rectangle around the moved centre. The pen takes the same colour, as
            // the default one would draw a black outline.
            going = walk([this, rho](QPainter &painter, int x, int y, int dx, int dy) {
                const QColor c = QColor::fromRgb(cached(x, y));
                painter.setBrush(QBrush(c, Qt::SolidPattern));
                painter.setPen(c);
                painter.drawEllipse(x + dx - rho, y + dy - rho, 2 * rho + 1, 2 * rho + 1);
            });
            break;
        case 1:
            // Shapes each rectangle by how much red changes, relative to a, at distance l0 to the
            // right and below. Little change both ways gives a square of half-size l0; otherwise a
            // direction with strong change gets l1 and the other l2. With the defaults, a = 100,
            // 150 to the right and 105 below give 0.5 and 0.05, so hw = 2 and hh = 5: a 5 × 11
            // spot, long in the direction of little change.
            going = walk([this, l0, l1, l2](QPainter &painter, int x, int y, int dx, int dy) {
                const QRgb c0 = cached(x, y);
                const int rx = m_submode == 1 ? x + dx : x;
                const int ry = m_submode == 1 ? y + dy : y;
                const int a = qRed(cached(rx, ry));
                // Red 0 cannot be a divisor, so no spot is drawn; this also covers a displaced
                // place outside the picture.
                if (a == 0)
                    return;
                const double dH = std::abs(qRed(cached(rx + l0, ry)) - a) / double(a);
                const double dV = std::abs(qRed(cached(rx, ry + l0)) - a) / double(a);
                int hw = l0;
                int hh = l0;
                if (dH > double(m_tau) || dV > double(m_tau)) {
                    hw = dH > double(m_tau) ? l1 : l2;
                    hh = dV > double(m_tau) ? l1 : l2;
                }
                const QColor c = QColor::fromRgb(c0);
                painter.setBrush(QBrush(c, Qt::SolidPattern));
                painter.setPen(c);
                painter.drawRect(x + dx - hw, y + dy - hh, 2 * hw + 1, 2 * hh + 1);
            });
            break;
        case 2:
            // Fills a window of 2p + 1 pixels a side around the displaced centre, but only where
            // the input's red is close to that of c. With red 100 and tau2 0.1, pixels with red 90
            // to 110 are painted, so the spot stops at edges.
            going = walk([this, p](QPainter &, int x, int y, int dx, int dy) {
                const QRgb c = m_submode == 1 ? cached(x + dx, y + dy) : cached(x, y);
                const int red = qRed(c);
                if (red == 0)
                    return;
                for (int i = -p; i <= p; ++i) {
                    for (int j = -p; j <= p; ++j) {
                        const int px = x + dx + j;
                        const int py = y + dy + i;
                        const int h = qRed(cached(px, py));
                        // The bounds test is needed besides the colour test: outside pixels read
                        // as red 0, which passes when tau2 is 1, and scanLine must not be asked
                        // for a row that does not exist.
                        if (std::abs(h - red) / double(red) <= double(m_tau2) && px >= 0
                            && py >= 0 && px < m_width && py < m_height)
                            reinterpret_cast<QRgb *>(m_result.scanLine(py))[px] = c;
                    }
                }
            });
            break;
        // Any other stored mode paints nothing: the result stays black and the answer is 0.
        default:
            break;
        }
        if (!going) {
            m_observer = nullptr;
            return -1;
        }
    }
    m_observer = nullptr;
    return 0;
}

// Runs rule at every grid place of one pass. The step is drawn once per pass and the displacement
// anew for each place. Returns false only when cancelled; an empty picture counts as done.
template<typename Rule>
bool NodePointillism::walk(Rule rule) const
{
    const int s = static_cast<int>(m_stepGenerator.get());
    // A step below 1 would keep the loops from ever ending.
    if (s < 1 || m_width < 1 || m_height < 1)
        return true;
    QPainter painter;
    // Mode 2 writes its pixels straight through scanLine, so no painter is opened on m_result for
    // it.
    const bool painting = m_mode != 2;
    if (painting)
        painter.begin(&m_result);
    bool going = true;
    for (int y = 0; y < m_height && going; y += s) {
        if (m_observer) {
            // Checked once per grid row, so a cancel takes effect after the row in progress.
            if (m_observer->cancelationRequested()) {
                going = false;
                break;
            }
            // The share of all passes done: halfway down the third of five passes it is (2 + 0.5)
            // / 5 = 0.5.
            const double f = (m_pass + double(y) / m_height) / m_iterations;
            m_observer->completePercentChanged(f, f);
        }
        for (int x = 0; x < m_width; x += s) {
            // Drawn in two statements to fix the order; as arguments of one call they could be
            // evaluated either way round. They are drawn even where the rule then paints nothing,
            // so a skipped spot does not shift the later ones.
            const int dx = static_cast<int>(m_jitterGenerator.get());
            const int dy = static_cast<int>(m_jitterGenerator.get());
            rule(painter, x, y, dx, dy);
        }
    }
    if (painting)
        painter.end();
    return going;
}

QRgb NodePointillism::getSample3(const QPoint &position) const
{
    // The first look takes no lock, which keeps sampling cheap once the picture exists; its
    // acquire pairs with the store in build. The second look, under the lock, stops threads that
    // waited from building again. A build started here has no observer, so it reports no progress
    // and cannot be cancelled.
    if (!m_built.load(std::memory_order_acquire)) {
        QMutexLocker locker(&m_mutex);
        if (!m_built.load(std::memory_order_relaxed))
            build(nullptr);
    }
    if (!m_result.valid(position))
        return qRgba(qRed(OutsideValue), qGreen(OutsideValue), qBlue(OutsideValue), 0);
    // constScanLine does not detach the picture, so filter threads can read it at the same time.
    const QRgb c = reinterpret_cast<const QRgb *>(m_result.constScanLine(position.y()))[position.x()];
    return qRgba(qRed(c), qGreen(c), qBlue(c), 0);
}

} // namespace LTZEFNodes
