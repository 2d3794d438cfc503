#include "ltparamdialog.h"

#include "ltparam.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QVBoxLayout>

LTParamDialog::LTParamDialog(QWidget *parent, VAZevir::IParameterContainer *container)
    : QDialog(parent)
    , m_container(container)
    , m_panel(new LTParam(container, 0, -1, true))
{
    auto *layout = new QVBoxLayout(this);
    m_panel->setHideDescription(true);
    // The dialog records no undo steps, but the snapshot of each edit passes to whoever receives
    // it: the dialog takes it and drops it.
    connect(
        m_panel, &LTParam::addParamUndo, this, [](LTParam *, QBuffer *before) { delete before; });
    layout->addWidget(m_panel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
