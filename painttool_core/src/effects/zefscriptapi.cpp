/*
 * Supplies the native side of the AngelScript interface: the counted Rgb and ListParameter
 * objects, the storage for arrays of numbers, the process-wide limits and the registration that
 * makes types and methods known to an engine. registerScriptFunctions has to run on an engine
 * before a script using these names is compiled for it. From then on scripts create Rgb and
 * ListParameter objects through the factories, and the engine keeps them alive through addRef and
 * release. The limits stand apart from any engine and may be read and set from different threads.
 */
#include "effects/zefscriptapi.h"

#include "effects/zefscriptnodehandler.h"
#include "effects/zefscriptparamcontainer.h"

#include <angelscript.h>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace AngelScript;

// --- Rgb -----------------------------------------------------------------------------------------

ZEFScriptRgb::ZEFScriptRgb(QRgb rgb)
    : red(qRed(rgb))
    , green(qGreen(rgb))
    , blue(qBlue(rgb))
{ }

// The object deletes itself when the last reference goes, so it must come from new, and a caller
// must not touch it after giving up its reference.
void ZEFScriptRgb::release()
{
    if (--count == 0)
        delete this;
}

// Components are plain ints that scripts can write, and nothing is clamped here: 200, 40, 90 gives
// 40, and 200, -5, 90 gives -5.
int ZEFScriptRgb::minComponent() const
{
    return std::min({red, green, blue});
}

int ZEFScriptRgb::maxComponent() const
{
    return std::max({red, green, blue});
}

// The engine takes over the reference that comes with a factory's result and does not add one, so
// an extra addRef here would keep the object from being freed.
ZEFScriptRgb *ZEFScriptRgb_Factory()
{
    return new ZEFScriptRgb;
}

// --- ListParameter -------------------------------------------------------------------------------

void ZEFListParameter::release()
{
    if (--count == 0)
        delete this;
}

void ZEFListParameter::addListItem(const std::string &text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    items.append(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

ZEFListParameter *ZEFListParameter_Factory()
{
    return new ZEFListParameter;
}

// --- Stored arrays -------------------------------------------------------------------------------

ZEFScriptArray::ZEFScriptArray(const void *elements, int elementCount, int typeId)
    : count(elementCount)
    , elementTypeId(typeId)
{
    const int size = elementSize(typeId);
    // Nothing is allocated for an unsupported type or for no elements. The count ends as 0 in both
    // cases, also for a negative elementCount, so it never promises elements that are not there.
    if (size == 0 || elementCount <= 0) {
        count = size == 0 ? 0 : std::max(elementCount, 0);
        return;
    }
    // Three doubles take 8 * 3 = 24 bytes. The factors are widened first because an int product
    // could overflow: 300 million doubles need 2.4 billion bytes, beyond a 32-bit int.
    data = new unsigned char[static_cast<size_t>(size) * static_cast<size_t>(elementCount)];
    // The elements are copied, so the caller's buffer may go away afterwards. A null pointer asks
    // for an array of zeros.
    if (elements)
        std::memcpy(data, elements, static_cast<size_t>(size) * static_cast<size_t>(elementCount));
    else
        std::memset(data, 0, static_cast<size_t>(size) * static_cast<size_t>(elementCount));
}

ZEFScriptArray::~ZEFScriptArray()
{
    delete[] data;
}

// Decides which element types can be stored at all, 0 meaning unsupported. A type added here is
// copied byte by byte in the constructor, so it must be plain data and not a handle or a counted
// object.
int ZEFScriptArray::elementSize(int typeId)
{
    switch (typeId) {
    case asTYPEID_INT32:
    case asTYPEID_FLOAT:
        return 4;
    case asTYPEID_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// --- Limits --------------------------------------------------------------------------------------

namespace {

std::atomic<int> g_parametersLimit {ZEFScriptLimits::defaultParameters};
std::atomic<int> g_filterStartLimit {ZEFScriptLimits::defaultFilterStart};
std::atomic<int> g_sampleLimit {ZEFScriptLimits::defaultSample};

} // namespace

int ZEFScriptLimits::parameters()
{
    return g_parametersLimit.load();
}

int ZEFScriptLimits::filterStart()
{
    return g_filterStartLimit.load();
}

int ZEFScriptLimits::sample()
{
    return g_sampleLimit.load();
}

void ZEFScriptLimits::set(int parametersMs, int filterStartMs, int sampleMs)
{
    // Each store is atomic by itself, but the three are not one step: a reader in between can see
    // the new first value beside the old others. Values are stored as given, without a range
    // check.
    g_parametersLimit = parametersMs;
    g_filterStartLimit = filterStartMs;
    g_sampleLimit = sampleMs;
}

void ZEFScriptLimits::reset()
{
    set(defaultParameters, defaultFilterStart, defaultSample);
}

// --- Registration --------------------------------------------------------------------------------

void ZEFScriptInstance::registerScriptFunctions(asIScriptEngine *engine)
{
    if (!engine)
        return;
    // The order of registration matters, because a declaration may only name types the engine
    // already knows. ListParameter therefore precedes ParameterContainer, and the string type must
    // have been registered before this function is called, as nothing here does it.
    engine->RegisterObjectType("ListParameter", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("ListParameter", asBEHAVE_ADDREF, "void f()",
        asMETHOD(ZEFListParameter, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("ListParameter", asBEHAVE_RELEASE, "void f()",
        asMETHOD(ZEFListParameter, release), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("ListParameter", asBEHAVE_FACTORY, "ListParameter@ f()",
        asFUNCTION(ZEFListParameter_Factory), asCALL_CDECL);
    engine->RegisterObjectMethod("ListParameter", "void addListItem( string )",
        asMETHOD(ZEFListParameter, addListItem), asCALL_THISCALL);

    // No factory is registered for this type, so a script cannot create one and works with the
    // container it is handed.
    engine->RegisterObjectType("ParameterContainer", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("ParameterContainer", asBEHAVE_ADDREF, "void f()",
        asMETHOD(ZEFScriptParamContainer, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("ParameterContainer", asBEHAVE_RELEASE, "void f()",
        asMETHOD(ZEFScriptParamContainer, release), asCALL_THISCALL);
    engine->RegisterObjectMethod("ParameterContainer",
        "void addGroupBox( string id, string title )",
        asMETHOD(ZEFScriptParamContainer, addGroupBox), asCALL_THISCALL);
    engine->RegisterObjectMethod("ParameterContainer",
        "void addIntParameter( string id, string title, int value, int min, int max )",
        asMETHOD(ZEFScriptParamContainer, addIntParameter), asCALL_THISCALL);
    engine->RegisterObjectMethod("ParameterContainer",
        "void addFloatParameter( string id, string title, float value, float min, float max )",
        asMETHOD(ZEFScriptParamContainer, addFloatParameter), asCALL_THISCALL);
    // With a plain @ the engine hands the native method a reference of its own, which that method
    // must release or keep; @+ would leave this to the engine.
    engine->RegisterObjectMethod("ParameterContainer",
        "void addListParameter( string id, string title, ListParameter@ )",
        asMETHOD(ZEFScriptParamContainer, addListParameter), asCALL_THISCALL);
    engine->RegisterObjectMethod("ParameterContainer",
        "void addCheckBoxParameter( string id, string title, int defaultValue )",
        asMETHOD(ZEFScriptParamContainer, addCheckBoxParameter), asCALL_THISCALL);

    engine->RegisterObjectType("Rgb", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(
        "Rgb", asBEHAVE_ADDREF, "void f()", asMETHOD(ZEFScriptRgb, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        "Rgb", asBEHAVE_RELEASE, "void f()", asMETHOD(ZEFScriptRgb, release), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        "Rgb", asBEHAVE_FACTORY, "Rgb@ f()", asFUNCTION(ZEFScriptRgb_Factory), asCALL_CDECL);
    // Scripts read and write these fields directly at their offsets, without a setter, so they
    // must remain ints as declared.
    engine->RegisterObjectProperty("Rgb", "int red", asOFFSET(ZEFScriptRgb, red));
    engine->RegisterObjectProperty("Rgb", "int green", asOFFSET(ZEFScriptRgb, green));
    engine->RegisterObjectProperty("Rgb", "int blue", asOFFSET(ZEFScriptRgb, blue));
    engine->RegisterObjectMethod(
        "Rgb", "int min( void )", asMETHOD(ZEFScriptRgb, minComponent), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "int max( void )", asMETHOD(ZEFScriptRgb, maxComponent), asCALL_THISCALL);

    // Registered apart from the container's other methods because its declaration names Rgb, which
    // the engine only knows from this point on.
    engine->RegisterObjectMethod("ParameterContainer",
        "void addColorParameter( string id, string title, Rgb@ )",
        asMETHOD(ZEFScriptParamContainer, addColorParameter), asCALL_THISCALL);

    engine->RegisterObjectType("Instance", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("Instance", asBEHAVE_ADDREF, "void f()",
        asMETHOD(ZEFScriptInstance, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("Instance", asBEHAVE_RELEASE, "void f()",
        asMETHOD(ZEFScriptInstance, release), asCALL_THISCALL);
    struct Method
    {
        const char *declaration;
        asSFuncPtr function;
    };
    // The engine trusts the declaration text, and the C++ compiler does not compare it with the
    // method. A changed parameter or return type must be changed in both places, or calls pass
    // their values wrongly. A method returning Rgb@ must hand over a counted reference, which the
    // script later releases.
    const Method methods[] = {
        {"Rgb@ getSourcePixel( int, int )", asMETHOD(ZEFScriptInstance, getSourcePixel)},
        {"int getSourceWidth( void )", asMETHOD(ZEFScriptInstance, getSourceWidth)},
        {"int getSourceHeight( void )", asMETHOD(ZEFScriptInstance, getSourceHeight)},
        {"int getIntParameterValue( const string &in )",
            asMETHOD(ZEFScriptInstance, getIntParameterValue)},
        {"float getFloatParameterValue( const string &in )",
            asMETHOD(ZEFScriptInstance, getFloatParameterValue)},
        {"Rgb@ getColorParameterValue( const string &in )",
            asMETHOD(ZEFScriptInstance, getColorParameterValue)},
        {"int getListParameterValue( const string &in )",
            asMETHOD(ZEFScriptInstance, getListParameterValue)},
        {"int getCheckBoxParameterValue( const string &in )",
            asMETHOD(ZEFScriptInstance, getCheckBoxParameterValue)},
        {"bool containsNamed( const string &in )", asMETHOD(ZEFScriptInstance, containsNamed)},
        {"int getNamedInt( const string &in )", asMETHOD(ZEFScriptInstance, getNamedInt)},
        {"void setNamedInt( const string &in, int )", asMETHOD(ZEFScriptInstance, setNamedInt)},
        {"float getNamedFloat( const string &in )", asMETHOD(ZEFScriptInstance, getNamedFloat)},
        {"void setNamedFloat( const string &in, float )",
            asMETHOD(ZEFScriptInstance, setNamedFloat)},
        {"double getNamedDouble( const string &in )", asMETHOD(ZEFScriptInstance, getNamedDouble)},
        {"void setNamedDouble( const string &in, double )",
            asMETHOD(ZEFScriptInstance, setNamedDouble)},
        {"int[] &getNamedIntArray( const string &in )",
            asMETHOD(ZEFScriptInstance, getNamedIntArray)},
        {"void setNamedIntArray( const string &in, int[] &array )",
            asMETHOD(ZEFScriptInstance, setNamedIntArray)},
        {"float[] &getNamedFloatArray( const string &in )",
            asMETHOD(ZEFScriptInstance, getNamedFloatArray)},
        {"void setNamedFloatArray( const string &in, float[] &array )",
            asMETHOD(ZEFScriptInstance, setNamedFloatArray)},
        {"double[] &getNamedDoubleArray( const string &in )",
            asMETHOD(ZEFScriptInstance, getNamedDoubleArray)},
        {"void setNamedDoubleArray( const string &in, double[] &array )",
            asMETHOD(ZEFScriptInstance, setNamedDoubleArray)},
        {"void debug( string )", asMETHOD(ZEFScriptInstance, debug)},
    };
    // One calling convention serves the whole table, so only member functions of the instance
    // belong in it.
    for (const Method &method : methods)
        engine->RegisterObjectMethod(
            "Instance", method.declaration, method.function, asCALL_THISCALL);
}
