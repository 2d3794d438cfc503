#pragma once

#include <QString>

// The folder of the program's resources (skins, help collections, test scenes); every reader of
// a resource goes through it. The environment variable OVALDRA_RESOURCES_DIR when it is set and
// not empty, else the executable's folder followed by "/../Resources" (the ".." kept as it is).
// No trailing separator.
QString resourcesPath();
