/*
 * Erases with the stroke of the common brush engine and changes only its last step: submit()
 * composes the finished stroke image so that it removes coverage. The remaining methods tie the
 * settings, the button and the checkable action to the tool.
 */
#include "brush/erasertool.h"

#include "options/brushoption.h"
#include "options/brushsettings.h"
#include "brush/brushtoolparts.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"

#include <QAction>
#include <QIcon>
#include <QPainter>

const QString EraserTool::UUID = QStringLiteral("{cf99a5e4-b2db-4719-8383-6e9cb516f8ba}");
const QKeySequence EraserTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_E);

EraserTool::EraserTool(QObject *parent)
    : BaseBrushTool(parent)
    , m_settings(new BaseBrushOption(tr("Brush option"), this, true))
    , m_button(new ToolButton(nullptr))
{
    BrushToolParts::bindModels(*this, m_settings);

    BrushToolParts::bindModels(*this, m_button.data());
    keepWidget(m_button.data());

    m_action = BrushToolParts::makeAction(*this, "Eraser", ACTIVATE_SHORTCUT, m_actions);
}

EraserTool::~EraserTool()
{
    // Null when the button was already deleted elsewhere, which makes this a harmless no-op.
    delete m_button.data();
}

QString EraserTool::toolName() const
{
    return tr("Eraser Tool");
}

QPixmap EraserTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("eraser_icon"));
}

QList<QPair<unsigned int, QWidget *>> EraserTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets
        = BrushToolParts::settingsWidgets(places, m_settings, m_button.data());
    widgets.append(BaseBrushTool::toolWidgets(places));
    return widgets;
}

void EraserTool::onActivate()
{
    m_action->setChecked(true);
}

void EraserTool::onDeactivate()
{
    // The engine finishes an open stroke before the action shows the tool as off.
    BaseBrushTool::onDeactivate();
    m_action->setChecked(false);
}

void EraserTool::submit(const QRect &rect, const QImage &image, PaintChain *chain)
{
    // Only the stroke's alpha counts: where it is full and the opacity is one half, a layer alpha
    // of 200 drops to about 100.
    commitComposed(rect, image, chain, QPainter::CompositionMode_DestinationOut);
}
