// The mesh family as scripts see it: the registered types with their members in order, and small
// scripts that build meshes from vectors, resolve the overloads by argument type, transform
// vectors, pass null handles and collect garbage.

#include "scriptenginefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <angelscript.h>

using namespace AngelScript;

namespace {

// Gives the script tests one entry point that demands two things of a run: the script gets to its
// end, and no check fails on the way. Both are EXPECTs, so one broken script shows its execution
// state and its failed checks together.
class MeshScripts : public ScriptEngineFixture
{
protected:
    // Runs the script to its end and reports every failed check.
    void expectRuns(const std::string &source)
    {
        // An exception ends a script without any check having failed, so the failure list alone
        // would miss it. The engine messages and the exception text are printed only when the
        // state differs.
        EXPECT_EQ(run(source), asEXECUTION_FINISHED)
            << messages().join("\n").toStdString() << exception().toStdString();
        // The execution state says nothing about failed checks; they are collected apart from it
        // and need their own test.
        EXPECT_TRUE(failures().isEmpty()) << failures().join("\n").toStdString();
    }
};

} // namespace

// Pins the script interface by position. A method added, removed or moved in the registration
// needs the same change in the table below, with an overloaded name listed once per overload, such
// as "addFace" three times.
TEST_F(MeshScripts, TypesAreRegisteredWithTheirMembersInOrder)
{
    // No script has run yet in this test, so a message here comes from setting up the engine and
    // its types.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    struct Case
    {
        const char *type;
        // The ways a script can construct the type. The 3 of "Vector3" match the forms the scripts
        // below use: no arguments, three numbers, and another vector to copy.
        int factories;
        std::vector<std::string> methods;
    };
    const Case cases[] = {
        {"TransMatrix", 2, {}},
        {"Vector3", 3,
            {"x", "y", "z", "setX", "setY", "setZ", "set", "index", "transform", "transformed",
                "normalize", "normalized", "length", "tangents"}},
        {"VertexHandle", 1, {"index"}},
        {"EdgeHandle", 1, {"index"}},
        {"FaceHandle", 1, {"index"}},
        {"VertexHandleList", 1, {"at", "count", "append"}},
        {"Mesh", 1,
            {"addVertex", "addFace", "addFace", "addFace", "face", "face", "faceCount",
                "deleteFace", "faceNormal", "faceNormal", "setFaceNormal", "edge", "edge",
                "edgeCount", "deleteEdge", "vertex", "vertex", "vertexNormal", "vertexNormal",
                "vertexCount", "setVertex", "setVertexNormal", "deleteVertex", "collectGarbage",
                "deleteIsolatedVertices", "clear", "materialsCount", "materialId", "setMaterialId",
                "removeMaterial", "texturesCount", "textureId", "setTextureId", "removeTexture",
                "vertexUV", "setVertexUV", "update", "updateNormals", "subtract", "rotate",
                "move"}},
    };
    for (const Case &c : cases) {
        asITypeInfo *type = engine->GetTypeInfoByName(c.type);
        // The lookup gives null for an unknown name, and the lines below dereference the result,
        // so the test has to stop here.
        ASSERT_NE(type, nullptr) << c.type;
        // Of these three bits only asOBJ_REF may be set: the type is handled by reference, is no
        // value type, and takes no part in the engine's garbage collection. Other flag bits are
        // masked out and may vary.
        EXPECT_EQ(type->GetFlags() & (asOBJ_REF | asOBJ_VALUE | asOBJ_GC), asDWORD(asOBJ_REF))
            << c.type;
        // Objects of a reference type come from its factories, so the engine needs no size to
        // allocate them.
        EXPECT_EQ(type->GetSize(), 0) << c.type;
        EXPECT_EQ(int(type->GetFactoryCount()), c.factories) << c.type;
        // Has to be fatal: the loop uses one index for both lists, and GetMethodByIndex returns
        // null past the last method.
        ASSERT_EQ(int(type->GetMethodCount()), int(c.methods.size())) << c.type;
        for (int i = 0; i < int(c.methods.size()); ++i)
            EXPECT_EQ(type->GetMethodByIndex(i)->GetName(), c.methods[i]) << c.type << " " << i;
    }

    // The read-only members of "Vector3".
    asITypeInfo *vector = engine->GetTypeInfoByName("Vector3");
    // Read-only methods can be called on a const vector. "transformed" and "normalized" belong
    // here because they write to an argument and leave the vector alone. Lookup by name works
    // since no name of "Vector3" is overloaded; for an overloaded one GetMethodByName returns
    // null.
    for (const char *name :
        {"x", "y", "z", "index", "transformed", "normalized", "length", "tangents"})
        EXPECT_TRUE(vector->GetMethodByName(name)->IsReadOnly()) << name;
    for (const char *name : {"setX", "set", "transform", "normalize"})
        EXPECT_FALSE(vector->GetMethodByName(name)->IsReadOnly()) << name;
}

TEST_F(MeshScripts, AScriptBuildsAMeshAndResolvesTheOverloadsByArgumentType)
{
    // Vertices are numbered in order of adding: a to e are 0 to 4, the one at (-1, 0, 0) is 5. The
    // quad has 4 edges; the triangle shares b-c and the third face shares a-d, each adding 2,
    // which makes 8. Shared edges run in opposite directions in their two faces, so all normals
    // point to +z. update comes before the normals are set by hand, so those stay as set. Material
    // id 4 gives a count of 5, the highest id plus one. The half turn takes (1, 0) to (-1, 0).
    expectRuns(R"AS(
        void main()
        {
            Mesh mesh;
            VertexHandle@ a = mesh.addVertex( Vector3( 0, 0, 0 ) );
            VertexHandle@ b = mesh.addVertex( Vector3( 1, 0, 0 ) );
            VertexHandle@ c = mesh.addVertex( Vector3( 1, 1, 0 ) );
            VertexHandle@ d = mesh.addVertex( Vector3( 0, 1, 0 ) );
            VertexHandle@ e = mesh.addVertex( Vector3( 2, 1, 0 ) );
            FaceHandle@ quad = mesh.addFace( a, b, c, d );
            FaceHandle@ triangle = mesh.addFace( b, e, c );
            VertexHandleList corners;
            corners.append( a );
            corners.append( d );
            corners.append( mesh.addVertex( Vector3( -1, 0, 0 ) ) );
            FaceHandle@ third = mesh.addFace( corners );
            check( quad.index() == 0 && triangle.index() == 1 && third.index() == 2, "faces" );
            check( mesh.faceCount() == 3 && mesh.vertexCount() == 6, "counts" );
            check( mesh.edgeCount() == 8, "edges" );

            // An int picks the index member, a handle the handle member.
            check( mesh.face( 0 ).count() == 4, "face( int )" );
            check( mesh.face( FaceHandle( 1 ) ).count() == 3, "face( FaceHandle& )" );
            check( mesh.face( triangle ).count() == 3, "face( triangle )" );
            check( mesh.vertex( 1 ).x() == 1, "vertex( int )" );
            check( mesh.vertex( e ).x() == 2, "vertex( VertexHandle@ )" );
            VertexHandleList@ ends = mesh.edge( 0 );
            VertexHandleList@ same = mesh.edge( EdgeHandle( 0 ) );
            check( ends.count() == 2 && same.count() == 2, "edge" );
            check( ends.at( 0 ).index() == same.at( 0 ).index(), "edge ends" );
            check( ends.at( 1 ).index() == same.at( 1 ).index(), "edge ends" );
            check( ends.at( 2 ) is null, "past the end" );

            mesh.update();
            mesh.setFaceNormal( FaceHandle( 1 ), Vector3( 1, 0, 0 ) );
            mesh.setVertexNormal( e, Vector3( 0, 1, 0 ) );
            check( mesh.faceNormal( 0 ).z() > 0.99, "faceNormal( int )" );
            check( mesh.faceNormal( triangle ).x() == 1, "faceNormal( FaceHandle@ )" );
            check( mesh.vertexNormal( 0 ).z() > 0.99, "vertexNormal( int )" );
            check( mesh.vertexNormal( e ).y() == 1, "vertexNormal( VertexHandle@ )" );
            check( mesh.faceNormal( 3 ) is null && mesh.vertex( -1 ) is null, "outside" );

            mesh.setVertex( e, Vector3( 3, 1, 0 ) );
            check( mesh.vertex( 4 ).x() == 3, "setVertex" );
            mesh.setVertexUV( 1, 1, 0.5, 0.25 );
            Vector3@ uv = mesh.vertexUV( 1, 1 );
            check( uv.x() == 0.5 && uv.y() == 0.25 && uv.z() == 0, "uv" );
            check( mesh.vertexUV( 0, 1 ) is null, "no corner" );
            mesh.setMaterialId( 2, 4 );
            mesh.setTextureId( 2, 1 );
            check( mesh.materialsCount() == 5 && mesh.materialId( 2 ) == 4, "material" );
            check( mesh.texturesCount() == 2 && mesh.textureId( 2 ) == 1, "texture" );
            check( mesh.textureId( 0 ) == -1 && mesh.textureId( 9 ) == -1, "no texture" );

            mesh.move( 0, 0, 1 );
            mesh.rotate( 0, 0, 180, 0, 0, 1 );
            Vector3@ p = mesh.vertex( 1 );
            check( abs( p.x() + 1 ) < 1e-5 && abs( p.y() ) < 1e-5 && p.z() == 1, "turned" );
            mesh.updateNormals( false );
            mesh.updateNormals( updateVertex: false );
        }
    )AS");
}

TEST_F(MeshScripts, VectorsAndMatricesInAScript)
{
    // The vector (3, 4, 0) has length 5, so its unit x is 3 / 5 = 0.6. A zero vector stays zero
    // when normalized, with no division by its length. The tangents of +z are perpendicular to it,
    // and their cross product gives +z back. The matrix scales by 2 about (1, 1, 1): x = 2 maps to
    // 1 + 2 * (2 - 1) = 3, while y = 1 stays. transformed is checked first, because transform
    // overwrites p.
    expectRuns(R"AS(
        void main()
        {
            Vector3 v( 3, 4, 0 );
            check( v.length() == 5, "length" );
            Vector3 unit;
            v.normalized( unit );
            check( abs( unit.x() - 0.6 ) < 1e-6 && v.x() == 3, "normalized" );
            Vector3 copy( v );
            copy.setX( 1 );
            check( v.x() == 3 && copy.index( 0 ) == 1 && copy.index( 5 ) == 0, "copy" );
            Vector3 zero;
            zero.normalize();
            check( zero.x() == 0 && zero.y() == 0 && zero.z() == 0, "zero" );

            Vector3 up( 0, 0, 1 );
            Vector3 t1, t2;
            up.tangents( t1, t2 );
            check( t1.x() == -1 && t1.y() == 0 && t1.z() == 0, "tangent 1" );
            check( t2.x() == 0 && t2.y() == -1 && t2.z() == 0, "tangent 2" );

            TransMatrix scale( 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 1 );
            Vector3 p( 2, 1, 1 );
            Vector3 mapped;
            p.transformed( scale, mapped );
            check( abs( mapped.x() - 3 ) < 1e-6 && mapped.y() == 1 && p.x() == 2, "scaled" );
            p.transform( scale );
            check( abs( p.x() - 3 ) < 1e-6, "in place" );
            TransMatrix identity;
            Vector3 q( 5, -3, 0.5 );
            q.transform( identity );
            check( q.x() == 5 && q.y() == -3 && q.z() == 0.5, "identity" );
        }
    )AS");
}

TEST_F(MeshScripts, NullHandlesAndGarbageCollection)
{
    // The grid is 3 by 2: i = 4 gives (1, 1), and the two quads share edge 1-4. Index -1 reads as
    // 4294967295 because index() is unsigned. Deleting only marks elements, so faceCount stays 2
    // until collectGarbage; then 4 vertices remain, as the two used by face 0 alone went with it.
    // Collecting renumbers the rest, so EdgeHandle( 0 ) is an edge of the surviving face; deleting
    // it takes that face along and leaves its 4 vertices isolated for the next call.
    expectRuns(R"AS(
        void main()
        {
            Mesh@ mesh = Mesh();
            array<VertexHandle@> v;
            for ( int i = 0; i < 6; ++i )
                v.insertLast( mesh.addVertex( Vector3( i % 3, i / 3, 0 ) ) );
            mesh.addFace( v[0], v[1], v[4], v[3] );
            mesh.addFace( v[1], v[2], v[5], v[4] );
            check( VertexHandle( -1 ).index() == 4294967295, "invalid index" );

            // Null handles change nothing and answer null.
            mesh.deleteFace( null );
            mesh.deleteVertex( null, true );
            mesh.setVertex( null, Vector3( 9, 9, 9 ) );
            mesh.setVertex( v[0], null );
            check( mesh.vertex( null ) is null && mesh.faceNormal( null ) is null, "null" );
            check( mesh.vertex( 0 ).x() == 0, "unchanged" );
            check( mesh.faceCount() == 2, "faces kept" );

            mesh.deleteFace( FaceHandle( 0 ), true );
            check( mesh.faceCount() == 2, "counted until collected" );
            // Normals and transforms over a mesh that holds deleted elements.
            mesh.update();
            mesh.rotate( 0, 0, 90 );
            mesh.move( 0, 0, 1 );
            mesh.collectGarbage();
            check( mesh.faceCount() == 1 && mesh.vertexCount() == 4, "collected" );
            mesh.deleteEdge( EdgeHandle( 0 ) );
            mesh.deleteIsolatedVertices();
            mesh.collectGarbage();
            check( mesh.faceCount() == 0 && mesh.vertexCount() == 0, "nothing left" );
            mesh.clear();
            check( mesh.edgeCount() == 0, "cleared" );
        }
    )AS");
}
