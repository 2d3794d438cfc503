// The live compositing of one stroke piece on an 8192 x 8192 document: a 256 x 256 piece (and an
// odd 251 x 263 one) with the layers below, the layers above, the mask and a material pattern
// set and the layer at opacity 0.5, composed and handed out by LayerManagerVisualization, against
// pixman compositing the same images over that rectangle (the material IN the piece, that OVER
// the layers below at the opacity, the layers above OVER it, the result IN the mask). Goal: at
// most 1.5.
//
// A piece with nothing around the layer (no mask, below, above or material) passes through.
// Goal: at most 2 microseconds for its chain and output (a thousand passes timed together: one
// alone is shorter than a timed region can measure).

#include "bench_support.h"
#include "paint_bench_support.h"
#include "pixman_bench_support.h"

#include "document/layermanagervisualization.h"

#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

const QSize Document(8192, 8192);

// The document's images, made once for every run.
struct Surroundings
{
    Surroundings()
        : before(BenchSupport::paintPattern(Document, 1, 255))
        , after(BenchSupport::paintPattern(Document, 2, 0))
        , mask(BenchSupport::paintPattern(Document, 3, 0))
        , material(BenchSupport::paintPattern(Document, 4, 255))
    { }

    QImage before;
    QImage after;
    QImage mask;
    QImage material;
};

Surroundings &surroundings()
{
    static Surroundings images;
    return images;
}

// Where a piece of the size goes: off the document's origin, crossing no border.
QRect pieceRect(QSize size)
{
    return QRect(QPoint(3001, 4093), size);
}

void compose(benchmark::State &state, QSize size)
{
    const Surroundings &images = surroundings();
    LayerManagerVisualization target;
    target.setBefore(images.before, QPainter::CompositionMode_SourceOver);
    target.setAfter(images.after);
    target.setMask(images.mask);
    target.setMaterialPattern(images.material);
    target.setCurrentLayerOpacity(0.5);
    const QImage piece = BenchSupport::paintPattern(size, 6, 0);
    const QRect rect = pieceRect(size);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        target.chain(piece, rect);
        const QImage composed = target.output(rect);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (composed.size() != size)
            state.SkipWithError("nothing was composed");
    }
}

void pixmanCompose(benchmark::State &state, QSize size)
{
    const Surroundings &images = surroundings();
    const QImage piece = BenchSupport::paintPattern(size, 6, 0);
    BenchSupport::pixmanComposePiece(
        state, {images.before, images.after, images.mask, images.material}, piece, pieceRect(size));
}

// A pass-through takes far less than a timed region can hold: each iteration times this many.
constexpr int PassesPerIteration = 1000;

void passThrough(benchmark::State &state)
{
    LayerManagerVisualization target;
    target.setMask(QImage());
    target.setBefore(QImage(), QPainter::CompositionMode_SourceOver);
    target.setAfter(QImage());
    const QImage piece = BenchSupport::paintPattern(QSize(256, 256), 6, 0);
    const QRect rect = pieceRect(piece.size());
    for (auto _ : state) {
        bool copied = false;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int i = 0; i < PassesPerIteration; ++i) {
            target.chain(piece, rect);
            const QImage passed = target.output(rect);
            copied = copied || passed.constBits() != piece.constBits();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (copied)
            state.SkipWithError("the piece was copied");
    }
}

// The best times, with one more line in microseconds for what takes far below a millisecond.
class Reporter : public BenchSupport::BestTimeReporter
{
public:
    // The best time of measured over the count of what each of its iterations does.
    void printMicroseconds(
        const char *what, const char *measured, int count, const char *goal) const
    {
        if (printFailed(what, {measured}, goal, BenchSupport::RatioSpacing::None))
            return;
        const auto found = best.find(measured);
        if (found != best.end())
            std::printf("%s: %.3f us (%s)\n", what, found->second * 1e6 / count, goal);
    }
};

void compose256(benchmark::State &state)
{
    compose(state, QSize(256, 256));
}
void pixmanCompose256(benchmark::State &state)
{
    pixmanCompose(state, QSize(256, 256));
}
void composeOdd(benchmark::State &state)
{
    compose(state, QSize(251, 263));
}
void pixmanComposeOdd(benchmark::State &state)
{
    pixmanCompose(state, QSize(251, 263));
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"compose256", compose256, 1000},
        {"pixmanCompose256", pixmanCompose256, 1000},
        {"composeOdd", composeOdd, 1000},
        {"pixmanComposeOdd", pixmanComposeOdd, 1000},
        {"passThrough", passThrough, 20},
    });
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("live compositing of a 256 x 256 piece on 8192 x 8192 / pixman",
        "compose256", "pixmanCompose256", "goal: at most 1.5");
    reporter.printRatio("live compositing of a 251 x 263 piece on 8192 x 8192 / pixman",
        "composeOdd", "pixmanComposeOdd", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printMicroseconds("a 256 x 256 piece passed through with nothing around the layer",
        "passThrough", PassesPerIteration, "goal: at most 2 us");
    benchmark::Shutdown();
    return reporter.finish();
}
