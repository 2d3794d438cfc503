#pragma once

// The two passwords of the settings, "UserAccount::Password" and "ProxyPassword", kept in the
// desktop's protected credential store (the Secret Service, through QtKeychain, service name
// "Ovaldra") and never in clear text in the settings file. A clear-text value that an older
// version left under the same key in the settings is still read, and removed at the next write of
// that key. When no protected store answers, a password written in this run is kept in memory
// until the program ends and written nowhere. Interface thread only: every call waits for the
// store in a local event loop that excludes user input, at most keychainWaitMilliseconds.

#include <QString>

// One protected store of texts by key, as OVCredentials uses it.
class OVCredentialBackend
{
public:
    enum class Outcome {
        Found, // the key holds a text (possibly empty), handed back
        NotFound, // the store answered and holds nothing under the key
        Failed // the store did not answer, refused or is not there
    };

    virtual ~OVCredentialBackend() = default;
    virtual Outcome read(const QString &key, QString *text) = 0;
    // True when the text is stored under the key.
    virtual bool write(const QString &key, const QString &text) = 0;
    // True when the key holds nothing afterwards.
    virtual bool remove(const QString &key) = 0;
    // The store's name as the preferences show it ("Kept in " and the name).
    virtual QString name() const { return QStringLiteral("the protected credential store"); }
};

// The password rules of the settings. Static: there is no object and no cache of the settings;
// every call builds a short-lived QSettings. The session store lives as long as the process.
class OVCredentials
{
public:
    static constexpr const char *AccountPasswordKey = "UserAccount::Password";
    static constexpr const char *ProxyPasswordKey = "ProxyPassword";
    // The longest any single call waits for the protected store.
    static constexpr int keychainWaitMilliseconds = 10000;

    // The session store's text (a write of this run that the protected store refused), else the
    // protected store's, else a clear-text value under the key in the settings; empty when none
    // holds one. A store that does not answer counts as holding
    // nothing for this read (a warning goes to the log).
    static QString password(const QString &key);
    // True when the protected store, the session store or the settings hold the key.
    static bool hasPassword(const QString &key);
    // Stores text (an empty text included) in the protected store, or, when that write fails, in
    // the session store (one warning per run); then removes any clear-text value under the key
    // from the settings, whose file is then readable by its owner alone.
    static void setPassword(const QString &key, const QString &text);
    // Removes the key from every store.
    static void removePassword(const QString &key);

    // Where a password written now is kept, as the preferences show it beside each password
    // field: "Kept in " and the protected store's name while it answers, "Kept until the program
    // ends: no keyring answers" when it did not answer its latest call (asked once when no call
    // was made yet in this run).
    static QString storeDescription();

    // Makes the settings file readable and writable by its owner alone (mode 0600): it holds user
    // names and the proxy host. Nothing happens while the file does not exist.
    static void protectSettingsFile();

    // Replaces the protected store by backend (not owned) until called again with null, which
    // brings back the desktop's store. Empties the session store either way.
    static void setBackendForTesting(OVCredentialBackend *backend);
};
