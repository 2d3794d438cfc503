#include "options/coloroption.h"

#include "khv_checkedstream.h"
#include "ltui_colorfield.h"

#include <QDataStream>

ColorOption::ColorOption(const QString &name, QObject *parent)
    : Option(name, parent)
{ }

void ColorOption::setColor(const QColor &color)
{
    m_color = color;
    const QList<QPointer<LTColorField>> fields = m_colorFields;
    for (const QPointer<LTColorField> &field : fields) {
        if (field)
            field->setColor(color);
    }
}

QWidget *ColorOption::makeWidget()
{
    auto *field = new LTColorField;
    m_colorFields.append(field);
    field->setColor(m_color);
    connect(field, &LTColorField::colorChanged, this, &ColorOption::changed);
    connect(field, &LTColorField::colorChanged, this, &ColorOption::sycnhronizeWidgets);
    registerCreatedWidget(field);
    return field;
}

void ColorOption::sycnhronizeWidgets(QColor color)
{
    m_color = color;
    for (const QPointer<LTColorField> &field : qAsConst(m_colorFields)) {
        if (!field)
            continue;
        const bool wasBlocked = field->blockSignals(true);
        field->setColor(color);
        field->blockSignals(wasBlocked);
    }
}

void ColorOption::serialize(QDataStream *stream) const
{
    *stream << m_color;
}

void ColorOption::deserialize(QDataStream *stream)
{
    // Checked: Qt's own reader would keep a colour model it does not know, which is not even safe
    // to copy. A damaged or short state leaves the colour as it is.
    kh_vector::CheckedStream in(*stream);
    QColor color;
    if (!kh_vector::readColor(in, color))
        return;
    setColor(color);
}
