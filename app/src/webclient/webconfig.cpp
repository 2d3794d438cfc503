#include "webconfig.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QUrl>

#include <map>
#include <string>

const char webDefaultTestLogin[] = "diagnostics";
const char webDefaultTestPassword[] = "loopback-diagnostics";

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

bool isLowerHex(ushort u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f');
}

bool isAsciiLetter(ushort u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The setting as set; a value that is neither empty nor of the form warns once per distinct wrong
// value. Only a hash of the last wrong value of each key is kept, never the value.
QString secretSetting(const char *key, bool (*isOfForm)(const QString &), const char *form)
{
    const QString value = QSettings().value(QLatin1String(key)).toString();
    if (value.isEmpty() || isOfForm(value))
        return value;
    static QMutex mutex;
    static std::map<std::string, uint> lastWarned;
    const uint hash = qHash(value) | 1u;
    QMutexLocker lock(&mutex);
    uint &last = lastWarned[key];
    if (last != hash) {
        last = hash;
        qWarning("The setting %s is not %s; the web service will refuse the requests.", key, form);
    }
    return value;
}

} // namespace

QString webApiBaseAddress()
{
    return apiAddressFromSetting("Web::BaseAddress");
}

OVWebSites OVWebSites::fromSettings()
{
    const QSettings settings;
    const auto text = [&settings](const char *key) {
        return settings.value(QLatin1String(key)).toString().trimmed();
    };
    OVWebSites sites;
    const QUrl base(text("Web::BaseAddress"), QUrl::TolerantMode);
    sites.serviceSite = text("Web::SiteAddress");
    if (sites.serviceSite.isEmpty() && base.isValid() && !base.host().isEmpty())
        sites.serviceSite = base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery
                                | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                .toString();
    while (sites.serviceSite.endsWith(QLatin1Char('/')))
        sites.serviceSite.chop(1);
    sites.makerSite = text("Web::MakerSiteAddress");
    if (sites.makerSite.isEmpty())
        sites.makerSite = sites.serviceSite;
    sites.termsOfService = text("Web::TermsOfServiceAddress");
    if (sites.termsOfService.isEmpty() && !sites.serviceSite.isEmpty())
        sites.termsOfService = sites.serviceSite + QStringLiteral("/terms");
    sites.uploadContact = text("Web::UploadContactAddress");
    const QString host = QUrl(sites.serviceSite, QUrl::TolerantMode).host();
    if (sites.uploadContact.isEmpty() && !host.isEmpty())
        sites.uploadContact = QStringLiteral("uploads@") + host;
    return sites;
}

QString webFilterBaseAddress()
{
    return apiAddressFromSetting("Web::FilterBaseAddress");
}

bool isLoopbackAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress hostAddress(host);
    return !hostAddress.isNull() && hostAddress.isLoopback();
}

bool isApplicationTokenForm(const QString &token)
{
    if (token.size() != 128)
        return false;
    for (const QChar c : token) {
        if (!isLowerHex(c.unicode()))
            return false;
    }
    return true;
}

bool isCloudSecretTokenForm(const QString &token)
{
    if (token.size() != 45)
        return false;
    for (const QChar c : token) {
        const ushort u = c.unicode();
        if (!(u >= 'A' && u <= 'Z'))
            return false;
    }
    return true;
}

bool isRenderSecretForm(const QString &secret)
{
    if (secret.size() != 83)
        return false;
    for (const QChar c : secret) {
        const ushort u = c.unicode();
        if (!(isAsciiLetter(u) || (u >= '0' && u <= '9') || u == '+'))
            return false;
    }
    return true;
}

QString webApplicationToken()
{
    return secretSetting(
        "Web::ApplicationToken", isApplicationTokenForm, "128 lower-case hexadecimal digits");
}

QString webCloudSecretToken()
{
    return secretSetting("Web::CloudSecretToken", isCloudSecretTokenForm, "45 upper-case letters");
}

QString webCloudAppToken()
{
    return secretSetting(
        "Web::CloudAppToken", isApplicationTokenForm, "128 lower-case hexadecimal digits");
}

QString webRenderSecret()
{
    return secretSetting("Web::RenderSecret", isRenderSecretForm,
        "83 characters of letters, digits and \"+\"");
}

QString webTestLogin()
{
    return QSettings()
        .value(QStringLiteral("Web::TestLogin"), QLatin1String(webDefaultTestLogin))
        .toString();
}

QString webTestPassword()
{
    return QSettings()
        .value(QStringLiteral("Web::TestPassword"), QLatin1String(webDefaultTestPassword))
        .toString();
}
