#pragma once

// NOT THERE YET: the download of one online script. This stand-in only names the request and
// keeps its "uuid" field; it is never answered, so it holds no content.

#include "abstractapimethod.h"

#include <QByteArray>

// Request "download_ov_script_xml_content" for the script set with setUuid. Interface thread only.
class DownloadOVScriptXMLContentMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadOVScriptXMLContentMethod(QObject *parent = nullptr)
        : AbstractApiMethod(QStringLiteral("download_ov_script_xml_content"), parent)
    { }

    void setUuid(const QString &uuid)
    {
        m_uuid = uuid;
        setField(QStringLiteral("uuid"), uuid);
    }
    QString scriptUuid() const { return m_uuid; }
    // Empty: nothing is ever downloaded.
    QByteArray xmlContent() const { return QByteArray(); }

private:
    QString m_uuid;
};
