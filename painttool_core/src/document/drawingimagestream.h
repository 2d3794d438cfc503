#pragma once

// The "image" payload of the drawing file made straight from a layer's pixels: the Base64 text of
// qCompress(png, -1), that is of the PNG's 4-byte big-endian length followed by one zlib stream of
// the PNG, the PNG holding one zlib stream of its filtered rows (8-bit RGBA, adaptive filters).
//
// The picture is cut into bands of rows that encode independently and side by side: each band's
// rows are unpremultiplied and filtered one at a time, compressed as a run of deflate blocks that
// ends on a byte boundary (a sync flush), put into an IDAT chunk of their own, and that chunk is
// compressed for the outer block the same way. The runs of all bands, between a small head (the
// PNG signature, IHDR and the zlib header) and a small tail (the Adler-32 checks and IEND), make
// the two zlib streams whole; the checks of the bands combine without the data. No copy of the
// picture is made and no PNG is held whole: a band keeps only its compressed run until the text is
// written, and the text is made as it is handed out.
//
// Use: start() on the owning thread, then encodeBand() once for every band, on any threads in any
// order (bands share nothing), then finish() once every band is done. The picture is only read
// (it may be shared with the layer that owns it). No locks.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DrawingImageStream
{
public:
    // The zlib level of the PNG's own image data (that of Qt's PNG writer at its default
    // quality, with libpng's filtered strategy) and of the qCompress block around the PNG
    // (qCompress level -1, zlib's default 6).
    static constexpr int PngLevel = 6;
    static constexpr int BlockLevel = 6;
    // Rows of one band (fewer in the last); at least this many bytes of filtered rows in a band,
    // so that narrow pictures do not make many tiny runs.
    static constexpr int BandRows = 64;
    static constexpr int MinBandBytes = 1 << 20;

    DrawingImageStream();
    ~DrawingImageStream();
    DrawingImageStream(const DrawingImageStream &) = delete;
    DrawingImageStream &operator=(const DrawingImageStream &) = delete;

    // Takes the picture (any format; Format_ARGB32_Premultiplied, the layers' own, is read in
    // place, others are converted once here) and the largest PNG and text a read accepts, and
    // cuts it into bands. False, with errorText(), for a null picture.
    bool start(const QImage &image, qint64 limit);
    int bandCount() const { return int(m_bands.size()); }
    // Rows of the picture; each band adds its rows to rowsDone as it filters them.
    int rowCount() const { return m_image.height(); }

    // Encodes one band. stop, when given and set, ends it early with false. Any thread.
    bool encodeBand(
        int band, std::atomic<qint64> *rowsDone = nullptr, const std::atomic<bool> *stop = nullptr);

    // After every band: hands the payload text to sink in pieces, in order, and lets go of the
    // bands. False, with errorText(), when a band failed or was not encoded, when the PNG or the
    // text would pass the limit (then sink is never called), and when sink answers false.
    bool finish(const std::function<bool(const char *letters, int count)> &sink);

    // start(), every band on this thread and finish() into text(); false as those are.
    bool encode(const QImage &image, qint64 limit, std::atomic<qint64> *rowsDone = nullptr,
        const std::atomic<bool> *stop = nullptr);
    // The text of the last encode(); empty otherwise.
    const QByteArray &text() const { return m_text; }
    QString errorText() const;
    // Lets go of the text and the bands.
    void clear();

private:
    struct Band;

    QImage m_image;
    qint64 m_limit = 0;
    int m_bandRows = BandRows;
    std::vector<std::unique_ptr<Band>> m_bands;
    QByteArray m_text;
    QString m_error;
};
