#include "ltdescriptionlabel.h"

#include "ltnodedescription.h"
#include "ltnodedescription_p.h"

#include <QImage>
#include <QPixmap>

LTDescriptionLabel::LTDescriptionLabel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_LTDescriptionLabel)
{
    ui->setupUi(this);
    LTNodeDescriptionSetup::prepare(tr("Description"), ui->titleBar, ui->textEdit);
}

LTDescriptionLabel::~LTDescriptionLabel()
{
    delete ui;
}

void LTDescriptionLabel::displayHelpItem(const VAZevir::HelpItem *item)
{
    if (!item)
        return;
    ui->textEdit->setHtml(LTNodeDescription::helpItemHtml(*item));
}

void LTDescriptionLabel::clear()
{
    ui->textEdit->clear();
}

void LTDescriptionLabel::setImage(QImage *image)
{
    if (!image)
        return;
    ui->label->setPixmap(QPixmap::fromImage(*image));
}
