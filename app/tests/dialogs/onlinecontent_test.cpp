// The online content: the version rule, the rows of a list reply and the download status text
// as plain functions; the one install path of downloads over a window's core; the online
// database dialog and the first-start downloads against the loopback web service.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovdatabasedialog.h"
#include "ovlocalchanges.h"
#include "ovnlpextensionengine.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"
#include "ltu_versiontext.h"
#include "ovwelcomedialog.h"
#include "webconfig.h"
#include "webservicefixture.h"

#include "ltf_template.h"
#include "ltui_userprompts.h"
#include "scriptconsent.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace {

// ---------------------------------------------------------------------------------------------
// Plain rules

int sign(int value)
{
    // Reduces a comparison result to its sign, so the tests depend on the direction and not on the
    // size of what the comparison returns: 5 becomes 1, -95 becomes -1, 0 stays 0.
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Runs each pair through the comparison both ways round. The swapped call must give the opposite
// sign, which catches a rule that treats its left and right text differently.
TEST(OnlineContentRules, VersionTextsCompareByNumericComponents)
{
    struct Case
    {
        const char *a;
        const char *b;
        // Expected sign of a against b: 1 when a is the newer version, 0 when both count as equal,
        // -1 when a is older. The swapped call is checked against the negated value.
        int order;
    };
    // The rows fall into three groups: number against number, component by component, texts with
    // missing or zero components, and texts that are no versions. "1.-1" belongs to the last
    // group, so it ranks below "1" and does not count as 1 followed by a negative component.
    const Case cases[] = {
        {"1.10", "1.5", 1}, // 10 > 5, not the number 1.1
        {"1.5", "1.10", -1},
        {"1.6", "1.6", 0},
        {"2", "2.0", 0}, // a missing component counts 0
        {"1.6.0", "1.6", 0},
        {"00.100", "0.1", 1}, // 100 > 1
        {"01.000", "1", 0},
        {"abc", "0", -1}, // no version: older than any
        {"0", "", 1},
        {"1..2", "abc", 0}, // two texts that are no versions are equal
        {" 1.7 ", "1.6", 1}, // blanks around are ignored
        {"v2", "1", -1},
        {"1.-1", "1", -1},
    };
    for (const Case &c : cases) {
        // The trace names the pair in a failure message. Without it a failing row of the table
        // could not be told from the others, since all rows share the same two expectations.
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(VAZevir::compareVersionTexts(QString::fromLatin1(c.a), QString::fromLatin1(c.b))),
            c.order);
        EXPECT_EQ(sign(VAZevir::compareVersionTexts(QString::fromLatin1(c.b), QString::fromLatin1(c.a))),
            -c.order);
    }
    // Validity is a question of its own beside the comparison: a trailing dot leaves an empty
    // component, so "1." is no version text even though its first component is a number.
    EXPECT_TRUE(VAZevir::isValidVersionText(QStringLiteral("1.10")));
    EXPECT_FALSE(VAZevir::isValidVersionText(QStringLiteral("1.")));
}

// Builds one entry in the shape a list reply holds for an item. The id goes in as a number here,
// while the row made from it carries text: id 1 is expected back as "1".
QVariantMap listEntry(const char *name, const char *version, const char *uuid, int id)
{
    return {{"name", QString::fromUtf8(name)}, {"version", QString::fromLatin1(version)},
        {"uuid", QString::fromLatin1(uuid)}, {"id", id}};
}

// Feeds a whole reply through databaseListRows and checks which entries survive and what the rows
// show. Entries are listed when nothing is installed or when the offered version compares as newer
// than the local one.
TEST(OnlineContentRules, ListRowsHoldNewEntriesAndThoseWithAnOlderLocalVersion)
{
    // Local versions by uuid. "{g}" is left out on purpose to stand for an item that is not
    // installed, and "{f}" holds a text that is no version.
    const QMap<QString, QString> local {{"{a}", "1.5"}, {"{b}", "1.10"}, {"{c}", "1.6"},
        {"{d}", "2.0"}, {"{e}", "1.0"}, {"{f}", "new"}};
    // The lookup keeps "not installed" apart from "installed with an unreadable version": the
    // first gives no value and shows as "-", the second gives its text and shows as "0". It refers
    // to the local map by reference, so the map has to live as long as the lookup is used.
    const OVLocalVersionLookup lookup = [&local](const QString &uuid) -> std::optional<QString> {
        if (!local.contains(uuid))
            return std::nullopt;
        return local.value(uuid);
    };
    // A QVariantMap iterates in key order, and with the one-digit keys "1" to "8" that is the
    // order written here. With two-digit keys "10" would come before "2" and the expected row
    // order would change.
    const QVariantMap reply {{"1", listEntry("A", "1.10", "{a}", 1)}, // 1.10 over 1.5: listed
        {"2", listEntry("B", "1.5", "{b}", 2)}, // 1.5 over 1.10: not
        {"3", listEntry("C", "1.6", "{c}", 3)}, // equal: not
        {"4", listEntry("D", "2", "{d}", 4)}, // "2" over "2.0": not
        {"5", listEntry("E", "beta", "{e}", 5)}, // server text no version: not
        {"6", listEntry("F", "0.1", "{f}", 6)}, // local text no version: listed
        {"7", listEntry("G", "1.0", "{g}", 7)}, // nothing local: listed
        {"8", QVariantMap()}}; // every field missing: listed with empty texts
    // Takes the reply and the lookup as arguments, so the rule can be tested without a window, a
    // storage folder or a service.
    const QList<OVDatabaseListRow> rows = databaseListRows(reply, lookup);
    QStringList names;
    for (const OVDatabaseListRow &row : rows)
        names << row.name;
    // The entry without fields comes last, with an empty name. Sorting by name would have put it
    // first, so this also shows that the rows keep the order of the reply.
    EXPECT_EQ(names, (QStringList {"A", "F", "G", ""}));
    // Stops the test here on a wrong count, because the at() calls below need all four rows to
    // exist.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).version, QStringLiteral("1.10"));
    // The row carries the installed version next to the offered one, here 1.5 beside 1.10, so the
    // user can see what an install would replace.
    EXPECT_EQ(rows.at(0).local, QStringLiteral("1.5"));
    EXPECT_EQ(rows.at(0).id, QStringLiteral("1"));
    EXPECT_EQ(rows.at(0).uuid, QStringLiteral("{a}"));
    EXPECT_EQ(rows.at(1).local, QStringLiteral("0")); // no number reads 0
    // A dash marks an item with no local copy, which keeps it apart from one whose version reads
    // as 0.
    EXPECT_EQ(rows.at(2).local, QStringLiteral("-"));
    // An empty reply is valid input and gives no rows.
    EXPECT_TRUE(databaseListRows({}, lookup).isEmpty());

    // The text for the local version column drops a fraction that is zero, so "2.0" becomes "2",
    // while "1.25" keeps both digits.
    EXPECT_EQ(localVersionColumnText(QStringLiteral("2.0")), QStringLiteral("2"));
    EXPECT_EQ(localVersionColumnText(QStringLiteral("1.25")), QStringLiteral("1.25"));
}

// The percentage is whole and is appended to the status text. 42 of 100 gives 42%, and 999 of
// 1000, which is 99.9 percent, gives 99%: the value is cut and not rounded, so 100% does not show
// before the transfer is complete.
TEST(OnlineContentRules, ProgressShowsThePercentageOnlyForAKnownTotal)
{
    const QString status = QStringLiteral("Installing 'Chair'...");
    EXPECT_EQ(downloadProgressText(status, 42, 100), QStringLiteral("Installing 'Chair'...42%"));
    EXPECT_EQ(downloadProgressText(status, 999, 1000), QStringLiteral("Installing 'Chair'...99%"));
    // Qt reports a total of -1 when the size of a download is unknown. The status then stays as it
    // is, without a percentage.
    EXPECT_EQ(downloadProgressText(status, 10, -1), status);
    // A total of 0 must not be used as a divisor; it is treated like an unknown size.
    EXPECT_EQ(downloadProgressText(status, 0, 0), status);
    // A status holding "%2" is not read as a place holder.
    EXPECT_EQ(downloadProgressText(QStringLiteral("a%2"), 1, 2), QStringLiteral("a%250%"));
}

// Walks through three settings states in turn: a base address alone, explicit addresses that
// override what is derived from it, and nothing set at all. The keys are stored in the
// application's settings and outlive this function, so each state is set up by writing or removing
// keys.
TEST(OnlineContentRules, WebSitesDefaultToTheServiceAddress)
{
    QSettings settings;
    // Values left in these keys would hide the defaults that the first part of the test is about,
    // so they are removed before anything is read.
    for (const char *key : {"Web::SiteAddress", "Web::MakerSiteAddress",
             "Web::TermsOfServiceAddress", "Web::UploadContactAddress"})
        settings.remove(QLatin1String(key));
    // The address has a port, a path and a trailing slash, so the checks can show which of them
    // are kept in the site address.
    settings.setValue(QStringLiteral("Web::BaseAddress"), QStringLiteral("https://example.org:8443/x/"));
    // The settings are read into a value at this moment. A later change to the keys shows up after
    // another call, which is why the test calls fromSettings() again after each change.
    OVWebSites sites = OVWebSites::fromSettings();
    // The scheme, host and port are kept, the path "/x/" is dropped, and no slash is left at the
    // end.
    EXPECT_EQ(sites.serviceSite, QStringLiteral("https://example.org:8443"));
    EXPECT_EQ(sites.makerSite, sites.serviceSite);
    // The terms address is the service site followed by "/terms", so the port is part of it as
    // well.
    EXPECT_EQ(sites.termsOfService, QStringLiteral("https://example.org:8443/terms"));
    // The default contact is built from the host alone. Unlike the site address it leaves out the
    // port, since 8443 has no place in a mail address.
    EXPECT_EQ(sites.uploadContact, QStringLiteral("uploads@example.org"));

    // An explicit site address takes the place of the derived one, and the slash at its end is
    // dropped.
    settings.setValue(QStringLiteral("Web::SiteAddress"), QStringLiteral("https://site.test/"));
    settings.setValue(QStringLiteral("Web::UploadContactAddress"), QStringLiteral("me@maker.test"));
    sites = OVWebSites::fromSettings();
    EXPECT_EQ(sites.serviceSite, QStringLiteral("https://site.test"));
    // The terms page has no setting of its own here, so it follows the explicit site address and
    // not the base address that is still set.
    EXPECT_EQ(sites.termsOfService, QStringLiteral("https://site.test/terms"));
    EXPECT_EQ(sites.uploadContact, QStringLiteral("me@maker.test"));

    // With these keys gone there is nothing left to derive from. It also keeps the values of this
    // test out of the settings that later code reads.
    settings.remove(QStringLiteral("Web::SiteAddress"));
    settings.remove(QStringLiteral("Web::UploadContactAddress"));
    settings.remove(QStringLiteral("Web::BaseAddress"));
    sites = OVWebSites::fromSettings();
    // Without a base address the results are empty, not fragments such as a contact that has a
    // name and no host.
    EXPECT_TRUE(sites.serviceSite.isEmpty());
    EXPECT_TRUE(sites.uploadContact.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Window fixture

const QString ChairUuid = QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
// This is also the uuid of the Dimensions extension that a fresh storage already holds. Tests that
// need it absent create the extension folder before the window is built.
const QString ExtensionUuid = QStringLiteral("{4f4762ea-2917-40aa-972b-b339864b3d46}");

// The bytes of a sphere object template of that uuid and name, as the store writes one.
QByteArray templateBytes(const QString &uuid, const QString &name)
{
    // The template is written by the shared test helper below a temporary folder and read back, so
    // the bytes have the layout of a stored file. The folder goes away on return; the file object
    // is declared after it and is therefore closed first.
    QTemporaryDir root;
    CoreTest::writeSphereTemplateFile(root.path(), uuid, name);
    QFile file(root.path() + QStringLiteral("/templates/objects_v2/") + uuid);
    // A file that could not be written or opened gives empty bytes. Callers that depend on the
    // content check for that before using it.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Works as templateBytes does, for an extension file. Only the uuid and the name vary; the version
// in the file stays 1.0, whatever version a service record announces for it.
QByteArray extensionBytes(const QString &uuid, const QString &name)
{
    QTemporaryDir root;
    CoreTest::writeExtensionFile(root.path(), uuid, name, QStringLiteral("Class"),
        OVNLPExtension::ExtensionType(0), {QStringLiteral("big")}, QString(), QStringLiteral("1.0"));
    // The helper stores the file below nlpextensions_v2 under its uuid, the same layout the
    // window's storage uses.
    QFile file(root.path() + QStringLiteral("/nlpextensions_v2/") + uuid);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A missing file reads as empty, just like an empty one. Comparing the result with content that is
// not empty therefore also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The bytes of a generic script of that uuid and name, as the script writer stores one.
QByteArray namedScriptBytes(const QString &uuid, const QString &name)
{
    // The script is built as an object and saved by the application's own writer, so the tests use
    // the format that the script reader is meant to read.
    OVScript script(uuid);
    script.setName(name);
    // The class name follows the name, so two scripts that differ in name differ in both fields.
    script.setClassName(name);
    script.setType(OVScript::Generic);
    script.setVersion(QStringLiteral("1.0"));
    script.setCode(QStringLiteral("void main() { }"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("script"));
    // A failed save gives empty bytes. The file is read before the function returns, because the
    // temporary folder is removed with it.
    return OVScriptFile::save(script, path) ? readAll(path) : QByteArray();
}

// The same text in UTF-16 (little endian) after a byte-order mark.
QByteArray utf16Bytes(const QByteArray &utf8)
{
    // The input has to be valid UTF-8, as it is decoded here before each character is written out
    // again in two bytes.
    const QString text = QString::fromUtf8(utf8);
    // The length is given explicitly, so exactly the two bytes of the mark are taken: FF first,
    // then FE, which stands for little endian.
    QByteArray bytes("\xff\xfe", 2);
    // A QChar is one UTF-16 unit, so a character outside the basic plane comes out as its two
    // surrogates without special handling.
    for (const QChar c : text) {
        // The low byte goes first. The letter W, 0x0057, becomes 57 00, and this zero after every
        // ASCII letter is what makes a plain byte search for a tag miss in such a document.
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Base of the window tests in this group. Each test calls buildWindow() itself, so it can prepare
// the storage folder or start the web service before the window exists. The two helpers look at
// the template folder and at the template store, which have to agree after an install.
class WindowOnlineContent : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because closeFirstStartDownloads() works on the environment
        // it prepares. Both run before the test builds its window.
        WindowTest::SetUp();
        closeFirstStartDownloads();
    }

    // Gives the path where an object template of this uuid is stored. The uuid is used exactly as
    // spelled, letter case included, so two spellings give two paths. It needs a built window,
    // since the storage location comes from the core.
    QString objectPath(const QString &uuid) const
    {
        return window->core->getStorageLocation() + QStringLiteral("/templates/objects_v2/") + uuid;
    }
    // Counts the records of a uuid without regard to letter case. An update that was added beside
    // the old record and did not replace it would show up as 2.
    int templatesOfUuid(const QString &uuid) const
    {
        int count = 0;
        for (LTTemplate *t : window->core->templateContainer()->objectTemplates())
            count += t->uuid().compare(uuid, Qt::CaseInsensitive) == 0 ? 1 : 0;
        return count;
    }
};

// Follows one install through its effects: the file holds the received bytes, the mark for local
// changes goes, the item counts as downloaded, and the store has one record of it.
TEST_F(WindowOnlineContent, TemplateInstallReplacesTheFileDropsTheMarkAndTellsTheStore)
{
    buildWindow();
    // A comment outside ASCII must come out as the same characters in UTF-8.
    QByteArray chair = templateBytes(ChairUuid, QStringLiteral("Chair"));
    // Checked before the replacement below, since replacing text in empty bytes does nothing and
    // reports nothing.
    ASSERT_FALSE(chair.isEmpty());
    chair.replace("<graph", QString::fromUtf8("<!-- Stühl \u00e9 -->\n<graph").toUtf8());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    // The mark is set up front so that the check after the install can show that it was removed.
    OVLocalChanges::mark(ChairUuid);

    QString reason;
    // The second argument picks the kind: true installs an object template, false a material
    // template. The reason is filled when the install refuses, and it is printed here if that
    // happens.
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, ChairUuid, chair, true, &reason))
        << qPrintable(reason);
    // The file must equal the input byte for byte, so the content is not parsed and written anew
    // on its way to the folder.
    EXPECT_EQ(readAll(objectPath(ChairUuid)), chair);
    EXPECT_TRUE(readAll(objectPath(ChairUuid)).contains("<!-- St\xc3\xbchl"));
    EXPECT_FALSE(OVLocalChanges::has(ChairUuid));
    // An installed download is recorded as such under its uuid, apart from the mark for local
    // changes.
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(ChairUuid));
    EXPECT_EQ(templatesOfUuid(ChairUuid), 1);

    // Installed again under a case-different uuid: the store still holds one, the file goes
    // under the uuid as received.
    const QString upper = ChairUuid.toUpper();
    // The uuid argument is now in upper case while the content still names itself in lower case.
    // The two may differ in letter case without the install being refused.
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, upper, chair, true, &reason))
        << qPrintable(reason);
    EXPECT_TRUE(QFileInfo::exists(objectPath(upper)));
    EXPECT_EQ(templatesOfUuid(ChairUuid), 1);
}

// An update whose uuid the service writes in other letter case replaces the installed file: the
// folder holds one file of that uuid afterwards, so the next start reads the update alone.
TEST_F(WindowOnlineContent, UpdateUnderOtherLetterCaseReplacesTheInstalledFile)
{
    buildWindow();
    // The install does not create the target folder, so the test does it first. A missing folder
    // makes an install fail, as the test for refused templates shows.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    QString reason;
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, ChairUuid,
        templateBytes(ChairUuid, QStringLiteral("Chair")), true, &reason))
        << qPrintable(reason);
    const QString upper = ChairUuid.toUpper();
    // The second template carries another name, so the store can tell afterwards which of the two
    // files it was read from.
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, upper,
        templateBytes(upper, QStringLiteral("Armchair")), true, &reason))
        << qPrintable(reason);
    // The folder is listed and not probed by path, because a file system that ignores letter case
    // would report both spellings as existing even when one file is there.
    QStringList files;
    for (const QString &name :
        QDir(QFileInfo(objectPath(ChairUuid)).path()).entryList(QDir::Files)) {
        if (name.compare(ChairUuid, Qt::CaseInsensitive) == 0)
            files << name;
    }
    // One name in the spelling of the update is expected. Two names mean the old file stayed
    // beside it; the lower-case name alone means the file kept its old spelling.
    EXPECT_EQ(files, QStringList {upper});
    ASSERT_EQ(templatesOfUuid(ChairUuid), 1);
    // The lookup uses the lower-case uuid although the record was installed under the upper-case
    // one, so finding "Armchair" also shows that the store ignores letter case.
    EXPECT_EQ(window->core->templateContainer()->getObjectTemplateFromUuid(ChairUuid)->name(),
        QStringLiteral("Armchair"));
}

// Scripts and language extensions follow the templates' rule: an update under the uuid in other
// letter case replaces the installed file and the record, and either spelling finds the update.
TEST_F(WindowOnlineContent, ScriptAndExtensionUpdatesUnderOtherLetterCaseReplaceTheInstalledFile)
{
    buildWindow();
    const QString scriptUuid = QStringLiteral("{7a5b3c1d-2e4f-4a6b-8c7d-9e0f1a2b3c4d}");
    // Scripts and extensions have different install functions and stores. The callbacks hide that
    // difference, so the loop below can check one rule for both kinds.
    struct Case
    {
        const char *name;
        QString folder; // below the storage location
        QString uuid; // installed first in lower case, then in upper case
        std::function<bool(const QString &, const QString &, QString *)> install;
        std::function<QString(const QString &)> nameFound; // empty: no record
        std::function<int(const QString &)> recordsOfUuid;
    };
    // A plain pointer that the callbacks copy. It stays usable as long as the window does, and
    // that is the case for the whole loop.
    OVCore *core = window->core;
    const Case cases[] = {
        {"script", QStringLiteral("/scripts"), scriptUuid,
            [core](const QString &uuid, const QString &name, QString *reason) {
                return OVContentInstall::installScript(core, uuid, namedScriptBytes(uuid, name), reason);
            },
            [core](const QString &uuid) {
                // A missing record gives an empty name, so the comparison fails with a message
                // where a null pointer would otherwise end the test program.
                OVScript *script = core->scriptEngine()->getScriptFromUuid(uuid);
                return script ? script->name() : QString();
            },
            [core](const QString &uuid) {
                int count = 0;
                // The comparison yields true or false and is added as 1 or 0, so the sum is the
                // number of records under either spelling.
                for (int i = 0; i < core->scriptEngine()->scriptCount(); ++i)
                    count += core->scriptEngine()->scriptAt(i)->uuid().compare(uuid, Qt::CaseInsensitive) == 0;
                return count;
            }},
        {"extension", QStringLiteral("/nlpextensions_v2"), ExtensionUuid,
            [core](const QString &uuid, const QString &name, QString *reason) {
                return OVContentInstall::installExtension(core, uuid, extensionBytes(uuid, name), reason);
            },
            [core](const QString &uuid) {
                OVNLPExtension *extension = core->nlpExtensionEngine()->getExtensionFromUuid(uuid);
                return extension ? extension->name() : QString();
            },
            [core](const QString &uuid) {
                int count = 0;
                for (OVNLPExtension *extension : core->nlpExtensionEngine()->extensionList())
                    count += extension->uuid().compare(uuid, Qt::CaseInsensitive) == 0;
                return count;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = core->getStorageLocation() + c.folder;
        // A fresh storage already holds the Dimensions extension under the uuid used here. For
        // that case even the first install replaces something, and the count must still be 1 at
        // the end.
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lower = c.uuid.toLower();
        const QString upper = c.uuid.toUpper();
        QString reason;
        // "Old" goes in under the lower-case uuid and "New" under the upper-case one. The name
        // then tells which document a record was read from.
        ASSERT_TRUE(c.install(lower, QStringLiteral("Old"), &reason)) << qPrintable(reason);
        ASSERT_TRUE(c.install(upper, QStringLiteral("New"), &reason)) << qPrintable(reason);
        QStringList files;
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            if (name.compare(lower, Qt::CaseInsensitive) == 0)
                files << name;
        }
        EXPECT_EQ(files, QStringList {upper});
        EXPECT_EQ(c.recordsOfUuid(lower), 1);
        // Both spellings are looked up after the update. A store that compared letter by letter
        // would find the record under one of them alone.
        EXPECT_EQ(c.nameFound(lower), QStringLiteral("New"));
        EXPECT_EQ(c.nameFound(upper), QStringLiteral("New"));
    }
}

// Starts from an installed and marked template, then tries installs that must fail. After each one
// the file, the mark and the store have to be just as before, so a refusal leaves no half-finished
// change behind.
TEST_F(WindowOnlineContent, RefusedOrUnwrittenTemplatesLeaveFileMarkAndStore)
{
    buildWindow();
    const QByteArray chair = templateBytes(ChairUuid, QStringLiteral("Chair"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    QString reason;
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, ChairUuid, chair, false, &reason));
    // Marked after the install above, so whatever that install does with the mark cannot affect
    // the state the cases start from.
    OVLocalChanges::mark(ChairUuid);

    struct Case
    {
        const char *name;
        QString uuid;
        QByteArray content;
    };
    // Each case breaks one thing. The first three use good content with a uuid that is not
    // accepted as a file name: one with a path in it, one that is a parent folder, and one whose
    // braces are cut off by taking 36 characters from position 1. The rest use a good uuid with
    // content that is no template.
    const Case cases[] = {
        {"separator", ChairUuid + QStringLiteral("/../x"), chair},
        {"dot dot", QStringLiteral(".."), chair},
        {"plain uuid", ChairUuid.mid(1, 36), chair},
        {"error page", ChairUuid, QByteArray("<html><body>Bad gateway</body></html>")},
        {"cut transfer", ChairUuid, chair.left(chair.size() / 2)},
        {"not xml", ChairUuid, QByteArray("{\"message\": \"no\"}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, as text left from the one before would satisfy the check that a
        // reason was given.
        reason.clear();
        EXPECT_FALSE(
            OVContentInstall::installTemplate(window->core, true, c.uuid, c.content, true, &reason));
        EXPECT_FALSE(reason.isEmpty());
        // Equal bytes show that the refused content was not written over the installed file, not
        // even in part.
        EXPECT_EQ(readAll(objectPath(ChairUuid)), chair);
        // A refusal must not drop the mark, since the user's changed copy is still the one in the
        // folder.
        EXPECT_TRUE(OVLocalChanges::has(ChairUuid));
        EXPECT_EQ(templatesOfUuid(ChairUuid), 1);
    }

    // The material folder does not exist: nothing is written, nothing marked, no store told.
    const QString materialFolder
        = window->core->getStorageLocation() + QStringLiteral("/templates/materials_v2");
    QDir(materialFolder).removeRecursively();
    // A uuid that no earlier step used, so a file, a download record or a store entry found under
    // it could come from the next call alone.
    const QString other = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    EXPECT_FALSE(OVContentInstall::installTemplate(window->core, false, other, chair, true, &reason));
    // The install reports the missing folder as a failure and does not create it.
    EXPECT_FALSE(QFileInfo::exists(materialFolder));
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(other));
    EXPECT_EQ(window->core->templateContainer()->getMaterialTemplateFromUuid(other), nullptr);
}

// Whatever installs a script, only a document the script reader reads a script from replaces the
// file: anything else keeps the installed file and record, and nothing is marked or told.
TEST_F(WindowOnlineContent, ScriptInstallTakesOnlyADocumentTheReaderReadsAScriptFrom)
{
    buildWindow();
    OVScriptEngine *engine = window->core->scriptEngine();
    const QString uuid = QStringLiteral("{22222222-3333-4444-5555-666666666666}");
    const QString path = window->core->getStorageLocation() + QStringLiteral("/scripts/") + uuid;
    // The script that is installed last among the accepted ones. Its bytes are what each refused
    // install has to leave in the file.
    const QByteArray script = namedScriptBytes(uuid, QStringLiteral("Align"));
    ASSERT_FALSE(script.isEmpty());

    // The name serves twice: as the label in a failure message and as the script name the engine
    // must report after the install.
    struct Accepted
    {
        const char *name;
        QByteArray content;
    };
    // The declaration says ISO-8859-1, and the comment holds the single byte E9, which is no valid
    // UTF-8 by itself. The script is read properly only when the declared encoding is respected.
    QByteArray latin1 = namedScriptBytes(uuid, QStringLiteral("Latin"));
    latin1.prepend("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- \xe9 -->\n");
    // The order matters: "Align" has to be the last one installed, because the second half of the
    // test expects its bytes in the file and its name in the engine.
    const Accepted accepted[] = {
        {"Latin", latin1},
        {"Wide", utf16Bytes(namedScriptBytes(uuid, QStringLiteral("Wide")))},
        {"Align", script},
    };
    for (const Accepted &c : accepted) {
        SCOPED_TRACE(c.name);
        QString reason;
        ASSERT_TRUE(OVContentInstall::installScript(window->core, uuid, c.content, &reason))
            << qPrintable(reason);
        // The document is stored in the encoding it came in. The UTF-16 one is not turned into
        // UTF-8 on the way.
        EXPECT_EQ(readAll(path), c.content);
        ASSERT_NE(engine->getScriptFromUuid(uuid), nullptr);
        // The engine has to hold the new document each time, so an install under a known uuid
        // updates the record as well as the file.
        EXPECT_EQ(engine->getScriptFromUuid(uuid)->name(), QString::fromLatin1(c.name));
    }

    // The accepted installs have recorded this uuid as downloaded. Forgetting it gives the last
    // check its meaning: if the record is back at the end, a refused install has set it.
    VEDoriro::ScriptConsent::forget(uuid);
    // The spy stores the arguments of the signal as variants, and for a pointer to a script it
    // needs the type to be registered first.
    qRegisterMetaType<OVScript *>();
    // Created after the accepted installs, so their notifications are not counted and any signal
    // it records belongs to a refused one.
    QSignalSpy told(engine, &OVScriptEngine::scriptUpdated);
    struct Refused
    {
        const char *name;
        QByteArray content;
    };
    // The cases go from input that is no XML to well-formed XML of another kind. The last two
    // declare an entity, which is refused even though the root element is the right one. The
    // UTF-16 variant holds the same text with zero bytes between the letters, so a search for the
    // declaration in the raw bytes would not find it.
    const Refused refused[] = {
        {"error page", QByteArray("<html><body>Bad gateway</body></html>")},
        {"cut transfer", script.left(script.size() / 2)},
        {"empty", QByteArray()},
        {"not xml", QByteArray("{\"message\": \"no\"}")},
        {"other document", templateBytes(ChairUuid, QStringLiteral("Chair"))},
        {"entities", QByteArray("<!DOCTYPE OVScript [<!ENTITY a \"b\">]><OVScript name=\"&a;\"/>")},
        {"wide entities",
            utf16Bytes("<!DOCTYPE OVScript [<!ENTITY a \"b\">]><OVScript name=\"&a;\"/>")},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_FALSE(OVContentInstall::installScript(window->core, uuid, c.content, &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(readAll(path), script);
        // The old record must still be there, not removed ahead of an install that then failed.
        ASSERT_NE(engine->getScriptFromUuid(uuid), nullptr);
        EXPECT_EQ(engine->getScriptFromUuid(uuid)->name(), QStringLiteral("Align"));
    }
    // These two checks cover the whole loop: none of the refused documents was recorded as
    // downloaded, and none led to a notification from the engine.
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    EXPECT_EQ(told.count(), 0);
}

// Extensions differ from templates here: installing a template with the same preparation drops the
// mark for local changes, while installing an extension leaves it in place.
TEST_F(WindowOnlineContent, ExtensionInstallLeavesTheLocalChangesMark)
{
    buildWindow();
    const QByteArray bytes = extensionBytes(ExtensionUuid, QStringLiteral("Dimensions"));
    ASSERT_FALSE(bytes.isEmpty());
    QDir().mkpath(window->core->getStorageLocation() + QStringLiteral("/nlpextensions_v2"));
    // Set before the install, so its presence afterwards shows that the install itself did not
    // touch it.
    OVLocalChanges::mark(ExtensionUuid);
    QString reason;
    ASSERT_TRUE(OVContentInstall::installExtension(window->core, ExtensionUuid, bytes, &reason))
        << qPrintable(reason);
    EXPECT_TRUE(OVLocalChanges::has(ExtensionUuid));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(ExtensionUuid));
    EXPECT_NE(window->core->nlpExtensionEngine()->getExtensionFromUuid(ExtensionUuid), nullptr);
    // The content is well-formed XML but has the wrong root element, so being readable as XML is
    // not enough for an extension either.
    EXPECT_FALSE(OVContentInstall::installExtension(
        window->core, ExtensionUuid, QByteArray("<html/>"), &reason));
}

// ---------------------------------------------------------------------------------------------
// Online database dialog

QJsonObject record(const QString &name, const QString &uuid, const QString &version,
    const QByteArray &xml)
{
    // The content travels as text inside JSON, so the bytes have to be UTF-8; other bytes would be
    // changed by the conversion. The version given here is what the list announces and need not
    // match the one in the content.
    return QJsonObject {{"name", name}, {"uuid", uuid}, {"version", version},
        {"xml_content", QString::fromUtf8(xml)}, {"created_by", "maker"}, {"user_id", 1}};
}

// Takes the dialog through a full round: fetch the list, untick one row, install the rest. Of the
// three items one is installed, one is refused for its content and one is passed over, and the
// status and the folder must reflect all three outcomes.
TEST_F(WindowOnlineContent, DatabaseDialogListsAndInstallsTickedObjects)
{
    // Declared before the dialog and so destroyed after it; the service is still there while the
    // dialog is taken down.
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    const QString tableUuid = QStringLiteral("{22222222-2222-3333-4444-555555555555}");
    const QString lampUuid = QStringLiteral("{33333333-2222-3333-4444-555555555555}");
    // The records go in as Table, Chair, Lamp, which is not the order of the names. The rows below
    // are expected sorted by name.
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Table"), tableUuid, QStringLiteral("1.0"),
            templateBytes(tableUuid, QStringLiteral("Table"))));
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Chair"), ChairUuid, QStringLiteral("1.0"),
            templateBytes(ChairUuid, QStringLiteral("Chair"))));
    // An error page in place of the template: refused, reported by name.
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Lamp"), lampUuid, QStringLiteral("1.0"), "<html>oops</html>"));

    OVDatabaseDialog dialog(window.get(), window->core);
    // The widgets are found by their object names, so renaming one in the dialog's form breaks
    // these tests without any compile error.
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *install = dialog.findChild<QPushButton *>(QStringLiteral("installButton"));
    auto *fetch = dialog.findChild<QPushButton *>(QStringLiteral("fetchObjectList"));
    // Each pointer is used without a further check below, so a name that is not found has to end
    // the test here.
    ASSERT_TRUE(tree && status && install && fetch);
    // There is nothing to install before a list was fetched.
    EXPECT_FALSE(install->isEnabled());

    fetch->click();
    // The list button is disabled while its request is running, so its being enabled again marks
    // the end of the fetch.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Chair"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Lamp"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Table"));
    // The columns are the name, the offered version, the local version and the tick for
    // installing. What the install run needs besides is kept in user roles of the first column.
    QTreeWidgetItem *first = tree->topLevelItem(0);
    EXPECT_EQ(first->text(1), QStringLiteral("1.0"));
    EXPECT_EQ(first->text(2), QStringLiteral("-"));
    // Rows start ticked, so clicking Install without further choice takes the whole list.
    EXPECT_EQ(first->checkState(3), Qt::Checked);
    EXPECT_EQ(first->data(0, Qt::UserRole).toString(), ChairUuid);
    // The kind of the row as a number: 0 for an object template here. The extension test below
    // expects 2.
    EXPECT_EQ(first->data(0, Qt::UserRole + 1).toInt(), 0);
    EXPECT_FALSE(first->data(0, Qt::UserRole + 2).toString().isEmpty());
    // The first row of an object list becomes current by itself, and that is what triggers the
    // icon request checked below.
    EXPECT_EQ(tree->currentItem(), first);
    EXPECT_EQ(status->text(), QStringLiteral("Click 'Install'"));
    EXPECT_TRUE(install->isEnabled());
    // The first row's icon is asked for.
    EXPECT_TRUE(WebServiceFixture::waitFor(
        [&] { return web.loggedMethods().contains(QStringLiteral("fetch_icon")); }));

    // Table unticked: passed over.
    tree->topLevelItem(2)->setCheckState(3, Qt::Unchecked);
    install->click();
    // Both conditions are needed: the tree being empty shows that the rows were worked off, the
    // enabled list button that the dialog is idle again and the status is final.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return tree->topLevelItemCount() == 0 && fetch->isEnabled(); }));
    // The run names what it installed, then the entry not installed with the install's reason.
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Installed: Chair; Not installed: Lamp (")))
        << qPrintable(status->text());
    // The reason names the root element that was expected, so the text comes from the check of the
    // content and not from the transfer, which went through.
    EXPECT_TRUE(status->text().contains(QStringLiteral("\"graph\"")))
        << qPrintable(status->text());
    EXPECT_TRUE(QFileInfo::exists(objectPath(ChairUuid)));
    EXPECT_FALSE(QFileInfo::exists(objectPath(lampUuid)));
    // The unticked Table must be missing from the folder; the status text does not mention it
    // either, as it was not tried.
    EXPECT_FALSE(QFileInfo::exists(objectPath(tableUuid)));
    EXPECT_EQ(templatesOfUuid(ChairUuid), 1);
    // With the list used up there is nothing left to install, so the button goes back to its first
    // state.
    EXPECT_FALSE(install->isEnabled());

    // Now everything listed is installed at the server's version: empty tree and status,
    // Install disabled. (The Lamp and Table stay new; take them off the service first.)
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// A template or an extension the user changed and saved (the mark "C") is listed as before, and
// Install asks for its row: keeping the local copy leaves its file and mark and says so at the end;
// replacing it writes the service's bytes and the mark goes. Only an extension, which has code to
// show, offers the comparison first.
TEST_F(WindowOnlineContent, DatabaseDialogAsksBeforeReplacingWhatTheUserSaved)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    QString reason;
    // Puts a local Chair in place first, so the service has something to replace. The extension
    // needs no such step because the fresh storage has it.
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, ChairUuid,
        templateBytes(ChairUuid, QStringLiteral("Chair")), true, &reason))
        << qPrintable(reason);
    const QString extensionPath
        = window->core->getStorageLocation() + QStringLiteral("/nlpextensions_v2/") + ExtensionUuid;
    ASSERT_TRUE(QFileInfo::exists(extensionPath)); // the starter Dimensions
    // The served Chair has another name, so its bytes differ from the installed ones. The two
    // checks below secure this for both kinds, since otherwise keeping and replacing would leave
    // the same file.
    const QByteArray servedChair = templateBytes(ChairUuid, QStringLiteral("Chair of the service"));
    const QByteArray servedExtension = extensionBytes(ExtensionUuid, QStringLiteral("Dimensions"));
    ASSERT_NE(servedChair, readAll(objectPath(ChairUuid)));
    ASSERT_NE(servedExtension, readAll(extensionPath));
    // Version 99.0 is above the installed one, so the row is listed in every case, also after an
    // earlier case left the local copy alone.
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Chair"), ChairUuid, QStringLiteral("99.0"), servedChair));
    web.service.addRecord(QStringLiteral("nlp_extension"),
        record(
            QStringLiteral("Dimensions"), ExtensionUuid, QStringLiteral("99.0"), servedExtension));

    // One user decision and its expected outcome. The path and the served bytes are part of the
    // case so that the same checks work for a template and an extension.
    struct Case
    {
        const char *what;
        const char *fetchButton;
        QString uuid;
        QString path;
        QByteArray served;
        bool compare; // answered "Compare First" (the comparison dialog closed) before the choice
        QMessageBox::StandardButton choice;
        QString status;
    };
    // For each kind the keeping case comes first. It leaves the local file unchanged, so the
    // replacing case still finds bytes that differ from what the service sends; the other way
    // round the second case would start from the served file.
    const Case cases[] = {
        {"template kept", "fetchObjectList", ChairUuid, objectPath(ChairUuid), servedChair, false,
            QMessageBox::No, QStringLiteral("Kept local copy: Chair")},
        {"template replaced", "fetchObjectList", ChairUuid, objectPath(ChairUuid), servedChair,
            false, QMessageBox::Yes, QStringLiteral("Installed: Chair")},
        {"extension compared and kept", "fetchNLPExtensionList", ExtensionUuid, extensionPath,
            servedExtension, true, QMessageBox::No, QStringLiteral("Kept local copy: Dimensions")},
        {"extension replaced", "fetchNLPExtensionList", ExtensionUuid, extensionPath,
            servedExtension, false, QMessageBox::Yes, QStringLiteral("Installed: Dimensions")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since replacing a copy removes the mark.
        OVLocalChanges::mark(c.uuid);
        const QByteArray local = readAll(c.path);
        // The recorded prompts pile up over the loop. The count taken here separates those of this
        // case from the earlier ones.
        const int asked = prompts->prompts().size();
        OVDatabaseDialog dialog(window.get(), window->core);
        auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
        auto *fetch = dialog.findChild<QPushButton *>(QLatin1String(c.fetchButton));
        fetch->click();
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
        // Offered as before: the mark is not looked at until Install.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(prompts->prompts().size(), asked);
        // Answers are queued before the click because the questions come up inside the install
        // run. They are used in order: Open for the comparison, Accepted to close the comparison
        // dialog, then the real choice when the question is asked again.
        if (c.compare) {
            prompts->pressButton(QMessageBox::Open);
            prompts->finishDialog(QDialog::Accepted);
        }
        prompts->pressButton(c.choice);
        dialog.findChild<QPushButton *>(QStringLiteral("installButton"))->click();
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return tree->topLevelItemCount() == 0; }));
        EXPECT_EQ(status->text(), c.status);
        // An answer left over would mean that a question expected here was not asked, and it would
        // be taken by the next case.
        EXPECT_EQ(prompts->pendingAnswers(), 0);
        const QList<OVPrompt> shown = prompts->prompts().mid(asked);
        // Three prompts with the comparison: the question, the comparison dialog and the question
        // once more. Without it there is just the question.
        ASSERT_EQ(shown.size(), c.compare ? 3 : 1);
        const OVPrompt &question = shown.first();
        EXPECT_EQ(question.title, QStringLiteral("Local Changes"));
        EXPECT_TRUE(question.text.contains(QStringLiteral("version 99.0")))
            << qPrintable(question.text);
        const bool extension = c.uuid == ExtensionUuid;
        // Open is the button that leads to the comparison. It is offered for the extension and
        // left out for the template.
        EXPECT_EQ(question.buttons.testFlag(QMessageBox::Open), extension);
        if (c.compare) {
            // (The dialogs are gone by now: only what the prompts recorded is looked at.)
            EXPECT_EQ(shown.at(1).kind, OVPrompt::Dialog);
            EXPECT_EQ(shown.at(1).title, QStringLiteral("Compare NLP Extensions Dialog"));
            EXPECT_EQ(shown.at(2).title, QStringLiteral("Local Changes"));
        }
        const bool replaced = c.choice == QMessageBox::Yes;
        // Both outcomes are compared byte for byte: a replaced file equals the served content, a
        // kept one equals what was read before the run.
        EXPECT_EQ(readAll(c.path), replaced ? c.served : local);
        // The mark stays exactly when the local copy was kept, so the next install run will ask
        // about it again.
        EXPECT_EQ(OVLocalChanges::has(c.uuid), !replaced);
    }
}

// An extension list makes no row current and asks for no icon; unticking every row ends an
// install run at once with an empty tree and status.
TEST_F(WindowOnlineContent, DatabaseDialogExtensionRowsHaveNoIconAndAnEmptyRunEndsAtOnce)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    // An extension folder that is there before the start gets no starter extensions: the listed
    // Dimensions is not installed (a fresh storage holds it).
    ASSERT_TRUE(
        QDir().mkpath(WindowTestEnvironment::storageRoot() + QStringLiteral("/nlpextensions_v2")));
    buildWindow();
    // The content is a mere placeholder. Nothing downloads it in this test, as the row is unticked
    // before Install is clicked.
    web.service.addRecord(QStringLiteral("nlp_extension"),
        QJsonObject {{"name", "Dimensions"}, {"uuid", ExtensionUuid}, {"version", "1.0"},
            {"xml_content", "x"}});
    OVDatabaseDialog dialog(window.get(), window->core);
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *fetch = dialog.findChild<QPushButton *>(QStringLiteral("fetchNLPExtensionList"));
    fetch->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 2);
    // Makes the row current by hand, since the list did not. For an object row becoming current is
    // what asks for the icon, so this gives a wrong request the chance to happen.
    tree->setCurrentItem(tree->topLevelItem(0));
    // The condition is never true, so this simply lets events run for 100 milliseconds. A request
    // sent by mistake would reach the service's log in that time.
    WebServiceFixture::waitFor([] { return false; }, 100);
    EXPECT_FALSE(web.loggedMethods().contains(QStringLiteral("fetch_icon")));

    dialog.findChild<QPushButton *>(QStringLiteral("deselectAllButton"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("installButton"))->click();
    // Checked right after the click without waiting for events: a run with no ticked row finishes
    // inside the click.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(status->text().isEmpty());
    // The log confirms that the unticked row was not fetched at all, not fetched and then thrown
    // away.
    EXPECT_FALSE(web.loggedMethods().contains(QStringLiteral("download_nlp_xml_content")));
}

// Each list says why it holds no rows, in its place: nothing newer, no answer (the service
// stopped before the list was asked for, or while it was on its way), an answer that is no list,
// or offline. The dialog stays usable: every list button is enabled again.
TEST_F(WindowOnlineContent, DatabaseDialogListsSayWhyTheyAreEmpty)
{
    // One window serves every pass. The service and the dialog are made anew for each, so no
    // stopped service or old message is carried over.
    buildWindow();
    struct Case
    {
        const char *name;
        // Prepares the service or the settings before the dialog is created.
        std::function<void(WebServiceFixture &)> arrange;
        // Once the list was asked for (with the list request held back when holdList is set).
        std::function<void(WebServiceFixture &)> whileAsked;
        bool holdList;
        const char *reason;
        bool reasonFollows; // the transfer error follows the text
    };
    // A complete reply whose body is no JSON. It differs from a transfer error, and the dialog has
    // to give a different reason for it.
    WebServiceFault unreadable;
    unreadable.kind = WebServiceFault::RawReply;
    unreadable.body = "<html>not json</html>";
    // Keeps the request unanswered, so the service can be stopped while the dialog is still
    // waiting for it.
    WebServiceFault hold;
    hold.kind = WebServiceFault::Stall;
    // Fills the steps a case does not need. The loop can then call both functions without testing
    // them for being empty.
    const auto nothing = [](WebServiceFixture &) {};
    const Case cases[] = {
        {"nothing on the service", nothing, nothing, false, "Nothing newer than what is installed",
            false},
        {"the service stopped before", [](WebServiceFixture &web) { web.service.stop(); },
            nothing, false, "The service did not answer: ", true},
        {"the service stopped mid-list", nothing,
            [](WebServiceFixture &web) { web.service.stop(); }, true,
            "The service did not answer: ", true},
        {"a reply that is no list", nothing, nothing, false,
            "The service's answer could not be read", false},
        {"offline", [](WebServiceFixture &) { QSettings().remove(QStringLiteral("Web::BaseAddress")); },
            nothing, false, "Offline: no service address is set", false},
    };
    // Pairs each list button with the service method it calls, so faults and log checks go to the
    // right request.
    const struct
    {
        const char *button;
        const char *method;
    } lists[] = {{"fetchObjectList", "get_available_objects"},
        {"fetchMaterialList", "get_available_materials"},
        {"fetchNLPExtensionList", "get_available_nlp"}};
    for (const Case &c : cases) {
        for (const auto &list : lists) {
            SCOPED_TRACE(std::string(c.name) + ", " + list.button);
            WebServiceFixture web;
            ASSERT_TRUE(web.listening);
            // Handled here by the name of the case and not in its arrange step, because the fault
            // has to be set for the method of the current list, which that step does not receive.
            if (QLatin1String(c.name) == QLatin1String("a reply that is no list"))
                web.service.setFault(QLatin1String(list.method), unreadable);
            if (c.holdList)
                web.service.setFault(QLatin1String(list.method), hold);
            c.arrange(web);
            OVDatabaseDialog dialog(window.get(), window->core);
            auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
            auto *fetch = dialog.findChild<QPushButton *>(QLatin1String(list.button));
            auto *reason = dialog.findChild<QLabel *>(QStringLiteral("emptyListLabel"));
            ASSERT_TRUE(tree && fetch && reason);
            // The dialog is not shown in this test, so a plain visibility check would be false for
            // every child. Asking relative to the dialog tells whether the label would appear with
            // it.
            EXPECT_FALSE(reason->isVisibleTo(&dialog));
            fetch->click();
            if (c.holdList) {
                // Waits until the service has logged the request. Stopping it earlier would turn
                // this into the case where the service is gone before the list was asked for.
                ASSERT_TRUE(WebServiceFixture::waitFor(
                    [&] { return web.loggedMethods().contains(QLatin1String(list.method)); }));
                // While the request is held back the button is disabled. This is what makes
                // waiting for it to be enabled a sound sign that the fetch has ended.
                EXPECT_FALSE(fetch->isEnabled());
            }
            c.whileAsked(web);
            ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
            EXPECT_EQ(tree->topLevelItemCount(), 0);
            EXPECT_TRUE(reason->isVisibleTo(&dialog));
            if (c.reasonFollows) {
                // The wording of the transfer error is left open: the fixed beginning is checked,
                // and the greater length shows that something follows it.
                EXPECT_TRUE(reason->text().startsWith(QLatin1String(c.reason)))
                    << qPrintable(reason->text());
                EXPECT_GT(reason->text().size(), int(qstrlen(c.reason)));
            } else {
                EXPECT_EQ(reason->text(), QLatin1String(c.reason));
            }
            // All list buttons are checked, not just the one clicked, since a button left disabled
            // after a failure could not be used to try again.
            for (const char *name :
                {"fetchObjectList", "fetchMaterialList", "fetchNLPExtensionList", "closeButton"})
                EXPECT_TRUE(dialog.findChild<QPushButton *>(QLatin1String(name))->isEnabled())
                    << name;
            // The reason is shown in the dialog itself; no message box may come up as well.
            EXPECT_TRUE(prompts->prompts().isEmpty());
        }
    }
}

// The service stops while a template is on its way: the row is named with the reason, the rows
// after it are tried (and named) too, and the dialog is idle and usable again.
TEST_F(WindowOnlineContent, DatabaseDialogNamesDownloadsCutByAServiceThatStops)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(objectPath(ChairUuid)).path()));
    const QString tableUuid = QStringLiteral("{22222222-2222-3333-4444-555555555555}");
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Chair"), ChairUuid, QStringLiteral("1.0"),
            templateBytes(ChairUuid, QStringLiteral("Chair"))));
    web.service.addRecord(QStringLiteral("object"),
        record(QStringLiteral("Table"), tableUuid, QStringLiteral("1.0"),
            templateBytes(tableUuid, QStringLiteral("Table"))));
    OVDatabaseDialog dialog(window.get(), window->core);
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *install = dialog.findChild<QPushButton *>(QStringLiteral("installButton"));
    auto *fetch = dialog.findChild<QPushButton *>(QStringLiteral("fetchObjectList"));
    // The list is fetched while the service still works normally. The fault is set after this, so
    // it affects the downloads and not the list.
    fetch->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    WebServiceFault hold;
    hold.kind = WebServiceFault::Stall;
    web.service.setFault(QStringLiteral("download_object_xml_content"), hold);
    install->click();
    // The first download must have arrived at the service before it is stopped; otherwise no
    // transfer would be under way to be cut.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] {
        return web.loggedMethods().contains(QStringLiteral("download_object_xml_content"));
    }));
    web.service.stop();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    const QString text = status->text();
    // The rows are named in list order, each with its own reason in brackets. Chair was cut in the
    // transfer, and Table follows although the service was already gone when its turn came.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Not installed: Chair ("))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("), Table ("))) << qPrintable(text);
    EXPECT_FALSE(QFileInfo::exists(objectPath(ChairUuid)));
    EXPECT_FALSE(QFileInfo::exists(objectPath(tableUuid)));
    // The run removes its rows even when none could be installed, so the list has to be fetched
    // again before another try.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->isEnabled());

    // Started again, the same dialog lists and installs.
    web.service.clearFaults();
    // Listens on the same port as before, so the address the dialog works with is valid again. The
    // fault is cleared first, or the next download would be held back once more.
    ASSERT_TRUE(web.service.listen(web.service.port()));
    fetch->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    // Both are offered again because the failed run installed neither.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    install->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    EXPECT_EQ(status->text(), QStringLiteral("Installed: Chair, Table"));
    EXPECT_TRUE(QFileInfo::exists(objectPath(ChairUuid)));
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// Names the service sends hold tags: every text of the dialog shows them as they came.
TEST_F(WindowOnlineContent, DatabaseDialogShowsNamesFromTheServiceAsPlainText)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    // The name holds a tag, an image reference and quotes. Shown as rich text it would turn into
    // formatting and lose characters; expected is the name exactly as sent.
    const QString name = QStringLiteral("<b>Lamp</b><img src=\"x\">");
    const QString lampUuid = QStringLiteral("{33333333-2222-3333-4444-555555555555}");
    // The content is one that the install refuses, so the name ends up in the status text as well
    // as in the tree.
    web.service.addRecord(QStringLiteral("object"),
        record(name, lampUuid, QStringLiteral("1.0"), "<html>oops</html>"));
    OVDatabaseDialog dialog(window.get(), window->core);
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *fetch = dialog.findChild<QPushButton *>(QStringLiteral("fetchObjectList"));
    // A QLabel decides by its content whether to use rich text unless told otherwise. The fixed
    // plain format is what keeps the tags visible.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    fetch->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), name);
    dialog.findChild<QPushButton *>(QStringLiteral("installButton"))->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Not installed: ") + name + " ("))
        << qPrintable(status->text());
    // Checked again after the run, in case setting the result had changed the format.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
}

TEST_F(WindowOnlineContent, DatabaseDialogOfflineEndsIdleWithTheReason)
{
    buildWindow();
    // Removed after the window is built and before the dialog exists, so the dialog meets a state
    // without any service address.
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    OVDatabaseDialog dialog(window.get(), window->core);
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *fetch = dialog.findChild<QPushButton *>(QStringLiteral("fetchMaterialList"));
    fetch->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return fetch->isEnabled(); }));
    EXPECT_FALSE(status->text().isEmpty());
    // The text shown during a fetch must be replaced at the end, or the dialog would look busy
    // although nothing is running.
    EXPECT_FALSE(status->text().startsWith(QStringLiteral("Downloading")));
}

// ---------------------------------------------------------------------------------------------
// First-start downloads

QByteArray scriptBytes()
{
    // The smallest document the script reader takes: the right root element without a name or
    // uuid. Tests that check the name of the installed script use namedScriptBytes instead.
    return QByteArray("<!DOCTYPE OVScript>\n<OVScript/>\n");
}

// Puts the ten must-have items on the service, the templates as sphere templates; an item whose
// uuid is in served gets those bytes instead.
void serveMustHaves(WebServiceFixture &web, OVWelcomeDialog &dialog, bool withFirstMaterial = true,
    const QByteArray &script = scriptBytes(), bool withExtension = true,
    const QHash<QString, QByteArray> &served = {})
{
    // Content given in served wins over the regular bytes of the item. The record keeps its right
    // name, uuid and version, so the dialog finds it and meets the bad content only when
    // installing.
    const auto content = [&](const OVMustHaveDownloads &item, const QByteArray &bytes) {
        return record(item.name, item.uuid, QStringLiteral("1.0"), served.value(item.uuid, bytes));
    };
    for (const OVMustHaveDownloads &item : dialog.objects())
        web.service.addRecord(
            QStringLiteral("object"), content(item, templateBytes(item.uuid, item.name)));
    // Used to leave out the first material when asked to. The dialog then requests an item for
    // which the service has no record.
    bool first = true;
    for (const OVMustHaveDownloads &item : dialog.materials()) {
        if (first && !withFirstMaterial) {
            first = false;
            continue;
        }
        first = false;
        web.service.addRecord(
            QStringLiteral("material"), content(item, templateBytes(item.uuid, item.name)));
    }
    // Scripts share the bytes passed in, whatever the uuid of the item, since the record around
    // them carries the uuid and the name.
    for (const OVMustHaveDownloads &item : dialog.scripts())
        web.service.addRecord(QStringLiteral("ov_script"), content(item, script));
    if (!withExtension)
        return;
    for (const OVMustHaveDownloads &item : dialog.nlpExtensions())
        web.service.addRecord(
            QStringLiteral("nlp_extension"), content(item, extensionBytes(item.uuid, item.name)));
}

// Folders that are there before the window starts get no starter content: the storage then
// lacks every must-have item (a fresh one holds them all).
void keepStarterContentOut()
{
    // Has to run before buildWindow(), as the starter content is put in place when the window
    // starts. Afterwards the folders would already be filled.
    for (const char *folder :
        {"/templates/objects_v2", "/templates/materials_v2", "/scripts", "/nlpextensions_v2"})
        ASSERT_TRUE(QDir().mkpath(WindowTestEnvironment::storageRoot() + QLatin1String(folder)));
}

TEST_F(WindowOnlineContent, FirstStartFetchesAllTenInOrderAndKeepsMarkedItems)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    keepStarterContentOut();
    buildWindow();
    OVWelcomeDialog dialog(window.get(), window->core);
    EXPECT_FALSE(dialog.checkIfTemplatesExist());
    // The dialog is created before the service is filled because it holds the table of the items
    // that have to be served.
    serveMustHaves(web, dialog);
    // The user's own Cube stays as it is.
    const QString cube = dialog.objects().at(1).uuid;
    // The mark is set without installing anything. The dialog has to pass the item over because of
    // the mark alone, even though the storage has no Cube.
    OVLocalChanges::mark(cube);

    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // The buttons stay disabled until the chain has ended, so the tests use them as the sign of
    // completion.
    EXPECT_FALSE(buttons->isEnabled());
    QStringList seen;
    dialog.startDownload();
    // The condition is also used to watch: each time it is evaluated it notes a status text that
    // was not seen before. The texts shown along the way would be lost otherwise, as the final one
    // replaces them.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] {
        if (!seen.contains(status->text()))
            seen << status->text();
        return buttons->isEnabled();
    }));
    EXPECT_EQ(status->text(), QStringLiteral("Finished!"));
    EXPECT_TRUE(seen.contains(QStringLiteral("<b>Downloading: Primitive (Sphere)...</b>")));
    // A picture of the finished dialog (welcomeDialog.png) when OVALDRA_SCREENSHOT_DIR names a
    // folder.
    const QString shots = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // Skipped when the variable is unset or empty. The dialog has to be shown and its events
    // processed before the picture is taken, so that the layout is complete.
    if (!shots.isEmpty()) {
        dialog.show();
        runPendingEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(shots).filePath(QStringLiteral("welcomeDialog.png"))));
        dialog.hide();
    }
    // Five objects are in the table, and the marked Cube is not requested, which leaves four. With
    // three materials, one script and one extension that makes nine requests for ten items.
    EXPECT_EQ(web.loggedMethods().count(QStringLiteral("download_object_xml_content")), 4);
    EXPECT_EQ(web.loggedMethods().count(QStringLiteral("download_material_xml_content")), 3);
    EXPECT_EQ(web.loggedMethods().count(QStringLiteral("download_ov_script_xml_content")), 1);
    EXPECT_EQ(web.loggedMethods().count(QStringLiteral("download_nlp_xml_content")), 1);
    EXPECT_TRUE(OVLocalChanges::has(cube));
    // The Cube was not brought in by another way either: the store has no record of it.
    EXPECT_EQ(window->core->templateContainer()->getObjectTemplateFromUuid(cube), nullptr);
    // Everything else is installed now; with the Cube as well the check passes.
    OVLocalChanges::forget(cube);
    QString reason;
    ASSERT_TRUE(OVContentInstall::installTemplate(window->core, true, cube,
        templateBytes(cube, QStringLiteral("Cube")), false, &reason));
    // The check was false at the start and is true now, with nine items from the download and the
    // Cube from the install just above.
    EXPECT_TRUE(dialog.checkIfTemplatesExist());
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(dialog.scripts().at(0).uuid));
}

// Writes the ten must-have items into folder as a library the loopback service offers
// (templates/objects_v2, templates/materials_v2, scripts, nlpextensions_v2, each file named by
// its uuid), with the names and uuids of the must-have table.
void writeMustHaveLibrary(const QString &folder, OVWelcomeDialog &dialog)
{
    // The assertions return from this lambda alone. A failed item is reported and the loops go on
    // to the next, so one run can name several problems.
    const auto write = [&folder](const QString &subFolder, const QString &uuid, const QByteArray &bytes) {
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(uuid);
        ASSERT_TRUE(QDir().mkpath(folder + subFolder));
        QFile file(folder + subFolder + QLatin1Char('/') + uuid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    for (const OVMustHaveDownloads &item : dialog.objects())
        write(QStringLiteral("/templates/objects_v2"), item.uuid, templateBytes(item.uuid, item.name));
    for (const OVMustHaveDownloads &item : dialog.materials())
        write(QStringLiteral("/templates/materials_v2"), item.uuid, templateBytes(item.uuid, item.name));
    // The scripts carry their names here, unlike the minimal one from scriptBytes(), because in a
    // library folder the name has to come from the file itself.
    for (const OVMustHaveDownloads &item : dialog.scripts())
        write(QStringLiteral("/scripts"), item.uuid, namedScriptBytes(item.uuid, item.name));
    for (const OVMustHaveDownloads &item : dialog.nlpExtensions())
        write(QStringLiteral("/nlpextensions_v2"), item.uuid, extensionBytes(item.uuid, item.name));
}

// The service offers the must-have items as a library folder: the first start installs every
// one of them and ends with "Finished!", no error. The service then stops in the middle of the
// chain: the error names the item and why it did not come.
TEST_F(WindowOnlineContent, FirstStartInstallsTheMustHavesOfAServedLibrary)
{
    keepStarterContentOut();
    buildWindow();
    QTemporaryDir library;
    {
        // This dialog is there for its table of items. Its scope ends before the service is
        // started, and the run below uses a fresh one.
        OVWelcomeDialog probe(window.get(), window->core);
        writeMustHaveLibrary(library.path(), probe);
    }
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    QString error;
    // Loads the folder written above. The error text is printed when the service cannot read it.
    ASSERT_TRUE(web.service.loadLibrary(library.path(), &error)) << qPrintable(error);

    OVWelcomeDialog dialog(window.get(), window->core);
    EXPECT_FALSE(dialog.checkIfTemplatesExist());
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    dialog.startDownload();
    // The whole chain runs through here, so the wait is given up to 30000 milliseconds.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }, 30000));
    EXPECT_EQ(status->text(), QStringLiteral("Finished!"));
    EXPECT_TRUE(dialog.checkIfTemplatesExist());
    // The names are compared as well, which shows that each uuid was served with its own file and
    // not with that of another item.
    for (const OVMustHaveDownloads &item : dialog.objects())
        EXPECT_EQ(window->core->templateContainer()->getObjectTemplateFromUuid(item.uuid)->name(),
            item.name);

    // Stopped while the first object (Cone) is on its way.
    OVWelcomeDialog again(window.get(), window->core);
    WebServiceFault hold;
    hold.kind = WebServiceFault::Stall;
    // The items are installed by now, yet the second dialog requests them again. Holding the
    // object downloads stops it at the very first item.
    web.service.setFault(QStringLiteral("download_object_xml_content"), hold);
    // The log still lists the downloads of the first run. Without clearing it the wait below would
    // be satisfied at once, and the count at the end would be wrong.
    web.service.clearLog();
    // The two pointers are moved to the second dialog; the first one is still alive and its
    // buttons are already enabled.
    status = again.findChild<QLabel *>(QStringLiteral("statusLabel"));
    buttons = again.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    again.startDownload();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] {
        return web.loggedMethods().contains(QStringLiteral("download_object_xml_content"));
    }));
    web.service.stop();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }));
    // The status is rich text, so the heading and the item are separated by a line break tag.
    const QString prefix = QStringLiteral("Error During Object Download!<br/>Cone: ");
    EXPECT_TRUE(status->text().startsWith(prefix)) << qPrintable(status->text());
    // The transfer error follows the name; nothing is fetched after it.
    EXPECT_GT(status->text().size(), prefix.size());
    // This wording belongs to a reply that arrived and had no record in it. Here no reply arrived,
    // so the reason has to be a different one.
    EXPECT_FALSE(status->text().contains(QStringLiteral("without the record")));
    // One request in the cleared log means that the chain ended at the failed item and did not go
    // on to the next object.
    EXPECT_EQ(web.loggedMethods().count(QStringLiteral("download_object_xml_content")), 1);
}

// A missing record ends the chain, unlike content that is refused, which is named at the end while
// the chain goes on. The order is objects, materials, scripts, extensions, so the later kinds are
// not requested.
TEST_F(WindowOnlineContent, FirstStartStopsAtAMissingMaterial)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    OVWelcomeDialog dialog(window.get(), window->core);
    // All items are served except the first material, whose name is Default.
    serveMustHaves(web, dialog, false);
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    dialog.startDownload();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }));
    // The error names the record and what the service answered: no record.
    EXPECT_EQ(status->text(),
        QStringLiteral("Error During Material Download!<br/>Default: the service answered 200 "
                       "without the record"));
    for (const OVMustHaveDownloads &item : dialog.objects())
        EXPECT_NE(window->core->templateContainer()->getObjectTemplateFromUuid(item.uuid), nullptr)
            << qPrintable(item.name);
    // The log proves that nothing after the materials was asked for, which the storage could not
    // show, since a fresh one holds these items already.
    EXPECT_FALSE(web.loggedMethods().contains(QStringLiteral("download_ov_script_xml_content")));
    EXPECT_FALSE(web.loggedMethods().contains(QStringLiteral("download_nlp_xml_content")));
}

// The service's words in a first-start error are text: a tag in its message is shown as it came
// (escaped inside the rich status), after the item's name.
TEST_F(WindowOnlineContent, FirstStartErrorShowsTheServicesWordsAsText)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    buildWindow();
    OVWelcomeDialog dialog(window.get(), window->core);
    serveMustHaves(web, dialog);
    // The reply is proper JSON with no record and a message of the service's own. The error then
    // quotes that message where it would otherwise say that the record is missing.
    WebServiceFault gone;
    gone.kind = WebServiceFault::RawReply;
    gone.body = R"({"material":null,"message":"<b>gone</b> & <i>away</i>"})";
    web.service.setFault(QStringLiteral("download_material_xml_content"), gone);
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    dialog.startDownload();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }));
    // The line break stays a tag, while the characters of the service's message are escaped: each
    // angle bracket becomes an entity and the ampersand becomes &amp;. Escaping the whole status
    // would show the line break as text.
    EXPECT_EQ(status->text(),
        QStringLiteral("Error During Material Download!<br/>Default: the service answered 200: "
                       "&lt;b&gt;gone&lt;/b&gt; &amp; &lt;i&gt;away&lt;/i&gt;"));
}

// A script that the script reader refuses is not stored (the chain goes on and names it at the
// end); an extension reply without its record ends the chain with its error and OK enabled.
TEST_F(WindowOnlineContent, FirstStartNamesWhatWasNotStoredAndStopsAtAMissingExtension)
{
    struct Case
    {
        const char *name;
        QByteArray script;
        bool extension;
        QString status;
    };
    // The first case has a right root element but declares an entity, so the script install
    // refuses it. The second serves a good script and leaves out the extension, which is the last
    // step of the chain, so the failure comes after the rest was installed.
    const Case cases[] = {
        {"script refused", QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><OVScript/>"), true,
            QStringLiteral("Finished!<br/>Not stored: Object Align")},
        {"extension missing", scriptBytes(), false,
            QStringLiteral("Error During NLP Extension Download!<br/>Dimensions: the service "
                           "answered 200 without the record")},
    };
    // Both cases use the same window and storage. That does no harm, as the dialog requests the
    // items again even when they are installed.
    buildWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebServiceFixture web;
        ASSERT_TRUE(web.listening);
        OVWelcomeDialog dialog(window.get(), window->core);
        serveMustHaves(web, dialog, true, c.script, c.extension);
        auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        dialog.startDownload();
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }));
        // The full text is compared. In the first case it still begins with "Finished!", because a
        // refused item does not count as an error of the chain.
        EXPECT_EQ(status->text(), c.status);
    }
}

// A reply that is no document of its kind (an error page, a cut transfer) is not stored: the
// installed item stays as it was, still read by its store, the chain goes on and names it.
TEST_F(WindowOnlineContent, FirstStartKeepsInstalledItemsOverErrorPagesAndCutTransfers)
{
    buildWindow();
    OVWelcomeDialog probe(window.get(), window->core);
    // The items are copied out of the dialog's table, as the loops below create other dialogs and
    // the callbacks refer to these values throughout.
    const OVMustHaveDownloads object = probe.objects().at(0);
    const OVMustHaveDownloads material = probe.materials().at(0);
    const OVMustHaveDownloads script = probe.scripts().at(0);
    const OVMustHaveDownloads extension = probe.nlpExtensions().at(0);
    const QString storage = window->core->getStorageLocation();
    // One must-have item of each kind with its good bytes, the way to install it and a check that
    // its store still reads it. The loops can then treat the four kinds alike.
    struct Kind
    {
        OVMustHaveDownloads item;
        QString path;
        QByteArray bytes;
        std::function<bool(const QByteArray &, QString *)> install;
        std::function<bool()> stillRead;
    };
    OVCore *core = window->core;
    OVTemplateContainer *store = window->core->templateContainer();
    OVScriptEngine *scripts = window->core->scriptEngine();
    OVNLPExtensionEngine *extensions = window->core->nlpExtensionEngine();
    // The callbacks capture by reference, so the items, the engines and the core pointer have to
    // be declared before this table and live at least as long.
    const Kind kinds[] = {
        {object, storage + QStringLiteral("/templates/objects_v2/") + object.uuid,
            templateBytes(object.uuid, object.name),
            [&](const QByteArray &bytes, QString *reason) {
                return OVContentInstall::installTemplate(
                    core, true, object.uuid, bytes, false, reason);
            },
            [&] { return store->getObjectTemplateFromUuid(object.uuid) != nullptr; }},
        {material, storage + QStringLiteral("/templates/materials_v2/") + material.uuid,
            templateBytes(material.uuid, material.name),
            [&](const QByteArray &bytes, QString *reason) {
                return OVContentInstall::installTemplate(
                    core, false, material.uuid, bytes, false, reason);
            },
            [&] { return store->getMaterialTemplateFromUuid(material.uuid) != nullptr; }},
        {script, storage + QStringLiteral("/scripts/") + script.uuid,
            namedScriptBytes(script.uuid, script.name),
            [&](const QByteArray &bytes, QString *reason) {
                return OVContentInstall::installScript(core, script.uuid, bytes, reason);
            },
            [&] {
                // For the script the name is compared too, since a record could remain and yet
                // hold the content of a different document.
                const OVScript *record = scripts->getScriptFromUuid(script.uuid);
                return record && record->name() == script.name;
            }},
        {extension, storage + QStringLiteral("/nlpextensions_v2/") + extension.uuid,
            extensionBytes(extension.uuid, extension.name),
            [&](const QByteArray &bytes, QString *reason) {
                return OVContentInstall::installExtension(core, extension.uuid, bytes, reason);
            },
            [&] { return extensions->getExtensionFromUuid(extension.uuid) != nullptr; }},
    };
    // Each item installed as the service serves it when the reply is sound.
    for (const Kind &kind : kinds) {
        // Empty bytes would make the later comparison with the file meaningless, as a missing file
        // also reads as empty.
        ASSERT_FALSE(kind.bytes.isEmpty()) << qPrintable(kind.item.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(kind.path).path()));
        QString reason;
        ASSERT_TRUE(kind.install(kind.bytes, &reason))
            << qPrintable(kind.item.name) << ": " << qPrintable(reason);
    }

    const QByteArray errorPage("<html><body><h1>502 Bad Gateway</h1></body></html>");
    for (const Kind &kind : kinds) {
        // Both replies arrive as valid JSON with a record in it; the fault lies in the content
        // alone. The error page is complete but of the wrong kind, the cut one begins properly and
        // ends halfway.
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(qPrintable(kind.item.name + (cut ? QStringLiteral(", cut transfer")
                                                          : QStringLiteral(", error page"))));
            WebServiceFixture web;
            ASSERT_TRUE(web.listening);
            OVWelcomeDialog dialog(window.get(), window->core);
            const QByteArray bad = cut ? kind.bytes.left(kind.bytes.size() / 2) : errorPage;
            // The named script is passed in place of the default one. The passes for the other
            // kinds install the served script again, and the nameless default would then replace
            // the bytes that the script's own pass compares with.
            serveMustHaves(web, dialog, true, namedScriptBytes(script.uuid, script.name), true,
                {{kind.item.uuid, bad}});
            auto *status = dialog.findChild<QLabel *>(QStringLiteral("statusLabel"));
            auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            dialog.startDownload();
            ASSERT_TRUE(WebServiceFixture::waitFor([&] { return buttons->isEnabled(); }));
            // The name after the break is the one item with bad content, so the remaining items of
            // the chain were stored without complaint.
            EXPECT_EQ(status->text(), QStringLiteral("Finished!<br/>Not stored: ") + kind.item.name);
            // The file still holds the good bytes from before, and the store check after it shows
            // that the record survived along with the file.
            EXPECT_EQ(readAll(kind.path), kind.bytes);
            EXPECT_TRUE(kind.stillRead());
        }
    }
}

} // namespace
