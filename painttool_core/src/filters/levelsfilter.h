#pragma once

// The levels tool ("Levels..."): a modal dialog shows one channel's histogram of the working
// image, an input slider (black, middle and white points) and an output slider (black and white
// points), and a preview of the mapping that the histogram thread computes on the working image
// scaled into 256 x 256, one tile. Apply maps the whole working image on the interface thread and
// commits it into the main paint chain (one undo step there); Cancel hands the working image to
// the visualisation chain. A channel change starts that channel afresh: only the last chosen
// channel's settings are applied.
//
// The dialog and its widgets live only while the tool is active; the tool holds them by guarded
// pointers, so a preview that arrives after the dialog closed is dropped. GUI thread only, but for
// the preview mapping on the thread.

#include "filters/histogram.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>

QT_BEGIN_NAMESPACE
class QComboBox;
class QLabel;
QT_END_NAMESPACE

class MultiSlider;

class LevelsFilter : public CanvasTool, public Visualiser
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("c4fda249-2e29-429e-90b7-fbc1106783d3");

    class ChannelConfig
    {
    public:
        ChannelConfig(const QString &name = QString(), int channels = 0)
            : name(name)
            , config(channels)
        { }

        QString name;
        Histogram::LevelsConfig config;
    };

    // The channel words: the low bits choose the histogram bars, the high bits the components
    // that the mapping changes.
    static const int ChannelMasks[5];

    explicit LevelsFilter(QObject *parent = nullptr);

    QString toolName() const override { return tr("Levels"); }
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int) override { return m_widgets; }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }
    // Runs the dialog, applies or cancels, then deactivates.
    void onActivate() override;
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }
    void setVisualisationCanvas(PaintChain *chain) override { m_visualisation = chain; }

    QString category() const { return QStringLiteral("Filters"); }

    // Shows the image over the skin's background in the preview label, when there is one.
    void updatePreview(const QImage &image);
    // Redraws the histogram image (256 x 128) from the whole working image with the current
    // channel's bars; transparent without a main chain. The label is left to the caller.
    void updateHistogram();

    const ChannelConfig &channel(int index) const { return m_channels[index]; }
    int currentChannel() const { return m_current; }
    HistogramThread *previewThread() const { return m_thread; }

    // What the tone tools share: the working image of the chain (null without one) and the image
    // scaled into the 256 x 256 preview, both with straight (unpremultiplied) colours; the
    // preview pixmap over the skin's background; the histogram chart of the chain's image.
    static QImage workingImage(PaintChain *chain);
    static QImage previewSource(const QImage &image);
    static QPixmap previewPixmap(const QImage &image);
    static QImage histogramImage(PaintChain *chain, int mask);

public slots:
    // Input handles to 0, 0.5, 1 with a relative middle; output handles to 0 and 1 without a
    // middle; then rebuild().
    void reset();
    // Writes the sliders into the current channel's settings and restarts the preview.
    void rebuild();
    void precessedImage(QImage image, QRect area);
    void channelChanged(int index);

private:
    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisation = nullptr;
    ActionList m_actions;
    QList<QPair<unsigned int, QWidget *>> m_widgets;
    QPointer<QLabel> m_preview;
    QPointer<QLabel> m_histogramLabel;
    QPointer<MultiSlider> m_input;
    QPointer<MultiSlider> m_output;
    QPointer<QComboBox> m_selector;
    QImage m_histogram;
    ChannelConfig m_channels[5];
    int m_current = 0;
    HistogramThread *m_thread = nullptr;
};
