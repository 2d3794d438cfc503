/*
 * Shows a centred notice and refuses text lines synchronously: processIncrementalLanguage calls
 * back into the pane before it returns, so the pane must be ready for the answer while still
 * calling.
 */
#include "ovwordstageedit.h"

#include "ovscenerender.h"

#include <QLabel>
#include <QVBoxLayout>

OVWordstageEdit::OVWordstageEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The text-to-scene editor is not there yet."), this), 0, Qt::AlignCenter);
}

void OVWordstageEdit::processIncrementalLanguage(OVSceneRender *pane, QString &text)
{
    (void)text;
    if (pane)
        pane->incrementalTextProcessingFinished(
            QStringList {tr("Text-to-scene is not there yet: the line was not applied.")});
}
