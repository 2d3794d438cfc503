// The entry points of the parse script host: the extension classes (directions, length units,
// interfaces) and the script functions (adjective scripts, template instance scripts and instance
// texts, the script blocks of a text) it compiles and runs.
#include "ovnlpscript.h"

#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpextensionrunner.h"
#include "ovnlpinstance.h"
#include "ovnlpinstancecontext.h"
#include "ovnlpnoun.h"
#include "ovnlpobject.h"
#include "ovnlpscript_p.h"
#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "nodetransform.h"

#include "ngnodegraph.h"
#include "scriptconsent.h"
#include "scriptrunguard.h"
#include "vedorirocore.h"

#include <QCoreApplication>

#include <string>

#include <angelscript.h>

using namespace AngelScript;

namespace {

const QChar Blank(QLatin1Char(' '));

QString tr(const char *text)
{
    return QCoreApplication::translate("OVNLPScript", text);
}

// What a stopped run or a refusal says, the %1 of the error lines below.
QString refusalText()
{
    return tr("Downloaded code is not run unless the user allows it.");
}

QString stoppedText(const VEDoriro::ScriptRunGuard::Result &run)
{
    if (run.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted)
        return tr("Script aborted: it ran longer than %1 seconds")
            .arg(QString::number(run.limitSeconds));
    return tr("Script exception: %1 (line %2)")
        .arg(run.exceptionText.toHtmlEscaped(), QString::number(run.row));
}

// A run-time error of an extension class, naming the extension.
void addExtensionError(OVNLPInstance *instance, OVNLPExtension *extension, const QString &what)
{
    if (!instance)
        return;
    instance->addErrorText(tr("<font color='#ff0000'>Extension Error</font>: %1 in <i>%2</i>")
                               .arg(what, extension->name().toHtmlEscaped()));
}

// A run-time error of a script function, followed by the text that names the template run.
void addScriptError(OVNLPInstance *instance, const QString &what, const QString &additionalText)
{
    if (!instance)
        return;
    QString line = tr("<font color='#ff0000'>Script Error</font>: %1").arg(what);
    if (!additionalText.isEmpty())
        line += Blank + additionalText;
    instance->addErrorText(line);
}

// Whether code that comes from the template of that uuid may run: not when the template is
// marked downloaded and the user has not allowed downloaded code.
bool templateCodeAllowed(const LTTemplate *templ)
{
    return !templ || VEDoriro::ScriptConsent::mayRun(templ->uuid(), templ->name());
}

// name: what the question names (the uuid when empty).
bool originAllowed(const QString &templateUuid, const QString &name)
{
    return templateUuid.isEmpty()
        || VEDoriro::ScriptConsent::mayRun(templateUuid, name.isEmpty() ? templateUuid : name);
}

// Whether an adjective script may run: its code comes with the template whose adjective holds it.
// When that is not known, the template the object was made from stands in for it.
bool adjectiveScriptAllowed(const QString &originTemplateUuid, const LTNGObject *object)
{
    const QString name = object ? object->name() : QString();
    if (!originTemplateUuid.isEmpty())
        return originAllowed(originTemplateUuid, name);
    return originAllowed(object ? object->basedOnTemplateUuid() : QString(), name);
}

// The start of an adjective script's run: no extension is current, and a script the user has not
// allowed is reported on the parse. Whether it may run.
bool startAdjectiveScript(
    OVNLPInstance *instance, const QString &originTemplateUuid, const LTNGObject *object)
{
    instance->setCurrentlyExecutedScriptExtension(nullptr);
    if (adjectiveScriptAllowed(originTemplateUuid, object))
        return true;
    addScriptError(instance, refusalText(), QString());
    return false;
}

// Compiles code into a module of that name (replacing one of the name), runs the function of the
// declaration under the guard and discards the module. setArguments and readResult as for the
// extension classes; readResult only after the function finished. The result of the run; Failed
// when the function was not found.
VEDoriro::ScriptRunGuard::Result runScriptFunction(asIScriptEngine *engine, const char *moduleName,
    const QString &code, const char *declaration,
    const OVNLPExtensionRunner::ContextStep &setArguments,
    const OVNLPExtensionRunner::ContextStep &readResult)
{
    VEDoriro::ScriptRunGuard::Result result;
    if (!engine)
        return result;
    const QByteArray text = code.toUtf8();
    asIScriptModule *module = engine->GetModule(moduleName, asGM_ALWAYS_CREATE);
    module->AddScriptSection("script", text.constData(), size_t(text.size()), 0);
    const int stopsBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
    const int built = module->Build();
    const VEDoriro::ScriptRunGuard::StoppedEngineRuns stops
        = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
    if (built == asINIT_GLOBAL_VARS_FAILED && stops.count != stopsBefore) {
        // The limit stopped a global initialiser: the function does not run on half-made
        // globals.
        result.outcome = VEDoriro::ScriptRunGuard::Outcome::Aborted;
        result.row = stops.row;
        result.limitSeconds = stops.limitSeconds;
        module->Discard();
        return result;
    }
    asIScriptFunction *function = module->GetFunctionByDecl(declaration);
    if (function) {
        asIScriptContext *context = engine->CreateContext();
        if (context && context->Prepare(function) >= 0) {
            if (setArguments)
                setArguments(context);
            result = VEDoriro::ScriptRunGuard(OVNLPScript::timeBudget()).execute(context);
            if (result.finished() && readResult)
                readResult(context);
        }
        if (context)
            context->Release();
    }
    module->Discard();
    return result;
}

bool wasStopped(const VEDoriro::ScriptRunGuard::Result &run)
{
    return run.outcome == VEDoriro::ScriptRunGuard::Outcome::Exception
        || run.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted;
}

} // namespace

// --- Extension classes ---------------------------------------------------------------------------

void OVNLPScript::remember(int type, const QString &word, OVNLPExtension *extension)
{
    m_lastWordType = type;
    m_lastWord = word;
    m_lastWordExtension = extension;
}

OVNLPExtension *OVNLPScript::extensionForWord(
    OVNLPExtensionEngine *engine, const QString &word, int type)
{
    if (!engine)
        return nullptr;
    // The first extension of the list (of type, when type is not negative) whose expanded
    // language holds word, compared with case; remembered while the list stays the same.
    const QList<OVNLPExtension *> extensions = engine->extensionList();
    if (extensions != m_wordExtensionsList) {
        m_wordExtensions.clear();
        m_wordExtensionsList = extensions;
        m_lastWordType = -2;
    }
    if (type == m_lastWordType && word == m_lastWord)
        return m_lastWordExtension;
    const QPair<int, QString> key(type, word);
    const auto known = m_wordExtensions.constFind(key);
    if (known != m_wordExtensions.constEnd()) {
        remember(type, word, known.value());
        return known.value();
    }
    OVNLPExtension *found = nullptr;
    for (OVNLPExtension *extension : extensions) {
        if (!extension || (type >= 0 && extension->type() != type))
            continue;
        if (extension->supportedLanguage(true).contains(word, Qt::CaseSensitive)) {
            found = extension;
            break;
        }
    }
    m_wordExtensions.insert(key, found);
    remember(type, word, found);
    return found;
}

OVNLPExtensionRunner::Result OVNLPScript::runExtension(OVNLPInstance *instance,
    OVNLPExtension *extension, bool resolveImports, const char *declaration,
    const std::function<void(asIScriptContext *)> &setArguments,
    const std::function<void(asIScriptContext *)> &readResult)
{
    OVNLPExtensionRunner::Result result;
    if (!extension)
        return result;
    // What ran is keyed by extension: an extension that left the list may be gone, so a changed
    // list starts the cache afresh.
    OVNLPExtensionEngine *extensions = m_instance ? m_instance->extensionEngine() : nullptr;
    const QList<OVNLPExtension *> list
        = extensions ? extensions->extensionList() : QList<OVNLPExtension *>();
    if (list != m_runnerCacheList) {
        m_runnerCache.clear();
        m_runnerCacheList = list;
    }
    // A class stopped by the limit once, or refused once, is not run again in this parse (and
    // is never among those that ran).
    const OVNLPExtensionRunner::Cache::Key key(extension, declaration);
    if (!m_runnerCache.find(key).type
        && (m_abortedClasses.contains(extension->className())
            || m_refusedClasses.contains(extension->className())))
        return result;
    result = OVNLPExtensionRunner::run(m_engine, extension, list,
        resolveImports ? OVNLPExtensionRunner::CodeForm::ImportsResolved
                       : OVNLPExtensionRunner::CodeForm::Plain,
        declaration, timeBudget(), setArguments, readResult, &m_runnerCache);
    if (result.outcome == OVNLPExtensionRunner::Outcome::Refused) {
        m_refusedClasses.insert(extension->className());
        addExtensionError(instance, extension, refusalText());
    } else if (result.stopped()) {
        if (result.aborted()) {
            m_abortedClasses.insert(extension->className());
            // Every cached run of the class goes with it.
            QHash<OVNLPExtensionRunner::Cache::Key, OVNLPExtensionRunner::Cache::Entry> kept;
            for (auto it = m_runnerCache.entries.cbegin(); it != m_runnerCache.entries.cend();
                 ++it) {
                if (it.key().first->className() != extension->className())
                    kept.insert(it.key(), it.value());
            }
            m_runnerCache.clear();
            m_runnerCache.entries = kept;
        }
        addExtensionError(instance, extension, stoppedText(result.run));
    }
    return result;
}

void OVNLPScript::executeDirectionVector(
    OVNLPInstance *instance, QString word, OVNLPExpResult *result)
{
    if (!instance || !result || !result->vector)
        return;
    OVNLPExtension *extension
        = extensionForWord(instance->extensionEngine(), word, OVNLPExtension::Direction);
    if (!extension)
        return;
    instance->setCurrentlyExecutedScriptExtension(extension);
    OVNLPVector *vector = result->vector;
    runExtension(
        instance, extension, false, "void direction( Vector &vector )",
        [vector](asIScriptContext *context) { context->SetArgAddress(0, vector); }, nullptr);
}

float OVNLPScript::executeLengthUnitConversion(QString word, float value)
{
    if (!m_instance)
        return 0.0f;
    // The first extension of any type: a word of another type's language that comes first finds
    // no conversion method.
    OVNLPExtension *extension = extensionForWord(m_instance->extensionEngine(), word, -1);
    float metres = 0.0f;
    runExtension(
        m_instance, extension, false, "float convertToMeter( float value )",
        [value](asIScriptContext *context) { context->SetArgFloat(0, value); },
        [&metres](asIScriptContext *context) { metres = context->GetReturnFloat(); });
    return metres;
}

bool OVNLPScript::executeInterface(
    OVNLPExpression *expression, OVNLPInstance *instance, LTNGObject *object)
{
    OVNLPExtension *extension = expression ? expression->extension() : nullptr;
    if (!instance || !extension)
        return true;
    instance->setCurrentlyExecutedScriptExtension(extension);
    // Without an object the script gets an empty free-standing graph, gone after the call.
    VEDoriro::NGNodeGraph *graph
        = object ? new VEDoriro::NGNodeGraph(object->nodeGraph()) : VEDoriro::NGNodeGraph_Factory();
    const OVNLPExtensionRunner::Result result = runExtension(
        instance, extension, true,
        "void processInterface( Instance &instance, NodeGraph &graph, Expression& exp )",
        [instance, graph, expression](asIScriptContext *context) {
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, graph);
            context->SetArgAddress(2, expression);
        },
        nullptr);
    graph->release();
    return result.outcome != OVNLPExtensionRunner::Outcome::NoMethod;
}

// --- Script functions ----------------------------------------------------------------------------

void OVNLPScript::executeTransformScriptAttribute(
    OVNLPInstance *instance, LTNGObject *object, QString code, const QString &originTemplateUuid)
{
    if (!instance || !startAdjectiveScript(instance, originTemplateUuid, object))
        return;
    auto *scriptObject = new OVNLPObject(object, instance);
    const VEDoriro::ScriptRunGuard::Result run = runScriptFunction(
        m_engine, "transformScript", code,
        "void transformScript( Instance &instance, Object &object)",
        [instance, scriptObject](asIScriptContext *context) {
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, scriptObject);
        },
        nullptr);
    if (wasStopped(run))
        addScriptError(instance, stoppedText(run), QString());
    // What the script changed before it ended is still applied, in the order obtained.
    scriptObject->applyTransforms();
    scriptObject->release();
}

void OVNLPScript::executeNodeGraphScriptAttribute(
    OVNLPInstance *instance, LTNGObject *object, QString code, const QString &originTemplateUuid)
{
    if (!instance || !startAdjectiveScript(instance, originTemplateUuid, object))
        return;
    // The context of the last noun (no reference) that owns the object; without one an empty
    // context of this call.
    OVNLPInstanceContext ownContext;
    OVNLPInstanceContext *instanceContext = &ownContext;
    const QList<OVNLPNoun *> &nouns = instance->nouns();
    for (int i = nouns.size() - 1; object && i >= 0; --i) {
        OVNLPNoun *noun = nouns.at(i);
        if (noun && !noun->isReferenceTo() && noun->nounObjects().contains(object)) {
            instanceContext = &noun->instanceContext;
            break;
        }
    }
    VEDoriro::NGNodeGraph *graph
        = object ? new VEDoriro::NGNodeGraph(object->nodeGraph()) : VEDoriro::NGNodeGraph_Factory();
    const VEDoriro::ScriptRunGuard::Result run = runScriptFunction(
        m_engine, "nodeGraphScript", code,
        "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph )",
        [instance, instanceContext, graph](asIScriptContext *context) {
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, instanceContext);
            context->SetArgAddress(2, graph);
        },
        nullptr);
    graph->release();
    if (wasStopped(run))
        addScriptError(instance, stoppedText(run), QString());
}

LTNodes::NodeGraph *OVNLPScript::executeInstanceScript(
    OVNLPInstance *instance, OVNLPNoun *noun, LTNodes::NodeGraph *graph)
{
    LTTemplate *templ = noun ? noun->nounTemplate() : nullptr;
    if (!instance || !templ)
        return graph;
    instance->setCurrentlyExecutedScriptExtension(nullptr);
    const QString additionalText = tr("in Instance Script of: <i>%1</i>").arg(templ->name());
    if (!graph) {
        LTCore *core = instance->core();
        LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
        LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
        graph = root ? root->addSubGraph(-1) : nullptr;
        if (!graph)
            return nullptr;
    }
    // A refused script leaves the graph as a script that added nothing would. The includes it
    // imports are code of their own: a downloaded one the user did not allow refuses the script
    // as well.
    const bool allowed = templateCodeAllowed(templ);
    QStringList refusedIncludes;
    QString code;
    if (allowed)
        code = OVNLPUtilities::scriptIncludePreprocessor(
            instance->core(), templ->instanceScript(), &refusedIncludes);
    if (!allowed || !refusedIncludes.isEmpty()) {
        addScriptError(instance, refusalText(), additionalText);
        if (graph->numNodes() == 0)
            graph->addNode(new LTTracer::NodeTransform(-1), -1);
        return graph;
    }

    instance->setAdditionalScriptErrorText(additionalText);
    auto *scriptObject = new OVNLPObject(noun->nounObject(), instance);
    instance->setCurrentInstanceTextObject(scriptObject);
    makeCurrent();
    auto *scriptGraph = new VEDoriro::NGNodeGraph(graph);
    const VEDoriro::ScriptRunGuard::Result run = runScriptFunction(
        m_engine, "executeInstanceScript", code,
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph )",
        [instance, noun, scriptGraph](asIScriptContext *context) {
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, &noun->instanceContext);
            context->SetArgAddress(2, scriptGraph);
        },
        nullptr);
    scriptGraph->release();
    if (wasStopped(run))
        addScriptError(instance, stoppedText(run), additionalText);
    // An instance script writes its graph, not transforms: what it obtained is dropped.
    scriptObject->discardTransforms();
    scriptObject->release();
    instance->setCurrentInstanceTextObject(nullptr);
    instance->setAdditionalScriptErrorText(QString());

    if (graph->numNodes() == 0)
        graph->addNode(new LTTracer::NodeTransform(-1), -1);
    return graph;
}

void OVNLPScript::executeInstanceTextScript(OVNLPInstance *instance, OVNLPNoun *noun)
{
    LTTemplate *templ = noun ? noun->nounTemplate() : nullptr;
    if (!instance || !templ)
        return;
    instance->setCurrentlyExecutedScriptExtension(nullptr);
    const QString additionalText = tr("in Instance Text Script of: <i>%1</i>").arg(templ->name());
    if (!templateCodeAllowed(templ)) {
        addScriptError(instance, refusalText(), additionalText);
        return;
    }
    const QString code = QStringLiteral("void instanceText( Instance &instance, InstanceContext "
                                        "&context )\n{")
        + embeddedScriptParser(templ->instanceText())
        + QStringLiteral("\ncontext.setLanguage( text );\n}\n");

    instance->setAdditionalScriptErrorText(additionalText);
    auto *scriptObject = new OVNLPObject(noun->nounObject(), instance);
    instance->setCurrentInstanceTextObject(scriptObject);
    const VEDoriro::ScriptRunGuard::Result run = runScriptFunction(
        m_engine, "executeInstanceScript", code,
        "void instanceText( Instance &instance, InstanceContext &context )",
        [instance, noun](asIScriptContext *context) {
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, &noun->instanceContext);
        },
        nullptr);
    if (wasStopped(run))
        addScriptError(instance, stoppedText(run), additionalText);
    scriptObject->discardTransforms();
    scriptObject->release();
    instance->setCurrentInstanceTextObject(nullptr);
    instance->setAdditionalScriptErrorText(QString());
}

QString OVNLPScript::embeddedScriptParser(QString text)
{
    text = OVNLPUtilities::stripHashComments(text);
    QString output = QStringLiteral("\nstring text;\n");
    QString run;
    // Appends the pending plain text as one line of the script; true when something was appended.
    auto flush = [&output, &run]() {
        const bool appended = !run.trimmed().isEmpty();
        if (appended)
            output += QStringLiteral("text+=\"") + run + QStringLiteral("\";\n");
        run.clear();
        return appended;
    };
    auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    auto endsName = [&isLineEnd](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('"') || isLineEnd(c)
            || c == QLatin1Char('\'') || c == QLatin1Char('.') || c == QLatin1Char(',');
    };

    const int size = text.size();
    int i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (isLineEnd(c)) {
            if (!flush())
                output += QLatin1Char('\n');
            while (i < size && isLineEnd(text.at(i)))
                ++i;
        } else if (c == QLatin1Char('<') && i + 1 < size && text.at(i + 1) == QLatin1Char('?')) {
            i += 2;
            flush();
            const int close = text.indexOf(QLatin1String("?>"), i);
            const int end = close < 0 ? size : close;
            output += text.mid(i, end - i);
            i = close < 0 ? size : close + 2;
        } else if (c == QLatin1Char('$')) {
            int end = i + 1;
            while (end < size && !endsName(text.at(end)))
                ++end;
            run += QStringLiteral("\" + ") + text.mid(i + 1, end - i - 1) + QStringLiteral(" + \"");
            i = end;
        } else if (c == QLatin1Char('"')) {
            run += QStringLiteral("\\\"");
            ++i;
        } else {
            run += c;
            ++i;
        }
    }
    flush();
    return output;
}

QString OVNLPScript::executeUserScript(OVNLPInstance *instance, QString body)
{
    if (!instance)
        return QString();
    instance->setCurrentlyExecutedScriptExtension(nullptr);
    // The text of a template, parsed one level deeper, comes with that template; the user's own
    // text is not downloaded.
    const OVNLPNoun *outerNoun = instance->defaultNoun();
    if (!templateCodeAllowed(outerNoun ? outerNoun->nounTemplate() : nullptr)) {
        addScriptError(instance, refusalText(), QString());
        return QString();
    }
    const QString code = QStringLiteral("string userScript( Instance &instance )\n{\n") + body
        + QStringLiteral("\n return text;\n}\n");
    QString text;
    const VEDoriro::ScriptRunGuard::Result run = runScriptFunction(
        m_engine, "executeUserScript", code, "string userScript( Instance &instance )",
        [instance](asIScriptContext *context) { context->SetArgAddress(0, instance); },
        [&text](asIScriptContext *context) {
            const auto *returned
                = static_cast<const std::string *>(context->GetAddressOfReturnValue());
            if (returned)
                text = QString::fromStdString(*returned);
        });
    if (wasStopped(run))
        addScriptError(instance, stoppedText(run), QString());
    return text;
}

void OVNLPScript::makeCurrent()
{
    if (m_core)
        m_core->setRef();
    OVNLPScriptHost::setCurrentScript(this);
}
