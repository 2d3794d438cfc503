/*
 * Turns the bytes of an FBX file into a tree of records that a test can search by name. The header
 * is checked first, then records are read recursively, each with its properties and children,
 * while one shared offset moves forward through the buffer; the footer is checked last, measured
 * back from the end. Nothing is thrown: the first failure sets a flag that stops the parse and a
 * message that ends up in the result. Records completed before a failure stay in the tree, so
 * callers must ask ok() before they rely on it. Pointers from the lookups belong to the tree and
 * die with it.
 */
#pragma once

// A small reader of binary FBX 7.4 for the tests: the record tree with typed properties (arrays
// inflated when compressed), read strictly: every record must end where its offset says, every
// property list must have the length its record says, and the file must close with the null
// record and the footer. Failures are reported as text, so a test can show what was wrong.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace FbxTest {

// One property: its type code and value (the scalar types in number or integer, 'S' and 'R' in
// bytes, the arrays in numbers or integers).
struct Property
{
    char type = 0;
    double number = 0.0;
    // Wide enough for all the integer codes: 'Y', 'I' and 'L' keep their sign, while 'C' is read
    // unsigned, so a byte 0xff gives 255 and not -1.
    std::int64_t integer = 0;
    QByteArray bytes;
    // Filled for 'd' and 'f'; the codes 'i', 'l' and 'b' fill integers instead. An array with a
    // count of 0 leaves both empty, so only the type tells them apart.
    std::vector<double> numbers;
    std::vector<std::int64_t> integers;
    // For arrays: 0 plain, 1 zlib.
    std::uint32_t encoding = 0;

    QString text() const { return QString::fromUtf8(bytes); }
};

struct Record
{
    // Kept as raw bytes, since the lookups compare it with plain C strings.
    QByteArray name;
    std::vector<Property> properties;
    // Owning pointers make a record movable but not copyable, and keep a child's address fixed
    // while the vector grows.
    std::vector<std::unique_ptr<Record>> children;

    // The first child of that name, or null.
    const Record *child(const char *childName) const
    {
        for (const auto &c : children) {
            if (c->name == childName)
                return c.get();
        }
        return nullptr;
    }
    // Every child of that name, in order.
    QList<const Record *> all(const char *childName) const
    {
        QList<const Record *> found;
        for (const auto &c : children) {
            if (c->name == childName)
                found.append(c.get());
        }
        return found;
    }
    // The "P" entry of a Properties70 child with that name, or null.
    const Record *property70(const char *propertyName) const
    {
        const Record *list = child("Properties70");
        if (!list)
            return nullptr;
        for (const auto &p : list->children) {
            // The entry's name is its first property. The test for an empty list comes first
            // because an entry without properties would have no element 0.
            if (!p->properties.empty() && p->properties[0].bytes == propertyName)
                return p.get();
        }
        return nullptr;
    }
};

struct File
{
    std::uint32_t version = 0;
    // A nameless root without properties; the records of the file's outermost level are its
    // children.
    Record top;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Serves one call of read(): the failure flag and message are not reset between calls.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    File read()
    {
        File file;
        static const char magic[] = "Kaydara FBX Binary  ";
        // The array's closing zero is compared too: 20 characters and the zero cover bytes 0 to
        // 20, then come 0x1a at 21, zero at 22 and the version in bytes 23 to 26, hence the
        // minimum of 27. The size test must come first, as the others read those bytes.
        if (m_bytes.size() < 27 || std::memcmp(m_bytes.constData(), magic, sizeof magic) != 0
            || m_bytes.at(21) != '\x1a' || m_bytes.at(22) != '\0') {
            file.error = QStringLiteral("no binary FBX header");
            return file;
        }
        m_at = 23;
        file.version = take<std::uint32_t>();
        // Ends in two ways: a failure, which leaves the flag set, or the null record of the
        // outermost level, after which the footer is checked.
        while (!m_failed) {
            std::unique_ptr<Record> record;
            if (!readRecord(record))
                break;
            if (!record)
                break;
            file.top.children.push_back(std::move(record));
        }
        if (!m_failed) {
            // The footer: an id of 16 bytes, 4 zeros, padding to 16, the version, 120 zeros and
            // the magic of 16 bytes, which ends the file.
            static const unsigned char footerMagic[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9,
                0x7e, 0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
            const int end = m_bytes.size();
            // The footer takes 160 bytes without its padding, all of which must fit behind the
            // last record read.
            if (end < int(m_at) + 16 + 4 + 4 + 120 + 16
                || std::memcmp(m_bytes.constData() + end - 16, footerMagic, 16) != 0) {
                fail("no footer magic at the end");
            } else {
                std::uint32_t version = 0;
                // Located from the end, because the padding before it varies. With a file of 300
                // bytes the version starts at 300 - 140 = 160, a multiple of 16, as the check
                // below demands.
                std::memcpy(&version, m_bytes.constData() + end - 16 - 120 - 4, 4);
                if (qFromLittleEndian(version) != file.version)
                    fail("the footer's version differs from the header's");
                if ((end - 16 - 120 - 4) % 16 != 0)
                    fail("the footer's version is not aligned to 16 bytes");
            }
        }
        file.error = m_error;
        return file;
    }

private:
    // Reads one little-endian value and moves past it. When too few bytes are left it returns zero
    // and stays put, so a caller may take several fields and test m_failed once afterwards.
    template<typename T>
    T take()
    {
        T value {};
        if (m_at + sizeof(T) > std::size_t(m_bytes.size())) {
            fail("the data ends early");
            return value;
        }
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof(T));
        m_at += sizeof(T);
        return qFromLittleEndian(value);
    }

    QByteArray takeBytes(std::size_t count)
    {
        if (m_at + count > std::size_t(m_bytes.size())) {
            fail("the data ends early");
            return QByteArray();
        }
        QByteArray out(m_bytes.constData() + m_at, int(count));
        m_at += count;
        return out;
    }

    // false on failure; a null record leaves record empty.
    bool readRecord(std::unique_ptr<Record> &record)
    {
        // Kept because end counts from the start of the file, not of the record.
        const std::size_t start = m_at;
        const std::uint32_t end = take<std::uint32_t>();
        const std::uint32_t count = take<std::uint32_t>();
        const std::uint32_t length = take<std::uint32_t>();
        const std::uint8_t nameLength = take<std::uint8_t>();
        if (m_failed)
            return false;
        // An end of 0 marks the null record that closes a list of siblings: 13 zero bytes, from
        // three 4-byte fields and the name's length.
        if (end == 0) {
            if (count != 0 || length != 0 || nameLength != 0) {
                fail("a null record with content");
                return false;
            }
            return true;
        }
        // An end at or before the start could not hold even the record's own header.
        if (end <= start || end > std::uint32_t(m_bytes.size())) {
            fail("a record ends outside the file");
            return false;
        }
        record.reset(new Record);
        record->name = takeBytes(nameLength);
        const std::size_t propertiesStart = m_at;
        for (std::uint32_t i = 0; i < count && !m_failed; ++i)
            record->properties.push_back(readProperty());
        if (m_failed)
            return false;
        // The length covers the properties alone. One 'I' takes 5 bytes, its code and 4 of value,
        // so a record named "C" with just that has length 5 and ends 13 + 1 + 5 = 19 bytes after
        // its start.
        if (m_at - propertiesStart != length) {
            fail("property list length of " + record->name + " is wrong");
            return false;
        }
        bool sawNull = false;
        // A record without children is already at its end here, so the loop is skipped and no null
        // record is asked for. A child that runs past this record's end also stops the loop, and
        // then fails below for want of a null record.
        while (m_at < end && !m_failed) {
            std::unique_ptr<Record> child;
            if (!readRecord(child))
                return false;
            if (!child) {
                sawNull = true;
                break;
            }
            record->children.push_back(std::move(child));
        }
        if (!record->children.empty() && !sawNull) {
            fail("the children of " + record->name + " have no null record");
            return false;
        }
        // Catches bytes left over between the null record and the stated end.
        if (m_at != end) {
            fail("record " + record->name + " does not end at its offset");
            return false;
        }
        return true;
    }

    // T is the element as stored and width its size in bytes. The header holds the count of
    // elements, the encoding and the stored length in bytes, in that order.
    template<typename T>
    void readArray(Property &property, int width)
    {
        const std::uint32_t count = take<std::uint32_t>();
        property.encoding = take<std::uint32_t>();
        const std::uint32_t length = take<std::uint32_t>();
        const QByteArray stored = takeBytes(length);
        if (m_failed)
            return;
        QByteArray data;
        if (property.encoding == 0) {
            data = stored;
        } else if (property.encoding == 1) {
            data.resize(int(count) * width);
            // Passed in as the room available and set by zlib to the bytes produced. A stream that
            // is too long fails in uncompress, one that is too short fails the size comparison: 12
            // doubles must give exactly 96 bytes.
            uLongf size = uLongf(data.size());
            if (uncompress(reinterpret_cast<Bytef *>(data.data()), &size,
                    reinterpret_cast<const Bytef *>(stored.constData()), uLong(stored.size()))
                    != Z_OK
                || size != uLongf(data.size())) {
                fail("a compressed array does not inflate to its count");
                return;
            }
        } else {
            fail("an unknown array encoding");
            return;
        }
        if (data.size() != int(count) * width) {
            fail("an array's length does not match its count");
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            T value;
            // Copied out because an element in a byte buffer need not be aligned for T.
            std::memcpy(&value, data.constData() + i * width, sizeof(T));
            value = qFromLittleEndian(value);
            // An ordinary if: both branches compile for every T used, since the casts are valid
            // for each.
            if (std::is_floating_point<T>::value)
                property.numbers.push_back(double(value));
            else
                property.integers.push_back(std::int64_t(value));
        }
    }

    Property readProperty()
    {
        Property property;
        property.type = take<char>();
        switch (property.type) {
        case 'Y':
            property.integer = take<std::int16_t>();
            break;
        case 'C':
            property.integer = take<std::uint8_t>();
            break;
        case 'I':
            property.integer = take<std::int32_t>();
            break;
        case 'L':
            property.integer = take<std::int64_t>();
            break;
        case 'F': {
            // Taken as an integer so that the byte order is settled before the bits are read as a
            // float.
            const std::uint32_t bits = take<std::uint32_t>();
            float value;
            std::memcpy(&value, &bits, 4);
            property.number = value;
            break;
        }
        case 'D': {
            const std::uint64_t bits = take<std::uint64_t>();
            std::memcpy(&property.number, &bits, 8);
            break;
        }
        case 'S':
        case 'R':
            // If the length itself cannot be read it comes back as 0, and takeBytes then returns
            // an empty array.
            property.bytes = takeBytes(take<std::uint32_t>());
            break;
        case 'd':
            readArray<double>(property, 8);
            break;
        case 'f':
            readArray<float>(property, 4);
            break;
        case 'i':
            readArray<std::int32_t>(property, 4);
            break;
        case 'l':
            readArray<std::int64_t>(property, 8);
            break;
        case 'b':
            readArray<std::uint8_t>(property, 1);
            break;
        default:
            // The size of an unknown value cannot be told, so there is no way to skip it and go
            // on.
            fail(QByteArray("an unknown property type ") + property.type);
        }
        return property;
    }

    void fail(const QByteArray &why)
    {
        // Only the first failure is kept, since later ones tend to follow from it. The offset is
        // where reading stood when the fault was noticed, which may lie behind its cause.
        if (!m_failed)
            m_error = QString::fromUtf8(why) + QStringLiteral(" (at byte %1)").arg(m_at);
        m_failed = true;
    }

    // Held by value, so the reader does not depend on the caller's array staying alive.
    QByteArray m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
    QString m_error;
};

inline File read(const QByteArray &bytes)
{
    return Reader(bytes).read();
}

// An object name as the file holds it: name, 0, 1, class.
inline QByteArray objectName(const char *name, const char *className)
{
    QByteArray text(name);
    // Added as single characters, because a C string would stop at the zero. "Part" and "Model"
    // give 4 + 2 + 5 = 11 bytes.
    text.append('\0');
    text.append('\1');
    text.append(className);
    return text;
}

} // namespace FbxTest
