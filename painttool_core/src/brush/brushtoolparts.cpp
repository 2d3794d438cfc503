/*
 * Holds set-up code for tools built on the brush engine, as free functions that keep no state of
 * their own. BrushTool calls both bindModels overloads and makeAction while it is constructed, and
 * settingsWidgets whenever a host asks for its widgets.
 */
#include "brush/brushtoolparts.h"

#include "options/brushoption.h"

#include <QAction>
#include <QIcon>

namespace BrushToolParts {

void bindModels(BaseBrushTool &tool, BaseBrushOption *settings)
{
    settings->setModel(&tool.sizeModel(), SizeRole);
    settings->setModel(&tool.falloffModel(), FalloffRole);
    settings->setModel(&tool.offsetModel(), OffsetRole);
    settings->setModel(&tool.opacityModel(), OpacityRole);
    settings->setModel(&tool.falloffShapeModel(), FalloffShapeRole);
    settings->setModel(&tool.colourStopsModel(), FalloffProfileRole);
}

void bindModels(BaseBrushTool &tool, ToolButton *button)
{
    button->setText(tool.toolName());
    button->setIcon(tool.toolIcon().toImage());
    button->setModel(&tool.sizeModel(), SizeRole);
    button->setModel(&tool.opacityModel(), OpacityRole);
    button->setModel(&tool.falloffModel(), FalloffRole);
    button->setModel(&tool.falloffShapeModel(), FalloffShapeRole);
    button->setModel(&tool.colourStopsModel(), FalloffProfileRole);
}

QAction *makeAction(
    BaseBrushTool &tool, const char *word, const QKeySequence &shortcut, ActionList &actions)
{
    // The tip is also the key for the translation lookup, and portable text keeps that key the
    // same on each platform: the word Brush with Key_B gives "Brush (B)".
    const QString tip = QString::fromLatin1(word) + QStringLiteral(" (")
        + shortcut.toString(QKeySequence::PortableText) + QStringLiteral(")");
    const QByteArray source = tip.toLatin1();
    auto *action = new QAction(QIcon(tool.toolIcon()), tool.toolName(), &tool);
    action->setToolTip(tool.metaObject()->tr(source.constData(), nullptr));
    action->setStatusTip(tool.metaObject()->tr(source.constData(), nullptr));
    action->setCheckable(true);
    action->setChecked(false);
    action->setShortcut(shortcut);
    // The signal comes from a trigger and not from setChecked, so a tool can check its action on
    // activation without starting another activation.
    QObject::connect(action, &QAction::triggered, &tool, &Tool::activate);
    actions.append(qMakePair(1u, action));
    return action;
}

QList<QPair<unsigned int, QWidget *>> settingsWidgets(
    int places, BaseBrushOption *settings, ToolButton *button)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    // With places 12 the panel comes first and the button second; with places 4 and a null button
    // the list is empty.
    if (places & 8)
        widgets.append(qMakePair(8u, settings->makeWidget()));
    if ((places & 4) && button)
        widgets.append(qMakePair(4u, static_cast<QWidget *>(button)));
    return widgets;
}

} // namespace BrushToolParts
