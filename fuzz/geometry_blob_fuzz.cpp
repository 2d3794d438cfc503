// Fuzz target of geometry blobs (the meshes, curves and networks inside scenes, templates and
// the clipboard): the input is read as a blob and every getter rebuilds its objects; the objects
// are then written into a second blob, which is read back through every getter as well. The
// outlines read (polylines on planes, and polylines as the extruder node keeps them) are
// extruded the way the extruder tool does.

#include "fuzz_support.h"

#include "FacetryBSpline.h"
#include "FacetryIOBuffer.h"
#include "FacetryLoftingObject.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineExtrusion.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"

#include <OpenMesh/Core/System/omstream.hh>
#include <google/protobuf/stubs/logging.h>

#include <cmath>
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

bool isModest(const Vec3 &v)
{
    return std::fabs(v[0]) < 1e15f && std::fabs(v[1]) < 1e15f && std::fabs(v[2]) < 1e15f;
}

// Extrudes the outline as a closed solid with bevelled, triangulated caps and as a bare reversed
// sweep. Every corner gives its two ring vertices, and a closed outline of three or more corners
// two bevel vertices more; every face has three or more distinct corners; an outline and a
// normal of modest finite coordinates give finite positions.
void extrudeOutline(const SharedPointer<PolylineOnPlane> &outline)
{
    const PolylineT<Vec3> polyline = outline->getPolyline();
    // The caps are cut by ear clipping, whose cost grows faster than the corner count.
    if (polyline.size() > 1024)
        return;
    const std::vector<Vec3> points = polyline.getData();
    const bool repeatsFirst = !points.empty() && polyline.isClosed();
    const int corners = static_cast<int>(points.size()) - (repeatsFirst ? 1 : 0);
    const bool closed = repeatsFirst && corners >= 3;
    const Vec3 normal = outline->getSupportPlane().getNormal();
    bool modest = isModest(normal);
    for (const Vec3 &p : points)
        modest = modest && isModest(p);

    struct Sweep
    {
        float extrusion;
        float bevel;
        bool bottomCap;
        bool topCap;
        bool triangulateCaps;
    };
    const Sweep sweeps[] = {{1.0f, 0.25f, true, true, true}, {-1.0f, 0.0f, false, true, false}};
    for (const Sweep &sweep : sweeps) {
        PolylineExtrusion extrusion;
        const SharedPointer<Mesh> mesh = extrusion.extrude(outline, sweep.extrusion, sweep.bevel,
            sweep.bottomCap, sweep.topCap, sweep.triangulateCaps);
        FuzzSupport::require(static_cast<bool>(mesh), "extrude gives a mesh");
        const int ringVertices = 2 * corners;
        const int bevelVertices = closed && sweep.bevel != 0.0f
            ? corners * ((sweep.bottomCap ? 1 : 0) + (sweep.topCap ? 1 : 0))
            : 0;
        FuzzSupport::require(mesh->vertexCount() == ringVertices + bevelVertices,
            "extrusion: two ring vertices per corner and one per corner and bevel ring");
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const FaceT<VertexHandle> face = mesh->face(f);
            bool distinct = face.vertexCount() >= 3;
            for (int i = 0; i < face.vertexCount() && distinct; ++i) {
                for (int j = i + 1; j < face.vertexCount() && distinct; ++j)
                    distinct = face.v(i) != face.v(j);
            }
            FuzzSupport::require(distinct, "extrusion: faces have three or more distinct corners");
        }
        if (!modest)
            continue;
        for (int v = 0; v < mesh->vertexCount(); ++v) {
            const Vec3 p = mesh->vertex(v);
            FuzzSupport::require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
                "extrusion: finite outline, finite positions");
        }
    }
}

// The outlines of the blob: its polylines on planes as they are, and each polyline of three or
// more points on the plane through its first three, as the extruder node builds it.
void extrudeOutlines(const Contents &contents)
{
    for (const SharedPointer<PolylineOnPlane> &outline : contents.polylinesOnPlane) {
        if (outline)
            extrudeOutline(outline);
    }
    for (const PolylineT<Vec3> &polyline : contents.polylines) {
        if (polyline.size() < 3)
            continue;
        const Vec3 p0 = polyline.getPoint(0);
        const PlaneT<float> plane(
            Vec3(polyline.getPoint(1) - p0), Vec3(polyline.getPoint(2) - p0), p0);
        extrudeOutline(new PolylineOnPlane(plane, polyline));
    }
}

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

    extrudeOutlines(contents);
    return 0;
}
