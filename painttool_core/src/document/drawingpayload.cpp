/*
 * Turns layer pictures into the payload text of a drawing file and back, with bounds on sides,
 * pixels and bytes, and splits long work between pool threads and the caller. On reading,
 * PayloadCut::read() loads the file and swaps its long Base64 texts for short markers, so that the
 * XML reader has little to go through; expand() later puts the file's own bytes back. Such a text
 * then passes through pngFromFilePayload() and decodePng() to become a premultiplied image. The
 * pixel limit is one atomic shared by all threads. Bytes from expand() may point into the
 * PayloadCut, which therefore has to outlive them.
 */
#include "document/drawingpayload.h"

#include "ltu_params_xml.h"
#include "ltu_picture.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRunnable>
#include <QScopedPointer>
#include <QSemaphore>
#include <QTextCodec>
#include <QThreadPool>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

std::atomic<qint64> g_pixelLimit {VAZevir::MaxPicturePixels};

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// A cut text's marker: random letters shared by all markers of one file, then the text's index
// in lower-case letters.
constexpr int MarkerPrefixLength = 16;
// Eight base-26 digits reach past the largest int, so no span index can outgrow the field. Index
// 27 is written "aaaaaabb".
constexpr int MarkerIndexLength = 8;
constexpr int MarkerLength = MarkerPrefixLength + MarkerIndexLength;

// The bytes of a text that may be cut: Base64 letters, and spaces, tabs and line feeds (a
// carriage return the XML reader would turn into a line feed).
const std::array<bool, 256> &cuttableBytes()
{
    // Built on first use, which may happen on several workers of cut() at once; the initialisation
    // of a local static makes the others wait for it.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t {};
        for (int c = 'A'; c <= 'Z'; ++c)
            t[size_t(c)] = true;
        for (int c = 'a'; c <= 'z'; ++c)
            t[size_t(c)] = true;
        for (int c = '0'; c <= '9'; ++c)
            t[size_t(c)] = true;
        for (char c : {'+', '/', '=', ' ', '\t', '\n'})
            t[size_t(uchar(c))] = true;
        return t;
    }();
    return table;
}

// Whether the run holds only cuttable bytes and at least one that is no white space (white
// space alone may stand where letters may not).
bool cuttable(const char *begin, int length)
{
    const std::array<bool, 256> &table = cuttableBytes();
    bool letter = false;
    for (int i = 0; i < length; ++i) {
        const uchar c = uchar(begin[i]);
        if (!table[c])
            return false;
        letter = letter || (c != ' ' && c != '\t' && c != '\n');
    }
    return letter;
}

// Whether the XML reader decodes the file as UTF-8: an XML declaration that names no encoding
// or names UTF-8, after an optional byte order mark.
bool declaresUtf8(const QByteArray &bytes)
{
    const int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 6) != "<?xml ")
        return false;
    const int end = bytes.indexOf("?>", start);
    // A declaration longer than 256 bytes counts as not UTF-8. A refusal costs speed only: cut()
    // then leaves the file as it is.
    if (end < 0 || end - start > 256)
        return false;
    const QByteArray declaration = bytes.mid(start, end - start).toLower();
    // Without a named encoding, XML means UTF-8. The match is literal, so spaces around the equals
    // sign also lead to a refusal.
    return !declaration.contains("encoding") || declaration.contains("encoding=\"utf-8\"")
        || declaration.contains("encoding='utf-8'");
}

} // namespace

int DrawingBounds::maxPayload()
{
    return VAZevir::MaxUncompressedSize;
}

int DrawingBounds::maxSide()
{
    return VAZevir::MaxPictureSide;
}

qint64 DrawingBounds::maxPixels()
{
    return g_pixelLimit.load();
}

void DrawingBounds::setPixelLimit(qint64 pixels)
{
    // A value outside 1 to the built-in maximum restores that maximum, so the limit can be lowered
    // but never raised or switched off.
    g_pixelLimit.store(
        pixels < 1 || pixels > VAZevir::MaxPicturePixels ? VAZevir::MaxPicturePixels : pixels);
}

bool DrawingBounds::sizeWithin(const QSize &size)
{
    // The product is taken in 64 bits, since two sides that each fit an int can multiply past it.
    return size.width() >= 1 && size.height() >= 1 && size.width() <= maxSide()
        && size.height() <= maxSide()
        && qint64(size.width()) * qint64(size.height()) <= maxPixels();
}

bool DrawingBounds::rectWithin(const QRect &rect)
{
    return rectWithin(rect.left(), rect.top(), rect.width(), rect.height());
}

bool DrawingBounds::rectWithin(qint64 left, qint64 top, qint64 width, qint64 height)
{
    // Corners within maxSide() of the origin keep every edge sum far from overflow.
    const qint64 side = maxSide();
    // The order of the tests matters: both sides are held to the maximum before they are
    // multiplied, so huge 64-bit arguments never reach the product.
    return width >= 1 && height >= 1 && width <= side && height <= side
        && width * height <= maxPixels() && left >= -side && top >= -side && left + width <= side
        && top + height <= side;
}

// State of one run, owned jointly by the ParallelWork and its helpers' closures. Items are claimed
// through next, and each finished item is flagged in done.
struct DrawingPayload::ParallelWork::Shared
{
    std::function<void(int)> work;
    int count = 0;
    // fetch_add gives each index to one thread only. The value goes past count once all items are
    // claimed, because every thread that finds nothing left has still taken a number.
    std::atomic<int> next {0};
    QSemaphore finished;
    std::unique_ptr<std::atomic<bool>[]> done;
    QMutex mutex;
    QWaitCondition changed;

    void run(int i)
    {
        work(i);
        // The item runs outside the lock; only its flag is set inside. Without the lock, a waiter
        // in waitFor() could read the flag as unset, miss this wake-up and then sleep.
        QMutexLocker lock(&mutex);
        done[size_t(i)].store(true);
        changed.wakeAll();
    }

    void drain()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            run(i);
    }
};

DrawingPayload::ParallelWork::~ParallelWork()
{
    // The work may refer to things owned by the caller, so destruction finishes the remaining
    // items rather than dropping them.
    wait();
}

void DrawingPayload::ParallelWork::start(int count, std::function<void(int)> work, bool eachAwaited)
{
    // An earlier run is completed first, since its shared state and runnables are about to be
    // replaced.
    wait();
    if (count <= 0)
        return;
    m_shared = std::make_shared<Shared>();
    m_shared->work = std::move(work);
    m_shared->count = count;
    m_shared->done.reset(new std::atomic<bool>[size_t(count)]);
    // The array's elements start without a defined value, so each flag is cleared before a helper
    // can see it.
    for (int i = 0; i < count; ++i)
        m_shared->done[size_t(i)].store(false);
    QThreadPool *pool = QThreadPool::globalInstance();
    // The caller works too, in wait(), so one helper fewer than items is enough unless eachAwaited
    // is set. Five items on an eight-thread pool get four helpers, or five with eachAwaited; a
    // single item gets none and runs on the waiting thread.
    const int helpers
        = qBound(0, qMin(eachAwaited ? count : count - 1, pool->maxThreadCount()), 64);
    const std::shared_ptr<Shared> shared = m_shared;
    for (int h = 0; h < helpers; ++h) {
        QRunnable *runnable = QRunnable::create([shared]() {
            shared->drain();
            shared->finished.release();
        });
        // The pool must not delete the runnables: wait() still needs the pointers to take them
        // back and deletes them itself.
        runnable->setAutoDelete(false);
        m_runnables << runnable;
        pool->start(runnable);
    }
}

void DrawingPayload::ParallelWork::wait()
{
    if (!m_shared)
        return;
    // The caller takes all unclaimed items itself, so the run completes even when the pool is full
    // or when wait() is called from a pool thread.
    m_shared->drain();
    // Helpers the pool has not started yet are not waited for: the work is done already.
    QThreadPool *pool = QThreadPool::globalInstance();
    int running = 0;
    for (QRunnable *runnable : qAsConst(m_runnables)) {
        // A runnable that can't be taken back has started or already ended, and releases the
        // semaphore once. Counting these gives the exact number to acquire.
        if (!pool->tryTake(runnable))
            ++running;
    }
    m_shared->finished.acquire(running);
    qDeleteAll(m_runnables);
    m_runnables.clear();
    m_shared.reset();
}

void DrawingPayload::ParallelWork::waitFor(int index)
{
    // -1 waits for ever.
    waitFor(index, -1);
}

bool DrawingPayload::ParallelWork::waitFor(int index, int milliseconds)
{
    if (!m_shared || index < 0 || index >= m_shared->count)
        return true;
    Shared &shared = *m_shared;
    // The deadline limits only the sleep below. An item picked up here runs to its end, even if
    // that takes longer than the given time.
    QDeadlineTimer deadline(milliseconds);
    while (!shared.done[size_t(index)].load()) {
        // Instead of idling, the caller runs unclaimed items, not necessarily the one asked for.
        // That index is thus claimed sooner or later even if no helper ever starts.
        const int i = shared.next.fetch_add(1);
        if (i < shared.count) {
            shared.run(i);
            continue;
        }
        QMutexLocker lock(&shared.mutex);
        // All items are claimed by now, so another thread is running this one. A wake-up may
        // belong to a different item, hence the flag is tested again each time.
        while (!shared.done[size_t(index)].load()) {
            if (!shared.changed.wait(&shared.mutex, deadline))
                return shared.done[size_t(index)].load();
        }
    }
    return true;
}

// Returns only when all items are done, so the work may capture the caller's locals by reference.
// Items run in no fixed order and must not depend on each other.
void DrawingPayload::runInParallel(int count, const std::function<void(int)> &work)
{
    ParallelWork run;
    run.start(count, work);
    run.wait();
}

QByteArray DrawingPayload::encodePng(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave some bytes in the buffer; an empty array is returned instead of a
    // partial PNG.
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

bool DrawingPayload::decodePng(const QByteArray &png, QImage &out)
{
    // Cleared first, so that a failure leaves a null image and not the caller's earlier one.
    out = QImage();
    if (!png.startsWith(PngSignature))
        return false;
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImage image;
    if (!VAZevir::readPicture(buffer, QStringLiteral("embedded layer picture"), image, nullptr,
            DrawingBounds::maxPixels())
        || !DrawingBounds::sizeWithin(image.size()))
        return false;
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !out.isNull();
}

QByteArray DrawingPayload::filePayload(const QByteArray &png)
{
    return qCompress(png, -1).toBase64();
}

QByteArray DrawingPayload::decodeBase64(const QByteArray &text)
{
    // The value of each character of the alphabet; 64 for every other byte.
    static const std::array<uchar, 256> values = [] {
        std::array<uchar, 256> v {};
        v.fill(64);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            v[size_t(uchar(alphabet[i]))] = uchar(i);
        return v;
    }();
    // Letters carry six bits each, so n characters give at most n * 3 / 4 bytes. The product is
    // 64-bit because three times a large text passes the int range; skipped characters leave slack
    // that truncate() removes.
    QByteArray out(int((qint64(text.size()) * 3) / 4), Qt::Uninitialized);
    auto *to = reinterpret_cast<uchar *>(out.data());
    const auto *from = reinterpret_cast<const uchar *>(text.constData());
    const auto *end = from + text.size();
    // Every character of the alphabet adds six bits; a byte is out as soon as eight are in.
    quint32 bits = 0;
    int count = 0;
    while (from < end) {
        // Four letters at once, possible only with no bits pending. "TWFu" has the values 19, 22,
        // 5, 46, which join to 0x4D616E, the bytes "Man".
        if (count == 0 && end - from >= 4) {
            const quint32 a = values[from[0]], b = values[from[1]], c = values[from[2]],
                          d = values[from[3]];
            // Valid values use the low six bits, so the combined value reaches 64 exactly when one
            // of the four is not a letter.
            if ((a | b | c | d) < 64) {
                const quint32 group = (a << 18) | (b << 12) | (c << 6) | d;
                to[0] = uchar(group >> 16);
                to[1] = uchar(group >> 8);
                to[2] = uchar(group);
                to += 3;
                from += 4;
                continue;
            }
        }
        const quint32 value = values[*from++];
        // White space, padding and foreign bytes are passed over and do not end the text.
        if (value >= 64)
            continue;
        bits = (bits << 6) | value;
        count += 6;
        // Pending bits go 6, 4, 2, 0 over four letters, after which the fast path can resume. For
        // "TQ==" the twelve bits give one byte, 0x4D, and the four left over are dropped.
        if (count >= 8) {
            count -= 8;
            *to++ = uchar(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    out.truncate(int(to - reinterpret_cast<uchar *>(out.data())));
    return out;
}

bool DrawingPayload::pngFromFilePayload(const QByteArray &base64, QByteArray &png)
{
    bool ok = false;
    png = VAZevir::uncompressBounded(decodeBase64(base64), DrawingBounds::maxPayload(), &ok);
    return ok;
}

bool DrawingPayload::PayloadCut::read(QIODevice *device)
{
    m_raw.clear();
    m_xml.clear();
    m_marker.clear();
    m_spans.clear();
    // Sequential devices are refused because the size check needs a known length and position.
    if (!device || !device->isReadable() || device->isSequential()
        || device->size() - device->pos() > MaxFileSize)
        return false;
    // A buffer's bytes are shared rather than copied; the device is read to its end all the same.
    auto *buffer = qobject_cast<QBuffer *>(device);
    if (buffer && buffer->pos() == 0 && !buffer->isTransactionStarted()) {
        m_raw = buffer->data();
        buffer->seek(buffer->size());
    } else {
        m_raw = device->readAll();
    }
    cut();
    return true;
}

void DrawingPayload::PayloadCut::cut()
{
    // The uncut file is the default: each early return below leaves it with an empty marker, which
    // expand() takes as nothing to put back.
    m_xml = m_raw;
    if (!declaresUtf8(m_raw))
        return;
    // Runs between a ">" and the next "<" (in UTF-8 both bytes stand only for themselves).
    QVector<QPair<int, int>> runs;
    const char *data = m_raw.constData();
    const char *end = data + m_raw.size();
    const char *at = data;
    while (at < end) {
        const auto *close = static_cast<const char *>(std::memchr(at, '>', size_t(end - at)));
        if (!close)
            break;
        const char *begin = close + 1;
        const auto *open = static_cast<const char *>(std::memchr(begin, '<', size_t(end - begin)));
        if (!open)
            break;
        if (open - begin >= MinCutLength)
            runs << qMakePair(int(begin - data), int(open - begin));
        // Goes on from the "<" itself, so that the next ">" found is the one closing that tag.
        at = open;
    }
    if (runs.isEmpty())
        return;
    // One char per run, so that workers write to separate elements and need no lock.
    QVector<char> accepted(runs.size(), 0);
    runInParallel(runs.size(), [&runs, &accepted, data](int i) {
        accepted[i] = cuttable(data + runs.at(i).first, runs.at(i).second) ? 1 : 0;
    });
    for (int i = 0; i < runs.size(); ++i) {
        if (accepted.at(i))
            m_spans << runs.at(i);
    }
    if (m_spans.isEmpty())
        return;

    // A prefix that occurs nowhere but in the markers; a few tries, else nothing is cut.
    for (int attempt = 0; attempt < 4; ++attempt) {
        QByteArray prefix(MarkerPrefixLength, 'A');
        for (char &c : prefix) {
            const int letter = int(QRandomGenerator::global()->bounded(52));
            c = char(letter < 26 ? 'A' + letter : 'a' + letter - 26);
        }
        QByteArray xml;
        int from = 0;
        for (int i = 0; i < m_spans.size(); ++i) {
            xml.append(data + from, m_spans.at(i).first - from);
            xml.append(prefix);
            QByteArray index(MarkerIndexLength, 'a');
            // The index is written from its last digit backwards and padded with "a", so that
            // expand() can rely on a fixed length.
            for (int k = MarkerIndexLength - 1, rest = i; k >= 0; --k, rest /= 26)
                index[k] = char('a' + rest % 26);
            xml.append(index);
            from = m_spans.at(i).first + m_spans.at(i).second;
        }
        xml.append(data + from, m_raw.size() - from);
        int occurrences = 0;
        // Stepping by one also counts overlapping finds. Any number other than one per span means
        // that the prefix occurs in the file's own text, and a new one is drawn.
        for (int found = xml.indexOf(prefix); found >= 0; found = xml.indexOf(prefix, found + 1))
            ++occurrences;
        if (occurrences != m_spans.size())
            continue;
        // Incorrectly encoded content is reported where the reader meets it, which depends on
        // how much it decodes at once: such a file is read as it stands.
        QScopedPointer<QTextDecoder> decoder(QTextCodec::codecForName("UTF-8")->makeDecoder());
        decoder->toUnicode(xml);
        // Another prefix would not mend the encoding, so the tries end here. The removed spans are
        // plain ASCII, so checking the shortened text misses no failure.
        if (decoder->hasFailure())
            break;
        m_marker = prefix;
        m_xml = xml;
        return;
    }
    // No prefix was accepted; the spans go, and the document stays uncut.
    m_spans.clear();
}

bool DrawingPayload::PayloadCut::expand(
    const QStringRef &chunk, qint64 limit, QByteArray &out) const
{
    out.clear();
    // Nothing was cut, or the chunk is too short for a marker, so it is ordinary text.
    if (m_marker.isEmpty() || chunk.size() < MarkerLength) {
        if (chunk.size() > limit)
            return false;
        out = chunk.toLatin1();
        return true;
    }
    const QLatin1String prefix(m_marker.constData(), m_marker.size());
    QVector<QPair<int, int>> found;
    qint64 size = chunk.size();
    for (int at = chunk.indexOf(prefix); at >= 0 && at + MarkerLength <= chunk.size();
         at = chunk.indexOf(prefix, at + 1)) {
        int index = 0;
        bool ok = true;
        for (int k = 0; k < MarkerIndexLength && ok; ++k) {
            const ushort c = chunk.at(at + MarkerPrefixLength + k).unicode();
            ok = c >= 'a' && c <= 'z';
            index = index * 26 + (c - 'a');
        }
        // A prefix without a valid index stays in the chunk as ordinary text.
        if (!ok || index < 0 || index >= m_spans.size())
            continue;
        found << qMakePair(at, index);
        // The full size is summed before anything is copied: a lone 24-letter marker for a
        // 5000-byte span gives 24 + 5000 - 24 = 5000. A chunk over the limit is thus refused
        // without allocating its text.
        size += m_spans.at(index).second - MarkerLength;
        // Together with the loop's own + 1, this moves the search just past the marker.
        at += MarkerLength - 1;
    }
    if (size > limit)
        return false;
    if (found.size() == 1 && chunk.size() == MarkerLength) {
        // The common case, a whole text: the file's own bytes, not copied.
        const QPair<int, int> &span = m_spans.at(found.first().second);
        // The result borrows from m_raw: it is valid only until the next read() or the end of this
        // object, and no zero byte follows it.
        out = QByteArray::fromRawData(m_raw.constData() + span.first, span.second);
        return true;
    }
    out.reserve(int(size));
    int from = 0;
    // Text between markers is kept in its place, so a chunk mixing markers and ordinary text comes
    // out in file order.
    for (const QPair<int, int> &marker : qAsConst(found)) {
        out.append(chunk.mid(from, marker.first - from).toLatin1());
        const QPair<int, int> &span = m_spans.at(marker.second);
        out.append(m_raw.constData() + span.first, span.second);
        from = marker.first + MarkerLength;
    }
    out.append(chunk.mid(from).toLatin1());
    return true;
}
