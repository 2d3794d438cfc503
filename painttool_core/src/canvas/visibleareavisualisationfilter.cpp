/*
 * Gives tools that follow the view empty answers to image requests and to zoom and size reports,
 * leaving a derived tool to override what it needs.
 */
#include "canvas/visibleareavisualisationfilter.h"

VisibleAreaVisualisationFilter::VisibleAreaVisualisationFilter(QObject *parent)
    : Tool(nullptr)
{
    (void)parent;
}

QImage VisibleAreaVisualisationFilter::input()
{
    return QImage();
}

QRect VisibleAreaVisualisationFilter::inputRect() const
{
    return QRect();
}

void VisibleAreaVisualisationFilter::scaleChanged(int scale)
{
    (void)scale;
}

void VisibleAreaVisualisationFilter::sizeChanged(const QSize &size)
{
    (void)size;
}
