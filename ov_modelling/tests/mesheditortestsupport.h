#pragma once

// Shared by the mesh editor tests: small meshes with known elements and a recorder of node events.

#include "ltn_nodepublisher.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QList>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace MeshEditorTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The cube from (x0, y0, z0) to (x1, y1, z1) as six outward quads. Vertex i has x1 where bit 0 of
// i is set, y1 for bit 1, z1 for bit 2 (vertex 0 the minimum, vertex 7 the maximum corner).
// Faces: 0 z = z0, 1 y = y0, 2 x = x1, 3 y = y1, 4 x = x0, 5 z = z1. Normals computed.
inline MeshPtr makeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(
            mesh->addVertex(Facetry::Vec3(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0)));
    const int faces[6][4]
        = {{0, 2, 3, 1}, {0, 1, 5, 4}, {3, 7, 5, 1}, {3, 2, 6, 7}, {6, 2, 0, 4}, {6, 4, 5, 7}};
    for (const int(&f)[4] : faces)
        mesh->addFace({v[std::size_t(f[0])], v[std::size_t(f[1])], v[std::size_t(f[2])],
            v[std::size_t(f[3])]});
    mesh->updateNormals(true, true);
    return mesh;
}

// The unit cube from (0, 0, 0) to (1, 1, 1).
inline MeshPtr makeCube()
{
    return makeBox(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

// A sheet of n x n unit quads in the plane z = 0, corner (0, 0): an open mesh whose border edges
// are its boundary. Vertex (i, j) is index j * (n + 1) + i.
inline MeshPtr makeSheet(int n)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            mesh->addVertex(Facetry::Vec3(float(i), float(j), 0.0f));
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh->addFace({Facetry::VertexHandle(a), Facetry::VertexHandle(a + 1),
                Facetry::VertexHandle(a + n + 2), Facetry::VertexHandle(a + n + 1)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The index of the edge between vertices a and b (either order); -1 when there is none.
inline int edgeBetween(const Facetry::Mesh &mesh, int a, int b)
{
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const Facetry::Edge edge = mesh.edge(e);
        if ((edge.v1().idx() == a && edge.v2().idx() == b)
            || (edge.v1().idx() == b && edge.v2().idx() == a))
            return e;
    }
    return -1;
}

// The number of edges used by one face only (by vertex index): 0 for a closed mesh.
inline int boundaryEdges(const Facetry::Mesh &mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        const int n = corners.vertexCount();
        for (int k = 0; k < n; ++k) {
            const int a = corners.v(k).idx();
            const int b = corners.v((k + 1) % n).idx();
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    int count = 0;
    for (const auto &entry : uses)
        count += entry.second == 1 ? 1 : 0;
    return count;
}

// Records the events of the nodes it listens to, with the node each names.
class EventRecorder : public LTNodes::NodeSubscriber
{
public:
    struct Entry
    {
        LTNodes::Node *node;
        Event event;
    };

    void notify(LTNodes::Node *node, Event event) override { entries.append({node, event}); }
    int count(Event event) const
    {
        int n = 0;
        for (const Entry &entry : entries)
            n += entry.event == event ? 1 : 0;
        return n;
    }

    QList<Entry> entries;
};

} // namespace MeshEditorTest
