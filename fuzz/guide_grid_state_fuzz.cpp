// The stored states of the paint editor's positioning aids, which travel inside drawing files
// and per-document settings: the input is read as a guide record, a grid record, a Guides blob,
// a Grid blob, a ruler state (both rulers) and a vector-layer blob (as it stands and compressed).
// Every read must end with bounded allocation; what a reader accepts is written, and the written
// form must read back the same.

#include "fuzz_support.h"

#include "vector/griditem.h"
#include "vector/guideitem.h"
#include "canvas/guides.h"
#include "khv_checkedstream.h"
#include "canvas/rulerbar.h"
#include "vector/vectorlayer.h"
#include "canvas/vectorpainttargetprivate.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The initialiser of the local static runs on the first call only, so every later input in the
// process reuses the same application object, which is never deleted.
void ensureApplication()
{
    static const bool made = [] {
        // The platform plugin is chosen while QApplication is constructed, so the variable has to
        // be set before that. A value already present in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast the lambda; as plain locals they would dangle.
        static int argc = 1;
        static char name[] = "fuzz_guide_grid_state";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

template<typename Item>
QByteArray recordOf(Item &item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    item.serialize(out);
    return bytes;
}

// Reads bytes as one item record; when it reads, the record written must read back the same.
template<typename Item, typename Make>
void checkRecord(const QByteArray &bytes, Make make, const char *what)
{
    // The maker is called twice because the two item types take different constructor arguments
    // and the second read must start from a fresh item.
    std::unique_ptr<Item> item(make());
    QDataStream in(bytes);
    item->deserialize(in);
    // Taken from the stream, since deserialize's outcome is judged here by whether the stream is
    // still Ok after it.
    const bool read = in.status() == QDataStream::Ok;
    const QByteArray written = recordOf(*item);
    std::unique_ptr<Item> again(make());
    QDataStream back(written);
    again->deserialize(back);
    // Required even when the input was refused: whatever state the failed read left in the item
    // must still write a readable record. Only the byte comparison below depends on the input
    // having been accepted.
    FuzzSupport::require(back.status() == QDataStream::Ok, what);
    if (read)
        FuzzSupport::require(recordOf(*again) == written, what);
}

void checkGuides(const QByteArray &bytes)
{
    // Declared before the Guides that receives its address, so it is destroyed after it.
    VectorPaintTargetPrivate target;
    target.setSceneRect(QRectF(0, 0, 640, 480));
    Guides guides(&target);
    guides.deserialize(bytes);
    const QByteArray written = guides.serialize();
    // This target is not given the 640 by 480 scene rectangle, so the comparison also fails if the
    // written blob depends on it.
    VectorPaintTargetPrivate otherTarget;
    Guides other(&otherTarget);
    other.deserialize(written);
    FuzzSupport::require(other.serialize() == written, "a Guides blob reads back the same");
    FuzzSupport::require(other.guides().size() == guides.guides().size(),
        "a Guides blob keeps its guides");
}

void checkGrid(const QByteArray &bytes)
{
    VectorPaintTargetPrivate target;
    Grid grid(&target);
    grid.deserialize(bytes);
    const QByteArray written = grid.serialize();
    VectorPaintTargetPrivate otherTarget;
    Grid other(&otherTarget);
    other.deserialize(written);
    FuzzSupport::require(other.serialize() == written, "a Grid blob reads back the same");
    // Checks both directions: a hidden grid whose item is in a scene fails just as a visible one
    // without a scene does.
    FuzzSupport::require(
        (other.gridItem()->scene() != nullptr) == other.isVisible(),
        "the grid item is in the scene exactly when the grid is visible");
}

template<typename Ruler>
void checkRuler(const QByteArray &bytes)
{
    Ruler ruler;
    ruler.resize(300, 300);
    ruler.deserialize(bytes);
    const QByteArray written = ruler.serialize();
    // The captions are computed only to show that this ends for whatever state was read; the
    // values are not checked.
    const QVector<RulerBar::Caption> captions = ruler.captions();
    Q_UNUSED(captions)
    HorizontalRulerBar horizontal;
    VerticalRulerBar vertical;
    // The state is read back into a ruler of the same orientation as the one that wrote it.
    RulerBar &other = ruler.isHorizontal() ? static_cast<RulerBar &>(horizontal)
                                           : static_cast<RulerBar &>(vertical);
    other.resize(300, 300);
    other.deserialize(written);
    FuzzSupport::require(other.unit().toString() == ruler.unit().toString()
                             && other.scaleFactor() == ruler.scaleFactor()
                             && other.documentSize() == ruler.documentSize(),
        "a ruler state reads back with its unit, zoom and document size");
}

void checkLayer(const QByteArray &blob)
{
    VectorLayer layer;
    // A refused blob ends the check, as nothing was accepted that could be compared.
    if (!layer.deserealize(blob))
        return;
    const QByteArray written = layer.serealize();
    VectorLayer other;
    FuzzSupport::require(other.deserealize(written), "a vector-layer blob it wrote reads");
    FuzzSupport::require(other.serealize() == written, "a vector-layer blob reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    checkRecord<GuideItem>(bytes, [] { return new GuideItem(QPoint(), 0, Qt::Horizontal); },
        "a guide record reads back the same");
    checkRecord<GridItem>(bytes, [] { return new GridItem(nullptr); },
        "a grid record reads back the same");
    checkGuides(bytes);
    checkGrid(bytes);
    checkRuler<HorizontalRulerBar>(bytes);
    checkRuler<VerticalRulerBar>(bytes);
    checkLayer(bytes);
    // Arbitrary bytes seldom form a valid compressed stream, so packing them here lets the input
    // itself arrive as the unpacked content.
    checkLayer(qCompress(bytes));
    return 0;
}
