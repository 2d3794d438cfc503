#include "webconfig.h"

#include <QSettings>

#include <atomic>

namespace {

QString apiAddressFromSetting(const char *key)
{
    QString address = QSettings().value(QLatin1String(key)).toString().trimmed();
    if (address.isEmpty())
        return QString();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address + QStringLiteral("/api/");
}

} // namespace

QString webApiBaseAddress()
{
    return apiAddressFromSetting("Web::BaseAddress");
}

QString webFilterBaseAddress()
{
    return apiAddressFromSetting("Web::FilterBaseAddress");
}

bool isApplicationTokenForm(const QString &token)
{
    if (token.size() != 128)
        return false;
    for (const QChar c : token) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

QString webApplicationToken()
{
    const QString token = QSettings().value(QStringLiteral("Web::ApplicationToken")).toString();
    if (token.isEmpty() || isApplicationTokenForm(token))
        return token;
    // Only a hash of the last wrong value is kept, to warn once per value without holding it.
    static std::atomic<uint> lastWarned {0};
    const uint hash = qHash(token) | 1u;
    if (lastWarned.exchange(hash) != hash)
        qWarning("The setting Web::ApplicationToken is not 128 lower-case hexadecimal digits; "
                 "the web service will refuse the requests.");
    return token;
}
