// The test program's entry: the core and its dialogs need the application object, which is made
// once and kept to the end (Qt's offscreen platform leaks its screen object when the application
// goes, which LeakSanitizer would report). Without a platform named in the environment (CTest's
// discovery run lists the cases without the test environment) the offscreen platform is used.
// The tracer's and the modelling library's node types and tools are registered before any scene
// graph is built, as the application does at start-up.
//
// The storage root ($OVALDRA_STORAGE_DIR) is a temporary folder that lives as long as the
// program, so that a hosted core, which loads the language extensions of the storage folder, never
// reads the user's own; fixtures that need a folder of their own set and restore it themselves.
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir storageRoot;
    if (!storageRoot.isValid()) {
        std::fprintf(stderr, "no temporary folder for the storage root\n");
        return 1;
    }
    qputenv("OVALDRA_STORAGE_DIR", storageRoot.path().toLocal8Bit());
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    return RUN_ALL_TESTS();
}
