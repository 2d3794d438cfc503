#pragma once

// The floating picture of a dragged layer row, drawn at its top-left corner at opacity 0.9. It
// is frameless and stays a child of its parent; every mouse event passes through it to the
// widgets below. GUI thread only.

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class DragPreview : public QWidget
{
    Q_OBJECT

public:
    explicit DragPreview(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_pixmap; }
    // Fixes the widget's size to the picture's.
    void setPixmap(const QPixmap &pixmap);

public slots:
    void setPosFromWindow(QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_pixmap;
};
