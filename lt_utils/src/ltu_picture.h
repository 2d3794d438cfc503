#pragma once

// Reading pictures that come from outside the program (files named in scenes and settings,
// bytes embedded in scenes, skin pictures). The picture's format and size are taken from its
// header first, and a picture is decoded only when both are acceptable, so that a small file
// cannot make the decoder allocate gigabytes or run a decoder nobody needs.

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QByteArray;
class QIODevice;
class QImage;
QT_END_NAMESPACE

namespace VAZevir {

// The largest picture read: at most this many pixels on either side...
constexpr int MaxPictureSide = 16384;
// ...and at most this many pixels in all (1 GiB as 32-bit pixels).
constexpr qint64 MaxPicturePixels = qint64(1) << 28;

// Reads the picture held by device (open for reading, or openable by QImageReader) into out.
// Accepted are PNG, JPEG, BMP and GIF, told by the content (not by a file name's suffix). Refused,
// with nothing decoded, is a picture of another or no known format, whose size the header does
// not tell, or whose size exceeds MaxPictureSide on a side or MaxPicturePixels in all; refused
// too is one that fails to decode. A refusal logs a warning naming nameForMessages, puts the
// reason into *error when error is given, leaves out as it was and answers false. maxPixels may
// only lower the bound in all (a fuzz run keeps its inputs quick with it).
bool readPicture(QIODevice &device, const QString &nameForMessages, QImage &out,
    QString *error = nullptr, qint64 maxPixels = MaxPicturePixels);

// readPicture accepting the formats named in acceptedFormats (as QImageReader names them, lower
// case) in place of the four above; everything else is checked the same way.
bool readPicture(QIODevice &device, const QString &nameForMessages, QImage &out,
    const QList<QByteArray> &acceptedFormats, QString *error = nullptr,
    qint64 maxPixels = MaxPicturePixels);

// The checks of readPicture up to the decoding: the size of the picture held by device as its
// header tells it, without decoding a pixel. Answers false (with the reason in *error and a
// warning naming nameForMessages) where readPicture would refuse before decoding; a picture that
// passes may still fail to decode. out is set only on success.
bool readPictureSize(QIODevice &device, const QString &nameForMessages, QSize &out,
    const QList<QByteArray> &acceptedFormats, QString *error = nullptr,
    qint64 maxPixels = MaxPicturePixels);

// The four formats readPicture accepts without a list of its own.
QList<QByteArray> defaultPictureFormats();

// readPicture of the file fileName (named so in messages); a file that cannot be opened is
// refused the same way.
bool readPictureFile(const QString &fileName, QImage &out, QString *error = nullptr);

// readPicture of bytes embedded in a document (named "embedded picture" in messages).
bool readPictureData(const QByteArray &bytes, QImage &out, QString *error = nullptr);

} // namespace VAZevir
