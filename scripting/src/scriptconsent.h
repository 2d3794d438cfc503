#pragma once

#include <QString>

namespace VEDoriro {

// Downloaded code runs only with the user's consent: the setting "Scripts::RunDownloadedCode"
// (application default QSettings) true; absent or anything else: not allowed. Downloads are
// marked by uuid in the settings under "DownloadedCode_" + the braced lower-case uuid (value
// true). Starter content is never marked.
//
// Holds no state of its own: every call reads or writes the settings of the running
// application, so a change made elsewhere holds at the next call. Settings are read on the
// calling thread; QSettings is safe to use from any thread.
class ScriptConsent
{
public:
    // True only when the setting holds true (a stored bool, read back as the text "true");
    // any other value, "1" and "yes" among them, does not count as consent.
    static bool downloadedCodeAllowed();

    static void markDownloaded(const QString &uuid);
    // True only when the uuid's key holds true, as downloadedCodeAllowed reads its setting.
    static bool isDownloaded(const QString &uuid);
    // Removes the uuid's mark.
    static void forget(const QString &uuid);

    // The settings key of a uuid: "DownloadedCode_" + the uuid braced and in lower case (a text
    // that is no uuid is used lower-cased as it is).
    static QString settingsKey(const QString &uuid);

    // "<font color='#ff0000'>Script Error</font>. %1: Downloaded code is not run unless the user
    // allows it." (translatable) with the script's name for %1. The name comes with the download,
    // so it is HTML-escaped before it goes into the rich text.
    static QString refusal(const QString &scriptName);
};

} // namespace VEDoriro
