// The export tool and its dialog over a real layer manager, with scripted prompts: a one-layer
// document straight to the save prompt, the layer list and its ticks, the save filter, the
// remembered folder, the caller's own entry, the raw composite of ticked layers, the quality
// that reaches the writer, and the box of a failed export. The dialog on three layers is kept as
// paint_export_dialog.png when OVALDRA_SCREENSHOT_DIR is set.

#include "filestestsupport.h"
#include "layerstestsupport.h"
#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include "document/exporttool.h"
#include "document/exporttooldialog.h"
#include "ui_exporttooldialog.h"

#include <QAbstractItemModel>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace FilesTest;

namespace {

// Every test gets its own temporary folder, settings and tool, with the tool already joined to the
// fixture's layer manager.
class ExportToolTest : public LayersFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the tool is handed the manager as the base leaves it.
        LayersFixture::SetUp();
        tool.setLayerMgr(manager);
    }

    // Full path of a file in the temporary folder, which is deleted together with the fixture.
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A document of three 40 x 20 layers named "Ground", "Trees" and "Sky": red everywhere,
    // green on the left half, blue on the top rows.
    KHDocument *threeLayers()
    {
        KHDocument *document = makeDocument(7, QSize(40, 20), 3);
        const char *names[] = {"Ground", "Trees", "Sky"};
        for (int i = 0; i < 3; ++i)
            document->layer(i).setName(QString::fromLatin1(names[i]));
        // The areas overlap so that single pixels tell the layers apart: (30, 2) is blue over red,
        // (5, 10) green over red and (30, 10) red alone.
        paint(document, 0, QRect(0, 0, 40, 20), Qt::red);
        paint(document, 1, QRect(0, 0, 20, 20), Qt::green);
        paint(document, 2, QRect(0, 0, 40, 5), Qt::blue);
        return document;
    }

    // Reads the text the list displays, row by row, so the numbering in front of the names is
    // checked as well.
    static QStringList entriesOf(ExportToolDialog *dialog)
    {
        QStringList entries;
        QAbstractItemModel *model = dialog->form()->listView->model();
        for (int row = 0; row < model->rowCount(); ++row)
            entries << model->index(row, 0).data().toString();
        return entries;
    }

    // The save filter's entries expected from the adapter's table.
    static QStringList writableEntries()
    {
        QStringList entries;
        for (const GflAdapter::Format &format : GflAdapter().supportedFormats()) {
            // Formats that cannot be written are skipped, and psd is left out by name even if the
            // adapter calls it writable.
            if (format.writable && format.name != QStringLiteral("psd"))
                entries << QStringLiteral("%1 (*.%2)").arg(format.description, format.suffix);
        }
        return entries;
    }

    // Members are destroyed in reverse order, so the tool goes first, while the settings and the
    // folder still exist.
    QTemporaryDir folder;
    ScopedResources settings;
    ExportTool tool;
};

// Encodes in memory what an export should have written, so files can be compared byte for byte. A
// quality of -1 leaves the choice to the format.
QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A file that cannot be opened gives an empty array, so a missing export shows up as a failed
// comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ExportToolTest, AOneLayerDocumentGoesStraightToTheSavePromptAtTheDefaultQuality)
{
    KHDocument *document = makeDocument(1, QSize(24, 16), 1);
    paint(document, 0, QRect(0, 0, 24, 16), Qt::red);
    paint(document, 0, QRect(4, 4, 8, 8), Qt::yellow);
    ActingPrompts answers;
    // Answers are queued before the tool is activated, because the prompts are answered while
    // activate() is still running.
    answers.chooseFile(path("layer.jpg"));

    tool.activate();

    // Exactly one prompt: with a single layer there is nothing to tick, so the dialog is skipped.
    ASSERT_EQ(answers.prompts.size(), 1);
    const OVPrompt &asked = answers.prompts.first();
    EXPECT_EQ(asked.kind, OVPrompt::SaveFile);
    EXPECT_EQ(asked.title, QStringLiteral("Export Image"));
    EXPECT_EQ(asked.folder, QDir::homePath() + QStringLiteral("/untitled"));
    // Written by the suffix at the format's own default quality: the writer's bytes at -1.
    EXPECT_EQ(contents(path("layer.jpg")), encoded(document->layer(0).toImage(), "jpeg", -1));
    // The tool stays active after an export.
    EXPECT_TRUE(tool.isActive());
}

TEST_F(ExportToolTest, SeveralLayersAreListedTickedAndDeselectingAllSavesNothing)
{
    threeLayers();
    ActingPrompts answers;
    // Runs while the dialog is open. A failed ASSERT in here leaves only this function, not the
    // test.
    answers.finishDialog(QDialog::Accepted, [](const OVPrompt &prompt) {
        auto *dialog = qobject_cast<ExportToolDialog *>(prompt.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(entriesOf(dialog), QStringList({"0. Ground", "1. Trees", "2. Sky"}));
        // The ticked rows and the view's selection are separate records, so both are checked, here
        // and after deselecting.
        EXPECT_EQ(dialog->selectedRows(), QSet<int>({0, 1, 2}));
        EXPECT_EQ(dialog->form()->listView->selectionModel()->selectedRows().size(), 3);
        dialog->form()->btnDeselectAll->click();
        EXPECT_TRUE(dialog->selectedRows().isEmpty());
        EXPECT_TRUE(dialog->form()->listView->selectionModel()->selectedRows().isEmpty());
        // Accepting with nothing ticked is allowed; the export then ends without asking for a
        // file.
        dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    });

    tool.activate();

    // The dialog alone: no save prompt followed.
    ASSERT_EQ(answers.prompts.size(), 1);
    EXPECT_EQ(answers.prompts.first().kind, OVPrompt::Dialog);
}

TEST_F(ExportToolTest, TheCompositeStacksTheTickedLayersRawAndAClickTogglesOne)
{
    KHDocument *document = threeLayers();
    // Hidden and half transparent: still exported as painted.
    document->layer(2).setVisible(false);
    document->layer(2).setOpacity(0.5);
    // Built directly, without the tool or a prompt, so its methods can be called one at a time.
    ExportToolDialog dialog(document->layers(), nullptr);
    QImage merged = dialog.mergedImage();
    EXPECT_EQ(merged.size(), QSize(40, 20));
    EXPECT_EQ(merged.pixelColor(30, 2), QColor(Qt::blue));
    EXPECT_EQ(merged.pixelColor(5, 10), QColor(Qt::green));
    EXPECT_EQ(merged.pixelColor(30, 10), QColor(Qt::red));

    const QModelIndex sky = dialog.form()->listView->model()->index(2, 0);
    // Calls the slot as a click on row 2 would. The ticks go from {0, 1, 2} to {0, 1}, and at (30,
    // 2) the red ground shows where the sky was.
    dialog.clicked(sky);
    EXPECT_EQ(dialog.selectedRows(), QSet<int>({0, 1}));
    EXPECT_EQ(dialog.mergedImage().pixelColor(30, 2), QColor(Qt::red));
    dialog.clicked(sky);
    EXPECT_EQ(dialog.mergedImage().pixelColor(30, 2), QColor(Qt::blue));

    dialog.clearSelection();
    // Compares the raw value: 0 means fully transparent, where opaque black would be 0xff000000.
    // With no ticks the composite is empty, not black.
    EXPECT_EQ(dialog.mergedImage().pixel(30, 2), 0u);
    dialog.selectAll();
    EXPECT_EQ(dialog.selectedRows(), QSet<int>({0, 1, 2}));
    // The thumbnail is 128 pixels wide, in proportion.
    EXPECT_EQ(dialog.form()->lblPreview->pixmap(Qt::ReturnByValue).size(), QSize(128, 64));
}

TEST_F(ExportToolTest, TheFilterOffersEveryWritableFormatButPsdAndTheFolderIsRemembered)
{
    KHDocument *document = threeLayers();
    ExportToolDialog dialog(document->layers(), nullptr);
    ActingPrompts answers;
    // The answers are used in order: cancel (an empty name), save as kept.png, cancel again.
    answers.chooseFile(QString());
    answers.chooseFile(path("kept.png"));
    answers.chooseFile(QString());

    EXPECT_TRUE(dialog.saveImage(dialog.mergedImage(), QString(), QString()).isEmpty());
    const QStringList entries = answers.prompts.at(0).filter.split(QStringLiteral(";;"));
    EXPECT_EQ(entries, writableEntries());
    EXPECT_TRUE(entries.contains(QStringLiteral("pdf (*.pdf)")));
    // Searches the whole filter text, so psd may not turn up in a description either.
    EXPECT_FALSE(answers.prompts.at(0).filter.contains(QStringLiteral("psd")));
    // Cancelled: nothing remembered.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("image_file_path")));

    dialog.saveImage(dialog.mergedImage(), QString(), QString());
    EXPECT_TRUE(QFile::exists(path("kept.png")));
    // This prompt is cancelled too; it is opened only to see that it starts in the folder of the
    // file saved before.
    dialog.saveImage(dialog.mergedImage(), QString(), QString());
    EXPECT_EQ(answers.prompts.at(2).folder, folder.path() + QStringLiteral("/untitled"));
}

TEST_F(ExportToolTest, TheCallersOwnEntryComesFirstAndWritesNothing)
{
    KHDocument *document = threeLayers();
    const QString project = QStringLiteral("Drawing (*.khd)");
    ActingPrompts answers;
    // An answer may also carry the chosen filter entry, and that entry decides between the
    // caller's own format and an export.
    answers.chooseFile(path("drawing.khd"), project);
    answers.chooseFile(path("picture.bmp"), QStringLiteral("png (*.png)"));

    // For the caller's own entry the path is returned and writing is left to the caller. A
    // cancelled prompt and a finished export both return an empty string, so an empty result does
    // not tell them apart.
    EXPECT_EQ(tool.saveImage(document->layer(0).toImage(), project, QStringLiteral("/mine")),
        path("drawing.khd"));
    const OVPrompt &asked = answers.prompts.at(0);
    // Passing an entry of one's own also changes the title, and the name passed replaces
    // "/untitled".
    EXPECT_EQ(asked.title, QStringLiteral("Save Project"));
    EXPECT_EQ(asked.folder, QDir::homePath() + QStringLiteral("/mine"));
    EXPECT_EQ(asked.filter.split(QStringLiteral(";;")).first(), project);
    EXPECT_FALSE(QFile::exists(path("drawing.khd")));

    // Another entry writes in its format whatever the name says.
    EXPECT_TRUE(tool.saveImage(document->layer(0).toImage(), project, QString()).isEmpty());
    QImageReader reader(path("picture.bmp"));
    // Judges by the bytes, so that the bmp suffix has no say in the format reported.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("png"));
}

TEST_F(ExportToolTest, TheDialogsQualityReachesTheWriter)
{
    // Two layers, because a single one would skip the dialog and with it the quality setting.
    KHDocument *document = makeDocument(9, QSize(64, 64), 2);
    // Noise compresses badly, which makes the file size depend clearly on the quality.
    document->layerGroup(0)->toLayer()->update(noisy(QSize(64, 64)), QRect(0, 0, 64, 64));
    struct Case
    {
        int quality;
        const char *name;
    };
    const Case cases[] = {{20, "low.jpg"}, {100, "high.jpg"}};
    // Declared outside the callback because it is filled while the dialog is open and compared
    // after the export.
    QImage composite;
    for (const Case &c : cases) {
        ActingPrompts answers;
        answers.finishDialog(QDialog::Accepted, [&](const OVPrompt &prompt) {
            auto *dialog = qobject_cast<ExportToolDialog *>(prompt.dialog);
            ASSERT_NE(dialog, nullptr);
            // Moves the slider only; the value has to travel from there to the writer.
            dialog->form()->hsQuality->setValue(c.quality);
            composite = dialog->mergedImage();
            dialog->accept();
        });
        answers.chooseFile(path(QString::fromLatin1(c.name)), QStringLiteral("jpeg (*.jpeg)"));
        tool.activate();
        // Both answers were used, so the dialog and the save prompt really appeared.
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(
            contents(path(QString::fromLatin1(c.name))), encoded(composite, "jpeg", c.quality))
            << c.quality;
    }
    // Guards against a quality that is ignored throughout: 20 must give a smaller file than 100.
    EXPECT_LT(QFileInfo(path("low.jpg")).size(), QFileInfo(path("high.jpg")).size());
}

TEST_F(ExportToolTest, TheSliderAndTheSpinBoxFollowEachOther)
{
    ExportToolDialog dialog(threeLayers()->layers(), nullptr);
    QSlider *slider = dialog.form()->hsQuality;
    QSpinBox *spin = dialog.form()->spinBox;
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(spin->minimum(), 0);
    for (int value : {0, 37, 100}) {
        slider->setValue(value);
        EXPECT_EQ(spin->value(), value);
        // Goes back with a different number, for example 37 one way and 63 the other, because
        // setting an unchanged value emits no signal and would prove nothing.
        spin->setValue(100 - value);
        EXPECT_EQ(slider->value(), 100 - value);
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Image"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ExportToolDialog"));
}

TEST_F(ExportToolTest, AFailedExportTellsWhy)
{
    // One layer, so the save prompt comes first and no dialog has to be answered.
    KHDocument *document = makeDocument(3, QSize(8, 8), 1);
    paint(document, 0, QRect(0, 0, 8, 8), Qt::red);
    // A read-only folder; where permissions do not bind (as root), a folder that is a file.
    const QString readOnly = path("locked");
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString target = QDir(readOnly).filePath(QStringLiteral("out.png"));
    // Root may write despite the permissions, but no user can create a file below a path that is
    // itself a plain file.
    if (geteuid() == 0)
        target = QDir(writeText(path("plainfile"), "x")).filePath(QStringLiteral("out.png"));
    ActingPrompts answers;
    answers.chooseFile(target);
    // Answers the error box that follows the save prompt.
    answers.pressOk();

    tool.activate();

    ASSERT_EQ(answers.prompts.size(), 2);
    const OVPrompt &told = answers.prompts.at(1);
    EXPECT_EQ(told.kind, OVPrompt::Message);
    EXPECT_EQ(told.title, QStringLiteral("Export Error"));
    EXPECT_TRUE(told.text.contains(QStringLiteral("out.png")));
    // The text must be longer than the fixed sentence and the path together, with two characters
    // to spare, so a reason has to follow them.
    EXPECT_GT(told.text.size(),
        QStringLiteral("The picture could not be exported to ").size() + target.size() + 2)
        << told.text.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    QFile::setPermissions(
        readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ExportToolTest, WithoutADocumentNothingHappens)
{
    // Leaves the manager without a current document while the tool still has its manager.
    manager->editImage(-1);
    ActingPrompts answers;
    tool.activate();
    EXPECT_TRUE(tool.saveImage(QImage(), QString(), QString()).isEmpty());
    EXPECT_TRUE(answers.prompts.isEmpty());
    // The other way to have no document: this tool was never given a manager, and activating it
    // must open no prompt either.
    ExportTool withoutManager;
    withoutManager.activate();
    EXPECT_TRUE(answers.prompts.isEmpty());
}

TEST_F(ExportToolTest, PictureOfTheDialogOnThreeLayers)
{
    ScopedSkinValues skin;
    // A checkerboard of 8 x 8 squares: two lighter ones on the diagonal, the other two left in the
    // fill colour.
    QImage backdrop(16, 16, QImage::Format_RGB32);
    backdrop.fill(QColor(200, 200, 200));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            backdrop.setPixelColor(x, y, QColor(240, 240, 240));
            backdrop.setPixelColor(x + 8, y + 8, QColor(240, 240, 240));
        }
    skin.set(QStringLiteral("background"), QPixmap::fromImage(backdrop));
    KHDocument *document = threeLayers();
    ExportToolDialog dialog(document->layers(), nullptr);
    dialog.clicked(dialog.form()->listView->model()->index(1, 0));
    // The slot was called directly, without a mouse click on the view, so the view's selection is
    // changed by hand to match the ticks in the picture.
    dialog.form()->listView->selectionModel()->select(
        dialog.form()->listView->model()->index(1, 0), QItemSelectionModel::Deselect);
    dialog.show();
    // The window must be on screen and its pending events handled before it is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    const QImage shown = dialog.grab().toImage();
    const QByteArray shots = qgetenv("OVALDRA_SCREENSHOT_DIR");
    // Only the saving depends on the variable; the pixel checks below run either way.
    if (!shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        EXPECT_TRUE(shown.save(QDir(QString::fromLocal8Bit(shots))
                                   .filePath(QStringLiteral("paint_export_dialog.png"))));
    }
    // The thumbnail: the top rows blue, below them red (the green layer is not ticked), and the
    // backdrop shows nowhere the composite is opaque.
    const QImage thumbnail = dialog.form()->lblPreview->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(thumbnail.pixelColor(10, 3), QColor(Qt::blue));
    // The scale is 128 / 40 = 3.2, so (10, 40) falls near (3, 12) of the document, on the left
    // half where the green layer would show if it were still ticked.
    EXPECT_EQ(thumbnail.pixelColor(10, 40), QColor(Qt::red));
}
