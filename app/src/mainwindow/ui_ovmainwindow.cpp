#include "ui_ovmainwindow.h"

#include "lttimeline.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovnodegrapheditor.h"
#include "ovpseudodockwidget.h"
#include "ovscriptedit.h"
#include "ovsrmcontainerwidget.h"
#include "ovtemplateiconedit.h"
#include "ovwordstageedit.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QAction *newAction(QMainWindow *window, const char *name)
{
    auto *action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Every visible text goes through the translator in the window's context.
QString translated(const char *text)
{
    return QCoreApplication::translate("OVMainWindow", text, nullptr);
}

// A shortcut is a translated text read as a key sequence in native text format, so a
// translation may change it.
QKeySequence shortcut(const char *text)
{
    return QKeySequence(translated(text), QKeySequence::NativeText);
}

} // namespace

void Ui_OVMainWindow::setupUi(QMainWindow *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OVMainWindow"));
    window->resize(901, 563);

    actionNew = newAction(window, "actionNew");
    actionOpen = newAction(window, "actionOpen");
    actionSave = newAction(window, "actionSave");
    actionSaveAs = newAction(window, "actionSaveAs");
    actionRecentFile1 = newAction(window, "actionRecentFile1");
    actionRecentFile2 = newAction(window, "actionRecentFile2");
    actionRecentFile3 = newAction(window, "actionRecentFile3");
    actionHelp = newAction(window, "actionHelp");
    actionCopy = newAction(window, "actionCopy");
    actionRender = newAction(window, "actionRender");
    actionDelete = newAction(window, "actionDelete");
    actionNewWindow = newAction(window, "actionNewWindow");
    actionSaveImage = newAction(window, "actionSaveImage");
    actionSaveSequence = newAction(window, "actionSaveSequence");
    actionPreferences = newAction(window, "actionPreferences");
    actionRecentFile4 = newAction(window, "actionRecentFile4");
    actionRecentFile5 = newAction(window, "actionRecentFile5");
    actionPaste = newAction(window, "actionPaste");
    actionExit = newAction(window, "actionExit");
    actionCheckForTemplates = newAction(window, "actionCheckForTemplates");
    actionImport = newAction(window, "actionImport");
    actionRenderPreviewQuality = newAction(window, "actionRenderPreviewQuality");
    actionRenderFastQuality = newAction(window, "actionRenderFastQuality");
    actionRenderNormalQuality = newAction(window, "actionRenderNormalQuality");
    actionRenderHighQuality = newAction(window, "actionRenderHighQuality");
    actionRenderHighestQuality = newAction(window, "actionRenderHighestQuality");
    actionMakeEditable = newAction(window, "actionMakeEditable");
    actionGroup = newAction(window, "actionGroup");
    actionUngroup = newAction(window, "actionUngroup");
    actionWorkspace4 = newAction(window, "actionWorkspace4");
    actionWorkspace3 = newAction(window, "actionWorkspace3");
    actionWorkspace2 = newAction(window, "actionWorkspace2");
    actionWorkspace1 = newAction(window, "actionWorkspace1");
    actionNLPArtistGuide = newAction(window, "actionNLPArtistGuide");
    actionAbout = newAction(window, "actionAbout");
    // Platforms with an application menu move "About" there.
    actionAbout->setMenuRole(QAction::AboutRole);
    actionSaveInc = newAction(window, "actionSaveInc");
    actionNLPUserGuide = newAction(window, "actionNLPUserGuide");
    actionQuickStartGuide = newAction(window, "actionQuickStartGuide");
    actionTutorial = newAction(window, "actionTutorial");
    actionCut = newAction(window, "actionCut");
    actionPasteAsNew = newAction(window, "actionPasteAsNew");
    actionExport = newAction(window, "actionExport");
    actionShowScriptEditDialog = newAction(window, "actionShowScriptEditDialog");
    actionShowScriptShellDialog = newAction(window, "actionShowScriptShellDialog");
    actionScriptDownload = newAction(window, "actionScriptDownload");
    actionScriptSlot1 = newAction(window, "actionScriptSlot1");
    actionScriptSlot3 = newAction(window, "actionScriptSlot3");
    actionScriptSlot2 = newAction(window, "actionScriptSlot2");
    actionScriptSlot4 = newAction(window, "actionScriptSlot4");
    actionScriptSlot5 = newAction(window, "actionScriptSlot5");
    actionScriptReference = newAction(window, "actionScriptReference");
    actionRenderUltraQuality = newAction(window, "actionRenderUltraQuality");

    // The central area.
    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    mainStackedWidget = new QStackedWidget(centralwidget);
    mainStackedWidget->setObjectName(QStringLiteral("mainStackedWidget"));

    workPage = new QWidget();
    workPage->setObjectName(QStringLiteral("workPage"));
    verticalLayout_4 = new QVBoxLayout(workPage);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    mainSplitter = new QSplitter(workPage);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    mainSplitter->setOrientation(Qt::Vertical);
    leftSplitter = new QSplitter(mainSplitter);
    leftSplitter->setObjectName(QStringLiteral("leftSplitter"));
    leftSplitter->setOrientation(Qt::Horizontal);

    tabWidget = new QTabWidget(leftSplitter);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    QSizePolicy tabPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    tabPolicy.setHorizontalStretch(1);
    tabPolicy.setVerticalStretch(0);
    tabPolicy.setHeightForWidth(tabWidget->sizePolicy().hasHeightForWidth());
    tabWidget->setSizePolicy(tabPolicy);

    modelEditor = new QWidget();
    modelEditor->setObjectName(QStringLiteral("modelEditor"));
    verticalLayout_5 = new QVBoxLayout(modelEditor);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    centralSplitter = new QSplitter(modelEditor);
    centralSplitter->setObjectName(QStringLiteral("centralSplitter"));
    centralSplitter->setOrientation(Qt::Horizontal);
    widget = new QWidget(centralSplitter);
    widget->setObjectName(QStringLiteral("widget"));
    centralSplitter->addWidget(widget);
    verticalLayout_5->addWidget(centralSplitter);
    tabWidget->addTab(modelEditor, QString());

    nodeGraphEditor = new OVNodeGraphEditor(nullptr);
    nodeGraphEditor->setObjectName(QStringLiteral("nodeGraphEditor"));
    tabWidget->addTab(nodeGraphEditor, QString());
    wordstageEditor = new OVWordstageEdit(nullptr);
    wordstageEditor->setObjectName(QStringLiteral("wordstageEditor"));
    tabWidget->addTab(wordstageEditor, QString());
    scriptEditor = new OVScriptEdit(nullptr);
    scriptEditor->setObjectName(QStringLiteral("scriptEditor"));
    tabWidget->addTab(scriptEditor, QString());
    templateAdjectiveEditor = new OVAttributesWidget(nullptr);
    templateAdjectiveEditor->setObjectName(QStringLiteral("templateAdjectiveEditor"));
    tabWidget->addTab(templateAdjectiveEditor, QString());
    templateBuilderEditor = new OVBuilderEdit(nullptr);
    templateBuilderEditor->setObjectName(QStringLiteral("templateBuilderEditor"));
    tabWidget->addTab(templateBuilderEditor, QString());
    templateIconEditor = new OVTemplateIconEdit(nullptr);
    templateIconEditor->setObjectName(QStringLiteral("templateIconEditor"));
    tabWidget->addTab(templateIconEditor, QString());
    leftSplitter->addWidget(tabWidget);

    layoutWidget = new QWidget(leftSplitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    verticalLayout_2 = new QVBoxLayout(layoutWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    srmContainerWidget = new OVSRMContainerWidget(layoutWidget);
    srmContainerWidget->setObjectName(QStringLiteral("srmContainerWidget"));
    srmContainerWidget->setMinimumSize(QSize(0, 60));
    srmContainerWidget->setMaximumSize(QSize(16777215, 60));
    verticalLayout_2->addWidget(srmContainerWidget);
    pseudoDock = new OVPseudoDockWidgetArea(layoutWidget);
    pseudoDock->setObjectName(QStringLiteral("pseudoDock"));
    QSizePolicy dockPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dockPolicy.setHorizontalStretch(0);
    dockPolicy.setVerticalStretch(0);
    dockPolicy.setHeightForWidth(pseudoDock->sizePolicy().hasHeightForWidth());
    pseudoDock->setSizePolicy(dockPolicy);
    pseudoDock->setMinimumSize(QSize(0, 0));
    verticalLayout_2->addWidget(pseudoDock);
    leftSplitter->addWidget(layoutWidget);
    mainSplitter->addWidget(leftSplitter);

    timelineParent = new QWidget(mainSplitter);
    timelineParent->setObjectName(QStringLiteral("timelineParent"));
    timelineParent->setMinimumSize(QSize(0, 60));
    timelineParent->setMaximumSize(QSize(16777215, 60));
    horizontalLayout_2 = new QHBoxLayout(timelineParent);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    timelineControl = new QWidget(timelineParent);
    timelineControl->setObjectName(QStringLiteral("timelineControl"));
    timelineControl->setMinimumSize(QSize(0, 0));
    timelineControl->setMaximumSize(QSize(0, 16777215));
    horizontalLayout->addWidget(timelineControl);
    timeline = new LTTimeline(timelineParent);
    timeline->setObjectName(QStringLiteral("timeline"));
    horizontalLayout->addWidget(timeline);
    horizontalLayout_2->addLayout(horizontalLayout);
    mainSplitter->addWidget(timelineParent);
    verticalLayout_4->addWidget(mainSplitter);
    mainStackedWidget->addWidget(workPage);

    emptyPage = new QWidget();
    emptyPage->setObjectName(QStringLiteral("emptyPage"));
    verticalLayout_3 = new QVBoxLayout(emptyPage);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    logoLabel = new QLabel(emptyPage);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_3->addWidget(logoLabel);
    mainStackedWidget->addWidget(emptyPage);
    verticalLayout->addWidget(mainStackedWidget);
    window->setCentralWidget(centralwidget);

    // The menu bar and its menus.
    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(QRect(0, 0, 901, 18));
    menuFile = new QMenu(menubar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuEdit = new QMenu(menubar);
    menuEdit->setObjectName(QStringLiteral("menuEdit"));
    menuHelp = new QMenu(menubar);
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    menuView = new QMenu(menubar);
    menuView->setObjectName(QStringLiteral("menuView"));
    menuProject = new QMenu(menubar);
    menuProject->setObjectName(QStringLiteral("menuProject"));
    menuRenderIn = new QMenu(menuProject);
    menuRenderIn->setObjectName(QStringLiteral("menuRenderIn"));
    menuObject = new QMenu(menubar);
    menuObject->setObjectName(QStringLiteral("menuObject"));
    menuScript = new QMenu(menubar);
    menuScript->setObjectName(QStringLiteral("menuScript"));
    window->setMenuBar(menubar);
    statusbar = new QStatusBar(window);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    window->setStatusBar(statusbar);

    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuEdit->menuAction());
    menubar->addAction(menuObject->menuAction());
    menubar->addAction(menuProject->menuAction());
    menubar->addAction(menuScript->menuAction());
    menubar->addAction(menuView->menuAction());
    menubar->addAction(menuHelp->menuAction());

    menuFile->addAction(actionNew);
    menuFile->addAction(actionNewWindow);
    menuFile->addSeparator();
    menuFile->addAction(actionOpen);
    menuFile->addAction(actionSave);
    menuFile->addAction(actionSaveAs);
    menuFile->addSeparator();
    menuFile->addAction(actionImport);
    menuFile->addAction(actionExport);
    menuFile->addSeparator();
    menuFile->addAction(actionRecentFile1);
    menuFile->addAction(actionRecentFile2);
    menuFile->addAction(actionRecentFile3);
    menuFile->addAction(actionRecentFile4);
    menuFile->addAction(actionRecentFile5);
    menuFile->addSeparator();
    menuFile->addAction(actionExit);

    menuEdit->addAction(actionCut);
    menuEdit->addAction(actionCopy);
    menuEdit->addAction(actionPaste);
    menuEdit->addAction(actionPasteAsNew);
    menuEdit->addSeparator();
    menuEdit->addAction(actionDelete);

    menuHelp->addAction(actionHelp);
    menuHelp->addSeparator();
    menuHelp->addAction(actionNLPArtistGuide);
    menuHelp->addAction(actionNLPUserGuide);
    menuHelp->addAction(actionScriptReference);
    menuHelp->addSeparator();
    menuHelp->addAction(actionQuickStartGuide);
    menuHelp->addAction(actionTutorial);
    menuHelp->addSeparator();
    menuHelp->addAction(actionAbout);
    menuHelp->addAction(actionCheckForTemplates);
    menuHelp->addAction(actionPreferences);

    menuProject->addAction(actionRender);
    menuProject->addAction(menuRenderIn->menuAction());
    menuRenderIn->addAction(actionRenderPreviewQuality);
    menuRenderIn->addAction(actionRenderFastQuality);
    menuRenderIn->addAction(actionRenderNormalQuality);
    menuRenderIn->addAction(actionRenderHighQuality);
    menuRenderIn->addAction(actionRenderHighestQuality);
    menuRenderIn->addAction(actionRenderUltraQuality);

    // The closing separator stays: construction appends the paint editor's texture actions
    // after it.
    menuObject->addAction(actionMakeEditable);
    menuObject->addSeparator();
    menuObject->addAction(actionGroup);
    menuObject->addAction(actionUngroup);
    menuObject->addSeparator();

    menuScript->addAction(actionScriptSlot1);
    menuScript->addAction(actionScriptSlot2);
    menuScript->addAction(actionScriptSlot3);
    menuScript->addAction(actionScriptSlot4);
    menuScript->addAction(actionScriptSlot5);
    menuScript->addSeparator();
    menuScript->addAction(actionShowScriptEditDialog);
    menuScript->addAction(actionShowScriptShellDialog);
    menuScript->addAction(actionScriptDownload);

    retranslateUi(window);

    mainStackedWidget->setCurrentIndex(0);
    tabWidget->setCurrentIndex(5);

    QMetaObject::connectSlotsByName(window);
}

void Ui_OVMainWindow::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(translated("MainWindow"));

    actionNew->setText(translated("New"));
    actionNew->setToolTip(translated("New"));
    actionNew->setShortcut(shortcut("Ctrl+N"));
    actionOpen->setText(translated("Open..."));
    actionOpen->setToolTip(translated("Open"));
    actionOpen->setShortcut(shortcut("Ctrl+O"));
    actionSave->setText(translated("Save"));
    actionSave->setToolTip(translated("Save"));
    actionSave->setShortcut(shortcut("Ctrl+S"));
    actionSaveAs->setText(translated("Save As..."));
    actionSaveAs->setToolTip(translated("Save As"));
    actionSaveAs->setShortcut(shortcut("Ctrl+Alt+S"));
    actionRecentFile1->setText(translated("RecentFile1"));
    actionRecentFile1->setToolTip(translated("RecentFile1"));
    actionRecentFile2->setText(translated("RecentFile2"));
    actionRecentFile2->setToolTip(translated("RecentFile2"));
    actionRecentFile3->setText(translated("RecentFile3"));
    actionRecentFile3->setToolTip(translated("RecentFile3"));
    actionHelp->setText(translated("Ovaldra Help"));
    actionHelp->setToolTip(translated("Ovaldra Help"));
    actionCopy->setText(translated("Copy"));
    actionCopy->setToolTip(translated("Copy"));
    actionCopy->setShortcut(shortcut("Ctrl+C"));
    actionRender->setText(translated("Render..."));
    actionRender->setToolTip(translated("Render"));
    actionRender->setShortcut(shortcut("Ctrl+R"));
    actionDelete->setText(translated("Delete"));
    actionDelete->setToolTip(translated("Delete"));
    actionNewWindow->setText(translated("New Viewport"));
    actionNewWindow->setToolTip(translated("New Viewport"));
    actionSaveImage->setText(translated("Save Image..."));
    actionSaveImage->setToolTip(translated("Save Image"));
    actionSaveSequence->setText(translated("Render Sequence..."));
    actionSaveSequence->setToolTip(translated("Render Sequence"));
    actionPreferences->setText(translated("Preferences..."));
    actionPreferences->setToolTip(translated("Preferences"));
    actionPreferences->setShortcut(shortcut("Ctrl+,"));
    actionRecentFile4->setText(translated("RecentFile4"));
    actionRecentFile4->setToolTip(translated("RecentFile4"));
    actionRecentFile5->setText(translated("RecentFile5"));
    actionRecentFile5->setToolTip(translated("RecentFile5"));
    actionPaste->setText(translated("Paste"));
    actionPaste->setToolTip(translated("Paste"));
    actionPaste->setShortcut(shortcut("Ctrl+V"));
    actionExit->setText(translated("Exit"));
    actionExit->setToolTip(translated("Exit"));
    actionExit->setShortcut(shortcut("Ctrl+Q"));
    actionCheckForTemplates->setText(translated("Update Templates..."));
    actionCheckForTemplates->setToolTip(translated("Update Templates"));
    actionImport->setText(translated("Import"));
    actionImport->setToolTip(translated("Import"));
    actionRenderPreviewQuality->setText(translated("Preview"));
    actionRenderPreviewQuality->setToolTip(translated("Preview"));
    actionRenderPreviewQuality->setShortcut(shortcut("Meta+Ctrl+1"));
    actionRenderFastQuality->setText(translated("Fast"));
    actionRenderFastQuality->setToolTip(translated("Fast"));
    actionRenderFastQuality->setShortcut(shortcut("Meta+Ctrl+2"));
    actionRenderNormalQuality->setText(translated("Normal"));
    actionRenderNormalQuality->setToolTip(translated("Normal"));
    actionRenderNormalQuality->setShortcut(shortcut("Meta+Ctrl+3"));
    actionRenderHighQuality->setText(translated("High"));
    actionRenderHighQuality->setToolTip(translated("High"));
    actionRenderHighQuality->setShortcut(shortcut("Meta+Ctrl+4"));
    actionRenderHighestQuality->setText(translated("Highest"));
    actionRenderHighestQuality->setToolTip(translated("Highest"));
    actionRenderHighestQuality->setShortcut(shortcut("Meta+Ctrl+5"));
    actionMakeEditable->setText(translated("Make Editable"));
    actionMakeEditable->setToolTip(translated("Make Editable"));
    actionMakeEditable->setShortcut(shortcut("Ctrl+E"));
    actionGroup->setText(translated("Group"));
    actionGroup->setToolTip(translated("Group"));
    actionUngroup->setText(translated("Ungroup"));
    actionUngroup->setToolTip(translated("Ungroup"));
    actionWorkspace4->setText(translated("Workspace 4"));
    actionWorkspace4->setToolTip(translated("Workspace 4"));
    actionWorkspace3->setText(translated("Workspace 3"));
    actionWorkspace3->setToolTip(translated("Workspace 3"));
    actionWorkspace2->setText(translated("Workspace 2"));
    actionWorkspace2->setToolTip(translated("Workspace 2"));
    actionWorkspace1->setText(translated("Workspace 1"));
    actionWorkspace1->setToolTip(translated("Workspace 1"));
    actionNLPArtistGuide->setText(translated("Wordstage Artist Guide"));
    actionNLPArtistGuide->setToolTip(translated("Wordstage Artist Guide"));
    actionAbout->setText(translated("About Ovaldra"));
    actionAbout->setToolTip(translated("About Ovaldra"));
    actionSaveInc->setText(translated("Save Inc."));
    actionSaveInc->setToolTip(translated("Save Inc."));
    actionSaveInc->setShortcut(shortcut("Ctrl+Alt+Shift+S"));
    actionNLPUserGuide->setText(translated("Wordstage User Guide"));
    actionQuickStartGuide->setText(translated("Ovaldra Quick Start Guide"));
    actionTutorial->setText(translated("Ovaldra Tutorial"));
    actionCut->setText(translated("Cut"));
    actionCut->setShortcut(shortcut("Ctrl+X"));
    actionPasteAsNew->setText(translated("Paste as New"));
    actionPasteAsNew->setShortcut(shortcut("Ctrl+Shift+V"));
    actionExport->setText(translated("Export"));
    actionShowScriptEditDialog->setText(translated("Script Editor..."));
    actionShowScriptEditDialog->setToolTip(translated("Show Script Editor..."));
    actionShowScriptEditDialog->setShortcut(shortcut("Ctrl+P"));
    actionShowScriptShellDialog->setText(translated("Script Shell..."));
    actionShowScriptShellDialog->setToolTip(translated("Show Script Shell"));
    actionShowScriptShellDialog->setShortcut(shortcut("Ctrl+I"));
    actionScriptDownload->setText(translated("Script Download..."));
    actionScriptDownload->setToolTip(translated("Show Script Download Dialog"));
    actionScriptSlot1->setText(translated("Script: <Empty>"));
    actionScriptSlot3->setText(translated("Script: <Empty>"));
    actionScriptSlot2->setText(translated("Script: <Empty>"));
    actionScriptSlot4->setText(translated("Script: <Empty>"));
    actionScriptSlot5->setText(translated("Script: <Empty>"));
    actionScriptReference->setText(translated("Scripting Documentation"));
    actionScriptReference->setToolTip(translated("Show the Ovaldra Script Reference"));
    actionRenderUltraQuality->setText(translated("Ultra"));
    actionRenderUltraQuality->setShortcut(shortcut("Meta+Ctrl+6"));

    // Each tab is found by its page: the template tabs may have been taken out (indexOf then
    // gives -1, which the tab widget ignores).
    tabWidget->setTabText(tabWidget->indexOf(modelEditor), translated("Modelling"));
    tabWidget->setTabText(tabWidget->indexOf(nodeGraphEditor), translated("NodeGraph"));
    tabWidget->setTabText(tabWidget->indexOf(wordstageEditor), translated("Wordstage"));
    tabWidget->setTabText(tabWidget->indexOf(scriptEditor), translated("Script"));
    tabWidget->setTabText(tabWidget->indexOf(templateAdjectiveEditor), translated("Adjectives"));
    tabWidget->setTabText(tabWidget->indexOf(templateBuilderEditor), translated("House Builder"));
    tabWidget->setTabText(tabWidget->indexOf(templateIconEditor), translated("Icon"));
    logoLabel->setText(QString());

    menuFile->setTitle(translated("File"));
    menuEdit->setTitle(translated("Edit"));
    menuHelp->setTitle(translated("Help"));
    menuView->setTitle(translated("View"));
    menuProject->setTitle(translated("Project"));
    menuRenderIn->setTitle(translated("Render in Quality"));
    menuObject->setTitle(translated("Object"));
    menuScript->setTitle(translated("Script"));
}
