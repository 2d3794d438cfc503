#pragma once

// The registration of the object model with a script engine, split by type family: each family's
// source registers its own types and members (the member pointers need the classes), and
// registerObjectModel calls the families in the one fixed order in which every declaration names
// only types registered before it. No result is checked: the engine reports a refused
// declaration through the host's message callback and registration goes on.

#include "nglists.h"

#include <angelscript.h>

namespace VEDoriro {

// Registers everything, in order.
void registerObjectModel(AngelScript::asIScriptEngine *engine);

// Registers a reference type of the object model (byte size 0, the reference flag alone) with
// its add-reference and release behaviours, right after one another.
template <class T>
void registerReferenceType(AngelScript::asIScriptEngine *engine, const char *name)
{
    using namespace AngelScript;
    engine->RegisterObjectType(name, 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(
        name, asBEHAVE_ADDREF, "void f()", asMETHOD(T, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        name, asBEHAVE_RELEASE, "void f()", asMETHOD(T, release), asCALL_THISCALL);
}

// Registers a list of wrappers: the type, "<Element>@ at( int )", "int count( void )",
// "void append( <Element>@ )" and the factory "<List>@ f()".
template <class List>
void registerObjectListType(AngelScript::asIScriptEngine *engine, const char *listName,
    const char *elementName, List *(*factory)())
{
    using namespace AngelScript;
    registerReferenceType<List>(engine, listName);
    const std::string element(elementName);
    engine->RegisterObjectMethod(listName, (element + "@ at( int )").c_str(),
        asMETHOD(List, at), asCALL_THISCALL);
    engine->RegisterObjectMethod(listName, "int count( void )", asMETHOD(List, count),
        asCALL_THISCALL);
    engine->RegisterObjectMethod(listName, ("void append( " + element + "@ )").c_str(),
        asMETHOD(List, append), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(listName, asBEHAVE_FACTORY,
        (std::string(listName) + "@ f()").c_str(), asFUNCTION(factory), asCALL_CDECL);
}

// The families, in the order registerObjectModel calls them.
void registerCoreType(AngelScript::asIScriptEngine *engine);
void registerValueListTypes(AngelScript::asIScriptEngine *engine);
void registerNodeDescriptorTypes(AngelScript::asIScriptEngine *engine);
// "Image" and "Tracer" (the last two steps; "Tracer" names "NodeGraph").
void registerImageAndTracerTypes(AngelScript::asIScriptEngine *engine);

} // namespace VEDoriro
