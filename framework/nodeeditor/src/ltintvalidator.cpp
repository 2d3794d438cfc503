#include "ltintvalidator.h"

#include "ltrelativeentry_p.h"

#include <algorithm>
#include <cstdint>
#include <limits>

LTIntValidator::LTIntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{ }

QValidator::State LTIntValidator::validate(QString &input, int &pos) const
{
    QString operand = LTRelativeEntry::typedOperand(input);
    int operandPos = std::min(pos, int(operand.size()));
    return QIntValidator::validate(operand, operandPos);
}

int LTIntValidator::perform(int value, QString text) const
{
    const LTRelativeEntry::Entry entry = LTRelativeEntry::parse(text);
    bool ok = false;
    const std::int64_t number = entry.operand.toInt(&ok, 10);
    const std::int64_t current = value;
    std::int64_t result = number;
    switch (entry.operation) {
    case LTRelativeEntry::Operation::Multiply:
        result = current * number;
        break;
    case LTRelativeEntry::Operation::Add:
        result = current + number;
        break;
    case LTRelativeEntry::Operation::Subtract:
        result = current - number;
        break;
    case LTRelativeEntry::Operation::None:
        break;
    }
    const std::int64_t lowest = std::numeric_limits<int>::min();
    const std::int64_t highest = std::numeric_limits<int>::max();
    return int(std::clamp(result, lowest, highest));
}
