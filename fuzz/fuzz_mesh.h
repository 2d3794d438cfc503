#pragma once

// Helpers of the fuzz targets that build meshes.

#include <OpenMesh/Core/System/omstream.hh>

namespace FuzzSupport {

// Turns off the mesh kernel's own message streams, where it reports refused faces: the messages
// would cost more time than the work under test. Set once per process.
inline void silenceMeshLog()
{
    static const bool silenced = [] {
        omerr().disable();
        omout().disable();
        omlog().disable();
        return true;
    }();
    static_cast<void>(silenced);
}

} // namespace FuzzSupport
