// The records of the raster tools' vector items, which travel inside vector-layer blobs of
// drawing files and of the scene's "vector" elements: the input is read as the record of a
// selection outline, a crop frame, a zoom rectangle and a transform item, and as a vector-layer
// blob (as it stands and compressed) that may hold such items. Every read must end with bounded
// allocation; what a reader accepts is written, and the written form must read back the same.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "vector/cropitem.h"
#include "vector/genericrectitem.h"
#include "vector/selectionitem.h"
#include "vector/transformitem.h"
#include "vector/vectorlayer.h"

#include <QApplication>
#include <QDataStream>
#include <QRectF>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

QByteArray recordOf(GenericVectorItem &item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    item.serialize(out);
    return bytes;
}

bool finite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// Reads what an accepted record wrote into a fresh item: it must read and write the same record.
template<typename Item, typename Make>
void requireReadsBack(const QByteArray &written, Make make, const char *same)
{
    std::unique_ptr<Item> again(make());
    QDataStream back(written);
    back.setVersion(QDataStream::Qt_5_15);
    again->deserialize(back);
    FuzzSupport::require(back.status() == QDataStream::Ok, same);
    FuzzSupport::require(recordOf(*again) == written, same);
}

// Reads bytes as one item record: a refused record leaves the item as it was; an accepted one
// has finite bounds, and what it writes reads back to the same record.
template<typename Item, typename Make>
void checkItem(const QByteArray &bytes, Make make, const char *refused, const char *same)
{
    std::unique_ptr<Item> item(make());
    const QByteArray fresh = recordOf(*item);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    item->deserialize(in);
    const QByteArray written = recordOf(*item);
    if (in.status() != QDataStream::Ok) {
        FuzzSupport::require(written == fresh, refused);
        return;
    }
    FuzzSupport::require(finite(item->boundingRect()), same);
    requireReadsBack<Item>(written, make, same);
}

// A transform item refuses a record whose position it read by becoming an empty item there (and
// one cut before that by staying as it was); what it accepts reads back the same.
void checkTransformItem(const QByteArray &bytes)
{
    TransformItem item(nullptr);
    const QByteArray fresh = recordOf(item);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    item.deserialize(in);
    const QByteArray written = recordOf(item);
    if (in.status() != QDataStream::Ok) {
        FuzzSupport::require(item.kind() == TransformItem::EmptyKind,
            "a refused transform record gives an empty item");
        FuzzSupport::require(written.size() == fresh.size(),
            "a refused transform record writes an empty item's record");
        return;
    }
    FuzzSupport::require(finite(item.boundingRect()), "a transform record has finite bounds");
    requireReadsBack<TransformItem>(
        written, [] { return new TransformItem(nullptr); }, "a transform record reads back the same");
}

void checkLayer(const QByteArray &blob)
{
    VectorLayer layer;
    if (!layer.deserealize(blob))
        return;
    for (GenericVectorItem *item : layer.genericItems()) {
        if (auto *outline = dynamic_cast<SelectionItem *>(item))
            FuzzSupport::require(
                finite(outline->boundingRect()), "an outline in a layer has finite bounds");
    }
    const QByteArray written = layer.serealize();
    VectorLayer other;
    FuzzSupport::require(other.deserealize(written), "a vector-layer blob it wrote reads");
    FuzzSupport::require(other.genericItems().size() == layer.genericItems().size(),
        "a vector-layer blob keeps its items");
    FuzzSupport::require(other.serealize() == written, "a vector-layer blob reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureApplicationOf<QApplication>("fuzz_raster_tool_items");
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    checkItem<SelectionItem>(
        bytes, [] { return new SelectionItem(nullptr); },
        "a refused outline record changes nothing", "an outline record reads back the same");
    checkItem<CropItem>(
        bytes, [] { return new CropItem(nullptr); }, "a refused crop frame record changes nothing",
        "a crop frame record reads back the same");
    checkItem<GenericRectItem>(
        bytes, [] { return new GenericRectItem(QRectF(), nullptr); },
        "a refused rectangle record changes nothing", "a rectangle record reads back the same");
    checkTransformItem(bytes);
    checkLayer(bytes);
    checkLayer(qCompress(bytes));
    return 0;
}
