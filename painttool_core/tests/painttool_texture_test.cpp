// Textures through the real editor facade: the allocator's two commands make documents (blank at
// the size chosen in its dialog, or from a file at the file's size), a cancelled or failed request
// makes none, and the facade hands the UV atlas editor its graphs and material preview only for
// the current document and relays its signals with that document's id. A box's UV layout over a
// material preview on the primary canvas is kept as uv_atlas_editor.png when
// OVALDRA_SCREENSHOT_DIR is set.

#include "filestestsupport.h"
#include "layerstestsupport.h"
#include "resourcestestsupport.h"

#include "document/document.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "base/paintmouseevent.h"
#include "canvas/scrollcanvas.h"
#include "document/layermgr.h"
#include "options/option.h"
#include "painttool.h"
#include "options/sizeoption.h"
#include "uv/textureallocatordialog.h"
#include "uv/textureallocatortool.h"
#include "ui_textureallocatordialog.h"
#include "uv/uvatlaseditor.h"
#include "document/undostack.h"

#include "khv_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace FilesTest;

namespace {

// One UV square as a graph (face 3, or the face given).
kh_vector::Graph uvSquare(double u, double v, double side, int face = 3)
{
    const QList<QPointF> corners {
        QPointF(u, v), QPointF(u + side, v), QPointF(u + side, v + side), QPointF(u, v + side)};
    QList<QSharedPointer<kh_vector::Point>> points;
    for (const QPointF &corner : corners)
        points.append(QSharedPointer<kh_vector::Point>(new kh_vector::Point(corner)));
    kh_vector::Path path;
    for (int i = 0; i < 4; ++i)
        path.addAtEnd(kh_vector::Curve(points.at(i), points.at((i + 1) % 4), {}, {}));
    path.setFaceIdx(face);
    kh_vector::Graph graph;
    graph.addPath(path);
    return graph;
}

class FacadeTextures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&host);
        manager = facade->layerManager();
        allocator = facade->textureAllocator();
        editor = facade->uvEditor();
        ASSERT_TRUE(manager && allocator && editor);
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // "Allocate Texture..." with the size dialog answered w x h.
    void allocateBlank(ActingPrompts &answers, int width, int height)
    {
        answers.finishDialog(QDialog::Accepted, [width, height](const OVPrompt &prompt) {
            auto *dialog = qobject_cast<TextureAllocatorDialog *>(prompt.dialog);
            ASSERT_NE(dialog, nullptr);
            dialog->form()->sbWidth->setValue(width);
            dialog->form()->sbHeight->setValue(height);
        });
        allocator->allocateAction()->trigger();
    }

    QTemporaryDir folder;
    ScopedResources settings;
    QUndoStack host;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    TextureAllocatorTool *allocator = nullptr;
    UvAtlasEditor *editor = nullptr;
};

TEST_F(FacadeTextures, TheEmptyDocumentCannotBeAllocated)
{
    EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_EQ(facade->currentIdInAllocator(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_FALSE(facade->isAllocated(LayerMgr::DUMMY_DOCUMENT_ID));
    EXPECT_FALSE(allocator->allocateAction()->isEnabled());
    EXPECT_FALSE(allocator->loadAction()->isEnabled());
}

TEST_F(FacadeTextures, AllocatingAFreshTextureMakesATransparentDocumentOfTheChosenSize)
{
    QStringList announced;
    QObject::connect(facade.get(), &PaintTool::textureAllocatedByUser,
        [&] { announced << QStringLiteral("allocated"); });
    QObject::connect(facade.get(), &PaintTool::textureCreated,
        [&](int id) { announced << QStringLiteral("created %1").arg(id); });
    QSignalSpy current(facade.get(), &PaintTool::currentAllocated);
    const QList<int> before = manager->documentIds();
    facade->enableAllocation(true);
    ASSERT_TRUE(allocator->allocateAction()->isEnabled());

    ActingPrompts answers;
    allocateBlank(answers, 64, 64);

    ASSERT_EQ(manager->documentIds().size(), before.size() + 1);
    const int id = facade->currentDocumentId();
    EXPECT_FALSE(before.contains(id));
    EXPECT_EQ(announced, QStringList({QStringLiteral("allocated"), QStringLiteral("created %1").arg(id)}));
    KHDocument *document = manager->document(id);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->layersCount(), 1);
    const QImage layer = document->layer(0).toImage();
    EXPECT_EQ(layer.size(), QSize(64, 64));
    EXPECT_EQ(layer.pixel(0, 0), 0u);
    EXPECT_EQ(layer.pixel(63, 63), 0u);
    EXPECT_TRUE(facade->isAllocated(id));
    EXPECT_EQ(facade->currentIdInAllocator(), id);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_TRUE(current.last().at(0).toBool());
    // An allocated document offers no second allocation.
    EXPECT_FALSE(allocator->allocateAction()->isEnabled());
}

TEST_F(FacadeTextures, ACancelledSizeDialogChangesNothing)
{
    facade->enableAllocation(true);
    const QList<int> before = manager->documentIds();
    QSignalSpy allocated(facade.get(), &PaintTool::textureAllocatedByUser);
    ActingPrompts answers;
    answers.finishDialog(QDialog::Rejected, {});
    allocator->allocateAction()->trigger();
    EXPECT_EQ(answers.prompts.size(), 1);
    EXPECT_EQ(manager->documentIds(), before);
    EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_TRUE(allocated.isEmpty());
}

// A document made current while the host loads (a material connecting a painted image node
// activates its painter) is left for the empty document when the load ends, by the allocator
// too: otherwise it would go on naming the document and its painter would never show it again.
// An allocation offered for the selection stays offered.
TEST_F(FacadeTextures, LeavingLoadingModeShowsTheEmptyDocumentToTheAllocatorToo)
{
    emit allocator->allocate(QSize(8, 8), -1, false);
    const int texture = facade->currentDocumentId();
    ASSERT_TRUE(facade->isAllocated(texture));
    facade->editImage(LayerMgr::DUMMY_DOCUMENT_ID);
    facade->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);

    struct Case
    {
        const char *name;
        int currentWhileLoading;
        bool offered;
    };
    const Case cases[] = {
        {"an allocated texture", texture, false},
        {"an allocated texture, allocation offered", texture, true},
        {"a document not allocated yet", 57, false},
        {"the empty document, allocation offered", LayerMgr::DUMMY_DOCUMENT_ID, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        facade->setLoadingMode(true);
        facade->setCurrentDocument(c.currentWhileLoading);
        if (c.offered)
            facade->enableAllocation(true);
        facade->setLoadingMode(false);
        EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
        EXPECT_EQ(facade->currentIdInAllocator(), LayerMgr::DUMMY_DOCUMENT_ID);
        EXPECT_EQ(allocator->allocationForced(), c.offered);
        EXPECT_EQ(allocator->allocateAction()->isEnabled(), c.offered);
        // The texture is still there, and showing it again works.
        facade->setCurrentDocument(texture);
        EXPECT_EQ(facade->currentDocumentId(), texture);
        EXPECT_EQ(facade->currentIdInAllocator(), texture);
        facade->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    }
}

TEST_F(FacadeTextures, LoadingATextureTakesTheFilesSize)
{
    const QString file = writePicture(path("bark.png"), filled(QSize(40, 30), Qt::green));
    facade->enableAllocation(true);
    ActingPrompts answers;
    answers.chooseFile(file);
    QSignalSpy created(facade.get(), &PaintTool::textureCreated);

    allocator->loadAction()->trigger();

    ASSERT_EQ(answers.prompts.size(), 1);
    EXPECT_EQ(answers.prompts.first().kind, OVPrompt::OpenFile);
    ASSERT_EQ(created.count(), 1);
    const int id = created.first().first().toInt();
    KHDocument *document = manager->document(id);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->size(), QSize(40, 30));
    ASSERT_EQ(document->layersCount(), 1);
    EXPECT_EQ(document->layer(0).toImage().pixelColor(39, 29), QColor(Qt::green));
    EXPECT_TRUE(facade->isAllocated(id));
}

// "Load Texture..." opens in the folder of the texture loaded last (the home folder before the
// first), and keeps that folder in the settings: loads from a, from b, then from b again open in
// home, a and b, and leave b stored.
TEST_F(FacadeTextures, TheLoadPromptOpensInTheFolderOfTheLastLoadedTexture)
{
    QDir(folder.path()).mkpath(QStringLiteral("a"));
    QDir(folder.path()).mkpath(QStringLiteral("b"));
    const QString a = QDir(folder.path()).filePath(QStringLiteral("a"));
    const QString b = QDir(folder.path()).filePath(QStringLiteral("b"));
    struct Load
    {
        QString file;
        QString opensIn;
    };
    const Load loads[] = {
        {writePicture(QDir(a).filePath(QStringLiteral("one.png")), filled(QSize(4, 3), Qt::red)),
            QDir::homePath()},
        {writePicture(QDir(b).filePath(QStringLiteral("two.png")), filled(QSize(5, 2), Qt::blue)),
            a},
        {writePicture(
             QDir(b).filePath(QStringLiteral("three.png")), filled(QSize(2, 2), Qt::green)),
            b},
    };
    ActingPrompts answers;
    for (const Load &load : loads) {
        answers.prompts.clear();
        facade->enableAllocation(true);
        answers.chooseFile(load.file);
        allocator->loadAction()->trigger();
        ASSERT_EQ(answers.prompts.size(), 1) << qPrintable(load.file);
        EXPECT_EQ(answers.prompts.first().folder, load.opensIn) << qPrintable(load.file);
        EXPECT_EQ(manager->currentDocument()->size(), QImage(load.file).size())
            << qPrintable(load.file);
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("image_file_path")).toString(), b);
}

// What the canvases show is the document's pixels: the editor's own canvas after a load, a view
// made and first shown after it, and both again after a second texture and the switch back.
TEST_F(FacadeTextures, TheCanvasesShowALoadedTextureAlsoWhenMadeAfterItAndAfterASwitch)
{
    // Straight colours over the picture, one row half transparent: read back premultiplied.
    QImage first(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            first.setPixel(x, y, qRgba(x * 6, y * 8, (x + y) * 3, y == 7 ? 128 : 255));
    }
    const QImage expectedFirst = first.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage second(40, 30, QImage::Format_ARGB32_Premultiplied);
    second.fill(qRgba(0, 90, 180, 255));
    ActingPrompts answers;
    answers.chooseFile(writePicture(path("first.png"), first));
    answers.chooseFile(writePicture(path("second.png"), second));
    QSignalSpy created(facade.get(), &PaintTool::textureCreated);
    InnerPaintCanvas *own = facade->viewport()->canvas();

    facade->enableAllocation(true);
    allocator->loadAction()->trigger();
    ASSERT_EQ(created.count(), 1);
    const int firstId = created.last().first().toInt();
    EXPECT_EQ(own->input(), expectedFirst);

    std::unique_ptr<PaintCanvas> view(facade->createViewport());
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->canvas()->input(), expectedFirst);

    facade->enableAllocation(true);
    allocator->loadAction()->trigger();
    ASSERT_EQ(created.count(), 2);
    EXPECT_EQ(own->input(), second);
    EXPECT_EQ(view->canvas()->input(), second);

    facade->setCurrentDocument(firstId);
    EXPECT_EQ(facade->currentDocumentId(), firstId);
    EXPECT_EQ(own->input(), expectedFirst);
    EXPECT_EQ(view->canvas()->input(), expectedFirst);
}

TEST_F(FacadeTextures, AnUnreadableTextureFileIsReportedAndMakesNoDocument)
{
    const QString file = writeText(path("bark.png"), "not a picture");
    facade->enableAllocation(true);
    const QList<int> before = manager->documentIds();
    ActingPrompts answers;
    answers.chooseFile(file);
    answers.pressOk();
    QSignalSpy allocated(facade.get(), &PaintTool::textureAllocatedByUser);

    allocator->loadAction()->trigger();

    EXPECT_EQ(manager->documentIds(), before);
    EXPECT_TRUE(allocated.isEmpty());
    ASSERT_EQ(answers.prompts.size(), 2);
    EXPECT_EQ(answers.prompts.at(1).title, QStringLiteral("Import Error"));
    // The box names the file and why it did not read.
    EXPECT_TRUE(answers.prompts.at(1).text.contains(QDir::toNativeSeparators(file)));
    EXPECT_FALSE(answers.prompts.at(1).text.endsWith(QStringLiteral(": ")));
}

TEST_F(FacadeTextures, TheAtlasEditorWorksOnTheCurrentDocumentOnly)
{
    ActingPrompts answers;
    facade->enableAllocation(true);
    allocateBlank(answers, 64, 64);
    const int id = facade->currentDocumentId();
    ASSERT_TRUE(facade->isAllocated(id));

    // Another id is ignored.
    facade->setUvAtlas(id + 100, {uvSquare(0, 0, 1)});
    EXPECT_TRUE(editor->items().isEmpty());
    facade->setUvAtlas(id, {uvSquare(0, 0, 1)});
    ASSERT_EQ(editor->items().size(), 1);
    // Laid out on the 64 x 64 document: (0, 0) on (1, 63).
    EXPECT_EQ(editor->items().first().graph().pathes().first().path().first().start()->position(),
        QPointF(1, 63));
    const QVector<kh_vector::Graph> back = facade->atlas(id);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().pathes().first().faceIdx(), 3);

    QImage preview(64, 64, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::red);
    facade->setMaterialPreview(id + 100, preview);
    EXPECT_TRUE(editor->materialPreview().isNull());
    facade->setMaterialPreview(id, preview);
    EXPECT_EQ(editor->materialPreview(), preview);

    // The editor's signals come out with the current document's id.
    QSignalSpy atlasChanged(facade.get(), &PaintTool::atlasChanged);
    QSignalSpy highlight(facade.get(), &PaintTool::uvHighLightChanged);
    emit editor->changed();
    emit editor->highlightChanged();
    ASSERT_EQ(atlasChanged.count(), 1);
    EXPECT_EQ(atlasChanged.first().first().toInt(), id);
    ASSERT_EQ(highlight.count(), 1);
    EXPECT_EQ(highlight.first().first().toInt(), id);
    EXPECT_EQ(facade->uvHighLight(), editor->currentHighlight());

    // A document that is not allocated shows the empty one and takes the graphs away.
    facade->setCurrentDocument(id + 100);
    EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_TRUE(editor->items().isEmpty());
    facade->setCurrentDocument(id);
    EXPECT_EQ(facade->currentDocumentId(), id);
    facade->setUvAtlas(id, {uvSquare(0, 0, 1)});
    ASSERT_EQ(editor->items().size(), 1);

    // Removing the current document leaves the empty one, no graphs and no allocation.
    facade->removeDocument(id);
    EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_TRUE(editor->items().isEmpty());
    EXPECT_FALSE(facade->isAllocated(id));
}

// The material preview, a whole picture, belongs to the document it was given for: the empty
// document shown in its place (an object without a texture, File > New) and the removal of the
// document let go of it; the document made current again keeps it.
TEST_F(FacadeTextures, TheMaterialPreviewGoesWithItsDocument)
{
    struct Case
    {
        const char *name;
        std::function<void(PaintTool *, int)> act;
        bool kept;
    };
    const Case cases[] = {
        {"the same document current again",
            [](PaintTool *tool, int id) { tool->setCurrentDocument(id); }, true},
        {"the empty document shown", [](PaintTool *tool, int) { tool->deactivate(); }, false},
        {"a document that is no texture asked for",
            [](PaintTool *tool, int id) { tool->setCurrentDocument(id + 100); }, false},
        {"the document removed", [](PaintTool *tool, int id) { tool->removeDocument(id); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActingPrompts answers;
        facade->enableAllocation(true);
        allocateBlank(answers, 64, 64);
        const int id = facade->currentDocumentId();
        ASSERT_TRUE(facade->isAllocated(id));
        QImage preview(64, 64, QImage::Format_ARGB32_Premultiplied);
        preview.fill(Qt::red);
        facade->setMaterialPreview(id, preview);
        ASSERT_EQ(editor->materialPreview(), preview);

        c.act(facade.get(), id);
        EXPECT_EQ(editor->materialPreview().isNull(), !c.kept);
        if (c.kept)
            EXPECT_EQ(editor->materialPreview(), preview);
        if (facade->isAllocated(id))
            facade->removeDocument(id);
        EXPECT_TRUE(editor->materialPreview().isNull());
    }
}

TEST_F(FacadeTextures, TheAtlasEditorRegistersItsSizeOptionAndIsTheListedTextureTool)
{
    // The editor's option: 400 x 400, read by nothing, registered after the guides' two.
    const QList<Option *> options = facade->options();
    auto *size = qobject_cast<SizeOption *>(options.isEmpty() ? nullptr : options.last());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->value(), QSize(400, 400));
    EXPECT_EQ(size->parent(), editor);
    const QList<Tool *> listed = facade->toolPlainList();
    ASSERT_GE(listed.size(), 2);
    EXPECT_EQ(listed.at(listed.size() - 2), editor);
    EXPECT_EQ(listed.last(), allocator);
    // The editor is the on-top chain's last target, the receiver of priority 2 for the
    // transform tools.
    EXPECT_TRUE(facade->onTopChain()->contains(editor));
}

// The pixel nearest to at, within radius, whose colour lies within 40 of colour on each channel.
bool colourNear(const QImage &image, const QPoint &at, const QColor &colour, int radius = 3)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QColor seen(image.pixel(p));
            if (qAbs(seen.red() - colour.red()) <= 40 && qAbs(seen.green() - colour.green()) <= 40
                && qAbs(seen.blue() - colour.blue()) <= 40)
                return true;
        }
    }
    return false;
}

TEST_F(FacadeTextures, ABoxLayoutShowsOverTheMaterialPreview)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(facade.get(), "onAllocateRequest",
        Q_ARG(QSize, QSize(512, 512)), Q_ARG(int, -1), Q_ARG(bool, false)));
    const int id = facade->currentDocumentId();
    ASSERT_TRUE(facade->isAllocated(id));

    // The material preview: a warm yellow over the whole texture.
    QImage preview(512, 512, QImage::Format_ARGB32_Premultiplied);
    preview.fill(QColor(230, 200, 60));
    facade->setMaterialPreview(id, preview);
    // A box unfolded as a cross of six islands of a quarter side each.
    const double q = 0.25;
    facade->setUvAtlas(id,
        {uvSquare(0, 0.375, q, 0), uvSquare(q, 0.375, q, 1), uvSquare(2 * q, 0.375, q, 2),
            uvSquare(3 * q, 0.375, q, 3), uvSquare(q, 0.625, q, 4), uvSquare(q, 0.125, q, 5)});
    ASSERT_EQ(editor->items().size(), 6);

    // The bottom island becomes current: a click in its middle.
    const auto pixel = [](double u, double v) { return QPointF(u * 510 + 1, (1 - v) * 510 + 1); };
    editor->activate();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QMouseEvent event(type, pixel(0.375, 0.25), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        PaintMouseEvent paintEvent(event);
        if (type == QEvent::MouseButtonPress)
            editor->mousePressEvent(paintEvent);
        else
            editor->mouseReleaseEvent(paintEvent);
    }
    ASSERT_EQ(editor->currentItem(), editor->items().at(5));

    // A view of its own, as the texture view makes one: it takes the material layer into the
    // material chain, and the editor shows its preview and its islands there at once.
    std::unique_ptr<PaintCanvas> made(facade->createViewport());
    PaintCanvas *view = made.get();
    view->resize(700, 640);
    view->scrollArea()->setScale(100);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/uv_atlas_editor.png"));
    }
    InnerPaintCanvas *inner = view->canvas();
    const auto onView = [&](const QPointF &document) {
        return inner->mapTo(view, document.toPoint());
    };
    // Inside an island the preview shows; the top island's free edge is drawn unselected, the
    // bottom island's free edge selected.
    EXPECT_TRUE(colourNear(shown, onView(pixel(0.375, 0.75)), QColor(230, 200, 60), 0));
    const QPointF topEdge = pixel(0.375, 0.875);
    const QPointF bottomEdge = pixel(0.375, 0.125);
    EXPECT_TRUE(colourNear(shown, onView(topEdge), UvAtlasEditor::UNSELECTED_DARK_COLOR)
        || colourNear(shown, onView(topEdge), UvAtlasEditor::UNSELECTED_LIGHT_COLOR));
    EXPECT_TRUE(colourNear(shown, onView(bottomEdge), UvAtlasEditor::SELECTED_DARK_COLOR)
        || colourNear(shown, onView(bottomEdge), UvAtlasEditor::SELECTED_LIGHT_COLOR));
    EXPECT_FALSE(colourNear(shown, onView(topEdge), UvAtlasEditor::SELECTED_DARK_COLOR));
}

// A shown view follows the UV layout: after a change of the UVs (the square moved), and after
// the scene's own report of it from the event loop, the view draws the square's edge where it
// lies now and no longer where it was, and the first layout once more when it comes back.
TEST_F(FacadeTextures, AShownViewFollowsTheLayoutAfterAChangeOfTheUvs)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(facade.get(), "onAllocateRequest",
        Q_ARG(QSize, QSize(512, 512)), Q_ARG(int, -1), Q_ARG(bool, false)));
    const int id = facade->currentDocumentId();
    QImage preview(512, 512, QImage::Format_ARGB32_Premultiplied);
    preview.fill(QColor(230, 200, 60));
    facade->setMaterialPreview(id, preview);
    std::unique_ptr<PaintCanvas> view(facade->createViewport());
    view->resize(700, 640);
    view->scrollArea()->setScale(100);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    const auto pixel = [](double u, double v) { return QPointF(u * 510 + 1, (1 - v) * 510 + 1); };
    // The middle of each square's bottom edge: the first at u 0.125 to 0.375, the second at 0.625
    // to 0.875.
    const QPointF firstEdge = pixel(0.25, 0.125);
    const QPointF secondEdge = pixel(0.75, 0.625);
    const auto edgeShownAt = [&](const QPointF &document) {
        QCoreApplication::processEvents();
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint at = view->canvas()->mapTo(view.get(), document.toPoint());
        return colourNear(shown, at, UvAtlasEditor::UNSELECTED_DARK_COLOR)
            || colourNear(shown, at, UvAtlasEditor::UNSELECTED_LIGHT_COLOR);
    };
    const struct
    {
        const char *name;
        double corner;
        bool firstShown;
    } layouts[] = {{"first", 0.125, true}, {"moved", 0.625, false}, {"back", 0.125, true}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        facade->setUvAtlas(id, {uvSquare(layout.corner, layout.corner, 0.25, 0)});
        ASSERT_EQ(editor->items().size(), 1);
        EXPECT_EQ(edgeShownAt(firstEdge), layout.firstShown);
        EXPECT_EQ(edgeShownAt(secondEdge), !layout.firstShown);
    }
}

} // namespace
