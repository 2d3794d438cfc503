# Precompiled outside headers.
#
# Most of a translation unit's compile time went into reading the same outside headers (Qt, the
# standard library, Eigen, OpenMesh, GoogleTest) again. Each family of targets that compiles with
# the same flags shares one precompiled header, made once by a small donor target of that family
# and reused by every member (REUSE_FROM). Only outside headers go in, never one of the project's,
# so that a change of our own headers rebuilds only what includes them.
#
# The families, each a superset of the one before:
#   qt        the standard library and the Qt modules every library links (Core, Gui, Widgets, Xml)
#   geometry  qt with Eigen and OpenMesh, for the geometry library and everything above it
#   app       geometry with the application's own definitions (QT_NO_DEBUG_OUTPUT)
# and for each its test family (<family>_test), with GoogleTest. A member may define more macros
# than its donor (QT_OPENGL_LIB, AS_USE_NAMESPACE, test folders) as long as no header of the
# family reads them. A target's family follows from what it compiles with, its own settings and
# the usage requirements of what it links (ovaldra_pch_family), so new targets need nothing; a
# member that lacks a definition or an outside include folder of its donor stops the configure
# step (ovaldra_pch_check_fit). One whose compile options change what the headers mean (the
# tracer's -fno-math-errno) or that sees more outside headers (VTK) makes a precompiled header of
# its own from its family's list (property OVALDRA_PCH_OWN).
#
# OVALDRA_PRECOMPILED_HEADERS=OFF compiles without any, to check that every file includes what it
# uses.

option(OVALDRA_PRECOMPILED_HEADERS "Precompile the outside headers the targets share" ON)
# The source of the donor targets: nothing but the precompiled header.
set(OVALDRA_PCH_ANCHOR ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)

set(OVALDRA_PCH_qt
    # The standard library
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <map> <memory> <mutex> <set> <sstream> <string> <unordered_map>
    <utility> <vector>
    # Qt Core, Gui, Widgets and Xml: the headers most files include
    <QtGlobal> <QByteArray> <QBuffer> <QCoreApplication> <QDebug> <QDir> <QFile> <QFileInfo>
    <QHash> <QList> <QMap> <QMutex> <QObject> <QPointer> <QSet> <QSettings> <QString>
    <QStringList> <QTemporaryDir> <QTextStream> <QThread> <QTimer> <QUrl> <QUuid> <QVariant>
    <QVector>
    <QColor> <QFont> <QFontMetrics> <QImage> <QKeyEvent> <QLinearGradient> <QMouseEvent>
    <QPainter> <QPen> <QPixmap>
    <QAction> <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu>
    <QPushButton> <QSplitter> <QToolButton> <QTreeWidget> <QUndoCommand> <QUndoStack>
    <QVBoxLayout> <QWidget>
    <QDomDocument> <QDomElement>)
set(OVALDRA_PCH_geometry ${OVALDRA_PCH_qt}
    <Eigen/Core>
    <OpenMesh/Core/Geometry/VectorT.hh> <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>)
set(OVALDRA_PCH_app ${OVALDRA_PCH_geometry}
    <QDockWidget> <QMainWindow> <QMenuBar> <QMessageBox> <QSpinBox> <QStackedWidget>
    <QTabWidget> <QToolBar>)
foreach(family qt geometry app)
    set(OVALDRA_PCH_${family}_test ${OVALDRA_PCH_${family}} <gtest/gtest.h>)
endforeach()

# What a family's donor links (for its include folders and definitions, the members' own) and
# defines beyond that.
set(OVALDRA_PCH_qt_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml)
set(OVALDRA_PCH_geometry_LIBS ${OVALDRA_PCH_qt_LIBS} Eigen3::Eigen OpenMeshCore)
set(OVALDRA_PCH_app_LIBS ${OVALDRA_PCH_geometry_LIBS})
set(OVALDRA_PCH_app_DEFINITIONS QT_NO_DEBUG_OUTPUT)

# Keeps the precompiled header free of its build time, so that the compiler cache can reuse what
# was compiled against it (clang writes one in by default).
set(OVALDRA_PCH_CREATE_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(OVALDRA_PCH_CREATE_OPTIONS -Xclang -fno-pch-timestamp)
endif()

function(ovaldra_pch_headers family out)
    set(headers "")
    foreach(header IN LISTS OVALDRA_PCH_${family})
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The donor of a family, made on first use.
function(ovaldra_pch_donor family out)
    set(donor ovaldra_pch_${family})
    if(NOT TARGET ${donor})
        string(REGEX REPLACE "_test$" "" base ${family})
        add_library(${donor} OBJECT ${OVALDRA_PCH_ANCHOR})
        target_link_libraries(${donor} PRIVATE ${OVALDRA_PCH_${base}_LIBS})
        if(family MATCHES "_test$")
            target_link_libraries(${donor} PRIVATE GTest::gtest)
        endif()
        target_compile_definitions(${donor} PRIVATE ${OVALDRA_PCH_${base}_DEFINITIONS})
        target_compile_options(${donor} PRIVATE ${OVALDRA_PCH_CREATE_OPTIONS})
        # The members compile position-independent code (Qt asks it of everything that uses it);
        # so does the donor, whose header they read.
        set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE ON
            OVALDRA_PCH_DONOR ON)
        ovaldra_pch_headers(${family} headers)
        target_precompile_headers(${donor} PRIVATE ${headers})
    endif()
    set(${out} ${donor} PARENT_SCOPE)
endfunction()

# What a target compiles with: its own definitions and include folders, and the usage
# requirements of what it links, followed through the links those carry on to their users. A
# library's private link reaches its users' link line only ($<LINK_ONLY:...>, in a static
# library's interface), never their compile lines: a program linking a library that links Qt Gui
# privately compiles without Qt Gui's folders and definitions, so it is no member of a family
# whose header reads Qt Gui.
function(ovaldra_pch_usage target out_libs out_definitions out_includes)
    set(definitions "")
    set(includes "")
    foreach(property COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
        get_target_property(value ${target} ${property})
        if(value AND property STREQUAL "COMPILE_DEFINITIONS")
            list(APPEND definitions ${value})
        elseif(value)
            list(APPEND includes ${value})
        endif()
    endforeach()
    get_target_property(pending ${target} LINK_LIBRARIES)
    if(NOT pending)
        set(pending "")
    endif()
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(value ${current} INTERFACE_COMPILE_DEFINITIONS)
        if(value)
            list(APPEND definitions ${value})
        endif()
        get_target_property(value ${current} INTERFACE_INCLUDE_DIRECTORIES)
        if(value)
            list(APPEND includes ${value})
        endif()
        get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(NOT link MATCHES "^\\$<LINK_ONLY:" AND TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES definitions)
    list(REMOVE_DUPLICATES includes)
    set(${out_libs} ${seen} PARENT_SCOPE)
    set(${out_definitions} ${definitions} PARENT_SCOPE)
    set(${out_includes} ${includes} PARENT_SCOPE)
endfunction()

# Stops the configure step when a target would read a donor's precompiled header without
# compiling with everything the header was made with (a definition such as QT_GUI_LIB, an outside
# include folder): a compiler that checks refuses the header and reads its list as text, which
# then fails for want of those folders, while one that checks less takes it as it is. Either
# way the target would not build as it compiles.
function(ovaldra_pch_check_fit target donor)
    ovaldra_pch_usage(${target} libs definitions includes)
    ovaldra_pch_usage(${donor} donor_libs donor_definitions donor_includes)
    set(lacking "")
    foreach(definition IN LISTS donor_definitions)
        if(NOT definition IN_LIST definitions)
            list(APPEND lacking "definition ${definition}")
        endif()
    endforeach()
    foreach(include IN LISTS donor_includes)
        if(NOT include IN_LIST includes)
            list(APPEND lacking "include folder ${include}")
        endif()
    endforeach()
    if(lacking)
        list(JOIN lacking "; " lacking)
        message(FATAL_ERROR "Target ${target} is given the precompiled header of ${donor} but "
            "compiles without what that header was made with: ${lacking}. Link what it uses "
            "publicly, or set its property OVALDRA_PCH to OFF or OVALDRA_PCH_OWN to ON.")
    endif()
endfunction()

# The family a target compiles in, from what it compiles with: empty when that does not hold the
# outside libraries of the smallest family.
function(ovaldra_pch_family target out)
    ovaldra_pch_usage(${target} libs definitions includes)
    set(family "")
    foreach(candidate qt geometry app)
        set(fits TRUE)
        foreach(lib IN LISTS OVALDRA_PCH_${candidate}_LIBS)
            if(NOT lib IN_LIST libs)
                set(fits FALSE)
            endif()
        endforeach()
        foreach(definition IN LISTS OVALDRA_PCH_${candidate}_DEFINITIONS)
            if(NOT definition IN_LIST definitions)
                set(fits FALSE)
            endif()
        endforeach()
        if(fits)
            set(family ${candidate})
        endif()
    endforeach()
    if(family AND "GTest::gtest" IN_LIST libs)
        set(family ${family}_test)
    endif()
    set(${out} "${family}" PARENT_SCOPE)
endfunction()

# ovaldra_precompile_headers(target family [OWN] [EXTRA header ...]): the target compiles with
# the family's precompiled header. OWN makes one of the target's own from the family's list and
# the EXTRA headers, for targets whose flags differ from the family's or that see more outside
# headers.
function(ovaldra_precompile_headers target family)
    cmake_parse_arguments(ARG "OWN" "" "EXTRA" ${ARGN})
    if(NOT DEFINED OVALDRA_PCH_${family})
        message(FATAL_ERROR "ovaldra_precompile_headers: no family '${family}'")
    endif()
    if(ARG_OWN OR ARG_EXTRA)
        ovaldra_pch_headers(${family} headers)
        foreach(header IN LISTS ARG_EXTRA)
            list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
        endforeach()
        target_precompile_headers(${target} PRIVATE ${headers})
        target_compile_options(${target} PRIVATE ${OVALDRA_PCH_CREATE_OPTIONS})
    else()
        ovaldra_pch_donor(${family} donor)
        ovaldra_pch_check_fit(${target} ${donor})
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()

# Gives every target below a folder its family's precompiled header, once all targets are
# defined (deferred to the end of the top-level folder). A target sets OVALDRA_PCH to OFF to
# compile without one, or OVALDRA_PCH_OWN (ON, or a list of further outside headers) to make its
# own.
function(ovaldra_precompile_all_targets directory)
    if(NOT OVALDRA_PRECOMPILED_HEADERS)
        return()
    endif()
    set(directories ${directory})
    while(directories)
        list(POP_FRONT directories current)
        get_directory_property(subdirectories DIRECTORY ${current} SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_directory_property(targets DIRECTORY ${current} BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(wanted ${target} OVALDRA_PCH)
            get_target_property(donor ${target} OVALDRA_PCH_DONOR)
            if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
                OR donor OR (NOT wanted STREQUAL "wanted-NOTFOUND" AND NOT wanted))
                continue()
            endif()
            ovaldra_pch_family(${target} family)
            if(NOT family)
                continue()
            endif()
            get_target_property(own ${target} OVALDRA_PCH_OWN)
            if(own)
                set(extra ${own})
                list(REMOVE_ITEM extra ON TRUE 1)
                ovaldra_precompile_headers(${target} ${family} OWN EXTRA ${extra})
            else()
                ovaldra_precompile_headers(${target} ${family})
            endif()
        endforeach()
    endwhile()
endfunction()
