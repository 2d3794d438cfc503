// The script execution dialog over the starter scripts: a Generic script's parameter panel with
// the Execute row between its groups and its description, runs on the main scene with the output
// beside it (no parameters, compile errors, the refusal of downloaded code), Return running
// Execute without closing, Tool and Include scripts turned away, and a Component script built
// into a private preview scene, each run in place of the previous one. The preview is a GL
// widget, made on the X display the test command provides (skipped without one).

#include "starterscripts.h"

#include "greyskin.h"
#include "ovscriptuserdialog.h"
#include "ui_ovscriptuserdialog.h"

#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovsceneview.h"
#include "ovscript.h"
#include "ovscriptengine.h"

#include "ovcomponent.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltnodedescription.h"
#include "lton_nodegraph.h"
#include "ltparam.h"
#include "ltu_params_container.h"
#include "ltui_paths.h"
#include "ltui_style.h"
#include "ltui_toolbox.h"
#include "scriptconsent.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList labelTexts(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

class ScriptUserDialog : public StarterScriptsTest
{
protected:
    // A Generic script of the test's own, in the engine's store.
    OVScript *addGeneric(const QString &name, const QString &body)
    {
        auto *script = new OVScript;
        script->setType(OVScript::Generic);
        script->setName(name);
        script->setClassName(name);
        script->setDescription(QStringLiteral("A script of the test."));
        script->setCode(QStringLiteral("class %1 {\n%2\n}\n").arg(script->className(), body));
        core->scriptEngine()->addScript(script);
        return script;
    }

    int rootNodes() const { return root()->nodeList().size(); }
};

TEST_F(ScriptUserDialog, StackOfBoxesShowsItsParametersHelpAndTheExecuteRow)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_NE(stack, nullptr);
    OVScriptUserDialog dialog(nullptr);
    dialog.setCore(core.get(), stack);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Script Execution Dialog"));
    EXPECT_EQ(dialog.form()->contentStackWidget->currentWidget(), dialog.form()->genericPage);

    LTParam *panel = dialog.parameterPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dialog.form()->stackedWidget->currentWidget(), panel);
    ASSERT_NE(dialog.container(), nullptr);
    ASSERT_EQ(dialog.container()->paramLists().size(), 1);
    EXPECT_EQ(dialog.container()->paramLists().at(0).name, QStringLiteral("customContainer"));
    const QStringList labels = labelTexts(panel);
    EXPECT_TRUE(labels.contains(QStringLiteral("Count:"))) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Spacing:")));
    EXPECT_EQ(panel->panelHelp().title(), QStringLiteral("Stack of Boxes"));
    EXPECT_EQ(panel->panelHelp().body(), stack->description());

    // The groups, then the Execute row, then the description box.
    QBoxLayout *layout = panel->layout();
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), static_cast<QWidget *>(panel->toolBox()));
    ASSERT_NE(layout->itemAt(1)->widget(), nullptr);
    EXPECT_EQ(dialog.executeButton()->parentWidget(), layout->itemAt(1)->widget());
    EXPECT_EQ(layout->itemAt(2)->widget(), static_cast<QWidget *>(panel->descriptionArea()));
    EXPECT_EQ(dialog.executeButton()->text(), QStringLiteral("Execute"));
    EXPECT_TRUE(dialog.executeButton()->isDefault());
    QPushButton *ok = dialog.form()->buttonBox->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isDefault());
    EXPECT_FALSE(ok->autoDefault());
}

TEST_F(ScriptUserDialog, ExecuteWithCountThreeAddsThreeBoxesToTheMainScene)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_NE(stack, nullptr);
    const int before = userObjects().size();
    {
        OVScriptUserDialog dialog(nullptr);
        dialog.setCore(core.get(), stack);
        dialog.container()->setIntParam(QStringLiteral("count"), 3, 0);
        dialog.executeButton()->click();
        EXPECT_FALSE(dialog.form()->textEdit->toPlainText().contains(QStringLiteral("Script")))
            << dialog.form()->textEdit->toPlainText().toStdString();
        EXPECT_TRUE(dialog.executeButton()->isEnabled());
        EXPECT_TRUE(dialog.form()->buttonBox->isEnabled());
    }
    // The caller brings the scene up to date once the dialog is gone.
    core->updateAfterChangingGraph(nullptr);
    EXPECT_EQ(userObjects().size(), before + 3);
}

TEST_F(ScriptUserDialog, ReturnRunsExecuteAndLeavesTheDialogOpen)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_NE(stack, nullptr);
    OVScriptUserDialog dialog(nullptr);
    dialog.setCore(core.get(), stack);
    dialog.show();
    const QList<QLineEdit *> fields = dialog.parameterPanel()->findChildren<QLineEdit *>();
    ASSERT_FALSE(fields.isEmpty());
    fields.first()->setFocus();
    const int before = rootNodes();
    QTest::keyClick(fields.first(), Qt::Key_Return);
    EXPECT_EQ(rootNodes(), before + 3);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

// What a Generic script's own code gives: its panel and what the run prints or reports.
TEST_F(ScriptUserDialog, AGenericScriptsPanelAndOutputFollowItsCode)
{
    const char *const run = "void onExecute( ScriptContext &ctx, ParameterContainer &pc ) "
                            "{ ctx.print( \"ran\" ); }";
    struct Case
    {
        const char *name;
        QString body;
        bool downloaded;
        // Expected in the output before Execute and after it.
        QString beforeRun;
        QString afterRun;
    };
    const Case cases[] = {
        // No onParameterContainer: an empty "customContainer", and onExecute still runs.
        {"No Parameters", QString::fromLatin1(run), false, QString(), QStringLiteral("ran")},
        {"Broken",
            QStringLiteral("void onExecute( ScriptContext &ctx, ParameterContainer &pc ) "
                           "{ foo( }"),
            false, QStringLiteral("Script Error"), QStringLiteral("Script Error")},
        {"Downloaded", QString::fromLatin1(run), true,
            VEDoriro::ScriptConsent::refusal(QStringLiteral("Downloaded")), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVScript *script = addGeneric(QString::fromLatin1(c.name), c.body);
        CoreTest::setConsentCase(
            CoreTest::DownloadedCode::False, script->uuid(), c.downloaded, QString(), false);
        OVScriptUserDialog dialog(nullptr);
        dialog.setCore(core.get(), script);
        ASSERT_EQ(dialog.container()->paramLists().size(), 1);
        EXPECT_EQ(dialog.container()->paramLists().at(0).name, QStringLiteral("customContainer"));
        const QString output = dialog.form()->textEdit->toPlainText();
        if (c.beforeRun.isEmpty())
            EXPECT_TRUE(output.isEmpty()) << output.toStdString();
        else
            EXPECT_TRUE(output.contains(QTextDocumentFragment::fromHtml(c.beforeRun).toPlainText()))
                << output.toStdString();
        dialog.executeButton()->click();
        const QString after = dialog.form()->textEdit->toPlainText().mid(output.size());
        if (c.afterRun.isEmpty())
            EXPECT_FALSE(after.contains(QStringLiteral("ran"))) << after.toStdString();
        else
            EXPECT_TRUE(after.contains(c.afterRun)) << after.toStdString();
        CoreTest::setConsentCase(
            CoreTest::DownloadedCode::Absent, script->uuid(), false, QString(), false);
    }
}

// The record goes while the dialog is open (a reply that replaces it arrives during exec()): the
// dialog drops it, and neither Execute nor a direct run reads it or runs anything.
TEST_F(ScriptUserDialog, AScriptReplacedWhileTheDialogIsOpenIsNotRun)
{
    OVScript *script = addGeneric(QStringLiteral("Replaced"),
        QStringLiteral("void onExecute( ScriptContext &ctx, ParameterContainer &pc ) "
                       "{ ctx.print( \"ran\" ); }"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    OVScript update(script->uuid());
    update.setType(OVScript::Generic);
    update.setName(QStringLiteral("Replaced 2"));
    update.setClassName(QStringLiteral("Replaced"));
    update.setCode(script->code());
    const QString path = outside.filePath(QStringLiteral("update"));
    ASSERT_TRUE(core->scriptEngine()->saveScriptToFile(&update, path));

    OVScriptUserDialog dialog(nullptr);
    dialog.setCore(core.get(), script);
    ASSERT_TRUE(dialog.executeButton()->isEnabled());
    const QString output = dialog.form()->textEdit->toPlainText();
    core->scriptEngine()->addUpdatedScript(update.uuid(), path);

    EXPECT_EQ(dialog.script(), nullptr);
    EXPECT_FALSE(dialog.executeButton()->isEnabled());
    dialog.executeButton()->click();
    dialog.executeScript();
    EXPECT_EQ(dialog.form()->textEdit->toPlainText(), output);
}

// Tool and Include scripts have no parameters to run with: the dialog says so and runs nothing.
TEST_F(ScriptUserDialog, ToolAndIncludeScriptsAreNotRun)
{
    auto *tool = new OVScript;
    tool->setType(OVScript::Tool);
    tool->setName(QStringLiteral("A Tool"));
    tool->setClassName(QStringLiteral("A Tool"));
    core->scriptEngine()->addScript(tool);
    struct Case
    {
        OVScript *script;
        const char *line;
    };
    const Case cases[] = {
        {script(QStringLiteral("Shell Basics")), "Include scripts are not run here."},
        {tool, "Tool scripts are not run here."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_NE(c.script, nullptr);
        const int before = rootNodes();
        OVScriptUserDialog dialog(nullptr);
        dialog.setCore(core.get(), c.script);
        EXPECT_EQ(dialog.container(), nullptr);
        EXPECT_EQ(dialog.form()->textEdit->toPlainText(), QString::fromLatin1(c.line));
        EXPECT_FALSE(dialog.executeButton()->isEnabled());
        dialog.executeScript();
        EXPECT_EQ(dialog.form()->textEdit->toPlainText(), QString::fromLatin1(c.line));
        EXPECT_EQ(rootNodes(), before);
    }
}

// ---------------------------------------------------------------------------------------------
// Component scripts: the preview scene

class ScriptUserDialogComponent : public ScriptUserDialog
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        ScriptUserDialog::SetUp();
    }

    static QList<LTNGObject *> previewObjects(OVScriptUserDialog &dialog)
    {
        QList<LTNGObject *> objects;
        for (LTNGObject *object : dialog.preview()->customCore()->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        return objects;
    }
};

TEST_F(ScriptUserDialogComponent, BlockIsBuiltIntoThePreviewInPlaceOfTheLastBuild)
{
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    const int mainObjects = userObjects().size();
    auto dialog = std::make_unique<OVScriptUserDialog>(nullptr);
    dialog->setCore(core.get(), block);
    ASSERT_NE(dialog->preview(), nullptr);
    EXPECT_EQ(dialog->form()->contentStackWidget->currentWidget(), dialog->form()->componentPage);
    EXPECT_EQ(dialog->preview()->parentWidget(), dialog->form()->componentPage);
    EXPECT_EQ(dialog->container(), dialog->component()->paramContainer());
    EXPECT_TRUE(labelTexts(dialog->parameterPanel()).contains(QStringLiteral("Wide")));
    EXPECT_EQ(dialog->parameterPanel()->panelHelp().title(), QStringLiteral("Block"));
    OVCore *privateCore = dialog->preview()->customCore();
    ASSERT_NE(privateCore, nullptr);
    EXPECT_EQ(privateCore->templateContainer(), core->templateContainer());
    EXPECT_TRUE(previewObjects(*dialog).isEmpty());

    dialog->executeButton()->click();
    QList<LTNGObject *> objects = previewObjects(*dialog);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_TRUE(privateCore->selectedObjects().contains(objects.first()));
    const int sceneNodes = dialog->preview()->graph()->nodeList().size();

    // A second run: the first build's object and graph are gone, one object stands again.
    dialog->container()->setStringParam(QStringLiteral("high"), QStringLiteral("2 meter"));
    dialog->executeButton()->click();
    objects = previewObjects(*dialog);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_TRUE(privateCore->selectedObjects().contains(objects.first()));
    EXPECT_EQ(dialog->preview()->graph()->nodeList().size(), sceneNodes);
    EXPECT_EQ(dialog->component()->graph(), objects.first()->nodeGraph());
    // The build took the attribute values: 0.4 by 4 by the new 2 meters.
    LTNodes::Node *size
        = CoreTest::findNamedNode(objects.first()->nodeGraph(), QStringLiteral("size"));
    ASSERT_NE(size, nullptr);
    EXPECT_NEAR(size->paramContainer()->getFloatParam(QStringLiteral("scale"), 0), 0.4f, 1e-5);
    EXPECT_NEAR(size->paramContainer()->getFloatParam(QStringLiteral("scale"), 1), 4.0f, 1e-5);
    EXPECT_NEAR(size->paramContainer()->getFloatParam(QStringLiteral("scale"), 2), 2.0f, 1e-5);
    // The main scene is not touched.
    core->updateAfterChangingGraph(nullptr);
    EXPECT_EQ(userObjects().size(), mainObjects);

    // Closing while the private core renders waits for the render.
    privateCore->startRender();
    dialog.reset();
}

TEST_F(ScriptUserDialogComponent, PictureOfTheDialogWithTheBlockPreview)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin under " << resourcesPath().toStdString();
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    OVScriptUserDialog dialog(nullptr);
    dialog.setCore(core.get(), block);
    dialog.resize(900, 520);
    dialog.show();
    dialog.executeButton()->click();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // A widget grab leaves the GL view empty: its frame buffer is painted in where it stands.
    QPixmap picture = dialog.grab();
    OVSceneView *view = dialog.preview()->sceneView();
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    QPainter painter(&picture);
    painter.drawImage(view->mapTo(&dialog, QPoint(0, 0)), frame);
    painter.end();
    EXPECT_TRUE(
        picture.save(QDir(target).filePath(QStringLiteral("scriptUserDialogComponent.png"))));
}

} // namespace
