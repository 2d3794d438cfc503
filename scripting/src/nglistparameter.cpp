#include "nglistparameter.h"

#include "vedoriroregistration_p.h"

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

std::string NGListParameter::at(int index)
{
    if (index < 0 || index >= m_items.size())
        return std::string();
    return m_items.at(index).toStdString();
}

void NGListParameter::append(std::string text)
{
    m_items.append(QString::fromStdString(text));
}

int NGListParameter::count()
{
    return m_items.size();
}

NGListParameter *NGListParameter_Factory()
{
    return new NGListParameter;
}

void registerListParameterType(asIScriptEngine *engine)
{
    registerReferenceType<NGListParameter>(engine, "ListParameter");
    engine->RegisterObjectMethod(
        "ListParameter", "string at( int )", asMETHOD(NGListParameter, at), asCALL_THISCALL);
    engine->RegisterObjectMethod("ListParameter", "void append( string )",
        asMETHOD(NGListParameter, append), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "ListParameter", "int count( void )", asMETHOD(NGListParameter, count), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("ListParameter", asBEHAVE_FACTORY, "ListParameter@ f()",
        asFUNCTION(NGListParameter_Factory), asCALL_CDECL);
}

} // namespace VEDoriro
