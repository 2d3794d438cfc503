#pragma once

// Builders of small light-probe files for the reader and probe tests, written from the file
// formats' own layout: PFM (header text, then rows of little- or big-endian floats from the bottom
// of the image up) and Radiance HDR (header lines, a resolution line, then new-style run-length
// scanlines).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <vector>

namespace ProbeTest {

// One RGB pixel of an image given from the top row down.
struct Rgb
{
    float r, g, b;
};

inline void appendFloat(QByteArray &out, float value, bool littleEndian)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[4];
    if (littleEndian)
        qToLittleEndian(bits, bytes);
    else
        qToBigEndian(bits, bytes);
    out.append(bytes, 4);
}

// A PFM file: the header text as given, then values (r, g, b per pixel) in file order.
inline QByteArray pfmFile(const QByteArray &header, const std::vector<float> &values, bool littleEndian)
{
    QByteArray out = header;
    for (float v : values)
        appendFloat(out, v, littleEndian);
    return out;
}

// A little-endian, unscaled PFM of an image given from the top row down (the file stores the
// bottom row first).
inline QByteArray pfmImage(int width, int height, const std::vector<Rgb> &topDown)
{
    QByteArray out = "PF\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n-1\n";
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const int y = height - 1 - fileRow;
        for (int x = 0; x < width; ++x) {
            const Rgb &p = topDown[size_t(y) * size_t(width) + size_t(x)];
            appendFloat(out, p.r, true);
            appendFloat(out, p.g, true);
            appendFloat(out, p.b, true);
        }
    }
    return out;
}

// One component of a scanline as literal runs of at most 128 bytes.
inline QByteArray literalRuns(const std::vector<unsigned char> &values)
{
    QByteArray out;
    for (size_t i = 0; i < values.size(); i += 128) {
        const size_t count = std::min<size_t>(128, values.size() - i);
        out.append(char(count));
        for (size_t k = 0; k < count; ++k)
            out.append(char(values[i + k]));
    }
    return out;
}

// One component as repeat runs of a single value (count byte 128 + n, n <= 127).
inline QByteArray repeatRuns(int width, unsigned char value)
{
    QByteArray out;
    for (int done = 0; done < width;) {
        const int n = std::min(127, width - done);
        out.append(char(128 + n));
        out.append(char(value));
        done += n;
    }
    return out;
}

// A scanline's header: 2, 2 and the width, high byte first.
inline QByteArray scanlineHeader(int width)
{
    QByteArray out;
    out.append(char(2));
    out.append(char(2));
    out.append(char((width >> 8) & 0xFF));
    out.append(char(width & 0xFF));
    return out;
}

// A scanline of literal runs for all four components (r, g, b, exponent).
inline QByteArray literalScanline(const std::vector<unsigned char> &r,
    const std::vector<unsigned char> &g, const std::vector<unsigned char> &b,
    const std::vector<unsigned char> &e)
{
    return scanlineHeader(int(r.size())) + literalRuns(r) + literalRuns(g) + literalRuns(b)
        + literalRuns(e);
}

// An HDR file: signature, FORMAT line (and an EXPOSURE line when asked), a blank line, the
// resolution line and the data.
inline QByteArray hdrFile(const QByteArray &resolution, const QByteArray &data,
    const QByteArray &format = "32-bit_rle_rgbe", bool exposure = false)
{
    QByteArray out = "#?RADIANCE\n# written by hand\nFORMAT=" + format + "\n";
    if (exposure)
        out += "EXPOSURE=2.0\n";
    return out + "\n" + resolution + "\n" + data;
}

// Collects the debug-level messages written while it lives (other levels pass to the previous
// handler). One at a time, on the test's thread.
class DebugLog
{
public:
    DebugLog()
    {
        current() = this;
        previous = qInstallMessageHandler(&DebugLog::handle);
    }
    ~DebugLog()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    DebugLog(const DebugLog &) = delete;
    DebugLog &operator=(const DebugLog &) = delete;

    QStringList messages;

private:
    static DebugLog *&current()
    {
        static DebugLog *log = nullptr;
        return log;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        DebugLog *log = current();
        if (log && type == QtDebugMsg)
            log->messages.append(text);
        else if (log && log->previous)
            log->previous(type, context, text);
    }

    QtMessageHandler previous = nullptr;
};

} // namespace ProbeTest
