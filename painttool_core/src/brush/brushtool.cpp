/*
 * Wires the brush tool together and switches its button and action when the tool is activated or
 * deactivated. The constructor ties one set of value models to both the settings object and the
 * settings button, so the two work on the same values. Later code tests the button's guarded
 * pointer, because a host may have destroyed the button by then.
 */
#include "brush/brushtool.h"

#include "options/brushoption.h"
#include "options/brushsettings.h"
#include "brush/brushtoolparts.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QIcon>

const QString BrushTool::UUID = QStringLiteral("{eddc512e-3c01-4sba-9a0f-83f4ad31adbb}");
const QKeySequence BrushTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_B);

BrushTool::BrushTool(QObject *parent)
    : BaseBrushTool(parent)
    , m_settings(new BrushOption(tr("Brush option"), this))
    , m_button(new ToolButton(nullptr))
    , m_brushShapeModel(0)
    , m_angleModel(0)
{
    BrushToolParts::bindModels(*this, m_settings);

    m_brushShapeModel.setValue(0, nullptr);
    m_angleModel.setValue(0, nullptr);
    m_settings->setModel(&m_angleModel, AngleRole);

    // This calls toolName and toolIcon on the tool; during this constructor they resolve to the
    // versions here, even when a derived class is being built.
    BrushToolParts::bindModels(*this, m_button.data());
    keepWidget(m_button.data());
    m_button->setModel(&m_angleModel, AngleRole);

    m_settings->setModel(&m_brushShapeModel, BrushShapeRole);
    m_button->setModel(&m_brushShapeModel, BrushShapeRole);
    m_button->updateDialog();

    m_action = BrushToolParts::makeAction(*this, "Brush", ACTIVATE_SHORTCUT, m_actions);
}

BrushTool::~BrushTool()
{
    // The body runs before the members are destroyed, so the models bound to the button still
    // exist here. If a host has already destroyed the button, the pointer is null and delete does
    // nothing.
    delete m_button.data();
}

QString BrushTool::toolName() const
{
    return tr("Brush Tool");
}

QPixmap BrushTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("brush_icon"));
}

QList<QPair<unsigned int, QWidget *>> BrushTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets
        = BrushToolParts::settingsWidgets(places, m_settings, m_button.data());
    widgets.append(BaseBrushTool::toolWidgets(places));
    return widgets;
}

void BrushTool::onActivate()
{
    m_action->setChecked(true);
    if (m_button)
        m_button->show();
}

void BrushTool::onDeactivate()
{
    BaseBrushTool::onDeactivate();
    m_action->setChecked(false);
    if (m_button)
        m_button->hide();
}

BaseBrushOption *BrushTool::settings()
{
    return m_settings;
}
