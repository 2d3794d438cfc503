// The selection tool as transform receiver against OpenCV warping the same pixels, one thread
// each. The editor facade holds a 4096 x 4096 noisy document with a 2048 x 2048 square selection
// at (1024, 1024), "Transform Content" on.
//
// - save45: save of a 45-degree rotation about the selection's centre inside a "Transforming"
//   macro (the pixels lifted, the old place cleared, the rotated pixels drawn smoothly and
//   flushed into the document, the selection change), undone untimed after each run, against
//   cvWarpAffine: cv::warpAffine (INTER_LINEAR) of the 2048 x 2048 content into a 4096 x 4096
//   image; goal at most 4;
// - previewPerspective: one visualize frame of a perspective transform (the top edge narrowed by
//   300 on each side, the bottom widened by 200) into the visualisation chain, against
//   cvWarpPerspective: cv::warpPerspective (INTER_LINEAR) of the content into an image of the
//   frame's area; goal at most 2.5.

#include "bench_support.h"
#include "paint_bench_support.h"
#include "paint_editor_bench_support.h"

#include "base/paintchain.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "options/valueoptions.h"

#include <QPolygonF>
#include <QTransform>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

const int Size = 4096;
const QRect Square(1024, 1024, 2048, 2048);

const QImage &document()
{
    static const QImage image = BenchSupport::paintPattern(QSize(Size, Size), 3, 255);
    return image;
}

QTransform rotation45()
{
    QTransform transform;
    transform.translate(2048, 2048);
    transform.rotate(45);
    transform.translate(-2048, -2048);
    return transform;
}

QPolygonF corners(const QRectF &rect)
{
    return QPolygonF() << rect.topLeft() << rect.topRight() << rect.bottomRight()
                       << rect.bottomLeft();
}

QPolygonF trapezoid()
{
    return QPolygonF() << QPointF(1324, 1024) << QPointF(2772, 1024) << QPointF(3272, 3072)
                       << QPointF(824, 3072);
}

QTransform perspective()
{
    QTransform transform;
    QTransform::quadToQuad(corners(QRectF(Square)), trapezoid(), transform);
    return transform;
}

// The editor with the document, a rectangle selector active and the square selected.
class Editor : public BenchSupport::PaintEditor
{
public:
    Editor()
        : PaintEditor(document())
        , tool(selectionTool())
    {
        selector = tool ? tool->selectors().value(RectSelector::UUID) : nullptr;
        if (!selector)
            return;
        selector->activate();
        tool->settings()->transformContentOption()->setValue(true);
        QPainterPath path;
        path.addRect(QRectF(Square));
        selector->changeSelection(KHSelection(path, 1.0), 1);
        history.clear();
    }
    bool ready() const { return selector && tool->canBeTransformed(); }

    SelectionTool *tool = nullptr;
    Selector *selector = nullptr;
};

cv::Mat content()
{
    const QImage part = document().copy(Square);
    cv::Mat mat(part.height(), part.width(), CV_8UC4);
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(mat.ptr(y), part.constScanLine(y), size_t(part.width()) * 4);
    return mat;
}

// The transform from the content's own pixels to the target's, as OpenCV's 2 x 3 or 3 x 3 matrix.
cv::Mat matrix(const QTransform &t, bool projective)
{
    if (!projective)
        return (cv::Mat_<double>(2, 3) << t.m11(), t.m21(), t.dx(), t.m12(), t.m22(), t.dy());
    return (cv::Mat_<double>(3, 3) << t.m11(), t.m21(), t.m31(), t.m12(), t.m22(), t.m32(),
        t.m13(), t.m23(), t.m33());
}

void save45(benchmark::State &state)
{
    Editor editor;
    if (!editor.ready()) {
        state.SkipWithError("the editor has no selection to transform");
        return;
    }
    const QTransform transform = rotation45();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        editor.history.beginMacro(QStringLiteral("Transforming"));
        editor.tool->save(transform, editor.facade->mainChain());
        editor.history.endMacro();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (editor.tool->currentSelection().boundingRect(false).width() < 2800)
            state.SkipWithError("the selection was not rotated");
        editor.history.undo();
    }
}

void cvWarpAffine(benchmark::State &state)
{
    const cv::Mat source = content();
    // Content pixels to document pixels, then the rotation.
    const cv::Mat m = matrix(QTransform::fromTranslate(Square.x(), Square.y()) * rotation45(), false);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::Mat out = cv::Mat::zeros(Size, Size, CV_8UC4);
        cv::warpAffine(source, out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.data);
    }
}

void previewPerspective(benchmark::State &state)
{
    Editor editor;
    if (!editor.ready()) {
        state.SkipWithError("the editor has no selection to transform");
        return;
    }
    const QTransform transform = perspective();
    PaintChain *chain = editor.facade->visualisationChain();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        editor.tool->visualize(transform, chain);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void cvWarpPerspective(benchmark::State &state)
{
    const cv::Mat source = content();
    const QRect area = QRectF(Square).united(trapezoid().boundingRect()).toRect();
    const cv::Mat m = matrix(QTransform::fromTranslate(Square.x(), Square.y()) * perspective()
            * QTransform::fromTranslate(-area.x(), -area.y()),
        true);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::Mat out = cv::Mat::zeros(area.height(), area.width(), CV_8UC4);
        cv::warpPerspective(source, out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.data);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::offscreenApplication();
    cv::setNumThreads(1);
    document();
    BenchSupport::registerTimed({
        {"save45", save45, 3},
        {"cvWarpAffine", cvWarpAffine, 3},
        {"previewPerspective", previewPerspective, 3},
        {"cvWarpPerspective", cvWarpPerspective, 3},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("save of a 45-degree rotation with content, 2048 x 2048 on 4096 x 4096 / "
                        "cv::warpAffine",
        "save45", "cvWarpAffine", "goal: at most 4");
    reporter.printRatio("one perspective preview frame / cv::warpPerspective of the content",
        "previewPerspective", "cvWarpPerspective", "goal: at most 2.5",
        BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
