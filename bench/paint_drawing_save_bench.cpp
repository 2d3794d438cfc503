// Saving a drawing file of six large layers through the layer manager (each layer's rows
// filtered and compressed in bands side by side on the global thread pool, straight from the
// layers' pixels, into the PNG, the qCompress block and Base64, written into a temporary file
// beside the target by the calling thread as each layer's bands are done), against libpng doing
// the same on the same threads: the same bands of the same layers, each encoded by libpng as a
// PNG of its own at the same zlib level (6, which Qt's PNG writer and the drawing file's PNGs use)
// with its default adaptive filters, on the pool's threads as the save hands them out, and the
// calling thread writing each layer's band PNGs into one file in the same folder as they are done.
// The drawing file holds the same kind of PNGs and compresses each once more (qCompress at zlib's
// default level, which the format prescribes): goal at most 1.25. The "MB" counters are the sizes
// written: the drawing file, and the six layers' band PNGs together.
// Round 4096 x 4096 layers, and odd 1021 x 1084 ones that no power of two divides; three
// repetitions, so that the default run stays within a few minutes.

#include "bench_support.h"
#include "paint_bench_support.h"

#include "document/document.h"
#include "document/drawingimagestream.h"
#include "document/drawingpayload.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "document/undostack.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>
#include <QVector>

#include <png.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const int Layers = 6;

// A painted layer: soft bands of colour, a grain that PNG's filters cannot predict and partly
// transparent regions, different per layer.
QImage layerImage(const QSize &size, int index)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    quint32 grain = 2463534242u + quint32(index);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const int noise = int(grain & 7);
            const int alpha = (x + y + index * 50) % 900 < 40 ? 0 : 150 + ((x / 9 + y / 7) & 105);
            line[x] = qPremultiply(qRgba(((x / 3 + index * 30) & 255) ^ noise,
                ((y / 2 + x / 9) & 255) ^ noise, (((x ^ y) / 11 + index * 17) & 255), alpha));
        }
    }
    return image;
}

struct Scene
{
    explicit Scene(const QSize &size)
    {
        BenchSupport::offscreenApplication();
        UndoStack::instance()->setStack(&stack);
        manager = std::make_unique<LayerMgr>();
        QList<QImage> images;
        for (int i = 0; i < Layers; ++i)
            images << layerImage(size, i);
        manager->slotSetImageList(0, LayerList(images));
        images.clear();
        KHDocument *document = manager->document(0);
        for (int i = 0; i < Layers; ++i)
            contents << document->layerGroup(i)->toLayer()->realLayerData();
    }

    QUndoStack stack;
    std::unique_ptr<LayerMgr> manager;
    // The layers' own pixels, shared with them.
    QList<QImage> contents;
    QTemporaryDir folder;
};

Scene &scene(const QSize &size)
{
    // Both sizes stay made (some 450 MB), as the runs of the two interleave.
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> made;
    std::unique_ptr<Scene> &s = made[{size.width(), size.height()}];
    if (!s)
        s = std::make_unique<Scene>(size);
    return *s;
}

void saveDrawing(benchmark::State &state, const QSize &size)
{
    Scene &s = scene(size);
    const QString path = s.folder.filePath(QStringLiteral("six.khd"));
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const bool saved = s.manager->saveToFile(path);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!saved)
            state.SkipWithError(s.manager->saveErrorText().toUtf8().constData());
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// A band of premultiplied rows as one PNG in memory through libpng: the rows turned into RGBA as
// the drawing file's encoder does, zlib level 6, default filters.
bool encodeBandPng(const QImage &image, int firstRow, int rows, std::vector<uchar> &png)
{
    png.clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    std::vector<uchar> row(size_t(image.width()) * 4);
    if (!writer || !info || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(
        writer, &png,
        [](png_structp from, png_bytep data, png_size_t length) {
            auto *out = static_cast<std::vector<uchar> *>(png_get_io_ptr(from));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_compression_level(writer, DrawingImageStream::PngLevel);
    png_set_IHDR(writer, info, png_uint_32(image.width()), png_uint_32(rows), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *to = row.data();
        for (int x = 0; x < image.width(); ++x, to += 4) {
            const QRgb plain = qUnpremultiply(from[x]);
            to[0] = uchar(qRed(plain));
            to[1] = uchar(qGreen(plain));
            to[2] = uchar(qBlue(plain));
            to[3] = uchar(qAlpha(plain));
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

// One band of a layer: its rows, and its PNG once encoded.
struct PngBand
{
    int layer = 0;
    int firstRow = 0;
    int rows = 0;
    std::vector<uchar> png;
    bool encoded = false;
};

// The bands of the six layers as the drawing file's encoder cuts them, the first layer's first.
std::vector<PngBand> bandsOf(const QList<QImage> &layers, QVector<int> &firstBand)
{
    std::vector<PngBand> bands;
    firstBand.clear();
    for (int i = 0; i < layers.size(); ++i) {
        firstBand << int(bands.size());
        const QImage &image = layers.at(i);
        const qint64 rowBytes = 1 + qint64(image.width()) * 4;
        const int bandRows = int(qMax<qint64>(DrawingImageStream::BandRows,
            (DrawingImageStream::MinBandBytes + rowBytes - 1) / rowBytes));
        for (int row = 0; row < image.height(); row += bandRows) {
            PngBand band;
            band.layer = i;
            band.firstRow = row;
            band.rows = qMin(bandRows, image.height() - row);
            bands.push_back(std::move(band));
        }
    }
    firstBand << int(bands.size());
    return bands;
}

void libpngBands(benchmark::State &state, const QSize &size)
{
    Scene &s = scene(size);
    QVector<int> firstBand;
    std::vector<PngBand> bands = bandsOf(s.contents, firstBand);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        DrawingPayload::ParallelWork work;
        work.start(
            int(bands.size()),
            [&bands, &s](int k) {
                PngBand &band = bands[size_t(k)];
                band.encoded
                    = encodeBandPng(s.contents.at(band.layer), band.firstRow, band.rows, band.png);
            },
            true);
        bool written = true;
        for (int i = 0; i < Layers; ++i) {
            const QString path = s.folder.filePath(QStringLiteral("layer%1.png").arg(i));
            FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
            written = written && file;
            for (int k = firstBand[i]; k < firstBand[i + 1]; ++k) {
                work.waitFor(k);
                const PngBand &band = bands[size_t(k)];
                written = written && band.encoded
                    && std::fwrite(band.png.data(), 1, band.png.size(), file) == band.png.size();
            }
            written = file && std::fclose(file) == 0 && written;
        }
        work.wait();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!written)
            state.SkipWithError("libpng could not write a layer");
    }
    qint64 bytes = 0;
    for (int i = 0; i < Layers; ++i)
        bytes += QFileInfo(s.folder.filePath(QStringLiteral("layer%1.png").arg(i))).size();
    state.counters["MB"] = double(bytes) / 1e6;
}

const QSize Round(4096, 4096);
const QSize Odd(1021, 1084);

void saveRound(benchmark::State &state)
{
    saveDrawing(state, Round);
}
void libpngRound(benchmark::State &state)
{
    libpngBands(state, Round);
}
void saveOdd(benchmark::State &state)
{
    saveDrawing(state, Odd);
}
void libpngOdd(benchmark::State &state)
{
    libpngBands(state, Odd);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 3);
    BenchSupport::registerTimed({
        {"saveOdd", saveOdd, 2},
        {"libpngOdd", libpngOdd, 2},
        {"saveRound", saveRound, 1},
        {"libpngRound", libpngRound, 1},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nthreads of the global pool: %d\n", QThreadPool::globalInstance()->maxThreadCount());
    reporter.printRatio(
        "save of six 4096 x 4096 layers / libpng PNGs of the same bands, same threads", "saveRound",
        "libpngRound", "goal: at most 1.25");
    reporter.printRatio(
        "save of six 1021 x 1084 layers / libpng PNGs of the same bands, same threads", "saveOdd",
        "libpngOdd", "goal: at most 1.25", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
