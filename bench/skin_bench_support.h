#pragma once

// The program's grey skin for benchmarks whose widgets paint with skin values and pictures, read
// as the program reads it at start-up: the description "styles.xml" from the skin's folder under
// the resources folder (the build's Resources beside the benchmark programs, or
// OVALDRA_RESOURCES_DIR), so that painting finds every key and picture it asks for and reports
// no missing one. A program that calls useProgramSkin depends on the ovaldra_resources target.

#include "ltui_paths.h"
#include "ltui_resources.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QDir>

#include <cstdio>

namespace BenchSupport {

// Loads the grey skin into the program's skin store once, after the application is made; says on
// stderr when it cannot be read (the benchmark then runs without it).
inline void useProgramSkin()
{
    static const bool loaded = [] {
        initLtUiResources();
        const QString previous = QDir::currentPath();
        const QString folder = resourcesPath() + QStringLiteral("/skin_gray");
        static LTStyleParser parser;
        const bool read = QDir::setCurrent(folder)
            && LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false);
        QDir::setCurrent(previous);
        if (!read)
            std::fprintf(stderr, "the grey skin did not load from %s\n", qPrintable(folder));
        return read;
    }();
    (void)loaded;
}

} // namespace BenchSupport
