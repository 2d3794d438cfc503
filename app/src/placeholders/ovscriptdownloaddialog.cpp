/*
 * Puts a label that takes the spare height above a single Close button, which ends the dialog.
 */
#include "ovscriptdownloaddialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

OVScriptDownloadDialog::OVScriptDownloadDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    setWindowTitle(tr("Script Download"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The script download is not there yet."), this), 1, Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected and the dialog's result is Rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
