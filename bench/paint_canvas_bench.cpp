// The drawing surface's cost over the drawing it stands on.
// - Chain: 100 chains of a 64 x 64 (and an odd 61 x 67) patch into the surface of a shown scroll
//   canvas holding an 8192 x 8192 document (Source painting, the visible-size copy dropped, the
//   repaint request and the queue entry, taken again by the chain's output), against the same
//   patches drawn with Source by bare QPainters into an image of the same size. Goal: at most 1.5.
// - Paint at 12 %: the surface's paint of a 1280 x 800 exposed area (the skin's checker, the
//   document, its layers) against the steps it stands on: with a valid visible-size picture,
//   drawing that part of the picture (goal: at most 1.2); without one, QImage::copy of the
//   document under the area plus its smooth scaling to the area (goal: at most 1.3).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "canvas/scrollcanvas.h"
#include "canvas/visiblesizelayer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

const int Side = 8192;
const int Chains = 100;
// At 12 % a document of 10680 x 6680 pixels is a widget of 1282 x 802 (each side rounded).
const QSize ZoomedOutDocument(10680, 6680);
const int ZoomedOutPercent = 12;
const QRect Exposed(0, 0, 1280, 800);

QImage patch(int width, int height)
{
    QImage made(width, height, QImage::Format_ARGB32_Premultiplied);
    made.fill(QColor(200, 40, 90, 255));
    return made;
}

// Where the n-th patch goes: spread over the document, crossing no border.
QPoint place(int n, QSize size)
{
    return QPoint((n * 977) % (Side - size.width()), (n * 1531) % (Side - size.height()));
}

// The skin's checker, as the grey skin holds it.
void installChecker()
{
    QImage tile(16, 16, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(0xcc, 0xcc, 0xcc));
    QPainter painter(&tile);
    painter.fillRect(QRect(8, 0, 8, 8), QColor(0x99, 0x99, 0x99));
    painter.fillRect(QRect(0, 8, 8, 8), QColor(0x99, 0x99, 0x99));
    painter.end();
    LTStyleConfig::instance()->add(QStringLiteral("background"), tile);
}

// The scroll canvas with the large document, shown for one run, so that repaint requests are
// real; it goes after the run, so that the paint runs below see no other window.
std::unique_ptr<ScrollCanvas> chainView()
{
    auto view = std::make_unique<ScrollCanvas>();
    view->resize(800, 600);
    view->setCanvasSize(QSize(Side, Side));
    view->show();
    QCoreApplication::processEvents();
    return view;
}

QImage &bareImage()
{
    static QImage image = [] {
        QImage made(Side, Side, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        return made;
    }();
    return image;
}

void throughCanvas(benchmark::State &state, int width, int height)
{
    const std::unique_ptr<ScrollCanvas> view = chainView();
    InnerPaintCanvas *canvas = view->canvas();
    const QImage source = patch(width, height);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Chains; ++n) {
            const QRect rect(place(n, source.size()), source.size());
            canvas->chain(source, rect);
            canvas->output(rect);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (canvas->input().pixel(place(Chains - 1, source.size())) != source.pixel(0, 0))
            state.SkipWithError("the chain did not reach the display image");
        // The repaints the chains asked for, outside the timing.
        QCoreApplication::processEvents();
    }
}

void bareDraws(benchmark::State &state, int width, int height)
{
    QImage &image = bareImage();
    const QImage source = patch(width, height);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Chains; ++n) {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(place(n, source.size()), source);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (image.pixel(place(Chains - 1, source.size())) != source.pixel(0, 0))
            state.SkipWithError("the draws did not reach the image");
    }
}

void chain64(benchmark::State &state) { throughCanvas(state, 64, 64); }
void bare64(benchmark::State &state) { bareDraws(state, 64, 64); }
void chainOdd(benchmark::State &state) { throughCanvas(state, 61, 67); }
void bareOdd(benchmark::State &state) { bareDraws(state, 61, 67); }

// The zoomed-out surface (not shown: its paint is asked for directly) and the picture of its
// widget size that a visible-size visualiser would chain in.
struct ZoomedOut
{
    InnerPaintCanvas canvas{nullptr};
    QImage visible;
    QImage target{Exposed.size(), QImage::Format_ARGB32_Premultiplied};

    ZoomedOut()
    {
        canvas.resize(ZoomedOutDocument);
        QImage document(ZoomedOutDocument, QImage::Format_ARGB32_Premultiplied);
        document.fill(QColor(40, 120, 200, 255));
        QPainter painter(&document);
        painter.fillRect(QRect(0, 0, 4000, 3000), QColor(200, 200, 40, 160));
        painter.end();
        canvas.chain(document, document.rect());
        canvas.output(document.rect());
        canvas.setScale(ZoomedOutPercent);
        // The first render delivers the widget's pending resize, which drops a visible-size
        // picture: it must come before one is chained in.
        canvas.render(&target, QPoint(), QRegion(Exposed), QWidget::RenderFlags());
        visible = canvas.input().scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
};

ZoomedOut &zoomedOut()
{
    static ZoomedOut *made = new ZoomedOut;
    return *made;
}

void canvasPaint(benchmark::State &state, bool withVisiblePicture)
{
    ZoomedOut &view = zoomedOut();
    if (withVisiblePicture)
        view.canvas.visibleSizeLayer()->chain(view.visible, view.visible.rect());
    else
        view.canvas.visibleSizeLayer()->chain(QImage(), QRect());
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        view.canvas.render(&view.target, QPoint(), QRegion(Exposed), QWidget::RenderFlags());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
    if (view.canvas.visibleSizeLayer()->isValid() != withVisiblePicture)
        state.SkipWithError("the visible-size picture changed during the run");
}

void canvasPaintVisible(benchmark::State &state) { canvasPaint(state, true); }
void canvasPaintScaled(benchmark::State &state) { canvasPaint(state, false); }

void visiblePictureDraw(benchmark::State &state)
{
    ZoomedOut &view = zoomedOut();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        QPainter painter(&view.target);
        painter.drawImage(Exposed.topLeft(), view.visible, Exposed);
        painter.end();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void copyAndSmoothScale(benchmark::State &state)
{
    ZoomedOut &view = zoomedOut();
    const QImage document = view.canvas.input();
    const QRect source = QRectF(Exposed.x() * 100.0 / ZoomedOutPercent,
        Exposed.y() * 100.0 / ZoomedOutPercent, Exposed.width() * 100.0 / ZoomedOutPercent,
        Exposed.height() * 100.0 / ZoomedOutPercent)
                             .toRect();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QImage scaled = document.copy(source).scaled(
            Exposed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    installChecker();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"chain64", chain64, 50},
        {"bare64", bare64, 50},
        {"chainOdd", chainOdd, 50},
        {"bareOdd", bareOdd, 50},
        {"paintVisible", canvasPaintVisible, 50},
        {"visibleDraw", visiblePictureDraw, 50},
        {"paintScaled", canvasPaintScaled, 3},
        {"copyScale", copyAndSmoothScale, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("100 chains of 64 x 64 into the surface / bare QPainter Source draws",
        "chain64", "bare64", "goal: at most 1.5");
    reporter.printRatio("100 chains of 61 x 67 into the surface / bare QPainter Source draws",
        "chainOdd", "bareOdd", "goal: at most 1.5", BenchSupport::RatioSpacing::None);
    reporter.printRatio("paint of 1280 x 800 at 12 % with a visible-size picture / drawing it",
        "paintVisible", "visibleDraw", "goal: at most 1.2");
    reporter.printRatio("paint of 1280 x 800 at 12 % without one / copy and smooth scaling",
        "paintScaled", "copyScale", "goal: at most 1.3", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
