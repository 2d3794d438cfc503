#include "scriptrequests.h"

#include "webapinames.h"

using namespace WebApiNames;

DownloadOVScriptListMethod::DownloadOVScriptListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString DownloadOVScriptListMethod::methodName() const
{
    return QLatin1String(Method::getOvScripts);
}

SearchOVScriptMethod::SearchOVScriptMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchOVScriptMethod::methodName() const
{
    return QLatin1String(Method::searchOvScripts);
}

UploadOVScriptMethod::UploadOVScriptMethod(QObject *parent)
    : AbstractUploadMethod(QLatin1String(Record::ovScript), parent)
{ }

QString UploadOVScriptMethod::methodName() const
{
    return QLatin1String(Method::uploadOvScript);
}

DownloadOVScriptXMLContentMethod::DownloadOVScriptXMLContentMethod(QObject *parent)
    : AbstractDownloadXMLContentMethod(QLatin1String(Record::ovScript), parent)
{ }

QString DownloadOVScriptXMLContentMethod::methodName() const
{
    return QLatin1String(Method::downloadOvScriptXmlContent);
}

QVariantMap DownloadOVScriptListMethod::scripts() const
{
    return resultMap();
}

void UploadOVScriptMethod::setScriptType(const QString &type)
{
    setParam(QLatin1String(Field::ovScriptType), type);
}

void DownloadOVScriptXMLContentMethod::setUuid(const QString &uuid)
{
    setUUID(uuid);
}

QString DownloadOVScriptXMLContentMethod::scriptUuid() const
{
    return uuid();
}
