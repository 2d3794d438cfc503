// The right-hand side of the main window: the storage folders made at start, the settings
// selector bar and the panels it shows (a render setting edited in its panel, undone and redone),
// the View menu and the window's progress reports.
#include "windowtestsupport.h"

#include "itracer.h"
#include "ltnodedescription.h"
#include "ltparam.h"
#include "ltu_params.h"
#include "ovcore.h"
#include "ovdebugwindow.h"
#include "ovmaterialbrowser.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovobjectbrowser.h"
#include "ovprogressdialog.h"
#include "ovprojectbrowser.h"
#include "projectbrowsertestaccess.h"
#include "ovpseudodockwidget.h"
#include "ovscriptbrowser.h"
#include "ovsrmcontainerwidget.h"
#include "ovtoolbrowser.h"
#include "ovuvpaintdock.h"
#include "painttool.h"
#include "uv/textureallocatortool.h"
#include "document/undostack.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>

#include <functional>

namespace {

// Collects the warnings that reach the message log while it lives.
class WarningCollector
{
public:
    WarningCollector()
    {
        warnings().clear();
        m_previous = qInstallMessageHandler(&WarningCollector::handler);
    }
    ~WarningCollector() { qInstallMessageHandler(m_previous); }

    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            warnings().append(text);
    }

    QtMessageHandler m_previous = nullptr;
};

// Points the storage root somewhere else while it lives.
class StorageRootOverride
{
public:
    explicit StorageRootOverride(const QString &path)
        : m_previous(qgetenv("OVALDRA_STORAGE_DIR"))
    {
        qputenv("OVALDRA_STORAGE_DIR", QDir::toNativeSeparators(path).toLocal8Bit());
    }
    ~StorageRootOverride() { qputenv("OVALDRA_STORAGE_DIR", m_previous); }

private:
    QByteArray m_previous;
};

class WindowPanelsTest : public WindowTest
{
protected:
    // The debug window's lines added since `from` lines were there.
    QStringList debugLinesFrom(int from) const { return debugLines().mid(from); }

    QAbstractButton *selector(const QString &text) const
    {
        for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    QLayout *panelLayout() const { return window->settingsScrollArea->widget()->layout(); }

    // The help tag the side panel reports when its help button is pressed.
    QString sidePanelHelpTag() const
    {
        QSignalSpy spy(window->settingsDock, &OVPseudoDockWidget::activeHelpTag);
        window->settingsDock->helpRequested();
        return spy.size() == 1 ? spy.at(0).at(0).toString() : QStringLiteral("<no tag>");
    }
};

// --- Storage folders --------------------------------------------------------------------------

TEST_F(WindowPanelsTest, ConstructionReportsTheStorageFoldersInOrder)
{
    // The fixture makes the root and leaves it empty: the root exists, the other five are made,
    // "templates" (the image-effect projects) before its sub-folders.
    buildWindow();
    const QString root = QDir::cleanPath(WindowTestEnvironment::storageRoot());
    const QStringList lines = debugLines();
    const QStringList expected = {root + " exists", root + "/templates created",
        root + "/templates/objects_v2 created",
        root + "/templates/materials_v2 created", root + "/nlpextensions_v2 created",
        root + "/scripts created"};
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
}

TEST_F(WindowPanelsTest, StorageFoldersAreMadeReportedAndFailuresWarned)
{
    enum Outcome { Created, Exists, Failed };
    struct Case
    {
        const char *name;
        // Prepares the root (which does not exist before) and its surroundings.
        std::function<void(const QString &root)> prepare;
        Outcome outcomes[6]; // root, templates, objects_v2, materials_v2, nlpextensions_v2, scripts
    };
    const auto makeAll = [](const QString &root) {
        for (const char *sub :
            {"/templates/objects_v2", "/templates/materials_v2", "/nlpextensions_v2", "/scripts"})
            ASSERT_TRUE(QDir().mkpath(root + sub));
    };
    const Case cases[] = {
        // Nothing there: every folder is made, parents included.
        {"empty", [](const QString &) {}, {Created, Created, Created, Created, Created, Created}},
        // A second start finds everything.
        {"second start", makeAll, {Exists, Exists, Exists, Exists, Exists, Exists}},
        // "templates" is a file: neither it nor a template folder can be made; the two after
        // them are.
        {"templates is a file",
            [](const QString &root) {
                ASSERT_TRUE(QDir().mkpath(root));
                QFile file(root + "/templates");
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            {Exists, Failed, Failed, Failed, Created, Created}},
        // Some folders there: only the missing ones are made.
        {"partly there",
            [](const QString &root) {
                ASSERT_TRUE(QDir().mkpath(root + "/scripts"));
                ASSERT_TRUE(QDir().mkpath(root + "/templates/materials_v2"));
            },
            {Exists, Exists, Created, Exists, Created, Exists}},
    };

    buildWindow();
    const QString base = QDir::cleanPath(WindowTestEnvironment::storageRoot());
    int caseNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = base + QStringLiteral("/case%1/store").arg(caseNumber++);
        c.prepare(root);
        // A file kept in an existing folder must survive.
        const bool keepFile = QDir(root + "/scripts").exists();
        if (keepFile) {
            QFile kept(root + "/scripts/kept.txt");
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            kept.write("x");
        }

        const int before = debugLines().size();
        WarningCollector collector;
        {
            StorageRootOverride override(root);
            window->setupStorageLocations();
        }

        const QStringList folders = {root, root + "/templates", root + "/templates/objects_v2",
            root + "/templates/materials_v2", root + "/nlpextensions_v2", root + "/scripts"};
        QStringList expectedLines;
        QStringList failedFolders;
        for (int i = 0; i < 6; ++i) {
            switch (c.outcomes[i]) {
            case Created:
                expectedLines << folders[i] + " created";
                break;
            case Exists:
                expectedLines << folders[i] + " exists";
                break;
            case Failed:
                expectedLines << folders[i] + " creation failed!!";
                failedFolders << folders[i];
                break;
            }
            EXPECT_EQ(QDir(folders[i]).exists(), c.outcomes[i] != Failed) << i;
        }
        EXPECT_EQ(debugLinesFrom(before), expectedLines);

        // One warning per folder that could not be made, naming it; none otherwise.
        const QStringList warnings = WarningCollector::warnings();
        ASSERT_EQ(warnings.size(), failedFolders.size()) << warnings.join('\n').toStdString();
        for (int i = 0; i < failedFolders.size(); ++i)
            EXPECT_TRUE(warnings[i].contains(failedFolders[i])) << warnings[i].toStdString();

        if (keepFile) {
            EXPECT_TRUE(QFile::exists(root + "/scripts/kept.txt"));
        }
    }
}

// --- Selector bar -----------------------------------------------------------------------------

TEST_F(WindowPanelsTest, SelectorBarButtonsStatesTitlesAndHelpTags)
{
    buildWindow();
    OVMainWindow *w = window.get();
    struct Row
    {
        const char *text;
        bool hidden;
        bool checked;
        bool minimumSize;
        QWidget *panel;
        const char *title;
        const char *helpTag;
    };
    // The Render, Animation and World panels show the tracer's lists 0, 9 and 1..7; they are
    // titled by their first list: "Render Settings", "Animation Settings", "World Settings".
    const Row rows[] = {
        {"Project", false, true, false, w->projectBrowser, "Schematic View", "Project Browser"},
        {"Template", true, false, false, w->projectBrowser, "Template View", "Project Browser"},
        {"Objects", false, false, false, w->objectBrowser, "Object Template Browser",
            "Object Browser"},
        {"Materials", false, false, false, w->materialBrowser, "Material Template Browser",
            "Material Browser"},
        {"Nodes", false, false, false, w->nodeGraphEditorDock, "Node Browser", "Node Browser"},
        {"Tools", false, false, false, w->toolBrowser, "Tools", "Tool Browser"},
        {"Scripts", false, false, false, w->scriptBrowser, "Scripts", "Script Browser"},
        {"Components", true, false, false, nullptr, "Component Browser", "Component Browser"},
        {"Snap", false, false, false, w->snapSettingsPanel, "Snap", "Snap Settings"},
        {"UV Paint", false, false, false, w->uvPaintDock, "UV Paint", "UV Paint"},
        {"Animation", false, false, true, w->animationSettingsPanel, "Animation Settings",
            "Animation Settings"},
        {"World", false, false, true, w->worldSettingsPanel, "World Settings", "World Settings"},
        {"Render", false, false, true, w->renderSettingsPanel, "Render Settings",
            "Render Settings"},
        {"History", false, false, true, w->historyView, "History", "History"},
    };

    const QList<QAbstractButton *> buttons = w->settingsSelectorGroup->buttons();
    ASSERT_EQ(buttons.size(), 14);
    ASSERT_TRUE(w->settingsSelectorGroup->exclusive());
    const QAbstractButton *objects = buttons.at(2);

    // Start states, before any click of a test.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(rows[i].text);
        QAbstractButton *button = buttons.at(i);
        EXPECT_EQ(button->text(), QString::fromUtf8(rows[i].text));
        EXPECT_EQ(button->isHidden(), rows[i].hidden);
        EXPECT_EQ(button->isChecked(), rows[i].checked);
        EXPECT_TRUE(button->isCheckable());
        auto *toolButton = qobject_cast<QToolButton *>(button);
        ASSERT_NE(toolButton, nullptr);
        EXPECT_TRUE(toolButton->autoRaise());
        EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(button->minimumSize(), rows[i].minimumSize ? objects->sizeHint() : QSize(0, 0));
    }
    EXPECT_EQ(w->toolsSelectorButton, buttons.at(5));

    // Each selector shows its panel alone in the side panel, with its title and help tag.
    QWidget *previous = nullptr;
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(rows[i].text);
        buttons.at(i)->click();
        EXPECT_TRUE(buttons.at(i)->isChecked());
        EXPECT_EQ(w->currentSettingsPanel, rows[i].panel);
        EXPECT_EQ(w->settingsDock->windowTitle(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(sidePanelHelpTag(), QString::fromUtf8(rows[i].helpTag));
        if (rows[i].panel) {
            EXPECT_FALSE(rows[i].panel->isHidden());
            EXPECT_GE(panelLayout()->indexOf(rows[i].panel), 0);
            EXPECT_TRUE(w->settingsScrollArea->widget()->isAncestorOf(rows[i].panel));
        }
        if (previous && previous != rows[i].panel) {
            EXPECT_TRUE(previous->isHidden());
            EXPECT_EQ(panelLayout()->indexOf(previous), -1);
        }
        // Components shows nothing: the side panel is empty.
        EXPECT_EQ(panelLayout()->count(), rows[i].panel ? 1 : 0);
        previous = rows[i].panel;
    }
}

TEST_F(WindowPanelsTest, ClickingTheShownSelectorAgainResetsItsPanel)
{
    buildWindow();
    QAbstractButton *snap = selector("Snap");
    ASSERT_NE(snap, nullptr);
    snap->click();
    QWidget *panel = window->snapSettingsPanel;
    ASSERT_EQ(window->currentSettingsPanel, panel);

    panel->setGeometry(7, 9, 3, 2);
    snap->click();
    EXPECT_EQ(window->currentSettingsPanel, panel);
    EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), panel->minimumSizeHint()));
    EXPECT_FALSE(panel->isHidden());
    // Taken out and put back: in the layout once.
    EXPECT_EQ(panelLayout()->count(), 1);
    EXPECT_EQ(panelLayout()->indexOf(panel), 0);
}

TEST_F(WindowPanelsTest, NullOrUnknownSelectorKeepsTheShownPanel)
{
    buildWindow();
    selector("Tools")->click();
    ASSERT_EQ(window->currentSettingsPanel, window->toolBrowser);

    window->settingsSelectorClicked(nullptr);
    EXPECT_EQ(window->currentSettingsPanel, window->toolBrowser);
    EXPECT_FALSE(window->toolBrowser->isHidden());
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Tools"));

    // A button whose text no selector has: the panel is taken out and put back.
    QToolButton stranger;
    stranger.setText(QStringLiteral("Elsewhere"));
    window->settingsSelectorClicked(&stranger);
    EXPECT_EQ(window->currentSettingsPanel, window->toolBrowser);
    EXPECT_FALSE(window->toolBrowser->isHidden());
    EXPECT_EQ(panelLayout()->indexOf(window->toolBrowser), 0);
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Tools"));
}

TEST_F(WindowPanelsTest, FirstSelectorTitleFollowsItsModeText)
{
    buildWindow();
    QAbstractButton *first = window->settingsSelectorGroup->buttons().at(0);
    first->setText(QStringLiteral("Template"));
    first->click();
    EXPECT_EQ(window->currentSettingsPanel, window->projectBrowser);
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Template View"));
    first->setText(QStringLiteral("Project"));
    first->click();
    EXPECT_EQ(window->settingsDock->windowTitle(), QStringLiteral("Schematic View"));
}

TEST_F(WindowPanelsTest, ModeButtonsAndHistoryView)
{
    buildWindow();
    QToolButton *p = window->projectModeButton;
    QToolButton *t = window->templateModeButton;
    ASSERT_NE(p, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(p->text(), QStringLiteral("P"));
    EXPECT_EQ(t->text(), QStringLiteral("T"));
    EXPECT_EQ(p->toolTip(), QStringLiteral("Switch to Project Mode"));
    EXPECT_EQ(t->toolTip(), QStringLiteral("Switch to Template Mode"));
    for (QToolButton *button : {p, t}) {
        EXPECT_TRUE(button->isCheckable());
        EXPECT_TRUE(button->autoExclusive());
        EXPECT_TRUE(window->settingsSelectorWidget->isAncestorOf(button));
        // Not selectors: outside the group.
        EXPECT_FALSE(window->settingsSelectorGroup->buttons().contains(button));
    }
    EXPECT_TRUE(p->isChecked());
    EXPECT_FALSE(t->isChecked());
    EXPECT_EQ(window->rightDock->widget(), window->settingsSelectorWidget);
    EXPECT_EQ(window->settingsDock->isAncestorOf(window->settingsScrollArea), true);

    auto *history = qobject_cast<QUndoView *>(window->historyView);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->group(), &window->undoGroup);
    EXPECT_EQ(history->windowTitle(), QStringLiteral("History"));
}

// Every browser, panel and bar widget made for the side panel has one owner in the window's
// widget tree, before and after it has been shown, so the window's destruction deletes each once.
TEST_F(WindowPanelsTest, EveryPanelBelongsToTheWindowTree)
{
    buildWindow();
    OVMainWindow *w = window.get();
    const QList<QPair<const char *, QWidget *>> widgets = {
        {"projectBrowser", w->projectBrowser},
        {"objectBrowser", w->objectBrowser},
        {"materialBrowser", w->materialBrowser},
        {"toolBrowser", w->toolBrowser},
        {"scriptBrowser", w->scriptBrowser},
        {"nodeGraphEditorDock", w->nodeGraphEditorDock},
        {"uvPaintDock", w->uvPaintDock},
        {"renderSettingsPanel", w->renderSettingsPanel},
        {"animationSettingsPanel", w->animationSettingsPanel},
        {"worldSettingsPanel", w->worldSettingsPanel},
        {"snapSettingsPanel", w->snapSettingsPanel},
        {"historyView", w->historyView},
        {"mode row", w->projectModeButton ? w->projectModeButton->parentWidget() : nullptr},
        {"settingsSelectorWidget", w->settingsSelectorWidget},
        {"settingsScrollArea", w->settingsScrollArea},
        {"selectionLabel", w->selectionLabel},
        {"activeToolLabel", w->activeToolLabel},
        {"statusProgressDialog", w->statusProgressDialog},
    };
    const auto checkAll = [&](const char *when) {
        for (const auto &entry : widgets) {
            SCOPED_TRACE(std::string(entry.first) + " " + when);
            ASSERT_NE(entry.second, nullptr);
            EXPECT_TRUE(w->isAncestorOf(entry.second) || entry.second->parentWidget() == w);
        }
    };
    checkAll("after construction");
    for (QAbstractButton *button : w->settingsSelectorGroup->buttons())
        button->click();
    checkAll("after showing each panel");
    EXPECT_TRUE(w->debugDock->isAncestorOf(w->debugWindow));
    EXPECT_EQ(w->debugDock->findChild<OVDebugWindow *>(), w->debugWindow);
}

// --- Panels' contents -------------------------------------------------------------------------

TEST_F(WindowPanelsTest, ParameterPanelsShowTheirContainersLists)
{
    buildWindow();
    struct Case
    {
        const char *name;
        LTParam *panel;
        VAZevir::IParameterContainer *container;
        int first;
        int end;
    };
    VAZevir::IParameterContainer *tracer = window->core->tracer()->paramContainer();
    const Case cases[] = {
        {"render", window->renderSettingsPanel, tracer, 0, 1},
        {"animation", window->animationSettingsPanel, tracer, 9, 10},
        {"world", window->worldSettingsPanel, tracer, 1, 8},
        {"snap", window->snapSettingsPanel, &window->core->snapSettings(), 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.panel, nullptr);
        EXPECT_EQ(c.panel->parameterContainer(), c.container);
        // Every parameter with a row has controls in the panel exactly when its list lies in the
        // panel's range.
        const QList<VAZevir::ParameterList> &lists = c.container->paramLists();
        const int end = c.end < 0 ? lists.size() : c.end;
        int rows = 0;
        for (int index = 0; index < lists.size(); ++index) {
            for (const VAZevir::Parameter *parameter : lists.at(index).parameters) {
                if (parameter->type() == VAZevir::ParamGroupBox
                    || parameter->type() == VAZevir::ParamImage)
                    continue;
                SCOPED_TRACE(parameter->name().toStdString());
                const bool shown = index >= c.first && index < end;
                EXPECT_EQ(!c.panel->controlsOf(parameter).isEmpty(), shown);
                rows += shown ? 1 : 0;
            }
        }
        EXPECT_GT(rows, 0);
    }
    EXPECT_EQ(tracer->name(), QStringLiteral("basetracer"));
    EXPECT_EQ(window->snapSettingsPanel->name(), QStringLiteral("Snap"));
}

// The Description box under each of the tracer's panels tells of that panel's own settings,
// whichever panel was shown before.
TEST_F(WindowPanelsTest, EachTracerPanelDescribesItsOwnSettings)
{
    buildWindow();
    struct Case
    {
        const char *selector;
        LTParam *panel;
        const char *description; // title line, then body
    };
    const Case cases[] = {
        {"World", window->worldSettingsPanel,
            "World Settings\nWorld Settings hold how the scene is lit from around it (a light "
            "probe or the procedural sky), its ambient light and its background image."},
        {"Render", window->renderSettingsPanel,
            "Render Settings\nVarious Parameters which affect the quality of the rendered image "
            "including animation and world settings."},
        {"Animation", window->animationSettingsPanel,
            "Animation Settings\nAnimation Settings hold the motion blur of the rendered frames."},
        {"World", window->worldSettingsPanel,
            "World Settings\nWorld Settings hold how the scene is lit from around it (a light "
            "probe or the procedural sky), its ambient light and its background image."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        selector(QString::fromLatin1(c.selector))->click();
        ASSERT_EQ(window->currentSettingsPanel, c.panel);
        ASSERT_NE(c.panel->descriptionArea(), nullptr);
        auto *text = c.panel->descriptionArea()->findChild<QTextEdit *>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), QString::fromUtf8(c.description));
    }
}

// A render setting typed into its panel is one step of the scene's history: Undo and Redo put
// each value back into the parameter and into the line edit.
TEST_F(WindowPanelsTest, RenderSettingEditedInItsPanelIsUndoneAndRedone)
{
    buildWindow();
    selector(QStringLiteral("Render"))->click();
    ASSERT_EQ(window->currentSettingsPanel, window->renderSettingsPanel);
    VAZevir::IParameterContainer *tracer = window->core->tracer()->paramContainer();
    VAZevir::Parameter *gamma = tracer->getParamByName(QStringLiteral("gamma"));
    ASSERT_NE(gamma, nullptr);
    auto *edit = qobject_cast<QLineEdit *>(window->renderSettingsPanel->controlsOf(gamma).value(0));
    ASSERT_NE(edit, nullptr);
    const float before = tracer->getFloatParam(QStringLiteral("gamma"));
    ASSERT_NE(before, 1.5f);
    const QString beforeText = QString::number(before, 'f', 3);
    EXPECT_EQ(edit->text(), beforeText);
    QUndoStack *stack = window->core->undoStack();
    const int steps = stack->count();
    window->core->setModified(false);

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FLOAT_EQ(tracer->getFloatParam(QStringLiteral("gamma")), 1.5f);
    EXPECT_EQ(edit->text(), QStringLiteral("1.500"));
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_TRUE(window->core->isModified());
    ASSERT_TRUE(window->undoAction->isEnabled());

    window->undoAction->trigger();
    EXPECT_FLOAT_EQ(tracer->getFloatParam(QStringLiteral("gamma")), before);
    EXPECT_EQ(edit->text(), beforeText);
    ASSERT_TRUE(window->redoAction->isEnabled());

    window->redoAction->trigger();
    EXPECT_FLOAT_EQ(tracer->getFloatParam(QStringLiteral("gamma")), 1.5f);
    EXPECT_EQ(edit->text(), QStringLiteral("1.500"));
    // A second round gives the same values: the step keeps both states.
    window->undoAction->trigger();
    EXPECT_EQ(edit->text(), beforeText);
    window->redoAction->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("1.500"));
}

// Not a check of its own beyond the panel being shown: stores a picture of the side panel showing
// the render settings (renderpanel.png) when OVALDRA_SCREENSHOT_DIR names a folder.
TEST_F(WindowPanelsTest, StoresAPictureOfTheRenderSettingsPanel)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    buildWindow();
    window->show();
    selector(QStringLiteral("Render"))->click();
    runPendingEvents();
    ASSERT_TRUE(window->renderSettingsPanel->isVisible());
    const QPixmap picture = window->settingsDock->grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("renderpanel.png"))));
}

TEST_F(WindowPanelsTest, BrowsersAreBoundToTheCore)
{
    buildWindow();
    EXPECT_EQ(OVProjectBrowserTestAccess::core(*window->projectBrowser), window->core);
    EXPECT_EQ(window->objectBrowser->core(), window->core);
    EXPECT_EQ(window->materialBrowser->core(), window->core);
    EXPECT_EQ(window->toolBrowser->core(), window->core);
    EXPECT_EQ(window->scriptBrowser->core(), window->core);
    EXPECT_EQ(window->nodeGraphEditorDock->core(), window->core);
    EXPECT_EQ(window->uvPaintDock->core(), window->core);
    EXPECT_EQ(window->debugWindow->core(), window->core);
    EXPECT_EQ(window->ui.nodeGraphEditor->dock(), window->nodeGraphEditorDock);
    EXPECT_EQ(window->ui.nodeGraphEditor->core(), window->core);
    // The side panel is as wide as the widest tracer panel.
    const int widest = qMax(window->renderSettingsPanel->sizeHint().width(),
        qMax(window->animationSettingsPanel->sizeHint().width(),
            window->worldSettingsPanel->sizeHint().width()));
    EXPECT_EQ(window->settingsDock->minimumWidth(), widest);
}

// The UV Paint panel is the paint dock over the window's core. The paint editor's history is the
// scene's: a paint edit is one step of Edit > Undo, and Edit > Redo brings it back.
TEST_F(WindowPanelsTest, PaintEditIsOneStepOfEditUndo)
{
    buildWindow();
    PaintTool *paint = window->core->paintTool();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(UndoStack::instance()->stack(), window->core->undoStack());
    selector(QStringLiteral("UV Paint"))->click();
    ASSERT_EQ(window->currentSettingsPanel, window->uvPaintDock);
    auto *pages = window->uvPaintDock->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("notexture"));

    // A texture for the current document, as the allocation dialog asks for one. (With no object
    // selected, the window goes back to the empty document once the events have run; the texture
    // stays in the paint editor.)
    emit paint->textureAllocator()->allocate(QSize(32, 32), -1, false);
    const int id = paint->currentDocumentId();
    ASSERT_GE(id, 0);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("painttools"));
    runPendingEvents();
    QUndoStack *stack = window->core->undoStack();
    const int steps = stack->count();
    const int layers = paint->images(id).size();
    UndoStack::instance()->addLayer(id, layers, QImage(), QString());
    EXPECT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(paint->images(id).size(), layers + 1);
    ASSERT_TRUE(window->undoAction->isEnabled());

    window->undoAction->trigger();
    EXPECT_EQ(paint->images(id).size(), layers);
    ASSERT_TRUE(window->redoAction->isEnabled());
    window->redoAction->trigger();
    EXPECT_EQ(paint->images(id).size(), layers + 1);
}

TEST_F(WindowPanelsTest, ProjectBrowserSelectionReachesTheCoreThroughTheEventLoop)
{
    buildWindow();
    runPendingEvents();
    OVCore *core = window->core;
    const QList<LTNGObject *> objects = core->objectList();
    ASSERT_FALSE(objects.isEmpty()); // a new scene holds its camera
    LTNGObject *object = objects.first();
    core->setSelectedObject(nullptr);
    OVProjectBrowser *browser = window->projectBrowser;

    struct Step
    {
        const char *name;
        std::function<void()> emitSignal;
        QList<LTNGObject *> before; // the selection right after the emit (queued: unchanged)
        QList<LTNGObject *> after; // the selection once the event loop has run
    };
    const Step steps[] = {
        {"select", [&] { emit browser->selectedObjectChanged(object); }, {}, {object}},
        {"unselect", [&] { emit browser->removeFromSelectedObjects(object); }, {object}, {}},
        {"add", [&] { emit browser->addToSelectedObjects(object); }, {}, {object}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.emitSignal();
        EXPECT_EQ(core->selectedObjects(), step.before);
        runPendingEvents();
        EXPECT_EQ(core->selectedObjects(), step.after);
    }
}

TEST_F(WindowPanelsTest, StatusBarHasTheSelectionThenTheToolLabel)
{
    buildWindow();
    QStatusBar *bar = window->statusBar();
    ASSERT_NE(window->selectionLabel, nullptr);
    ASSERT_NE(window->activeToolLabel, nullptr);
    EXPECT_EQ(window->selectionLabel->parentWidget(), bar);
    EXPECT_EQ(window->activeToolLabel->parentWidget(), bar);
    // Added in this order, so taken as children in this order.
    const QObjectList children = bar->children();
    EXPECT_LT(children.indexOf(window->selectionLabel), children.indexOf(window->activeToolLabel));
}

// --- View menu --------------------------------------------------------------------------------

TEST_F(WindowPanelsTest, ViewMenuHoldsOneActionPerTabSeparatorAndSkinMenu)
{
    buildWindow();
    QTabWidget *tabs = window->ui.tabWidget;
    const auto checkMenu = [&](const QStringList &tabTexts) {
        ASSERT_EQ(tabs->count(), tabTexts.size());
        const QList<QAction *> actions = window->ui.menuView->actions();
        ASSERT_EQ(actions.size(), tabTexts.size() + 2);
        EXPECT_EQ(window->viewMenuGroup->actions().size(), tabTexts.size());
        for (int i = 0; i < tabTexts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actions[i]->text(), tabTexts[i]);
            EXPECT_EQ(actions[i]->property("Index").toInt(), i);
            EXPECT_EQ(actions[i]->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
            EXPECT_EQ(actions[i]->actionGroup(), window->viewMenuGroup);
        }
        EXPECT_TRUE(actions[tabTexts.size()]->isSeparator());
        QMenu *skin = actions[tabTexts.size() + 1]->menu();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->title(), QStringLiteral("Skin"));
        const QList<QAction *> skins = skin->actions();
        ASSERT_EQ(skins.size(), 2);
        EXPECT_EQ(skins[0]->text(), QStringLiteral("Gray"));
        EXPECT_EQ(skins[0]->data().toString(), QStringLiteral("skin_gray"));
        EXPECT_EQ(skins[1]->text(), QStringLiteral("Black"));
        EXPECT_EQ(skins[1]->data().toString(), QStringLiteral("skin_black"));
    };

    // Project mode at start: four tabs.
    checkMenu({"Modelling", "NodeGraph", "Wordstage", "Script"});

    // Other tabs: the menu is rebuilt from them, the old tab actions are gone.
    QList<QPointer<QAction>> old;
    for (QAction *action : window->viewMenuGroup->actions())
        old << action;
    tabs->removeTab(2);
    tabs->addTab(new QWidget, QStringLiteral("Extra"));
    tabs->addTab(new QWidget, QStringLiteral("More"));
    window->setupViewMenu();
    checkMenu({"Modelling", "NodeGraph", "Script", "Extra", "More"});
    for (const QPointer<QAction> &action : old)
        EXPECT_TRUE(action.isNull());

    // Rebuilding again and again keeps one Skin menu.
    window->setupViewMenu();
    window->setupViewMenu();
    int skinMenus = 0;
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        if (menu->title() == QStringLiteral("Skin"))
            ++skinMenus;
    }
    EXPECT_EQ(skinMenus, 1);
}

TEST_F(WindowPanelsTest, ViewMenuActionSelectsItsTab)
{
    buildWindow();
    const QList<QAction *> actions = window->viewMenuGroup->actions();
    ASSERT_EQ(actions.size(), 4);
    for (int i : {2, 0, 3, 1}) {
        SCOPED_TRACE(i);
        actions[i]->trigger();
        EXPECT_EQ(window->ui.tabWidget->currentIndex(), i);
    }
}

// --- Progress reports -------------------------------------------------------------------------

TEST_F(WindowPanelsTest, ProgressReportsMoveTheBarOnlyOnChange)
{
    buildWindow();
    ASSERT_NE(window->statusProgressDialog, nullptr);
    EXPECT_EQ(window->statusProgressDialog->parent(), window.get());
    auto *bar = window->statusProgressDialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);

    VAZevir::StatusObserver *observer = window->statusObserver();
    ASSERT_NE(observer, nullptr);
    observer->started();
    QSignalSpy spy(bar, &QProgressBar::valueChanged);
    // A load reporting half done twice: 0.5 x 100 = 50, set once.
    observer->completePercentChanged(0.5, 0.5);
    observer->completePercentChanged(0.5, 0.5);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_FALSE(observer->cancelationRequested());
    observer->completed();
}

} // namespace
