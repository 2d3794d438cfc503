#include "ltui_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace, so it cannot sit inside a namespace.
static void registerLtUiResources()
{
    Q_INIT_RESOURCE(ltui);
}

void initLtUiResources()
{
    static const bool registered = (registerLtUiResources(), true);
    Q_UNUSED(registered)
}
