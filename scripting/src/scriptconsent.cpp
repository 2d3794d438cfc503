/*
 * Decides whether code marked as downloaded may run, from persistent settings and short-lived
 * state held in this file's static variables. A check passes unmarked code and the general
 * permission first, on any thread; after that it needs the interface thread and an installed
 * asker, then looks for a live grant, then a remembered answer, and asks the user last. Scopes and
 * grants are counted objects that change how long an answer lasts or whether a question is needed.
 * Marks and origins share one normalised uuid text, so writing, reading and forgetting meet on the
 * same keys.
 */
#include "scriptconsent.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <QThread>
#include <QUuid>
#include <QVariant>

namespace VEDoriro {

namespace {

const char *const runDownloadedCodeKey = "Scripts::RunDownloadedCode";
const char *const downloadedCodePrefix = "DownloadedCode_";
const char *const downloadedFromPrefix = "DownloadedFrom_";

// Interface thread only (mayRun asks only there).
ScriptConsentAsker *installedAsker = nullptr;
bool asking = false;
// The answers given since the event loop last ran, by settings key: true runs, false refuses.
QHash<QString, bool> answersOfThisTurn;
bool forgetScheduled = false;
// The live grants, by settings key, with their counts.
QHash<QString, int> grants;
// How many scopes are open; their answers stay until the last one ends.
int scopeDepth = 0;

// Without an application object this is false, so marked code is then refused unless the setting
// allows it.
bool onInterfaceThread()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Parsing first makes spellings of one uuid, with or without braces and in either case, give one
// key.
QString uuidText(const QString &uuid)
{
    const QUuid parsed = QUuid::fromString(uuid);
    return parsed.isNull() ? uuid.toLower() : parsed.toString().toLower();
}

void rememberForThisTurn(const QString &key, bool runs)
{
    answersOfThisTurn.insert(key, runs);
    if (forgetScheduled)
        return;
    forgetScheduled = true;
    // Queued, so the clearing waits for the event loop even though the caller is on the same
    // thread; a direct call would drop the answer just stored.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            forgetScheduled = false;
            // With a scope open the answers stay, and the outermost scope's destructor clears them
            // instead.
            if (scopeDepth == 0)
                answersOfThisTurn.clear();
        },
        Qt::QueuedConnection);
}

// Strict on purpose: QVariant::toBool takes every text but "", "0" and "false" as true, and a
// stray value must not read as consent.
bool holdsTrue(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    if (value.userType() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return false;
}

} // namespace

bool ScriptConsent::downloadedCodeAllowed()
{
    return holdsTrue(QSettings().value(QLatin1String(runDownloadedCodeKey)));
}

void ScriptConsent::setDownloadedCodeAllowed(bool allowed)
{
    QSettings settings;
    if (allowed)
        settings.setValue(QLatin1String(runDownloadedCodeKey), true);
    else
        settings.remove(QLatin1String(runDownloadedCodeKey));
}

bool ScriptConsent::mayRun(const QString &uuid, const QString &name)
{
    if (uuid.isEmpty() || !isDownloaded(uuid) || downloadedCodeAllowed())
        return true;
    // The asker, the answers and the grants live on the interface thread alone.
    if (!onInterfaceThread())
        return false;
    // If the asker runs an event loop that leads back here, the inner call is refused without a
    // second question, and that refusal is not remembered.
    if (!installedAsker || asking)
        return false;
    const QString key = settingsKey(uuid);
    // Looked up before the remembered answers, so a grant outweighs a refusal given earlier in the
    // same turn.
    if (grants.value(key) > 0)
        return true;
    const auto given = answersOfThisTurn.constFind(key);
    if (given != answersOfThisTurn.constEnd())
        return given.value();
    asking = true;
    const ScriptConsentAsker::Answer answer = installedAsker->ask(name, origin(uuid));
    asking = false;
    switch (answer) {
    case ScriptConsentAsker::AlwaysAllow:
        // Needs no remembered answer: the stored setting lets later calls return before they reach
        // the question.
        setDownloadedCodeAllowed(true);
        return true;
    case ScriptConsentAsker::RunOnce:
        rememberForThisTurn(key, true);
        return true;
    case ScriptConsentAsker::DoNotRun:
        break;
    }
    rememberForThisTurn(key, false);
    return false;
}

ScriptConsentAsker *ScriptConsent::setAsker(ScriptConsentAsker *asker)
{
    ScriptConsentAsker *before = installedAsker;
    installedAsker = asker;
    // Answers obtained through the previous asker do not carry over to the new one; grants stay.
    answersOfThisTurn.clear();
    return before;
}

ScriptConsentAsker *ScriptConsent::asker()
{
    return installedAsker;
}

void ScriptConsent::markDownloaded(const QString &uuid, const QString &origin)
{
    QSettings settings;
    settings.setValue(settingsKey(uuid), true);
    const QString originKey = QLatin1String(downloadedFromPrefix) + uuidText(uuid);
    // Marking again without an origin drops the old one, so the question cannot name an outdated
    // source.
    if (origin.isEmpty())
        settings.remove(originKey);
    else
        settings.setValue(originKey, origin);
}

QString ScriptConsent::origin(const QString &uuid)
{
    return QSettings().value(QLatin1String(downloadedFromPrefix) + uuidText(uuid)).toString();
}

bool ScriptConsent::isDownloaded(const QString &uuid)
{
    return holdsTrue(QSettings().value(settingsKey(uuid)));
}

void ScriptConsent::forget(const QString &uuid)
{
    QSettings settings;
    settings.remove(settingsKey(uuid));
    settings.remove(QLatin1String(downloadedFromPrefix) + uuidText(uuid));
}

QString ScriptConsent::settingsKey(const QString &uuid)
{
    return QLatin1String(downloadedCodePrefix) + uuidText(uuid);
}

QString ScriptConsent::refusal(const QString &scriptName)
{
    return QCoreApplication::translate("VEDoriro::ScriptConsent",
        "<font color='#ff0000'>Script Error</font>. %1: Downloaded "
        "code is not run unless the user allows it.")
        .arg(scriptName.toHtmlEscaped());
}

ScriptConsentScope::ScriptConsentScope()
    : m_active(onInterfaceThread())
{
    if (m_active)
        ++scopeDepth;
}

ScriptConsentScope::~ScriptConsentScope()
{
    // An inactive scope never touches the depth. With two nested scopes the inner end takes it
    // from 2 to 1 and keeps the answers; the outer end reaches 0 and clears them.
    if (m_active && --scopeDepth == 0)
        answersOfThisTurn.clear();
}

ScriptConsentGrant::ScriptConsentGrant(const QString &uuid)
    : m_key(ScriptConsent::settingsKey(uuid))
{
    // A missing key starts at 0, so two grants for one uuid count 2 and the code stays allowed
    // until both are gone.
    ++grants[m_key];
}

ScriptConsentGrant::~ScriptConsentGrant()
{
    if (--grants[m_key] <= 0)
        grants.remove(m_key);
}

} // namespace VEDoriro
