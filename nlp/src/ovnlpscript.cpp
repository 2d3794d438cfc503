// SCAFFOLD: the host (ovnlpscript.cpp), the API registration (ovnlpscript_api.cpp) and the entry
// points (ovnlpscript_entries.cpp) replace these bodies, which give what applies when no script
// runs.
#include "ovnlpscript.h"

#include "ovnlpinstance.h"

namespace {
int g_timeBudget = 10000;
}

OVNLPScript::OVNLPScript(OVNLPInstance *instance)
    : m_instance(instance)
{ }

OVNLPScript::~OVNLPScript() = default;

void OVNLPScript::registerScriptFunctions(AngelScript::asIScriptEngine *, bool) { }

void OVNLPScript::setTimeBudget(int milliseconds)
{
    g_timeBudget = milliseconds;
}

int OVNLPScript::timeBudget()
{
    return g_timeBudget;
}

LTNodes::NodeGraph *OVNLPScript::loadTemplate(
    bool, LTNodes::NodeGraph *, QString, int, QString, QString, QString)
{
    return nullptr;
}

QStringList OVNLPScript::getTemplateCategoryList(bool, QString, QString)
{
    return {};
}
