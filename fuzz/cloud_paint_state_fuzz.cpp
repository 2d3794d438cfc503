// Fuzz target of the window-less painter's reading of stored paint states (the "texture" element
// of image nodes in scenes that background renders, icon renders and the dialogs' private cores
// load). The input's document element is read by OVCloudPainter::loadPaintState twice, into two
// painters: the texture is null or lies within the picture reader's bounds, both loads give the
// same image, and the owner is told once per load. A third painter loads it after an allocated
// state: an input that composes nothing leaves that texture as it was. Pictures are held to 2^20
// pixels here, so that inputs stay quick.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "paintertestsupport.h"
#include "ovcloudpainter.h"

#include "document/drawingpayload.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

// A 2 x 2 state of one opaque layer, written as the bridge writes it.
const char *const AllocatedState
    = "<texture document_id=\"1\" allocated=\"1\"><layers width=\"2\" height=\"2\" dpi=\"72\">"
      "<layer name=\"L\" visible=\"1\" opacity=\"1\" type=\"0\" istextlayer=\"0\">"
      "<image x_offset=\"0\" y_offset=\"0\" width=\"2\" height=\"2\">"
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGP4z8DwH4QZYAwAR8oH+WdZbrcAAAAASUVORK5CYII="
      "</image></layer></layers></texture>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplicationOf<QApplication>("fuzz_cloud_paint_state");
    DrawingBounds::setPixelLimit(qint64(1) << 20);
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement element = input.documentElement();

    OVCloudPaintFactory factory;
    LTOVNodes::UvPainter *first = factory.newInstance(-1);
    LTOVNodes::UvPainter *second = factory.newInstance(-1);
    CountingPainterOwner owner;
    first->setOwner(&owner);
    first->loadPaintState(element);
    second->loadPaintState(element);
    require(owner.updates == 1, "the owner is told once per load");
    const QImage texture = first->texture();
    require(texture.isNull() || DrawingBounds::sizeWithin(texture.size()),
        "a composed texture lies within the picture reader's bounds");
    require(texture.isNull() || texture.format() == QImage::Format_ARGB32_Premultiplied,
        "a composed texture is premultiplied ARGB32");
    require(texture == second->texture(), "the same element loaded twice gives the same image");

    QDomDocument allocatedDocument;
    require(allocatedDocument.setContent(QByteArray(AllocatedState)), "the fixed state parses");
    LTOVNodes::UvPainter *third = factory.newInstance(-1);
    third->loadPaintState(allocatedDocument.documentElement());
    const QImage before = third->texture();
    require(before.size() == QSize(2, 2), "the fixed state composes its 2 x 2 texture");
    third->loadPaintState(element);
    require(texture.isNull() ? third->texture() == before : third->texture() == texture,
        "a load replaces the texture exactly when it composes one");

    factory.deleteInstance(first);
    factory.deleteInstance(second);
    factory.deleteInstance(third);
    return 0;
}
