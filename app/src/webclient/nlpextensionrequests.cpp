#include "nlpextensionrequests.h"

#include "webapinames.h"

using namespace WebApiNames;

AbstractNLPDownloadMethod::AbstractNLPDownloadMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QVariant AbstractNLPDownloadMethod::record(const char *key) const
{
    return recordValue(QLatin1String(Record::nlpExtension), QLatin1String(key));
}

bool AbstractNLPDownloadMethod::isSuccess() const
{
    return hasNonNullMember(QLatin1String(Record::nlpExtension));
}

QString AbstractNLPDownloadMethod::name() const { return readText(record(Field::name)); }
QDateTime AbstractNLPDownloadMethod::createdAt() const { return readDateTime(record(Field::createdAt)); }
QString AbstractNLPDownloadMethod::uuid() const { return readText(record(Field::uuid)); }
QString AbstractNLPDownloadMethod::id() const { return readText(record(Field::id)); }
QString AbstractNLPDownloadMethod::userId() const { return readText(record(Field::userId)); }
QString AbstractNLPDownloadMethod::version() const { return readText(record(Field::version)); }

QString AbstractNLPDownloadMethod::supportedLanguage() const
{
    return readText(record(Field::supportedLanguage));
}

QString AbstractNLPDownloadMethod::nlpType() const { return readText(record(Field::nlpType)); }

GetFirstNLPExtensionMethod::GetFirstNLPExtensionMethod(QObject *parent)
    : AbstractNLPDownloadMethod(parent)
{ }

QString GetFirstNLPExtensionMethod::methodName() const
{
    return QLatin1String(Method::getFirstNlpExtension);
}

GetNextNLPExtensionMethod::GetNextNLPExtensionMethod(QObject *parent)
    : AbstractNLPDownloadMethod(parent)
{ }

QString GetNextNLPExtensionMethod::methodName() const
{
    return QLatin1String(Method::getNextNlpExtension);
}

DownloadNLPExtensionMethod::DownloadNLPExtensionMethod(QObject *parent)
    : AbstractNLPDownloadMethod(parent)
{ }

QString DownloadNLPExtensionMethod::methodName() const
{
    return QLatin1String(Method::downloadNlpExtension);
}

DownloadNLPXmlContentMethod::DownloadNLPXmlContentMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString DownloadNLPXmlContentMethod::methodName() const
{
    return QLatin1String(Method::downloadNlpXmlContent);
}

UploadNLPExtensionMethod::UploadNLPExtensionMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString UploadNLPExtensionMethod::methodName() const
{
    return QLatin1String(Method::uploadNlpExtension);
}

SearchNLPExtensionMethod::SearchNLPExtensionMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchNLPExtensionMethod::methodName() const
{
    return QLatin1String(Method::searchNlpExtensions);
}

void GetNextNLPExtensionMethod::setId(const QString &id) { setParam(QLatin1String(Field::id), id); }

void DownloadNLPExtensionMethod::setUuid(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

void DownloadNLPExtensionMethod::setVersion(const QString &version)
{
    setParam(QLatin1String(Field::version), version);
}

void DownloadNLPXmlContentMethod::setUuid(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

bool DownloadNLPXmlContentMethod::isSuccess() const
{
    return hasNonNullMember(QLatin1String(Record::nlpExtension));
}

QByteArray DownloadNLPXmlContentMethod::xmlContent() const
{
    return readText(recordValue(QLatin1String(Record::nlpExtension), QLatin1String(Field::xmlContent)))
        .toUtf8();
}

QString DownloadNLPXmlContentMethod::uuid() const
{
    return paramText(QLatin1String(Field::uuid));
}

void UploadNLPExtensionMethod::setName(const QString &name)
{
    setParam(QLatin1String(Field::name), name);
}

void UploadNLPExtensionMethod::setUUID(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

void UploadNLPExtensionMethod::setSupportedLanguage(const QString &language)
{
    setParam(QLatin1String(Field::supportedLanguage), language);
}

void UploadNLPExtensionMethod::setNLPType(const QString &type)
{
    setParam(QLatin1String(Field::nlpType), type);
}

void UploadNLPExtensionMethod::setVersion(const QString &version)
{
    setParam(QLatin1String(Field::version), version);
}

void UploadNLPExtensionMethod::setUserID(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void UploadNLPExtensionMethod::setXMLContent(const QByteArray &xml)
{
    setParam(QLatin1String(Field::xmlContent), xml);
}

bool UploadNLPExtensionMethod::isSuccess() const
{
    return hasNonNullMember(QLatin1String(Record::nlpExtension));
}

QString UploadNLPExtensionMethod::message() const
{
    return readText(resultValue(QLatin1String(Field::message)));
}

QStringList UploadNLPExtensionMethod::errors() const
{
    return readErrorLines();
}
