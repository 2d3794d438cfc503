// The program's application object: file-open requests parked until a window takes them, and
// the utility library's exception ending the event loop with a failure status.
#include "messagelog.h"
#include "ovapplication.h"

#include "ltu_exception.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

OVApplication *program()
{
    return static_cast<OVApplication *>(QCoreApplication::instance());
}

bool sendFileOpen(const QString &path)
{
    QFileOpenEvent event(path);
    return QCoreApplication::sendEvent(program(), &event);
}

// Throws what it is told to from its event handler.
class ThrowingObject : public QObject
{
public:
    std::function<void()> thrower;

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            thrower();
        return QObject::event(event);
    }
};

// Puts the application object back as the program starts: nothing parked, no window.
class ApplicationObject : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        program()->setMainWindowRef(nullptr);
        program()->pendingOpenFile.clear();
    }
};

} // namespace

TEST_F(ApplicationObject, RequestsBeforeTheWindowAreParkedAndTheLastWins)
{
    EXPECT_TRUE(program()->pendingOpenFile.isEmpty());
    EXPECT_TRUE(sendFileOpen(QStringLiteral("/scenes/first.ovg"))); // consumed
    EXPECT_EQ(program()->pendingOpenFile, QStringLiteral("/scenes/first.ovg"));
    EXPECT_TRUE(sendFileOpen(QStringLiteral("/scenes/second.ovg")));
    EXPECT_EQ(program()->pendingOpenFile, QStringLiteral("/scenes/second.ovg"));
}

TEST_F(ApplicationObject, RequestsAfterRegistrationGoStraightToTheWindowOnce)
{
    sendFileOpen(QStringLiteral("/scenes/early.ovg"));
    QStringList opened;
    program()->setFileOpenHandler([&opened](const QString &path) { opened.append(path); });

    EXPECT_TRUE(sendFileOpen(QStringLiteral("/scenes/a.ovg")));
    EXPECT_TRUE(sendFileOpen(QStringLiteral("/scenes/b.wdsg")));
    EXPECT_EQ(opened, QStringList({"/scenes/a.ovg", "/scenes/b.wdsg"}));
    // The parked path is neither opened again nor cleared.
    EXPECT_EQ(program()->pendingOpenFile, QStringLiteral("/scenes/early.ovg"));

    // Unregistering the window parks requests again.
    program()->setMainWindowRef(nullptr);
    EXPECT_EQ(program()->mainWindowRef, nullptr);
    EXPECT_TRUE(sendFileOpen(QStringLiteral("/scenes/late.ovg")));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(program()->pendingOpenFile, QStringLiteral("/scenes/late.ovg"));
}

TEST_F(ApplicationObject, OtherEventsOpenNothing)
{
    QStringList opened;
    program()->setFileOpenHandler([&opened](const QString &path) { opened.append(path); });
    QEvent unknown(QEvent::User);
    QCoreApplication::sendEvent(program(), &unknown);
    QEvent policyChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(program(), &policyChange);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(program()->pendingOpenFile.isEmpty());
}

TEST_F(ApplicationObject, UtilityExceptionEndsTheLoopWithFailureAndIsLogged)
{
    struct Case
    {
        VAZevir::LTException exception;
        QString logged;
    };
    const Case cases[] = {
        {VAZevir::LTException(QStringLiteral("the scene graph is broken")),
            QStringLiteral("the scene graph is broken\n")},
        {VAZevir::LTException(7, QString()),
            QStringLiteral("The program stopped on an error (code 7).\n")},
    };
    for (const Case &c : cases) {
        CapturedMessageLog log;
        ThrowingObject object;
        object.thrower = [&c] { throw c.exception; };
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        // Should the exception be swallowed without ending the loop, the guard ends it with a
        // status the test does not expect instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(42); });
        guard.start(30000);
        EXPECT_EQ(QCoreApplication::exec(), 1);
        EXPECT_EQ(log.text(), c.logged);
    }
}

TEST_F(ApplicationObject, DispatchReturnsFalseForTheCaughtException)
{
    CapturedMessageLog log;
    ThrowingObject object;
    object.thrower = [] { throw VAZevir::LTException(QStringLiteral("stop")); };
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
    EXPECT_EQ(log.text(), QStringLiteral("stop\n"));
}

TEST_F(ApplicationObject, OtherExceptionsPassThrough)
{
    CapturedMessageLog log;
    ThrowingObject object;
    object.thrower = [] { throw std::runtime_error("not ours"); };
    QEvent event(QEvent::User);
    EXPECT_THROW(QCoreApplication::sendEvent(&object, &event), std::runtime_error);
    EXPECT_TRUE(log.text().isEmpty());
}
