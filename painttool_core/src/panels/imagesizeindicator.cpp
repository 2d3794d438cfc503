#include "panels/imagesizeindicator.h"

ImageSizeIndicator::ImageSizeIndicator(QWidget *parent)
    : QLabel(parent)
{ }

void ImageSizeIndicator::showSize(QSize size)
{
    if (size.isValid())
        setText(tr("Width: %1 Height: %2").arg(size.width()).arg(size.height()));
    else
        setText(QString());
}
