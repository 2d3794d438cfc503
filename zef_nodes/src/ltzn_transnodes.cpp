#include "ltzn_transnodes.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QThreadPool>

#include <cstdlib>

namespace LTZEFNodes {

// --- Blend functions -----------------------------------------------------------------------------

namespace {

// Applies channel to the red, green and blue of a and b; alpha 0.
template<typename Channel>
QRgb perChannel(QRgb a, QRgb b, Channel channel)
{
    return qRgba(
        channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)), 0);
}

} // namespace

QRgb blendNormal(QRgb a, QRgb b, int opacity)
{
    return perChannel(
        a, b, [opacity](int x, int y) { return (x * (100 - opacity) + y * opacity + 50) / 100; });
}

QRgb blendMultiply(QRgb a, QRgb b, int opacity)
{
    const QColor ca(a);
    const QColor cb(b);
    QColor c;
    c.setRgbF(ca.redF() * cb.redF(), ca.greenF() * cb.greenF(), ca.blueF() * cb.blueF(), 1.0);
    return blendNormal(c.rgb(), a, 100 - opacity);
}

QRgb blendColorBurn(QRgb a, QRgb b, int opacity)
{
    const QRgb c = perChannel(a, b, [](int x, int y) {
        return int(linearCorrectionOneChannel(
            static_cast<unsigned char>(x), 255, static_cast<unsigned char>(255 - y)));
    });
    return blendNormal(c, a, 100 - opacity);
}

QRgb blendLinearBurn(QRgb a, QRgb b, int opacity)
{
    const QRgb c = perChannel(a, b, [](int x, int y) { return std::max(0, x + y - 255); });
    return blendNormal(c, a, 100 - opacity);
}

QRgb blendScreen(QRgb a, QRgb b, int opacity)
{
    const QColor ca(a);
    const QColor cb(b);
    QColor c;
    c.setRedF(1.0 - (1.0 - ca.redF()) * (1.0 - cb.redF()));
    c.setGreenF(1.0 - (1.0 - ca.greenF()) * (1.0 - cb.greenF()));
    c.setBlueF(1.0 - (1.0 - ca.blueF()) * (1.0 - cb.blueF()));
    return blendNormal(c.rgb(), a, 100 - opacity);
}

QRgb blendColorDodge(QRgb a, QRgb b, int opacity)
{
    const QRgb c = perChannel(a, b, [](int x, int y) {
        const int high = std::max(255 - y, 1);
        return int(linearCorrectionOneChannel(
            static_cast<unsigned char>(x), static_cast<unsigned char>(high), 0));
    });
    return blendNormal(c, a, 100 - opacity);
}

QRgb blendLinearDodge(QRgb a, QRgb b, int opacity)
{
    const QRgb c = perChannel(a, b, [](int x, int y) { return std::min(255, x + y); });
    return blendNormal(c, a, 100 - opacity);
}

QRgb blendDifference(QRgb a, QRgb b, int opacity)
{
    const QRgb c = perChannel(a, b, [](int x, int y) { return std::abs(x - y); });
    return blendNormal(c, a, 100 - opacity);
}

QRgb blendByMode(int mode, QRgb a, QRgb b, int opacity)
{
    switch (mode) {
    case 0:
        return blendNormal(a, b, opacity);
    case 2:
        return blendMultiply(a, b, opacity);
    case 3:
        return blendColorBurn(a, b, opacity);
    case 4:
        return blendLinearBurn(a, b, opacity);
    case 6:
        return blendScreen(a, b, opacity);
    case 7:
        return blendColorDodge(a, b, opacity);
    case 8:
        return blendLinearDodge(a, b, opacity);
    case 14:
        return blendDifference(a, b, opacity);
    default:
        return b;
    }
}

// --- FilterThread --------------------------------------------------------------------------------

FilterThread::FilterThread()
    : m_node(nullptr)
{
    setAutoDelete(false);
}

void FilterThread::run()
{
    NodeFilteredImage *node = m_node;
    const ZEFNodeGraph *graph = node ? node->zefGraph() : nullptr;
    if (graph && graph->originalImage()) {
        const QRect rect = *graph->filterRect();
        const uint8_t *mask = graph->alpha();
        const qint64 pictureWidth = graph->originalImage()->width();
        const Base3DGenerator *rgb = node->m_rgbSource;
        const Base1DGenerator *alpha = node->m_alphaSource;
        const QRgb masked = NeutralColour;
        int row = 0;
        while (QRgb *line = node->getNextLine(&row)) {
            const int y = rect.top() + row;
            for (int i = 0; i < rect.width(); ++i) {
                const int x = rect.left() + i;
                if (mask && mask[y * pictureWidth + x] == 0) {
                    line[i] = masked;
                    continue;
                }
                const QPoint p(x, y);
                const QRgb c = rgb->getSample3(p);
                const QRgb a = alpha ? alpha->getSample(p) : 255;
                line[i] = c | (a << 24);
            }
            node->lineReady();
        }
    }
    // The last use of this runnable in the pass: the pass may end and start it again.
    if (node)
        node->threadFinished();
}

// --- NodeFilteredImage ---------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeFilteredImage::m_descriptor
    = *BuiltinZefNodeTypes::find(filteredImageUuid());

LTNodes::Node *NodeFilteredImage::create(int uid)
{
    return new NodeFilteredImage(uid);
}

NodeFilteredImage::NodeFilteredImage(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_filteredImage(nullptr)
    , m_rgbSource(nullptr)
    , m_alphaSource(nullptr)
    , m_rgbInput(nullptr)
    , m_alphaInput(nullptr)
    , m_originalRgb(nullptr)
    , m_originalAlpha(nullptr)
    , m_originalNode(nullptr)
    , m_opacity(0)
    , m_blendMode(0)
    , m_nextLine(0)
    , m_lastLine(-1)
    , m_observer(nullptr)
    , m_progressStep(0.0f)
    , m_progress(0.0f)
{
    addInTerminal(QStringLiteral("rgb"), ColourBit, VAZevir::HelpItem());
    addInTerminal(QStringLiteral("alpha"), GreyBit, VAZevir::HelpItem());
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(QCoreApplication::translate("LTZEFNodes::NodeFilteredImage",
        "The node represents the resulting image or the input of the next filter or effect (if "
        "any)."));
}

NodeFilteredImage::~NodeFilteredImage()
{
    delete m_filteredImage;
}

const LTNodes::NodeDescriptor *NodeFilteredImage::descriptor() const
{
    return &m_descriptor;
}

int NodeFilteredImage::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    if (own->named(QStringLiteral("rgb"))) {
        getGeneratorInterface(&m_rgbInput, other, nullptr);
        m_rgbSource = m_rgbInput;
    } else {
        getGeneratorInterface(&m_alphaInput, other, nullptr);
        m_alphaSource = m_alphaInput;
    }
    return 0;
}

void NodeFilteredImage::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb"))) {
        m_rgbInput = nullptr;
        m_rgbSource = nullptr;
    } else {
        m_alphaInput = nullptr;
        m_alphaSource = nullptr;
    }
    LTNodes::Node::onDisconnect(own, other);
}

void NodeFilteredImage::forgetSource(const ZEFNode *source)
{
    if (!source || source != m_originalNode)
        return;
    if (m_rgbSource == m_originalRgb)
        m_rgbSource = nullptr;
    if (m_alphaSource == m_originalAlpha)
        m_alphaSource = nullptr;
    m_originalRgb = nullptr;
    m_originalAlpha = nullptr;
    m_originalNode = nullptr;
}

void NodeFilteredImage::forgetUnlinkedInputs()
{
    const LTNodes::Terminal *rgb = terminal(0);
    const LTNodes::Terminal *alpha = terminal(1);
    if (rgb && rgb->numConnections() == 0) {
        if (m_rgbSource == m_rgbInput)
            m_rgbSource = nullptr;
        m_rgbInput = nullptr;
    }
    if (alpha && alpha->numConnections() == 0) {
        if (m_alphaSource == m_alphaInput)
            m_alphaSource = nullptr;
        m_alphaInput = nullptr;
    }
}

int NodeFilteredImage::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const LTNodes::Terminal *rgb = terminal(0);
    if (!rgb || rgb->numConnections() == 0) {
        qWarning() << "NodeFilteredImage error: the input RGB terminal is not connected, "
                      "therefore the filtered image cannot be produced";
        return -1;
    }
    const ZEFNode *source = nullptr;
    if (m_graph)
        source = dynamic_cast<const ZEFNode *>(m_graph->findFirstNode(originalImageUuid(), false));
    m_originalNode = source;
    m_originalRgb = source ? source->toBase3DGenerator() : nullptr;
    m_originalAlpha = source ? source->toBase1DGenerator() : nullptr;
    const VAZevir::ParameterContainerInstance *settings = m_graph;
    if (settings && settings->getIntParam(QStringLiteral("disable")) != 0) {
        m_rgbSource = m_originalRgb;
        m_alphaSource = m_originalAlpha;
    } else {
        m_rgbSource = m_rgbInput;
        m_alphaSource = m_alphaInput;
    }
    m_opacity = settings ? settings->getIntParam(QStringLiteral("opacity")) : 0;
    const VAZevir::ListItem *mode
        = settings ? settings->getListParam(QStringLiteral("blendMode")) : nullptr;
    m_blendMode = mode ? mode->id : 0;
    return 0;
}

int NodeFilteredImage::filter(VAZevir::StatusObserver *observer, int threads)
{
    const QRect rect = m_graph ? *m_graph->filterRect() : QRect();
    const int w = rect.width();
    const int h = rect.height();
    if (m_filteredImage && m_filteredImage->size() != QSize(w, h)) {
        delete m_filteredImage;
        m_filteredImage = nullptr;
    }
    if (!m_filteredImage) {
        m_filteredImage = new QImage(w, h, QImage::Format_ARGB32);
        if (m_filteredImage->isNull() && w > 0 && h > 0) {
            delete m_filteredImage;
            m_filteredImage = nullptr;
            qWarning() << "NodeFilteredImage error: failed to allocate destination image of "
                          "resolution"
                       << w << "x" << h;
            return -1;
        }
        // Rows a cancelled pass leaves out stay transparent.
        m_filteredImage->fill(0);
    }
    if (!m_rgbSource) {
        const LTNodes::Terminal *rgb = terminal(0);
        const LTNodes::Node *feeder = rgb ? rgb->connectedToHost(0) : nullptr;
        qWarning() << "NodeFilteredImage error:" << (feeder ? feeder->name() : QString())
                   << "failed to provide generation interface";
        return -1;
    }
    // The threads write rows through scanLine: the picture must not be shared (and detach) then.
    m_filteredImage->bits();

    m_progressStep = h > 0 ? 1.0f / float(h) : 0.0f;
    m_progress = 0.0f;
    m_nextLine = 0;
    m_lastLine = h - 1;
    m_observer = observer;
    if (observer)
        observer->operationStarted(1.0);

    int n = threads;
    if (n < 1)
        n = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // A thread takes whole rows: more threads than rows would only wait.
    n = std::min(n, std::max(h, 1));
    std::vector<std::unique_ptr<FilterThread>> &array = m_threads[n];
    if (array.empty()) {
        for (int i = 0; i < n; ++i) {
            array.push_back(std::make_unique<FilterThread>());
            array.back()->init(this);
        }
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int i = 1; i < n; ++i)
        pool->start(array.at(size_t(i)).get(), 0);
    // The caller is one of the threads; the others it waits for, and for no other runnable of the
    // pool: those that have not started by the time it is done are taken back.
    array.front()->run();
    int running = n;
    for (int i = 1; i < n; ++i) {
        if (pool->tryTake(array.at(size_t(i)).get()))
            --running;
    }
    m_finished.acquire(running);
    m_observer = nullptr;
    if (observer)
        observer->completed();
    return 0;
}

QRgb *NodeFilteredImage::getNextLine(int *row)
{
    QMutexLocker locker(&m_lineMutex);
    if (m_observer && m_observer->cancelationRequested())
        return nullptr;
    if (m_nextLine > m_lastLine)
        return nullptr;
    if (row)
        *row = m_nextLine;
    return reinterpret_cast<QRgb *>(m_filteredImage->scanLine(m_nextLine++));
}

void NodeFilteredImage::lineReady()
{
    QMutexLocker locker(&m_progressMutex);
    if (!m_observer)
        return;
    m_progress += m_progressStep;
    m_observer->completePercentChanged(double(m_progress), double(m_progress));
}

QRgb NodeFilteredImage::getSample3(const QPoint &position) const
{
    if (!m_originalRgb)
        return NeutralColour;
    const QRgb result = m_rgbSource ? m_rgbSource->getSample3(position) : 0;
    const QRgb source = m_originalRgb->getSample3(position);
    return blendByMode(m_blendMode, source, result, m_opacity);
}

unsigned char NodeFilteredImage::getSample(const QPoint &position) const
{
    if (!m_originalAlpha)
        return 128;
    const int result = m_alphaSource ? m_alphaSource->getSample(position) : 0;
    if (m_opacity >= 100)
        return static_cast<unsigned char>(result);
    const int source = m_originalAlpha->getSample(position);
    return static_cast<unsigned char>((source * (100 - m_opacity) + result * m_opacity + 50) / 100);
}

const Base1DGenerator *NodeFilteredImage::toBase1DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeFilteredImage::toBase3DGenerator() const
{
    return this;
}

const Base3DGenerator *NodeFilteredImage::rgbGenerator() const
{
    return this;
}

const Base1DGenerator *NodeFilteredImage::grayscaleGenerator() const
{
    return nullptr;
}

const Base1DGenerator *NodeFilteredImage::alphaGenerator() const
{
    return m_alphaSource;
}

} // namespace LTZEFNodes
