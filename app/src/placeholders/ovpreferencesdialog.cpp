/*
 * Puts a label above an OK and Cancel row; either button closes the dialog and nothing is stored.
 */
#include "ovpreferencesdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

OVPreferencesDialog::OVPreferencesDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    setWindowTitle(tr("Preferences"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The preferences are not there yet."), this), 1, Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box only emits signals, so without these two connections neither button would
    // close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
