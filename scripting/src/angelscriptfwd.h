#pragma once

// The script engine's classes by name alone, for headers that hold or pass pointers to them:
// only the sources that call the engine read its header. The engine's declarations sit in the
// namespace AngelScript (AS_USE_NAMESPACE, set by the engine's package, cmake/FindAngelScript.cmake).

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
class asIScriptFunction;
class asIScriptModule;
class asIScriptObject;
class asITypeInfo;
struct asSMessageInfo;
} // namespace AngelScript
