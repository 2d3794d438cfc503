/*
 * Declares the object model to a script engine, family by family, and defines the families for the
 * core, the value lists and the node descriptors. Each one registers its type first, because the
 * engine attaches methods and behaviours only to a name it already knows. The declaration strings
 * are the script's view of the C++ members, and the two must be kept in step by hand.
 */
#include "vedoriroregistration_p.h"

#include "ngnodedescriptor.h"
#include "vedorirocore.h"

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

// The engine must already have the script type string before this is called: print in the first
// step names it, and none of the steps defined below registers it.
void registerObjectModel(asIScriptEngine *engine)
{
    registerCoreType(engine);
    registerIntListType(engine);
    registerFloatListType(engine);
    registerStringListType(engine);
    registerNodeDescriptorType(engine);
    registerNodeDescriptorListType(engine);
    registerListParameterType(engine);
    registerRgbType(engine);
    registerParameterContainerType(engine);
    registerToolType(engine);
    registerToolListType(engine);
    registerTerminalType(engine);
    registerTerminalListType(engine);
    registerTerminalConnectedList(engine);
    registerTransMatrixType(engine);
    registerVector3Type(engine);
    registerVertexHandleType(engine);
    registerEdgeHandleType(engine);
    registerFaceHandleType(engine);
    registerVertexHandleListType(engine);
    registerMeshType(engine);
    registerNodeType(engine);
    registerTerminalHostNode(engine);
    registerNodeListType(engine);
    registerNodeGraphType(engine);
    registerNodeGraphWalks(engine);
    registerNodeGraphFactory(engine);
    registerNodeGraphListType(engine);
    registerNodeGraphSearchByName(engine);
    registerToolRuns(engine);
    registerNodeGraphListFactory(engine);
    registerImageType(engine);
    registerTracerType(engine);
}

void registerCoreType(asIScriptEngine *engine)
{
    // No factory is registered with the type here, so a script works on an object that the host
    // provides.
    registerReferenceType<VEDoriroCore>(engine, "VEDoriro");
    engine->RegisterObjectMethod(
        "VEDoriro", "void print(const string &in)", asMETHOD(VEDoriroCore, print), asCALL_THISCALL);
}

// Registers a list whose elements are passed by value, not as handles, and which can also be
// cleared. With the value name "int" the declarations become "int at( int )" and "void append( int
// )". List's members must match them in C++ too, as the engine cannot compare a declaration with
// the member pointer.
template<class List>
static void registerValueListType(
    asIScriptEngine *engine, const char *listName, const char *valueName, List *(*factory)())
{
    registerReferenceType<List>(engine, listName);
    const std::string value(valueName);
    engine->RegisterObjectMethod(
        listName, "void clear( void )", asMETHOD(List, clear), asCALL_THISCALL);
    // The joined string is a temporary that lives until the call ends, which is long enough
    // because the engine parses the declaration during the call.
    engine->RegisterObjectMethod(
        listName, (value + " at( int )").c_str(), asMETHOD(List, at), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        listName, "int count( void )", asMETHOD(List, count), asCALL_THISCALL);
    engine->RegisterObjectMethod(listName, ("void append( " + value + " )").c_str(),
        asMETHOD(List, append), asCALL_THISCALL);
    registerListFactory(engine, listName, factory);
}

void registerIntListType(asIScriptEngine *engine)
{
    registerValueListType(engine, "IntList", "int", &NGIntList_Factory);
}

void registerFloatListType(asIScriptEngine *engine)
{
    // A script float is 32 bits wide, so the C++ list has to take and return float, not double.
    registerValueListType(engine, "FloatList", "float", &NGFloatList_Factory);
}

void registerStringListType(asIScriptEngine *engine)
{
    registerValueListType(engine, "StringList", "string", &NGStringList_Factory);
}

void registerNodeDescriptorType(asIScriptEngine *engine)
{
    registerReferenceType<NGNodeDescriptor>(engine, "NodeDescriptor");
    engine->RegisterObjectMethod(
        "NodeDescriptor", "string path( void )", asMETHOD(NGNodeDescriptor, path), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "NodeDescriptor", "string uuid( void )", asMETHOD(NGNodeDescriptor, uuid), asCALL_THISCALL);
    engine->RegisterObjectMethod("NodeDescriptor", "string caption( void )",
        asMETHOD(NGNodeDescriptor, caption), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "NodeDescriptor", "string info( void )", asMETHOD(NGNodeDescriptor, info), asCALL_THISCALL);
}

void registerNodeDescriptorListType(asIScriptEngine *engine)
{
    // Elements are handles here, as in "NodeDescriptor@ at( int )", so the element type has to be
    // registered before this step.
    registerObjectListType(
        engine, "NodeDescriptorList", "NodeDescriptor", &NGNodeDescriptorList_Factory);
}

// The new list's count starts at 1, and that reference passes to the script with the returned
// handle; an extra addRef here would leak the list.
NGIntList *NGIntList_Factory()
{
    return new NGIntList;
}

NGFloatList *NGFloatList_Factory()
{
    return new NGFloatList;
}

NGStringList *NGStringList_Factory()
{
    return new NGStringList;
}

NGNodeDescriptorList *NGNodeDescriptorList_Factory()
{
    return new NGNodeDescriptorList;
}

} // namespace VEDoriro
