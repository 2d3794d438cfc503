#include "ltui_colorfield.h"

#include "ltui_styleconfig.h"

#include <QColorDialog>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

// The modal toolkit colour dialog, created on the stack as a child of the field and destroyed
// before the press handler returns.
bool runColorDialog(const QColor &initial, QWidget *parent, QColor *chosen)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.currentColor();
    return true;
}

LTColorFieldDialogFunction &dialogFunction()
{
    static LTColorFieldDialogFunction function = runColorDialog;
    return function;
}

}

void setColorFieldDialogFunction(const LTColorFieldDialogFunction &function)
{
    dialogFunction() = function ? function : LTColorFieldDialogFunction(runColorDialog);
}

LTColorFieldDialogFunction colorFieldDialogFunction()
{
    return dialogFunction();
}

LTColorField::LTColorField(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

LTColorField::~LTColorField() = default;

QColor LTColorField::color() const
{
    return m_color;
}

void LTColorField::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

QSize LTColorField::sizeHint() const
{
    return LTStyleConfig::instance()->value<QSize>(QStringLiteral("LTColorField.sizeHint"));
}

void LTColorField::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Copied so that a dialog function replaced while the dialog runs cannot pull the running
    // one from under this call.
    const LTColorFieldDialogFunction function = dialogFunction();
    QColor chosen;
    if (function(m_color, this, &chosen))
        setColor(chosen);
    event->accept();
}

void LTColorField::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    update();
}

void LTColorField::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    update();
}

void LTColorField::paintEvent(QPaintEvent *)
{
    const LTStyleConfig *skin = LTStyleConfig::instance();
    const QRect r = rect();
    QPainter painter(this);

    // The dialog has the keyboard focus while it is open; it is the field's child, so the field
    // still shows that it is being edited.
    const bool focused = hasFocus() || findChild<QColorDialog *>() != nullptr;
    if (focused) {
        painter.setPen(skin->value<QPen>(QStringLiteral("LTColorField.colorHasFocus")));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QString frameKey = isEnabled() ? QStringLiteral("LTColorField.colorEnabled")
                                         : QStringLiteral("LTColorField.colorDisabled");
    painter.setPen(skin->value<QPen>(frameKey));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.fillRect(r.adjusted(3, 3, -3, -3), m_color);
}
