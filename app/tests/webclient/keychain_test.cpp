// The passwords in a real Secret Service: keychain_test.sh runs this program on a private session
// bus with a gnome-keyring daemon whose login keyring it unlocked with a test password, so the
// user's own keyring is never touched. When the daemon could not start, the script says why in
// OVALDRA_KEYRING_UNAVAILABLE and the case is skipped with that reason.

#include "ovcredentials.h"

#include <QEventLoop>
#include <QSettings>

#include <qt5keychain/keychain.h>

#include <gtest/gtest.h>

namespace {

// What the Secret Service itself holds for the program's service under key; empty text and
// false when it holds nothing.
bool keyringHolds(const QString &key, QString *text)
{
    QKeychain::ReadPasswordJob job(QStringLiteral("Ovaldra"));
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    *text = job.textData();
    return job.error() == QKeychain::NoError;
}

TEST(KeychainRoundTrip, WriteReadRemoveThroughTheSecretService)
{
    if (!qEnvironmentVariableIsSet("OVALDRA_PRIVATE_KEYRING"))
        GTEST_SKIP() << "not run on a private session bus (the test command uses keychain_test.sh)";
    const QString unavailable = qEnvironmentVariable("OVALDRA_KEYRING_UNAVAILABLE");
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();

    const QString key = QString::fromLatin1(OVCredentials::AccountPasswordKey);
    QSettings().setValue(key, QStringLiteral("old clear text"));
    OVCredentials::setPassword(key, QStringLiteral("K3yring-Pa55"));
    EXPECT_FALSE(QSettings().contains(key));
    QString held;
    ASSERT_TRUE(keyringHolds(key, &held));
    EXPECT_EQ(held, QStringLiteral("K3yring-Pa55"));
    EXPECT_EQ(OVCredentials::password(key), QStringLiteral("K3yring-Pa55"));
    EXPECT_TRUE(OVCredentials::hasPassword(key));

    OVCredentials::removePassword(key);
    EXPECT_FALSE(keyringHolds(key, &held));
    EXPECT_FALSE(OVCredentials::hasPassword(key));
    EXPECT_TRUE(OVCredentials::password(key).isEmpty());
}

} // namespace
