/*
 * Sets up a fresh script engine for each case and gathers what comes out of it. Compiler messages
 * reach the fixture through the pointer given to the engine, while prints and failed checks go
 * through a file-level pointer that SetUp() sets and TearDown() clears. run() builds on build(),
 * which gives each script a numbered module.
 */
#include "scriptenginefixture.h"

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

using namespace AngelScript;

// The print and check callbacks receive no fixture, so they find the current one here. Only one
// fixture can be active at a time.
static ScriptEngineFixture *g_printTarget = nullptr;

void ScriptEngineFixture::SetUp()
{
    engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    engine->SetMessageCallback(asFUNCTION(gatherMessage), this, asCALL_CDECL);
    RegisterStdString(engine);
    RegisterScriptMath(engine);
    RegisterScriptArray(engine, true);
    engine->RegisterGlobalFunction(
        "void check(bool, const string &in)", asFUNCTION(check), asCALL_CDECL);
    core = new VEDoriro::VEDoriroCore;
    core->registerScriptFunctions(engine);
    m_print = new VEDoriro::PrintTextCallback(core, &gatherPrint);
    g_printTarget = this;
}

void ScriptEngineFixture::TearDown()
{
    engine->ShutDownAndRelease();
    engine = nullptr;
    delete core;
    core = nullptr;
    delete m_print;
    m_print = nullptr;
    g_printTarget = nullptr;
}

void ScriptEngineFixture::gatherMessage(const asSMessageInfo *info, void *fixture)
{
    // Everything that is not an error, warnings included, is labelled a note.
    static_cast<ScriptEngineFixture *>(fixture)->m_messages.append(
        QStringLiteral("%1 (%2): %3")
            .arg(info->type == asMSGTYPE_ERROR ? "error" : "note")
            .arg(info->row)
            .arg(QString::fromUtf8(info->message)));
}

void ScriptEngineFixture::gatherPrint(const VEDoriro::VEDoriroCore *, const QString &text)
{
    if (g_printTarget)
        g_printTarget->m_printed.append(text);
}

void ScriptEngineFixture::check(bool ok, const std::string &what)
{
    if (!ok && g_printTarget)
        g_printTarget->m_failures.append(QString::fromStdString(what));
}

bool ScriptEngineFixture::build(const std::string &source)
{
    // The first script becomes "case1". run() forms the same name again from the number, so the
    // number must not change in between.
    const std::string name = "case" + std::to_string(++m_moduleNumber);
    asIScriptModule *module = engine->GetModule(name.c_str(), asGM_ALWAYS_CREATE);
    module->AddScriptSection("script", source.c_str(), source.size());
    return module->Build() >= 0;
}

int ScriptEngineFixture::run(const std::string &source)
{
    if (!build(source))
        return asERROR;
    const std::string name = "case" + std::to_string(m_moduleNumber);
    asIScriptFunction *main = engine->GetModule(name.c_str())->GetFunctionByDecl("void main()");
    if (!main)
        return asNO_FUNCTION;
    asIScriptContext *context = engine->CreateContext();
    context->Prepare(main);
    const int result = context->Execute();
    // Copy the text before the context is released, as the context owns it. Any other result
    // clears the text of an earlier run.
    m_exception = result == asEXECUTION_EXCEPTION ? QString::fromUtf8(context->GetExceptionString())
                                                  : QString();
    context->Release();
    return result;
}
