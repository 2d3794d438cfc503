/*
 * Implements the colour object that scripts use as "Rgb" and registers it with the AngelScript
 * engine. Components are plain ints, and the factories hand new objects to the script.
 */
#include "ngrgb.h"

#include "vedoriroregistration_p.h"

#include <algorithm>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

// Stores the components as given, without clamping, so 300 or -1 stay readable as such.
NGRgb::NGRgb(int red, int green, int blue)
    : m_red(red)
    , m_green(green)
    , m_blue(blue)
{ }

// Takes the bytes from a packed value with red highest: 0x336699 gives 51, 102, 153. Bits 24 to 31
// are ignored.
NGRgb::NGRgb(const unsigned int &rgb)
    : m_red(static_cast<int>((rgb >> 16) & 0xff))
    , m_green(static_cast<int>((rgb >> 8) & 0xff))
    , m_blue(static_cast<int>(rgb & 0xff))
{ }

int NGRgb::minComponent()
{
    return std::min({m_red, m_green, m_blue});
}

int NGRgb::maxComponent()
{
    return std::max({m_red, m_green, m_blue});
}

// The new object's count of 1 is the reference the engine receives, so nothing is added here.
NGRgb *NGRgb_Factory()
{
    return new NGRgb;
}

NGRgb *NGRgb_RGBFactory(int red, int green, int blue)
{
    return new NGRgb(red, green, blue);
}

// The type comes first, because the behaviours and methods attach to it by name. Scripts see
// minComponent and maxComponent as min and max.
void registerRgbType(asIScriptEngine *engine)
{
    registerReferenceType<NGRgb>(engine, "Rgb");
    engine->RegisterObjectBehaviour(
        "Rgb", asBEHAVE_FACTORY, "Rgb@ f()", asFUNCTION(NGRgb_Factory), asCALL_CDECL);
    engine->RegisterObjectBehaviour("Rgb", asBEHAVE_FACTORY, "Rgb@ f(int, int, int)",
        asFUNCTION(NGRgb_RGBFactory), asCALL_CDECL);
    engine->RegisterObjectMethod("Rgb", "int red( void )", asMETHOD(NGRgb, red), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "int green( void )", asMETHOD(NGRgb, green), asCALL_THISCALL);
    engine->RegisterObjectMethod("Rgb", "int blue( void )", asMETHOD(NGRgb, blue), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "void setRed( int )", asMETHOD(NGRgb, setRed), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "void setGreen( int )", asMETHOD(NGRgb, setGreen), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "void setBlue( int )", asMETHOD(NGRgb, setBlue), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "int min( void )", asMETHOD(NGRgb, minComponent), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Rgb", "int max( void )", asMETHOD(NGRgb, maxComponent), asCALL_THISCALL);
}

} // namespace VEDoriro
