/*
 * Shows a notice with a Close button; the core is only stored, and closing the dialog changes
 * nothing in it.
 */
#include "ovdatabasedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

OVDatabaseDialog::OVDatabaseDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    setWindowTitle(tr("Template Database"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The template database is not there yet."), this), 1, Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it through rejected and never through
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
