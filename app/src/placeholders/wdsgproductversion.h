#pragma once

// NOT THERE YET: the request for the newest product version. This stand-in only names the
// request and keeps its "product" field; it is never answered.

#include "abstractapimethod.h"

// Request "get_product_version"; the reply would carry "version". Interface thread only.
class WDSGProductVersion : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit WDSGProductVersion(QObject *parent = nullptr)
        : AbstractApiMethod(QStringLiteral("get_product_version"), parent)
    { }

    void setProductName(const QString &name) { setField(QStringLiteral("product"), name); }
    // The reply; its "version" entry is the newest version's text.
    QVariantMap response() const { return reply(); }
};
