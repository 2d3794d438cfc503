#include "ovnewversiondialog.h"

#include "ui_ovnewversiondialog.h"

#include "ltui_styleconfig.h"

#include <QLabel>
#include <QPixmap>

OVNewVersionDialog::OVNewVersionDialog(QWidget *parent, QString version)
    : QDialog(parent)
    , ui(new Ui_OVNewVersionDialog)
    , m_version(version)
{
    ui->setupUi(this);
    ui->label1->setText(
        tr("A new version of Ovaldra 3D (v%1) is available. Please update your local copy.")
            .arg(m_version));
    ui->leftImageLabel->setPixmap(
        LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("welcomeImage")));
}

OVNewVersionDialog::~OVNewVersionDialog()
{
    delete ui;
}
