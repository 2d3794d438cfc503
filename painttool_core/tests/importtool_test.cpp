// The import tool over a real layer manager and the test's own undo stack: its filter and
// suffixes, the two size rules, the resolution probes, the import as one undo step with its
// framed preview, deactivation with an import pending, one import at a time, and the box that
// tells why a file does not import.

#include "chaintestsupport.h"
#include "filestestsupport.h"
#include "layerstestsupport.h"
#include "resourcestestsupport.h"

#include "document/importtool.h"

#include <QSignalSpy>
#include <QUndoCommand>

#include <gtest/gtest.h>

#include <memory>

using namespace FilesTest;

namespace {

class ImportToolTest : public LayersFixture
{
protected:
    void SetUp() override
    {
        LayersFixture::SetUp();
        preview.addTarget(&previewSurface);
        tool = std::make_unique<ImportTool>();
        // What the editor hands the tool while it is active.
        tool->setLayerManager(manager);
        tool->setVisualisationCanvas(&preview);
    }
    void TearDown() override
    {
        tool.reset();
        LayersFixture::TearDown();
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // Gives the history one step, so that an import is recorded as a step of its own.
    void startHistory() { stack.push(new QUndoCommand(QStringLiteral("before"))); }

    QTemporaryDir folder;
    ScopedResources settings;
    PaintChain preview;
    SurfaceTarget previewSurface {QSize(2000, 2000)};
    std::unique_ptr<ImportTool> tool;
};

} // namespace

TEST_F(ImportToolTest, TheFilterOffersAllImagesWithDrawingsThenEachFormat)
{
    const QList<GflAdapter::Format> formats = tool->adapter().supportedFormats();
    const QStringList entries = tool->openFilter().split(QStringLiteral(";;"));
    ASSERT_EQ(entries.size(), formats.size() + 1);

    QStringList patterns;
    for (const GflAdapter::Format &format : formats)
        patterns << QStringLiteral("*.") + format.suffix;
    patterns << QStringLiteral("*.khd");
    EXPECT_EQ(entries.first(),
        QStringLiteral("All supported images (%1)").arg(patterns.join(QLatin1Char(' '))));
    for (int i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(entries.at(i + 1),
            QStringLiteral("%1 (*.%2)").arg(formats.at(i).description, formats.at(i).suffix));
    }
    EXPECT_EQ(entries.last(), QStringLiteral("pdf (*.pdf)"));
    // Drawings are in the first entry only.
    EXPECT_EQ(tool->openFilter().count(QStringLiteral("*.khd")), 1);

    EXPECT_TRUE(tool->supportSufixes().contains(QStringLiteral("pdf")));
    EXPECT_FALSE(tool->supportSufixes().contains(QStringLiteral("khd")));
    EXPECT_EQ(tool->supportSufixes(), tool->adapter().supportedFormatsSuffixes());
}

TEST_F(ImportToolTest, ByDocumentFitsTheFileToTheDocumentByItsWidthRatio)
{
    makeDocument(0, QSize(1000, 800), 1);
    struct Case
    {
        QSize file;
        QRect importRect;
        QRect layerRect;
        QPoint opaque; // a pixel of the import image that the file covers
        QPoint clear; // one it leaves transparent (null: none)
    };
    // Pixels are probed one inside and one outside the covered area's edges.
    const Case cases[] = {
        // Smaller in both directions: kept (factor 1).
        {QSize(400, 300), QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), QPoint(398, 298), {}},
        // As wide as the document: the document's size, factor 1000 / 1000.
        {QSize(1000, 300), QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 300), QPoint(998, 298),
            QPoint(500, 301)},
        // Factor 1000 / 2000 = 0.5: a 1000 x 200 layer at the top.
        {QSize(2000, 400), QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 200), QPoint(998, 198),
            QPoint(500, 201)},
        // Factor 1000 / 500 = 2: a 1000 x 3200 layer of which the top 800 rows show.
        {QSize(500, 1600), QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 3200), QPoint(998, 798), {}},
    };
    for (const Case &c : cases) {
        // The file's top 400 rows green, the rest blue: after scaling by 2 the import image
        // shows green only, all the way down.
        const QString file
            = writePicture(path("file.png"), banded(c.file, 400, Qt::green, Qt::blue));
        tool->manualActivate();
        tool->loadImage(file, ImportTool::ByDocument);
        const QImage imported = tool->importImage();
        EXPECT_EQ(tool->importRect(), c.importRect) << c.file.width();
        EXPECT_EQ(imported.size(), c.importRect.size());
        ASSERT_EQ(tool->layers().size(), 1);
        EXPECT_EQ(tool->layers().first().first, c.layerRect);
        // The layer keeps the file's own pixels.
        EXPECT_EQ(tool->layers().first().second.size(), c.file);
        EXPECT_EQ(qAlpha(imported.pixel(c.opaque)), 255) << c.file.width();
        EXPECT_EQ(imported.pixelColor(c.opaque.x() / 2, 1), QColor(Qt::green));
        if (!c.clear.isNull())
            EXPECT_EQ(imported.pixel(c.clear), 0u) << c.file.width();
        // Two rows above the bottom edge: sampled from green file rows alone (the blue below
        // starts at row 800 once scaled).
        if (c.file == QSize(500, 1600))
            EXPECT_EQ(imported.pixelColor(500, 797), QColor(Qt::green));
        tool->deactivate();
    }
}

TEST_F(ImportToolTest, ByDocumentDpiScalesByTheResolutions)
{
    struct Case
    {
        int fileDotsPerMetre;
        int documentDpi;
        QSize expected;
    };
    const Case cases[] = {
        {2835, 96, QSize(960, 480)}, // 72 dpi into 96: 720 * 96 / 72
        {3780, 96, QSize(720, 360)}, // equal resolutions
        {11811, 150, QSize(360, 180)}, // 300 into 150
        {10, 96, QSize(720, 360)}, // a file at 0 dpi counts as 96
    };
    for (const Case &c : cases) {
        KHDocument *document = makeDocument(1, QSize(2000, 2000), 1);
        document->setDpi(c.documentDpi);
        const QString file
            = writePicture(path("dpi.png"), filled(QSize(720, 360), Qt::red), c.fileDotsPerMetre);
        EXPECT_EQ(tool->sizeByDocumentDpi(file, QSize(720, 360)), QSizeF(c.expected));
        tool->manualActivate();
        tool->loadImage(file, ImportTool::ByDocumentDpi);
        EXPECT_EQ(tool->importRect(), QRect(QPoint(0, 0), c.expected)) << c.fileDotsPerMetre;
        EXPECT_EQ(tool->layers().first().first, QRect(QPoint(0, 0), c.expected));
        tool->deactivate();
    }
}

TEST_F(ImportToolTest, TheResolutionProbesFallBackAsTheyShould)
{
    const QString zero = writePicture(path("zero.png"), filled(QSize(720, 360), Qt::red), 10);
    const QString text = writeText(path("text.png"), "plain text");
    const QString at72 = writePicture(path("at72.png"), filled(QSize(720, 360), Qt::red), 2835);
    EXPECT_EQ(tool->checkDpi(zero), 96);
    EXPECT_EQ(tool->checkDpi(text), 72);
    EXPECT_EQ(tool->checkDpi(at72), 72);
    EXPECT_EQ(tool->checkSize(text), QSize(0, 0));
    EXPECT_EQ(tool->checkImageSize(text), QSize(0, 0));

    // No document, or no layer manager at all: the document's resolution is 96.
    manager->editImage(-1);
    EXPECT_EQ(tool->checkImageSize(at72), QSize(960, 480));
    tool->setLayerManager(nullptr);
    EXPECT_EQ(tool->checkImageSize(at72), QSize(960, 480));
}

TEST_F(ImportToolTest, AnImportAddsOneLayerAsOneStepAndLeavesTheToolReadyToAsk)
{
    KHDocument *document = makeDocument(2, QSize(64, 32), 1);
    startHistory();
    const QString file = writePicture(path("red.png"), filled(QSize(16, 8), Qt::red));
    QSignalSpy began(tool.get(), &CanvasTool::paintBegin);
    QSignalSpy finished(tool.get(), &CanvasTool::paintFinished);

    tool->processDrop(file, ImportTool::ByDocument);

    EXPECT_EQ(document->layersCount(), 2);
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.command(1)->text(), QStringLiteral("Importing"));
    const QImage added = document->layer(1).toImage();
    EXPECT_EQ(added.pixelColor(15, 7), QColor(Qt::red));
    EXPECT_EQ(added.pixel(16, 8), 0u);
    EXPECT_FALSE(tool->isActiveTool());
    EXPECT_FALSE(tool->isActive());
    EXPECT_TRUE(tool->isAskingForFile());
    EXPECT_TRUE(tool->importImage().isNull());
    EXPECT_FALSE(tool->previewRect().isValid());
    EXPECT_EQ(began.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // The framed preview went to the preview chain at the document's top-left corner.
    ASSERT_FALSE(previewSurface.received.isEmpty());
    EXPECT_EQ(previewSurface.received.first().rect, QRect(0, 0, 16, 8));

    stack.undo();
    EXPECT_EQ(document->layersCount(), 1);

    // Into a document without history the layer is added, but no step recorded.
    stack.clear();
    tool->processDrop(file, ImportTool::ByDocument);
    EXPECT_EQ(document->layersCount(), 2);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ImportToolTest, DeactivatingWithAPendingImportCommitsIt)
{
    KHDocument *document = makeDocument(3, QSize(40, 40), 1);
    startHistory();
    const QString file = writePicture(path("blue.png"), filled(QSize(10, 10), Qt::blue));
    tool->manualActivate();
    tool->loadImage(file, ImportTool::ByDocument);
    EXPECT_FALSE(tool->importImage().isNull());
    EXPECT_EQ(tool->previewRect(), QRect(0, 0, 10, 10));
    EXPECT_EQ(document->layersCount(), 1);

    tool->deactivate();
    EXPECT_EQ(document->layersCount(), 2);
    EXPECT_TRUE(tool->importImage().isNull());
    EXPECT_TRUE(tool->isAskingForFile());

    // Nothing pending: deactivating adds nothing.
    tool->manualActivate();
    tool->deactivate();
    EXPECT_EQ(document->layersCount(), 2);
}

TEST_F(ImportToolTest, ASecondActivationFromCodeDoesNothing)
{
    QSignalSpy activated(tool.get(), &Tool::activated);
    tool->manualActivate();
    tool->manualActivate();
    EXPECT_EQ(activated.count(), 1);
    EXPECT_FALSE(tool->isAskingForFile());
    tool->deactivate();
    EXPECT_TRUE(tool->isAskingForFile());
}

TEST_F(ImportToolTest, ARequestDuringAnImportIsRefused)
{
    KHDocument *document = makeDocument(4, QSize(40, 40), 1);
    startHistory();
    const QString first = writePicture(path("first.png"), filled(QSize(10, 10), Qt::blue));
    const QString second = writePicture(path("second.png"), filled(QSize(12, 12), Qt::red));
    // Delivered by the event loop passes the import lets through.
    QMetaObject::invokeMethod(
        tool.get(), [this, second] { tool->processDrop(second); }, Qt::QueuedConnection);
    tool->processDrop(first, ImportTool::ByDocument);
    QCoreApplication::processEvents();

    EXPECT_EQ(document->layersCount(), 2);
    const QImage added = document->layer(1).toImage();
    EXPECT_EQ(added.pixelColor(9, 9), QColor(Qt::blue));
    EXPECT_EQ(added.pixel(11, 11), 0u);
    EXPECT_FALSE(tool->isImporting());
    // Once the first has ended, the next one imports.
    tool->processDrop(second, ImportTool::ByDocument);
    EXPECT_EQ(document->layersCount(), 3);
}

TEST_F(ImportToolTest, AFileThatDoesNotReadIsToldAndAddsNothing)
{
    KHDocument *document = makeDocument(5, QSize(40, 40), 1);
    startHistory();
    const QString text = writeText(path("readme.png"), "just words");
    tool->processDrop(text, ImportTool::ByDocument);
    EXPECT_EQ(document->layersCount(), 1);
    // No empty step either.
    EXPECT_EQ(stack.count(), 1);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().title, QStringLiteral("Import Error"));
    EXPECT_TRUE(prompts.asked.first().text.contains(QStringLiteral("readme.png")));
    EXPECT_TRUE(prompts.asked.first().text.contains(QStringLiteral("known format")))
        << prompts.asked.first().text.toStdString();
    EXPECT_FALSE(tool->isActive());
}

TEST_F(ImportToolTest, TheActionAsksForAFileAndRemembersItsFolder)
{
    const QString file = writePicture(path("chosen.png"), filled(QSize(4, 4), Qt::red));
    ActingPrompts answers;
    answers.chooseFile(QString());
    answers.chooseFile(file);
    QSignalSpy requests(tool.get(), &ImportTool::importRequest);

    // Cancelled: nothing remembered or asked for, the tool stays active.
    tool->toolActions().first().second->trigger();
    ASSERT_EQ(answers.prompts.size(), 1);
    EXPECT_EQ(answers.prompts.first().kind, OVPrompt::OpenFile);
    EXPECT_EQ(answers.prompts.first().title, QStringLiteral("Open File"));
    EXPECT_EQ(answers.prompts.first().folder, QDir::homePath());
    EXPECT_EQ(answers.prompts.first().filter, tool->openFilter());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(tool->isActiveTool());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("image_file_path")));
    tool->deactivate();

    tool->toolActions().first().second->trigger();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.first().first().toString(), file);
    EXPECT_EQ(QSettings().value(QStringLiteral("image_file_path")).toString(), folder.path());
    EXPECT_EQ(tool->toolActions().first().first, 0x200010u);
    EXPECT_EQ(tool->toolActions().first().second->text(), QStringLiteral("Import..."));
}

TEST_F(ImportToolTest, AnImportIntoADocumentOfNoSizeAddsNothing)
{
    // As the empty document shown while no texture is edited.
    KHDocument *document = makeDocument(6, QSize(0, 0), 1);
    startHistory();
    const QString file = writePicture(path("red.png"), filled(QSize(16, 8), Qt::red));
    tool->processDrop(file, ImportTool::ByDocument);
    EXPECT_EQ(document->layersCount(), 1);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(tool->isActive());
}
