#include "ltui_paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The absolute folder of the running executable. Asks the application object when there is one;
// before it exists (or in a program without one) Linux names the executable in /proc.
QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QString resourcesPath()
{
    const QString variable = qEnvironmentVariable("OVALDRA_RESOURCES_DIR");
    if (!variable.isEmpty())
        return variable;
    return executableFolder() + QStringLiteral("/../Resources");
}
