/*
 * Connects scripts running in an engine with the callbacks of their host. registerScriptFunctions
 * stores the core as the engine's user data, and currentCore reads it back through the active
 * context before it falls back to g_scriptCore. Callback holders hand themselves to the core when
 * they are made and are kept as bare pointers, so a holder must live as long as the core may call
 * it.
 */
#include "vedorirocore.h"

#include "vedoriroregistration_p.h"

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

VEDoriroCore *g_scriptCore = nullptr;

// The key under which a core stores itself as its engine's user data.
static const asPWORD coreUserDataKey = 0x56454430; // "VED0"

VEDoriroCore::VEDoriroCore()
{
    g_scriptCore = this;
}

VEDoriroCore::~VEDoriroCore()
{
    // A replaced core must leave its successor current: with A made before B, destroying A keeps
    // B, while destroying B gives null and does not bring A back.
    if (g_scriptCore == this)
        g_scriptCore = nullptr;
}

void VEDoriroCore::setRef()
{
    g_scriptCore = this;
}

void VEDoriroCore::setPrintTextCallback(PrintTextCallback *callback)
{
    m_printText = callback;
}

void VEDoriroCore::setLoadTemplateCallback(LoadTemplateCallback *callback)
{
    m_loadTemplate = callback;
}

void VEDoriroCore::setGetTemplateCategoryListCallback(GetTemplateCategoryListCallback *callback)
{
    m_getTemplateCategoryList = callback;
}

void VEDoriroCore::scriptCallback(const asSMessageInfo *info)
{
    if (info->type != asMSGTYPE_ERROR || !m_printText)
        return;
    const QString text
        = tr("Script Error: Line %1, %2").arg(info->row).arg(QString::fromUtf8(info->message));
    m_printText->function()(this, text);
}

void VEDoriroCore::print(const std::string &text)
{
    if (m_printText)
        m_printText->function()(this, QString::fromStdString(text));
}

LTNodes::NodeGraph *VEDoriroCore::loadTemplate(bool object, LTNodes::NodeGraph *graph,
    const QString &name, int year, const QString &style, const QString &tags,
    const QString &adjectives) const
{
    if (!m_loadTemplate)
        return nullptr;
    return m_loadTemplate->function()(this, object, graph, name, year, style, tags, adjectives);
}

QStringList VEDoriroCore::templateCategoryList(const QString &category, const QString &subCategory,
    const QString &style, const QString &tags) const
{
    if (!m_getTemplateCategoryList)
        return QStringList();
    // The fixed true asks for object templates; loadTemplate passes its caller's flag instead.
    return m_getTemplateCategoryList->function()(this, true, category, subCategory, style, tags);
}

void VEDoriroCore::sendNodeAboutToBeRemoved(LTNodes::Node *node)
{
    emit nodeAboutToBeRemoved(node);
}

void VEDoriroCore::sendGraphAboutToBeRemoved(LTNodes::NodeGraph *graph)
{
    emit graphAboutToBeRemoved(graph);
}

void VEDoriroCore::registerScriptFunctions(asIScriptEngine *engine)
{
    engine->SetUserData(this, coreUserDataKey);
    registerObjectModel(engine);
}

PrintTextCallback::PrintTextCallback(VEDoriroCore *core, Function function)
    : m_core(core)
    , m_function(function)
{
    if (m_core)
        m_core->setPrintTextCallback(this);
}

LoadTemplateCallback::LoadTemplateCallback(VEDoriroCore *core, Function function)
    : m_core(core)
    , m_function(function)
{
    if (m_core)
        m_core->setLoadTemplateCallback(this);
}

GetTemplateCategoryListCallback::GetTemplateCategoryListCallback(
    VEDoriroCore *core, Function function)
    : m_core(core)
    , m_function(function)
{
    if (m_core)
        m_core->setGetTemplateCategoryListCallback(this);
}

VEDoriroCore *currentCore()
{
    if (asIScriptContext *context = asGetActiveContext()) {
        // An engine without a stored core gives null here, and the lookup goes on to g_scriptCore.
        if (auto *core
            = static_cast<VEDoriroCore *>(context->GetEngine()->GetUserData(coreUserDataKey)))
            return core;
    }
    return g_scriptCore;
}

bool raiseScriptException(const char *message)
{
    asIScriptContext *context = asGetActiveContext();
    if (!context)
        return false;
    // This only marks the context: the C++ caller runs on, and the script stops once the host
    // function returns. Callers should therefore return early themselves.
    context->SetException(message);
    return true;
}

} // namespace VEDoriro
