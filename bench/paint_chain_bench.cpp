// The paint chain's cost over the drawing it stands on: 100 commits of a 64 x 64 (and an odd
// 61 x 67) patch through a three-target chain, whose root paints what reaches it with Source into
// an 8192 x 8192 ARGB32 premultiplied image, then one update of the chain; against the same 100
// patches drawn with Source by bare QPainters into an image of the same size. Goal: at most 1.3.
//
// A single 64 x 64 commit and update through three targets onto a surface target that paints
// with Source and queues like the drawing surface (so the update also empties its queue), against
// one bare QPainter Source draw of the patch into an 8192 x 8192 image. Goal: at most 1.5.
//
// The live compositing at visible size of a 128 x 128 change with before, after, mask and material
// prepared (and of an odd 127 x 131 one), against pixman compositing the same images over that
// rectangle (the material IN the change, that OVER the layers below at the opacity, the layers
// above OVER it, the result IN the mask). Goal: at most 1.5. And a change of a 512 x 512 document area composed at 25 % against the
// same change at 100 %. Goal: at most 0.125.

#include "bench_support.h"
#include "paint_bench_support.h"
#include "pixman_bench_support.h"

#include "document/layermanagerrealsizevisialisation.h"
#include "document/layermanagervisualization.h"
#include "base/paintchain.h"
#include "base/painttarget.h"

#include <QImage>
#include <QPainter>

namespace {

const int Side = 8192;
const int Commits = 100;

// The display at the chain's root: paints every received patch with Source.
class DisplayTarget : public PaintTarget
{
public:
    explicit DisplayTarget(QImage *image)
        : m_image(image)
    { }
    QImage input() override { return *m_image; }
    void chain(const QImage &patch, const QRect &rect) override
    {
        QPainter painter(m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), patch);
    }
    QList<QRect> affectedArea() override { return {}; }

private:
    QImage *m_image;
};

QImage &canvas()
{
    static QImage image = [] {
        QImage made(Side, Side, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        return made;
    }();
    return image;
}

QImage patch(int width, int height)
{
    QImage made(width, height, QImage::Format_ARGB32_Premultiplied);
    made.fill(QColor(200, 40, 90, 255));
    return made;
}

// Where the n-th patch goes: spread over the canvas, crossing no border.
QPoint place(int n, QSize size)
{
    return QPoint((n * 977) % (Side - size.width()), (n * 1531) % (Side - size.height()));
}

// Clears the places of the patches again (outside the timing), so each check sees new pixels.
void clearPlaces(QImage &image, QSize size)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int n = 0; n < Commits; ++n)
        painter.fillRect(QRect(place(n, size), size), Qt::transparent);
}

void throughChain(benchmark::State &state, int width, int height)
{
    QImage &image = canvas();
    const QImage source = patch(width, height);
    DisplayTarget root(&image);
    PaintTarget middle;
    PaintTarget top;
    PaintChain chain;
    chain.addTarget(&root);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Commits; ++n)
            chain.commit(source, QRect(place(n, source.size()), source.size()));
        chain.updateChain();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        const QPoint last = place(Commits - 1, source.size());
        if (image.pixel(last) != source.pixel(0, 0))
            state.SkipWithError("the chain did not reach the display");
        clearPlaces(image, source.size());
    }
}

void bareDraws(benchmark::State &state, int width, int height)
{
    QImage &image = canvas();
    const QImage source = patch(width, height);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Commits; ++n) {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(place(n, source.size()), source);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (image.pixel(place(Commits - 1, source.size())) != source.pixel(0, 0))
            state.SkipWithError("the draws did not reach the image");
        clearPlaces(image, source.size());
    }
}

// The drawing surface's behaviour at the bottom: paints with Source and queues the pair.
class SurfaceTarget : public PaintTarget
{
public:
    explicit SurfaceTarget(QImage *image)
        : m_image(image)
    { }
    QImage input() override { return *m_image; }
    QRect inputRect() const override { return m_image->rect(); }
    void chain(const QImage &patch, const QRect &rect) override
    {
        QPainter painter(m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), patch);
        painter.end();
        PaintTarget::chain(patch, rect);
    }

private:
    QImage *m_image;
};

void singleThroughChain(benchmark::State &state)
{
    QImage &image = canvas();
    const QImage source = patch(64, 64);
    SurfaceTarget bottom(&image);
    PaintTarget middle;
    PaintTarget top;
    PaintChain chain;
    chain.addTarget(&bottom);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    for (auto _ : state) {
        const QRect rect(place(Commits - 1, source.size()), source.size());
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        chain.commit(source, rect);
        chain.updateChain();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (image.pixel(rect.topLeft()) != source.pixel(0, 0) || !bottom.affectedArea().isEmpty())
            state.SkipWithError("the chain did not reach the surface or left its queue full");
        clearPlaces(image, source.size());
    }
}

void singleBareDraw(benchmark::State &state)
{
    QImage &image = canvas();
    const QImage source = patch(64, 64);
    for (auto _ : state) {
        const QPoint at = place(Commits - 1, source.size());
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at, source);
        painter.end();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (image.pixel(at) != source.pixel(0, 0))
            state.SkipWithError("the draw did not reach the image");
        clearPlaces(image, source.size());
    }
}

struct Compositing
{
    explicit Compositing(QSize document)
        : before(BenchSupport::paintPattern(document, 1, 255))
        , after(BenchSupport::paintPattern(document, 2, 0))
        , mask(BenchSupport::paintPattern(document, 3, 0))
        , material(BenchSupport::paintPattern(document, 4, 255))
    {
        visualization.setBefore(before, QPainter::CompositionMode_SourceOver);
        visualization.setLayer(
            BenchSupport::paintPattern(document, 5, 0), QPainter::CompositionMode_SourceOver);
        visualization.setAfter(after);
        visualization.setMask(mask);
        visualization.setMaterialPattern(material);
        visualization.setCurrentLayerOpacity(0.5);
    }

    QImage before;
    QImage after;
    QImage mask;
    QImage material;
    LayerManagerVisualization visualization;
};

// One change of size (visible-size pixels) composed at percent; the images prepared beforehand.
void composeAtScale(benchmark::State &state, int percent, QSize size)
{
    const QSize document(2048, 2048);
    static Compositing images(document);
    LayerManagerRealSizeVisialisation realSize(&images.visualization);
    realSize.scaleChanged(percent);
    realSize.sizeChanged(document);
    realSize.prepareLayers();
    const QImage change = BenchSupport::paintPattern(size, 6, 0);
    const QRect rect(QPoint(size.width() / 2, size.height() / 3), change.size());
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        realSize.chain(change, rect);
        const QImage composed = realSize.output(rect);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (composed.size() != change.size())
            state.SkipWithError("nothing was composed");
    }
}

void compose128(benchmark::State &state) { composeAtScale(state, 100, QSize(128, 128)); }
void composeOdd(benchmark::State &state) { composeAtScale(state, 100, QSize(127, 131)); }
void composeQuarter(benchmark::State &state) { composeAtScale(state, 25, QSize(128, 128)); }
void composeFull(benchmark::State &state) { composeAtScale(state, 100, QSize(512, 512)); }

void pixmanCompose(benchmark::State &state, QSize size)
{
    const QSize document(2048, 2048);
    static Compositing images(document);
    const QImage change = BenchSupport::paintPattern(size, 6, 0);
    const QRect rect(QPoint(size.width() / 2, size.height() / 3), change.size());
    BenchSupport::pixmanComposePiece(
        state, {images.before, images.after, images.mask, images.material}, change, rect);
}

void pixmanCompose128(benchmark::State &state) { pixmanCompose(state, QSize(128, 128)); }
void pixmanComposeOdd(benchmark::State &state) { pixmanCompose(state, QSize(127, 131)); }

void chain64(benchmark::State &state) { throughChain(state, 64, 64); }
void bare64(benchmark::State &state) { bareDraws(state, 64, 64); }
void chainOdd(benchmark::State &state) { throughChain(state, 61, 67); }
void bareOdd(benchmark::State &state) { bareDraws(state, 61, 67); }

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"chain64", chain64, 50},
        {"bare64", bare64, 50},
        {"chainOdd", chainOdd, 50},
        {"bareOdd", bareOdd, 50},
        {"singleThroughChain", singleThroughChain, 2000},
        {"singleBareDraw", singleBareDraw, 2000},
        {"compose128", compose128, 2000},
        {"pixmanCompose128", pixmanCompose128, 2000},
        {"composeOdd", composeOdd, 2000},
        {"pixmanComposeOdd", pixmanComposeOdd, 2000},
        {"composeQuarter", composeQuarter, 2000},
        {"composeFull", composeFull, 500},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("100 commits of 64 x 64 through a three-target chain / bare QPainter draws",
        "chain64", "bare64", "goal: at most 1.3");
    reporter.printRatio("100 commits of 61 x 67 through a three-target chain / bare QPainter draws",
        "chainOdd", "bareOdd", "goal: at most 1.3", BenchSupport::RatioSpacing::None);
    reporter.printRatio("one 64 x 64 commit and update through three targets / one QPainter draw",
        "singleThroughChain", "singleBareDraw", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("visible-size compositing of a 128 x 128 change / pixman", "compose128",
        "pixmanCompose128", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("visible-size compositing of a 127 x 131 change / pixman", "composeOdd",
        "pixmanComposeOdd", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("a 512 x 512 document change composed at 25 % / at 100 %", "composeQuarter",
        "composeFull", "goal: at most 0.125", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
