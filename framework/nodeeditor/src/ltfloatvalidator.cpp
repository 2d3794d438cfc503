#include "ltfloatvalidator.h"

#include "ltrelativeentry_p.h"

#include <algorithm>

LTFloatValidator::LTFloatValidator(float bottom, float top, int decimals, QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{ }

QValidator::State LTFloatValidator::validate(QString &input, int &pos) const
{
    QString operand = LTRelativeEntry::typedOperand(input);
    int operandPos = std::min(pos, int(operand.size()));
    return QDoubleValidator::validate(operand, operandPos);
}

float LTFloatValidator::perform(float value, QString text) const
{
    const LTRelativeEntry::Entry entry = LTRelativeEntry::parse(text);
    // toFloat gives 0 for text that does not read as a number.
    const float number = entry.operand.toFloat();
    switch (entry.operation) {
    case LTRelativeEntry::Operation::Multiply:
        return value * number;
    case LTRelativeEntry::Operation::Add:
        return value + number;
    case LTRelativeEntry::Operation::Subtract:
        return value - number;
    case LTRelativeEntry::Operation::None:
        break;
    }
    return number;
}
