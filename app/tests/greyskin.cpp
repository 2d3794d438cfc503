/*
 * Checks that the skin's style file exists, then parses it with the process's current folder
 * switched for the load.
 */
#include "greyskin.h"

#include "ltui_paths.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

bool useGreySkin()
{
    const QString folder = resourcesPath() + QStringLiteral("/skin_gray");
    if (!QFileInfo::exists(folder + QStringLiteral("/styles.xml")))
        return false;
    const QString previous = QDir::currentPath();
    // The file name given to the loader is relative, so this must come first.
    QDir::setCurrent(folder);
    LTStyleParser parser;
    const bool loaded = LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false);
    QDir::setCurrent(previous);
    return loaded;
}
