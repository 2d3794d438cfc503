// The red-eye corrections against OpenCV and against a time budget, one thread each:
//
// - the whole-image correction (RemoveRedEye::buildMask) of a 4096 x 4096 skin picture with 40
//   round red pupils against OpenCV doing the same steps on the same pixels: the red mask by
//   cv::multiply, cv::add and cv::compare (R^2 >= G^2 + B^2 + 16000), the regions by
//   cv::connectedComponentsWithStats (4-connected), and a cv::floodFill per kept region (more
//   than 9 pixels, not elongated) inside its rectangle; goal at most 8;
// - a manual-mode pointer move of the red-eye tool over a pupil of a 6000 x 4000 layer, preview
//   onto an overlay of that size included; goal under 30 ms.

#include "bench_support.h"
#include "skin_bench_support.h"
#include "canvas/canvasvisualisationlayer.h"
#include "filters/redeyetool.h"
#include "filters/removeredeye.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"

#include <QApplication>
#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

const QRgb Skin = qRgb(120, 80, 60);

// A round pupil: red 255 in the middle falling off towards 150 at the edge, green and blue 20.
void drawPupil(QImage &picture, const QPoint &centre, int r)
{
    for (int y = centre.y() - r; y <= centre.y() + r; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = centre.x() - r; x <= centre.x() + r; ++x) {
            const double dx = double(x - centre.x()) / r;
            const double dy = double(y - centre.y()) / r;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= 1.0)
                line[x] = qRgb(std::max(150, int(120 + 135 * std::exp(-1.5 * d2))), 20, 20);
        }
    }
}

// 40 pupils of radius 12 on an 8 x 5 grid.
const QImage &facesPicture()
{
    static const QImage picture = [] {
        QImage image(4096, 4096, QImage::Format_ARGB32);
        image.fill(Skin);
        for (int i = 0; i < 40; ++i)
            drawPupil(image, QPoint(256 + (i % 8) * 480, 400 + (i / 8) * 800), 12);
        return image;
    }();
    return picture;
}

void removeRedEye(benchmark::State &state)
{
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        RemoveRedEye remover(facesPicture());
        remover.buildMask(100, 50);
        const QImage result = remover.mask();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (remover.candidateRegions().size() != 40 || qRed(result.pixel(256, 400)) > 20)
            state.SkipWithError("not every pupil was corrected");
        benchmark::DoNotOptimize(result.constBits());
    }
}

void openCvSteps(benchmark::State &state)
{
    const QImage &picture = facesPicture();
    // The same pixels, in OpenCV's channel order (B, G, R, A in memory for ARGB32).
    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4,
        const_cast<uchar *>(picture.constBits()), size_t(picture.bytesPerLine()));
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        std::vector<cv::Mat> channels;
        cv::split(bgra, channels);
        cv::Mat blue, green, red;
        channels[0].convertTo(blue, CV_32F);
        channels[1].convertTo(green, CV_32F);
        channels[2].convertTo(red, CV_32F);
        cv::Mat red2, green2, blue2, others, marked;
        cv::multiply(red, red, red2);
        cv::multiply(green, green, green2);
        cv::multiply(blue, blue, blue2);
        cv::add(green2, blue2, others);
        cv::add(others, cv::Scalar(16000), others);
        cv::compare(red2, others, marked, cv::CMP_GE);
        cv::Mat labels, stats, centroids;
        const int count = cv::connectedComponentsWithStats(marked, labels, stats, centroids, 4);
        cv::Mat bgr;
        cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
        int kept = 0;
        for (int label = 1; label < count; ++label) {
            if (stats.at<int>(label, cv::CC_STAT_AREA) <= 9)
                continue;
            const cv::Rect rect(stats.at<int>(label, cv::CC_STAT_LEFT) - 1,
                stats.at<int>(label, cv::CC_STAT_TOP) - 1,
                stats.at<int>(label, cv::CC_STAT_WIDTH) + 2,
                stats.at<int>(label, cv::CC_STAT_HEIGHT) + 2);
            const double w = rect.width, h = rect.height;
            if (w / h >= 1.3 || h / w >= 1.3)
                continue;
            cv::Mat area = bgr(rect);
            cv::Mat mask = cv::Mat::zeros(rect.height + 2, rect.width + 2, CV_8UC1);
            cv::floodFill(area, mask, cv::Point(rect.width / 2, rect.height / 2), cv::Scalar(),
                nullptr, cv::Scalar(255, 255, 110), cv::Scalar(255, 255, 110),
                4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
            ++kept;
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (kept != 40)
            state.SkipWithError("OpenCV did not keep the 40 pupils");
    }
}

// The layer of the main chain: its pixels are the working image.
class LayerTarget : public PaintTarget
{
public:
    QImage input() override { return pixels; }
    QRect inputRect() const override { return pixels.rect(); }
    QImage pixels;
};

void pointerMove(benchmark::State &state)
{
    QImage layer(6000, 4000, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Skin);
    drawPupil(layer, QPoint(3000, 2000), 14);
    LayerTarget target;
    target.pixels = layer;
    PaintChain main;
    main.addTarget(&target);
    CanvasVisualisationLayer overlay;
    overlay.resize(layer.size());
    PaintChain preview;
    preview.addTarget(&overlay);
    RedEyeTool tool;
    tool.setCanvas(&main);
    tool.setVisualisationCanvas(&preview);
    int step = 0;
    for (auto _ : state) {
        QMouseEvent mouse(QEvent::MouseMove, QPointF(2995 + step % 10, 2000), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        PaintMouseEvent event(mouse);
        ++step;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        tool.mouseMovedEvent(event);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (tool.currentCorrections().size() != 1
            || tool.currentCorrections().first().first.isEmpty())
            state.SkipWithError("the move found no pupil");
    }
    tool.setVisualisationCanvas(nullptr);
    tool.setCanvas(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    cv::setNumThreads(1);
    facesPicture();
    BenchSupport::registerTimed({
        {"removeRedEye", removeRedEye, 3},
        {"cvRedEyeSteps", openCvSteps, 3},
        {"redEyeMove", pointerMove, 20},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("whole-image red-eye correction 4096 x 4096, 40 pupils / OpenCV steps",
        "removeRedEye", "cvRedEyeSteps", "goal: at most 8");
    reporter.printTime("manual red-eye move over a pupil, 6000 x 4000 layer", "redEyeMove",
        "goal: under 30 ms", BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
