#include "ovwebreplies.h"

const char *const ovaldraProductVersion = "1.6";

QString reportedProductVersion(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("version")).toString();
}

bool isNewerProductVersion(const QString &reported, const QString &own)
{
    // QString::toDouble gives 0 for text that is no number, which is what a reply without a
    // usable version compares as.
    return reported.toDouble() > own.toDouble();
}

int countNewOrUpdatedScripts(const QVariantMap &reply, const LocalScriptVersion &localVersion)
{
    int count = 0;
    for (auto entry = reply.constBegin(); entry != reply.constEnd(); ++entry) {
        const QVariantMap script = entry.value().toMap();
        const QString version = script.value(QStringLiteral("version")).toString();
        const QString uuid = script.value(QStringLiteral("uuid")).toString();
        const std::optional<QString> local
            = localVersion ? localVersion(uuid) : std::optional<QString>();
        if (!local || local->toDouble() < version.toDouble())
            ++count;
    }
    return count;
}
