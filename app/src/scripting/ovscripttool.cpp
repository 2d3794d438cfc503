#include "ovscripttool.h"

#include "ovcore.h"
#include "ovscriptengine.h"

#include "ngparametercontainer.h"
#include "scriptconsent.h"

#include <string>

#include <angelscript.h>

using namespace AngelScript;

OVScriptTool::OVScriptTool(OVScriptEngine *engine, OVScript *script)
    : QObject(nullptr)
    , QUndoCommand(nullptr)
    , m_script(script)
    , m_engine(engine)
{ }

OVScriptTool::~OVScriptTool()
{
    // The module goes unless a later build replaced it (and the engine let go of this one then):
    // only the engine's current module of the name is touched. Compared while the object still
    // holds its type, so that the module this tool built is still there to be compared with.
    asIScriptEngine *scripts = m_engine && m_module ? m_engine->scriptEngine() : nullptr;
    asIScriptModule *current
        = scripts ? scripts->GetModule(m_moduleName.constData(), asGM_ONLY_IF_EXISTS) : nullptr;
    if (current && current == m_module)
        current->Discard();
    if (m_context)
        m_context->Release();
    if (m_object)
        m_object->Release();
}

void OVScriptTool::print(const QString &text)
{
    qWarning("%s", qPrintable(text));
}

bool OVScriptTool::mayRun(asIScriptFunction *method)
{
    if (!m_engine)
        return false;
    if (!m_downloadedName.isEmpty()
        && (!hasInstance()
            || (!m_allowedOnce && !VEDoriro::ScriptConsent::downloadedCodeAllowed()))) {
        if (!m_refusalReported) {
            m_refusalReported = true;
            m_engine->addMessage(VEDoriro::ScriptConsent::refusal(m_downloadedName));
        }
        return false;
    }
    // A method that is still running (a call from inside it) cannot be prepared again.
    return hasInstance() && method && m_context->GetState() != asEXECUTION_ACTIVE
        && m_context->GetState() != asEXECUTION_SUSPENDED;
}

template<class SetArguments>
bool OVScriptTool::call(asIScriptFunction *method, SetArguments setArguments)
{
    const QMetaObject::Connection texts
        = connect(m_engine, &OVScriptEngine::textMessageAdded, this, &OVScriptTool::print);
    const QMetaObject::Connection errors
        = connect(m_engine, &OVScriptEngine::errorMessageAdded, this, &OVScriptTool::print);
    bool finished = false;
    if (m_context->Prepare(method) >= 0) {
        setArguments();
        m_context->SetObject(m_object);
        finished = m_engine->runGuarded(m_context, m_sectionLineCounts, m_sectionNames);
    }
    disconnect(texts);
    disconnect(errors);
    return finished;
}

template<class SetArguments>
QString OVScriptTool::callText(asIScriptFunction *method, SetArguments setArguments)
{
    if (!mayRun(method) || !call(method, setArguments))
        return QString();
    const auto *text = static_cast<const std::string *>(m_context->GetReturnObject());
    return text ? QString::fromStdString(*text) : QString();
}

QString OVScriptTool::onCategory()
{
    return callText(m_onCategory, [] {});
}

QString OVScriptTool::onSupportsContext()
{
    return callText(m_onSupportsContext, [this] { m_context->SetArgAddress(0, m_engine); });
}

void OVScriptTool::onApplyContext(VAZevir::IParameterContainer *container)
{
    if (!mayRun(m_onApplyContext))
        return;
    m_engine->clearLogs();
    auto *wrapper = new VEDoriro::NGParameterContainer(container);
    call(m_onApplyContext, [this, wrapper] {
        m_context->SetArgAddress(0, m_engine);
        m_context->SetArgAddress(1, wrapper);
    });
    // The container is only lent for the call; what the script keeps of it finds it gone.
    wrapper->detach();
    wrapper->release();
}

void OVScriptTool::undo()
{
    if (!mayRun(m_onUndo))
        return;
    call(m_onUndo, [] {});
    if (OVCore *core = m_engine->core())
        core->update();
}

void OVScriptTool::redo()
{
    if (!mayRun(m_onRedo))
        return;
    call(m_onRedo, [] {});
    if (OVCore *core = m_engine->core())
        core->update();
}
