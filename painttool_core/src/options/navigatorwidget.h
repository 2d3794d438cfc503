#pragma once

// The navigator thumbnail of the zoom tool: a small picture of the document with a frame around
// the part of the canvas in view, which the user drags to move the view; and the row widget
// that holds one in a settings panel.
//
// The thumbnail keeps a copy of its image and its frame in thumbnail pixels; it does no geometry
// of its own (its owner converts between the canvas's visible area and the frame). Both widgets
// are owned by their Qt parents. GUI thread only.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

class QHBoxLayout;

// A fixed-size thumbnail (70 x 70 at first) over the skin's tiled "background" picture, with the
// navigation frame drawn as a black rectangle and a white one a pixel inside it.
class NavigatorWidget : public QWidget
{
    Q_OBJECT

public:
    // The side of a new thumbnail, and the longest side of the previews the zoom tool computes.
    static constexpr int DEFAULT_SIZE = 70;
    // The pen width of the frame.
    static constexpr int LINE_WIDTH = 1;

    explicit NavigatorWidget(QWidget *parent = nullptr);

    // The frame in thumbnail pixels; (0, 0, 2, 2) at first.
    QRectF navigationRect() const { return m_navigationRect; }
    // The area the frame stays inside: (0, 0) and the size last given to resize.
    QRectF thumbnailRect() const { return m_thumbnailRect; }
    bool isVisibleNavigationRect() const { return m_visibleNavigationRect; }
    QImage image() const { return m_image; }
    bool isDragging() const { return m_dragging; }

    // One drag step: the frame moves by delta, kept inside the thumbnail, is repainted and
    // reported with navigationRectUpdated.
    void moveNavigationRect(const QPointF &delta);
    // The frame moves by limitMovementAbroad(delta); nothing is painted or reported.
    void translatedNavigationRect(const QPointF &delta);
    // delta cut so that the frame stays inside the thumbnail: each of top, bottom, left and
    // right is held at its edge, the far edge (bottom, right) last, so a frame larger than the
    // thumbnail in one direction ends aligned to the far edge.
    QPointF limitMovementAbroad(const QPointF &delta) const;

public slots:
    // An invalid rectangle, and one fuzzily equal to the frame, are ignored.
    void setNavigationRect(const QRectF &rect);
    void setVisibleNavigationRect(bool visible);
    void setImage(const QImage &image);
    // An empty size is ignored; otherwise the thumbnail takes that size with a transparent
    // picture, and the widget's fixed size follows.
    void resize(const QSize &size);

signals:
    // The frame while the user drags it (once per move) and at every left release.
    void navigationRectUpdated(QRectF newRect);
    // From the resize event, with the widget's new size.
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A left press inside the frame starts a drag; moves shift the frame with the pointer, kept
    // inside the thumbnail; the left release ends it and reports the frame, dragged or not. Every
    // mouse event is accepted, so none reaches the panel behind.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QRectF m_thumbnailRect;
    QRectF m_navigationRect;
    bool m_visibleNavigationRect = true;
    bool m_dragging = false;
    QPointF m_lastPosition;
};

// The row of a settings panel that holds a navigator: 70 pixels high, an inner strip of a
// 10-pixel gap and the navigator, then free space, without margins. Its layout is re-activated
// whenever the navigator reports a new size, so the row follows a thumbnail that grew or shrank.
class NavigatorLayoutWidget : public QWidget
{
    Q_OBJECT

public:
    // Takes navigator into its inner strip.
    NavigatorLayoutWidget(QWidget *navigator, QWidget *parent = nullptr);

    QWidget *navigator() const { return m_navigator; }

private slots:
    void activateLayout(const QSize &size);

private:
    QWidget *m_navigator;
    QHBoxLayout *m_layout;
};
