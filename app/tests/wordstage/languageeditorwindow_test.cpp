// The language editor opened from the main window's Script menu over the fresh storage root with
// the starter library: the window with its tools and editor, and an example text of the resources
// folder processed into the scene. With OVALDRA_SCREENSHOT_DIR set, a picture of the window after
// processing is written there (languageEditor.png).

#include "windowtestsupport.h"

#include "ui_ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include "ovcore.h"
#include "ovlanguageeditor.h"
#include "ovlanguageeditorwindow.h"
#include "ovnlpextensionengine.h"

#include "ltf_ngobject.h"
#include "ltui_paths.h"
#include "ltui_scripteditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class WindowLanguageEditor : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }

    // The Script menu's last action.
    QAction *languageEditorAction() const
    {
        const QList<QAction *> actions = window->ui.menuScript->actions();
        return actions.isEmpty() ? nullptr : actions.last();
    }
};

TEST_F(WindowLanguageEditor, TheScriptMenuOpensOneEditorThatProcessesAnExample)
{
    QAction *action = languageEditorAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Language Editor..."));
    action->trigger();
    runPendingEvents();
    auto *editorWindow = window->findChild<OVLanguageEditorWindow *>();
    ASSERT_NE(editorWindow, nullptr);
    EXPECT_TRUE(editorWindow->isVisible());
    // A second choice shows the same window.
    action->trigger();
    EXPECT_EQ(window->findChildren<OVLanguageEditorWindow *>().size(), 1);

    OVLanguageEditor *editor = editorWindow->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_GE(window->core->nlpExtensionEngine()->extensionCount(), 10);

    // The first example of the resources folder, as the browser lists it.
    QDir examples(OVLanguageEditor::examplesFolder());
    ASSERT_EQ(examples.dirName(), QStringLiteral("nlpexamples"));
    ASSERT_TRUE(examples.exists()) << examples.path().toStdString();
    const QStringList files = examples.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << examples.path().toStdString();
    QFile file(examples.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    editor->editor()->setPlainText(QString::fromUtf8(file.readAll()));

    editor->processButton()->click();
    runPendingEvents();
    // The new scene's camera cannot be deleted; the text's objects can.
    int made = 0;
    for (LTNGObject *object : window->core->objectList())
        made += object && object->canBeDeleted() ? 1 : 0;
    for (const OVPrompt &prompt : prompts->prompts())
        EXPECT_NE(prompt.title, QStringLiteral("Not Enough Language Extensions Installed"));
    EXPECT_GT(made, 0);
    const QString report = editorWindow->tools()->languageOutput->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("tokens processed"))) << report.toStdString();

    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        editorWindow->resize(1240, 720);
        runPendingEvents();
        EXPECT_TRUE(editorWindow->grab().save(QDir(folder).filePath(QStringLiteral("languageEditor.png"))));
    }
}

} // namespace
