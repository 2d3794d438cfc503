// The shipped image-effect projects as the project tool runs them, each against the step it stands
// on, read from the starter library as a fresh storage holds it:
//   - the final render of "Soft Glow" through the render thread (ZEfFilterRenderer: set-up, the
//     pass with its progress observer, the copy of the result) against the bare pass of the same
//     graph on one thread (setUp and filter without observer), on a round 4096 x 4096 picture and
//     an odd 1021 x 1084 one. Goal: at most 1.05.
//   - the dialog preview of each shipped project (the dialog opened for it on a 4096 x 4096
//     canvas: the 320 x 320 copy, its pass and the settings panel). Goal: under 200 ms.
//   - the filter browser's preview of each shipped project on its 128 x 128 preview chain.
//     Goal: under 50 ms.

#include "bench_support.h"
#include "paint_bench_support.h"

#include "base/paintchain.h"
#include "effects/zeffilterdialog.h"
#include "effects/zeffilterrenderer.h"
#include "effects/zeffiltertool.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_userprompts.h"
#include "ltzn_nodegraph.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

const QString SoftGlowUuid = QStringLiteral("{5b0f3c2e-8a41-4d7e-9c16-2f7a9e4b1d01}");
const QString OldPhotoUuid = QStringLiteral("{7c2d9e41-3b58-4a6f-8e07-1d4c6b9a2f02}");

QImage makePicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba((x * 7) & 0xff, (y * 5) & 0xff, (x ^ y) & 0xff, 255);
    }
    return picture;
}

const QImage &picture(int w, int h)
{
    static const QImage round = makePicture(4096, 4096);
    static const QImage odd = makePicture(1021, 1084);
    return w == 4096 ? round : odd;
}

// Every dialog is rejected at once: the benchmark times what comes before it.
class RejectingPrompts : public OVPromptResponder
{
public:
    OVPromptAnswer answer(const OVPrompt &) override { return OVPromptAnswer(); }
};

// A target holding the canvas picture at the bottom of a chain.
class PictureBelow : public PaintTarget
{
public:
    explicit PictureBelow(const QImage &image)
        : image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
    { }
    QImage input() override { return image; }
    QRect inputRect() const override { return image.rect(); }
    void chain(const QImage &, const QRect &) override { }
    QImage image;
};

// The project tool on a storage that holds the starter library's image-effect files.
struct Shipped
{
    Shipped()
    {
        BenchSupport::offscreenApplication();
        BenchSupport::useShippedImageEffects(QStringLiteral(ZEF_LIBRARY_DIR), storage.path());
        OVUserPrompts::setResponder(&prompts);
        tool = std::make_unique<ZefFilterTool>();
        tool->setup(nullptr);
    }
    LTZEFNodes::ZEFNodeGraph *graph(const QString &uuid) const
    {
        LTTemplate *project = tool->findTemplateByUuid(uuid);
        LTNGObject *object = project ? project->objectInstance() : nullptr;
        return object ? dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(object->nodeGraph()) : nullptr;
    }

    QTemporaryDir storage;
    RejectingPrompts prompts;
    std::unique_ptr<ZefFilterTool> tool;
};

Shipped &shipped()
{
    static Shipped instance;
    return instance;
}

void renderThroughRenderer(benchmark::State &state, int w, int h)
{
    LTZEFNodes::ZEFNodeGraph *graph = shipped().graph(SoftGlowUuid);
    if (!graph) {
        state.SkipWithError("Soft Glow did not load");
        return;
    }
    QImage source = picture(w, h);
    QImage result;
    ZEfFilterRenderer renderer;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        renderer.render(&source, &result, graph, QStringLiteral("Soft Glow"));
        renderer.wait();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!renderer.completedSucceeded() || result.size() != source.size())
            state.SkipWithError("the render failed");
    }
}

void barePass(benchmark::State &state, int w, int h)
{
    LTZEFNodes::ZEFNodeGraph *graph = shipped().graph(SoftGlowUuid);
    if (!graph) {
        state.SkipWithError("Soft Glow did not load");
        return;
    }
    const QImage &source = picture(w, h);
    QImage result;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const bool ok = graph->setUp(&source, nullptr, nullptr, false) == 0
            && graph->filter(nullptr, 1) == 0 && graph->filteredImage();
        if (ok)
            result = graph->filteredImage()->copy();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!ok)
            state.SkipWithError("the pass failed");
    }
}

void dialogPreview(benchmark::State &state, const QString &uuid)
{
    Shipped &s = shipped();
    PictureBelow below(picture(4096, 4096));
    PaintChain canvas;
    canvas.addTarget(&below);
    s.tool->setCanvas(&canvas);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        s.tool->showSpecifiedFilterDialog(uuid);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    if (!s.tool->settings())
        state.SkipWithError("no settings panel: the project did not open");
    s.tool->setCanvas(nullptr);
}

void browserPreview(benchmark::State &state, const QString &uuid)
{
    Shipped &s = shipped();
    LTZEFNodes::ZEFNodeGraph *graph = s.graph(uuid);
    if (!graph) {
        state.SkipWithError("the project did not load");
        return;
    }
    PictureBelow below(picture(4096, 4096).scaled(128, 128));
    PaintChain preview;
    preview.addTarget(&below);
    s.tool->setPreviewCanvas(&preview);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        s.tool->apply(graph, false);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    s.tool->setPreviewCanvas(nullptr);
}

void rendererRound(benchmark::State &state) { renderThroughRenderer(state, 4096, 4096); }
void rendererOdd(benchmark::State &state) { renderThroughRenderer(state, 1021, 1084); }
void bareRound(benchmark::State &state) { barePass(state, 4096, 4096); }
void bareOdd(benchmark::State &state) { barePass(state, 1021, 1084); }
void dialogSoftGlow(benchmark::State &state) { dialogPreview(state, SoftGlowUuid); }
void dialogOldPhoto(benchmark::State &state) { dialogPreview(state, OldPhotoUuid); }
void browserSoftGlow(benchmark::State &state) { browserPreview(state, SoftGlowUuid); }
void browserOldPhoto(benchmark::State &state) { browserPreview(state, OldPhotoUuid); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);
    shipped();
    picture(4096, 4096);
    BenchSupport::registerTimed({
        {"rendererRound", rendererRound, 2},
        {"bareRound", bareRound, 2},
        {"rendererOdd", rendererOdd, 3},
        {"bareOdd", bareOdd, 3},
        {"dialogSoftGlow", dialogSoftGlow, 5},
        {"dialogOldPhoto", dialogOldPhoto, 5},
        {"browserSoftGlow", browserSoftGlow, 10},
        {"browserOldPhoto", browserOldPhoto, 10},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Soft Glow 4096 x 4096, render thread / bare pass on one thread",
        "rendererRound", "bareRound", "at most 1.05");
    reporter.printRatio("Soft Glow 1021 x 1084, render thread / bare pass on one thread",
        "rendererOdd", "bareOdd", "at most 1.05", BenchSupport::RatioSpacing::None);
    reporter.printTime("dialog preview, Soft Glow", "dialogSoftGlow", "under 200 ms");
    reporter.printTime("dialog preview, Old Photo", "dialogOldPhoto", "under 200 ms",
        BenchSupport::RatioSpacing::None);
    reporter.printTime("browser preview, Soft Glow", "browserSoftGlow", "under 50 ms",
        BenchSupport::RatioSpacing::None);
    reporter.printTime("browser preview, Old Photo", "browserOldPhoto", "under 50 ms",
        BenchSupport::RatioSpacing::None);
    // The tool goes before the application object.
    shipped().tool.reset();
    OVUserPrompts::setResponder(nullptr);
    return 0;
}
