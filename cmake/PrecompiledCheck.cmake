# Checks how the precompiled headers' families are handed out, on the small tree of
# cmake/precompiled_check, with the system's default compiler (the one users build with). Run
# with cmake -P and:
#   SOURCE   the project's source folder
#   BINARY   the folder to configure the tree in (made afresh)
# 1. A program linking a library that links the Qt family's modules privately gets no family's
#    header and builds; one that reaches them publicly is a member.
# 2. A program given a family whose definitions and folders it does not compile with stops the
#    configure step, which names it and what it lacks.
foreach(variable SOURCE BINARY)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "PrecompiledCheck.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${BINARY})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/cmake/precompiled_check -B ${BINARY}/fit -G Ninja
        -DOVALDRA_SOURCE_DIR=${SOURCE} -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The tree of fitting targets does not configure:\n${output}")
endif()
file(READ ${BINARY}/fit/families.txt families)
if(NOT families MATCHES "private_user=none\n")
    message(FATAL_ERROR "A program that links Qt Gui only through a library's private link was "
        "given a family's header:\n${families}")
endif()
if(NOT families MATCHES "public_user=ovaldra_pch_qt\n")
    message(FATAL_ERROR "A program that reaches the Qt family publicly is no member of it:\n"
        "${families}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY}/fit --target private_user
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The program that links Qt Gui privately does not build:\n${output}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/cmake/precompiled_check -B ${BINARY}/misfit -G Ninja
        -DOVALDRA_SOURCE_DIR=${SOURCE} -DCMAKE_BUILD_TYPE=Release -DMISFIT=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "A target given a family it does not compile with configured:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${output}")
if(NOT folded MATCHES "Target misfit is given the precompiled header of ovaldra_pch_qt"
    OR NOT folded MATCHES "definition QT_GUI_LIB" OR NOT folded MATCHES "definition QT_WIDGETS_LIB")
    message(FATAL_ERROR "The configure step stopped without naming the target and what it "
        "lacks:\n${output}")
endif()
