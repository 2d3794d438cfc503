# Finds the AngelScript script library with its shipped add-ons (string, math, array, file and
# the others), which come without a CMake configuration of their own. Defines
# AngelScript_FOUND and the imported target AngelScript::AngelScript, which carries the include
# folder, both libraries and the namespace definition the packaged headers are built with.
find_path(AngelScript_INCLUDE_DIR NAMES angelscript.h)
find_path(AngelScript_ADDON_INCLUDE_DIR NAMES scriptstdstring.h
    HINTS ${AngelScript_INCLUDE_DIR} PATH_SUFFIXES angelscript)
find_library(AngelScript_LIBRARY NAMES angelscript)
find_library(AngelScript_ADDON_LIBRARY NAMES angelscript-addon)

if(AngelScript_INCLUDE_DIR AND EXISTS ${AngelScript_INCLUDE_DIR}/angelscript.h)
    file(STRINGS ${AngelScript_INCLUDE_DIR}/angelscript.h angelscript_version_line
        REGEX "^#define ANGELSCRIPT_VERSION_STRING")
    string(REGEX REPLACE ".*\"([0-9.]+).*\".*" "\\1" AngelScript_VERSION
        "${angelscript_version_line}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(AngelScript
    REQUIRED_VARS AngelScript_LIBRARY AngelScript_ADDON_LIBRARY AngelScript_INCLUDE_DIR
        AngelScript_ADDON_INCLUDE_DIR
    VERSION_VAR AngelScript_VERSION)

if(AngelScript_FOUND AND NOT TARGET AngelScript::AngelScript)
    find_package(Threads REQUIRED)
    add_library(AngelScript::AngelScript INTERFACE IMPORTED)
    set_target_properties(AngelScript::AngelScript PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${AngelScript_INCLUDE_DIR};${AngelScript_ADDON_INCLUDE_DIR}"
        INTERFACE_COMPILE_DEFINITIONS AS_USE_NAMESPACE
        INTERFACE_LINK_LIBRARIES
            "${AngelScript_ADDON_LIBRARY};${AngelScript_LIBRARY};Threads::Threads")
endif()
mark_as_advanced(AngelScript_INCLUDE_DIR AngelScript_ADDON_INCLUDE_DIR AngelScript_LIBRARY
    AngelScript_ADDON_LIBRARY)
