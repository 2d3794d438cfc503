// Fuzz target: GradientOption::deserialize, the reader of stop lists that come back from the
// per-document option states and from brush presets kept in the settings. Byte 0 picks whether
// the option has a strip (bit 0) and its kind (bit 1: alpha only); the rest is the stop list.
// Every stop read must have a position within 0..1, there are never more stops than the bytes
// can hold (a stream without a count changes nothing), the strip shows as many handles, and what
// the option writes reads back to the same stops.

#include "fuzz_support.h"
#include "options/gradientoption.h"

#include <QApplication>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_gradient_stops";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

bool samePositions(const QList<ColorPoint> &first, const QList<ColorPoint> &second)
{
    if (first.size() != second.size())
        return false;
    for (int i = 0; i < first.size(); ++i) {
        if (first.at(i).pos != second.at(i).pos)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    if (size < 1)
        return 0;
    const bool withStrip = data[0] & 1;
    const auto kind = (data[0] & 2) ? GradientPoint::AlphaOnly : GradientPoint::ColorAndAlpha;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);

    GradientOption option(kind, QStringLiteral("Gradient"));
    if (withStrip)
        option.makeWidget();
    {
        QDataStream stream(bytes);
        option.deserialize(&stream);
    }
    const QList<ColorPoint> stops = option.storedPoints();
    if (bytes.size() < 4) {
        // Not even the count: the option keeps its two default stops.
        FuzzSupport::require(
            samePositions(stops, GradientOption(kind, QStringLiteral("Default")).storedPoints()),
            "a stream without a count changed the stops");
    } else {
        FuzzSupport::require(
            qint64(stops.size()) * GradientOption::MinimumStopBytes <= qint64(bytes.size()) - 4,
            "more stops than the bytes hold");
    }
    for (const ColorPoint &stop : stops) {
        FuzzSupport::require(
            stop.pos.x() >= 0 && stop.pos.x() <= 1 && stop.pos.y() >= 0 && stop.pos.y() <= 1,
            "a stop outside 0..1");
    }
    if (withStrip)
        FuzzSupport::require(option.points().size() == stops.size(), "handles differ from stops");

    // Written and read into a second option of the same kind, the stops come back.
    QByteArray written;
    {
        QDataStream stream(&written, QIODevice::WriteOnly);
        option.serialize(&stream);
    }
    GradientOption second(kind, QStringLiteral("Gradient"));
    {
        QDataStream stream(written);
        second.deserialize(&stream);
    }
    const QList<ColorPoint> expected = withStrip ? option.points() : stops;
    FuzzSupport::require(
        samePositions(second.storedPoints(), expected), "stops changed on reading back");
    // The opacity curve answers everywhere (stops of one x give a segment that is not a number
    // there, as the curve defines; only that it ends and answers is required).
    for (double x = -0.25; x <= 1.25; x += 0.125)
        option.alphaAt(x);
    return 0;
}
