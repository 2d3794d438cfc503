// Fuzz target: BaseBrushOption::loadState, the reader of brush presets kept in the settings (the
// user's settings file) and chosen from the presets popup. The bytes are loaded into a brush
// option (the brush tool's layout) and a clone-stamp option (the shorter layout without angle and
// brush shapes). Either a reader refuses them and changes nothing, or it reads them whole and
// every value lies within its setting's range; what loaded is written, loaded into a fresh option
// of the same kind and must write the very same bytes.

#include "options/brushoption.h"
#include "fuzz_support.h"

#include <QApplication>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_brush_preset_setting";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

QByteArray stateOf(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

bool inRange(const IntOption *option)
{
    return option->value() >= option->minimum() && option->value() <= option->maximum();
}

void check(BaseBrushOption *option, BaseBrushOption *fresh, const QByteArray &bytes,
    IntOption *angle)
{
    const QByteArray before = stateOf(*option);
    if (!option->loadState(bytes)) {
        FuzzSupport::require(stateOf(*option) == before, "a refused preset changed the option");
        return;
    }
    FuzzSupport::require(inRange(option->falloffOption()) && inRange(option->opacityOption())
            && inRange(option->sizeOption()) && inRange(option->offsetOption())
            && (!angle || inRange(angle)),
        "a loaded value outside its range");
    FuzzSupport::require(option->brushCursor()->size() == option->sizeOption()->value(),
        "the cursor does not follow the loaded size");
    for (const ColorPoint &stop : option->falloffProfile()->storedPoints()) {
        FuzzSupport::require(stop.pos.x() >= 0 && stop.pos.x() <= 1, "a stop outside 0..1");
    }
    const QByteArray written = stateOf(*option);
    FuzzSupport::require(fresh->loadState(written), "a written preset is refused");
    FuzzSupport::require(stateOf(*fresh) == written, "a written preset reads back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    {
        BrushOption brush(QStringLiteral("Brush"));
        BrushOption fresh(QStringLiteral("Brush"));
        check(&brush, &fresh, bytes, brush.angleOption());
    }
    {
        BaseBrushOption stamp(QStringLiteral("Stamp"), nullptr, true);
        BaseBrushOption fresh(QStringLiteral("Stamp"), nullptr, true);
        check(&stamp, &fresh, bytes, nullptr);
    }
    return 0;
}
