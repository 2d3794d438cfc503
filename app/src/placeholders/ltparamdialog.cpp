/*
 * Shows a notice above OK and Cancel buttons and leaves the container untouched whichever is
 * pressed. The buttons differ only in the dialog's result, so a caller can still tell acceptance
 * from cancellation.
 */
#include "ltparamdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

LTParamDialog::LTParamDialog(QWidget *parent, VAZevir::IParameterContainer *container)
    : QDialog(parent)
    , m_container(container)
{
    auto *layout = new QVBoxLayout(this);
    // Stretch 1 gives the notice the spare height and keeps the buttons at the bottom.
    layout->addWidget(
        new QLabel(tr("The parameter dialog is not there yet."), this), 1, Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
