// The 3D side's refresh after a stroke on a painted texture of three 2048 x 2048 layers: the
// paint editor reports the image change, the bridge painter tells its image node, and the node
// takes the flattened document as its bitmap (the painter's texture, converted to the picture
// sampling reads). The step it stands on is the layer manager's flattened document
// (LayerMgr::merged: a copy of the composite the stroke keeps up to date); what the refresh adds
// may cost at most half of it: goal at most 1.5. 1021 x 1084 crosses no power of two.
// Both steps are one copy of the composite, and how fast a 16 MB copy runs on this kind of machine
// depends on the block of memory it lands in (the same copy takes 1 to 2 ms in one block and 6 to
// 11 ms in another, run after run): the refresh alternates between two blocks (the node holds its
// bitmap while the next is made) and the flattening reuses the one it just freed, so their best
// times can compare different blocks. The last line compares the two on the blocks both used
// (for the size of the goal; the smaller picture's few samples per block say little).

#include "bench_support.h"
#include "paint_bench_support.h"

#include "ovcore.h"
#include "ovicorehost.h"

#include "document/layerlist.h"
#include "document/layermgr.h"
#include "painttool.h"

#include "itracer.h"
#include "lton_imagenode.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QImage>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

const int Layers = 3;

// A hosted core (a host without window parts) with one object whose image node's painter holds
// the painted document, current in the paint editor.
struct Scene
{
    explicit Scene(QSize size)
    {
        BenchSupport::offscreenApplication();
        static const bool registered = [] {
            LTTracer::registerTracerTypes();
            LTOVNodes::registerModellingTypes();
            return true;
        }();
        Q_UNUSED(registered)
        core = std::make_unique<OVCore>(&host);
        LTOVNodes::OVNodeGraph *graph = core->tracer()->graph()->addSubGraph(-1);
        node = new LTOVNodes::NodeImage(-1);
        graph->addNode(node, -1);
        LTOVNodes::UvPainter *painter = node->uvPainter();
        id = painter->documentId();
        QList<QImage> images;
        for (int i = 0; i < Layers; ++i)
            images << BenchSupport::bandedLayer(size, i);
        PaintTool *tool = core->paintTool();
        tool->layerManager()->slotSetImageList(id, LayerList(images));
        tool->addAllocatedDocument(id);
        painter->activate();
    }

    ICoreHost host;
    std::unique_ptr<OVCore> core;
    LTOVNodes::NodeImage *node = nullptr;
    int id = -1;
};

int sizeKey(QSize size) { return size.width() * 100000 + size.height(); }

// The times of one step's copies by the block they landed in, per picture size.
using BlockTimes = std::map<const uchar *, std::vector<double>>;
std::map<int, BlockTimes> refreshBlocks;
std::map<int, BlockTimes> flattenBlocks;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Prints the largest ratio of the refresh's median time to the flattening's over the blocks both
// copied into, or that no block was shared.
void printSameBlockRatio(const char *what, QSize size)
{
    const BlockTimes &refresh = refreshBlocks[sizeKey(size)];
    const BlockTimes &flatten = flattenBlocks[sizeKey(size)];
    double largest = 0.0;
    int shared = 0;
    for (const auto &entry : refresh) {
        const auto other = flatten.find(entry.first);
        if (other == flatten.end())
            continue;
        ++shared;
        largest = std::max(largest, median(entry.second) / median(other->second));
    }
    if (shared == 0)
        std::printf("%s: no block of memory used by both\n", what);
    else
        std::printf("%s, on the %d blocks of memory both copied into: at most %.3f (goal: at most "
                    "1.5)\n",
            what, shared, largest);
}

void refreshAfterStroke(benchmark::State &run, QSize size)
{
    Scene &s = BenchSupport::fixtureOfSize<Scene>(size);
    PaintTool *tool = s.core->paintTool();
    for (auto _ : run) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        emit tool->imageChanged(s.id);
        const double seconds = BenchSupport::secondsSince(start);
        BenchSupport::setIterationTime(run, seconds);
        refreshBlocks[sizeKey(size)][s.node->getImage().constBits()].push_back(seconds);
        if (s.node->getImage().size() != size)
            run.SkipWithError("the image node did not take the document as its bitmap");
    }
}

void flattenDocument(benchmark::State &run, QSize size)
{
    Scene &s = BenchSupport::fixtureOfSize<Scene>(size);
    LayerMgr *layers = s.core->paintTool()->layerManager();
    for (auto _ : run) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QImage merged = layers->merged(s.id);
        const double seconds = BenchSupport::secondsSince(start);
        BenchSupport::setIterationTime(run, seconds);
        flattenBlocks[sizeKey(size)][merged.constBits()].push_back(seconds);
    }
}

void refreshRound(benchmark::State &run) { refreshAfterStroke(run, QSize(2048, 2048)); }
void flattenRound(benchmark::State &run) { flattenDocument(run, QSize(2048, 2048)); }
void refreshOdd(benchmark::State &run) { refreshAfterStroke(run, QSize(1021, 1084)); }
void flattenOdd(benchmark::State &run) { flattenDocument(run, QSize(1021, 1084)); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"refreshAfterStroke/2048x2048", refreshRound, 5},
        {"flattenDocument/2048x2048", flattenRound, 5},
        {"refreshAfterStroke/1021x1084", refreshOdd, 5},
        {"flattenDocument/1021x1084", flattenOdd, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("image node refresh after a stroke on three 2048 x 2048 layers / flattening",
        "refreshAfterStroke/2048x2048", "flattenDocument/2048x2048", "goal: at most 1.5");
    reporter.printRatio("image node refresh after a stroke on three 1021 x 1084 layers / flattening",
        "refreshAfterStroke/1021x1084", "flattenDocument/1021x1084", "goal: at most 1.5",
        BenchSupport::RatioSpacing::None);
    printSameBlockRatio("refresh / flattening of 2048 x 2048", QSize(2048, 2048));
    benchmark::Shutdown();
    return 0;
}
