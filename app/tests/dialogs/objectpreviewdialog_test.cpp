// The object preview dialog over a hosted core whose store holds one sphere template, "Stool",
// with the adjectives red, "{material}" and "with {text} on it" and two interfaces (one installed
// extension, one missing): the rows, the adjective text and the sentence, the stored defaults,
// the rebuilds in the private core, the quick render with its progress, and the ends of the
// dialog while a render runs or the store deletes the template. The scene view is a GL widget
// on the test command's X display (skipped without one); renders are tiny, every wait bounded.

#include "ovobjectpreviewdialog.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovrenderview.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "itracer.h"
#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_graphutils.h"
#include "lton_ovnode.h"
#include "ltu_params_base.h"
#include "tracercallback.h"

#include "ovnlpextension.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QPixmap>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const StoolUuid = "{7b2e4c1d-3a5f-4b6c-9d8e-0f1a2b3c4d5e}";
const char *const StripesUuid = "{8c3f5d2e-4b6a-4c7d-8e9f-1a2b3c4d5e6f}";
const char *const MissingUuid = "{9d4a6e3f-5c7b-4d8e-9fa0-2b3c4d5e6f70}";
const QString textPhrase = QStringLiteral("with {text} on it");

class ObjectPreviewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(storage.isValid());
        CoreTest::writeSphereTemplateFile(
            storage.path(), QLatin1String(StoolUuid), QStringLiteral("Stool"));
        CoreTest::writeExtensionFile(storage.path(), QLatin1String(StripesUuid),
            QStringLiteral("Stripes"), QStringLiteral("Stripes"), OVNLPExtension::Interface,
            {QStringLiteral("with [red|blue] stripes")});
        core = std::make_unique<OVCore>(&host);
        OVTemplateContainer *store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        stool = store->getObjectTemplateFromUuid(QLatin1String(StoolUuid));
        if (!stool) {
            store->loadObjectTemplates();
            stool = store->getObjectTemplateFromUuid(QLatin1String(StoolUuid));
        }
        ASSERT_NE(stool, nullptr);
        for (const QString &name : {QStringLiteral("red"), QStringLiteral("{material}"), textPhrase})
            stool->addAdjective()->setName(name);
        stool->addInterface(QLatin1String(StripesUuid));
        stool->addInterface(QLatin1String(MissingUuid));
    }

    std::unique_ptr<OVObjectPreviewDialog> makeDialog()
    {
        return std::make_unique<OVObjectPreviewDialog>(nullptr, stool, core.get());
    }

    static QTreeWidgetItem *row(OVObjectPreviewDialog &dialog, const QString &phrase)
    {
        QTreeWidget *tree = dialog.form().treeWidget;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(1) == phrase)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }
    // A click in column 0, as the tree reports it.
    static void clickVisible(OVObjectPreviewDialog &dialog, const QString &phrase)
    {
        QTreeWidgetItem *item = row(dialog, phrase);
        ASSERT_NE(item, nullptr) << qPrintable(phrase);
        emit dialog.form().treeWidget->itemClicked(item, 0);
    }
    static void runPendingEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static QList<LTNGObject *> deletableObjects(OVCore *preview)
    {
        QList<LTNGObject *> objects;
        for (LTNGObject *object : preview->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        return objects;
    }
    static LTOVNodes::OVNode *camera(OVCore *preview)
    {
        return LTOVNodes::GraphUtils::findCamera(preview->tracer()->graph());
    }
    // Waits (bounded) until the preview core's render thread has ended and its finish was
    // handled.
    static bool waitForRenderEnd(OVObjectPreviewDialog &dialog)
    {
        // wait() returns once the thread has sent finished, which isRunning does not promise.
        QElapsedTimer timer;
        timer.start();
        bool ended = false;
        while (!ended && timer.elapsed() < 60000) {
            ended = dialog.previewCore()->wait(20);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        runPendingEvents();
        return ended;
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    LTTemplate *stool = nullptr;
};

TEST_F(ObjectPreviewDialogTest, RowsAreTheOwnAdjectivesAndThePhrasesOfInstalledInterfaces)
{
    auto dialog = makeDialog();
    QTreeWidget *tree = dialog->form().treeWidget;
    // red, the text phrase, then the two written-out stripe phrases; "{material}" and the
    // missing extension add nothing.
    const QStringList expected {QStringLiteral("red"), textPhrase,
        QStringLiteral("with red stripes"), QStringLiteral("with blue stripes")};
    QStringList phrases;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        phrases.append(tree->topLevelItem(i)->text(1));
    EXPECT_EQ(phrases, expected);

    QTreeWidgetItem *red = row(*dialog, QStringLiteral("red"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->text(2), QStringLiteral("-"));
    EXPECT_EQ(red->textAlignment(2), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_FALSE(red->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(red->toolTip(1), QStringLiteral("red"));
    QTreeWidgetItem *text = row(*dialog, textPhrase);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text(2).isEmpty());
    EXPECT_TRUE(text->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral(" "));
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Object Preview for \"Stool\""));

    // A double click in column 2 edits a placeholder row only.
    // (itemWidget answers the open editor of a cell too.)
    emit tree->itemDoubleClicked(red, 2);
    EXPECT_EQ(tree->itemWidget(red, 2), nullptr);
    emit tree->itemDoubleClicked(text, 1);
    EXPECT_EQ(tree->itemWidget(text, 1), nullptr);
    emit tree->itemDoubleClicked(text, 2);
    EXPECT_NE(tree->itemWidget(text, 2), nullptr);
}

TEST_F(ObjectPreviewDialogTest, AdjectiveTextFollowsRowOrderAndQuotesOnlyText)
{
    auto dialog = makeDialog();
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(dialog->dateField()->text(), year + QStringLiteral("AD"));
    EXPECT_EQ(dialog->timeField()->text(), QStringLiteral("2PM"));

    // Nothing visible: " with " is still written.
    EXPECT_EQ(dialog->sentence(),
        QStringLiteral("a %1 with . it is 2PM.  it is %2AD. ").arg(QLatin1String(StoolUuid), year));

    // Switched on in the other order: the text follows the rows.
    row(*dialog, textPhrase)->setText(2, QStringLiteral("abc"));
    clickVisible(*dialog, textPhrase);
    clickVisible(*dialog, QStringLiteral("red"));
    EXPECT_EQ(dialog->createAdjectiveText(nullptr), QStringLiteral("red, with \"abc\" on it"));
    EXPECT_EQ(dialog->sentence(),
        QStringLiteral("a %1 with red, with \"abc\" on it. it is 2PM.  it is %2AD. ")
            .arg(QLatin1String(StoolUuid), year));

    dialog->dateField()->clear();
    EXPECT_TRUE(dialog->sentence().endsWith(QStringLiteral("on it. it is 2PM. ")));

    // Placeholders other than "{text}" are replaced bare; a placeholder without a value adds
    // nothing.
    struct Case {
        const char *phrase;
        const char *value;
        const char *contribution;
    };
    const Case cases[] = {
        {"{float} meters high", "2", "2 meters high"},
        {"rotated by {float", "45", "rotated by 45"},
        {"named {text} and {text}", "x", "named \"x\" and \"x\""},
        {"sized {float}", "", ""},
    };
    for (const Case &c : cases) {
        const QString phrase = QString::fromUtf8(c.phrase);
        dialog->addAdjectiveItem(phrase);
        QTreeWidgetItem *item = row(*dialog, phrase);
        ASSERT_NE(item, nullptr);
        item->setText(2, QString::fromUtf8(c.value));
        clickVisible(*dialog, phrase);
        QStringList entries;
        const QString expected = QStringLiteral("red, with \"abc\" on it")
            + (*c.contribution ? QStringLiteral(", ") + QString::fromUtf8(c.contribution)
                               : QString());
        EXPECT_EQ(dialog->createAdjectiveText(&entries), expected) << c.phrase;
        clickVisible(*dialog, phrase);
    }
}

TEST_F(ObjectPreviewDialogTest, APlaceholderRowWaitsForItsValueBeforeRebuilding)
{
    auto dialog = makeDialog();
    runPendingEvents();
    QPointer<LTNGObject> first = dialog->currentObject();
    ASSERT_FALSE(first.isNull());

    clickVisible(*dialog, textPhrase);
    runPendingEvents();
    EXPECT_FALSE(first.isNull()) << "rebuilt without a value";
    EXPECT_TRUE(dialog->visibleAdjectives().contains(textPhrase));

    row(*dialog, textPhrase)->setText(2, QStringLiteral("abc"));
    runPendingEvents();
    EXPECT_TRUE(first.isNull()) << "the typed value did not rebuild";

    // The time field's editing-finished does not rebuild; the date field's does.
    QPointer<LTNGObject> second = dialog->currentObject();
    ASSERT_FALSE(second.isNull());
    emit dialog->timeField()->editingFinished();
    runPendingEvents();
    EXPECT_FALSE(second.isNull());
    emit dialog->dateField()->editingFinished();
    runPendingEvents();
    EXPECT_TRUE(second.isNull());
}

TEST_F(ObjectPreviewDialogTest, StoredDefaultsAreRestoredByTheNextDialog)
{
    const QString textKey = QStringLiteral("AdjectiveSettingsFor_") + QLatin1String(StoolUuid);
    const QString listKey
        = QStringLiteral("AdjectiveDefaultSettingsFor_") + QLatin1String(StoolUuid);
    {
        auto dialog = makeDialog();
        clickVisible(*dialog, QStringLiteral("red"));
        clickVisible(*dialog, textPhrase);
        row(*dialog, textPhrase)->setText(2, QStringLiteral("abc"));
        dialog->form().storeButton->click();
    }
    const QStringList entries {QStringLiteral("red"), QStringLiteral("with {text} on it::abc")};
    EXPECT_EQ(QSettings().value(textKey).toString(), QStringLiteral("red, with \"abc\" on it"));
    EXPECT_EQ(QSettings().value(listKey).toStringList(), entries);

    {
        auto dialog = makeDialog();
        EXPECT_EQ(dialog->visibleAdjectives(), QStringList({QStringLiteral("red"), textPhrase}));
        EXPECT_EQ(row(*dialog, textPhrase)->text(2), QStringLiteral("abc"));
        EXPECT_EQ(dialog->createAdjectiveText(nullptr), QStringLiteral("red, with \"abc\" on it"));
        // Nothing visible: an empty text, the list stays.
        clickVisible(*dialog, QStringLiteral("red"));
        clickVisible(*dialog, textPhrase);
        dialog->form().storeButton->click();
    }
    EXPECT_TRUE(QSettings().contains(textKey));
    EXPECT_EQ(QSettings().value(textKey).toString(), QString());
    EXPECT_EQ(QSettings().value(listKey).toStringList(), entries);

    // A phrase standing in two rows restores neither; an unknown one is skipped; a value after
    // a second "::" is cut there.
    stool->addAdjective()->setName(QStringLiteral("red"));
    QSettings().setValue(listKey,
        QStringList {QStringLiteral("red"), QStringLiteral("green"),
            QStringLiteral("with {text} on it::xyz::more")});
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->visibleAdjectives(), QStringList({textPhrase}));
    EXPECT_EQ(row(*dialog, textPhrase)->text(2), QStringLiteral("xyz"));
}

TEST_F(ObjectPreviewDialogTest, TheFirstRebuildRunsInTheEventLoopAndSelectsTheObject)
{
    auto dialog = makeDialog();
    OVCore *preview = dialog->previewCore();
    EXPECT_TRUE(deletableObjects(preview).isEmpty());
    runPendingEvents();
    const QList<LTNGObject *> objects = deletableObjects(preview);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(dialog->currentObject(), objects.first());
    EXPECT_EQ(preview->selectedObject(), objects.first());
    EXPECT_TRUE(dialog->form().statusLabel->isHidden());
    EXPECT_TRUE(dialog->form().treeWidget->isEnabled());
    // Not a scene: the camera keeps its angle.
    stool->setIconViewAngle(30.0f);
    const float angle = camera(preview)->paramContainer()->getFloatParam(QStringLiteral("viewAngle"));
    dialog->updateObject();
    EXPECT_FLOAT_EQ(
        camera(preview)->paramContainer()->getFloatParam(QStringLiteral("viewAngle")), angle);
    ASSERT_EQ(deletableObjects(preview).size(), 1);

    // A scene template with an icon camera moves the camera there.
    stool->setType(QStringLiteral("Scene Description"));
    stool->setIconPosition(VAZevir::Point(1.0f, 2.0f, 3.0f));
    dialog->updateObject();
    VAZevir::IParameterContainer *parameters = camera(preview)->paramContainer();
    EXPECT_NEAR(parameters->getFloatParam(QStringLiteral("viewAngle")), 30.0f, 1e-4);
    float position[3] = {0.0f, 0.0f, 0.0f};
    parameters->getFloatGroupParam(QStringLiteral("position"), position);
    EXPECT_NEAR(position[0], 1.0f, 1e-4);
    EXPECT_NEAR(position[1], 2.0f, 1e-4);
    EXPECT_NEAR(position[2], 3.0f, 1e-4);
}

TEST_F(ObjectPreviewDialogTest, QuickRenderAppliesTheSettingsAndCancelsBeforeClosing)
{
    auto dialog = makeDialog();
    runPendingEvents();
    OVCore *preview = dialog->previewCore();
    dialog->widthBox()->setValue(20000);
    EXPECT_EQ(dialog->widthBox()->value(), 10000);
    dialog->heightBox()->setValue(3);
    EXPECT_EQ(dialog->heightBox()->value(), 10);
    dialog->widthBox()->setValue(320);
    dialog->heightBox()->setValue(200);
    dialog->qualityBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog->qualityBox()->currentText(), QStringLiteral("Fast"));

    dialog->show();
    dialog->renderButton()->click();
    VAZevir::IParameterContainer *parameters = camera(preview)->paramContainer();
    EXPECT_EQ(parameters->getIntParam(QStringLiteral("pixWidth")), 320);
    EXPECT_EQ(parameters->getIntParam(QStringLiteral("pixHeight")), 200);
    EXPECT_EQ(CoreTest::renderQualityId(*preview), 1);
    // The thread is seen running at once: start() marks it so before it returns, and even the
    // scene update before the trace takes far longer than the lines up to the cancel below.
    ASSERT_TRUE(preview->isRunning());
    {
        EXPECT_EQ(preview->priority(), QThread::IdlePriority);
        for (QWidget *widget : std::initializer_list<QWidget *> {dialog->form().previewTab,
                 dialog->form().treeWidget, dialog->form().closeButton,
                 dialog->form().storeButton, dialog->qualityBox(), dialog->widthBox(),
                 dialog->heightBox(), dialog->timeField(), dialog->dateField()})
            EXPECT_FALSE(widget->isEnabled()) << qPrintable(widget->objectName());
        EXPECT_TRUE(dialog->renderButton()->isEnabled());
        EXPECT_EQ(dialog->renderButton()->toolTip(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog->form().statusLabel->text(), QStringLiteral("Rendering:"));

        // Progress reports reach the bar.
        for (int percent : {0, 50, 99}) {
            LTTracer::TraceStat stat;
            stat.percent = percent;
            dialog->renderCallback(&stat);
            EXPECT_EQ(dialog->form().statusProgressBar->value(), percent);
        }

        // Neither Close nor the Escape key ends the dialog while it renders.
        dialog->form().closeButton->setEnabled(true);
        dialog->form().closeButton->click();
        EXPECT_TRUE(dialog->isVisible());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &escape);
        EXPECT_TRUE(dialog->isVisible());

        // A rebuild meanwhile is dropped.
        QPointer<LTNGObject> object = dialog->currentObject();
        dialog->updateObject();
        EXPECT_FALSE(object.isNull());

        dialog->renderButton()->click();
        EXPECT_EQ(dialog->tracerCallback().rc(), -1);
    }
    ASSERT_TRUE(waitForRenderEnd(*dialog));
    EXPECT_EQ(dialog->renderButton()->toolTip(), QStringLiteral("Render Image"));
    EXPECT_TRUE(dialog->form().treeWidget->isEnabled());
    EXPECT_TRUE(dialog->form().closeButton->isEnabled());
    EXPECT_TRUE(dialog->form().statusProgressBar->isHidden());
    dialog->form().closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ObjectPreviewDialogTest, AFinishedRenderIsShownInTheRenderView)
{
    auto dialog = makeDialog();
    dialog->resize(1121, 608);
    dialog->show();
    runPendingEvents();
    dialog->widthBox()->setValue(160);
    dialog->heightBox()->setValue(100);
    dialog->qualityBox()->setCurrentIndex(0);
    dialog->form().tabWidget->setCurrentIndex(1);
    dialog->renderButton()->click();
    ASSERT_TRUE(waitForRenderEnd(*dialog));
    EXPECT_EQ(dialog->previewCore()->image()->size(), QSize(160, 100));
    // The view shows the finished image: the last progress report hands it over.
    EXPECT_EQ(dialog->form().renderView->image().size(), QSize(160, 100));
    EXPECT_TRUE(dialog->form().statusLabel->isHidden());

    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/object-preview-dialog.png")));
    }
}

TEST_F(ObjectPreviewDialogTest, DestroyingTheDialogDuringARenderWaitsForTheThread)
{
    auto dialog = makeDialog();
    runPendingEvents();
    dialog->widthBox()->setValue(400);
    dialog->heightBox()->setValue(300);
    dialog->qualityBox()->setCurrentIndex(2);
    QPointer<OVCore> preview = dialog->previewCore();
    dialog->renderButton()->click();
    // A rebuild queued now goes with the dialog.
    emit dialog->dateField()->editingFinished();
    dialog.reset();
    EXPECT_TRUE(preview.isNull());
    runPendingEvents();
}

TEST_F(ObjectPreviewDialogTest, TheDialogClosesWhenTheStoreDeletesItsTemplate)
{
    auto dialog = makeDialog();
    dialog->show();
    runPendingEvents();
    ASSERT_TRUE(dialog->isVisible());
    core->templateContainer()->deleteTemplate(stool, false);
    stool = nullptr;
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->previewedTemplate(), nullptr);
    // No rebuild reads the template after.
    dialog->updateObject();
    emit dialog->dateField()->editingFinished();
    runPendingEvents();
}

} // namespace

namespace {

TEST_F(ObjectPreviewDialogTest, ADeletedTemplateStopsARunningRenderAndTheDialogClosesAfterIt)
{
    auto dialog = makeDialog();
    dialog->show();
    runPendingEvents();
    dialog->widthBox()->setValue(400);
    dialog->heightBox()->setValue(300);
    dialog->renderButton()->click();
    ASSERT_TRUE(dialog->previewCore()->isRunning());
    core->templateContainer()->deleteTemplate(stool, false);
    stool = nullptr;
    EXPECT_EQ(dialog->previewedTemplate(), nullptr);
    EXPECT_EQ(dialog->tracerCallback().rc(), -1);
    ASSERT_TRUE(waitForRenderEnd(*dialog));
    EXPECT_FALSE(dialog->isVisible());
    // A render is not started again for the gone template.
    dialog->renderButton()->click();
    EXPECT_FALSE(dialog->previewCore()->isRunning());
}

} // namespace
