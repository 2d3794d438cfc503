#include "wdsgrequests.h"

#include "webapinames.h"

using namespace WebApiNames;

WDSGDownloadObjectListMethod::WDSGDownloadObjectListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadObjectListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableObjects);
}

WDSGDownloadMaterialListMethod::WDSGDownloadMaterialListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadMaterialListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableMaterials);
}

WDSGDownloadNLPExtensionListMethod::WDSGDownloadNLPExtensionListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadNLPExtensionListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableNlp);
}

WDSGFetchIconMethod::WDSGFetchIconMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGFetchIconMethod::methodName() const
{
    return QLatin1String(Method::fetchIcon);
}

WDSGDownloadExampleListMethod::WDSGDownloadExampleListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadExampleListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableExamples);
}

WDSGDownloadMyImagesListMethod::WDSGDownloadMyImagesListMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDownloadMyImagesListMethod::methodName() const
{
    return QLatin1String(Method::getAvailableImages);
}

WDSGRenderImageMethod::WDSGRenderImageMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGRenderImageMethod::methodName() const
{
    return QLatin1String(Method::renderImage);
}

WDSGDeleteMyImageMethod::WDSGDeleteMyImageMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGDeleteMyImageMethod::methodName() const
{
    return QLatin1String(Method::deleteImage);
}

WDSGProductVersion::WDSGProductVersion(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString WDSGProductVersion::methodName() const
{
    return QLatin1String(Method::getProductVersion);
}

QVariantMap WDSGDownloadObjectListMethod::objects() const { return resultMap(); }
QVariantMap WDSGDownloadMaterialListMethod::materials() const { return resultMap(); }
QVariantMap WDSGDownloadNLPExtensionListMethod::nlpExtensions() const { return resultMap(); }

void WDSGFetchIconMethod::setId(const QString &id) { setParam(QLatin1String(Field::id), id); }

void WDSGFetchIconMethod::setImageType(const QString &type)
{
    setParam(QLatin1String(Field::imageType), type);
}

QByteArray WDSGFetchIconMethod::icon() const
{
    return QByteArray::fromBase64(readText(resultValue(QLatin1String(Field::icon))).toUtf8());
}

QVariantMap WDSGDownloadExampleListMethod::examples() const { return resultMap(); }

void WDSGDownloadMyImagesListMethod::setUserId(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

QVariantMap WDSGDownloadMyImagesListMethod::images() const { return resultMap(); }

void WDSGRenderImageMethod::setUserId(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void WDSGRenderImageMethod::setWidth(int width) { setParam(QLatin1String(Field::width), width); }
void WDSGRenderImageMethod::setHeight(int height) { setParam(QLatin1String(Field::height), height); }

void WDSGRenderImageMethod::setQuality(int quality)
{
    setParam(QLatin1String(Field::quality), quality);
}

void WDSGRenderImageMethod::setTitle(const QString &title)
{
    setParam(QLatin1String(Field::title), title);
}

void WDSGRenderImageMethod::setText(const QString &text)
{
    setParam(QLatin1String(Field::text), text);
}

QVariantMap WDSGRenderImageMethod::response() const { return resultMap(); }

void WDSGDeleteMyImageMethod::setUserId(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void WDSGDeleteMyImageMethod::setImageId(const QString &imageId)
{
    setParam(QLatin1String(Field::imageId), imageId);
}

QVariantMap WDSGDeleteMyImageMethod::response() const { return resultMap(); }

void WDSGProductVersion::setProductName(const QString &name)
{
    setParam(QLatin1String(Field::product), name);
}

QVariantMap WDSGProductVersion::response() const { return resultMap(); }
