/*
 * Builds a titled dialog with a label above a Close button; it takes no core and holds no state of
 * its own.
 */
#include "ovscriptuserdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

OVScriptUserDialog::OVScriptUserDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OVScriptUserDialog"));
    setWindowTitle(tr("Script"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Running scripts is not there yet."), this), 1, Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button reports through rejected, not accepted, so this one connection is enough to
    // close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
