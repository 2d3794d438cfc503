#pragma once

// The scroll area of a scroll canvas: it holds the drawing surface (centred while smaller than
// the viewport), renders the scroll canvas's overlay scene over its viewport, hands viewport mouse
// input beside the surface and key input to the surface, and accepts dropped files whose suffix
// the surface opens and filter-pack items. The scene and the surface are the scroll canvas's; the
// area only points to them. GUI thread only.

#include "canvas/innerpaintcanvas.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QString>

QT_BEGIN_NAMESPACE
class QMimeData;
QT_END_NAMESPACE

class PaintableScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // The MIME type of a filter-pack item dragged from the filters panel.
    static inline const QString FilterPackItemMime = QStringLiteral("khorvane/filterpackitem");

    explicit PaintableScrollArea(QWidget *parent = nullptr);

    // The scene rendered over the viewport (none: nothing is rendered).
    void setScene(QGraphicsScene *scene);
    QGraphicsScene *scene() const { return m_scene; }
    // The surface that receives the forwarded input; its dropFile() gives out the area's drops.
    void setInnerPaintCanvas(InnerPaintCanvas *canvas);
    InnerPaintCanvas *innerPaintCanvas() const { return m_canvas; }
    // The view scale, 1.0 at 100 per cent.
    double scale() const { return m_scale; }

signals:
    void dropFile(QString fileName);

public slots:
    // Repaints the whole viewport, whatever rect says.
    void visualize(QRect rect);
    // The zoom percentage of the surface; repaints the whole viewport.
    void setScale(int scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether the drag's data may be dropped here.
    bool acceptable(const QMimeData *data) const;
    // True when the mouse event has reached the surface already: the surface was given it (and
    // Qt carried it on to the viewport because it was left ignored) or holds the mouse.
    bool surfaceHadMouse(const QMouseEvent *event) const;

    QPointer<QGraphicsScene> m_scene;
    double m_scale = 1.0;
    QPointer<InnerPaintCanvas> m_canvas;
};
