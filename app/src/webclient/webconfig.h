#pragma once

// The web client's configuration, read from the application's settings and never written or
// logged here:
// - "Web::BaseAddress": the web service's address; the API lies at its "/api/" path.
// - "Web::FilterBaseAddress": the second service address of the image-effect filter tool (its
//   database host), of the same form.
// - "Web::ApplicationToken": the application token sent as "token" in every request, 128
//   lower-case hexadecimal digits.
// - "Web::CloudSecretToken": the cloud upload token sent as "secret_token", 45 upper-case
//   letters.
// - "Web::CloudAppToken": the cloud application token sent as "app_token", 128 lower-case
//   hexadecimal digits.
// - "Web::RenderSecret": the render service's secret sent as "secret", 83 characters of letters,
//   digits and "+".
// - "Web::SiteAddress", "Web::MakerSiteAddress", "Web::TermsOfServiceAddress",
//   "Web::UploadContactAddress": the addresses that user-visible texts name (OVWebSites).
// - "Web::TestLogin", "Web::TestPassword": the account of the request diagnostics, by default the
//   loopback web service's diagnostics account.
//
// A secret of the wrong form is still returned as set (the service refuses it), with one warning
// that names the key, never the value, for each distinct wrong value met.

#include <QString>

// The web API's base address: "Web::BaseAddress" trimmed, without trailing "/", followed by
// "/api/"; empty (offline) when the setting is absent or blank.
QString webApiBaseAddress();

// The image-effect filter tool's API address, from "Web::FilterBaseAddress" in the same form.
QString webFilterBaseAddress();

// The web addresses named in user-visible texts, each a setting with a default drawn from the
// service's address. A blank setting takes the default.
struct OVWebSites
{
    // "Web::SiteAddress"; by default the scheme and host (with its port) of "Web::BaseAddress",
    // empty when that is not set.
    QString serviceSite;
    // "Web::MakerSiteAddress"; by default the service site.
    QString makerSite;
    // "Web::TermsOfServiceAddress"; by default the service site + "/terms".
    QString termsOfService;
    // "Web::UploadContactAddress"; by default "uploads@" + the service site's host.
    QString uploadContact;

    // The four from the application's settings.
    static OVWebSites fromSettings();
};

// True for an http or https address whose host is this computer (localhost, 127.0.0.0/8, ::1).
bool isLoopbackAddress(const QString &address);

// The application token: "Web::ApplicationToken" as set, empty when none is.
QString webApplicationToken();
// The cloud upload token: "Web::CloudSecretToken" as set, empty when none is.
QString webCloudSecretToken();
// The cloud application token: "Web::CloudAppToken" as set, empty when none is.
QString webCloudAppToken();
// The render service's secret: "Web::RenderSecret" as set, empty when none is.
QString webRenderSecret();

// The diagnostics account: "Web::TestLogin" and "Web::TestPassword", by default the loopback web
// service's diagnostics account (which exists on no real service).
QString webTestLogin();
QString webTestPassword();
// The defaults above.
extern const char webDefaultTestLogin[];
extern const char webDefaultTestPassword[];

// True for 128 lower-case hexadecimal digits.
bool isApplicationTokenForm(const QString &token);
// True for 45 upper-case letters A to Z.
bool isCloudSecretTokenForm(const QString &token);
// True for 83 characters of letters A to Z and a to z, digits and "+".
bool isRenderSecretForm(const QString &secret);
