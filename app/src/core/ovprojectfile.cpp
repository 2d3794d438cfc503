// The project file format: encoding, writing, and the checked road back from the bytes on disk to
// a parsed document.

#include "ovprojectfile.h"

#include "ltu_domtext.h"
#include "ltu_params_xml.h"
#include "ltu_savefile.h"
#include "ltu_xmlcheck.h"

#include <QDomDocument>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QTextStream>
#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace OVProjectFile {

const int MaxProjectSize = VAZevir::MaxUncompressedSize;

namespace {

// Text indent of the stored document, per level.
constexpr int documentIndent = 4;
// The frame of the compressed form: the length prefix and the length of the text.
constexpr int frameSize = 8;
// How many leading bytes tell plain text from the compressed form.
constexpr int leadingSize = 10;
// The piece size of reading a file.
constexpr qint64 readPieceSize = 64 * 1024;
// The room the compressor's output grows by, and the least room left in a block that it is given.
constexpr int compressPieceSize = 256 * 1024;
constexpr int minimumCompressRoom = 4 * 1024;

void setError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

Encoding encodingFromSettings()
{
    const bool plain
        = QSettings().value(QStringLiteral("General::DontCompressProjectFiles"), false).toBool();
    return plain ? Plain : Compressed;
}

QByteArray documentText(const QDomDocument &document)
{
    QByteArray text;
    documentText(document, &text);
    return text;
}

void documentText(const QDomDocument &document, QByteArray *text)
{
    // Emptied, not freed: a reserved block stays.
    text->resize(0);
    if (VAZevir::appendDocumentText(document, documentIndent, *text))
        return;
    // The document's own encoding: UTF-8, as it carries no XML declaration.
    QTextStream stream(text, QIODevice::WriteOnly);
    document.save(stream, documentIndent);
    stream.flush();
}

QByteArray encode(const QByteArray &xmlText, Encoding encoding)
{
    QByteArray bytes;
    encode(xmlText, encoding, &bytes);
    return bytes;
}

bool encode(const QByteArray &xmlText, Encoding encoding, QByteArray *bytes, QString *errorText,
    int maxSize)
{
    if (xmlText.size() > maxSize) {
        bytes->clear();
        setError(errorText,
            QStringLiteral("The project's text is larger (%1 bytes) than a project may be (%2 "
                           "bytes): it would not open again.")
                .arg(xmlText.size())
                .arg(maxSize));
        return false;
    }
    if (encoding == Plain) {
        *bytes = xmlText;
        return true;
    }
    // qCompress's block at level -1 (one zlib stream at the default settings, the text's length
    // in front; the empty text's block is the length alone) behind the byte array's length, made
    // in pieces into the given block instead of a copy of the text's size.
    bytes->resize(frameSize);
    if (!xmlText.isEmpty()) {
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        int status = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        if (status == Z_OK) {
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(xmlText.constData()));
            stream.avail_in = uInt(xmlText.size());
            while (status == Z_OK) {
                // The room the block has left, once it is worth a call; then a piece more.
                const int at = bytes->size();
                int room = bytes->capacity() - at;
                if (room < minimumCompressRoom)
                    room = compressPieceSize;
                bytes->resize(at + room);
                stream.next_out = reinterpret_cast<Bytef *>(bytes->data() + at);
                stream.avail_out = uInt(room);
                status = deflate(&stream, Z_FINISH);
                bytes->resize(at + room - int(stream.avail_out));
            }
            deflateEnd(&stream);
        }
        if (status != Z_STREAM_END) {
            bytes->clear();
            setError(errorText,
                QStringLiteral("The project could not be compressed (%1).")
                    .arg(QString::fromLatin1(zError(status))));
            return false;
        }
    }
    qToBigEndian<quint32>(quint32(bytes->size() - 4), bytes->data());
    qToBigEndian<quint32>(quint32(xmlText.size()), bytes->data() + 4);
    return true;
}

bool write(const QString &fileName, const QByteArray &bytes, QString *errorText)
{
    return VAZevir::writeFileAtomically(fileName, bytes, errorText);
}

bool isPlainText(const QByteArray &leadingBytes)
{
    return leadingBytes.left(leadingSize).toLower().startsWith("<!doctype");
}

bool decode(const QByteArray &fileBytes, QByteArray *xmlText, QString *errorText, int maxSize)
{
    QByteArray text;
    if (isPlainText(fileBytes)) {
        // Held to the bound of an inflated text: the reader behind makes a document of it.
        if (fileBytes.size() > maxSize) {
            setError(errorText,
                QStringLiteral("The project text is larger (%1 bytes) than a project may be (%2 "
                               "bytes).")
                    .arg(fileBytes.size())
                    .arg(maxSize));
            return false;
        }
        text = fileBytes;
    } else {
        if (fileBytes.size() < frameSize) {
            setError(errorText,
                QStringLiteral("The file is too short (%1 bytes) to hold a compressed project.")
                    .arg(fileBytes.size()));
            return false;
        }
        const quint32 prefix = qFromBigEndian<quint32>(fileBytes.constData());
        if (qint64(prefix) != qint64(fileBytes.size()) - 4) {
            setError(errorText,
                QStringLiteral("The file is damaged: its length field says %1 bytes follow, but "
                               "%2 do.")
                    .arg(prefix)
                    .arg(fileBytes.size() - 4));
            return false;
        }
        bool inflated = false;
        text = VAZevir::uncompressBounded(fileBytes.mid(4), maxSize, &inflated);
        if (!inflated) {
            setError(errorText,
                QStringLiteral("The compressed project is damaged or would be larger than %1 "
                               "bytes.")
                    .arg(maxSize));
            return false;
        }
    }
    if (text.isEmpty()) {
        setError(errorText, QStringLiteral("The project is empty."));
        return false;
    }
    if (xmlText)
        *xmlText = text;
    return true;
}

bool parse(const QByteArray &xmlText, QDomDocument *document, QString *errorText)
{
    QDomDocument parsed;
    QString reason;
    if (!VAZevir::readOutsideXml(parsed, xmlText, QStringLiteral("a project"), &reason)) {
        setError(errorText, QStringLiteral("The project text was not read: %1.").arg(reason));
        return false;
    }
    const QString rootName = parsed.documentElement().tagName();
    if (rootName != QLatin1String("graph")) {
        setError(errorText,
            QStringLiteral("The document is not a node graph (its root element is \"%1\").")
                .arg(rootName));
        return false;
    }
    if (document)
        *document = parsed;
    return true;
}

bool readFile(const QString &fileName, QByteArray *fileBytes, QString *errorText, int maxSize)
{
    if (fileBytes)
        fileBytes->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(errorText, file.errorString());
        return false;
    }
    if (file.size() > maxSize) {
        setError(errorText,
            QStringLiteral("The file is larger (%1 bytes) than a project may be (%2 bytes).")
                .arg(file.size())
                .arg(maxSize));
        return false;
    }
    // Read in pieces up to the cap: a device that reports no size (a pipe, a device file) is
    // still refused once it goes beyond the cap, and nothing larger is ever allocated.
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = file.read(readPieceSize);
        if (piece.isEmpty())
            break;
        if (qint64(bytes.size()) + piece.size() > maxSize) {
            setError(errorText,
                QStringLiteral("The file is larger than a project may be (%1 bytes).")
                    .arg(maxSize));
            return false;
        }
        bytes.append(piece);
    }
    if (file.error() != QFileDevice::NoError) {
        setError(errorText, file.errorString());
        return false;
    }
    file.close();
    if (fileBytes)
        *fileBytes = bytes;
    return true;
}

bool read(const QString &fileName, QDomDocument *document, QString *errorText, int maxSize)
{
    QByteArray bytes;
    if (!readFile(fileName, &bytes, errorText, maxSize))
        return false;
    QByteArray text;
    if (!decode(bytes, &text, errorText, maxSize))
        return false;
    return parse(text, document, errorText);
}

} // namespace OVProjectFile
