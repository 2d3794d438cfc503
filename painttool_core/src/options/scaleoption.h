#pragma once

// The "Navigator" panel of the zoom tool: a thumbnail of the document with a draggable frame
// around the part of the canvas in view, and the zoom in per cent under it.
//
// The option keeps the zoom, the frame (in thumbnail pixels), whether the frame is drawn, the
// thumbnail size and the preview ratio (thumbnail size over document size), and hands them to
// every thumbnail it made; it does no geometry itself. The zoom tool that owns it binds the zoom
// to its Model<int>, listens to changedScale and visibleRectChanged, and feeds image, size,
// ratio and frame as the document and the view change. The option owns its panels (with the
// thumbnails inside) and its zoom editor. GUI thread only.

#include "options/option.h"
#include "options/valueoptions.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSize>

class NavigatorWidget;

// What the navigator shows: the zoom, the frame, whether it is drawn, the thumbnail size and
// the preview ratio.
struct ScaleConfig
{
    ScaleConfig(int value, QRectF rect, bool visible, const QSize &size, double ratio)
        : value(value)
        , rect(rect)
        , visible(visible)
        , size(size)
        , ratio(ratio)
    { }

    int value;
    QRectF rect;
    bool visible;
    QSize size;
    double ratio;
};

// The navigator option. Its stream state is the zoom (qint32), the frame (QRectF), the frame
// switch (bool) and the preview ratio (double); thumbnail size and image are not written.
class ScaleOption : public Option, public ModelItem<int>
{
    Q_OBJECT

public:
    // The zoom range in per cent, shared with the zoom combo box and the zoom tool.
    static constexpr int DEFAULT_MIDDLE = 100;
    static constexpr int DEFAULT_MAX = 1600;
    static constexpr int DEFAULT_MIN = 12;

    explicit ScaleOption(const QString &name, QObject *parent = nullptr);
    ~ScaleOption() override;

    int valueScale() const { return m_config.value; }
    QRectF currentRect() const { return m_config.rect; }
    bool isVisibleNavigationRect() const { return m_config.visible; }
    double ratioForPreview() const { return m_config.ratio; }
    // The thumbnail size last given to resize (invalid before the first).
    QSize thumbnailSize() const { return m_config.size; }
    // The frame read by the last deserialize (null before); the owner restores the view from
    // it after a document switch.
    QRectF navigationRectDeserialized() const { return m_deserializedRect; }

    // Stored only when it differs (exactly) from the stored ratio.
    void setRatioForPreview(double ratio);

    // One more panel: a thumbnail row and a zoom editor, margins 5. A new thumbnail shows its
    // own defaults until the next setNavigationRect, setImage or resize. Each panel connects
    // the zoom editor to this option once more, so with n panels an edit of the zoom runs the
    // option's handlers n times.
    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    // Applies what it reads through the setters (each acting only on a difference), keeps the
    // frame as the deserialised one and announces it with visibleRectChanged, always.
    void deserialize(QDataStream *stream) override;

    // The zoom model's push: setValueScale.
    void updateItem(const int &value) override;

    // The thumbnails made so far (null for one destroyed with its panel).
    QList<QPointer<NavigatorWidget>> navigators() const { return m_navigators; }
    ScaleIntOption *zoomEditor() { return &m_zoomEditor; }

public slots:
    // Nothing for the zoom it holds; otherwise stores it, gives it to the zoom editor (which,
    // once panels exist, announces it as an edit: changedScale and the model follow) and emits
    // changedScale.
    void setValueScale(int value);
    // Stored and handed to every thumbnail when it differs from the stored frame.
    void setNavigationRect(QRectF rect);
    // Handed to every thumbnail; the option keeps no image.
    void setImage(QImage image);
    // Stored, then handed to every thumbnail.
    void resize(QSize size);
    // Stored and handed to every thumbnail when it differs from the stored switch.
    void setVisibleNavigationRect(bool visible);

signals:
    // The zoom changed: by the user, by the model or by setValueScale.
    void changedScale(int value);
    // The user moved the frame, or a state was loaded.
    void visibleRectChanged(QRectF rect);

private slots:
    void modelItemChanged(int value);
    void slotVisibleRectChanged(QRectF rect);
    void slotScaleChanged(int value);

private:
    ScaleIntOption m_zoomEditor;
    QRectF m_deserializedRect;
    QList<QPointer<NavigatorWidget>> m_navigators;
    ScaleConfig m_config;
};
