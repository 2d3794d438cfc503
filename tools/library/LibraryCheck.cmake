# Runs the starter library's generator into a folder of its own and compares what it writes with
# the committed library and the builder document seed, byte for byte, as a test. Run with
# cmake -P and:
#   GENERATOR  the gen_library program
#   LIBRARY    the committed library (resources/library)
#   CORPUS     the committed builder document seeds (fuzz/corpus/builder_document)
#   EXAMPLES   the committed examples (resources/examples), of which it writes imageeffects/
#   OUTPUT     the folder to generate into (made afresh)
cmake_minimum_required(VERSION 3.21)
foreach(variable GENERATOR LIBRARY CORPUS EXAMPLES OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "LibraryCheck.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${OUTPUT}/library ${OUTPUT}/builder_document
    ${OUTPUT}/examples
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The library generator failed (${result})")
endif()

set(problems "")
file(GLOB_RECURSE generated RELATIVE ${OUTPUT}/library ${OUTPUT}/library/*)
file(GLOB_RECURSE committed RELATIVE ${LIBRARY} ${LIBRARY}/*)
foreach(name IN LISTS committed)
    if(NOT name IN_LIST generated)
        string(APPEND problems "\n  ${name}: committed, but the generator does not write it")
    endif()
endforeach()
foreach(name IN LISTS generated)
    if(NOT name IN_LIST committed)
        string(APPEND problems "\n  ${name}: written by the generator, but not committed")
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${OUTPUT}/library/${name} ${LIBRARY}/${name} RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        string(APPEND problems "\n  ${name}: differs from what the generator writes")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${OUTPUT}/builder_document/pavilion ${CORPUS}/pavilion RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    string(APPEND problems "\n  fuzz/corpus/builder_document/pavilion differs from what the "
        "generator writes")
endif()

file(GLOB generated_examples RELATIVE ${OUTPUT}/examples/imageeffects
    ${OUTPUT}/examples/imageeffects/*)
file(GLOB committed_examples RELATIVE ${EXAMPLES}/imageeffects ${EXAMPLES}/imageeffects/*)
foreach(name IN LISTS committed_examples)
    if(NOT name IN_LIST generated_examples)
        string(APPEND problems "\n  examples/imageeffects/${name}: committed, but not written")
    endif()
endforeach()
foreach(name IN LISTS generated_examples)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${OUTPUT}/examples/imageeffects/${name} ${EXAMPLES}/imageeffects/${name}
        RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        string(APPEND problems "\n  examples/imageeffects/${name}: differs or is not committed")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "resources/library or resources/examples is not what tools/library writes:${problems}\n"
        "Edit the sources in tools/library and run: ninja starter_library_update")
endif()
