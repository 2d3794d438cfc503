// Image files through the real editor facade: a dropped file with no document open becomes a
// document of its own size holding it, a drop into an open document adds a layer and checks it,
// the canvases take the import tool's suffixes, and a texture allocated from a file offers the
// drawing filter second and imports the chosen file into a new document of its size and
// resolution, while a file that does not read makes no document.

#include "filestestsupport.h"
#include "layerstestsupport.h"
#include "resourcestestsupport.h"

#include "document/importtool.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace FilesTest;

namespace {

class FacadeImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&host);
        manager = facade->layerManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(facade->importTool(), nullptr);
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    void drop(const QString &file) { emit facade->viewport()->canvas()->dropFile(file); }

    void allocateFromFile()
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(facade.get(), "onAllocateRequest",
            Q_ARG(QSize, QSize()), Q_ARG(int, -1), Q_ARG(bool, true)));
    }

    QTemporaryDir folder;
    ScopedResources settings;
    QUndoStack host;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
};

} // namespace

TEST_F(FacadeImport, TheCanvasesTakeTheImportToolsSuffixes)
{
    const QStringList suffixes = facade->importTool()->supportSufixes();
    ASSERT_FALSE(suffixes.isEmpty());
    EXPECT_EQ(facade->viewport()->canvas()->supportSufixes(), suffixes);
    PaintCanvas *view = facade->createViewport();
    EXPECT_EQ(view->canvas()->supportSufixes(), suffixes);
    delete view;
}

TEST_F(FacadeImport, ADropWithNoDocumentMakesADocumentOfTheFilesSize)
{
    facade->removeDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    ASSERT_FALSE(facade->hasDocuments());
    // 300 x 150 at 72 dpi: 400 x 200 at the document default of 96.
    const QString file = writePicture(path("leaf.png"), filled(QSize(300, 150), Qt::red), 2835);

    drop(file);

    KHDocument *document = manager->currentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->size(), QSize(400, 200));
    ASSERT_EQ(document->layersCount(), 1);
    const QImage layer = document->layer(0).toImage();
    EXPECT_EQ(layer.pixelColor(398, 198), QColor(Qt::red));
    EXPECT_TRUE(document->layer(0).isChecked());
    EXPECT_FALSE(facade->importTool()->isActive());
    // The transform tool takes the dropped content.
    EXPECT_EQ(facade->currentToolUuid(), PaintToolUuid::TransformGroup);
}

TEST_F(FacadeImport, ADropThatDoesNotReadMakesNoDocument)
{
    facade->removeDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    ActingPrompts answers;
    answers.pressOk();
    drop(writeText(path("words.png"), "no picture here"));
    EXPECT_FALSE(facade->hasDocuments());
    ASSERT_EQ(answers.prompts.size(), 1);
    EXPECT_EQ(answers.prompts.first().title, QStringLiteral("Import Error"));
}

TEST_F(FacadeImport, ADropIntoAnOpenDocumentAddsTheLastLayerAndChecksIt)
{
    facade->createNewDocument(QSize(100, 80));
    KHDocument *document = manager->currentDocument();
    ASSERT_NE(document, nullptr);
    const QString file = writePicture(path("spot.png"), filled(QSize(30, 20), Qt::blue));

    drop(file);

    ASSERT_EQ(document->layersCount(), 2);
    EXPECT_FALSE(document->layer(0).isChecked());
    EXPECT_TRUE(document->layer(1).isChecked());
    const QImage added = document->layer(1).toImage();
    EXPECT_EQ(added.pixelColor(28, 18), QColor(Qt::blue));
    EXPECT_EQ(added.pixel(31, 21), 0u);
}

TEST_F(FacadeImport, ATextureFromAFileOffersDrawingsSecondAndTakesTheFilesSizeAndResolution)
{
    // 120 x 60 at 300 dpi.
    const QString file = writePicture(path("bark.png"), filled(QSize(120, 60), Qt::green), 11811);
    ActingPrompts answers;
    answers.chooseFile(file);
    QSignalSpy created(facade.get(), &PaintTool::textureCreated);

    allocateFromFile();

    ASSERT_EQ(answers.prompts.size(), 1);
    const OVPrompt &asked = answers.prompts.first();
    EXPECT_EQ(asked.kind, OVPrompt::OpenFile);
    EXPECT_EQ(asked.title, QStringLiteral("Open File"));
    EXPECT_EQ(asked.folder, QDir::homePath());
    QStringList expected = facade->importTool()->openFilter().split(QStringLiteral(";;"));
    expected.insert(1, QStringLiteral("Khorvane drawings (*.khd)"));
    EXPECT_EQ(asked.filter.split(QStringLiteral(";;")), expected);
    EXPECT_EQ(QSettings().value(QStringLiteral("image_file_path")).toString(), folder.path());

    ASSERT_EQ(created.count(), 1);
    const int id = created.first().first().toInt();
    EXPECT_EQ(facade->currentDocumentId(), id);
    KHDocument *document = manager->document(id);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->size(), QSize(120, 60));
    EXPECT_EQ(document->dpi(), 300);
    ASSERT_EQ(document->layersCount(), 1);
    EXPECT_EQ(document->layer(0).toImage().pixelColor(118, 58), QColor(Qt::green));
    EXPECT_FALSE(facade->importTool()->isActive());
}

TEST_F(FacadeImport, ATextureFromAFileThatDoesNotReadMakesNoDocument)
{
    const QList<int> before = manager->documentIds();
    ActingPrompts answers;
    answers.chooseFile(writeText(path("notes.txt"), "text"));
    answers.pressOk();
    QSignalSpy allocated(facade.get(), &PaintTool::textureAllocatedByUser);

    allocateFromFile();

    EXPECT_EQ(manager->documentIds(), before);
    EXPECT_EQ(facade->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
    EXPECT_TRUE(allocated.isEmpty());
    ASSERT_EQ(answers.prompts.size(), 2);
    EXPECT_EQ(answers.prompts.at(1).title, QStringLiteral("Import Error"));
}

TEST_F(FacadeImport, ADropWhileAnImportRunsIsRefusedWhole)
{
    facade->createNewDocument(QSize(50, 50));
    KHDocument *document = manager->currentDocument();
    ASSERT_NE(document, nullptr);
    const QString first = writePicture(path("first.png"), filled(QSize(10, 10), Qt::blue));
    const QString second = writePicture(path("second.png"), filled(QSize(20, 20), Qt::red));
    // Delivered by the event loop passes of the first import.
    QMetaObject::invokeMethod(
        facade.get(), [this, second] { drop(second); }, Qt::QueuedConnection);

    drop(first);
    QCoreApplication::processEvents();

    ASSERT_EQ(document->layersCount(), 2);
    // The layer of the first file stays the checked one.
    EXPECT_TRUE(document->layer(1).isChecked());
    EXPECT_EQ(document->layer(1).toImage().pixel(15, 15), 0u);
}
