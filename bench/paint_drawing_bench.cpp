// Saving and loading a drawing file of eight 2048 x 2048 layers through the layer manager,
// against the steps the file stands on for the same content images: the PNG encodes plus
// qCompress of each (for saving), and the inflate plus PNG decode of each (for loading), run side
// by side on the global thread pool as the file's own are. A load is timed through to the merged
// picture of the whole document ready to show, as the canvas asks for it after opening the file.
// What the file adds (XML, Base64, building the document and its composite) may cost at most a
// quarter: goal at most 1.25.

#include "bench_support.h"
#include "paint_bench_support.h"

#include "document/document.h"
#include "document/drawingpayload.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "document/undostack.h"

#include "ltu_params_xml.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QUndoStack>

#include <memory>

namespace {

const int Layers = 8;
const QSize Size(2048, 2048);

// A painted layer: soft bands of colour with a partly transparent edge region, different per
// layer, so that PNG and zlib have work of the usual kind.
QImage layerImage(int index)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < Size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Size.width(); ++x) {
            const int alpha = (x + y) % 700 < 20 ? 0 : 160 + ((x / 7 + y / 5 + index) & 95);
            line[x] = qPremultiply(qRgba((x / 3 + index * 30) & 255, (y / 2 + x / 9) & 255,
                ((x ^ y) / 11 + index * 17) & 255, alpha));
        }
    }
    return image;
}

struct Scene
{
    Scene()
    {
        BenchSupport::offscreenApplication();
        UndoStack::instance()->setStack(&stack);
        manager = std::make_unique<LayerMgr>();
        QList<QImage> images;
        for (int i = 0; i < Layers; ++i)
            images << layerImage(i);
        manager->slotSetImageList(0, LayerList(images));
        KHDocument *document = manager->document(0);
        for (int i = 0; i < Layers; ++i)
            contents << document->layerGroup(i)->toLayer()->realLayerData();
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        manager->saveToIODevice(&buffer);
        for (const QImage &content : qAsConst(contents))
            blocks << qCompress(DrawingPayload::encodePng(content), -1);
    }

    QUndoStack stack;
    std::unique_ptr<LayerMgr> manager;
    QList<QImage> contents;
    QByteArray file;
    QList<QByteArray> blocks;
};

Scene &scene()
{
    static Scene made;
    return made;
}

void saveDrawing(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QByteArray bytes;
        bytes.reserve(s.file.size());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        s.manager->saveToIODevice(&buffer);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(bytes.size());
    }
}

void encodeAndCompress(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QList<QByteArray> out;
        for (int i = 0; i < Layers; ++i)
            out << QByteArray();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        DrawingPayload::runInParallel(Layers, [&s, &out](int i) {
            out[i] = qCompress(DrawingPayload::encodePng(s.contents.at(i)), -1);
        });
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.first().size());
    }
}

void loadDrawing(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QBuffer buffer(&s.file);
        buffer.open(QIODevice::ReadOnly);
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        s.manager->loadFromIODevice(&buffer);
        KHDocument *read = s.manager->currentDocument();
        const QRgb shown = read->mergedPart(QRect(QPoint(), Size)).pixel(Size.width() / 2, 0);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(shown);
        // The next round starts from the written document again.
        s.manager->editImage(0);
        s.manager->deleteDocument(read->id());
    }
}

void inflateAndDecode(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        QList<QImage> out;
        for (int i = 0; i < Layers; ++i)
            out << QImage();
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        DrawingPayload::runInParallel(Layers, [&s, &out](int i) {
            DrawingPayload::decodePng(VAZevir::uncompressBounded(s.blocks.at(i)), out[i]);
        });
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(out.first().width());
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"saveDrawing", saveDrawing, 2},
        {"encodeAndCompress", encodeAndCompress, 2},
        {"loadDrawing", loadDrawing, 2},
        {"inflateAndDecode", inflateAndDecode, 2},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("save of eight 2048 x 2048 layers / PNG encodes plus qCompress",
        "saveDrawing", "encodeAndCompress", "goal: at most 1.25");
    reporter.printRatio("load of eight 2048 x 2048 layers / inflate plus PNG decodes",
        "loadDrawing", "inflateAndDecode", "goal: at most 1.25", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
