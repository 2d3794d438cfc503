// The description of the basic filters (resources/filterpacks/basic_filters.xml, which users may
// replace): the input is read by the description reader and its rows are given to both filter
// packs. Every accepted row has a name of 1 to 64 characters, the operation its pack knows under
// its key and a default within a range whose minimum is not above its maximum; there are at most
// 64 rows, an input over the 1 MiB bound gives none, and each pack lists exactly its own rows.
// Every action is then triggered as a preview on a 4 x 3 preview chain.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "filters/filterpackfile.h"
#include "filters/filterspacktool.h"
#include "filters/int32gflfilters.h"
#include "filters/simplegflfilters.h"
#include "base/paintchain.h"

#include <QAction>
#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplicationOf<QApplication>("fuzz_filterpack_file");
    FuzzSupport::silenceQtLog();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const QList<FilterPackRow> rows = FilterPackFile::readBytes(bytes, QStringLiteral("input"));

    using FuzzSupport::require;
    require(rows.size() <= FilterPackFile::MaximumRows, "at most 64 rows");
    if (bytes.size() > FilterPackFile::MaximumFileSize)
        require(rows.isEmpty(), "nothing read beyond the size bound");
    int simpleRows = 0;
    for (const FilterPackRow &row : rows) {
        require(!row.name.isEmpty() && row.name.size() <= FilterPackFile::MaximumNameLength,
            "a name of 1 to 64 characters");
        require(row.operation != nullptr
                && row.operation == FilterPackFile::operation(row.pack, row.operationKey),
            "the operation of the pack under the key");
        require(row.minimum <= row.maximum, "minimum not above maximum");
        require(row.defaultValue >= row.minimum && row.defaultValue <= row.maximum,
            "default within its range");
        if (row.pack == FilterPackRow::Simple)
            ++simpleRows;
    }

    SimpleGFLFilters simple;
    Int32GFLFilters int32;
    simple.addRows(rows);
    int32.addRows(rows);
    require(simple.toolActions().size() == simpleRows, "the simple pack lists its rows");
    require(
        int32.toolActions().size() == rows.size() - simpleRows, "the int32 pack lists its rows");
    for (const auto &entry : int32.toolActions())
        require(entry.second->text().endsWith(QLatin1String("...")), "int32 entries end in dots");

    FiltersPackPreviewTarget target;
    PaintChain chain;
    chain.addTarget(&target);
    simple.setPreviewCanvas(&chain);
    int32.setPreviewCanvas(&chain);
    QList<QAction *> actions = simple.toolActions();
    actions += int32.toolActions();
    for (QAction *action : qAsConst(actions)) {
        QImage source(4, 3, QImage::Format_ARGB32_Premultiplied);
        source.fill(qPremultiply(qRgba(200, 100, 50, 128)));
        target.setImage(source);
        action->setProperty("use_default_filter_settings", true);
        action->trigger();
        require(target.image().size() == QSize(4, 3), "a preview keeps its size");
        require(!simple.isActive() && !int32.isActive(), "a preview activates no pack");
    }
    chain.removeTarget(&target);
    return 0;
}
