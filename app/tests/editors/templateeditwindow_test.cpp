// The project browser's "Template" page in template mode over the starter library of a fresh
// storage root: the description editor shows the chosen template, a rename reaches the object
// browser's row with the unsaved mark through the main window, and a save writes the file and
// turns the mark into "C", while a save the store refuses shows its message through the window's
// prompts and keeps the mark. A picture of the page (templateDescription.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "projectbrowsertestaccess.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString chairUuid = QStringLiteral("{ab4318ed-236e-43c4-ab44-4ed961166802}");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TemplatePage : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }

    // Template mode with the chair chosen in the object browser.
    void showChair()
    {
        QToolButton *tButton = nullptr;
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (button->text() == QLatin1String("T"))
                tButton = button;
        }
        ASSERT_NE(tButton, nullptr);
        tButton->click();
        runPendingEvents();
        chair = window->core->templateContainer()->getObjectTemplateFromUuid(chairUuid);
        ASSERT_NE(chair, nullptr);
        emit window->objectBrowser->templateHasBeenSelected(chair);
        runPendingEvents();
        browser = window->projectBrowser;
        ASSERT_NE(browser, nullptr);
        editor = OVProjectBrowserTestAccess::templateEdit(*browser);
        ASSERT_NE(editor, nullptr);
    }

    QTreeWidgetItem *browserRow() const
    {
        QTreeWidget *tree = window->objectBrowser->objectBrowserTreeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == chairUuid)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    LTTemplate *chair = nullptr;
    OVProjectBrowser *browser = nullptr;
    OVTemplateEdit *editor = nullptr;
};

TEST_F(TemplatePage, ShowsTheChosenTemplateAndItsSavesReachTheObjectBrowser)
{
    showChair();
    ASSERT_FALSE(HasFatalFailure());
    Ui::OVProjectBrowser *form = OVProjectBrowserTestAccess::form(*browser);
    const int templateTab = form->tabWidget->indexOf(form->templateTabPage);
    ASSERT_GE(templateTab, 0);
    EXPECT_EQ(form->tabWidget->tabText(templateTab), QStringLiteral("Template"));
    // The template tree shows the chosen template's object.
    ASSERT_NE(chair->objectInstance()->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(chair->objectInstance()->projectBrowserTreeWidgetItem()->treeWidget(),
        form->templateTreeWidget);
    EXPECT_EQ(editor->selectedObject(), chair->objectInstance());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->nameEdit()->text(), chair->name());
    EXPECT_FALSE(editor->saveButton()->isEnabled());

    QTreeWidgetItem *row = browserRow();
    ASSERT_NE(row, nullptr);
    editor->nameEdit()->setText(QStringLiteral("Garden Chair"));
    emit editor->nameEdit()->editingFinished();
    EXPECT_EQ(chair->name(), QStringLiteral("Garden Chair"));
    EXPECT_EQ(chair->objectInstance()->name(), QStringLiteral("Garden Chair"));
    EXPECT_EQ(row->text(0), QStringLiteral("Garden Chair"));
    EXPECT_EQ(row->text(OVObjectBrowser::StatusColumn), QStringLiteral("U"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    editor->saveButton()->click();
    runPendingEvents();
    const QString file = WindowTestEnvironment::storageRoot()
        + QStringLiteral("/templates/objects_v2/") + chairUuid;
    // The starter file now holds the new name (texts are stored as Base64).
    EXPECT_TRUE(
        contentOf(file).contains(LTTemplate::toBase64(QStringLiteral("Garden Chair")).toLatin1()))
        << qPrintable(file);
    EXPECT_TRUE(OVLocalChanges::has(chairUuid));
    EXPECT_FALSE(chair->hasUnsavedChanges());
    EXPECT_EQ(row->text(OVObjectBrowser::StatusColumn), QStringLiteral("C"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());

    // Back in project mode the page is gone and an object that is no template shows nothing.
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->text() == QLatin1String("P"))
            button->click();
    }
    runPendingEvents();
    EXPECT_LT(form->tabWidget->indexOf(form->templateTabPage), 0);
}

// The store's refusal reaches the user through the window's prompts; the template stays marked
// in the browser and in the editor.
TEST_F(TemplatePage, RefusedSaveShowsTheStoresMessageAndKeepsTheMark)
{
    showChair();
    ASSERT_FALSE(HasFatalFailure());
    QTreeWidgetItem *row = browserRow();
    ASSERT_NE(row, nullptr);
    const QString file = WindowTestEnvironment::storageRoot()
        + QStringLiteral("/templates/objects_v2/") + chairUuid;
    const QByteArray before = contentOf(file);
    ASSERT_FALSE(before.isEmpty());
    editor->nameEdit()->setText(QString());
    emit editor->nameEdit()->editingFinished();
    ASSERT_TRUE(editor->saveButton()->isEnabled());

    prompts->pressButton(QMessageBox::Ok);
    editor->saveButton()->click();
    runPendingEvents();
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &shown = prompts->prompts().first();
    EXPECT_EQ(shown.kind, OVPrompt::Message);
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.text,
        QStringLiteral("The template has an empty name.\n\nPlease assign a name to the template "
                       "first."));
    // The starter file stays as it was installed.
    EXPECT_EQ(contentOf(file), before);
    EXPECT_FALSE(OVLocalChanges::has(chairUuid));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(row->text(OVObjectBrowser::StatusColumn), QStringLiteral("U"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(TemplatePage, StoresAPictureOfThePage)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    showChair();
    ASSERT_FALSE(HasFatalFailure());
    // The side panel shows the project browser through its first selector.
    QAbstractButton *first = window->settingsSelectorGroup->buttons().first();
    ASSERT_NE(first, nullptr);
    first->click();
    editor->nameEdit()->setText(QStringLiteral("Garden Chair"));
    emit editor->nameEdit()->editingFinished();
    window->resize(1600, 900);
    runPendingEvents();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("templateDescription.png"))));
}

} // namespace
