// The File menu's OBJ import and STL export in the running window: the import entry shows the
// tool's parameters in "OBJ Import Tool Parameters", and accepting them with a cube OBJ and its
// MTL library adds the object "cube" in its red material; a file that cannot be read shows
// "Import Error" naming it; the STL entry writes the selected box made editable as a binary
// file. A picture of the parameter dialog (objimport.png) is written when OVALDRA_SCREENSHOT_DIR
// names a folder.

#include "editablecubewindowtest.h"

#include "itracer.h"
#include "ltparamdialog.h"
#include "ltui_userprompts.h"

#include "ltu_params_base.h"
#include "ltu_params_choice.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const char MaterialUuid[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

// Hands every parameter dialog to the test while it is shown, then lets the scripted prompts
// answer.
class ParameterDialogHook : public OVPromptResponder
{
public:
    explicit ParameterDialogHook(std::function<void(LTParamDialog *)> hook)
        : m_hook(std::move(hook))
    {
        m_next = OVUserPrompts::setResponder(this);
    }
    ~ParameterDialogHook() override { OVUserPrompts::setResponder(m_next); }
    ParameterDialogHook(const ParameterDialogHook &) = delete;
    ParameterDialogHook &operator=(const ParameterDialogHook &) = delete;

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (auto *dialog = qobject_cast<LTParamDialog *>(prompt.dialog))
            m_hook(dialog);
        return m_next->answer(prompt);
    }

private:
    std::function<void(LTParamDialog *)> m_hook;
    OVPromptResponder *m_next = nullptr;
};

class WindowImport : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        EditableCubeWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString fileName = folder.filePath(name);
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return fileName;
    }

    // The File menu's sub-menu entry with that text, chosen after the menu showed.
    void choose(QAction *menuAction, const QString &text)
    {
        QMenu *menu = menuAction->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                runPendingEvents();
                return;
            }
        }
        FAIL() << "no entry " << text.toStdString();
    }

    // Accepts the import's parameters with fileName, noting the dialog's labels; with errorBox
    // the box that follows is answered too.
    void importFile(const QString &fileName, QStringList *labels = nullptr, bool errorBox = false)
    {
        ParameterDialogHook hook([&](LTParamDialog *dialog) {
            if (labels) {
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    labels->append(label->text());
            }
            VAZevir::Parameter *parameter
                = dialog->parameterContainer()->getParamByName(QStringLiteral("fileName"));
            auto *text = parameter ? static_cast<VAZevir::StringParameter *>(*parameter) : nullptr;
            ASSERT_NE(text, nullptr);
            text->setValue(fileName, false);
            const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
            if (!target.isEmpty()) {
                dialog->show();
                runPendingEvents();
                dialog->grab().save(QDir(target).filePath(QStringLiteral("objimport.png")));
            }
        });
        prompts->finishDialog(1);
        if (errorBox)
            prompts->pressButton(QMessageBox::Ok);
        choose(window->ui.actionImport, QStringLiteral("Wavefront OBJ"));
    }

    LTNodes::NodeGraph *objectNamed(const QString &name) const
    {
        for (LTNodes::Node *node : core->tracer()->graph()->nodeList()) {
            if (node->toNodeGraph() && node->name() == name)
                return node->toNodeGraph();
        }
        return nullptr;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WindowImport, ImportShowsItsParametersAndAddsTheCubeInItsRedMaterial)
{
    write(QStringLiteral("cube.mtl"), "newmtl red\nKd 1 0 0\n");
    const QString obj = write(QStringLiteral("cube.obj"),
        "mtllib cube.mtl\no cube\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
        "usemtl red\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    QStringList labels;
    importFile(obj, &labels);

    ASSERT_GE(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("OBJ Import Tool Parameters"));
    for (const char *text : {"Length Units:", "Filename:", "Load Normals:", "Compatibility Mode:"})
        EXPECT_TRUE(labels.contains(QLatin1String(text))) << text;
    // No box came: the import read everything.
    EXPECT_EQ(prompts->prompts().size(), 1);

    LTNodes::NodeGraph *cube = objectNamed(QStringLiteral("cube"));
    ASSERT_NE(cube, nullptr);
    LTNodes::Node *red = nullptr;
    QList<LTNodes::Node *> materials;
    cube->findNode(QLatin1String(MaterialUuid), &materials, true);
    for (LTNodes::Node *node : materials) {
        if (node->name() == QStringLiteral("red"))
            red = node;
    }
    ASSERT_NE(red, nullptr);
    const VAZevir::Color colour
        = dynamic_cast<LTOVNodes::OVNode *>(red)->paramContainer()->getColorParam(
            QStringLiteral("color"));
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
    // The material is the one the cube's faces take: its only material, on the first input.
    LTNodes::Terminal *out = red->getTerminal(QStringLiteral("out"));
    ASSERT_TRUE(out && out->numConnections() == 1);
    EXPECT_EQ(out->connectedTo(0)->name(), QStringLiteral("mat1"));
}

TEST_F(WindowImport, AFileThatCannotBeReadShowsImportError)
{
    const QString missing = folder.filePath(QStringLiteral("missing.obj"));
    importFile(missing, nullptr, true);
    ASSERT_EQ(prompts->prompts().size(), 2);
    const OVPrompt &box = prompts->prompts().last();
    EXPECT_EQ(box.kind, OVPrompt::Message);
    EXPECT_EQ(box.title, QStringLiteral("Import Error"));
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(missing))) << box.text.toStdString();
    EXPECT_EQ(objectNamed(QStringLiteral("missing")), nullptr);
}

TEST_F(WindowImport, NoFileChosenIsSaidWithoutAStrayFileName)
{
    importFile(QString(), nullptr, true);
    ASSERT_EQ(prompts->prompts().size(), 2);
    const OVPrompt &box = prompts->prompts().last();
    EXPECT_EQ(box.title, QStringLiteral("Import Error"));
    EXPECT_EQ(box.text, QStringLiteral("No file was chosen."));
}

// An import that went on without its material library and dropped a face says so in a box of
// its own that is no error box.
TEST_F(WindowImport, WhatASuccessfulImportNotedIsShownAsNoError)
{
    const QString file = write(QStringLiteral("noted.obj"),
        "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n");
    importFile(file, nullptr, true);
    ASSERT_EQ(prompts->prompts().size(), 2);
    const OVPrompt &box = prompts->prompts().last();
    EXPECT_EQ(box.kind, OVPrompt::Message);
    EXPECT_EQ(box.title, QStringLiteral("OBJ Import"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("gone.mtl"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("1 face was dropped"))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("failed"))) << box.text.toStdString();
    EXPECT_NE(objectNamed(QStringLiteral("noted")), nullptr);
}

TEST_F(WindowImport, StlExportWritesTheSelectedBoxAsBinary)
{
    ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
    emit window->ui.menuObject->aboutToShow();
    ASSERT_TRUE(window->ui.actionMakeEditable->isEnabled());
    window->ui.actionMakeEditable->trigger();
    runPendingEvents();
    ASSERT_NE(editorNode(), nullptr);
    const QString file = folder.filePath(QStringLiteral("box.stl"));
    prompts->chooseFile(file);
    choose(window->ui.actionExport, QStringLiteral("3D Systems STL"));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::SaveFile);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_GE(bytes.size(), 84);
    EXPECT_TRUE(bytes.startsWith("STL Ovaldra v"));
    const quint32 facets = quint32(uchar(bytes[80])) | quint32(uchar(bytes[81])) << 8
        | quint32(uchar(bytes[82])) << 16 | quint32(uchar(bytes[83])) << 24;
    EXPECT_GE(facets, 12u);
    EXPECT_EQ(bytes.size(), 84 + 50 * int(facets));
}
