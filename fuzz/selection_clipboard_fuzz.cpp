// Clipboard data of copied selections, which any program can post: byte 0 and 1 give the size of
// a small image (1 to 64 a side), bytes 2 and 3 the document's (1 to 256 a side); the rest is the
// outline payload. The payload reader refuses the bytes or gives a path that writes back to the
// bytes it took; a paste into the selection tool selects an area inside the document or, for one
// larger than the document, one that starts at the origin.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "base/khselection.h"
#include "selection/selectionmimedata.h"
#include "selection/selectiontool.h"

#include <QApplication>
#include <QImage>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureApplicationOf<QApplication>("fuzz_selection_clipboard");
    if (size < 4)
        return 0;
    const QSize imageSize(1 + data[0] % 64, 1 + data[1] % 64);
    const QSize documentSize(1 + data[2], 1 + data[3]);
    const QByteArray payload = FuzzSupport::bytesOf(data + 4, size - 4);

    QPainterPath decoded;
    if (SelectionMimeData::decodePath(payload, decoded)) {
        const QByteArray again = SelectionMimeData::encodePath(decoded);
        FuzzSupport::require(payload.startsWith(again), "an accepted outline writes back the same");
    } else {
        FuzzSupport::require(decoded.isEmpty(), "a refused outline is empty");
    }

    SelectionTool tool;
    tool.resize(documentSize);
    SelectionMimeData mime;
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    mime.setImageData(QVariant(image));
    mime.setData(SelectionMimeData::FormatString, payload);
    tool.paste(&mime);
    const KHSelection selection = tool.currentSelection();
    if (!selection.isEmpty()) {
        const QRectF bounds = selection.boundingRect(false);
        const QRectF document(QPointF(0, 0), QSizeF(documentSize));
        // Centring may leave half a pixel over the edge.
        const bool inside = document.adjusted(-1, -1, 1, 1).contains(bounds);
        const bool atOrigin = std::fabs(bounds.left()) < 1e-6 && std::fabs(bounds.top()) < 1e-6;
        FuzzSupport::require(inside || atOrigin, "a pasted selection lies in the document");
    }
    tool.flushBuffer();
    return 0;
}
