#include "recordrequests.h"

#include "webapinames.h"

#include <QVariantList>

using namespace WebApiNames;

namespace {
const QString octetStream = QStringLiteral("application/octet-stream");
const QString pngImage = QStringLiteral("image/png");
} // namespace

// ---------------------------------------------------------------------------------------------
// Record download

AbstractDownloadMethod::AbstractDownloadMethod(const QString &recordName, QObject *parent)
    : AbstractApiMethod(parent)
    , m_recordName(recordName)
{ }

void AbstractDownloadMethod::setUUID(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

void AbstractDownloadMethod::setVersion(const QString &version)
{
    setParam(QLatin1String(Field::version), version);
}

QVariant AbstractDownloadMethod::record(const char *key) const
{
    return recordValue(m_recordName, QLatin1String(key));
}

bool AbstractDownloadMethod::isSuccess() const
{
    return hasNonNullMember(m_recordName);
}

QString AbstractDownloadMethod::name() const { return readText(record(Field::name)); }
QString AbstractDownloadMethod::uuid() const { return readText(record(Field::uuid)); }
int AbstractDownloadMethod::id() const { return readInt(record(Field::id)); }
QString AbstractDownloadMethod::version() const { return readText(record(Field::version)); }

QByteArray AbstractDownloadMethod::icon() const
{
    return QByteArray::fromBase64(readText(record(Field::icon)).toUtf8());
}

// ---------------------------------------------------------------------------------------------
// XML-content download

AbstractDownloadXMLContentMethod::AbstractDownloadXMLContentMethod(
    const QString &recordName, QObject *parent)
    : AbstractApiMethod(parent)
    , m_recordName(recordName)
{ }

void AbstractDownloadXMLContentMethod::setUUID(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

void AbstractDownloadXMLContentMethod::setVersion(const QString &version)
{
    setParam(QLatin1String(Field::version), version);
}

bool AbstractDownloadXMLContentMethod::isSuccess() const
{
    return hasNonNullMember(m_recordName);
}

int AbstractDownloadXMLContentMethod::id() const
{
    return readInt(recordValue(m_recordName, QLatin1String(Field::id)));
}

QByteArray AbstractDownloadXMLContentMethod::xmlContent() const
{
    return readText(recordValue(m_recordName, QLatin1String(Field::xmlContent))).toUtf8();
}

QString AbstractDownloadXMLContentMethod::uuid() const
{
    return paramText(QLatin1String(Field::uuid));
}

// ---------------------------------------------------------------------------------------------
// Upload

AbstractUploadMethod::AbstractUploadMethod(const QString &recordName, QObject *parent)
    : AbstractApiMethod(parent)
    , m_recordName(recordName)
{
    switchMultiPart(true);
}

void AbstractUploadMethod::setName(const QString &name)
{
    setParam(QLatin1String(Field::name), name);
}

void AbstractUploadMethod::setCreator(const QString &creator)
{
    setParam(QLatin1String(Field::createdBy), creator);
}

void AbstractUploadMethod::setUUID(const QString &uuid)
{
    setParam(QLatin1String(Field::uuid), uuid);
}

void AbstractUploadMethod::setVersion(const QString &version)
{
    setParam(QLatin1String(Field::version), version);
}

void AbstractUploadMethod::setUserID(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void AbstractUploadMethod::setXMLContent(const QByteArray &xml)
{
    ApiParam part(xml);
    part.setContentType(octetStream);
    setParam(QLatin1String(Field::xmlContent), part);
}

void AbstractUploadMethod::setIcon(const QByteArray &png)
{
    ApiParam part(png);
    part.setContentType(pngImage);
    setParam(QLatin1String(Field::icon), part);
}

bool AbstractUploadMethod::isSuccess() const
{
    return hasNonNullMember(m_recordName);
}

QString AbstractUploadMethod::message() const
{
    return readText(resultValue(QLatin1String(Field::message)));
}

QStringList AbstractUploadMethod::errors() const
{
    return readErrorLines();
}

QString AbstractUploadMethod::name() const
{
    return readText(recordValue(m_recordName, QLatin1String(Field::name)));
}

QString AbstractUploadMethod::uuid() const
{
    return readText(recordValue(m_recordName, QLatin1String(Field::uuid)));
}

float AbstractUploadMethod::version() const
{
    return readFloat(recordValue(m_recordName, QLatin1String(Field::version)));
}

// ---------------------------------------------------------------------------------------------
// Search

AbstractSearchMethod::AbstractSearchMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

void AbstractSearchMethod::setKeyWord(const QString &keyWord)
{
    setParam(QLatin1String(Field::keyword), keyWord);
}

bool AbstractSearchMethod::atEnd() const
{
    const QVariant hits = result();
    const int count = hits.type() == QVariant::List ? hits.toList().size() : 0;
    return m_cursor == count;
}

QString AbstractSearchMethod::hitMember(const char *key) const
{
    const QVariant hits = result();
    if (hits.type() != QVariant::List)
        return QString();
    const QVariantList list = hits.toList();
    if (m_cursor < 0 || m_cursor >= list.size())
        return QString();
    return readText(list.at(m_cursor).toMap().value(QLatin1String(key)));
}

QString AbstractSearchMethod::name() const { return hitMember(Field::name); }
QString AbstractSearchMethod::uuid() const { return hitMember(Field::uuid); }
QString AbstractSearchMethod::version() const { return hitMember(Field::version); }
