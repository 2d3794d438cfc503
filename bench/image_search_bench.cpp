// Cost of decoding the pictures a web image search downloads: 50 JPEGs of 1024 x 768 through the
// client's guarded path (LTGoogleSearchApi::decodePicture: format and size read from the header,
// then the decoder) against QImage::fromData on the same bytes, in the same program. The
// pictures carry a smooth gradient with noise, as photographs do, so that the decoder does real
// work.

#include "bench_support.h"

#include "ltgooglesearchapi.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRandomGenerator>

namespace {

constexpr int pictureCount = 50;

QList<QByteArray> downloadedJpegs()
{
    QList<QByteArray> bodies;
    QRandomGenerator random(1764);
    for (int n = 0; n < pictureCount; ++n) {
        QImage image(1024, 768, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = int(random.bounded(32));
                line[x] = qRgb((x / 4 + n * 5 + noise) & 255, (y / 3 + noise) & 255,
                    ((x + y) / 7 + n) & 255);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
        bodies.append(bytes);
    }
    return bodies;
}

const QList<QByteArray> &bodies()
{
    static const QList<QByteArray> all = downloadedJpegs();
    return all;
}

template<class Decode>
void decodeAll(benchmark::State &state, Decode decode)
{
    const QList<QByteArray> &all = bodies();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        int decoded = 0;
        for (const QByteArray &body : all) {
            const QImage image = decode(body);
            decoded += image.width() == 1024 && image.height() == 768 ? 1 : 0;
            benchmark::DoNotOptimize(image);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (decoded != pictureCount)
            state.SkipWithError("a picture did not decode");
    }
}

void guarded(benchmark::State &state)
{
    decodeAll(state, [](const QByteArray &body) { return LTGoogleSearchApi::decodePicture(body); });
}

void fromData(benchmark::State &state)
{
    decodeAll(state, [](const QByteArray &body) { return QImage::fromData(body); });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    BenchSupport::initialize(argc, argv, 5);
    bodies();
    BenchSupport::registerTimed({
        {"guardedDecode50Jpeg1024x768", guarded, 0},
        {"qimageFromData50Jpeg1024x768", fromData, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("50 JPEGs of 1024 x 768: guarded decode / QImage::fromData",
        "guardedDecode50Jpeg1024x768", "qimageFromData50Jpeg1024x768", "goal: at most 1.2");
    benchmark::Shutdown();
    return reporter.finish();
}
