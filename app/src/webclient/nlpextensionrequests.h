#pragma once

// The language-extension requests of the web service. The record downloads share a base that
// reads the record "nlp_extension" (its "id" and "user_id" as text, unlike the template records);
// the XML download and the upload stand on the request base directly, and the upload is sent
// url-encoded, not as multipart data; the search uses the record search base. Each class is owned
// by its caller and used on the interface thread only.

#include "recordrequests.h"

class AbstractNLPDownloadMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit AbstractNLPDownloadMethod(QObject *parent = nullptr);

    // True when the reply's "nlp_extension" is present and not null.
    bool isSuccess() const;
    QString name() const;
    QDateTime createdAt() const;
    QString uuid() const;
    QString id() const;
    QString userId() const;
    QString version() const;
    QString supportedLanguage() const;
    QString nlpType() const;

protected:
    QVariant record(const char *key) const;
};

class GetFirstNLPExtensionMethod : public AbstractNLPDownloadMethod
{
    Q_OBJECT

public:
    explicit GetFirstNLPExtensionMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class GetNextNLPExtensionMethod : public AbstractNLPDownloadMethod
{
    Q_OBJECT

public:
    explicit GetNextNLPExtensionMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The record before the wanted one: its id() text.
    void setId(const QString &id);
};

class DownloadNLPExtensionMethod : public AbstractNLPDownloadMethod
{
    Q_OBJECT

public:
    explicit DownloadNLPExtensionMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setUuid(const QString &uuid);
    void setVersion(const QString &version);
};

class DownloadNLPXmlContentMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadNLPXmlContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setUuid(const QString &uuid);
    // True when the reply's "nlp_extension" is present and not null.
    bool isSuccess() const;
    // "xml_content" of "nlp_extension" as the UTF-8 bytes of its text.
    QByteArray xmlContent() const;
    // The uuid that was sent; empty when none was set.
    QString uuid() const;
};

class UploadNLPExtensionMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit UploadNLPExtensionMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setName(const QString &name);
    void setUUID(const QString &uuid);
    void setSupportedLanguage(const QString &language);
    void setNLPType(const QString &type);
    void setVersion(const QString &version);
    void setUserID(const QString &userId);
    // The extension's XML, sent as a url-encoded text field.
    void setXMLContent(const QByteArray &xml);

    bool isSuccess() const;
    QString message() const;
    // The reply's "errors" as lines "field: message", as for the template uploads.
    QStringList errors() const;
};

class SearchNLPExtensionMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchNLPExtensionMethod(QObject *parent = nullptr);
    QString methodName() const override;
};
