// A 200 x 200 quad grid (40,401 vertices, 40,000 quads) built by a script through the "Mesh"
// type, one addVertex per vertex with a new "Vector3" and one four-handle addFace per quad,
// against the same grid built in C++ on Facetry::Mesh (goal: at most 12 times). The script is
// compiled once; each iteration times one call of its build function, which makes the mesh and
// lets it go, and the C++ side makes and deletes its mesh inside the timing as well.

#include "bench_support.h"

#include "vedorirocore.h"

#include "FacetryMesh.h"

#include <angelscript.h>
#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace AngelScript;

constexpr int GridQuads = 200;

const char *const gridScript = R"AS(
uint build()
{
    const int n = 200;
    Mesh mesh;
    array<VertexHandle@> vertices((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            @vertices[j * (n + 1) + i] = mesh.addVertex(Vector3(i, j, 0));
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh.addFace(vertices[a], vertices[a + 1], vertices[a + n + 2], vertices[a + n + 1]);
        }
    }
    return mesh.faceCount();
}
)AS";

void printMessage(const asSMessageInfo *info, void *)
{
    std::fprintf(stderr, "script %s (%d): %s\n", info->type == asMSGTYPE_ERROR ? "error" : "note",
        info->row, info->message);
}

// An engine as a host sets it up, with the grid script compiled.
struct ScriptHost
{
    ScriptHost()
    {
        engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        engine->SetMessageCallback(asFUNCTION(printMessage), nullptr, asCALL_CDECL);
        RegisterStdString(engine);
        RegisterScriptMath(engine);
        RegisterScriptArray(engine, true);
        core = std::make_unique<VEDoriro::VEDoriroCore>();
        core->registerScriptFunctions(engine);
        asIScriptModule *module = engine->GetModule("grid", asGM_ALWAYS_CREATE);
        module->AddScriptSection("grid", gridScript);
        if (module->Build() >= 0)
            build = module->GetFunctionByDecl("uint build()");
        context = engine->CreateContext();
    }
    ~ScriptHost()
    {
        context->Release();
        engine->ShutDownAndRelease();
    }

    asIScriptEngine *engine = nullptr;
    std::unique_ptr<VEDoriro::VEDoriroCore> core;
    asIScriptFunction *build = nullptr;
    asIScriptContext *context = nullptr;
};

void scriptGrid(benchmark::State &state)
{
    static ScriptHost host;
    if (!host.build) {
        state.SkipWithError("the grid script does not compile");
        return;
    }
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        host.context->Prepare(host.build);
        const int result = host.context->Execute();
        const asDWORD faces = host.context->GetReturnDWord();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != asEXECUTION_FINISHED) {
            state.SkipWithError("the grid script did not run through");
            return;
        }
        state.counters["faces"] = double(faces);
    }
}

void nativeGrid(benchmark::State &state)
{
    const int n = GridQuads;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        auto mesh = std::make_unique<Facetry::Mesh>();
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i)
                mesh->addVertex(Facetry::Vec3(float(i), float(j), 0.0f));
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i;
                mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                    Facetry::VertexHandle(a + n + 2), Facetry::VertexHandle(a + n + 1)});
            }
        }
        const int faces = mesh->faceCount();
        mesh.reset();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["faces"] = faces;
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"scriptGrid", scriptGrid, 5},
        {"nativeGrid", nativeGrid, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("A 200 x 200 quad grid built by a script / built in C++", "scriptGrid",
        "nativeGrid", "goal <= 12");
    benchmark::Shutdown();
    return reporter.finish();
}
