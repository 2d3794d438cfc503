# Build settings shared by every target of the project.

find_program(OVALDRA_CCACHE ccache)
if(OVALDRA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${OVALDRA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${OVALDRA_CCACHE}")
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(OVALDRA_SANITIZE)
    # Any sanitizer report ends the process with an error, so that a test that triggers one fails.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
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

# ovaldra_add_library(name [HEADER_DIR dir] SOURCES ... LIBS ...): one library per subsystem
# folder; its public headers sit in HEADER_DIR (default src/) and are reached by file name by
# everything that links it.
function(ovaldra_add_library name)
    cmake_parse_arguments(ARG "" "HEADER_DIR" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_HEADER_DIR)
        set(ARG_HEADER_DIR src)
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_HEADER_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ovaldra_add_tests(name SOURCES ... LIBS ... [TIMEOUT seconds] [ENVIRONMENT VAR=value]): one
# GoogleTest executable per library, its cases discovered by CTest when the tests run (not at build
# time) so they run in parallel. TIMEOUT limits each case, for cases whose regression would hang
# instead of failing. ENVIRONMENT sets one more variable for each case (one only: the discovered
# cases' properties cannot carry a list, so it goes in as an environment modification).
function(ovaldra_add_tests name)
    cmake_parse_arguments(ARG "" "TIMEOUT;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_ENVIRONMENT)
        string(REGEX REPLACE "^([^=]*)=" "\\1=set:" modification "${ARG_ENVIRONMENT}")
        list(APPEND properties ENVIRONMENT_MODIFICATION "${modification}")
    endif()
    if(ARG_TIMEOUT)
        list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
