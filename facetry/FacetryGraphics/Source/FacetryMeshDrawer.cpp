/*
 * Draws a mesh by two routes: straight to OpenGL with immediate-mode calls, or as a draw object of
 * vertex and index buffers for the caller to keep. The buffer route first gathers CPU arrays and
 * then uploads them. Smooth and wireframe objects index one buffer vertex per mesh vertex, while
 * flat and edge-angle objects get a buffer vertex for each corner of each piece, because normals
 * and colours differ between faces there. Both gatherers list a face's corners, cut the face into
 * triangles or a quad, and sort the indices by selection. The mesh, parameters and material
 * colours are shared through the private implementation object, and a null mesh yields nothing to
 * draw.
 */
#include "FacetryMeshDrawer.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <GL/gl.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace Facetry {

namespace {

// One corner of a face: its vertex and the face's halfedge that points to it.
struct Corner
{
    int vertex;
    // Finds the corner's own normal and texture coordinate, which can differ between faces that
    // share the vertex; halved, it is also the number of the edge that ends at this corner.
    int halfedge;
};

// The corners of a face in the mesh's corner order (the targets of the face's halfedges, from
// its stored halfedge on).
void faceCorners(const MeshKernel &kernel, OpenMesh::FaceHandle face, std::vector<Corner> &corners)
{
    // Callers pass the same vector for face after face, so the last face's corners have to go
    // first; the capacity stays and saves allocations.
    corners.clear();
    for (OpenMesh::HalfedgeHandle halfedge : kernel.fh_range(face))
        corners.push_back({kernel.to_vertex_handle(halfedge).idx(), halfedge.idx()});
}

// The pieces a face is drawn as, as consecutive groups of `pieceSize` positions into its
// corner list: a face of three or four corners is one piece, itself; a larger face is split into
// triangles of its own corners by the triangulator.
void facePieces(const MeshTriangulator &triangulator, const SharedPointer<Mesh> &mesh, int face,
    const std::vector<Corner> &corners, std::vector<int> &pieces, int &pieceSize)
{
    pieces.clear();
    // Set before the early returns, so the caller can choose an index list even when no piece
    // comes out. Three is the size for triangles, for split faces and for faces without pieces.
    pieceSize = corners.size() == 4 ? 4 : 3;
    if (corners.size() < 3)
        return;
    // The piece is the corner list itself: a quad gives 0, 1, 2, 3 with a piece size of 4, a
    // triangle gives 0, 1, 2 with a piece size of 3.
    if (corners.size() < 5) {
        for (int position = 0; position < int(corners.size()); ++position)
            pieces.push_back(position);
        return;
    }
    // The triangulator answers in mesh vertices, but callers need corner positions to reach the
    // halfedge data, so each triangle vertex is looked up in the corner list. For corners with
    // vertices 7, 3, 9, 4, 8, the triangle 7, 9, 4 becomes positions 0, 2, 3.
    std::vector<FaceT<VertexHandle>> triangles;
    triangulator.triangulate2(mesh, FaceHandle(face), triangles);
    for (const FaceT<VertexHandle> &triangle : triangles) {
        if (triangle.vertexCount() != 3)
            continue;
        int positions[3];
        bool ownCorners = true;
        // The search stops at the first vertex that is not a corner of this face, leaving later
        // entries unset; they are not read, since the whole triangle is then dropped.
        for (int k = 0; k < 3 && ownCorners; ++k) {
            positions[k] = -1;
            for (int position = 0; position < int(corners.size()); ++position) {
                // If a vertex occurs twice in the face, the first position wins, so the piece
                // takes that corner's normal and texture coordinate.
                if (corners[position].vertex == triangle.v(k).idx()) {
                    positions[k] = position;
                    break;
                }
            }
            ownCorners = positions[k] >= 0;
        }
        if (ownCorners)
            pieces.insert(pieces.end(), positions, positions + 3);
    }
}

void append(std::vector<float> &array, const OpenMesh::Vec3f &value)
{
    array.insert(array.end(), {value[0], value[1], value[2]});
}

// Uploads a float array, handing over a null pointer with size 0 when it is empty. This happens
// for the colours of a smooth object, and VBOPack::bindVBOs leaves the array of an empty buffer
// disabled.
SharedPointer<BufferObject> arrayBuffer(const std::vector<float> &values)
{
    return new BufferObject(GL_ARRAY_BUFFER, long(values.size() * sizeof(float)),
        values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
}

// Expects a non-empty list; both callers test for that first. The 32-bit elements must match the
// GL_UNSIGNED_INT that VBOPack::draw passes to glDrawElements.
SharedPointer<BufferObject> indexBuffer(const MeshDrawer::IndexList &indices)
{
    return new BufferObject(GL_ELEMENT_ARRAY_BUFFER, long(indices.size() * sizeof(std::uint32_t)),
        indices.data(), GL_STATIC_DRAW);
}

// Adds one subset drawing `indices` in `mode`; an empty list adds nothing.
void addSubset(MeshDrawObject &object, const MeshDrawer::IndexList &indices, unsigned mode,
    const Vec4T<float> &colour, bool unlit)
{
    if (indices.empty())
        return;
    SharedPointer<MeshDrawObjectSubset> subset = new MeshDrawObjectSubset(mode, unlit);
    // The count is in indices, not primitives: two triangles give 6, two edges give 4.
    subset->setIndices(indexBuffer(indices), int(indices.size()));
    subset->setMaterial(new Material(colour));
    object.addSubset(subset);
}

// Empties every output before gathering starts. The index lists may be null, as optional outputs
// that were not asked for; the float arrays may not.
void clearArrays(std::initializer_list<std::vector<float> *> arrays,
    std::initializer_list<MeshDrawer::IndexList *> lists)
{
    for (std::vector<float> *array : arrays)
        array->clear();
    for (MeshDrawer::IndexList *list : lists) {
        if (list)
            list->clear();
    }
}

} // namespace

// Sets only the colours; the shading mode and the edge angle take their initial values, Smooth and
// 0, from the class definition.
MeshDrawParams::MeshDrawParams()
    : m_faceColor(0.8f, 0.8f, 0.8f, 1.0f)
    , m_selFaceColor(1.0f, 0.4f, 0.4f, 1.0f)
    , m_edgeColor(0.6f, 0.6f, 0.6f, 1.0f)
    , m_selEdgeColor(1.0f, 0.0f, 0.0f, 1.0f)
    , m_vertexColor(0.8f, 0.8f, 0.8f, 1.0f)
    , m_selVertexColor(1.0f, 0.4f, 0.4f, 1.0f)
{ }

// The state behind a drawer. It is kept out of the header, so the header needs only a forward
// declaration of the mesh.
class MeshDrawer::Impl
{
public:
    // Flat (face normals) or edge-angle (halfedge normals) per-corner gathering.
    void gatherCorners(bool halfedgeNormals, std::vector<float> &positions,
        std::vector<float> &normals, std::vector<float> &texCoords, std::vector<float> &colors,
        IndexList &selectedTriangles, IndexList &triangles, IndexList &selectedQuads,
        IndexList &quads, IndexList *edges) const;

    // May be null; the drawing and gathering methods test it before they touch the mesh.
    SharedPointer<Mesh> mesh;
    // Mutable: drawParams() hands out the parameters for change in place from a const drawer.
    mutable MeshDrawParams params;
    // Used only by gatherCorners, so these colours reach flat and edge-angle draw objects, but not
    // smooth ones and not immediate drawing.
    std::vector<float> materialColors;
};

MeshDrawer::MeshDrawer(SharedPointer<Mesh> mesh)
    : d(new Impl)
{
    d->mesh = std::move(mesh);
}

// Has to be defined here, where Impl is complete: the unique_ptr could not delete it from the
// header.
MeshDrawer::~MeshDrawer() = default;

// The reference points into the drawer's own state, so it must not outlive the drawer. A change
// shows at the next draw or generate call; draw objects built earlier keep their colours.
MeshDrawParams &MeshDrawer::drawParams() const
{
    return d->params;
}

MeshDrawParams MeshDrawer::getDrawParams() const
{
    return d->params;
}

void MeshDrawer::setDrawParams(const MeshDrawParams &params)
{
    d->params = params;
}

// Any length is accepted. With 7 floats, materials 0 and 1 have a colour, and material 2 is white
// because its triple would need floats 6 to 8.
void MeshDrawer::setMaterialColors(const std::vector<float> &colors)
{
    d->materialColors = colors;
}

// Draws the faces first and then the lines and points over them. Wireframe leaves before the mesh
// test because drawEdges and drawVertices each make that test themselves.
void MeshDrawer::draw() const
{
    const MeshDrawParams &params = d->params;
    if (params.getShadingMode() == MeshDrawParams::Wireframe) {
        drawEdges(false);
        drawVertices(false);
        return;
    }
    if (!d->mesh)
        return;
    const bool smooth = params.getShadingMode() == MeshDrawParams::Smooth;
    const Mesh &mesh = d->mesh.reference();
    const Vec4T<float> faceColor = params.getFaceColor();
    const Vec4T<float> selFaceColor = params.getSelFaceColor();

    // The matching pop comes before the edges and points are drawn, so lighting, colour tracking
    // and polygon offset apply to the faces alone.
    glPushAttrib(0xFFFFF);
    glEnable(GL_LIGHTING);
    // The tracked material properties are chosen before tracking is enabled; the other way round,
    // the current colour would first be written into whichever properties were selected before.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // Pushes the filled faces slightly back in depth. Edges and points lie exactly in the faces'
    // planes and would otherwise flicker against them or vanish.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    const int faceCount = mesh.faceCount();
    for (int i = 0; i < faceCount; ++i) {
        const StatusInfo status = mesh.faceStatus(i);
        if (status.deleted())
            continue;
        const FaceT<VertexHandle> face = mesh.face(i);
        glBegin(GL_POLYGON);
        // One normal before the vertices is enough, as OpenGL keeps the current normal until the
        // next call. EdgeAngle takes this branch too; only Smooth sets a normal per vertex.
        if (!smooth) {
            const Vec3 normal = mesh.faceNormal(i);
            glNormal3f(normal[0], normal[1], normal[2]);
        }
        glColor4fv(status.selected() ? selFaceColor.data() : faceColor.data());
        for (int k = 0; k < face.vertexCount(); ++k) {
            if (smooth) {
                const Vec3 normal = mesh.vertexNormal(face.v(k));
                glNormal3f(normal[0], normal[1], normal[2]);
            }
            const Vec3 position = mesh.vertex(face.v(k));
            glVertex3f(position[0], position[1], position[2]);
        }
        glEnd();
    }
    glPopAttrib();

    // In Smooth mode this passes true and only selected edges appear; in Flat and EdgeAngle it
    // passes false and all edges that are not deleted do.
    drawEdges(smooth);
    drawVertices(true);
}

// Draws edges as unlit lines in one glBegin block, choosing the colour edge by edge from the
// selection state.
void MeshDrawer::drawEdges(bool selectedOnly) const
{
    if (!d->mesh)
        return;
    const Mesh &mesh = d->mesh.reference();
    const Vec4T<float> edgeColor = d->params.getEdgeColor();
    const Vec4T<float> selEdgeColor = d->params.getSelEdgeColor();

    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    // With colour tracking left on, each glColor4fv below would also overwrite the current
    // material, which the enable bit alone does not bring back.
    glDisable(GL_COLOR_MATERIAL);
    glBegin(GL_LINES);
    const int edgeCount = mesh.edgeCount();
    for (int i = 0; i < edgeCount; ++i) {
        const StatusInfo status = mesh.edgeStatus(i);
        if (status.deleted() || (selectedOnly && !status.selected()))
            continue;
        glColor4fv(status.selected() ? selEdgeColor.data() : edgeColor.data());
        const Edge edge = mesh.edge(i);
        glVertex3fv(mesh.vertex(edge.v1()).data());
        glVertex3fv(mesh.vertex(edge.v2()).data());
    }
    glEnd();
    glPopAttrib();
}

// Works as drawEdges does, with one point per vertex.
void MeshDrawer::drawVertices(bool selectedOnly) const
{
    if (!d->mesh)
        return;
    const Mesh &mesh = d->mesh.reference();
    const Vec4T<float> vertexColor = d->params.getVertexColor();
    const Vec4T<float> selVertexColor = d->params.getSelVertexColor();

    // The point bit brings the caller's point size back.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    // Has to come before glBegin, since the point size cannot be changed between glBegin and
    // glEnd.
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    const int vertexCount = mesh.vertexCount();
    for (int i = 0; i < vertexCount; ++i) {
        const StatusInfo status = mesh.vertexStatus(i);
        if (status.deleted() || (selectedOnly && !status.selected()))
            continue;
        glColor4fv(status.selected() ? selVertexColor.data() : vertexColor.data());
        glVertex3fv(mesh.vertex(i).data());
    }
    glEnd();
    glPopAttrib();
}

SharedPointer<MeshDrawObject> MeshDrawer::generateVBO() const
{
    if (d->params.getShadingMode() == MeshDrawParams::Wireframe)
        return generateWireframeVBO();
    return generateFillVBO();
}

// Uses the smooth gatherer because its buffer vertices are the mesh vertices, so lines and points
// can index the same position buffer. The normals, texture coordinates and face lists it also
// produces are dropped.
SharedPointer<MeshDrawObject> MeshDrawer::generateWireframeVBO() const
{
    std::vector<float> positions, normals, texCoords, colors;
    IndexList selectedTriangles, triangles, selectedQuads, quads;
    IndexList selectedEdges, edges, selectedVertices, vertices;
    getDataForSmoothVBO(positions, normals, texCoords, colors, selectedTriangles, triangles,
        selectedQuads, quads, &selectedEdges, &edges, &selectedVertices, &vertices);

    // Held from the start, so that an exception on the way releases whatever was built.
    SharedPointer<MeshDrawObject> object = new MeshDrawObject;
    SharedPointer<VBOPack> pack = new VBOPack;
    // Three floats per vertex; a stride of 0 tells OpenGL that they are tightly packed.
    pack->setVertexesVBO(arrayBuffer(positions), 3, GL_FLOAT, 0);
    object->setDrawDataBuffer(pack);

    const MeshDrawParams &params = d->params;
    addSubset(object.reference(), edges, GL_LINES, params.getEdgeColor(), true);
    addSubset(object.reference(), selectedEdges, GL_LINES, params.getSelEdgeColor(), true);
    addSubset(object.reference(), selectedVertices, GL_POINTS, params.getSelVertexColor(), true);
    addSubset(object.reference(), vertices, GL_POINTS, params.getVertexColor(), true);
    return object;
}

// Picks the gatherer by shading mode, uploads its four arrays and adds a subset for each non-empty
// face list. The index lists are valid only with the arrays gathered in the same call.
SharedPointer<MeshDrawObject> MeshDrawer::generateFillVBO() const
{
    std::vector<float> positions, normals, texCoords, colors;
    IndexList selectedTriangles, triangles, selectedQuads, quads, edges;
    const MeshDrawParams &params = d->params;
    switch (params.getShadingMode()) {
    case MeshDrawParams::Flat:
        getDataForFlatVBO(positions, normals, texCoords, colors, selectedTriangles, triangles,
            selectedQuads, quads, &edges);
        break;
    case MeshDrawParams::Smooth: {
        IndexList selectedEdges;
        getDataForSmoothVBO(positions, normals, texCoords, colors, selectedTriangles, triangles,
            selectedQuads, quads, &selectedEdges, &edges);
        // The fill object has a single set of edge lines in one colour, so the selected edges join
        // the others here; without this they would be missing from the lines.
        edges.insert(edges.end(), selectedEdges.begin(), selectedEdges.end());
        break;
    }
    // Covers EdgeAngle, and also Wireframe when this method is called directly instead of through
    // generateVBO.
    default:
        getDataForEdgeAngleVBO(params.getEdgeAngle(), positions, normals, texCoords, colors,
            selectedTriangles, triangles, selectedQuads, quads, &edges);
        break;
    }

    SharedPointer<MeshDrawObject> object = new MeshDrawObject;
    SharedPointer<VBOPack> pack = new VBOPack;
    pack->setVertexesVBO(arrayBuffer(positions), 3, GL_FLOAT, 0);
    pack->setNormalsVBO(arrayBuffer(normals), GL_FLOAT, 0);
    pack->setTexCoordsVBO(arrayBuffer(texCoords), GL_FLOAT, 0);
    pack->setColorVBO(arrayBuffer(colors), GL_FLOAT, 0);
    object->setDrawDataBuffer(pack);

    addSubset(object.reference(), triangles, GL_TRIANGLES, params.getFaceColor(), false);
    addSubset(object.reference(), selectedTriangles, GL_TRIANGLES, params.getSelFaceColor(), false);
    addSubset(object.reference(), quads, GL_QUADS, params.getFaceColor(), false);
    addSubset(object.reference(), selectedQuads, GL_QUADS, params.getSelFaceColor(), false);
    // The lines go in through setEdges, not as one more subset, which keeps them apart from the
    // faces.
    if (!edges.empty()) {
        SharedPointer<MeshDrawObjectSubset> lines = new MeshDrawObjectSubset(GL_LINES, true);
        lines->setIndices(indexBuffer(edges), int(edges.size()));
        lines->setMaterial(new Material(params.getEdgeColor()));
        object->setEdges(lines);
    }
    return object;
}

// Shares vertices between faces: the index lists hold mesh vertex numbers directly, so a vertex
// used by six triangles is stored once and indexed six times.
void MeshDrawer::getDataForSmoothVBO(std::vector<float> &positions, std::vector<float> &normals,
    std::vector<float> &texCoords, std::vector<float> &colors, IndexList &selectedTriangles,
    IndexList &triangles, IndexList &selectedQuads, IndexList &quads, IndexList *selectedEdges,
    IndexList *edges, IndexList *selectedVertices, IndexList *vertices) const
{
    // Comes before the mesh test, so that without a mesh the caller gets empty arrays, not the
    // contents of an earlier call.
    clearArrays({&positions, &normals, &texCoords, &colors},
        {&selectedTriangles, &triangles, &selectedQuads, &quads, selectedEdges, edges,
            selectedVertices, vertices});
    if (!d->mesh)
        return;
    const MeshKernel &kernel = d->mesh->getMeshData().data();

    // Every vertex slot, deleted ones included, so that buffer vertex k is mesh vertex k.
    const int vertexCount = int(kernel.n_vertices());
    positions.reserve(3 * std::size_t(vertexCount));
    normals.reserve(3 * std::size_t(vertexCount));
    texCoords.assign(2 * std::size_t(vertexCount), 0.0f);
    for (int v = 0; v < vertexCount; ++v) {
        append(positions, kernel.point(OpenMesh::VertexHandle(v)));
        append(normals, kernel.normal(OpenMesh::VertexHandle(v)));
    }

    const MeshTriangulator triangulator;
    std::vector<Corner> corners;
    std::vector<int> pieces;
    int pieceSize = 3;
    const int faceCount = int(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        const OpenMesh::Attributes::StatusInfo &status = kernel.status(face);
        if (status.deleted())
            continue;
        faceCorners(kernel, face, corners);
        // A face with no pieces adds nothing to the list chosen below, and a split face adds three
        // indices per triangle.
        facePieces(triangulator, d->mesh, f, corners, pieces, pieceSize);
        IndexList &list = pieceSize == 4 ? (status.selected() ? selectedQuads : quads)
                                         : (status.selected() ? selectedTriangles : triangles);
        for (int position : pieces)
            list.push_back(std::uint32_t(corners[position].vertex));
    }

    if (selectedEdges || edges) {
        const int edgeCount = int(kernel.n_edges());
        for (int e = 0; e < edgeCount; ++e) {
            const OpenMesh::EdgeHandle edge(e);
            const OpenMesh::Attributes::StatusInfo &status = kernel.status(edge);
            if (status.deleted())
                continue;
            // When the list for this selection state was not asked for, the edge is skipped, not
            // moved to the other list. A caller who wants all edges must pass both.
            IndexList *list = status.selected() ? selectedEdges : edges;
            if (!list)
                continue;
            // An edge's two halfedges join the same two vertices in opposite directions, so either
            // would give the same line.
            const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edge, 0);
            list->push_back(std::uint32_t(kernel.from_vertex_handle(halfedge).idx()));
            list->push_back(std::uint32_t(kernel.to_vertex_handle(halfedge).idx()));
        }
    }

    if (selectedVertices || vertices) {
        for (int v = 0; v < vertexCount; ++v) {
            const OpenMesh::Attributes::StatusInfo &status
                = kernel.status(OpenMesh::VertexHandle(v));
            if (status.deleted())
                continue;
            if (IndexList *list = status.selected() ? selectedVertices : vertices)
                list->push_back(std::uint32_t(v));
        }
    }
}

void MeshDrawer::getDataForFlatVBO(std::vector<float> &positions, std::vector<float> &normals,
    std::vector<float> &texCoords, std::vector<float> &colors, IndexList &selectedTriangles,
    IndexList &triangles, IndexList &selectedQuads, IndexList &quads, IndexList *edges) const
{
    // False selects the face normal for every corner of a face.
    d->gatherCorners(false, positions, normals, texCoords, colors, selectedTriangles, triangles,
        selectedQuads, quads, edges);
}

void MeshDrawer::getDataForEdgeAngleVBO(float, std::vector<float> &positions,
    std::vector<float> &normals, std::vector<float> &texCoords, std::vector<float> &colors,
    IndexList &selectedTriangles, IndexList &triangles, IndexList &selectedQuads,
    IndexList &quads, IndexList *edges) const
{
    // True selects the normal stored for each corner's halfedge, so one vertex can look sharp in
    // one face and smooth in another.
    d->gatherCorners(true, positions, normals, texCoords, colors, selectedTriangles, triangles,
        selectedQuads, quads, edges);
}

// Writes a new buffer vertex for each position in the pieces and shares none, even inside one
// face: a pentagon split into three triangles gives 9 vertices. The four arrays grow together, so
// one index addresses the same corner in all of them.
void MeshDrawer::Impl::gatherCorners(bool halfedgeNormals, std::vector<float> &positions,
    std::vector<float> &normals, std::vector<float> &texCoords, std::vector<float> &colors,
    IndexList &selectedTriangles, IndexList &triangles, IndexList &selectedQuads,
    IndexList &quads, IndexList *edges) const
{
    clearArrays({&positions, &normals, &texCoords, &colors},
        {&selectedTriangles, &triangles, &selectedQuads, &quads, edges});
    if (!mesh)
        return;
    const MeshKernel &kernel = mesh->getMeshData().data();
    // Texture t takes slot t + 1 of a horizontal strip of texturesNum + 1 equal slots; slot 0 is
    // for untextured faces.
    const float slotCount = float(mesh->texturesNum()) + 1.0f;

    const MeshTriangulator triangulator;
    std::vector<Corner> corners;
    std::vector<int> pieces;
    // The first buffer vertex of each corner of the face (-1: in no piece), and the edges drawn.
    std::vector<std::int64_t> cornerIndices;
    // Shared by all faces, because two neighbouring faces meet at the same edge and it should be
    // listed once. It stays empty when no edge list was asked for, and is not read then.
    std::vector<bool> edgeDrawn(edges ? kernel.n_edges() : 0, false);
    int pieceSize = 3;
    const int faceCount = int(kernel.n_faces());
    for (int f = 0; f < faceCount; ++f) {
        const OpenMesh::FaceHandle face(f);
        const OpenMesh::Attributes::StatusInfo &status = kernel.status(face);
        if (status.deleted())
            continue;
        faceCorners(kernel, face, corners);
        facePieces(triangulator, mesh, f, corners, pieces, pieceSize);
        // A face without pieces has no buffer vertices, so its sides could not be indexed either.
        if (pieces.empty())
            continue;
        IndexList &list = pieceSize == 4 ? (status.selected() ? selectedQuads : quads)
                                         : (status.selected() ? selectedTriangles : triangles);
        cornerIndices.assign(corners.size(), -1);

        const OpenMesh::Vec3f faceNormal = kernel.normal(face);
        const int materialId = mesh->materialId(f);
        float colour[3] = {1.0f, 1.0f, 1.0f};
        // The whole triple must lie inside the array: material 2 needs float 8, so at least 9
        // floats. A negative id or a missing triple leaves the colour white.
        if (materialId >= 0 && 3 * std::size_t(materialId) + 2 < materialColors.size()) {
            for (int k = 0; k < 3; ++k)
                colour[k] = materialColors[3 * std::size_t(materialId) + k];
        }
        const float textureSlot = float(mesh->textureId(f));

        for (int position : pieces) {
            const Corner &corner = corners[position];
            append(positions, kernel.point(OpenMesh::VertexHandle(corner.vertex)));
            append(normals,
                halfedgeNormals ? kernel.normal(OpenMesh::HalfedgeHandle(corner.halfedge))
                                : faceNormal);
            colors.insert(colors.end(), colour, colour + 3);
            const Vec3 uv = mesh->halfedgeTexCoord(corner.halfedge);
            // With 3 textures there are 4 slots; texture 1 at u = 0.5 gives (0.5 + 1 + 1) / 4 =
            // 0.625, the middle of slot 2, which spans 0.5 to 0.75. An id of -1 leads to slot 0.
            // This holds for u from 0 to 1; v is left unchanged.
            texCoords.push_back((uv[0] + textureSlot + 1.0f) / slotCount);
            texCoords.push_back(uv[1]);
            // Taken after the position was appended, so it is the number of the vertex just
            // written: 12 floats in the array mean index 3.
            const std::uint32_t index = std::uint32_t(positions.size() / 3 - 1);
            list.push_back(index);
            // A corner used by several triangles of a split has several equal buffer vertices; the
            // first serves as the end point of the lines.
            if (cornerIndices[position] < 0)
                cornerIndices[position] = std::int64_t(index);
        }

        // The face's sides: corner k - 1 to corner k runs along corner k's halfedge, whose edge
        // is halfedge / 2. A corner the split left out leaves its two sides out.
        if (!edges)
            continue;
        const std::size_t cornerCount = corners.size();
        for (std::size_t k = 0; k < cornerCount; ++k) {
            // For k = 0 this wraps to the last corner, closing the outline. Adding the count
            // before subtracting 1 keeps the unsigned value from wrapping below zero.
            const std::int64_t from = cornerIndices[(k + cornerCount - 1) % cornerCount];
            const std::int64_t to = cornerIndices[k];
            const std::size_t edge = std::size_t(corners[k].halfedge) / 2;
            if (from < 0 || to < 0 || edgeDrawn[edge])
                continue;
            // Marked only when the line is really added, so an edge that this face had to leave
            // out can still come from the face on its other side.
            edgeDrawn[edge] = true;
            edges->push_back(std::uint32_t(from));
            edges->push_back(std::uint32_t(to));
        }
    }
}

} // namespace Facetry
