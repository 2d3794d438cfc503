/*
 * Erases by taking the stroke image's alpha out of the top target of the paint chain and
 * committing the result for the stroke's rectangle. The option panel and the tool button are
 * attached to the same brush models, so both work on one set of values. The checkable action
 * starts activation, and onActivate and onDeactivate keep its check mark in step.
 */
#include "erasertool.h"

#include "brushoption.h"
#include "brushsettings.h"
#include "ltui_styleconfig.h"
#include "paintchain.h"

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
    m_settings->setModel(&sizeModel(), SizeRole);
    m_settings->setModel(&falloffModel(), FalloffRole);
    m_settings->setModel(&offsetModel(), OffsetRole);
    m_settings->setModel(&opacityModel(), OpacityRole);
    m_settings->setModel(&falloffShapeModel(), FalloffShapeRole);
    m_settings->setModel(&colourStopsModel(), FalloffProfileRole);

    m_button->setText(toolName());
    m_button->setIcon(toolIcon().toImage());
    m_button->setModel(&sizeModel(), SizeRole);
    m_button->setModel(&opacityModel(), OpacityRole);
    m_button->setModel(&falloffModel(), FalloffRole);
    m_button->setModel(&falloffShapeModel(), FalloffShapeRole);
    m_button->setModel(&colourStopsModel(), FalloffProfileRole);

    const QString tip = QStringLiteral("Eraser (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    m_action = new QAction(QIcon(toolIcon()), toolName(), this);
    m_action->setToolTip(tr(tip.toLatin1().constData()));
    m_action->setStatusTip(tr(tip.toLatin1().constData()));
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_action));
}

EraserTool::~EraserTool()
{
    // The button was created without a parent, so it is deleted here.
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
    // places is a bit mask: 12 asks for both the option widget (8) and the button (4). The base
    // class's widgets come last.
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8)
        widgets.append(qMakePair(8u, m_settings->makeWidget()));
    if ((places & 4) && m_button)
        widgets.append(qMakePair(4u, static_cast<QWidget *>(m_button.data())));
    widgets.append(BaseBrushTool::toolWidgets(places));
    return widgets;
}

void EraserTool::onActivate()
{
    // setChecked does not emit triggered, so this cannot start activate again.
    m_action->setChecked(true);
}

void EraserTool::onDeactivate()
{
    BaseBrushTool::onDeactivate();
    m_action->setChecked(false);
}

void EraserTool::submit(const QRect &rect, const QImage &image, PaintChain *chain)
{
    if (!chain || rect.isEmpty())
        return;
    QImage target = chain->topTarget().copy(rect);
    if (target.isNull())
        return;
    {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // The copy starts at (0, 0) while rect is in the target's coordinates, so a stroke at
        // (100, 40) is shifted back by that much. With DestinationOut, opacity 50 and a fully
        // opaque stroke pixel leave about half of the target's pixel.
        painter.setTransform(QTransform::fromTranslate(-rect.left(), -rect.top()));
        painter.setOpacity(intOpacity() / 100.0);
        painter.drawImage(rect, image);
    }
    chain->commit(target, rect);
    chain->updateChain();
}
