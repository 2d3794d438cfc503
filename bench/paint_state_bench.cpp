// The window-less painter's composing of a stored paint state of four layers (as a background
// render loads a painted texture), against the step it stands on: decoding the same four layer
// PNGs with the guarded picture reader, side by side on the global thread pool as the painter
// decodes them. What the painter adds (reading the element, Base64, drawing the layers over each
// other) may cost at most 0.3: goal at most 1.3 on 2048 x 2048. 1021 x 1084, whose sides cross
// no power of two, shows the costs that do not shrink with the pixels (reading the element).

#include "bench_support.h"
#include "paint_bench_support.h"

#include "ovcloudpainter.h"

#include "document/drawingpayload.h"
#include "document/layermgr.h"
#include "document/undostack.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QImage>
#include <QUndoStack>


namespace {

const int Layers = 4;

// The stored state, written by the layer manager as the bridge writes it, and its layer PNGs.
struct State
{
    explicit State(QSize size)
    {
        BenchSupport::offscreenApplication();
        UndoStack::instance()->setStack(&stack);
        LayerMgr manager;
        QList<QImage> images;
        for (int i = 0; i < Layers; ++i)
            images << BenchSupport::bandedLayer(size, i);
        manager.slotSetImageList(0, LayerList(images));
        element = document.createElement(QStringLiteral("texture"));
        document.appendChild(element);
        element.setAttribute(QStringLiteral("document_id"), 0);
        element.setAttribute(QStringLiteral("allocated"), 1);
        manager.saveToDomElement(element, document, 0);
        const QDomNodeList pictures = element.elementsByTagName(QStringLiteral("image"));
        for (int i = 0; i < pictures.count(); ++i)
            pngs << QByteArray::fromBase64(pictures.item(i).toElement().text().toLatin1());
        UndoStack::instance()->setStack(nullptr);
    }

    QUndoStack stack;
    QDomDocument document;
    QDomElement element;
    QList<QByteArray> pngs;
};

void loadPaintState(benchmark::State &run, QSize size)
{
    State &s = BenchSupport::fixtureOfSize<State>(size);
    for (auto _ : run) {
        OVCloudPainter painter(-1);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        painter.loadPaintState(s.element);
        BenchSupport::setIterationTime(run, BenchSupport::secondsSince(start));
        if (painter.texture().size() != size)
            run.SkipWithError("the state composed no texture of its size");
    }
}

void decodeLayers(benchmark::State &run, QSize size)
{
    State &s = BenchSupport::fixtureOfSize<State>(size);
    if (s.pngs.size() != Layers) {
        run.SkipWithError("the state holds another number of layer pictures");
        return;
    }
    for (auto _ : run) {
        QList<QImage> out;
        for (int i = 0; i < Layers; ++i)
            out << QImage();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        DrawingPayload::runInParallel(
            Layers, [&s, &out](int i) { DrawingPayload::decodePng(s.pngs.at(i), out[i]); });
        BenchSupport::setIterationTime(run, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.first().width());
    }
}

void loadPaintStateRound(benchmark::State &run) { loadPaintState(run, QSize(2048, 2048)); }
void decodeLayersRound(benchmark::State &run) { decodeLayers(run, QSize(2048, 2048)); }
void loadPaintStateOdd(benchmark::State &run) { loadPaintState(run, QSize(1021, 1084)); }
void decodeLayersOdd(benchmark::State &run) { decodeLayers(run, QSize(1021, 1084)); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"loadPaintState/2048x2048", loadPaintStateRound, 3},
        {"decodeLayers/2048x2048", decodeLayersRound, 3},
        {"loadPaintState/1021x1084", loadPaintStateOdd, 3},
        {"decodeLayers/1021x1084", decodeLayersOdd, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("stored state of four 2048 x 2048 layers / decoding their PNGs",
        "loadPaintState/2048x2048", "decodeLayers/2048x2048", "goal: at most 1.3");
    reporter.printRatio("stored state of four 1021 x 1084 layers / decoding their PNGs",
        "loadPaintState/1021x1084", "decodeLayers/1021x1084",
        "no goal: the fixed costs on a quarter of the pixels", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
