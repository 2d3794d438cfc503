# Includes between the folders of a library go only downward: a file in a folder includes files of
# its own folder and of the folders listed before it, never of one listed after it; the files at
# the top of the source folder may include any, and none below includes them. Reports every
# include that goes back up, with its file and line, and fails if there is one.
#
# usage: cmake -DSOURCE=<library>/src -DFOLDERS=<first>,<second>,... -P tools/check-include-order.cmake
# (the order is the library's own, e.g. PAINTTOOL_CORE_FOLDERS in painttool_core/CMakeLists.txt)

if(NOT IS_DIRECTORY "${SOURCE}" OR NOT FOLDERS)
    message(FATAL_ERROR "usage: cmake -DSOURCE=<source folder> -DFOLDERS=a,b,... -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
string(REPLACE "," ";" folders "${FOLDERS}")
list(LENGTH folders top)

# The rank of a path below SOURCE: its folder's place in the order, the top's after all of them;
# -1 for a folder the order does not name.
function(include_order_rank path out)
    string(FIND "${path}" "/" slash)
    if(slash EQUAL -1)
        set(${out} ${top} PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${path}" 0 ${slash} folder)
    list(FIND folders "${folder}" rank)
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*.h" "${SOURCE}/*.hpp" "${SOURCE}/*.cpp")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "no sources below ${SOURCE}")
endif()
set(failures 0)
foreach(file IN LISTS files)
    include_order_rank("${file}" rank)
    if(rank EQUAL -1)
        message("${file}: its folder is not in the order")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    get_filename_component(directory "${file}" DIRECTORY)
    file(STRINGS "${SOURCE}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
        # Resolved as the compiler does: beside the including file first, then below SOURCE;
        # what is neither is another library's or a generated header.
        if(directory AND EXISTS "${SOURCE}/${directory}/${included}")
            set(target "${directory}/${included}")
        elseif(EXISTS "${SOURCE}/${included}")
            set(target "${included}")
        else()
            continue()
        endif()
        include_order_rank("${target}" included_rank)
        if(included_rank GREATER rank)
            message("${file}: #include \"${included}\" goes back up")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} includes against the folder order ${FOLDERS}")
endif()
message(STATUS "${SOURCE}: every include follows the folder order ${FOLDERS}")
