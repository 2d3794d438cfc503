/*
 * Holds one foreground and one background colour for the paint editor and lets small swatch
 * widgets show and edit them. The tool's pair is the authority; each widget draws from its own
 * copy. A pick in a widget travels by signal to the tool, which stores it and pushes it to the
 * widgets still alive, the sender included. Switching and resetting change the tool's pair first
 * and reach the widgets by the same push, which runs with their signals blocked so that the loop
 * cannot feed itself.
 */
#include "base/toolglobalsettings.h"

#include "base/toolhandler.h"

#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QToolButton>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ToolGlobalSettings", text);
}

const char *const ColoursTip = QT_TRANSLATE_NOOP("ToolGlobalSettings", "Background/Foreground Colors");
const char *const SwitchTip =
    QT_TRANSLATE_NOOP("ToolGlobalSettings", "Switch Background/Foreground Colors");
const char *const ResetTip =
    QT_TRANSLATE_NOOP("ToolGlobalSettings", "Reset Background/Foreground Colors");

} // namespace

// The colours widget.

ToolGlobalSettingsUi::ToolGlobalSettingsUi(QWidget *parent)
    : QWidget(parent)
{
    // A skin without the size leaves the widget's size free (a missing value is invalid).
    const QSize size = LTStyleValue<QSize>(QStringLiteral("global_settings.size"));
    if (size.isValid())
        setFixedSize(size);
    // Without tracking, move events come only while a button is held, and the switch icon would
    // not light up under a free pointer.
    setMouseTracking(true);
}

// The signal leaves before the member is assigned, so a receiver should use its argument, not
// foregroundColor(). QColor compares the colour model too: the same red given as HSV and as RGB
// counts as a change.
void ToolGlobalSettingsUi::setForegroundColor(const QColor &colour)
{
    if (colour != m_foreground) {
        emit foregroundColorChanged(colour);
        m_foreground = colour;
    }
    update();
}

void ToolGlobalSettingsUi::setBackgroundColor(const QColor &colour)
{
    if (colour != m_background) {
        emit backgroundColorChanged(colour);
        m_background = colour;
    }
    update();
}

// Touches this widget's copy only: with no signal sent, the tool's colours stay as they are, and a
// later push from the tool overwrites what is set here.
void ToolGlobalSettingsUi::resetColors()
{
    m_foreground = Qt::black;
    m_background = Qt::white;
    update();
}

void ToolGlobalSettingsUi::setColor(QColor &colour)
{
    QColorDialog dialog(colour, this);
    dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted)
        colour = dialog.currentColor();
}

void ToolGlobalSettingsUi::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint position = event->pos();
    // The foreground is tested first to match the paint order. The swatches share x 14 to 18 and y
    // 7 to 16, so a click at (16, 10) lies in both and edits the foreground, the one seen there.
    if (m_foregroundRect.contains(position)) {
        setColor(m_foreground);
        emit foregroundColorChanged(m_foreground);
    } else if (m_backgroundRect.contains(position)) {
        setColor(m_background);
        emit backgroundColorChanged(m_background);
    } else if (m_switchRect.contains(position)) {
        emit switchColors();
    }
    update();
}

void ToolGlobalSettingsUi::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->pos();
    const bool hovered = m_switchRect.contains(position);
    if (hovered != m_switchHovered) {
        m_switchHovered = hovered;
        update(m_switchRect);
    }
    QString tip;
    if (m_foregroundRect.contains(position) || m_backgroundRect.contains(position))
        tip = translated(ColoursTip);
    else if (hovered)
        tip = translated(SwitchTip);
    if (!tip.isEmpty()) {
        setToolTip(tip);
        setStatusTip(tip);
        // Qt sends a widget's status tip when the pointer enters it, so a move from a swatch to
        // the switch icon inside the same widget has to be announced by hand.
        changeStatusTip(tip);
    }
}

void ToolGlobalSettingsUi::leaveEvent(QEvent *event)
{
    if (m_switchHovered) {
        m_switchHovered = false;
        update(m_switchRect);
    }
    QWidget::leaveEvent(event);
}

void ToolGlobalSettingsUi::changeStatusTip(const QString &tip)
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    QStatusTipEvent event(tip);
    QApplication::instance()->notify(window, &event);
}

QImage ToolGlobalSettingsUi::swatchImage(const QColor &colour, const QSize &size)
{
    QImage button = LTStyleValue<QImage>(QStringLiteral("global_settings_color_button"));
    if (button.isNull() || size.isEmpty())
        return QImage();
    button = button.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Saves the button's own alpha before the fill below covers it; the same image later becomes
    // the black base.
    QImage shape = button.copy();
    {
        // The colour cut to the button's alpha.
        QPainter painter(&button);
        painter.fillRect(button.rect(), colour);
        // DestinationIn keeps what is already painted and scales it by the alpha of the image
        // drawn next, so the fill stays in full only where the button is opaque. Under pure red, a
        // pixel of alpha 128 ends as about (128, 0, 0) once laid over black.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPoint(0, 0), shape);
    }
    {
        // Over black.
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(shape.rect(), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), button);
    }
    return shape.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void ToolGlobalSettingsUi::drawColorRect(QPainter *painter, const QRect &rect, const QColor &colour)
{
    const QImage swatch = swatchImage(colour, rect.size());
    if (!swatch.isNull())
        painter->drawImage(rect, swatch);
}

void ToolGlobalSettingsUi::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawColorRect(&painter, m_backgroundRect, m_background);
    drawColorRect(&painter, m_foregroundRect, m_foreground);
    const QPixmap icon = LTStyleValue<QPixmap>(QStringLiteral("global_settings_color_switch"));
    if (!icon.isNull()) {
        painter.drawPixmap(m_switchRect.topLeft(),
            icon.scaled(m_switchRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    if (m_switchHovered) {
        const QPixmap over =
            LTStyleValue<QPixmap>(QStringLiteral("global_settings_color_switch_over"));
        if (!over.isNull()) {
            painter.drawPixmap(m_switchRect.topLeft(),
                over.scaled(m_switchRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
}

// The tool.

const QString ToolGlobalSettings::UUID = QStringLiteral("{7d77cb38-d785-434c-9c84-d9d700b557ed}");
const QKeySequence ToolGlobalSettings::SHORTCUT_SWITCH_COLORS = QKeySequence(Qt::Key_X);

ToolGlobalSettings::ToolGlobalSettings(QObject *parent)
    : Tool(parent)
    , m_switchAction(new QAction(toolIcon(), toolName(), this))
{
    m_switchAction->setShortcut(SHORTCUT_SWITCH_COLORS);
    connect(m_switchAction, &QAction::triggered, this, &ToolGlobalSettings::onSwitchColors);
}

QString ToolGlobalSettings::toolName() const
{
    return QStringLiteral("Foreground/Background Colors");
}

QPixmap ToolGlobalSettings::toolIcon() const
{
    return QPixmap();
}

QWidget *ToolGlobalSettings::toolSettings()
{
    return nullptr;
}

QString ToolGlobalSettings::uuid() const
{
    return UUID;
}

void ToolGlobalSettings::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->noActivation(uuid());
}

ActionList ToolGlobalSettings::toolActions()
{
    ActionList actions;
    // Stands in place of the base's 0x1 entry, so no action that would activate this tool is
    // offered. Each call returns the same action, which the tool owns.
    actions.append(qMakePair(2048u, m_switchAction));
    return actions;
}

QList<QPair<unsigned int, QWidget *>> ToolGlobalSettings::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    // Only bit 2 counts: 18 & 2 is 2 and builds a new set, while 16 & 2 is 0 and returns an empty
    // list.
    if (!(places & 2))
        return widgets;
    auto *colours = new ToolGlobalSettingsUi();
    colours->setToolTip(translated(ColoursTip));
    colours->setStatusTip(translated(ColoursTip));
    // A new widget shows the current colours at once (nothing echoes back while blocked).
    {
        const QSignalBlocker blocker(colours);
        colours->setForegroundColor(m_foreground);
        colours->setBackgroundColor(m_background);
    }
    connect(colours, &ToolGlobalSettingsUi::foregroundColorChanged, this,
        &ToolGlobalSettings::onForegroundColorChanged);
    connect(colours, &ToolGlobalSettingsUi::backgroundColorChanged, this,
        &ToolGlobalSettings::onBackgroundColorChanged);
    connect(colours, &ToolGlobalSettingsUi::switchColors, this, &ToolGlobalSettings::onSwitchColors);
    // Held weakly because the host owns the widget and may delete it; the entry then reads null
    // and pushColours skips it.
    m_colourWidgets.append(colours);

    auto *reset = new QToolButton();
    reset->setIcon(LTStyleValue<QPixmap>(QStringLiteral("mono_icon")));
    reset->setIconSize(QSize(25, 25));
    reset->setFixedSize(25, 25);
    // Replaces the height taken from the skin and equals that of the reset button; the lower
    // swatch ends at 7 + 15 = 22, so it still fits.
    colours->setFixedHeight(25);
    m_resetButtons.append(reset);
    connect(reset, &QToolButton::clicked, this, &ToolGlobalSettings::onResetColors);
    reset->setToolTip(translated(ResetTip));
    reset->setStatusTip(translated(ResetTip));

    widgets.append(qMakePair(18u, static_cast<QWidget *>(colours)));
    widgets.append(qMakePair(18u, static_cast<QWidget *>(nullptr)));
    widgets.append(qMakePair(18u, static_cast<QWidget *>(reset)));
    return widgets;
}

void ToolGlobalSettings::pushColours(bool foreground, bool background)
{
    for (const QPointer<ToolGlobalSettingsUi> &widget : qAsConst(m_colourWidgets)) {
        if (!widget)
            continue;
        // The setters emit before they store. Unblocked, the signal would come back through
        // setColorPen or setColorBrush to this method, find the widget still holding its old
        // colour and emit again without end.
        const QSignalBlocker blocker(widget.data());
        if (foreground)
            widget->setForegroundColor(m_foreground);
        if (background)
            widget->setBackgroundColor(m_background);
    }
}

void ToolGlobalSettings::setColorPen(const QColor &colour)
{
    m_foreground = colour;
    pushColours(true, false);
}

void ToolGlobalSettings::setColorBrush(const QColor &colour)
{
    m_background = colour;
    pushColours(false, true);
}

void ToolGlobalSettings::onForegroundColorChanged(QColor colour)
{
    setColorPen(colour);
}

void ToolGlobalSettings::onBackgroundColorChanged(QColor colour)
{
    setColorBrush(colour);
}

void ToolGlobalSettings::onResetColors()
{
    m_foreground = Qt::black;
    m_background = Qt::white;
    pushColours(true, true);
}

// Reached from the X action and from a click on a widget's switch icon. Red over white becomes
// white over red here first, so the result does not depend on which widget asked.
void ToolGlobalSettings::onSwitchColors()
{
    std::swap(m_foreground, m_background);
    pushColours(true, true);
}
