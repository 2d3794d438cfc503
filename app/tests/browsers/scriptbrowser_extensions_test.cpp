// The language extensions tab of the script browser over the starter extensions of a fresh
// storage folder, with temporary settings and recorded prompts: listing, fields and marks,
// renaming, the filter, language patterns, adding, saving (also a save that fails), deleting
// (also elsewhere, while awaited, and after the browser went), and the database versions against
// the loopback web service (compare, revert, a reply that is no extension, failures, offline).

#include "../scripting/starterscripts.h"
#include "webservicefixture.h"

#include "ovscriptbrowser.h"
#include "ui_ovscriptbrowser.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "recordingprompts.h"
#include "scriptconsent.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the extension tab of the script browser through its widgets and compares the tree rows
// with the extension objects in the engine, their files and their local-change keys. A case may
// arrange the engine first, then calls open(), and from there on reaches the tab through ui.
// Prompts go to a recorder that hands out queued replies, so no box waits for a user, and the
// extensions announced by the browser are collected for comparison. The derived web fixture puts a
// loopback service behind the same steps; replies then arrive through the event loop, and its
// cases wait until no request is awaited.
class ExtensionsTabTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        // The lambda captures this and runs when a prompt is raised, so a case can refill answers
        // at a later point and still have the new replies used.
        prompts.answerFor = [this](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            // A dialog is counted and gets a default reply without using up an entry of answers.
            // Message boxes and dialogs can therefore be mixed without shifting the queue.
            if (prompt.kind == OVPrompt::Dialog) {
                ++dialogs;
                if (auto *diff = qobject_cast<OVNLPExtensionDiffDialog *>(prompt.dialog))
                    diffTitle = diff->windowTitle();
                return reply;
            }
            // Replies are taken front first. With {Yes, Ok} queued, the first box gets Yes, the
            // second Ok, and a third falls back to Ok because the list is empty.
            reply.button = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
            return reply;
        };
        // A fatal failure in SetUp makes googletest skip the test body, so the cases can take
        // listed rows for granted unless they clear the engine themselves.
        ASSERT_GT(engine()->extensionCount(), 2) << "no starter extensions";
    }
    void TearDown() override
    {
        // The browser was given the core as a plain pointer and its rows are linked to the
        // engine's extensions, so it goes ahead of the base teardown.
        browser.reset();
        StarterScriptsTest::TearDown();
    }

    OVNLPExtensionEngine *engine() const { return core->nlpExtensionEngine(); }
    void open()
    {
        browser = std::make_unique<OVScriptBrowser>();
        // Connected ahead of setCore, so an announcement made while the list is first filled is
        // recorded too. The listing case relies on this when it compares the last announcement
        // with the shown extension.
        QObject::connect(browser.get(), &OVScriptBrowser::currentWDSGExtensionChanged,
            [this](OVNLPExtension *extension) { announced.append(extension); });
        browser->setCore(core.get());
        // The form belongs to the browser. After browser.reset() this pointer dangles, and so do
        // tree() and the helpers built on it.
        ui = browser->form();
        browser->activateTab(2);
    }
    QTreeWidget *tree() const { return ui->extensionTreeWidget; }
    // Returns the names in tree order. The filter hides rows instead of removing them, so without
    // visibleOnly the result is the same whether a filter is set or not.
    QStringList rowNames(bool visibleOnly = false) const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (!visibleOnly || !tree()->topLevelItem(i)->isHidden())
                names << tree()->topLevelItem(i)->text(0);
        }
        return names;
    }
    // The saved mark sits in the user data of column 2, while the text of that column shows the
    // change key as "C". The two change independently, so they are checked apart.
    static QString markOf(QTreeWidgetItem *row) { return row->data(2, Qt::UserRole).toString(); }
    // Reads the list widget and not the extension, so comparing the result with
    // supportedLanguage(false) shows that view and object agree.
    QStringList shownPatterns() const
    {
        QStringList patterns;
        for (int i = 0; i < ui->extensionListWidget->count(); ++i)
            patterns << ui->extensionListWidget->item(i)->text();
        return patterns;
    }
    // A listed extension (not written to a file) with these fields, made current.
    OVNLPExtension *addListed(const QString &name, OVNLPExtension::ExtensionType type,
        const QStringList &patterns = {}, const QString &uuid = QString())
    {
        auto *extension = uuid.isEmpty() ? new OVNLPExtension : new OVNLPExtension(uuid);
        extension->setName(name);
        extension->setType(type);
        extension->setSupportedLanguage(patterns);
        // Cleared after the setters, so a change mark seen later comes from the step a case is
        // testing.
        extension->setIsChanged(false);
        // The engine gets the extension before the browser hears of it. From here on the cases
        // remove it through the engine and do not delete it themselves.
        engine()->addExtension(extension);
        browser->extensionUpdated(extension);
        EXPECT_EQ(browser->currentExtension(), extension);
        return extension;
    }
    // Null has two meanings here: nothing was announced yet, or the last announcement was that no
    // extension is current.
    OVNLPExtension *lastAnnounced() const
    {
        return announced.isEmpty() ? nullptr : announced.last();
    }

    RecordingPrompts prompts;
    QList<QMessageBox::StandardButton> answers;
    int dialogs = 0;
    QString diffTitle;
    std::unique_ptr<OVScriptBrowser> browser;
    // Kept for comparing addresses. Some of these extensions are deleted during a case, so the
    // pointers must not be followed.
    QList<OVNLPExtension *> announced;
    Ui_OVScriptBrowser *ui = nullptr;
};

TEST_F(ExtensionsTabTest, ListsTheEngineSortedAndShowsTheFirstRow)
{
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), engine()->extensionCount());
    QStringList sorted = rowNames();
    // QString's less-than compares code units, not by locale, so capitals sort before lower-case
    // letters. The tree has to use that same order for this comparison to hold.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rowNames(), sorted);
    // The filter begins with an entry for no restriction, so a type stands at its enum value plus
    // one. The type combo box has no such entry and uses the enum value itself.
    EXPECT_EQ(ui->extensionFilterComboBox->count(), 8);
    EXPECT_EQ(ui->extensionFilterComboBox->itemText(0), QStringLiteral("All Extensions"));
    EXPECT_EQ(ui->extensionTypeComboBox->itemText(2), QStringLiteral("Distribution"));

    QTreeWidgetItem *first = tree()->topLevelItem(0);
    OVNLPExtension *shown = browser->currentExtension();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(browser->rowOfExtension(shown), first);
    EXPECT_EQ(first->text(1), OVNLPExtension::extensionTypeName(shown->type()));
    EXPECT_EQ(markOf(first), QStringLiteral("templatesaved"));
    EXPECT_EQ(first->text(2), QString());
    EXPECT_EQ(ui->extensionNameEdit->text(), shown->name());
    EXPECT_EQ(ui->extensionClassNameEdit->text(), shown->className());
    EXPECT_EQ(shownPatterns(), shown->supportedLanguage(false));
    EXPECT_EQ(lastAnnounced(), shown);
    // A starter extension is unchanged and has no change key. Save follows the change mark,
    // Compare and Revert follow the key, so the three are off.
    EXPECT_FALSE(browser->saveExtensionButton()->isEnabled());
    EXPECT_FALSE(browser->compareExtensionButton()->isEnabled());
    EXPECT_FALSE(browser->revertExtensionButton()->isEnabled());
    EXPECT_TRUE(ui->extensionNameEdit->isEnabled());

    // Alt+Tab's cycling walks this list too, wrapping to the first row.
    for (int i = 1; i < tree()->topLevelItemCount(); ++i)
        browser->cycle();
    // With n rows the loop takes n - 1 steps from row 0 and ends on the last row; one step more
    // has to wrap.
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(tree()->topLevelItemCount() - 1));
    browser->cycle();
    EXPECT_EQ(tree()->currentItem(), first);
}

// One extension goes through the fields in turn, so later expectations build on the earlier edits
// and the steps cannot be reordered freely.
TEST_F(ExtensionsTabTest, EditingTheFieldsWritesThemAndMarksTheExtension)
{
    open();
    // "on top of" occurs twice as a whole pattern and once inside a longer one. That lets the case
    // tell a replacement, which reaches the three patterns, from a removal, which takes one.
    OVNLPExtension *extension = addListed(QStringLiteral("old"), OVNLPExtension::NounNoun,
        {QStringLiteral("on top of"), QStringLiteral("(far) on top of [it|that]"),
            QStringLiteral("on top of")});
    QTreeWidgetItem *row = browser->rowOfExtension(extension);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(browser->saveExtensionButton()->isEnabled());

    ui->extensionNameEdit->setText(QStringLiteral("My Ext"));
    // setText does not send editingFinished; Qt sends it on Return or when the focus leaves.
    // Emitting it by hand makes the browser take over the typed name.
    emit ui->extensionNameEdit->editingFinished();
    // An edited name is stored in lower case and written back to the field: "My Ext" becomes "my
    // ext". The class name follows from the stored name, with the blank turned into an underscore.
    EXPECT_EQ(extension->name(), QStringLiteral("my ext"));
    EXPECT_EQ(ui->extensionNameEdit->text(), QStringLiteral("my ext"));
    EXPECT_EQ(row->text(0), QStringLiteral("my ext"));
    EXPECT_EQ(extension->className(), QStringLiteral("NLPExtension_my_ext"));
    EXPECT_EQ(ui->extensionClassNameEdit->text(), QStringLiteral("NLPExtension_my_ext"));
    EXPECT_TRUE(extension->isChanged());
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    EXPECT_TRUE(browser->saveExtensionButton()->isEnabled());

    // Leaving the version edit marks even without a change.
    browser->setCurrentExtensionIsChanged(false);
    emit ui->extensionVersionEdit->editingFinished();
    EXPECT_TRUE(extension->isChanged());

    // Unlike setText above, changing the index is enough, as the combo box sends its change signal
    // for programmatic changes as well.
    ui->extensionTypeComboBox->setCurrentIndex(OVNLPExtension::Direction);
    EXPECT_EQ(extension->type(), OVNLPExtension::Direction);
    EXPECT_EQ(row->text(1), QStringLiteral("Direction"));
    ui->extensionDescriptionEdit->setPlainText(QStringLiteral("what it does"));
    EXPECT_EQ(extension->description(), QStringLiteral("what it does"));

    // A language row edited in place replaces its old text inside every pattern.
    QListWidget *list = ui->extensionListWidget;
    list->setCurrentRow(0);
    list->item(0)->setText(QStringLiteral("atop"));
    // The edit of row 0 replaced "on top of" in the three patterns, so the middle one keeps its
    // optional parts and reads "(far) atop [it|that]".
    EXPECT_EQ(extension->supportedLanguage(false),
        (QStringList {QStringLiteral("atop"), QStringLiteral("(far) atop [it|that]"),
            QStringLiteral("atop")}));
    EXPECT_EQ(shownPatterns(), extension->supportedLanguage(false));
    // "+" adds "new text" without making it current; "-" removes the first equal pattern.
    const int before = list->currentRow();
    ui->extensionAddLanguageButton->click();
    EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral("new text"));
    EXPECT_EQ(list->currentRow(), before);
    EXPECT_EQ(extension->supportedLanguage(false).last(), QStringLiteral("new text"));
    // Row 2 holds the second "atop". The removal goes by text and takes the first match, pattern
    // 0, which leaves "(far) atop [it|that]", "atop" and "new text" in that order.
    list->setCurrentRow(2);
    ui->extensionRemoveLanguageButton->click();
    EXPECT_EQ(extension->supportedLanguage(false),
        (QStringList {QStringLiteral("(far) atop [it|that]"), QStringLiteral("atop"),
            QStringLiteral("new text")}));
    EXPECT_EQ(list->count(), 3);
}

TEST_F(ExtensionsTabTest, FilterByNameWithoutCaseAndByType)
{
    open();
    addListed(QStringLiteral("zz spread"), OVNLPExtension::Distribution);
    addListed(QStringLiteral("zz beside"), OVNLPExtension::NounNoun);
    const int all = tree()->topLevelItemCount();
    ui->extensionFilterEdit->setText(QStringLiteral("ZZ"));
    // The names come out sorted although "zz spread" was added first, and the upper-case filter
    // text still finds them.
    EXPECT_EQ(rowNames(true), (QStringList {"zz beside", "zz spread"}));
    ui->extensionFilterEdit->clear();
    ui->extensionFilterComboBox->setCurrentIndex(1 + OVNLPExtension::Distribution);
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree()->topLevelItem(i);
        // Checked in both directions: a row of another type must be hidden, and a row of this type
        // must be visible.
        EXPECT_EQ(row->isHidden(), row->text(1) != QStringLiteral("Distribution"))
            << row->text(0).toStdString();
    }
    // The loop would also pass if no row had the type, so this makes sure that there was a match.
    EXPECT_TRUE(rowNames(true).contains(QStringLiteral("zz spread")));
    ui->extensionFilterComboBox->setCurrentIndex(0);
    EXPECT_EQ(rowNames(true).size(), all);
}

TEST_F(ExtensionsTabTest, ANewExtensionIsUnsavedUntilSavedThenCarriesItsKey)
{
    open();
    const int count = engine()->extensionCount();
    browser->addExtensionButton()->click();
    OVNLPExtension *extension = browser->currentExtension();
    ASSERT_NE(extension, nullptr);
    ASSERT_EQ(engine()->extensionCount(), count + 1);
    // New extensions are appended, so the count taken before the click is the index of the new
    // one.
    EXPECT_EQ(engine()->extensionAt(count), extension);
    EXPECT_EQ(extension->name(), QStringLiteral("New Extension"));
    // Adding keeps the capitals of the name, whereas an edit of the name field stores it in lower
    // case.
    EXPECT_EQ(extension->className(), QStringLiteral("NLPExtension_New_Extension"));
    EXPECT_EQ(extension->version(), QStringLiteral("00.000"));
    QTreeWidgetItem *row = browser->rowOfExtension(extension);
    ASSERT_EQ(tree()->currentItem(), row);
    EXPECT_EQ(row->text(1), QStringLiteral("Noun...Noun"));
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    EXPECT_TRUE(browser->saveExtensionButton()->isEnabled());
    EXPECT_FALSE(browser->compareExtensionButton()->isEnabled());
    EXPECT_FALSE(browser->revertExtensionButton()->isEnabled());
    // The file is named by the bare uuid. Plain concatenation works because extensionFolder() ends
    // with a separator.
    const QString path = engine()->extensionFolder() + extension->uuid();
    EXPECT_FALSE(QFileInfo::exists(path));

    browser->saveExtensionButton()->click();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
    // Saving records a change key for the uuid. The key is shown as "C" and switches Compare and
    // Revert on; before the save there was none, so both were off.
    EXPECT_EQ(row->text(2), QStringLiteral("C"));
    EXPECT_TRUE(OVLocalChanges::has(extension->uuid()));
    EXPECT_FALSE(browser->saveExtensionButton()->isEnabled());
    EXPECT_TRUE(browser->compareExtensionButton()->isEnabled());
    EXPECT_TRUE(browser->revertExtensionButton()->isEnabled());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(ExtensionsTabTest, AFailedSaveWarnsAndKeepsMarkSaveAndKey)
{
    open();
    // An extension whose uuid names no file: the store refuses to write it.
    OVNLPExtension *extension = addListed(
        QStringLiteral("unwritable"), OVNLPExtension::NounNoun, {}, QStringLiteral("../x"));
    // addListed leaves the extension unchanged, so it is marked by hand to enable Save for the
    // click.
    browser->setCurrentExtensionIsChanged(true);
    browser->saveExtensionButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Save Extension"));
    EXPECT_EQ(prompts.asked[0].text,
        QStringLiteral("The extension \"unwritable\" could not be saved."));
    // A failed write must not look like a success: the flag, the mark and the button stay, so the
    // save can be tried again, and no key claims a stored local version.
    EXPECT_TRUE(extension->isChanged());
    EXPECT_EQ(markOf(browser->rowOfExtension(extension)), QStringLiteral("templatenotsaved"));
    EXPECT_TRUE(browser->saveExtensionButton()->isEnabled());
    EXPECT_FALSE(OVLocalChanges::has(extension->uuid()));
}

TEST_F(ExtensionsTabTest, RemoveAsksThenDeletesRowFileAndKey)
{
    open();
    browser->addExtensionButton()->click();
    OVNLPExtension *extension = browser->currentExtension();
    browser->saveExtensionButton()->click();
    // Copied while the extension still exists. After the confirmed deletion the pointer is dead,
    // and the checks go by uuid and path.
    const QString uuid = extension->uuid();
    const QString path = engine()->extensionFolder() + uuid;
    ASSERT_TRUE(QFileInfo::exists(path));
    const int rows = tree()->topLevelItemCount();

    answers = {QMessageBox::Cancel};
    browser->removeExtensionButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Extension Deletion"));
    EXPECT_EQ(prompts.asked[0].text,
        QStringLiteral("Really delete extension \"New Extension\" ?\nThe extension will be "
                       "permanently deleted."));
    EXPECT_EQ(prompts.asked[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(engine()->getExtensionFromUuid(uuid), extension);
    EXPECT_EQ(tree()->topLevelItemCount(), rows);

    answers = {QMessageBox::Yes};
    browser->removeExtensionButton()->click();
    EXPECT_EQ(engine()->getExtensionFromUuid(uuid), nullptr);
    EXPECT_EQ(tree()->topLevelItemCount(), rows - 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    // A neighbouring row is shown.
    ASSERT_NE(browser->currentExtension(), nullptr);
    EXPECT_EQ(browser->rowOfExtension(browser->currentExtension()), tree()->currentItem());
}

TEST_F(ExtensionsTabTest, DeletingTheLastExtensionDisablesTheFieldsAndClearsThePanel)
{
    // Emptied before the browser exists, so setCore meets an engine without extensions and must
    // leave the current extension null.
    engine()->clear();
    open();
    EXPECT_EQ(browser->currentExtension(), nullptr);
    browser->addExtensionButton()->click();
    ASSERT_NE(browser->currentExtension(), nullptr);
    answers = {QMessageBox::Yes};
    browser->removeExtensionButton()->click();
    EXPECT_EQ(engine()->extensionCount(), 0);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser->currentExtension(), nullptr);
    // The added extension was announced before, so a null here is a real announcement and not an
    // empty record.
    EXPECT_EQ(lastAnnounced(), nullptr);
    // The casts give the braced list a single element type; with the differing widget classes the
    // loop's type could not be deduced.
    for (QWidget *field : {static_cast<QWidget *>(ui->extensionNameEdit),
             static_cast<QWidget *>(ui->extensionListWidget),
             static_cast<QWidget *>(ui->extensionDescriptionEdit),
             static_cast<QWidget *>(browser->compareExtensionButton())})
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    // Never disabled.
    EXPECT_TRUE(ui->extensionVersionEdit->isEnabled());
    EXPECT_TRUE(browser->addExtensionButton()->isEnabled());
    // Remove and Upload stay enabled with nothing current. The scripts tab differs: there both are
    // disabled when the engine is empty.
    EXPECT_TRUE(browser->removeExtensionButton()->isEnabled());
    EXPECT_TRUE(browser->uploadExtensionButton()->isEnabled());
}

TEST_F(ExtensionsTabTest, ExtensionsLeavingElsewhereLoseTheirRowsAlsoAfterTheBrowserWent)
{
    open();
    OVNLPExtension *shown = addListed(QStringLiteral("going"), OVNLPExtension::NounNoun);
    QTreeWidgetItem *row = browser->rowOfExtension(shown);
    ASSERT_EQ(shown->treeWidgetItem(), row);
    const int rows = tree()->topLevelItemCount();
    // Deleted by the engine (as another editor does): the row goes, the extension is not shown.
    engine()->deleteExtension(shown);
    EXPECT_EQ(tree()->topLevelItemCount(), rows - 1);
    EXPECT_NE(browser->currentExtension(), shown);
    EXPECT_NE(lastAnnounced(), shown);

    // Taken out during a parse: the row goes at once, the object later.
    OVNLPExtension *parsed = addListed(QStringLiteral("parsed"), OVNLPExtension::NounNoun);
    engine()->beginParse();
    engine()->deleteExtension(parsed);
    EXPECT_EQ(browser->rowOfExtension(parsed), nullptr);
    // rows was counted with "going" listed. That extension and "parsed" have both left by now, so
    // the tree is one row below the count again.
    EXPECT_EQ(tree()->topLevelItemCount(), rows - 1);
    engine()->endParse();

    // The browser goes first; its rows go with it and no extension keeps a link to one.
    OVNLPExtension *kept = engine()->extensionAt(0);
    browser.reset();
    EXPECT_EQ(kept->treeWidgetItem(), nullptr);
    // Destroys the extensions with the browser already gone. A link left behind would lead to a
    // freed row here.
    engine()->clear();
}

// ---------------------------------------------------------------------------------------------
// Database versions

class ExtensionsTabWebTest : public ExtensionsTabTest
{
protected:
    void SetUp() override
    {
        // Started before the base setup builds the core, because the settings that point at the
        // service must be in place when the core's web utilities are made.
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        ExtensionsTabTest::SetUp();
    }
    void TearDown() override
    {
        // The browser may still await a reply, so it goes before the service. The base teardown
        // resets it again, which does nothing on an empty pointer.
        browser.reset();
        web.reset();
        ExtensionsTabTest::TearDown();
    }
    void publish(OVNLPExtension *local, const QString &version, const QByteArray &content)
    {
        // The record's version and the version inside the content are separate values. The cases
        // pass "02.000", which is also what fileOf writes, so the two agree.
        web->service.addRecord(QStringLiteral("nlp_extension"),
            QJsonObject {{"uuid", local->uuid()}, {"name", local->name()}, {"version", version},
                {"xml_content", QString::fromUtf8(content)}});
    }
    // The bytes of an extension file of that uuid, name and code, as the store writes it.
    QByteArray fileOf(const QString &uuid, const QString &name, const QString &code)
    {
        // A second engine over a temporary folder writes the file, so saving a copy with the same
        // uuid cannot overwrite the local one.
        QTemporaryDir folder;
        OVNLPExtensionEngine other(folder.path());
        OVNLPExtension copy(uuid);
        copy.setName(name);
        copy.setVersion(QStringLiteral("02.000"));
        copy.setCode(code);
        EXPECT_TRUE(other.saveExtensionToFile(&copy));
        QFile file(other.extensionFolder() + uuid);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A saved extension, shown with its key.
    OVNLPExtension *savedWithKey()
    {
        browser->addExtensionButton()->click();
        OVNLPExtension *extension = browser->currentExtension();
        // Set before the save, so the stored file holds this text and it can be told from the
        // published "// database".
        extension->setCode(QStringLiteral("// local code"));
        browser->saveExtensionButton()->click();
        EXPECT_TRUE(OVLocalChanges::has(extension->uuid()));
        return extension;
    }
    int downloads() const
    {
        return web->methodsOfTheCase().count(QStringLiteral("download_nlp_xml_content"));
    }
    // Replies arrive through the event loop, so cases poll this with waitFor and do not check
    // right after a click.
    bool idle() const
    {
        return browser->extensionAwaitingComparison().isEmpty()
            && browser->extensionAwaitingRevert().isEmpty();
    }

    std::unique_ptr<WebServiceFixture> web;
};

TEST_F(ExtensionsTabWebTest, CompareTwiceSendsOneRequestAndShowsTheDialog)
{
    open();
    OVNLPExtension *local = savedWithKey();
    publish(local, QStringLiteral("02.000"),
        fileOf(local->uuid(), QStringLiteral("new extension"), QStringLiteral("// database")));
    browser->compareExtensionButton()->click();
    browser->compareExtensionButton()->click();
    // The event loop has not run since the first click, so that comparison is still awaited. The
    // second Compare and this Revert are dropped, and the revert does not even ask.
    browser->revertExtensionButton()->click();
    EXPECT_TRUE(prompts.asked.isEmpty());
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(engine()->getExtensionFromUuid(local->uuid()), local);
    EXPECT_EQ(local->code(), QStringLiteral("// local code"));
    // With the first request finished a click counts again, and the downloads go from 1 to 2.
    browser->compareExtensionButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    EXPECT_EQ(downloads(), 2);
}

TEST_F(ExtensionsTabWebTest, RevertReplacesObjectAndRowAndDropsTheKey)
{
    open();
    OVNLPExtension *local = savedWithKey();
    const QString uuid = local->uuid();
    publish(local, QStringLiteral("02.000"),
        fileOf(uuid, QStringLiteral("database name"), QStringLiteral("// database")));
    const int rows = tree()->topLevelItemCount();

    answers = {QMessageBox::Cancel};
    browser->revertExtensionButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Revert Extension"));
    EXPECT_EQ(prompts.asked[0].text,
        QStringLiteral("Really revert extension \"New Extension\" ?\nAll local changes are "
                       "permanently lost."));
    // Checked without waiting: a cancelled question must not start a request in the first place.
    EXPECT_TRUE(idle());
    EXPECT_EQ(downloads(), 0);

    answers = {QMessageBox::Yes};
    browser->revertExtensionButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // Looked up again by uuid, because the revert replaces the object and the old pointer must not
    // be used after the wait.
    OVNLPExtension *reverted = engine()->getExtensionFromUuid(uuid);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->name(), QStringLiteral("database name"));
    EXPECT_EQ(reverted->code(), QStringLiteral("// database"));
    EXPECT_EQ(browser->currentExtension(), reverted);
    EXPECT_EQ(tree()->topLevelItemCount(), rows);
    QTreeWidgetItem *row = browser->rowOfExtension(reverted);
    ASSERT_EQ(tree()->currentItem(), row);
    EXPECT_EQ(row->text(0), QStringLiteral("database name"));
    EXPECT_EQ(row->text(2), QString());
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    // These are the cancelled question and the confirmed one; a successful revert adds no box of
    // its own.
    EXPECT_EQ(prompts.asked.size(), 2);
}

TEST_F(ExtensionsTabWebTest, ARevertWhoseReplyIsNoExtensionChangesNothing)
{
    open();
    OVNLPExtension *local = savedWithKey();
    const QString uuid = local->uuid();
    const QString path = engine()->extensionFolder() + uuid;
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    before.close();
    publish(local, QStringLiteral("02.000"), QByteArray("<html>Service unavailable</html>"));
    // Yes confirms the revert, Ok closes the warning that follows the unusable reply.
    answers = {QMessageBox::Yes, QMessageBox::Ok};
    browser->revertExtensionButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].title, QStringLiteral("Revert Extension"));
    EXPECT_EQ(prompts.asked[1].text,
        QStringLiteral("The database version of extension \"New Extension\" could not be "
                       "installed."));
    // The same address as before: the local object may be replaced once the reply has proved to be
    // an extension, not earlier.
    EXPECT_EQ(engine()->getExtensionFromUuid(uuid), local);
    EXPECT_EQ(local->code(), QStringLiteral("// local code"));
    EXPECT_TRUE(OVLocalChanges::has(uuid));
    EXPECT_EQ(browser->rowOfExtension(local)->text(2), QStringLiteral("C"));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
}

TEST_F(ExtensionsTabWebTest, AnExtensionDeletedWhileAwaitedIsNeverTouched)
{
    open();
    OVNLPExtension *local = savedWithKey();
    publish(local, QStringLiteral("02.000"),
        fileOf(local->uuid(), QStringLiteral("database"), QStringLiteral("// database")));
    browser->compareExtensionButton()->click();
    ASSERT_FALSE(idle());
    engine()->deleteExtension(local);
    // The deletion itself ends the wait, before events have run, although the reply may still be
    // on its way.
    EXPECT_TRUE(idle());
    // The result is left unchecked, as the request may or may not reach the service by now. The
    // second wait has a condition that stays false, so it just lets events run until its limit and
    // gives a late reply its chance.
    WebServiceFixture::waitFor([this] { return downloads() == 1; });
    WebServiceFixture::waitFor([] { return false; }, 100);
    EXPECT_EQ(dialogs, 0);
    // A database version with nothing listed for it: a status text, no box.
    OVNLPExtension *missing = addListed(QStringLiteral("unpublished"), OVNLPExtension::NounNoun);
    // The key is set by hand because this extension was not saved. Showing it again afterwards
    // lets Compare pick the key up.
    OVLocalChanges::mark(missing->uuid());
    browser->setCurrentExtension(missing);
    browser->compareExtensionButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(prompts.asked.isEmpty());
    ASSERT_FALSE(host.statusMessages.isEmpty());
    EXPECT_EQ(host.statusMessages.last().first,
        QStringLiteral("The online database holds no version of extension \"unpublished\"."));
    OVLocalChanges::forget(missing->uuid());
}

TEST_F(ExtensionsTabWebTest, OfflineNothingIsSentAndNothingAsked)
{
    web.reset();
    open();
    savedWithKey();
    // The buttons follow the change key, not the connection, so Compare is enabled even without a
    // service and the click itself has to do nothing.
    ASSERT_TRUE(browser->compareExtensionButton()->isEnabled());
    browser->compareExtensionButton()->click();
    browser->revertExtensionButton()->click();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(host.statusMessages.isEmpty());
}

} // namespace
