// Fuzz target of the tessellation presets kept in the settings ("PrimitiveDefaults_" and a
// primitive template's uuid, loaded into the "Make Editable" tool's parameters when a primitive
// is placed): the input is the setting's text (UTF-8), loaded into a container of the tool's
// kinds of parameter. A preset that is refused must give a reason and leave the container as it
// was; one that loads must be written and loaded again, and from the second writing on it must
// read back unchanged (numbers are written with six significant digits, so the first round may
// still settle a value).

#include "fuzz_support.h"

#include "ovutilities.h"

#include "ltu_params.h"

#include <QDomDocument>

#include <cstddef>
#include <cstdint>

using namespace VAZevir;

namespace {

// Frames the container offers; keys beyond it are stored but never current.
constexpr int FrameCount = 8;

// A container with the tool's kinds of parameter, bound to the fields declared before it (so the
// container, and with it the parameters, go first).
struct Tessellation
{
    Tessellation()
        : container(QStringLiteral("tessellation"), QStringLiteral("Tessellation"))
    {
        container.setNumFrames(FrameCount);
        ParameterList list(QStringLiteral("basic"), true);
        list.parameters.append(new NumGroupParameter<float>(QStringLiteral("subdivisions"),
            QStringLiteral("Subdivisions"), &container, &subdivisions, 1, 0.0f, 100.0f, 4.0f, false,
            1));
        list.parameters.append(
            new NumGroupParameter<int>(QStringLiteral("segments"), QStringLiteral("Segments"),
                &container, segments, NumGroupRangeDefs2<int>(1, 64, 8, 4), false, 1));
        list.parameters.append(new CheckParameter(
            QStringLiteral("smooth"), QStringLiteral("Smooth"), &container, &smooth, 1, 1));
        const ListItem items[] = {{0, QStringLiteral("Triangles")}, {1, QStringLiteral("Quads")}};
        list.parameters.append(new ListParameter(
            QStringLiteral("faces"), QStringLiteral("Faces"), &container, &faces, items, 2, 1, 1));
        list.parameters.append(new StringParameter(QStringLiteral("label"), QStringLiteral("Label"),
            &container, &label, QStringLiteral("preset"), false, 1));
        container.paramLists().append(list);
    }

    // The container's state as a preset writes it, in a comparable form.
    QString state() const
    {
        QDomDocument document;
        document.setContent(OVUtilities::tessellationPresetText(&container));
        return FuzzSupport::canonicalText(document.documentElement());
    }

    float subdivisions = 0.0f;
    int segments[2] = {};
    int smooth = 0;
    int faces = 0;
    QString label;
    ParameterContainer container;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));

    Tessellation first;
    const QString before = first.state();
    QString error;
    if (!OVUtilities::loadTessellationPreset(text, &first.container, &error)) {
        FuzzSupport::require(!error.isEmpty(), "a refused preset gives a reason");
        FuzzSupport::require(first.state() == before, "a refused preset leaves the container");
        return 0;
    }
    FuzzSupport::require(error.isEmpty(), "a preset that loads gives no reason");

    // Written and loaded twice over.
    Tessellation second;
    FuzzSupport::require(
        OVUtilities::loadTessellationPreset(
            OVUtilities::tessellationPresetText(&first.container), &second.container, &error),
        "a written preset loads");
    Tessellation third;
    FuzzSupport::require(
        OVUtilities::loadTessellationPreset(
            OVUtilities::tessellationPresetText(&second.container), &third.container, &error),
        "a written preset loads");
    FuzzSupport::require(third.state() == second.state(), "a written preset reads back unchanged");
    return 0;
}
