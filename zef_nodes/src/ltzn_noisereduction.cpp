/*
 * Smooths a picture by replacing each pixel with the average or the median of those neighbours
 * whose colour is close to its own. Linking "in" stores the upstream generator, and onFilterStart
 * then derives picture size, threshold and radius from the graph and the strength setting. It has
 * to run before samples are drawn, because getSample3 and compute only read these values. Results
 * are kept in a cache until a change is announced.
 */
#include "ltzn_noisereduction.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>

namespace LTZEFNodes {

bool minByBrightness(ColorY a, const ColorY &b)
{
    return a.y < b.y;
}

namespace {

// Multiplying by 341/1024 stands in for a division by 3 and rounds down: white gives 765 * 341 /
// 1024 = 254. The value serves only for sorting; the colour itself travels along unchanged.
ColorY withBrightness(QRgb c)
{
    return ColorY {c, (qRed(c) + qGreen(c) + qBlue(c)) * 341 / 1024};
}

} // namespace

const LTNodes::NodeDescriptor &NodeNoiseReduction::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("9fac9fc2-78b4-457a-8d1a-32d0b77c537f")));

LTNodes::Node *NodeNoiseReduction::create(int uid)
{
    return new NodeNoiseReduction(uid, QString(), nullptr);
}

NodeNoiseReduction::NodeNoiseReduction(int uid, const QString &name, ZEFNodeGraph *graph)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, name, graph)
    , ZEFNode(uid, name, graph)
    , m_container(this, m_descriptor.path, QString())
    , m_mode(0)
    , m_strength(3)
    , m_threshold(0)
    , m_radius(0)
    , m_inputGen(nullptr)
    , m_width(-1)
    , m_height(-1)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeNoiseReduction", text);
    };
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), ColourBit, none);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    // compute branches on these ids: 0 averages, 1 takes the median, and another value would pass
    // the input through.
    VAZevir::ListItem items[2];
    items[0].id = 0;
    items[0].name = QStringLiteral("Bilateral Smoothing");
    items[1].id = 1;
    items[1].name = QStringLiteral("Median Filter");
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), tr("Denoise Mode:"), &m_container, &m_mode, items, 2, 0, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("strength"),
        tr("Strength:"), &m_container, &m_strength, 1, 0, 10, 3, true, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node can be used for reducing image noise / film grain or removing high "
                    "frequency image details in order to get \"plasticine\" look."));
    help.addLink(VAZevir::HelpLink(tr("Image noise"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Image_noise"))));
    help.addLink(VAZevir::HelpLink(tr("Bilateral smoothing"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Bilateral_filter"))));
    help.addLink(VAZevir::HelpLink(tr("Median filter"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Median_filter"))));
}

NodeNoiseReduction::~NodeNoiseReduction() = default;

const LTNodes::NodeDescriptor *NodeNoiseReduction::descriptor() const
{
    return &m_descriptor;
}

int NodeNoiseReduction::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("in"))
        getGeneratorInterface(&m_inputGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeNoiseReduction::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Without this, getSample3 would go on asking a generator that is no longer linked.
    if (own->name() == QLatin1String("in"))
        m_inputGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

int NodeNoiseReduction::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const auto *graph = dynamic_cast<const ZEFNodeGraph *>(LTNodes::Node::parentGraph());
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    // Strength 3 gives 765 / 20 = 38, strength 10 gives 127.
    m_threshold = m_strength * 255 / 20;
    // Strengths 1 to 3 give radius 1, 4 to 6 give 2, 7 to 9 give 3, and 10 gives 4; at 0 compute
    // returns the input.
    m_radius = m_strength <= 0 ? 0 : qBound(1, (m_strength + 2) / 3, 4);
    if (m_inputGen)
        m_cache.init(m_width, m_height);
    else
        m_cache.invalidate();
    return 0;
}

void NodeNoiseReduction::notifyOutputNodes()
{
    // Dropped before the consumers hear of the change, so that one which samples at once gets no
    // old value.
    m_cache.invalidate();
    ZEFNode::notifyOutputNodes();
}

bool NodeNoiseReduction::sampleAvailable(const QPoint &q) const
{
    return q.x() >= 0 && q.x() < m_width && q.y() >= 0 && q.y() < m_height;
}

// Each channel must differ by less than the threshold: with 38, a difference of 37 passes and 38
// does not. Alpha is not compared, and sample is written even when the answer is false.
bool NodeNoiseReduction::testNeighbor(const QPoint &q, QRgb centre, QRgb *sample) const
{
    *sample = m_inputGen->getSample3(q);
    return std::abs(qRed(centre) - qRed(*sample)) < m_threshold
        && std::abs(qGreen(centre) - qGreen(*sample)) < m_threshold
        && std::abs(qBlue(centre) - qBlue(*sample)) < m_threshold;
}

QRgb NodeNoiseReduction::getSample3(const QPoint &position) const
{
    if (!m_inputGen)
        return qRgba(128, 128, 128, 0);
    unsigned int cached;
    if (m_cache.lookup(position.x(), position.y(), &cached))
        return cached;
    const QRgb v = compute(position);
    m_cache.cache(position.x(), position.y(), v);
    return v;
}

QRgb NodeNoiseReduction::compute(const QPoint &p) const
{
    const QRgb c = m_inputGen->getSample3(p);
    if (m_radius <= 0 || (m_mode != 0 && m_mode != 1))
        return c;
    const int r = m_radius;
    const int n = 2 * r + 1;
    const int count = n * n;
    const int centre = (count - 1) / 2;
    if (m_mode == 0) {
        int k = 1;
        int red = qRed(c);
        int green = qGreen(c);
        int blue = qBlue(c);
        for (int j = 0; j < count; ++j) {
            // j counts the window row by row: at radius 1, j = 5 gives x + 1, y + 0, the
            // right-hand neighbour, and j = 4 is the centre.
            const QPoint q(p.x() + j % n - r, p.y() + j / n - r);
            QRgb s;
            // The centre is already counted, and the bounds test must precede testNeighbor, which
            // samples q and fills s.
            if (j == centre || !sampleAvailable(q) || !testNeighbor(q, c, &s))
                continue;
            ++k;
            red += qRed(s);
            green += qGreen(s);
            blue += qBlue(s);
        }
        // Adding k / 2 rounds to nearest: a sum of 302 over 3 pixels gives 101. k starts at 1, so
        // it is never zero.
        return qRgba((red + k / 2) / k, (green + k / 2) / k, (blue + k / 2) / k, 0);
    }
    // 81 is the full 9 by 9 window at radius 4.
    QVarLengthArray<ColorY, 81> list;
    list.append(withBrightness(c));
    for (int j = 0; j < count; ++j) {
        const QPoint q(p.x() + j % n - r, p.y() + j / n - r);
        QRgb s;
        if (j == centre || !sampleAvailable(q) || !testNeighbor(q, c, &s))
            continue;
        list.append(withBrightness(s));
    }
    std::sort(list.begin(), list.end(), minByBrightness);
    // With an even count this is the upper of the two middle entries; if no neighbour passed, it
    // is the centre itself.
    return list.at(list.size() / 2).rgb;
}

} // namespace LTZEFNodes
