#pragma once

// The application object that pictures, pixmaps, fonts and widgets need in a fuzz target.

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace FuzzSupport {

// Makes the program's application object of type Application (QGuiApplication, or QApplication
// where the target needs widgets; offscreen unless a platform is named) on the first call and
// keeps it to the end of the process; later calls do nothing.
template<typename Application>
inline void ensureApplicationOf(const char *programName)
{
    static const bool made = [programName] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static QByteArray name(programName);
        static char *argv[] = {name.data(), nullptr};
        new Application(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

// The QGuiApplication that pictures, pixmaps and fonts need.
inline void ensureGuiApplication(const char *programName)
{
    ensureApplicationOf<QGuiApplication>(programName);
}

} // namespace FuzzSupport
