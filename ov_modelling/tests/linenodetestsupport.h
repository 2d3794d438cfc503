#pragma once

// What the tests of the extrusion and the lathe node share: a node's element as the graph writes
// it, hand-made "polylines" elements, the decoded blob of an element and the smoothing angle a
// mesh holds.

#include "kernelerrorlog.h"
#include "loftertestsupport.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "ltn_node.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <OpenMesh/Core/System/omstream.hh>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace LineNodeTest {

using MeshKernelTest::KernelErrorLog;

using LofterTest::line;
using LofterTest::Polyline;

// The node's element as its graph writes it: the container's section, then its own children.
inline QDomElement stored(const LTNodes::Node &node, QDomDocument &document)
{
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    EXPECT_EQ(node.storeState(document, parent, false, false), 0);
    return parent.firstChildElement();
}

// A node element holding one "polylines" child with that "data" (none when data is null).
inline QDomElement polylinesElement(QDomDocument &document, const QString &data)
{
    QDomElement node = document.createElement(QStringLiteral("node"));
    document.appendChild(node);
    QDomElement polylines = document.createElement(QStringLiteral("polylines"));
    if (!data.isNull())
        polylines.setAttribute(QStringLiteral("data"), data);
    node.appendChild(polylines);
    return node;
}

// The text of a blob holding the polylines (and a mesh when given).
inline QString blobOf(
    const std::vector<Polyline> &polylines, Facetry::SharedPointer<Facetry::Mesh> mesh = nullptr)
{
    Facetry::IOBuffer buffer;
    if (mesh)
        buffer.addMesh(mesh);
    for (const Polyline &polyline : polylines)
        buffer.addPolyline(polyline);
    return Facetry::BlobText::encode(buffer);
}

// The damaged "data" texts every reader must refuse: not Base64 of a block, a block declaring
// 4 GB, a block cut short, and a whole block whose bytes are no geometry blob.
inline std::vector<QString> damagedData()
{
    const QByteArray good
        = QByteArray::fromBase64(blobOf({line({{0, 0, 0}, {1, 0, 0}})}).toLatin1());
    QByteArray fourGigabytes = good;
    for (int i = 0; i < 4; ++i)
        fourGigabytes[i] = char(0xff);
    return {QStringLiteral("!!!not base64!!!"), QString::fromLatin1(fourGigabytes.toBase64()),
        QString::fromLatin1(good.left(good.size() - 6).toBase64()),
        QString::fromLatin1(qCompress(QByteArray("no geometry here")).toBase64())};
}

inline float smoothingAngleOf(const Facetry::Mesh &mesh)
{
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    OpenMesh::MPropHandleT<float> angle;
    EXPECT_TRUE(kernel.get_property_handle(angle, Facetry::MeshPropertyName::smoothShadingAngle));
    return kernel.property(angle);
}

// Exact bit patterns of the points, for round trips.
inline bool sameBits(const std::vector<Polyline> &a, const std::vector<Polyline> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::vector<Facetry::Vec3> pa = a[i].getData();
        const std::vector<Facetry::Vec3> pb = b[i].getData();
        if (pa.size() != pb.size()
            || (!pa.empty() && std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(pa[0])) != 0))
            return false;
    }
    return true;
}

// The box of a mesh's vertices.
struct Box
{
    Facetry::Vec3 min;
    Facetry::Vec3 max;
};

inline Box boxOf(const Facetry::Mesh &mesh)
{
    Box box;
    mesh.computeAABoundingBox(box.min, box.max);
    return box;
}

// The faces of a mesh by their corner count.
inline int facesWithCorners(const Facetry::Mesh &mesh, int corners)
{
    int count = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() == corners)
            ++count;
    }
    return count;
}

// The faces of a mesh that name one corner twice.
inline int facesWithRepeatedCorners(const Facetry::Mesh &mesh)
{
    int count = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        bool repeated = false;
        for (int i = 0; i < face.vertexCount(); ++i) {
            for (int j = 0; j < i; ++j)
                repeated = repeated || face.v(i) == face.v(j);
        }
        count += repeated ? 1 : 0;
    }
    return count;
}

} // namespace LineNodeTest
