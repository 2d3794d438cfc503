/*
 * Logs the warning for createTool's empty-list case, with noquote() keeping quotation marks off
 * the text.
 */
#include "lton_toolfactory.h"

#include <QDebug>
#include <QString>

namespace LTOVNodes {

void warnToolCreationFailed(const char *className)
{
    qWarning().noquote() << QStringLiteral("%1 tool creation failed: nodegraph is not specified")
                                .arg(QLatin1String(className));
}

} // namespace LTOVNodes
