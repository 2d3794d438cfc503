#pragma once

// What the half-edge kernel writes on its error stream, for tests that turn its complaints (a face
// it refused, as "PolyMeshT::add_face: complex edge") into failures.

#include <OpenMesh/Core/System/omstream.hh>

#include <sstream>
#include <string>

namespace MeshKernelTest {

// What the half-edge kernel writes on its error stream (a face it refused, as "PolyMeshT::
// add_face: complex edge") from the making of this object on. The stream is joined once to one
// text for the whole program: the kernel's stream keeps what it was joined to.
class KernelErrorLog
{
public:
    KernelErrorLog()
        : m_start(log().str().size())
    { }
    std::string text()
    {
        omerr().flush();
        return log().str().substr(m_start);
    }

private:
    static std::ostringstream &log()
    {
        static std::ostringstream *text = [] {
            auto *made = new std::ostringstream;
            omerr().connect(*made);
            return made;
        }();
        return *text;
    }

    size_t m_start;
};

} // namespace MeshKernelTest
