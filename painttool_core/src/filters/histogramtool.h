#pragma once

// The live histogram panel ("Histogram"): a label showing the red, green and blue histograms of
// the current canvas image, 256 x 128, drawn when the histogram thread has counted the image the
// main paint chain last reported. It is never activated on the canvas; its panel action (0x1000)
// only serves the host's panel.
//
// The interface thread never waits for a count: while a count runs, a new image only asks it to
// stop and is kept; when the thread has finished, the newest kept image is counted. A histogram of
// an image that a newer one (or a null image) replaced is not drawn, so the panel always ends with
// the newest image's picture.
//
// Made once by the paint editor facade, its QObject child; the thread is its own (stopped and
// waited for when the tool goes). The labels belong to their hosts. GUI thread only.

#include "filters/histogram.h"
#include "base/tool.h"

#include <QImage>
#include <QList>
#include <QPointer>

class QLabel;

class HistogramTool : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{810da19a-edda-48f7-8124-98ab92913c52}");

    explicit HistogramTool(QObject *parent = nullptr);
    ~HistogramTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // 1: a new empty label, filled when the next histogram arrives.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }

    QAction *panelAction() const { return m_action; }
    // The picture last drawn (null before the first histogram).
    QImage picture() const { return m_picture; }
    Histogram histogram() const { return m_histogram; }

public slots:
    void onCanvasImageChanged(QImage image);
    void histogramUpdated(Histogram histogram);

private slots:
    void onThreadFinished();

private:
    void startBuild();

    QList<QPointer<QLabel>> m_labels;
    QImage m_image;
    Histogram m_histogram;
    QImage m_picture;
    HistogramThread *m_thread;
    // A count was started and its thread has not reported its end yet.
    bool m_busy = false;
    // The running count is of an image that a newer one replaced.
    bool m_stale = false;
    // The kept image waits for the running count to end.
    bool m_waiting = false;
    QAction *m_action;
    ActionList m_actions;
};
