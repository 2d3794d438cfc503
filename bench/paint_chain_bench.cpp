// The paint chain's cost over the drawing it stands on: 100 commits of a 64 x 64 (and an odd
// 61 x 67) patch through a three-target chain, whose root paints what reaches it with Source into
// an 8192 x 8192 ARGB32 premultiplied image, then one update of the chain; against the same 100
// patches drawn with Source by bare QPainters into an image of the same size. Goal: at most 1.3.

#include "bench_support.h"

#include "paintchain.h"
#include "painttarget.h"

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
        state.SetIterationTime(BenchSupport::secondsSince(start));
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
        state.SetIterationTime(BenchSupport::secondsSince(start));
        if (image.pixel(place(Commits - 1, source.size())) != source.pixel(0, 0))
            state.SkipWithError("the draws did not reach the image");
        clearPlaces(image, source.size());
    }
}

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
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("100 commits of 64 x 64 through a three-target chain / bare QPainter draws",
        "chain64", "bare64", "goal: at most 1.3");
    reporter.printRatio("100 commits of 61 x 67 through a three-target chain / bare QPainter draws",
        "chainOdd", "bareOdd", "goal: at most 1.3", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return 0;
}
