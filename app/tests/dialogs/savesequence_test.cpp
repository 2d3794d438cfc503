// The image sequence dialog, opened as the user opens it: by triggering the main window's action
// "Render Sequence..." (in no menu), which runs it modally through the prompts. A driver answers
// the dialog prompt in place of the user: it shows the dialog, runs the case's steps on it and
// closes it. The frames are renders of the small scene (a sphere before the camera) at tiny sizes
// into files under a temporary folder. A picture of the dialog after a short sequence
// (savesequence.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovsavesequence.h"
#include "ui_ovsavesequence.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Upper bound of every wait for a sequence; one that needs longer has hung.
constexpr int RenderWaitMs = 60000;

template<typename Predicate>
bool processEventsUntil(Predicate done, int limitMs = RenderWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Answers the sequence dialog's prompt by running the case's steps on the shown dialog; every
// other prompt (the directory question of "Locate...") goes to the fixture's scripted prompts.
class SequenceDialogUser : public OVPromptResponder
{
public:
    explicit SequenceDialogUser(std::function<void(OVSaveSequence *)> steps)
        : m_steps(std::move(steps))
        , m_previous(OVUserPrompts::setResponder(this))
    { }
    ~SequenceDialogUser() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.kind != OVPrompt::Dialog)
            return m_previous->answer(prompt);
        OVPromptAnswer answer;
        answer.dialogResult = QDialog::Rejected;
        auto *dialog = qobject_cast<OVSaveSequence *>(prompt.dialog);
        if (!dialog) {
            ADD_FAILURE() << "a dialog that is not the sequence dialog";
            return answer;
        }
        ++opened;
        dialog->show();
        m_steps(dialog);
        dialog->hide();
        return answer;
    }

    int opened = 0;

private:
    std::function<void(OVSaveSequence *)> m_steps;
    OVPromptResponder *m_previous;
};

class SaveSequenceTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        buildWindow();
        OVCore &core = *window->core;
        CoreTest::addPlainMaterial(CoreTest::makeSmallScene(core));
        core.initCamera(true);
        ASSERT_NE(core.camera(), nullptr);
        CoreTest::setCameraSize(core, 12, 8);
        CoreTest::setRenderQuality(core, 0);
    }
    void TearDown() override
    {
        if (window) {
            window->core->wait();
            runPendingEvents();
        }
        WindowTest::TearDown();
    }

    // Opens the dialog through the action and runs steps on it while it is open.
    void openDialog(const std::function<void(OVSaveSequence *)> &steps)
    {
        SequenceDialogUser user(steps);
        window->ui.actionSaveSequence->trigger();
        EXPECT_EQ(user.opened, 1) << "the action did not run the dialog";
    }

    // Sets the fields as the user would leave them and clicks "Render".
    static void startSequence(
        OVSaveSequence *dialog, const QString &directory, const QString &fileName, int from, int to)
    {
        Ui_OVSaveSequence *form = dialog->form();
        form->directoryEdit->setText(directory);
        form->fileNameEdit->setText(fileName);
        form->fromSpinBox->setValue(from);
        form->toSpinBox->setValue(to);
        form->renderButton->click();
    }

    static bool waitUntilIdle(OVSaveSequence *dialog)
    {
        return processEventsUntil([dialog] { return !dialog->isRendering(); });
    }

    static QStringList itemTexts(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    QStringList filesInFolder() const
    {
        return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    }

    int currentFrame() const
    {
        return window->core->tracer()->graph()->paramContainer()->currentFrame();
    }

    QTemporaryDir folder;
};

// --- The form --------------------------------------------------------------------------------

TEST_F(SaveSequenceTest, TheActionOpensTheDialogWithItsFormAndDefaults)
{
    // The action is in no menu.
    EXPECT_EQ(window->ui.actionSaveSequence->text(), QStringLiteral("Render Sequence..."));
    for (const QMenu *menu : window->findChildren<QMenu *>())
        EXPECT_FALSE(menu->actions().contains(window->ui.actionSaveSequence))
            << menu->objectName().toStdString();

    openDialog([](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        EXPECT_EQ(dialog->objectName(), QStringLiteral("OVSaveSequence"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Render Image Sequence Dialog"));
        EXPECT_EQ(dialog->size(), QSize(672, 454));
        EXPECT_TRUE(dialog->isSizeGripEnabled());

        // The absolutely placed widgets, as the form places them.
        struct Placement
        {
            QWidget *widget;
            QRect geometry;
        };
        const Placement placements[] = {{form->directoryPushButton, QRect(428, 30, 90, 23)},
            {form->directoryEdit, QRect(122, 30, 297, 22)}, {form->label, QRect(50, 32, 62, 16)},
            {form->label_2, QRect(48, 68, 67, 16)}, {form->fileNameEdit, QRect(122, 64, 145, 22)},
            {form->label_4, QRect(28, 102, 86, 16)}, {form->fromSpinBox, QRect(124, 100, 40, 22)},
            {form->label_5, QRect(174, 104, 13, 16)}, {form->toSpinBox, QRect(198, 100, 40, 22)},
            {form->listWidget, QRect(22, 292, 623, 145)}, {form->line, QRect(30, 134, 597, 16)},
            {form->layoutWidget, QRect(26, 154, 605, 117)}};
        for (const Placement &placement : placements)
            EXPECT_EQ(placement.widget->geometry(), placement.geometry)
                << placement.widget->objectName().toStdString();

        EXPECT_EQ(form->directoryPushButton->text(), QStringLiteral("Locate..."));
        EXPECT_EQ(form->label_4->text(), QStringLiteral("Frame Range:"));
        EXPECT_EQ(form->renderingText->text(), QStringLiteral("Rendering frame "));
        EXPECT_EQ(form->label_3->text(), QStringLiteral("Frame Progress:"));
        EXPECT_EQ(form->label_6->text(), QStringLiteral("Sequence Progress:"));

        // Empty settings: the documents folder and "Sequence_".
        EXPECT_EQ(form->directoryEdit->text(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        EXPECT_EQ(form->fileNameEdit->text(), QStringLiteral("Sequence_"));

        // The scene's 100 frames, counted from 1, the whole range proposed.
        for (const QSpinBox *box : {form->fromSpinBox, form->toSpinBox}) {
            EXPECT_EQ(box->minimum(), 1);
            EXPECT_EQ(box->maximum(), 100);
            EXPECT_EQ(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
        }
        EXPECT_EQ(form->fromSpinBox->value(), 1);
        EXPECT_EQ(form->toSpinBox->value(), 100);

        // One row of 120 x 80 thumbnails.
        EXPECT_EQ(form->listWidget->viewMode(), QListView::IconMode);
        EXPECT_EQ(form->listWidget->iconSize(), QSize(120, 80));
        EXPECT_EQ(form->listWidget->spacing(), 5);
        EXPECT_FALSE(form->listWidget->isWrapping());

        // Idle.
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Render"));
        EXPECT_FALSE(form->renderingText->isVisible());
        EXPECT_FALSE(form->renderingLabel->isVisible());
        EXPECT_TRUE(form->directoryEdit->isEnabled());
        EXPECT_EQ(form->frameProgressBar->value(), 0);
        EXPECT_EQ(form->progressBar->value(), 0);
        EXPECT_EQ(form->frameProgressBar->maximum(), 100);
    });
}

TEST_F(SaveSequenceTest, FrameFilesAreNumberedByTheirPositionInTheRun)
{
    struct Case
    {
        const char *directory;
        const char *fileName;
        int number;
        const char *expected;
    };
    const Case cases[] = {
        // Five digits, padded with "0".
        {"/data/out", "Sequence_", 1, "/data/out/Sequence_00001.jpg"},
        {"/data/out", "Sequence_", 42, "/data/out/Sequence_00042.jpg"},
        {"/data/out", "Sequence_", 99999, "/data/out/Sequence_99999.jpg"},
        // Longer numbers keep every digit.
        {"/data/out", "Sequence_", 100000, "/data/out/Sequence_100000.jpg"},
        // A file name with a folder part lies below the directory; an absolute one ignores it.
        {"/data/out", "shots/take_", 3, "/data/out/shots/take_00003.jpg"},
        {"/data/out", "/elsewhere/take_", 3, "/elsewhere/take_00003.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OVSaveSequence::frameFilePath(
                      QString::fromLatin1(c.directory), QString::fromLatin1(c.fileName), c.number),
            QString::fromLatin1(c.expected))
            << c.fileName << " " << c.number;
}

// --- Sequences -------------------------------------------------------------------------------

TEST_F(SaveSequenceTest, OneFrameRangeWritesTheFirstNumberedFileAndEndsIdle)
{
    openDialog([this](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        startSequence(dialog, folder.path(), QStringLiteral("shot_"), 5, 5);

        // Rendering: the button cancels, the frame (counted from 1) shows, the directory and
        // the range are locked, the file name stays editable.
        EXPECT_TRUE(dialog->isRendering());
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(form->renderingLabel->isVisible());
        EXPECT_EQ(form->renderingLabel->text(), QStringLiteral("5"));
        EXPECT_FALSE(form->directoryEdit->isEnabled());
        EXPECT_FALSE(form->directoryPushButton->isEnabled());
        EXPECT_FALSE(form->fromSpinBox->isEnabled());
        EXPECT_FALSE(form->toSpinBox->isEnabled());
        EXPECT_TRUE(form->fileNameEdit->isEnabled());
        // Frame 5 is the scene's frame 4.
        EXPECT_EQ(currentFrame(), 4);

        ASSERT_TRUE(waitUntilIdle(dialog));
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Render"));
        EXPECT_FALSE(form->renderingLabel->isVisible());
        EXPECT_TRUE(form->directoryEdit->isEnabled());

        EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("shot_00001.jpg")});
        const QImage written(QDir(folder.path()).filePath(QStringLiteral("shot_00001.jpg")));
        EXPECT_EQ(written.size(), QSize(12, 8));

        ASSERT_EQ(form->listWidget->count(), 1);
        const QListWidgetItem *item = form->listWidget->item(0);
        EXPECT_EQ(item->text(), QStringLiteral("Frame 5"));
        EXPECT_EQ(item->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        EXPECT_EQ(item->textAlignment(), int(Qt::AlignHCenter | Qt::AlignBottom));
        EXPECT_FALSE(item->icon().isNull());
        EXPECT_TRUE(item->toolTip().isEmpty());
    });
}

TEST_F(SaveSequenceTest, ThreeFramesGiveThreeFilesFromOneAndTheSequenceBarCountsAndResets)
{
    openDialog([this](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        QSignalSpy bar(form->progressBar, &QProgressBar::valueChanged);
        startSequence(dialog, folder.path(), QStringLiteral("Sequence_"), 10, 12);
        // 12 - 10 + 1 frames.
        EXPECT_EQ(form->progressBar->maximum(), 3);
        ASSERT_TRUE(waitUntilIdle(dialog));

        EXPECT_EQ(filesInFolder(),
            (QStringList {QStringLiteral("Sequence_00001.jpg"),
                QStringLiteral("Sequence_00002.jpg"), QStringLiteral("Sequence_00003.jpg")}));
        EXPECT_EQ(itemTexts(form->listWidget),
            (QStringList {QStringLiteral("Frame 10"), QStringLiteral("Frame 11"),
                QStringLiteral("Frame 12")}));
        // The bar went 1, 2, 3 with the frames and back to 0 at the end.
        QList<int> values;
        for (const QList<QVariant> &change : bar)
            values.append(change.at(0).toInt());
        EXPECT_EQ(values, (QList<int> {1, 2, 3, 0}));
        // The scene stays at the last frame rendered (12, the scene's frame 11).
        EXPECT_EQ(currentFrame(), 11);

        // A second run starts its list afresh.
        startSequence(dialog, folder.path(), QStringLiteral("again_"), 1, 1);
        ASSERT_TRUE(waitUntilIdle(dialog));
        EXPECT_EQ(itemTexts(form->listWidget), QStringList {QStringLiteral("Frame 1")});
        EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("again_00001.jpg"))));
    });
}

TEST_F(SaveSequenceTest, ARangeFromAboveToDoesNothing)
{
    openDialog([this](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        startSequence(dialog, folder.path(), QStringLiteral("shot_"), 7, 3);
        EXPECT_FALSE(dialog->isRendering());
        EXPECT_FALSE(window->core->isRunning());
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Render"));
        runPendingEvents();
        EXPECT_EQ(form->listWidget->count(), 0);
        EXPECT_TRUE(filesInFolder().isEmpty());
    });
}

TEST_F(SaveSequenceTest, CancelStopsTheRunningFrameWhichIsNotSaved)
{
    // Large enough that the frame still renders when Cancel comes.
    CoreTest::setCameraSize(*window->core, 160, 120);
    openDialog([this](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        startSequence(dialog, folder.path(), QStringLiteral("shot_"), 1, 3);
        ASSERT_TRUE(dialog->isRendering());
        form->renderButton->click();
        EXPECT_FALSE(dialog->isRendering());

        // Idle once the core's thread has ended; nothing was saved or listed.
        ASSERT_TRUE(window->core->wait(RenderWaitMs));
        ASSERT_TRUE(processEventsUntil(
            [form] { return form->renderButton->text() == QStringLiteral("Render"); }));
        runPendingEvents();
        EXPECT_FALSE(window->core->isRunning());
        EXPECT_EQ(form->listWidget->count(), 0);
        EXPECT_TRUE(filesInFolder().isEmpty());
        EXPECT_TRUE(form->directoryEdit->isEnabled());
        EXPECT_EQ(form->progressBar->value(), 0);
    });
}

TEST_F(SaveSequenceTest, ClosingTheDialogDuringASequenceStopsIt)
{
    CoreTest::setCameraSize(*window->core, 160, 120);
    openDialog([this](OVSaveSequence *dialog) {
        startSequence(dialog, folder.path(), QStringLiteral("shot_"), 1, 3);
        ASSERT_TRUE(dialog->isRendering());
        // The user presses Escape; the dialog goes when the action's slot returns.
        dialog->reject();
    });
    // The core was stopped and waited for before the dialog went.
    EXPECT_FALSE(window->core->isRunning());
    runPendingEvents();
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(SaveSequenceTest, AFinalRenderOfTheWindowOnlyResetsTheBars)
{
    openDialog([this](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        form->directoryEdit->setText(folder.path());
        form->progressBar->setMaximum(3);
        form->progressBar->setValue(2);
        form->frameProgressBar->setValue(40);

        window->startRendering();
        ASSERT_TRUE(window->core->wait(RenderWaitMs));
        ASSERT_TRUE(processEventsUntil([form] { return form->progressBar->value() == 0; }));
        runPendingEvents();

        EXPECT_EQ(form->frameProgressBar->value(), 0);
        EXPECT_FALSE(dialog->isRendering());
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Render"));
        EXPECT_EQ(form->listWidget->count(), 0);
        EXPECT_TRUE(filesInFolder().isEmpty());
    });
}

TEST_F(SaveSequenceTest, AFolderThatCannotBeWrittenListsEveryFrameAsNotSaved)
{
    // A path below a regular file can never be a folder.
    QFile plain(QDir(folder.path()).filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString unwritable = QDir(folder.path()).filePath(QStringLiteral("plain.txt/frames"));

    openDialog([&](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        QSignalSpy bar(form->progressBar, &QProgressBar::valueChanged);
        startSequence(dialog, unwritable, QStringLiteral("shot_"), 2, 3);
        ASSERT_TRUE(waitUntilIdle(dialog));

        // Both frames counted and listed, each naming the file it could not write.
        EXPECT_EQ(itemTexts(form->listWidget),
            (QStringList {
                QStringLiteral("Frame 2 (not saved)"), QStringLiteral("Frame 3 (not saved)")}));
        ASSERT_EQ(form->listWidget->count(), 2);
        EXPECT_EQ(form->listWidget->item(0)->toolTip(),
            QDir::toNativeSeparators(unwritable + QStringLiteral("/shot_00001.jpg")));
        EXPECT_EQ(form->listWidget->item(1)->toolTip(),
            QDir::toNativeSeparators(unwritable + QStringLiteral("/shot_00002.jpg")));
        QList<int> values;
        for (const QList<QVariant> &change : bar)
            values.append(change.at(0).toInt());
        EXPECT_EQ(values, (QList<int> {1, 2, 0}));
        EXPECT_EQ(form->renderButton->text(), QStringLiteral("Render"));
    });
    EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("plain.txt")});
}

// --- Fields that persist ---------------------------------------------------------------------

TEST_F(SaveSequenceTest, LocateAndTheFieldsPersistAcrossOpenings)
{
    const QString chosen = QDir(folder.path()).filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    prompts->chooseFile(chosen);
    prompts->chooseFile(QString()); // the second "Locate..." is cancelled
    openDialog([&](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        form->directoryPushButton->click();
        ASSERT_EQ(prompts->prompts().size(), 1);
        const OVPrompt &question = prompts->prompts().at(0);
        EXPECT_EQ(question.kind, OVPrompt::Directory);
        EXPECT_EQ(question.title, QStringLiteral("Choose Export Directory"));
        EXPECT_EQ(question.folder, documents);
        EXPECT_FALSE(question.resolveSymlinks);
        EXPECT_EQ(form->directoryEdit->text(), chosen);

        form->directoryPushButton->click();
        EXPECT_EQ(prompts->prompts().at(1).folder, chosen);
        EXPECT_EQ(form->directoryEdit->text(), chosen);

        // Typed as the user types it.
        form->fileNameEdit->clear();
        QTest::keyClicks(form->fileNameEdit, QStringLiteral("take_"));
    });
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedSequenceLocation")).toString(), chosen);
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedSequenceFilename")).toString(),
        QStringLiteral("take_"));

    openDialog([&](OVSaveSequence *dialog) {
        Ui_OVSaveSequence *form = dialog->form();
        EXPECT_EQ(form->directoryEdit->text(), chosen);
        EXPECT_EQ(form->fileNameEdit->text(), QStringLiteral("take_"));
        // A typed directory is kept as well.
        form->directoryEdit->clear();
        QTest::keyClicks(form->directoryEdit, QStringLiteral("/typed"));
    });
    openDialog([&](OVSaveSequence *dialog) {
        EXPECT_EQ(dialog->form()->directoryEdit->text(), QStringLiteral("/typed"));
    });
}

// --- Picture -----------------------------------------------------------------------------------

TEST_F(SaveSequenceTest, StoresAPictureOfTheDialogAfterASequence)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    CoreTest::setCameraSize(*window->core, 120, 80);
    openDialog([&](OVSaveSequence *dialog) {
        startSequence(dialog, folder.path(), QStringLiteral("Sequence_"), 1, 4);
        ASSERT_TRUE(waitUntilIdle(dialog));
        runPendingEvents();
        const QImage picture = dialog->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("savesequence.png"))));
    });
}

} // namespace
