#include "ovmaterialpreviewdialog.h"

#include "ltf_template.h"

#include <QLabel>
#include <QPixmap>

OVMaterialPreviewDialog::OVMaterialPreviewDialog(QWidget *parent, LTTemplate *templ, OVCore *core)
    : QDialog(parent)
    , m_core(core)
    , m_template(templ)
{
    ui.setupUi(this);
    if (m_template) {
        ui.imageLabel->setPixmap(m_template->materialIcon());
        setWindowTitle(tr("Material Preview for \"%1\"").arg(m_template->name()));
    }
}
