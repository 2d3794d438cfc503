/*
 * Fills in the exception's code and message; a thrower giving no code looks the same as one
 * passing 0.
 */
#include "ltu_exception.h"

namespace VAZevir {

LTException::LTException()
    : m_code(0)
{ }

LTException::LTException(const QString &message)
    : m_code(0)
    , m_message(message)
{ }

LTException::LTException(int code, const QString &message)
    : m_code(code)
    , m_message(message)
{ }

} // namespace VAZevir
