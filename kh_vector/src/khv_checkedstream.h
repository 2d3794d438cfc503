#pragma once

// Checked reading of counted records from outside bytes. Every reader of a stored vector stream
// (graph streams, shape streams, ruler and guide records) reads through this wrapper, so that a
// short or hostile stream ends the read at the first fault and nothing is allocated for a count
// the bytes cannot hold:
//
//     CheckedStream in(stream);
//     qint32 count = 0;
//     if (!in.readCount(count, 20)) // each record is 20 bytes: two doubles and an int
//         return;                   // the stream is ReadCorruptData now
//     for (qint32 i = 0; i < count; ++i) {
//         double x = 0;
//         if (!in.read(x)) ...      // status checked after each value
//     }
//
// Never reserve from a count that readCount has not accepted. The wrapper holds no state of its
// own besides the stream: its verdicts live in the stream's status, so a reader behind it (the
// caller's next record) sees the fault too. Interface thread only, like the stream it wraps.

#include <QDataStream>
#include <QtGlobal>

class QColor;
class QPainterPath;

namespace kh_vector {

class CheckedStream
{
public:
    // Wraps stream, not owned; the stream's settings (byte order, precision) are the caller's.
    explicit CheckedStream(QDataStream &stream);

    QDataStream &stream() { return m_stream; }
    // Whether every read so far succeeded (status QDataStream::Ok).
    bool ok() const;
    // The bytes the stream's device still holds; 0 without a device.
    qint64 bytesLeft() const;

    // Reads one value when the stream is still good; answers whether the stream is good after
    // it (a short read leaves QDataStream::ReadPastEnd).
    template<typename T>
    bool read(T &value)
    {
        if (!ok())
            return false;
        m_stream >> value;
        return ok();
    }

    // Reads a 32-bit count of records of recordBytes bytes each. False, with the status
    // QDataStream::ReadCorruptData and count 0, when the read fails, the count is negative or
    // count * recordBytes exceeds bytesLeft(). recordBytes is the least a record takes.
    bool readCount(qint32 &count, qint64 recordBytes);

    // Marks the stream corrupt (QDataStream::ReadCorruptData, whatever fault came first), so that
    // the caller and every reader behind it stop.
    void fail();

private:
    QDataStream &m_stream;
};

// The rule of CheckedStream::readCount for any reader with read(qint32 &), bytesLeft() and
// fail(), so that a reader of the same bytes without a stream (the shapes' byte form) gives the
// same verdicts.
template<typename Reader>
bool readCheckedCount(Reader &in, qint32 &count, qint64 recordBytes)
{
    count = 0;
    qint32 value = 0;
    if (!in.read(value)) {
        in.fail();
        return false;
    }
    if (value < 0 || static_cast<qint64>(value) * qMax<qint64>(recordBytes, 0) > in.bytesLeft()) {
        in.fail();
        return false;
    }
    count = value;
    return true;
}

// Reads one QPainterPath in the form Qt's stream operator writes (count, then type, x and y per
// element, then the index that starts the last subpath and the fill rule). Qt's own reader
// trusts every announced count and element type, so bytes from the clipboard or a file could
// hang it, exhaust memory or leave a path that crashes later. This reader takes the path only
// when the count fits the bytes left (20 bytes an element plus the 8-byte trailer), the first
// element is a move-to, every type is 0-3, each curve-to is followed by exactly two curve-data
// elements (and curve data appears nowhere else), every coordinate is finite and within +-1e7,
// the last-subpath index lies inside the path and the fill rule is 0 or 1. Anything else gives
// an empty path and the status QDataStream::ReadCorruptData; false then. A stream already in
// fault reads nothing and answers false.
bool readPainterPath(QDataStream &stream, QPainterPath &path);

// Reads a colour as QDataStream writes it (colour model, then alpha, red, green, blue and padding
// as quint16). Qt's own reader stores the model byte as it is, and a colour of no known model is
// not even safe to copy: a model Qt does not know fails the stream, and color stays as it was.
bool readColor(CheckedStream &in, QColor &color);

} // namespace kh_vector
