// The paint editor's region finders against OpenCV on the same pixels, one thread each:
//
// - the flood fill (FloodFill::buildMask) on a 4096 x 4096 noise picture (grey 120 to 124 with a
//   few black walls that leave it one region, tolerance 10) against cv::floodFill (4-connected,
//   fixed range 9, mask only) on the same BGR pixels, both allocating their masks; goal at most 4;
// - the red fill (FloodFillRed, whose test of a pixel is its redness) on a red noise picture of
//   the same kind against cv::floodFill with the same settings on that picture's pixels; goal at
//   most 4, as the plain fill's;
// - the contour tracer's region (MarchingSquares::buildPath) of a 2048 x 2048 disc with 64 round
//   holes against cv::threshold, cv::findContours (RETR_CCOMP, CHAIN_APPROX_SIMPLE) and a
//   QPainterPath of the contours; goal at most 12;
// - the smoothing of a 10,000-point stroke (RefinedCurve::refined with smoothing); goal at most
//   20 ms.

#include "bench_support.h"
#include "filters/floodfill.h"
#include "base/refinedcurve.h"
#include "base/marchingsquares.h"
#include "opencv_bench_support.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The pixel count, 4096 * 4096 = 16,777,216, and its half, 8,388,608, both fit an int, so the
// coverage checks in the fills need no wider type.
const int FillSize = 4096;
// The seed lies in the strip left of the first wall (x = 512). The first bar starts at x = 612, so
// neither a wall nor a bar covers the seed.
const QPoint FillSeed(7, 7);

// Noise around a colour (each channel +0..4), with black walls that leave it one region.
QImage noisePicture(QRgb base)
{
    QImage image(FillSize, FillSize, QImage::Format_ARGB32);
    // The fixed seed gives the same noise on each run, so times from different runs refer to the
    // same pixels.
    std::mt19937 random(4096);
    for (int y = 0; y < FillSize; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < FillSize; ++x) {
            // One draw serves all three channels: a base of 120, 120, 120 stays grey from 120 to
            // 124, and on 200, 40, 40 red stays exactly 160 above green and blue.
            const int n = int(random() % 5);
            line[x] = qRgb(qRed(base) + n, qGreen(base) + n, qBlue(base) + n);
        }
    }
    QPainter painter(&image);
    // A serpentine of walls open at the bottom and the top in turn, and short bars between them.
    for (int i = 1; i < 8; ++i) {
        // Odd walls cover y = 0 to 4031 and even ones y = 64 to 4095, so each leaves a gap of 64
        // rows. The fill must wind down and up through eight strips instead of spreading straight
        // across. A wall of full height would cut the region in two.
        painter.fillRect(QRect(i * 512, i % 2 ? 0 : 64, 3, FillSize - 64), Qt::black);
        // The bars run from 100 to 399 pixels right of their wall, and the next wall is at 512.
        // The fill can pass them at both ends, so they add obstacles without closing off any
        // pixels.
        for (int k = 0; k < 5; ++k)
            painter.fillRect(QRect(i * 512 + 100, 300 + k * 700, 300, 2), Qt::black);
    }
    return image;
}

// Built on the first call and kept for the whole run. The reference stays valid until the program
// exits.
const QImage &greyNoise()
{
    static const QImage image = noisePicture(qRgb(120, 120, 120));
    return image;
}

const QImage &redNoise()
{
    static const QImage image = noisePicture(qRgb(200, 40, 40));
    return image;
}

void plainFill(benchmark::State &state, const QImage &image)
{
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        // The constructor is timed together with buildMask, while counting the points and
        // destroying the fill fall after the clock has been read.
        FloodFill fill(image, 10);
        fill.buildMask(FillSeed, qRgba(255, 255, 255, 255));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // Walls and bars take 84,672 + 21,000 pixels, which leaves 16,671,544 to fill. A fill
        // stopped by the first wall would reach at most 512 * 4096 = 2,097,152 and fail this
        // check, so a fast but incomplete fill doesn't pass as a good time.
        if (fill.countPoints() < FillSize * FillSize / 2)
            state.SkipWithError("the fill took less than half the picture");
        state.counters["pixels"] = fill.countPoints();
    }
}

void floodFillGrey(benchmark::State &state) { plainFill(state, greyNoise()); }

void floodFillRed(benchmark::State &state)
{
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        // redNoise() is called inside the timed part, so the picture has to exist already; main
        // builds it before the run.
        FloodFillRed fill(redNoise(), 0.5);
        fill.buildMask(FillSeed, qRgba(255, 255, 255, 255));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (fill.countPoints() < FillSize * FillSize / 2)
            state.SkipWithError("the red fill took less than half the picture");
        state.counters["pixels"] = fill.countPoints();
    }
}

void openCvFill(benchmark::State &state, const QImage &image)
{
    // The conversion to BGR stays outside the timing. One copy serves all iterations because the
    // mask-only fill leaves its pixels unchanged.
    cv::Mat bgr = BenchSupport::bgrCopy(image);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        // OpenCV wants the mask one pixel larger on each side, and non-zero mask pixels block the
        // fill. A mask kept from the last iteration would stop the next fill at its seed.
        cv::Mat mask = cv::Mat::zeros(FillSize + 2, FillSize + 2, CV_8UC1);
        // With the fixed range each pixel is compared with the seed, not with its neighbour. Noise
        // differs from the seed by at most 4 per channel, within the 9 allowed, while black
        // differs by at least 40. The new colour is ignored in mask-only mode; 255 << 8 is the
        // value written to the mask.
        const int filled = cv::floodFill(bgr, mask, cv::Point(FillSeed.x(), FillSeed.y()),
            cv::Scalar(), nullptr, cv::Scalar(9, 9, 9), cv::Scalar(9, 9, 9),
            4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (filled < FillSize * FillSize / 2)
            state.SkipWithError("OpenCV's fill took less than half the picture");
        state.counters["pixels"] = filled;
    }
}

void openCvFillGrey(benchmark::State &state) { openCvFill(state, greyNoise()); }
void openCvFillRed(benchmark::State &state) { openCvFill(state, redNoise()); }

const int DiscSize = 2048;
const QRgb DiscColour = qRgba(220, 30, 30, 255);

const QImage &discPicture()
{
    static const QImage image = [] {
        QImage picture(DiscSize, DiscSize, QImage::Format_ARGB32);
        picture.fill(qRgba(20, 20, 200, 255));
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(DiscColour));
        painter.drawEllipse(QPointF(1024, 1024), 1000, 1000);
        painter.setBrush(QColor(20, 20, 200));
        // Hole centres run from 424 to 1614 in both directions. The farthest is about 849 from the
        // disc's centre, so with its radius of 40 it ends near 889, inside the disc's 1000.
        // Neighbours are 170 apart and 80 wide, so the 64 holes never merge.
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j)
                painter.drawEllipse(QPointF(424 + i * 170, 424 + j * 170), 40, 40);
        }
        return picture;
    }();
    return image;
}

void tracerRegion(benchmark::State &state)
{
    MarchingSquares tracer(DiscColour, MarchingSquares::ColorMatching(15), 0.0);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        // The start point lies in the disc above the first row of holes, which begins at y = 384.
        const QPainterPath region = MarchingSquares::buildPath(discPicture(), QPoint(1024, 300),
            tracer);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // The first point is in the top left hole and the second in the start pixel, so a region
        // that ignores the holes fails as well as an empty one.
        if (region.contains(QPointF(424.5, 424.5)) || !region.contains(QPointF(1024.5, 300.5)))
            state.SkipWithError("the region is not the disc without its holes");
        benchmark::DoNotOptimize(region.elementCount());
    }
}

void openCvContours(benchmark::State &state)
{
    const QImage &image = discPicture();
    // The red channel alone separates the colours: 220 in the disc, 20 in the holes and the
    // background. It is extracted once, untimed.
    cv::Mat red(DiscSize, DiscSize, CV_8UC1);
    for (int y = 0; y < DiscSize; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < DiscSize; ++x)
            red.at<unsigned char>(y, x) = uchar(qRed(line[x]));
    }
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        cv::Mat binary;
        cv::threshold(red, binary, 200, 255, cv::THRESH_BINARY);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        // RETR_CCOMP returns hole borders as well as outer ones, hence the 65 contours expected
        // below: one disc and 64 holes.
        cv::findContours(binary, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
        QPainterPath path;
        for (const std::vector<cv::Point> &contour : contours) {
            if (contour.empty())
                continue;
            path.moveTo(contour[0].x, contour[0].y);
            for (size_t i = 1; i < contour.size(); ++i)
                path.lineTo(contour[i].x, contour[i].y);
            path.closeSubpath();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (contours.size() != 65)
            state.SkipWithError("OpenCV did not find the disc and its 64 holes");
        benchmark::DoNotOptimize(path.elementCount());
    }
}

void smoothStroke(benchmark::State &state)
{
    std::mt19937 random(10000);
    QPainterPath stroke;
    stroke.moveTo(0, 0);
    for (int i = 1; i < 10000; ++i) {
        // Each step moves x by about 0.3 + 0.4 * cos(a), between -0.1 and 0.7, so the stroke at
        // times doubles back on itself. The random 0 to 2 added to y gives the smoothing some
        // jitter to work on.
        const double a = i * 0.01;
        stroke.lineTo(i * 0.3 + 40 * std::sin(a), 200 * std::cos(a * 0.7) + double(random() % 3));
    }
    const RefinedCurveOptionConfig config(0.5, true);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const QPainterPath smooth = RefinedCurve::refined(stroke, config);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["elements"] = smooth.elementCount();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    // Holds OpenCV to a single thread, so that the ratios don't depend on the number of cores.
    cv::setNumThreads(1);
    // These calls build the pictures ahead of the run. Otherwise the first timed call of
    // redNoise() or discPicture() would include the drawing.
    greyNoise();
    redNoise();
    discPicture();
    BenchSupport::registerTimed({
        {"floodFill", floodFillGrey, 3},
        {"cvFloodFill", openCvFillGrey, 3},
        {"floodFillRed", floodFillRed, 3},
        {"cvFloodFillOnRed", openCvFillRed, 3},
        {"tracerRegion", tracerRegion, 3},
        {"cvContours", openCvContours, 3},
        {"refinedStroke", smoothStroke, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match those registered above, since they select the times to divide.
    reporter.printRatio("flood fill 4096 x 4096, tolerance 10 / cv::floodFill", "floodFill",
        "cvFloodFill", "goal: at most 4");
    reporter.printRatio("red fill 4096 x 4096 / cv::floodFill on the red noise", "floodFillRed",
        "cvFloodFillOnRed", "goal: at most 4", BenchSupport::RatioSpacing::None);
    reporter.printRatio("region of a 2048 x 2048 disc with 64 holes / OpenCV contours + path",
        "tracerRegion", "cvContours", "goal: at most 12", BenchSupport::RatioSpacing::None);
    reporter.printTime("smoothing a 10,000-point stroke", "refinedStroke", "goal: at most 20 ms",
        BenchSupport::RatioSpacing::None);
    return reporter.finish();
}
