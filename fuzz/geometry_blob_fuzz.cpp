// Fuzz target of geometry blobs (the meshes, curves and networks inside scenes, templates and
// the clipboard): the input is read as a blob and every getter rebuilds its objects; the objects
// are then written into a second blob, which is read back through every getter as well.

#include "fuzz_support.h"

#include "FacetryBSpline.h"
#include "FacetryIOBuffer.h"
#include "FacetryLoftingObject.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"

#include <OpenMesh/Core/System/omstream.hh>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Every kind of object a blob holds, as the getters deliver them.
struct Contents
{
    std::vector<SharedPointer<Mesh>> meshes;
    std::vector<PlaneT<float>> planes;
    std::vector<PolylineT<Vec3>> polylines;
    std::vector<SharedPointer<PolylineOnPlane>> polylinesOnPlane;
    std::vector<PolylineNetwork> networks;
    std::vector<SharedPointer<PolylineNetworkBuilder>> builders;
    std::vector<SharedPointer<SubdivisionObject>> subdivisionObjects;
    std::vector<SharedPointer<CurveOnPlane>> curves;
    std::vector<SharedPointer<LoftingObject>> loftingObjects;
    std::vector<SharedPointer<MirroredObject>> mirroredObjects;

    void getFrom(const IOBuffer &buffer)
    {
        buffer.getMeshes(meshes);
        buffer.getPlanes(planes);
        buffer.getPolylines(polylines);
        buffer.getPolylinesOnPlane(polylinesOnPlane);
        buffer.getPolylineNetworks(networks);
        buffer.getPolylineNetworksBuilder(builders);
        buffer.getSubdivisionObjects(subdivisionObjects);
        buffer.getCurvesOnPlane(curves);
        buffer.getLoftingObjects(loftingObjects);
        buffer.getMirroredObjects(mirroredObjects);
    }

    void addTo(IOBuffer &buffer) const
    {
        for (const SharedPointer<Mesh> &mesh : meshes)
            buffer.addMesh(mesh);
        for (const PlaneT<float> &plane : planes)
            buffer.addPlane(plane);
        for (const PolylineT<Vec3> &polyline : polylines)
            buffer.addPolyline(polyline);
        for (const SharedPointer<PolylineOnPlane> &polyline : polylinesOnPlane)
            buffer.addPolylineOnPlane(polyline);
        for (const PolylineNetwork &network : networks)
            buffer.addPolylineNetwork(network);
        for (const SharedPointer<PolylineNetworkBuilder> &builder : builders)
            buffer.addPolylineNetworkBuilder(builder);
        for (const SharedPointer<SubdivisionObject> &object : subdivisionObjects)
            buffer.addSubdivisionObject(object);
        for (const SharedPointer<CurveOnPlane> &curve : curves)
            buffer.addCurveOnPlane(curve);
        for (const SharedPointer<LoftingObject> &object : loftingObjects)
            buffer.addLoftingObject(object);
        for (const SharedPointer<MirroredObject> &object : mirroredObjects)
            buffer.addMirroredObject(object);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    // The protocol-buffer runtime reports missing fields on its own log (a null handler drops
    // it), and the mesh kernel refused faces on its own streams.
    static const bool silenced = [] {
        google::protobuf::SetLogHandler(nullptr);
        omerr().disable();
        omout().disable();
        omlog().disable();
        return true;
    }();
    static_cast<void>(silenced);
    std::istringstream input(std::string(reinterpret_cast<const char *>(data), size));
    IOBuffer buffer;
    buffer.read(input);
    Contents contents;
    contents.getFrom(buffer);

    IOBuffer second;
    contents.addTo(second);
    std::ostringstream written;
    second.write(written);
    std::istringstream reread(written.str());
    IOBuffer third;
    third.read(reread);
    Contents again;
    again.getFrom(third);
    return 0;
}
