#pragma once

// The paint editor's road to raster image files: which formats exist (with their suffixes,
// labels and whether they can be written), what layers a file holds, how large its picture is
// and at what resolution, and how to write a picture. It sits on Qt's image input and output;
// every read goes through the guarded picture reader (VAZevir::readPicture), given the names of
// the format table, so a file of another format, one whose header tells no size, or one beyond
// VAZevir::MaxPictureSide or VAZevir::MaxPicturePixels reads as unreadable and nothing of it is
// decoded. Writes are encoded in memory first and replace the file whole or not at all.
//
// The import tool and each export dialog hold one adapter by value; it keeps no file open and
// caches nothing but the size of the last read. GUI thread only; never shared between threads.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class GflAdapter : public QObject
{
    Q_OBJECT

public:
    // One format of the table. For every format the adapter builds, name, suffix and
    // description carry the same text, the name the image input reports.
    struct Format
    {
        Format() = default;
        Format(const QString &formatName, const QString &formatSuffix,
            const QString &formatDescription, bool canWrite)
            : name(formatName)
            , suffix(formatSuffix)
            , description(formatDescription)
            , writable(canWrite)
        { }

        QString name; // handed back to writeImage
        QString suffix; // file-name suffix without the dot
        QString description; // label in file-dialog filters
        bool writable = false; // the image writer handles the format
    };

    // One layer of a file: the rectangle it covers on the file's canvas and its pixels.
    using Layers = QList<QPair<QRect, QImage>>;
    // A filter operation: a picture and one integer in, the filtered picture out.
    using FilterOperation = QImage (GflAdapter::*)(const QImage &, int);

    explicit GflAdapter(QObject *parent = nullptr);

    // The format table, built anew on each call: every format the image reader offers, in its
    // order, writable when the writer offers the same name, then ("pdf", "pdf", "pdf", writable)
    // always (twice "pdf" when the reader lists it).
    QList<Format> supportedFormats() const;
    // The suffix of every entry of supportedFormats, in the same order, duplicates included.
    QStringList supportedFormatsSuffixes() const;

    // The file as layers: one pair ((0, 0, width, height), picture) for a readable file (its first
    // picture), none for anything else. format is a hint callers leave empty; the content decides.
    // The read size becomes the picture's size, 0 x 0 when nothing was read.
    Layers readImage(const QString &path, const QByteArray &format = QByteArray());
    // Encodes image in the named format (empty: by the path's suffix) at quality (-1: the
    // format's default) and replaces the file by it. Answers whether it wrote; on failure the old
    // file stays as it was and errorString() tells why.
    bool writeImage(const QImage &image, const QString &path, QString format, int quality = -1);
    // The picture's size as the file's header tells it, under the bounds of readImage; 0 x 0 for a
    // file readImage would refuse.
    QSize checkSize(const QString &path);
    // The resolution in dots per inch (the mean of both axes, rounded), decoded under the bounds
    // of readImage; 72 for a file that does not read. 0 is possible for a file stating under half
    // a dot per inch (callers then use 96).
    int dpi(const QString &path) const;
    // The same for a picture read already.
    static int dpiOf(const QImage &picture);
    // The size of the picture of the last readImage: invalid (-1 x -1) before the first.
    QSize readSize() const { return m_readSize; }
    // Why the last readImage, checkSize or writeImage failed; empty after a success.
    QString errorString() const { return m_error; }

    // A transparent size picture (ARGB32 premultiplied) with layer drawn unscaled at offset,
    // clipped to the canvas.
    static QImage fixPsdLayer(const QSize &size, const QImage &layer, const QPoint &offset);

    // The names of the formats read: those of the table, as the picture reader takes them.
    QList<QByteArray> readableFormats() const;

    // The filter operations of the filter packs: each takes a picture and one integer and answers
    // a new picture of the same size and format (ARGB32 or ARGB32 premultiplied; other formats
    // come back as ARGB32 premultiplied) whose every pixel keeps the source's alpha. The colours
    // are worked on unpremultiplied. A null picture gives a null picture.
    //
    // The classic sepia tone (the weights 0.393 0.769 0.189 / 0.349 0.686 0.168 / 0.272 0.534
    // 0.131, each channel capped at 255, truncated); the integer is not used.
    QImage sepia(const QImage &image, int unused);
    // Relief under light from the top left: the 3 x 3 kernel -2 -1 0 / -1 1 1 / 0 1 2 on each
    // colour channel, the edge pixels repeated outward, capped to 0..255; the integer is not used.
    QImage emboss(const QImage &image, int unused);
    // levels tones per colour channel (2 to 256, a value outside is taken as the nearer bound):
    // the channel value v becomes round(round(v (levels - 1) / 255) 255 / (levels - 1)).
    QImage posterize(const QImage &image, int levels);
    // Each colour channel the mean over the (2 radius + 1) square around the pixel, the edge
    // pixels repeated outward, rounded to the nearest; radius below 1 gives a copy, above 200 is
    // taken as 200.
    QImage boxBlur(const QImage &image, int radius);
    // The posterize table: entry v is what posterize makes of the channel value v.
    static QVector<uchar> posterizeTable(int levels);

signals:
    // Progress of a read, 0 to 100. This adapter decodes in one step and emits nothing.
    void progress(int percent);

private:
    QSize m_readSize;
    QString m_error;
};
