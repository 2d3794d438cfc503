// Fuzz target of the image texture node's element in node-graph documents (scenes, downloaded
// templates, the clipboard): the input is the node's element with its parameters ("fileName",
// "resolution"), the "data" element carrying the file name's bytes and the "texture" element with
// a painter's state. It is read into an image node of an object graph whose painter factory is
// the tests' fake, stored with its data, read into a second node of another such graph and stored
// again.
//
// Whatever the input, a picture is held only within the picture reader's bounds and in a 32-bit
// format, samples at any coordinate are finite and in 0..1, and the second node has the first
// one's file name, bytes, painter presence and picture size; its stored element reads back
// unchanged. No image search is installed, so a "#" name fetches nothing.
//
// Carried pictures of more than 2^20 pixels (by their header) are left out, so that one input
// stays within the fuzzer's time-out; the reader's own bounds are tested by the picture target.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "imagenodetestsupport.h"

#include "lton_imagenode.h"
#include "lton_modellingtypes.h"

#include "lton_nodegraph.h"
#include "tracertypes.h"

#include "ltu_params_xml.h"
#include "ltu_picture.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QImageReader>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

using LTOVNodes::NodeImage;
using LTOVNodes::OVNodeGraph;

namespace {

constexpr qint64 maxFuzzedPixels = qint64(1) << 20;

void registerOnce()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

// Whether a "data" child carries a picture whose header names more than maxFuzzedPixels.
bool carriesLargePicture(const QDomElement &element)
{
    for (QDomElement data = element.firstChildElement(QStringLiteral("data")); !data.isNull();
         data = data.nextSiblingElement(QStringLiteral("data"))) {
        QByteArray bytes;
        VAZevir::loadBinaryData(data, bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > maxFuzzedPixels)
            return true;
    }
    return false;
}

// An object graph under a root with the fake painter factory, holding one image node.
struct ImageObject
{
    ImageObject()
        : root(nullptr, &factory)
    {
        OVNodeGraph *object = root.addSubGraph(-1);
        node = dynamic_cast<NodeImage *>(object->addNode(NodeImage::m_descriptor.path, -1));
        FuzzSupport::require(node, "the image node is made");
    }

    ImageNodeTest::FakeFactory factory;
    OVNodeGraph root;
    NodeImage *node = nullptr;
};

void requireSound(const NodeImage &node)
{
    const QImage &image = node.getImage();
    if (!image.isNull()) {
        FuzzSupport::require(image.width() <= VAZevir::MaxPictureSide
                && image.height() <= VAZevir::MaxPictureSide
                && qint64(image.width()) * image.height() <= VAZevir::MaxPicturePixels,
            "a picture lies within the reader's bounds");
        FuzzSupport::require(image.depth() == 32, "a picture has 32 bits per pixel");
    }
    const float coordinates[] = {0.0f, 0.5f, 1.0f, -0.25f, 1e30f, -1e30f, std::nanf("")};
    const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
    for (float u : coordinates) {
        for (float v : coordinates) {
            const float uv[2] = {u, v};
            float rgb[3];
            node.getSample3(origin, uv, rgb, nullptr);
            const float alpha = node.getAlpha(origin, uv, nullptr);
            for (float value : {rgb[0], rgb[1], rgb[2], alpha})
                FuzzSupport::require(value >= 0.0f && value <= 1.0f, "samples lie in 0..1");
        }
    }
}

QDomElement storedElement(const NodeImage &node, QDomDocument &document)
{
    QDomElement holder = document.createElement(QStringLiteral("holder"));
    document.appendChild(holder);
    node.storeState(document, holder, false, true);
    return holder.firstChildElement();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_image_node_state");
    registerOnce();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement element = input.documentElement();
    if (carriesLargePicture(element))
        return 0;

    ImageObject first;
    first.node->loadState(element);
    requireSound(*first.node);
    QDomDocument firstStore;
    const QDomElement stored = storedElement(*first.node, firstStore);
    FuzzSupport::require(!stored.isNull(), "the node stores its element");

    ImageObject second;
    second.node->loadState(stored);
    requireSound(*second.node);
    FuzzSupport::require(second.node->fileNameParameter()->value()
            == first.node->fileNameParameter()->value(),
        "the file name reads back");
    FuzzSupport::require(second.node->fileNameParameter()->embeddedBytes()
            == first.node->fileNameParameter()->embeddedBytes(),
        "the carried bytes read back");
    const bool painted = first.node->existingUvPainter()
        && !first.node->existingUvPainter()->texture().isNull();
    FuzzSupport::require((second.node->existingUvPainter() != nullptr) == painted,
        "a painted texture's state makes a painter again, and only that");
    FuzzSupport::require(second.node->getImage().size() == first.node->getImage().size(),
        "the picture reads back");

    QDomDocument secondStore;
    const QDomElement again = storedElement(*second.node, secondStore);
    FuzzSupport::require(FuzzSupport::canonicalText(again) == FuzzSupport::canonicalText(stored),
        "the stored element reads back unchanged");
    return 0;
}
