#pragma once

#include <QString>

namespace VEDoriro {

// Asks the user whether a downloaded script, template or extension may run its code now. The
// program's main window implements it (through its prompts) and installs it while it exists;
// without one (the library tests, a program without the window) nothing is asked and downloaded
// code does not run unless the consent setting allows it.
class ScriptConsentAsker
{
public:
    enum Answer {
        RunOnce = 0, // run it this time; ask again at the next run
        AlwaysAllow = 1, // allow downloaded code from now on (the consent setting)
        DoNotRun = 2
    };

    virtual ~ScriptConsentAsker() = default;
    // name: the script's, template's or extension's name; origin: where it was downloaded
    // from, empty when that is not known.
    virtual Answer ask(const QString &name, const QString &origin) = 0;
};

// Downloaded code runs only with the user's consent: the setting "Scripts::RunDownloadedCode"
// (application default QSettings) true; absent or anything else: not allowed. Downloads are
// marked by uuid in the settings under "DownloadedCode_" + the braced lower-case uuid (value
// true). Starter content is never marked.
//
// The setting and the marks live in the settings of the running application, so a change made
// elsewhere holds at the next call; QSettings is safe to use from any thread. The asker, the
// answers of the current action and the grants are kept for the interface thread alone: mayRun
// on another thread asks nothing and goes by the setting.
class ScriptConsent
{
public:
    // True only when the setting holds true (a stored bool, read back as the text "true");
    // any other value, "1" and "yes" among them, does not count as consent.
    static bool downloadedCodeAllowed();
    // Writes the setting (true: allowed; false: the setting is removed, so downloaded code is
    // asked for again).
    static void setDownloadedCodeAllowed(bool allowed);

    // The one check before code runs that may have been downloaded: true when the uuid is not
    // marked downloaded or downloaded code is allowed. Otherwise, on the interface thread with
    // an asker installed, the user is asked, naming the item and its origin: "run once" runs
    // it, "always" writes the setting and runs it, "do not run" refuses. An answer for a uuid
    // holds until the event loop next runs (or, inside a ScriptConsentScope, until the scope
    // ends), so that one action that reaches the same code several times (a parse, a build with
    // imports) asks once. Off the interface thread, or
    // without an asker, or while a question is open, nothing is asked and only the setting
    // counts. A live ScriptConsentGrant of the uuid counts as a yes. The caller reports a refusal
    // (refusal()).
    static bool mayRun(const QString &uuid, const QString &name);

    // Installs the asker of every later mayRun (null: none; not owned); returns the one before.
    static ScriptConsentAsker *setAsker(ScriptConsentAsker *asker);
    static ScriptConsentAsker *asker();

    // Marks the uuid downloaded; a non-empty origin (the address it came from) is kept beside
    // the mark under "DownloadedFrom_" + the same uuid text, for the question to name.
    static void markDownloaded(const QString &uuid, const QString &origin = QString());
    // The origin kept for the uuid; empty when none was kept.
    static QString origin(const QString &uuid);
    // True only when the uuid's key holds true, as downloadedCodeAllowed reads its setting.
    static bool isDownloaded(const QString &uuid);
    // Removes the uuid's mark and its origin.
    static void forget(const QString &uuid);

    // The settings key of a uuid: "DownloadedCode_" + the uuid braced and in lower case (a text
    // that is no uuid is used lower-cased as it is).
    static QString settingsKey(const QString &uuid);

    // "<font color='#ff0000'>Script Error</font>. %1: Downloaded code is not run unless the user
    // allows it." (translatable) with the script's name for %1. The name comes with the download,
    // so it is HTML-escaped before it goes into the rich text.
    static QString refusal(const QString &scriptName);
};

// Keeps the answers given while it lives until the outermost one ends, for a long action that
// lets the event loop run now and then (a text-to-scene parse shows its progress) and would
// otherwise ask again about the same item. No effect off the interface thread.
class ScriptConsentScope
{
public:
    ScriptConsentScope();
    ~ScriptConsentScope();
    ScriptConsentScope(const ScriptConsentScope &) = delete;
    ScriptConsentScope &operator=(const ScriptConsentScope &) = delete;

private:
    bool m_active = false;
};

// Lets the code of one downloaded uuid run without a further question while it lives: a window
// that asked once for one use (one opening of the script execution dialog, which builds the
// parameters and then runs) holds one for that use. Interface thread only.
class ScriptConsentGrant
{
public:
    explicit ScriptConsentGrant(const QString &uuid);
    ~ScriptConsentGrant();
    ScriptConsentGrant(const ScriptConsentGrant &) = delete;
    ScriptConsentGrant &operator=(const ScriptConsentGrant &) = delete;

private:
    QString m_key;
};

} // namespace VEDoriro
