// The test program's entry: the core and its dialogs need the application object, which is made
// once and kept to the end (Qt's offscreen platform leaks its screen object when the application
// goes, which LeakSanitizer would report). Without a platform named in the environment (CTest's
// discovery run lists the cases without the test environment) the offscreen platform is used.
// The tracer's and the modelling library's node types and tools are registered before any scene
// graph is built, as the application does at start-up.
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    return RUN_ALL_TESTS();
}
