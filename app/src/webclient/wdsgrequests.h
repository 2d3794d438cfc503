#pragma once

// The requests of the web service's text-to-scene site ("WDSG"): the lists of what can be
// installed, icons of listed items, example texts, the user's server-rendered images, a server
// render, the deletion of such an image and the newest product version. Each is form-encoded and
// hands back the whole reply as a map (empty when the reply is no object) or one decoded member.
// Each class is owned by its caller and used on the interface thread only.

#include "abstractapimethod.h"

#include <QByteArray>
#include <QVariantMap>

class WDSGDownloadObjectListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadObjectListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap objects() const;
};

class WDSGDownloadMaterialListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadMaterialListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap materials() const;
};

class WDSGDownloadNLPExtensionListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadNLPExtensionListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap nlpExtensions() const;
};

class WDSGFetchIconMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGFetchIconMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setId(const QString &id);
    // The listed item's kind: "Object", "Material", "Example" or "Image".
    void setImageType(const QString &type);
    // The reply's "icon", Base64-decoded; empty when missing.
    QByteArray icon() const;
};

class WDSGDownloadExampleListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadExampleListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    QVariantMap examples() const;
};

class WDSGDownloadMyImagesListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDownloadMyImagesListMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setUserId(const QString &userId);
    QVariantMap images() const;
};

class WDSGRenderImageMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGRenderImageMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setUserId(const QString &userId);
    void setWidth(int width);
    void setHeight(int height);
    void setQuality(int quality);
    void setTitle(const QString &title);
    void setText(const QString &text);
    QVariantMap response() const;
};

class WDSGDeleteMyImageMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGDeleteMyImageMethod(QObject *parent = nullptr);
    QString methodName() const override;
    void setUserId(const QString &userId);
    void setImageId(const QString &imageId);
    QVariantMap response() const;
};

class WDSGProductVersion : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGProductVersion(QObject *parent = nullptr);
    QString methodName() const override;
    void setProductName(const QString &name);
    // The whole reply; its "version" is the newest version's text.
    QVariantMap response() const;
};
