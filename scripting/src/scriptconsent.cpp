#include "scriptconsent.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUuid>
#include <QVariant>

namespace VEDoriro {

namespace {

const char *const runDownloadedCodeKey = "Scripts::RunDownloadedCode";
const char *const downloadedCodePrefix = "DownloadedCode_";

// Strict on purpose: QVariant::toBool takes every text but "", "0" and "false" as true, and a
// stray value must not read as consent.
bool holdsTrue(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    if (value.userType() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return false;
}

} // namespace

bool ScriptConsent::downloadedCodeAllowed()
{
    return holdsTrue(QSettings().value(QLatin1String(runDownloadedCodeKey)));
}

void ScriptConsent::markDownloaded(const QString &uuid)
{
    QSettings().setValue(settingsKey(uuid), true);
}

bool ScriptConsent::isDownloaded(const QString &uuid)
{
    return holdsTrue(QSettings().value(settingsKey(uuid)));
}

void ScriptConsent::forget(const QString &uuid)
{
    QSettings().remove(settingsKey(uuid));
}

QString ScriptConsent::settingsKey(const QString &uuid)
{
    const QUuid parsed = QUuid::fromString(uuid);
    const QString text = parsed.isNull() ? uuid.toLower() : parsed.toString().toLower();
    return QLatin1String(downloadedCodePrefix) + text;
}

QString ScriptConsent::refusal(const QString &scriptName)
{
    return QCoreApplication::translate("VEDoriro::ScriptConsent",
        "<font color='#ff0000'>Script Error</font>. %1: Downloaded "
        "code is not run unless the user allows it.")
        .arg(scriptName.toHtmlEscaped());
}

} // namespace VEDoriro
