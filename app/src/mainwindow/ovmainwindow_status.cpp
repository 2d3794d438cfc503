// The window as status observer of long operations that are not renders: every report goes to
// the window's progress dialog when it has one.

#include "ovmainwindow.h"

#include "ovprogressdialog.h"

void OVMainWindow::started()
{
    if (statusProgressDialog)
        statusProgressDialog->started();
}

void OVMainWindow::statusChanged(const QString &text)
{
    if (statusProgressDialog)
        statusProgressDialog->statusChanged(text);
}

void OVMainWindow::operationStarted(double operationPercentShare)
{
    (void)operationPercentShare;
}

void OVMainWindow::completePercentChanged(double currentOperationPercent, double totalPercent)
{
    if (statusProgressDialog)
        statusProgressDialog->completePercentChanged(currentOperationPercent, totalPercent);
}

void OVMainWindow::completed()
{
    if (statusProgressDialog)
        statusProgressDialog->completed();
}

bool OVMainWindow::cancelationRequested()
{
    return false;
}
