# Finds the QScintilla code-editor widget built for Qt 5. Defines QScintilla_FOUND and the
# imported target QScintilla::QScintilla, which carries the include folder (so that sources
# include <Qsci/qsciscintilla.h>) and links Qt's widgets and printing it stands on.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets PrintSupport)
get_target_property(qscintilla_qt_include Qt5::Widgets INTERFACE_INCLUDE_DIRECTORIES)
find_path(QScintilla_INCLUDE_DIR NAMES Qsci/qsciscintilla.h HINTS ${qscintilla_qt_include})
find_library(QScintilla_LIBRARY NAMES qscintilla2_qt5)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QScintilla
    REQUIRED_VARS QScintilla_LIBRARY QScintilla_INCLUDE_DIR)

if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
    add_library(QScintilla::QScintilla INTERFACE IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${QScintilla_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "${QScintilla_LIBRARY};Qt5::Widgets;Qt5::PrintSupport")
endif()
mark_as_advanced(QScintilla_INCLUDE_DIR QScintilla_LIBRARY)
