#include "panels/layerpreviewslider.h"

#include <QMouseEvent>
#include <QWheelEvent>

LayerPreviewSlider::LayerPreviewSlider(QWidget *parent)
    : QSlider(parent)
{ }

void LayerPreviewSlider::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void LayerPreviewSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    emit endChange();
}
