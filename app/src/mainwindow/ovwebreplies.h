#pragma once

// The main window's start-up checks of two web service replies: whether the newest product
// version the service reports is newer than this program, and how many of the online scripts are
// new here or newer than the local copy. Plain functions over the parsed reply maps, so that the
// rules can be checked with hand-made replies; the window shows what they find. The service's
// address comes from webconfig.h.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The version of this program the service's reply is compared against.
extern const char *const ovaldraProductVersion;

// The version text of a product-version reply: its "version" entry as text, empty when absent.
QString reportedProductVersion(const QVariantMap &reply);

// True when reported is a newer version than own (compareVersionTexts: "1.10" is newer than
// "1.9"; a text that is no version, an empty one among them, is older than any).
bool isNewerProductVersion(const QString &reported, const QString &own);

// The version text of the local script with that uuid, or nothing when there is none.
using LocalScriptVersion = std::function<std::optional<QString>(const QString &uuid)>;

// The number of entries of a script-list reply (each a map with "uuid" and "version" text) that
// are new or updated: no local script has the uuid (an entry without "uuid" matches none), or the
// local version is older than the entry's (compareVersionTexts). A null localVersion knows no script.
int countNewOrUpdatedScripts(const QVariantMap &reply, const LocalScriptVersion &localVersion);
