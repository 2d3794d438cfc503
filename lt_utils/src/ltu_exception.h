#ifndef LTU_EXCEPTION_H
#define LTU_EXCEPTION_H

#include <QString>

namespace VAZevir {

// The utility library's exception: an integer code and a message, copied by value. The
// application's event dispatch catches it, logs its message and ends the event loop with exit
// code 1, so code that runs inside event handling can end the main loop by throwing one. The
// code's meaning is up to the thrower (0 when none is given).
class LTException
{
public:
    LTException();
    explicit LTException(const QString &message);
    LTException(int code, const QString &message);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    qint32 m_code;
    QString m_message;
};

} // namespace VAZevir

#endif // LTU_EXCEPTION_H
