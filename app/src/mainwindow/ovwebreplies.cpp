#include "ovwebreplies.h"

#include "ltu_versiontext.h"

const char *const ovaldraProductVersion = "1.6";

QString reportedProductVersion(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("version")).toString();
}

bool isNewerProductVersion(const QString &reported, const QString &own)
{
    return VAZevir::compareVersionTexts(reported, own) > 0;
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
        if (!local || VAZevir::compareVersionTexts(*local, version) < 0)
            ++count;
    }
    return count;
}
