/*
 * Wraps the status widget in a modal window whose closing paths are turned into cancel requests.
 */
#include "ovnlpstatusdialog.h"

#include "ovnlpstatus.h"

#include <QCloseEvent>
#include <QVBoxLayout>

OVNLPStatusDialog::OVNLPStatusDialog(QWidget *parent)
    : QDialog(parent)
    , m_statusWidget(new OVNLPStatus(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_statusWidget);
    resize(500, 120);
    setWindowTitle(tr("Wordstage Status Window "));
    // Modality has to be set before show to take effect; show, unlike exec, returns immediately.
    setModal(true);
    show();
}

OVNLPStatusDialog::~OVNLPStatusDialog() = default;

void OVNLPStatusDialog::reject()
{
    // QDialog::reject is not called, since it would hide the window.
    m_statusWidget->requestCancel();
}

void OVNLPStatusDialog::closeEvent(QCloseEvent *event)
{
    m_statusWidget->requestCancel();
    event->ignore();
}
