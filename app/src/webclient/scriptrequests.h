#pragma once

// The script requests of the web service: the list of every script offered, a keyword search, an
// upload (multipart) and the download of one script's XML document, on the record bases
// (recordrequests.h). Each class is owned by its caller and used on the interface thread only.

#include "recordrequests.h"

#include <QVariantMap>

class DownloadOVScriptListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadOVScriptListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The whole reply as an object: one member per script, each with "id", "uuid" and
    // "version"; empty when the reply is no object.
    QVariantMap scripts() const;
};

class SearchOVScriptMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchOVScriptMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class UploadOVScriptMethod : public AbstractUploadMethod
{
    Q_OBJECT

public:
    explicit UploadOVScriptMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // Plain part "ov_script_type".
    void setScriptType(const QString &type);
};

class DownloadOVScriptXMLContentMethod : public AbstractDownloadXMLContentMethod
{
    Q_OBJECT

public:
    explicit DownloadOVScriptXMLContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The same field as setUUID.
    void setUuid(const QString &uuid);
    // The uuid that was sent, as text; empty when none was set.
    QString scriptUuid() const;
};
