#pragma once

#include <QDoubleValidator>

// The validator of float line edits in the parameter panels and the template editors: as
// LTIntValidator, for floats with a number of decimals. ":+x", ":-x", ":*x" add, subtract and
// multiply by x on the value the parameter holds, ":x" stands for x itself. Owned by its parent
// object, normally the line edit it serves.
class LTFloatValidator : public QDoubleValidator
{
    Q_OBJECT
public:
    LTFloatValidator(float bottom, float top, int decimals, QObject *parent = nullptr);

    // The typing check of the operand; see LTIntValidator::validate.
    State validate(QString &input, int &pos) const override;

    // The new value for the finished text given the current value; text that does not read as a
    // number counts as 0. Not limited to the validator's range.
    float perform(float value, QString text) const;
};
