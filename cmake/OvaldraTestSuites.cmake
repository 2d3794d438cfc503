# Run by CTest before the tests (never by the build): lists the cases of one GoogleTest program
# and writes a CTest file with one test per test suite, which runs that suite's cases in one
# process of the program ("<program>.<suite>", --gtest_filter=<suite>.*). One process per suite
# instead of one per case: much of a small case's cost under the sanitizers was the start of its
# own process, while the suites still spread over the machine's cores.
#
# Expects: PROGRAM (the program's path), NAME (the program's name), OUTPUT (the file to write),
# PROPERTIES (the tests' properties as one string of "KEY value" pairs, already quoted),
# MODIFICATIONS (the tests' environment modifications, a list), OPENGL_SUITES (a regular
# expression of the suites that draw through Mesa, which run without the leak checker: see
# ovaldra_add_tests), CASE_COST (what one case costs against a plain case), WORKING_DIRECTORY.

# The listing runs without the leak checker: it is no test, and a leak the program's start-up
# leaves now and then (Qt's screen set-up under the virtual X server) would otherwise drop all of
# its cases for one failing entry. The cases themselves run with the checker.
# (The script runs inside CTest, whose environment the tests inherit: it is put back at once.)
set(saved_asan_defined FALSE)
if(DEFINED ENV{ASAN_OPTIONS})
    set(saved_asan_defined TRUE)
    set(saved_asan "$ENV{ASAN_OPTIONS}")
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
    set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(
    COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 120)
if(saved_asan_defined)
    set(ENV{ASAN_OPTIONS} "${saved_asan}")
else()
    unset(ENV{ASAN_OPTIONS})
endif()
if(NOT status EQUAL 0)
    # A program that cannot list its cases becomes one failing test that says why, so that the
    # run fails where it should instead of silently losing the program's cases.
    string(REGEX REPLACE "[\n\"\\\\$;]" " " errors "${errors}")
    file(WRITE "${OUTPUT}"
        "add_test(\"${NAME}.NOT_LISTED\" \"${CMAKE_COMMAND}\" -E echo \"${NAME} --gtest_list_tests failed (${status}): ${errors}\")\n"
        "set_tests_properties(\"${NAME}.NOT_LISTED\" PROPERTIES WILL_FAIL TRUE)\n")
    return()
endif()

# The listing: "Suite." at the start of a line (parameterised suites as "Prefix/Suite/0.",
# typed ones followed by "  # TypeParam = ..."), each case indented below its suite. A suite's
# cost is its number of cases times the program's cost of a case.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(cases_${suite} 0)
    elseif(suite AND line MATCHES "^  [^ ]")
        math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
endforeach()
set(content "")
foreach(suite IN LISTS suites)
    set(test "${NAME}.${suite}")
    math(EXPR cost "${cases_${suite}} * ${CASE_COST}")
    set(environment ${MODIFICATIONS})
    if(OPENGL_SUITES AND suite MATCHES "${OPENGL_SUITES}")
        list(APPEND environment "ASAN_OPTIONS=string_append::detect_leaks=0")
    endif()
    if(environment)
        set(environment "ENVIRONMENT_MODIFICATION [==[${environment}]==]")
    endif()
    string(APPEND content
        "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_color=no)\n"
        "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] COST ${cost} ${PROPERTIES} ${environment})\n")
endforeach()
if(NOT suites)
    string(APPEND content "add_test([==[${NAME}.NO_SUITES]==] \"${CMAKE_COMMAND}\" -E false)\n")
endif()
file(WRITE "${OUTPUT}" "${content}")
