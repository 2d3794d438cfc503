/*
 * Writes parameters and their containers as XML and reads them back, together with the number
 * text, Base64 and zlib forms this needs. ParameterContainer::storeState and loadState walk the
 * lists; Parameter::store and load handle the shared attributes and call each type's storeSpecific
 * or loadSpecific with the parameter's lock held. Large bytes travel in separate "data" elements
 * behind the parameter lists, because an image must have read its geometry before its pixels can
 * be accepted. Outside a container, createParameter rebuilds a single parameter from the extra
 * attributes that store adds in that case.
 */
#include "ltu_params_xml.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_color.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QSet>
#include <QWriteLocker>

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace VAZevir {

namespace {

// A parameter element with more child nodes than this has its keys ignored.
constexpr int MaxKeyChildNodes = 1000;
// A free-standing list is built only for fewer items than this.
constexpr int MaxListItems = 1000;
// Value counts of a free-standing number group.
constexpr int MinGroupValues = 1;
constexpr int MaxGroupValues = 4;

// Debug-level traces; release builds emit nothing.
void debugTrace(const char *text)
{
#ifndef NDEBUG
    qDebug() << text;
#else
    Q_UNUSED(text)
#endif
}

// Every number goes into the tree as text made here: Qt's numeric setAttribute overloads write
// other forms for floats.
void setIntAttribute(QDomElement &element, const QString &name, int value)
{
    element.setAttribute(name, QString::number(value));
}

void setUIntAttribute(QDomElement &element, const QString &name, unsigned int value)
{
    element.setAttribute(name, QString::number(value));
}

void setFloatAttribute(QDomElement &element, const QString &name, float value)
{
    element.setAttribute(name, floatToText(value));
}

// This overload pair lets the number-group template write either type with the same call.
void setNumberAttribute(QDomElement &element, const QString &name, int value)
{
    setIntAttribute(element, name, value);
}

void setNumberAttribute(QDomElement &element, const QString &name, float value)
{
    setFloatAttribute(element, name, value);
}

// Reading needs specialisations, as int and float take the same arguments and differ only in the
// result.
template<typename T>
T numberFromText(const QString &text, bool *ok);

template<>
int numberFromText<int>(const QString &text, bool *ok)
{
    return intFromText(text, ok);
}

template<>
float numberFromText<float>(const QString &text, bool *ok)
{
    return floatFromText(text, ok);
}

// Reads a number attribute into target when it is not empty.
template<typename T>
void readNumberIfPresent(const QDomElement &element, const QString &name, T &target)
{
    // A missing and an empty attribute both leave target alone. Text that is there but is not a
    // number sets target to 0.
    const QString text = element.attribute(name);
    if (!text.isEmpty())
        target = numberFromText<T>(text, nullptr);
}

// A key's frame: present, an integer and not negative (keys are kept at frames 0 and later).
bool readKeyFrame(const QDomElement &key, int &frame)
{
    bool ok = false;
    // frame is written even when the text is bad, so callers must drop the key on false. A missing
    // attribute is empty text and fails as well.
    frame = intFromText(key.attribute(QStringLiteral("frame_num")), &ok);
    return ok && frame >= 0;
}

// Name of value i of a group of count values: "value" alone for one value, else "value" + i.
QString valueName(int index, int count)
{
    return count == 1 ? QStringLiteral("value") : QStringLiteral("value") + QString::number(index);
}

// Keys are read only from elements with at most MaxKeyChildNodes child nodes of any kind.
bool keysReadable(const QDomElement &element)
{
    return element.childNodes().count() <= MaxKeyChildNodes;
}

// The returned element refers to the node already in the tree, so content added to it later shows
// up in the document.
QDomElement appendDataElement(QDomElement &section, QDomDocument &document, const QString &owner)
{
    QDomElement data = document.createElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("owner"), owner);
    section.appendChild(data);
    return data;
}

// Byte count of an image of this geometry as QImage lays it out (scan lines padded to 4
// bytes), or -1 when the format is not a valid QImage::Format, a side is not positive or the
// pixels would exceed MaxUncompressedSize.
qint64 imageByteCount(int width, int height, int format)
{
    // The format must be checked before it is cast and passed to toPixelFormat.
    if (width < 1 || height < 1 || format <= QImage::Format_Invalid
        || format >= QImage::NImageFormats)
        return -1;
    const qint64 bitsPerPixel
        = QImage::toPixelFormat(static_cast<QImage::Format>(format)).bitsPerPixel();
    if (bitsPerPixel < 1)
        return -1;
    // Rounds the bits of a line up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 words, so 16 bytes.
    const qint64 bytesPerLine = ((qint64(width) * bitsPerPixel + 31) / 32) * 4;
    // Checked before multiplying, since the line size of a huge width times a huge height could
    // overflow 64 bits.
    if (bytesPerLine > MaxUncompressedSize)
        return -1;
    const qint64 total = bytesPerLine * height;
    return total <= MaxUncompressedSize ? total : -1;
}

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard Base64 that skips every character outside the alphabet (padding, white space and
// anything else) and drops the bits of an incomplete last byte.
QByteArray decodeBase64Lenient(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    unsigned int buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int digit = base64Digit(c);
        if (digit < 0)
            continue;
        // Each character adds 6 bits, and a byte leaves as soon as 8 are there. "QUI=" has the
        // digits 16, 20 and 8: after two, 1044 >> 4 = 65 ('A') leaves 4 bits; the third makes 264
        // >> 2 = 66 ('B'), and the last 2 bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned int>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(static_cast<char>((buffer >> bits) & 0xff));
            // Clears the bits just emitted, so the buffer stays small however long the text is.
            buffer &= (1u << bits) - 1;
        }
    }
    return bytes;
}

// The paths the user chose for file-name parameters in this run.
struct UserChosenFiles
{
    // Guards paths; both functions that use the set lock it.
    QMutex mutex;
    QSet<QString> paths;
};

UserChosenFiles &userChosenFiles()
{
    // Built on first use, which C++ makes thread-safe, so the set exists whichever caller comes
    // first.
    static UserChosenFiles files;
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Number text

QString floatToText(double value)
{
    // std::to_chars with a precision is specified as printf's %g in the C locale.
    char buffer[32];
    // Six significant digits fit the 32 characters with room to spare, so the error code is not
    // looked at. The float 0.1 becomes "0.1", and 1234567 becomes "1.23457e+06", so digits beyond
    // the sixth are lost on saving.
    const std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

int intFromText(const QString &text, bool *ok)
{
    bool parsed = false;
    const int value = text.toInt(&parsed, 10);
    if (ok)
        *ok = parsed;
    // Failure gives 0 also when the caller passes no ok, and that includes numbers too large for
    // an int, such as "3000000000".
    return parsed ? value : 0;
}

// Separate from intFromText because the button group stores full unsigned values: 4294967295 is
// read back here, while intFromText would give 0.
unsigned int uintFromText(const QString &text, bool *ok)
{
    bool parsed = false;
    const unsigned int value = text.toUInt(&parsed, 10);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0u;
}

float floatFromText(const QString &text, bool *ok)
{
    // from_chars reads the C-locale form whatever the process locale is; it takes neither white
    // space nor a plus sign, so those are removed first.
    QByteArray latin = text.trimmed().toLatin1();
    // The sign is removed only before something that is not another sign. "+1.5" is read as 1.5,
    // but "+-1.5" keeps its plus and fails instead of turning into -1.5.
    if (latin.startsWith('+') && latin.size() > 1 && latin.at(1) != '-' && latin.at(1) != '+')
        latin.remove(0, 1);
    float value = 0.0f;
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The whole text has to be used up: "1.5px" fails although from_chars reads 1.5 from it. A
    // number beyond the float range fails too, and both give 0.
    const bool parsed = !latin.isEmpty() && result.ec == std::errc() && result.ptr == end;
    if (ok)
        *ok = parsed;
    return parsed ? value : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Encoded text

QString toBase64(const QString &text)
{
    // The bytes are a little-endian byte order mark followed by UTF-16, low byte first: "A"
    // becomes ff fe 41 00. Since the mark is always written, even empty text gives a non-empty
    // result.
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append(static_cast<char>(0xff));
    bytes.append(static_cast<char>(0xfe));
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        bytes.append(static_cast<char>(unit & 0xff));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString fromBase64(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray bytes = decodeBase64Lenient(text.toLatin1());
    const auto byteAt = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };

    // The mark selects the byte order and is skipped. Without one, the bytes are read as
    // little-endian from the start.
    int start = 0;
    bool bigEndian = false;
    if (bytes.size() >= 2) {
        if (byteAt(0) == 0xfe && byteAt(1) == 0xff) {
            bigEndian = true;
            start = 2;
        } else if (byteAt(0) == 0xff && byteAt(1) == 0xfe) {
            start = 2;
        }
    }
    QString result;
    result.reserve((bytes.size() - start) / 2);
    // Stops before an odd last byte, which is half a character and is dropped.
    for (int i = start; i + 1 < bytes.size(); i += 2) {
        const ushort unit = bigEndian ? static_cast<ushort>((byteAt(i) << 8) | byteAt(i + 1))
                                      : static_cast<ushort>(byteAt(i) | (byteAt(i + 1) << 8));
        result.append(QChar(unit));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Binary payloads

namespace {

// A deflate state for one level, set up at its first use on a thread and reset for each block.
class Deflater
{
public:
    // Zeroed allocator fields make zlib use its own memory functions.
    Deflater() { std::memset(&m_stream, 0, sizeof m_stream); }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    // zlib's internal state points back to its z_stream, so a copied object would not work.
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The stream ready for a new block at level; null when zlib has no memory for it.
    z_stream *stream(int level)
    {
        // The level counts only at the first successful call; later calls reset the stream and
        // keep the old level. An object must therefore serve one level, which compressBlock
        // ensures with its array. A failed set-up is tried again next time.
        if (!m_ready) {
            m_ready = deflateInit(&m_stream, level) == Z_OK;
            return m_ready ? &m_stream : nullptr;
        }
        // The reset keeps the allocated memory and sets total_out back to 0, which compressBlock
        // uses as the length of its block.
        return deflateReset(&m_stream) == Z_OK ? &m_stream : nullptr;
    }

private:
    z_stream m_stream;
    bool m_ready = false;
};

} // namespace

// Produces the layout of qCompress, a four-byte big-endian size and then the zlib stream, so the
// fallback to qCompress below gives a block that uncompressBounded reads just as well.
QByteArray compressBlock(const QByteArray &bytes, int level)
{
    if (bytes.isEmpty())
        return QByteArray(4, '\0');
    // An unknown level falls back to zlib's default, -1. This also keeps level + 1 within the 11
    // entries below, 0 to 10.
    if (level < -1 || level > 9)
        level = -1;
    // One set per thread, so no lock is needed; the states stay allocated until the thread ends.
    thread_local Deflater deflaters[11];
    z_stream *stream = deflaters[level + 1].stream(level);
    if (!stream)
        return qCompress(bytes, level);

    const auto size = static_cast<uLong>(bytes.size());
    QByteArray block(static_cast<int>(4 + deflateBound(stream, size)), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(block.data());
    // A size of 1000 is written as 00 00 03 e8.
    out[0] = static_cast<unsigned char>((size >> 24) & 0xff);
    out[1] = static_cast<unsigned char>((size >> 16) & 0xff);
    out[2] = static_cast<unsigned char>((size >> 8) & 0xff);
    out[3] = static_cast<unsigned char>(size & 0xff);
    // The cast only satisfies zlib's non-const pointer type; deflate does not write to its input.
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream->avail_in = static_cast<uInt>(size);
    stream->next_out = out + 4;
    stream->avail_out = static_cast<uInt>(block.size() - 4);
    // The bound holds the whole stream: one call finishes it, or the state is broken.
    if (deflate(stream, Z_FINISH) != Z_STREAM_END) {
        qWarning("compressBlock: the kept deflate state did not finish a block");
        return QByteArray();
    }
    // The buffer was sized for the worst case; this cuts it to header plus actual output.
    block.resize(static_cast<int>(4 + stream->total_out));
    return block;
}

QByteArray uncompressBounded(const QByteArray &block, int maxSize, bool *ok)
{
    // Set to false first, so every early return below reports a failure without further code.
    if (ok)
        *ok = false;
    if (block.size() < 4 || maxSize < 0)
        return QByteArray();
    const auto *header = reinterpret_cast<const unsigned char *>(block.constData());
    const quint32 claimed = (quint32(header[0]) << 24) | (quint32(header[1]) << 16)
        | (quint32(header[2]) << 8) | quint32(header[3]);
    // Refused on the header's word alone, before anything is allocated or inflated.
    if (claimed > static_cast<quint32>(maxSize))
        return QByteArray();
    // The block of empty data is the header alone.
    if (claimed == 0 && block.size() == 4) {
        if (ok)
            *ok = true;
        return QByteArray();
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    // Calls inflateEnd on every way out from here on, the error returns included.
    std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&stream, &inflateEnd);

    // The buffer holds one byte more than the header claims, so that a stream that goes on
    // past the claim is seen without inflating any further. It grows as the stream produces
    // output: a forged header on a tiny stream allocates little.
    const qint64 limit = qint64(claimed) + 1;
    const qint64 inputSize = block.size() - 4;
    // For a claim of 1000000 bytes and 1000 bytes of input, the buffer starts at 65536 and doubles
    // only as it fills: 131072, 262144, 524288 and at last 1000001, the limit.
    qint64 capacity = qMin(limit, qMax<qint64>(64 * 1024, inputSize * 4));
    QByteArray out(static_cast<int>(capacity), Qt::Uninitialized);

    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData() + 4));
    stream.avail_in = static_cast<uInt>(inputSize);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(capacity);

    for (;;) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR)
            return QByteArray(); // damaged stream
        // Data of exactly the claimed size still leaves the one spare byte free, so a full buffer
        // at the limit further down means too much output.
        if (stream.avail_out > 0) {
            // Room left but no end: only more input could help, and there is none.
            if (stream.avail_in == 0 || status == Z_BUF_ERROR)
                return QByteArray();
            continue;
        }
        if (capacity >= limit)
            return QByteArray(); // more output than the header claims
        const qint64 produced = capacity;
        capacity = qMin(limit, capacity * 2);
        // Resizing may move the buffer, so next_out is set again from its new start. The old
        // capacity is the amount produced, as this point is reached only with no room left.
        out.resize(static_cast<int>(capacity));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(capacity - produced);
    }
    const qint64 produced = qint64(stream.total_out);
    // Catches a stream that ends exactly on the spare byte.
    if (produced > qint64(claimed))
        return QByteArray();
    // A stream shorter than its claim is accepted at its real length, so callers that need an
    // exact size must compare it, as ImageParameter does.
    out.resize(static_cast<int>(produced));
    if (ok)
        *ok = true;
    return out;
}

int storeBinaryData(QDomDocument &document, QDomElement &element, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return storeBinaryData(document, element, bytes, true);
}

int storeBinaryData(
    QDomDocument &document, QDomElement &element, const QByteArray &bytes, bool compress)
{
    // Null means that there is nothing to store, whereas an empty array that is not null is
    // stored; compressed, it is the four zero bytes of the header.
    if (bytes.isNull())
        return -1;
    const QByteArray payload = compress ? compressBlock(bytes, 9) : bytes;
    element.appendChild(document.createTextNode(QString::fromLatin1(payload.toBase64())));
    return 0;
}

int storeBinaryData(
    QDomDocument &document, QDomElement &element, const unsigned char *data, int size)
{
    if (size < 0 || (!data && size > 0))
        return -1;
    // fromRawData does not copy, so data only has to last for this call. The block is compressed
    // already, hence false; a null block from a failed compression is refused by the null check of
    // the overload called.
    return storeBinaryData(document, element,
        compressBlock(QByteArray::fromRawData(reinterpret_cast<const char *>(data), size), 9),
        false);
}

// Returns 0 in every case. No text leaves bytes as they were, and a damaged or oversized block
// empties them, so a caller has to judge by the content.
int loadBinaryData(const QDomElement &element, QByteArray &bytes, int maxSize)
{
    const QString text = element.text();
    if (text.isEmpty())
        return 0;
    bytes = uncompressBounded(decodeBase64Lenient(text.toLatin1()), maxSize);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// User-chosen files

void rememberUserChosenFile(const QString &path)
{
    if (path.isEmpty())
        return;
    UserChosenFiles &files = userChosenFiles();
    QMutexLocker locker(&files.mutex);
    // Paths are kept as plain text, so another spelling of the same file is not recognised by
    // isUserChosenFile.
    files.paths.insert(path);
}

bool isUserChosenFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    UserChosenFiles &files = userChosenFiles();
    QMutexLocker locker(&files.mutex);
    return files.paths.contains(path);
}

// ---------------------------------------------------------------------------------------------
// Parameter base

int Parameter::store(QDomElement &element, QDomDocument &document) const
{
    // Held until storeSpecific returns, so no storeSpecific may take the parameter's lock again.
    QReadLocker locker(&m_lock);
    element.setAttribute(QStringLiteral("name"), m_name);
    if (!m_userDescription.isEmpty())
        element.setAttribute(QStringLiteral("user_desc"), m_userDescription);
    // A free-standing parameter carries what createParameter needs to rebuild it.
    if (!m_container) {
        setIntAttribute(element, QStringLiteral("type"), type());
        element.setAttribute(QStringLiteral("ui_text"), m_text);
    }
    setIntAttribute(element, QStringLiteral("flags"), m_displayFlags);
    // The frame is stored next to the keys so that load can compute the values for it again.
    if (supportsKeyframes())
        setIntAttribute(element, QStringLiteral("frame_num"), m_currentFrame);
    return storeSpecific(element, document);
}

int Parameter::load(const QDomElement &element)
{
    int frame = 0;
    {
        // Covers loadSpecific as well, and ends before setCurrentFrame, which takes the lock
        // itself.
        QWriteLocker locker(&m_lock);
        // A missing description clears the old one, while missing flags leave the present flags in
        // place.
        m_userDescription = element.attribute(QStringLiteral("user_desc"));
        const QString flags = element.attribute(QStringLiteral("flags"));
        if (!flags.isEmpty())
            m_displayFlags = intFromText(flags);
        if (supportsKeyframes()) {
            const QString frameText = element.attribute(QStringLiteral("frame_num"));
            if (!frameText.isEmpty())
                frame = intFromText(frameText);
        }
        // On failure the frame is not set, but the description and flags read above remain
        // changed.
        if (loadSpecific(element) < 0)
            return -1;
    }
    // A keyframed parameter takes its values at the stored frame.
    setCurrentFrame(frame);
    return 0;
}

// Types without bulk data add no "data" element; the file-name and image parameters do so in their
// own versions.
int Parameter::embedData(QDomElement &section, QDomDocument &document) const
{
    Q_UNUSED(section)
    Q_UNUSED(document)
    return 0;
}

int Parameter::parseEmbeddedData(const QDomElement &data)
{
    Q_UNUSED(data)
    return 0;
}

const QByteArray *Parameter::embeddedData() const
{
    return nullptr;
}

QByteArray *Parameter::embeddedData()
{
    return nullptr;
}

int Parameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(element)
    Q_UNUSED(document)
    return 0;
}

// 0 rather than a negative number, so that load goes on to set the frame.
int Parameter::loadSpecific(const QDomElement &element)
{
    Q_UNUSED(element)
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Number groups

template<typename T>
int NumGroupParameter<T>::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    // createNumGroup needs the count to rebuild the group; inside a container the count is not
    // written.
    if (!container())
        setIntAttribute(element, QStringLiteral("num_vals"), m_count);
    setNumberAttribute(element, QStringLiteral("min"), m_minimum);
    setNumberAttribute(element, QStringLiteral("max"), m_maximum);
    // The first default is "def" and the others carry their index. Values (5, 6, 7) with defaults
    // (1, 2, 3) give value0 = 5, value1 = 6, value2 = 7, def = 1, def1 = 2 and def2 = 3.
    setNumberAttribute(element, QStringLiteral("def"), m_count > 0 ? m_defaults[0] : T());
    if (m_count == 1) {
        setNumberAttribute(element, QStringLiteral("value"), m_values[0]);
    } else {
        for (int i = 0; i < m_count; ++i) {
            setNumberAttribute(element, valueName(i, m_count), m_values[i]);
            if (i >= 1)
                setNumberAttribute(
                    element, QStringLiteral("def") + QString::number(i), m_defaults[i]);
        }
    }
    for (const auto &key : m_keys) {
        QDomElement keyElement = document.createElement(QStringLiteral("keyframe"));
        setIntAttribute(keyElement, QStringLiteral("frame_num"), key->frame);
        for (int i = 0; i < m_count; ++i)
            setNumberAttribute(keyElement, valueName(i, m_count), key->values[i]);
        element.appendChild(keyElement);
    }
    return 0;
}

template<typename T>
int NumGroupParameter<T>::loadSpecific(const QDomElement &element)
{
    // Range and first default only for an open range or a range of one point (false for a NaN
    // bound).
    if (m_minimum >= m_maximum) {
        // A group that already has a proper range, say 0..1, therefore keeps it whatever the
        // document says.
        readNumberIfPresent(element, QStringLiteral("min"), m_minimum);
        readNumberIfPresent(element, QStringLiteral("max"), m_maximum);
        if (m_count > 0)
            readNumberIfPresent(element, QStringLiteral("def"), m_defaults[0]);
    }
    if (m_count == 1) {
        readNumberIfPresent(element, QStringLiteral("value"), m_values[0]);
    } else {
        for (int i = 0; i < m_count; ++i)
            readNumberIfPresent(element, valueName(i, m_count), m_values[i]);
        // Starts at 1 and runs after "def" was read, because an entry without its own attribute
        // takes the first default and does not keep its old one.
        for (int i = 1; i < m_count; ++i) {
            const QString text = element.attribute(QStringLiteral("def") + QString::number(i));
            m_defaults[i] = text.isEmpty() ? m_defaults[0] : numberFromText<T>(text, nullptr);
        }
    }

    // Cleared together with the keys it points into; the setCurrentFrame at the end of load finds
    // the new current key. The old keys go before the child count is checked, so an element with
    // too many children leaves the group without keys.
    m_currentKey = nullptr;
    m_keys.clear();
    if (!keysReadable(element))
        return 0;
    for (QDomElement keyElement = element.firstChildElement(QStringLiteral("keyframe"));
         !keyElement.isNull();
         keyElement = keyElement.nextSiblingElement(QStringLiteral("keyframe"))) {
        // Frame 0 is only a placeholder until readKeyFrame fills it in.
        std::unique_ptr<NumGroupKey<T>> key(new NumGroupKey<T>(0, m_count));
        bool complete = true;
        // Stops at the first value that is missing or not a number, and the whole key is dropped
        // then: a group of three with only value0 and value1 gets no key from that element.
        for (int i = 0; i < m_count && complete; ++i)
            key->values[i]
                = numberFromText<T>(keyElement.attribute(valueName(i, m_count)), &complete);
        if (!complete || !readKeyFrame(keyElement, key->frame))
            continue;
        // The first key of a frame wins; insertKey keeps the list sorted whatever the document
        // order.
        if (findKey(key->frame))
            continue;
        insertKey(std::move(key));
    }
    return 0;
}

// The header declares the class instantiations extern, and the definitions of these two members
// are visible only here, so they must be instantiated in this place for both types.
template int NumGroupParameter<int>::storeSpecific(QDomElement &, QDomDocument &) const;
template int NumGroupParameter<float>::storeSpecific(QDomElement &, QDomDocument &) const;
template int NumGroupParameter<int>::loadSpecific(const QDomElement &);
template int NumGroupParameter<float>::loadSpecific(const QDomElement &);

// ---------------------------------------------------------------------------------------------
// Colour

namespace {

// Entry i names component i of a Color for writing and reading alike, so changing the order would
// break stored documents.
const char *const ColorComponentNames[4] = {"r", "g", "b", "a"};

// An empty prefix gives "r" to "a" for a colour itself, and "def" gives "defr" to "defa" for its
// default.
void setColorAttributes(QDomElement &element, const QString &prefix, const Color &color)
{
    for (int i = 0; i < 4; ++i)
        setFloatAttribute(element, prefix + QLatin1String(ColorComponentNames[i]), color[i]);
}

} // namespace

int ColorParameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    setColorAttributes(element, QString(), *m_value);
    setColorAttributes(element, QStringLiteral("def"), m_default);
    for (const ColorKey *key : m_keys) {
        QDomElement keyElement = document.createElement(QStringLiteral("keyframe"));
        setIntAttribute(keyElement, QStringLiteral("frame_num"), key->frame);
        setColorAttributes(keyElement, QString(), key->color);
        element.appendChild(keyElement);
    }
    return 0;
}

int ColorParameter::loadSpecific(const QDomElement &element)
{
    // Set before reading, so a document without "a" gives an opaque colour; missing r, g or b keep
    // their present values.
    m_value->a = 1.0f;
    for (int i = 0; i < 4; ++i) {
        const QString component = QLatin1String(ColorComponentNames[i]);
        readNumberIfPresent(element, component, (*m_value)[i]);
        readNumberIfPresent(element, QStringLiteral("def") + component, m_default[i]);
    }

    // The write lock is held by load.
    clearKeysLocked();
    if (!keysReadable(element))
        return 0;
    for (QDomElement keyElement = element.firstChildElement(QStringLiteral("keyframe"));
         !keyElement.isNull();
         keyElement = keyElement.nextSiblingElement(QStringLiteral("keyframe"))) {
        Color color(0.0f, 0.0f, 0.0f, 1.0f);
        bool complete = true;
        for (int i = 0; i < 4 && complete; ++i)
            color[i] = floatFromText(
                keyElement.attribute(QLatin1String(ColorComponentNames[i])), &complete);
        int frame = 0;
        if (!complete || !readKeyFrame(keyElement, frame))
            continue;
        // Sorted insertion; the first key of a frame wins.
        int position = 0;
        // Stops at the first key that is not earlier: among 0, 10 and 20, frame 15 goes to index
        // 2, while frame 10 stops at index 1 and is dropped as a duplicate.
        while (position < m_keys.size() && m_keys.at(position)->frame < frame)
            ++position;
        if (position < m_keys.size() && m_keys.at(position)->frame == frame)
            continue;
        m_keys.insert(position, new ColorKey(frame, color));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// List

int ListParameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(document)
    if (!container()) {
        // createList rebuilds the items from these numbered attributes; a list inside a container
        // does not write them.
        setIntAttribute(element, QStringLiteral("num_items"), m_items.size());
        for (int i = 0; i < m_items.size(); ++i) {
            const QString index = QString::number(i);
            setIntAttribute(element, QStringLiteral("item_id") + index, m_items.at(i)->id);
            element.setAttribute(QStringLiteral("item_name") + index, m_items.at(i)->name);
        }
    }
    // The current item as value() resolves it (the read lock is held by store, so value() itself
    // cannot be called). Without one, the bound integer is written: it names no item, so reading
    // it back keeps the selection.
    const ListItem *current = m_currentItem;
    // The bound integer decides: the remembered item counts only while its id equals that integer.
    // Otherwise the first item with the id is taken.
    if (!current || current->id != *m_value) {
        for (const ListItem *item : m_items) {
            if (item->id == *m_value) {
                current = item;
                break;
            }
        }
    }
    setIntAttribute(element, QStringLiteral("value"), current ? current->id : *m_value);
    setIntAttribute(element, QStringLiteral("def"), m_defaultId);
    return 0;
}

int ListParameter::loadSpecific(const QDomElement &element)
{
    // Read first, so the default is taken over even when the value below is refused.
    readNumberIfPresent(element, QStringLiteral("def"), m_defaultId);
    const QString valueText = element.attribute(QStringLiteral("value"));
    // The negative result makes Parameter::load stop, with the selection as it was. An id that
    // none of the items has ends the same way below.
    if (valueText.isEmpty())
        return -1;
    const int id = intFromText(valueText);
    for (ListItem *item : m_items) {
        if (item->id == id) {
            // Item and bound integer are set together, so that storeSpecific finds them in
            // agreement.
            m_currentItem = item;
            *m_value = id;
            return 0;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Text and file name

int StringParameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(document)
    element.setAttribute(QStringLiteral("value"), toBase64(*m_value));
    // Base64 keeps line breaks and control characters that a plain XML attribute would not carry
    // unchanged.
    element.setAttribute(QStringLiteral("def"), toBase64(m_defaultValue));
    return 0;
}

int StringParameter::loadSpecific(const QDomElement &element)
{
    const QString value = fromBase64(element.attribute(QStringLiteral("value")));
    // Embedded bytes belong to the path they were read with, as setValue keeps them; the
    // document's own "data" element, read after this, brings the new path's bytes.
    if (m_isFileName && value != *m_value)
        m_embeddedData.clear();
    *m_value = value;
    const QString defaultText = element.attribute(QStringLiteral("def"));
    // An empty default was stored as its byte order mark, so its attribute is not empty and is
    // applied here; only a missing or blank attribute keeps the present default.
    if (!defaultText.isEmpty())
        m_defaultValue = fromBase64(defaultText);
    return 0;
}

int StringParameter::embedData(QDomElement &section, QDomDocument &document) const
{
    if (!m_isFileName)
        return 0;
    QString path;
    QByteArray embedded;
    {
        // Only the copying is done under the lock; reading the file and compressing follow without
        // it.
        QReadLocker locker(&m_lock);
        path = *m_value;
        embedded = m_embeddedData;
    }
    // A path that came with a loaded document (a downloaded template, say) must not pull a
    // local file of the same name into the next save.
    if (isUserChosenFile(path) && QFile::exists(path)) {
        QDomElement data = appendDataElement(section, document, name());
        return storeBinaryData(document, data, path);
    }
    // Bytes that came with a document are written out again, so they survive a load and a save
    // without the file on disk.
    if (embedded.isNull() || embedded.isEmpty())
        return 0;
    QDomElement data = appendDataElement(section, document, name());
    return storeBinaryData(document, data, embedded, true);
}

int StringParameter::parseEmbeddedData(const QDomElement &data)
{
    if (!m_isFileName)
        return 0;
    // Taken here because loadState calls this directly, outside Parameter::load and its lock.
    QWriteLocker locker(&m_lock);
    return loadBinaryData(data, m_embeddedData);
}

// ---------------------------------------------------------------------------------------------
// Button group

int ButtonGroupParameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(document)
    setUIntAttribute(element, QStringLiteral("pressed"), *m_pressed);
    setUIntAttribute(element, QStringLiteral("enabled"), *m_enabled);
    return 0;
}

// Unlike in number groups, a missing attribute is not skipped: it reads as 0 and clears the bound
// value.
int ButtonGroupParameter::loadSpecific(const QDomElement &element)
{
    *m_pressed = uintFromText(element.attribute(QStringLiteral("pressed")));
    *m_enabled = uintFromText(element.attribute(QStringLiteral("enabled")));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Image

int ImageParameter::storeSpecific(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(document)
    const QImage image = m_image ? *m_image : QImage();
    // A null image is stored as 0 by 0 with the invalid format, which loadSpecific rejects, so no
    // pixels are expected for it.
    setIntAttribute(element, QStringLiteral("width"), image.width());
    setIntAttribute(element, QStringLiteral("height"), image.height());
    setIntAttribute(element, QStringLiteral("format"), static_cast<int>(image.format()));
    return 0;
}

int ImageParameter::loadSpecific(const QDomElement &element)
{
    // Reading has two steps: this one empties the image and notes the geometry, and
    // parseEmbeddedData fills it in. A document without pixel data leaves the image null.
    if (m_image)
        *m_image = QImage();
    // Reset before the early returns, so that geometry from an earlier load cannot be applied to
    // later pixels.
    m_pendingWidth = 0;
    m_pendingHeight = 0;
    m_pendingFormat = -1;

    const QString widthText = element.attribute(QStringLiteral("width"));
    const QString heightText = element.attribute(QStringLiteral("height"));
    const QString formatText = element.attribute(QStringLiteral("format"));
    if (widthText.isEmpty() || heightText.isEmpty() || formatText.isEmpty())
        return 0;
    const int width = intFromText(widthText);
    const int height = intFromText(heightText);
    const int format = intFromText(formatText);
    // Only a real pixel format and a size whose pixels stay within the payload bound are kept.
    if (imageByteCount(width, height, format) < 0)
        return 0;
    m_pendingWidth = width;
    m_pendingHeight = height;
    m_pendingFormat = format;
    return 0;
}

int ImageParameter::embedData(QDomElement &section, QDomDocument &document) const
{
    QImage image;
    {
        // QImage shares its pixels, so the copy is cheap and the compression below runs without
        // the lock.
        QReadLocker locker(&m_lock);
        if (m_image)
            image = *m_image;
    }
    if (image.isNull() || image.sizeInBytes() < 1)
        return 0;
    QDomElement data = appendDataElement(section, document, name());
    // The whole pixel buffer as laid out in memory, padded scan lines included.
    return storeBinaryData(
        document, data, image.constBits(), static_cast<int>(image.sizeInBytes()));
}

int ImageParameter::parseEmbeddedData(const QDomElement &data)
{
    QWriteLocker locker(&m_lock);
    const int width = m_pendingWidth;
    const int height = m_pendingHeight;
    const int format = m_pendingFormat;
    // The geometry is used up by one attempt. A second "data" element for the same owner is
    // refused just below and leaves the first image in place.
    m_pendingWidth = 0;
    m_pendingHeight = 0;
    m_pendingFormat = -1;
    if (!m_image || width <= 0 || height <= 0 || format <= 0) {
        debugTrace("unexpected embedded image data");
        return -1;
    }

    // The image stays null unless exactly its byte count of pixels arrives: no uninitialised
    // pixel ever becomes data.
    *m_image = QImage();
    const qint64 expected = imageByteCount(width, height, format);
    if (expected < 0) {
        debugTrace("unexpected embedded image data");
        return -1;
    }
    QImage image(width, height, static_cast<QImage::Format>(format));
    // Makes sure that the allocation worked and that QImage's own buffer size agrees with the
    // computed one, since that many bytes are copied into it.
    if (image.isNull() || image.sizeInBytes() != expected) {
        debugTrace("embedded image data loading error");
        return -1;
    }
    QByteArray pixels;
    // The result says nothing about success, so the size is compared instead. Missing, damaged,
    // short and oversized data all fail that test, the last because expected is also the inflation
    // limit.
    loadBinaryData(data, pixels, static_cast<int>(expected));
    if (pixels.size() != expected) {
        debugTrace("embedded image data loading error");
        return -1;
    }
    std::memcpy(image.bits(), pixels.constData(), static_cast<size_t>(expected));
    *m_image = image;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Free-standing parameters

namespace {

template<typename T>
Parameter *createNumGroup(const QDomElement &element, const QString &name, const QString &text)
{
    // A missing or malformed count reads as 0 and is refused.
    const int count = intFromText(element.attribute(QStringLiteral("num_vals")));
    if (count < MinGroupValues || count > MaxGroupValues)
        return nullptr;
    const T min = numberFromText<T>(element.attribute(QStringLiteral("min")), nullptr);
    const T max = numberFromText<T>(element.attribute(QStringLiteral("max")), nullptr);
    const T def = numberFromText<T>(element.attribute(QStringLiteral("def")), nullptr);
    // Without storage the group allocates its own array. All values and defaults start at def; the
    // load at the end of createParameter reads the individual ones.
    return new NumGroupParameter<T>(name, text, nullptr, nullptr, count, min, max, def, false, 1);
}

Parameter *createList(const QDomElement &element, const QString &name, const QString &text)
{
    const int count = intFromText(element.attribute(QStringLiteral("num_items")));
    // Checked before the vector is allocated. At least one item is certain afterwards, which the
    // items[0] below relies on.
    if (count <= 0 || count >= MaxListItems)
        return nullptr;
    std::vector<ListItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString index = QString::number(i);
        // A missing id reads as 0 and a missing name as empty text; neither stops the list from
        // being built.
        items[i].id = intFromText(element.attribute(QStringLiteral("item_id") + index));
        items[i].name = element.attribute(QStringLiteral("item_name") + index);
    }
    return new ListParameter(name, text, nullptr, nullptr, items.data(), count, items[0].id, 1);
}

} // namespace

// Builds the parameter in two steps: the constructor arguments come from the element's attributes,
// and load then reads the same element for values and keys. The caller owns the result, which is
// null for a missing or unhandled type or a refused count.
Parameter *createParameter(const QDomElement &element)
{
    const QString typeText = element.attribute(QStringLiteral("type"));
    if (typeText.isEmpty()) {
        debugTrace("createParameter() failure, type attribute not found");
        return nullptr;
    }
    const int type = intFromText(typeText);
    const QString name = element.attribute(QStringLiteral("name"));
    const QString text = element.attribute(QStringLiteral("ui_text"));

    Parameter *parameter = nullptr;
    switch (type) {
    case ParamFloatGroup:
        parameter = createNumGroup<float>(element, name, text);
        break;
    case ParamIntGroup:
    // Both types share one builder, because NumGroupParameter<int>::type reports a check box by
    // count and range alone.
    case ParamCheckBox:
        parameter = createNumGroup<int>(element, name, text);
        break;
    case ParamColor:
        parameter = new ColorParameter(name, text, nullptr, nullptr, 1);
        break;
    case ParamListBox:
        parameter = createList(element, name, text);
        break;
    case ParamString:
        parameter = new StringParameter(name, text, nullptr, nullptr, false, 1);
        break;
    default:
        break;
    }
    if (!parameter) {
#ifndef NDEBUG
        qDebug().nospace() << "createParameter() failure, parameter type " << type
                           << " is not supported";
#endif
        return nullptr;
    }
    // The result is not looked at: a list whose stored value matches none of its items is still
    // returned.
    parameter->load(element);
    return parameter;
}

// ---------------------------------------------------------------------------------------------
// Container sections

QDomElement ParameterContainer::createXmlSection(
    QDomDocument &document, bool firstFlag, bool embed) const
{
    Q_UNUSED(firstFlag)
    Q_UNUSED(embed)
    return document.createElement(m_name);
}

// Called by loadState, with the container's write lock held, for a child that matches no parameter
// of its list. This version ignores the element.
int ParameterContainer::unknownParam(const QDomElement &element)
{
    Q_UNUSED(element)
    return 0;
}

// The same for a "paramset" that has no name or matches no list; its children are not visited.
int ParameterContainer::unknownParamList(const QDomElement &element)
{
    Q_UNUSED(element)
    return 0;
}

int ParameterContainer::storeState(
    QDomDocument &document, QDomElement &parent, bool firstFlag, bool embed) const
{
    QDomElement section = createXmlSection(document, firstFlag, embed);
    // Attached while still empty; everything added to section later lands in the same node of the
    // tree.
    parent.appendChild(section);

    QReadLocker locker(&m_lock);
    const int frame = m_currentFrame.load();
    // Frame 0 is left out, because loadState starts from 0 and needs no element for it.
    if (frame != 0) {
        QDomElement keyframes = document.createElement(QStringLiteral("keyframes"));
        setIntAttribute(keyframes, QStringLiteral("curr_frame"), frame);
        section.appendChild(keyframes);
    }
    for (const ParameterList &list : m_paramLists) {
        QDomElement paramset = document.createElement(QStringLiteral("paramset"));
        paramset.setAttribute(QStringLiteral("name"), list.name);
        setIntAttribute(paramset, QStringLiteral("active"), list.active ? 1 : 0);
        section.appendChild(paramset);
        for (const Parameter *parameter : list.parameters) {
            QDomElement element = document.createElement(QStringLiteral("param"));
            paramset.appendChild(element);
            // store takes the parameter's own lock while the container's is held, which fixes the
            // order: container first, then parameter.
            parameter->store(element, document);
        }
    }
    // After all paramsets, so that each owner's specific content is read before its bytes.
    if (embed) {
        for (const ParameterList &list : m_paramLists) {
            for (const Parameter *parameter : list.parameters)
                parameter->embedData(section, document);
        }
    }
    for (const StoreXmlCallback &callback : m_storeCallbacks) {
        // Callbacks run with the container's read lock held. loadState passes over the "custom"
        // elements they fill.
        if (!callback.function)
            continue;
        QDomElement custom = document.createElement(QStringLiteral("custom"));
        callback.function(this, custom, callback.userData);
        section.appendChild(custom);
    }
    return 0;
}

int ParameterContainer::loadState(const QDomElement &section)
{
    QList<IParameterContainer *> toNotify;
    {
        // Declared before the locker: what the parameters notify while they load (a keyframed
        // parameter taking its values at the stored frame) is delivered after the lock has been
        // released, so listeners may call this container's locking operations.
        NotificationDeferral deferral;
        QWriteLocker locker(&m_lock);
        // Stands unless a "keyframes" element gives another frame.
        m_currentFrame.store(0);

        // Elements are handled in document order, so a "data" element takes effect only for what
        // its owner has read by then; an image refuses pixels that come before its own entry.
        for (QDomNode node = section.firstChild(); !node.isNull(); node = node.nextSibling()) {
            // Text and comments between the elements turn into null elements and are skipped.
            const QDomElement element = node.toElement();
            if (element.isNull())
                continue;
            const QString tag = element.tagName();
            if (tag == QLatin1String("keyframes")) {
                const QString frame = element.attribute(QStringLiteral("curr_frame"));
                if (!frame.isEmpty())
                    m_currentFrame.store(intFromText(frame));
                continue;
            }
            if (tag == QLatin1String("data")) {
                const QString owner = element.attribute(QStringLiteral("owner"));
                if (owner.isEmpty())
                    continue;
                if (Parameter *parameter = getParamByName(owner, ParamAny, ParamAny))
                    parameter->parseEmbeddedData(element);
                continue;
            }
            if (tag != QLatin1String("paramset"))
                continue;

            const QString listName = element.attribute(QStringLiteral("name"));
            int listIndex = -1;
            if (!listName.isEmpty()) {
                for (int i = 0; i < m_paramLists.size(); ++i) {
                    if (m_paramLists.at(i).name == listName) {
                        listIndex = i;
                        break;
                    }
                }
            }
            if (listIndex < 0) {
                unknownParamList(element);
                continue;
            }
            const QString active = element.attribute(QStringLiteral("active"));
            // Any number other than 0 switches the list on, malformed text counts as 0, and a
            // missing attribute leaves the present state.
            if (!active.isEmpty())
                m_paramLists[listIndex].active = intFromText(active) != 0;

            // A copy: the hooks may change the lists.
            const QList<Parameter *> parameters = m_paramLists.at(listIndex).parameters;
            // Children are matched by their "name" attribute whatever their tag is; with equal
            // names the first parameter in the list wins.
            for (QDomElement paramElement = element.firstChildElement(); !paramElement.isNull();
                 paramElement = paramElement.nextSiblingElement()) {
                const QString paramName = paramElement.attribute(QStringLiteral("name"));
                Parameter *match = nullptr;
                if (!paramName.isEmpty()) {
                    for (Parameter *parameter : parameters) {
                        if (parameter->name() == paramName) {
                            match = parameter;
                            break;
                        }
                    }
                }
                if (!match) {
                    unknownParam(paramElement);
                    continue;
                }
                // Loading goes on with the next element even when this parameter refuses its own.
                match->load(paramElement);
                extractContainersToNotify(match, toNotify);
            }
        }
    }

    // One notification per affected container, for the whole state.
    for (IParameterContainer *container : qAsConst(toNotify)) {
        // Runs after the container's lock was released. The null parameter goes with a change of
        // the whole state and not of a single parameter.
        container->parameterUpdated(nullptr);
        for (int i = 0; i < container->paramCallbacks().size(); ++i) {
            // The entry is copied and the size is read anew in each round, so a callback may add
            // or remove callbacks while the loop runs.
            const ParameterCallback callback = container->paramCallbacks().at(i);
            if (callback.function)
                callback.function(container, nullptr, callback.userData);
        }
    }
    return 0;
}

} // namespace VAZevir
