// The parse API of the script hosts: the nine script types with their members and, for a parse's
// own engine, the global "Instance @g_ctx". The declarations are what extension and template code
// is written against; they stay exactly as they are.
#include "ovnlpscript.h"

#include "ovnlpexpression.h"
#include "ovnlpextensionbbox.h"
#include "ovnlpinstance.h"
#include "ovnlpinstancecontext.h"
#include "ovnlpnoun.h"
#include "ovnlpobject.h"
#include "ovnlpscript_p.h"
#include "ovnlptransform.h"

#include "nglists.h"
#include "ngnodegraph.h"

#include <QtGlobal>

#include <new>

#include <angelscript.h>

using namespace AngelScript;

namespace {

// Registration that logs a declaration the engine refuses (the result is not otherwise used: a
// missing member makes the scripts that use it fail to compile, with the compiler's message).
class Registrar
{
public:
    // Borrows the engine for one registration pass: no reference is taken, so the engine must
    // outlive this short-lived helper.
    explicit Registrar(asIScriptEngine *engine)
        : m_engine(engine)
    { }

    // Size and flags go together. A value type needs its real C++ size, because the engine
    // reserves that memory itself; a reference type passes 0, because scripts hold only pointers
    // to objects made in C++.
    void type(const char *name, int size, asDWORD flags)
    {
        // A type has no separate declaration, so its name fills both places in the log: a refused
        // BBox ends in "BBox: BBox".
        check(m_engine->RegisterObjectType(name, size, flags), name, name);
    }
    // The default convention suits reference counting, where the behaviour is a member of the
    // object. The free functions that construct and destroy ExpResult have to name their own
    // convention, since calling them as members would pass the object pointer in the wrong way.
    void behaviour(const char *type, asEBehaviours behaviour, const char *declaration,
        const asSFuncPtr &function, asDWORD convention = asCALL_THISCALL)
    {
        check(m_engine->RegisterObjectBehaviour(type, behaviour, declaration, function, convention),
            type, declaration);
    }
    // Takes member functions only, because the calling convention is fixed here; a free function
    // registered through it would be called with the wrong argument layout.
    void method(const char *type, const char *declaration, const asSFuncPtr &function)
    {
        check(m_engine->RegisterObjectMethod(type, declaration, function, asCALL_THISCALL), type,
            declaration);
    }
    // The offset counts bytes from the start of the C++ object. Scripts then read and write that
    // memory directly, with no getter or setter in between, so the declared type must have the
    // same size and representation as the C++ field.
    void property(const char *type, const char *declaration, int offset)
    {
        check(m_engine->RegisterObjectProperty(type, declaration, offset), type, declaration);
    }
    // The engine keeps the address, not the value found there now. The variable must therefore
    // outlive the engine, and a later change to it is seen by scripts without registering again.
    void global(const char *declaration, void *address)
    {
        check(m_engine->RegisterGlobalProperty(declaration, address), "global", declaration);
    }

private:
    // The engine returns zero or a positive id on success and a negative code on failure. For
    // example, registering the same type a second time gives asALREADY_REGISTERED, -13, which is
    // logged; registration then carries on with the next declaration.
    static void check(int result, const char *type, const char *declaration)
    {
        if (result < 0)
            qWarning(
                "Parse script API: registration refused (%d): %s: %s", result, type, declaration);
    }

    asIScriptEngine *m_engine;
};

// One row of a property table. The text is not copied, so it has to stay valid until the table has
// been registered; the string literals used below do.
struct Property
{
    const char *declaration;
    int offset;
};

// One row of a method table. asMETHOD drops the C++ signature, so the compiler cannot compare the
// function with its declaration: a parameter or return type changed on one side must be changed on
// the other by hand, or the call passes its arguments wrongly.
struct Method
{
    const char *declaration;
    asSFuncPtr function;
};

// The type must be registered before its table is passed in, otherwise each row is refused and
// logged on its own.
void properties(Registrar &registrar, const char *type, std::initializer_list<Property> list)
{
    for (const Property &property : list)
        registrar.property(type, property.declaration, property.offset);
}

// Rows are registered in table order, and the types a declaration mentions must already be known
// to the engine at that point.
void methods(Registrar &registrar, const char *type, std::initializer_list<Method> list)
{
    for (const Method &method : list)
        registrar.method(type, method.declaration, method.function);
}

// The behaviours of the value type "ExpResult": script copies of a parse's result share its
// vector without owning it, results a script makes get a vector kept by the engine (see
// OVNLPExpResult).
void constructExpResult(void *memory)
{
    // The memory comes from the engine and is still raw, so an object has to be constructed in it;
    // assigning to it would treat leftover bytes as a live result.
    OVNLPExpResult::constructScriptResult(memory);
}

// The source comes first and the raw memory last, because asCALL_CDECL_OBJLAST appends the object
// pointer after the declared arguments.
void copyConstructExpResult(const OVNLPExpResult &other, void *memory)
{
    OVNLPExpResult::constructScriptCopy(other, memory);
}

void destructExpResult(OVNLPExpResult *result)
{
    // Ends the object's life without freeing its memory, which belongs to the engine; a delete
    // here would release storage that C++ never allocated.
    result->~OVNLPExpResult();
}

// A box is a plain value: scripts receive copies from calls such as Noun's bbox(), so changing one
// does not move the noun.
void registerBBox(Registrar &registrar)
{
    // asOBJ_POD lets the engine copy a box byte by byte and do without constructor, destructor and
    // assignment. That holds only while the C++ struct stays trivially copyable; a QString member,
    // for instance, would break it. The type traits tell the engine how C++ returns the struct by
    // value.
    registrar.type("BBox", sizeof(OVNLPExtensionBBox),
        asOBJ_VALUE | asOBJ_POD | asGetTypeTraits<OVNLPExtensionBBox>());
    // The sizes are stored fields, not computed from the limits. With minX 0, maxX 1, sizeX 1 and
    // halfSizeX 0.5, a script that sets maxX to 2 still reads 1 and 0.5.
    properties(registrar, "BBox",
        {
            {"float minX", asOFFSET(OVNLPExtensionBBox, minX)},
            {"float maxX", asOFFSET(OVNLPExtensionBBox, maxX)},
            {"float minY", asOFFSET(OVNLPExtensionBBox, minY)},
            {"float maxY", asOFFSET(OVNLPExtensionBBox, maxY)},
            {"float minZ", asOFFSET(OVNLPExtensionBBox, minZ)},
            {"float maxZ", asOFFSET(OVNLPExtensionBBox, maxZ)},
            {"float sizeX", asOFFSET(OVNLPExtensionBBox, sizeX)},
            {"float sizeY", asOFFSET(OVNLPExtensionBBox, sizeY)},
            {"float sizeZ", asOFFSET(OVNLPExtensionBBox, sizeZ)},
            {"float halfSizeX", asOFFSET(OVNLPExtensionBBox, halfSizeX)},
            {"float halfSizeY", asOFFSET(OVNLPExtensionBBox, halfSizeY)},
            {"float halfSizeZ", asOFFSET(OVNLPExtensionBBox, halfSizeZ)},
        });
}

// No factory is registered, so a script cannot declare a Vector of its own; it reaches one through
// the vector handle of an ExpResult.
void registerVector(Registrar &registrar)
{
    registrar.type("Vector", 0, asOBJ_REF);
    // A reference type without both counting behaviours cannot be held in script handles: the
    // engine calls the first when a handle is stored and the second when it is dropped.
    registrar.behaviour(
        "Vector", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPVector, extension_AddRef));
    registrar.behaviour(
        "Vector", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPVector, extension_Release));
    properties(registrar, "Vector",
        {
            {"float x", asOFFSET(OVNLPVector, x)},
            {"float y", asOFFSET(OVNLPVector, y)},
            {"float z", asOFFSET(OVNLPVector, z)},
        });
}

// Needs BBox and, from the object model, NodeGraphList to be registered already, since the method
// declarations name them.
void registerNoun(Registrar &registrar)
{
    registrar.type("Noun", 0, asOBJ_REF);
    registrar.behaviour("Noun", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPNoun, extension_AddRef));
    registrar.behaviour(
        "Noun", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPNoun, extension_Release));
    // The script name is the contract and may differ from the C++ one: addInstanceFloatVariable
    // reaches extension_addFloatVariable. A C++ member can be renamed as long as the quoted text
    // stays the same. setPosX() runs C++ code, whereas assigning the posX property below only
    // writes the float.
    methods(registrar, "Noun",
        {
            {"string name()", asMETHOD(OVNLPNoun, extension_name)},
            {"int id()", asMETHOD(OVNLPNoun, extension_id)},
            {"BBox bbox()", asMETHOD(OVNLPNoun, extension_bbox)},
            {"BBox unrotatedBBox()", asMETHOD(OVNLPNoun, extension_unrotatedBBox)},
            {"void zeroAndStoreMTRotation()",
                asMETHOD(OVNLPNoun, extension_zeroAndStoreMTRotation)},
            {"void restoreMTRotation()", asMETHOD(OVNLPNoun, extension_restoreMTRotation)},
            {"int embeddedPosition()", asMETHOD(OVNLPNoun, extension_embeddedPosition)},
            {"int positionMode()", asMETHOD(OVNLPNoun, extension_positionMode)},
            {"void facing( int )", asMETHOD(OVNLPNoun, extension_facing)},
            {"void backFacing( int )", asMETHOD(OVNLPNoun, extension_backFacing)},
            {"void lookingAt( int )", asMETHOD(OVNLPNoun, extension_lookingAt)},
            {"BBox objectBBox( int )", asMETHOD(OVNLPNoun, extension_objectBBox)},
            {"int objectCount()", asMETHOD(OVNLPNoun, extension_objectCount)},
            {"void setObjectPosX( int, float )", asMETHOD(OVNLPNoun, extension_setObjectPosX)},
            {"void setObjectPosY( int, float )", asMETHOD(OVNLPNoun, extension_setObjectPosY)},
            {"void setObjectPosZ( int, float )", asMETHOD(OVNLPNoun, extension_setObjectPosZ)},
            {"void move( bool, float, float, float )", asMETHOD(OVNLPNoun, extension_move)},
            {"void rotate( bool, float, float, float )", asMETHOD(OVNLPNoun, extension_rotate)},
            {"void setPosX( float )", asMETHOD(OVNLPNoun, extension_setPosX)},
            {"void setPosY( float )", asMETHOD(OVNLPNoun, extension_setPosY)},
            {"void setPosZ( float )", asMETHOD(OVNLPNoun, extension_setPosZ)},
            {"bool posXIsValid()", asMETHOD(OVNLPNoun, extension_posXIsValid)},
            {"bool posYIsValid()", asMETHOD(OVNLPNoun, extension_posYIsValid)},
            {"bool posZIsValid()", asMETHOD(OVNLPNoun, extension_posZIsValid)},
            {"bool rangeXIsValid()", asMETHOD(OVNLPNoun, extension_rangeXIsValid)},
            {"bool rangeYIsValid()", asMETHOD(OVNLPNoun, extension_rangeYIsValid)},
            {"bool rangeZIsValid()", asMETHOD(OVNLPNoun, extension_rangeZIsValid)},
            {"void setRangeX( float, float )", asMETHOD(OVNLPNoun, extension_setRangeX)},
            {"void setRangeY( float, float )", asMETHOD(OVNLPNoun, extension_setRangeY)},
            {"void setRangeZ( float, float )", asMETHOD(OVNLPNoun, extension_setRangeZ)},
            {"void setRotationX( float )", asMETHOD(OVNLPNoun, extension_setRotationX)},
            {"void setRotationY( float )", asMETHOD(OVNLPNoun, extension_setRotationY)},
            {"void setRotationZ( float )", asMETHOD(OVNLPNoun, extension_setRotationZ)},
            {"void addPositionDependency( string, Noun& )",
                asMETHOD(OVNLPNoun, extension_addPositionDependency)},
            {"Noun& posRelativeNounX( void )",
                asMETHOD(OVNLPNoun, extension_scriptPosRelativeNounX)},
            {"Noun& posRelativeNounY( void )",
                asMETHOD(OVNLPNoun, extension_scriptPosRelativeNounY)},
            {"Noun& posRelativeNounZ( void )",
                asMETHOD(OVNLPNoun, extension_scriptPosRelativeNounZ)},
            {"void addFlag( string )", asMETHOD(OVNLPNoun, extension_addFlag)},
            {"void addFlagString( string, string )", asMETHOD(OVNLPNoun, extension_addFlagString)},
            {"void setNounRelationExtension( string )",
                asMETHOD(OVNLPNoun, extension_setNounRelationExtension)},
            {"void addInstanceFloatVariable( string, float )",
                asMETHOD(OVNLPNoun, extension_addFloatVariable)},
            {"NodeGraphList@ nodeGraphList( void )", asMETHOD(OVNLPNoun, nodeGraphList)},
        });
    // The primary position record, read and written in place.
    properties(registrar, "Noun",
        {
            {"float posX", asOFFSET(OVNLPNoun, extensionPosition.posX)},
            {"float posY", asOFFSET(OVNLPNoun, extensionPosition.posY)},
            {"float posZ", asOFFSET(OVNLPNoun, extensionPosition.posZ)},
            {"float rangeMinX", asOFFSET(OVNLPNoun, extensionPosition.rangeMinX)},
            {"float rangeMaxX", asOFFSET(OVNLPNoun, extensionPosition.rangeMaxX)},
            {"float rangeMinY", asOFFSET(OVNLPNoun, extensionPosition.rangeMinY)},
            {"float rangeMaxY", asOFFSET(OVNLPNoun, extensionPosition.rangeMaxY)},
            {"float rangeMinZ", asOFFSET(OVNLPNoun, extensionPosition.rangeMinZ)},
            {"float rangeMaxZ", asOFFSET(OVNLPNoun, extensionPosition.rangeMaxZ)},
        });
}

// The only type here with its own constructors and destructor, since a script may declare results
// as local variables and their vector needs the handling described above. Needs Vector and Noun
// first.
void registerExpResult(Registrar &registrar)
{
    // Not marked as plain data, so the engine must go through the registered behaviours instead of
    // copying bytes, which would bypass the vector handling.
    registrar.type(
        "ExpResult", sizeof(OVNLPExpResult), asOBJ_VALUE | asGetTypeTraits<OVNLPExpResult>());
    registrar.behaviour("ExpResult", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructExpResult),
        asCALL_CDECL_OBJLAST);
    // Used when a script makes a new result from an existing one, for instance when it initialises
    // a local variable.
    registrar.behaviour("ExpResult", asBEHAVE_CONSTRUCT, "void f(const ExpResult &in)",
        asFUNCTION(copyConstructExpResult), asCALL_CDECL_OBJLAST);
    registrar.behaviour("ExpResult", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructExpResult),
        asCALL_CDECL_OBJLAST);
    // Covers assignment to a result that already exists, where the target may already hold a
    // vector; the copy constructor handles only fresh memory.
    registrar.method("ExpResult", "ExpResult &opAssign(const ExpResult &in)",
        asMETHOD(OVNLPExpResult, assignScriptCopy));
    // The result's own x, y and z are separate storage from those of its vector. In a script copy,
    // writing x changes that copy alone, while writing vector.x changes the vector it shares with
    // the source.
    properties(registrar, "ExpResult",
        {
            {"Vector @vector", asOFFSET(OVNLPExpResult, vector)},
            {"float x", asOFFSET(OVNLPExpResult, x)},
            {"float y", asOFFSET(OVNLPExpResult, y)},
            {"float z", asOFFSET(OVNLPExpResult, z)},
            {"bool relative", asOFFSET(OVNLPExpResult, relative)},
        });
    // The engine adds no reference of its own to a handle returned as "Noun@", yet calls the
    // noun's release behaviour when the script lets go of it; the "Noun&" returns elsewhere carry
    // no such transfer.
    methods(registrar, "ExpResult",
        {
            {"Noun@ nounAt( int )", asMETHOD(OVNLPExpResult, extension_nounAt)},
            {"int nouns()", asMETHOD(OVNLPExpResult, nounCount)},
        });
}

// Must follow ExpResult, which resultAt() returns by value.
void registerExpression(Registrar &registrar)
{
    registrar.type("Expression", 0, asOBJ_REF);
    registrar.behaviour(
        "Expression", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPExpression, extension_AddRef));
    registrar.behaviour(
        "Expression", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPExpression, extension_Release));
    methods(registrar, "Expression",
        {
            {"int results()", asMETHOD(OVNLPExpression, resultCount)},
            {"int interfaceNounId()", asMETHOD(OVNLPExpression, interfaceNounId)},
            {"ExpResult resultAt( int )", asMETHOD(OVNLPExpression, extension_resultAt)},
            {"float valueAt( int )", asMETHOD(OVNLPExpression, valueAt)},
            {"string textAt( int )", asMETHOD(OVNLPExpression, extension_textAt)},
            {"string expression()", asMETHOD(OVNLPExpression, extension_expression)},
            {"bool expressionContains( string )", asMETHOD(OVNLPExpression, expressionContains)},
        });
}

void registerTransform(Registrar &registrar)
{
    registrar.type("Transform", 0, asOBJ_REF);
    registrar.behaviour("Transform", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPTransform, addRef));
    registrar.behaviour(
        "Transform", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPTransform, release));
    // Assignments change only these floats; the scene node stays as it was until
    // OVNLPObject::applyTransforms() writes them back, and discarding the transforms drops them.
    properties(registrar, "Transform",
        {
            {"float posX", asOFFSET(OVNLPTransform, posX)},
            {"float posY", asOFFSET(OVNLPTransform, posY)},
            {"float posZ", asOFFSET(OVNLPTransform, posZ)},
            {"float scaleX", asOFFSET(OVNLPTransform, scaleX)},
            {"float scaleY", asOFFSET(OVNLPTransform, scaleY)},
            {"float scaleZ", asOFFSET(OVNLPTransform, scaleZ)},
            {"float rotX", asOFFSET(OVNLPTransform, rotX)},
            {"float rotY", asOFFSET(OVNLPTransform, rotY)},
            {"float rotZ", asOFFSET(OVNLPTransform, rotZ)},
        });
}

// Must follow Transform, the return type of findTransformByName().
void registerObject(Registrar &registrar)
{
    registrar.type("Object", 0, asOBJ_REF);
    registrar.behaviour("Object", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPObject, addRef));
    // Letting go of the last script handle may delete the object, so C++ code that still needs it
    // has to hold its own reference.
    registrar.behaviour("Object", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPObject, release));
    methods(registrar, "Object",
        {
            {"string name( void )", asMETHOD(OVNLPObject, name)},
            {"Transform& findTransformByName( string )",
                asMETHOD(OVNLPObject, findTransformByName)},
            {"void deleteChildObject( string )", asMETHOD(OVNLPObject, deleteChildObject)},
        });
}

// No factory exists and no declaration in this API returns an InstanceContext, so a script cannot
// obtain one by itself through these types.
void registerInstanceContext(Registrar &registrar)
{
    registrar.type("InstanceContext", 0, asOBJ_REF);
    registrar.behaviour("InstanceContext", asBEHAVE_ADDREF, "void f()",
        asMETHOD(OVNLPInstanceContext, extension_AddRef));
    registrar.behaviour("InstanceContext", asBEHAVE_RELEASE, "void f()",
        asMETHOD(OVNLPInstanceContext, extension_Release));
    // There are no properties: variables are looked up by name through the methods, with a
    // separate call for boolean, number and string values.
    methods(registrar, "InstanceContext",
        {
            {"void setLanguage( string )", asMETHOD(OVNLPInstanceContext, setLanguage)},
            {"bool containsVariable( string )", asMETHOD(OVNLPInstanceContext, containsVariable)},
            {"bool getBooleanForVariable( string )",
                asMETHOD(OVNLPInstanceContext, getBooleanForVariable)},
            {"float getValueForVariable( string )",
                asMETHOD(OVNLPInstanceContext, getValueForVariable)},
            {"string getStringForVariable( string )",
                asMETHOD(OVNLPInstanceContext, getStringForVariable)},
            {"string substituteVariableValue( string, string, float )",
                asMETHOD(OVNLPInstanceContext, substituteVariableValue)},
            {"string substituteVariableString( string, string, string )",
                asMETHOD(OVNLPInstanceContext, substituteVariableString)},
            {"float getRandomFloat( float, float )",
                asMETHOD(OVNLPInstanceContext, getRandomFloat)},
        });
}

// Comes last of the types because its methods mention Noun, Object and the object model's
// NodeGraph.
void registerInstance(Registrar &registrar)
{
    registrar.type("Instance", 0, asOBJ_REF);
    registrar.behaviour(
        "Instance", asBEHAVE_ADDREF, "void f()", asMETHOD(OVNLPInstance, extension_AddRef));
    registrar.behaviour(
        "Instance", asBEHAVE_RELEASE, "void f()", asMETHOD(OVNLPInstance, extension_Release));
    // Parameter names such as "mode" or "response" are optional in a declaration and do not affect
    // matching, and "( void )" means an empty parameter list.
    methods(registrar, "Instance",
        {
            {"void print(const string &in)", asMETHOD(OVNLPInstance, extension_print)},
            {"float randomFloat( float, float )", asMETHOD(OVNLPInstance, extension_randomFloat)},
            {"Noun& createNounCopy( Noun& )", asMETHOD(OVNLPInstance, createNounCopy)},
            {"int createObjectCopy( Noun& )", asMETHOD(OVNLPInstance, createObjectCopy)},
            {"Noun& nounOfId( int )", asMETHOD(OVNLPInstance, extension_scriptNounOfId)},
            {"Object& currentInstanceTextObject( void )",
                asMETHOD(OVNLPInstance, extension_scriptCurrentInstanceTextObject)},
            {"void markNamedTextNounAsBBoxMaster( string, int mode )",
                asMETHOD(OVNLPInstance, extension_markNamedTextNounAsBBoxMaster)},
            {"string materialForTag( string )", asMETHOD(OVNLPInstance, extension_materialForTag)},
            {"bool randomArrangeNounObjects( Noun &noun )",
                asMETHOD(OVNLPInstance, extension_randomArrangeNounObjects)},
            {"int time( void )", asMETHOD(OVNLPInstance, time)},
            {"int year( void )", asMETHOD(OVNLPInstance, year)},
            {"NodeGraph@ rootGraph( void )", asMETHOD(OVNLPInstance, rootGraph)},
            {"void addResponse( string response )", asMETHOD(OVNLPInstance, extension_addResponse)},
        });
}

} // namespace

// A host calls this once its string type and object model are registered, as the declarations
// depend on both. Without an engine it returns silently, logging nothing.
void OVNLPScript::registerScriptFunctions(asIScriptEngine *engine, bool registerGlobalContext)
{
    if (!engine)
        return;
    // The order below follows the dependencies: BBox before Noun, Vector and Noun before
    // ExpResult, ExpResult before Expression, Transform before Object, and Noun and Object before
    // Instance. Moving a type ahead of one it mentions gets those declarations refused.
    Registrar registrar(engine);
    registerBBox(registrar);
    registerVector(registrar);
    registerNoun(registrar);
    registerExpResult(registrar);
    registerExpression(registrar);
    registerTransform(registrar);
    registerObject(registrar);
    registerInstanceContext(registrar);
    registerInstance(registrar);
    // All hosts register the same address, so g_ctx in every parse engine reads the process-wide
    // pointer at the moment of use. While a nested parse's host is current, scripts of the outer
    // engine would see the nested instance too, until that host's destructor puts the pointer
    // back.
    if (registerGlobalContext)
        registrar.global("Instance @g_ctx", OVNLPScriptHost::globalContextAddress());
}
