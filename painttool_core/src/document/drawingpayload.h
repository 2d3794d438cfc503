#pragma once

// The bounds and payload coding of the two stored forms of a paint document: the drawing file
// ("khd") and the "layers" element inside a scene file. Both come from outside the program, so
// every number read is held to the bounds below before anything is allocated for it, and every
// picture goes through the guarded picture reader. The encodes and decodes of a document's
// layers run on the global thread pool; the calls return when all are done.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringRef>
#include <QVector>

#include <functional>
#include <memory>

class QIODevice;
class QRunnable;

namespace DrawingBounds {

// At most this many layers in one document read.
constexpr int MaxLayers = 1024;
// The largest text of one payload, and the largest payload once inflated.
int maxPayload();
// Sides of a document or of a layer's content: 1 to maxSide() each...
int maxSide();
// ...and at most maxPixels() in all.
qint64 maxPixels();
// Lowers the pixel bound of every later read in this process (fuzz runs keep their inputs quick
// with it); a value above the built-in bound, or below 1, puts the built-in bound back.
void setPixelLimit(qint64 pixels);

// A size of 1..maxSide() on each side and at most maxPixels() in all.
bool sizeWithin(const QSize &size);
// A rectangle of a size within the bounds whose corners lie at most maxSide() from the origin.
bool rectWithin(const QRect &rect);
// The same for a rectangle given by numbers read, before any QRect is made of them.
bool rectWithin(qint64 left, qint64 top, qint64 width, qint64 height);

} // namespace DrawingBounds

namespace DrawingPayload {

// Runs work(0) .. work(count - 1), on the global thread pool and on the calling thread, and
// returns when every one has run. Work items must not touch the GUI.
void runInParallel(int count, const std::function<void(int)> &work);

// The same started now and finished later: the pool's threads begin at once, and wait() (or the
// destructor) runs what they have not taken on the calling thread and returns when all is done.
class ParallelWork
{
public:
    ParallelWork() = default;
    ParallelWork(const ParallelWork &) = delete;
    ParallelWork &operator=(const ParallelWork &) = delete;
    ~ParallelWork();

    // Only when nothing is running. With eachAwaited, the pool takes every item, so that the
    // caller is free to use each result as waitFor() hands it over.
    void start(int count, std::function<void(int)> work, bool eachAwaited = false);
    void wait();
    // Returns when item index has run (running items in order on the calling thread while none
    // of the pool's threads has taken it).
    void waitFor(int index);
    // The same for at most milliseconds (-1: for ever): true when item index has run. An item
    // the calling thread takes up is run to its end, however long it takes.
    bool waitFor(int index, int milliseconds);
    bool running() const { return m_shared != nullptr; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QList<QRunnable *> m_runnables;
};

// The PNG bytes of image (empty for a null image or a failed encode).
QByteArray encodePng(const QImage &image);
// The PNG bytes decoded within the bounds; false, with out left null, for anything else (not a
// PNG, damaged, too large).
bool decodePng(const QByteArray &png, QImage &out);

// The bytes of Base64 text exactly as QByteArray::fromBase64 gives them (characters outside the
// alphabet, "=" among them, are passed over), decoded four characters at a time.
QByteArray decodeBase64(const QByteArray &text);

// Drawing file payload: Base64 of qCompress(png, -1); and back, with the inflated size bounded.
QByteArray filePayload(const QByteArray &png);
bool pngFromFilePayload(const QByteArray &base64, QByteArray &png);

// The long payload texts of a drawing file, taken out of its XML before the XML is parsed, so
// that the XML reader neither decodes nor copies them. A text is taken only where the XML reader
// would give it unchanged: a run of Base64 letters, spaces, tabs and line feeds between a ">" and
// the next "<" of a UTF-8 file. It is replaced by a marker of letters that occurs nowhere else in
// the file; expand() puts the texts back into the character data the reader gives. Everything
// else (the structure, errors and their places) the reader sees as in the file itself.
class PayloadCut
{
public:
    // Files read whole for cutting reach at most this size; larger ones are read as they stand.
    static constexpr qint64 MaxFileSize = qint64(1) << 30;
    // Shorter runs stay in the XML.
    static constexpr int MinCutLength = 1024;

    // Reads what is left of the device when it is a readable random-access device within
    // MaxFileSize; false, with nothing read, for any other device.
    bool read(QIODevice *device);
    // The bytes for the XML reader: the file with its long payload texts taken out, or the file
    // as it is when nothing could be taken (not UTF-8, incorrectly encoded content, no runs).
    const QByteArray &xml() const { return m_xml; }
    int cutCount() const { return m_spans.size(); }
    // The Latin-1 bytes of one piece of character data from xml(), with the texts put back; false
    // (out left empty) when they would be more than limit bytes.
    bool expand(const QStringRef &chunk, qint64 limit, QByteArray &out) const;

private:
    void cut();

    // The file as read; the texts taken out refer to it.
    QByteArray m_raw;
    QByteArray m_xml;
    QByteArray m_marker;
    QVector<QPair<int, int>> m_spans;
};

} // namespace DrawingPayload
