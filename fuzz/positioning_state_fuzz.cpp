// Fuzz target: PositioningOption::deserialize, the reader of the rulers, guides and grid settings
// that come back from the per-document option states, with the two rulers' own reader of the
// states it hands them (RulerBar::deserialize). The whole input is the stream. A stream that holds
// nothing leaves the option as it was and announces nothing; any other stream is read without
// failing, what the option then writes reads into a second option that writes the same bytes, and
// the menu keeps its seven entries.

#include "fuzz_support.h"
#include "canvas/rulerbar.h"
#include "options/positioningoption.h"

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
        static char name[] = "fuzz_positioning_state";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

QByteArray written(const PositioningOption &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    PositioningOption option(QStringLiteral("rulers"), nullptr);
    const QByteArray before = written(option);
    int announced = 0;
    QObject::connect(&option, &PositioningOption::gridGeometryChanged, [&announced] { ++announced; });
    QObject::connect(&option, &PositioningOption::deserializeGuides, [&announced] { ++announced; });
    HorizontalRulerBar horizontal;
    VerticalRulerBar vertical;
    QObject::connect(&option, &PositioningOption::deserializeRulerH, &horizontal,
        &RulerBar::deserialize);
    QObject::connect(&option, &PositioningOption::deserializeRulerV, &vertical,
        &RulerBar::deserialize);
    {
        QDataStream stream(bytes);
        option.deserialize(&stream);
    }
    if (bytes.isEmpty()) {
        FuzzSupport::require(announced == 0, "an empty stream announced settings");
        FuzzSupport::require(written(option) == before, "an empty stream changed the settings");
    }
    FuzzSupport::require(option.actions().size() == 7, "the menu lost or gained entries");

    const QByteArray first = written(option);
    PositioningOption second(QStringLiteral("rulers"), nullptr);
    {
        QDataStream stream(first);
        second.deserialize(&stream);
    }
    FuzzSupport::require(written(second) == first, "the settings changed on reading back");
    return 0;
}
