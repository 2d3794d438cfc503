// The script engine's side of script tools: making a tool for a Tool script, and the test that
// lists a script tool under a work mode.

#include "ovscriptengine.h"
#include "ovscripttool.h"

#include "scriptconsent.h"

#include <QDate>

#include <angelscript.h>

using namespace AngelScript;

namespace {

const QString WorkModePrefix = QStringLiteral("WorkMode.");

} // namespace

OVScriptTool *OVScriptEngine::createToolInstance(OVScript *script)
{
    clearLogs();
    // Compile messages also go to the warning log while the tool is made.
    const QMetaObject::Connection printing
        = connect(this, &OVScriptEngine::errorMessageAdded, this, &OVScriptEngine::toolPrint);
    auto *tool = new OVScriptTool(this, script);
    if (script)
        instantiateTool(tool, script);
    disconnect(printing);
    return tool;
}

void OVScriptEngine::instantiateTool(OVScriptTool *tool, const OVScript *script)
{
    // Each step that fails leaves the tool without an instance.
    Build build;
    if (!resolveImports(script->name(), script->code(), build))
        return;
    // Building runs the class's global initialisers: downloaded code is not built without
    // consent. The tool keeps the mark, so that it refuses (and says so) when it is called.
    if (const OVScript *downloaded = downloadedRecord(script, build)) {
        tool->m_downloadedName = downloaded->name();
        if (!consentGiven(script, build, Consent::AskQuietly))
            return;
        // Allowed for this tool alone: its later calls (apply, undo, redo) run without asking.
        tool->m_allowedOnce = !VEDoriro::ScriptConsent::downloadedCodeAllowed();
    }
    m_year = QDate::currentDate().year();
    const QString className = script->className();
    const QByteArray classNameUtf8 = className.toUtf8();
    asIScriptModule *module = buildModule(classNameUtf8.constData(), build.text.toUtf8());
    if (!module)
        return;
    asITypeInfo *type = nullptr;
    asIScriptContext *context = nullptr;
    asIScriptObject *object = createScriptObject(module, className, &type, &context);
    if (!object)
        return;
    // The returned handle is let go here, so the object's one reference is the tool's.
    context->Unprepare();

    tool->m_context = context;
    tool->m_object = object;
    tool->m_module = module;
    tool->m_moduleName = classNameUtf8;
    tool->m_onCategory = type->GetMethodByDecl("string onCategory( void )", true);
    tool->m_onSupportsContext
        = type->GetMethodByDecl("string onSupportsContext( ScriptContext &ctx )", true);
    tool->m_onUndo = type->GetMethodByDecl("void onUndo( void )", true);
    tool->m_onRedo = type->GetMethodByDecl("void onRedo( void )", true);
    tool->m_onApplyContext = type->GetMethodByDecl(
        "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )", true);
    tool->m_sectionLineCounts = m_sectionLineCounts;
    tool->m_sectionNames = m_sectionNames;
    tool->setText(script->name());
}

bool OVScriptEngine::toolSupportsWorkMode(const QString &supportsContext, const QString &category)
{
    if (!category.startsWith(WorkModePrefix))
        return false;
    const QString mode = category.mid(WorkModePrefix.size());
    return !mode.isEmpty() && supportsContext.contains(mode, Qt::CaseSensitive);
}
