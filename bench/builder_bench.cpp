// The component builder's text-to-scene route: reading a 30-component builder document (a floor
// with 29 blocks standing on it, one material slot each) and building it into the scene of a
// window-less core, against compiling and running the same 90 component entries ("onAttributes",
// "onInitGraph", "onBuild" of every component, each entry compiled anew as the builder does) on a
// bare script engine with the same add-ons and interfaces. Both sides make 30 object graphs in the
// root scene graph; they are removed untimed.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "builderscripts.h"
#include "nlprecordingcore.h"

#include "ovbuilder.h"
#include "ovbuildertexttoscene.h"
#include "ovcomponent.h"

#include "ngnodegraph.h"
#include "ngparametercontainer.h"
#include "scriptrunguard.h"
#include "vedorirocore.h"

#include "ltf_ngobject.h"

#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "mcpathtracer.h"
#include "tracertypes.h"

#include "ltn_nodegraph.h"
#include "ltu_params_container.h"

#include <QApplication>

#include <angelscript.h>
#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <memory>

using namespace AngelScript;

namespace {

const int BlockCount = 29;

// A box standing on its origin with one material slot of group, placed on top of its parent.
QString boxCode(const QString &className, const QString &group)
{
    return BuilderTest::classCode(className,
        BuilderTest::boxBody(QStringLiteral("PlaceOnTop"), QStringLiteral("Static"),
            QStringLiteral("0.4 meter"), QStringLiteral("0.4 meter"), QStringLiteral("1 meter"),
            QStringLiteral("builder.registerMaterial( \"%1\", \"main\", \"all\", \"Default\" );")
                .arg(group)));
}

// A core over a root scene graph rendered by a tracer; objects go to a plain list.
class Core : public NlpScene::RecordingCore
{
public:
    Core() { renderer.setGraph(&root); }
    ~Core() override { renderer.setGraph(nullptr); }

    LTTracer::ITracer *tracer() override { return &renderer; }

    // Removes every graph the run made.
    void clearScene()
    {
        objects.clear();
        while (LTNodes::Node *node = root.lastNode())
            root.removeNode(node);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer renderer;
};

struct Setup
{
    Setup()
    {
        // The document: the floor first, then its blocks along the three x alignments.
        OVBuilder builder(&core, nullptr, QStringLiteral("meter"));
        OVComponent *floor = builder.createComponent(QStringLiteral("Component_Floor"),
            floorCode, QStringLiteral("{00000000-0000-4000-8000-00000000f100}"));
        floor->setName(QStringLiteral("Floor"));
        for (int i = 0; i < BlockCount; ++i) {
            OVComponent *block = builder.createComponent(QStringLiteral("Component_Block"),
                blockCode, QStringLiteral("{00000000-0000-4000-8000-00000000b10c}"));
            block->setName(QStringLiteral("Block %1").arg(i));
            block->setRelXPosMode(i % 3);
            floor->addChild(block);
        }
        builder.setBaseComponent(floor, &core.root);
        document = builder.writeToString();
        for (OVComponent *component : builder.components())
            entries.append({component->className(), component->code()});
    }

    Core core;
    const QString floorCode = boxCode(QStringLiteral("Component_Floor"), QStringLiteral("floor"));
    const QString blockCode = boxCode(QStringLiteral("Component_Block"), QStringLiteral("block"));
    QString document;
    // Class name and code of every component, in document order.
    QList<QPair<QString, QString>> entries;
};

std::unique_ptr<Setup> g_setup;

Setup &setup()
{
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
    return *g_setup;
}

void readAndBuild(benchmark::State &state)
{
    Setup &s = setup();
    OVBuilderTextToScene route;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        LTNodes::NodeGraph *graph = route.buildDocument(&s.core, nullptr, s.document, {}, &s.core.root);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!graph)
            state.SkipWithError("the document built nothing");
        s.core.clearScene();
    }
}

// One engine with what every builder's engine has: the string, math and array add-ons, the
// script object model and the builder's interface, under the run guard.
struct BareEngine
{
    BareEngine()
    {
        engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        VEDoriro::ScriptRunGuard::configureEngine(engine);
        guard.guardEngineContexts(engine);
        RegisterStdString(engine);
        RegisterScriptMath(engine);
        RegisterScriptArray(engine, true);
        scriptCore = new VEDoriro::VEDoriroCore;
        scriptCore->registerScriptFunctions(engine);
        OVBuilder::registerScriptFunctions(engine);
    }
    ~BareEngine()
    {
        engine->ShutDownAndRelease();
        delete scriptCore;
    }

    // Compiles code into a fresh module and runs the entry of the class on a new object of it.
    void run(const QString &className, const QString &code, const char *declaration,
        OVBuilder *builder, VEDoriro::NGParameterContainer *container,
        VEDoriro::NGNodeGraph *graph)
    {
        asIScriptModule *module = engine->GetModule("entry", asGM_ALWAYS_CREATE);
        const QByteArray source = code.toUtf8();
        module->AddScriptSection("script", source.constData(), size_t(source.size()));
        module->Build();
        asITypeInfo *type
            = engine->GetTypeInfoById(module->GetTypeIdByDecl(className.toLatin1().constData()));
        const QByteArray factoryDeclaration = QStringLiteral("%1 @%1()").arg(className).toLatin1();
        asIScriptFunction *factory = type->GetFactoryByDecl(factoryDeclaration.constData());
        asIScriptContext *construction = engine->CreateContext();
        construction->Prepare(factory);
        guard.execute(construction);
        auto *object = *static_cast<asIScriptObject **>(construction->GetAddressOfReturnValue());
        object->AddRef();
        asIScriptContext *call = engine->CreateContext();
        call->Prepare(type->GetMethodByDecl(declaration, true));
        call->SetObject(object);
        call->SetArgAddress(0, builder);
        call->SetArgAddress(1, container);
        if (graph)
            call->SetArgAddress(2, graph);
        guard.execute(call);
        call->Release();
        construction->Release();
        object->Release();
    }

    VEDoriro::ScriptRunGuard guard {VEDoriro::ScriptRunGuard::builderLimit};
    asIScriptEngine *engine = nullptr;
    VEDoriro::VEDoriroCore *scriptCore = nullptr;
};

void bareEntries(benchmark::State &state)
{
    Setup &s = setup();
    BareEngine bare;
    // The scripts' Builder argument: its methods act on the component made current here.
    OVBuilder host(&s.core, nullptr, QStringLiteral("meter"));
    for (auto _ : state) {
        QList<OVComponent *> components;
        const auto start = BenchSupport::Clock::now();
        bare.scriptCore->setRef();
        for (int i = 0; i < s.entries.size(); ++i) {
            const QString &className = s.entries.at(i).first;
            const QString &code = s.entries.at(i).second;
            auto *component = new OVComponent(i, className, code);
            components.append(component);
            host.setCurrentComponent(component);
            auto *container = new VEDoriro::NGParameterContainer(component->paramContainer());
            bare.run(className, code, "void onAttributes( Builder &builder, ParameterContainer &pc )",
                &host, container, nullptr);
            auto *parent = new VEDoriro::NGNodeGraph(
                i == 0 ? static_cast<LTNodes::NodeGraph *>(&s.core.root)
                       : components.first()->graph());
            bare.run(className, code,
                "void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )",
                &host, container, parent);
            parent->release();
            auto *build = new VEDoriro::NGNodeGraph(component->graph());
            bare.run(className, code,
                "void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )",
                &host, container, build);
            build->release();
            container->release();
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        host.setCurrentComponent(nullptr);
        qDeleteAll(components);
        s.core.clearScene();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"readAndBuild30Components", readAndBuild, 0},
        {"bareEntries90", bareEntries, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("reading and building a 30-component document / compiling and running its "
                        "90 component entries on a bare engine",
        "readAndBuild30Components", "bareEntries90", "goal <= 2");
    g_setup.reset();
    benchmark::Shutdown();
    return reporter.finish();
}
