// The script engine's compiling and running: import resolution, compile messages, the runs of
// executed scripts, parameter providers and shell commands under the run guard, and the listing
// of a script's functions.

#include "ovscriptengine.h"

#include "ltu_params_container.h"

#include "ngparametercontainer.h"
#include "scriptconsent.h"
#include "vedorirocore.h"

#include <QDate>
#include <QSet>

#include <algorithm>

#include <angelscript.h>

using namespace AngelScript;

namespace {

const QString ImportDirective = QStringLiteral("#import ");
const QString RegisterFunctions = QStringLiteral("registerFunctions");
const QString ShellSection = QStringLiteral("Shell");
// The section of a row that lies in no section of the text being compiled.
const QString UnknownSection = QStringLiteral("script");

// More imports than this stop a build: without a cycle they can still multiply (records that
// import the same record many times over), and the text would grow without bound.
constexpr int MaxImports = 1000;
// The longest text the imports may make, in characters.
constexpr int MaxImportedText = 64 * 1024 * 1024;

int lineCount(const QString &text)
{
    return text.count(QLatin1Char('\n')) + 1;
}

} // namespace

void OVScriptEngine::clearLogs()
{
    m_errorLog.clear();
    m_textLog.clear();
    if (m_scriptCore)
        m_scriptCore->setRef();
    m_sectionLineCounts.clear();
    m_sectionNames.clear();
}

void OVScriptEngine::addMessage(const QString &text)
{
    m_errorLog += text;
    emit errorMessageAdded(text);
}

void OVScriptEngine::reportRefusal(const QString &scriptName)
{
    addMessage(VEDoriro::ScriptConsent::refusal(scriptName));
}

QString OVScriptEngine::preprocessor(const QString &sectionName, const QString &code)
{
    Build build;
    if (!resolveImports(sectionName, code, build))
        return QString();
    return build.text;
}

bool OVScriptEngine::resolveImports(const QString &sectionName, const QString &code, Build &build)
{
    // Where each section starts, which section's directive brought it in (-1 for the main text)
    // and its name: a directive belongs to the section it stands in, and a record already on the
    // way from the main text to that section is not imported again.
    struct Section
    {
        int start;
        int parent;
        QString name;
    };
    QList<Section> sections {{0, -1, sectionName}};
    m_sectionLineCounts.append(lineCount(code));
    m_sectionNames.append(sectionName);

    // One pass from the front: done is the resolved text before the cursor, source from the
    // cursor on the text still to resolve, imported records appended at its end; the text is
    // done followed by that. Each directive costs its own length, not the text's (searching the
    // text from its start and removing the directive in place made a text of many directives
    // cost its length times their count). The sections before ahead start at places of the
    // text, those from ahead on (not reached yet) at places of source.
    QString done;
    QString source = code;
    int cursor = 0;
    int ahead = 1;
    const int keyLength = ImportDirective.size();

    // A warning is logged once a build: a record imported many times, each time with the same
    // faulty directives, would otherwise log them again at every import (a text of 33 KB logged
    // 96 MB of warnings within the bounds below).
    QSet<QString> warned;
    const auto warnOnce = [this, &warned](const QString &warning) {
        if (!warned.contains(warning)) {
            warned.insert(warning);
            addMessage(warning);
        }
    };

    int imports = 0;
    for (;;) {
        // The removal of a directive can join the text around it into a new one, which then
        // starts up to keyLength - 1 characters before the cursor: those go back before the
        // cursor (the resolved part of source is free to take them), so the search finds it.
        const int back = std::min(done.size(), keyLength - 1);
        for (int i = 0; i < back; ++i)
            source[cursor - back + i] = done.at(done.size() - back + i);
        done.chop(back);
        cursor -= back;
        // Far into a long text, the resolved part of source goes (but for room to step back).
        if (cursor > (1 << 20) && cursor > source.size() / 2) {
            const int dropped = cursor - (keyLength - 1);
            source.remove(0, dropped);
            cursor -= dropped;
            for (int k = ahead; k < sections.size(); ++k)
                sections[k].start -= dropped;
        }

        const int found = source.indexOf(ImportDirective, cursor);
        if (found < 0) {
            done += source.midRef(cursor);
            build.text = done;
            return true;
        }
        // The directive's place in the text; the sections that start at or before it are
        // reached.
        const int position = done.size() + found - cursor;
        for (; ahead < sections.size() && sections.at(ahead).start <= found; ++ahead)
            sections[ahead].start = done.size() + sections.at(ahead).start - cursor;
        const auto holderAfter = std::upper_bound(sections.cbegin(), sections.cbegin() + ahead,
            position, [](int at, const Section &section) { return at < section.start; });
        const int holder = int(holderAfter - sections.cbegin()) - 1;
        const QString holderName = sections.at(holder).name;

        // The name runs to the ";" on the directive's line; without one, to the end of the line.
        const int nameStart = found + keyLength;
        int nameEnd = nameStart;
        while (nameEnd < source.size() && source.at(nameEnd) != QLatin1Char(';')
            && source.at(nameEnd) != QLatin1Char('\n'))
            ++nameEnd;
        const QString name = source.mid(nameStart, nameEnd - nameStart);
        int length = nameEnd - found;
        if (nameEnd < source.size() && source.at(nameEnd) == QLatin1Char(';')) {
            ++length;
        } else {
            warnOnce(tr("<font color='#ffff00'>Script Warning</font>. %1: \"#import \" without "
                        "\";\".")
                         .arg(holderName));
        }
        // The directive goes, but for the line breaks inside it (a name that runs over lines):
        // every later row stays where the section line counts put it. A section that starts
        // inside it starts after the breaks before its place.
        const QStringRef directive = source.midRef(found, length);
        const int breaks = directive.count(QLatin1Char('\n'));
        done += source.midRef(cursor, found - cursor);
        done += QString(breaks, QLatin1Char('\n'));
        for (; ahead < sections.size() && sections.at(ahead).start < found + length; ++ahead) {
            sections[ahead].start = position
                + directive.left(sections.at(ahead).start - found).count(QLatin1Char('\n'));
        }
        cursor = found + length;

        const OVScript *record = nullptr;
        for (const OVScript *script : qAsConst(m_scripts)) {
            if (script->name() == name) {
                record = script;
                break;
            }
        }
        if (!record)
            continue;

        bool cycle = false;
        for (int k = holder; k >= 0 && !cycle; k = sections.at(k).parent)
            cycle = sections.at(k).name == name;
        if (cycle) {
            warnOnce(tr("<font color='#ffff00'>Script Warning</font>. %1: The import of %2 was "
                        "left out: it imports itself.")
                         .arg(holderName, name));
            continue;
        }
        // The bound on imports, and on the text they make (one record imported a thousand times
        // could ask for gigabytes).
        const int textSize = done.size() + source.size() - cursor;
        if (++imports > MaxImports || textSize + record->code().size() > MaxImportedText) {
            addMessage(tr("<font color='#ff0000'>Script Error</font>. %1: Too many imports.")
                           .arg(holderName));
            return false;
        }
        sections.append({static_cast<int>(source.size()), holder, record->name()});
        m_sectionLineCounts.append(lineCount(record->code()));
        m_sectionNames.append(record->name());
        source += record->code();
        build.records.append(record);
    }
}

bool OVScriptEngine::consentGiven(const OVScript *main, const Build &build, Consent consent)
{
    if (VEDoriro::ScriptConsent::downloadedCodeAllowed())
        return true;
    const OVScript *refused = nullptr;
    if (consent == Consent::SettingOnly) {
        refused = downloadedRecord(main, build);
    } else {
        // Each downloaded record of the build is asked about (once per action); the first
        // refused one stops the build.
        QList<const OVScript *> records;
        if (main)
            records << main;
        records << build.records;
        for (const OVScript *record : qAsConst(records)) {
            if (!VEDoriro::ScriptConsent::mayRun(record->uuid(), record->name())) {
                refused = record;
                break;
            }
        }
    }
    if (!refused)
        return true;
    if (consent == Consent::Ask)
        addMessage(VEDoriro::ScriptConsent::refusal(refused->name()));
    return false;
}

const OVScript *OVScriptEngine::downloadedRecord(const OVScript *main, const Build &build)
{
    if (main && VEDoriro::ScriptConsent::isDownloaded(main->uuid()))
        return main;
    for (const OVScript *record : build.records) {
        if (VEDoriro::ScriptConsent::isDownloaded(record->uuid()))
            return record;
    }
    return nullptr;
}

void OVScriptEngine::locateRow(int row, QString *section, int *line) const
{
    locateRow(row, m_sectionLineCounts, m_sectionNames, section, line);
}

void OVScriptEngine::locateRow(
    int row, const QList<int> &lineCounts, const QStringList &names, QString *section, int *line)
{
    // Neighbouring sections share a row (no separator between them), so section i starts i rows
    // before the sum of the line counts before it: its rows run from offset - i + 1 to
    // offset + count - i. A shared row belongs to the later section; the last section keeps its
    // own last row.
    int offset = 0;
    for (int i = 0; i < lineCounts.size(); ++i) {
        const int count = lineCounts.at(i);
        const int lastRow = offset + count - i;
        const bool next = i + 1 < lineCounts.size();
        if (row > lastRow || (next && row == lastRow)) {
            offset += count;
            continue;
        }
        *section = names.value(i);
        *line = row - offset + i;
        return;
    }
    *section = UnknownSection;
    *line = row;
}

void OVScriptEngine::messageCallback(const asSMessageInfo *info)
{
    if (info->type != asMSGTYPE_ERROR && info->type != asMSGTYPE_WARNING)
        return;
    const bool error = info->type == asMSGTYPE_ERROR;
    QString section;
    int line = 0;
    locateRow(info->row, &section, &line);
    const QString message = QString::fromUtf8(info->message);
    QString text;
    if (section == ShellSection) {
        text = error ? tr("<font color='#ff0000'>Script Error</font>. Shell Command: %1")
                     : tr("<font color='#ffff00'>Script Warning</font>. Shell Command: %1");
        text = text.arg(message);
    } else {
        text = error ? tr("<font color='#ff0000'>Script Error</font>. %1, Line %2: %3")
                     : tr("<font color='#ffff00'>Script Warning</font>. %1, Line %2: %3");
        text = text.arg(section, QString::number(line), message);
    }
    addMessage(text);
}

asIScriptModule *OVScriptEngine::buildModule(const char *name, const QByteArray &text)
{
    m_self = this;
    asIScriptModule *module = m_engine->GetModule(name, asGM_ALWAYS_CREATE);
    module->AddScriptSection("script", text.constData(), static_cast<size_t>(text.size()));
    const int stopsBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
    const int result = module->Build();
    // The engine has reported the initialiser that failed; a stop by the limit is worded here.
    const VEDoriro::ScriptRunGuard::StoppedEngineRuns stops
        = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
    if (stops.count != stopsBefore)
        addRunError(stops.row, stoppedText(stops.limitSeconds));
    return result >= 0 ? module : nullptr;
}

QString OVScriptEngine::stoppedText(double limitSeconds)
{
    return tr("The script was stopped after running longer than %1 seconds.").arg(limitSeconds);
}

void OVScriptEngine::addRunError(int row, const QString &what)
{
    addRunError(row, what, m_sectionLineCounts, m_sectionNames);
}

void OVScriptEngine::addRunError(
    int row, const QString &what, const QList<int> &lineCounts, const QStringList &names)
{
    QString section;
    int line = 0;
    locateRow(row, lineCounts, names, &section, &line);
    if (section == ShellSection)
        addMessage(tr("<font color='#ff0000'>Script Error</font>. Shell Command: %1").arg(what));
    else
        addMessage(tr("<font color='#ff0000'>Script Error</font>. %1, Line %2: %3")
                       .arg(section, QString::number(line), what));
}

bool OVScriptEngine::runGuarded(asIScriptContext *context)
{
    return runGuarded(context, m_sectionLineCounts, m_sectionNames);
}

bool OVScriptEngine::runGuarded(
    asIScriptContext *context, const QList<int> &lineCounts, const QStringList &names)
{
    m_self = this;
    const VEDoriro::ScriptRunGuard::Result result = m_runGuard.execute(context);
    using Outcome = VEDoriro::ScriptRunGuard::Outcome;
    if (result.outcome != Outcome::Exception && result.outcome != Outcome::Aborted)
        return result.finished();

    // A stopped run names the line it was stopped on, which its context still holds.
    if (result.outcome == Outcome::Aborted)
        addRunError(context->GetLineNumber(0), stoppedText(result.limitSeconds), lineCounts, names);
    else
        addRunError(result.row, result.exceptionText, lineCounts, names);
    return false;
}

void OVScriptEngine::onExecute(OVScript *script, VAZevir::ParameterContainer *container)
{
    runScriptMethod(script, container, "onExecute",
        "void onExecute( ScriptContext &ctx, ParameterContainer &pc )");
}

void OVScriptEngine::onParameterContainer(OVScript *script, VAZevir::ParameterContainer *container)
{
    runScriptMethod(script, container, "onParameterContainer",
        "void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )");
}

asIScriptObject *OVScriptEngine::createScriptObject(asIScriptModule *module,
    const QString &className, asITypeInfo **type, asIScriptContext **factoryContext)
{
    *type = module->GetTypeInfoByName(className.toUtf8().constData());
    if (!*type)
        return nullptr;
    asIScriptFunction *factory
        = (*type)->GetFactoryByDecl(QStringLiteral("%1 @%1()").arg(className).toUtf8().constData());
    if (!factory)
        return nullptr;
    asIScriptContext *context = m_engine->CreateContext();
    asIScriptObject *object = nullptr;
    if (context->Prepare(factory) >= 0 && runGuarded(context)) {
        object = static_cast<asIScriptObject *>(context->GetReturnObject());
        if (object)
            object->AddRef();
    }
    if (!object) {
        context->Release();
        return nullptr;
    }
    *factoryContext = context;
    return object;
}

void OVScriptEngine::runScriptMethod(OVScript *script, VAZevir::ParameterContainer *container,
    const char *moduleName, const char *methodDeclaration)
{
    clearLogs();
    if (!script)
        return;
    Build build;
    if (!resolveImports(script->name(), script->code(), build) || !consentGiven(script, build))
        return;
    m_year = QDate::currentDate().year();
    asIScriptModule *module = buildModule(moduleName, build.text.toUtf8());
    if (!module)
        return;
    asITypeInfo *type = nullptr;
    asIScriptContext *factoryContext = nullptr;
    asIScriptObject *object
        = createScriptObject(module, script->className(), &type, &factoryContext);
    if (!object)
        return;

    VEDoriro::NGParameterContainer *wrapper = nullptr;
    if (asIScriptFunction *method = type->GetMethodByDecl(methodDeclaration, true)) {
        asIScriptContext *context = m_engine->CreateContext();
        wrapper = new VEDoriro::NGParameterContainer(container);
        if (context->Prepare(method) >= 0) {
            context->SetObject(object);
            context->SetArgAddress(0, this);
            context->SetArgAddress(1, wrapper);
            runGuarded(context);
        }
        context->Release();
    }
    object->Release();
    factoryContext->Release();
    if (wrapper) {
        // The container is only lent for the call.
        wrapper->detach();
        wrapper->release();
    }
}

void OVScriptEngine::registerShellMode()
{
    clearLogs();
    const bool allowed = VEDoriro::ScriptConsent::downloadedCodeAllowed();
    for (const OVScript *script : getScriptListOfType(OVScript::Include)) {
        if (!allowed && VEDoriro::ScriptConsent::isDownloaded(script->uuid())) {
            addMessage(VEDoriro::ScriptConsent::refusal(script->name()));
            continue;
        }
        // The Include's messages name it.
        m_sectionLineCounts = {lineCount(script->code())};
        m_sectionNames = QStringList {script->name()};
        onIncludeInfo(script->code());
    }
    m_sectionLineCounts.clear();
    m_sectionNames.clear();
}

bool OVScriptEngine::onIncludeInfo(const QString &code)
{
    asIScriptModule *module = buildModule("onIncludeInfo", code.toUtf8());
    asIScriptFunction *function
        = module ? module->GetFunctionByDecl("void registerFunctions( void )") : nullptr;
    if (!function)
        return false;
    asIScriptContext *context = m_engine->CreateContext();
    const bool finished = context->Prepare(function) >= 0 && runGuarded(context);
    context->Release();
    return finished;
}

bool OVScriptEngine::onShellCmd(const QString &command)
{
    clearLogs();
    const bool allowed = VEDoriro::ScriptConsent::downloadedCodeAllowed();
    const QList<OVScript *> includes = getScriptListOfType(OVScript::Include);
    QString text;
    for (int number = 0; number < includes.size(); ++number) {
        const OVScript *script = includes.at(number);
        QString code = script->code();
        if (!code.contains(RegisterFunctions))
            continue;
        if (!allowed && VEDoriro::ScriptConsent::isDownloaded(script->uuid())) {
            addMessage(VEDoriro::ScriptConsent::refusal(script->name()));
            continue;
        }
        m_sectionLineCounts.append(lineCount(code));
        m_sectionNames.append(script->name());
        text += code.replace(RegisterFunctions, RegisterFunctions + QString::number(number));
    }
    const QString shell = QStringLiteral("\nvoid main( ScriptContext &ctx )\n{\n") + command
        + QStringLiteral("\n}");
    m_sectionLineCounts.append(lineCount(shell));
    m_sectionNames.append(ShellSection);
    text += shell;

    asIScriptModule *module = buildModule("onShellMode", text.toUtf8());
    asIScriptFunction *main
        = module ? module->GetFunctionByDecl("void main( ScriptContext &ctx )") : nullptr;
    if (!main)
        return false;
    asIScriptContext *context = m_engine->CreateContext();
    bool finished = false;
    if (context->Prepare(main) >= 0) {
        context->SetArgAddress(0, this);
        finished = runGuarded(context);
    }
    context->Release();
    return finished;
}

QStringList OVScriptEngine::declarations(
    asIScriptModule *module, const QString &className, bool lookUpClass)
{
    QStringList list;
    for (asUINT i = 0; i < module->GetFunctionCount(); ++i)
        list.append(QString::fromUtf8(module->GetFunctionByIndex(i)->GetDeclaration(true, false)));
    if (!lookUpClass)
        return list;
    if (asITypeInfo *type = module->GetTypeInfoByName(className.toUtf8().constData())) {
        for (asUINT i = 0; i < type->GetMethodCount(); ++i)
            list.append(
                QString::fromUtf8(type->GetMethodByIndex(i, true)->GetDeclaration(true, false)));
    }
    return list;
}

QStringList OVScriptEngine::getScriptFunctions(
    const QString &name, const QString &className, const QString &code, const QString &originUuid)
{
    clearLogs();
    // Building runs the code's global initialisers, so downloaded code needs consent here too:
    // the code itself when its origin is downloaded, as for a downloaded record.
    if (!originUuid.isEmpty() && VEDoriro::ScriptConsent::isDownloaded(originUuid)
        && !VEDoriro::ScriptConsent::downloadedCodeAllowed())
        return QStringList();
    Build build;
    if (!resolveImports(name, code, build) || !consentGiven(nullptr, build, Consent::SettingOnly))
        return QStringList();
    asIScriptModule *module = buildModule("functions", build.text.toUtf8());
    return module ? declarations(module, className, !className.isEmpty()) : QStringList();
}

QStringList OVScriptEngine::getScriptFunctions(OVScript *script)
{
    clearLogs();
    if (!script)
        return QStringList();
    Build build;
    if (!resolveImports(script->name(), script->code(), build)
        || !consentGiven(script, build, Consent::SettingOnly))
        return QStringList();
    asIScriptModule *module = buildModule("functions", build.text.toUtf8());
    return module ? declarations(module, script->className(), true) : QStringList();
}
