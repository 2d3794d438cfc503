// The language editor's text browser (web items, local categories, examples, the browser file),
// the "Available Language" tab, the help window, the page switches and the event filter.
#include "languageeditortestsupport.h"
#include "nlpcancelsupport.h"

#include "nlpscenesupport.h"

#include "apiinteractor.h"

#include "filesizelimit.h"

#include "ovnlpbrowserfile.h"
#include "ovnlpinstancegraph.h"
#include "ovnlpprocessing.h"
#include "ovwordstagerenderdialog.h"
#include "ui_ovlanguageeditor.h"

#include "ovbuildertexttoscene.h"
#include "ovnlp.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltui_help.h"
#include "ltui_scripteditor.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include "ltn_nodegraph.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Category = OVNLPBrowserFile::Category;

// Gives column 0 of the direct children in tree order; deeper levels are not visited. The item is
// dereferenced unchecked, so it must not be null.
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

// A failed ASSERT returns from this helper only: the case is marked as failed, but its caller runs
// on. Truncating lets a case overwrite a longer file from an earlier pass.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that is missing or cannot be opened gives the same empty array as an empty one. A case
// that uses the result as its reference should first assert that it is not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The editor over an examples folder of the case's own (empty unless the case fills it).
class BrowserTest : public LanguageEditorTest::Fixture
{
protected:
    // The editor is not made here. The browser file and the examples are read when the editor is
    // made, so a case writes them first and then calls makeEditor itself.
    void SetUp() override
    {
        ASSERT_TRUE(examples.isValid());
        OVLanguageEditor::setExamplesFolder(examples.path());
    }
    // The examples folder is a static setting of the editor class and outlives the case, while the
    // temporary folder is deleted with the fixture. It is reset after the base teardown, so that
    // no later case is pointed at a deleted folder.
    void TearDown() override
    {
        Fixture::TearDown();
        OVLanguageEditor::setExamplesFolder(QString());
    }

    void writeExample(const QString &name, const QByteArray &content)
    {
        writeFile(examples.filePath(name), content);
    }
    QString browserFile() const { return storagePath() + QStringLiteral("/nlpbrowser.xml"); }
    void writeBrowserFile(const QList<Category> &categories)
    {
        writeFile(browserFile(), OVNLPBrowserFile::write(categories));
    }
    // The result of readFile is dropped, so callers see a failed read only through the list they
    // get. They index it with value(), which gives a default entry for a missing index where
    // operator[] would be invalid.
    QList<Category> readBrowserFile() const
    {
        QList<Category> categories;
        OVNLPBrowserFile::readFile(browserFile(), categories);
        return categories;
    }
    QTreeWidget *tree() const { return tools->browserTreeWidget; }
    QStringList topLevelTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            texts.append(tree()->topLevelItem(i)->text(0));
        return texts;
    }
    QTreeWidgetItem *topLevel(const QString &text) const
    {
        const QList<QTreeWidgetItem *> found = tree()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Adds a text through the title bar with the given title and text.
    void addText(const QString &title, const QString &text)
    {
        // The click runs the editor's own slot, which picks the target from the tree's current
        // item. Callers therefore select an item first and call this afterwards: selecting a text
        // loads its title and text and would overwrite what is set here.
        editor->titleEdit()->setText(title);
        editor->form()->languageEdit->setPlainText(text);
        editor->addToBrowserButton()->click();
    }
    // A web entry under group, as the dock makes them.
    QTreeWidgetItem *addWebEntry(QTreeWidgetItem *group)
    {
        // The tree item stores only a raw pointer, so the entry is owned by the fixture. Holding
        // it through unique_ptr keeps its address fixed when the vector grows. The id comes from
        // the size before the insertion: "1" for the first entry, "2" for the second.
        entries.push_back(std::make_unique<OVWordstageItem>(QString::number(entries.size() + 1)));
        auto *item = new QTreeWidgetItem(group);
        item->setText(0, QStringLiteral("web entry"));
        // The same role holds a QString on a local text and an entry pointer here; the type of the
        // stored value tells the two kinds apart.
        item->setData(0, Qt::UserRole, QVariant::fromValue(entries.back().get()));
        return item;
    }

    QTemporaryDir examples;
    std::vector<std::unique_ptr<OVWordstageItem>> entries;
};

TEST_F(BrowserTest, AFreshStartShowsTheWebRootExamplesAndLocal)
{
    // Name order is case-sensitive; "Alpha" comes before "Alpha.txt", which is left out for its
    // base name; hidden files, folders and files above 1 MiB are skipped.
    writeExample(QStringLiteral("beta.txt"), "b text");
    writeExample(QStringLiteral("Alpha.txt"), "second alpha");
    writeExample(QStringLiteral("Alpha"), "A chair.\n");
    writeExample(QStringLiteral("Zeta.txt"), "z \xc3\xbc text");
    writeExample(QStringLiteral(".hidden.txt"), "hidden");
    // The two sides of the size limit: 1048577 bytes are skipped, while exactly 1048576 bytes are
    // still listed as "Edge".
    writeExample(QStringLiteral("Big.txt"), QByteArray(1024 * 1024 + 1, 'x'));
    writeExample(QStringLiteral("Edge.txt"), QByteArray(1024 * 1024, 'y'));
    ASSERT_TRUE(QDir(examples.path()).mkdir(QStringLiteral("Folder")));
    makeEditor();

    EXPECT_TRUE(tree()->rootIsDecorated());
    EXPECT_EQ(topLevelTexts(),
        QStringList(
            {QStringLiteral("Wordstage"), QStringLiteral("Examples"), QStringLiteral("Local")}));
    EXPECT_EQ(editor->webRootItem(), tree()->topLevelItem(0));
    EXPECT_EQ(editor->examplesItem(), tree()->topLevelItem(1));
    EXPECT_EQ(editor->localItem(), tree()->topLevelItem(2));
    EXPECT_EQ(childTexts(editor->webRootItem()),
        QStringList({QStringLiteral("My Images"), QStringLiteral("Examples")}));
    EXPECT_EQ(editor->myImagesItem(), editor->webRootItem()->child(0));
    EXPECT_EQ(editor->webExamplesItem(), editor->webRootItem()->child(1));
    // The built-in categories have a fresh item's flags.
    EXPECT_EQ(editor->localItem()->flags(), QTreeWidgetItem().flags());
    // The comparison is with a default item, which is not editable. Categories that come from the
    // file or from the add button have explicit flags instead.
    EXPECT_EQ(editor->examplesItem()->flags(), QTreeWidgetItem().flags());
    EXPECT_EQ(editor->localItem()->childCount(), 0);

    QTreeWidgetItem *examplesItem = editor->examplesItem();
    // Capitals sort before small letters, so "Zeta" precedes "beta". "Alpha" appears once: the
    // file without a suffix comes first in name order and takes the name that "Alpha.txt" would
    // also get.
    ASSERT_EQ(childTexts(examplesItem),
        QStringList({QStringLiteral("Alpha"), QStringLiteral("Edge"), QStringLiteral("Zeta"),
            QStringLiteral("beta")}));
    // Example texts can be edited and dragged, but nothing can be dropped on them.
    EXPECT_EQ(examplesItem->child(0)->flags(),
        Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    EXPECT_TRUE(examplesItem->isExpanded());

    // Selecting an example loads its title and its text, read as UTF-8.
    tree()->setCurrentItem(examplesItem->child(2));
    EXPECT_EQ(editor->titleEdit()->text(), QStringLiteral("Zeta"));
    // The file holds the two bytes C3 BC for the one character U+00FC. Read as Latin-1, they would
    // appear as two characters and the comparison would fail.
    EXPECT_EQ(editor->form()->languageEdit->toPlainText(), QStringLiteral("z \u00fc text"));

    QToolButton *reload = tools->reloadImagesButton;
    EXPECT_EQ(reload->toolTip(), QStringLiteral("(Re)Download Images"));
    EXPECT_TRUE(tools->statusLabel->isHidden());
    // Nothing was written.
    EXPECT_FALSE(QFileInfo::exists(browserFile()));
}

TEST_F(BrowserTest, LoadedCategoriesComeFirstAndExamplesAddOnlyNewNames)
{
    writeExample(QStringLiteral("Alpha.txt"), "from the folder");
    writeExample(QStringLiteral("beta.txt"), "b text");
    // A renamed "Local" and an edited example: the first "Local" is the one that receives texts.
    writeBrowserFile({{QStringLiteral("Mine"), {{QStringLiteral("t"), QStringLiteral("mine")}}},
        {QStringLiteral("Examples"), {{QStringLiteral("Alpha"), QStringLiteral("edited")}}},
        {QStringLiteral("Local"), {{QStringLiteral("l1"), QStringLiteral("one")}}},
        {QStringLiteral("Local"), {{QStringLiteral("l2"), QStringLiteral("two")}}}});
    // The folder's "Alpha" must not replace the edited one from the file. Only names that the
    // category lacks are appended, here "beta", so a user's edit of an example outlasts a restart.
    makeEditor();

    EXPECT_EQ(topLevelTexts(),
        QStringList({QStringLiteral("Wordstage"), QStringLiteral("Mine"),
            QStringLiteral("Examples"), QStringLiteral("Local"), QStringLiteral("Local")}));
    EXPECT_EQ(editor->examplesItem(), tree()->topLevelItem(2));
    EXPECT_EQ(editor->localItem(), tree()->topLevelItem(3));
    // A category loaded from the file can be renamed and takes drops. This differs from the
    // "Local" of a fresh start, which has the flags of a default item.
    EXPECT_EQ(editor->localItem()->flags(),
        Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    EXPECT_EQ(childTexts(editor->examplesItem()),
        QStringList({QStringLiteral("Alpha"), QStringLiteral("beta")}));
    // Both sources have an "Alpha", so the name alone cannot tell which one was kept; the loaded
    // text does.
    tree()->setCurrentItem(editor->examplesItem()->child(0));
    EXPECT_EQ(editor->form()->languageEdit->toPlainText(), QStringLiteral("edited"));

    // Renaming "Local" in place and saving gives a new, empty "Local" at the end next time.
    destroyEditor();
    // The file is read only when an editor is made, so the old editor is destroyed first, the file
    // is replaced, and the next makeEditor sees the new content.
    writeBrowserFile({{QStringLiteral("Mine"), {{QStringLiteral("t"), QStringLiteral("mine")}}}});
    makeEditor();
    EXPECT_EQ(topLevelTexts(),
        QStringList({QStringLiteral("Wordstage"), QStringLiteral("Mine"),
            QStringLiteral("Examples"), QStringLiteral("Local")}));
    // The file has no "Examples" now, so the category is made again after the loaded ones and both
    // of its names come from the folder.
    EXPECT_EQ(childTexts(editor->examplesItem()),
        QStringList({QStringLiteral("Alpha"), QStringLiteral("beta")}));
}

TEST_F(BrowserTest, UnreadableBrowserFilesStartAsAFreshBrowser)
{
    // Three ways for a file to be refused: it does not parse at all, it ends inside an open
    // category, or it is well formed but too large. For the last one the padding alone is 16 MiB,
    // so the document in front of it takes the total over the limit. Blanks after the root element
    // are valid XML, which leaves the size as the only reason.
    const struct Case
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not XML", "not a document <<<"},
        {"truncated", "<!DOCTYPE NLPBrowser>\n<NLPBrowser>\n<category name=\"//5NAGkAbgBlAA==\">"},
        // Above 16 MiB: a valid document padded with blanks.
        {"oversized",
            OVNLPBrowserFile::write(
                {{QStringLiteral("Mine"), {{QStringLiteral("t"), QStringLiteral("x")}}}})
                + QByteArray(16 * 1024 * 1024, ' ')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(browserFile(), c.bytes);
        makeEditor();
        EXPECT_EQ(topLevelTexts(),
            QStringList({QStringLiteral("Wordstage"), QStringLiteral("Examples"),
                QStringLiteral("Local")}));
        // The fallback is silent: the user gets the default categories and no message about the
        // file.
        EXPECT_TRUE(prompts.asked.isEmpty());
        // Left alone until the next write, which keeps it beside the new file.
        EXPECT_EQ(readFile(browserFile()), c.bytes);
        // The add is what triggers the write. Up to here the bytes on disk are the ones the case
        // wrote; now they move to the ".unreadable" name and a readable file takes their place.
        tree()->setCurrentItem(editor->localItem());
        addText(QStringLiteral("new"), QStringLiteral("a chair"));
        EXPECT_EQ(readFile(browserFile() + QStringLiteral(".unreadable")), c.bytes);
        QList<OVNLPBrowserFile::Category> written;
        EXPECT_TRUE(OVNLPBrowserFile::readFile(browserFile(), written));
        destroyEditor();
        // Without this, the copy from one pass could be mistaken for the next pass's copy. The
        // browser file itself needs no removal, as writeFile truncates it.
        QFile::remove(browserFile() + QStringLiteral(".unreadable"));
    }
}

// The title is at most the first 30 characters of the text, and "..." follows even when nothing
// was cut: "a chair !" has 9 characters and still becomes "a chair !...". An empty text gives the
// dots alone, and a title that was typed in is taken unchanged.
TEST_F(BrowserTest, AnEmptyTitleIsMadeFromTheText)
{
    makeEditor();
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    const struct Case
    {
        QString title;
        QString text;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("a chair !"), QStringLiteral("a chair !...")},
        // 40 characters: the first 30 and "...".
        {QString(), forty, QStringLiteral("012345678901234567890123456789...")},
        {QString(), QString(), QStringLiteral("...")},
        {QStringLiteral("Mine"), forty, QStringLiteral("Mine")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each add leaves its new text current, so the target is selected again to start every
        // pass from the same state.
        tree()->setCurrentItem(editor->localItem());
        addText(c.title, c.text);
        QTreeWidgetItem *added = tree()->currentItem();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->parent(), editor->localItem());
        EXPECT_EQ(added->text(0), c.expected);
        // The full text is kept in the item's user role; only the title is shortened. For the
        // 40-character text all 40 characters must come back.
        EXPECT_EQ(added->data(0, Qt::UserRole).toString(), c.text);
        // The new item is current: its title and text are in the title bar and the editor.
        EXPECT_EQ(editor->titleEdit()->text(), c.expected);
        EXPECT_TRUE(editor->replaceInBrowserButton()->isEnabled());
    }
    // One row for each pass: the empty text is stored too, and no add replaces an earlier one.
    EXPECT_EQ(childTexts(editor->localItem()).size(), 4);
}

TEST_F(BrowserTest, TextsGoToTheCurrentCategoryAndWebItemsSendThemToLocal)
{
    makeEditor();
    // The button appends its category as the last top-level item, which is why the next line finds
    // it through the count.
    tools->addCategoryButton->click();
    QTreeWidgetItem *category = tree()->topLevelItem(tree()->topLevelItemCount() - 1);
    ASSERT_EQ(category->text(0), QStringLiteral("New Category"));
    EXPECT_EQ(category->flags(), Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Built by hand, not through the add button, so that the category already holds one text
    // before the first pass. That pass then has to store two items for it.
    auto *text = new QTreeWidgetItem(category);
    text->setText(0, QStringLiteral("a text"));
    text->setData(0, Qt::UserRole, QStringLiteral("a chair"));
    QTreeWidgetItem *myImage = addWebEntry(editor->myImagesItem());
    QTreeWidgetItem *webExample = addWebEntry(editor->webExamplesItem());

    const struct Case
    {
        const char *name;
        QTreeWidgetItem *current;
        QTreeWidgetItem *target;
    } cases[] = {
        {"a category", category, category},
        {"a text item", text, category},
        {"the examples category", editor->examplesItem(), editor->examplesItem()},
        {"no item", nullptr, editor->localItem()},
        {"the web root", editor->webRootItem(), editor->localItem()},
        {"my images", editor->myImagesItem(), editor->localItem()},
        {"the web examples", editor->webExamplesItem(), editor->localItem()},
        {"an entry of my images", myImage, editor->localItem()},
        {"an entry of the web examples", webExample, editor->localItem()},
    };
    // The passes share one browser, and the counts grow from pass to pass: "Local" is the target
    // six times. The expectations are therefore relative to the count taken at the start of each
    // pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tree()->setCurrentItem(c.current);
        const int before = c.target->childCount();
        addText(QStringLiteral("t"), QString::fromLatin1(c.name));
        ASSERT_EQ(c.target->childCount(), before + 1);
        // Texts are appended, so the count before the add is also the index of the new child. The
        // new text becomes current as well.
        EXPECT_EQ(tree()->currentItem(), c.target->child(before));
        // Every add writes the file.
        bool found = false;
        // Matching by name works because the written categories have different names here.
        // Comparing the stored count with the tree's count shows that the whole category was
        // written and not just the new text; the last stored text identifies this pass.
        for (const Category &stored : readBrowserFile()) {
            if (stored.name == c.target->text(0)) {
                found = stored.items.size() == c.target->childCount()
                    && stored.items.last().text == QString::fromLatin1(c.name);
            }
        }
        EXPECT_TRUE(found);
    }
    // Each web group still holds only the entry that this case put there, so no text was added
    // beside the entries.
    EXPECT_EQ(editor->myImagesItem()->childCount(), 1);
    EXPECT_EQ(editor->webExamplesItem()->childCount(), 1);
}

TEST_F(BrowserTest, TheFileRoundTripsWithBase64OfUtf16)
{
    makeEditor();
    // The title goes beyond Latin-1, and the text has a line break, quotes and markup. Written
    // plainly, these would need escaping, and an XML parser turns a literal line break in an
    // attribute into a blank; Base64 avoids both.
    const QString title = QStringLiteral("Tisch \u00fc \u65e5\u672c");
    const QString text = QStringLiteral("a chair next to a table.\n\"quoted\" <b>&amp;</b>");
    tree()->setCurrentItem(editor->localItem());
    addText(title, text);
    // A category without texts is not written; an empty name and title are.
    tools->addCategoryButton->click();
    // Two categories are added on purpose: the first stays empty and must be missing from the
    // file, the second loses its name and gets a text.
    tools->addCategoryButton->click();
    QTreeWidgetItem *unnamed = tree()->topLevelItem(tree()->topLevelItemCount() - 1);
    unnamed->setText(0, QString());
    tree()->setCurrentItem(unnamed);
    addText(QString(), QStringLiteral("x"));
    // Adding with an empty title stored the made-up title "x...". An item with a truly empty title
    // therefore has to be set by hand, followed by an explicit save.
    tree()->setCurrentItem(unnamed->child(0));
    editor->titleEdit()->clear();
    unnamed->child(0)->setText(0, QString());
    editor->saveBrowserToXML();

    const QByteArray bytes = readFile(browserFile());
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE NLPBrowser>\n<NLPBrowser>\n    <category "));
    EXPECT_FALSE(bytes.contains("Wordstage"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    const QDomNodeList categories = document.elementsByTagName(QStringLiteral("category"));
    // Four categories are in the tree besides the web root, but only "Local" and the unnamed one
    // hold a text. "Examples" and the remaining "New Category" are empty and left out.
    ASSERT_EQ(categories.count(), 2);
    const QDomElement local = categories.at(0).toElement();
    // "Local" as FF FE 4C 00 6F 00 63 00 61 00 6C 00 in Base64.
    EXPECT_EQ(local.attribute(QStringLiteral("name")), QStringLiteral("//5MAG8AYwBhAGwA"));
    const QDomElement item = local.firstChildElement(QStringLiteral("item"));
    const QByteArray titleBytes
        = QByteArray::fromBase64(item.attribute(QStringLiteral("name")).toLatin1());
    // The expected bytes are the mark FF FE followed by the title's UTF-16 units. The size counts
    // units of two bytes: 10 units here, so 20 bytes plus 2 for the mark. The mark's length is
    // given explicitly, and utf16() is in host order, so this expects a little-endian host.
    EXPECT_EQ(titleBytes,
        QByteArray("\xff\xfe", 2)
            + QByteArray(reinterpret_cast<const char *>(title.utf16()), title.size() * 2));
    EXPECT_EQ(LTTemplate::fromBase64(item.attribute(QStringLiteral("text"))), text);

    destroyEditor();
    makeEditor();
    // The loaded categories keep their order in the file, with "Local" before the unnamed one.
    // "Examples" was empty and not written, so it is made anew and comes last.
    EXPECT_EQ(topLevelTexts(),
        QStringList({QStringLiteral("Wordstage"), QStringLiteral("Local"), QString(),
            QStringLiteral("Examples")}));
    ASSERT_EQ(editor->localItem()->childCount(), 1);
    EXPECT_EQ(editor->localItem()->child(0)->text(0), title);
    EXPECT_EQ(editor->localItem()->child(0)->data(0, Qt::UserRole).toString(), text);
    QTreeWidgetItem *reloaded = tree()->topLevelItem(2);
    ASSERT_EQ(reloaded->childCount(), 1);
    // The empty title must stay empty on loading; a title is made from the text only when a text
    // is added.
    EXPECT_EQ(reloaded->child(0)->text(0), QString());
    EXPECT_EQ(reloaded->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("x"));
}

TEST_F(BrowserTest, ReplaceWritesTheCurrentTextAndRemovalWritesNothing)
{
    makeEditor();
    tree()->setCurrentItem(editor->localItem());
    addText(QStringLiteral("first"), QStringLiteral("one"));
    addText(QStringLiteral("second"), QStringLiteral("two"));
    QTreeWidgetItem *first = editor->localItem()->child(0);
    tree()->setCurrentItem(first);
    editor->form()->languageEdit->setPlainText(QStringLiteral("one, edited"));
    editor->titleEdit()->setText(QStringLiteral("not taken"));
    editor->replaceInBrowserButton()->click();
    // Replacing takes the text from the editor but not the title from the title bar, so the item
    // keeps its name.
    EXPECT_EQ(first->text(0), QStringLiteral("first"));
    EXPECT_EQ(readBrowserFile().value(0).items.value(0).text, QStringLiteral("one, edited"));

    // The removal reaches the file only with the next write, which replace does in every case.
    prompts.button = QMessageBox::Yes;
    // The tree and the file differ on purpose after this: the tree has one text left, while the
    // file still lists two until something writes it.
    tree()->setCurrentItem(editor->localItem()->child(1));
    tools->removeItemButton->click();
    EXPECT_EQ(editor->localItem()->childCount(), 1);
    EXPECT_EQ(readBrowserFile().value(0).items.size(), 2);
    tree()->setCurrentItem(editor->webRootItem());
    editor->form()->languageEdit->setPlainText(QStringLiteral("ignored"));
    // The replace button is off while the web root is selected, so the slot is called by name. It
    // has no local text to change, and "ignored" is stored nowhere, yet it still writes the file,
    // which brings the earlier removal to disk.
    QMetaObject::invokeMethod(editor.get(), "replaceInBrowser");
    ASSERT_EQ(readBrowserFile().value(0).items.size(), 1);
    EXPECT_EQ(readBrowserFile().value(0).items.value(0).text, QStringLiteral("one, edited"));
}

// Runs body while the process may write files of at most limit bytes (which a failed write
// reports instead of raising the signal), root included.
template<typename Body>
void withFileSizeLimit(rlim_t limit, Body body)
{
    // The guard has to be a named local: a temporary would end with its own statement, before the
    // body runs. If the limit could not be set, the assertion below returns without running the
    // body.
    const FileSizeLimit guard(limit);
    ASSERT_TRUE(guard.isActive());
    body();
}

TEST_F(BrowserTest, AFailedWriteKeepsTheOldFileAndWarns)
{
    makeEditor();
    tree()->setCurrentItem(editor->localItem());
    addText(QStringLiteral("kept"), QStringLiteral("a chair"));
    // The bytes that each failed write must leave untouched. An empty result would make the later
    // comparison meaningless, hence the assertion.
    const QByteArray old = readFile(browserFile());
    ASSERT_FALSE(old.isEmpty());

    const struct Case
    {
        const char *name;
        // Makes writing fail for the body's time; false when it cannot here (the case is then
        // passed over).
        std::function<bool(const std::function<void()> &)> failing;
    } cases[] = {
        {"a read-only folder",
            [this](const std::function<void()> &body) {
                // Creating a file needs write permission on its folder. With only read and execute
                // left, files can still be read, so the old content can be compared, but no new
                // one can be made.
                QFile::setPermissions(
                    storagePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                // Whoever may write there anyway (root) passes over this case.
                QFile probe(storagePath() + QStringLiteral("/probe"));
                const bool readOnly = !probe.open(QIODevice::WriteOnly);
                probe.remove();
                if (readOnly)
                    body();
                // The permission is given back on both paths, whether or not the body ran, because
                // the next case and the cleanup of the folder need to write there.
                QFile::setPermissions(storagePath(),
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                return readOnly;
            }},
        {"a disk that takes no more",
            [](const std::function<void()> &body) {
                // The limit of 16 bytes is below the 21 characters of the document's DOCTYPE
                // alone, so the write fails however small the browser is.
                withFileSizeLimit(16, body);
                return true;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        // Taken anew in each pass: a text whose write failed stays in the tree, so the count has
        // grown by one when the second way of failing is tried.
        const int before = editor->localItem()->childCount();
        const bool ran
            = c.failing([this] { addText(QStringLiteral("lost"), QStringLiteral("x")); });
        // The checks below expect a warning. When the write could not be made to fail, the text
        // was not added either and there is nothing to check.
        if (!ran)
            continue;
        EXPECT_EQ(readFile(browserFile()), old);
        ASSERT_EQ(prompts.asked.size(), 1);
        const OVPrompt &warning = prompts.asked.first();
        EXPECT_EQ(warning.kind, OVPrompt::Message);
        EXPECT_EQ(warning.icon, QMessageBox::Warning);
        EXPECT_EQ(warning.parent, editor.get());
        EXPECT_TRUE(warning.text.contains(QDir::toNativeSeparators(browserFile())));
        // The text stays in the browser.
        EXPECT_EQ(editor->localItem()->childCount(), before + 1);
        // No temporary file is left behind.
        EXPECT_EQ(QDir(storagePath()).entryList({QStringLiteral("nlpbrowser.xml*")}, QDir::Files),
            QStringList({QStringLiteral("nlpbrowser.xml")}));
    }
}

TEST_F(BrowserTest, RemovalAsksFirstAndLeavesWebEntriesToTheDock)
{
    makeEditor();
    tree()->setCurrentItem(editor->localItem());
    addText(QStringLiteral("Mine"), QStringLiteral("a chair"));
    QTreeWidgetItem *text = editor->localItem()->child(0);
    tools->addCategoryButton->click();
    QTreeWidgetItem *category = tree()->topLevelItem(tree()->topLevelItemCount() - 1);
    // Gives the category a child, so that its removal later shows that a category goes together
    // with its texts.
    auto *inside = new QTreeWidgetItem(category);
    inside->setData(0, Qt::UserRole, QStringLiteral("x"));

    tree()->setCurrentItem(text);
    // With Cancel as the answer, the question must be asked and the text must still be there
    // afterwards.
    prompts.button = QMessageBox::Cancel;
    tools->removeItemButton->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    // A reference into the list of prompts, used only until the next prompt is asked, since a
    // growing list may move its elements.
    const OVPrompt &question = prompts.asked.first();
    EXPECT_EQ(question.kind, OVPrompt::Message);
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.parent, editor.get());
    EXPECT_EQ(question.title, QStringLiteral("Ovaldra 3D"));
    EXPECT_EQ(question.text, QStringLiteral("Really delete \"Mine\" ?"));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(editor->localItem()->childCount(), 1);

    // A category selected after a text can go, with its texts.
    prompts.button = QMessageBox::Yes;
    // Selecting a category leaves the remove button as it was. Going through a text first turns
    // the button on, and only then can the click below do anything.
    tree()->setCurrentItem(inside);
    tree()->setCurrentItem(category);
    ASSERT_TRUE(tools->removeItemButton->isEnabled());
    tools->removeItemButton->click();
    EXPECT_EQ(prompts.asked.last().text, QStringLiteral("Really delete \"New Category\" ?"));
    // The web root, "Examples" and "Local" remain. The pointers to the category and to the text
    // inside it are dangling from here on and must not be used again.
    EXPECT_EQ(tree()->topLevelItemCount(), 3);

    // An entry of "My Images" is the dock's to delete: no question here, nothing goes.
    QTreeWidgetItem *myImage = addWebEntry(editor->myImagesItem());
    tree()->setCurrentItem(myImage);
    ASSERT_TRUE(tools->removeItemButton->isEnabled());
    // Cleared so that the emptiness check after the click covers this click alone and not the two
    // questions asked before.
    prompts.asked.clear();
    tools->removeItemButton->click();
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(editor->myImagesItem()->childCount(), 1);

    // The web items are the dock's and "Local" receives new texts: the remove button is off for
    // them, and the slot leaves them alone as well.
    QTreeWidgetItem *webExample = addWebEntry(editor->webExamplesItem());
    // Both ways to a removal are tried for every protected item: the button must be off, and the
    // slot is called by name as well, because a disabled button alone would not show that the slot
    // refuses.
    for (QTreeWidgetItem *kept : {editor->localItem(), editor->webRootItem(),
             editor->myImagesItem(), editor->webExamplesItem(), webExample}) {
        tree()->setCurrentItem(kept);
        EXPECT_FALSE(tools->removeItemButton->isEnabled());
        QMetaObject::invokeMethod(editor.get(), "removeItemFromBrowser");
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(topLevelTexts(),
        QStringList(
            {QStringLiteral("Wordstage"), QStringLiteral("Examples"), QStringLiteral("Local")}));
    EXPECT_EQ(editor->webExamplesItem()->childCount(), 1);

    // The examples category can go too; later examples have nowhere to go.
    writeExample(QStringLiteral("New.txt"), "a box");
    // As above, a local text is selected first to turn the remove button on, because "Examples"
    // keeps whatever state it finds.
    tree()->setCurrentItem(text);
    tree()->setCurrentItem(editor->examplesItem());
    tools->removeItemButton->click();
    // The getter gives null once the category is deleted, not a dangling pointer. The call after
    // it depends on that: it finds no category, adds nothing for "New.txt" and does not make
    // "Examples" again.
    EXPECT_EQ(editor->examplesItem(), nullptr);
    editor->addNLPExamples();
    EXPECT_EQ(topLevelTexts(), QStringList({QStringLiteral("Wordstage"), QStringLiteral("Local")}));
}

TEST_F(BrowserTest, SelectionSetsTheRemoveReplaceAndReloadButtons)
{
    makeEditor();
    tree()->setCurrentItem(editor->localItem());
    addText(QStringLiteral("Mine"), QStringLiteral("a chair"));
    QTreeWidgetItem *text = editor->localItem()->child(0);
    tools->addCategoryButton->click();
    QTreeWidgetItem *category = tree()->topLevelItem(tree()->topLevelItemCount() - 1);
    QTreeWidgetItem *myImage = addWebEntry(editor->myImagesItem());
    QTreeWidgetItem *webExample = addWebEntry(editor->webExamplesItem());

    const struct Case
    {
        const char *name;
        // The item selected just before matters because ordinary categories leave the remove
        // button unchanged. A new category is removable after a text but not after "Local",
        // although the same item is selected in both cases.
        QTreeWidgetItem *previous;
        QTreeWidgetItem *selected;
        bool remove;
        bool replace;
        bool reload;
    } cases[] = {
        {"a local text", editor->webRootItem(), text, true, true, false},
        // Other categories keep the remove button as it was.
        {"a category after a text", text, category, true, false, false},
        {"a category after local", editor->localItem(), category, false, false, false},
        {"examples after a text", text, editor->examplesItem(), true, false, false},
        {"local after a text", text, editor->localItem(), false, false, false},
        {"the web root after a text", text, editor->webRootItem(), false, false, false},
        {"my images", text, editor->myImagesItem(), false, false, true},
        {"the web examples", text, editor->webExamplesItem(), false, false, true},
        {"an entry of my images", editor->webRootItem(), myImage, true, false, false},
        {"an entry of the web examples", text, webExample, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting the previous item first gives each pass a known button state, whatever the
        // pass before it left.
        tree()->setCurrentItem(c.previous);
        tree()->setCurrentItem(c.selected);
        EXPECT_EQ(tools->removeItemButton->isEnabled(), c.remove);
        EXPECT_EQ(editor->replaceInBrowserButton()->isEnabled(), c.replace);
        EXPECT_EQ(tools->reloadImagesButton->isEnabled(), c.reload);
    }

    // A web entry's title and text go into the title bar and the editor (the stand-in's are
    // empty).
    editor->titleEdit()->setText(QStringLiteral("before"));
    tree()->setCurrentItem(text);
    tree()->setCurrentItem(myImage);
    EXPECT_EQ(editor->titleEdit()->text(), QString());
    EXPECT_EQ(editor->form()->languageEdit->toPlainText(), QString());
    // Going back to a local text must fill both fields again, although the role now holds a string
    // where the web entry had a pointer.
    tree()->setCurrentItem(text);
    EXPECT_EQ(editor->titleEdit()->text(), QStringLiteral("Mine"));
    EXPECT_EQ(editor->form()->languageEdit->toPlainText(), QStringLiteral("a chair"));
}

TEST_F(BrowserTest, UploadHandsTitleAndTextToTheDock)
{
    makeEditor();
    editor->titleEdit()->clear();
    editor->form()->languageEdit->setPlainText(QStringLiteral("a chair"));
    editor->uploadToWordstageButton()->click();
    // The dock opens a render dialog with the title and the text.
    ASSERT_NE(wordstage->renderDialog(), nullptr);
    // The title goes over as it is, even when empty. Only adding to the browser makes a title from
    // the text.
    EXPECT_EQ(wordstage->renderDialog()->form()->titleEdit->text(), QString());
    EXPECT_EQ(
        wordstage->renderDialog()->form()->textEdit->toPlainText(), QStringLiteral("a chair"));
    EXPECT_TRUE(prompts.asked.isEmpty());
    // Reloading my images reaches the dock too, which reports in the status label (offline here).
    tree()->setCurrentItem(editor->myImagesItem());
    // The reload button is enabled only for the two web groups, so one of them has to be selected
    // for this click to count.
    tools->reloadImagesButton->click();
    EXPECT_EQ(tools->statusLabel->text(), ApiInteractor::offlineText());
}

TEST_F(BrowserTest, EveryHelpTagOpensANewGuideAtItsIntroduction)
{
    makeEditor();
    // The tag does not choose the page: a specific tag and an arbitrary one each open the same
    // guide, in a window of its own.
    QMetaObject::invokeMethod(
        editor.get(), "activateHelpTag", Q_ARG(QString, QStringLiteral("Wordstage How to")));
    QMetaObject::invokeMethod(
        editor.get(), "activateHelpTag", Q_ARG(QString, QStringLiteral("anything")));
    // The windows are found as children of the editor, so they are also deleted with it if the
    // user leaves them open.
    QList<LTHelp *> windows = editor->findChildren<LTHelp *>();
    ASSERT_EQ(windows.size(), 2);
    for (LTHelp *window : windows) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("NLP User Guide"));
        EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_TRUE(window->isVisible());
    }
    // A closed window goes, so windows do not pile up.
    windows.first()->close();
    // Closing only schedules the deletion. No event loop runs here, so the deferred deletion is
    // delivered by hand; otherwise both windows would still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor->findChildren<LTHelp *>().size(), 1);
}

TEST_F(BrowserTest, PageSwitchesKeepTheLanguageTabsWorkArea)
{
    makeEditor();
    QStackedWidget *stack = editor->form()->availableLanguageStackedWidget;
    QMetaObject::invokeMethod(editor.get(), "availableLanguageButton_clicked");
    // While the stack has a single page, asking for the other one must leave the language widget
    // current.
    EXPECT_EQ(stack->currentWidget(), editor->form()->nlpWidget);
    // With a page 1 each slot is seen to switch.
    auto *second = new QWidget;
    // The stack takes ownership of the widget, so the case does not delete it.
    stack->addWidget(second);
    QMetaObject::invokeMethod(editor.get(), "availableLanguageButton_clicked");
    EXPECT_EQ(stack->currentWidget(), second);
    QMetaObject::invokeMethod(editor.get(), "languageEditorButton_clicked");
    EXPECT_EQ(stack->currentWidget(), editor->form()->nlpWidget);
}

TEST_F(BrowserTest, TheEventFilterColoursShownTextEditsAndConsumesNothing)
{
    makeEditor();
    const QColor colour(QStringLiteral("#8fa7b8"));
    QTextEdit other;
    QLineEdit line;
    const QColor lineBefore = line.palette().color(QPalette::Text);
    const QColor otherBefore = other.palette().color(QPalette::Text);
    // If the default colour were already the expected one, the checks below would pass without the
    // filter doing anything.
    ASSERT_NE(otherBefore, colour);
    QShowEvent show;
    QEvent hide(QEvent::Hide);
    // The filter is called directly, so that its result can be seen: false lets the event go on to
    // the widget. The order matters for the shared text edit: the hide event must leave its colour
    // alone before the show event changes it. The line edit shows that the widget's type counts
    // too.
    EXPECT_FALSE(editor->eventFilter(&other, &hide));
    EXPECT_EQ(other.palette().color(QPalette::Text), otherBefore);
    EXPECT_FALSE(editor->eventFilter(&line, &show));
    EXPECT_EQ(line.palette().color(QPalette::Text), lineBefore);
    EXPECT_FALSE(editor->eventFilter(&other, &show));
    EXPECT_EQ(other.palette().color(QPalette::Text), colour);

    // Installed on the extension detail page's text.
    QTextEdit *details = editor->form()->textEdit;
    // The text gets its show event only when it becomes visible. The tab and the inner page are
    // therefore chosen before the editor is shown, and the colour can then come only through the
    // installed filter.
    editor->form()->tabWidget->setCurrentIndex(2);
    editor->form()->languageStackedWidget->setCurrentWidget(editor->form()->nounRelationsPage);
    editor->show();
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->palette().color(QPalette::Text), colour);
}

// --- Available language --------------------------------------------------------------------------

class AvailableLanguageTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Written before the core is made, which loads them.
        CoreTest::writeExtensionFile(storagePath(),
            QStringLiteral("{0d6f7c52-0000-4000-8000-000000000001}"), QStringLiteral("Left Of"),
            QStringLiteral("NLPExtension_Left_Of"), OVNLPExtension::NounNoun,
            {QStringLiteral("left of"), QStringLiteral("to the left of"),
                QStringLiteral("<b>x</b>")});
        // The three extensions are written out of name order, "Left Of" before "Centimeter" before
        // "Above", so that a list in file order would not pass the sorting check.
        CoreTest::writeExtensionFile(storagePath(),
            QStringLiteral("{0d6f7c52-0000-4000-8000-000000000002}"), QStringLiteral("Centimeter"),
            QStringLiteral("NLPExtension_Centimeter"), OVNLPExtension::LengthUnit,
            {QStringLiteral("cm")});
        CoreTest::writeExtensionFile(storagePath(),
            QStringLiteral("{0d6f7c52-0000-4000-8000-000000000003}"), QStringLiteral("Above"),
            QStringLiteral("NLPExtension_Above"), OVNLPExtension::NounNoun,
            {QStringLiteral("above")});
        makeEditor();
        OVTemplateContainer *store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        // The order fixes the indexes that the cases use: the chair is templates[1], and the table
        // before it stays without adjectives.
        for (const char *name : {"table", "chair", "box"}) {
            LTTemplate *templ = store->createObjectTemplate(nullptr);
            ASSERT_NE(templ, nullptr);
            templ->setName(QString::fromLatin1(name));
            templ->setType(QStringLiteral("Furniture"));
            templates.append(templ);
        }
        for (const char *adjective : {"small", "large", "tall"})
            templates[1]->addAdjective()->setName(QString::fromLatin1(adjective));
    }

    QTreeWidget *list() const { return editor->form()->languageTreeWidget; }
    QTreeWidgetItem *group(const QString &text) const
    {
        // Without the recursive flag only top-level items are searched. Two groups with the same
        // text give null just as none does, so a list that was filled twice shows up as a failed
        // lookup.
        const QList<QTreeWidgetItem *> found = list()->findItems(text, Qt::MatchExactly);
        return found.size() == 1 ? found.first() : nullptr;
    }
    QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text) const
    {
        // A null parent ends the loop at once and gives null. The result of group() can therefore
        // be passed straight in, with a single check on the child.
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        }
        return nullptr;
    }

    QList<LTTemplate *> templates;
};

TEST_F(AvailableLanguageTest, NounsAndExtensionsAreListedByName)
{
    // Filled when the tab is first shown, and only then.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // Leaving the tab and coming back would fill the list a second time if every showing did it.
    // Four groups instead of two would then fail the next assertion.
    editor->form()->tabWidget->setCurrentIndex(2);
    editor->form()->tabWidget->setCurrentIndex(0);
    editor->form()->tabWidget->setCurrentIndex(2);
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    QTreeWidgetItem *nouns = list()->topLevelItem(0);
    QTreeWidgetItem *extensions = list()->topLevelItem(1);
    EXPECT_EQ(nouns->text(0), QStringLiteral("Nouns & Adjectives"));
    EXPECT_EQ(extensions->text(0), QStringLiteral("Extension"));
    EXPECT_TRUE(nouns->isExpanded());
    EXPECT_TRUE(extensions->isExpanded());

    // The store may hold templates of its own; ours come in name order among them.
    QStringList names = childTexts(nouns);
    // The list is compared with a sorted copy of itself, not with fixed names, so templates that
    // the store brings along do not break the case.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    for (LTTemplate *templ : templates) {
        QTreeWidgetItem *noun = child(nouns, templ->name());
        ASSERT_NE(noun, nullptr);
        EXPECT_EQ(noun->text(1), QStringLiteral("Furniture"));
        // The item stores the template's id and not a pointer, so a template that has gone can be
        // noticed when the item is selected.
        EXPECT_EQ(noun->data(0, Qt::UserRole).toString(), templ->uuid());
    }
    EXPECT_EQ(childTexts(extensions),
        QStringList(
            {QStringLiteral("Above"), QStringLiteral("Centimeter"), QStringLiteral("Left Of")}));
    EXPECT_EQ(extensions->child(1)->text(1), QStringLiteral("Length Unit"));
    EXPECT_EQ(extensions->child(2)->text(1), QStringLiteral("Noun...Noun"));
    // Expanded patterns, each quoted and followed by a blank.
    EXPECT_EQ(extensions->child(2)->data(0, Qt::UserRole + 1).toString(),
        QStringLiteral("\"left of\" \"to the left of\" \"<b>x</b>\" "));
}

TEST_F(AvailableLanguageTest, SelectionShowsAdjectivesOrTheExtensionsLanguage)
{
    // Fills the list directly, without showing the tab, so this case does not depend on the page
    // switches.
    editor->initializeAvailableLanguageList();
    Ui_OVLanguageEditor *form = editor->form();
    QTreeWidgetItem *nouns = group(QStringLiteral("Nouns & Adjectives"));
    QTreeWidgetItem *extensions = group(QStringLiteral("Extension"));
    ASSERT_NE(nouns, nullptr);
    ASSERT_NE(extensions, nullptr);

    list()->setCurrentItem(child(nouns, QStringLiteral("chair")));
    EXPECT_EQ(form->languageStackedWidget->currentWidget(), form->nounAdjectivePage);
    // The chair's three adjectives are expected in the template's own order. They were added as
    // small, large, tall, which is not the order of their names.
    ASSERT_EQ(form->adjectiveTreeWidget->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->adjectiveTreeWidget->topLevelItem(i)->text(0),
            templates[1]->adjectives()[i]->name());
    }
    list()->setCurrentItem(child(nouns, QStringLiteral("table")));
    // The table has no adjectives, so the chair's three rows must have been cleared and not merely
    // left without additions.
    EXPECT_EQ(form->adjectiveTreeWidget->topLevelItemCount(), 0);

    // A type-0 extension: the description, then the patterns after the heading, shown as
    // written (the markup in a pattern is text).
    list()->setCurrentItem(child(extensions, QStringLiteral("Left Of")));
    EXPECT_EQ(form->languageStackedWidget->currentWidget(), form->nounRelationsPage);
    const QString shown = form->textEdit->toPlainText();
    const QString description = QStringLiteral(
        "This type of extension defines the placement, animation or orientation of objects in "
        "relation to each other, like \"a chair left of a table\".");
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Description\n") + description))
        << shown.toStdString();
    // indexOf gives -1 for a text that is not found. Comparing the heading with 0 and the patterns
    // with the heading checks their presence and their order in one go.
    const int heading
        = shown.indexOf(QStringLiteral("This extension supports the following language:"));
    const int patterns
        = shown.indexOf(QStringLiteral("\"left of\" \"to the left of\" \"<b>x</b>\""));
    EXPECT_GT(heading, 0);
    EXPECT_GT(patterns, heading);
    // Had the pattern been taken as markup, the page would show a bold x and its HTML would have
    // no escaped brackets.
    EXPECT_TRUE(form->textEdit->toHtml().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));

    // Other types have no description.
    list()->setCurrentItem(child(extensions, QStringLiteral("Centimeter")));
    EXPECT_FALSE(form->textEdit->toPlainText().contains(description));
    EXPECT_TRUE(form->textEdit->toPlainText().contains(QStringLiteral("\"cm\"")));

    // The groups change nothing.
    list()->setCurrentItem(nouns);
    // Selecting a group keeps the page of the extension selected before it, instead of switching
    // or going blank.
    EXPECT_EQ(form->languageStackedWidget->currentWidget(), form->nounRelationsPage);
}

TEST_F(AvailableLanguageTest, ANounWhoseTemplateIsGoneShowsNoAdjectives)
{
    editor->initializeAvailableLanguageList();
    QTreeWidgetItem *chair
        = child(group(QStringLiteral("Nouns & Adjectives")), QStringLiteral("chair"));
    ASSERT_NE(chair, nullptr);
    // An id that no template in the store has stands in for a deleted template; the item itself
    // stays in the list.
    chair->setData(0, Qt::UserRole, QStringLiteral("{00000000-0000-4000-8000-00000000dead}"));
    // One old row is put in first, so the check for zero rows proves that the selection cleared
    // the list. An empty list at the start would prove nothing.
    editor->form()->adjectiveTreeWidget->addTopLevelItem(
        new QTreeWidgetItem({QStringLiteral("old")}));
    list()->setCurrentItem(chair);
    EXPECT_EQ(editor->form()->adjectiveTreeWidget->topLevelItemCount(), 0);
}

// --- The bundled examples ------------------------------------------------------------------------

// The editor over the starter content, with the examples of the resources folder.
class BundledExamplesTest : public LanguageEditorTest::Fixture
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        OVLanguageEditor::setExamplesFolder(QString());
        makeEditor();
        // The core is given the address of the fixture's view. As a member, the view lives until
        // after TearDown.
        core->setExternalSceneView(&view);
        for (OVStarterContent::Kind kind :
            {OVStarterContent::ObjectTemplates, OVStarterContent::MaterialTemplates,
                OVStarterContent::Extensions, OVStarterContent::Scripts}) {
            const QString folder
                = storagePath() + QLatin1Char('/') + OVStarterContent::subFolder(kind);
            // The target folder has to exist before the content is installed into it. mkpath also
            // succeeds when the folder is already there.
            ASSERT_TRUE(QDir().mkpath(folder));
            OVStarterContent::install(core.get(), kind, OVStarterContent::libraryRoot(), folder);
        }
        OVBuilderTextToScene::install();
    }
    void TearDown() override
    {
        // The builder is static and would stay set for later tests, so it is taken out before the
        // base teardown runs.
        OVNLP::setComponentBuilder(nullptr);
        Fixture::TearDown();
    }

    CoreTest::FakeSceneView view;
};

TEST_F(BundledExamplesTest, EveryExampleParsesWithoutSkippedWordsOrErrors)
{
    QTreeWidgetItem *examples = editor->examplesItem();
    ASSERT_NE(examples, nullptr);
    // The names are listed in full, so adding, renaming or removing a bundled example needs a
    // change here as well.
    EXPECT_EQ(childTexts(examples),
        QStringList({QStringLiteral("A Chair and a Table"), QStringLiteral("A Table in a Pavilion"),
            QStringLiteral("Boxes on a Table"), QStringLiteral("Chairs around a Desk")}));
    // A new scene is taken without asking about the old one.
    prompts.button = QMessageBox::Discard;
    for (int i = 0; i < examples->childCount(); ++i) {
        SCOPED_TRACE(examples->child(i)->text(0).toStdString());
        // The text is loaded by selecting the item, the way a user gets it, so the check covers
        // reading the file as well as parsing it.
        tools->browserTreeWidget->setCurrentItem(examples->child(i));
        const QString text = editor->form()->languageEdit->toPlainText();
        ASSERT_FALSE(text.isEmpty());
        OVNLPInstance *instance = editor->processing()->processLanguage(
            text, tools->languageOutput, editor->form()->languageGraph);
        // When no instance comes back, the titles of the prompts that were asked are printed,
        // which usually tell what stopped the processing.
        ASSERT_NE(instance, nullptr) << prompts.titles().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(instance->errorText().isEmpty())
            << instance->errorText().join(QStringLiteral("\n")).toStdString();
        // Positions still listed here belong to words that no rule used. On failure the language
        // output is printed to show them in their sentence.
        EXPECT_TRUE(instance->availableTokenPos().isEmpty())
            << tools->languageOutput->toPlainText().toStdString();
    }
}

// Cancel in the status window, part way through a long text, leaves the new scene as it was
// before the text: the core lists no object and the scene graph holds what it held, node by node.
// The click comes from the event loop that the parse runs between its steps, as a user's does,
// once the status shows the step of the case.
TEST_F(BundledExamplesTest, CancelPartWayLeavesTheNewSceneAsItWas)
{
    struct Case
    {
        const char *name;
        // A condition that tells when to click, so the moment depends on the progress of the parse
        // and not on elapsed time.
        NlpCancel::Moment clickNow;
    };
    const Case cases[] = {
        {"while the objects are made", NlpCancel::whileObjectsAreMade},
        {"while they are placed", NlpCancel::whilePlaced},
    };
    prompts.button = QMessageBox::Discard;
    QStringList sentences;
    // Twelve rounds of two sentences with two nouns each give 48 nouns. The parse is then long
    // enough for the click to fall in the middle of a step.
    for (int i = 0; i < 12; ++i)
        sentences.append(QStringLiteral("A chair next to a table. A lamp on a box."));
    const QString text = sentences.join(QLatin1Char(' '));
    // The new scene that the text is processed into.
    OVNLPInstance *empty = editor->processing()->processLanguage(
        QStringLiteral("nothing."), tools->languageOutput, nullptr);
    ASSERT_NE(empty, nullptr);
    const LTNodes::NodeGraph *root = core->tracer()->graph();
    // The scene is kept as lines of text and not as node pointers, so it can still be compared
    // after the nodes have been deleted and made again.
    const QStringList newScene = NlpScene::sceneLines(root);
    const int newSceneObjects = core->objectList().size();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPInstance *instance = nullptr;
        // The result tells whether the click took place. It is asserted below, because a parse
        // that finished before the chosen moment would say nothing about cancelling.
        const bool clicked = NlpCancel::runClickingCancel(
            [&] {
                instance
                    = editor->processing()->processLanguage(text, tools->languageOutput, nullptr);
            },
            c.clickNow);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(clicked);
        // A cancelled run still gives an instance, not null, and its only error is this message.
        EXPECT_EQ(instance->errorText(),
            QStringList {
                QStringLiteral("Processing was cancelled: the scene is as it was before.")});
        EXPECT_EQ(core->objectList().size(), newSceneObjects);
        // The graph is fetched from the core again, since the pointer taken for the baseline may
        // not be the current graph after further processing.
        EXPECT_EQ(NlpScene::sceneLines(core->tracer()->graph()), newScene);
    }
    // The same text, not cancelled, builds its objects.
    OVNLPInstance *whole
        = editor->processing()->processLanguage(text, tools->languageOutput, nullptr);
    // Shows that the text does build a scene when it is left to finish; without this, the cases
    // above would also pass for a text that makes nothing.
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->errorText().isEmpty()) << qPrintable(whole->errorText().join('\n'));
    // Every one of the 48 nouns has an object graph; the nested ones are not listed by the core.
    EXPECT_GT(core->objectList().size(), newSceneObjects + 20);
    EXPECT_GE(NlpScene::sceneLines(core->tracer()->graph()).size(), newScene.size() + 48);
}

} // namespace
