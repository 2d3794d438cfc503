#include "ovabout.h"

#include "ovwebreplies.h"
#include "ui_ovabout.h"

#include "ltui_styleconfig.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

OVAbout::OVAbout(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_OVAbout)
{
    ui->setupUi(this);
    setVersionText();
    ui->logoLabel->setPixmap(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("logo")));
}

OVAbout::~OVAbout()
{
    delete ui;
}

void OVAbout::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setVersionText();
    }
}

void OVAbout::setVersionText()
{
    // The version itself is no translatable text.
    ui->versionLabel->setText(tr("Ovaldra 3D v") + QString::fromLatin1(ovaldraProductVersion));
}
