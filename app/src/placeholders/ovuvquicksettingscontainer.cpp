/*
 * Shows a single line of text, whatever tools are set.
 */
#include "ovuvquicksettingscontainer.h"

#include <QHBoxLayout>
#include <QLabel>

OVUvQuickSettingsContainer::OVUvQuickSettingsContainer(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // Without this the style's default margins would pad the bar.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Paint quick settings are not available yet."), this));
}
