#pragma once

// The base of tools that are visible-size paint targets and follow the view's geometry: a tool
// (name, icon, uuid and set-up left to the tool) whose input is a null image and null rectangle,
// which queues what it receives as any paint target does and ignores zoom and size reports.
// Made without a parent; its owner deletes it. GUI thread only.

#include "base/painttarget.h"
#include "base/tool.h"
#include "base/toolroles.h"

class VisibleAreaVisualisationFilter : public Tool,
                                       public PaintTarget,
                                       public ViewportGeometryListener
{
    Q_OBJECT

public:
    // The parent is not used: the tool is made without one.
    explicit VisibleAreaVisualisationFilter(QObject *parent = nullptr);

    QImage input() override;
    QRect inputRect() const override;
    void scaleChanged(int scale) override;
    void sizeChanged(const QSize &size) override;
};
