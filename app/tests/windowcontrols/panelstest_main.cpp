// The test program's entry of the main window's panels: widgets, pictures and fonts need the
// application object, which is made once and kept to the end (Qt's offscreen platform leaks its
// screen object when the application goes, which LeakSanitizer would report). Without a platform
// named in the environment (CTest's discovery run lists the cases without the test environment)
// the offscreen platform is used. The panels paint from the test skin, loaded once before any
// case runs; the tracer's and the modelling library's node types and tools are registered as the
// application does at start-up, for the cases that build parameter containers of tools.
#include "lton_modellingtypes.h"
#include "panelstestskin.h"
#include "tracertypes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    if (!usePanelsTestSkin()) {
        std::fprintf(stderr, "the test skin did not load\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
