// The 3D side's refresh after a stroke on a painted texture of three 2048 x 2048 layers: the
// paint editor reports the image change, the bridge painter tells its image node, and the node
// takes the flattened document as its bitmap (the painter's texture, which is the composite the
// stroke keeps up to date, shared with the document: LayerMgr::merged hands out the composite
// itself). The step it is measured against is the plain work of flattening the document into a
// picture of the node's own: one copy of the flattened document, which the refresh made itself
// before it shared the composite; the refresh may cost at most 1.5 times that copy. The copy has
// moved, not gone: the document's next write into the composite detaches it from the node's
// bitmap (copy on write), so a stroke with its refresh copies the picture once, as before, and
// holds one picture less. That copy is timed in a line of its own: after each refresh, the copy
// a write into the composite shared with the node pays to detach it (the refresh line makes no
// stroke, so it holds no copy). 1021 x 1084 crosses no power of two.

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

#include <memory>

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

void refreshAfterStroke(benchmark::State &run, QSize size)
{
    Scene &s = BenchSupport::fixtureOfSize<Scene>(size);
    PaintTool *tool = s.core->paintTool();
    for (auto _ : run) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        emit tool->imageChanged(s.id);
        const double seconds = BenchSupport::secondsSince(start);
        BenchSupport::setIterationTime(run, seconds);
        if (s.node->getImage().size() != size)
            run.SkipWithError("the image node did not take the document as its bitmap");
    }
}

// The flattened document copied into a picture of its own, as a node that kept its own bitmap
// would hold it.
void flattenDocument(benchmark::State &run, QSize size)
{
    Scene &s = BenchSupport::fixtureOfSize<Scene>(size);
    LayerMgr *layers = s.core->paintTool()->layerManager();
    for (auto _ : run) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QImage flattened = layers->merged(s.id).copy();
        const double seconds = BenchSupport::secondsSince(start);
        BenchSupport::setIterationTime(run, seconds);
        benchmark::DoNotOptimize(flattened.constBits());
        if (flattened.size() != size)
            run.SkipWithError("the document did not flatten to its size");
    }
}

// After a refresh, the copy a write into the composite pays while the image node shares it: the
// composite detached from the node's bitmap, as the next stroke's first write detaches it.
void detachAfterRefresh(benchmark::State &run, QSize size)
{
    Scene &s = BenchSupport::fixtureOfSize<Scene>(size);
    PaintTool *tool = s.core->paintTool();
    LayerMgr *layers = tool->layerManager();
    for (auto _ : run) {
        emit tool->imageChanged(s.id);
        QImage composite = layers->merged(s.id);
        if (composite.isDetached()) {
            run.SkipWithError("the image node does not share the document's composite");
            break;
        }
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        uchar *bits = composite.bits();
        const double seconds = BenchSupport::secondsSince(start);
        BenchSupport::setIterationTime(run, seconds);
        benchmark::DoNotOptimize(bits);
    }
}

void refreshRound(benchmark::State &run) { refreshAfterStroke(run, QSize(2048, 2048)); }
void flattenRound(benchmark::State &run) { flattenDocument(run, QSize(2048, 2048)); }
void refreshOdd(benchmark::State &run) { refreshAfterStroke(run, QSize(1021, 1084)); }
void flattenOdd(benchmark::State &run) { flattenDocument(run, QSize(1021, 1084)); }
void detachRound(benchmark::State &run) { detachAfterRefresh(run, QSize(2048, 2048)); }
void detachOdd(benchmark::State &run) { detachAfterRefresh(run, QSize(1021, 1084)); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"refreshAfterStroke/2048x2048", refreshRound, 5},
        {"flattenDocument/2048x2048", flattenRound, 5},
        {"refreshAfterStroke/1021x1084", refreshOdd, 5},
        {"flattenDocument/1021x1084", flattenOdd, 5},
        {"detachAfterRefresh/2048x2048", detachRound, 5},
        {"detachAfterRefresh/1021x1084", detachOdd, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("image node refresh after a stroke on three 2048 x 2048 layers / one copy "
                        "of the flattened document",
        "refreshAfterStroke/2048x2048", "flattenDocument/2048x2048", "goal: at most 1.5");
    reporter.printRatio("image node refresh after a stroke on three 1021 x 1084 layers / one copy "
                        "of the flattened document",
        "refreshAfterStroke/1021x1084", "flattenDocument/1021x1084", "goal: at most 1.5",
        BenchSupport::RatioSpacing::None);
    reporter.printRatio("the next write's detaching copy after a refresh, three 2048 x 2048 layers "
                        "/ one copy of the flattened document",
        "detachAfterRefresh/2048x2048", "flattenDocument/2048x2048", "the copy moved here");
    reporter.printRatio("the next write's detaching copy after a refresh, three 1021 x 1084 layers "
                        "/ one copy of the flattened document",
        "detachAfterRefresh/1021x1084", "flattenDocument/1021x1084", "the copy moved here",
        BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
