# Configures and builds cmake/subproject_check, a tree that adds the project with add_subdirectory
# and links its tracer, as a test. Run with cmake -P and:
#   SOURCE   the project's source folder
#   BINARY   the folder to build the tree in (made afresh)
#   C_COMPILER, CXX_COMPILER   the compilers of the enclosing build
# The tree builds without tests and sanitizers and without debug information, which is the
# cheapest build that still compiles everything the tracer stands on.
foreach(variable SOURCE BINARY C_COMPILER CXX_COMPILER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "SubprojectCheck.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${BINARY})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/cmake/subproject_check -B ${BINARY} -G Ninja
        -DOVALDRA_SOURCE_DIR=${SOURCE}
        -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0
        -DOVALDRA_BUILD_TESTS=OFF -DOVALDRA_WARNINGS_AS_ERRORS=ON
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The tree that adds the project as a sub-project does not configure")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target tracer_user ovaldra_resources
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The tree that adds the project as a sub-project does not build")
endif()
if(NOT EXISTS ${BINARY}/ovaldra/Resources/skin_gray)
    message(FATAL_ERROR "The sub-project's resources are not in ${BINARY}/ovaldra/Resources")
endif()
