#pragma once

// The curves tool ("Curves..."): a modal dialog with a channel selector and the curve editor over
// that channel's histogram, and a preview of the mapping that the histogram thread computes on
// the working image scaled into 256 x 256, one tile, after every change of the curve. Apply maps
// the whole working image through the curve on the interface thread and commits it into the main
// paint chain (one undo step there); Cancel hands the working image to the visualisation chain. A
// channel change throws the curve away: only the last chosen channel's curve is applied.
//
// The dialog's widgets are held by guarded pointers (see levelsfilter.h). GUI thread only, but for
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

class CurvesFilterWidget;

class CurvesFilter : public CanvasTool, public Visualiser
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("921c355b-5095-468f-a650-bc03b0b65f16");

    class ChannelConfig
    {
    public:
        ChannelConfig(const QString &name = QString(), int channels = 0)
            : name(name)
            , config(channels)
        { }

        QString name;
        // Only the channel word is read.
        Histogram::CurvesConfig config;
    };

    explicit CurvesFilter(QObject *parent = nullptr);
    ~CurvesFilter() override;

    QString toolName() const override { return tr("Curves"); }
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

    void updatePreview(const QImage &image);
    void updateHistogram();

    const ChannelConfig &channel(int index) const { return m_channels[index]; }
    int currentChannel() const { return m_current; }
    HistogramThread *previewThread() const { return m_thread; }

public slots:
    // The histogram afresh, the identity curve over it, the unprocessed preview.
    void reset();
    // Restarts the preview with the curve of the editor.
    void rebuild();
    void processedImage(QImage image, QRect area);
    void channelChanged(int index);

private:
    Histogram::CurvesConfig currentCurve() const;

    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisation = nullptr;
    ActionList m_actions;
    QList<QPair<unsigned int, QWidget *>> m_widgets;
    QPointer<QLabel> m_preview;
    QPointer<CurvesFilterWidget> m_curve;
    QPointer<QComboBox> m_selector;
    QImage m_histogram;
    ChannelConfig m_channels[5];
    int m_current = 0;
    HistogramThread *m_thread = nullptr;
};
