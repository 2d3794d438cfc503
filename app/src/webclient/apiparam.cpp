#include "apiparam.h"

namespace {
const QString &plainText()
{
    static const QString type = QStringLiteral("text/plain");
    return type;
}
}

ApiParam::ApiParam()
    : m_contentType(plainText())
{ }

ApiParam::ApiParam(const char *text)
    : m_data(text)
    , m_contentType(plainText())
{ }

ApiParam::ApiParam(const QString &text)
    : m_data(text.toUtf8())
    , m_contentType(plainText())
{ }

ApiParam::ApiParam(const QByteArray &bytes)
    : m_data(bytes)
    , m_contentType(plainText())
{ }

ApiParam::ApiParam(int number)
    : m_data(QByteArray::number(number))
    , m_contentType(plainText())
{ }

bool ApiParam::isText() const
{
    return m_contentType == plainText();
}
