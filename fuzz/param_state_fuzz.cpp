// Fuzz target of the parameter-state snapshot reader (LTParamControls::loadParamState): snapshots
// are kept in undo steps and, as outside input, in the settings ("PrimitiveDefaults_" and a
// template's uuid, the object browser's tessellation panel). The input is the snapshot's bytes,
// loaded into a container holding one parameter of every kind (the editor tests' container). A
// snapshot that is refused must leave the container as it was; one that loads is written again,
// and that writing must start with the document type and root the writer promises, load into a
// second container, and from the second writing on read back unchanged (numbers are written with
// six significant digits, so the first round may still settle a value).

#include "fuzz_support.h"

#include "ltparamcontrols.h"
#include "paramtestcontainer.h"

#include <QBuffer>
#include <QDomDocument>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The snapshot of container, its text and a comparable form of its document.
struct Snapshot
{
    explicit Snapshot(VAZevir::IParameterContainer *container)
        : buffer(LTParamControls::storeParamState(container))
    {
        text = buffer->data();
        QDomDocument document;
        FuzzSupport::require(document.setContent(text), "a written snapshot is well-formed XML");
        FuzzSupport::require(document.doctype().name() == QLatin1String("LathmereGraphNode"),
            "a written snapshot has the document type LathmereGraphNode");
        FuzzSupport::require(document.documentElement().tagName() == QLatin1String("nodes"),
            "a written snapshot has the root nodes");
        canonical = FuzzSupport::canonicalText(document.documentElement());
    }

    std::unique_ptr<QBuffer> buffer;
    QByteArray text;
    QString canonical;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QByteArray bytes = FuzzSupport::bytesOf(data, size);
    QBuffer input(&bytes);

    ParamTest::EveryKindContainer first;
    const Snapshot before(&first);
    const bool loaded = LTParamControls::loadParamState(&first, &input);
    FuzzSupport::require(bytes == FuzzSupport::bytesOf(data, size), "the input stays as it was");
    if (!loaded) {
        FuzzSupport::require(Snapshot(&first).canonical == before.canonical,
            "a refused snapshot leaves the container as it was");
        return 0;
    }

    const Snapshot firstWritten(&first);
    ParamTest::EveryKindContainer second;
    FuzzSupport::require(LTParamControls::loadParamState(&second, firstWritten.buffer.get()),
        "a written snapshot loads");
    const Snapshot secondWritten(&second);
    ParamTest::EveryKindContainer third;
    FuzzSupport::require(LTParamControls::loadParamState(&third, secondWritten.buffer.get()),
        "a written snapshot loads");
    FuzzSupport::require(Snapshot(&third).canonical == secondWritten.canonical,
        "a written snapshot reads back unchanged");
    return 0;
}
