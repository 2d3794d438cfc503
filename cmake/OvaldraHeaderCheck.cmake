# Headers that compile on their own.
#
# The precompiled outside headers (cmake/OvaldraPrecompiled.cmake) hide a header that uses a Qt
# or standard class without including it: every source of the target reads them first. The target
# check_headers compiles every header of the project's libraries and of the application on its
# own, as a translation unit that holds nothing but that include, with the flags, include folders
# and definitions of the target whose sources sit beside it and without any precompiled header.
# It only checks the syntax (-fsyntax-only, no object written), so it runs afresh on every
# request and is built on request only (tools/check-headers.sh).

# The folders whose targets are not libraries of the project: their headers are checked with the
# tests and tools that include them.
set(OVALDRA_HEADER_CHECK_SKIP "(^|/)(tests|bench|fuzz|tools|cmake)(/|$)")

# The headers beside a target's sources (not those generated in the build folder).
function(ovaldra_header_check_headers target out)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(directories "")
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${source_dir}/${source}")
        endif()
        cmake_path(GET source PARENT_PATH directory)
        cmake_path(NORMAL_PATH directory)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${directory}" NORMALIZE inside)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${directory}" NORMALIZE generated)
        if(inside AND NOT generated)
            list(APPEND directories "${directory}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES directories)
    set(headers "")
    foreach(directory IN LISTS directories)
        file(GLOB found LIST_DIRECTORIES false "${directory}/*.h" "${directory}/*.hpp"
            "${directory}/*.hh")
        list(APPEND headers ${found})
    endforeach()
    list(SORT headers)
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

# One syntax-only object library per target, <target>_headers, over generated translation
# units; check_headers builds them all. Deferred to the end of the top-level folder, after the
# precompiled headers are handed out, so that these targets get none.
function(ovaldra_header_check_all_targets directory)
    set(checked "")
    set(check_targets "")
    set(directories ${directory})
    while(directories)
        list(POP_FRONT directories current)
        get_directory_property(subdirectories DIRECTORY ${current} SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${current})
        if(relative MATCHES "${OVALDRA_HEADER_CHECK_SKIP}")
            continue()
        endif()
        get_directory_property(targets DIRECTORY ${current} BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(donor ${target} OVALDRA_PCH_DONOR)
            if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
                OR donor)
                continue()
            endif()
            ovaldra_header_check_headers(${target} headers)
            list(REMOVE_ITEM headers ${checked} "")
            if(NOT headers)
                continue()
            endif()
            list(APPEND checked ${headers})
            set(units "")
            foreach(header IN LISTS headers)
                file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
                string(MAKE_C_IDENTIFIER "${name}" name)
                set(unit ${PROJECT_BINARY_DIR}/header_check/${target}/${name}.cpp)
                file(GENERATE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
                list(APPEND units ${unit})
            endforeach()
            set(check ${target}_headers)
            add_library(${check} OBJECT EXCLUDE_FROM_ALL ${units})
            # What the target links, for the include folders and definitions it reaches; outside
            # libraries found only in the target's own folder are out of sight here (a link-only
            # GLUT or SuperLU, whose headers the target's headers do not read).
            get_target_property(links ${target} LINK_LIBRARIES)
            foreach(link IN LISTS links)
                if(TARGET ${link} OR NOT link MATCHES "::")
                    target_link_libraries(${check} PRIVATE ${link})
                endif()
            endforeach()
            get_target_property(binary_dir ${target} BINARY_DIR)
            target_include_directories(${check} PRIVATE
                $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>
                ${binary_dir}/${target}_autogen/include)
            target_compile_definitions(${check} PRIVATE
                $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
            target_compile_options(${check} PRIVATE
                $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> -fsyntax-only)
            set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                OVALDRA_PCH OFF DISABLE_PRECOMPILE_HEADERS ON)
            # The target itself first: its generated headers (forms, protocol buffers) are made
            # in its build.
            add_dependencies(${check} ${target})
            list(APPEND check_targets ${check})
        endforeach()
    endwhile()
    add_custom_target(check_headers DEPENDS ${check_targets})
endfunction()
