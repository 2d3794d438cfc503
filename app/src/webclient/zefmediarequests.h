#pragma once

// The requests of the image-effect product's records, one class per service method: for
// image-effect projects the list of all available ones, the first record with the number of
// records, the next record, one record's metadata, its XML document, an upload and a keyword
// search; for image-effect script nodes a list, a search, an upload and an XML download. All but
// the two lists are the record bases (recordrequests.h) with a method and a record name.
//
// The record names differ inside the project family and are part of the wire format: the first
// record comes under "zef_media", the next record, the metadata and the upload under "zefmedia",
// the XML document under "live_zefmedia". Every field comes from a caller's setter; each class is
// owned by its caller and used on the interface thread only.

#include "recordrequests.h"

#include <QVariantMap>

// The available projects: the whole reply as a map of records, each with "id", "uuid" and
// "version" (empty when the reply is no object, a JSON array included).
class DownloadZefmediaListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadZefmediaListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap zefmedia() const;
};

class GetFirstZefmediaMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetFirstZefmediaMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The number of project records: the record's "zef_media_count".
    int objectCount() const;
};

class GetNextZefmediaMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetNextZefmediaMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The record before the wanted one, as decimal text.
    void setID(const QString &id);
};

class DownloadZefmediaMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit DownloadZefmediaMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QString createdBy() const;
    int views() const;
    QDateTime createdAt() const;
    int userID() const;
};

class DownloadZefmediaXMLContentMethod : public AbstractDownloadXMLContentMethod
{
    Q_OBJECT

public:
    explicit DownloadZefmediaXMLContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class UploadZefmediaMethod : public AbstractUploadMethod
{
    Q_OBJECT

public:
    explicit UploadZefmediaMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class SearchZefmediaMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchZefmediaMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

// The available script nodes: the whole reply as a map of records (empty when it is no object).
class WDSGDownloadZEFScriptNodeListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadZEFScriptNodeListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap scriptNodes() const;
};

class SearchZEFScriptNodeMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchZEFScriptNodeMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class UploadZEFScriptNodeMethod : public AbstractUploadMethod
{
    Q_OBJECT

public:
    explicit UploadZEFScriptNodeMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class DownloadZEFScriptNodeXMLContentMethod : public AbstractDownloadXMLContentMethod
{
    Q_OBJECT

public:
    explicit DownloadZEFScriptNodeXMLContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // Field "id", besides the base's uuid and version.
    void setId(const QString &id);
};
