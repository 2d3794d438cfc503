// Fuzz target of lofting a curve network (Facetry::Lofting, the route from the binary curve-network
// file to a lofted surface): the bytes are the file's content; a network that reads is converted
// into a polyline network and lofted with one level of subdivision into a new mesh.
//
// Checks: the conversion gives one face per patch and an orientation to every patch (the walk
// across shared corner pairs, and the patches it cannot reach, taken forward), and every face
// entry names a control point. The lofting reports one run whose overall fraction never falls and
// stays within 0 to 1, ending with `completed`; afterwards every face is a quad of four distinct
// live corners, "multi_faces" tells whether there was more than one patch, and, when the control
// points are finite and of modest size, every position is finite.
//
// Networks whose faces would be skinned into more than a bounded number of vertices (the sum of
// the squared face lengths) are converted but not lofted, to keep every input within the time-out.

#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryCurveNetwork.h"
#include "FacetryLofting.h"
#include "FacetryLoftingImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "ltu_statusobserver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace Facetry;
using FuzzSupport::require;

namespace {

// Sum of the squared lengths of the face loops beyond which a network is not lofted: a loop of n
// points is skinned into about n * n / 16 vertices.
constexpr long long maximumLoopWork = 40000;
// Control points within this size give finite positions throughout.
constexpr float modestSize = 1.0e4f;

class ProgressCheck : public VAZevir::StatusObserver
{
public:
    void started() override { ++starts; }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double total) override
    {
        require(total >= lastTotal - 1e-12, "the overall fraction never falls");
        require(total >= 0.0 && total <= 1.0 + 1e-12, "the overall fraction stays within 0..1");
        lastTotal = total;
        ended = false;
    }
    void completed() override { ended = true; }
    bool cancelationRequested() override { return false; }

    int starts = 0;
    double lastTotal = 0.0;
    bool ended = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceMeshLog();

    CurveNetwork network;
    if (!network.constructCurveNetworkFromBytes(reinterpret_cast<const char *>(data), size))
        return 0;

    // The conversion alone.
    SharedPointer<Mesh> scratch(new Mesh);
    Lofting::Impl conversion(scratch);
    conversion.contructPolyNets(network);
    const PolylineNetwork &converted = conversion.polylineNetwork;
    const std::size_t controlPoints = converted.getControlPoints().size();
    const PolylineNetwork::IndexLists faces = converted.getIndexedFaces();
    require(faces.size() == std::size_t(network.getNumPatches()), "one face per patch");
    for (int flag : conversion.patchFlags)
        require(flag == 1 || flag == -1, "every patch is oriented");
    long long loopWork = 0;
    for (const std::vector<int> &face : faces) {
        for (int index : face)
            require(index >= 0 && std::size_t(index) < controlPoints, "faces name control points");
        loopWork += (long long)face.size() * (long long)face.size();
    }
    if (loopWork > maximumLoopWork)
        return 0;
    bool modest = true;
    for (const Vec3 &p : converted.getControlPoints()) {
        for (int k = 0; k < 3; ++k)
            modest = modest && std::isfinite(p[k]) && std::fabs(p[k]) <= modestSize;
    }

    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    ProgressCheck progress;
    lofting.constructCCSurface(network, 1, &progress);
    require(progress.starts == 1 && progress.ended, "the lofting is one run that completes");

    const MeshKernel &kernel = mesh->getMeshData().data();
    for (auto f : kernel.faces()) {
        std::set<int> corners;
        int count = 0;
        for (auto v : kernel.fv_range(f)) {
            require(!kernel.status(v).deleted(), "face corners are live");
            corners.insert(v.idx());
            ++count;
        }
        require(count == 4 && corners.size() == 4, "every face is a quad of distinct corners");
    }
    OpenMesh::MPropHandleT<InitializedBool> multiFaces;
    require(kernel.get_property_handle(multiFaces, MeshPropertyName::multiFaces),
        "\"multi_faces\" is set");
    require(kernel.property(multiFaces).value == (network.getNumPatches() > 1),
        "\"multi_faces\" tells whether there is more than one patch");
    for (auto v : kernel.vertices()) {
        if (modest) {
            const auto p = kernel.point(v);
            require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
                "positions of a modest network stay finite");
        }
    }
    return 0;
}
