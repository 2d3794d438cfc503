#pragma once

// The four bases that every record family of the web service shares: the download of one record,
// the download of a record's XML document, the upload of a record (multipart) and the keyword
// search with its hit cursor. The record name is the reply member that carries the record
// ("object", "material", "ov_script"); it is fixed for the object's life.
//
// Every class here is owned by its caller, used on the interface thread only, and reads whatever
// reply is current; no accessor fails (missing members read as empty text, 0 or invalid).

#include "abstractapimethod.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

class AbstractDownloadMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    AbstractDownloadMethod(const QString &recordName, QObject *parent = nullptr);

    void setUUID(const QString &uuid);
    void setVersion(const QString &version);

    // True when the reply's member named by the record name is present and not null.
    bool isSuccess() const;
    QString name() const;
    QString uuid() const;
    // The record's "icon", Base64-decoded: the bytes of the icon's image file.
    QByteArray icon() const;
    int id() const;
    // The record's version as text (the upload base reads it as a number instead).
    QString version() const;

protected:
    QVariant record(const char *key) const;

private:
    QString m_recordName;
};

class AbstractDownloadXMLContentMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    AbstractDownloadXMLContentMethod(const QString &recordName, QObject *parent = nullptr);

    void setUUID(const QString &uuid);
    void setVersion(const QString &version);

    bool isSuccess() const;
    int id() const;
    // The record's "xml_content" as the UTF-8 bytes of its text, not decoded further.
    QByteArray xmlContent() const;
    // The "uuid" field that was sent (not what came back); empty when none was set.
    QString uuid() const;

private:
    QString m_recordName;
};

// Multipart from construction on; the XML document and the icon are file parts.
class AbstractUploadMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    AbstractUploadMethod(const QString &recordName, QObject *parent = nullptr);

    void setName(const QString &name);
    void setCreator(const QString &creator);
    void setUUID(const QString &uuid);
    void setVersion(const QString &version);
    void setUserID(const QString &userId);
    // Part "xml_content", content type "application/octet-stream".
    void setXMLContent(const QByteArray &xml);
    // Part "icon", content type "image/png".
    void setIcon(const QByteArray &png);

    bool isSuccess() const;
    QString message() const;
    // The reply's "errors" as lines "field: message", fields in ascending order, each field's
    // messages in their order; a field whose value is no array adds none.
    QStringList errors() const;
    QString name() const;
    QString uuid() const;
    // The record's version as a number (numeric text accepted); 0 when missing.
    float version() const;

private:
    QString m_recordName;
};

// Form-encoded. The reply is an array of hits, each with "name", "uuid" and "version".
class AbstractSearchMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit AbstractSearchMethod(QObject *parent = nullptr);

    void setKeyWord(const QString &keyWord);

    void first() { m_cursor = 0; }
    void next() { ++m_cursor; }
    // True exactly when the cursor equals the number of hits (a reply that is no array has none).
    bool atEnd() const;
    // Members of the hit at the cursor; empty text when the cursor is not on a hit.
    QString name() const;
    QString uuid() const;
    QString version() const;

private:
    QString hitMember(const char *key) const;

    qint32 m_cursor = 0;
};
