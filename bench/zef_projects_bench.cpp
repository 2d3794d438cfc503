// The shipped image-effect projects as the paint editor runs them, read from the starter library
// as a fresh storage holds it:
//   - "Soft Glow" applied to a document's one layer through the editor's filter path
//     (ZefFilterTool::apply with the render thread: the layer read, the pass over all threads,
//     the commit until the canvas picture has changed and the undo step is on the history),
//     against the same chain in libvips on the same pixels with all threads: the 17 x 17 disc
//     mask of radius 8 in integer precision, Screen of the blur over the picture, mixed 70 : 30
//     with the picture and joined with its alpha, written to memory. On a round 4096 x 4096
//     picture and an odd 1021 x 1084 one. Goal: at most 3 x libvips. Each application is undone
//     outside its timing, so every iteration filters the same picture.
//   - the peak memory one Soft Glow application on the 4096 x 4096 document adds (after a first
//     edit of the layer made what the editor makes for it), the program's first and a second one,
//     in copies of the picture (4096 x 4096 x 4 bytes), and what stays of it once undone and the
//     history cleared (what the project keeps for its next pass). Goal: a peak of at most 4.
//   - the dialog preview of each shipped project (the dialog opened for it on a 4096 x 4096
//     canvas: the 320 x 320 copy, its pass and the settings panel). Goal: under 200 ms.
//   - the filter browser's preview of each shipped project on its 128 x 128 preview chain.
//     Goal: under 50 ms.

// libvips first: the GLib headers it pulls in use "signals" as a name, which Qt defines.
#include <vips/vips.h>

#include "bench_support.h"
#include "memory_bench_support.h"
#include "paint_bench_support.h"
#include "paint_editor_bench_support.h"

#include "base/paintchain.h"
#include "effects/zeffiltertool.h"
#include "document/layerlist.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_userprompts.h"
#include "ltzn_nodegraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

const QString SoftGlowUuid = QStringLiteral("{5b0f3c2e-8a41-4d7e-9c16-2f7a9e4b1d01}");
const QString OldPhotoUuid = QStringLiteral("{7c2d9e41-3b58-4a6f-8e07-1d4c6b9a2f02}");

// Soft Glow's blur radius and its Screen blend's opacity in percent.
constexpr int GlowRadius = 8;
constexpr int GlowOpacity = 70;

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

// A storage folder that holds the starter library's image-effect files, named as the storage of
// the tools made while it lives.
struct ShippedStorage
{
    ShippedStorage()
    {
        BenchSupport::useShippedImageEffects(QStringLiteral(ZEF_LIBRARY_DIR), storage.path());
    }
    QTemporaryDir storage;
};

ShippedStorage &shippedStorage()
{
    static ShippedStorage instance;
    return instance;
}

LTZEFNodes::ZEFNodeGraph *projectGraph(const ZefFilterTool &tool, const QString &uuid)
{
    LTTemplate *project = tool.findTemplateByUuid(uuid);
    LTNGObject *object = project ? project->objectInstance() : nullptr;
    return object ? dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(object->nodeGraph()) : nullptr;
}

// The project tool on its own, for the previews.
struct Shipped
{
    Shipped()
    {
        BenchSupport::offscreenApplication();
        shippedStorage();
        OVUserPrompts::setResponder(&prompts);
        tool = std::make_unique<ZefFilterTool>();
        tool->setup(nullptr);
    }
    LTZEFNodes::ZEFNodeGraph *graph(const QString &uuid) const { return projectGraph(*tool, uuid); }

    RejectingPrompts prompts;
    std::unique_ptr<ZefFilterTool> tool;
};

Shipped &shipped()
{
    static Shipped instance;
    return instance;
}

// The editor facade over two documents of one layer each, the round picture (document 0) and the
// odd one, with the project tool the facade made for them. One facade for both: the editor's undo
// commands find their documents through the one layer manager of the process.
struct FilterEditor
{
    FilterEditor()
        : editor((shippedStorage(), picture(4096, 4096)))
    {
        editor.facade->layerManager()->slotSetImageList(
            OddDocument, LayerList({picture(1021, 1084)}));
        editor.facade->editImage(0);
        tool = qobject_cast<ZefFilterTool *>(editor.facade->toolsMap().value(ZefFilterTool::UUID));
        graph = tool ? projectGraph(*tool, SoftGlowUuid) : nullptr;
    }
    // Makes the document of the picture of width w the one edited.
    void edit(int w) { editor.facade->editImage(w == 4096 ? 0 : OddDocument); }
    // The tool active as its dialog makes it, before the user's OK: it then holds the main chain.
    void open() { tool->activateInStack(); }
    // Applies Soft Glow as OK in its dialog does and returns once the canvas has taken the result
    // (its undo step is on the history); false when no step came within a minute.
    bool apply()
    {
        const int before = editor.history.index();
        tool->apply(graph, true);
        QElapsedTimer guard;
        guard.start();
        while (editor.history.index() == before && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return editor.history.index() == before + 1;
    }

    BenchSupport::PaintEditor editor;
    static constexpr int OddDocument = 1;
    ZefFilterTool *tool = nullptr;
    LTZEFNodes::ZEFNodeGraph *graph = nullptr;
};

// Made once and never taken apart (see BenchSupport::fixtureOfSize).
FilterEditor &filterEditor()
{
    static FilterEditor *editor = new FilterEditor();
    return *editor;
}

void editorFilter(benchmark::State &state, int w)
{
    FilterEditor &editor = filterEditor();
    if (!editor.graph) {
        state.SkipWithError("Soft Glow did not load in the editor's project tool");
        return;
    }
    editor.edit(w);
    for (auto _ : state) {
        editor.open();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const bool applied = editor.apply();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!applied) {
            state.SkipWithError("the filter left no undo step");
            break;
        }
        editor.editor.history.undo();
    }
}

// The disc of radius r as a (2r + 1)² integer mask whose scale is its number of taps: the plain
// mean of the disc, rim included, as the blur node takes it.
VipsImage *discMask(int r)
{
    const int side = 2 * r + 1;
    VipsImage *mask = vips_image_new_matrix(side, side);
    int taps = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const bool in = dx * dx + dy * dy <= r * r;
            *VIPS_MATRIX(mask, dx + r, dy + r) = in ? 1.0 : 0.0;
            taps += in ? 1 : 0;
        }
    }
    vips_image_set_double(mask, "scale", taps);
    vips_image_set_double(mask, "offset", 0.0);
    return mask;
}

// The same chain in libvips on the picture's bytes (B, G, R, A bands): the disc blur of the
// colour bands, Screen of the blur over them, 1 - (1 - a)(1 - b), mixed with them by the opacity,
// back to 8 bits and joined with the alpha band, written to memory. All threads.
void vipsGlow(benchmark::State &state, int w, int h)
{
    const QImage &source = picture(w, h);
    vips_concurrency_set(QThread::idealThreadCount());
    VipsImage *disc = discMask(GlowRadius);
    const double share = GlowOpacity / 100.0;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        VipsImage *in = vips_image_new_from_memory(source.constBits(),
            size_t(source.sizeInBytes()), w, h, 4, VIPS_FORMAT_UCHAR);
        VipsImage *colour = nullptr, *alpha = nullptr, *blurred = nullptr, *inverse = nullptr,
                  *blurInverse = nullptr, *product = nullptr, *screen = nullptr, *below = nullptr,
                  *mixed = nullptr, *bytes = nullptr, *joined = nullptr;
        size_t size = 0;
        void *memory = nullptr;
        if (vips_extract_band(in, &colour, 0, "n", 3, nullptr) == 0
            && vips_extract_band(in, &alpha, 3, nullptr) == 0
            && vips_conv(colour, &blurred, disc, "precision", VIPS_PRECISION_INTEGER, nullptr)
                == 0
            && vips_invert(colour, &inverse, nullptr) == 0
            && vips_invert(blurred, &blurInverse, nullptr) == 0
            && vips_multiply(inverse, blurInverse, &product, nullptr) == 0
            // Screen scaled by the opacity: share × (255 - product / 255).
            && vips_linear1(product, &screen, -share / 255.0, 255.0 * share, nullptr) == 0
            && vips_linear1(colour, &below, 1.0 - share, 0.0, nullptr) == 0
            && vips_add(screen, below, &mixed, nullptr) == 0
            && vips_cast_uchar(mixed, &bytes, nullptr) == 0
            && vips_bandjoin2(bytes, alpha, &joined, nullptr) == 0)
            memory = vips_image_write_to_memory(joined, &size);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!memory)
            state.SkipWithError(vips_error_buffer());
        g_free(memory);
        for (VipsImage *image : {joined, bytes, mixed, below, screen, product, blurInverse,
                 inverse, blurred, alpha, colour, in}) {
            if (image)
                g_object_unref(image);
        }
    }
    g_object_unref(disc);
}

// What one Soft Glow application on the 4096 x 4096 document adds to the resident size, in bytes,
// above base (the resident size before the first application, in kB): at its peak and what stays
// once it is undone and the history cleared (what the project keeps for its next pass); -1 when
// it cannot be measured.
struct Growth
{
    long long peak = -1;
    long long kept = -1;
};

// A first edit of the whole 4096 x 4096 layer through the main chain (its inverse, one undo step)
// and its undo, with the events they send: what the editor makes at its first edit of a document
// (the live compositing pictures, the panels' thumbnails) is then made, and the filter's growth
// is the filter's own. The history is cleared. The resident size afterwards in kB, -1 when
// unknown.
long warmEditor()
{
    FilterEditor &editor = filterEditor();
    editor.edit(4096);
    QImage inverse = picture(4096, 4096).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    inverse.invertPixels(QImage::InvertRgb);
    PaintChain *chain = editor.editor.facade->mainChain();
    chain->commit(inverse, inverse.rect());
    chain->updateChain();
    QCoreApplication::processEvents();
    editor.editor.history.undo();
    QCoreApplication::processEvents();
    editor.editor.history.clear();
    inverse = QImage();
    malloc_trim(0);
    return BenchSupport::statusKilobytes("VmRSS");
}

Growth applicationGrowth(long base)
{
    Growth growth;
    FilterEditor &editor = filterEditor();
    if (!editor.graph || base < 0)
        return growth;
    editor.edit(4096);
    editor.open();
    malloc_trim(0);
    if (!BenchSupport::resetPeak())
        return growth;
    const bool applied = editor.apply();
    const long peak = BenchSupport::statusKilobytes("VmHWM");
    editor.editor.history.undo();
    editor.editor.history.clear();
    malloc_trim(0);
    const long after = BenchSupport::statusKilobytes("VmRSS");
    if (!applied || peak < 0 || after < 0)
        return growth;
    growth.peak = 1024LL * (peak - base);
    growth.kept = 1024LL * (after - base);
    return growth;
}

// The growths of the first application (what the pass prepares is made then) and of the second.
void printMemory(const Growth &first, const Growth &second)
{
    const double picture = 4096.0 * 4096.0 * 4.0;
    const auto line = [picture](const char *which, const Growth &growth, const char *spacing) {
        if (growth.peak < 0) {
            std::printf("%sSoft Glow 4096 x 4096 in the editor, %s application: not measured\n",
                spacing, which);
            return;
        }
        std::printf("%sSoft Glow 4096 x 4096 in the editor, %s application: peak %.1f MB = %.2f "
                    "pictures above the edited document (at most 4), kept once undone %.1f MB "
                    "= %.2f pictures\n",
            spacing, which, double(growth.peak) / 1048576.0, double(growth.peak) / picture,
            double(growth.kept) / 1048576.0, double(growth.kept) / picture);
    };
    line("first", first, "\n");
    line("second", second, "");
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

void editorRound(benchmark::State &state) { editorFilter(state, 4096); }
void editorOdd(benchmark::State &state) { editorFilter(state, 1021); }
void vipsRound(benchmark::State &state) { vipsGlow(state, 4096, 4096); }
void vipsOdd(benchmark::State &state) { vipsGlow(state, 1021, 1084); }
void dialogSoftGlow(benchmark::State &state) { dialogPreview(state, SoftGlowUuid); }
void dialogOldPhoto(benchmark::State &state) { dialogPreview(state, OldPhotoUuid); }
void browserSoftGlow(benchmark::State &state) { browserPreview(state, SoftGlowUuid); }
void browserOldPhoto(benchmark::State &state) { browserPreview(state, OldPhotoUuid); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    shipped();
    picture(4096, 4096);
    OVUserPrompts::setResponder(&shipped().prompts);
    BenchSupport::registerTimed({
        {"editorRound", editorRound, 2},
        {"vipsRound", vipsRound, 2},
        {"editorOdd", editorOdd, 3},
        {"vipsOdd", vipsOdd, 3},
        {"dialogSoftGlow", dialogSoftGlow, 5},
        {"dialogOldPhoto", dialogOldPhoto, 5},
        {"browserSoftGlow", browserSoftGlow, 10},
        {"browserOldPhoto", browserOldPhoto, 10},
    });
    // Measured before the timed runs, so that the first application is the program's first.
    const long base = warmEditor();
    const Growth first = applicationGrowth(base);
    const Growth second = applicationGrowth(base);
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Soft Glow 4096 x 4096, editor filter until the canvas changed / libvips "
                        "blur, screen and mix, all threads",
        "editorRound", "vipsRound", "at most 3");
    reporter.printRatio("Soft Glow 1021 x 1084, editor filter until the canvas changed / libvips "
                        "blur, screen and mix, all threads",
        "editorOdd", "vipsOdd", "at most 3", BenchSupport::RatioSpacing::None);
    printMemory(first, second);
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
    vips_shutdown();
    return reporter.finish();
}
