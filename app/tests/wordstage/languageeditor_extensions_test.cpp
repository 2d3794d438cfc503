// The extension tab of the language editor: listing, filter, fields, patterns, code templates,
// create and delete, save, upload, and compare with and revert to the database version through
// download replies of the loopback web service (held until the case answers them). Also the comparison dialog and the code editor set-up it uses.

#include "languageeditortestsupport.h"

#include "ui_ovlanguageeditor.h"

#include "abstractapimethod.h"
#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "ovscriptbrowser.h"
#include "ovscript.h"
#include "ovutilities.h"
#include "ovwebutilities.h"
#include "scriptconsent.h"
#include "ui_ovnlpextensiondiffdialog.h"
#include "ui_ovscriptbrowser.h"

#include "ltui_styleconfig.h"

#include "webservicefixture.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

using LanguageEditorTest::Fixture;

// The fixed uuids double as file names, because the store keeps an extension in a file named by
// its uuid. Cases share them, so a case that loops over rounds has to rewrite or remove those
// files between rounds.
const QString LampUuid = QStringLiteral("{10000000-0000-0000-0000-000000000001}");
const QString RampUuid = QStringLiteral("{10000000-0000-0000-0000-000000000002}");
const QString FeetUuid = QStringLiteral("{10000000-0000-0000-0000-000000000003}");
const QString PostUuid = QStringLiteral("{10000000-0000-0000-0000-000000000004}");
const QString ShadeUuid = QStringLiteral("{10000000-0000-0000-0000-000000000005}");

// For LampUuid this gives "LocalChanges_{10000000-0000-0000-0000-000000000001}". The key being
// there is what turns on Compare and Revert, and its value is the state text shown in the list's
// third column.
QString localChangesKey(const QString &uuid)
{
    return QStringLiteral("LocalChanges_") + uuid;
}

// The bytes of an extension file as the store writes it.
QByteArray extensionFileBytes(const QString &uuid, const QString &name, const QString &version,
    OVNLPExtension::ExtensionType type, const QString &code)
{
    // The folder is deleted when this function returns. The bytes are read into the result before
    // that, and the file object, declared later, is closed before the folder goes.
    QTemporaryDir folder;
    // The name is passed twice, the second time as the class name. Writing through the same helper
    // as the stored files makes the result comparable byte for byte with what a revert leaves on
    // disk.
    CoreTest::writeExtensionFile(folder.path(), uuid, name, name, type, {}, code, version);
    QFile file(folder.path() + QStringLiteral("/nlpextensions_v2/") + uuid);
    // A file that cannot be opened gives an empty array instead of a failure here, so trouble
    // shows up later as a mismatch in the case that uses the bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps the file text as {"nlp_extension": {"xml_content": text}}. Empty bytes still give a
// complete record with an empty text, which is a different case from the bare QVariantMap() the
// tests send for a failed download.
QVariantMap downloadReply(const QByteArray &xml)
{
    QVariantMap record;
    record.insert(QStringLiteral("xml_content"), QString::fromUtf8(xml));
    QVariantMap reply;
    reply.insert(QStringLiteral("nlp_extension"), record);
    return reply;
}

// A missing file and a folder of that name both read as empty, so comparing with non-empty
// expected bytes also checks that the file is there.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether icon shows the skin picture of key. The skin may not hold every picture: then the
// icon must be empty as well.
bool showsPicture(const QIcon &icon, const char *key)
{
    // Both skins have the state pictures: a missing one is a fault, not a match.
    const QPixmap picture = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    // The icon is asked for the picture's own size so that no scaling alters it. Both images are
    // converted to one format because QImage treats equal pixels in different formats as
    // different.
    return !picture.isNull() && !icon.isNull()
        && icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Cases follow one order: write the files with store, set the local changes keys, start the web
// service if needed, then call makeEditor. The helpers work through the real widgets and the
// engine, so a case can compare what is shown, what the extension object holds and what lies on
// disk.
class ExtensionTab : public Fixture
{
protected:
    // Uses the plain name as the class name too and leaves the version to the helper's default.
    // Files must be there before makeEditor to be in the first listing; one written later has to
    // be announced with addUpdatedExtension.
    void store(const QString &uuid, const QString &name, OVNLPExtension::ExtensionType type,
        const QStringList &patterns = {}, const QString &code = QString())
    {
        CoreTest::writeExtensionFile(storagePath(), uuid, name, name, type, patterns, code);
    }
    // The loopback web service as the web address; it holds every extension download until the
    // case answers it (reply).
    void useWebAddress()
    {
        // Drops an earlier service before building the next one. A plain assignment would build
        // the new one first and destroy the old one afterwards, leaving the old one's clean-up to
        // run last in cases that loop.
        web.reset();
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        WebServiceFault hold;
        hold.kind = WebServiceFault::Stall;
        // Only this method is held. reply uses the same name to find the waiting request, so the
        // two strings must stay equal.
        web->service.setFault(QStringLiteral("download_nlp_xml_content"), hold);
    }
    QString extensionPath(const QString &uuid) const
    {
        // The uuid is appended without a separator, so the folder text has to end with one
        // already.
        return core->nlpExtensionEngine()->extensionFolder() + uuid;
    }
    OVNLPExtensionEngine *engine() const { return core->nlpExtensionEngine(); }
    // Hands the engine a downloaded extension file of these bytes for uuid to install.
    void installDownload(const QString &uuid, const QByteArray &bytes)
    {
        // The download lies outside the store and vanishes when this helper returns, so the engine
        // must have finished with the path by the end of addUpdatedExtension.
        QTemporaryDir downloads;
        const QString path = downloads.filePath(QStringLiteral("download"));
        QFile file(path);
        // A fatal assertion leaves just this helper, not the case that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Closing writes out buffered bytes, so the engine reads the complete file.
        file.close();
        engine()->addUpdatedExtension(uuid, path);
    }
    QTreeWidget *list() const { return tools->extensionTreeWidget; }
    // Matches the whole text in exact case and looks at hidden rows too, so a row the filter has
    // hidden is still found. With equal names the first row wins.
    QTreeWidgetItem *itemNamed(const QString &name) const
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0) == name)
                return list()->topLevelItem(i);
        }
        return nullptr;
    }
    // Goes through the list's current item, as a click would, and returns what the editor made
    // current in response. An unknown name records a failure and clears the selection instead of
    // ending the case, so callers check the result for null.
    OVNLPExtension *select(const QString &name)
    {
        QTreeWidgetItem *item = itemNamed(name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        list()->setCurrentItem(item);
        return editor->currentExtension();
    }
    // The filter hides rows without removing them. The plain call therefore gives the full list in
    // shown order, and visibleOnly gives what the user sees.
    QStringList listedNames(bool visibleOnly = false) const
    {
        QStringList names;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (!visibleOnly || !list()->topLevelItem(i)->isHidden())
                names.append(list()->topLevelItem(i)->text(0));
        }
        return names;
    }
    // Reads the widget and not the extension. The two can differ, so the pattern case compares
    // this with supportedLanguage where they are meant to agree.
    QStringList shownPatterns() const
    {
        QStringList patterns;
        for (int i = 0; i < tools->extensionListWidget->count(); ++i)
            patterns.append(tools->extensionListWidget->item(i)->text());
        return patterns;
    }
    // The methods the service received, once at least atLeast have come (or a few seconds
    // passed) and a little more time has shown that no other follows.
    QStringList executed(int atLeast = 0) const
    {
        // Cases without a service may ask as well and get an empty list.
        if (!web)
            return QStringList();
        // The result of the wait is ignored: if too few requests come, the caller's comparison
        // fails and shows what did arrive. With atLeast 0 the condition holds at once and only the
        // short wait below remains.
        WebServiceFixture::waitFor([&] { return web->service.log().size() >= atLeast; }, 5000);
        // The condition is never true, so this uses up its 50 ms and gives an unwanted second
        // request the chance to appear. Without it, a check that nothing was sent could pass
        // before the request reached the log.
        WebServiceFixture::waitFor([] { return false; }, 50);
        // The log grows over the life of the service, so a second download is expected as a total
        // of two, not as one new entry.
        return web->loggedMethods();
    }
    // The service answers the held download with the reply's JSON; returns once the editor has
    // handled it.
    void reply(const QVariantMap &answer)
    {
        // Answers with status 200 in every case; a failed download is expressed by the content, an
        // empty JSON object, and not by the HTTP status.
        ASSERT_TRUE(web);
        // A click returns before the request has reached the service. Answering earlier would find
        // nothing held, and the count checked below would be 0.
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !web->service.log().isEmpty(); }));
        const QByteArray body = QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact);
        // Exactly one held request must be released. A count of 2 would mean that the editor had
        // sent a second download while the first was waiting.
        ASSERT_EQ(web->service.answerStalled(QStringLiteral("download_nlp_xml_content"), 200, body), 1);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !editor->isDownloadPending(); }));
    }
    // Null until useWebAddress is called. As a member of the derived class it is destroyed before
    // the members of the base fixture.
    std::unique_ptr<WebServiceFixture> web;
};

// No file is stored before makeEditor, so the engine has nothing to list and the editor starts
// without a current extension.
TEST_F(ExtensionTab, AnEmptyListLeavesTheFieldsDisabled)
{
    makeEditor();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->currentExtension(), nullptr);
    // Each row pairs a control with its expected state. The disabled ones edit or use an
    // extension; the version field and the Add, Remove and Upload buttons stay enabled even with
    // nothing listed.
    const struct
    {
        const char *name;
        QWidget *widget;
        bool enabled;
    } widgets[] = {{"Save", editor->saveExtensionButton(), false},
        {"name", tools->extensionNameEdit, false},
        {"class name", tools->extensionClassNameEdit, false},
        {"type", tools->extensionTypeComboBox, false},
        {"patterns", tools->extensionListWidget, false},
        {"add pattern", tools->extensionAddLanguageButton, false},
        {"remove pattern", tools->extensionRemoveLanguageButton, false},
        {"description", tools->extensionDescriptionEdit, false},
        {"code", editor->form()->extensionEdit, false},
        {"name label", tools->extensionNameLabel, false},
        {"class label", tools->extensionClassLabel, false},
        {"type label", tools->extensionTypeLabel, false},
        {"language label", tools->extensionLanguageLabel, false},
        {"Compare", editor->diffExtensionButton(), false},
        {"Revert", editor->revertExtensionButton(), false},
        {"version", tools->extensionVersionEdit, true}, {"Add", editor->addExtensionButton(), true},
        {"Remove", editor->removeExtensionButton(), true},
        {"Upload", editor->uploadExtensionButton(), true}};
    for (const auto &entry : widgets) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.widget->isEnabled(), entry.enabled);
    }
    // Remove and Upload do nothing without an extension; Save only disables itself.
    editor->removeExtensionButton()->click();
    editor->uploadExtensionButton()->click();
    // Called by name because the Save button is disabled here and click() on a disabled button
    // does nothing. This reaches the slot itself and shows that it copes with having no extension.
    QMetaObject::invokeMethod(editor.get(), "saveCurrentExtension");
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
}

// The files are stored in the order ramp, desk lamp, feet, which differs from the expected
// listing, so the order seen comes from sorting.
TEST_F(ExtensionTab, TheListIsSortedAndTheFirstExtensionShown)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun, {QStringLiteral("up")});
    store(LampUuid, QStringLiteral("desk lamp"), OVNLPExtension::Direction,
        {QStringLiteral("towards"), QStringLiteral("(right) next to")},
        QStringLiteral("class A\n{\n}"));
    store(FeetUuid, QStringLiteral("feet"), OVNLPExtension::LengthUnit);
    // Sets the key without touching the file. The row must then show "Changed" from the settings
    // alone.
    QSettings().setValue(localChangesKey(FeetUuid), QStringLiteral("Changed"));
    makeEditor();

    EXPECT_EQ(listedNames(), QStringList({"desk lamp", "feet", "ramp"}));
    const struct
    {
        const char *name;
        const char *typeName;
        const char *state;
    } rows[] = {{"desk lamp", "Direction", ""}, {"feet", "Length Unit", "Changed"},
        {"ramp", "Noun...Noun", ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTreeWidgetItem *item = itemNamed(QLatin1String(row.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(1), QLatin1String(row.typeName));
        EXPECT_EQ(item->text(2), QLatin1String(row.state));
        // The picture and the text beside it are independent: the picture tells whether edits are
        // unsaved in memory, the text whether a local changes key exists. "feet" has the key and
        // still shows the saved picture.
        EXPECT_TRUE(showsPicture(item->icon(2), "templatesaved"));
        // The flags are compared as a whole, so a row that became editable or draggable would fail
        // here.
        EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    QStringList filterNames;
    for (int i = 0; i < tools->extensionFilterComboBox->count(); ++i)
        filterNames.append(tools->extensionFilterComboBox->itemText(i));
    const QStringList typeNames = {"Noun...Noun", "Length Unit", "Distribution", "Noun Modifier",
        "Direction", "Interface", "Tools"};
    // The leading "All Extensions" entry shifts each type by one against the type box: "Length
    // Unit" is index 1 there and index 2 in the filter box.
    EXPECT_EQ(filterNames, QStringList(QStringLiteral("All Extensions")) + typeNames);
    QStringList typeBoxNames;
    for (int i = 0; i < tools->extensionTypeComboBox->count(); ++i)
        typeBoxNames.append(tools->extensionTypeComboBox->itemText(i));
    EXPECT_EQ(typeBoxNames, typeNames);

    // The first listed extension is current, its fields filled, its edits not marked.
    OVNLPExtension *lamp = editor->currentExtension();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->uuid(), LampUuid);
    EXPECT_EQ(list()->currentItem(), itemNamed(QStringLiteral("desk lamp")));
    EXPECT_EQ(tools->extensionNameEdit->text(), QStringLiteral("desk lamp"));
    // The stored class name was "desk lamp". The field shows one built from the name instead, with
    // the prefix added and the space turned into an underscore.
    EXPECT_EQ(tools->extensionClassNameEdit->text(), QStringLiteral("NLPExtension_desk_lamp"));
    // "Direction" is the fifth of the type names, counting from 0.
    EXPECT_EQ(tools->extensionTypeComboBox->currentIndex(), 4);
    EXPECT_EQ(shownPatterns(), QStringList({"towards", "(right) next to"}));
    EXPECT_EQ(editor->form()->extensionEdit->text(), QStringLiteral("class A\n{\n}"));
    // Filling the fields changes the same widgets the user edits, so it must not be taken for an
    // edit. Otherwise merely selecting an extension would mark it unsaved.
    EXPECT_FALSE(lamp->isChanged());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
    EXPECT_TRUE(tools->extensionNameEdit->isEnabled());
    // Compare and Revert only for an extension with local changes.
    EXPECT_FALSE(editor->diffExtensionButton()->isEnabled());
    EXPECT_FALSE(editor->revertExtensionButton()->isEnabled());
    // This is the extension with the key. Selecting it must also replace the former patterns:
    // "feet" has none, so the list has to end up empty.
    select(QStringLiteral("feet"));
    EXPECT_TRUE(editor->diffExtensionButton()->isEnabled());
    EXPECT_TRUE(editor->revertExtensionButton()->isEnabled());
    EXPECT_EQ(tools->extensionTypeComboBox->currentIndex(), 1);
    EXPECT_TRUE(shownPatterns().isEmpty());

    // The editor's items go with it; the extensions, which stay in the engine, forget them.
    editor.reset();
    // The engine keeps the extensions after the editor is gone. A row pointer left in one of them
    // would point at a deleted item for the next user of the list.
    for (OVNLPExtension *ext : engine()->extensionList())
        EXPECT_EQ(ext->treeWidgetItem(), nullptr) << ext->name().toStdString();
    // The list widget belongs to the tools form and outlives the editor, so the rows do not vanish
    // with it by themselves.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

// Text and type must both match. "lamp" alone finds three extensions, together with "Direction" it
// finds two, and with "Tools" none, because no stored extension has that type.
TEST_F(ExtensionTab, TheFilterMatchesNamesInAnyCaseAndTypes)
{
    store(LampUuid, QStringLiteral("desk lamp"), OVNLPExtension::Direction);
    store(PostUuid, QStringLiteral("Lamp Post"), OVNLPExtension::NounNoun);
    store(ShadeUuid, QStringLiteral("LAMPSHADE"), OVNLPExtension::Direction);
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::Direction);
    store(FeetUuid, QStringLiteral("feet"), OVNLPExtension::LengthUnit);
    makeEditor();

    const struct
    {
        const char *text;
        int filterIndex;
        // In list order, with upper case sorting first: "LAMPSHADE" comes before "Lamp Post"
        // because "A" (65) is less than "a" (97).
        QStringList shown;
    } cases[] = {
        // Sorted by name, upper case first.
        {"lamp", 0, {"LAMPSHADE", "Lamp Post", "desk lamp"}},
        // "Direction" is type 4, at index 5 of the filter box.
        {"lamp", 5, {"LAMPSHADE", "desk lamp"}},
        {"", 5, {"LAMPSHADE", "desk lamp", "ramp"}},
        {"", 2, {"feet"}},
        {"LAMP P", 0, {"Lamp Post"}},
        {"lamp", 7, {}},
        {"", 0, {"LAMPSHADE", "Lamp Post", "desk lamp", "feet", "ramp"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.filterIndex));
        // The cases share one editor and nothing is reset between them, so each one sets both
        // controls and checks after the second change.
        tools->extensionFilterEdit->setText(QLatin1String(c.text));
        tools->extensionFilterComboBox->setCurrentIndex(c.filterIndex);
        EXPECT_EQ(listedNames(true), c.shown);
    }
}

TEST_F(ExtensionTab, AddMakesANewUnsavedExtension)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    makeEditor();
    // Kept as a list of names, so that a file written too early would show whatever uuid the new
    // extension was given.
    const QStringList filesBefore = QDir(engine()->extensionFolder()).entryList(QDir::Files);

    editor->addExtensionButton()->click();

    OVNLPExtension *made = editor->currentExtension();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine()->extensionCount(), 2);
    // The engine appends the new extension, so it follows the loaded one at index 0. The uuid is
    // made on the spot and can be checked only for its form.
    EXPECT_EQ(engine()->extensionAt(1), made);
    EXPECT_TRUE(OVNLPExtensionEngine::isExtensionUuid(made->uuid()));
    EXPECT_EQ(made->name(), QStringLiteral("New Extension"));
    EXPECT_EQ(made->className(), QStringLiteral("NLPExtension_New_Extension"));
    EXPECT_EQ(made->version(), QStringLiteral("00.000"));
    EXPECT_TRUE(made->isChanged());
    QTreeWidgetItem *item = list()->currentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(made->treeWidgetItem(), item);
    EXPECT_EQ(item->text(0), QStringLiteral("New Extension"));
    EXPECT_EQ(item->text(1), QStringLiteral("Noun...Noun"));
    // No state text, because the new extension has no local changes key yet; being unsaved shows
    // in the picture alone. Compare and Revert stay disabled for the same reason.
    EXPECT_TRUE(item->text(2).isEmpty());
    EXPECT_TRUE(showsPicture(item->icon(2), "templatenotsaved"));
    EXPECT_EQ(tools->extensionNameEdit->text(), QStringLiteral("New Extension"));
    EXPECT_EQ(tools->extensionClassNameEdit->text(), QStringLiteral("NLPExtension_New_Extension"));
    EXPECT_EQ(tools->extensionTypeComboBox->currentText(), QStringLiteral("Noun...Noun"));
    EXPECT_EQ(tools->extensionVersionEdit->text(), QStringLiteral("00.000"));
    EXPECT_TRUE(editor->saveExtensionButton()->isEnabled());
    EXPECT_FALSE(editor->diffExtensionButton()->isEnabled());
    EXPECT_FALSE(editor->revertExtensionButton()->isEnabled());
    // Nothing is written until it is saved.
    EXPECT_EQ(QDir(engine()->extensionFolder()).entryList(QDir::Files), filesBefore);
    EXPECT_FALSE(QSettings().contains(localChangesKey(made->uuid())));
}

TEST_F(ExtensionTab, EachFieldEditStoresAndMarksTheExtension)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun, {},
        QStringLiteral("line 0\nline 1\nline 2\nline 3"));
    makeEditor();
    OVNLPExtension *ext = editor->currentExtension();
    ASSERT_NE(ext, nullptr);
    QTreeWidgetItem *item = list()->currentItem();

    // Every field has its own widget and signal, so a case carries its edit and its check as
    // functions. They capture the locals of this test by reference and are called only inside it.
    const struct
    {
        const char *name;
        std::function<void()> edit;
        std::function<void()> check;
        // False for the cursor line alone: moving the cursor is remembered in the extension but is
        // not a change to save.
        bool marks;
    } cases[] = {
        {"name, lower-cased",
            [&] {
                // Setting text from code does not emit editingFinished, which Qt sends on Return
                // or when the field loses focus. The signal is therefore emitted by hand; the name
                // and version fields need this.
                tools->extensionNameEdit->setText(QStringLiteral("My Ramp"));
                emit tools->extensionNameEdit->editingFinished();
            },
            [&] {
                EXPECT_EQ(ext->name(), QStringLiteral("my ramp"));
                EXPECT_EQ(ext->className(), QStringLiteral("NLPExtension_my_ramp"));
                EXPECT_EQ(tools->extensionNameEdit->text(), QStringLiteral("my ramp"));
                EXPECT_EQ(
                    tools->extensionClassNameEdit->text(), QStringLiteral("NLPExtension_my_ramp"));
                // The name passes through several places: "My Ramp" is stored as "my ramp", and
                // the field, the row and the class name all have to follow the stored form.
                EXPECT_EQ(item->text(0), QStringLiteral("my ramp"));
            },
            true},
        {"name holding NLP keeps no prefix",
            [&] {
                tools->extensionNameEdit->setText(QStringLiteral("NLP Slope"));
                emit tools->extensionNameEdit->editingFinished();
            },
            // Lower-cased first, so the name no longer holds "NLP".
            [&] { EXPECT_EQ(ext->className(), QStringLiteral("NLPExtension_nlp_slope")); }, true},
        {"version",
            [&] {
                tools->extensionVersionEdit->setText(QStringLiteral("01.500"));
                emit tools->extensionVersionEdit->editingFinished();
            },
            [&] { EXPECT_EQ(ext->version(), QStringLiteral("01.500")); }, true},
        {"type", [&] { tools->extensionTypeComboBox->setCurrentIndex(4); },
            [&] {
                EXPECT_EQ(ext->type(), OVNLPExtension::Direction);
                EXPECT_EQ(item->text(1), QStringLiteral("Direction"));
            },
            true},
        {"description",
            [&] { tools->extensionDescriptionEdit->setPlainText(QStringLiteral("slopes up")); },
            [&] { EXPECT_EQ(ext->description(), QStringLiteral("slopes up")); }, true},
        {"code", [&] { editor->form()->extensionEdit->setText(QStringLiteral("a\nb\nc\nd")); },
            [&] { EXPECT_EQ(ext->code(), QStringLiteral("a\nb\nc\nd")); }, true},
        {"cursor line", [&] { emit editor->form()->extensionEdit->cursorPositionChanged(2, 1); },
            [&] { EXPECT_EQ(ext->lineNumber(), 2); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the mark left by the previous case. Otherwise an edit that fails to mark the
        // extension would go unnoticed.
        editor->setCurrentExtensionIsChanged(false);
        ASSERT_FALSE(editor->saveExtensionButton()->isEnabled());
        c.edit();
        c.check();
        EXPECT_EQ(ext->isChanged(), c.marks);
        EXPECT_EQ(editor->saveExtensionButton()->isEnabled(), c.marks);
        EXPECT_TRUE(showsPicture(item->icon(2), c.marks ? "templatenotsaved" : "templatesaved"));
    }

    // The remembered line comes back when the extension is shown again.
    editor->setCurrentExtension(nullptr);
    // The editor was set to no extension just before, so this fills the fields again from the
    // stored values instead of finding the same extension already shown.
    editor->setCurrentExtension(ext);
    int line = -1;
    int index = -1;
    editor->form()->extensionEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tools->extensionVersionEdit->text(), QStringLiteral("01.500"));
}

// Two decisions are covered. Existing code leads to a question whatever the type is, and a
// template is written only for the three types that have one. A direction with code is therefore
// asked about, yet keeps its code even after Ok.
TEST_F(ExtensionTab, CodeTemplatesForTheFirstThreeTypes)
{
    const struct
    {
        const char *name;
        OVNLPExtension::ExtensionType type;
        const char *code;
        QMessageBox::StandardButton answer;
        bool asks;
        const char *firstLine; // null: the code stays
    } cases[] = {
        {"feet", OVNLPExtension::LengthUnit, "", QMessageBox::Ok, false,
            "// --- LengthUnit Code Template"},
        {"on", OVNLPExtension::NounNoun, "old code", QMessageBox::Ok, true,
            "// --- NounXXXNounDirection Code Template"},
        {"scatter", OVNLPExtension::Distribution, "", QMessageBox::Ok, false,
            "// --- Object Distribution Code Template"},
        {"kept", OVNLPExtension::NounNoun, "old code", QMessageBox::Cancel, true, nullptr},
        {"left", OVNLPExtension::Direction, "", QMessageBox::Ok, false, nullptr},
        {"left again", OVNLPExtension::Direction, "old code", QMessageBox::Ok, true, nullptr},
    };
    // Each round writes its extension under the same uuid, replacing the file of the round before,
    // so there is one extension and it is current as soon as the editor is made.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        // Written directly and not through store, because the class name needs its prefix here.
        CoreTest::writeExtensionFile(storagePath(), FeetUuid, name,
            QStringLiteral("NLPExtension_") + name, c.type, {}, QLatin1String(c.code));
        makeEditor();
        // The recorded prompts belong to the fixture and pile up over the rounds, so they are
        // cleared before the checks of this one.
        prompts.asked.clear();
        prompts.button = c.answer;
        OVNLPExtension *ext = editor->currentExtension();
        ASSERT_NE(ext, nullptr);

        QMetaObject::invokeMethod(editor.get(), "createExtensionCode");

        EXPECT_EQ(prompts.titles(),
            c.asks ? QStringList(QStringLiteral("Generate Template Code")) : QStringList());
        // Without a question the list is empty and first() must not be called.
        if (c.asks) {
            EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Warning);
            EXPECT_EQ(prompts.asked.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        const QString code = editor->form()->extensionEdit->text();
        if (!c.firstLine) {
            EXPECT_EQ(code, QLatin1String(c.code));
            EXPECT_FALSE(ext->isChanged());
        } else {
            const QStringList lines = code.split(QLatin1Char('\n'));
            // Checked before the lines are indexed; a shorter template would otherwise read past
            // the end of the list.
            ASSERT_GE(lines.size(), 4);
            EXPECT_EQ(lines[0], QLatin1String(c.firstLine));
            EXPECT_EQ(lines[1], QString());
            // The name goes into the class line, so "feet" must give "class NLPExtension_feet".
            // The names in the rounds that produce code are single words.
            EXPECT_EQ(lines[2], QStringLiteral("class NLPExtension_") + name);
            EXPECT_EQ(lines[3], QStringLiteral("{"));
            EXPECT_EQ(lines.last(), QStringLiteral("}"));
            // The editor text and the stored code must agree, which shows that the template went
            // through the same path as typed code and left the extension marked.
            EXPECT_EQ(ext->code(), code);
            EXPECT_TRUE(ext->isChanged());
            EXPECT_TRUE(editor->saveExtensionButton()->isEnabled());
        }
        // Ends the round before the file is written again, so the next editor starts from the new
        // extension and not from the one in memory.
        destroyEditor();
    }
}

// "on" is stored twice and is also the start of "on top of". That tells apart replacing equal
// patterns, replacing text inside patterns, and changing a single row.
TEST_F(ExtensionTab, PatternEditsChangeOnlyTheEditedPattern)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun,
        {QStringLiteral("on"), QStringLiteral("on top of"), QStringLiteral("under"),
            QStringLiteral("on")});
    store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun, {QStringLiteral("beside")});
    makeEditor();
    OVNLPExtension *ramp = select(QStringLiteral("ramp"));
    ASSERT_NE(ramp, nullptr);
    QListWidget *patterns = tools->extensionListWidget;
    ASSERT_EQ(patterns->count(), 4);
    EXPECT_TRUE(patterns->item(0)->flags() & Qt::ItemIsEditable);

    // Edited in place: every pattern equal to the old text, but not a longer one holding it; the
    // list shows the stored patterns.
    patterns->setCurrentItem(patterns->item(0));
    // The row was made current first because the editor needs the old text to know what to
    // replace, and the widget reports the change when the new text is already in place.
    patterns->item(0)->setText(QStringLiteral("upon"));
    EXPECT_EQ(ramp->supportedLanguage(false), QStringList({"upon", "on top of", "under", "upon"}));
    // Only row 0 was edited in the widget, yet row 3 reads "upon" too, because the list is brought
    // in line with the stored patterns.
    EXPECT_EQ(shownPatterns(), ramp->supportedLanguage(false));
    EXPECT_TRUE(ramp->isChanged());
    EXPECT_TRUE(editor->saveExtensionButton()->isEnabled());
    // Edited again, from the text it has now.
    patterns->item(0)->setText(QStringLiteral("onto"));
    EXPECT_EQ(ramp->supportedLanguage(false), QStringList({"onto", "on top of", "under", "onto"}));
    EXPECT_EQ(shownPatterns(), ramp->supportedLanguage(false));
    // An item that is not the selected one changes nothing stored.
    patterns->item(2)->setText(QStringLiteral("below"));
    // The row now reads "below" while the extension still holds "under". Later checks in this case
    // rely on that difference.
    EXPECT_EQ(ramp->supportedLanguage(false), QStringList({"onto", "on top of", "under", "onto"}));

    // Clears the mark so that the one seen after adding comes from adding. The same is done again
    // before removing.
    editor->setCurrentExtensionIsChanged(false);
    tools->extensionAddLanguageButton->click();
    EXPECT_EQ(shownPatterns().last(), QStringLiteral("new text"));
    EXPECT_TRUE(patterns->item(patterns->count() - 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(ramp->supportedLanguage(false).last(), QStringLiteral("new text"));
    EXPECT_TRUE(ramp->isChanged());

    // Removed: the first equal pattern; the list's next item becomes the remembered one.
    editor->setCurrentExtensionIsChanged(false);
    patterns->setCurrentItem(patterns->item(0));
    tools->extensionRemoveLanguageButton->click();
    // Before this the stored patterns were "onto", "on top of", "under", "onto", "new text". The
    // first "onto" goes and the second stays, so removal differs from editing, which changes every
    // equal pattern.
    EXPECT_EQ(
        ramp->supportedLanguage(false), QStringList({"on top of", "under", "onto", "new text"}));
    // The widget loses its row and is not filled again, which is why "below" is still shown in
    // place of the stored "under".
    EXPECT_EQ(shownPatterns(), QStringList({"on top of", "below", "onto", "new text"}));
    EXPECT_TRUE(ramp->isChanged());
    ASSERT_NE(patterns->currentItem(), nullptr);
    EXPECT_EQ(patterns->currentItem()->text(), QStringLiteral("on top of"));
    // No row is selected in between. This removes "on top of", which shows that the pattern
    // remembered for removal followed the list's new current item.
    tools->extensionRemoveLanguageButton->click();
    EXPECT_EQ(ramp->supportedLanguage(false), QStringList({"under", "onto", "new text"}));

    // Right after switching, without a selected pattern, removing does nothing.
    OVNLPExtension *lamp = select(QStringLiteral("lamp"));
    ASSERT_NE(lamp, nullptr);
    // The pattern remembered from "ramp" must not carry over to the extension now shown.
    tools->extensionRemoveLanguageButton->click();
    EXPECT_EQ(lamp->supportedLanguage(false), QStringList(QStringLiteral("beside")));
    EXPECT_FALSE(lamp->isChanged());
    EXPECT_EQ(shownPatterns(), QStringList(QStringLiteral("beside")));
}

TEST_F(ExtensionTab, DeleteAsksThenRemovesKeyFileAndExtension)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    // The key is set so that deletion has three things to remove: the extension in the engine, its
    // file and its key.
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    makeEditor();
    ASSERT_NE(editor->currentExtension(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(extensionPath(RampUuid)));

    prompts.button = QMessageBox::Cancel;
    editor->removeExtensionButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    const OVPrompt asked = prompts.asked.first();
    EXPECT_EQ(asked.title, QStringLiteral("Extension Deletion"));
    EXPECT_EQ(asked.text,
        QStringLiteral(
            "Really delete extension \"ramp\" ?\nThe extension will be permanently deleted."));
    EXPECT_EQ(asked.icon, QMessageBox::Warning);
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    // Cancel must leave both the extension and its key. The same click is then repeated with Yes,
    // so the answer is the sole difference between the two outcomes.
    EXPECT_EQ(engine()->extensionCount(), 1);
    EXPECT_TRUE(QSettings().contains(localChangesKey(RampUuid)));

    // The last one goes: nothing is current and the fields are disabled.
    prompts.button = QMessageBox::Yes;
    editor->removeExtensionButton()->click();
    EXPECT_EQ(engine()->extensionCount(), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->currentExtension(), nullptr);
    EXPECT_FALSE(QSettings().contains(localChangesKey(RampUuid)));
    EXPECT_FALSE(QFileInfo::exists(extensionPath(RampUuid)));
    // The editor is back in the state of an empty list, where the fields cannot be edited because
    // there is nothing to store into.
    EXPECT_FALSE(tools->extensionNameEdit->isEnabled());
    EXPECT_FALSE(editor->form()->extensionEdit->isEnabled());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
}

TEST_F(ExtensionTab, DeletingOneOfSeveralShowsTheNextListed)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun);
    makeEditor();
    prompts.button = QMessageBox::Yes;
    // "lamp" sorts before "ramp", so the deleted row is the first one and the row after it takes
    // over. The fields must follow too, or edits would go to an extension that no longer exists.
    select(QStringLiteral("lamp"));
    editor->removeExtensionButton()->click();
    ASSERT_NE(editor->currentExtension(), nullptr);
    EXPECT_EQ(editor->currentExtension()->uuid(), RampUuid);
    EXPECT_EQ(tools->extensionNameEdit->text(), QStringLiteral("ramp"));
    EXPECT_EQ(listedNames(), QStringList(QStringLiteral("ramp")));
}

TEST_F(ExtensionTab, SaveWritesTheFileAndTheLocalChangesKey)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    makeEditor();
    OVNLPExtension *ramp = editor->currentExtension();
    ASSERT_NE(ramp, nullptr);
    editor->form()->extensionEdit->setText(QStringLiteral("class NLPExtension_ramp {}"));
    ASSERT_TRUE(editor->saveExtensionButton()->isEnabled());

    editor->saveExtensionButton()->click();

    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(QSettings().value(localChangesKey(RampUuid)).toString(), QStringLiteral("Changed"));
    // A fresh object is filled from the file, so the comparison tests what was written and not
    // what the edited extension still holds in memory.
    OVNLPExtension reread(RampUuid);
    engine()->loadExtensionFromFile(&reread, extensionPath(RampUuid));
    EXPECT_EQ(reread.code(), QStringLiteral("class NLPExtension_ramp {}"));
    EXPECT_FALSE(ramp->isChanged());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
    // Saving sets the key, and with it Compare and Revert become available at once, without
    // selecting the extension again.
    EXPECT_TRUE(editor->diffExtensionButton()->isEnabled());
    EXPECT_TRUE(editor->revertExtensionButton()->isEnabled());
    QTreeWidgetItem *item = list()->currentItem();
    EXPECT_EQ(item->text(2), QStringLiteral("Changed"));
    EXPECT_TRUE(showsPicture(item->icon(2), "templatesaved"));

    // A new extension gets its first file the same way.
    editor->addExtensionButton()->click();
    OVNLPExtension *made = editor->currentExtension();
    editor->saveExtensionButton()->click();
    // The first save creates the file under the new uuid. Until then the extension existed only in
    // the engine's memory.
    EXPECT_TRUE(QFileInfo(extensionPath(made->uuid())).isFile());
    EXPECT_TRUE(QSettings().contains(localChangesKey(made->uuid())));
}

TEST_F(ExtensionTab, AFailedSaveKeepsTheMarkAndWarns)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    makeEditor();
    OVNLPExtension *ramp = editor->currentExtension();
    ASSERT_NE(ramp, nullptr);
    // A folder where the file should go: the file cannot be written (whoever runs the test).
    ASSERT_TRUE(QFile::remove(extensionPath(RampUuid)));
    ASSERT_TRUE(QDir().mkpath(extensionPath(RampUuid)));
    // The edit marks the extension and enables Save, and it gives the case a value that must
    // survive the failed write.
    tools->extensionDescriptionEdit->setPlainText(QStringLiteral("edited"));

    editor->saveExtensionButton()->click();

    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.asked.first().text.contains(extensionPath(RampUuid)));
    EXPECT_TRUE(ramp->isChanged());
    EXPECT_EQ(ramp->description(), QStringLiteral("edited"));
    EXPECT_TRUE(editor->saveExtensionButton()->isEnabled());
    // The key must not be set when the write failed: it would claim a saved local version that is
    // not on disk, and Compare and Revert would be enabled for it.
    EXPECT_FALSE(QSettings().contains(localChangesKey(RampUuid)));
    EXPECT_FALSE(editor->diffExtensionButton()->isEnabled());
    EXPECT_TRUE(showsPicture(list()->currentItem()->icon(2), "templatenotsaved"));
}

TEST_F(ExtensionTab, UploadGoesToTheWebUtilitiesAndSuccessClearsTheKey)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    makeEditor();
    ASSERT_NE(core->webUtilities(), nullptr);
    OVNLPExtension *ramp = editor->currentExtension();
    ASSERT_NE(ramp, nullptr);
    // Makes the extension unsaved as well as locally changed, so the case can follow the key and
    // the mark separately.
    editor->form()->extensionEdit->setText(QStringLiteral("edited"));

    // Offline, the uploads say so and change nothing.
    editor->uploadExtensionButton()->click();
    EXPECT_EQ(prompts.titles(), QStringList {QStringLiteral("Error During upload")});
    EXPECT_TRUE(QSettings().contains(localChangesKey(RampUuid)));
    // The failed upload must leave both signs of unsent work in place, the key and the mark.
    EXPECT_TRUE(ramp->isChanged());

    // A successful upload, announced by the uploads, clears the key and the mark; Compare and
    // Revert stay as they were.
    emit core->webUtilities()->templateUploadedSuccessfully(ramp);
    // The success signal was emitted by hand, so this tests the editor's reaction to it without a
    // real upload.
    EXPECT_FALSE(QSettings().contains(localChangesKey(RampUuid)));
    EXPECT_FALSE(ramp->isChanged());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
    EXPECT_TRUE(list()->currentItem()->text(2).isEmpty());
    EXPECT_TRUE(editor->diffExtensionButton()->isEnabled());
    EXPECT_TRUE(editor->revertExtensionButton()->isEnabled());
}

// An upload that ends after the user went on to another extension clears the uploaded one's
// marks, not those of the extension now shown.
TEST_F(ExtensionTab, AnUploadEndingLaterLeavesTheShownExtensionsMarks)
{
    store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun);
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    makeEditor();
    OVNLPExtension *lamp = engine()->getExtensionFromUuid(LampUuid);
    OVNLPExtension *ramp = engine()->getExtensionFromUuid(RampUuid);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(ramp, nullptr);
    ASSERT_EQ(editor->currentExtension(), lamp);
    // Set on the object because "ramp" is not the extension shown; the fields would mark "lamp"
    // instead.
    ramp->setIsChanged(true);
    editor->form()->extensionEdit->setText(QStringLiteral("unsaved lamp code"));
    ASSERT_TRUE(lamp->isChanged());

    // Calls the slot by name, as the signal would. The argument type is looked up by its text, so
    // Q_ARG must name it as the slot declares it.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        editor.get(), "templateUploadedSuccessfully", Q_ARG(OVNLPExtension *, ramp)));
    EXPECT_FALSE(QSettings().contains(localChangesKey(RampUuid)));
    EXPECT_FALSE(ramp->isChanged());
    EXPECT_TRUE(ramp->treeWidgetItem()->text(2).isEmpty());
    EXPECT_TRUE(lamp->isChanged());
    // The Save button speaks for the extension shown. If the slot disabled it without comparing
    // the two, the unsaved code of "lamp" could no longer be saved.
    EXPECT_TRUE(editor->saveExtensionButton()->isEnabled());
}

TEST_F(ExtensionTab, CompareSendsOneRequestAndRevertWaitsForIt)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    // Comes before makeEditor in each case that downloads; the assertion after makeEditor confirms
    // that the editor's interactor has an address.
    useWebAddress();
    makeEditor();
    ASSERT_FALSE(editor->apiInteractor()->baseAddress().isEmpty());

    editor->diffExtensionButton()->click();
    editor->diffExtensionButton()->click();
    // Two clicks give one request. Waiting for the first and then a little longer is what would
    // reveal the second.
    EXPECT_EQ(executed(1), QStringList(QStringLiteral("download_nlp_xml_content")));
    EXPECT_EQ(web->service.log().first().field(QStringLiteral("uuid")), RampUuid.toUtf8());
    EXPECT_TRUE(editor->isDownloadPending());

    // Refused without a question while the compare waits.
    editor->revertExtensionButton()->click();
    // Revert normally asks for confirmation first, so the absence of a prompt shows that the
    // pending download is checked before the question.
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(executed().size(), 1);

    // A failed download shows nothing and makes the download idle again.
    reply(QVariantMap());
    EXPECT_FALSE(editor->isDownloadPending());
    EXPECT_TRUE(prompts.asked.isEmpty());
    editor->diffExtensionButton()->click();
    // The total of two proves that the failed reply released the pending state. If it stayed set,
    // this compare would be refused like the second click above.
    EXPECT_EQ(executed(2).size(), 2);
}

TEST_F(ExtensionTab, OfflineCompareAndRevertDoNothing)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    // A service runs on this computer, but no web address names it.
    useWebAddress();
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    makeEditor();
    ASSERT_TRUE(editor->apiInteractor()->baseAddress().isEmpty());
    ASSERT_TRUE(editor->diffExtensionButton()->isEnabled());
    // A confirmation, if one came, would be accepted. Nothing being sent can therefore not be
    // explained by a cancelled question.
    prompts.button = QMessageBox::Yes;

    editor->diffExtensionButton()->click();
    editor->revertExtensionButton()->click();

    EXPECT_TRUE(executed().isEmpty());
    EXPECT_FALSE(editor->isDownloadPending());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(ExtensionTab, ACompareReplyShowsBothVersions)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun, {},
        QStringLiteral("local code"));
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    useWebAddress();
    makeEditor();
    OVNLPExtension *ramp = editor->currentExtension();
    ASSERT_NE(ramp, nullptr);
    // Edited but not saved, so "00.001" exists only in memory. Finding it in the dialog shows that
    // the local side comes from the extension object and not from its file.
    tools->extensionVersionEdit->setText(QStringLiteral("00.001"));
    emit tools->extensionVersionEdit->editingFinished();

    QStringList seen;
    // Runs while the dialog is being answered, which is when its form can be read, so the texts
    // are copied into seen for the checks afterwards. The function captures locals of this test
    // and is called during reply.
    prompts.answerFor = [&](const OVPrompt &prompt) {
        OVPromptAnswer answer;
        auto *dialog = qobject_cast<OVNLPExtensionDiffDialog *>(prompt.dialog);
        // For another kind of prompt, or a dialog of another class, the cast gives null and the
        // default answer is returned. seen then stays empty and the comparison below fails.
        if (prompt.kind == OVPrompt::Dialog && dialog) {
            EXPECT_EQ(dialog->parent(), editor.get());
            seen << dialog->form()->databaseLabel->text() << dialog->form()->localLabel->text()
                 << dialog->form()->databaseEdit->text() << dialog->form()->localEdit->text();
            answer.dialogResult = QDialog::Accepted;
        }
        return answer;
    };
    editor->diffExtensionButton()->click();
    reply(downloadReply(extensionFileBytes(RampUuid, QStringLiteral("ramp"),
        QStringLiteral("01.002"), OVNLPExtension::NounNoun, QStringLiteral("database code"))));

    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().kind, OVPrompt::Dialog);
    EXPECT_EQ(seen,
        QStringList({"Database Version (01.002)", "Local Version (00.001)", "database code",
            "local code"}));
    // Comparing changes nothing.
    EXPECT_FALSE(editor->isDownloadPending());
    EXPECT_EQ(editor->currentExtension(), ramp);
    EXPECT_EQ(ramp->code(), QStringLiteral("local code"));
    EXPECT_TRUE(ramp->isChanged());
    EXPECT_TRUE(QSettings().contains(localChangesKey(RampUuid)));
    // The downloaded version was shown but not installed, so the extension must not be recorded as
    // downloaded. A revert does record it.
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(RampUuid));
}

TEST_F(ExtensionTab, ARevertReplyReplacesTheExtensionFromItsFile)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun, {},
        QStringLiteral("local code"));
    // A second extension shows that the revert replaces one entry and leaves the other alone, both
    // in the engine and in the list.
    store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun);
    QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
    useWebAddress();
    makeEditor();
    // "lamp" sorts first and is current at the start, so "ramp" has to be selected before anything
    // is edited or reverted.
    ASSERT_NE(select(QStringLiteral("ramp")), nullptr);
    tools->extensionDescriptionEdit->setPlainText(QStringLiteral("unsaved edit"));
    // Cancel sends nothing.
    prompts.button = QMessageBox::Cancel;
    editor->revertExtensionButton()->click();
    EXPECT_TRUE(executed().isEmpty());
    EXPECT_FALSE(editor->isDownloadPending());
    prompts.asked.clear();
    prompts.button = QMessageBox::Yes;

    editor->revertExtensionButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().title, QStringLiteral("Revert Extension"));
    EXPECT_EQ(prompts.asked.first().text,
        QStringLiteral(
            "Really revert extension \"ramp\" ?\nAll local changes are permanently lost."));
    EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked.first().buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(executed(1), QStringList(QStringLiteral("download_nlp_xml_content")));
    ASSERT_TRUE(editor->isDownloadPending());

    const QByteArray database = extensionFileBytes(RampUuid, QStringLiteral("ramp"),
        QStringLiteral("02.000"), OVNLPExtension::NounNoun, QStringLiteral("database code"));
    reply(downloadReply(database));

    EXPECT_FALSE(editor->isDownloadPending());
    // The file must hold the downloaded bytes exactly as they came. Reading the extension and
    // writing it out again could change them.
    EXPECT_EQ(fileBytes(extensionPath(RampUuid)), database);
    EXPECT_FALSE(QSettings().contains(localChangesKey(RampUuid)));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(RampUuid));
    // Looked up again by uuid, because the revert may have put a new object in place of the old
    // one. A pointer taken before the reply must not be used here.
    OVNLPExtension *reverted = engine()->getExtensionFromUuid(RampUuid);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(engine()->extensionCount(), 2);
    EXPECT_EQ(reverted->code(), QStringLiteral("database code"));
    EXPECT_EQ(reverted->version(), QStringLiteral("02.000"));
    EXPECT_FALSE(reverted->isChanged());
    // Listed once, current, with its fields shown and no state text.
    EXPECT_EQ(listedNames(), QStringList({"lamp", "ramp"}));
    EXPECT_EQ(editor->currentExtension(), reverted);
    EXPECT_EQ(list()->currentItem(), reverted->treeWidgetItem());
    EXPECT_EQ(editor->form()->extensionEdit->text(), QStringLiteral("database code"));
    // The database version has no description, so the unsaved text must be gone from the field as
    // well as from the object.
    EXPECT_TRUE(tools->extensionDescriptionEdit->toPlainText().isEmpty());
    EXPECT_TRUE(list()->currentItem()->text(2).isEmpty());
    EXPECT_FALSE(editor->saveExtensionButton()->isEnabled());
    // With the key removed there is no local version left to revert, so the button goes back to
    // disabled.
    EXPECT_FALSE(editor->revertExtensionButton()->isEnabled());
}

// A revert that cannot be carried out keeps the key, the extension and its unsaved edits.
TEST_F(ExtensionTab, ARevertThatFailsChangesNothing)
{
    const QByteArray database = extensionFileBytes(RampUuid, QStringLiteral("ramp"),
        QStringLiteral("02.000"), OVNLPExtension::NounNoun, QStringLiteral("database code"));
    // The rows cover a write that fails, three replies that arrive but hold no usable extension,
    // and a download that fails outright. The last one adds no warning of its own.
    const struct
    {
        const char *name;
        bool blockFile; // a folder in place of the extension's file
        QVariantMap answer;
        bool warns;
    } cases[] = {
        {"file cannot be written", true, downloadReply(database), true},
        {"reply is no extension file", false, downloadReply("no extension <here"), true},
        {"reply is another kind of document", false, downloadReply("<error/>"), true},
        {"empty reply text", false, downloadReply(QByteArray()), true},
        {"download failed", false, QVariantMap(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun, {},
            QStringLiteral("local code"));
        QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
        useWebAddress();
        makeEditor();
        OVNLPExtension *ramp = editor->currentExtension();
        ASSERT_NE(ramp, nullptr);
        // Read before the folder may take the file's place, as the reference for the rounds in
        // which the file must stay untouched.
        const QByteArray before = fileBytes(extensionPath(RampUuid));
        // Done after makeEditor, so the extension was loaded from a proper file and only the later
        // write meets the folder.
        if (c.blockFile) {
            ASSERT_TRUE(QFile::remove(extensionPath(RampUuid)));
            ASSERT_TRUE(QDir().mkpath(extensionPath(RampUuid)));
        }
        tools->extensionDescriptionEdit->setPlainText(QStringLiteral("unsaved edit"));
        prompts.asked.clear();
        prompts.button = QMessageBox::Yes;
        editor->revertExtensionButton()->click();
        ASSERT_TRUE(editor->isDownloadPending());

        reply(c.answer);

        EXPECT_FALSE(editor->isDownloadPending());
        // The confirmation counts as the first prompt. A warning makes it two; the failed download
        // leaves it at one.
        EXPECT_EQ(prompts.asked.size(), c.warns ? 2 : 1);
        if (c.warns) {
            EXPECT_EQ(prompts.asked.last().icon, QMessageBox::Warning);
        }
        if (c.blockFile) {
            EXPECT_TRUE(prompts.asked.last().text.contains(extensionPath(RampUuid)));
            EXPECT_TRUE(QFileInfo(extensionPath(RampUuid)).isDir());
        } else {
            EXPECT_EQ(fileBytes(extensionPath(RampUuid)), before);
        }
        // The very same object must remain, not an equal one loaded again, since a reload would
        // lose the unsaved description checked below.
        EXPECT_EQ(engine()->getExtensionFromUuid(RampUuid), ramp);
        EXPECT_EQ(editor->currentExtension(), ramp);
        EXPECT_EQ(ramp->code(), QStringLiteral("local code"));
        EXPECT_EQ(ramp->description(), QStringLiteral("unsaved edit"));
        EXPECT_TRUE(ramp->isChanged());
        EXPECT_TRUE(QSettings().contains(localChangesKey(RampUuid)));
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(RampUuid));
        // Taken before destroyEditor, because extensionPath asks the engine for the folder.
        const QString path = extensionPath(RampUuid);
        destroyEditor();
        // One of these two removals applies: the first deletes the folder of the blocked round,
        // the second the ordinary file of the others. The one that does not fit does nothing.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

// A reply for an extension deleted while its download was on the way is dropped.
TEST_F(ExtensionTab, ALateReplyIsDropped)
{
    const QByteArray database = extensionFileBytes(RampUuid, QStringLiteral("ramp"),
        QStringLiteral("02.000"), OVNLPExtension::NounNoun, QStringLiteral("database code"));
    // Both buttons download through the same pending state but use the reply differently, one for
    // a dialog and one for the file, so each needs its own round.
    for (const char *button : {"Compare", "Revert"}) {
        SCOPED_TRACE(button);
        store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
        store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun);
        QSettings().setValue(localChangesKey(RampUuid), QStringLiteral("Changed"));
        useWebAddress();
        makeEditor();
        prompts.asked.clear();
        prompts.button = QMessageBox::Yes;
        select(QStringLiteral("ramp"));
        if (QLatin1String(button) == QLatin1String("Compare"))
            editor->diffExtensionButton()->click();
        else
            editor->revertExtensionButton()->click();
        ASSERT_TRUE(editor->isDownloadPending());
        // The deletion is confirmed by the Yes set above and goes through while the request is
        // still held.
        editor->removeExtensionButton()->click();
        ASSERT_EQ(engine()->getExtensionFromUuid(RampUuid), nullptr);
        // Counted after the prompts for the revert and the deletion, so a difference later can
        // come only from handling the reply.
        const int asked = prompts.asked.size();

        reply(downloadReply(database));

        // Dropping the reply must still end the pending state, or no further compare or revert
        // could start in this editor.
        EXPECT_FALSE(editor->isDownloadPending());
        EXPECT_EQ(prompts.asked.size(), asked);
        EXPECT_EQ(engine()->getExtensionFromUuid(RampUuid), nullptr);
        EXPECT_EQ(engine()->extensionCount(), 1);
        // A late revert must not write the file again, because the deleted extension would then
        // return at the next start.
        EXPECT_FALSE(QFileInfo::exists(extensionPath(RampUuid)));
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(RampUuid));
        EXPECT_EQ(listedNames(), QStringList(QStringLiteral("lamp")));
        const QString lampPath = extensionPath(LampUuid);
        destroyEditor();
        // The file of "ramp" went with its deletion, so removing this one leaves the store empty
        // for the second round.
        QFile::remove(lampPath);
    }
}

// An extension the engine installs from elsewhere joins the list, filtered, and becomes current.
// An installed download of the extension being shown replaces it: its item goes with it, the
// new one is listed once and shown, and nothing points at the old one.
TEST_F(ExtensionTab, AnInstalledDownloadReplacesTheShownExtension)
{
    store(LampUuid, QStringLiteral("lamp"), OVNLPExtension::NounNoun);
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    makeEditor();
    // Kept to confirm that the extension about to be replaced is the one shown. After the install
    // it may be deleted and is not used again.
    OVNLPExtension *old = engine()->getExtensionFromUuid(LampUuid);
    ASSERT_EQ(editor->currentExtension(), old);
    ASSERT_NO_FATAL_FAILURE(installDownload(LampUuid,
        extensionFileBytes(LampUuid, QStringLiteral("new lamp"), QStringLiteral("02.000"),
            OVNLPExtension::NounNoun, QStringLiteral("class Y {}"))));

    OVNLPExtension *lamp = engine()->getExtensionFromUuid(LampUuid);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(editor->currentExtension(), lamp);
    // The new name shows that the row was replaced: a leftover row would appear as "lamp" beside
    // "new lamp".
    EXPECT_EQ(listedNames(), QStringList({"new lamp", "ramp"}));
    EXPECT_EQ(tools->extensionVersionEdit->text(), QStringLiteral("02.000"));
    EXPECT_EQ(editor->form()->extensionEdit->text(), QStringLiteral("class Y {}"));
    // Edits reach the new extension.
    editor->form()->extensionEdit->setText(QStringLiteral("edited"));
    // The code widget stayed the same while the extension behind it changed. An edit must reach
    // the new object, not one that was current when the widget was first connected.
    EXPECT_EQ(lamp->code(), QStringLiteral("edited"));
    EXPECT_TRUE(lamp->isChanged());
}

TEST_F(ExtensionTab, AnInstalledExtensionIsListedAndShown)
{
    store(RampUuid, QStringLiteral("ramp"), OVNLPExtension::NounNoun);
    makeEditor();
    // The filter is set before the install, so the new row has to be tested against it on arrival.
    // "ramp" does not contain "lamp" and stays hidden.
    tools->extensionFilterEdit->setText(QStringLiteral("lamp"));
    ASSERT_NO_FATAL_FAILURE(installDownload(LampUuid,
        extensionFileBytes(LampUuid, QStringLiteral("street lamp"), QStringLiteral("01.000"),
            OVNLPExtension::Direction, QStringLiteral("class X {}"))));

    OVNLPExtension *lamp = engine()->getExtensionFromUuid(LampUuid);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(editor->currentExtension(), lamp);
    EXPECT_EQ(listedNames(true), QStringList(QStringLiteral("street lamp")));
    EXPECT_EQ(listedNames(), QStringList({"ramp", "street lamp"}));
    EXPECT_EQ(itemNamed(QStringLiteral("street lamp"))->text(1), QStringLiteral("Direction"));
    EXPECT_EQ(tools->extensionNameEdit->text(), QStringLiteral("street lamp"));
    EXPECT_TRUE(showsPicture(lamp->treeWidgetItem()->icon(2), "templatesaved"));
}

// The comparison dialog and the code editors it shares with the extension tab.
TEST(ExtensionDiffDialog, ShowsBothVersionsReadOnly)
{
    // The dialog needs neither a core nor an editor: it works on plain extension objects, which
    // stay owned by this test.
    OVNLPExtension database(LampUuid);
    database.setVersion(QStringLiteral("01.002"));
    database.setCode(QStringLiteral("database code"));
    OVNLPExtension local(LampUuid);
    local.setVersion(QStringLiteral("00.001"));
    local.setCode(QStringLiteral("local code"));

    OVNLPExtensionDiffDialog dialog;
    // Remembered because the title depends on what is compared: extensions keep the dialog's own
    // title, scripts replace it.
    const QString title = dialog.windowTitle();
    dialog.setExtensions(&database, &local);
    Ui_OVNLPExtensionDiffDialog *form = dialog.form();
    EXPECT_EQ(form->databaseLabel->text(), QStringLiteral("Database Version (01.002)"));
    EXPECT_EQ(form->localLabel->text(), QStringLiteral("Local Version (00.001)"));
    EXPECT_EQ(form->databaseEdit->text(), QStringLiteral("database code"));
    EXPECT_EQ(form->localEdit->text(), QStringLiteral("local code"));
    EXPECT_TRUE(form->databaseEdit->isReadOnly());
    EXPECT_TRUE(form->localEdit->isReadOnly());
    EXPECT_EQ(dialog.windowTitle(), title);

    OVScript databaseScript(LampUuid);
    databaseScript.setVersion(QStringLiteral("03.000"));
    databaseScript.setCode(QStringLiteral("void main() {}"));
    OVScript localScript(LampUuid);
    localScript.setVersion(QStringLiteral("02.000"));
    // The same dialog is used again, so texts from the extensions must be replaced and not merely
    // added to.
    dialog.setScripts(&databaseScript, &localScript);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Scripts"));
    EXPECT_EQ(form->databaseLabel->text(), QStringLiteral("Database Version (03.000)"));
    EXPECT_EQ(form->localLabel->text(), QStringLiteral("Local Version (02.000)"));
    EXPECT_EQ(form->databaseEdit->text(), QStringLiteral("void main() {}"));
    // The local script was given no code. An empty field shows that the earlier "local code" was
    // cleared.
    EXPECT_TRUE(form->localEdit->text().isEmpty());
}

TEST(ScriptCodeEditor, SetUpForTheScriptLanguage)
{
    QsciScintilla edit;
    OVUtilities::setupQsciScintilla(&edit, true);
    QsciLexer *lexer = edit.lexer();
    ASSERT_NE(lexer, nullptr);
    // With the editor as its parent the lexer is deleted along with it, so a caller has nothing to
    // free.
    EXPECT_EQ(lexer->parent(), &edit);
    // QScintilla returns a keyword set as one text with words separated by spaces. Splitting it
    // makes the check match whole words, so "floats" would not pass for "float".
    const QStringList keywords = QString::fromLatin1(lexer->keywords(1)).split(QLatin1Char(' '));
    for (const char *word : {"class", "float", "bool", "void", "return", "import", "null"})
        EXPECT_TRUE(keywords.contains(QLatin1String(word))) << word;
    EXPECT_EQ(edit.indentationWidth(), 4);
    EXPECT_TRUE(edit.autoIndent());
    EXPECT_EQ(edit.marginWidth(1), 40);
    EXPECT_TRUE(edit.marginLineNumbers(1));
    // Nothing without an editor.
    OVUtilities::setupQsciScintilla(nullptr, true);
}

// The script browser lists the same extensions: an extension deleted in either goes from both
// lists, whichever linked its row last, and neither keeps a row or a pointer to it.
TEST_F(ExtensionTab, AnExtensionDeletedInTheScriptBrowserLeavesBothLists)
{
    const QString uuid = QStringLiteral("{5a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
    store(uuid, QStringLiteral("shared"), OVNLPExtension::NounNoun);
    store(QStringLiteral("{6a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"), QStringLiteral("stays"),
        OVNLPExtension::NounNoun);
    makeEditor();
    // An extension holds one row pointer while two lists show it, so whichever view links last
    // overwrites the other's. Both orders are run because clean-up that relied on that pointer
    // alone would work in just one of them.
    for (const bool browserLinkedLast : {false, true}) {
        SCOPED_TRACE(browserLinkedLast ? "browser linked last" : "editor linked last");
        // A new browser is made for each round, since the moment of its setCore call relative to
        // the editor's selection is what the rounds vary.
        auto browser = std::make_unique<OVScriptBrowser>();
        if (browserLinkedLast)
            browser->setCore(core.get());
        OVNLPExtension *shared = select(QStringLiteral("shared"));
        ASSERT_NE(shared, nullptr);
        if (!browserLinkedLast)
            browser->setCore(core.get());
        QTreeWidget *browserList = browser->form()->extensionTreeWidget;
        // Asks the browser for its own row. The pointer stored in the extension may belong to the
        // editor's list at this point.
        browserList->setCurrentItem(browser->rowOfExtension(shared));
        ASSERT_EQ(browser->currentExtension(), shared);
        ASSERT_EQ(editor->currentExtension(), shared);

        prompts.button = QMessageBox::Yes;
        // Deleting in the browser must reach the editor by way of the engine, as the two views are
        // otherwise separate.
        browser->removeExtensionButton()->click();
        EXPECT_EQ(engine()->getExtensionFromUuid(uuid), nullptr);
        EXPECT_EQ(listedNames(), QStringList {QStringLiteral("stays")});
        EXPECT_EQ(browserList->topLevelItemCount(), 1);
        EXPECT_EQ(browserList->topLevelItem(0)->text(0), QStringLiteral("stays"));
        // The deleted extension's address is only compared here and never followed, because the
        // object may be gone.
        EXPECT_NE(editor->currentExtension(), shared);
        EXPECT_NE(browser->currentExtension(), shared);
        // Gone before the extension is put back, so the editor alone lists it again and the next
        // round decides anew which view links last.
        browser.reset();
        // Put back for the next round.
        store(uuid, QStringLiteral("shared"), OVNLPExtension::NounNoun);
        // The file already lies in the store, so the engine is given that very path. This brings
        // the extension back into the editor's list, where select finds it in the second round.
        engine()->addUpdatedExtension(uuid, extensionPath(uuid));
    }
}

} // namespace
