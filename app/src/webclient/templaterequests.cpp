#include "templaterequests.h"

#include "webapinames.h"

using namespace WebApiNames;

GetFirstObjectMethod::GetFirstObjectMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::object), parent)
{ }

QString GetFirstObjectMethod::methodName() const
{
    return QLatin1String(Method::getFirstObject);
}

GetNextObjectMethod::GetNextObjectMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::object), parent)
{ }

QString GetNextObjectMethod::methodName() const
{
    return QLatin1String(Method::getNextObject);
}

DownloadObjectMethod::DownloadObjectMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::object), parent)
{ }

QString DownloadObjectMethod::methodName() const
{
    return QLatin1String(Method::downloadObject);
}

DownloadObjectXMLContentMethod::DownloadObjectXMLContentMethod(QObject *parent)
    : AbstractDownloadXMLContentMethod(QLatin1String(Record::object), parent)
{ }

QString DownloadObjectXMLContentMethod::methodName() const
{
    return QLatin1String(Method::downloadObjectXmlContent);
}

UploadObjectMethod::UploadObjectMethod(QObject *parent)
    : AbstractUploadMethod(QLatin1String(Record::object), parent)
{ }

QString UploadObjectMethod::methodName() const
{
    return QLatin1String(Method::uploadObject);
}

SearchObjectsMethod::SearchObjectsMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchObjectsMethod::methodName() const
{
    return QLatin1String(Method::searchObjects);
}

GetFirstMaterialMethod::GetFirstMaterialMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::material), parent)
{ }

QString GetFirstMaterialMethod::methodName() const
{
    return QLatin1String(Method::getFirstMaterial);
}

GetNextMaterialMethod::GetNextMaterialMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::material), parent)
{ }

QString GetNextMaterialMethod::methodName() const
{
    return QLatin1String(Method::getNextMaterial);
}

DownloadMaterialMethod::DownloadMaterialMethod(QObject *parent)
    : AbstractDownloadMethod(QLatin1String(Record::material), parent)
{ }

QString DownloadMaterialMethod::methodName() const
{
    return QLatin1String(Method::downloadMaterial);
}

DownloadMaterialXMLContentMethod::DownloadMaterialXMLContentMethod(QObject *parent)
    : AbstractDownloadXMLContentMethod(QLatin1String(Record::material), parent)
{ }

QString DownloadMaterialXMLContentMethod::methodName() const
{
    return QLatin1String(Method::downloadMaterialXmlContent);
}

UploadMaterialMethod::UploadMaterialMethod(QObject *parent)
    : AbstractUploadMethod(QLatin1String(Record::material), parent)
{ }

QString UploadMaterialMethod::methodName() const
{
    return QLatin1String(Method::uploadMaterial);
}

SearchMaterialsMethod::SearchMaterialsMethod(QObject *parent)
    : AbstractSearchMethod(parent)
{ }

QString SearchMaterialsMethod::methodName() const
{
    return QLatin1String(Method::searchMaterials);
}

int GetFirstObjectMethod::objectCount() const
{
    return readInt(record(Field::objectCount));
}

void GetNextObjectMethod::setID(const QString &id)
{
    setParam(QLatin1String(Field::id), id);
}

QString DownloadObjectMethod::createdBy() const { return readText(record(Field::createdBy)); }
int DownloadObjectMethod::views() const { return readInt(record(Field::views)); }
QDateTime DownloadObjectMethod::createdAt() const { return readDateTime(record(Field::createdAt)); }
int DownloadObjectMethod::userID() const { return readInt(record(Field::userId)); }

int GetFirstMaterialMethod::materailCount() const
{
    return readInt(record(Field::materialCount));
}

void GetNextMaterialMethod::setID(const QString &id)
{
    setParam(QLatin1String(Field::id), id);
}

QString DownloadMaterialMethod::createdBy() const { return readText(record(Field::createdBy)); }
int DownloadMaterialMethod::views() const { return readInt(record(Field::views)); }
QDateTime DownloadMaterialMethod::createdAt() const { return readDateTime(record(Field::createdAt)); }
int DownloadMaterialMethod::userID() const { return readInt(record(Field::userId)); }
