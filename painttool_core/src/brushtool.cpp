/*
 * Ties the brush's models to two editors, an option object and a tool button, and puts the tool
 * behind a checkable action. The constructor hands both editors the addresses of the same models,
 * so they work on one set of values. onActivate() and onDeactivate() keep the action's check mark
 * and the button's visibility in step with the tool.
 */
#include "brushtool.h"

#include "brushoption.h"
#include "brushsettings.h"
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
    // The offset model goes to the options alone; the button gets the other roles.
    m_settings->setModel(&sizeModel(), SizeRole);
    m_settings->setModel(&falloffModel(), FalloffRole);
    m_settings->setModel(&offsetModel(), OffsetRole);
    m_settings->setModel(&opacityModel(), OpacityRole);
    m_settings->setModel(&falloffShapeModel(), FalloffShapeRole);
    m_settings->setModel(&colourStopsModel(), FalloffProfileRole);

    m_brushShapeModel.setValue(0, nullptr);
    m_angleModel.setValue(0, nullptr);
    m_settings->setModel(&m_angleModel, AngleRole);

    // During construction toolName() and toolIcon() run as defined here, even when the object is
    // of a derived class.
    m_button->setText(toolName());
    m_button->setIcon(toolIcon().toImage());
    m_button->setModel(&sizeModel(), SizeRole);
    m_button->setModel(&opacityModel(), OpacityRole);
    m_button->setModel(&falloffModel(), FalloffRole);
    m_button->setModel(&falloffShapeModel(), FalloffShapeRole);
    m_button->setModel(&colourStopsModel(), FalloffProfileRole);
    m_button->setModel(&m_angleModel, AngleRole);

    m_settings->setModel(&m_brushShapeModel, BrushShapeRole);
    m_button->setModel(&m_brushShapeModel, BrushShapeRole);
    m_button->updateDialog();

    // Gives "Brush (B)". The finished text, shortcut included, is the key tr() looks up, so
    // another shortcut needs another translation entry.
    const QString tip = QStringLiteral("Brush (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    m_action = new QAction(QIcon(toolIcon()), toolName(), this);
    m_action->setToolTip(tr(tip.toLatin1().constData()));
    m_action->setStatusTip(tr(tip.toLatin1().constData()));
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setShortcut(ACTIVATE_SHORTCUT);
    // Connected to triggered, not toggled: the setChecked() calls in onActivate() and
    // onDeactivate() emit only toggled and so do not activate the tool again.
    connect(m_action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_action));
}

BrushTool::~BrushTool()
{
    // The button was made without a parent. Deleting it here, before the members go, means it
    // never outlives the models it points to.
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
    // places is a bit mask: 12 asks for both the option widget (8) and the button (4), which come
    // before the base class's widgets.
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8)
        widgets.append(qMakePair(8u, m_settings->makeWidget()));
    if ((places & 4) && m_button)
        widgets.append(qMakePair(4u, static_cast<QWidget *>(m_button.data())));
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
