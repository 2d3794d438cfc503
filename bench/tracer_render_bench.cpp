// Renders of the tracer tests' reference scene against a converged picture of the same scene, in
// one run: how far each quality level's picture is from the one it should converge to, and how
// long the tracer takes to come within a given distance of it.
//
// Scene: tracer/tests/scenes/reference.xml (sky and sun, matt ground, red matt sphere, gold metal
// cube, glass torus, point light) at 320 x 200, a quarter of its stored size, so that the
// converged picture kept in bench/data stays small. That picture was rendered by the tracer
// itself with the settings its file name gives: the "High" level at 2560 x 1600, 64 times the
// pixels (so with the largest photon map, 500,000 photons), every 8 x 8 block averaged into one
// pixel (in linear values): up to 1600 camera samples, 960 shadow rays and 1920 gather rays a
// pixel. Run the program with --write-converged to render it again (it takes minutes).
//
// Each quality level from "Preview" to "High" renders the scene once per repetition, on all
// hardware threads, a full trace (photon map built anew) after a warm-up trace that builds the
// intersector and the thread objects; "Highest", whose render alone takes about a minute on
// fifteen threads, renders only with --highest, so that the default run ends within minutes. After the run a table gives per level the best time of a
// render and the RMSE of its picture against the converged one (the 8-bit channels as fractions
// of 255, over every channel of every pixel), then the time to RMSE 0.02 and 0.01: the time of
// the cheapest level whose picture comes that close. A level whose picture keeps a bias never
// comes close, however many samples it takes.
//
// Beside them, "Normal" at 1 and at 8 render threads: the speed-up of 8 threads, and whether both
// pictures are the same byte for byte (they must be: photon paths are seeded by their index).
//
// With --indirect the program prints instead the indirect light final gathering gives the red
// sphere's side away from the sun at photon map sizes 5, 10 and 20 (see printIndirect).

#include "mcpathtracer.h"
#include "nodecamera.h"
#include "photonshootthread.h"
#include "rendersettings.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"

#include "bench_support.h"
#include "reference_scene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace LTTracer;

namespace {

constexpr int Width = 320;
constexpr int Height = 200;

// The quality levels of the table, from the cheapest.
struct Level
{
    const char *name;
    RenderQuality quality;
};
const Level Levels[] = {
    {"Preview", Preview},
    {"Fast", Fast},
    {"Normal", Normal},
    {"High", High},
    {"Highest", Highest},
};

// The converged picture, as its file name gives it: the "High" level rendered at 8 x 8 times the
// pixels (and so with the largest photon map, 500,000 photons) and each 8 x 8 block averaged.
constexpr int ConvergedScale = 8;

// The reference scene opened as the application opens a project (node graph with its stored
// uids and links, the graph attached to the tracer, then the stored tracer settings), rendered
// through its camera node into Qt's 32-bit RGB layout.
class ReferenceScene
{
public:
    // False, with a message, when the file cannot be read or the scene has no camera.
    bool load()
    {
        return BenchSupport::loadReferenceScene(root, tracer);
    }
    ~ReferenceScene() { tracer.setGraph(nullptr); }

    void setThreads(int threads)
    {
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads);
    }
    // A full trace through the camera node at the level (-1: the settings as they are) and the
    // size; the picture, or a null image when the trace fails.
    QImage render(int quality, int width = Width, int height = Height)
    {
        VAZevir::IParameterContainer *camera = tracer.cameraNode()->paramContainer();
        camera->setIntParam(QStringLiteral("pixWidth"), width);
        camera->setIntParam(QStringLiteral("pixHeight"), height);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        if (tracer.trace(
                image.bits(), Bgr32, int(image.bytesPerLine()), RenderQuality(quality), nullptr)
            != 0)
            return QImage();
        return image;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    MCPathTracer tracer;
    // Whether a trace has run.
    bool warm = false;
};

ReferenceScene *scene = nullptr;
QImage converged;
// The picture of every benchmark that rendered, by its name.
std::map<std::string, QImage> pictures;

bool openScene()
{
    if (scene)
        return true;
    scene = new ReferenceScene;
    if (scene->load())
        return true;
    delete scene;
    scene = nullptr;
    return false;
}

// Real time per full render of the level at the thread count; the picture is kept.
void renderLevel(
    benchmark::State &state, const std::string &name, RenderQuality quality, int threads)
{
    if (!openScene()) {
        state.SkipWithError("the reference scene does not load");
        return;
    }
    // The warm-up trace builds the intersector and the sky's tables; later traces find them.
    scene->setThreads(threads);
    if (!scene->warm) {
        if (scene->render(quality).isNull()) {
            state.SkipWithError("the trace fails");
            return;
        }
        scene->warm = true;
    }
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        QImage picture = scene->render(quality);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (picture.isNull()) {
            state.SkipWithError("the trace fails");
            return;
        }
        pictures[name] = picture;
    }
}

// The RMSE of two pictures of the same size over the red, green and blue bytes as fractions of
// 255; -1 for pictures of different sizes.
double rmse(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return -1.0;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const double d[3] = {double(qRed(p) - qRed(q)), double(qGreen(p) - qGreen(q)),
                double(qBlue(p) - qBlue(q))};
            sum += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    return std::sqrt(sum / (3.0 * a.width() * a.height())) / 255.0;
}

class RenderReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTables(int allThreads) const
    {
        std::printf("\nreference scene, %d x %d, %d threads, against %s\n", Width, Height,
            allThreads, OVBENCH_CONVERGED_IMAGE);
        std::printf("%10s %12s %10s\n", "level", "s/render", "RMSE");
        std::vector<std::pair<double, double>> ladder;
        // The first level that failed: it may have been the quickest to reach a goal.
        std::string failedLevel;
        for (const Level &level : Levels) {
            const std::string name = std::string("render/") + level.name;
            if (printFailed(level.name, {name}, "", BenchSupport::RatioSpacing::None)) {
                if (failedLevel.empty())
                    failedLevel = name;
                continue;
            }
            const auto time = best.find(name);
            const auto picture = pictures.find(name);
            if (time == best.end() || picture == pictures.end())
                continue;
            const double error = rmse(picture->second, converged);
            ladder.emplace_back(time->second, error);
            std::printf("%10s %12.3f %10.4f\n", level.name, time->second, error);
        }
        for (const double goal : {0.02, 0.01}) {
            double seconds = -1.0;
            for (const auto &rung : ladder) {
                if (rung.second >= 0.0 && rung.second <= goal
                    && (seconds < 0.0 || rung.first < seconds))
                    seconds = rung.first;
            }
            char what[64];
            std::snprintf(what, sizeof what, "time to RMSE %.2f", goal);
            if (!failedLevel.empty())
                printFailed(what, {failedLevel}, "", BenchSupport::RatioSpacing::None);
            else if (seconds < 0.0)
                std::printf("time to RMSE %.2f: not reached by any level\n", goal);
            else
                std::printf("time to RMSE %.2f: %.3f s\n", goal, seconds);
        }

        const auto one = best.find("render/Normal-1thread");
        const auto eight = best.find("render/Normal-8threads");
        if (!printFailed("Normal at 1 thread and at 8 threads",
                {"render/Normal-1thread", "render/Normal-8threads"}, "")
            && one != best.end() && eight != best.end()) {
            std::printf("\nNormal at 1 thread: %.3f s, at 8 threads: %.3f s, speed-up %.2f\n",
                one->second, eight->second, one->second / eight->second);
            const auto a = pictures.find("render/Normal-1thread");
            const auto b = pictures.find("render/Normal-8threads");
            if (a != pictures.end() && b != pictures.end())
                std::printf("pictures of 1 and 8 threads byte for byte the same: %s\n",
                    a->second == b->second ? "yes" : "no");
        }
    }
};

// The linear value of an 8-bit channel written with gamma 2.2, and back.
double linear(int byte)
{
    return std::pow(double(byte) / 255.0, 2.2);
}
int encoded(double value)
{
    return std::min(255, std::max(0, int(std::lround(255.0 * std::pow(value, 1.0 / 2.2)))));
}

// Renders the converged picture with the settings of its file name and writes it there: each
// pixel the mean of its ConvergedScale x ConvergedScale block, taken in linear values.
int writeConverged()
{
    if (!openScene())
        return 1;
    scene->setThreads(0);
    const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
    const QImage large = scene->render(High, ConvergedScale * Width, ConvergedScale * Height);
    if (large.isNull()) {
        std::fprintf(stderr, "the trace fails\n");
        return 1;
    }
    QImage picture(Width, Height, QImage::Format_RGB32);
    const double blockPixels = double(ConvergedScale * ConvergedScale);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            double sum[3] = {0.0, 0.0, 0.0};
            for (int j = 0; j < ConvergedScale; ++j) {
                for (int i = 0; i < ConvergedScale; ++i) {
                    const QRgb p = large.pixel(ConvergedScale * x + i, ConvergedScale * y + j);
                    sum[0] += linear(qRed(p));
                    sum[1] += linear(qGreen(p));
                    sum[2] += linear(qBlue(p));
                }
            }
            picture.setPixel(x, y,
                qRgb(encoded(sum[0] / blockPixels), encoded(sum[1] / blockPixels),
                    encoded(sum[2] / blockPixels)));
        }
    }
    if (!picture.save(QStringLiteral(OVBENCH_CONVERGED_IMAGE), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", OVBENCH_CONVERGED_IMAGE);
        return 1;
    }
    std::printf(
        "%s written in %.1f s\n", OVBENCH_CONVERGED_IMAGE, BenchSupport::secondsSince(start));
    return 0;
}

// The indirect light final gathering gives the red sphere's side away from the sun, at several
// photon map sizes: the "Normal" level rendered with final gathering on and off, the linear
// difference of the red channel averaged over the sphere's darker half (its pixels in the
// converged picture: red above twice green and blue; the darker half by their red). A gather that
// depends on the map's size shows here.
int printIndirect()
{
    if (!openScene())
        return 1;
    std::vector<QPoint> shadowSide;
    std::vector<int> reds;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QRgb p = converged.pixel(x, y);
            if (qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p))
                reds.push_back(qRed(p));
        }
    }
    if (reds.empty())
        return 1;
    std::vector<int> sorted = reds;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QRgb p = converged.pixel(x, y);
            if (qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p) && qRed(p) < median)
                shadowSide.emplace_back(x, y);
        }
    }
    // The boxes of the last update: the scene's, and the one the environment's photons aim at.
    if (scene->render(Preview).isNull())
        return 1;
    const VAZevir::BoundingBox sceneBox = scene->tracer.sceneBox();
    const VAZevir::BoundingBox &target = scene->tracer.photonTargetBox();
    std::printf("scene box (%.1f %.1f %.1f) .. (%.1f %.1f %.1f), photons aimed at (%.1f %.1f %.1f) "
                ".. (%.1f %.1f %.1f)\n",
        sceneBox.min.x(), sceneBox.min.y(), sceneBox.min.z(), sceneBox.max.x(), sceneBox.max.y(),
        sceneBox.max.z(), target.min.x(), target.min.y(), target.min.z(), target.max.x(),
        target.max.y(), target.max.z());
    std::printf("red sphere's shadow side, %zu pixels: indirect red light of Normal (gathered)\n",
        shadowSide.size());
    std::printf("%10s %10s %12s\n", "map size", "photons", "indirect");
    VAZevir::IParameterContainer *settings = scene->tracer.paramContainer();
    scene->setThreads(0);
    for (const int size : {5, 10, 20}) {
        settings->setListParam(QStringLiteral("rendQuality"), Normal);
        settings->setIntParam(QStringLiteral("photonMapSize"), size);
        double sums[2] = {0.0, 0.0};
        for (const int gather : {0, 1}) {
            settings->setIntParam(QStringLiteral("photonFinalGather"), gather);
            const QImage picture = scene->render(-1);
            if (picture.isNull())
                return 1;
            for (const QPoint &at : shadowSide)
                sums[gather] += linear(qRed(picture.pixel(at)));
        }
        std::printf("%10d %10d %12.5f\n", size, photonMapCapacity(Width, Height, size),
            (sums[1] - sums[0]) / double(shadowSide.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    registerTracerTypes();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-converged") == 0) {
            const int result = writeConverged();
            delete scene;
            return result;
        }
    }
    if (!converged.load(QStringLiteral(OVBENCH_CONVERGED_IMAGE))
        || converged.size() != QSize(Width, Height)) {
        std::fprintf(stderr, "cannot read the converged picture %s\n", OVBENCH_CONVERGED_IMAGE);
        return 1;
    }
    converged = converged.convertToFormat(QImage::Format_RGB32);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--indirect") == 0) {
            const int result = printIndirect();
            delete scene;
            return result;
        }
    }

    bool highest = false;
    for (int i = 1; i < argc; ++i)
        highest = highest || std::strcmp(argv[i], "--highest") == 0;
    // Renders take seconds each: three repetitions.
    BenchSupport::initialize(argc, argv, 3);
    const int allThreads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const Level &level : Levels) {
        if (level.quality == Highest && !highest)
            continue;
        const std::string name = std::string("render/") + level.name;
        const RenderQuality quality = level.quality;
        BenchSupport::registerTimed(
            name.c_str(),
            [name, quality, allThreads](
                benchmark::State &state) { renderLevel(state, name, quality, allThreads); },
            1);
    }
    BenchSupport::registerTimed(
        "render/Normal-1thread",
        [](benchmark::State &state) { renderLevel(state, "render/Normal-1thread", Normal, 1); }, 1);
    BenchSupport::registerTimed(
        "render/Normal-8threads",
        [](benchmark::State &state) { renderLevel(state, "render/Normal-8threads", Normal, 8); },
        1);

    RenderReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTables(allThreads);
    delete scene;
    scene = nullptr;
    benchmark::Shutdown();
    return reporter.finish();
}
