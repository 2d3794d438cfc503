#pragma once

#include <QIntValidator>

// The validator of integer line edits in the parameter panels. Besides a plain number it lets
// through a relative entry on the value the parameter holds: ":+n" adds n, ":-n" subtracts n,
// ":*n" multiplies by n and ":n" stands for n itself. While the user types, the operand alone is
// checked against the range; perform() computes the value of finished text. Owned by its parent
// object, normally the line edit it serves (a Qt object, so that the line edit's validator can be
// cast back to it).
class LTIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    LTIntValidator(int bottom, int top, QObject *parent = nullptr);

    // The typing check of the operand (the input itself is never changed): a leading ":" and
    // then one of "*", "+", "-" are set aside; without the colon a sign stays part of the number.
    // A lone ":" or a colon and an operator are intermediate.
    State validate(QString &input, int &pos) const override;

    // The new value for the finished text given the current value. Text that does not read as a
    // number counts as 0. The result is not limited to the validator's range (the parameter
    // refuses what lies outside its own); it is computed in 64 bits and clamped to int's range so
    // that a large product or sum never overflows.
    int perform(int value, QString text) const;
};
