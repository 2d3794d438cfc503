// The starter library installed into new storage folders: a fresh storage root gets every file
// of the resources folder's "library" once, in its folder and in its store, none marked as
// downloaded; a second start installs nothing again, so deleted content stays deleted; a folder
// that exists before the start gets nothing; a file that cannot be written is warned about and
// the others still install. The paint editor's image-effect projects and script nodes go into the
// folders "templates" and "scripts" beside the others, and its project tool finds them.
#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovdebugwindow.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"

#include "filters/filtersbrowser.h"
#include "filters/filterspacktool.h"
#include "painttool.h"
#include "effects/zeffiltertool.h"

#include "ltf_template.h"

#include "scriptconsent.h"
#include "warningrecorder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>

namespace {

using Kind = OVStarterContent::Kind;
const Kind AllKinds[] = {OVStarterContent::ObjectTemplates, OVStarterContent::MaterialTemplates,
    OVStarterContent::Extensions, OVStarterContent::Scripts, OVStarterContent::ZefProjects,
    OVStarterContent::ZefScriptNodes};

QString kindName(Kind kind)
{
    return OVStarterContent::librarySubFolder(kind);
}

// The file names of a folder, in name order.
QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

QStringList libraryFiles(Kind kind)
{
    return filesOf(OVStarterContent::libraryRoot() + QLatin1Char('/')
        + OVStarterContent::librarySubFolder(kind));
}

// The library files of every kind that shares kind's storage folder, in name order.
QStringList folderFiles(Kind kind)
{
    QStringList files;
    for (Kind other : AllKinds) {
        if (OVStarterContent::subFolder(other) == OVStarterContent::subFolder(kind))
            files += libraryFiles(other);
    }
    std::sort(files.begin(), files.end());
    return files;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class StarterContentTest : public WindowTest
{
protected:
    ZefFilterTool *zefTool() const
    {
        return window->core->paintTool()->findChild<ZefFilterTool *>();
    }
    QString storageFolder(Kind kind) const
    {
        return WindowTestEnvironment::storageRoot() + QLatin1Char('/')
            + OVStarterContent::subFolder(kind);
    }

    // The uuids that the store of kind holds, in name order (a uuid held twice appears twice).
    QStringList storeUuids(Kind kind) const
    {
        QStringList uuids;
        OVCore *core = window->core;
        switch (kind) {
        case OVStarterContent::ObjectTemplates:
            for (LTTemplate *t : core->templateContainer()->objectTemplates())
                uuids << t->uuid();
            break;
        case OVStarterContent::MaterialTemplates:
            for (LTTemplate *t : core->templateContainer()->materialTemplates())
                uuids << t->uuid();
            break;
        case OVStarterContent::Extensions:
            for (OVNLPExtension *extension : core->nlpExtensionEngine()->extensionList())
                uuids << extension->uuid();
            break;
        case OVStarterContent::Scripts:
            for (int i = 0; i < core->scriptEngine()->scriptCount(); ++i)
                uuids << core->scriptEngine()->scriptAt(i)->uuid();
            break;
        case OVStarterContent::ZefProjects:
        case OVStarterContent::ZefScriptNodes:
            // The project tool reads every XML file of "scripts" as a script node: what counts
            // is which library files it knows.
            for (const QString &uuid : libraryFiles(kind)) {
                if (kind == OVStarterContent::ZefProjects ? zefTool()->isRegisteredTemplate(uuid)
                                                          : zefTool()->isRegisteredScript(uuid))
                    uuids << uuid;
            }
            break;
        }
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
};

TEST_F(StarterContentTest, FreshStorageGetsEveryLibraryFileOnceInItsStoreUnmarked)
{
    // The library must have something of every kind the program ships with today.
    for (Kind kind : AllKinds)
        ASSERT_FALSE(libraryFiles(kind).isEmpty()) << kindName(kind).toStdString();

    buildWindow();
    for (Kind kind : AllKinds) {
        SCOPED_TRACE(kindName(kind).toStdString());
        const QStringList expected = libraryFiles(kind);
        EXPECT_EQ(filesOf(storageFolder(kind)), folderFiles(kind));
        for (const QString &name : expected) {
            EXPECT_EQ(contentOf(storageFolder(kind) + QLatin1Char('/') + name),
                contentOf(OVStarterContent::libraryRoot() + QLatin1Char('/')
                    + OVStarterContent::librarySubFolder(kind) + QLatin1Char('/') + name))
                << name.toStdString();
            EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(name)) << name.toStdString();
        }
        // The stores held nothing before: they hold the library, each file once.
        EXPECT_EQ(storeUuids(kind), expected);
    }
}

TEST_F(StarterContentTest, FreshStorageGivesThePaintEditorItsImageEffectFilterAndEffect)
{
    buildWindow();
    // The project tool read its folders once they were filled, and the filter browser followed.
    QMap<QString, unsigned> flags;
    for (const auto &entry : zefTool()->toolActions())
        flags.insert(entry.second->text(), entry.first);
    EXPECT_EQ(flags.value(QStringLiteral("Soft Glow")), 0x40000u);
    EXPECT_EQ(flags.value(QStringLiteral("Old Photo")), 0x80000u);
    FiltersPackTool *browserTool = window->core->paintTool()->findChild<FiltersPackTool *>();
    ASSERT_NE(browserTool, nullptr);
    ASSERT_NE(browserTool->browser(), nullptr);
    const auto texts = [&](const QString &group) {
        QStringList found;
        for (QAction *action : browserTool->browser()->groupActions(group))
            found.append(action->text());
        return found;
    };
    EXPECT_EQ(texts(QStringLiteral("ZEF Filters")), QStringList {QStringLiteral("Soft Glow")});
    EXPECT_EQ(texts(QStringLiteral("ZEF Effects")), QStringList {QStringLiteral("Old Photo")});
}

TEST_F(StarterContentTest, SecondStartInstallsNothingSoDeletedContentStaysDeleted)
{
    buildWindow();
    destroyWindow();
    const QStringList scripts = libraryFiles(OVStarterContent::Scripts);
    const QStringList objects = libraryFiles(OVStarterContent::ObjectTemplates);
    ASSERT_FALSE(scripts.isEmpty());
    ASSERT_FALSE(objects.isEmpty());
    // The user deletes one script and one object template.
    ASSERT_TRUE(QFile::remove(storageFolder(OVStarterContent::Scripts) + '/' + scripts.first()));
    ASSERT_TRUE(
        QFile::remove(storageFolder(OVStarterContent::ObjectTemplates) + '/' + objects.first()));

    buildWindow();
    for (Kind kind : AllKinds) {
        SCOPED_TRACE(kindName(kind).toStdString());
        QStringList expected = libraryFiles(kind);
        QStringList inFolder = folderFiles(kind);
        if (kind == OVStarterContent::Scripts || kind == OVStarterContent::ZefScriptNodes)
            inFolder.removeAll(scripts.first());

        if (kind == OVStarterContent::Scripts)
            expected.removeAll(scripts.first());
        if (kind == OVStarterContent::ObjectTemplates) {
            expected.removeAll(objects.first());
            inFolder.removeAll(objects.first());
        }
        EXPECT_EQ(filesOf(storageFolder(kind)), inFolder);
        EXPECT_EQ(storeUuids(kind), expected);
    }
}

TEST_F(StarterContentTest, FolderThatExistsBeforeTheStartGetsNothing)
{
    ASSERT_TRUE(QDir().mkpath(storageFolder(OVStarterContent::Scripts)));
    buildWindow();
    EXPECT_TRUE(filesOf(storageFolder(OVStarterContent::Scripts)).isEmpty());
    EXPECT_TRUE(storeUuids(OVStarterContent::Scripts).isEmpty());
    // The folders made at this start still get theirs.
    EXPECT_EQ(storeUuids(OVStarterContent::ObjectTemplates),
        libraryFiles(OVStarterContent::ObjectTemplates));
}

TEST_F(StarterContentTest, FileThatCannotBeWrittenIsWarnedAboutAndTheOthersInstall)
{
    // The scripts folder exists, so the start leaves it alone; the install below is the one that
    // runs when the folder is made.
    const QString folder = storageFolder(OVStarterContent::Scripts);
    ASSERT_TRUE(QDir().mkpath(folder));
    buildWindow();
    const QStringList scripts = libraryFiles(OVStarterContent::Scripts);
    ASSERT_GE(scripts.size(), 2);
    // A folder in the way of the second file: its copy cannot take that name.
    const QString blocked = scripts.at(1);
    ASSERT_TRUE(QDir().mkpath(folder + '/' + blocked));

    const int before = debugLines().size();
    WarningRecorder recorder;
    const QStringList installed = OVStarterContent::install(
        window->core, OVStarterContent::Scripts, OVStarterContent::libraryRoot(), folder);

    QStringList expected = scripts;
    expected.removeAll(blocked);
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(storeUuids(OVStarterContent::Scripts), expected);
    ASSERT_EQ(WarningRecorder::warnings().size(), 1)
        << WarningRecorder::warnings().join('\n').toStdString();
    EXPECT_TRUE(WarningRecorder::warnings().first().contains(blocked));
    const QStringList lines = debugLines().mid(before);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        return line.contains(blocked);
    })) << lines.join('\n').toStdString();
}

} // namespace
