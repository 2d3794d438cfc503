// The File menu's model exports on a box made editable: "Wavefront OBJ" and "WDSG json" write
// their files for the selected box through the scripted file prompt, and an export into a folder
// that cannot be written shows "Export Error" with the file and the reason, leaving an earlier
// file as it was. A picture of the window after the OBJ export (objexport.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "filesizelimit.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "lton_geometricnode.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class WindowExport : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        EditableCubeWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
        emit window->ui.menuObject->aboutToShow();
        ASSERT_TRUE(window->ui.actionMakeEditable->isEnabled());
        window->ui.actionMakeEditable->trigger();
        runPendingEvents();
        ASSERT_NE(editorNode(), nullptr);
        ASSERT_EQ(core->selectedObjects().size(), 1);
    }

    // The entry of the File menu's Export sub-menu with that text, chosen after the menu showed.
    void chooseExport(const QString &text)
    {
        QMenu *menu = window->ui.actionExport->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                runPendingEvents();
                return;
            }
        }
        FAIL() << "no export entry " << text.toStdString();
    }

    int editorVertexCount() const
    {
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        return shape && shape->shape() ? shape->shape()->mesh()->vertexCount() : -1;
    }

    static QByteArray bytesOf(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool writeBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WindowExport, ObjAndJsonEntriesWriteTheFilesOfTheSelectedBox)
{
    const QString objFile = folder.filePath(QStringLiteral("box.obj"));
    prompts->chooseFile(objFile);
    chooseExport(QStringLiteral("Wavefront OBJ"));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::SaveFile);
    const QString obj = QString::fromUtf8(bytesOf(objFile));
    EXPECT_TRUE(obj.startsWith(QStringLiteral("mtllib box0.mtl\no Box\n")))
        << obj.left(80).toStdString();
    EXPECT_TRUE(obj.contains(QStringLiteral("\ng Box\n")));
    EXPECT_EQ(obj.count(QStringLiteral("\nv ")), editorVertexCount());
    EXPECT_TRUE(
        bytesOf(folder.filePath(QStringLiteral("box0.mtl"))).startsWith("newmtl texture_dummy\n"));

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        storePicture(QDir(target).filePath(QStringLiteral("objexport.png")));

    const QString jsonFile = folder.filePath(QStringLiteral("box.json"));
    prompts->chooseFile(jsonFile);
    chooseExport(QStringLiteral("WDSG json"));
    const QByteArray json = bytesOf(jsonFile);
    EXPECT_TRUE(json.startsWith("{\"data\":{\"scene\":{\"meshes\":[{\"faces3\":"))
        << json.left(80).constData();
    EXPECT_TRUE(json.endsWith(",\"id\":\"\",\"type\":\"result\"}"));
    // No box came: both exports wrote everything.
    for (const OVPrompt &prompt : prompts->prompts())
        EXPECT_NE(prompt.kind, OVPrompt::Message) << prompt.text.toStdString();
}

TEST_F(WindowExport, AFolderThatCannotBeWrittenShowsExportErrorAndKeepsTheEarlierFile)
{
    struct Case
    {
        const char *what;
        QString fileName;
        bool limitFileSize;
        const char *reason;
    };
    QList<Case> cases = {
        {"a folder that does not exist", folder.filePath(QStringLiteral("missing/box.obj")), false,
            "No such file or directory"},
        // A full disk: the new file stops short and the earlier one stays.
        {"a full disk", folder.filePath(QStringLiteral("box.obj")), true, "could be written"},
    };
    // A folder without write permission stops everyone but the superuser.
    const QString locked = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locked")));
    if (geteuid() != 0)
        cases.append({"a folder without write permission", locked + QStringLiteral("/box.obj"),
            false, "ermission denied"});

    const QByteArray earlier = "earlier";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool existing = QFileInfo(c.fileName).absoluteDir().exists();
        if (existing) {
            ASSERT_TRUE(writeBytes(c.fileName, earlier));
        }
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        const int before = prompts->prompts().size();
        prompts->chooseFile(c.fileName);
        prompts->pressButton(QMessageBox::Ok);
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limitFileSize) {
                limit.reset(new FileSizeLimit(rlim_t(earlier.size() + 1)));
                if (!limit->isActive())
                    GTEST_SKIP() << "the file-size limit could not be set";
            }
            chooseExport(QStringLiteral("Wavefront OBJ"));
        }
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(prompts->prompts().size(), before + 2);
        const OVPrompt &box = prompts->prompts().last();
        EXPECT_EQ(box.kind, OVPrompt::Message);
        EXPECT_EQ(box.title, QStringLiteral("Export Error"));
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(c.fileName)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String(c.reason))) << box.text.toStdString();
        if (existing) {
            EXPECT_EQ(bytesOf(c.fileName), earlier);
        } else {
            EXPECT_FALSE(QFile::exists(c.fileName));
        }
    }
}
