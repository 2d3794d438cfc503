/*
 * Checks a drawer that turns the mesh of a geometric node into GL buffers and then into pixels. A
 * shape hands its mesh to a node, drawers are set up on that node, and drawers of one node meet in
 * one shared data object that holds the selection, the dirty and frozen flags, the mesh drawer and
 * two draw objects. Events of the node or its material provider set dirty, and the next draw
 * rebuilds the buffers unless they are frozen. The first tests exercise flags, colour slots and
 * subscriptions without a GL context; the later ones run in a GL fixture and read back buffers and
 * pixels. In that fixture drawers are destroyed before nodes, and nodes before the context goes
 * away.
 */
#include "basegeometricdrawer.h"

#include "lton_baseshape.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_sceneviewpalette.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltn_nodepublisher.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include "FacetryBufferObject.h"
#include "FacetryMesh.h"
#include "FacetryMeshDrawObject.h"
#include "FacetryMeshDrawer.h"
#include "FacetryVBOPack.h"

#include "gltestsupport.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::IDrawer;
using LTTracer::BaseGeometricDrawer;
using Shared = LTTracer::BaseGeometricDrawer::BaseGeometricShared;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using DrawObjectPtr = Facetry::SharedPointer<Facetry::MeshDrawObject>;

namespace {

// ---------------------------------------------------------------------------------------------
// Doubles

// A shape over a fixed mesh; previewMesh is a second mesh when one is given.
class MeshShape : public LTTracer::BaseShape
{
public:
    explicit MeshShape(MeshPtr mesh, MeshPtr preview = MeshPtr())
        : ownMesh(mesh)
        , preview(preview)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    // Ray queries report no hit and calcBox leaves a reset box, so the two mesh getters are the
    // part of this shape that carries data.
    int hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const override { return 0; }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.reset();
    }
    MeshPtr mesh() const override { return ownMesh; }
    // With no preview given the handle is null and both getters return the same mesh, so a test
    // that passes one mesh need not care which getter the drawer uses.
    MeshPtr previewMesh() const override { return preview ? preview : ownMesh; }

    MeshPtr ownMesh;
    MeshPtr preview;
};

inline const LTOVNodes::OVNodeDescriptor &geometricNodeType()
{
    // A function-local static is built on the first call and keeps one address afterwards, which
    // descriptor() needs because it hands out a pointer.
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.geometricdrawn"),
        QUuid(QStringLiteral("{6d6d6d6d-1111-2222-3333-444444444444}")),
        QStringLiteral("Drawn Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const LTOVNodes::OVNodeDescriptor &providerNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.provider"),
        QUuid(QStringLiteral("{7e7e7e7e-1111-2222-3333-444444444444}")),
        QStringLiteral("Provider Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A geometric node carrying a shape (not owned) and, on request, the two smoothing parameters.
class DrawnNode : public LTTracer::BaseGeometricPrimitive
{
public:
    // NodePublisher and Node are initialised here although they are not direct bases. The language
    // allows that for virtual bases, and the most derived class has to construct them itself.
    explicit DrawnNode(LTTracer::BaseShape *shape = nullptr)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("drawn"), nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("test.geometricdrawn"), 0)
        , ownShape(shape)
    { }

    // Adds "smoothShading" (a check box) and "edgeSmoothingAngle" (one float in 0..180).
    void addSmoothingParameters(int smooth, float angle)
    {
        // Both parameters are bound to the addresses of smoothValue and angleValue, so those
        // members must live as long as the parameter container refers to them. The calls belong
        // before the first draw, because the smoothing is decided when the buffers are built.
        VAZevir::IParameterContainer *params = paramContainer();
        VAZevir::ParameterList list(QStringLiteral("General Settings"), true);
        list.parameters.append(new VAZevir::CheckParameter(
            QStringLiteral("smoothShading"), QStringLiteral("Smooth"), params, &smoothValue,
            smooth, 1));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(
            QStringLiteral("edgeSmoothingAngle"), QStringLiteral("Angle"), params, &angleValue, 1,
            0.0f, 180.0f, angle, false, 1));
        params->paramLists().append(list);
    }

    LTTracer::BaseShape *shape() const override { return ownShape; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return &geometricNodeType();
    }
    // Lets a test raise an event by hand, without changing a real parameter to provoke it.
    void send(LTNodes::NodeSubscriber::Event event) { sendNotification(event); }

    LTTracer::BaseShape *ownShape;
    int smoothValue = 0;
    float angleValue = 0.0f;
};

// A scene node that provides materials: one average colour per material id. Counts how often it
// was asked for them.
class ProviderNode : public LTOVNodes::OVNode, public LTTracer::MaterialProvider
{
public:
    // As in DrawnNode, the virtual bases are constructed here. The container takes this node as
    // its first argument, so events and parameters belong to the same object.
    explicit ProviderNode(const QList<VAZevir::Color> &colors = {})
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("provider"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("provider"), nullptr)
        , container(this, QStringLiteral("test.provider"), QString())
        , colors(colors)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return &providerNodeType();
    }
    // A scene node is asked for its provider side through these conversions. Here the node is its
    // own provider, so both return the same object seen as the other base.
    operator LTTracer::MaterialProvider *() override { return this; }
    operator const LTTracer::MaterialProvider *() const override { return this; }

    int coordMode() const override { return 0; }
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override
    {
        // Counting here shows whether a rebuild asks once or repeatedly, and whether a provider
        // that should be ignored was asked at all.
        ++requests;
        return colors;
    }
    void getLocalProps2(LTTracer::LocalScatterProps &, LTTracer::HitRecord &, bool) const override
    { }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &) const override
    {
        return VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    VAZevir::Color getAverageEmission() const override
    {
        return VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void send(LTNodes::NodeSubscriber::Event event) { sendNotification(event); }

    LTNodes::NodeParameterContainer container;
    QList<VAZevir::Color> colors;
    // Mutable because getAvgMaterialColors is const and still has to count its calls.
    mutable int requests = 0;
};

// A material provider that is no node.
class PlainProvider : public LTTracer::MaterialProvider
{
public:
    int coordMode() const override { return 0; }
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override { return {}; }
    void getLocalProps2(LTTracer::LocalScatterProps &, LTTracer::HitRecord &, bool) const override
    { }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &) const override
    {
        return VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    VAZevir::Color getAverageEmission() const override
    {
        return VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
};

// A node that is a scene node but not geometric.
class PlainNode : public LTOVNodes::OVNode
{
public:
    // Offers neither a shape nor a material provider, so a drawer set up on it has to notice that
    // the node is not geometric.
    PlainNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("plain"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("plain"), nullptr)
        , container(this, QStringLiteral("test.plain"), QString())
    { }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return &providerNodeType();
    }
    LTNodes::NodeParameterContainer container;
};

// ---------------------------------------------------------------------------------------------
// Meshes

MeshPtr quadMesh(const std::array<Facetry::Vec3, 4> &corners)
{
    // The order of the corners decides the facing: counter-clockwise as seen from the side the
    // normal should point to. Normals are computed last, once the face exists.
    MeshPtr mesh = new Facetry::Mesh;
    std::vector<Facetry::VertexHandle> face;
    for (const Facetry::Vec3 &c : corners)
        face.push_back(mesh->addVertex(c));
    mesh->addFace(face);
    mesh->updateNormals(true, true);
    return mesh;
}

// The x or y of the centre of pixel i under the GL fixture's projection ([-1, 3] onto 96 pixels,
// 24 pixels per unit).
float px(int i)
{
    // The half pixel puts a coordinate on a pixel centre, so an edge at px(40) = 40.5 / 24 - 1 =
    // 0.6875 passes through the centres of column 40. Going back, (0.6875 + 1) * 24 = 40.5, the
    // centre of that column again.
    return (float(i) + 0.5f) / 24.0f - 1.0f;
}

// Two quads facing +z, both counter-clockwise: a front quad at z = 0.5 over pixels 20..60 in x
// and y, and a back quad at z = -0.5 over x 40..80, y 30..50, so that the back quad's left edge
// (column 40) lies behind the front quad and its right edge (column 80) beside it. Front face
// material 0, back face material 1.
MeshPtr frontAndBackQuads()
{
    MeshPtr mesh = new Facetry::Mesh;
    // Each array holds left, right, bottom, top, in this order; the vertex lines below index it as
    // r[0] to r[3].
    const float front[4] = {px(20), px(60), px(20), px(60)};
    const float back[4] = {px(40), px(80), px(30), px(50)};
    // make_pair stores a pointer to the first element, not a copy of the array. That works because
    // both arrays outlive the loop.
    for (const auto &q : {std::make_pair(front, 0.5f), std::make_pair(back, -0.5f)}) {
        const float *r = q.first;
        const float z = q.second;
        const Facetry::VertexHandle a = mesh->addVertex(Facetry::Vec3(r[0], r[2], z));
        const Facetry::VertexHandle b = mesh->addVertex(Facetry::Vec3(r[1], r[2], z));
        const Facetry::VertexHandle c = mesh->addVertex(Facetry::Vec3(r[1], r[3], z));
        const Facetry::VertexHandle d = mesh->addVertex(Facetry::Vec3(r[0], r[3], z));
        // The front quad is added first, so it becomes face 0 with the first four vertices. The
        // colour test relies on this order when it splits the eight buffer vertices into front and
        // back.
        mesh->addFace({a, b, c, d});
    }
    // Faces are numbered in the order they were added: 0 is the front quad, 1 the back quad.
    mesh->setMaterialId(0, 0);
    mesh->setMaterialId(1, 1);
    mesh->updateNormals(true, true);
    return mesh;
}

// Two unit quads sharing the edge x = 1, the second folded up by 20 degrees about it. Face 0 has
// the normal (0, 0, 1); face 1 runs from (1, y, 0) to (1 + cos 20, y, sin 20), so its normal is
// (cos 20, 0, sin 20) x ... = (-sin 20, 0, cos 20). The two normals enclose 20 degrees.
MeshPtr foldedStrip()
{
    // About 0.9397 and 0.3420, which put the outer edge of the second quad at x = 1.9397, z =
    // 0.3420. That edge keeps its unit distance from the fold.
    const float c20 = std::cos(20.0f * float(M_PI) / 180.0f);
    const float s20 = std::sin(20.0f * float(M_PI) / 180.0f);
    using H = Facetry::VertexHandle;
    MeshPtr mesh = new Facetry::Mesh;
    const H a0 = mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, 0.0f));
    const H b0 = mesh->addVertex(Facetry::Vec3(1.0f, 0.0f, 0.0f));
    const H c0 = mesh->addVertex(Facetry::Vec3(1.0f + c20, 0.0f, s20));
    const H a1 = mesh->addVertex(Facetry::Vec3(0.0f, 1.0f, 0.0f));
    const H b1 = mesh->addVertex(Facetry::Vec3(1.0f, 1.0f, 0.0f));
    const H c1 = mesh->addVertex(Facetry::Vec3(1.0f + c20, 1.0f, s20));
    // Both faces use the handles b0 and b1, so the mesh has six vertices for eight face corners.
    // Sharing the handles is what makes x = 1 a common edge; two separate pairs of vertices at the
    // same place would leave the faces unconnected and nothing to smooth.
    mesh->addFace({a0, b0, b1, a1});
    mesh->addFace({b0, c0, c1, b1});
    mesh->updateNormals(true, true);
    return mesh;
}

// The reference stores a pointer, so the path must outlive it. In return, flags changed in the
// path later are seen through a reference made earlier, which several tests use.
LTOVNodes::TransPathRef refTo(const LTOVNodes::TransformPath &path)
{
    LTOVNodes::TransPathRef ref;
    ref.path = &path;
    return ref;
}

const unsigned AllFlags = LTOVNodes::DefaultVisibilityFlags;
// Clears the unlocked bit and leaves the others, so a locked path differs from a default one in
// this bit alone.
const unsigned Locked = AllFlags & ~unsigned(LTOVNodes::VisibilityUnlocked);

} // namespace

// ---------------------------------------------------------------------------------------------
// State without OpenGL

TEST(BaseGeometricDrawerTest, ModeTableSetsTheDrawingFlags)
{
    // Each case starts from a new drawer and sets the modes in order.
    struct Step
    {
        int mode;
        bool on;
    };
    struct Case
    {
        const char *name;
        // Steps are applied one after the other to a single drawer, so the same modes in another
        // order, or set twice, can give another result.
        std::vector<Step> steps;
        // The four values expected from edgesDrawn, surfacesShaded, flatShaded and normalsShown
        // after the last step.
        bool edges;
        bool shaded;
        bool flat;
        bool normals;
    };
    // A new drawer is shaded although no mode is stored. The first setMode replaces that start
    // value by one computed from the stored modes: switching on mode 2 alone finds neither 3 nor 4
    // set and turns shading off. Edges stay on until mode 1 is switched off. In "flat, textures on
    // and off" mode 4 is still stored at the end, so shading stays on, while the flat flag that
    // mode 6 cleared stays cleared.
    const Case cases[] = {
        {"fresh drawer", {}, true, true, false, false},
        // The scene view's display modes.
        {"wireframe", {{1, true}, {3, false}, {4, false}}, true, false, false, false},
        {"flat with wireframe", {{1, true}, {4, true}}, true, true, true, false},
        {"flat", {{1, false}, {4, true}}, false, true, true, false},
        {"smooth", {{1, false}, {3, true}}, false, true, false, false},
        {"smooth with wireframe", {{1, true}, {3, true}}, true, true, false, false},
        {"textures", {{1, false}, {3, true}, {6, true}}, false, true, false, false},
        // Mode 6 clears flat shading while mode 4 stays set; clearing 6 brings nothing back.
        {"flat, then textures", {{4, true}, {6, true}}, true, true, false, false},
        {"flat, textures on and off", {{4, true}, {6, true}, {6, false}}, true, true, false,
            false},
        // Shaded follows mode 4 before mode 3.
        {"flat without smooth", {{3, false}, {4, true}}, true, true, true, false},
        {"flat off, smooth off", {{4, true}, {4, false}}, true, false, false, false},
        {"normals", {{10, true}}, true, false, false, true},
        {"normals off again", {{10, true}, {10, false}}, true, false, false, false},
        // Stored-only modes recompute shaded like any other.
        {"mode 2", {{2, true}}, true, false, false, false},
        {"mode 7", {{7, true}}, true, false, false, false},
        {"mode 9", {{9, true}}, true, false, false, false},
    };
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseGeometricDrawer drawer(nullptr, &node, nullptr);
        drawer.init();
        // Records the last value given for each mode. After 4 on, 6 on, 6 off it holds true for 4
        // and false for 6.
        bool expectedModes[IDrawer::ModeCount] = {};
        for (const Step &s : c.steps) {
            drawer.setMode(IDrawer::Mode(s.mode), s.on);
            expectedModes[s.mode] = s.on;
        }
        EXPECT_EQ(drawer.edgesDrawn(), c.edges);
        EXPECT_EQ(drawer.surfacesShaded(), c.shaded);
        EXPECT_EQ(drawer.flatShaded(), c.flat);
        EXPECT_EQ(drawer.normalsShown(), c.normals);
        // All entries are compared, not just the ones set, because setting one mode must not alter
        // the entry of another. Mode 6 clears the flat flag, for example, yet getMode still
        // reports mode 4 as on.
        for (int m = 0; m < IDrawer::ModeCount; ++m)
            EXPECT_EQ(drawer.getMode(IDrawer::Mode(m)), expectedModes[m]) << "mode " << m;
        EXPECT_FALSE(drawer.selected());
        EXPECT_FALSE(drawer.sharedData()->frozen);
    }
    // Modes outside 0..10 are neither stored nor reported.
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.setMode(IDrawer::Mode(11), true);
    drawer.setMode(IDrawer::Mode(-1), true);
    EXPECT_FALSE(drawer.getMode(IDrawer::Mode(11)));
    EXPECT_FALSE(drawer.getMode(IDrawer::Mode(-1)));
    // Shows that an out-of-range mode returns before the flags are recomputed. Had shading been
    // worked out again with no mode stored, it would have become false, as it does for mode 2 in
    // the table.
    EXPECT_TRUE(drawer.surfacesShaded());
}

TEST(BaseGeometricDrawerTest, SelectionAndFreezeLiveInTheNodesSharedData)
{
    // Two drawers on one node stand for two views of it, and a third drawer on another node shows
    // that nothing leaks between nodes. The drawers are declared after the nodes, so they are
    // destroyed first.
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    DrawnNode otherNode(&shape);
    std::unique_ptr<IDrawer> first(BaseGeometricDrawer::create(nullptr, &node, nullptr));
    std::unique_ptr<IDrawer> second(BaseGeometricDrawer::create(nullptr, &node, nullptr));
    std::unique_ptr<IDrawer> other(BaseGeometricDrawer::create(nullptr, &otherNode, nullptr));
    // The factory returns the interface; the queries used below exist on the concrete class. No
    // init() call is needed after create(), unlike for the drawers that other tests construct
    // directly.
    auto *a = static_cast<BaseGeometricDrawer *>(first.get());
    auto *b = static_cast<BaseGeometricDrawer *>(second.get());
    auto *c = static_cast<BaseGeometricDrawer *>(other.get());

    // One shared object per node, reached through the singleton, with its one mesh drawer.
    ASSERT_NE(a->sharedData(), nullptr);
    EXPECT_EQ(a->sharedData(), b->sharedData());
    EXPECT_NE(a->sharedData(), c->sharedData());
    // Asking the singleton again for the same node and type must return the object the drawers
    // already hold, not a second one.
    EXPECT_EQ(a->sharedData(),
        LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(&node).data());
    EXPECT_NE(a->sharedData()->meshDrawer, nullptr);
    EXPECT_TRUE(a->sharedData()->dirty);
    EXPECT_FALSE(a->sharedData()->frozen);

    a->setMode(IDrawer::ModeSelected, true);
    EXPECT_TRUE(b->selected());
    EXPECT_FALSE(c->selected());
    EXPECT_EQ(a->sharedData()->sharedSetting, 1);
    // The mode entry itself is the drawer's own.
    EXPECT_TRUE(a->getMode(IDrawer::ModeSelected));
    EXPECT_FALSE(b->getMode(IDrawer::ModeSelected));
    // The selection set through one drawer is cleared through the other, which works because it is
    // kept per node.
    b->setMode(IDrawer::ModeSelected, false);
    EXPECT_FALSE(a->selected());

    // Freezing follows the same pattern: switched on through b and seen by a, switched off through
    // a and seen by b, with the other node unaffected.
    b->setMode(IDrawer::ModeRefreshDisabled, true);
    EXPECT_TRUE(a->sharedData()->frozen);
    EXPECT_FALSE(c->sharedData()->frozen);
    a->setMode(IDrawer::ModeRefreshDisabled, false);
    EXPECT_FALSE(b->sharedData()->frozen);
}

TEST(BaseGeometricDrawerTest, DrawersWithoutAGeometricNodeOrShapeHoldNothing)
{
    // The node must come out untouched: besides the drawer holding no shared data, none may have
    // been attached to the node.
    PlainNode plain;
    BaseGeometricDrawer notGeometric(nullptr, &plain, nullptr);
    notGeometric.init();
    EXPECT_EQ(notGeometric.geometricNode(), nullptr);
    EXPECT_EQ(notGeometric.sharedData(), nullptr);
    EXPECT_EQ(plain.sharedDrawerData(), nullptr);
    // Selection and freezing are stored in the shared data, so both calls must cope with its
    // absence and leave selected() false.
    notGeometric.setMode(IDrawer::ModeSelected, true);
    notGeometric.setMode(IDrawer::ModeRefreshDisabled, true);
    EXPECT_FALSE(notGeometric.selected());
    // There is no GL context in this test, so draw and generateVBO have to return before their
    // first GL call.
    notGeometric.draw(nullptr);
    notGeometric.generateVBO();

    BaseGeometricDrawer none(nullptr, nullptr, nullptr);
    none.init();
    EXPECT_EQ(none.sharedData(), nullptr);
    none.draw(nullptr);

    // A geometric node without shape gets shared data but no mesh drawer.
    DrawnNode shapeless;
    BaseGeometricDrawer drawer(nullptr, &shapeless, nullptr);
    drawer.init();
    ASSERT_NE(drawer.sharedData(), nullptr);
    EXPECT_EQ(drawer.sharedData()->meshDrawer, nullptr);
    // With no mesh drawer nothing can be built, and the flag has to stay set: clearing it would
    // claim that the buffers are up to date.
    drawer.generateVBO();
    EXPECT_TRUE(drawer.sharedData()->dirty);
    drawer.draw(nullptr);

    // A node whose shared data was first asked for as another type gets no handle: the drawer
    // then leaves it alone.
    MeshShape shape(foldedStrip());
    // The first request fixes the type of the node's shared data. When the drawer later asks for
    // its own type it gets null instead of an object it would misread.
    DrawnNode taken(&shape);
    LTOVNodes::DrawerSingleton::instance().getSharedData<LTOVNodes::DrawerSharedDataInstance>(
        &taken);
    BaseGeometricDrawer late(nullptr, &taken, nullptr);
    late.init();
    EXPECT_EQ(late.sharedData(), nullptr);
    late.setMode(IDrawer::ModeSelected, true);
    late.notify(&taken, LTNodes::NodeSubscriber::ContentChanged);
    late.draw(nullptr);
    // Read from the node itself: the foreign shared data must still hold its initial 0 although a
    // drawer of that node was told to select it.
    EXPECT_EQ(taken.sharedDrawerData()->sharedSetting, 0);
}

TEST(BaseGeometricDrawerTest, ColourSlotsForSelectedSnapAndLockedPaths)
{
    // Surface: selected 15, else snap target 17, else unlocked 14, else locked 16. Edges:
    // selected 21, else snap 20, else unlocked 18, else locked 19.
    struct Case
    {
        const char *name;
        bool selected;
        bool snap;
        unsigned flags;
        int surface;
        int edges;
    };
    // The first condition that holds decides. For "locked snap target" the node is not selected
    // and the path is a snap target, which gives 17 and 20; the lock is not reached. For "selected
    // and locked" the selection decides at once, giving 15 and 21.
    const Case cases[] = {
        {"plain", false, false, AllFlags, 14, 18},
        {"locked", false, false, Locked, 16, 19},
        {"snap target", false, true, AllFlags, 17, 20},
        {"locked snap target", false, true, Locked, 17, 20},
        {"selected", true, false, AllFlags, 15, 21},
        {"selected snap target", true, true, AllFlags, 15, 21},
        {"selected and locked", true, false, Locked, 15, 21},
    };
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.init();
    LTOVNodes::TransformPath path;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One drawer and one path serve all cases, so selection, snap flag and visibility flags
        // are each written every time, including back to false.
        drawer.setMode(IDrawer::ModeSelected, c.selected);
        path.flag = c.snap;
        path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(c.flags));
        EXPECT_EQ(drawer.surfaceColorSlot(&path), c.surface);
        EXPECT_EQ(drawer.edgeColorSlot(&path), c.edges);
    }
    // Without a path the node counts as unlocked and not snapped.
    drawer.setMode(IDrawer::ModeSelected, false);
    EXPECT_EQ(drawer.surfaceColorSlot(nullptr), 14);
    EXPECT_EQ(drawer.edgeColorSlot(nullptr), 18);
}

TEST(BaseGeometricDrawerTest, EveryEventOfNodeOrProviderMarksTheBuffersDirty)
{
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    ProviderNode provider;
    LTOVNodes::TransformPath path;
    path.materialProvider = &provider;
    // The path is in place before the drawer is set up, because the provider to watch is taken
    // from the paths of the node.
    node.transPathRefs().append(refTo(path));
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.init();
    EXPECT_EQ(drawer.materialProvider(), &provider);
    Shared *data = drawer.sharedData();
    ASSERT_NE(data, nullptr);

    for (int event = 1; event <= 10; ++event) {
        SCOPED_TRACE(event);
        // Cleared by hand before each event. Shared data starts out dirty, and nothing here draws
        // to reset it, so a lost event would otherwise go unnoticed.
        data->dirty = false;
        node.send(LTNodes::NodeSubscriber::Event(event));
        EXPECT_TRUE(data->dirty);
        data->dirty = false;
        provider.send(LTNodes::NodeSubscriber::Event(event));
        EXPECT_TRUE(data->dirty);
    }

    // A drawer that is gone hears nothing more.
    {
        // Shares its data with the outer drawer, as both are on the same node. Its destructor has
        // to end its subscriptions to node and provider, or the events sent below would reach a
        // dead object. The shared data must survive it, since data is used again afterwards.
        BaseGeometricDrawer shortLived(nullptr, &node, nullptr);
        shortLived.init();
    }
    data->dirty = false;
    node.send(LTNodes::NodeSubscriber::ContentChanged);
    provider.send(LTNodes::NodeSubscriber::ContentChanged);
    // Still set, because the outer drawer goes on listening.
    EXPECT_TRUE(data->dirty);
}

TEST(BaseGeometricDrawerTest, ProviderThatIsNoNodeIsNotWatched)
{
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    PlainProvider provider;
    LTOVNodes::TransformPath path;
    path.materialProvider = &provider;
    node.transPathRefs().append(refTo(path));
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.init();
    // Events come from nodes, so a provider that is not a node offers nothing to subscribe to, and
    // the drawer keeps no pointer to it.
    EXPECT_EQ(drawer.materialProvider(), nullptr);

    // Only the first path's provider counts.
    DrawnNode second(&shape);
    ProviderNode dispatcher;
    LTOVNodes::TransformPath firstPath;
    LTOVNodes::TransformPath secondPath;
    secondPath.materialProvider = &dispatcher;
    // The first path has no provider and the second has one. The drawer must not go on searching:
    // it ends up without a provider, and the event sent below leaves the buffers marked as
    // current.
    second.transPathRefs().append(refTo(firstPath));
    second.transPathRefs().append(refTo(secondPath));
    BaseGeometricDrawer secondDrawer(nullptr, &second, nullptr);
    secondDrawer.init();
    EXPECT_EQ(secondDrawer.materialProvider(), nullptr);
    secondDrawer.sharedData()->dirty = false;
    dispatcher.send(LTNodes::NodeSubscriber::ContentChanged);
    EXPECT_FALSE(secondDrawer.sharedData()->dirty);
}

TEST(BaseGeometricDrawerTest, DestroyedProviderIsForgottenAndTheBuffersMarked)
{
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    // Created on the heap so that it can be deleted while the drawer is still alive.
    auto *provider = new ProviderNode;
    LTOVNodes::TransformPath path;
    path.materialProvider = provider;
    node.transPathRefs().append(refTo(path));
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.init();
    drawer.sharedData()->dirty = false;

    // The path keeps the old address after this line, so the drawer has to learn of the end from
    // the node's own notification and drop its pointer. Dirty must be set as well, because the
    // colours in the buffers came from this provider.
    delete provider;
    EXPECT_EQ(drawer.materialProvider(), nullptr);
    EXPECT_TRUE(drawer.sharedData()->dirty);
    EXPECT_EQ(drawer.geometricNode(), &node);
    // Further events of the node still count.
    drawer.sharedData()->dirty = false;
    node.send(LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_TRUE(drawer.sharedData()->dirty);
}

TEST(BaseGeometricDrawerTest, DestroyedNodeLeavesADrawerThatDoesNothing)
{
    MeshShape shape(foldedStrip());
    // On the heap so that the test can end its life before that of the drawer, the reverse of the
    // usual order.
    auto *node = new DrawnNode(&shape);
    ProviderNode provider;
    LTOVNodes::TransformPath path;
    path.materialProvider = &provider;
    node->transPathRefs().append(refTo(path));
    BaseGeometricDrawer drawer(nullptr, node, nullptr);
    drawer.init();

    // The node takes its shared data with it; the drawer must not touch that memory again.
    delete node;
    EXPECT_EQ(drawer.geometricNode(), nullptr);
    EXPECT_EQ(drawer.sharedData(), nullptr);
    // These calls would normally write to the shared data. The freed object must not be reached,
    // neither through the drawer's methods nor through the event of the provider that is still
    // alive.
    drawer.setMode(IDrawer::ModeSelected, true);
    drawer.setMode(IDrawer::ModeRefreshDisabled, true);
    drawer.notify(nullptr, LTNodes::NodeSubscriber::ContentChanged);
    provider.send(LTNodes::NodeSubscriber::ContentChanged);
    drawer.generateVBO();
    drawer.draw(nullptr);
    // The two answers differ by design: selected() reads the shared data, which is gone, while
    // getMode reads the drawer's own entry, which was stored all the same.
    EXPECT_FALSE(drawer.selected());
    EXPECT_TRUE(drawer.getMode(IDrawer::ModeSelected));
}

TEST(BaseGeometricDrawerTest, FrozenOrCleanBuffersAreNotRebuilt)
{
    MeshShape shape(foldedStrip());
    DrawnNode node(&shape);
    BaseGeometricDrawer drawer(nullptr, &node, nullptr);
    drawer.init();
    Shared *data = drawer.sharedData();
    // Kept for comparison, so that a mesh drawer swapped by an unwanted rebuild shows up together
    // with a draw object that is no longer null.
    Facetry::MeshDrawer *initial = data->meshDrawer;

    drawer.setMode(IDrawer::ModeRefreshDisabled, true);
    // Dirty but frozen: the call must return early and leave dirty set, so that the change is not
    // forgotten when refreshing is switched on again.
    drawer.generateVBO();
    EXPECT_TRUE(data->dirty);
    EXPECT_EQ(data->meshDrawer, initial);
    EXPECT_TRUE(!data->drawObject);

    drawer.setMode(IDrawer::ModeRefreshDisabled, false);
    // Now the other condition alone: not frozen, but clean. No GL context exists here either, so a
    // build would have nothing to work with.
    data->dirty = false;
    drawer.generateVBO();
    EXPECT_EQ(data->meshDrawer, initial);
    EXPECT_TRUE(!data->drawObject);
}

// ---------------------------------------------------------------------------------------------
// Buffers and pixels

namespace {

// The GL fixture with depth and stencil tests as a scene view has them: depth test on (less),
// cleared depth 1 and stencil 0, no blending, no lighting. Pixel reads give the colour drawn
// last; the palette's byte values come back exactly.
class GeometricDrawerGlTest : public GlTest::GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        // A skip or a fatal failure inside the base SetUp ends that function, not this one.
        // Without the check the GL calls below would run with no usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        clear();
    }

    void TearDown() override
    {
        // Draw objects release their buffers while the context is current.
        drawers.clear();
        // Nodes follow the drawers that watch them. They must also go before the base TearDown,
        // because the shared data that goes with a node holds the draw objects and their GL
        // buffers.
        nodes.clear();
        GlFixture::TearDown();
    }

    static void clear()
    {
        // The depth reset matters as much as the colour. With GL_LESS, drawing the same quads
        // again would fail against the equal depths left by the previous case, and the old pixels
        // would stay.
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    DrawnNode *makeNode(LTTracer::BaseShape *shape)
    {
        // The fixture owns the node and the raw pointer stays valid when the vector grows, since
        // the elements are pointers and the nodes themselves do not move.
        nodes.emplace_back(new DrawnNode(shape));
        return nodes.back().get();
    }

    BaseGeometricDrawer *makeDrawer(DrawnNode *node, std::initializer_list<int> modesOn)
    {
        // The fixture takes ownership of what create returns. Modes not listed keep their start
        // values: {3} gives smooth surfaces with the edges still drawn, because nobody switched
        // mode 1 off.
        drawers.emplace_back(static_cast<BaseGeometricDrawer *>(
            BaseGeometricDrawer::create(nullptr, node, nullptr)));
        BaseGeometricDrawer *drawer = drawers.back().get();
        for (int mode : modesOn)
            drawer->setMode(IDrawer::Mode(mode), true);
        return drawer;
    }

    static std::vector<int> rgba(const VAZevir::Color &c)
    {
        // Rounded rather than truncated, so that a product falling just below a whole number, say
        // 152.9999 for 0.6 * 255, still gives 153.
        return {int(std::lround(c.r * 255.0f)), int(std::lround(c.g * 255.0f)),
            int(std::lround(c.b * 255.0f)), int(std::lround(c.a * 255.0f))};
    }

    static std::vector<int> rgb(const std::vector<int> &p) { return {p[0], p[1], p[2]}; }

    // Positions and normals of a draw object's buffer vertices.
    static std::vector<float> readFloats(const Facetry::SharedPointer<Facetry::BufferObject> &b)
    {
        // A missing buffer gives an empty vector, so the size checks in the tests fail with a
        // message instead of the read crashing.
        if (!b)
            return {};
        const int bytes = b->getDataSize();
        // The size arrives in bytes: eight vertices with three 4-byte floats are 96 bytes, hence
        // 24 values.
        std::vector<float> values(std::size_t(bytes) / sizeof(float));
        b->getData(bytes, values.data(), 0);
        // Leaves no array buffer bound after the read, so later GL calls do not pick up this one.
        Facetry::BufferObject::unbind(GL_ARRAY_BUFFER);
        return values;
    }
    static std::vector<float> positions(const DrawObjectPtr &object)
    {
        // Count, type and stride are required outputs that are not looked at. The values are read
        // as closely packed float triples, and the size checks in the tests hold that assumption
        // to account.
        int count = 0;
        unsigned type = 0;
        unsigned stride = 0;
        return readFloats(object->drawDataBuffer()->getVertexesVBO(count, type, stride));
    }
    static std::vector<float> normals(const DrawObjectPtr &object)
    {
        unsigned type = 0;
        unsigned stride = 0;
        return readFloats(object->drawDataBuffer()->getNormalsVBO(type, stride));
    }
    static std::vector<float> colours(const DrawObjectPtr &object)
    {
        unsigned type = 0;
        unsigned stride = 0;
        return readFloats(object->drawDataBuffer()->getColorVBO(type, stride));
    }
    static int indexCount(const DrawObjectPtr &object)
    {
        int sum = 0;
        // Summed over all subsets, so the total does not depend on how the faces are divided among
        // them.
        for (const auto &subset : object->subsets())
            sum += subset->getNumberOfElements();
        return sum;
    }

    // Points into the live palette table instead of copying it, so expected colours come from the
    // same entries the drawer uses.
    const VAZevir::Color *palette = sceneViewPalette();
    std::vector<std::unique_ptr<DrawnNode>> nodes;
    // Declared after nodes, so if only the destructor cleans up, the drawers still go first.
    std::vector<std::unique_ptr<BaseGeometricDrawer>> drawers;
};

// Pixels of the front-and-back fixture.
const int FrontInterior[2] = {30, 25};
// Column 70 lies right of the front quad, which ends at 60, and inside the back quad's 40 to 80.
// FrontInterior at row 25 lies below the back quad, which starts at row 30, so each interior pixel
// belongs to one quad alone.
const int BackInterior[2] = {70, 40};
const int FrontEdge[2] = {20, 40};
// On the left edge of the back quad, in the middle of the front quad: what appears here tells
// whether hidden edges are covered, left black or drawn in their own colour.
const int HiddenBackEdge[2] = {40, 40};
const int VisibleBackEdge[2] = {80, 40};
const int Outside[2] = {5, 5};

} // namespace

TEST_F(GeometricDrawerGlTest, BuffersFollowTheSmoothingParameters)
{
    // Both buffers hold one vertex per face corner (2 quads: 8 vertices of 3 floats, 8 quad
    // indices). At the shared corners (x = 1) the smoothed normal is the mean of (0, 0, 1) and
    // (-sin 20, 0, cos 20), normalised: (-sin 10, 0, cos 10); unsmoothed each corner keeps its
    // face's normal. The fold is 20 degrees, so an angle of 30 smooths it and one of 10 does not.
    const float cos10 = std::cos(10.0f * float(M_PI) / 180.0f);
    const float cos20 = std::cos(20.0f * float(M_PI) / 180.0f);
    struct Case
    {
        const char *name;
        bool parameters;
        int smooth;
        float angle;
        bool flatMode;
        bool smoothed;
    };
    // A node without the two parameters is smoothed up to 45 degrees, which includes the 20 degree
    // fold. In flat display mode the same node must give unsmoothed normals in both sets.
    const Case cases[] = {
        {"no parameters: 45 degrees", false, 0, 0.0f, false, true},
        {"smooth at 30 degrees", true, 1, 30.0f, false, true},
        {"smooth at 10 degrees", true, 1, 10.0f, false, false},
        {"smoothing off", true, 0, 30.0f, false, false},
        {"flat display mode", false, 0, 0.0f, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeshShape shape(foldedStrip());
        DrawnNode *node = makeNode(&shape);
        if (c.parameters)
            node->addSmoothingParameters(c.smooth, c.angle);
        BaseGeometricDrawer *drawer = makeDrawer(node, {3});
        // Set after mode 3 and before the first draw, so the mode is already in force when the
        // buffers are built.
        if (c.flatMode)
            drawer->setMode(IDrawer::ModeFlat, true);
        drawer->draw(nullptr);
        Shared *data = drawer->sharedData();
        // These are ASSERTs because the checks below read the buffers; without a finished build
        // there would be nothing to read.
        ASSERT_FALSE(data->dirty);
        ASSERT_FALSE(!data->drawObject);
        ASSERT_FALSE(!data->flatDrawObject);
        EXPECT_NE(data->drawObject.ptr(), data->flatDrawObject.ptr());
        EXPECT_EQ(data->meshDrawer->getDrawParams().getShadingMode(),
            Facetry::MeshDrawParams::Flat);

        // Both sets are measured with the same code. The flat set must keep the face normals in
        // every case, even when the parameters ask for smoothing.
        for (const DrawObjectPtr &object : {data->drawObject, data->flatDrawObject}) {
            const bool expectSmoothed = c.smoothed && object.ptr() == data->drawObject.ptr();
            const std::vector<float> p = positions(object);
            const std::vector<float> n = normals(object);
            ASSERT_EQ(p.size(), 24u);
            ASSERT_EQ(n.size(), 24u);
            EXPECT_EQ(indexCount(object), 8);
            int smoothedCorners = 0;
            int flatCorners = 0;
            int foldedCorners = 0;
            for (std::size_t v = 0; v < 8; ++v) {
                // Only the corners on the fold tell smoothed from unsmoothed; the others have one
                // face each and keep that face's normal either way.
                if (std::fabs(p[3 * v] - 1.0f) > 1e-5f)
                    continue;
                // The z component alone identifies the normal: about 0.9848 when smoothed, 1 for
                // the level face and 0.9397 for the folded one. The gaps are far wider than the
                // tolerance of 0.0001.
                const float z = n[3 * v + 2];
                if (std::fabs(z - cos10) < 1e-4f)
                    ++smoothedCorners;
                else if (std::fabs(z - 1.0f) < 1e-4f)
                    ++flatCorners;
                else if (std::fabs(z - cos20) < 1e-4f)
                    ++foldedCorners;
            }
            // Four corners lie on the shared edge: two of each face.
            EXPECT_EQ(smoothedCorners, expectSmoothed ? 4 : 0);
            // Unsmoothed, the two corners of the level face give z = 1 and the two of the folded
            // face give cos 20. Counting them separately also catches normals that match none of
            // the three values, which would leave the sums short.
            EXPECT_EQ(flatCorners, expectSmoothed ? 0 : 2);
            EXPECT_EQ(foldedCorners, expectSmoothed ? 0 : 2);
        }
    }
}

TEST_F(GeometricDrawerGlTest, BuffersComeFromThePreviewMesh)
{
    // The shape's mesh is the folded strip (8 corners), its preview one quad (4 corners).
    const MeshPtr preview = quadMesh({Facetry::Vec3(0.0f, 0.0f, 0.0f),
        Facetry::Vec3(1.0f, 0.0f, 0.0f), Facetry::Vec3(1.0f, 1.0f, 0.0f),
        Facetry::Vec3(0.0f, 1.0f, 0.0f)});
    MeshShape shape(foldedStrip(), preview);
    BaseGeometricDrawer *drawer = makeDrawer(makeNode(&shape), {3});
    drawer->draw(nullptr);
    Shared *data = drawer->sharedData();
    ASSERT_FALSE(!data->drawObject);
    // Four corners with three floats make 12. The shape's other mesh would have given 24 floats
    // and 8 indices, so the sizes alone prove which mesh was used.
    EXPECT_EQ(positions(data->drawObject).size(), 12u);
    EXPECT_EQ(positions(data->flatDrawObject).size(), 12u);
    EXPECT_EQ(indexCount(data->drawObject), 4);
}

TEST_F(GeometricDrawerGlTest, MaterialColoursComeFromTheFirstPathsProvider)
{
    // Colour floats per buffer vertex: the front face's four corners come first (face order),
    // then the back face's. Material 0 is the front face, 1 the back face; an id the provider has
    // no colour for is white.
    struct Case
    {
        const char *name;
        bool withProvider;
        QList<VAZevir::Color> colors;
        std::array<float, 3> front;
        std::array<float, 3> back;
    };
    const Case cases[] = {
        {"two colours", true,
            {VAZevir::Color(0.2f, 0.6f, 1.0f, 1.0f), VAZevir::Color(1.0f, 0.2f, 0.0f, 1.0f)},
            {0.2f, 0.6f, 1.0f}, {1.0f, 0.2f, 0.0f}},
        {"one colour", true, {VAZevir::Color(0.2f, 0.6f, 1.0f, 1.0f)}, {0.2f, 0.6f, 1.0f},
            {1.0f, 1.0f, 1.0f}},
        {"empty list", true, {}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {"no provider", false, {}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeshShape shape(frontAndBackQuads());
        DrawnNode *node = makeNode(&shape);
        ProviderNode provider(c.colors);
        LTOVNodes::TransformPath path;
        if (c.withProvider)
            path.materialProvider = &provider;
        // The build takes colours from the first path registered with the node, while the
        // reference passed to draw describes the path being drawn. Here both name the same path.
        node->transPathRefs().append(refTo(path));
        BaseGeometricDrawer *drawer = makeDrawer(node, {3, 6});
        const LTOVNodes::TransPathRef ref = refTo(path);
        drawer->draw(&ref);
        // One request per build, although the colours go into both buffer sets.
        EXPECT_EQ(provider.requests, c.withProvider ? 1 : 0);
        for (const DrawObjectPtr &object :
            {drawer->sharedData()->drawObject, drawer->sharedData()->flatDrawObject}) {
            const std::vector<float> col = colours(object);
            ASSERT_EQ(col.size(), 24u);
            for (int v = 0; v < 8; ++v) {
                // Vertices 0 to 3 belong to the front face and 4 to 7 to the back face. In the
                // case "one colour" the back face has material 1, beyond the end of a list with
                // one entry, and so turns out white.
                const std::array<float, 3> &expected = v < 4 ? c.front : c.back;
                for (int k = 0; k < 3; ++k)
                    EXPECT_FLOAT_EQ(col[std::size_t(3 * v + k)], expected[std::size_t(k)])
                        << "vertex " << v << " component " << k;
            }
        }
        // Mode 6 draws them: 0.2 * 255 = 51, 0.6 * 255 = 153.
        const std::vector<int> front = rgb(pixel(FrontInterior[0], FrontInterior[1]));
        const std::vector<int> back = rgb(pixel(BackInterior[0], BackInterior[1]));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(front[std::size_t(k)], int(std::lround(c.front[std::size_t(k)] * 255.0f)));
            EXPECT_EQ(back[std::size_t(k)], int(std::lround(c.back[std::size_t(k)] * 255.0f)));
        }
        // The provider and the path are locals of this loop body. The drawer that watches the
        // provider and the reference to the path must be gone before the iteration ends, since the
        // node lives on in the fixture.
        drawers.clear();
        node->transPathRefs().clear();
        clear();
    }
}

TEST_F(GeometricDrawerGlTest, PixelsOfEachDisplayMode)
{
    // The scene view's display modes on the front-and-back fixture, unselected on an unlocked
    // path. S = surface 14 (130, 140, 150), E = edges 18 (80, 93, 100), 0 = black. Hidden-line
    // mode (neither 3 nor 4) writes no surface colour and hides the back quad's edge behind the
    // front quad; shaded modes hide it under the front surface's colour. Without edges the pixels
    // on a quad's outline are left unchecked (X): whether a fill covers a pixel whose centre lies
    // exactly on the outline is the rasteriser's choice.
    const std::vector<int> S = {130, 140, 150, 255};
    const std::vector<int> E = {80, 93, 100, 255};
    const std::vector<int> O = {0, 0, 0, 0};
    // An empty list can never equal a pixel with four components, so it serves as the mark for "do
    // not check".
    const std::vector<int> X = {};
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, bool>> modes;
        std::vector<int> frontInterior, backInterior, frontEdge, hiddenBackEdge, visibleBackEdge;
    };
    // The columns are the five probe pixels. In plain wireframe the front quad still fills the
    // depth buffer, so the back edge at z = -0.5 loses against z = 0.5 and its pixel stays black.
    // Mode 5 suppresses edges as well as surfaces, and mode 9 does the same here because the node
    // is not selected.
    const Case cases[] = {
        {"wireframe", {{1, true}}, O, O, E, O, E},
        {"flat with wireframe", {{1, true}, {4, true}}, S, S, E, S, E},
        {"flat", {{1, false}, {4, true}}, S, S, X, S, X},
        {"smooth", {{1, false}, {3, true}}, S, S, X, S, X},
        {"smooth with wireframe", {{1, true}, {3, true}}, S, S, E, S, E},
        {"draw nothing (mode 5)", {{1, true}, {3, true}, {5, true}}, O, O, O, O, O},
        {"isolate selection, unselected", {{1, true}, {3, true}, {9, true}}, O, O, O, O, O},
    };
    MeshShape shape(frontAndBackQuads());
    DrawnNode *node = makeNode(&shape);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new drawer, so no mode carries over from the case before.
        BaseGeometricDrawer *drawer = makeDrawer(node, {});
        for (const auto &m : c.modes)
            drawer->setMode(IDrawer::Mode(m.first), m.second);
        clear();
        drawer->draw(nullptr);
        EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), c.frontInterior);
        EXPECT_EQ(pixel(BackInterior[0], BackInterior[1]), c.backInterior);
        if (!c.frontEdge.empty()) {
            EXPECT_EQ(pixel(FrontEdge[0], FrontEdge[1]), c.frontEdge);
        }
        EXPECT_EQ(pixel(HiddenBackEdge[0], HiddenBackEdge[1]), c.hiddenBackEdge);
        if (!c.visibleBackEdge.empty()) {
            EXPECT_EQ(pixel(VisibleBackEdge[0], VisibleBackEdge[1]), c.visibleBackEdge);
        }
        // Far from both quads, so any colour here would mean that something was drawn outside the
        // mesh.
        EXPECT_EQ(pixel(Outside[0], Outside[1]), O);
        drawers.clear();
    }
}

TEST_F(GeometricDrawerGlTest, SelectedLockedAndSnapColoursFromThePalette)
{
    // Smooth with wireframe and wireframe alone, per path state. In wireframe a selected object
    // also shows the edge hidden behind its front quad in palette 22 (80, 80, 100, alpha 20).
    struct Case
    {
        const char *name;
        bool selected;
        bool snap;
        unsigned flags;
        bool shaded;
        int surface; // palette slot, -1: black
        int edges;
        int hiddenEdge; // palette slot, -1: black, -2: the surface
    };
    // Traced for "wireframe selected": no surface colour is written, so the interior is black,
    // visible edges take slot 21 and the covered back edge takes slot 22. In the shaded cases the
    // same pixel shows the surface in front of it.
    const Case cases[] = {
        {"unlocked", false, false, AllFlags, true, 14, 18, -2},
        {"locked", false, false, Locked, true, 16, 19, -2},
        {"snap target", false, true, AllFlags, true, 17, 20, -2},
        {"locked snap target", false, true, Locked, true, 17, 20, -2},
        {"selected", true, false, AllFlags, true, 15, 21, -2},
        {"selected snap target", true, true, Locked, true, 15, 21, -2},
        {"wireframe unlocked", false, false, AllFlags, false, -1, 18, -1},
        {"wireframe locked", false, false, Locked, false, -1, 19, -1},
        {"wireframe snap target", false, true, AllFlags, false, -1, 20, -1},
        {"wireframe selected", true, false, AllFlags, false, -1, 21, 22},
    };
    MeshShape shape(frontAndBackQuads());
    DrawnNode *node = makeNode(&shape);
    LTOVNodes::TransformPath path;
    // Made once, before the loop. It points to path, so the flags written for each case reach the
    // draw without a new reference.
    const LTOVNodes::TransPathRef ref = refTo(path);
    const std::vector<int> black = {0, 0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseGeometricDrawer *drawer = makeDrawer(node, {1});
        drawer->setMode(IDrawer::ModeSmooth, c.shaded);
        // False has to be written too: the selection belongs to the node's shared data and would
        // otherwise outlast the drawer of the previous case.
        drawer->setMode(IDrawer::ModeSelected, c.selected);
        path.flag = c.snap;
        path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(c.flags));
        clear();
        drawer->draw(&ref);
        const std::vector<int> surface = c.surface < 0 ? black : rgba(palette[c.surface]);
        EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), surface);
        EXPECT_EQ(pixel(FrontEdge[0], FrontEdge[1]), rgba(palette[c.edges]));
        EXPECT_EQ(pixel(VisibleBackEdge[0], VisibleBackEdge[1]), rgba(palette[c.edges]));
        // -2 stands for the surface colour of the same case, -1 for black, and other values are
        // palette slots.
        const std::vector<int> hidden = c.hiddenEdge == -2
            ? surface
            : (c.hiddenEdge < 0 ? black : rgba(palette[c.hiddenEdge]));
        EXPECT_EQ(pixel(HiddenBackEdge[0], HiddenBackEdge[1]), hidden);
        drawers.clear();
    }
    // The hand-written bytes of the default palette entries used above.
    EXPECT_EQ(rgba(palette[surfaceSnapColor]), (std::vector<int> {130, 220, 130, 255}));
    EXPECT_EQ(rgba(palette[wireframeSnapColor]), (std::vector<int> {50, 80, 50, 255}));
    // The alpha of 20 arrives unchanged in the frame buffer because blending is off.
    EXPECT_EQ(rgba(palette[meshElementBackColor]), (std::vector<int> {80, 80, 100, 20}));
}

TEST_F(GeometricDrawerGlTest, PaletteIsReadWhenDrawing)
{
    MeshShape shape(frontAndBackQuads());
    BaseGeometricDrawer *drawer = makeDrawer(makeNode(&shape), {3});
    VAZevir::Color *entries = sceneViewPalette();
    // The drawer exists before the entry changes, so a colour remembered at creation would show up
    // as 130, 140, 150 instead of the new value.
    const VAZevir::Color saved = entries[surfaceUnselectedColor];
    entries[surfaceUnselectedColor] = VAZevir::Color(0.2f, 0.6f, 1.0f, 1.0f);
    drawer->draw(nullptr);
    // Put back before the pixel is checked; the draw has already used the changed entry, and other
    // tests expect the default one.
    entries[surfaceUnselectedColor] = saved;
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {51, 153, 255, 255}));
}

TEST_F(GeometricDrawerGlTest, HiddenPathsDrawNothingAndIsolationNeedsSelection)
{
    MeshShape shape(frontAndBackQuads());
    DrawnNode *node = makeNode(&shape);
    BaseGeometricDrawer *drawer = makeDrawer(node, {3});
    LTOVNodes::TransformPath path;
    const LTOVNodes::TransPathRef ref = refTo(path);
    const std::vector<int> surface = {130, 140, 150, 255};
    const std::vector<int> black = {0, 0, 0, 0};
    struct Case
    {
        const char *name;
        unsigned flags;
        bool isolate;
        bool selected;
        std::vector<int> expected;
    };
    // Visibility in scene views is decided before anything else: a selected node on a hidden path
    // stays black. Isolation depends on the selection, so the same visible path is black when
    // unselected and takes the selection colour otherwise.
    const Case cases[] = {
        {"visible", AllFlags, false, false, surface},
        {"hidden from scene views", AllFlags & ~unsigned(LTOVNodes::VisibleInSceneViews), false,
            false, black},
        {"hidden though selected", AllFlags & ~unsigned(LTOVNodes::VisibleInSceneViews), false,
            true, black},
        {"isolated, not selected", AllFlags, true, false, black},
        {"isolated and selected", AllFlags, true, true, {200, 245, 255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(c.flags));
        // One drawer runs through all cases, so both modes are written each time to undo the case
        // before.
        drawer->setMode(IDrawer::ModeIsolateSelection, c.isolate);
        drawer->setMode(IDrawer::ModeSelected, c.selected);
        clear();
        drawer->draw(&ref);
        EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), c.expected);
    }

    // A node whose mesh has no vertices draws nothing and builds nothing.
    MeshShape empty(MeshPtr(new Facetry::Mesh));
    BaseGeometricDrawer *emptyDrawer = makeDrawer(makeNode(&empty), {3});
    clear();
    emptyDrawer->draw(nullptr);
    // The draw object stays null after the draw, so later draws must expect that there may be
    // nothing to show.
    EXPECT_TRUE(!emptyDrawer->sharedData()->drawObject);
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), black);
}

TEST_F(GeometricDrawerGlTest, BuffersAreSharedByViewsAndRebuiltOnlyAfterAnEvent)
{
    MeshShape shape(frontAndBackQuads());
    DrawnNode *node = makeNode(&shape);
    BaseGeometricDrawer *first = makeDrawer(node, {3});
    BaseGeometricDrawer *second = makeDrawer(node, {3});
    Shared *data = first->sharedData();

    first->draw(nullptr);
    // Holding references keeps the first draw objects alive. Otherwise a rebuilt object could be
    // placed at the same address and the pointer comparison below would prove nothing.
    const DrawObjectPtr built = data->drawObject;
    const DrawObjectPtr builtFlat = data->flatDrawObject;
    ASSERT_FALSE(!built);

    // The other view, and a selection change, draw from the same buffers.
    clear();
    // Selection changes a colour chosen while drawing, not the contents of the buffers, so it must
    // not cause a rebuild.
    second->setMode(IDrawer::ModeSelected, true);
    second->draw(nullptr);
    first->draw(nullptr);
    EXPECT_EQ(data->drawObject.ptr(), built.ptr());
    EXPECT_EQ(data->flatDrawObject.ptr(), builtFlat.ptr());
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {200, 245, 255, 255}));

    // An event makes the next draw of either view rebuild both sets once.
    node->send(LTNodes::NodeSubscriber::ContentChanged);
    EXPECT_TRUE(data->dirty);
    second->draw(nullptr);
    EXPECT_FALSE(data->dirty);
    const DrawObjectPtr rebuilt = data->drawObject;
    EXPECT_NE(rebuilt.ptr(), built.ptr());
    EXPECT_NE(data->flatDrawObject.ptr(), builtFlat.ptr());
    // The first draw after the event cleared the shared flag, so the other view finds the new
    // buffers ready and must not build again.
    first->draw(nullptr);
    EXPECT_EQ(data->drawObject.ptr(), rebuilt.ptr());

    // Frozen: a changed node keeps its old buffers until refreshing is on again.
    first->setMode(IDrawer::ModeRefreshDisabled, true);
    // The event still has to set dirty while frozen; that is how the change is remembered until
    // refreshing returns.
    node->send(LTNodes::NodeSubscriber::ContentChanged);
    clear();
    second->draw(nullptr);
    EXPECT_TRUE(data->dirty);
    EXPECT_EQ(data->drawObject.ptr(), rebuilt.ptr());
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {200, 245, 255, 255}));
    // Switched back on through one drawer and rebuilt by the draw of the other, since both flags
    // are shared.
    first->setMode(IDrawer::ModeRefreshDisabled, false);
    second->draw(nullptr);
    EXPECT_FALSE(data->dirty);
    EXPECT_NE(data->drawObject.ptr(), rebuilt.ptr());
}

TEST_F(GeometricDrawerGlTest, FrozenBeforeTheFirstBuildDrawsNothing)
{
    MeshShape shape(frontAndBackQuads());
    BaseGeometricDrawer *drawer = makeDrawer(makeNode(&shape), {3, 8});
    drawer->draw(nullptr);
    // A frozen draw must leave dirty set. Were it cleared here, the buffers would never be built
    // once refreshing is switched on, and the second draw would stay black.
    EXPECT_TRUE(drawer->sharedData()->dirty);
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {0, 0, 0, 0}));
    drawer->setMode(IDrawer::ModeRefreshDisabled, false);
    drawer->draw(nullptr);
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {130, 140, 150, 255}));
}

TEST_F(GeometricDrawerGlTest, DestroyedProviderIsNotAskedAgain)
{
    // The path still names the provider after it is gone (paths are rebuilt later): the rebuild
    // must not ask it, and the faces fall back to white.
    MeshShape shape(frontAndBackQuads());
    DrawnNode *node = makeNode(&shape);
    // One colour is enough: the front face has material 0, and the pixel checked lies on it. 0.2,
    // 0.6 and 1.0 come out as 51, 153 and 255.
    auto *provider = new ProviderNode({VAZevir::Color(0.2f, 0.6f, 1.0f, 1.0f)});
    LTOVNodes::TransformPath path;
    path.materialProvider = provider;
    node->transPathRefs().append(refTo(path));
    BaseGeometricDrawer *drawer = makeDrawer(node, {3, 6});
    const LTOVNodes::TransPathRef ref = refTo(path);
    drawer->draw(&ref);
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {51, 153, 255, 255}));

    delete provider;
    EXPECT_TRUE(drawer->sharedData()->dirty);
    clear();
    // Drawn with the reference that still names the old provider. The rebuild has to go by the
    // drawer's own pointer, which was dropped on deletion, and finish normally so that dirty is
    // cleared.
    drawer->draw(&ref);
    EXPECT_FALSE(drawer->sharedData()->dirty);
    EXPECT_EQ(pixel(FrontInterior[0], FrontInterior[1]), (std::vector<int> {255, 255, 255, 255}));
}

TEST_F(GeometricDrawerGlTest, NormalsOfSelectedNodesOnly)
{
    // One quad in the plane x = px(40) facing +x, seen edge-on from +z: its normal runs from the
    // face centre (column 40, row 40) 0.2 units = 4.8 pixels along +x, so column 44 is red
    // (1, 0, 0) at alpha 0.35 (0.35 * 255 = 89.25) when drawn.
    const float x = px(40);
    // The first edge runs along +y and the second along +z, and y cross z is +x, so the normal
    // points to higher columns. The reverse order would send it towards column 36.
    MeshShape shape(quadMesh({Facetry::Vec3(x, px(30), -0.5f), Facetry::Vec3(x, px(50), -0.5f),
        Facetry::Vec3(x, px(50), 0.5f), Facetry::Vec3(x, px(30), 0.5f)}));
    DrawnNode *node = makeNode(&shape);
    struct Case
    {
        bool selected;
        bool normals;
        bool red;
    };
    // Neither the mode nor the selection is enough alone; the red line appears when both are on.
    const Case cases[] = {
        {false, false, false},
        {false, true, false},
        {true, false, false},
        {true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " normals " << c.normals);
        BaseGeometricDrawer *drawer = makeDrawer(node, {3});
        // Written in each case because the selection stays with the node, while the normals mode
        // belongs to the drawer and starts off in each new one.
        drawer->setMode(IDrawer::ModeSelected, c.selected);
        drawer->setMode(IDrawer::ModeShowNormals, c.normals);
        clear();
        drawer->draw(nullptr);
        const std::vector<int> expected
            = c.red ? std::vector<int> {255, 0, 0, 89} : std::vector<int> {0, 0, 0, 0};
        // Column 44 is clear of the quad itself, which seen edge-on occupies column 40, and lies
        // within the 4.8 pixels of the normal. Thus the pixel is either the red of the line or
        // untouched background.
        EXPECT_EQ(pixel(44, 40), expected);
        // Nothing on the other side of the face.
        EXPECT_EQ(pixel(36, 40), (std::vector<int> {0, 0, 0, 0}));
        drawers.clear();
    }
}
