#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "ltzn_script.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using LTZEFNodes::NodeScript;
using LTZEFNodes::ZEFNodeGraph;
using ZefTest::ColourNode;
using ZefTest::GreyNode;
using ZefTest::term;

namespace {

class ScriptNode : public WarningCollectingTest
{ };

// A stand-in for the paint editor's script handler: counts its calls, records the threads and the
// arguments, answers a colour made of the position (so pictures can be compared) and a chosen
// grey, and can read the node's parameters from inside the change callback.
struct FakeHost
{
    std::atomic<int> nullChanges {0};
    std::atomic<int> parameterChanges {0};
    std::atomic<int> starts {0};
    std::atomic<int> samples {0};
    int startResult = 0;
    unsigned char grey = 9;
    // Read from inside the change callback when set.
    NodeScript *readBack = nullptr;
    int valueReadBack = -1;
    // The pixel callback of a thread waits (up to two seconds) until a second thread calls too.
    bool awaitSecondThread = false;

    mutable QMutex mutex;
    QSet<Qt::HANDLE> sampleThreads;
    Qt::HANDLE startThread = nullptr;
    QSize startSize;
    QSize sampleSize;
    const LTZEFNodes::Base1DGenerator *startAlpha = nullptr;
    const LTZEFNodes::Base3DGenerator *startColour = nullptr;
    const LTZEFNodes::Base3DGenerator *sampleColour = nullptr;
    const LTZEFNodes::Base1DGenerator *greyAlpha = nullptr;

    static QRgb colourAt(const QPoint &p) { return qRgba(p.x() & 0xff, p.y() & 0xff, 77, 0); }

    static void changed(VAZevir::Parameter *parameter, void *context)
    {
        FakeHost *host = static_cast<FakeHost *>(context);
        if (parameter) {
            ++host->parameterChanges;
            return;
        }
        ++host->nullChanges;
        if (host->readBack) {
            // What a panel copy does: the values by name, and the stored state, which takes the
            // container's read lock.
            VAZevir::IParameterContainer *params = host->readBack->paramContainer();
            host->valueReadBack = params->getIntParam(QStringLiteral("strength"));
            QDomDocument document;
            QDomElement root = document.createElement(QStringLiteral("root"));
            params->storeState(document, root, false, false);
            params->keyframes();
        }
    }
    static int start(const LTZEFNodes::Base1DGenerator *alpha,
        const LTZEFNodes::Base3DGenerator *colour, int width, int height, void *context)
    {
        FakeHost *host = static_cast<FakeHost *>(context);
        ++host->starts;
        QMutexLocker locker(&host->mutex);
        host->startThread = QThread::currentThreadId();
        host->startSize = QSize(width, height);
        host->startAlpha = alpha;
        host->startColour = colour;
        return host->startResult;
    }
    static QRgb sample3(const QPoint &position, const LTZEFNodes::Base3DGenerator *colour,
        int width, int height, void *context)
    {
        FakeHost *host = static_cast<FakeHost *>(context);
        ++host->samples;
        bool firstOfThread;
        {
            QMutexLocker locker(&host->mutex);
            firstOfThread = !host->sampleThreads.contains(QThread::currentThreadId());
            host->sampleThreads.insert(QThread::currentThreadId());
            host->sampleSize = QSize(width, height);
            host->sampleColour = colour;
        }
        if (firstOfThread && host->awaitSecondThread) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (host->threadCount() < 2 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        return colourAt(position);
    }
    static unsigned char sample(
        const QPoint &, const LTZEFNodes::Base1DGenerator *alpha, int, int, void *context)
    {
        FakeHost *host = static_cast<FakeHost *>(context);
        QMutexLocker locker(&host->mutex);
        host->greyAlpha = alpha;
        return host->grey;
    }

    int threadCount() const
    {
        QMutexLocker locker(&mutex);
        return sampleThreads.size();
    }

    // The record of the paint editor's handler (no grey function), or with every field.
    NodeScript::Callbacks callbacks(bool withGrey = false)
    {
        NodeScript::Callbacks record;
        record.paramChangedCallback = &FakeHost::changed;
        record.filterStartCallback = &FakeHost::start;
        record.getSample3Callback = &FakeHost::sample3;
        if (withGrey)
            record.getSampleCallback = &FakeHost::sample;
        record.userData = this;
        return record;
    }
};

// The script's parameters as the handler builds them: a container with lists of one integer
// parameter "strength" (0..100, default 10) each; it tells when it is deleted.
class ScriptParams : public VAZevir::ParameterContainer
{
public:
    explicit ScriptParams(bool *deleted = nullptr,
        const QStringList &lists = {QStringLiteral("customContainer")}, bool active = true)
        : ParameterContainer(QStringLiteral("Script Handler"), QString())
        , m_deleted(deleted)
    {
        for (const QString &name : lists) {
            VAZevir::ParameterList list(name, active);
            list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("strength"),
                QStringLiteral("Strength:"), this, nullptr, 1, 0, 100, 10, true, 5));
            paramLists().append(list);
        }
    }
    ~ScriptParams() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

private:
    bool *m_deleted;
};

QStringList listNames(NodeScript *node)
{
    QStringList names;
    for (const VAZevir::ParameterList &list : node->paramContainer()->paramLists())
        names.append(list.name);
    return names;
}

NodeScript *scriptOf(const ZEFNodeGraph &graph)
{
    return dynamic_cast<NodeScript *>(graph.findFirstNode(NodeScript::m_descriptor.uuid, false));
}

// A root graph with a script node between its source and result nodes (colour and alpha).
struct ScriptGraph
{
    explicit ScriptGraph(const QImage &picture)
        : graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&picture, nullptr, nullptr, false), 0);
        script = dynamic_cast<NodeScript *>(graph.addNode(new NodeScript(-1), -1));
        LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        term(result, "rgb")->disconnectAll(false);
        term(result, "alpha")->disconnectAll(false);
        EXPECT_EQ(term(source, "rgb")->connect(term(script, "in")), 0);
        EXPECT_EQ(term(source, "alpha")->connect(term(script, "inAlpha")), 0);
        EXPECT_EQ(term(script, "out")->connect(term(result, "rgb")), 0);
        EXPECT_EQ(term(script, "outAlpha")->connect(term(result, "alpha")), 0);
    }
    ZEFNodeGraph graph;
    NodeScript *script;
};

// The stored graph read into a new root graph.
std::unique_ptr<ZEFNodeGraph> reloaded(const ZEFNodeGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    std::unique_ptr<ZEFNodeGraph> copy(new ZEFNodeGraph(nullptr));
    EXPECT_EQ(
        copy->load(stored->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    return copy;
}

// The "strength" value of the saved element of list name; -1 when there is none.
int savedStrength(NodeScript *node, const QString &name)
{
    for (const QDomElement &saved : node->scriptContainer()->savedParamLists()) {
        if (saved.attribute(QStringLiteral("name")) != name)
            continue;
        for (QDomElement param = saved.firstChildElement(); !param.isNull();
             param = param.nextSiblingElement()) {
            if (param.attribute(QStringLiteral("name")) == QLatin1String("strength"))
                return param.attribute(QStringLiteral("value")).toInt();
        }
    }
    return -1;
}

} // namespace

// --- Pixels and passes ---------------------------------------------------------------------------

TEST_F(ScriptNode, UnboundPassesItsInputsThroughExactly)
{
    const QImage picture = ZefTest::gradientPicture(13, 7, QImage::Format_ARGB32);
    ScriptGraph setup(picture);
    ASSERT_EQ(setup.graph.filter(nullptr, 2), 0);
    const QImage &result = *setup.graph.filteredImage();
    ASSERT_EQ(result.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(result.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    }

    // Alpha included: the node hands on the colour sample as it comes.
    NodeScript node(1);
    ColourNode colour(QStringLiteral("colour"), qRgba(1, 2, 3, 4));
    GreyNode grey(QStringLiteral("grey"), 200);
    EXPECT_EQ(node.getSample(QPoint(3, 4)), 128);
    EXPECT_EQ(node.getSample3(QPoint(3, 4)), qRgba(128, 128, 128, 0));
    ASSERT_EQ(term(&colour, "out")->connect(term(&node, "in")), 0);
    ASSERT_EQ(term(&grey, "out")->connect(term(&node, "inAlpha")), 0);
    EXPECT_EQ(node.getSample3(QPoint(3, 4)), qRgba(1, 2, 3, 4));
    EXPECT_EQ(node.getSample(QPoint(3, 4)), 200);
    term(&node, "in")->disconnectAll(false);
    term(&node, "inAlpha")->disconnectAll(false);
    EXPECT_EQ(node.getSample3(QPoint(3, 4)), qRgba(128, 128, 128, 0));
    EXPECT_EQ(node.getSample(QPoint(3, 4)), 128);
    // A script node's grey output feeds another's grey input.
    NodeScript first(2);
    NodeScript second(3);
    ASSERT_EQ(term(&grey, "out")->connect(term(&first, "inAlpha")), 0);
    ASSERT_EQ(term(&first, "outAlpha")->connect(term(&second, "inAlpha")), 0);
    EXPECT_EQ(second.alphaInput(), static_cast<const LTZEFNodes::Base1DGenerator *>(&first));
    EXPECT_EQ(second.getSample(QPoint(0, 0)), 200);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScriptNode, EachCallbackGetsOnlyItsOwnInput)
{
    NodeScript node(1);
    ColourNode colour(QStringLiteral("colour"), qRgba(1, 2, 3, 4));
    GreyNode grey(QStringLiteral("grey"), 200);
    ASSERT_EQ(term(&colour, "out")->connect(term(&node, "in")), 0);
    ASSERT_EQ(term(&grey, "out")->connect(term(&node, "inAlpha")), 0);
    FakeHost host;

    // The script handler's record: colours from the host, grey samples still passed through.
    node.setCallbacks(host.callbacks());
    EXPECT_EQ(node.getSample3(QPoint(5, 6)), FakeHost::colourAt(QPoint(5, 6)));
    EXPECT_EQ(host.sampleColour, static_cast<const LTZEFNodes::Base3DGenerator *>(&colour));
    EXPECT_EQ(node.getSample(QPoint(5, 6)), 200);

    // Every field: the grey callback is handed the alpha input.
    node.setCallbacks(host.callbacks(true));
    EXPECT_EQ(node.getSample(QPoint(5, 6)), 9);
    EXPECT_EQ(host.greyAlpha, static_cast<const LTZEFNodes::Base1DGenerator *>(&grey));

    // An empty record uninstalls them all.
    node.setCallbacks(NodeScript::Callbacks());
    EXPECT_EQ(node.getSample3(QPoint(5, 6)), qRgba(1, 2, 3, 4));
    EXPECT_EQ(node.getSample(QPoint(5, 6)), 200);
}

TEST_F(ScriptNode, TheStartCallbackDecidesWhetherThePassRuns)
{
    const QImage picture = ZefTest::gradientPicture(21, 9, QImage::Format_ARGB32);
    const struct
    {
        int answer;
        int pass;
    } cases[] = {{-1, -1}, {0, 0}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptGraph setup(picture);
        EXPECT_EQ(setup.script->width(), -1);
        FakeHost host;
        host.startResult = c.answer;
        setup.script->setCallbacks(host.callbacks());
        EXPECT_EQ(setup.graph.filter(nullptr, 1), c.pass);
        EXPECT_EQ(host.starts.load(), 1);
        // The start runs on the pass's thread, with both inputs and the picture's size.
        EXPECT_EQ(host.startThread, QThread::currentThreadId());
        EXPECT_EQ(host.startSize, QSize(21, 9));
        EXPECT_NE(host.startAlpha, nullptr);
        EXPECT_NE(host.startColour, nullptr);
        EXPECT_EQ(setup.script->width(), 21);
        EXPECT_EQ(setup.script->height(), 9);
        if (c.pass < 0) {
            EXPECT_EQ(host.samples.load(), 0);
            EXPECT_EQ(setup.graph.filteredImage(), nullptr);
        } else {
            EXPECT_EQ(host.samples.load(), 21 * 9);
            EXPECT_EQ(host.sampleSize, QSize(21, 9));
            EXPECT_EQ(setup.graph.filteredImage()->pixel(20, 8) & 0xffffffu,
                FakeHost::colourAt(QPoint(20, 8)));
        }
        warnings().clear();
    }

    // Outside an image-effect graph, or in one without a picture, there is no pass to start.
    NodeScript alone(1);
    EXPECT_EQ(alone.onFilterStart(nullptr), -1);
    ZEFNodeGraph empty(nullptr);
    auto *inEmpty = empty.addNode(new NodeScript(-1), -1);
    EXPECT_EQ(dynamic_cast<NodeScript *>(inEmpty)->onFilterStart(nullptr), -1);
}

TEST_F(ScriptNode, ThePixelCallbackIsCalledFromEveryFilterThread)
{
    const QImage picture = ZefTest::gradientPicture(40, 64, QImage::Format_ARGB32);
    ScriptGraph four(picture);
    FakeHost host4;
    host4.awaitSecondThread = true;
    four.script->setCallbacks(host4.callbacks());
    ASSERT_EQ(four.graph.filter(nullptr, 4), 0);
    EXPECT_GE(host4.threadCount(), 2);
    EXPECT_EQ(host4.samples.load(), 40 * 64);

    ScriptGraph one(picture);
    FakeHost host1;
    one.script->setCallbacks(host1.callbacks());
    ASSERT_EQ(one.graph.filter(nullptr, 1), 0);
    EXPECT_EQ(host1.threadCount(), 1);
    EXPECT_EQ(*four.graph.filteredImage(), *one.graph.filteredImage());
}

TEST_F(ScriptNode, ParameterChangesReachTheHost)
{
    const QImage picture(6, 5, QImage::Format_ARGB32);
    ScriptGraph setup(picture);
    FakeHost host;
    setup.script->setCallbacks(host.callbacks());
    EXPECT_EQ(setup.script->paramContainer()->setStringParam(
                  QStringLiteral("getSample3"), QStringLiteral("return 1;")),
        0);
    EXPECT_EQ(host.parameterChanges.load(), 1);
    EXPECT_EQ(host.nullChanges.load(), 0);
    // The "script" list is inactive, last, and carries the four texts.
    const QList<VAZevir::ParameterList> &lists = setup.script->paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.at(0).name, QStringLiteral("script"));
    EXPECT_FALSE(lists.at(0).active);
    EXPECT_EQ(lists.at(0).parameters.size(), 5);
    EXPECT_EQ(setup.script->paramContainer()->helpItem().body(),
        QStringLiteral(
            "The node allows to create your own filtering algorithms using script language."));
}

// --- Script parameters saved and loaded ----------------------------------------------------------

TEST_F(ScriptNode, ASavedScriptValueReachesTheScriptsParameterOnBinding)
{
    const QImage picture(6, 5, QImage::Format_ARGB32);
    ScriptGraph setup(picture);
    setup.script->setParamContainer(new ScriptParams);
    ASSERT_EQ(setup.script->paramContainer()->setIntParam(QStringLiteral("strength"), 42), 1);
    const std::unique_ptr<ZEFNodeGraph> copy = reloaded(setup.graph);
    NodeScript *node = scriptOf(*copy);
    ASSERT_NE(node, nullptr);

    // Unbound, the value sits in a saved element; the node carries "script" alone.
    EXPECT_EQ(listNames(node), QStringList {QStringLiteral("script")});
    EXPECT_EQ(savedStrength(node, QStringLiteral("customContainer")), 42);

    FakeHost host;
    host.readBack = node;
    node->setCallbacks(host.callbacks());
    node->setParamContainer(new ScriptParams);
    EXPECT_EQ(listNames(node),
        (QStringList {QStringLiteral("customContainer"), QStringLiteral("script")}));
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("strength")), 42);
    EXPECT_EQ(host.nullChanges.load(), 1);
    EXPECT_EQ(host.parameterChanges.load(), 0);
    // The change callback read the loaded value back (and stored the state under the
    // container's read lock): the load had released the lock by then.
    EXPECT_EQ(host.valueReadBack, 42);
    // The elements are not consumed.
    EXPECT_EQ(savedStrength(node, QStringLiteral("customContainer")), 42);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScriptNode, TheSavedActiveFlagSetsTheScriptList)
{
    // "active" present: its number decides; absent or empty: the list keeps the script's flag.
    const struct
    {
        const char *attribute; // null: no attribute
        bool scriptActive;
        bool expected;
    } cases[] = {
        {"0", true, false},
        {"1", false, true},
        {"7", false, true},
        {"text", true, false},
        {nullptr, true, true},
        {nullptr, false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attribute ? c.attribute : "(none)");
        SCOPED_TRACE(c.scriptActive);
        QDomDocument document;
        QDomElement section = document.createElement(QStringLiteral("operator.script"));
        QDomElement paramset = document.createElement(QStringLiteral("paramset"));
        paramset.setAttribute(QStringLiteral("name"), QStringLiteral("customContainer"));
        if (c.attribute)
            paramset.setAttribute(QStringLiteral("active"), QLatin1String(c.attribute));
        QDomElement param = document.createElement(QStringLiteral("param"));
        param.setAttribute(QStringLiteral("name"), QStringLiteral("strength"));
        param.setAttribute(QStringLiteral("flags"), 5);
        param.setAttribute(QStringLiteral("value"), 33);
        paramset.appendChild(param);
        // Skipped: a child without a name, one that names no parameter, an element without a
        // name, one that names no list.
        paramset.appendChild(document.createElement(QStringLiteral("param")));
        QDomElement stranger = document.createElement(QStringLiteral("param"));
        stranger.setAttribute(QStringLiteral("name"), QStringLiteral("nothing"));
        paramset.appendChild(stranger);
        section.appendChild(document.createElement(QStringLiteral("paramset")));
        QDomElement other = document.createElement(QStringLiteral("paramset"));
        other.setAttribute(QStringLiteral("name"), QStringLiteral("other"));
        section.appendChild(other);
        section.appendChild(paramset);

        NodeScript node(1);
        ASSERT_EQ(node.paramContainer()->loadState(section), 0);
        EXPECT_EQ(node.scriptContainer()->savedParamLists().size(), 3);
        node.setParamContainer(
            new ScriptParams(nullptr, {QStringLiteral("customContainer")}, c.scriptActive));
        EXPECT_EQ(node.paramContainer()->paramLists().at(0).active, c.expected);
        EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("strength")), 33);
    }
}

TEST_F(ScriptNode, BindingReplacesTheScriptListsAndTheirContainer)
{
    NodeScript node(1);
    FakeHost host;
    node.setCallbacks(host.callbacks());
    bool firstDeleted = false;
    auto *first = new ScriptParams(&firstDeleted);
    node.setParamContainer(first);
    EXPECT_EQ(host.nullChanges.load(), 1);

    // The container already held: nothing changes, nothing is called.
    node.setParamContainer(first);
    EXPECT_EQ(host.nullChanges.load(), 1);
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(listNames(&node),
        (QStringList {QStringLiteral("customContainer"), QStringLiteral("script")}));

    // A second binding: exactly the new lists (several in reverse order) before "script".
    bool secondDeleted = false;
    auto *second = new ScriptParams(&secondDeleted, {QStringLiteral("a"), QStringLiteral("b")});
    node.setParamContainer(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(listNames(&node),
        (QStringList {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("script")}));
    EXPECT_EQ(node.scriptParamContainer(), second);
    EXPECT_EQ(host.nullChanges.load(), 2);

    // Null: the script lists go, the container is deleted, the host still hears of it.
    node.setParamContainer(nullptr);
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(listNames(&node), QStringList {QStringLiteral("script")});
    EXPECT_EQ(node.scriptParamContainer(), nullptr);
    EXPECT_EQ(host.nullChanges.load(), 3);
    EXPECT_EQ(host.parameterChanges.load(), 0);

    // The node deletes the container it holds when it goes.
    bool lastDeleted = false;
    {
        NodeScript bound(2);
        bound.setParamContainer(new ScriptParams(&lastDeleted));
    }
    EXPECT_TRUE(lastDeleted);
}

TEST_F(ScriptNode, AnUnboundNodeStoredAgainKeepsTheScriptValues)
{
    const QImage picture(6, 5, QImage::Format_ARGB32);
    ScriptGraph setup(picture);
    setup.script->setParamContainer(
        new ScriptParams(nullptr, {QStringLiteral("customContainer"), QStringLiteral("extra")}));
    // The script's own container finds the parameter of "customContainer" first.
    ASSERT_EQ(setup.script->scriptParamContainer()->setIntParam(QStringLiteral("strength"), 42), 1);
    // Bound lists stand in reverse order: "extra", "customContainer", "script".
    setup.script->paramContainer()->setParamListState(1, false, false);

    // Read and stored again before any binding, then read once more.
    const std::unique_ptr<ZEFNodeGraph> first = reloaded(setup.graph);
    const std::unique_ptr<QDomDocument> again(first->store(false));
    // The saved lists come after the node's own.
    QDomElement element = again->documentElement()
                              .firstChildElement(QStringLiteral("nodes"))
                              .firstChildElement(QStringLiteral("operator.script"));
    QStringList written;
    for (QDomElement set = element.firstChildElement(QStringLiteral("paramset")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("paramset")))
        written.append(set.attribute(QStringLiteral("name")));
    EXPECT_EQ(written,
        (QStringList {
            QStringLiteral("script"), QStringLiteral("extra"), QStringLiteral("customContainer")}));

    const std::unique_ptr<ZEFNodeGraph> second = reloaded(*first);
    NodeScript *node = scriptOf(*second);
    ASSERT_NE(node, nullptr);
    node->setParamContainer(new ScriptParams);
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("strength")), 42);
    EXPECT_FALSE(node->paramContainer()->paramLists().at(0).active);

    // Bound to a script with another list, the unplaced one is still written; the placed one is
    // written from its parameters (once).
    const std::unique_ptr<QDomDocument> bound(second->store(false));
    element = bound->documentElement()
                  .firstChildElement(QStringLiteral("nodes"))
                  .firstChildElement(QStringLiteral("operator.script"));
    written.clear();
    for (QDomElement set = element.firstChildElement(QStringLiteral("paramset")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("paramset")))
        written.append(set.attribute(QStringLiteral("name")));
    EXPECT_EQ(written,
        (QStringList {
            QStringLiteral("customContainer"), QStringLiteral("script"), QStringLiteral("extra")}));
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}
