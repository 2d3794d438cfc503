/*
 * Keeps a pen's width, style and cap in step between the sub-options' boxes and a bound model. A
 * choice in a box reaches its slot, which compares it with the stored pen, changes the pen and
 * announces it; initialize ties that announcement to the model. A push from the model comes the
 * opposite way through updateItem and ends at those same comparisons. The join chooser stands
 * apart and writes to no model.
 */
#include "options/lineoptions.h"

#include <QObject>

const QString LineStyleOption::WIDTH_NAME = QObject::tr("Width");
const QString LineStyleOption::STYLE_NAME = QObject::tr("Style");
const QString LineStyleOption::CAP_STYLE_NAME = QObject::tr("Cap Style");

// --- LineStyleOption ---

LineStyleOption::LineStyleOption(const QString &name, QObject *parent)
    : Option(name, parent)
{
    makeSuboptions();
}

LineStyleOption::LineStyleOption(Option::Layout layout, const QString &name, QObject *parent)
    : Option(layout, name, parent)
{
    makeSuboptions();
}

void LineStyleOption::makeSuboptions()
{
    // Made during construction, so the accessors return objects even before initialize, which adds
    // the boxes' rows and the width's range.
    m_width = new IntOption(1, WIDTH_NAME, this);
    m_style = new ComboBoxOption(STYLE_NAME, this);
    m_capStyle = new ComboBoxOption(CAP_STYLE_NAME, this);
}

void LineStyleOption::initialize(int parts)
{
    m_styleNames.insert(Qt::SolidLine, tr("Solid"));
    m_styleNames.insert(Qt::DashLine, tr("Dash"));
    m_styleNames.insert(Qt::DotLine, tr("Dot"));
    m_capNames.insert(Qt::SquareCap, tr("Square"));
    m_capNames.insert(Qt::RoundCap, tr("Round"));

    m_width->setMinimum(1);
    m_width->setMaximum(100);
    m_width->setValue(1);

    // The maps list their names in the order of the keys' values.
    for (const QString &styleName : qAsConst(m_styleNames))
        m_style->addValue(styleName, QVariant(), false);
    for (const QString &capName : qAsConst(m_capNames))
        m_capStyle->addValue(capName, QVariant(), false);
    // A default QPen is solid with a square cap, so Solid and Square are selected here. The slots
    // are connected only afterwards, so this first filling announces no change.
    updateView();

    // For parts = 5 (Width | CapStyle) the style test gives 5 & 2 = 0: that box still follows the
    // pen, but it is not added and its changes reach no slot.
    if (parts & Width) {
        addSuboption(m_width);
        connect(m_width, &IntOption::changed, this, &LineStyleOption::onWidthChanged);
    }
    if (parts & Style) {
        addSuboption(m_style);
        connect(m_style, qOverload<QString>(&ComboBoxOption::valueChanged), this,
            &LineStyleOption::onStyleChanged);
    }
    if (parts & CapStyle) {
        addSuboption(m_capStyle);
        connect(m_capStyle, qOverload<QString>(&ComboBoxOption::valueChanged), this,
            &LineStyleOption::onCapStyleChanged);
    }
    connect(this, &LineStyleOption::changed, this, &LineStyleOption::modelItemChanged);
}

void LineStyleOption::updateView()
{
    const auto styleName = m_styleNames.constFind(m_pen.style());
    if (styleName != m_styleNames.constEnd())
        m_style->setCurrentValue(*styleName);
    const auto capName = m_capNames.constFind(m_pen.capStyle());
    if (capName != m_capNames.constEnd())
        m_capStyle->setCurrentValue(*capName);
}

void LineStyleOption::updateItem(const QPen &pen)
{
    m_pen = pen;
    m_width->setValue(pen.width());
    // A style or cap without a name selects nothing (the text is found in no row).
    m_style->setCurrentValue(m_styleNames.value(pen.style()));
    m_capStyle->setCurrentValue(m_capNames.value(pen.capStyle()));
}

void LineStyleOption::modelItemChanged(QPen pen)
{
    setModelValue(pen);
}

void LineStyleOption::onWidthChanged(int width)
{
    // Stops the echo of updateItem: after a pen of width 4 is pushed, an answer of 4 equals the
    // stored pen and ends here.
    if (width == m_pen.width())
        return;
    m_pen.setWidth(width);
    emit changed(m_pen);
}

void LineStyleOption::onStyleChanged(QString styleName)
{
    // The reverse lookup falls back to the pen's own style, so an unknown name ends at the test
    // below. With a dashed pen, "Dot" gives Qt::DotLine, while an unknown text gives Qt::DashLine
    // again.
    const Qt::PenStyle style = m_styleNames.key(styleName, m_pen.style());
    if (style == m_pen.style())
        return;
    m_pen.setStyle(style);
    emit changed(m_pen);
    // Reads the stored pen afresh, since a listener may have replaced it during the signal.
    updateView();
}

void LineStyleOption::onCapStyleChanged(QString styleName)
{
    const Qt::PenCapStyle cap = m_capNames.key(styleName, m_pen.capStyle());
    if (cap == m_pen.capStyle())
        return;
    m_pen.setCapStyle(cap);
    emit changed(m_pen);
    updateView();
}

// --- LineJoinOption ---

LineJoinOption::LineJoinOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_join(new ComboBoxOption(tr("Join"), this))
{
    m_joinNames.insert(Qt::MiterJoin, tr("Miter"));
    m_joinNames.insert(Qt::BevelJoin, tr("Bevel"));
    m_joinNames.insert(Qt::RoundJoin, tr("Round"));
    for (const QString &joinName : qAsConst(m_joinNames))
        m_join->addValue(joinName, QVariant(), false);
    m_join->setCurrentValue(m_joinNames.value(m_joinStyle));
    addSuboption(m_join);
    connect(m_join, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &LineJoinOption::onStyleChanged);
}

Qt::PenJoinStyle LineJoinOption::joinStyle() const
{
    // Read from the chosen row: a state loaded while no box exists moves the row without any
    // box announcing it.
    return m_joinNames.key(m_join->currentValue(), m_joinStyle);
}

void LineJoinOption::onStyleChanged(QString styleName)
{
    // The last join is the fallback, so an unknown text is answered by selecting that join's row
    // again.
    m_joinStyle = m_joinNames.key(styleName, m_joinStyle);
    m_join->setCurrentValue(m_joinNames.value(m_joinStyle));
}
