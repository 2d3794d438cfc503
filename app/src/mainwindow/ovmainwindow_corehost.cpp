// What the application core asks of its window. Every question, message and file choice goes
// through OVUserPrompts, so that tests answer them in place of the user.

#include "ovmainwindow.h"

#include "ovdebugwindow.h"
#include "ovmaterialpreview.h"
#include "ovnodegrapheditor.h"
#include "ovscenedrawingprogress.h"

#include "ltngnodegraphview.h"

#include "ltui_userprompts.h"

#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

// Answers the core's requests by forwarding each one to a widget, an editor or a prompt, and keeps
// no state of its own between calls. The drawing progress, the debug window and the node-graph
// editor are tested before use, so a request that needs an absent one simply does nothing. Prompts
// run with this window as their parent and return the user's answer straight to the caller.
QWidget *OVMainWindow::dialogParent()
{
    return this;
}

// The window itself is the observer, so the pointer is valid only while the window lives and must
// not be deleted through it.
VAZevir::StatusObserver *OVMainWindow::statusObserver()
{
    return this;
}

void OVMainWindow::showStatusMessage(const QString &text, int ms)
{
    // Qt removes the text after ms milliseconds; with 0 it stays until it is cleared or replaced.
    statusBar()->showMessage(text, ms);
}

void OVMainWindow::sceneDrawingFollows()
{
    if (sceneDrawingProgress)
        sceneDrawingProgress->expectFrames();
}

void OVMainWindow::addDebugText(const QString &text)
{
    // Without a debug window the text is dropped, not kept for a window opened later.
    if (debugWindow)
        debugWindow->debugEdit()->append(text);
}

QAbstractButton *OVMainWindow::toolsSettingsSelector()
{
    return toolsSelectorButton;
}

void OVMainWindow::setPasteActionsEnabled(bool enabled)
{
    ui.actionPaste->setEnabled(enabled);
    ui.actionPasteAsNew->setEnabled(enabled);
}

void OVMainWindow::updateNodeGraphView()
{
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->updateGraphView();
}

void OVMainWindow::setNodeGraphEditorObject(LTNGObject *object)
{
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->setSelectedObject(object);
}

// May be null: deleteNodeFromGraphView tests the result before it stops and resumes the rendering.
IMaterialPreview *OVMainWindow::materialPreview()
{
    return materialPreviewThread;
}

QGLWidget *OVMainWindow::sharedGlWidget()
{
    return sharedGLWidget;
}

QMessageBox::StandardButton OVMainWindow::question(const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return OVUserPrompts::question(this, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton OVMainWindow::message(QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons)
{
    return OVUserPrompts::message(this, icon, title, text, buttons);
}

QString OVMainWindow::chooseFile(
    FileChoice choice, const QString &caption, const QString &folder, const QString &filter)
{
    // A folder choice ignores filter. A value outside the three cases falls through to the empty
    // string below.
    switch (choice) {
    case OpenFile:
        return OVUserPrompts::openFileName(this, caption, folder, filter);
    case SaveFile:
        return OVUserPrompts::saveFileName(this, caption, folder, filter);
    case ChooseDirectory:
        return OVUserPrompts::existingDirectory(this, caption, folder);
    }
    return QString();
}

QString OVMainWindow::chooseImageFile(const QString &caption, const QString &folder,
    const QStringList &filters, const QString &fileTypeLabel, QString *selectedFilter)
{
    // The filters are complete entries of the file-type list ("Image (*.png)"); the prompt seam
    // has no label for that list, so fileTypeLabel is not shown.
    (void)fileTypeLabel;
    // Qt separates filter entries with ";;": "Image (*.png)" and "Photo (*.jpg)" become "Image
    // (*.png);;Photo (*.jpg)".
    return OVUserPrompts::saveFileName(
        this, caption, folder, filters.join(QStringLiteral(";;")), selectedFilter);
}
