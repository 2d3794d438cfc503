// The text-to-scene parser's processText of a text of 100 nouns ("a thing0. a thing1. ...") over a
// store of 200 object templates whose files the parser has already read into its template
// storage, against building the same 100 objects by copying their graphs from that storage into
// the root scene graph and handing a scene object over each to the core. Both sides end with 100
// new objects in the scene; they are deleted untimed.

#include "bench_support.h"

#include "nlprecordingcore.h"
#include "ovnlp.h"
#include "ovnlpinstance.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "mcpathtracer.h"
#include "tracertypes.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {

const int TemplateCount = 200;
const int NounCount = 100;

class Store : public LTTemplateContainer
{
public:
    void add(LTTemplate *templ) { m_objectTemplates.append(templ); }
};

// A core over a root scene graph rendered by a tracer, with the store; objects go to a plain list.
class Core : public NlpScene::RecordingCore
{
public:
    Core() { renderer.setGraph(&root); }
    ~Core() override
    {
        removeObjects();
        renderer.setGraph(nullptr);
    }

    LTTracer::ITracer *tracer() override { return &renderer; }
    LTTemplateContainer *baseTemplateContainer() override { return &store; }
    LTTemplateContainer *templateContainer() override { return &store; }

    // Deletes the objects made so far; each takes its graph out of the root.
    void removeObjects()
    {
        const QList<LTNGObject *> made = objects;
        objects.clear();
        for (int i = made.size() - 1; i >= 0; --i)
            delete made.at(i);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer renderer;
    Store store;
};

// The store's templates "thing0" to "thing199", each with a file holding a small object: a cube
// with a material feeding a transform. The parser has read the files of the text's templates.
struct Setup
{
    Setup()
    {
        for (int i = 0; i < TemplateCount; ++i) {
            auto *templ = new LTTemplate(QString());
            templ->setName(QStringLiteral("thing%1").arg(i));
            templ->setUuid(QUuid::createUuid().toString());
            templ->setFileName(writeFile(templ->name()));
            core.store.add(templ);
        }
        QStringList sentences;
        for (int i = 0; i < NounCount; ++i)
            sentences.append(QStringLiteral("a thing%1.").arg(i * TemplateCount / NounCount));
        text = sentences.join(QLatin1Char(' '));
        // One parse fills the template storage.
        delete parser.processText(text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString());
        core.removeObjects();
        for (int i = 0; i < NounCount; ++i) {
            LTTemplate *templ = core.store.objectTemplates().at(i * TemplateCount / NounCount);
            stored.append(parser.templateStorage().value(templ->uuid()));
        }
    }

    QString writeFile(const QString &name)
    {
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(name);
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        std::unique_ptr<QDomDocument> document(
            source.store(QList<LTNodes::Node *> {graph}, true, false, false));
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(document->toByteArray(1));
        return path;
    }

    QTemporaryDir folder;
    Core core;
    OVNLP parser {&core};
    QString text;
    QList<LTNodes::NodeGraph *> stored;
};

std::unique_ptr<Setup> g_setup;

Setup &setup()
{
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
    return *g_setup;
}

void parseText(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        std::unique_ptr<OVNLPInstance> instance(
            s.parser.processText(s.text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString()));
        state.SetIterationTime(BenchSupport::secondsSince(start));
        state.counters["objects"] = double(s.core.objects.size());
        instance.reset();
        s.core.removeObjects();
    }
}

void copyFromStorage(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        for (LTNodes::NodeGraph *graph : s.stored) {
            LTNodes::NodeGraph *copy = s.parser.copyNodeGraph(graph, &s.core.root);
            LTNGObject *object = LTNGObject::objectOf(copy);
            if (!object)
                object = new LTNGObject(copy);
            s.core.addObject(object);
        }
        state.SetIterationTime(BenchSupport::secondsSince(start));
        state.counters["objects"] = double(s.core.objects.size());
        s.core.removeObjects();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"processText100Nouns", parseText, 0},
        {"copyFromStorage100", copyFromStorage, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("processText of 100 nouns over 200 templates / copying the same 100 "
                        "objects' graphs from template storage",
        "processText100Nouns", "copyFromStorage100", "goal <= 3");
    g_setup.reset();
    benchmark::Shutdown();
    return 0;
}
