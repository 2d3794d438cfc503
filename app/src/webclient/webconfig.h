#pragma once

// The web client's configuration, read from the application's settings and never written or
// logged here:
// - "Web::BaseAddress": the web service's address; the API lies at its "/api/" path.
// - "Web::FilterBaseAddress": the second service address of the image-effect filter tool (its
//   database host), of the same form.
// - "Web::ApplicationToken": the application token sent as "token" in every request, 128
//   lower-case hexadecimal digits.

#include <QString>

// The web API's base address: "Web::BaseAddress" trimmed, without trailing "/", followed by
// "/api/"; empty (offline) when the setting is absent or blank.
QString webApiBaseAddress();

// The image-effect filter tool's API address, from "Web::FilterBaseAddress" in the same form.
QString webFilterBaseAddress();

// The application token: "Web::ApplicationToken" as set, empty when none is. A value that is not
// 128 lower-case hexadecimal digits is still returned as set (the service refuses it), with one
// warning that names the key, never the value, for each distinct wrong value met.
QString webApplicationToken();

// True for 128 lower-case hexadecimal digits.
bool isApplicationTokenForm(const QString &token);
