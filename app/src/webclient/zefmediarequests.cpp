#include "zefmediarequests.h"

#include "webapinames.h"

using namespace WebApiNames;

DownloadZefmediaListMethod::DownloadZefmediaListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString DownloadZefmediaListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableZefmedia);
}

QVariantMap DownloadZefmediaListMethod::zefmedia() const
{
    return resultMap();
}

GetFirstZefmediaMethod::GetFirstZefmediaMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::firstZefmedia), parent)
{ }

QString GetFirstZefmediaMethod::methodName() const
{
    return QLatin1String(Method::getFirstZefmedia);
}

int GetFirstZefmediaMethod::objectCount() const
{
    return readInt(record(Field::zefMediaCount));
}

GetNextZefmediaMethod::GetNextZefmediaMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::zefmedia), parent)
{ }

QString GetNextZefmediaMethod::methodName() const
{
    return QLatin1String(Method::getNextZefmedia);
}

void GetNextZefmediaMethod::setID(const QString &id)
{
    setParam(QLatin1String(Field::id), id);
}

DownloadZefmediaMethod::DownloadZefmediaMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::zefmedia), parent)
{ }

QString DownloadZefmediaMethod::methodName() const
{
    return QLatin1String(Method::downloadZefmedia);
}

QString DownloadZefmediaMethod::createdBy() const
{
    return readText(record(Field::createdBy));
}
int DownloadZefmediaMethod::views() const
{
    return readInt(record(Field::views));
}
QDateTime DownloadZefmediaMethod::createdAt() const
{
    return readDateTime(record(Field::createdAt));
}
int DownloadZefmediaMethod::userID() const
{
    return readInt(record(Field::userId));
}

DownloadZefmediaXMLContentMethod::DownloadZefmediaXMLContentMethod(QObject *parent)
    : AbstractDownloadXMLContentMethod(QLatin1String(Record::liveZefmedia), parent)
{ }

QString DownloadZefmediaXMLContentMethod::methodName() const
{
    return QLatin1String(Method::downloadZefmediaXmlContent);
}

UploadZefmediaMethod::UploadZefmediaMethod(QObject *parent)
    : AbstractUploadMethod(QLatin1String(Record::zefmedia), parent)
{ }

QString UploadZefmediaMethod::methodName() const
{
    return QLatin1String(Method::uploadZefmedia);
}

SearchZefmediaMethod::SearchZefmediaMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchZefmediaMethod::methodName() const
{
    return QLatin1String(Method::searchZefmedia);
}

WDSGDownloadZEFScriptNodeListMethod::WDSGDownloadZEFScriptNodeListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadZEFScriptNodeListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableZefScriptNodes);
}

QVariantMap WDSGDownloadZEFScriptNodeListMethod::scriptNodes() const
{
    return resultMap();
}

SearchZEFScriptNodeMethod::SearchZEFScriptNodeMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchZEFScriptNodeMethod::methodName() const
{
    return QLatin1String(Method::searchZefScriptNodes);
}

UploadZEFScriptNodeMethod::UploadZEFScriptNodeMethod(QObject *parent)
    : AbstractUploadMethod(QLatin1String(Record::zefScriptNode), parent)
{ }

QString UploadZEFScriptNodeMethod::methodName() const
{
    return QLatin1String(Method::uploadZefScriptNode);
}

DownloadZEFScriptNodeXMLContentMethod::DownloadZEFScriptNodeXMLContentMethod(QObject *parent)
    : AbstractDownloadXMLContentMethod(QLatin1String(Record::zefScriptNode), parent)
{ }

QString DownloadZEFScriptNodeXMLContentMethod::methodName() const
{
    return QLatin1String(Method::downloadZefScriptXmlContent);
}

void DownloadZEFScriptNodeXMLContentMethod::setId(const QString &id)
{
    setParam(QLatin1String(Field::id), id);
}
