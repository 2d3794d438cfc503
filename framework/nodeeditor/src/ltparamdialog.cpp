#include "ltparamdialog.h"

#include "ltparam.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

LTParamDialog::LTParamDialog(QWidget *parent, VAZevir::IParameterContainer *container)
    : QDialog(parent)
    , m_container(container)
    , m_panel(new LTParam(container, 0, -1, true))
{
    auto *layout = new QVBoxLayout(this);
    m_panel->setHideDescription(true);
    layout->addWidget(m_panel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
