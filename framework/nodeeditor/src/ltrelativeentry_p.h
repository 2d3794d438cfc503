#pragma once

#include <QString>

// The shared reading of a relative entry of the number validators: ":*", ":+" and ":-" name an
// operation on the current value, a lone ":" names none; the rest of the text is the operand.
namespace LTRelativeEntry {

enum class Operation { None, Multiply, Add, Subtract };

struct Entry
{
    Operation operation = Operation::None;
    QString operand;
};

// The operand text that the typing check hands to the base validator: a leading ":" and then
// one of "*", "+", "-" removed.
inline QString typedOperand(const QString &input)
{
    QString operand = input;
    if (!operand.startsWith(QLatin1Char(':')))
        return operand;
    operand.remove(0, 1);
    if (operand.startsWith(QLatin1Char('*')) || operand.startsWith(QLatin1Char('+'))
        || operand.startsWith(QLatin1Char('-')))
        operand.remove(0, 1);
    return operand;
}

// The operation and operand of finished text. A colon directly before a number (":5") names no
// operation, and the number after it is the operand.
inline Entry parse(const QString &text)
{
    Entry entry;
    if (text.startsWith(QLatin1String(":*")))
        entry.operation = Operation::Multiply;
    else if (text.startsWith(QLatin1String(":+")))
        entry.operation = Operation::Add;
    else if (text.startsWith(QLatin1String(":-")))
        entry.operation = Operation::Subtract;
    if (entry.operation != Operation::None)
        entry.operand = text.mid(2);
    else if (text.startsWith(QLatin1Char(':')))
        entry.operand = text.mid(1);
    else
        entry.operand = text;
    return entry;
}

} // namespace LTRelativeEntry
