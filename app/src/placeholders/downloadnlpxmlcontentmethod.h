#pragma once

// NOT THERE YET: the download of one online language extension. This stand-in names the request
// and keeps its "uuid" field; nothing sends it, so it is answered only when a reply is handed to
// receiveReply (the tests do so with hand-made replies).

#include "abstractapimethod.h"

#include <QByteArray>

// Request "download_nlp_xml_content" for the extension set with setUuid. Interface thread only.
class DownloadNLPXmlContentMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadNLPXmlContentMethod(QObject *parent = nullptr)
        : AbstractApiMethod(QStringLiteral("download_nlp_xml_content"), parent)
    { }

    void setUuid(const QString &uuid) { setField(QStringLiteral("uuid"), uuid); }
    // True when the reply holds a non-null "nlp_extension" record.
    bool isSuccess() const override
    {
        const QVariant record = reply().value(QStringLiteral("nlp_extension"));
        return record.type() == QVariant::Map;
    }
    // The extension file's XML: "xml_content" of the reply's "nlp_extension" record.
    QByteArray xmlContent() const
    {
        const QVariant content
            = reply().value(QStringLiteral("nlp_extension")).toMap().value(QStringLiteral("xml_content"));
        return content.toString().toUtf8();
    }
};
