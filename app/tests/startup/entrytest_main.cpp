// The entry tests' program: its application object is the program's own OVApplication, so that
// file-open events and the exception handling of event dispatch are those of the program. Made
// once and kept to the end (the offscreen platform leaks its screen object when the application
// goes). Without a platform named in the environment the offscreen platform is used.
#include "ovapplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static OVApplication *application = new OVApplication(argc, argv);
    Q_UNUSED(application)
    return RUN_ALL_TESTS();
}
