#pragma once

// What the benchmarks that compare against OpenCV share: the pictures handed over in its layout.

#include <QImage>

#include <opencv2/core.hpp>

namespace BenchSupport {

// A copy of image's colour (32-bit ARGB, premultiplied or not) as OpenCV's 8-bit BGR, alpha
// dropped.
inline cv::Mat bgrCopy(const QImage &image)
{
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        unsigned char *out = bgr.ptr<unsigned char>(y);
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = uchar(qBlue(line[x]));
            out[3 * x + 1] = uchar(qGreen(line[x]));
            out[3 * x + 2] = uchar(qRed(line[x]));
        }
    }
    return bgr;
}

} // namespace BenchSupport
