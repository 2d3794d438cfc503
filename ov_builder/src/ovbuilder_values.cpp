// The builder's value layer: variables, small expressions over them, length texts in meters and
// the attribute bindings.

#include "ovbuilder.h"

#include "ngparametercontainer.h"

#include "ovnlpunitconverter.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QLocale>

namespace {

// A number written in the C locale as a whole operand; 0 when it is none.
float operandNumber(const QString &operand)
{
    bool ok = false;
    // The whole operand has to be a number: "2.5" reads 2.5, but "2.5 m" fails and yields 0. A
    // unit counts only inside a variable's value, which goes through the unit converter instead.
    const float value = QLocale::c().toFloat(operand, &ok);
    return ok ? value : 0.0f;
}

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*')
        || c == QLatin1Char('/');
}

} // namespace

void OVBuilder::addVariable(const QString &name, const QString &value)
{
    // A value already stored under the name is replaced. The text is kept as given and converted
    // only when a number is needed, so it may carry a unit.
    m_variables.insert(name, value);
}

void OVBuilder::removeVariable(const QString &name)
{
    m_variables.remove(name);
}

void OVBuilder::clearVariables()
{
    m_variables.clear();
}

// A base area name reads the base component, a text without operators is looked up as one variable
// name, and anything else is computed as an expression in meters. An unknown name or a plain
// literal such as "3 m" comes back empty, and the callers rely on that to fall back to another
// source.
QString OVBuilder::getVariableValueString(const QString &text) const
{
    if (m_baseComponent) {
        // The base area names match only as the entire text, and they win over variables of the
        // same name.
        if (text == QLatin1String("baseAreaWidth"))
            return m_baseComponent->getAttributeValueString(QStringLiteral("wide"));
        if (text == QLatin1String("baseAreaDepth"))
            return m_baseComponent->getAttributeValueString(QStringLiteral("deep"));
    }

    // Operands between the operators; every operator starts a new operand (an empty one reads 0).
    QStringList operands;
    QList<QChar> operators;
    QString collected;
    for (const QChar c : text) {
        if (isOperator(c)) {
            const QString operand = collected.simplified();
            // A leading sign works through this zero: "-2" becomes the operands "0" and "2", which
            // gives -2.
            operands.append(operand.isEmpty() ? QStringLiteral("0") : operand);
            operators.append(c);
            collected.clear();
        } else {
            collected.append(c);
        }
    }
    if (operators.isEmpty())
        return m_variables.value(text);
    // When nothing follows the last operator there is no operand for its right side: "5 +" has a
    // single value. The hasRight test below keeps the loop from reading past the end.
    if (!collected.isEmpty())
        operands.append(collected.simplified());

    QList<float> values;
    for (const QString &operand : qAsConst(operands)) {
        const auto variable = m_variables.constFind(operand);
        values.append(variable != m_variables.constEnd() ? getValueFromString(variable.value())
                                                         : operandNumber(operand));
    }

    // Products and quotients first, then sums and differences, each level left to right.
    QList<float> terms;
    // The entry additive[j - 1] is the sign in front of terms[j]. For "2 + 3 * 4" the terms end up
    // as 2 and 12 with one "+", and the sum is 14.
    QList<QChar> additive;
    float product = 0.0f;
    bool productPending = false;
    const int n = operators.size();
    for (int i = 1; i <= n; ++i) {
        const QChar op = operators.at(i - 1);
        const bool hasRight = i < values.size();
        if (op == QLatin1Char('+') || op == QLatin1Char('-')) {
            if (productPending) {
                terms.append(product);
                productPending = false;
            }
            // Later operands are added by the operator on their left; the first has none, so it is
            // added here when the expression starts with a sum or difference.
            if (i == 1)
                terms.append(values.at(0));
            // An operand followed by * or / belongs to the coming product and must not be added by
            // itself. In "2 + 3 * 4" the 3 is held back here and becomes the left factor on the
            // next pass.
            const bool nextIsProduct = i < n
                && (operators.at(i) == QLatin1Char('*') || operators.at(i) == QLatin1Char('/'));
            if (hasRight && !nextIsProduct)
                terms.append(values.at(i));
            additive.append(op);
        } else if (hasRight) {
            // A pending product continues the chain from the left: "12 / 3 * 2" gives 4 and then
            // 8.
            const float left = productPending ? product : values.at(i - 1);
            product = op == QLatin1Char('*') ? left * values.at(i) : left / values.at(i);
            productPending = true;
        }
    }
    if (productPending)
        terms.append(product);

    float sum = terms.isEmpty() ? 0.0f : terms.at(0);
    for (int j = 1; j < terms.size(); ++j) {
        const QChar op = additive.value(j - 1);
        if (op == QLatin1Char('+'))
            sum += terms.at(j);
        else if (op == QLatin1Char('-'))
            sum -= terms.at(j);
    }
    // The explicit unit keeps a later conversion from applying the builder's default unit. Six
    // significant digits remain, so 1.234567 is returned as "1.23457 meter".
    return QStringLiteral("%1 meter").arg(QLocale::c().toString(sum, 'g', 6));
}

float OVBuilder::getValueFromString(const QString &text) const
{
    OVNLPUnitConverter converter(m_engine, m_extensions, m_defaultUnit);
    return converter.toUnit(text, QStringLiteral("meter"));
}

float OVBuilder::getValueWithPossibleVariableFromString(const QString &text) const
{
    const QString value = getVariableValueString(text);
    // With an empty result the text itself is read as a length, which is how a literal such as "3
    // m" gets through.
    return getValueFromString(value.isEmpty() ? text : value);
}

QString OVBuilder::getStringFromValue(float value, const QString &unit)
{
    // Three fixed decimals with a decimal point, whatever the user's locale: 2.5 and "meter" give
    // "2.500 meter".
    return QStringLiteral("%1 %2").arg(QLocale::c().toString(value, 'f', 3), unit);
}

// On false, value stays untouched and the callers go on to their other sources, so a binding to an
// unknown variable ends at the attribute's own text.
bool OVBuilder::resolveBinding(OVComponent *component, const QString &name, float &value) const
{
    if (!component || component->bindingType(name) != OVComponent::BindToVariable)
        return false;
    const QString text = getVariableValueString(component->bindingValue(name));
    if (text.isEmpty())
        return false;
    value = getValueFromString(text);
    return true;
}

// A parent binding is followed upwards under the name stored as the binding's value, so the
// parent's attribute may be called differently. The recursion ends at a component without such a
// binding or without a parent; addChild() refuses cycles.
float OVBuilder::getAttributeValue(OVComponent *component, const QString &name) const
{
    if (!component)
        return 0.0f;
    float value = 0.0f;
    if (resolveBinding(component, name, value))
        return value;
    if (component->bindingType(name) == OVComponent::BindToParentAttribute && component->parent())
        return getAttributeValue(component->parent(), component->bindingValue(name));
    return getValueFromString(component->getAttributeValueString(name));
}

// A text match lets the search go on, so the last one in the container decides. A list box returns
// at once with the id of its chosen item, or 0 when nothing is chosen.
float OVBuilder::attributeFromContainer(
    const QString &name, VAZevir::IParameterContainer *container) const
{
    if (!container)
        return 0.0f;
    float value = 0.0f;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (!parameter || parameter->name() != name)
                continue;
            if (parameter->type() == VAZevir::ParamString) {
                if (VAZevir::StringParameter *text = *parameter) {
                    // Attribute texts without a unit are meters, whatever the builder's unit.
                    OVNLPUnitConverter converter(m_engine, m_extensions, QStringLiteral("meter"));
                    value = converter.toUnit(text->value(), QStringLiteral("meter"));
                }
            } else if (parameter->type() == VAZevir::ParamListBox) {
                if (VAZevir::ListParameter *choice = *parameter) {
                    const VAZevir::ListItem *item = choice->value();
                    return item ? float(item->id) : 0.0f;
                }
            }
        }
    }
    return value;
}

// Bindings come from m_currentComponent, unbound values from the passed container. Unlike in
// getAttributeValue(), a text without a unit counts as meters here.
float OVBuilder::getAttributeValueInMeter(
    std::string name, VEDoriro::NGParameterContainer &container)
{
    const QString attribute = QString::fromStdString(name);
    OVComponent *current = m_currentComponent;
    if (current) {
        float value = 0.0f;
        if (resolveBinding(current, attribute, value))
            return value;
        if (current->bindingType(attribute) == OVComponent::BindToParentAttribute
            && current->parent()) {
            OVComponent *parent = current->parent();
            // The recursive call looks up its bindings in m_currentComponent, so the parent takes
            // that place for the duration of the call and the child is put back before returning.
            m_currentComponent = parent;
            auto *wrapper = new VEDoriro::NGParameterContainer(parent->paramContainer());
            value = getAttributeValueInMeter(
                current->bindingValue(attribute).toStdString(), *wrapper);
            wrapper->release();
            m_currentComponent = current;
            return value;
        }
    }
    return attributeFromContainer(attribute, container.parameterContainer());
}

// A variable binding decides the text alone, even when its lookup comes back empty. Otherwise the
// first text parameter of that name is returned, and list boxes are passed over.
std::string OVBuilder::getAttributeValueAsString(
    std::string name, VEDoriro::NGParameterContainer &container)
{
    const QString attribute = QString::fromStdString(name);
    if (m_currentComponent
        && m_currentComponent->bindingType(attribute) == OVComponent::BindToVariable)
        return getVariableValueString(m_currentComponent->bindingValue(attribute)).toStdString();
    VAZevir::IParameterContainer *params = container.parameterContainer();
    if (!params)
        return std::string();
    for (const VAZevir::ParameterList &list : params->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (!parameter || parameter->name() != attribute
                || parameter->type() != VAZevir::ParamString)
                continue;
            if (VAZevir::StringParameter *text = *parameter)
                return text->value().toStdString();
        }
    }
    return std::string();
}
