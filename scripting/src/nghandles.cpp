#include "nghandles.h"

#include "nglists.h"
#include "vedoriroregistration_p.h"

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

NGVertexHandle::NGVertexHandle(const Facetry::VertexHandle &handle)
    : m_handle(handle)
{ }

NGEdgeHandle::NGEdgeHandle(const Facetry::EdgeHandle &handle)
    : m_handle(handle)
{ }

NGFaceHandle::NGFaceHandle(const Facetry::FaceHandle &handle)
    : m_handle(handle)
{ }

NGVertexHandle *NGVertexHandle_Factory(int index)
{
    return new NGVertexHandle(Facetry::VertexHandle(index));
}

NGEdgeHandle *NGEdgeHandle_Factory(int index)
{
    return new NGEdgeHandle(Facetry::EdgeHandle(index));
}

NGFaceHandle *NGFaceHandle_Factory(int index)
{
    return new NGFaceHandle(Facetry::FaceHandle(index));
}

NGVertexHandleList *NGVertexHandleList_Factory()
{
    return new NGVertexHandleList;
}

template<class Handle>
static void registerElementHandleType(
    asIScriptEngine *engine, const char *name, Handle *(*factory)(int))
{
    registerReferenceType<Handle>(engine, name);
    engine->RegisterObjectMethod(
        name, "uint index( void )", asMETHOD(Handle, index), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(name, asBEHAVE_FACTORY,
        (std::string(name) + "@ f( int )").c_str(), asFUNCTION(factory), asCALL_CDECL);
}

void registerVertexHandleType(asIScriptEngine *engine)
{
    registerElementHandleType(engine, "VertexHandle", &NGVertexHandle_Factory);
}

void registerEdgeHandleType(asIScriptEngine *engine)
{
    registerElementHandleType(engine, "EdgeHandle", &NGEdgeHandle_Factory);
}

void registerFaceHandleType(asIScriptEngine *engine)
{
    registerElementHandleType(engine, "FaceHandle", &NGFaceHandle_Factory);
}

void registerVertexHandleListType(asIScriptEngine *engine)
{
    registerObjectListType(engine, "VertexHandleList", "VertexHandle", &NGVertexHandleList_Factory);
}

} // namespace VEDoriro
