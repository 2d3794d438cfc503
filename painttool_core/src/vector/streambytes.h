#pragma once

// Values appended to bytes in QDataStream's default form.

#include <QByteArray>
#include <QRectF>
#include <QVector2D>
#include <QtEndian>

#include <cstring>

namespace kh_vector {

// Appends values to bytes as QDataStream (version Qt_5_15, its default big-endian byte order and
// double precision) writes them, without a device call for each value: forms of thousands of
// values (a UV layout's shape, a ruler's ticks) are written often.
class StreamBytes
{
public:
    explicit StreamBytes(QByteArray &bytes)
        : m_bytes(bytes)
    { }

    StreamBytes &operator<<(quint32 value)
    {
        char raw[4];
        qToBigEndian(value, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    StreamBytes &operator<<(qint32 value) { return *this << quint32(value); }
    // As QDataStream: one byte, 0 or 1.
    StreamBytes &operator<<(bool value)
    {
        m_bytes.append(char(value ? 1 : 0));
        return *this;
    }
    StreamBytes &operator<<(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char raw[8];
        qToBigEndian(bits, raw);
        m_bytes.append(raw, 8);
        return *this;
    }
    // Floats go out as doubles at double precision, as QDataStream writes them.
    StreamBytes &operator<<(const QVector2D &vector)
    {
        return *this << double(vector.x()) << double(vector.y());
    }
    StreamBytes &operator<<(const QRectF &rect)
    {
        return *this << double(rect.x()) << double(rect.y()) << double(rect.width())
                     << double(rect.height());
    }

private:
    QByteArray &m_bytes;
};

} // namespace kh_vector
