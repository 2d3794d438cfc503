#pragma once

// Running small scripts on a parse's script host in tests: compile into a module of the host's
// engine, run one function under the run guard, read its result.

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpscript.h"

#include "scriptrunguard.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <angelscript.h>

#include <functional>
#include <string>

namespace NlpTest {

// What a script function gave back.
struct Outcome
{
    VEDoriro::ScriptRunGuard::Result run;
    std::string text;
    float value = 0.0f;
    bool finished() const { return run.finished(); }
};

using Arguments = std::function<void(AngelScript::asIScriptContext *)>;

// Compiles code into a module of the host's engine, runs the function of that declaration (its
// arguments set by arguments) under the run guard and gives back its string or float result.
// A compile error fails the test with the parse's error texts.
inline Outcome runScript(OVNLPInstance &instance, const std::string &code, const char *declaration,
    const Arguments &arguments = {})
{
    Outcome outcome;
    AngelScript::asIScriptEngine *engine = instance.script().engine();
    AngelScript::asIScriptModule *module
        = engine->GetModule("test", AngelScript::asGM_ALWAYS_CREATE);
    module->AddScriptSection("test", code.c_str());
    const int built = module->Build();
    EXPECT_GE(built, 0) << instance.errorText().join('\n').toStdString();
    AngelScript::asIScriptFunction *function = module->GetFunctionByDecl(declaration);
    if (!function) {
        ADD_FAILURE() << "no function " << declaration;
        module->Discard();
        return outcome;
    }
    AngelScript::asIScriptContext *context = engine->CreateContext();
    context->Prepare(function);
    if (arguments)
        arguments(context);
    outcome.run = VEDoriro::ScriptRunGuard(OVNLPScript::timeBudget()).execute(context);
    if (outcome.finished()) {
        const int typeId = function->GetReturnTypeId();
        if (typeId == AngelScript::asTYPEID_FLOAT)
            outcome.value = context->GetReturnFloat();
        else if (typeId == engine->GetTypeIdByDecl("string"))
            outcome.text = *static_cast<std::string *>(context->GetAddressOfReturnValue());
    }
    context->Release();
    module->Discard();
    return outcome;
}

// Counts the warnings Qt logs while it lives.
class WarningCounter
{
public:
    WarningCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&handler);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous;
};

// Builds the class of every extension of the parse's engine in a module of its own on the parse's
// script host, as a parse would, and expects each to build with its class and without an error
// text on the parse.
inline void expectEveryExtensionBuilds(OVNLPInstance &instance)
{
    AngelScript::asIScriptEngine *scripts = instance.script().engine();
    ASSERT_NE(scripts, nullptr);
    ASSERT_NE(instance.extensionEngine(), nullptr);
    for (OVNLPExtension *extension : instance.extensionEngine()->extensionList()) {
        SCOPED_TRACE(extension->name().toStdString());
        instance.setCurrentlyExecutedScriptExtension(extension);
        const QByteArray className = extension->className().toLatin1();
        AngelScript::asIScriptModule *module
            = scripts->GetModule(className.constData(), AngelScript::asGM_ALWAYS_CREATE);
        ASSERT_NE(module, nullptr);
        const QByteArray code = extension->code().toUtf8();
        module->AddScriptSection("script", code.constData(), size_t(code.size()), 0);
        EXPECT_GE(module->Build(), 0);
        AngelScript::asITypeInfo *type = module->GetTypeInfoByName(className.constData());
        ASSERT_NE(type, nullptr);
        EXPECT_NE(
            type->GetFactoryByDecl(
                QStringLiteral("%1 @%1()").arg(extension->className()).toLatin1().constData()),
            nullptr);
        EXPECT_TRUE(instance.errorText().isEmpty())
            << instance.errorText().join('\n').toStdString();
    }
    instance.setCurrentlyExecutedScriptExtension(nullptr);
}

} // namespace NlpTest
