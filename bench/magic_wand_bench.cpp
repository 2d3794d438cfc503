// The magic wand's click against OpenCV on the same pixels, one thread each. The picture is a
// 4096 x 4096 premultiplied layer holding a red disc of radius 1900 with 100 round holes (a 10 x
// 10 grid of radius 60) on blue; the click lands inside the disc.
//
// - wandClick: the wand's left release at default settings (RGBA, tolerance 12) without a path
//   sink: the trace of the region with its holes (the layer's straight colours read a row at a
//   time) and the combination with the wand's selection;
// - cvFillContours: cv::floodFill (4-connected, fixed range 12, mask only) of the same region on
//   the BGR pixels and cv::findContours (RETR_CCOMP, CHAIN_APPROX_SIMPLE) of the mask; goal: the
//   click at most 4 times this;
// - wholeClick: the click in the editor facade with the selection tool as path sink: the
//   selection change, its undo step, the selection's mask and the outline; recorded beside.

#include "bench_support.h"
#include "opencv_bench_support.h"
#include "paint_bench_support.h"
#include "paint_editor_bench_support.h"

#include "selection/magicwand.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"

#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

const int Size = 4096;
const QPoint Click(2048, 300);
const QRgb Red = qRgba(220, 30, 30, 255);
const QRgb Blue = qRgba(20, 20, 200, 255);

const QImage &holedDisc()
{
    static const QImage image = [] {
        QImage picture(Size, Size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Blue);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(Red));
        painter.drawEllipse(QPointF(2048, 2048), 1900, 1900);
        painter.setBrush(QColor::fromRgba(Blue));
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j)
                painter.drawEllipse(QPointF(1148 + i * 200, 1148 + j * 200), 60, 60);
        }
        return picture;
    }();
    return image;
}

// The layer at the top of the wand's main chain.
class Layer : public PaintTarget
{
public:
    QImage input() override { return holedDisc(); }
    QRect inputRect() const override { return holedDisc().rect(); }
};

bool isTheRegion(const QPainterPath &path)
{
    return path.contains(QPointF(Click) + QPointF(0.5, 0.5))
        && !path.contains(QPointF(1148.5, 1148.5)) && !path.contains(QPointF(10.5, 10.5));
}

void wandClick(benchmark::State &state)
{
    Layer layer;
    PaintChain chain;
    PaintChain preview;
    chain.addTarget(&layer);
    MagicWand wand;
    wand.setCanvas(&chain);
    wand.setVisualisationCanvas(&preview);
    for (auto _ : state) {
        PaintMouseEvent release = BenchSupport::leftButtonEvent(QEvent::MouseButtonRelease, Click);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        wand.mouseReleaseEvent(release);
        const QPainterPath result = wand.selection().fullPath();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!isTheRegion(result))
            state.SkipWithError("the click did not select the disc without its holes");
        benchmark::DoNotOptimize(result.elementCount());
    }
}

void openCvFillContours(benchmark::State &state)
{
    const QImage &image = holedDisc();
    cv::Mat bgr = BenchSupport::bgrCopy(image);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::Mat mask = cv::Mat::zeros(Size + 2, Size + 2, CV_8UC1);
        cv::floodFill(bgr, mask, cv::Point(Click.x(), Click.y()), cv::Scalar(), nullptr,
            cv::Scalar(12, 12, 12), cv::Scalar(12, 12, 12),
            4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        cv::Mat region = mask(cv::Rect(1, 1, Size, Size));
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(region, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (contours.size() != 101)
            state.SkipWithError("OpenCV did not find the disc and its 100 holes");
        benchmark::DoNotOptimize(contours.data());
    }
}

// The click in the editor: the wand active over a 4096 x 4096 document, the selection tool as
// the path sink. Each iteration starts from no selection (undone untimed).
void wholeClick(benchmark::State &state)
{
    BenchSupport::PaintEditor editor(holedDisc());
    SelectionTool *selection = editor.selectionTool();
    Tool *wand = editor.facade->toolsMap().value(MagicWand::UUID);
    if (!selection || !wand) {
        state.SkipWithError("the facade has no wand or selection tool");
        return;
    }
    wand->activate();
    auto *endPoint = dynamic_cast<AbstractEventListener *>(wand);
    for (auto _ : state) {
        PaintMouseEvent release = BenchSupport::leftButtonEvent(QEvent::MouseButtonRelease, Click);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        endPoint->mouseReleaseEvent(release);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!isTheRegion(selection->currentSelection().fullPath()))
            state.SkipWithError("the selection is not the disc without its holes");
        editor.history.undo();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::offscreenApplication();
    cv::setNumThreads(1);
    holedDisc();
    BenchSupport::registerTimed({
        {"wandClick", wandClick, 3},
        {"cvFillContours", openCvFillContours, 3},
        {"wholeClick", wholeClick, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("wand click, 4096 x 4096 disc with 100 holes / cv::floodFill + findContours",
        "wandClick", "cvFillContours", "goal: at most 4");
    reporter.printRatio("whole click in the editor (selection change, mask, outline) / wand click",
        "wholeClick", "wandClick", "recorded beside", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
