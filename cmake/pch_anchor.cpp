// Compiled only for the precompiled header it carries (cmake/OvaldraPrecompiled.cmake).
