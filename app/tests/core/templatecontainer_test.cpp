// The template store of a hosted core in a temporary storage folder: loading the template files,
// the browser rows, new templates and copies, saving (prompts answered by the fake host),
// replacing and deleting, and the refusal to build paths from uuids that are not of the braced
// form.

#include "coretestsupport.h"
#include "filesizelimit.h"
#include "recordingprompts.h"
#include "warningrecorder.h"

#include "ovcore.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include "scriptconsent.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const transformType = "{e6c96b40-8b7d-47d2-8213-6831dd0ab941}";

// Braced uuids of hand-written template files.
const QString plantUuid = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
const QString componentUuid = QStringLiteral("{22222222-2222-2222-2222-222222222222}");
const QString terrainUuid = QStringLiteral("{33333333-3333-3333-3333-333333333333}");
const QString hiddenUuid = QStringLiteral("{44444444-4444-4444-4444-444444444444}");

// A template file with only its "template" element (texts are Base64 of UTF-16, as the format
// stores them).
void writeTemplateFile(const QString &path, const QString &name, const QString &type,
    const QString &subType, const QString &uuid)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    const QString document
        = QStringLiteral("<graph>\n  <template name=\"%1\" type=\"%2\" subType=\"%3\" "
                         "uuid=\"%4\"/>\n</graph>\n")
              .arg(LTTemplate::toBase64(name), LTTemplate::toBase64(type),
                  LTTemplate::toBase64(subType), LTTemplate::toBase64(uuid));
    file.write(document.toUtf8());
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Every file below folder (relative paths, sorted) with its content: a snapshot of the disk.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileContent(path));
    }
    return files;
}

// The rows of a tree: (name, column 1, column 2, role 256, role 257) in row order.
struct Row
{
    QString name;
    QString column1;
    QString column2;
    QString kind;
    QString uuid;
};

QList<Row> rowsOf(const QTreeWidget &tree)
{
    QList<Row> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree.topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2),
            item->data(0, Qt::UserRole).toString(), item->data(0, Qt::UserRole + 1).toString()});
    }
    return rows;
}

// The nodes of the template instance's graph that are of the Transform type.
int transformCount(LTNGObject *instance)
{
    return instance && instance->nodeGraph()
        ? instance->nodeGraph()->findNode(QString::fromLatin1(transformType), nullptr, false)
        : -1;
}

// Renames a template and its instance, as the template editor does.
void rename(LTTemplate *t, const QString &name)
{
    t->setName(name);
    LTNGObject *instance = t->objectInstance() ? t->objectInstance() : t->materialInstance();
    if (instance)
        instance->setName(name);
}

} // namespace

// A hosted core over the fake host, with its storage folder and settings in temporary folders.
// The trees outlive the core: the instances own their rows.
class TemplateStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storage.isValid());
        objectsFolder = storage.path() + QStringLiteral("/templates/objects_v2/");
        materialsFolder = storage.path() + QStringLiteral("/templates/materials_v2/");
        ASSERT_TRUE(QDir().mkpath(objectsFolder + QStringLiteral("icons")));
        ASSERT_TRUE(QDir().mkpath(materialsFolder + QStringLiteral("icons")));
        CoreTest::registerNodeTypes();
        host.messageAnswer = QMessageBox::Cancel;
        core = std::make_unique<OVCore>(&host);
        store = core->templateContainer();
        ASSERT_NE(store, nullptr);
    }

    void TearDown() override { core.reset(); }

    // The texts of the host's message boxes, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const QString &call : host.calls) {
            if (call.startsWith(QStringLiteral("message:")))
                texts.append(call.mid(8));
        }
        return texts;
    }

    // A second hosted core over the same folder, its templates loaded.
    std::unique_ptr<OVCore> reloadedCore()
    {
        auto other = std::make_unique<OVCore>(&otherHost);
        other->templateContainer()->loadMaterialTemplates();
        other->templateContainer()->loadObjectTemplates();
        return other;
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    QString objectsFolder;
    QString materialsFolder;
    QTreeWidget objectTree;
    QTreeWidget materialTree;
    CoreTest::FakeCoreHost host;
    CoreTest::FakeCoreHost otherHost;
    std::unique_ptr<OVCore> core;
    OVTemplateContainer *store = nullptr;
};

TEST(TemplateStoreCore, HostedCoreOwnsItsStoreAndUiLessCoreTakesAnother)
{
    CoreTest::FakeCoreHost host;
    OVCore hosted(&host);
    ASSERT_NE(hosted.templateContainer(), nullptr);
    EXPECT_EQ(hosted.baseTemplateContainer(), hosted.templateContainer());

    OVCore uiLess(nullptr);
    EXPECT_EQ(uiLess.templateContainer(), nullptr);
    uiLess.setExternalTemplaceContainer(hosted.templateContainer());
    EXPECT_EQ(uiLess.templateContainer(), hosted.templateContainer());
    EXPECT_EQ(uiLess.baseTemplateContainer(), hosted.templateContainer());
    uiLess.setExternalTemplaceContainer(nullptr);
    EXPECT_EQ(uiLess.templateContainer(), nullptr);
}

TEST(TemplateStoreUuid, OnlyTheBracedFormNamesAFile)
{
    struct Case
    {
        const char *uuid;
        bool valid;
    };
    const Case cases[] = {
        {"{0a1b2c3d-4e5f-6789-abcd-ef0123456789}", true},
        {"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}", true},
        {"0a1b2c3d-4e5f-6789-abcd-ef0123456789", false}, // no braces
        {"{0a1b2c3d-4e5f-6789-abcd-ef012345678}", false}, // 11 digits in the last group
        {"{0a1b2c3d-4e5f-6789-abcd-ef01234567890}", false}, // 13 digits
        {"{0a1b2c3g-4e5f-6789-abcd-ef0123456789}", false}, // g is no hex digit
        {"{../../x}", false},
        {"{0a1b2c3d-4e5f-6789-abcd-ef0123456789}/../x", false},
        {"{0a1b2c3d-4e5f-6789-abcd-ef0123456789}\n", false},
        {"", false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.uuid);
        EXPECT_EQ(OVTemplateContainer::isValidTemplateUuid(QString::fromLatin1(testCase.uuid)),
            testCase.valid);
    }
}

// Files are listed by name ignoring case: the Plant file ({1...}), the Component file ({2...}),
// the Terrain file ({3...}). A hidden file, a symbolic link to a valid file and a file that is no
// XML are skipped.
TEST_F(TemplateStoreTest, LoadsObjectTemplatesWithRowsRolesAndCategories)
{
    writeTemplateFile(objectsFolder + componentUuid, QStringLiteral("Crate"),
        QStringLiteral("Component"), QString(), componentUuid);
    writeTemplateFile(objectsFolder + plantUuid, QStringLiteral("Oak"), QStringLiteral("Plant"),
        QStringLiteral("Tree"), plantUuid);
    writeTemplateFile(objectsFolder + terrainUuid, QStringLiteral("Hills"),
        QStringLiteral("Terrain"), QString(), terrainUuid);
    writeTemplateFile(objectsFolder + QStringLiteral(".") + hiddenUuid, QStringLiteral("Hidden"),
        QStringLiteral("Plant"), QString(), hiddenUuid);
    ASSERT_TRUE(QFile::link(objectsFolder + plantUuid, objectsFolder + QStringLiteral("link")));
    {
        QFile broken(objectsFolder + QStringLiteral("broken"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a template <");
    }
    QSettings().setValue(
        QStringLiteral("LocalChanges_") + componentUuid, QStringLiteral("Changed"));

    store->loadObjectTemplates();
    ASSERT_EQ(store->objectTemplates().size(), 3);
    store->setObjectBrowserTreeWidget(&objectTree);

    // Unsorted: the order of the files.
    const Row expected[] = {
        {QStringLiteral("Oak"), QStringLiteral("Pl > Tree"), QString(),
            QStringLiteral("Insert:TemplateObject"), plantUuid},
        {QStringLiteral("Crate"), QStringLiteral("Co > General"), QStringLiteral("C"),
            QStringLiteral("Insert:TemplateObject"), componentUuid},
        {QStringLiteral("Hills"), QStringLiteral("Terrain"), QString(),
            QStringLiteral("Insert:TemplateObject"), terrainUuid},
    };
    const QList<Row> rows = rowsOf(objectTree);
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].column1, expected[i].column1);
        EXPECT_EQ(rows[i].column2, expected[i].column2);
        EXPECT_EQ(rows[i].kind, expected[i].kind);
        EXPECT_EQ(rows[i].uuid, expected[i].uuid);
    }
    EXPECT_EQ(objectTree.topLevelItem(1)->toolTip(2), QStringLiteral("Changed"));
    EXPECT_TRUE(objectTree.topLevelItem(0)->toolTip(2).isEmpty());

    // Not primitives: each instance keeps an empty graph named after its template, and is the
    // owner of its row.
    for (LTTemplate *t : store->objectTemplates()) {
        SCOPED_TRACE(qPrintable(t->name()));
        ASSERT_NE(t->objectInstance(), nullptr);
        EXPECT_TRUE(t->objectInstance()->templateInstance());
        EXPECT_EQ(t->objectInstance()->getTemplate(), t);
        EXPECT_EQ(t->objectInstance()->nodeCount(), 0);
        EXPECT_EQ(t->objectInstance()->name(), t->name());
        EXPECT_NE(t->objectInstance()->objectEditorTreeWidgetItem(), nullptr);
        EXPECT_NE(t->objectInstance()->nodeGraph()->ngUndoStackPtr(), nullptr);
    }
    store->deleteTemplate(store->objectTemplates().first(), false);
    EXPECT_EQ(objectTree.topLevelItemCount(), 2);
}

TEST_F(TemplateStoreTest, NewObjectTemplateExistsOnlyInMemoryUntilSaved)
{
    store->setObjectBrowserTreeWidget(&objectTree);
    QSignalSpy added(store, &OVTemplateContainer::templateHasBeenAddedOrUpdated);

    LTTemplate *t = store->createObjectTemplate(nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), QStringLiteral("New Template"));
    EXPECT_TRUE(OVTemplateContainer::isValidTemplateUuid(t->uuid()));
    EXPECT_EQ(t->fileName(), objectsFolder + t->uuid());
    EXPECT_TRUE(t->hasUnsavedChanges());
    ASSERT_NE(t->objectInstance(), nullptr);
    // The instance wraps a sub-graph holding one Transform node.
    LTNodes::NodeGraph *objectGraph = t->objectInstance()->nodeGraph();
    ASSERT_NE(objectGraph, nullptr);
    EXPECT_NE(objectGraph->parentGraph(), nullptr);
    EXPECT_EQ(objectGraph->numNodes(), 1);
    EXPECT_EQ(transformCount(t->objectInstance()), 1);
    EXPECT_EQ(t->objectInstance()->name(), QStringLiteral("New Template"));
    EXPECT_EQ(store->objectTemplates(), QList<LTTemplate *>() << t);
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added.at(0).at(0).toBool());

    const QList<Row> rows = rowsOf(objectTree);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("New Template"));
    EXPECT_EQ(rows[0].uuid, t->uuid());
    EXPECT_FALSE(QFileInfo::exists(t->fileName()));
    EXPECT_TRUE(filesBelow(storage.path()).isEmpty());
}

// Save, then reload in a second core: same name, uuid and nodes; a copy of the saved template
// reads the file.
TEST_F(TemplateStoreTest, SavedObjectTemplateReloadsAndCopies)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    rename(t, QStringLiteral("Lamp"));
    t->setType(QStringLiteral("Primitive"));
    ASSERT_TRUE(store->saveTemplate(t->objectInstance(), true));
    EXPECT_FALSE(t->hasUnsavedChanges());
    EXPECT_TRUE(QFileInfo(objectsFolder + t->uuid()).isFile());
    // Nothing was asked: the file did not exist.
    EXPECT_TRUE(messages().isEmpty());

    std::unique_ptr<OVCore> other = reloadedCore();
    LTTemplate *reloaded = other->templateContainer()->getObjectTemplateFromUuid(t->uuid());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->name(), QStringLiteral("Lamp"));
    // A primitive has its nodes in memory after loading.
    EXPECT_EQ(transformCount(reloaded->objectInstance()), 1);
    EXPECT_FALSE(reloaded->hasUnsavedChanges());

    LTTemplate *copy = store->createObjectTemplate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), QStringLiteral("Copy of Lamp"));
    EXPECT_EQ(copy->version(), QStringLiteral("00.001"));
    EXPECT_NE(copy->uuid(), t->uuid());
    EXPECT_TRUE(OVTemplateContainer::isValidTemplateUuid(copy->uuid()));
    EXPECT_EQ(copy->fileName(), objectsFolder + copy->uuid());
    EXPECT_TRUE(copy->hasUnsavedChanges());
    EXPECT_EQ(transformCount(copy->objectInstance()), 1);
    EXPECT_EQ(copy->objectInstance()->name(), QStringLiteral("Copy of Lamp"));
    EXPECT_EQ(store->objectTemplates().size(), 2);
}

// A never-saved template has no file: its copy takes the instance's graph from memory (two
// Transform nodes here), not an object over nothing.
TEST_F(TemplateStoreTest, CopyOfUnsavedTemplateCopiesTheInstanceGraph)
{
    struct Case
    {
        const char *name;
        bool isObject;
    };
    const Case cases[] = {{"object", true}, {"material", false}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LTTemplate *source = testCase.isObject ? store->createObjectTemplate(nullptr)
                                               : store->createMaterialTemplate(nullptr);
        rename(source, QStringLiteral("Source"));
        LTNGObject *instance
            = testCase.isObject ? source->objectInstance() : source->materialInstance();
        ASSERT_NE(instance->nodeGraph()->addNode(QString::fromLatin1(transformType), -1), nullptr);
        const int sourceNodes = instance->nodeGraph()->numNodes();
        ASSERT_EQ(sourceNodes, 2);

        LTTemplate *copy = testCase.isObject ? store->createObjectTemplate(source)
                                             : store->createMaterialTemplate(source);
        LTNGObject *copied = testCase.isObject ? copy->objectInstance() : copy->materialInstance();
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(copied->nodeGraph(), nullptr);
        EXPECT_NE(copied->nodeGraph(), instance->nodeGraph());
        EXPECT_EQ(copied->nodeGraph()->numNodes(), 2);
        EXPECT_EQ(transformCount(copied), testCase.isObject ? 2 : 1);
        EXPECT_EQ(copy->name(), QStringLiteral("Copy of Source"));
        // The source is untouched.
        EXPECT_EQ(instance->nodeGraph()->numNodes(), 2);
    }
    EXPECT_TRUE(filesBelow(storage.path()).isEmpty());
}

TEST_F(TemplateStoreTest, RefusedSavesShowTheirMessageAndWriteNothing)
{
    struct Case
    {
        const char *name;
        QString templateName;
        QString uuid;
        QString message;
    };
    const Case cases[] = {
        {"empty name", QString(), QStringLiteral("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"),
            QStringLiteral("The template has an empty name.\n\nPlease assign a name to the "
                           "template first.")},
        {"empty uuid", QStringLiteral("Chair"), QString(),
            QStringLiteral("The template \"Chair\" does not contain a valid UUID.\n\nPlease "
                           "generate a UUID first.")},
        {"uuid climbing out", QStringLiteral("Chair"), QStringLiteral("{../../x}"),
            QStringLiteral("The template \"Chair\" does not contain a valid UUID.\n\nPlease "
                           "generate a UUID first.")},
        {"unbraced uuid", QStringLiteral("Chair"),
            QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789"),
            QStringLiteral("The template \"Chair\" does not contain a valid UUID.\n\nPlease "
                           "generate a UUID first.")},
    };
    // With a folder "{.." the uuid "{../../x}" taken as a path would name objects_v2/x}.
    ASSERT_TRUE(QDir().mkpath(objectsFolder + QStringLiteral("{..")));
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        host.calls.clear();
        LTTemplate *t = store->createObjectTemplate(nullptr);
        rename(t, testCase.templateName);
        t->setUuid(testCase.uuid);
        const QString fileNameBefore = t->fileName();
        EXPECT_FALSE(store->saveTemplate(t->objectInstance(), true, false));
        EXPECT_EQ(messages(), QStringList() << testCase.message);
        EXPECT_TRUE(t->hasUnsavedChanges());
        EXPECT_EQ(t->fileName(), fileNameBefore);
        EXPECT_TRUE(filesBelow(storage.path()).isEmpty());
    }
}

// The overwrite question: Cancel (and any answer but Save) keeps the file; Save and
// askIfFileExists false overwrite it.
TEST_F(TemplateStoreTest, OverwriteAsksFirstUnlessTold)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    rename(t, QStringLiteral("Desk"));
    const QString path = objectsFolder + t->uuid();
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    const QString question
        = QStringLiteral("The template \"Desk\" already exists.\nDo you want to save anyway ?");

    struct Case
    {
        const char *name;
        bool ask;
        QMessageBox::StandardButton answer;
        bool saved;
        QStringList messages;
    };
    const Case cases[] = {
        {"cancel", true, QMessageBox::Cancel, false, {question}},
        {"no answer but Save counts", true, QMessageBox::Ok, false, {question}},
        {"save", true, QMessageBox::Save, true, {question}},
        {"not asked", false, QMessageBox::Cancel, true, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old content");
        }
        host.calls.clear();
        host.messageAnswer = testCase.answer;
        t->setHasUnsavedChanges(true);
        EXPECT_EQ(store->saveTemplate(t->objectInstance(), true, testCase.ask), testCase.saved);
        EXPECT_EQ(messages(), testCase.messages);
        EXPECT_EQ(fileContent(path) == "old content", !testCase.saved);
        EXPECT_EQ(t->hasUnsavedChanges(), !testCase.saved);
        if (testCase.saved) {
            EXPECT_TRUE(fileContent(path).contains("<template"));
        }
    }
}

// The target path is a folder: no file can be written there. Nothing on disk changes, the mark
// stays, and the message names the file.
TEST_F(TemplateStoreTest, UnwritableTargetChangesNothingAndKeepsTheMark)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    rename(t, QStringLiteral("Shelf"));
    const QString path = objectsFolder + t->uuid();
    ASSERT_TRUE(QDir().mkpath(path));
    const QMap<QString, QByteArray> before = filesBelow(storage.path());
    const QStringList entriesBefore
        = QDir(objectsFolder).entryList(QDir::AllEntries | QDir::Hidden);

    EXPECT_FALSE(store->saveTemplate(t->objectInstance(), true, false));
    EXPECT_TRUE(t->hasUnsavedChanges());
    EXPECT_EQ(filesBelow(storage.path()), before);
    EXPECT_EQ(QDir(objectsFolder).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QDir::toNativeSeparators(path)))
        << qPrintable(shown.first());
}

// The disk fills up while the new content is written (a file-size limit stands in for it, held
// only around the save in this suite's own process): below the new file's size the old file
// keeps its content, the unsaved mark stays and the message gives the reason; at its size the
// save goes through. The long name puts most of the text in one piece.
using TemplateStoreUnderSizeLimit = TemplateStoreTest;

TEST_F(TemplateStoreUnderSizeLimit, ShortWriteKeepsTheOldFile)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    rename(t, QString(20000, QLatin1Char('a')));
    const QString path = objectsFolder + t->uuid();
    ASSERT_TRUE(store->saveTemplate(t->objectInstance(), true, false));
    const QByteArray old = fileContent(path);
    // The same size of text with other content: the limit is measured by the old file.
    rename(t, QString(20000, QLatin1Char('b')));
    t->setHasUnsavedChanges(true);

    struct Case
    {
        const char *name;
        qint64 limitOffset; // the limit is the file's size + limitOffset bytes
        bool saved;
    };
    const Case cases[] = {
        {"far below", -old.size() + 64, false},
        {"one below", -1, false},
        {"equal", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int messagesBefore = messages().size();
        bool saved = false;
        {
            FileSizeLimit limit(rlim_t(old.size() + c.limitOffset));
            if (!limit.isActive())
                GTEST_SKIP() << "the file-size limit could not be set";
            saved = store->saveTemplate(t->objectInstance(), true, false);
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(t->hasUnsavedChanges(), !c.saved);
        EXPECT_EQ(
            QDir(objectsFolder).entryList(QDir::Files | QDir::Hidden), QStringList() << t->uuid());
        const QByteArray now = fileContent(path);
        if (c.saved) {
            EXPECT_EQ(now.size(), old.size());
            EXPECT_NE(now, old);
            EXPECT_EQ(messages().size(), messagesBefore);
        } else {
            EXPECT_EQ(now, old);
            ASSERT_EQ(messages().size(), messagesBefore + 1);
            EXPECT_TRUE(messages().last().contains(QStringLiteral("could be written")))
                << qPrintable(messages().last());
        }
    }
}

// Material templates: a round trip through a second core, sorted rows with the status in column
// 1, and deletion of one with its file and icon, object templates untouched.
TEST_F(TemplateStoreTest, MaterialTemplatesSortDeleteAndLeaveObjectsAlone)
{
    LTTemplate *zinc = store->createMaterialTemplate(nullptr);
    rename(zinc, QStringLiteral("Zinc"));
    LTTemplate *brass = store->createMaterialTemplate(nullptr);
    rename(brass, QStringLiteral("Brass"));
    LTTemplate *object = store->createObjectTemplate(nullptr);
    rename(object, QStringLiteral("Stool"));
    ASSERT_TRUE(store->saveTemplate(zinc->materialInstance(), false));
    ASSERT_TRUE(store->saveTemplate(brass->materialInstance(), false));
    ASSERT_TRUE(store->saveTemplate(object->objectInstance(), true));
    QSettings().setValue(QStringLiteral("LocalChanges_") + zinc->uuid(), QStringLiteral("Changed"));

    std::unique_ptr<OVCore> other = reloadedCore();
    OVTemplateContainer *otherStore = other->templateContainer();
    ASSERT_EQ(otherStore->materialTemplates().size(), 2);
    ASSERT_EQ(otherStore->objectTemplates().size(), 1);
    otherStore->setMaterialBrowserTreeWidget(&materialTree);
    otherStore->setObjectBrowserTreeWidget(&objectTree);

    // Sorted by name: Brass, Zinc; Zinc carries the mark.
    QList<Row> rows = rowsOf(materialTree);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("Brass"));
    EXPECT_EQ(rows[0].column1, QString());
    EXPECT_EQ(rows[1].name, QStringLiteral("Zinc"));
    EXPECT_EQ(rows[1].column1, QStringLiteral("C"));
    EXPECT_EQ(materialTree.topLevelItem(1)->toolTip(1), QStringLiteral("Changed"));
    EXPECT_EQ(rows[1].kind, QStringLiteral("Insert:TemplateMaterial"));
    EXPECT_EQ(rows[1].uuid, zinc->uuid());
    LTTemplate *otherZinc = otherStore->getMaterialTemplateFromUuid(zinc->uuid());
    ASSERT_NE(otherZinc, nullptr);
    ASSERT_NE(otherZinc->materialInstance(), nullptr);
    EXPECT_TRUE(otherZinc->materialInstance()->generateMaterialPreviews());
    EXPECT_GE(otherZinc->materialInstance()->nodeCount(), 1);

    const QString zincIcon
        = materialsFolder + QStringLiteral("icons/") + zinc->uuid() + QStringLiteral(".png");
    {
        QFile icon(zincIcon);
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("png");
    }

    // Asked and cancelled: nothing changes.
    otherHost.messageAnswer = QMessageBox::Cancel;
    otherStore->deleteTemplate(otherZinc, true);
    EXPECT_EQ(otherStore->materialTemplates().size(), 2);
    EXPECT_TRUE(otherHost.calls.contains(QStringLiteral(
        "message:Really delete template \"Zinc\" ?\nThe template will be permanently deleted.")));

    otherHost.messageAnswer = QMessageBox::Yes;
    otherStore->deleteTemplate(otherZinc, true);
    EXPECT_EQ(otherStore->materialTemplates().size(), 1);
    rows = rowsOf(materialTree);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("Brass"));
    EXPECT_FALSE(QFileInfo::exists(materialsFolder + zinc->uuid()));
    EXPECT_FALSE(QFileInfo::exists(zincIcon));
    EXPECT_TRUE(QFileInfo::exists(materialsFolder + brass->uuid()));
    EXPECT_TRUE(QFileInfo::exists(objectsFolder + object->uuid()));
    EXPECT_EQ(otherStore->objectTemplates().size(), 1);
    EXPECT_EQ(objectTree.topLevelItemCount(), 1);

    QSignalSpy adjectives(otherStore, &OVTemplateContainer::updateDefaultMaterialAdjectives);
    otherStore->deleteAllMaterialTemplates();
    EXPECT_TRUE(otherStore->materialTemplates().isEmpty());
    EXPECT_EQ(materialTree.topLevelItemCount(), 0);
    EXPECT_EQ(adjectives.size(), 1);
    EXPECT_EQ(otherStore->objectTemplates().size(), 1);
}

TEST_F(TemplateStoreTest, TemplateWithoutUuidNeverShowsTheMark)
{
    QSettings().setValue(QStringLiteral("LocalChanges_"), QStringLiteral("Changed"));
    store->setObjectBrowserTreeWidget(&objectTree);
    LTTemplate *t = store->createObjectTemplate(nullptr);
    t->setUuid(QString());
    store->addObjectBrowserItem(t, false);
    const QList<Row> rows = rowsOf(objectTree);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].column2, QString());
    EXPECT_EQ(rows[0].uuid, QString());
}

// A file written again under a loaded uuid replaces the template: old instance and row go, a
// new row comes, the tree sorted again. Files outside the folder are not read.
TEST_F(TemplateStoreTest, AddUpdatedTemplateReplacesAndReadsOnlyTheFolder)
{
    writeTemplateFile(objectsFolder + plantUuid, QStringLiteral("Oak"), QStringLiteral("Plant"),
        QStringLiteral("Tree"), plantUuid);
    writeTemplateFile(objectsFolder + terrainUuid, QStringLiteral("Dunes"),
        QStringLiteral("Terrain"), QString(), terrainUuid);
    store->loadObjectTemplates();
    store->setObjectBrowserTreeWidget(&objectTree);
    ASSERT_EQ(objectTree.topLevelItemCount(), 2);
    LTTemplate *old = store->getObjectTemplateFromUuid(plantUuid);
    ASSERT_NE(old, nullptr);
    QSignalSpy added(store, &OVTemplateContainer::templateHasBeenAddedOrUpdated);

    writeTemplateFile(objectsFolder + plantUuid, QStringLiteral("Willow"), QStringLiteral("Plant"),
        QStringLiteral("Tree"), plantUuid);
    store->addUpdatedTemplate(true, plantUuid, objectsFolder + plantUuid);
    EXPECT_EQ(store->objectTemplates().size(), 2);
    LTTemplate *replaced = store->getObjectTemplateFromUuid(plantUuid);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name(), QStringLiteral("Willow"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(1).value<LTTemplate *>(), replaced);
    // Dunes before Willow after sorting.
    const QList<Row> rows = rowsOf(objectTree);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("Dunes"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Willow"));

    // A valid template file beside the folder, and one reached by climbing out.
    const QString outside = storage.path() + QStringLiteral("/templates/") + componentUuid;
    writeTemplateFile(
        outside, QStringLiteral("Outside"), QStringLiteral("Component"), QString(), componentUuid);
    const QString paths[] = {
        outside,
        objectsFolder + QStringLiteral("../") + componentUuid,
        materialsFolder + componentUuid,
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(qPrintable(path));
        store->addUpdatedTemplate(true, componentUuid, path);
        EXPECT_EQ(store->getObjectTemplateFromUuid(componentUuid), nullptr);
        EXPECT_EQ(store->objectTemplates().size(), 2);
    }
}

// A template file of one uuid with a version, the uuid written in the file as given.
void writeVersionedTemplateFile(
    const QString &path, const QString &name, const QString &uuid, const QString &version)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    const QString document
        = QStringLiteral("<graph>\n  <template name=\"%1\" type=\"%2\" uuid=\"%3\" "
                         "version=\"%4\"/>\n</graph>\n")
              .arg(LTTemplate::toBase64(name), LTTemplate::toBase64(QStringLiteral("Plant")),
                  LTTemplate::toBase64(uuid), LTTemplate::toBase64(version));
    file.write(document.toUtf8());
}

// Two files of one uuid, named in other letter case (an update installed under the uuid as the
// service wrote it): the store lists the uuid once, with the newer version, whichever file's
// name comes first, and warns naming both files. Neither file is removed.
TEST_F(TemplateStoreTest, TwoFilesOfOneUuidLoadOnceWithTheNewerVersion)
{
    const QString lower = QStringLiteral("{abcdefab-1111-2222-3333-444444444444}");
    const QString upper = lower.toUpper();
    struct Case
    {
        const char *name;
        QString lowerVersion; // the file named in lower case
        QString upperVersion; // the file named in upper case
        QString keptName;
    };
    // "1.10" is newer than "1.9" (components compare as numbers).
    const Case cases[] = {
        {"newer in the lower-case file", QStringLiteral("1.10"), QStringLiteral("1.9"),
            QStringLiteral("Lower")},
        {"newer in the upper-case file", QStringLiteral("1.2"), QStringLiteral("2.0"),
            QStringLiteral("Upper")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeVersionedTemplateFile(objectsFolder + lower, QStringLiteral("Lower"), lower, c.lowerVersion);
        writeVersionedTemplateFile(objectsFolder + upper, QStringLiteral("Upper"), upper, c.upperVersion);
        WarningRecorder recorder;
        std::unique_ptr<OVCore> other = reloadedCore();
        OVTemplateContainer *loaded = other->templateContainer();
        int count = 0;
        for (LTTemplate *t : loaded->objectTemplates())
            count += t->uuid().compare(lower, Qt::CaseInsensitive) == 0 ? 1 : 0;
        EXPECT_EQ(count, 1);
        LTTemplate *found = loaded->getObjectTemplateFromUuid(lower);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), c.keptName);
        EXPECT_EQ(loaded->getObjectTemplateFromUuid(upper), found);
        bool named = false;
        for (const QString &warning : WarningRecorder::warnings())
            named = named || (warning.contains(lower) && warning.contains(upper));
        EXPECT_TRUE(named) << qPrintable(WarningRecorder::warnings().join(QLatin1Char('\n')));
        EXPECT_TRUE(QFileInfo::exists(objectsFolder + lower));
        EXPECT_TRUE(QFileInfo::exists(objectsFolder + upper));
    }
}

// A template file in the folder whose uuid is "{../../x}": saving it writes nothing anywhere,
// deleting it removes only its own file, and its uuid never names a file to read.
TEST_F(TemplateStoreTest, HostileUuidCannotReachOutsideTheFolders)
{
    const QString hostile = QStringLiteral("{../../x}");
    writeTemplateFile(objectsFolder + QStringLiteral("hostile"), QStringLiteral("Trap"),
        QStringLiteral("Terrain"), QString(), hostile);
    // Files the uuid would reach: S/x, S/templates/x and the icon folder's neighbours.
    const QString sentinels[] = {
        storage.path() + QStringLiteral("/x"),
        storage.path() + QStringLiteral("/templates/x"),
        storage.path() + QStringLiteral("/x.png"),
        storage.path() + QStringLiteral("/templates/x.png"),
        objectsFolder + QStringLiteral("x.png"),
    };
    for (const QString &path : sentinels) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("sentinel");
    }
    // With these folders the uuid taken as a path would resolve to a real place.
    ASSERT_TRUE(QDir().mkpath(objectsFolder + QStringLiteral("{..")));
    ASSERT_TRUE(QDir().mkpath(objectsFolder + QStringLiteral("icons/{..")));
    store->loadObjectTemplates();
    LTTemplate *t = store->getObjectTemplateFromUuid(hostile);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(store->templateFilePath(true, hostile).isEmpty());
    EXPECT_TRUE(store->iconFilePath(true, hostile).isEmpty());
    QMap<QString, QByteArray> before = filesBelow(storage.path());

    host.messageAnswer = QMessageBox::Save;
    EXPECT_FALSE(store->saveTemplate(t->objectInstance(), true, false));
    EXPECT_EQ(filesBelow(storage.path()), before);
    EXPECT_EQ(t->fileName(), objectsFolder + QStringLiteral("hostile"));

    // A download naming the hostile uuid and a path that climbs out reads nothing.
    store->addUpdatedTemplate(true, hostile, objectsFolder + hostile);
    EXPECT_EQ(store->getObjectTemplateFromUuid(hostile), t);
    EXPECT_EQ(filesBelow(storage.path()), before);

    store->deleteTemplate(t, false);
    before.remove(QStringLiteral("templates/objects_v2/hostile"));
    EXPECT_EQ(filesBelow(storage.path()), before);
    EXPECT_TRUE(store->objectTemplates().isEmpty());
}

// A template downloaded again must be marked by that download: deleting one forgets its mark;
// a deletion the user cancels keeps it, and other templates keep theirs.
TEST_F(TemplateStoreTest, DeletingATemplateForgetsItsDownloadMark)
{
    LTTemplate *deleted = store->createObjectTemplate(nullptr);
    LTTemplate *kept = store->createObjectTemplate(nullptr);
    const QString deletedUuid = deleted->uuid();
    VEDoriro::ScriptConsent::markDownloaded(deletedUuid);
    VEDoriro::ScriptConsent::markDownloaded(kept->uuid());

    host.messageAnswer = QMessageBox::Cancel;
    store->deleteTemplate(deleted, true);
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(deletedUuid));

    store->deleteTemplate(deleted, false);
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(deletedUuid));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(kept->uuid()));
    EXPECT_EQ(store->objectTemplates(), QList<LTTemplate *> {kept});
}

// Every template the store deletes or replaces is announced first, while it is still listed with
// its instance; a declined deletion announces nothing.
TEST_F(TemplateStoreTest, DeletionsAndReplacementsAreAnnouncedBeforehand)
{
    writeTemplateFile(objectsFolder + plantUuid, QStringLiteral("Oak"), QStringLiteral("Plant"),
        QStringLiteral("Tree"), plantUuid);
    store->loadObjectTemplates();
    LTTemplate *material = store->createMaterialTemplate(nullptr);
    LTTemplate *other = store->createObjectTemplate(nullptr);

    struct Announcement
    {
        bool isObject;
        LTTemplate *t;
        bool listed;
        bool hasInstance;
    };
    QList<Announcement> announced;
    QObject::connect(store, &OVTemplateContainer::templateAboutToBeDeleted, store,
        [&](bool isObject, LTTemplate *t) {
            const bool listed = isObject ? store->objectTemplates().contains(t)
                                         : store->materialTemplates().contains(t);
            announced.append({isObject, t, listed,
                (isObject ? t->objectInstance() : t->materialInstance()) != nullptr});
        });

    host.messageAnswer = QMessageBox::No;
    store->deleteTemplate(other, true);
    EXPECT_TRUE(announced.isEmpty());

    LTTemplate *oak = store->getObjectTemplateFromUuid(plantUuid);
    ASSERT_NE(oak, nullptr);
    store->addUpdatedTemplate(true, plantUuid, objectsFolder + plantUuid);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced[0].isObject);
    EXPECT_EQ(announced[0].t, oak);
    EXPECT_TRUE(announced[0].listed);
    EXPECT_TRUE(announced[0].hasInstance);

    announced.clear();
    store->deleteTemplate(material, false);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_FALSE(announced[0].isObject);
    EXPECT_EQ(announced[0].t, material);
    EXPECT_TRUE(announced[0].listed);
    EXPECT_TRUE(announced[0].hasInstance);

    announced.clear();
    const QList<LTTemplate *> objects = store->objectTemplates();
    store->deleteAllObjectTemplates();
    ASSERT_EQ(announced.size(), objects.size());
    for (int i = 0; i < announced.size(); ++i) {
        EXPECT_TRUE(announced[i].isObject);
        EXPECT_EQ(announced[i].t, objects[i]);
        EXPECT_TRUE(announced[i].listed);
    }
}

// A node removed from a template graph reaches the core (and the host) and loses its editor
// picture.
TEST_F(TemplateStoreTest, NodeRemovalInTemplateGraphTellsTheCoreAndDropsThePicture)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    LTNodes::NodeGraph *graph = t->objectInstance()->nodeGraph();
    LTNodes::Node *node = graph->addNode(QString::fromLatin1(transformType), -1);
    ASSERT_NE(node, nullptr);
    QPointer<QObject> picture = new QObject;
    node->setNGNodePtr(picture.data());
    host.deletedNodes.clear();

    ASSERT_EQ(graph->removeNode(node), 0);
    EXPECT_TRUE(host.deletedNodes.contains(node));
    EXPECT_TRUE(picture.isNull());
}

// The store's upload slot passes its object on to the core's uploads, which, offline, say so and
// save and send nothing.
TEST_F(TemplateStoreTest, UploadWithoutWebServiceSendsNothing)
{
    RecordingPrompts prompts;
    LTTemplate *t = store->createObjectTemplate(nullptr);
    ASSERT_NE(core->webUtilities(), nullptr);
    store->uploadTemplateToDatabase(t->objectInstance(), true);
    EXPECT_EQ(prompts.titles(), QStringList {QStringLiteral("Error During upload")});
    EXPECT_FALSE(core->webUtilities()->isUploadRunning());
    EXPECT_EQ(store->objectTemplates().size(), 1);
    EXPECT_TRUE(filesBelow(storage.path()).isEmpty());
}

// Both forms of the database check open the dialog through the window, whatever the flag.
TEST_F(TemplateStoreTest, DatabaseCheckOpensTheDialogThroughTheWindow)
{
    host.calls.clear();
    store->checkForTemplateUpdatesInDatabase();
    store->checkForTemplateUpdatesInDatabase(true);
    EXPECT_EQ(host.callCount(QStringLiteral("openTemplateDatabase")), 2);
}

// Loading fails for a missing file: the rejected template goes, the store stays empty (the
// sanitizer reports a leaked graph or undo stack).
TEST_F(TemplateStoreTest, RejectedTemplatesAreFreed)
{
    EXPECT_FALSE(store->loadObjectTemplate(new LTTemplate(objectsFolder + QStringLiteral("none"))));
    EXPECT_FALSE(
        store->loadMaterialTemplate(new LTTemplate(materialsFolder + QStringLiteral("none"))));
    // A material file without a graph is not a valid material template.
    writeTemplateFile(
        materialsFolder + plantUuid, QStringLiteral("Flat"), QString(), QString(), plantUuid);
    EXPECT_FALSE(store->loadMaterialTemplate(new LTTemplate(materialsFolder + plantUuid)));
    EXPECT_TRUE(store->objectTemplates().isEmpty());
    EXPECT_TRUE(store->materialTemplates().isEmpty());
}

// Saving templates whose instance stands on different graphs: a template loaded without its
// nodes (the instance wraps the parentless graph itself) and a template whose instance is made
// from its text (an empty graph is prepared and freed again). Each file reloads with its name.
TEST_F(TemplateStoreTest, SavedTemplatesOfEveryInstanceKindReload)
{
    writeTemplateFile(objectsFolder + terrainUuid, QStringLiteral("Hills"),
        QStringLiteral("Terrain"), QString(), terrainUuid);
    store->loadObjectTemplates();
    LTTemplate *hills = store->getObjectTemplateFromUuid(terrainUuid);
    ASSERT_NE(hills, nullptr);
    ASSERT_EQ(hills->objectInstance()->nodeGraph()->parentGraph(), nullptr);

    LTTemplate *texted = store->createObjectTemplate(nullptr);
    rename(texted, QStringLiteral("Said"));
    texted->setInstanceTextMode(LTTemplate::TextModeCreate);
    texted->setInstanceText(QStringLiteral("a red cube"));

    struct Case
    {
        const char *name;
        LTTemplate *t;
        QString expectedName;
    };
    const Case cases[] = {
        {"unloaded instance", hills, QStringLiteral("Hills")},
        {"instance made from text", texted, QStringLiteral("Said")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(store->saveTemplate(testCase.t->objectInstance(), true, false));
        EXPECT_FALSE(testCase.t->hasUnsavedChanges());
        EXPECT_TRUE(fileContent(objectsFolder + testCase.t->uuid()).contains("<template"));
    }
    std::unique_ptr<OVCore> other = reloadedCore();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LTTemplate *reloaded
            = other->templateContainer()->getObjectTemplateFromUuid(testCase.t->uuid());
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->name(), testCase.expectedName);
    }
    EXPECT_EQ(other->templateContainer()->getObjectTemplateFromUuid(texted->uuid())->instanceText(),
        QStringLiteral("a red cube"));
}

TEST_F(TemplateStoreTest, PreviewButtonAsksForItsTemplate)
{
    QPushButton button;
    button.setProperty("Uuid", plantUuid);
    QObject::connect(
        &button, &QPushButton::clicked, store, &OVTemplateContainer::previewButtonClicked);
    QSignalSpy preview(store, &OVTemplateContainer::showPreviewForUuid);
    button.click();
    ASSERT_EQ(preview.size(), 1);
    EXPECT_EQ(preview.at(0).at(0).toString(), plantUuid);
    // Called directly, without a button as sender, it asks for nothing.
    store->previewButtonClicked();
    EXPECT_EQ(preview.size(), 1);
}
