#pragma once

// Shared by the tests of copy, cut, paste, join and detach: a small scene of editable objects
// (mesh editor -> material dispatcher -> transform, placed by the transform's "position"), their
// material and texture networks, a host that keeps the copy buffers it is handed, a texture node
// with "rgb" and "alpha" outputs under the wood texture's type, and a mesh holding deletions that
// were never collected.

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_mesheditor.h"

#include "FacetryMeshImpl.h"

#include "materialdispatcher.h"

#include "lton_nodetypes.h"
#include "lton_ovnode.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_params_base.h"

#include <QUuid>

namespace CopyPasteTest {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

inline const QUuid &textureType()
{
    static const QUuid type(QStringLiteral("{d9e69129-36a7-497d-9044-a0ca17d58eca}"));
    return type;
}

// A texture node: outputs "rgb" (colour) and "alpha" (scalar), no parameters of its own.
class TestTexture : public LTOVNodes::OVNode
{
public:
    static LTNodes::Node *create(int uid) { return new TestTexture(uid); }
    explicit TestTexture(int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , LTOVNodes::OVNode(uid, QString(), nullptr)
        , container(this, QStringLiteral("material.texture.wood"), QString())
    {
        addTerminal(QStringLiteral("rgb"), 0, LTOVNodes::TerminalColor, VAZevir::HelpItem());
        addTerminal(QStringLiteral("alpha"), 0, LTOVNodes::TerminalScalar, VAZevir::HelpItem());
    }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(textureType());
    }

    LTNodes::NodeParameterContainer container;
};

inline void registerTypes()
{
    static const bool registered = [] {
        MeshToolTest::registerTypes();
        LTOVNodes::BuiltinNodeTypes::registerNodeType(textureType(), &TestTexture::create, nullptr);
        return true;
    }();
    Q_UNUSED(registered)
}

// The tool host, keeping the buffers of setCopyBuffers (and deleting the ones it replaces); it
// announces removed graphs in order.
class Host : public MeshToolTest::FakeHost
{
public:
    ~Host() override
    {
        stack.clear();
        qDeleteAll(buffers);
    }
    void setCopyBuffers(const QList<QBuffer *> &list) override
    {
        for (QBuffer *old : buffers) {
            if (!list.contains(old))
                delete old;
        }
        buffers = list;
    }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override { removed.append(graph); }

    QList<LTNodes::NodeGraph *> removed;
};

struct Object
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTTracer::NodeMaterialDispatcher *dispatcher = nullptr;
    LTOVNodes::OVNode *transform = nullptr;

    MeshPtr mesh() const { return editor->mesh(); }
    LTNodes::Node *on(const QString &terminal) const
    {
        LTNodes::Terminal *t = dispatcher->getTerminal(terminal);
        return t ? t->connectedToHost(0) : nullptr;
    }
};

// A root with editable objects.
class Scene
{
public:
    Scene()
        : root(nullptr, nullptr)
    {
        registerTypes();
    }

    Object add(
        const QString &name, const MeshPtr &mesh, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        Object object;
        object.graph = root.addSubGraph(-1);
        object.graph->setName(name);
        object.editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            object.graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        object.editor->setMesh(mesh);
        object.dispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
            object.graph->addNode(QStringLiteral("matdispatcher"), -1));
        object.transform = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_EQ(object.editor->getTerminal(QStringLiteral("out"))
                      ->connect(object.dispatcher->getTerminal(QStringLiteral("geom"))),
            0);
        EXPECT_EQ(object.dispatcher->getTerminal(QStringLiteral("out"))
                      ->connect(object.transform->getTerminal(QStringLiteral("in"))),
            0);
        const float position[3] = {x, y, z};
        object.transform->paramContainer()->setFloatGroupParam(
            QStringLiteral("position"), position);
        root.updateTransPaths();
        return object;
    }

    // A material on the object's "mat<number>", in a sub-graph of its own or among the object's
    // nodes.
    LTNodes::Node *addMaterial(
        const Object &object, int number, bool ownGraph, const QString &name = QString())
    {
        LTNodes::NodeGraph *holder = ownGraph ? object.graph->addSubGraph(-1) : object.graph;
        if (ownGraph)
            holder->setName(name.isEmpty() ? QStringLiteral("Material %1").arg(number) : name);
        LTNodes::Node *material = holder->addNode(QStringLiteral("material.material"), -1);
        EXPECT_NE(material, nullptr);
        if (!material)
            return nullptr;
        EXPECT_EQ(
            material->getTerminal(QStringLiteral("out"))
                ->connect(object.dispatcher->getTerminal(QStringLiteral("mat%1").arg(number))),
            0);
        return material;
    }

    // A texture among the object's nodes on "tex<number>", its alpha on "alpha<number>" too when
    // asked.
    LTNodes::Node *addTexture(const Object &object, int number, bool alpha)
    {
        auto *texture = new TestTexture;
        object.graph->addNode(texture, -1);
        EXPECT_EQ(
            texture->getTerminal(QStringLiteral("rgb"))
                ->connect(object.dispatcher->getTerminal(QStringLiteral("tex%1").arg(number))),
            0);
        if (alpha) {
            EXPECT_EQ(texture->getTerminal(QStringLiteral("alpha"))
                          ->connect(object.dispatcher->getTerminal(
                              QStringLiteral("alpha%1").arg(number))),
                0);
        }
        return texture;
    }

    QList<LTOVNodes::OVNodeGraph *> graphs(std::initializer_list<Object> objects) const
    {
        QList<LTOVNodes::OVNodeGraph *> list;
        for (const Object &object : objects)
            list.append(object.graph);
        return list;
    }

    static LTTracer::Selection &selection(LTOVNodes::NodeMeshEditor *editor)
    {
        return MeshToolTest::sharedOf(editor)->selection;
    }
    // Selects faces in face mode, with their corners.
    static void selectFaces(LTOVNodes::NodeMeshEditor *editor, const QList<int> &faces)
    {
        LTTracer::Selection &s = selection(editor);
        s.clear();
        s.mode = 3;
        s.faces = faces;
        s.vertices.clear();
        for (int f : faces) {
            const Facetry::FaceT<Facetry::VertexHandle> face = editor->mesh()->face(f);
            for (int k = 0; k < face.vertexCount(); ++k) {
                if (!s.vertices.contains(face.v(k).idx()))
                    s.vertices.append(face.v(k).idx());
            }
        }
    }

    LTOVNodes::OVNodeGraph root;
    Host host;
};

// The world position of vertex v of the object's mesh.
inline VAZevir::Point worldPoint(const Object &object, int v)
{
    VAZevir::Point point = object.mesh()->vertex(v);
    const LTOVNodes::TransPathRefList &refs = object.editor->transPathRefs();
    if (!refs.isEmpty() && refs.first().ownTransform)
        refs.first().ownTransform->toWorld(point);
    return point;
}

// A 3 x 3 sheet (face f material f % 2) with deletions that were never collected: face 0 with its
// corner vertex 0 (no other face uses it), the middle face 4 alone, and the border edge 14-15 with
// face 8, whose corner vertex 15 stays without a face. Left: 15 vertices (one of them isolated)
// and the 6 faces 1, 2, 3, 5, 6 and 7.
inline MeshPtr sheetWithDeletions()
{
    MeshPtr mesh = MeshEditorTest::makeSheet(3);
    for (int f = 0; f < 9; ++f)
        mesh->setMaterialId(f, f % 2);
    mesh->deleteFace(Facetry::FaceHandle(0), true);
    mesh->deleteFace(Facetry::FaceHandle(4), false);
    const int edge = MeshEditorTest::edgeBetween(*mesh, 14, 15);
    EXPECT_GE(edge, 0);
    mesh->deleteEdge(Facetry::EdgeHandle(edge), false);
    EXPECT_TRUE(mesh->vertexStatus(0).deleted());
    EXPECT_FALSE(mesh->vertexStatus(15).deleted());
    EXPECT_TRUE(mesh->faceStatus(8).deleted());
    return mesh;
}

// Whether any vertex, edge or face is marked deleted.
inline bool hasDeleted(const Facetry::Mesh &mesh)
{
    return Facetry::hasDeletedElements(mesh.getMeshData().data());
}

// Issues every vertex, edge and face id, so that a copy taken next carries the same ids.
inline void issueIds(const Facetry::Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v)
        mesh.vertexDynHandle(Facetry::VertexHandle(v));
    for (int e = 0; e < mesh.edgeCount(); ++e)
        mesh.edgeDynHandle(Facetry::EdgeHandle(e));
    for (int f = 0; f < mesh.faceCount(); ++f)
        mesh.faceDynHandle(Facetry::FaceHandle(f));
}

inline bool sameStatus(const Facetry::StatusInfo &a, const Facetry::StatusInfo &b)
{
    for (Facetry::StatusInfo::Flag flag = 1; flag < Facetry::StatusInfo::LastFlag; ++flag) {
        if (a.check(flag) != b.check(flag))
            return false;
    }
    return true;
}

// Every element of actual as in expected, slot by slot: counts, status flags, positions, edge
// ends, face corners, ids, material and texture ids, and the mesh-wide counts.
inline void expectSameMesh(const Facetry::Mesh &expected, const Facetry::Mesh &actual)
{
    ASSERT_EQ(actual.vertexCount(), expected.vertexCount());
    ASSERT_EQ(actual.edgeCount(), expected.edgeCount());
    ASSERT_EQ(actual.faceCount(), expected.faceCount());
    EXPECT_EQ(actual.materialsNum(), expected.materialsNum());
    EXPECT_EQ(actual.texturesNum(), expected.texturesNum());
    for (int v = 0; v < expected.vertexCount(); ++v) {
        const Facetry::VertexHandle vertex(v);
        EXPECT_TRUE(sameStatus(actual.vertexStatus(v), expected.vertexStatus(v))) << "vertex " << v;
        EXPECT_TRUE(actual.vertex(v) == expected.vertex(v)) << "vertex " << v;
        EXPECT_EQ(actual.vertexDynHandle(vertex), expected.vertexDynHandle(vertex))
            << "vertex " << v;
    }
    for (int e = 0; e < expected.edgeCount(); ++e) {
        EXPECT_TRUE(sameStatus(actual.edgeStatus(e), expected.edgeStatus(e))) << "edge " << e;
        if (expected.edgeStatus(e).deleted())
            continue;
        EXPECT_EQ(actual.edge(e).v1(), expected.edge(e).v1()) << "edge " << e;
        EXPECT_EQ(actual.edge(e).v2(), expected.edge(e).v2()) << "edge " << e;
    }
    for (int f = 0; f < expected.faceCount(); ++f) {
        const Facetry::FaceHandle face(f);
        EXPECT_TRUE(sameStatus(actual.faceStatus(f), expected.faceStatus(f))) << "face " << f;
        if (expected.faceStatus(f).deleted())
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> a = actual.face(f);
        const Facetry::FaceT<Facetry::VertexHandle> b = expected.face(f);
        ASSERT_EQ(a.vertexCount(), b.vertexCount()) << "face " << f;
        for (int k = 0; k < b.vertexCount(); ++k)
            EXPECT_EQ(a.v(k), b.v(k)) << "face " << f << " corner " << k;
        EXPECT_EQ(actual.faceDynHandle(face), expected.faceDynHandle(face)) << "face " << f;
        EXPECT_EQ(actual.materialId(f), expected.materialId(f)) << "face " << f;
        EXPECT_EQ(actual.textureId(f), expected.textureId(f)) << "face " << f;
    }
}

} // namespace CopyPasteTest
