/*
 * Reads, writes and removes passwords in the desktop keyring, with process memory and old
 * clear-text settings values standing behind it. The password calls share one CredentialState,
 * built at first use, and reach the keyring through backend(), where a test can put its own store.
 * KeychainBackend turns each asynchronous keychain job into a blocking call by running a local
 * event loop. A read tries the texts in memory, then the store, then the settings; a write goes to
 * the store or, when that fails, to memory, and clears the settings value either way.
 */
#include "ovcredentials.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace {

const QString serviceName = QStringLiteral("Ovaldra");

// The desktop's Secret Service through QtKeychain. Its insecure fallback (clear text in the
// settings) stays off. A job that has not finished within the wait is left to finish and delete
// itself; its answer then goes nowhere.
class KeychainBackend : public OVCredentialBackend
{
public:
    // The text is assigned only on Found. NotFound means that the store answered, so it must stay
    // apart from Failed: readStore notes a Failed as a store that does not answer, and
    // storeDescription then shows a different text.
    Outcome read(const QString &key, QString *text) override
    {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setKey(key);
        if (!runJob(job)) {
            qWarning("The protected credential store did not answer within %d s; no password "
                     "is read for \"%s\" this time.",
                OVCredentials::keychainWaitMilliseconds / 1000, qUtf8Printable(key));
            return Outcome::Failed;
        }
        switch (m_error) {
        case QKeychain::NoError:
            *text = m_text;
            return Outcome::Found;
        case QKeychain::EntryNotFound:
            return Outcome::NotFound;
        default:
            return Outcome::Failed;
        }
    }

    bool write(const QString &key, const QString &text) override
    {
        auto *job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(key);
        job->setTextData(text);
        return runJob(job) && m_error == QKeychain::NoError;
    }

    QString name() const override
    {
        return QStringLiteral("the desktop keyring (Secret Service, service \"%1\")").arg(serviceName);
    }

    bool remove(const QString &key) override
    {
        auto *job = new QKeychain::DeletePasswordJob(serviceName);
        job->setKey(key);
        return runJob(job)
            && (m_error == QKeychain::NoError || m_error == QKeychain::EntryNotFound);
    }

private:
    // Starts the job and waits for it; true when it finished in time (m_error and, for a read,
    // m_text then hold its answer).
    bool runJob(QKeychain::Job *job)
    {
        // The job deletes itself once it finishes, in time or late, so nothing here may delete it
        // or touch it after the wait.
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QEventLoop loop;
        bool finished = false;
        // Preset so that a timeout leaves an error and an empty text instead of the previous
        // call's answer.
        m_error = QKeychain::OtherError;
        m_text.clear();
        // The connections end with the loop, so a job that answers late reaches nothing here.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
            finished = true;
            m_error = done->error();
            if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                m_text = reader->textData();
            loop.quit();
        });
        QTimer::singleShot(OVCredentials::keychainWaitMilliseconds, &loop, &QEventLoop::quit);
        job->start();
        // start() may finish the job at once. The quit() would then have come before exec() and
        // been lost, and the loop would wait out the full time, hence the check.
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return finished;
    }

    QKeychain::Error m_error = QKeychain::NoError;
    QString m_text;
};

struct CredentialState
{
    KeychainBackend keychain;
    OVCredentialBackend *testBackend = nullptr;
    // Passwords whose protected write failed in this run: in memory only, gone with the process.
    QHash<QString, QString> session;
    bool sessionWarned = false;
    // Whether the protected store answered its latest call: -1 before the first call of the run.
    int answered = -1;

    OVCredentialBackend *backend()
    {
        return testBackend ? testBackend : static_cast<OVCredentialBackend *>(&keychain);
    }
};

CredentialState &state()
{
    static CredentialState instance;
    return instance;
}

void removeClearText(const QString &key)
{
    {
        QSettings settings;
        settings.remove(key);
    }
    OVCredentials::protectSettingsFile();
}


// A read of the protected store that notes whether it answered.
OVCredentialBackend::Outcome readStore(CredentialState &credentials, const QString &key, QString *text)
{
    const OVCredentialBackend::Outcome outcome = credentials.backend()->read(key, text);
    credentials.answered = outcome == OVCredentialBackend::Outcome::Failed ? 0 : 1;
    return outcome;
}

} // namespace

QString OVCredentials::password(const QString &key)
{
    CredentialState &credentials = state();
    // A text kept in memory is there because its write failed, so it is newer than what the store
    // holds; asking the store first could bring back an older password.
    const auto session = credentials.session.constFind(key);
    if (session != credentials.session.constEnd())
        return session.value();
    QString text;
    if (readStore(credentials, key, &text) == OVCredentialBackend::Outcome::Found)
        return text;
    return QSettings().value(key).toString();
}

bool OVCredentials::hasPassword(const QString &key)
{
    CredentialState &credentials = state();
    if (credentials.session.contains(key))
        return true;
    QString text;
    // An empty text held by the store counts as a password here, so this can be true while
    // password() returns an empty text.
    if (readStore(credentials, key, &text) == OVCredentialBackend::Outcome::Found)
        return true;
    return QSettings().contains(key);
}

void OVCredentials::setPassword(const QString &key, const QString &text)
{
    CredentialState &credentials = state();
    const bool written = credentials.backend()->write(key, text);
    credentials.answered = written ? 1 : 0;
    if (written) {
        // A text kept from an earlier failed write would otherwise hide the new one, as password()
        // looks in memory first.
        credentials.session.remove(key);
    } else {
        credentials.session.insert(key, text);
        if (!credentials.sessionWarned) {
            credentials.sessionWarned = true;
            qWarning("No protected credential store answers: passwords are kept until the "
                     "program ends and are not stored.");
        }
    }
    removeClearText(key);
}

void OVCredentials::removePassword(const QString &key)
{
    CredentialState &credentials = state();
    credentials.session.remove(key);
    credentials.backend()->remove(key);
    removeClearText(key);
}

QString OVCredentials::storeDescription()
{
    CredentialState &credentials = state();
    if (credentials.answered < 0) {
        QString text;
        // Only the outcome matters, which readStore puts in answered; the text is dropped, and a
        // key without an entry serves as well.
        readStore(credentials, QString::fromLatin1(AccountPasswordKey), &text);
    }
    if (credentials.answered == 0)
        return QStringLiteral("Kept until the program ends: no keyring answers");
    return QStringLiteral("Kept in ") + credentials.backend()->name();
}

void OVCredentials::protectSettingsFile()
{
    QSettings settings;
    // Pending changes are written first, so that a settings file not yet on disk can exist by the
    // check below.
    settings.sync();
    const QString fileName = settings.fileName();
    if (QFile::exists(fileName))
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void OVCredentials::setBackendForTesting(OVCredentialBackend *backend)
{
    CredentialState &credentials = state();
    credentials.testBackend = backend;
    credentials.session.clear();
    // Back to unasked, so that storeDescription asks the new backend instead of reporting the
    // former one's last answer.
    credentials.answered = -1;
}
