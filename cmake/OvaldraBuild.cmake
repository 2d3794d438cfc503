# Build settings shared by every target of the project.

# The compiler cache, unless the build names a launcher of its own (a measurement of the cold
# build's cost, say). Files compiled against a precompiled header are cached too: ccache then
# needs to be told that the header's definitions and time stamps are what they were. It reads
# the included files from the compiler's dependency output instead of running the preprocessor
# once more on every miss (a third more time for a file that reads Qt).
find_program(OVALDRA_CCACHE ccache)
if(OVALDRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_DEPEND=1
        ${OVALDRA_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The test build holds the project's own code to no warnings; outside headers come in as system
# headers, whose warnings the compilers leave out.
option(OVALDRA_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)
if(OVALDRA_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(OVALDRA_SANITIZE)
    # Any sanitizer report ends the process with an error, so that a test that triggers one fails.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
    # The sanitizers' data about every checked place holds pointers, each one a relocation in
    # position-independent code: the test programs are linked at a fixed address, and the
    # libraries keep their relocations in the packed form (a twentieth of the size, less memory
    # touched at each start of a process). The shipped build is not affected.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>
        -Wl,-z,pack-relative-relocs)
    # The debug information is the line tables the sanitizers' reports need (function, file and
    # line of every frame, inlined calls included), not a debugger's view of every variable: that
    # costs a seventh of the build's compile time and a third of the objects' size.
    # OVALDRA_FULL_DEBUG_INFO keeps the full form.
    option(OVALDRA_FULL_DEBUG_INFO "Full debug information in the sanitized build" OFF)
    if(NOT OVALDRA_FULL_DEBUG_INFO)
        add_compile_options($<$<CONFIG:Debug>:$<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>>)
    endif()
endif()

if(OVALDRA_FUZZ)
    # Everything gets libFuzzer's coverage hooks and both sanitizers; only the fuzz targets link
    # libFuzzer itself (fuzz/CMakeLists.txt), the other programs keep their own main().
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "OVALDRA_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    if(OVALDRA_SANITIZE)
        message(FATAL_ERROR "OVALDRA_FUZZ brings its own sanitizers; leave OVALDRA_SANITIZE off")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(OVALDRA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OvaldraTestSuites.cmake)

# ovaldra_add_library(name [HEADER_DIR dir] SOURCES ... LIBS ...): one library per subsystem
# folder; its public headers sit in HEADER_DIR (default src/) and are reached by file name by
# everything that links it. Static, or shared with OVALDRA_SHARED_LIBS; the shared form defines
# no export macro, so that its objects are the static form's (and the compiler cache's) own.
function(ovaldra_add_library name)
    cmake_parse_arguments(ARG "" "HEADER_DIR" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_HEADER_DIR)
        set(ARG_HEADER_DIR src)
    endif()
    if(OVALDRA_SHARED_LIBS)
        add_library(${name} SHARED ${ARG_SOURCES})
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_HEADER_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ovaldra_add_tests(name SOURCES ... LIBS ... [TIMEOUT seconds] [ENVIRONMENT VAR=value ...]
# [CASE_COST weight] [OPENGL_SUITES regex]): one GoogleTest executable per library. CTest runs it
# as one test per test suite ("<name>.<Suite>", each suite's cases in one process), listed when
# the tests run (not at build time, cmake/OvaldraTestSuites.cmake) so that the suites run in
# parallel. TIMEOUT limits
# each suite's run, for suites whose regression would hang instead of failing. ENVIRONMENT sets
# variables for every suite. CASE_COST says how much one case of the program costs against a
# plain case (1): CTest starts the costliest suites first until it has timings of its own.
# OPENGL_SUITES matches the suites that draw through Mesa: they run without the leak checker, whose
# pass at exit crashed now and then in processes that had loaded Mesa's software driver, after
# every case had passed ("Tracer caught signal 11": its scan of the process's roots met a range at
# a bogus address); every other suite keeps it.
function(ovaldra_add_tests name)
    cmake_parse_arguments(ARG "" "TIMEOUT;CASE_COST;OPENGL_SUITES" "SOURCES;LIBS;ENVIRONMENT"
        ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    ovaldra_add_test_suites(${name} TIMEOUT ${ARG_TIMEOUT} CASE_COST ${ARG_CASE_COST}
        OPENGL_SUITES ${ARG_OPENGL_SUITES} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# ovaldra_add_test_suites(target [TIMEOUT seconds] [ENVIRONMENT VAR=value ...] [CASE_COST n]
# [OPENGL_SUITES regex]): registers the GoogleTest program target as one CTest test per test
# suite (see above).
function(ovaldra_add_test_suites name)
    cmake_parse_arguments(ARG "" "TIMEOUT;CASE_COST;OPENGL_SUITES" "ENVIRONMENT" ${ARGN})
    set(properties "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen]==]")
    set(modifications "")
    foreach(assignment IN LISTS ARG_ENVIRONMENT)
        string(REGEX REPLACE "^([^=]*)=" "\\1=set:" modification "${assignment}")
        list(APPEND modifications "${modification}")
    endforeach()
    if(ARG_TIMEOUT)
        string(APPEND properties " TIMEOUT ${ARG_TIMEOUT}")
    endif()
    if(NOT ARG_CASE_COST)
        set(ARG_CASE_COST 1)
    endif()
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${name})
    file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"# CTest defines no path of cmake itself; the entry of a program that cannot list its cases
# runs cmake to print why.
set(CMAKE_COMMAND [==[${CMAKE_COMMAND}]==])
set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(NAME [==[${name}]==])
set(OUTPUT [==[${base}_suites.cmake]==])
set(PROPERTIES [===[${properties}]===])
set(MODIFICATIONS [===[${modifications}]===])
set(OPENGL_SUITES [===[${ARG_OPENGL_SUITES}]===])
set(CASE_COST ${ARG_CASE_COST})
set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
if(NOT EXISTS \"\${PROGRAM}\")
    add_test([==[${name}.NOT_BUILT]==] [==[${name}.NOT_BUILT]==])
    return()
endif()
if(NOT EXISTS \"\${OUTPUT}\" OR NOT \"\${OUTPUT}\" IS_NEWER_THAN \"\${PROGRAM}\"
    OR NOT \"\${OUTPUT}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${OVALDRA_TEST_SUITES_SCRIPT}]==])
endif()
include(\"\${OUTPUT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
endfunction()

# ovaldra_script_binding(target): code that the script engine calls directly, or that takes values
# from it. AngelScript keeps script values, strings among them, on its own stack in 4-byte steps,
# so a std::string it passes in or has a registered function return into may sit at an address
# that is not 8-byte aligned (x86-64 reads and writes such addresses as any other). The sanitizer
# build leaves its alignment check out of these targets, keeping every other check.
function(ovaldra_script_binding target)
    if(OVALDRA_SANITIZE OR OVALDRA_FUZZ)
        target_compile_options(${target} PRIVATE -fno-sanitize=alignment)
    endif()
endfunction()
