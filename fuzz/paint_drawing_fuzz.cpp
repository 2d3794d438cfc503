// Fuzz target of the paint documents' stored forms. The input is read as a drawing file
// (LayerMgr::loadFromIODevice) and, when it is XML the nesting check accepts, its document
// element is read as the scene's paint state (LayerMgr::loadFromDomElement).
//
// A document that reads lies within the readers' bounds: its size, its layer count and every
// layer's content rectangle. What the drawing reader made is then written in both forms, and each
// is read back into a new document with the same size, layer count, layer names and content
// rectangles. Pictures are held to 2^20 pixels here, so that inputs stay quick.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "document/document.h"
#include "document/drawingpayload.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "document/undostack.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

bool isNoData(const QRect &r)
{
    return r.topLeft() == r.bottomRight();
}

void requireWithinBounds(KHDocument *document)
{
    require(document->size() == QSize(1, 1) || DrawingBounds::sizeWithin(document->size()),
        "a read document has a size within the bounds");
    require(document->layersCount() <= DrawingBounds::MaxLayers,
        "a read document has at most the bounded number of layers");
    for (int i = 0; i < document->layersCount(); ++i) {
        const QRect real = document->layerGroup(i)->toLayer()->realLayerRect();
        require(real.isNull() || isNoData(real) || DrawingBounds::rectWithin(real),
            "every layer's content lies within the bounds");
    }
}

struct Shape
{
    QSize size;
    QStringList names;
    QList<QRect> rects;
};

Shape shapeOf(KHDocument *document)
{
    Shape shape;
    shape.size = document->size();
    for (int i = 0; i < document->layersCount(); ++i) {
        NormalLayer *layer = document->layerGroup(i)->toLayer();
        shape.names << layer->name();
        const QRect real = layer->realLayerRect();
        shape.rects << (real.isNull() || isNoData(real) ? QRect() : real);
    }
    return shape;
}

void requireSameShape(const Shape &a, const Shape &b, const char *what)
{
    require(a.size == b.size && a.names == b.names && a.rects == b.rects, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplicationOf<QApplication>("fuzz_paint_drawing");
    DrawingBounds::setPixelLimit(qint64(1) << 20);
    FuzzSupport::silenceQtLog();
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    {
        LayerMgr manager;
        QByteArray bytes = FuzzSupport::bytesOf(data, size);
        QBuffer input(&bytes);
        input.open(QIODevice::ReadOnly);
        manager.loadFromIODevice(&input);
        if (KHDocument *read = manager.currentDocument()) {
            requireWithinBounds(read);
            const Shape shape = shapeOf(read);
            const int id = read->id();

            QBuffer file;
            file.open(QIODevice::WriteOnly);
            manager.saveToIODevice(&file);
            require(!file.data().isEmpty(), "a document that reads is written");
            QByteArray written = file.data();
            QBuffer again(&written);
            again.open(QIODevice::ReadOnly);
            manager.loadFromIODevice(&again);
            require(manager.currentDocument() && manager.currentDocument()->id() != id,
                "a written drawing reads into a new document");
            requireSameShape(
                shape, shapeOf(manager.currentDocument()), "a written drawing reads back the same");

            QDomDocument dom;
            QDomElement state = dom.createElement(QStringLiteral("paint"));
            manager.saveToDomElement(state, dom, id);
            const int sceneId = manager.generateDocumentId();
            manager.loadFromDomElement(state, sceneId);
            require(manager.document(sceneId) != nullptr, "a scene element reads into its id");
            requireSameShape(shape, shapeOf(manager.document(sceneId)),
                "a written scene element reads back the same");
        }

        QDomDocument dom;
        if (FuzzSupport::parseXml(data, size, dom)) {
            const int id = manager.generateDocumentId();
            manager.loadFromDomElement(dom.documentElement(), id);
            KHDocument *read = manager.document(id);
            require(read != nullptr, "a scene element reads into its id");
            requireWithinBounds(read);
        }
    }
    UndoStack::instance()->setStack(nullptr);
    return 0;
}
