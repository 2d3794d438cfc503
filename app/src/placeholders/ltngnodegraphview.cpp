/*
 * Builds the view as a single centred label; the layout and label belong to the widget.
 */
#include "ltngnodegraphview.h"

#include <QLabel>
#include <QVBoxLayout>

LTNGNodeGraphView::LTNGNodeGraphView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The node-graph editor is not available yet."), this), 0,
        Qt::AlignCenter);
}
