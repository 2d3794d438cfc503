// The script mesh bound to a real mesh editor node: sharing the node's mesh, the refresh of the
// node's hit test, clearing the node's subdivision, subtraction into the node (and a failed one,
// which must keep the node's mesh), and a wrapper that outlives its node.

#include "scriptenginefixture.h"

#include "nghandles.h"
#include "ngmesh.h"
#include "ngmeshtestsupport.h"
#include "ngvector3.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "ltn_nodepublisher.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <angelscript.h>

#include <limits>

using namespace AngelScript;
using namespace VEDoriro;
using LTOVNodes::NodeMeshEditor;
using MeshTest::Held;
using MeshTest::makeQuadBox;
using MeshTest::MeshPtr;

namespace {

// Counts the events a node sends.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override { ++counts[event]; }
    int counts[16] = {};
};

// A root graph with one mesh editor node, and a script engine whose scripts reach a bound
// wrapper of it ("Mesh@ boundMesh()"), a second mesh ("Mesh@ otherMesh()") and the node's
// removal ("void dropNode()").
class BoundMesh : public ScriptEngineFixture
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    void SetUp() override
    {
        ScriptEngineFixture::SetUp();
        LTNodes::Node *made = root.addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
        ASSERT_NE(made, nullptr);
        editor = static_cast<NodeMeshEditor *>(*dynamic_cast<LTOVNodes::OVNode *>(made));
        ASSERT_NE(editor, nullptr);
        current = this;
        engine->RegisterGlobalFunction("Mesh@ boundMesh()", asFUNCTION(boundMesh), asCALL_CDECL);
        engine->RegisterGlobalFunction("Mesh@ otherMesh()", asFUNCTION(otherMesh), asCALL_CDECL);
        engine->RegisterGlobalFunction("void dropNode()", asFUNCTION(dropNode), asCALL_CDECL);
    }

    void TearDown() override
    {
        current = nullptr;
        ScriptEngineFixture::TearDown();
    }

    // The distance from (x, y, 10) straight down to the node's surface through its hit test; -1
    // for a miss.
    float depthBelow(float x, float y) const
    {
        LTTracer::HitRecord record;
        const VAZevir::Ray down(VAZevir::Point(x, y, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
        return editor->hit(down, record, -1) ? record.distance : -1.0f;
    }

    static NGMesh *boundMesh() { return new NGMesh(current->editor); }
    static NGMesh *otherMesh()
    {
        auto *mesh = new NGMesh;
        mesh->setMesh(current->other);
        return mesh;
    }
    static void dropNode()
    {
        current->root.removeNode(current->editor);
        current->editor = nullptr;
    }

    static BoundMesh *current;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    NodeMeshEditor *editor = nullptr;
    MeshPtr other;
};

BoundMesh *BoundMesh::current = nullptr;

} // namespace

TEST_F(BoundMesh, EditsReachTheNodesMeshAndTheNodeRefreshes)
{
    editor->setMesh(makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 1, 1)));
    Held<NGMesh> mesh(new NGMesh(editor));
    EXPECT_EQ(mesh->node(), editor);
    EXPECT_EQ(mesh->mesh().ptr(), editor->mesh().ptr());
    EXPECT_NEAR(depthBelow(0.5f, 0.5f), 9.0f, 1e-4f);

    // move and rotate refresh the node's hit test: the top is at z = 3, then the box stands
    // over x in [-1, 0] (90 about z turns (x, y) into (-y, x)).
    mesh->move(0, 0, 2);
    EXPECT_NEAR(depthBelow(0.5f, 0.5f), 7.0f, 1e-4f);
    mesh->rotate(0, 0, 90, 0, 0, 0);
    EXPECT_EQ(depthBelow(0.5f, 0.5f), -1.0f);
    EXPECT_NEAR(depthBelow(-0.5f, 0.5f), 7.0f, 1e-4f);

    // An element edit shows after update.
    NGVector3 far(-0.5f, 0.5f, 1.0f);
    Held<NGVertexHandle> added(mesh->addVertex(&far));
    EXPECT_EQ(editor->mesh()->vertexCount(), 9);
    mesh->update();
    EXPECT_NEAR(editor->mesh()->faceNormal(1)[2], 1.0f, 1e-5f);

    // setMesh hands the node the new mesh as well.
    MeshPtr replacement = makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 1, 5));
    mesh->setMesh(replacement);
    EXPECT_EQ(editor->mesh().ptr(), replacement.ptr());
    EXPECT_NEAR(depthBelow(0.5f, 0.5f), 5.0f, 1e-4f);
}

TEST_F(BoundMesh, ClearEmptiesTheNodeAndDropsItsSubdivision)
{
    editor->setMesh(makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 1, 1)));
    editor->baseMesh = makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(2, 2, 2));
    editor->subdivIterations = 2;
    const MeshPtr held = editor->mesh();

    Held<NGMesh> mesh(new NGMesh(editor));
    mesh->clear();
    EXPECT_EQ(editor->mesh().ptr(), held.ptr());
    EXPECT_EQ(editor->mesh()->vertexCount(), 0);
    EXPECT_EQ(editor->mesh()->faceCount(), 0);
    EXPECT_FALSE(bool(editor->base_mesh()));
    EXPECT_EQ(editor->subdivIterations, 0);
    EXPECT_EQ(depthBelow(0.5f, 0.5f), -1.0f);
}

TEST_F(BoundMesh, SubtractionCutsANotchIntoTheNodesMesh)
{
    // The box [0, 4]^3 less a 2 x 2 x 2 box that pokes 1 deep into its top: 64 - 4 = 60.
    const MeshPtr before = makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(4, 4, 4));
    editor->setMesh(before);
    Held<NGMesh> mesh(new NGMesh(editor));
    Held<NGMesh> cutter(new NGMesh);
    cutter->setMesh(makeQuadBox(Facetry::Vec3(1, 1, 3), Facetry::Vec3(3, 3, 5)));
    EventCounter events;
    events.subscribe(editor);

    cutter->addRef();
    mesh->subtract(cutter.get(), true, 0.000001f);
    EXPECT_EQ(cutter->refCount(), 1);

    const Facetry::Mesh &result = *editor->mesh();
    EXPECT_EQ(editor->mesh().ptr(), mesh->mesh().ptr());
    EXPECT_NE(editor->mesh().ptr(), before.ptr());
    EXPECT_GT(result.faceCount(), 12);
    EXPECT_TRUE(MeshTest::allTriangles(result));
    EXPECT_NEAR(MeshTest::enclosedVolume(result), 60.0, 1e-3);
    Facetry::Vec3 lo, hi;
    result.computeAABoundingBox(lo, hi);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], 0.0f, 1e-4f) << axis;
        EXPECT_NEAR(hi[axis], 4.0f, 1e-4f) << axis;
    }
    // The node was refreshed: straight down into the notch meets its floor at z = 3, beside it
    // the top at z = 4.
    EXPECT_NEAR(depthBelow(2.0f, 2.0f), 7.0f, 1e-4f);
    EXPECT_NEAR(depthBelow(0.5f, 0.5f), 6.0f, 1e-4f);
    // The second operand was triangulated in place.
    EXPECT_EQ(cutter->faceCount(), 12u);
    EXPECT_TRUE(MeshTest::allTriangles(*cutter->mesh()));
    // No change notification goes out.
    for (int event = 0; event < 16; ++event)
        EXPECT_EQ(events.counts[event], 0) << event;
    events.unsubscribe(editor);
}

// A cutter with a corner at infinity: the boolean gives no result. The node keeps its mesh
// (triangulated, as the command leaves its operands), and a script learns of the failure and why.
TEST_F(BoundMesh, AFailedSubtractionKeepsTheMeshAndStopsTheScript)
{
    const MeshPtr box = makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(4, 4, 4));
    editor->setMesh(box);
    other = makeQuadBox(Facetry::Vec3(2, 1, 0), Facetry::Vec3(6, 3, 4));
    other->setVertex(Facetry::VertexHandle(5),
        Facetry::Vec3(std::numeric_limits<float>::infinity(), 1, 1));

    EXPECT_EQ(run(R"(
        void main()
        {
            Mesh@ mesh = boundMesh();
            mesh.subtract( otherMesh() );
            check( false, "went on after the failed subtraction" );
        }
    )"),
        asEXECUTION_EXCEPTION)
        << messages().join("\n").toStdString();
    EXPECT_EQ(exception(),
        QStringLiteral(
            "Mesh subtraction failed: the second mesh has a vertex position that is not finite"));
    EXPECT_TRUE(failures().isEmpty());
    EXPECT_EQ(editor->mesh().ptr(), box.ptr());
    EXPECT_EQ(box->faceCount(), 12);
    EXPECT_TRUE(MeshTest::allTriangles(*box));
    EXPECT_NEAR(MeshTest::enclosedVolume(*box), 64.0, 1e-4);
    EXPECT_NEAR(depthBelow(1.0f, 1.0f), 6.0f, 1e-4f);

    // Outside a script nothing is raised, and the mesh is kept all the same.
    Held<NGMesh> mesh(new NGMesh(editor));
    Held<NGMesh> cutter(otherMesh());
    mesh->subtract(cutter.handle(), true, 0.000001f);
    EXPECT_EQ(editor->mesh().ptr(), box.ptr());
    EXPECT_EQ(mesh->mesh().ptr(), box.ptr());
    EXPECT_NEAR(MeshTest::enclosedVolume(*box), 64.0, 1e-4);
}

TEST_F(BoundMesh, AWrapperThatOutlivesItsNodeEditsItsOwnMesh)
{
    editor->setMesh(makeQuadBox(Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 1, 1)));
    // A box that pokes into the top of the unit box once it stands over [-1, 0] x [1, 2].
    other = makeQuadBox(Facetry::Vec3(-0.75f, 1.25f, 0.5f), Facetry::Vec3(-0.25f, 1.75f, 1.5f));
    EXPECT_EQ(run(R"(
        void main()
        {
            Mesh@ mesh = boundMesh();
            check( mesh.vertexCount() == 8, "the node's mesh" );
            dropNode();
            mesh.move( 1, 0, 0 );
            mesh.rotate( 0, 0, 90 );
            mesh.update();
            Vector3@ p = mesh.vertex( 0 );
            check( abs( p.x() ) < 1e-5 && abs( p.y() - 1 ) < 1e-5, "moved, then turned" );
            mesh.subtract( otherMesh() );
            check( mesh.faceCount() > 12, "a notch" );
            mesh.clear();
            check( mesh.vertexCount() == 0, "cleared" );
            mesh.addVertex( Vector3( 1, 2, 3 ) );
            check( mesh.vertexCount() == 1, "a vertex of its own" );
        }
    )"),
        asEXECUTION_FINISHED)
        << messages().join("\n").toStdString() << exception().toStdString();
    EXPECT_TRUE(failures().isEmpty()) << failures().join("\n").toStdString();
    EXPECT_EQ(editor, nullptr);
}
