/*
 * Builds a checkable QAction from one tool descriptor, taking its icon from the style and leaving
 * ownership to the parent passed in.
 */
#include "qactionfactory.h"

#include "lton_descriptors.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

QAction *QActionFactory::create(const LTOVNodes::ToolDescriptor *descriptor, QObject *parent)
{
    if (!descriptor)
        return nullptr;
    auto *action = new QAction(descriptor->name, parent);
    QPixmap icon = LTStyleValue<QPixmap>(descriptor->icon);
    if (icon.isNull())
        icon = LTStyleValue<QPixmap>(QStringLiteral("previewpic"));
    action->setIcon(QIcon(icon));
    action->setCheckable(true);
    action->setToolTip(descriptor->name);
    // The uuid is stored as text, so code reading data() gets a QString, not a QUuid.
    action->setData(descriptor->uuid.toString());
    return action;
}
