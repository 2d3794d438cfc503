# Fails when a source or header file of the tree is still a stand-in: one that carries the stand-in
# marker comment or includes a header from a placeholders/ folder. Every feature the program offers
# is the real one; a stand-in left in the tree would be a feature that only pretends. Run with
# cmake -P and -DSOURCE=<the project's source folder>.
if(NOT DEFINED SOURCE)
    message(FATAL_ERROR "StandInCheck.cmake needs -DSOURCE=...")
endif()

# The marker is assembled so that this file does not carry it.
set(marker "NOT THERE")
string(APPEND marker " YET")

file(GLOB top_entries RELATIVE ${SOURCE} ${SOURCE}/*)
set(found "")
foreach(entry ${top_entries})
    # Build trees and the repository's own records are not sources.
    if(NOT IS_DIRECTORY ${SOURCE}/${entry} OR entry MATCHES "^(build.*|\\..*)$")
        continue()
    endif()
    file(GLOB_RECURSE files
        ${SOURCE}/${entry}/*.h ${SOURCE}/${entry}/*.hpp ${SOURCE}/${entry}/*.c
        ${SOURCE}/${entry}/*.cpp ${SOURCE}/${entry}/*.cc ${SOURCE}/${entry}/*.ui)
    foreach(file ${files})
        file(STRINGS ${file} lines REGEX "${marker}|#[ \t]*include[ \t]*[<\"]([^>\"]*/)?placeholders/")
        if(lines)
            file(RELATIVE_PATH name ${SOURCE} ${file})
            list(APPEND found ${name})
        endif()
    endforeach()
    if(IS_DIRECTORY ${SOURCE}/${entry}/src/placeholders)
        list(APPEND found "${entry}/src/placeholders/")
    endif()
endforeach()

if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "Stand-ins are left in the tree:\n  ${listed}")
endif()
