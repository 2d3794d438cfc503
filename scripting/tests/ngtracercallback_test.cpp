#include "ngtracercallback.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>

namespace {

// Takes the progress reports the way the application's render receiver does: a slot named and
// typed like the callback's signal.
class ProgressReceiver : public QObject
{
    Q_OBJECT

public:
    QList<const LTTracer::TraceStat *> received;

public slots:
    void renderCallback(const LTTracer::TraceStat *stat) { received.append(stat); }
};

} // namespace

TEST(TracerCallback, ReportsReachTheReceiverGivenToIt)
{
    ProgressReceiver receiver;
    LTTracer::TraceStat first;
    LTTracer::TraceStat second;
    {
        VEDoriro::NGTracerCallback callback(&receiver);
        EXPECT_EQ(callback.parent(), nullptr);
        LTTracer::ITracerCallback *asTracerCallback = &callback;
        asTracerCallback->progressInfo(&first);
        asTracerCallback->progressInfo(&second);
    }
    EXPECT_EQ(receiver.received, (QList<const LTTracer::TraceStat *> {&first, &second}));

    // Without a receiver the reports go nowhere.
    VEDoriro::NGTracerCallback alone(nullptr);
    QList<const LTTracer::TraceStat *> heard;
    QObject::connect(&alone, &VEDoriro::NGTracerCallback::renderCallback,
        [&](const LTTracer::TraceStat *stat) { heard.append(stat); });
    alone.progressInfo(&first);
    EXPECT_EQ(heard, (QList<const LTTracer::TraceStat *> {&first}));
    EXPECT_EQ(receiver.received.size(), 2);
}

#include "ngtracercallback_test.moc"
