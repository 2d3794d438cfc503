// Operations of parts of the main window that are not there yet: the project files, the tool
// bars and tools, the workspace panes, renders, the keyboard, help and scripts. Each does nothing
// until its part of the window exists; key and close events still reach the base class, and the
// project-file entry records what it was asked to open.

#include "ovmainwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

void OVMainWindow::openAndSetupProject(const QString &fileName)
{
    m_projectOpenRequests.append(fileName);
}

void OVMainWindow::adjustWorkspaceWindows(int count, QMap<int, int> *paneTypes)
{
    (void)count;
    (void)paneTypes;
}

void OVMainWindow::deleteWorkspaceEyeViews() { }

void OVMainWindow::storeWorkspaceEyeViews(QMap<int, QBuffer *> *views)
{
    (void)views;
}

void OVMainWindow::loadWorkspaceEyeViews(QMap<int, QBuffer *> *views)
{
    (void)views;
}

void OVMainWindow::adjustUIForRendering(bool rendering)
{
    (void)rendering;
}

void OVMainWindow::updateRecentFileActions() { }

void OVMainWindow::onToolShortcutKey(int toolMode)
{
    (void)toolMode;
}

void OVMainWindow::resetSRMTools() { }

void OVMainWindow::updateSceneViewCursor() { }

void OVMainWindow::productVersionRetrieved() { }

bool OVMainWindow::on_actionNew_triggered()
{
    return false;
}

void OVMainWindow::on_actionOpen_triggered() { }
void OVMainWindow::on_actionSave_triggered() { }
void OVMainWindow::on_actionSaveInc_triggered() { }
void OVMainWindow::on_actionSaveAs_triggered() { }
void OVMainWindow::on_actionExit_triggered() { }
void OVMainWindow::on_actionCut_triggered() { }
void OVMainWindow::on_actionCopy_triggered() { }
void OVMainWindow::on_actionPaste_triggered() { }
void OVMainWindow::on_actionPasteAsNew_triggered() { }
void OVMainWindow::on_actionDelete_triggered() { }
void OVMainWindow::on_actionMakeEditable_triggered() { }
void OVMainWindow::on_actionGroup_triggered() { }
void OVMainWindow::on_actionUngroup_triggered() { }
void OVMainWindow::on_actionRender_triggered() { }
void OVMainWindow::on_actionRenderPreviewQuality_triggered() { }
void OVMainWindow::on_actionRenderFastQuality_triggered() { }
void OVMainWindow::on_actionRenderNormalQuality_triggered() { }
void OVMainWindow::on_actionRenderHighQuality_triggered() { }
void OVMainWindow::on_actionRenderHighestQuality_triggered() { }
void OVMainWindow::on_actionScriptSlot1_triggered() { }
void OVMainWindow::on_actionScriptSlot2_triggered() { }
void OVMainWindow::on_actionScriptSlot3_triggered() { }
void OVMainWindow::on_actionScriptSlot4_triggered() { }
void OVMainWindow::on_actionScriptSlot5_triggered() { }
void OVMainWindow::on_actionShowScriptEditDialog_triggered() { }
void OVMainWindow::on_actionShowScriptShellDialog_triggered() { }
void OVMainWindow::on_actionScriptDownload_triggered() { }
void OVMainWindow::on_actionHelp_triggered() { }
void OVMainWindow::on_actionNLPArtistGuide_triggered() { }
void OVMainWindow::on_actionNLPUserGuide_triggered() { }
void OVMainWindow::on_actionScriptReference_triggered() { }
void OVMainWindow::on_actionQuickStartGuide_triggered() { }
void OVMainWindow::on_actionTutorial_triggered() { }
void OVMainWindow::on_actionAbout_triggered() { }
void OVMainWindow::on_actionCheckForTemplates_triggered() { }
void OVMainWindow::on_actionPreferences_triggered() { }
void OVMainWindow::on_actionWorkspace1_triggered() { }
void OVMainWindow::on_actionWorkspace2_triggered() { }
void OVMainWindow::on_actionWorkspace3_triggered() { }
void OVMainWindow::on_actionWorkspace4_triggered() { }
void OVMainWindow::on_menuObject_aboutToShow() { }
void OVMainWindow::on_menuScript_aboutToShow() { }

void OVMainWindow::srm_buttonClicked(QAction *action)
{
    (void)action;
}

void OVMainWindow::actionImportOBJ_triggered() { }
void OVMainWindow::actionExportOBJ_triggered() { }
void OVMainWindow::actionExportJson_triggered() { }
void OVMainWindow::actionExportFBX_triggered() { }
void OVMainWindow::actionExportSTL_triggered() { }

void OVMainWindow::workmode_actionTriggered(QAction *action)
{
    (void)action;
}

void OVMainWindow::activateHelpTag(const QString &tag)
{
    (void)tag;
}

void OVMainWindow::openRecentFile() { }
void OVMainWindow::openNewDocument() { }

void OVMainWindow::textureHasBeenAllocated() { }

void OVMainWindow::startRendering() { }

void OVMainWindow::renderTriggeredFromDocumentWindow(int quality)
{
    (void)quality;
}

void OVMainWindow::cancelRender() { }

void OVMainWindow::setupViewportMenu() { }

void OVMainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}

void OVMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    QMainWindow::keyReleaseEvent(event);
}

void OVMainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
}
