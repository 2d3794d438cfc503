// The password rules of the settings: a protected store (a test store in memory here), a
// clear-text value an older version left in the settings, and the session store that keeps a
// password for the run when no protected store answers. The last cases use the desktop's store
// through QtKeychain with no session bus to reach (credentialstest_main.cpp), so that no Secret
// Service answers.

#include "ovcredentials.h"
#include "warningrecorder.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString accountKey = QString::fromLatin1(OVCredentials::AccountPasswordKey);
const QString proxyKey = QString::fromLatin1(OVCredentials::ProxyPasswordKey);

class MemoryBackend : public OVCredentialBackend
{
public:
    Outcome read(const QString &key, QString *text) override
    {
        if (unreachable)
            return Outcome::Failed;
        const auto found = stored.constFind(key);
        if (found == stored.constEnd())
            return Outcome::NotFound;
        *text = found.value();
        return Outcome::Found;
    }
    bool write(const QString &key, const QString &text) override
    {
        if (unreachable)
            return false;
        stored.insert(key, text);
        return true;
    }
    bool remove(const QString &key) override
    {
        if (unreachable)
            return false;
        stored.remove(key);
        return true;
    }

    QHash<QString, QString> stored;
    bool unreachable = false;
};

QFileDevice::Permissions settingsFilePermissions()
{
    return QFile::permissions(QSettings().fileName());
}

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser;

class CredentialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        OVCredentials::setBackendForTesting(&backend);
    }
    void TearDown() override
    {
        OVCredentials::setBackendForTesting(nullptr);
        QSettings().clear();
    }

    MemoryBackend backend;
};

TEST_F(CredentialsTest, AClearTextPasswordIsReadAndLeavesTheSettingsAtTheNextWrite)
{
    QSettings().setValue(accountKey, QStringLiteral("written by an old version"));
    EXPECT_TRUE(OVCredentials::hasPassword(accountKey));
    EXPECT_EQ(OVCredentials::password(accountKey), QStringLiteral("written by an old version"));
    EXPECT_TRUE(backend.stored.isEmpty());

    OVCredentials::setPassword(accountKey, QStringLiteral("n3w"));
    EXPECT_EQ(backend.stored.value(accountKey), QStringLiteral("n3w"));
    EXPECT_FALSE(QSettings().contains(accountKey));
    EXPECT_EQ(OVCredentials::password(accountKey), QStringLiteral("n3w"));
    // The settings file holds the user names and the proxy host: its owner alone reads it.
    EXPECT_EQ(settingsFilePermissions(), ownerOnly);
}

TEST_F(CredentialsTest, RemoveClearsBothStoresAndPresenceCountsEither)
{
    struct Case
    {
        bool inProtectedStore;
        bool inSettings;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inProtectedStore << c.inSettings);
        if (c.inProtectedStore)
            backend.stored.insert(proxyKey, QStringLiteral("kept"));
        if (c.inSettings)
            QSettings().setValue(proxyKey, QStringLiteral("clear"));
        EXPECT_EQ(OVCredentials::hasPassword(proxyKey), c.inProtectedStore || c.inSettings);
        // The protected store wins over a clear-text leftover.
        EXPECT_EQ(OVCredentials::password(proxyKey),
            c.inProtectedStore ? QStringLiteral("kept")
                               : (c.inSettings ? QStringLiteral("clear") : QString()));

        OVCredentials::removePassword(proxyKey);
        EXPECT_FALSE(OVCredentials::hasPassword(proxyKey));
        EXPECT_TRUE(OVCredentials::password(proxyKey).isEmpty());
        EXPECT_FALSE(backend.stored.contains(proxyKey));
        EXPECT_FALSE(QSettings().contains(proxyKey));
    }
}

TEST_F(CredentialsTest, AnEmptyPasswordCountsAsStoredAndTheKeysStayApart)
{
    OVCredentials::setPassword(accountKey, QString());
    EXPECT_TRUE(OVCredentials::hasPassword(accountKey));
    EXPECT_FALSE(OVCredentials::hasPassword(proxyKey));
    OVCredentials::setPassword(proxyKey, QStringLiteral("proxy"));
    EXPECT_TRUE(OVCredentials::password(accountKey).isEmpty());
    EXPECT_EQ(OVCredentials::password(proxyKey), QStringLiteral("proxy"));
}

TEST_F(CredentialsTest, AFailedProtectedWriteKeepsThePasswordForTheRunOnly)
{
    QSettings().setValue(accountKey, QStringLiteral("clear"));
    backend.unreachable = true;
    WarningRecorder recorder;
    OVCredentials::setPassword(accountKey, QStringLiteral("session one"));
    OVCredentials::setPassword(proxyKey, QStringLiteral("session two"));
    EXPECT_EQ(OVCredentials::password(accountKey), QStringLiteral("session one"));
    EXPECT_EQ(OVCredentials::password(proxyKey), QStringLiteral("session two"));
    EXPECT_TRUE(OVCredentials::hasPassword(proxyKey));
    // Never the settings: the clear text is gone as after any write.
    EXPECT_FALSE(QSettings().contains(accountKey));
    EXPECT_FALSE(QSettings().contains(proxyKey));
    EXPECT_EQ(recorder.warnings().size(), 1) << recorder.warnings().join('\n').toStdString();

    // A protected store that answers again takes the next write, and the session forgets it.
    backend.unreachable = false;
    OVCredentials::setPassword(accountKey, QStringLiteral("protected"));
    EXPECT_EQ(backend.stored.value(accountKey), QStringLiteral("protected"));
    EXPECT_EQ(OVCredentials::password(accountKey), QStringLiteral("protected"));
    OVCredentials::removePassword(proxyKey);
    EXPECT_FALSE(OVCredentials::hasPassword(proxyKey));
}

// Every file under folder, read whole, contains none of text.
void expectNoFileHolds(const QString &folder, const QByteArray &text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(file.readAll().contains(text)) << path.toStdString();
    }
}

TEST(CredentialsWithoutSecretService, APasswordIsKeptInTheProcessAndWrittenNowhere)
{
    OVCredentials::setBackendForTesting(nullptr);
    QSettings().clear();
    QSettings().setValue(QStringLiteral("ProxyUser"), QStringLiteral("someone"));
    const QByteArray secret("pr0xy-S3cret-only-in-memory");
    OVCredentials::setPassword(proxyKey, QString::fromLatin1(secret));
    EXPECT_EQ(OVCredentials::password(proxyKey), QString::fromLatin1(secret));
    EXPECT_TRUE(OVCredentials::hasPassword(proxyKey));
    EXPECT_FALSE(OVCredentials::hasPassword(accountKey));

    QSettings().sync();
    ASSERT_TRUE(QFile::exists(QSettings().fileName()));
    EXPECT_EQ(settingsFilePermissions(), ownerOnly);
    expectNoFileHolds(qEnvironmentVariable("OVALDRA_TEST_SETTINGS_DIR"), secret);
    expectNoFileHolds(qEnvironmentVariable("OVALDRA_STORAGE_DIR"), secret);

    OVCredentials::removePassword(proxyKey);
    EXPECT_FALSE(OVCredentials::hasPassword(proxyKey));
    QSettings().clear();
}

} // namespace
