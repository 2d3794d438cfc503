#pragma once

// The object and material template requests of the web service, one class per service method,
// on the record bases (recordrequests.h): the first record with the number of records, the next
// record, one record's metadata, its XML document, an upload and a keyword search. Every field
// comes from a caller's setter; each class is owned by its caller and used on the interface
// thread only.

#include "recordrequests.h"

class GetFirstObjectMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetFirstObjectMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The number of object records: the record's "object_count".
    int objectCount() const;
};

class GetNextObjectMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetNextObjectMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The record before the wanted one, as decimal text.
    void setID(const QString &id);
};

class DownloadObjectMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit DownloadObjectMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QString createdBy() const;
    int views() const;
    QDateTime createdAt() const;
    int userID() const;
};

class DownloadObjectXMLContentMethod : public AbstractDownloadXMLContentMethod
{
    Q_OBJECT

public:
    explicit DownloadObjectXMLContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class UploadObjectMethod : public AbstractUploadMethod
{
    Q_OBJECT

public:
    explicit UploadObjectMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class SearchObjectsMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchObjectsMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class GetFirstMaterialMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetFirstMaterialMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The number of material records: the record's "material_count" (the name is spelled so
    // since the first release).
    int materailCount() const;
};

class GetNextMaterialMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit GetNextMaterialMethod(QObject *parent = nullptr);
    QString methodName() const override;
    // The record before the wanted one, as decimal text.
    void setID(const QString &id);
};

class DownloadMaterialMethod : public AbstractDownloadMethod
{
    Q_OBJECT

public:
    explicit DownloadMaterialMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QString createdBy() const;
    int views() const;
    QDateTime createdAt() const;
    int userID() const;
};

class DownloadMaterialXMLContentMethod : public AbstractDownloadXMLContentMethod
{
    Q_OBJECT

public:
    explicit DownloadMaterialXMLContentMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class UploadMaterialMethod : public AbstractUploadMethod
{
    Q_OBJECT

public:
    explicit UploadMaterialMethod(QObject *parent = nullptr);
    QString methodName() const override;
};

class SearchMaterialsMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchMaterialsMethod(QObject *parent = nullptr);
    QString methodName() const override;
};
