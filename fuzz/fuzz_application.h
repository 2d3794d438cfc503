#pragma once

// The application object that pictures, pixmaps and fonts need in a fuzz target.

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace FuzzSupport {

// Makes the program's QGuiApplication (offscreen unless a platform is named) on the first call
// and keeps it to the end of the process; later calls do nothing.
inline void ensureGuiApplication(const char *programName)
{
    static const bool made = [programName] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static QByteArray name(programName);
        static char *argv[] = {name.data(), nullptr};
        new QGuiApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

} // namespace FuzzSupport
