#pragma once

// The scroll area of a scroll canvas: it holds the drawing surface (centred while smaller than
// the viewport), renders the scroll canvas's overlay scene over its whole viewport, hands viewport
// mouse input outside the surface and key input to the surface, and accepts dropped files whose
// suffix the surface supports. The scene and the surface are the scroll canvas's; the area only
// points to them. GUI thread only.

#include <QPointer>
#include <QScrollArea>
#include <QString>

QT_BEGIN_NAMESPACE
class QGraphicsScene;
QT_END_NAMESPACE

class InnerPaintCanvas;

class PaintableScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit PaintableScrollArea(QWidget *parent = nullptr);

    // The scene rendered over the viewport (none: nothing is rendered).
    void setScene(QGraphicsScene *scene);
    // The surface that receives the forwarded input; its dropFile() gives out the area's drops.
    void setInnerPaintCanvas(InnerPaintCanvas *canvas);
    int scale() const { return m_scale; }

signals:
    void dropFile(QString fileName);

public slots:
    // Repaints the whole viewport, whatever rect says.
    void visualize(QRect rect);
    // The zoom percentage of the surface.
    void setScale(int scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void forwardMouse(QMouseEvent *event);
    void forwardKey(QKeyEvent *event);
    QStringList supportedFiles(const QMimeData *data) const;

    QPointer<QGraphicsScene> m_scene;
    QPointer<InnerPaintCanvas> m_canvas;
    int m_scale = 100;
    // Set while an event is on its way to the surface: what the surface leaves ignored comes
    // back here through Qt's propagation and must not be sent again.
    bool m_forwarding = false;
};
