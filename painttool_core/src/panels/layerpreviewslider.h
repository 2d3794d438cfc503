#pragma once

// The opacity slider of a layer row: it leaves the wheel to the surrounding view and reports the
// end of every mouse change with endChange, so listeners commit a value once per drag. GUI
// thread only.

#include <QSlider>

class LayerPreviewSlider : public QSlider
{
    Q_OBJECT

public:
    explicit LayerPreviewSlider(QWidget *parent = nullptr);

signals:
    void endChange();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
