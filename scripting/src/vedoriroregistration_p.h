#pragma once

// The registration of the object model with a script engine, split by type family: each family's
// source registers its own types and members (the member pointers need the classes), and
// registerObjectModel calls the families in the one fixed order in which every declaration names
// only types registered before it. No result is checked: the engine reports a refused
// declaration through the host's message callback and registration goes on.

#include "nglists.h"

#include <angelscript.h>

#include <string>
#include <utility>

namespace VEDoriro {

// Registers everything, in order.
void registerObjectModel(AngelScript::asIScriptEngine *engine);

// Registers a reference type of the object model (byte size 0, the reference flag alone) with
// its add-reference and release behaviours, right after one another. addRef is named with its
// own signature: a cast to another one would drop the adjustment to its base within T.
template<class T>
void registerReferenceType(AngelScript::asIScriptEngine *engine, const char *name)
{
    using namespace AngelScript;
    engine->RegisterObjectType(name, 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(name, asBEHAVE_ADDREF, "void f()",
        asMETHODPR(T, addRef, (), decltype(std::declval<T &>().addRef())), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        name, asBEHAVE_RELEASE, "void f()", asMETHOD(T, release), asCALL_THISCALL);
}

// Registers a list of wrappers: the type, "<Element>@ at( int )", "int count( void )" and
// "void append( <Element>@ )".
template<class List>
void registerObjectListMembers(
    AngelScript::asIScriptEngine *engine, const char *listName, const char *elementName)
{
    using namespace AngelScript;
    registerReferenceType<List>(engine, listName);
    const std::string element(elementName);
    engine->RegisterObjectMethod(
        listName, (element + "@ at( int )").c_str(), asMETHOD(List, at), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        listName, "int count( void )", asMETHOD(List, count), asCALL_THISCALL);
    engine->RegisterObjectMethod(listName, ("void append( " + element + "@ )").c_str(),
        asMETHOD(List, append), asCALL_THISCALL);
}

// A list's factory "<List>@ f()".
template<class List>
void registerListFactory(
    AngelScript::asIScriptEngine *engine, const char *listName, List *(*factory)())
{
    using namespace AngelScript;
    engine->RegisterObjectBehaviour(listName, asBEHAVE_FACTORY,
        (std::string(listName) + "@ f()").c_str(), asFUNCTION(factory), asCALL_CDECL);
}

// A list of wrappers with its members and then its factory.
template<class List>
void registerObjectListType(AngelScript::asIScriptEngine *engine, const char *listName,
    const char *elementName, List *(*factory)())
{
    registerObjectListMembers<List>(engine, listName, elementName);
    registerListFactory(engine, listName, factory);
}

// The steps, in the order registerObjectModel takes them. A type is registered with its own
// members; a member naming a type registered later comes in a step of its own after it.
void registerCoreType(AngelScript::asIScriptEngine *engine);
void registerIntListType(AngelScript::asIScriptEngine *engine);
void registerFloatListType(AngelScript::asIScriptEngine *engine);
void registerStringListType(AngelScript::asIScriptEngine *engine);
void registerNodeDescriptorType(AngelScript::asIScriptEngine *engine);
void registerNodeDescriptorListType(AngelScript::asIScriptEngine *engine);
void registerListParameterType(AngelScript::asIScriptEngine *engine);
void registerRgbType(AngelScript::asIScriptEngine *engine);
void registerParameterContainerType(AngelScript::asIScriptEngine *engine);
void registerToolType(AngelScript::asIScriptEngine *engine);
void registerToolListType(AngelScript::asIScriptEngine *engine);
void registerTerminalType(AngelScript::asIScriptEngine *engine);
void registerTerminalListType(AngelScript::asIScriptEngine *engine);
void registerTerminalConnectedList(AngelScript::asIScriptEngine *engine);
void registerTransMatrixType(AngelScript::asIScriptEngine *engine);
void registerVector3Type(AngelScript::asIScriptEngine *engine);
void registerVertexHandleType(AngelScript::asIScriptEngine *engine);
void registerEdgeHandleType(AngelScript::asIScriptEngine *engine);
void registerFaceHandleType(AngelScript::asIScriptEngine *engine);
void registerVertexHandleListType(AngelScript::asIScriptEngine *engine);
void registerMeshType(AngelScript::asIScriptEngine *engine);
void registerNodeType(AngelScript::asIScriptEngine *engine);
void registerTerminalHostNode(AngelScript::asIScriptEngine *engine);
void registerNodeListType(AngelScript::asIScriptEngine *engine);
void registerNodeGraphType(AngelScript::asIScriptEngine *engine);
void registerNodeGraphWalks(AngelScript::asIScriptEngine *engine);
void registerNodeGraphFactory(AngelScript::asIScriptEngine *engine);
void registerNodeGraphListType(AngelScript::asIScriptEngine *engine);
void registerNodeGraphSearchByName(AngelScript::asIScriptEngine *engine);
void registerToolRuns(AngelScript::asIScriptEngine *engine);
void registerNodeGraphListFactory(AngelScript::asIScriptEngine *engine);
void registerImageType(AngelScript::asIScriptEngine *engine);
void registerTracerType(AngelScript::asIScriptEngine *engine);

} // namespace VEDoriro
