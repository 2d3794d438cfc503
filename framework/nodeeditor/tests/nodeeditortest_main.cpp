// The test program's entry: widgets need the application object, which is made once and kept to
// the end (Qt's offscreen platform leaks its screen object when the application goes, which
// LeakSanitizer would report). Without a platform named in the environment (CTest's discovery
// run lists the cases without the test environment) the offscreen platform is used, so the
// program never needs a display. The grey skin is loaded as the program loads it, so that the
// widgets read the same style values; a missing skin is reported, and the cases that read skin
// values fail on their own.
#include "ltui_paths.h"
#include "ltui_resources.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

void loadGreySkin()
{
    const QString folder = resourcesPath() + QStringLiteral("/skin_gray");
    if (!QFile::exists(folder + QStringLiteral("/styles.xml"))) {
        std::fprintf(stderr, "grey skin not found in %s\n", qPrintable(folder));
        return;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    static LTStyleParser parser;
    if (!LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false))
        std::fprintf(stderr, "grey skin in %s did not load\n", qPrintable(folder));
    QDir::setCurrent(previous);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    initLtUiResources();
    loadGreySkin();
    return RUN_ALL_TESTS();
}
