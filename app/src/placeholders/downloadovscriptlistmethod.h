#pragma once

// NOT THERE YET: the request for the list of online scripts. This stand-in only names the
// request; it is never answered.

#include "abstractapimethod.h"

// Request "get_ov_scripts". Interface thread only.
class DownloadOVScriptListMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit DownloadOVScriptListMethod(QObject *parent = nullptr)
        : AbstractApiMethod(QStringLiteral("get_ov_scripts"), parent)
    { }

    // The reply: one map per online script, with at least "uuid" and "version" (text).
    QVariantMap scripts() const { return reply(); }
};
