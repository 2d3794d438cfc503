#pragma once

// One form field of a web request: its value as bytes and its content type. A plain value type.

#include <QByteArray>
#include <QString>

// The value of one form field. "text/plain" fields are text; any other content type makes the
// field a file part in a multipart body (its bytes pass unchanged) and is percent-encoded byte
// for byte in a form body.
class ApiParam
{
public:
    ApiParam();
    ApiParam(const char *text);
    ApiParam(const QString &text);
    ApiParam(const QByteArray &bytes);
    ApiParam(int number);

    const QByteArray &data() const { return m_data; }
    const QString &contentType() const { return m_contentType; }
    void setContentType(const QString &contentType) { m_contentType = contentType; }
    // True for the content type "text/plain", which every constructor sets.
    bool isText() const;

private:
    QByteArray m_data;
    QString m_contentType;
};
