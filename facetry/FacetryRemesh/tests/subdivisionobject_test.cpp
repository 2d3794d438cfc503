// Subdividing a subdivision object (plain levels, pushing to the limit surface, the level limit on
// meshes with a boundary, fresh copies of the control mesh) and the smart subdivider.

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetrySubdivisionObject.h"

#include "ltu_statusobserver.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A closed cube of six quads, wound so that their normals point outward. Three faces meet at each
// of the eight corners, so the limit evaluation can't take it before one level has been run.
SharedPointer<Mesh> cube()
{
    return meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}});
}

// An open n x n grid of unit quads in the plane z = 0.
SharedPointer<Mesh> grid(int n)
{
    return gridMeshOf(n, n);
}

// The result comes back through the handle that was passed in, so callers hand over a freshly
// built mesh and not one they still need at its old level.
SharedPointer<Mesh> subdivided(SharedPointer<Mesh> mesh, unsigned int levels)
{
    CCMeshSubdivider().subdivide(mesh, levels, nullptr);
    return mesh;
}

// Counts the runs reported to it.
class RunCounter : public VAZevir::StatusObserver
{
public:
    void started() override { ++starts; }
    void statusChanged(const QString &text) override { texts.push_back(text.toStdString()); }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { ++completions; }
    // Answering false lets a run go through to its end, so starts and completions can be compared
    // afterwards.
    bool cancelationRequested() override { return false; }

    int starts = 0;
    int completions = 0;
    std::vector<std::string> texts;
};

// Matched as whole strings against the reported status texts. If the wording changes in the
// library, countOf gives 0 and the run counts fail.
const std::string subdivisionText = "Performing Catmull-Clark subdivision...";
const std::string evaluationText = "Performing Limit surface evaluation...";

int countOf(const std::vector<std::string> &texts, const std::string &text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// Compares positions by index and without a tolerance, and of the faces just their number. That
// suits two results of the same computation, not meshes that number their vertices differently.
bool samePositions(const Mesh &a, const Mesh &b)
{
    if (a.vertexCount() != b.vertexCount() || a.faceCount() != b.faceCount())
        return false;
    for (int i = 0; i < a.vertexCount(); ++i) {
        if (!(a.vertex(i) == b.vertex(i)))
            return false;
    }
    return true;
}

// An empty mesh passes too, so the tests also check the face count.
bool allFinite(const Mesh &mesh)
{
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const Vec3 p = mesh.vertex(i);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            return false;
    }
    return true;
}

} // namespace

TEST(SubdivisionObject, PlainLevelsFromAFreshCopyEachTime)
{
    SharedPointer<Mesh> control = cube();
    SharedPointer<SubdivisionObject> object(new SubdivisionObject(control));
    object->setSubdivInterCount(2);
    // Holding this handle keeps the mesh alive, so its address can't be reused and the pointer
    // comparisons below stay meaningful.
    const SharedPointer<Mesh> unsubdivided = object->subdividedMesh();
    object->setPushVerticesToLimit(false);
    // With pushing off, the grid resolution must leave no trace in the result: the 96 faces
    // expected below come from the two levels alone.
    object->setLimitSurfaceGridResolution(3);
    // Setters alone recompute nothing.
    EXPECT_EQ(object->subdividedMesh().ptr(), unsubdivided.ptr());

    RunCounter observer;
    object->subdivide(&observer);
    const SharedPointer<Mesh> first = object->subdividedMesh();
    EXPECT_NE(first.ptr(), unsubdivided.ptr());
    // Each level splits a quad into four: 6, 24, 96.
    EXPECT_EQ(first->faceCount(), 96);
    EXPECT_EQ(observer.starts, 1); // all levels in one subdivider run
    EXPECT_EQ(unsubdivided->faceCount(), 6); // a mesh handed out before keeps its content
    EXPECT_EQ(control->vertexCount(), 8);
    EXPECT_EQ(control->faceCount(), 6);

    // Starting from the earlier result instead of the control mesh would give 96 * 16 = 1536 faces
    // here.
    object->subdivide(nullptr);
    EXPECT_NE(object->subdividedMesh().ptr(), first.ptr());
    EXPECT_TRUE(samePositions(object->subdividedMesh().reference(), first.reference()));
}

// Tells the two kinds of run apart by their status texts. With pushing on, two levels show up as
// two subdivider runs, whereas the plain path does them in one.
TEST(SubdivisionObject, PushingAddsLevelsOnlyWhereTheEvaluatorNeedsThem)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> control;
        unsigned int levels;
        int subdividerRuns;
        // Resolution 2 turns each quad into 2 x 2 faces, so one level on the cube gives 6 * 4 = 24
        // quads and then 96 faces.
        int faces; // at grid resolution 2
    };
    const Case cases[] = {
        // The cube's corners have valence 3: one level makes it evaluable.
        {"cube, no level asked", cube(), 0, 1, 24 * 4},
        {"cube, two levels asked", cube(), 2, 2, 96 * 4},
        // Already evaluable: only the evaluation runs.
        {"subdivided cube", subdivided(cube(), 1), 0, 0, 24 * 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<SubdivisionObject> object(new SubdivisionObject(c.control));
        object->setSubdivInterCount(c.levels);
        object->setPushVerticesToLimit(true);
        object->setLimitSurfaceGridResolution(2);
        RunCounter observer;
        object->subdivide(&observer);
        EXPECT_EQ(countOf(observer.texts, subdivisionText), c.subdividerRuns);
        EXPECT_EQ(countOf(observer.texts, evaluationText), 1);
        EXPECT_EQ(observer.starts, observer.completions);
        EXPECT_EQ(object->subdividedMesh()->faceCount(), c.faces);
        EXPECT_TRUE(allFinite(object->subdividedMesh().reference()));
    }
}

TEST(SubdivisionObject, PushingStopsAtTwoLevelsOnAMeshWithABoundary)
{
    // The grid's boundary corners keep quads with two vertices of valence 3 at every level, so
    // the evaluator never accepts it; subdividing stops after two levels and evaluates anyway.
    SharedPointer<SubdivisionObject> object(new SubdivisionObject(grid(2)));
    // Level count and grid resolution keep their defaults, so the checks below ask for some faces
    // and not for an exact number.
    object->setPushVerticesToLimit(true);
    RunCounter observer;
    object->subdivide(&observer);
    EXPECT_EQ(countOf(observer.texts, subdivisionText), 2);
    EXPECT_EQ(countOf(observer.texts, evaluationText), 1);
    EXPECT_FALSE(LimitSurfaceEvaluator().isMeshCCCompatible(object->subdividedMesh()));
    EXPECT_GT(object->subdividedMesh()->faceCount(), 0);
    EXPECT_TRUE(allFinite(object->subdividedMesh().reference()));
}

TEST(SubdivisionObject, WithoutAControlMeshNothingHappens)
{
    SharedPointer<SubdivisionObject> object(new SubdivisionObject);
    // Pushing is on so that neither the subdivider nor the evaluator may start; the result handle
    // stays null.
    object->setPushVerticesToLimit(true);
    RunCounter observer;
    object->subdivide(&observer);
    EXPECT_FALSE(object->subdividedMesh());
    EXPECT_EQ(observer.starts, 0);
}

TEST(SmartMeshSubdivider, SubdividesUntilEvaluableThenEvaluates)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        int subdividerRuns;
        // Counted after the evaluation at resolution 2: 24 quads * 4 = 96 for both cubes.
        int faces; // -1: only checked to be there
    };
    const Case cases[] = {
        {"cube", cube(), 1, 96},
        {"evaluable from the start", subdivided(cube(), 1), 0, 96},
        {"open grid", grid(2), 2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunCounter observer;
        // Works in place on the mesh of the case, so each case needs its own. The 2 is the grid
        // resolution, not a level count: the mesh that is evaluable from the start gets no
        // subdivider run.
        SmartMeshSubdivider().subdivide(c.mesh, 2, &observer);
        EXPECT_EQ(countOf(observer.texts, subdivisionText), c.subdividerRuns);
        EXPECT_EQ(countOf(observer.texts, evaluationText), 1);
        EXPECT_EQ(observer.starts, observer.completions);
        if (c.faces >= 0) {
            EXPECT_EQ(c.mesh->faceCount(), c.faces);
        }
        EXPECT_GT(c.mesh->faceCount(), 0);
        EXPECT_TRUE(allFinite(c.mesh.reference()));
    }
    // Null mesh and null observer: the call just has to return.
    SmartMeshSubdivider().subdivide(SharedPointer<Mesh>(), 2, nullptr);
}
