// Saving a drawing file of six large layers through the layer manager (each layer's rows
// filtered and compressed in bands side by side on the global thread pool, straight from the
// layers' pixels, into the PNG, the qCompress block and Base64, written into a temporary file
// beside the target), against libpng writing the same pixels as six PNG files in the same folder
// at the same zlib level (6, which Qt's PNG writer and the drawing file's PNGs use) with its
// default adaptive filters, one after another. The drawing file holds the same kind of PNGs and
// compresses each once more (qCompress at zlib's default level, which the format prescribes), so
// the save may cost at most twice the PNG files: goal at most 2. For information, the same
// libpng files written side by side on as many threads as the pool has. The "MB" counters are
// the sizes written: the drawing file, and the six PNG files together.
// Round 4096 x 4096 layers, and odd 1021 x 1084 ones that no power of two divides.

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

// One layer as a PNG file through libpng: premultiplied rows turned into RGBA as the drawing
// file's encoder does, zlib level 6, default filters.
bool writePngFile(const QImage &image, const QString &path)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uchar> row(size_t(image.width()) * 4);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, DrawingImageStream::PngLevel);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *to = row.data();
        for (int x = 0; x < image.width(); ++x, to += 4) {
            const QRgb plain = qUnpremultiply(from[x]);
            to[0] = uchar(qRed(plain));
            to[1] = uchar(qGreen(plain));
            to[2] = uchar(qBlue(plain));
            to[3] = uchar(qAlpha(plain));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

void libpngFiles(benchmark::State &state, const QSize &size, bool sideBySide)
{
    Scene &s = scene(size);
    for (auto _ : state) {
        std::vector<char> written(Layers, 0);
        const auto work = [&s, &written](int i) {
            written[size_t(i)] = writePngFile(
                s.contents.at(i), s.folder.filePath(QStringLiteral("layer%1.png").arg(i)));
        };
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        if (sideBySide) {
            DrawingPayload::runInParallel(Layers, work);
        } else {
            for (int i = 0; i < Layers; ++i)
                work(i);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        for (char ok : written) {
            if (!ok)
                state.SkipWithError("libpng could not write a layer");
        }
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
    libpngFiles(state, Round, false);
}
void libpngThreadsRound(benchmark::State &state)
{
    libpngFiles(state, Round, true);
}
void saveOdd(benchmark::State &state)
{
    saveDrawing(state, Odd);
}
void libpngOdd(benchmark::State &state)
{
    libpngFiles(state, Odd, false);
}
void libpngThreadsOdd(benchmark::State &state)
{
    libpngFiles(state, Odd, true);
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"saveOdd", saveOdd, 2},
        {"libpngOdd", libpngOdd, 2},
        {"libpngThreadsOdd", libpngThreadsOdd, 2},
        {"saveRound", saveRound, 1},
        {"libpngRound", libpngRound, 1},
        {"libpngThreadsRound", libpngThreadsRound, 1},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nthreads of the global pool: %d\n", QThreadPool::globalInstance()->maxThreadCount());
    reporter.printRatio("save of six 4096 x 4096 layers / libpng PNG files, one after another",
        "saveRound", "libpngRound", "goal: at most 2");
    reporter.printRatio("save of six 1021 x 1084 layers / libpng PNG files, one after another",
        "saveOdd", "libpngOdd", "goal: at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("save of six 4096 x 4096 layers / libpng PNG files, side by side",
        "saveRound", "libpngThreadsRound", "for information", BenchSupport::RatioSpacing::None);
    reporter.printRatio("save of six 1021 x 1084 layers / libpng PNG files, side by side",
        "saveOdd", "libpngThreadsOdd", "for information", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return 0;
}
