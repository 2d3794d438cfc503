/*
 * Fills the dialog with one centred notice, which is its child and is deleted with it.
 */
#include "ovwelcomedialog.h"

#include <QLabel>
#include <QVBoxLayout>

OVWelcomeDialog::OVWelcomeDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The download of the basic content is not there yet."), this),
        0, Qt::AlignCenter);
}
