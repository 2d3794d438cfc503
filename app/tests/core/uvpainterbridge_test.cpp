// The painters of a hosted core (its real paint editor, offscreen) and the core's side of texture
// painting: the material preview's probe, copies, shared and dying documents, the stored ids, the
// paint state in object snapshots (read back by a hosted and by a window-less core), allocation
// of a texture for the selected editable object as one undo step, UV edits as undo steps, and a
// painted document reaching the image node's bitmap.
//
// The fixture object is a mesh editor over one square with UVs (0, 0), (1, 0), (1, 1), (0, 1),
// facing the scene camera, feeding a material dispatcher with a plain material.

#include "coretestsupport.h"
#include "paintertestsupport.h"
#include "warningrecorder.h"

#include "ovcloudpainter.h"
#include "ovcmddeleteobject.h"
#include "ovcore.h"
#include "ovtextureview.h"
#include "ovutilities.h"
#include "uvpainterbridge.h"

#include "canvas/canvasmateriallayer.h"
#include "document/document.h"
#include "document/layermgr.h"
#include "document/layerlist.h"
#include "painttool.h"
#include "uv/textureallocatortool.h"
#include "uv/uvatlaseditor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "rendersettings.h"
#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"
#include "lton_imagenode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "ltu_statusobserver.h"

#include "FacetryMesh.h"
#include "khv_path.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QPainter>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Facetry::Vec3;
using PainterTest::nearColour;
using PainterTest::pixelOf;
using PainterTest::pngBase64;

// A progress display that only exists to be handed on.
class SilentObserver : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { }
    bool cancelationRequested() override { return false; }
};

// An owner that records its previews (size and observer) and counts texture notifications.
class RecordingOwner : public CountingPainterOwner
{
public:
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override
    {
        previews.push_back({image.size(), observer});
    }
    struct Preview
    {
        QSize size;
        VAZevir::StatusObserver *observer;
    };
    mutable std::vector<Preview> previews;
};

// Counts the content-changed events of a node.
class ContentEvents : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *node, Event event) override
    {
        Q_UNUSED(node)
        if (event == ContentChanged)
            ++count;
    }
    int count = 0;
};

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A hand-written allocated paint state: one layer of colour over the whole size.
QDomElement allocatedState(QDomDocument &document, const QString &documentId, QSize size,
    QColor colour)
{
    QDomElement texture = document.createElement(QStringLiteral("texture"));
    document.appendChild(texture);
    if (!documentId.isNull())
        texture.setAttribute(QStringLiteral("document_id"), documentId);
    texture.setAttribute(QStringLiteral("allocated"), QStringLiteral("1"));
    QDomElement layers = document.createElement(QStringLiteral("layers"));
    layers.setAttribute(QStringLiteral("width"), size.width());
    layers.setAttribute(QStringLiteral("height"), size.height());
    layers.setAttribute(QStringLiteral("dpi"), 72);
    texture.appendChild(layers);
    QDomElement layer = document.createElement(QStringLiteral("layer"));
    layer.setAttribute(QStringLiteral("name"), QStringLiteral("Paint"));
    layer.setAttribute(QStringLiteral("visible"), 1);
    layer.setAttribute(QStringLiteral("opacity"), 1);
    layer.setAttribute(QStringLiteral("type"), 0);
    layer.setAttribute(QStringLiteral("istextlayer"), 0);
    layers.appendChild(layer);
    QDomElement image = document.createElement(QStringLiteral("image"));
    image.setAttribute(QStringLiteral("x_offset"), 0);
    image.setAttribute(QStringLiteral("y_offset"), 0);
    image.setAttribute(QStringLiteral("width"), size.width());
    image.setAttribute(QStringLiteral("height"), size.height());
    image.appendChild(document.createTextNode(pngBase64(solid(size, colour))));
    layer.appendChild(image);
    return texture;
}

class UvPainterBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { CoreTest::registerNodeTypes(); }
    void TearDown() override
    {
        UvPainterImpl::setProbeClock(nullptr);
        QCoreApplication::processEvents();
    }

    PaintTool *tool() const { return core.paintTool(); }
    LayerMgr *layers() const { return tool()->layerManager(); }
    UvPainterFactoryImpl *factory()
    {
        return dynamic_cast<UvPainterFactoryImpl *>(core.painterCreator());
    }
    TextureAllocatorTool *allocator() const
    {
        return qobject_cast<TextureAllocatorTool *>(
            tool()->toolsMap().value(PaintToolUuid::TextureAllocator));
    }
    UvAtlasEditor *atlasEditor() const
    {
        return qobject_cast<UvAtlasEditor *>(tool()->toolsMap().value(PaintToolUuid::UvAtlasEditor));
    }

    // A painter of the factory holding an allocated document of size and colour, made current.
    UvPainterImpl *paintedPainter(QSize size, QColor colour, const QString &id = QStringLiteral("-1"))
    {
        auto *painter = dynamic_cast<UvPainterImpl *>(factory()->newInstance(-1));
        EXPECT_NE(painter, nullptr);
        if (!painter)
            return nullptr;
        QDomDocument document;
        painter->loadPaintState(allocatedState(document, id, size, colour));
        painter->activate();
        return painter;
    }

    // As the main window does: an object put into the scene is selected, and a change of the
    // selection lets the core choose what the paint editor shows; then the box, chosen.
    void makeBoxSelectedAsTheWindowDoes()
    {
        QObject::connect(&core, &OVCore::objectAdded, &core, &OVCore::setSelectedObject);
        QObject::connect(&core, &OVCore::selectedObjectChanged, &core,
            [this] { core.notifyUvPainterSelectionChanged(); });
        makeBox();
        core.notifyUvPainterSelectionChanged();
    }

    // The fixture object: a mesh editor over a square with UVs and texture id 0, feeding a
    // material dispatcher with a plain material, selected.
    void makeBox()
    {
        LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
        graph = root->addSubGraph(-1);
        graph->setName(QStringLiteral("Box"));
        Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
        // A square of side 2 in the plane y = 0, facing the scene camera at (0, -5, 2).
        for (const Vec3 &p : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)})
            mesh->addVertex(p);
        std::vector<Facetry::VertexHandle> corners {Facetry::VertexHandle(0),
            Facetry::VertexHandle(1), Facetry::VertexHandle(2), Facetry::VertexHandle(3)};
        ASSERT_TRUE(mesh->addFace(corners).isValid());
        for (int v = 0; v < 4; ++v)
            mesh->setVertexTexCoord(v, 0, Vec3(v == 1 || v == 2 ? 1.0f : 0.0f, v >= 2 ? 1.0f : 0.0f, 0));
        mesh->setTextureId(0, 0);
        mesh->updateNormals(true, true);
        editor = new LTOVNodes::NodeMeshEditor(0);
        graph->addNode(editor, -1);
        editor->setMesh(mesh);
        dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(dispatcher, nullptr);
        ASSERT_EQ(editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        core.updateAfterChangingGraph(nullptr);
        object = LTNGObject::objectOf(graph);
        ASSERT_NE(object, nullptr);
        core.setSelectedObject(object);
    }

    // The image nodes directly in the fixture graph (found again: undo and redo replace it).
    QList<LTOVNodes::NodeImage *> imageNodes() { return CoreTest::imageNodesOf(boxObject()); }
    LTNGObject *boxObject()
    {
        for (LTNGObject *candidate : core.objectList()) {
            if (candidate->nodeGraph() && candidate->nodeGraph()->name() == QLatin1String("Box"))
                return candidate;
        }
        return nullptr;
    }
    LTNodes::Node *dispatcherOf(LTNGObject *box)
    {
        for (LTNodes::Node *node : box->nodeGraph()->nodeList()) {
            if (node->getTerminal(QStringLiteral("geom")) && node->getTerminal(QStringLiteral("tex1")))
                return node;
        }
        return nullptr;
    }

    // What the allocation dialog asks for: a fresh texture of size for the selection.
    void allocate(QSize size)
    {
        ASSERT_NE(allocator(), nullptr);
        emit allocator()->allocate(size, -1, false);
        QCoreApplication::processEvents();
    }

    CoreTest::FakeCoreHost host;
    OVCore core {&host};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
    LTNGObject *object = nullptr;
};

} // namespace

// A hosted core gets the bridge's factory, which makes painters bound to the paint editor.
TEST_F(UvPainterBridgeTest, HostedCoreMakesBridgePainters)
{
    ASSERT_NE(tool(), nullptr);
    ASSERT_NE(factory(), nullptr);
    LTOVNodes::UvPainter *painter = factory()->newInstance(-1);
    ASSERT_NE(dynamic_cast<UvPainterImpl *>(painter), nullptr);
    EXPECT_GE(painter->documentId(), 0);
    EXPECT_TRUE(painter->neverActivated());
    EXPECT_EQ(factory()->documentIdReferenced(painter->documentId()), 1);
    factory()->deleteInstance(painter);
    EXPECT_TRUE(factory()->painters().isEmpty());

    // A window-less core gets the stored-state factory.
    OVCore windowless(nullptr);
    EXPECT_NE(dynamic_cast<OVCloudPaintFactory *>(windowless.painterCreator()), nullptr);
}

// The probe is an eighth of each side, at least 4; its time decides: 75 ms or more keeps the
// upscaled probe, less renders at full size, with the progress display from 36 ms on.
TEST_F(UvPainterBridgeTest, MaterialPreviewProbesAndDecidesByTime)
{
    SilentObserver progress;
    host.observer = &progress;
    struct Case
    {
        QSize document;
        qint64 probeMs;
        QSize probe;
        bool fullRender;
        bool withProgress;
    };
    const Case cases[] = {
        // 7 / 8 = 0, raised to 4; 1000 / 8 = 125, 800 / 8 = 100.
        {QSize(7, 7), 10, QSize(4, 4), true, false},
        {QSize(1000, 800), 10, QSize(125, 100), true, false},
        {QSize(64, 64), 75, QSize(8, 8), false, false},
        {QSize(64, 64), 74, QSize(8, 8), true, true},
        {QSize(64, 64), 36, QSize(8, 8), true, true},
        {QSize(64, 64), 35, QSize(8, 8), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.document.width() << "x" << c.document.height()
                                        << " at " << c.probeMs << " ms");
        UvPainterImpl *painter = paintedPainter(c.document, Qt::red);
        ASSERT_NE(painter, nullptr);
        RecordingOwner owner;
        LTOVNodes::NodeMeshEditor meshNode(0);
        painter->setOwner(&owner);
        painter->atlas().setMeshNode(&meshNode);
        const qint64 ms = c.probeMs;
        UvPainterImpl::setProbeClock([ms](const std::function<void()> &work) {
            work();
            return ms;
        });
        painter->materialUpdated();
        ASSERT_EQ(owner.previews.size(), c.fullRender ? 2u : 1u);
        EXPECT_EQ(owner.previews[0].size, c.probe);
        EXPECT_EQ(owner.previews[0].observer, nullptr);
        if (c.fullRender) {
            EXPECT_EQ(owner.previews[1].size, c.document);
            EXPECT_EQ(owner.previews[1].observer, c.withProgress ? &progress : nullptr);
        }
        painter->atlas().setMeshNode(nullptr);
        factory()->deleteInstance(painter);
    }
    host.observer = nullptr;
}

// An owner that renders its material as one translucent colour, as a material with alpha does,
// in the picture's own format (premultiplied in a premultiplied picture).
class TranslucentOwner : public CountingPainterOwner
{
public:
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override
    {
        Q_UNUSED(observer)
        image.fill(QColor::fromRgba(colour));
    }
    QRgb colour = qRgba(200, 100, 50, 128);
};

// The preview reaches the paint editor in the canvases' format, ARGB32 premultiplied, with the
// colours the owner rendered, whether the probe is kept or the whole size rendered; a canvas's
// material layer then takes it as it is instead of a second picture of it.
TEST_F(UvPainterBridgeTest, MaterialPreviewComesPremultipliedWithTheRenderedColours)
{
    for (const qint64 probeMs : {qint64(10), qint64(75)}) {
        SCOPED_TRACE(testing::Message() << "probe " << probeMs << " ms");
        UvPainterImpl *painter = paintedPainter(QSize(32, 16), Qt::red);
        ASSERT_NE(painter, nullptr);
        ASSERT_EQ(tool()->currentDocumentId(), painter->documentId());
        TranslucentOwner owner;
        LTOVNodes::NodeMeshEditor meshNode(0);
        painter->setOwner(&owner);
        painter->atlas().setMeshNode(&meshNode);
        UvPainterImpl::setProbeClock([probeMs](const std::function<void()> &work) {
            work();
            return probeMs;
        });
        painter->materialUpdated();
        UvAtlasEditor *editor = tool()->uvEditor();
        ASSERT_NE(editor, nullptr);
        const QImage preview = editor->materialPreview();
        ASSERT_EQ(preview.size(), QSize(32, 16));
        EXPECT_EQ(preview.format(), QImage::Format_ARGB32_Premultiplied);
        const QRgb expected = qPremultiply(owner.colour);
        for (const QPoint &at : {QPoint(0, 0), QPoint(31, 15), QPoint(17, 9)})
            EXPECT_EQ(preview.pixel(at), expected) << at.x() << "," << at.y();
        // Taken as it is by a material layer of the document's size.
        CanvasMaterialLayer layer;
        layer.resize(preview.size());
        layer.chain(preview, preview.rect());
        EXPECT_EQ(layer.input().constBits(), preview.constBits());
        painter->atlas().setMeshNode(nullptr);
        factory()->deleteInstance(painter);
    }
}

// An owner that renders its material over the left half of the picture only, as a UV layout's
// faces cover part of the texture.
class LeftHalfOwner : public CountingPainterOwner
{
public:
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override
    {
        Q_UNUSED(observer)
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, image.width() / 2, image.height()), QColor(Qt::blue));
    }
};

// Where the render paints nothing the preview is transparent, for a picture from the heap and one
// of pages mapped for it alike, also when the heap holds written memory of the picture's size.
TEST_F(UvPainterBridgeTest, MaterialPreviewIsTransparentWhereTheRenderPaintsNothing)
{
    for (const QSize &size : {QSize(32, 16), QSize(1021, 1084)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        {
            std::vector<char> used(size_t(size.width()) * 4 * size_t(size.height()), 1);
            volatile char seen = used[used.size() / 2];
            Q_UNUSED(seen)
        }
        UvPainterImpl *painter = paintedPainter(size, Qt::red);
        ASSERT_NE(painter, nullptr);
        LeftHalfOwner owner;
        LTOVNodes::NodeMeshEditor meshNode(0);
        painter->setOwner(&owner);
        painter->atlas().setMeshNode(&meshNode);
        // A quick probe: the whole size is rendered.
        UvPainterImpl::setProbeClock([](const std::function<void()> &work) {
            work();
            return qint64(1);
        });
        painter->materialUpdated();
        UvAtlasEditor *editor = tool()->uvEditor();
        ASSERT_NE(editor, nullptr);
        const QImage preview = editor->materialPreview();
        ASSERT_EQ(preview.size(), size);
        EXPECT_EQ(preview.format(), QImage::Format_ARGB32_Premultiplied);
        const int half = size.width() / 2;
        for (const QPoint &at : {QPoint(0, 0), QPoint(half - 1, size.height() - 1)})
            EXPECT_EQ(preview.pixel(at), qRgb(0, 0, 255)) << at.x() << "," << at.y();
        for (const QPoint &at : {QPoint(half, 0), QPoint(size.width() - 1, size.height() - 1),
                 QPoint(size.width() - 3, size.height() / 2)})
            EXPECT_EQ(preview.pixel(at), 0u) << at.x() << "," << at.y();
        painter->atlas().setMeshNode(nullptr);
        factory()->deleteInstance(painter);
    }
}

// A copy owns a fresh document with the same layers and waits for its first activation.
TEST_F(UvPainterBridgeTest, CopyOwnsANewDocumentWithEqualLayers)
{
    UvPainterImpl *painter = paintedPainter(QSize(16, 8), Qt::red);
    ASSERT_NE(painter, nullptr);
    painter->activate();
    auto *copy = dynamic_cast<UvPainterImpl *>(factory()->clone(painter));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->documentId(), painter->documentId());
    EXPECT_TRUE(copy->neverActivated());
    EXPECT_FALSE(painter->neverActivated());
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_TRUE(tool()->isAllocated(copy->documentId()));
    EXPECT_EQ(copy->texture(), painter->texture());
    EXPECT_EQ(factory()->documentIdReferenced(copy->documentId()), 1);
    EXPECT_EQ(factory()->clone(nullptr), nullptr);
    factory()->deleteInstance(copy);
    factory()->deleteInstance(painter);
}

// Of two painters sharing a document the last to die takes it, and the paint editor is left on
// the empty document; while the window closes (block flag) the documents stay.
TEST_F(UvPainterBridgeTest, DocumentsDieWithTheirLastPainterUnlessTheWindowCloses)
{
    UvPainterImpl *first = paintedPainter(QSize(8, 8), Qt::red, QStringLiteral("40"));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->documentId(), 40);
    LTOVNodes::UvPainter *second = factory()->newInstance(40);
    ASSERT_EQ(tool()->currentDocumentId(), 40);
    EXPECT_EQ(factory()->documentIdReferenced(40), 2);
    factory()->deleteInstance(first);
    EXPECT_NE(layers()->document(40), nullptr);
    EXPECT_EQ(tool()->currentDocumentId(), 40);
    factory()->deleteInstance(second);
    EXPECT_EQ(layers()->document(40), nullptr);
    EXPECT_EQ(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);

    UvPainterImpl *closing = paintedPainter(QSize(8, 8), Qt::blue, QStringLiteral("41"));
    core.setBlockFocusOutEvents(true);
    factory()->deleteInstance(closing);
    core.setBlockFocusOutEvents(false);
    EXPECT_NE(layers()->document(41), nullptr);
    EXPECT_TRUE(tool()->isAllocated(41));
}

// A painter made while the factory keeps ids keeps its own id on its first load, then takes
// the stored one.
TEST_F(UvPainterBridgeTest, KeepIdOnceThenTheStoredId)
{
    factory()->setHaveToKeepId(true);
    LTOVNodes::UvPainter *painter = factory()->newInstance(-1);
    factory()->setHaveToKeepId(false);
    const int own = painter->documentId();
    QDomDocument first;
    painter->loadPaintState(allocatedState(first, QStringLiteral("70"), QSize(4, 4), Qt::red));
    EXPECT_EQ(painter->documentId(), own);
    QDomDocument second;
    painter->loadPaintState(allocatedState(second, QStringLiteral("70"), QSize(4, 4), Qt::red));
    EXPECT_EQ(painter->documentId(), 70);
    EXPECT_TRUE(tool()->isAllocated(70));
    factory()->deleteInstance(painter);
}

// Stored ids: a usable one is adopted (and the id counter raised above it), a missing one reads
// as 0; a negative one or the largest int would bind the empty document or overflow the
// counter, so the painter takes a fresh id.
TEST_F(UvPainterBridgeTest, StoredDocumentIds)
{
    struct Case
    {
        QString stored;
        int expected; // -1: a fresh id
    };
    const Case cases[] = {
        {QStringLiteral("12"), 12},
        {QString(), 0},
        {QStringLiteral("-5"), -1},
        {QStringLiteral("-2"), -1},
        {QStringLiteral("2147483647"), -1},
        {QStringLiteral("many"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        LTOVNodes::UvPainter *painter = factory()->newInstance(-1);
        const int before = painter->documentId();
        QDomDocument document;
        painter->loadPaintState(allocatedState(document, c.stored, QSize(4, 4), Qt::red));
        if (c.expected >= 0) {
            EXPECT_EQ(painter->documentId(), c.expected);
        } else {
            EXPECT_GE(painter->documentId(), 0);
            EXPECT_LT(painter->documentId(), std::numeric_limits<int>::max());
            EXPECT_NE(painter->documentId(), before);
        }
        // The counter stays usable: the next fresh id lies above the adopted one.
        const int next = layers()->generateDocumentId();
        EXPECT_GT(next, painter->documentId());
        EXPECT_GT(next, 0);
        factory()->deleteInstance(painter);
    }
}

// An element with "allocated" but no layer loads as not allocated.
TEST_F(UvPainterBridgeTest, AllocatedWithoutLayerLoadsAsNotAllocated)
{
    LTOVNodes::UvPainter *painter = factory()->newInstance(-1);
    QDomDocument document;
    QDomElement element = allocatedState(document, QStringLiteral("30"), QSize(4, 4), Qt::red);
    QDomElement layersElement = element.firstChildElement(QStringLiteral("layers"));
    layersElement.removeChild(layersElement.firstChildElement(QStringLiteral("layer")));
    painter->loadPaintState(element);
    EXPECT_EQ(painter->documentId(), 30);
    EXPECT_FALSE(tool()->isAllocated(30));
    EXPECT_TRUE(painter->texture().isNull());
    factory()->deleteInstance(painter);
}

// The stored state holds the id, "allocated" "1" and the layers; a painter of another hosted
// core rebuilds the document with its id and pixels, and the window-less painter composes the
// same picture.
TEST_F(UvPainterBridgeTest, StoredStateRoundTrips)
{
    UvPainterImpl *painter = paintedPainter(QSize(16, 12), QColor(200, 40, 10), QStringLiteral("55"));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("texture"));
    document.appendChild(element);
    painter->storePaintState(element, document);
    EXPECT_EQ(element.attribute(QStringLiteral("document_id")), QStringLiteral("55"));
    EXPECT_EQ(element.attribute(QStringLiteral("allocated")), QStringLiteral("1"));
    EXPECT_FALSE(element.elementsByTagName(QStringLiteral("layer")).isEmpty());

    CoreTest::FakeCoreHost otherHost;
    OVCore other(&otherHost);
    LTOVNodes::UvPainter *reader = other.painterCreator()->newInstance(-1);
    reader->loadPaintState(element);
    EXPECT_EQ(reader->documentId(), 55);
    EXPECT_EQ(reader->texture().convertToFormat(QImage::Format_ARGB32),
        painter->texture().convertToFormat(QImage::Format_ARGB32));
    other.painterCreator()->deleteInstance(reader);

    const QImage composed = OVCloudPainter::composeState(element);
    ASSERT_EQ(composed.size(), QSize(16, 12));
    EXPECT_TRUE(nearColour(pixelOf(composed, 8, 6), qRgb(200, 40, 10)));

    // An unallocated painter stores only the two attributes.
    LTOVNodes::UvPainter *empty = factory()->newInstance(-1);
    QDomElement plain = document.createElement(QStringLiteral("texture"));
    empty->storePaintState(plain, document);
    EXPECT_EQ(plain.attribute(QStringLiteral("allocated")), QStringLiteral("0"));
    EXPECT_FALSE(plain.hasChildNodes());
    factory()->deleteInstance(empty);
    factory()->deleteInstance(painter);
}

// Selecting: one editable object without texture enables allocation; an object without a mesh
// editor does not; two objects, or the camera alone, leave the paint editor on the empty
// document.
TEST_F(UvPainterBridgeTest, SelectionDecidesWhatThePaintEditorShows)
{
    makeBox();
    core.notifyUvPainterSelectionChanged();
    EXPECT_TRUE(allocator()->allocationForced());

    CoreTest::SceneObjectGraph sphere = CoreTest::addSphereGraph(core, QStringLiteral("Sphere"));
    CoreTest::addPlainMaterial(sphere);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *sphereObject = LTNGObject::objectOf(sphere.graph);
    ASSERT_NE(sphereObject, nullptr);
    tool()->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    core.setSelectedObject(sphereObject);
    core.notifyUvPainterSelectionChanged();
    EXPECT_FALSE(allocator()->allocationForced());

    core.setSelectedObject(object);
    allocate(QSize(32, 32));
    ASSERT_EQ(imageNodes().size(), 1);
    const int id = imageNodes().first()->uvPainter()->documentId();
    EXPECT_EQ(tool()->currentDocumentId(), id);

    core.setSelectedObjects({object, sphereObject});
    core.notifyUvPainterSelectionChanged();
    EXPECT_EQ(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);

    core.setSelectedObject(object);
    core.notifyUvPainterSelectionChanged();
    EXPECT_EQ(tool()->currentDocumentId(), id);

    sphereObject->setCanBeDeleted(false);
    core.setSelectedObject(sphereObject);
    core.notifyUvPainterSelectionChanged();
    EXPECT_EQ(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    sphereObject->setCanBeDeleted(true);
}

// Undoing a deletion puts the textured box back while the paint editor loads, and the window
// selects it then: once the load is over the editor shows the box's texture.
TEST_F(UvPainterBridgeTest, AnUndoneDeletionShowsTheTextureOfTheBoxPutBack)
{
    makeBoxSelectedAsTheWindowDoes();
    allocate(QSize(32, 32));
    ASSERT_EQ(imageNodes().size(), 1);
    core.undoStack()->push(new OVCmdDeleteObject(&core, core.tracer()->graph(), {boxObject()}));
    QCoreApplication::processEvents();
    ASSERT_EQ(boxObject(), nullptr);

    core.undoStack()->undo();
    QCoreApplication::processEvents();
    ASSERT_EQ(imageNodes().size(), 1);
    LTOVNodes::UvPainter *painter = imageNodes().first()->uvPainter();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(core.selectedObject(), boxObject());
    EXPECT_TRUE(tool()->isAllocated(painter->documentId()));
    EXPECT_EQ(tool()->currentDocumentId(), painter->documentId());
    EXPECT_TRUE(painter->isActive());
}

// A 64 x 64 allocation adds one image node on "tex1" and "alpha1" as one "Allocate Texture"
// step; undo removes it and its document, redo brings it back with the same id and pixels.
TEST_F(UvPainterBridgeTest, AllocationIsOneUndoStep)
{
    // Undo and redo put the object back while the paint editor loads, so both happen inside the
    // load.
    makeBoxSelectedAsTheWindowDoes();
    allocate(QSize(64, 64));
    ASSERT_EQ(imageNodes().size(), 1);
    LTOVNodes::NodeImage *node = imageNodes().first();
    const int id = node->uvPainter()->documentId();
    EXPECT_FALSE(allocator()->allocationForced());
    EXPECT_TRUE(tool()->isAllocated(id));
    EXPECT_EQ(tool()->merged(id).size(), QSize(64, 64));
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("tex1"))->connectedToHost(0), node);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("alpha1"))->connectedToHost(0), node);
    ASSERT_EQ(core.undoStack()->count(), 1);
    EXPECT_EQ(core.undoStack()->undoText(), QStringLiteral("Allocate Texture"));
    const QImage pixels = tool()->merged(id).convertToFormat(QImage::Format_ARGB32);

    core.undoStack()->undo();
    EXPECT_TRUE(imageNodes().isEmpty());
    EXPECT_EQ(layers()->document(id), nullptr);
    EXPECT_FALSE(tool()->isAllocated(id));
    // The box is still selected and has no texture again: allocation is offered.
    EXPECT_EQ(core.selectedObject(), boxObject());
    EXPECT_TRUE(allocator()->allocationForced());
    EXPECT_EQ(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);

    core.undoStack()->redo();
    ASSERT_EQ(imageNodes().size(), 1);
    LTOVNodes::UvPainter *restored = imageNodes().first()->uvPainter();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->documentId(), id);
    EXPECT_TRUE(tool()->isAllocated(id));
    EXPECT_EQ(tool()->merged(id).convertToFormat(QImage::Format_ARGB32), pixels);
    // The paint editor edits the restored document, and the painter that holds it is the
    // active one by both of the editor's accounts.
    EXPECT_EQ(core.selectedObject(), boxObject());
    EXPECT_EQ(tool()->currentDocumentId(), id);
    EXPECT_EQ(tool()->currentIdInAllocator(), id);
    EXPECT_TRUE(restored->isActive());
    ASSERT_NE(layers()->currentDocument(), nullptr);
    EXPECT_EQ(layers()->currentDocument()->size(), QSize(64, 64));

    // A second round trip ends the same way.
    core.undoStack()->undo();
    EXPECT_EQ(tool()->currentIdInAllocator(), LayerMgr::DUMMY_DOCUMENT_ID);
    core.undoStack()->redo();
    ASSERT_EQ(imageNodes().size(), 1);
    EXPECT_EQ(tool()->currentDocumentId(), id);
    EXPECT_TRUE(imageNodes().first()->uvPainter()->isActive());
    LTNodes::Node *newDispatcher = dispatcherOf(boxObject());
    ASSERT_NE(newDispatcher, nullptr);
    EXPECT_EQ(newDispatcher->getTerminal(QStringLiteral("tex1"))->connectedToHost(0),
        imageNodes().first());
}

// With a texture view shown (the atlas of a painter activated for the first time is then
// renewed on the way), an allocation builds the material preview once, at the document's size,
// and the document's atlas holds the box's square; the texture view lists the new texture.
TEST_F(UvPainterBridgeTest, AllocationUnderAShownViewBuildsThePreviewOnce)
{
    OVTextureView view(nullptr, &core);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tool()->haveVisibleViewport());
    makeBoxSelectedAsTheWindowDoes();
    // As the window shows the selected object in the view.
    view.adjustUI(boxObject());
    // A slow probe is kept: one probe, and one preview, a build.
    int builds = 0;
    UvPainterImpl::setProbeClock([&builds](const std::function<void()> &work) {
        ++builds;
        work();
        return qint64(75);
    });
    allocate(QSize(64, 64));
    ASSERT_EQ(imageNodes().size(), 1);
    const int id = imageNodes().first()->uvPainter()->documentId();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(tool()->currentDocumentId(), id);
    ASSERT_NE(atlasEditor(), nullptr);
    EXPECT_EQ(atlasEditor()->materialPreview().size(), QSize(64, 64));
    // The box's one square: one graph with one path of four corners.
    const QVector<kh_vector::Graph> atlas = tool()->atlas(id);
    ASSERT_EQ(atlas.size(), 1);
    ASSERT_EQ(atlas.first().pathes().size(), 1);
    EXPECT_EQ(atlas.first().pathes().first().gatherPoints().size(), 4);
    EXPECT_EQ(view.painters().size(), 1);
}

// With "tex1" taken the new node feeds "tex2" and "alpha2"; with every texture input taken
// nothing is added, nothing recorded, and a warning is logged.
TEST_F(UvPainterBridgeTest, AllocationTakesTheFirstFreeTextureInput)
{
    makeBox();
    LTOVNodes::OVNode *other = graph->addNode(QStringLiteral("material.texture.image"), -1);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->connect(QStringLiteral("rgb"), dispatcher, QStringLiteral("tex1")), 0);
    core.setSelectedObject(object);
    allocate(QSize(16, 16));
    LTNodes::Node *fed = dispatcher->getTerminal(QStringLiteral("tex2"))->connectedToHost(0);
    ASSERT_NE(fed, nullptr);
    EXPECT_NE(fed, other);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("alpha2"))->connectedToHost(0), fed);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("alpha1"))->connectedToHost(0), nullptr);
    EXPECT_EQ(core.undoStack()->count(), 1);

    // Every texture input fed by the other node.
    for (int i = 0; i < 64; ++i) {
        LTNodes::Terminal *free = nullptr;
        for (LTNodes::Terminal *terminal : dispatcher->terminalList()) {
            if (terminal->name().startsWith(QLatin1String("tex")) && terminal->numConnections() == 0) {
                free = terminal;
                break;
            }
        }
        if (!free)
            break;
        ASSERT_EQ(other->connect(QStringLiteral("rgb"), dispatcher, free->name()), 0);
    }
    const int nodes = graph->nodeList().size();
    core.setSelectedObject(object);
    WarningRecorder recorder;
    allocate(QSize(16, 16));
    EXPECT_EQ(graph->nodeList().size(), nodes);
    EXPECT_EQ(core.undoStack()->count(), 1);
    EXPECT_FALSE(WarningRecorder::warnings().filter(QStringLiteral("no free texture input")).isEmpty());
}

// A texture created without a selected object only disables allocation; an undo whose object
// is gone does nothing.
TEST_F(UvPainterBridgeTest, AllocationWithoutObjectAndUndoWithoutNode)
{
    makeBox();
    core.notifyUvPainterSelectionChanged();
    core.setSelectedObject(nullptr);
    const int objects = core.objectList().size();
    allocate(QSize(16, 16));
    EXPECT_FALSE(allocator()->allocationForced());
    EXPECT_EQ(core.objectList().size(), objects);
    EXPECT_TRUE(imageNodes().isEmpty());
    EXPECT_EQ(core.undoStack()->count(), 0);

    core.setSelectedObject(object);
    allocate(QSize(16, 16));
    ASSERT_EQ(core.undoStack()->count(), 1);
    // The object goes by a step that is not on the stack.
    core.removeAndDeleteObject(boxObject());
    QCoreApplication::processEvents();
    ASSERT_EQ(boxObject(), nullptr);
    core.undoStack()->undo();
    core.undoStack()->redo();
    EXPECT_EQ(boxObject(), nullptr);
    EXPECT_EQ(core.objectList().size(), objects - 1);
}

// A painted document reaches the image node's bitmap.
TEST_F(UvPainterBridgeTest, PaintingReachesTheImageNode)
{
    makeBox();
    allocate(QSize(32, 32));
    ASSERT_EQ(imageNodes().size(), 1);
    LTOVNodes::NodeImage *node = imageNodes().first();
    const int id = node->uvPainter()->documentId();
    // A stroke: the document's layer becomes red on its left half.
    QImage stroke = solid(QSize(32, 32), Qt::transparent);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x)
            stroke.setPixel(x, y, qRgba(255, 0, 0, 255));
    }
    layers()->slotSetImageList(id, LayerList(QList<QImage>{stroke}));
    QCoreApplication::processEvents();
    const QImage bitmap = node->getImage();
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    EXPECT_TRUE(nearColour(pixelOf(bitmap, 4, 4), qRgba(255, 0, 0, 255)));
    EXPECT_EQ(qAlpha(pixelOf(bitmap, 28, 4)), 0);

    // A 64 x 48 render shows the painted face red where the texture is red (the whole texture
    // is painted for it), and not before.
    auto renderMiddle = [this] {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        CoreTest::sceneCamera(core)->paramContainer()->setFloatGroupParam(
            QStringLiteral("looksAt"), origin);
        core.initCamera(true);
        CoreTest::setCameraSize(core, 64, 48);
        CoreTest::setRenderQuality(core, LTTracer::Preview);
        core.startRender();
        EXPECT_TRUE(core.wait(60000)) << "the render ends";
        QCoreApplication::processEvents();
        EXPECT_EQ(core.image()->size(), QSize(64, 48));
        return core.image()->pixel(32, 24);
    };
    const QRgb unpainted = renderMiddle();
    EXPECT_EQ(qAlpha(unpainted), 255) << "the square fills the middle of the picture";
    EXPECT_FALSE(qRed(unpainted) > 2 * qGreen(unpainted) + 10) << std::hex << unpainted;
    layers()->slotSetImageList(id, LayerList(QList<QImage>{solid(QSize(32, 32), Qt::red)}));
    QCoreApplication::processEvents();
    const QRgb painted = renderMiddle();
    EXPECT_EQ(qAlpha(painted), 255);
    EXPECT_GT(qRed(painted), 2 * qGreen(painted) + 10) << std::hex << painted;
    EXPECT_GT(qRed(painted), 2 * qBlue(painted) + 10) << std::hex << painted;
    layers()->slotSetImageList(id, LayerList(QList<QImage>{stroke}));
    QCoreApplication::processEvents();

    // The object's snapshot carries the paint state; a window-less core loading it composes the
    // same picture for its renders.
    QBuffer *buffer = OVUtilities::storeObjectToXML(&core, boxObject());
    ASSERT_NE(buffer, nullptr);
    const QByteArray xml = buffer->data();
    EXPECT_TRUE(xml.contains("<texture")) << xml.left(400).constData();
    EXPECT_TRUE(xml.contains("allocated=\"1\""));
    OVCore windowless(nullptr);
    buffer->seek(0);
    OVUtilities::loadObjectFromBuffer(&windowless, windowless.tracer()->graph(), buffer, -1, true, true);
    delete buffer;
    LTOVNodes::NodeImage *loaded = nullptr;
    for (LTNGObject *candidate : windowless.objectList()) {
        for (LTNodes::Node *inner : candidate->nodeGraph()->nodeList()) {
            if (auto *image = dynamic_cast<LTOVNodes::NodeImage *>(inner))
                loaded = image;
        }
    }
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(dynamic_cast<OVCloudPainter *>(loaded->existingUvPainter()), nullptr);
    EXPECT_TRUE(nearColour(pixelOf(loaded->getImage(), 4, 4), qRgba(255, 0, 0, 255)));
    EXPECT_EQ(qAlpha(pixelOf(loaded->getImage(), 28, 4)), 0);
}

// A UV edit of the painter's own document is one "Edit Uv Atlas" step; undo restores the UVs
// and the node sends the content-changed event. An edit of another document changes nothing.
TEST_F(UvPainterBridgeTest, AtlasEditIsOneUndoStep)
{
    makeBox();
    allocate(QSize(16, 16));
    ASSERT_EQ(imageNodes().size(), 1);
    auto *painter = dynamic_cast<UvPainterImpl *>(imageNodes().first()->uvPainter());
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->atlas().meshNode(), editor);
    const int id = painter->documentId();
    const int steps = core.undoStack()->count();
    // The editor holds the layout A (the mesh's UVs now); the mesh is then moved to B, and the
    // edit writes A back.
    painter->atlasUpdated();
    ASSERT_FALSE(tool()->atlas(id).isEmpty());
    Facetry::Mesh &mesh = *editor->mesh();
    const Vec3 a = mesh.vertexTexCoord(2, 0);
    const Vec3 b(0.5f, 0.25f, 0.0f);
    mesh.setVertexTexCoord(2, 0, b);
    ContentEvents events;
    editor->subscribe_(&events);

    emit tool()->atlasChanged(id + 1000);
    EXPECT_EQ(core.undoStack()->count(), steps);

    emit tool()->atlasChanged(id);
    ASSERT_EQ(core.undoStack()->count(), steps + 1);
    EXPECT_EQ(core.undoStack()->undoText(), QStringLiteral("Edit Uv Atlas"));
    EXPECT_NEAR(mesh.vertexTexCoord(2, 0)[0], a[0], 1e-5);
    EXPECT_NEAR(mesh.vertexTexCoord(2, 0)[1], a[1], 1e-5);
    // The push sends the content-changed event once; undo and redo once each.
    EXPECT_EQ(events.count, 1);

    // Where the atlas editor shows the corner of vertex 2.
    auto shownCorner = [this, id] {
        for (const kh_vector::Graph &shown : tool()->atlas(id)) {
            for (const kh_vector::Path &path : shown.pathes()) {
                for (const QSharedPointer<kh_vector::Point> &point : path.gatherPoints()) {
                    if (point->vertexIdx() == 2)
                        return point->position();
                }
            }
        }
        return QPointF(-1, -1);
    };
    const QPointF shownBeforeUndo = shownCorner();
    core.undoStack()->undo();
    // The painters of the object were refreshed: the editor shows the corner at B.
    EXPECT_NE(shownCorner(), shownBeforeUndo);
    EXPECT_NEAR(mesh.vertexTexCoord(2, 0)[0], b[0], 1e-5);
    EXPECT_NEAR(mesh.vertexTexCoord(2, 0)[1], b[1], 1e-5);
    EXPECT_EQ(events.count, 2);
    core.undoStack()->redo();
    EXPECT_NEAR(mesh.vertexTexCoord(2, 0)[0], a[0], 1e-5);
    EXPECT_EQ(events.count, 3);
    editor->unsubscribe_(&events);
}

// The painted pixels (the image node's paint state) and the UVs (the mesh) are stored with the
// project: an allocation, a stroke and an atlas edit each mark it modified, and so do the undo
// and the redo of each step that goes onto the scene's stack.
TEST_F(UvPainterBridgeTest, TextureEditsAndTheirUndoAndRedoMarkTheProject)
{
    makeBoxSelectedAsTheWindowDoes();
    // The painter and its document of the box as it is now (undo and redo rebuild the box).
    auto painter = [this]() -> UvPainterImpl * {
        const QList<LTOVNodes::NodeImage *> nodes = imageNodes();
        return nodes.size() == 1 ? dynamic_cast<UvPainterImpl *>(nodes.first()->uvPainter())
                                 : nullptr;
    };
    struct Case
    {
        const char *what;
        std::function<void()> edit;
        bool onTheStack;
    };
    const Case cases[] = {
        {"allocation", [this] { allocate(QSize(16, 16)); }, true},
        {"stroke",
            [this, &painter] {
                ASSERT_NE(painter(), nullptr);
                QImage stroke = solid(QSize(16, 16), Qt::transparent);
                stroke.setPixel(3, 3, qRgba(255, 0, 0, 255));
                layers()->slotSetImageList(
                    painter()->documentId(), LayerList(QList<QImage> {stroke}));
                QCoreApplication::processEvents();
            },
            false},
        {"atlas edit",
            [this, &painter] {
                ASSERT_NE(painter(), nullptr);
                painter()->atlasUpdated();
                ASSERT_FALSE(tool()->atlas(painter()->documentId()).isEmpty());
                emit tool()->atlasChanged(painter()->documentId());
                EXPECT_EQ(core.undoStack()->undoText(), QStringLiteral("Edit Uv Atlas"));
            },
            true},
    };
    for (const Case &c : cases) {
        const int steps = core.undoStack()->count();
        core.setModified(false);
        c.edit();
        EXPECT_TRUE(core.isModified()) << c.what;
        ASSERT_EQ(core.undoStack()->count(), c.onTheStack ? steps + 1 : steps) << c.what;
        if (!c.onTheStack)
            continue;
        core.setModified(false);
        core.undoStack()->undo();
        QCoreApplication::processEvents();
        EXPECT_TRUE(core.isModified()) << c.what << " undone";
        core.setModified(false);
        core.undoStack()->redo();
        QCoreApplication::processEvents();
        EXPECT_TRUE(core.isModified()) << c.what << " redone";
    }
}

// Opening a project with a painted texture, showing the texture (the selection activates its
// painter, a texture view is made and shown over it), going to another object and back, and
// loading a paint state again change nothing the project stores: the mark stays off.
TEST_F(UvPainterBridgeTest, OpeningAndShowingAPaintedTextureLeaveTheProjectUnmarked)
{
    makeBox();
    allocate(QSize(16, 16));
    ASSERT_EQ(imageNodes().size(), 1);
    const int id = imageNodes().first()->uvPainter()->documentId();
    layers()->slotSetImageList(id, LayerList(QList<QImage> {solid(QSize(16, 16), Qt::red)}));
    const std::unique_ptr<QDomDocument> saved(core.tracer()->graph()->store(true));

    // As the window opens a project: the paint editor loads meanwhile, and the project starts
    // unmodified.
    CoreTest::FakeCoreHost otherHost;
    OVCore opened(&otherHost);
    QObject::connect(&opened, &OVCore::selectedObjectChanged, &opened,
        [&opened] { opened.notifyUvPainterSelectionChanged(); });
    opened.paintTool()->setLoadingMode(true);
    LTOVNodes::OVNodeGraph *root = opened.tracer()->graph();
    ASSERT_GE(
        root->load(saved->documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr),
        0);
    opened.updateAfterChangingGraph(nullptr);
    opened.paintTool()->setLoadingMode(false);
    opened.updateAfterChangingGraph(nullptr);
    opened.setModified(false);
    QList<LTOVNodes::NodeImage *> found;
    root->findNodesWithType(found);
    ASSERT_EQ(found.size(), 1);
    auto *painter = dynamic_cast<UvPainterImpl *>(found.first()->uvPainter());
    ASSERT_NE(painter, nullptr);
    LTNGObject *box = nullptr;
    for (LTNGObject *candidate : opened.objectList()) {
        if (candidate->nodeGraph() && candidate->nodeGraph()->name() == QLatin1String("Box"))
            box = candidate;
    }
    ASSERT_NE(box, nullptr);

    opened.setSelectedObject(box);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painter->isActive());
    EXPECT_FALSE(opened.isModified()) << "the selection shows the texture";

    OVTextureView view(nullptr, &opened);
    view.resize(400, 300);
    view.show();
    view.adjustUI(box);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened.isModified()) << "a texture view shows it";

    opened.setSelectedObject(nullptr);
    opened.setSelectedObject(box);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.paintTool()->currentDocumentId(), painter->documentId());
    EXPECT_FALSE(opened.isModified()) << "the texture is shown again";

    const QDomDocument state = [painter] {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("texture"));
        document.appendChild(element);
        painter->storePaintState(element, document);
        return document;
    }();
    painter->loadPaintState(state.documentElement());
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened.isModified()) << "the paint state is loaded again";
}

// A saved scene holds the image node's "texture" with its document id, "allocated" "1" and the
// layers; a fresh hosted core opening it rebuilds the document with that id and its pixels, and a
// window-less core (a background render) composes the same texture.
TEST_F(UvPainterBridgeTest, SavedSceneRebuildsThePaintedTexture)
{
    makeBox();
    allocate(QSize(16, 16));
    ASSERT_EQ(imageNodes().size(), 1);
    const int id = imageNodes().first()->uvPainter()->documentId();
    QImage paint = solid(QSize(16, 16), Qt::transparent);
    for (int x = 0; x < 16; ++x)
        paint.setPixel(x, 3, qRgba(0, 0, 255, 255));
    layers()->slotSetImageList(id, LayerList(QList<QImage>{paint}));
    const QImage painted = tool()->merged(id).convertToFormat(QImage::Format_ARGB32);

    const std::unique_ptr<QDomDocument> saved(core.tracer()->graph()->store(true));
    const QDomNodeList textures = saved->elementsByTagName(QStringLiteral("texture"));
    ASSERT_EQ(textures.count(), 1);
    const QDomElement texture = textures.item(0).toElement();
    EXPECT_EQ(texture.attribute(QStringLiteral("document_id")), QString::number(id));
    EXPECT_EQ(texture.attribute(QStringLiteral("allocated")), QStringLiteral("1"));
    EXPECT_EQ(texture.elementsByTagName(QStringLiteral("layers")).count(), 1);

    auto open = [&saved](OVCore &target) -> LTOVNodes::NodeImage * {
        LTOVNodes::OVNodeGraph *root = target.tracer()->graph();
        root->removeNodes(true);
        root->unload();
        EXPECT_GE(root->load(saved->documentElement(), true, LTNodes::LoadConnectionsFound,
                      nullptr, nullptr),
            0);
        target.updateAfterChangingGraph(nullptr);
        QList<LTOVNodes::NodeImage *> found;
        root->findNodesWithType(found);
        return found.size() == 1 ? found.first() : nullptr;
    };
    CoreTest::FakeCoreHost otherHost;
    OVCore fresh(&otherHost);
    LTOVNodes::NodeImage *reopened = open(fresh);
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->existingUvPainter(), nullptr);
    EXPECT_EQ(reopened->existingUvPainter()->documentId(), id);
    EXPECT_TRUE(fresh.paintTool()->isAllocated(id));
    EXPECT_EQ(fresh.paintTool()->merged(id).convertToFormat(QImage::Format_ARGB32), painted);

    OVCore windowless(nullptr);
    LTOVNodes::NodeImage *background = open(windowless);
    ASSERT_NE(background, nullptr);
    const QImage composed = background->existingUvPainter()->texture();
    ASSERT_EQ(composed.size(), QSize(16, 16));
    EXPECT_TRUE(nearColour(pixelOf(composed, 5, 3), qRgba(0, 0, 255, 255)));
    EXPECT_EQ(qAlpha(pixelOf(composed, 5, 8)), 0);
    EXPECT_TRUE(nearColour(pixelOf(background->getImage(), 5, 3), qRgba(0, 0, 255, 255)));
}

// Allocating for an image node whose document is not allocated (its node exists already) is the
// painter's own "Allocate Texture": undo removes the document and leaves the node's painter on
// the same id, redo brings the document back; once the node is gone, both do nothing.
TEST_F(UvPainterBridgeTest, AllocationForAnExistingPainter)
{
    makeBox();
    auto *node = new LTOVNodes::NodeImage(-1);
    graph->addNode(node, -1);
    ASSERT_EQ(node->connect(QStringLiteral("rgb"), dispatcher, QStringLiteral("tex1")), 0);
    ASSERT_NE(node->uvPainter(), nullptr);
    const int id = node->uvPainter()->documentId();
    EXPECT_FALSE(tool()->isAllocated(id));

    // The paint state is stored with the project: the allocation, its undo and its redo each
    // mark it modified.
    core.setModified(false);
    emit allocator()->allocate(QSize(8, 8), id, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(core.undoStack()->count(), 1);
    EXPECT_EQ(core.undoStack()->undoText(), QStringLiteral("Allocate Texture"));
    EXPECT_TRUE(tool()->isAllocated(id));
    EXPECT_EQ(imageNodes().size(), 1) << "no second image node for an existing painter";
    EXPECT_TRUE(core.isModified());

    core.setModified(false);
    core.undoStack()->undo();
    EXPECT_FALSE(tool()->isAllocated(id));
    EXPECT_EQ(layers()->document(id), nullptr);
    EXPECT_EQ(node->uvPainter()->documentId(), id);
    EXPECT_TRUE(core.isModified());
    core.setModified(false);
    core.undoStack()->redo();
    EXPECT_TRUE(tool()->isAllocated(id));
    EXPECT_EQ(tool()->merged(id).size(), QSize(8, 8));
    EXPECT_TRUE(core.isModified());

    graph->removeNode(node);
    core.undoStack()->undo();
    core.undoStack()->redo();
    EXPECT_FALSE(tool()->isAllocated(id));
}

// A painter given a new id (as the object loader renews the painters of a rebuilt object) paints
// a fresh document with the same pixels and leaves the previous one in place.
TEST_F(UvPainterBridgeTest, AssignNewIdCopiesIntoAFreshDocument)
{
    UvPainterImpl *painter = paintedPainter(QSize(8, 4), Qt::green, QStringLiteral("90"));
    ASSERT_NE(painter, nullptr);
    const QImage before = painter->texture().convertToFormat(QImage::Format_ARGB32);
    painter->assignNewId();
    EXPECT_NE(painter->documentId(), 90);
    EXPECT_TRUE(tool()->isAllocated(painter->documentId()));
    EXPECT_EQ(painter->texture().convertToFormat(QImage::Format_ARGB32), before);
    EXPECT_NE(layers()->document(90), nullptr);
    EXPECT_TRUE(tool()->isAllocated(90));
    // The next load adopts the stored id again.
    QDomDocument document;
    painter->loadPaintState(allocatedState(document, QStringLiteral("91"), QSize(2, 2), Qt::red));
    EXPECT_EQ(painter->documentId(), 91);
    factory()->deleteInstance(painter);
}

// A load with an owner renews the material preview once (the atlas refresh builds it).
TEST_F(UvPainterBridgeTest, LoadBuildsTheMaterialPreviewOnce)
{
    UvPainterImpl *painter = paintedPainter(QSize(64, 64), Qt::red, QStringLiteral("70"));
    ASSERT_NE(painter, nullptr);
    RecordingOwner owner;
    LTOVNodes::NodeMeshEditor meshNode(0);
    painter->setOwner(&owner);
    painter->atlas().setMeshNode(&meshNode);
    // A slow probe is kept: one preview a build.
    UvPainterImpl::setProbeClock([](const std::function<void()> &work) {
        work();
        return qint64(75);
    });
    painter->assignNewId();
    EXPECT_EQ(owner.previews.size(), 1u);
    painter->atlas().setMeshNode(nullptr);
    factory()->deleteInstance(painter);
}
