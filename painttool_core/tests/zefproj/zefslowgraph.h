#pragma once

// A graph whose pass takes a known time: source, a node that passes its input on but sleeps on
// the first pixel of every row, result. The render and project tool tests use it to hold a pass
// running while they cancel it or try another.

#include "zeftestnodes.h"

#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_sourcenodes.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

namespace ZefSlow {

using ZefTest::term;

// The threads a render's pass runs on (the global pool's, as many as it allows): a slow pass of
// r rows of t ms takes about r × t / passThreads() ms.
inline int passThreads()
{
    return std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

// Passes its input on, spending rowMSec on the first pixel of every row, so a pass over an image
// of h rows takes at least h × rowMSec and polls for cancel between rows. rowsStarted counts the
// rows begun since the node was made: fewer than the image's rows after a pass means the pass
// was stopped; threadCount() is the number of threads that began one.
class SlowNode : public ZefTest::PassNode
{
public:
    explicit SlowNode(int msec)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("slow"), nullptr)
        , PassNode(QStringLiteral("slow"))
        , rowMSec(msec)
    { }
    QRgb getSample3(const QPoint &p) const override
    {
        if (p.x() == 0) {
            ++rowsStarted;
            {
                QMutexLocker lock(&threadsMutex);
                threads.insert(QThread::currentThread());
            }
            QThread::msleep(rowMSec);
        }
        return PassNode::getSample3(p);
    }
    int threadCount() const
    {
        QMutexLocker lock(&threadsMutex);
        return threads.size();
    }
    unsigned long rowMSec;
    mutable std::atomic<int> rowsStarted {0};

private:
    mutable QMutex threadsMutex;
    mutable QSet<QThread *> threads;
};

// Passes its input on, but the first sample of a pass waits until the test opens the gate, so a
// pass is held running for as long as a test needs it. entered says that the pass reached the
// gate. The wait gives up after a minute, a guard against a test that hangs.
class GateNode : public ZefTest::PassNode
{
public:
    GateNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("gate"), nullptr)
        , PassNode(QStringLiteral("gate"))
    { }
    QRgb getSample3(const QPoint &p) const override
    {
        if (!entered.exchange(true))
            gate.tryAcquire(1, 60000);
        return PassNode::getSample3(p);
    }
    void open() { gate.release(); }
    mutable std::atomic<bool> entered {false};

private:
    mutable QSemaphore gate;
};

// source → slow (or a gate) → result (colour); the source's alpha goes to the result.
struct SlowGraph
{
    SlowGraph(const QImage &image, int rowMSec)
        : SlowGraph(image, new SlowNode(rowMSec))
    { }
    explicit SlowGraph(const QImage &image, ZefTest::PassNode *node)
        : graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        slow = dynamic_cast<SlowNode *>(node);
        EXPECT_NE(graph.addNode(node, -1), nullptr);
        LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        term(result, "rgb")->disconnectAll(false);
        EXPECT_EQ(term(source, "rgb")->connect(term(node, "in")), 0);
        EXPECT_EQ(term(node, "out")->connect(term(result, "rgb")), 0);
    }
    LTZEFNodes::ZEFNodeGraph graph;
    // Null for a graph made with another node.
    SlowNode *slow;
};

} // namespace ZefSlow
