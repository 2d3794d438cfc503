/*
 * Turns a graph of linked generators into a picture and supplies the nodes that change samples on
 * the way: two mixes, a channel join and split, a greyscale conversion and a disc blur. Values are
 * pulled: the output node's pass hands rows to threads, a thread asks the linked colour and alpha
 * interfaces for runs, and those nodes ask their own inputs in turn. Links are borrowed interface
 * pointers, set on connecting and cleared on disconnecting. onFilterStart has to come before
 * filter(), as it picks the sources the threads read. Among these nodes only the blur remembers
 * results, in caches and per-thread runs.
 */
#include "ltzn_transnodes.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_passbuffer.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace LTZEFNodes {

// --- Blend functions -----------------------------------------------------------------------------

namespace {

// Applies channel to the red, green and blue of a and b; alpha 0.
template<typename Channel>
QRgb perChannel(QRgb a, QRgb b, Channel channel)
{
    // qRgba keeps the low eight bits of each argument, so channel has to answer within 0..255: a
    // 300 would come out as 44.
    return qRgba(
        channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)), 0);
}

} // namespace

// A rounded percentage mix: opacity 0 gives a, 100 gives b. With channels 200 and 100 and opacity
// 25 it is (15000 + 2500 + 50) / 100 = 175. The blends below end here with their own result as the
// first argument and 100 - opacity as the weight, which gives their result the share opacity and
// leaves the rest to a.
QRgb blendNormal(QRgb a, QRgb b, int opacity)
{
    return perChannel(
        a, b, [opacity](int x, int y) { return (x * (100 - opacity) + y * opacity + 50) / 100; });
}

// The channels are multiplied as fractions of 1: white in one operand leaves the other as it is,
// black gives black, and 128 with 128 ends near 64. c.rgb() is opaque, but the closing mix clears
// the top byte again.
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
    // A pair that adds up to 255 or less becomes black: 200 and 100 leave 45, 100 and 100 leave 0.
    const QRgb c = perChannel(a, b, [](int x, int y) { return std::max(0, x + y - 255); });
    return blendNormal(c, a, 100 - opacity);
}

// Multiplies the complements of the channels: black in one operand leaves the other as it is,
// white gives white, and 128 with 128 ends near 192.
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
        // A channel of 255 in b would make this 0, the same as the third argument below; it is
        // held at 1 so that the two stay apart.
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

// mode is the id of a list item, not a position, so the gaps between the cases are in order. An id
// without a case returns b untouched: opacity does not apply, and b keeps its top byte, which the
// cases clear.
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
    // The node owns its runnables through unique_ptr in m_threads and starts them again in later
    // passes. The pool would otherwise delete a runnable after its run, and the owner would delete
    // it a second time.
    setAutoDelete(false);
}

namespace {

// Fills line[0] ... line[n - 1], the pixels (x, y) onwards, with the colour samples of rgb and
// the alpha samples of alpha (255 without one), one run of each interface at a time; an alpha
// that is one value for the run goes in with the colours, in the same sweep.
void fillRun(
    const Base3DGenerator *rgb, const Base1DGenerator *alpha, int x, int y, int n, QRgb *line)
{
    // The colour interface may fill colour and alpha in a single reading; true means that the run
    // is complete. On false the run is put together by the steps below.
    if (alpha && rgb->getRowWithAlpha(alpha, x, y, n, line))
        return;
    unsigned char uniform = 255;
    // Without an alpha source uniformRow is not asked and the 255 from above stands, so the run is
    // opaque. The value becomes a QRgb before the shift because 255 << 24 does not fit a signed
    // int.
    if (!alpha || alpha->uniformRow(x, y, n, &uniform)) {
        rgb->getRow3WithTop(x, y, n, QRgb(uniform) << 24, line);
        return;
    }
    // The colours have to come first: getRow3 writes whole pixels and would wipe out alpha bytes
    // merged earlier. The merge in turn counts on colour samples that leave the top byte 0.
    rgb->getRow3(x, y, n, line);
    alpha->orRowIntoTopBytes(x, y, n, line);
}

} // namespace

// Runs on pool threads and, for one runnable, on the thread that called filter(). It takes rows
// until getNextLine answers null, so fast threads take more rows than slow ones. The report at the
// end is made even when there was no graph or picture, because filter() waits for the runnables
// that started and would block without it.
void FilterThread::run()
{
    NodeFilteredImage *node = m_node;
    const ZEFNodeGraph *graph = node ? node->zefGraph() : nullptr;
    if (graph && graph->originalImage()) {
        const QRect rect = *graph->filterRect();
        const uint8_t *mask = graph->alpha();
        // Held in 64 bits so that the mask offset y × width below is computed in 64 bits too. The
        // mask has one byte for each pixel of the whole picture, not of the filter rectangle.
        const qint64 pictureWidth = graph->originalImage()->width();
        const Base3DGenerator *rgb = node->m_rgbSource;
        const Base1DGenerator *alpha = node->m_alphaSource;
        const QRgb masked = NeutralColour;
        const int left = rect.left();
        const int width = rect.width();
        int row = 0;
        while (QRgb *line = node->getNextLine(&row)) {
            const int y = rect.top() + row;
            // Points at the mask byte of the rectangle's first column, so that maskRow[i] belongs
            // to line[i] and to picture column left + i.
            const uint8_t *maskRow = mask ? mask + y * pictureWidth + left : nullptr;
            if (!maskRow) {
                fillRun(rgb, alpha, left, y, width, line);
            } else {
                // Pixels the mask leaves out are not asked for: the row goes by runs of the
                // pixels it keeps.
                int i = 0;
                // With mask bytes 0, 9, 9, 0, 9 this writes the neutral colour at 0, fills a run
                // of two from 1, writes the neutral colour at 3 and fills a run of one at 4. A
                // mask value other than 0 keeps the pixel whole; it is not used as a weight.
                while (i < width) {
                    if (maskRow[i] == 0) {
                        line[i++] = masked;
                        continue;
                    }
                    int end = i + 1;
                    while (end < width && maskRow[end] != 0)
                        ++end;
                    fillRun(rgb, alpha, left + i, y, end - i, line + i);
                    i = end;
                }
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

// Until filter() prepares a pass, the last row of -1 makes getNextLine answer null at once, as the
// first row number, 0, already lies beyond it. The picture is made by the first pass, not here.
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
    , m_firstLine(nullptr)
    , m_lineBytes(0)
    , m_observer(nullptr)
    , m_progressStep(0.0f)
    , m_progress(0.0f)
{
    // The order matters: onFilterStart, filter() and forgetUnlinkedInputs reach the colour input
    // as terminal(0), and forgetUnlinkedInputs the alpha input as terminal(1).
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

// Keeps a link twice: the input pointer is what the terminal is linked to, the source pointer is
// what a pass reads. onFilterStart may point the source elsewhere while the node is disabled and
// takes it back from the input afterwards. A link the base class refuses changes neither. A
// terminal not named "rgb" counts as the alpha one.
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

// Input and source go together, so that neither a sample nor a later pass reaches the node that
// was unlinked. They are cleared before the base class handles the disconnection.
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

// For a source node that is going away. A source other than the one onFilterStart found is
// ignored. The pass sources are compared first, while the original pointers still hold their
// values: with "disable" set they are the same interfaces and would be left dangling.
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

// Drops the pointers of terminals that have no link left. A source is cleared only when it is that
// terminal's input; one that onFilterStart took from the original picture because of "disable"
// stays, as it does not depend on the link.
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

// The next filter() finds no picture, makes a new one and treats its rows as unwritten.
void NodeFilteredImage::releasePassBuffers()
{
    delete m_filteredImage;
    m_filteredImage = nullptr;
}

size_t NodeFilteredImage::passBufferBytes() const
{
    return m_filteredImage ? size_t(m_filteredImage->sizeInBytes()) : 0;
}

// Chooses what the pass and the sample methods read. It fails before anything is changed when the
// colour terminal has no link; a missing alpha link is accepted and gives an opaque result.
// Without a graph there is no original, the opacity is 0 and the blend mode is 0.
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
    // A disabled graph still runs its pass, but reads the original picture's interfaces in place
    // of the linked ones, so the result shows the source. The links stay in the input pointers for
    // the next pass.
    if (settings && settings->getIntParam(QStringLiteral("disable")) != 0) {
        m_rgbSource = m_originalRgb;
        m_alphaSource = m_originalAlpha;
    } else {
        m_rgbSource = m_rgbInput;
        m_alphaSource = m_alphaInput;
    }
    // A stored opacity outside 0..100 counts as its nearest bound: the blends' channels would
    // wrap around past 255 otherwise.
    m_opacity = settings ? qBound(0, settings->getIntParam(QStringLiteral("opacity")), 100) : 0;
    const VAZevir::ListItem *mode
        = settings ? settings->getListParam(QStringLiteral("blendMode")) : nullptr;
    m_blendMode = mode ? mode->id : 0;
    return 0;
}

// Makes or reuses the result picture, shares its rows among the threads and returns when all of
// them are done: 0, also for a cancelled pass, or -1 when the picture cannot be allocated or there
// is no colour source. The picture has the size of the filter rectangle, and row 0 is the
// rectangle's top row.
int NodeFilteredImage::filter(VAZevir::StatusObserver *observer, int threads)
{
    const QRect rect = m_graph ? *m_graph->filterRect() : QRect();
    const int w = rect.width();
    const int h = rect.height();
    if (m_filteredImage && m_filteredImage->size() != QSize(w, h)) {
        delete m_filteredImage;
        m_filteredImage = nullptr;
    }
    // A new picture is not cleared ahead of the pass, which would write every row twice: the rows
    // the pass does not fill are cleared after it. Its pixels are a pass buffer: when big, a block
    // of its own, which goes into the keep of pass buffers with the last copy of the result
    // (often on the thread that took it), not into that thread's heap.
    bool fresh = false;
    if (!m_filteredImage) {
        fresh = true;
        m_filteredImage = new QImage(passBufferImage(w, h, QImage::Format_ARGB32));
        // An empty rectangle gives a null picture as well, which is no failure: the pass then goes
        // through with no rows.
        if (m_filteredImage->isNull() && w > 0 && h > 0) {
            delete m_filteredImage;
            m_filteredImage = nullptr;
            qWarning() << "NodeFilteredImage error: failed to allocate destination image of "
                          "resolution"
                       << w << "x" << h;
            return -1;
        }
    }
    // The picture is kept on this failure; a new one is made transparent first, so that its
    // unwritten memory is not shown as a result.
    if (!m_rgbSource) {
        if (fresh)
            m_filteredImage->fill(0);
        const LTNodes::Terminal *rgb = terminal(0);
        const LTNodes::Node *feeder = rgb ? rgb->connectedToHost(0) : nullptr;
        qWarning() << "NodeFilteredImage error:" << (feeder ? feeder->name() : QString())
                   << "failed to provide generation interface";
        return -1;
    }
    // The threads write rows from here: the picture must not be shared (and detach) then.
    m_firstLine = m_filteredImage->bits();
    m_lineBytes = m_filteredImage->bytesPerLine();

    // The share of one row: a pass of 400 rows advances by 0.0025 for each row reported by
    // lineReady.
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
    // One set of runnables is kept for each thread count, so a later pass with the same count
    // starts the same objects again. That is possible because filter() does not return while one
    // of them is still running.
    std::vector<std::unique_ptr<FilterThread>> &array = m_threads[n];
    if (array.empty()) {
        for (int i = 0; i < n; ++i) {
            array.push_back(std::make_unique<FilterThread>());
            array.back()->init(this);
        }
    }
    // Starts at 1, as runnable 0 is run by the calling thread below. The pass therefore gets done
    // even when the pool has no free thread.
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int i = 1; i < n; ++i)
        pool->start(array.at(size_t(i)).get(), 0);
    // The caller is one of the threads; the others it waits for, and for no other runnable of the
    // pool: those that have not started by the time it is done are taken back.
    array.front()->run();
    // Counts the runnables that will report. With n = 8, of which 3 had not started and are taken
    // back, 5 remain, the caller's own included. Those taken back never report, so waiting for 8
    // would not end.
    int running = n;
    for (int i = 1; i < n; ++i) {
        if (pool->tryTake(array.at(size_t(i)).get()))
            --running;
    }
    m_finished.acquire(running);
    // Rows a cancelled pass leaves out of a new picture are transparent; the threads took the rows
    // in order, each one filled whole.
    const int filled = std::min(m_nextLine.load(std::memory_order_relaxed), h);
    // The row counter can pass the height, since each thread that finds no row left has still
    // raised it: 100 rows and 4 threads end at 104, hence the minimum above. A reused picture is
    // not cleared, so the rows a cancelled pass did not reach keep what they held before.
    if (fresh && m_firstLine && filled < h) {
        std::memset(
            m_firstLine + filled * m_lineBytes, 0, size_t(h - filled) * size_t(m_lineBytes));
    }
    m_observer = nullptr;
    if (observer)
        observer->completed();
    return 0;
}

// Hands out the next row, or null when the rows are used up or the observer cancels. The row
// number is relative to the filter rectangle. Cancelling is tested before the counter moves, so
// the counter tells filter() exactly how many rows were given out; a row already given out is
// still finished.
QRgb *NodeFilteredImage::getNextLine(int *row)
{
    // The observer, set for the whole pass, is asked by one thread at a time.
    if (m_observer) {
        QMutexLocker locker(&m_lineMutex);
        if (m_observer->cancelationRequested())
            return nullptr;
    }
    // The atomic step gives a row to one thread only. Relaxed order is enough, because the pixels
    // are not published through this counter: filter() waits for the threads before it uses them.
    const int next = m_nextLine.fetch_add(1, std::memory_order_relaxed);
    if (next > m_lastLine)
        return nullptr;
    if (row)
        *row = next;
    return reinterpret_cast<QRgb *>(m_firstLine + next * m_lineBytes);
}

// Called after a row is filled. The sum is guarded because several threads add to it. The mutex is
// not the one getNextLine uses, so the observer may be asked about cancelling on one thread while
// it is told of progress on another.
void NodeFilteredImage::lineReady()
{
    if (!m_observer)
        return;
    QMutexLocker locker(&m_progressMutex);
    m_progress += m_progressStep;
    m_observer->completePercentChanged(double(m_progress), double(m_progress));
}

// The view that other nodes get: the graph's result over the original, mixed by the graph's mode
// and opacity. The pass itself does not come through here; its threads write the source's samples
// unblended. Without a colour source the upper layer is black.
QRgb NodeFilteredImage::getSample3(const QPoint &position) const
{
    if (!m_originalRgb)
        return NeutralColour;
    const QRgb result = m_rgbSource ? m_rgbSource->getSample3(position) : 0;
    const QRgb source = m_originalRgb->getSample3(position);
    return blendByMode(m_blendMode, source, result, m_opacity);
}

// Alpha is mixed by opacity alone; the blend mode plays no part. At full opacity the original is
// not asked. With 255 in the original, 0 in the result and opacity 40 the answer is (15300 + 0 +
// 50) / 100 = 153.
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

// The run version of getSample3. The upper layer is written straight into out and then blended in
// place, so just the original needs a buffer, a fixed one on the stack; longer runs go in pieces
// of RowPiece. A negative n writes nothing: the maximum with 0 keeps the fill's range from running
// backwards.
void NodeFilteredImage::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_originalRgb) {
        std::fill(out, out + std::max(n, 0), NeutralColour);
        return;
    }
    QRgb source[RowPiece];
    for (int done = 0; done < n; done += RowPiece) {
        const int k = std::min(RowPiece, n - done);
        QRgb *result = out + done;
        if (m_rgbSource)
            m_rgbSource->getRow3(x + done, y, k, result);
        else
            std::fill(result, result + k, QRgb(0));
        m_originalRgb->getRow3(x + done, y, k, source);
        for (int i = 0; i < k; ++i)
            result[i] = blendByMode(m_blendMode, source[i], result[i], m_opacity);
    }
}

void NodeFilteredImage::getRow(int x, int y, int n, unsigned char *out) const
{
    if (!m_originalAlpha) {
        std::fill(out, out + std::max(n, 0), static_cast<unsigned char>(128));
        return;
    }
    unsigned char source[RowPiece];
    for (int done = 0; done < n; done += RowPiece) {
        const int k = std::min(RowPiece, n - done);
        unsigned char *result = out + done;
        if (m_alphaSource)
            m_alphaSource->getRow(x + done, y, k, result);
        else
            std::fill(result, result + k, static_cast<unsigned char>(0));
        // The piece already holds the final values, as at full opacity the original has no share.
        if (m_opacity >= 100)
            continue;
        m_originalAlpha->getRow(x + done, y, k, source);
        for (int i = 0; i < k; ++i)
            result[i] = static_cast<unsigned char>(
                (source[i] * (100 - m_opacity) + result[i] * m_opacity + 50) / 100);
    }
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

// Hands out the alpha source itself, so its reader gets the alpha before opacity; the mixed value
// comes from this node's own getSample and getRow.
const Base1DGenerator *NodeFilteredImage::alphaGenerator() const
{
    return m_alphaSource;
}

} // namespace LTZEFNodes

// --- Mix nodes -----------------------------------------------------------------------------------

namespace LTZEFNodes {

namespace {

// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float),
// and 8-bit values decoded with 2.2.
constexpr float EncodeExponent = 0.45454544f;
constexpr float DecodeExponent = 2.2f;

const char *const MixContext = "LTZEFNodes::BaseMixNode";

QString mixText(const char *text)
{
    return QCoreApplication::translate(MixContext, text);
}

// The uuid has to be one that the built-in types know, since the answer is dereferenced at once.
// The m_descriptor references below are set with it during static initialisation.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

int clampChannel(int v)
{
    return qBound(0, v, 255);
}

// A float truncated toward zero. Values from a stored graph are not range-tested, so a huge,
// infinite or undefined product is first bounded (undefined counts as the lower bound); every
// value of a channel's range is kept as it is.
int truncated(float v)
{
    return static_cast<int>(qBound(-1.0e6f, v, 1.0e6f));
}

void setActivity(VAZevir::Parameter *parameter, bool active)
{
    if (active)
        parameter->setActive();
    else
        parameter->setInactive();
}

} // namespace

BaseMixNode::BaseMixNode(int uid, const LTNodes::NodeDescriptor &descriptor, bool withWeight)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, descriptor.path, QString())
    , m_defColor {VAZevir::Color(128, 128, 128, 255, DecodeExponent),
          VAZevir::Color(128, 128, 128, 255, DecodeExponent)}
    , m_defColorParam {nullptr, nullptr}
    , m_defValue {128, 128}
    , m_defValueParam {nullptr, nullptr}
    , m_grayInGen {nullptr, nullptr}
    , m_rgbInGen {nullptr, nullptr}
    , m_weightGen(nullptr)
    , m_mode(0)
    , m_weight(0.5f)
    , m_weightParam(nullptr)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in1"), ColourBit, none);
    addInTerminal(QStringLiteral("in2"), ColourBit, none);
    if (withWeight)
        addInTerminal(QStringLiteral("weight"), GreyBit, none);
    addInTerminal(QStringLiteral("in1 1d"), GreyBit, none);
    addInTerminal(QStringLiteral("in2 1d"), GreyBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | ColourBit, none);
    addOutTerminal(QStringLiteral("out 1d"), SeveralLinksBit | GreyBit, none);
    if (withWeight) {
        // Made here but put into the list by createParameters, which places it after the mode. The
        // pointer also tells the rest of the class whether the node has a weight input: it stays
        // null when withWeight is false.
        m_weightParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("weight"),
            mixText("Weight:"), &m_container, &m_weight, 1, 0.0f, 1.0f, 0.5f, true, 1);
    }
    m_container.helpItem().setTitle(descriptor.caption);
}

BaseMixNode::~BaseMixNode()
{
    m_container.removeFromParamCallbacks(this);
}

// The derived constructors call this once, since the mode list is theirs. It creates the fallback
// parameters that the connect handlers switch on and off; until then those pointers are null.
void BaseMixNode::createParameters(const VAZevir::ListItem *modes, int modeCount)
{
    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), mixText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), mixText("Mode:"), c, &m_mode, modes, modeCount, 0, 1));
    if (m_weightParam)
        list.parameters.append(m_weightParam);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("defaultsBox"), mixText("Defaults"), c, 1, false));
    // The colours are grey 128 already, so that it is also the parameters' default.
    m_defColorParam[0] = new VAZevir::ColorParameter(
        QStringLiteral("defColor1"), mixText("Color1:"), c, &m_defColor[0], 1);
    m_defColorParam[1] = new VAZevir::ColorParameter(
        QStringLiteral("defColor2"), mixText("Color2:"), c, &m_defColor[1], 1);
    m_defValueParam[0] = new VAZevir::NumGroupParameter<int>(QStringLiteral("defValue1"),
        mixText("Value1:"), c, &m_defValue[0], 1, 0, 255, 128, true, 1);
    m_defValueParam[1] = new VAZevir::NumGroupParameter<int>(QStringLiteral("defValue2"),
        mixText("Value2:"), c, &m_defValue[1], 1, 0, 255, 128, true, 1);
    for (VAZevir::Parameter *p :
        {m_defColorParam[0], m_defColorParam[1], m_defValueParam[0], m_defValueParam[1]})
        list.parameters.append(p);
    m_container.paramLists().append(list);
}

int BaseMixNode::greyOperand(int i, const QPoint &position) const
{
    // A stored value outside the parameter's range counts as its nearest bound.
    return m_grayInGen[i] ? m_grayInGen[i]->getSample(position) : qBound(0, m_defValue[i], 255);
}

// The stored colour is linear light, so it is encoded again to match the 8-bit samples a linked
// input would give.
QRgb BaseMixNode::colourOperand(int i, const QPoint &position) const
{
    return m_rgbInGen[i] ? m_rgbInGen[i]->getSample3(position)
                         : m_defColor[i].toQRgb(EncodeExponent);
}

// Sets or clears the pointer that belongs to the terminal, found by its name; another name changes
// nothing. The pointer is cleared before the new interface is asked for, so that nothing of an
// earlier link remains when the call leaves it unset.
void BaseMixNode::bindSource(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool bind)
{
    const QString name = own->name();
    for (int i = 0; i < 2; ++i) {
        if (name == (i == 0 ? QLatin1String("in1") : QLatin1String("in2"))) {
            m_rgbInGen[i] = nullptr;
            if (bind)
                getGeneratorInterface(&m_rgbInGen[i], other, nullptr);
        } else if (name == (i == 0 ? QLatin1String("in1 1d") : QLatin1String("in2 1d"))) {
            m_grayInGen[i] = nullptr;
            if (bind)
                getGeneratorInterface(&m_grayInGen[i], other, nullptr);
        }
    }
    if (m_weightParam && name == QLatin1String("weight")) {
        m_weightGen = nullptr;
        if (bind)
            getGeneratorInterface(&m_weightGen, other, nullptr);
    }
}

// --- NodeWeightedMix -----------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeWeightedMix::m_descriptor
    = builtinType("01657420-6661-6c6c-2075-706f6e206974");

LTNodes::Node *NodeWeightedMix::create(int uid)
{
    return new NodeWeightedMix(uid);
}

// NodePublisher and Node are virtual bases: the most derived class initialises them, and the
// initialisers for them in BaseMixNode do not run. That is why they are repeated here.
NodeWeightedMix::NodeWeightedMix(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseMixNode(uid, m_descriptor, true)
{
    VAZevir::ListItem modes[2];
    modes[0].id = 0;
    modes[0].name = mixText("Addition");
    modes[1].id = 1;
    modes[1].name = mixText("Multiplication");
    createParameters(modes, 2);
    m_container.helpItem().setBody(QCoreApplication::translate("LTZEFNodes::NodeWeightedMix",
        "The node combines two 1D or 3D inputs according to mixing mode (addition or "
        "multiplication) and weight. If an input is not connected, the corresponding <b>Value</b> "
        "or <b>Color</b> of the <b>Defaults</b> group is taken, depending on whether the node "
        "works in 1D or in 3D mode. <b>Weight</b> is the relative weight of in1 (or Value1 or "
        "Color1) in the output: a weight of 0 yields in2 in either mode, a weight of 1 pure in1."));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeWeightedMix>, this});
}

const LTNodes::NodeDescriptor *NodeWeightedMix::descriptor() const
{
    return &m_descriptor;
}

// A linked weight replaces the parameter and is scaled from 0..255 to 0..1, so a sample of 128
// weighs slightly more than a half.
float NodeWeightedMix::weight(const QPoint &position) const
{
    return m_weightGen ? float(m_weightGen->getSample(position)) / 255.0f : m_weight;
}

// Multiplication treats 128 as neutral and pulls each operand towards it by the share it does not
// have. With 200 and 64 at weight 0.5 the operands become 164 and 96, and 164 × 96 / 128 = 123. At
// weight 1 the second becomes 128 and the first passes through; at weight 0 it is the other way
// round. Addition at weight 0.25 with 200 and 100 gives 50 + 75 + 0.5, cut to 125.
unsigned char NodeWeightedMix::getSample(const QPoint &position) const
{
    const float w = weight(position);
    const int g1 = greyOperand(0, position);
    const int g2 = greyOperand(1, position);
    int r;
    if (m_mode == 1) {
        const int a = g1 - truncated(float(g1 - 128) * (1.0f - w));
        const int b = g2 - truncated(float(g2 - 128) * w);
        r = int((qint64(a) * b) / 128);
    } else {
        r = truncated(float(g1) * w + float(g2) * (1.0f - w) + 0.5f);
    }
    return static_cast<unsigned char>(clampChannel(r));
}

QRgb NodeWeightedMix::getSample3(const QPoint &position) const
{
    const float w = weight(position);
    const QRgb c1 = colourOperand(0, position);
    const QRgb c2 = colourOperand(1, position);
    const bool multiply = m_mode == 1;
    // Unlike the grey version, this truncates the finished difference rather than the part taken
    // off, so the two can differ by one: an operand of 133 at weight 0.5 becomes 130 here and 131
    // there.
    const auto mix = [w, multiply](int x1, int x2) {
        if (multiply) {
            const int a = truncated(float(x1) - float(x1 - 128) * (1.0f - w));
            const int b = truncated(float(x2) - float(x2 - 128) * w);
            return clampChannel(int((qint64(a) * b) / 128));
        }
        return clampChannel(truncated(float(x1) * w + float(x2) * (1.0f - w) + 0.5f));
    };
    return qRgba(
        mix(qRed(c1), qRed(c2)), mix(qGreen(c1), qGreen(c2)), mix(qBlue(c1), qBlue(c2)), 0);
}

namespace {

// The fallback parameter of the weighted mix's input named name; null for another terminal.
VAZevir::Parameter *weightedFallback(const QString &name, VAZevir::Parameter *const colours[2],
    VAZevir::Parameter *const values[2], VAZevir::Parameter *weight)
{
    if (name == QLatin1String("in1"))
        return colours[0];
    if (name == QLatin1String("in2"))
        return colours[1];
    if (name == QLatin1String("in1 1d"))
        return values[0];
    if (name == QLatin1String("in2 1d"))
        return values[1];
    if (name == QLatin1String("weight"))
        return weight;
    return nullptr;
}

} // namespace

int NodeWeightedMix::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, true);
    // The fallback of this very terminal is switched off, whether or not the other side gave an
    // interface; onDisconnect switches the same one on again.
    if (VAZevir::Parameter *fallback
        = weightedFallback(own->name(), m_defColorParam, m_defValueParam, m_weightParam))
        fallback->setInactive();
    return LTNodes::Node::onConnect(own, other);
}

void NodeWeightedMix::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, false);
    if (VAZevir::Parameter *fallback
        = weightedFallback(own->name(), m_defColorParam, m_defValueParam, m_weightParam))
        fallback->setActive();
    LTNodes::Node::onDisconnect(own, other);
}

// --- NodeArithmeticMix ---------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeArithmeticMix::m_descriptor
    = builtinType("01935383-fb71-48e3-94e5-33277f71d160");

LTNodes::Node *NodeArithmeticMix::create(int uid)
{
    return new NodeArithmeticMix(uid);
}

NodeArithmeticMix::NodeArithmeticMix(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseMixNode(uid, m_descriptor, false)
{
    // The position in this table is the id of the mode, and apply() switches on the same numbers.
    // Reordering the texts alone would give a stored mode another meaning.
    const char *const texts[] = {"Addition", "Subtraction", "Difference", "Multiplication",
        "Division", "Average", "Min", "Max"};
    VAZevir::ListItem modes[8];
    for (int i = 0; i < 8; ++i) {
        modes[i].id = i;
        modes[i].name = mixText(texts[i]);
    }
    createParameters(modes, 8);
    m_container.helpItem().setBody(QCoreApplication::translate("LTZEFNodes::NodeArithmeticMix",
        "The node combines two 1D or 3D inputs using one of elementary arithmetic operations or "
        "average or picking maximum or minimum values. If an input terminal is not connected, "
        "corresponding <b>Defaults</b>' <b>ValueX</b> or <b>ColorX</b> is taken depending on "
        "whether the node is in 1D or 3D mode."));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeArithmeticMix>, this});
}

const LTNodes::NodeDescriptor *NodeArithmeticMix::descriptor() const
{
    return &m_descriptor;
}

// Works on plain ints and may leave 0..255; the callers clamp. Multiplication takes 128 as 1, so
// 200 and 64 give 100. Division adds 1 to the divisor, which rules out a division by zero and
// makes 127 the neutral divisor: 100 by 255 gives 50. The average rounds up, 3 and 4 giving 4.
// Addition is the default and so also serves an unknown id.
int NodeArithmeticMix::apply(int a, int b) const
{
    switch (m_mode) {
    case 1:
        return a - b;
    case 2:
        return a > b ? a - b : b - a;
    case 3:
        return (a * b) / 128;
    case 4:
        return (a * 128) / (b + 1);
    case 5:
        return (a + b + 1) / 2;
    case 6:
        return a > b ? b : a;
    case 7:
        return a > b ? a : b;
    default:
        return a + b;
    }
}

unsigned char NodeArithmeticMix::getSample(const QPoint &position) const
{
    const int a = greyOperand(0, position);
    const int b = greyOperand(1, position);
    return static_cast<unsigned char>(clampChannel(apply(a, b)));
}

QRgb NodeArithmeticMix::getSample3(const QPoint &position) const
{
    const QRgb c1 = colourOperand(0, position);
    const QRgb c2 = colourOperand(1, position);
    return qRgba(clampChannel(apply(qRed(c1), qRed(c2))),
        clampChannel(apply(qGreen(c1), qGreen(c2))), clampChannel(apply(qBlue(c1), qBlue(c2))), 0);
}

int NodeArithmeticMix::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, true);
    // Only the operands that now have a source are switched off.
    for (int i = 0; i < 2; ++i) {
        if (m_rgbInGen[i])
            m_defColorParam[i]->setInactive();
        if (m_grayInGen[i])
            m_defValueParam[i]->setInactive();
    }
    return LTNodes::Node::onConnect(own, other);
}

// The test covers both operands of both kinds, not just the terminal being unlinked; setting a
// parameter active that already is one leaves the outcome the same.
void NodeArithmeticMix::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, false);
    for (int i = 0; i < 2; ++i) {
        if (!m_rgbInGen[i])
            m_defColorParam[i]->setActive();
        if (!m_grayInGen[i])
            m_defValueParam[i]->setActive();
    }
    LTNodes::Node::onDisconnect(own, other);
}

// --- NodeJoin ------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeJoin::m_descriptor
    = builtinType("01686572-6520-7769-6c6c-206265207469");

LTNodes::Node *NodeJoin::create(int uid)
{
    return new NodeJoin(uid);
}

NodeJoin::NodeJoin(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_channelGen {nullptr, nullptr, nullptr}
    , m_grayGen(nullptr)
    , m_defColor(128, 128, 128, 255, DecodeExponent)
    , m_defColorParam(nullptr)
    , m_defRgb {128, 128, 128}
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeJoin", text);
    };
    const VAZevir::HelpItem none;
    for (const char *name : {"r", "g", "b", "gray"})
        addInTerminal(QLatin1String(name), GreyBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    m_defColorParam = new VAZevir::ColorParameter(
        QStringLiteral("defColor"), tr("Default Color:"), &m_container, &m_defColor, 1);
    list.parameters.append(m_defColorParam);
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        tr("The node combines up to three 1D inputs to 3D output (RGB color)."));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeJoin>, this});
    // Derives the cached channels from the default colour once, so that samples agree with the
    // parameter before anything is changed.
    paramChanged(nullptr);
}

NodeJoin::~NodeJoin()
{
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeJoin::descriptor() const
{
    return &m_descriptor;
}

// A channel's own input comes first, then the grey input, then the default colour. With 10 on "r"
// and 90 on "gray" the result is (10, 90, 90). The grey input is asked once for a pixel rather
// than once for each channel it fills.
QRgb NodeJoin::getSample3(const QPoint &position) const
{
    int channels[3];
    const int grey = m_grayGen ? m_grayGen->getSample(position) : 0;
    for (int i = 0; i < 3; ++i) {
        if (m_channelGen[i])
            channels[i] = m_channelGen[i]->getSample(position);
        else
            channels[i] = m_grayGen ? grey : m_defRgb[i];
    }
    return qRgba(channels[0], channels[1], channels[2], 0);
}

// Encodes the colour once here, because the conversion would otherwise be repeated for each
// sample. p is not looked at, so the constructor can call this with null.
void NodeJoin::paramChanged(VAZevir::Parameter *p)
{
    Q_UNUSED(p)
    const QRgb rgb = m_defColor.toQRgb(EncodeExponent);
    m_defRgb[0] = qRed(rgb);
    m_defRgb[1] = qGreen(rgb);
    m_defRgb[2] = qBlue(rgb);
    sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

void NodeJoin::bindSource(const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool bind)
{
    const QString name = own->name();
    const Base1DGenerator **slot = nullptr;
    if (name == QLatin1String("r"))
        slot = &m_channelGen[0];
    else if (name == QLatin1String("g"))
        slot = &m_channelGen[1];
    else if (name == QLatin1String("b"))
        slot = &m_channelGen[2];
    else if (name == QLatin1String("gray"))
        slot = &m_grayGen;
    // A terminal that is none of the four inputs changes neither a pointer nor the state of the
    // default colour.
    if (!slot)
        return;
    *slot = nullptr;
    if (bind)
        getGeneratorInterface(slot, other, nullptr);
    updateDefaultState();
}

// The default colour matters while some channel can still fall back to it: a grey input covers the
// three at once, otherwise each needs its own link.
void NodeJoin::updateDefaultState()
{
    const bool covered = m_grayGen || (m_channelGen[0] && m_channelGen[1] && m_channelGen[2]);
    setActivity(m_defColorParam, !covered);
}

int NodeJoin::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, true);
    return LTNodes::Node::onConnect(own, other);
}

void NodeJoin::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bindSource(own, other, false);
    LTNodes::Node::onDisconnect(own, other);
}

// --- NodeSplit -----------------------------------------------------------------------------------

NodeSplitTerminal1D::NodeSplitTerminal1D(NodeSplit *host, const QString &name, unsigned inBits,
    unsigned outBits, const VAZevir::HelpItem &help, int channel)
    : Terminal1D(host, name, inBits, outBits, help)
    , m_split(host)
    , m_channel(channel)
{ }

// The channel number selects the byte of the colour: 0, 1 and 2 shift by 16, 8 and 0 bits for red,
// green and blue. From 0x204060, channel 1 takes 0x40. The source is asked of the host at each
// call, so the terminals need no update when the host's input is linked anew.
unsigned char NodeSplitTerminal1D::getSample(const QPoint &position) const
{
    const Base3DGenerator *source = m_split->rgbSource();
    if (!source)
        return 128;
    return static_cast<unsigned char>(
        (source->getSample3(position) >> (16 - 8 * m_channel)) & 0xff);
}

// Reads colours into a fixed stack buffer, piece by piece, and picks the one byte from each. The
// source lookup is done once for the run.
void NodeSplitTerminal1D::getRow(int x, int y, int n, unsigned char *out) const
{
    const Base3DGenerator *source = m_split->rgbSource();
    if (!source) {
        std::fill(out, out + std::max(n, 0), static_cast<unsigned char>(128));
        return;
    }
    const int shift = 16 - 8 * m_channel;
    QRgb colours[RowPiece];
    for (int done = 0; done < n; done += RowPiece) {
        const int k = std::min(RowPiece, n - done);
        source->getRow3(x + done, y, k, colours);
        for (int i = 0; i < k; ++i)
            out[done + i] = static_cast<unsigned char>((colours[i] >> shift) & 0xff);
    }
}

const LTNodes::NodeDescriptor &NodeSplit::m_descriptor
    = builtinType("01b8e9be-d98c-4800-a85b-c263dc5d0914");

LTNodes::Node *NodeSplit::create(int uid)
{
    return new NodeSplit(uid);
}

NodeSplit::NodeSplit(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_rgbGen(nullptr)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    const char *const names[] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        // The outputs are terminals that answer samples themselves, one for each channel, since
        // the node's own getSample can give just one value.
        LTNodes::Node::addTerminal(new NodeSplitTerminal1D(
            this, QLatin1String(names[i]), 0, SeveralLinksBit | GreyBit, none, i));
    }
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(QCoreApplication::translate(
        "LTZEFNodes::NodeSplit", "The node splits 3D input into three 1D outputs."));
}

NodeSplit::~NodeSplit() = default;

const LTNodes::NodeDescriptor *NodeSplit::descriptor() const
{
    return &m_descriptor;
}

// The node's own grey answer is the red channel. Without an input it is 0, whereas the output
// terminals answer 128.
unsigned char NodeSplit::getSample(const QPoint &position) const
{
    return m_rgbGen ? static_cast<unsigned char>(qRed(m_rgbGen->getSample3(position))) : 0;
}

int NodeSplit::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("rgb")) {
        m_rgbGen = nullptr;
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeSplit::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("rgb"))
        m_rgbGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- NodeGrayscale -------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeGrayscale::m_descriptor
    = builtinType("01c0434d-8c0d-427d-b561-d5fe5c2765d1");

LTNodes::Node *NodeGrayscale::create(int uid)
{
    return new NodeGrayscale(uid);
}

NodeGrayscale::NodeGrayscale(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_rgbGen(nullptr)
    , m_conversion(0)
    , m_channelWeight {0.2126f, 0.7152f, 0.0722f}
    , m_channelWeightParam {nullptr, nullptr, nullptr}
    , m_conversionParam(nullptr)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeGrayscale", text);
    };
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | GreyBit, none);
    addOutTerminal(QStringLiteral("out3d"), SeveralLinksBit | ColourBit, none);

    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    const char *const modes[] = {"RGB Average", "Luminance (Rec. 709)", "Red Channel",
        "Green Channel", "Blue Channel", "Max Component (HSV)", "B/W Negative", "Custom"};
    VAZevir::ListItem items[8];
    for (int i = 0; i < 8; ++i) {
        items[i].id = i;
        items[i].name = tr(modes[i]);
    }
    m_conversionParam = new VAZevir::ListParameter(QStringLiteral("conversion"),
        tr("Conversion mode:"), &m_container, &m_conversion, items, 8, 0, 5);
    list.parameters.append(m_conversionParam);
    const char *const names[] = {"r", "g", "b"};
    const char *const labels[] = {"R Weight:", "G Weight:", "B Weight:"};
    for (int i = 0; i < 3; ++i) {
        // The starting value of m_channelWeight is also passed as the parameter's default, so the
        // initialiser list has to set the array before this. Weights may be negative and need not
        // add up to 1.
        m_channelWeightParam[i]
            = new VAZevir::NumGroupParameter<float>(QLatin1String(names[i]), tr(labels[i]),
                &m_container, &m_channelWeight[i], 1, -5.0f, 5.0f, m_channelWeight[i], true, 5);
        // Only the "Custom" conversion uses them.
        m_channelWeightParam[i]->setInactive();
        list.parameters.append(m_channelWeightParam[i]);
    }
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node calculates luminance (brightness) of input color and also "
                    "inherently converts 3D input to 1D output."));
    help.addLink(VAZevir::HelpLink(
        tr("YUV color space"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/YUV"))));
    help.addLink(VAZevir::HelpLink(
        tr("HSV color space"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/HSL_and_HSV"))));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeGrayscale>, this});
}

NodeGrayscale::~NodeGrayscale()
{
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeGrayscale::descriptor() const
{
    return &m_descriptor;
}

// The weights apply to the 8-bit channels as they come, without decoding them to linear light.
// Pure red gives 255 × 0.2126 + 0.5, cut to 54; the average of 10, 20 and 31 is 62 / 3 = 20.
// Custom weights can lead below 0 or above 255, which the final clamp catches. An unknown
// conversion counts as the average, and a node without input answers 128.
unsigned char NodeGrayscale::getSample(const QPoint &position) const
{
    if (!m_rgbGen)
        return 128;
    const QRgb c = m_rgbGen->getSample3(position);
    const int r = qRed(c);
    const int g = qGreen(c);
    const int b = qBlue(c);
    int v;
    switch (m_conversion) {
    case 1:
        v = truncated(float(r) * 0.2126f + float(g) * 0.7152f + float(b) * 0.0722f + 0.5f);
        break;
    case 2:
        v = r;
        break;
    case 3:
        v = g;
        break;
    case 4:
        v = b;
        break;
    case 5:
        v = std::max(r, std::max(g, b));
        break;
    case 6:
        v = 255 - (r + g + b + 1) / 3;
        break;
    case 7: {
        const float sum = float(r) * m_channelWeight[0] + float(g) * m_channelWeight[1]
            + float(b) * m_channelWeight[2] + 0.5f;
        v = truncated(sum);
        break;
    }
    default:
        v = (r + g + b + 1) / 3;
        break;
    }
    return static_cast<unsigned char>(clampChannel(v));
}

// Repeats the grey answer in the three channels, so "out3d" and "out" cannot disagree on a pixel.
QRgb NodeGrayscale::getSample3(const QPoint &position) const
{
    const int g = static_cast<const Base1DGenerator *>(this)->getSample(position);
    return qRgba(g, g, g, 0);
}

int NodeGrayscale::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("rgb")) {
        m_rgbGen = nullptr;
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeGrayscale::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->name() == QLatin1String("rgb"))
        m_rgbGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// Just a change of the conversion matters here, as it decides whether the weights can be edited; 7
// is the position of "Custom" in the mode table. A changed weight needs no step, since getSample
// reads the array directly.
void NodeGrayscale::paramChanged(VAZevir::Parameter *p)
{
    if (!p || p != m_conversionParam)
        return;
    for (VAZevir::Parameter *weight : m_channelWeightParam)
        setActivity(weight, m_conversion == 7);
}

// In a sub-graph the readers of the result sit in the enclosing graph, behind the sub-graph's own
// output terminals. They are told as well, or what they derived from the old result would stay.
// Terminals that take links in are skipped. A top-level graph ends after the base class's
// notification.
void NodeFilteredImage::notifyOutputNodes()
{
    ZEFNode::notifyOutputNodes();
    // The terminals as they stand: asking a graph for them renews them, which reorders lists.
    LTNodes::NodeGraph *graph = LTNodes::Node::parentGraph();
    if (!graph || !graph->parentGraph())
        return;
    for (const LTNodes::Terminal *t : graph->terminalList()) {
        if (t->inConnectFlags() != 0)
            continue;
        for (int j = 0; LTNodes::Node *host = t->connectedToHost(j); ++j)
            host->notifyOutputNodes();
    }
}

// --- NodeBlur ------------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeBlur::m_descriptor
    = builtinType("0101b22f-5696-4cc7-83b8-7980aa6c078e");

LTNodes::Node *NodeBlur::create(int uid)
{
    return new NodeBlur(uid);
}

NodeBlur::NodeBlur(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_container(this, m_descriptor.path, QString())
    , m_radius(4)
    , m_width(0)
    , m_height(0)
    , m_alpha(nullptr)
    , m_epoch(0)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeBlur", text);
    };
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("radius"),
        tr("Radius:"), &m_container, &m_radius, 1, 0, MaxRadius, 4, true, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node blurs the input image."));
}

NodeBlur::~NodeBlur() = default;

const LTNodes::NodeDescriptor *NodeBlur::descriptor() const
{
    return &m_descriptor;
}

namespace {

// Each blur node gets a new epoch whenever what it derived goes stale (a pass starts, a parameter,
// a link or anything upstream changes): a run below counts only for the node and epoch it was
// made in, and epochs are never reused, so a node deleted and another made at its address cannot
// meet an old run.
std::atomic<uint64_t> s_blurEpochs {1};

// The sums of the disc at the last position a thread computed on one row, so that the next
// position to its right costs the disc's two rims (at most 2 (2r + 1) taps) instead of its area.
// Positions asked in another order (or computed by another thread meanwhile) are summed afresh.
// Integer sums: the result is the same whichever way it was reached.
struct BlurRun
{
    // A slot that was never used has a null node and so matches no blur.
    const void *node = nullptr;
    uint64_t epoch = 0;
    int radius = -1;
    int y = 0;
    // The centre of the disc that sum and count describe. The two have to move together with it,
    // as the next step takes off taps reckoned from this position.
    int x = 0;
    int channels = 0;
    // The taps that went into the sums, not the area of the disc: those outside the picture or
    // masked out are missing. Grey runs use sum[0] alone.
    int count = 0;
    int sum[3] = {0, 0, 0};
    // The disc's half widths by row, dy + radius.
    int halfWidth[2 * NodeBlur::MaxRadius + 1] = {};
};

// Direct-mapped by node and row: enough rows for a chained neighbourhood node above the blur.
const int BlurRunSlots = 64;
// Each thread has its own table, so the runs need no lock; threads share finished means through
// the node's caches.
thread_local BlurRun t_blurRuns[BlurRunSlots];

// Neighbouring rows of one node fall into neighbouring slots, so 64 rows in succession do not
// displace one another. The slot count has to stay a power of two, as the mask replaces a
// remainder. Two keys may meet in one slot; that costs a fresh sum, not a wrong result, because
// blurred() compares node and row.
BlurRun &blurRunSlot(const void *node, int y)
{
    const auto key = reinterpret_cast<uintptr_t>(node) >> 4;
    return t_blurRuns[(key * 31u + unsigned(y)) & (BlurRunSlots - 1)];
}

// How far a run is carried to the right through positions not asked for: each step costs the two
// rims, so a few steps are still cheaper than one disc.
const int BlurMaxAdvance = 6;
// A run asked again just to its right is being swept along its row (as a pass and the
// neighbourhood nodes below it do): it goes on this many positions at once, keeping each in the
// cache, so that the input's rows are looked up once for all of them and the threads working on
// neighbouring rows find those positions done.
const int BlurSweepAhead = 16;

} // namespace

// Takes the picture's size and mask for the pass and gives up what was derived for the previous
// one. The new epoch makes the runs in the threads' tables invalid without touching them, which
// this thread could not do for the others.
int NodeBlur::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const auto *graph = dynamic_cast<const ZEFNodeGraph *>(LTNodes::Node::parentGraph());
    const QImage *picture = graph ? graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    m_alpha = graph ? graph->alpha() : nullptr;
    m_epoch.store(s_blurEpochs.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    // Only the cache of the kind the input gives; the other one is dropped.
    if (m_input1D)
        m_greyCache.init(m_width, m_height);
    else
        m_greyCache.invalidate();
    if (m_input3D)
        m_colourCache.init(m_width, m_height);
    else
        m_colourCache.invalidate();
    return 0;
}

// Something upstream or in this node changed. The runs and both caches go before the nodes below
// are told, so that one asking for samples in answer does not get an old mean.
void NodeBlur::notifyOutputNodes()
{
    m_epoch.store(s_blurEpochs.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    m_greyCache.invalidate();
    m_colourCache.invalidate();
    BaseGeneratorNode::notifyOutputNodes();
}

// Tests the column and the mask; the row has to be inside the picture already, as the callers skip
// the others. The order of the tests matters, since the mask may be read only for a column that
// exists.
bool NodeBlur::takes(int x, int y) const
{
    return x >= 0 && x < m_width && (!m_alpha || m_alpha[y * m_width + x] != 0);
}

// Adds a tap with sign 1 and takes it off again with sign -1. This comes out even only if a
// position is judged and sampled the same way both times, so mask, size and input have to stay the
// same for as long as a run lives. A tap that does not count leaves sum and count alone.
void NodeBlur::addTap(int x, int y, int sign, int channels, int *sum, int *count) const
{
    if (!takes(x, y))
        return;
    const QPoint p(x, y);
    if (channels == 1) {
        sum[0] += sign * int(m_input1D->getSample(p));
    } else {
        const QRgb c = m_input3D->getSample3(p);
        sum[0] += sign * qRed(c);
        sum[1] += sign * qGreen(c);
        sum[2] += sign * qBlue(c);
    }
    *count += sign;
}

// The same for a row that can be read in place. row may be null for a row outside the picture, so
// the caller has to leave those out.
inline void NodeBlur::addStoredTap(
    const QRgb *row, int x, int y, int sign, int *sum, int *count) const
{
    if (!takes(x, y))
        return;
    const QRgb c = row[x];
    sum[0] += sign * qRed(c);
    sum[1] += sign * qGreen(c);
    sum[2] += sign * qBlue(c);
    *count += sign;
}

// Looks up the 2r + 1 rows under the disc, in full width so that any column inside can be read.
// Rows above or below the picture are entered as null. One inside row that cannot be read in place
// makes the answer false, and the caller then samples the whole disc instead of mixing both ways.
bool NodeBlur::storedRows(int y, int r, const QRgb **rows) const
{
    if (!m_input3D || m_width < 1)
        return false;
    for (int dy = -r; dy <= r; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= m_height) {
            rows[dy + r] = nullptr;
            continue;
        }
        rows[dy + r] = m_input3D->storedRow(0, yy, m_width);
        if (!rows[dy + r])
            return false;
    }
    return true;
}

// Sums the whole disc, the costly way, used where no run can be continued. For radius 2 the rows
// are 1, 3, 5, 3 and 1 pixels wide, so 13 taps. Near an edge or a mask fewer count, and the mean
// is taken over those.
void NodeBlur::discSums(int x, int y, int r, const int *halfWidths, const QRgb *const *rows,
    int channels, int *sum, int *count) const
{
    sum[0] = sum[1] = sum[2] = 0;
    *count = 0;
    for (int dy = -r; dy <= r; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= m_height)
            continue;
        const int w = halfWidths[dy + r];
        if (rows) {
            for (int dx = -w; dx <= w; ++dx)
                addStoredTap(rows[dy + r], x + dx, yy, 1, sum, count);
        } else {
            for (int dx = -w; dx <= w; ++dx)
                addTap(x + dx, yy, 1, channels, sum, count);
        }
    }
}

// For x = 10 and radius 2 the middle row drops column 7 and takes in column 12, while the top and
// bottom rows, half width 0, drop column 9 and take in 10. sum and count must describe the disc at
// x - 1.
void NodeBlur::stepRight(int x, int y, int r, const int *halfWidths, const QRgb *const *rows,
    int channels, int *sum, int *count) const
{
    // From the disc around (x - 1, y) to the one around (x, y): each row loses its left end and
    // gains a new right end.
    if (rows && !m_alpha && x - 1 - r >= 0 && x + r < m_width) {
        // Both ends of every row inside the picture and no mask: every tap counts, so the count
        // stays.
        for (int dy = -r; dy <= r; ++dy) {
            const QRgb *row = rows[dy + r];
            // A null row lies above or below the picture; it added nothing to the sums, so there
            // is nothing to take off.
            if (!row)
                continue;
            const int w = halfWidths[dy + r];
            const QRgb gone = row[x - 1 - w];
            const QRgb come = row[x + w];
            sum[0] += qRed(come) - qRed(gone);
            sum[1] += qGreen(come) - qGreen(gone);
            sum[2] += qBlue(come) - qBlue(gone);
        }
        return;
    }
    for (int dy = -r; dy <= r; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= m_height)
            continue;
        const int w = halfWidths[dy + r];
        if (rows) {
            addStoredTap(rows[dy + r], x - 1 - w, yy, -1, sum, count);
            addStoredTap(rows[dy + r], x + w, yy, 1, sum, count);
        } else {
            addTap(x - 1 - w, yy, -1, channels, sum, count);
            addTap(x + w, yy, 1, channels, sum, count);
        }
    }
}

// For radius 4 and dy 2 the answer is 3: 9 + 4 fits into 16, 16 + 4 does not. dy has to lie within
// the radius.
int NodeBlur::halfWidth(int r, int dy)
{
    // The widest dx with dx * dx + dy * dy <= r * r.
    int w = 0;
    while ((w + 1) * (w + 1) + dy * dy <= r * r)
        ++w;
    return w;
}

// Computes the mean at (x, y), by moving this thread's run for the row to the right where possible
// and by summing the disc otherwise. It stores the means it makes in the cache and answers the one
// for x. channels is 1 for the grey input and 3 for the colour one; the matching input has to be
// linked.
unsigned int NodeBlur::blurred(int x, int y, int channels) const
{
    const uint64_t epoch = m_epoch.load(std::memory_order_relaxed);
    const int r = qBound(0, m_radius, MaxRadius);
    // The run is worked on as a copy and stored back at the end: the taps ask the input, and a
    // blur upstream (on the same thread) may take the same slot for one of its rows meanwhile,
    // which would change the sums under the walk.
    BlurRun &slot = blurRunSlot(this, y);
    BlurRun run = slot;
    // A colour input that keeps its rows (the source picture) is read in place, its rows looked
    // up once for this call: they live until the pass ends, or, outside a pass, while the picture
    // stays as it is, so no row is kept from one call to the next.
    const QRgb *rowsInPlace[2 * MaxRadius + 1];
    const QRgb *const *rows
        = channels == 3 && storedRows(y, r, rowsInPlace) ? rowsInPlace : nullptr;
    // A run goes on only if nothing it was made from has changed and x lies 1 to 6 positions to
    // its right. A position to its left, or the same one again, is summed afresh, as steps lead
    // rightwards only.
    if (run.node == this && run.epoch == epoch && run.radius == r && run.y == y
        && run.channels == channels && run.x < x && x - run.x <= BlurMaxAdvance) {
        // Positions to the right of x inside the picture are swept ahead when x follows the run
        // at once and the cache keeps them.
        const bool keeps
            = channels == 1 ? m_greyCache.isInitCache() : m_colourCache.isInitCache();
        // With the run at 9, x = 10 and a picture 100 wide, last is 25: the positions 10 to 25 are
        // computed, 16 of them. Without a cache the means ahead would be lost, so the walk then
        // stops at x.
        const int last = keeps && x - run.x == 1 && x < m_width
            ? std::min(m_width - 1, x + BlurSweepAhead - 1)
            : x;
        unsigned int atX = 0;
        // Passes through x on the way, as last is never left of it, so atX is set before the loop
        // ends.
        while (run.x < last) {
            ++run.x;
            stepRight(run.x, y, r, run.halfWidth, rows, channels, run.sum, &run.count);
            const unsigned int mean = storeMean(run.x, y, channels, run.sum, run.count);
            if (run.x == x)
                atX = mean;
        }
        slot = run;
        return atX;
    }
    // The half widths depend on the radius alone, so they stay good when another node or row takes
    // over the slot.
    if (run.radius != r) {
        for (int dy = -r; dy <= r; ++dy)
            run.halfWidth[dy + r] = halfWidth(r, dy);
    }
    run.node = this;
    run.epoch = epoch;
    run.radius = r;
    run.y = y;
    run.x = x;
    run.channels = channels;
    discSums(x, y, r, run.halfWidth, rows, channels, run.sum, &run.count);
    const unsigned int mean = storeMean(x, y, channels, run.sum, run.count);
    slot = run;
    return mean;
}

// Divides by the taps that counted, so edges and masked areas do not darken the mean; with no tap
// at all the result is 0. Half of n is added for rounding: 1000 over 13 taps gives 1006 / 13 = 77.
// The mean is cached here for single positions and for those swept ahead alike.
unsigned int NodeBlur::storeMean(int x, int y, int channels, const int *sum, int n) const
{
    const auto mean = [n](int total) { return n == 0 ? 0 : qBound(0, (total + n / 2) / n, 255); };
    if (channels == 1) {
        const auto v = static_cast<unsigned char>(mean(sum[0]));
        m_greyCache.cache(x, y, v);
        return v;
    }
    const QRgb v = qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), 0);
    m_colourCache.cache(x, y, v);
    return v;
}

// A radius below 1 passes the input's sample through, with no need for the cache. Otherwise the
// cache is asked first, since another thread's sweep may have done this position already.
unsigned char NodeBlur::getSample(const QPoint &position) const
{
    if (!m_input1D)
        return 128;
    if (m_radius < 1)
        return m_input1D->getSample(position);
    unsigned char cached;
    if (m_greyCache.lookup(position.x(), position.y(), &cached))
        return cached;
    return static_cast<unsigned char>(blurred(position.x(), position.y(), 1));
}

// The colour twin of getSample, with its own cache. The neutral grey of an unlinked input has
// alpha 0, like the means.
QRgb NodeBlur::getSample3(const QPoint &position) const
{
    if (!m_input3D)
        return qRgba(128, 128, 128, 0);
    if (m_radius < 1)
        return m_input3D->getSample3(position);
    unsigned int cached;
    if (m_colourCache.lookup(position.x(), position.y(), &cached))
        return cached;
    return blurred(position.x(), position.y(), 3);
}

} // namespace LTZEFNodes
