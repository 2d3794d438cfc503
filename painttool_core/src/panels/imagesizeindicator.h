#pragma once

// The label of the current document's size, fed by the layer manager's sizeChanged. GUI thread
// only.

#include <QLabel>
#include <QSize>

class ImageSizeIndicator : public QLabel
{
    Q_OBJECT

public:
    explicit ImageSizeIndicator(QWidget *parent = nullptr);

public slots:
    // "Width: %1 Height: %2" for a valid size; empty otherwise.
    void showSize(QSize size);
};
