#include "ovnlpstatusdialog.h"

#include "ovnlpstatus.h"

#include <QVBoxLayout>

OVNLPStatusDialog::OVNLPStatusDialog(QWidget *parent)
    : QDialog(parent)
    , m_statusWidget(new OVNLPStatus(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_statusWidget);
    resize(500, 90);
    setWindowTitle(tr("Wordstage Status Window "));
    setModal(true);
    show();
}

OVNLPStatusDialog::~OVNLPStatusDialog() = default;
