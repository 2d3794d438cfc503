#pragma once

// The main window's fixed user interface, written by hand in the manner of a generated designer
// form: the actions, the central area (editor tabs, transform-tool panel, side panels, timeline,
// logo page), the menu bar with its menus and the status bar. OVMainWindow holds one record by
// value and sets it up once on itself; the record only points at what it created, and every
// object is owned by its Qt parent (the window, or the widget a page was added to).
//
// The object name of every member is the member's name: the window's slots named
// on_<object>_<signal> are bound to these objects by name at the end of setupUi, and the rest of
// the window finds actions, menus and pages through these pointers.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTimeline;
class OVAttributesWidget;
class OVBuilderEdit;
class OVNodeGraphEditor;
class OVPseudoDockWidgetArea;
class OVScriptEdit;
class OVSRMContainerWidget;
class OVTemplateIconEdit;
class OVWordstageEdit;

// Non-owning pointers to the form's objects, in creation order. Interface thread only.
class Ui_OVMainWindow
{
public:
    // The 52 actions, parent: the window.
    QAction *actionNew = nullptr;
    QAction *actionOpen = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionSaveAs = nullptr;
    QAction *actionRecentFile1 = nullptr;
    QAction *actionRecentFile2 = nullptr;
    QAction *actionRecentFile3 = nullptr;
    QAction *actionHelp = nullptr;
    QAction *actionCopy = nullptr;
    QAction *actionRender = nullptr;
    QAction *actionDelete = nullptr;
    QAction *actionNewWindow = nullptr;
    QAction *actionSaveImage = nullptr;
    QAction *actionSaveSequence = nullptr;
    QAction *actionPreferences = nullptr;
    QAction *actionRecentFile4 = nullptr;
    QAction *actionRecentFile5 = nullptr;
    QAction *actionPaste = nullptr;
    QAction *actionExit = nullptr;
    QAction *actionCheckForTemplates = nullptr;
    QAction *actionImport = nullptr;
    QAction *actionRenderPreviewQuality = nullptr;
    QAction *actionRenderFastQuality = nullptr;
    QAction *actionRenderNormalQuality = nullptr;
    QAction *actionRenderHighQuality = nullptr;
    QAction *actionRenderHighestQuality = nullptr;
    QAction *actionMakeEditable = nullptr;
    QAction *actionGroup = nullptr;
    QAction *actionUngroup = nullptr;
    QAction *actionWorkspace4 = nullptr;
    QAction *actionWorkspace3 = nullptr;
    QAction *actionWorkspace2 = nullptr;
    QAction *actionWorkspace1 = nullptr;
    QAction *actionNLPArtistGuide = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionSaveInc = nullptr;
    QAction *actionNLPUserGuide = nullptr;
    QAction *actionQuickStartGuide = nullptr;
    QAction *actionTutorial = nullptr;
    QAction *actionCut = nullptr;
    QAction *actionPasteAsNew = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionShowScriptEditDialog = nullptr;
    QAction *actionShowScriptShellDialog = nullptr;
    QAction *actionScriptDownload = nullptr;
    QAction *actionScriptSlot1 = nullptr;
    QAction *actionScriptSlot3 = nullptr;
    QAction *actionScriptSlot2 = nullptr;
    QAction *actionScriptSlot4 = nullptr;
    QAction *actionScriptSlot5 = nullptr;
    QAction *actionScriptReference = nullptr;
    QAction *actionRenderUltraQuality = nullptr;

    // The central area: page 0 is the work page, page 1 the logo page.
    QWidget *centralwidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QStackedWidget *mainStackedWidget = nullptr;
    QWidget *workPage = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QSplitter *mainSplitter = nullptr;
    QSplitter *leftSplitter = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *modelEditor = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QSplitter *centralSplitter = nullptr;
    QWidget *widget = nullptr;
    OVNodeGraphEditor *nodeGraphEditor = nullptr;
    OVWordstageEdit *wordstageEditor = nullptr;
    OVScriptEdit *scriptEditor = nullptr;
    OVAttributesWidget *templateAdjectiveEditor = nullptr;
    OVBuilderEdit *templateBuilderEditor = nullptr;
    OVTemplateIconEdit *templateIconEditor = nullptr;
    QWidget *layoutWidget = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    OVSRMContainerWidget *srmContainerWidget = nullptr;
    OVPseudoDockWidgetArea *pseudoDock = nullptr;
    QWidget *timelineParent = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QWidget *timelineControl = nullptr;
    LTTimeline *timeline = nullptr;
    QWidget *emptyPage = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QLabel *logoLabel = nullptr;

    // The menu bar, its menus ("Render in Quality" is a sub-menu of Project) and the status bar.
    QMenuBar *menubar = nullptr;
    QMenu *menuFile = nullptr;
    QMenu *menuEdit = nullptr;
    QMenu *menuHelp = nullptr;
    QMenu *menuView = nullptr;
    QMenu *menuProject = nullptr;
    QMenu *menuRenderIn = nullptr;
    QMenu *menuObject = nullptr;
    QMenu *menuScript = nullptr;
    QStatusBar *statusbar = nullptr;

    // Builds the whole form on window (once): names an unnamed window "OVMainWindow" and sizes it
    // 901 x 563, creates the actions, the central area, the menus and the status bar, sets the
    // texts, shows the work page with tab 5 ("House Builder") current, and binds the window's
    // on_<object>_<signal> slots by object name.
    void setupUi(QMainWindow *window);

    // Sets every visible text of the form again (context "OVMainWindow"): window title, action
    // texts, shortcuts and tool tips, menu titles, and the tab texts of the pages that are in the
    // tab widget, each found by its page (tabs may have been removed).
    void retranslateUi(QMainWindow *window);
};
