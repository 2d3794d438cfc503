// The mirror run of MirroredObject on the cube [-1, 1]^3: cut and welded, unwelded, flipped, a
// plane beside the cube on either side, a bad axis, the plane position, the undisplaced original
// and the weld distance of a coarser tolerance.

#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "ltu_statusobserver.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// Empty when the two final meshes, each with its normals computed, are the same to the bit,
// corner normals and material and texture counts included.
std::string finalDifference(Mesh &a, Mesh &b)
{
    a.updateNormals(true, true);
    b.updateNormals(true, true);
    return kernelDifference(a, b, CompareCornerNormalsAndCounts);
}

// The cube [-1, 1]^3 with outward quads (bottom, top, front, back, left x = -1, right x = 1);
// the corner of vertex v in face f has the UV (v / 8, f / 8).
SharedPointer<Mesh> makeCube(const Vec3 &centre = Vec3(0, 0, 0))
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v) {
        const float x = (v == 1 || v == 2 || v == 5 || v == 6) ? 1.0f : -1.0f;
        const float y = (v == 2 || v == 3 || v == 6 || v == 7) ? 1.0f : -1.0f;
        mesh->addVertex(Vec3(x, y, v < 4 ? -1.0f : 1.0f) + centre);
    }
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (int f = 0; f < 6; ++f) {
        mesh->addFace({VertexHandle(faces[f][0]), VertexHandle(faces[f][1]),
            VertexHandle(faces[f][2]), VertexHandle(faces[f][3])});
        for (int v : faces[f])
            mesh->setVertexTexCoord(v, f, Vec3(v / 8.0f, f / 8.0f, 0.0f));
        mesh->setMaterialId(f, f);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

bool near(const Vec3 &a, const Vec3 &b, float within = 1e-5f)
{
    return std::abs(a[0] - b[0]) <= within && std::abs(a[1] - b[1]) <= within
        && std::abs(a[2] - b[2]) <= within;
}

// How many vertices of the mesh lie at the point.
int countAt(const Mesh &mesh, const Vec3 &p)
{
    int count = 0;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        count += near(mesh.vertex(v), p) ? 1 : 0;
    return count;
}

void box(const Mesh &mesh, Vec3 &min, Vec3 &max)
{
    mesh.computeAABoundingBox(min, max);
}

// A run over the mesh about x = offset. With a template the run borrows the mesh (and is told to
// take it as well, which the template overrules).
SharedPointer<MirroredObject> mirror(const SharedPointer<Mesh> &mesh, double offset, bool flip,
    bool weld, VAZevir::StatusObserver *observer = nullptr, bool reflectedHalfKept = true,
    const Mesh *keptTemplate = nullptr)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(mesh));
    if (keptTemplate) {
        mirrored->setSourceTaken(true);
        mirrored->setSourceBorrowed(keptTemplate);
    }
    mirrored->setReflectedHalfKept(reflectedHalfKept);
    mirrored->setMirrorAxis(MirroredObject::AxisX);
    mirrored->setOffset(offset);
    mirrored->enableFlip(flip);
    mirrored->enableWeld(weld);
    mirrored->setTolerance(4);
    mirrored->doMirror(observer);
    return mirrored;
}

class StatusRecorder : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &text) override { statuses.push_back(text.toStdString()); }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> statuses;
};

} // namespace

TEST(MirroredObjectRun, CubeCutAtTheOriginWithAndWithoutWeld)
{
    struct Case
    {
        bool flip;
        bool weld;
        // Kept half on x <= 0 (flip off) or x >= 0; seam vertices once when welded.
        float keptSign;
        int finalVertices;
    };
    const Case cases[] = {
        // 4 kept corners + 4 seam vertices, and the 4 mirrored corners (+ 4 seam copies unwelded).
        {false, true, -1.0f, 12},
        {false, false, -1.0f, 16},
        {true, true, 1.0f, 12},
        {true, false, 1.0f, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flip << " weld " << c.weld);
        const SharedPointer<Mesh> cube = makeCube();
        StatusRecorder recorder;
        const SharedPointer<MirroredObject> mirrored = mirror(cube, 0.0, c.flip, c.weld, &recorder);

        ASSERT_TRUE(mirrored->mirroredFinalMesh());
        ASSERT_TRUE(mirrored->reflectedMesh());
        const Mesh &final = mirrored->mirroredFinalMesh().reference();
        const Mesh &reflected = mirrored->reflectedMesh().reference();
        EXPECT_EQ(reflected.vertexCount(), 8);
        EXPECT_EQ(reflected.faceCount(), 5);
        for (int v = 0; v < reflected.vertexCount(); ++v)
            EXPECT_GE(-c.keptSign * reflected.vertex(v)[0], -1e-5f) << "reflected " << v;

        EXPECT_EQ(final.vertexCount(), c.finalVertices);
        EXPECT_EQ(final.faceCount(), 10);
        // Symmetric about x = 0: every vertex has its mirror image, as often as itself.
        for (int v = 0; v < final.vertexCount(); ++v) {
            const Vec3 p = final.vertex(v);
            EXPECT_EQ(countAt(final, Vec3(-p[0], p[1], p[2])), countAt(final, p)) << "vertex " << v;
        }
        const int seamCopies = c.weld ? 1 : 2;
        for (const Vec3 &seam : {Vec3(0, -1, -1), Vec3(0, 1, -1), Vec3(0, -1, 1), Vec3(0, 1, 1)})
            EXPECT_EQ(countAt(final, seam), seamCopies);
        // The first vertices are the kept half's, on its side.
        for (int v = 0; v < 8; ++v)
            EXPECT_GE(c.keptSign * final.vertex(v)[0], -1e-5f) << "vertex " << v;

        // Mirrored faces keep each corner's texture coordinate and their material.
        const int faceOffset = 5;
        for (int f = 0; f < 5; ++f) {
            const FaceT<VertexHandle> corners = reflected.face(f);
            EXPECT_EQ(final.materialId(faceOffset + f), reflected.materialId(f));
            for (int k = 0; k < corners.vertexCount(); ++k) {
                const Vec3 p = reflected.vertex(corners.v(k));
                const Vec3 uv = reflected.vertexTexCoord(corners.v(k).idx(), f);
                const FaceT<VertexHandle> joined = final.face(faceOffset + f);
                bool found = false;
                for (int j = 0; j < joined.vertexCount(); ++j) {
                    if (near(final.vertex(joined.v(j)), p)) {
                        found = true;
                        EXPECT_TRUE(
                            near(final.vertexTexCoord(joined.v(j).idx(), faceOffset + f), uv));
                    }
                }
                EXPECT_TRUE(found);
            }
        }
        EXPECT_EQ(recorder.statuses.back(), "Doing reflect...");
        EXPECT_EQ(recorder.statuses.front(), "Creating mesh...");
    }
}

TEST(MirroredObjectRun, PlaneBesideTheCube)
{
    // Offset 3: the whole cube lies on the kept side; it is mirrored whole about x = 3, unwelded,
    // and the source is shifted by the reflection (6) while originalMesh stays where it was.
    const SharedPointer<Mesh> cube = makeCube();
    const SharedPointer<MirroredObject> beyond = mirror(cube, 3.0, false, true);
    ASSERT_TRUE(beyond->mirroredFinalMesh());
    const Mesh &final = beyond->mirroredFinalMesh().reference();
    EXPECT_EQ(final.vertexCount(), 16);
    EXPECT_EQ(final.faceCount(), 12);
    Vec3 min;
    Vec3 max;
    box(final, min, max);
    EXPECT_TRUE(near(min, Vec3(-1, -1, -1)));
    EXPECT_TRUE(near(max, Vec3(7, 1, 1)));
    for (int v = 0; v < final.vertexCount(); ++v) {
        const Vec3 p = final.vertex(v);
        EXPECT_EQ(countAt(final, Vec3(6.0f - p[0], p[1], p[2])), 1) << "vertex " << v;
    }
    box(cube.reference(), min, max);
    EXPECT_TRUE(near(min, Vec3(5, -1, -1)));
    const SharedPointer<Mesh> original = beyond->originalMesh();
    for (int v = 0; v < 8; ++v)
        EXPECT_TRUE(near(original->vertex(v), makeCube()->vertex(v))) << "vertex " << v;

    // A second run starts again from the undisplaced source.
    beyond->doMirror(nullptr);
    box(cube.reference(), min, max);
    EXPECT_TRUE(near(min, Vec3(5, -1, -1)));
    box(beyond->mirroredFinalMesh().reference(), min, max);
    EXPECT_TRUE(near(max, Vec3(7, 1, 1)));

    // Offset -3: nothing on the kept side. A new object has no result, and the source is not
    // moved.
    const SharedPointer<Mesh> other = makeCube();
    const SharedPointer<MirroredObject> before = mirror(other, -3.0, false, true);
    EXPECT_FALSE(before->mirroredFinalMesh());
    for (int v = 0; v < 8; ++v)
        EXPECT_TRUE(other->vertex(v) == makeCube()->vertex(v)) << "vertex " << v;

    // An object with a result empties it instead, and the source goes back where it was.
    beyond->setOffset(-3.0);
    const SharedPointer<Mesh> previous = beyond->mirroredFinalMesh();
    beyond->doMirror(nullptr);
    EXPECT_TRUE(beyond->mirroredFinalMesh() == previous);
    EXPECT_EQ(previous->vertexCount(), 0);
    for (int v = 0; v < 8; ++v)
        EXPECT_TRUE(near(cube->vertex(v), makeCube()->vertex(v))) << "vertex " << v;
}

TEST(MirroredObjectRun, AxisOutsideTheRangeChangesNothing)
{
    for (int axis : {-1, 3, 7}) {
        const SharedPointer<Mesh> cube = makeCube(Vec3(2, 0, 4));
        const SharedPointer<MirroredObject> mirrored(new MirroredObject(cube));
        mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(axis));
        const unsigned long long generation = cube->editGeneration();
        mirrored->doMirror(nullptr);
        EXPECT_FALSE(mirrored->mirroredFinalMesh()) << axis;
        EXPECT_FALSE(mirrored->reflectedMesh()) << axis;
        EXPECT_EQ(cube->editGeneration(), generation) << axis;
        Vec3 point(9, 9, 9);
        mirrored->planePos(point);
        EXPECT_TRUE(point == Vec3(0, 0, 0)) << axis;
    }
}

TEST(MirroredObjectRun, PlanePositionAndToleranceOfTheWeld)
{
    // Axis y, offset 1.5, box centre (2, 0, 4).
    const SharedPointer<MirroredObject> mirrored(new MirroredObject(makeCube(Vec3(2, 0, 4))));
    mirrored->setMirrorAxis(MirroredObject::AxisY);
    mirrored->setOffset(1.5);
    mirrored->setTolerance(4);
    mirrored->doMirror(nullptr);
    Vec3 point;
    mirrored->planePos(point);
    EXPECT_TRUE(near(point, Vec3(2, 1.5f, 4)));

    // A strip in z = 0: a quad from x = -1 to x = -0.0009 and one across the plane x = 0. With
    // tolerance 1e-3 the corners at x = -0.0009 lie on the plane, so the cut goes through them and
    // the crossing quad; their mirror images (at +0.0009, 0.0018 away) are welded to them, which a
    // tolerance of 1e-4 (welding within 0.0002) does not do.
    const float near0 = -0.0009f;
    auto strip = [near0] {
        SharedPointer<Mesh> mesh(new Mesh);
        for (const Vec3 &p : {Vec3(-1, 0, 0), Vec3(near0, 0, 0), Vec3(near0, 1, 0), Vec3(-1, 1, 0),
                 Vec3(-1, 2, 0), Vec3(1, 2, 0), Vec3(1, 3, 0), Vec3(-1, 3, 0)})
            mesh->addVertex(p);
        mesh->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2), VertexHandle(3)});
        mesh->addFace({VertexHandle(4), VertexHandle(5), VertexHandle(6), VertexHandle(7)});
        return mesh;
    };
    struct Case
    {
        int exponent;
        int atNear0;
        int mirroredNear0;
    };
    for (const Case &c : {Case {3, 1, 0}, Case {4, 1, 1}}) {
        const SharedPointer<MirroredObject> welded(new MirroredObject(strip()));
        welded->enableWeld(true);
        welded->setTolerance(c.exponent);
        welded->doMirror(nullptr);
        ASSERT_TRUE(welded->mirroredFinalMesh());
        const Mesh &final = welded->mirroredFinalMesh().reference();
        EXPECT_EQ(countAt(final, Vec3(near0, 0, 0)), c.atNear0) << c.exponent;
        EXPECT_EQ(countAt(final, Vec3(-near0, 0, 0)), c.mirroredNear0) << c.exponent;
        // The crossing quad's cut corners are welded in both cases.
        EXPECT_EQ(countAt(final, Vec3(0, 2, 0)), 1) << c.exponent;
    }
}

// A caller that needs only the final mesh lets the run take the source's contents instead of a
// copy and compute no normals; once the caller computes them, the final mesh is what the default
// run gives.
TEST(MirroredObjectRun, TakenSourceWithoutNormalsGivesTheSameFinalMesh)
{
    struct Case
    {
        const char *name;
        double offset;
        bool flip;
        bool weld;
    };
    const Case cases[] = {
        {"cut, welded", 0.25, false, true},
        {"cut, not welded", 0.25, false, false},
        {"cut, flipped", -0.5, true, true},
        {"whole cube on the kept side", 10.0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<MirroredObject> plain = mirror(makeCube(), c.offset, c.flip, c.weld);

        SharedPointer<Mesh> source = makeCube();
        SharedPointer<MirroredObject> lean(new MirroredObject(source));
        lean->setSourceTaken(true);
        lean->setNormalsUpdate(false);
        lean->setMirrorAxis(MirroredObject::AxisX);
        lean->setOffset(c.offset);
        lean->enableFlip(c.flip);
        lean->enableWeld(c.weld);
        lean->setTolerance(4);
        lean->doMirror(nullptr);

        ASSERT_TRUE(plain->mirroredFinalMesh());
        ASSERT_TRUE(lean->mirroredFinalMesh());
        EXPECT_EQ(0, source->vertexCount());
        EXPECT_EQ("",
            finalDifference(
                plain->mirroredFinalMesh().reference(), lean->mirroredFinalMesh().reference()));
        Vec3 plainPlane;
        Vec3 leanPlane;
        plain->planePos(plainPlane);
        lean->planePos(leanPlane);
        EXPECT_EQ(plainPlane, leanPlane);
    }

    // Nothing on the kept side: no final mesh either way.
    SharedPointer<Mesh> source = makeCube();
    SharedPointer<MirroredObject> lean(new MirroredObject(source));
    lean->setSourceTaken(true);
    lean->setNormalsUpdate(false);
    lean->setOffset(-10.0);
    lean->doMirror(nullptr);
    EXPECT_FALSE(lean->mirroredFinalMesh());
}

namespace {

// The join as adding the reflected vertices and faces one by one.
void joinFaceByFace(Mesh &joined, const Mesh &reflected)
{
    std::vector<int> target;
    for (int j = 0; j < reflected.vertexCount(); ++j)
        target.push_back(joined.addVertex(reflected.vertex(j)).idx());
    for (int f = 0; f < reflected.faceCount(); ++f) {
        const FaceT<VertexHandle> face = reflected.face(f);
        std::vector<VertexHandle> corners;
        for (int k = 0; k < face.vertexCount(); ++k)
            corners.push_back(VertexHandle(target[std::size_t(face.v(k).idx())]));
        const FaceHandle added = joined.addFace(corners);
        ASSERT_TRUE(added.isValid());
        for (int k = 0; k < face.vertexCount(); ++k) {
            joined.setVertexTexCoord(corners[std::size_t(k)].idx(), added.idx(),
                reflected.vertexTexCoord(face.v(k).idx(), f));
        }
        joined.setMaterialId(added.idx(), reflected.materialId(f));
        joined.setTextureId(added.idx(), reflected.textureId(f));
    }
}

// A strip of three quads, a triangle and a pentagon over a shared border, with a loose vertex,
// corner coordinates and material and texture ids.
SharedPointer<Mesh> makeMixedSheet()
{
    SharedPointer<Mesh> mesh(new Mesh);
    const float points[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},
        {4, 0.5f}, {1.5f, 2}, {0.5f, 2.5f}, {9, 9}};
    for (const auto &p : points)
        mesh->addVertex(Vec3(-p[0] - 1.0f, p[1], 0.25f * p[0]));
    const std::vector<std::vector<int>> faces
        = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 8, 7}, {4, 5, 6, 9, 10}};
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<VertexHandle> corners;
        for (int v : faces[f])
            corners.push_back(VertexHandle(v));
        const FaceHandle face = mesh->addFace(corners);
        for (int v : faces[f])
            mesh->setVertexTexCoord(v, face.idx(), Vec3(0.1f * v, 0.2f * float(f), 0.0f));
        mesh->setMaterialId(face.idx(), int(f) + 1);
        mesh->setTextureId(face.idx(), int(f) - 2);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A 200 x 200 sheet of unit quads with every third column raised, corner coordinates and
// material and texture ids, its last face's ids above the mesh's counts: large enough that the
// reflection and the join are split over the worker threads.
SharedPointer<Mesh> makeLargeSheet()
{
    SharedPointer<Mesh> mesh = gridMeshOf(
        200, 200, [](int x, int) { return 0.125f * float(x % 3); }, withNormals);
    markFaces(mesh.reference());
    setIdsBehindCounts(mesh.reference(), mesh->faceCount() - 1, 9, 7);
    return mesh;
}

} // namespace

// Appending the reflected half in one pass gives what adding its vertices and faces one by one
// gives, over a closed cube, a cube with an open side, a sheet of mixed faces with a loose vertex
// and a sheet large enough to be split over threads; a reflected half with a deleted face is
// refused and nothing changes. The reflection itself mirrors every vertex about the box's centre
// plane and shifts it, reverses every face and keeps its corners' coordinates and its ids, and
// raises the counts of both meshes as reading and setting the ids face by face does.
TEST(MirroredObjectJoin, AppendingTheReflectedHalfAsAddingItFaceByFace)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*make)();
        // The counts after the reflection, of the reflection and of the kept half (which only
        // the material ids read raise); 0 for the counts the mesh had.
        int materials;
        int textures;
        int keptTextures;
    };
    const Case cases[] = {
        {"closed cube", [] { return makeCube(); }, 0, 0, 0},
        {"cube with an open side",
            [] {
                SharedPointer<Mesh> mesh = makeCube();
                mesh->deleteFace(FaceHandle(5), false);
                mesh->collectGarbage();
                return mesh;
            },
            0, 0, 0},
        {"mixed sheet", &makeMixedSheet, 0, 0, 0},
        {"large sheet", &makeLargeSheet, 10, 8, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> kept = c.make();
        SharedPointer<Mesh> reflected(new Mesh(kept.reference()));
        const int materials = c.materials ? c.materials : kept->materialsNum();
        const int textures = c.textures ? c.textures : kept->texturesNum();
        const int keptTextures = c.keptTextures ? c.keptTextures : kept->texturesNum();
        Vec3 min;
        Vec3 max;
        kept->computeAABoundingBox(min, max);
        const float centre = (min[0] + max[0]) * 0.5f;
        const float shift = 0.5f;
        MirroredObject().reflect(kept, reflected, MirroredObject::AxisX, shift, nullptr);
        EXPECT_EQ(reflected->materialsNum(), materials);
        EXPECT_EQ(reflected->texturesNum(), textures);
        EXPECT_EQ(kept->materialsNum(), materials);
        EXPECT_EQ(kept->texturesNum(), keptTextures);

        ASSERT_EQ(kept->vertexCount(), reflected->vertexCount());
        for (int v = 0; v < kept->vertexCount(); ++v) {
            const Vec3 p = kept->vertex(v);
            const Vec3 q = reflected->vertex(v);
            ASSERT_EQ(q.x(), centre + (centre - p.x()) + shift) << "vertex " << v;
            ASSERT_EQ(q.y(), p.y()) << "vertex " << v;
            ASSERT_EQ(q.z(), p.z()) << "vertex " << v;
        }
        // The reflection's face f is the kept face f reversed (from any start), with its
        // corners' coordinates and its ids.
        ASSERT_EQ(kept->faceCount(), reflected->faceCount());
        for (int f = 0; f < kept->faceCount(); ++f) {
            const FaceT<VertexHandle> face = kept->face(f);
            const FaceT<VertexHandle> mirrored = reflected->face(f);
            const int n = face.vertexCount();
            ASSERT_EQ(mirrored.vertexCount(), n) << "face " << f;
            int start = 0;
            while (start < n && mirrored.v(start).idx() != face.v(0).idx())
                ++start;
            ASSERT_LT(start, n) << "face " << f;
            for (int k = 0; k < n; ++k) {
                const int v = face.v(k).idx();
                ASSERT_EQ(mirrored.v((start + n - k) % n).idx(), v)
                    << "face " << f << " corner " << k;
                ASSERT_TRUE(kept->vertexTexCoord(v, f) == reflected->vertexTexCoord(v, f))
                    << "face " << f << " vertex " << v;
            }
            ASSERT_EQ(kept->materialId(f), reflected->materialId(f)) << "face " << f;
            ASSERT_EQ(kept->textureId(f), reflected->textureId(f)) << "face " << f;
        }

        Mesh slow(kept.reference());
        joinFaceByFace(slow, reflected.reference());
        Mesh fast(kept.reference());
        ASSERT_TRUE(MirroredObject::appendReflected(fast, reflected.reference()));
        EXPECT_EQ("", finalDifference(slow, fast));
    }

    SharedPointer<Mesh> kept = makeCube();
    SharedPointer<Mesh> reflected(new Mesh(kept.reference()));
    MirroredObject().reflect(kept, reflected, MirroredObject::AxisX, 0.5f, nullptr);
    reflected->deleteFace(FaceHandle(0), false);
    Mesh joined(kept.reference());
    EXPECT_FALSE(MirroredObject::appendReflected(joined, reflected.reference()));
    EXPECT_EQ(8, joined.vertexCount());
    EXPECT_EQ(6, joined.faceCount());
}

namespace {

// Empty when a and b have the same vertices (positions, flags, whether loose or on a border),
// the same faces (corners listed from the same first corner, their coordinates, ids and flags)
// and the same counts, and normals within a hair, whatever numbers their edges have; b's links
// must also hold together. Else one line per element that differs.
std::string differenceBesidesEdgeOrder(Mesh &a, Mesh &b)
{
    a.updateNormals(true, true);
    b.updateNormals(true, true);
    const MeshKernel &ka = a.getMeshData().data();
    const MeshKernel &kb = b.getMeshData().data();
    if (ka.n_vertices() != kb.n_vertices() || ka.n_edges() != kb.n_edges()
        || ka.n_faces() != kb.n_faces())
        return "counts";
    const auto near = [](const OpenMesh::Vec3f &x, const OpenMesh::Vec3f &y) {
        return (x - y).norm() <= 1e-5f;
    };
    std::string out;
    if (a.materialsNum() != b.materialsNum() || a.texturesNum() != b.texturesNum())
        out += "counts of materials or textures\n";
    for (const OpenMesh::VertexHandle v : ka.all_vertices()) {
        const OpenMesh::HalfedgeHandle leaving = kb.halfedge_handle(v);
        if (!(ka.point(v) == kb.point(v)) || !near(ka.normal(v), kb.normal(v))
            || ka.status(v).bits() != kb.status(v).bits() || ka.is_isolated(v) != kb.is_isolated(v)
            || ka.is_boundary(v) != kb.is_boundary(v)
            || (leaving.is_valid() && kb.from_vertex_handle(leaving) != v))
            out += "vertex " + std::to_string(v.idx()) + "\n";
    }
    for (const OpenMesh::HalfedgeHandle h : kb.all_halfedges()) {
        const OpenMesh::HalfedgeHandle next = kb.next_halfedge_handle(h);
        if (kb.prev_halfedge_handle(next) != h || kb.face_handle(next) != kb.face_handle(h)
            || kb.from_vertex_handle(next) != kb.to_vertex_handle(h))
            out += "links of halfedge " + std::to_string(h.idx()) + "\n";
    }
    for (const OpenMesh::FaceHandle f : ka.all_faces()) {
        OpenMesh::HalfedgeHandle ha = ka.halfedge_handle(f);
        OpenMesh::HalfedgeHandle hb = kb.halfedge_handle(f);
        bool same = near(ka.normal(f), kb.normal(f)) && ka.status(f).bits() == kb.status(f).bits()
            && a.materialId(f.idx()) == b.materialId(f.idx())
            && a.textureId(f.idx()) == b.textureId(f.idx());
        const std::size_t valence = ka.valence(f);
        for (std::size_t k = 0; k < valence && same; ++k) {
            same = kb.face_handle(hb) == f && ka.to_vertex_handle(ha) == kb.to_vertex_handle(hb)
                && a.halfedgeTexCoord(ha.idx()) == b.halfedgeTexCoord(hb.idx())
                && near(ka.normal(ha), kb.normal(hb));
            ha = ka.next_halfedge_handle(ha);
            hb = kb.next_halfedge_handle(hb);
        }
        if (!same || hb != kb.halfedge_handle(f))
            out += "face " + std::to_string(f.idx()) + "\n";
    }
    return out;
}

} // namespace

// Without its reflected half, a run that welds no seam appends the reflection straight onto the
// kept half: the same final mesh as a run that keeps the half, but for the numbers of the new
// edges; over the cube cut, flipped and whole, a sheet of mixed faces with a loose vertex cut and
// whole, and a sheet large enough to be split over threads. A welded cut keeps the half and gives
// the same mesh to the bit.
TEST(MirroredObjectRun, WithoutTheReflectedHalfTheSameFinalMesh)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*make)();
        double offset;
        bool flip;
        bool weld;
    };
    const Case cases[] = {
        {"cube cut", [] { return makeCube(); }, 0.25, false, false},
        {"cube cut, flipped", [] { return makeCube(); }, -0.5, true, false},
        {"whole cube", [] { return makeCube(); }, 10.0, false, false},
        {"mixed sheet cut", &makeMixedSheet, -2.5, false, false},
        {"whole mixed sheet", &makeMixedSheet, 5.0, false, false},
        {"large sheet cut", &makeLargeSheet, 120.5, false, false},
        {"cube cut, welded", [] { return makeCube(); }, 0.25, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<MirroredObject> plain = mirror(c.make(), c.offset, c.flip, c.weld);

        SharedPointer<Mesh> source = c.make();
        StatusRecorder statuses;
        const SharedPointer<MirroredObject> lean
            = mirror(source, c.offset, c.flip, c.weld, &statuses, false);

        ASSERT_TRUE(plain->mirroredFinalMesh());
        ASSERT_TRUE(lean->mirroredFinalMesh());
        Mesh &expected = plain->mirroredFinalMesh().reference();
        Mesh &actual = lean->mirroredFinalMesh().reference();
        EXPECT_NE(std::find(statuses.statuses.begin(), statuses.statuses.end(),
                      std::string("Doing reflect...")),
            statuses.statuses.end());
        if (c.weld) {
            EXPECT_TRUE(lean->reflectedMesh());
            EXPECT_EQ("", finalDifference(expected, actual));
        } else {
            EXPECT_FALSE(lean->reflectedMesh());
            EXPECT_EQ("", differenceBesidesEdgeOrder(expected, actual));
        }
        // The source is displaced as a run that keeps the half displaces it.
        const SharedPointer<Mesh> plainSource = plain->originalMeshWithOffset();
        ASSERT_EQ(plainSource->vertexCount(), source->vertexCount());
        for (int v = 0; v < source->vertexCount(); ++v)
            ASSERT_TRUE(source->vertex(v) == plainSource->vertex(v)) << v;
    }
}

// A run that borrows its source clips it straight into a copy of the template: the same final
// mesh and plane as a run on a copy of the source, and the source stays as it was (not displaced,
// its edit generation unchanged); over a cube cut with and without the weld, flipped, whole and
// with a deleted face (which is copied and compacted instead), a large sheet cut without the
// reflected half, and a plane that keeps nothing.
TEST(MirroredObjectRun, BorrowedSourceGivesTheSameFinalMeshAndStaysAsItWas)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*make)();
        double offset;
        bool flip;
        bool weld;
        bool reflectedHalfKept;
    };
    const Case cases[] = {
        {"cube cut, welded", [] { return makeCube(); }, 0.25, false, true, true},
        {"cube cut", [] { return makeCube(); }, 0.25, false, false, false},
        {"cube cut, flipped", [] { return makeCube(); }, -0.5, true, true, true},
        {"whole cube", [] { return makeCube(); }, 10.0, false, false, false},
        {"cube with a deleted face",
            [] {
                SharedPointer<Mesh> cube = makeCube();
                cube->deleteFace(FaceHandle(2), false);
                return cube;
            },
            0.25, false, false, false},
        {"large sheet cut", &makeLargeSheet, 120.5, false, false, false},
        {"nothing kept", [] { return makeCube(); }, -10.0, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> source = c.make();
        const Mesh before(source.reference());
        const unsigned long long generation = source->editGeneration();
        Mesh keptTemplate(before);
        keptTemplate.clear();

        const SharedPointer<MirroredObject> plain = mirror(SharedPointer<Mesh>(new Mesh(before)),
            c.offset, c.flip, c.weld, nullptr, c.reflectedHalfKept);
        const SharedPointer<MirroredObject> borrowed
            = mirror(source, c.offset, c.flip, c.weld, nullptr, c.reflectedHalfKept, &keptTemplate);

        EXPECT_EQ("", kernelDifference(before, source.reference(), CompareCornerNormalsAndCounts));
        EXPECT_EQ(generation, source->editGeneration());
        EXPECT_EQ(0, keptTemplate.vertexCount());
        SharedPointer<Mesh> expected = plain->mirroredFinalMesh();
        SharedPointer<Mesh> actual = borrowed->mirroredFinalMesh();
        ASSERT_EQ(!expected || expected->vertexCount() == 0, !actual || actual->vertexCount() == 0);
        if (expected && expected->vertexCount() > 0) {
            EXPECT_EQ("", finalDifference(expected.reference(), actual.reference()));
        }
        Vec3 plainPlane;
        Vec3 borrowedPlane;
        plain->planePos(plainPlane);
        borrowed->planePos(borrowedPlane);
        EXPECT_EQ(plainPlane, borrowedPlane);
    }
}

namespace {

// A run as the preview steps make it: borrowing the source, appending the reflection straight
// onto the kept half, without normals, with the tolerance 10^-2, recording its layout.
SharedPointer<MirroredObject> previewRun(const SharedPointer<Mesh> &source,
    const Mesh &keptTemplate, double offset, bool flip, bool weld, MirrorLayout *layout)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(source));
    mirrored->setSourceBorrowed(&keptTemplate);
    mirrored->setNormalsUpdate(false);
    mirrored->setReflectedHalfKept(false);
    mirrored->setLayoutRecord(layout);
    mirrored->setMirrorAxis(MirroredObject::AxisX);
    mirrored->setOffset(offset);
    mirrored->enableFlip(flip);
    mirrored->enableWeld(weld);
    mirrored->setTolerance(2);
    if (layout)
        mirrored->doMirror(nullptr);
    return mirrored;
}

SharedPointer<Mesh> clearedCopy(const Mesh &mesh)
{
    SharedPointer<Mesh> copy(new Mesh(mesh));
    copy->clear();
    return copy;
}

} // namespace

// A run's final mesh rewritten for another offset is what a run at that offset gives, to the bit
// (positions, the blended coordinates of the corners at cut vertices and of their reflections,
// and, once computed, the normals), with the same plane position, as long as the plane divides
// the source's vertices as before: over the cube cut and flipped (whose corners differ in every
// face), the cube mirrored whole, with the weld on too, a sheet of mixed faces with a loose
// vertex and a sheet large enough to be split over threads. A plane that moves a vertex to
// another side or onto the plane, or from a cut to the whole mesh, is refused and the final mesh
// stays as it was.
TEST(MirroredObjectRemirror, RewrittenFinalMeshIsWhatARunAtTheOffsetGives)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*make)();
        double first;
        double second;
        bool flip;
        bool weld;
        bool rewritten;
    };
    const auto cube = [] { return makeCube(); };
    const Case cases[] = {
        {"cut", cube, 0.0, 0.5, false, false, true},
        {"cut back", cube, 0.5, -0.75, false, false, true},
        {"flipped", cube, 0.0, -0.3, true, false, true},
        {"whole", cube, 2.0, 3.5, false, false, true},
        {"whole welded", cube, 2.0, 1.25, false, true, true},
        {"mixed", makeMixedSheet, -2.1, -2.4, false, false, true},
        {"large", makeLargeSheet, 100.25, 100.75, false, false, true},
        {"vertex onto the plane", cube, 0.0, 0.995, false, false, false},
        {"vertex to the other side", makeMixedSheet, -2.1, -2.75, false, false, false},
        {"cut to whole", cube, 0.0, 1.5, false, false, false},
        {"whole to cut", cube, 2.0, 0.0, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> source = c.make();
        const SharedPointer<Mesh> keptTemplate = clearedCopy(source.reference());
        MirrorLayout layout;
        const SharedPointer<MirroredObject> first
            = previewRun(source, keptTemplate.reference(), c.first, c.flip, c.weld, &layout);
        ASSERT_TRUE(layout.valid());
        SharedPointer<Mesh> final = first->mirroredFinalMesh();
        ASSERT_TRUE(final);
        const Mesh before(final.reference());

        const SharedPointer<MirroredObject> again
            = previewRun(source, keptTemplate.reference(), c.second, c.flip, c.weld, nullptr);
        ASSERT_EQ(c.rewritten, again->remirror(layout, final.reference()));
        if (!c.rewritten) {
            EXPECT_EQ(
                "", kernelDifference(before, final.reference(), CompareCornerNormalsAndCounts));
            continue;
        }
        MirrorLayout secondLayout;
        const SharedPointer<MirroredObject> fresh
            = previewRun(source, keptTemplate.reference(), c.second, c.flip, c.weld, &secondLayout);
        EXPECT_EQ(layout.movedVerticesBegin(), secondLayout.movedVerticesBegin());
        EXPECT_EQ("", finalDifference(fresh->mirroredFinalMesh().reference(), final.reference()));
        Vec3 freshPlane;
        Vec3 rewrittenPlane;
        fresh->planePos(freshPlane);
        again->planePos(rewrittenPlane);
        EXPECT_EQ(freshPlane, rewrittenPlane);
    }
}

// The vertices before movedVerticesBegin are left as the caller made them (the preview maps the
// whole final mesh to object space before the next step), and no normal is touched.
TEST(MirroredObjectRemirror, KeptSourceVerticesAndNormalsStayAsTheCallerLeftThem)
{
    const SharedPointer<Mesh> source = makeCube();
    const SharedPointer<Mesh> keptTemplate = clearedCopy(source.reference());
    MirrorLayout layout;
    const SharedPointer<MirroredObject> first
        = previewRun(source, keptTemplate.reference(), 0.0, false, false, &layout);
    Mesh &final = first->mirroredFinalMesh().reference();
    // The four kept cube corners come first, then the four made ones, then the reflections.
    ASSERT_EQ(4, layout.movedVerticesBegin());
    ASSERT_EQ(16, final.vertexCount());
    const Vec3 moved(7.0f, 8.0f, 9.0f);
    final.setVertex(VertexHandle(0), moved);
    final.updateNormals(true, true);
    const Vec3 normal = final.faceNormal(0);

    ASSERT_TRUE(previewRun(source, keptTemplate.reference(), 0.5, false, false, nullptr)
                    ->remirror(layout, final));
    EXPECT_EQ(moved, final.vertex(0));
    EXPECT_EQ(normal, final.faceNormal(0));
    // Made on x = 0.5, the kept half [-1, 0.5] reflected about its side at the plane.
    EXPECT_FLOAT_EQ(0.5f, final.vertex(4)[0]);
    EXPECT_FLOAT_EQ(2.0f, final.vertex(8)[0]);
    EXPECT_FLOAT_EQ(0.5f, final.vertex(12)[0]);
}

// Runs that cannot be rewritten record no layout: a welded cut, a source with a deleted face or
// a vertex that is not a number, a run that keeps its reflected half. A layout is refused for
// other settings, another source, the final mesh of another run, and by an object whose earlier
// run displaced its source.
TEST(MirroredObjectRemirror, LayoutsOnlyWhereARewriteGivesTheRunsResult)
{
    const SharedPointer<Mesh> source = makeCube();
    const SharedPointer<Mesh> keptTemplate = clearedCopy(source.reference());
    MirrorLayout layout;
    previewRun(source, keptTemplate.reference(), 0.0, false, true, &layout);
    EXPECT_FALSE(layout.valid());

    const SharedPointer<Mesh> holed = makeCube();
    holed->deleteFace(FaceHandle(0), false);
    previewRun(holed, keptTemplate.reference(), 0.0, false, false, &layout);
    EXPECT_FALSE(layout.valid());

    const SharedPointer<Mesh> broken = makeCube();
    broken->setVertex(VertexHandle(0), Vec3(std::nanf(""), -1.0f, -1.0f));
    previewRun(broken, keptTemplate.reference(), 0.0, false, false, &layout);
    EXPECT_FALSE(layout.valid());

    SharedPointer<MirroredObject> kept(new MirroredObject(source));
    kept->setLayoutRecord(&layout);
    kept->doMirror(nullptr);
    ASSERT_TRUE(kept->mirroredFinalMesh());
    EXPECT_FALSE(layout.valid());

    const SharedPointer<MirroredObject> run
        = previewRun(source, keptTemplate.reference(), 0.0, false, false, &layout);
    ASSERT_TRUE(layout.valid());
    Mesh &final = run->mirroredFinalMesh().reference();
    const Mesh before(final);
    auto refused = [&](const SharedPointer<MirroredObject> &other, Mesh &target) {
        EXPECT_FALSE(other->remirror(layout, target));
        EXPECT_EQ("", kernelDifference(before, final, CompareCornerNormalsAndCounts));
    };
    refused(previewRun(source, keptTemplate.reference(), 0.5, true, false, nullptr), final);
    refused(previewRun(source, keptTemplate.reference(), 0.5, false, true, nullptr), final);
    SharedPointer<MirroredObject> coarser
        = previewRun(source, keptTemplate.reference(), 0.5, false, false, nullptr);
    coarser->setTolerance(1);
    refused(coarser, final);
    SharedPointer<MirroredObject> otherAxis
        = previewRun(source, keptTemplate.reference(), 0.5, false, false, nullptr);
    otherAxis->setMirrorAxis(MirroredObject::AxisY);
    refused(otherAxis, final);
    refused(
        previewRun(makeMixedSheet(), keptTemplate.reference(), 0.5, false, false, nullptr), final);
    Mesh whole(final);
    whole.addVertex(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(previewRun(source, keptTemplate.reference(), 0.5, false, false, nullptr)
                     ->remirror(layout, whole));

    // An object that ran on a copy of the source displaced it by the mirror shift.
    SharedPointer<MirroredObject> displaced(
        new MirroredObject(SharedPointer<Mesh>(new Mesh(*source))));
    displaced->setTolerance(2);
    displaced->doMirror(nullptr);
    displaced->setOffset(0.5);
    refused(displaced, final);
}
