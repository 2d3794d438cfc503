// The File menu's model exports on a box made editable: "Wavefront OBJ", "WDSG json", "Autodesk
// FBX" and "Pellmarsh BIN Scene" write their files for the selected box through the scripted file
// prompt (the FBX file read back with Debian's assimp), and an export into a folder that cannot be
// written shows "Export Error" with the file and the reason, leaving an earlier file as it was.
// Pictures of the window after the OBJ and FBX exports (objexport.png, fbxexport.png) are written
// when OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "filesizelimit.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "lton_geometricnode.h"
#include "lton_transformpath.h"

#include "FacetryMesh.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

// Each test starts with one box already made editable and selected, and writes into a temporary
// folder of its own. A fatal failure in SetUp keeps the test body from running, so the tests can
// rely on that state.
class WindowExport : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        EditableCubeWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
        // The Object menu is never opened here, so its signal is sent by hand before the action's
        // state is read. The enabled check matters because triggering a disabled QAction does
        // nothing and reports nothing.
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
        // The caller must queue the file name with chooseFile first, because the prompt is
        // answered while the entry runs.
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
        // A fatal failure ends only this helper, not the test that called it. The callers
        // therefore check the prompts or the written files afterwards.
        FAIL() << "no export entry " << text.toStdString();
    }

    int editorVertexCount() const
    {
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        // Without a geometric node or a shape the result is -1, which no count of written vertices
        // can equal, so a comparison fails instead of passing on two zeros.
        return shape && shape->shape() ? shape->shape()->mesh()->vertexCount() : -1;
    }

    // A missing or unreadable file gives the same empty array as an empty one. Callers compare
    // contents, so either case shows up as a failed expectation.
    static QByteArray bytesOf(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opening with WriteOnly cuts an existing file to nothing first, so the file ends up with just
    // these bytes.
    static bool writeBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The folder and its contents are deleted with the fixture, which needs every sub-folder with
    // files in it to be writable again by then.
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
    // The material file's name comes from the chosen one with a 0 added: box.obj refers to
    // box0.mtl, which is looked for in the same folder below.
    EXPECT_TRUE(obj.startsWith(QStringLiteral("mtllib box0.mtl\no Box\n")))
        << obj.left(80).toStdString();
    EXPECT_TRUE(obj.contains(QStringLiteral("\ng Box\n")));
    // The line break before and the space after the v keep normals (vn) and texture coordinates
    // (vt) out of the count.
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
    // The text is compared raw, so the order of the keys counts too. The check of the ending
    // catches a file that stops short.
    EXPECT_TRUE(json.startsWith("{\"data\":{\"scene\":{\"meshes\":[{\"faces3\":"))
        << json.left(80).constData();
    EXPECT_TRUE(json.endsWith(",\"id\":\"\",\"type\":\"result\"}"));
    // No box came: both exports wrote everything.
    for (const OVPrompt &prompt : prompts->prompts())
        EXPECT_NE(prompt.kind, OVPrompt::Message) << prompt.text.toStdString();
}

TEST_F(WindowExport, BinEntryWritesTheScenePackageOfTheSelectedBoxIntoTheChosenFolder)
{
    const QString sceneFile = folder.filePath(QStringLiteral("scene.pmr"));
    prompts->chooseFile(sceneFile);
    chooseExport(QStringLiteral("Pellmarsh BIN Scene"));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::SaveFile);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("BIN Export"));
    EXPECT_EQ(prompts->prompts().at(0).filter, QStringLiteral("Pellmarsh scene package (*.pmr)"));
    // The three files of the package are named after the chosen file.
    const QByteArray geometry = bytesOf(folder.filePath(QStringLiteral("scene_geometry.bin")));
    ASSERT_TRUE(geometry.startsWith("Three.js 003")) << geometry.left(12).constData();
    // The vertex count of the header: every vertex of the box's one instance.
    ASSERT_GE(geometry.size(), 24);
    // The count is stored low byte first in bytes 20 to 23, which the size check above makes safe
    // to index: 0x18, 0x01, 0, 0 gives 24 + 256 = 280. The cast to quint8 comes first because a
    // plain char may be signed, and a byte of 0x80 or more would then fill the upper bits.
    const quint32 vertices = quint32(quint8(geometry.at(20))) | quint32(quint8(geometry.at(21))) << 8
        | quint32(quint8(geometry.at(22))) << 16 | quint32(quint8(geometry.at(23))) << 24;
    EXPECT_EQ(int(vertices), editorVertexCount());
    EXPECT_TRUE(bytesOf(folder.filePath(QStringLiteral("scene_materials.pmr")))
                    .contains("\"buffers\":\"scene_geometry.bin\""));
    EXPECT_FALSE(bytesOf(folder.filePath(QStringLiteral("scene_scene.pmr"))).isEmpty());
    // The chosen name serves only as a stem, so no file of exactly that name may appear.
    EXPECT_FALSE(QFile::exists(sceneFile));
    // The setting keeps the folder of the chosen file, without the file name.
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedBINExportLocation")).toString(),
        QFileInfo(sceneFile).absolutePath());
}

TEST_F(WindowExport, FbxEntryWritesTheBoxThatAssimpReadsBackAtYUpCentimetres)
{
    const QString fbxFile = folder.filePath(QStringLiteral("box.fbx"));
    prompts->chooseFile(fbxFile);
    chooseExport(QStringLiteral("Autodesk FBX"));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::SaveFile);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("FBX Export"));
    ASSERT_TRUE(QFile::exists(fbxFile));

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        storePicture(QDir(target).filePath(QStringLiteral("fbxexport.png")));

    // The world positions of the box's corners, as the file's reader should place them: a world
    // point (x, y, z) at (100x, 100z, -100y).
    auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
    ASSERT_NE(shape, nullptr);
    ASSERT_FALSE(shape->transPathRefs().isEmpty());
    const VAZevir::AffineTransform *transform = shape->transPathRefs().first().ownTransform;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->shape()->mesh();
    std::vector<aiVector3D> expected;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 v = mesh->vertex(i);
        VAZevir::Point p(v[0], v[1], v[2]);
        // A path without a transform of its own leaves the point as the mesh has it.
        if (transform)
            transform->toWorld(p);
        // This is a quarter turn about X with a scale of 100, without mirroring: (0.5, -0.5, 1)
        // becomes (50, 100, 50).
        expected.emplace_back(100.0f * p.x(), 100.0f * p.z(), -100.0f * p.y());
    }

    Assimp::Importer importer;
    // With no post-processing flags assimp does not join equal vertices. The scene belongs to the
    // importer, which must outlive every use of it.
    const aiScene *read = importer.ReadFile(QFile::encodeName(fbxFile).constData(), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    ASSERT_EQ(read->mNumMeshes, 1u);
    const aiMesh *part = read->mMeshes[0];
    // One vertex per polygon corner; every corner is one of the box's vertices.
    const aiNode *node = read->mRootNode->FindNode(part->mName);
    // The matrix starts as the identity, and each parent is multiplied on the left while walking
    // up, so a node C under P under the root R ends as R * P * C.
    aiMatrix4x4 world;
    for (; node; node = node->mParent)
        world = node->mTransformation * world;
    // The match is checked both ways: every vertex read must lie on a corner, and every corner
    // must be reached. Without the second half, a file with all its vertices on one corner would
    // pass.
    std::vector<bool> reached(expected.size(), false);
    for (unsigned i = 0; i < part->mNumVertices; ++i) {
        const aiVector3D p = world * part->mVertices[i];
        std::size_t nearest = 0;
        for (std::size_t e = 1; e < expected.size(); ++e) {
            if ((p - expected[e]).Length() < (p - expected[nearest]).Length())
                nearest = e;
        }
        // The tolerance is in centimetres; 0.01 here is 0.0001 in the units of the scene.
        EXPECT_LT((p - expected[nearest]).Length(), 1e-2f) << i;
        reached[nearest] = true;
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), editorVertexCount());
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
        // A part of the message that the error box must contain, not the whole text.
        const char *reason;
        const char *entry;
    };
    const char *obj = "Wavefront OBJ";
    const char *fbx = "Autodesk FBX";
    QList<Case> cases = {
        {"a folder that does not exist", folder.filePath(QStringLiteral("missing/box.obj")), false,
            "No such file or directory", obj},
        // A full disk: the new file stops short and the earlier one stays.
        {"a full disk", folder.filePath(QStringLiteral("box.obj")), true, "could be written", obj},
        {"FBX into a folder that does not exist",
            folder.filePath(QStringLiteral("missing/box.fbx")), false, "No such file or directory",
            fbx},
        {"FBX on a full disk", folder.filePath(QStringLiteral("box.fbx")), true, "could be written",
            fbx},
    };
    // A folder without write permission stops everyone but the superuser.
    const QString locked = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locked")));
    // Permission bits do not hold back the superuser, so for root these exports would succeed and
    // the cases would fail.
    if (geteuid() != 0) {
        // The first letter is left out so that the reason matches with a capital or a small p.
        cases.append({"a folder without write permission", locked + QStringLiteral("/box.obj"),
            false, "ermission denied", obj});
        cases.append({"FBX into a folder without write permission",
            locked + QStringLiteral("/box.fbx"), false, "ermission denied", fbx});
    }

    const QByteArray earlier = "earlier";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is tested, not the file: an earlier file can be planted only where its folder
        // exists.
        const bool existing = QFileInfo(c.fileName).absoluteDir().exists();
        if (existing) {
            ASSERT_TRUE(writeBytes(c.fileName, earlier));
        }
        // Write permission goes only after the earlier file is in place, since creating it needs
        // that permission. The execute bit stays so that names inside the folder can still be
        // reached.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        const int before = prompts->prompts().size();
        prompts->chooseFile(c.fileName);
        // Two answers are queued, one for the file prompt and one to close the error box.
        prompts->pressButton(QMessageBox::Ok);
        {
            // The inner block ends the limit's life before the permissions are restored and the
            // results are read.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limitFileSize) {
                // The earlier file has 7 bytes, so the limit is 8: what is there fits, while an
                // export runs out of room almost at once.
                limit.reset(new FileSizeLimit(rlim_t(earlier.size() + 1)));
                if (!limit->isActive())
                    GTEST_SKIP() << "the file-size limit could not be set";
            }
            chooseExport(QLatin1String(c.entry));
        }
        // This comes before the assertions, which may leave the test early, so that the temporary
        // folder can still be removed. The next case may also need to write here.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Exactly two prompts are new, the file prompt and then the message, which makes the last
        // one the error box.
        ASSERT_EQ(prompts->prompts().size(), before + 2);
        const OVPrompt &box = prompts->prompts().last();
        EXPECT_EQ(box.kind, OVPrompt::Message);
        EXPECT_EQ(box.title, QStringLiteral("Export Error"));
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(c.fileName)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String(c.reason))) << box.text.toStdString();
        if (existing) {
            // Comparing all bytes catches a file that was cut short as well as one that was
            // replaced.
            EXPECT_EQ(bytesOf(c.fileName), earlier);
        } else {
            EXPECT_FALSE(QFile::exists(c.fileName));
        }
    }
}
