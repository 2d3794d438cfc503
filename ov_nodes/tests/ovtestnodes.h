#pragma once

// Small 3D node classes shared by the scene-graph tests: a plain scene node with terminals of
// chosen masks and switchable hooks, a material dispatcher that records what it is told, and a
// listener that records the events it hears.

#include "lton_descriptors.h"
#include "lton_materialdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_nodepublisher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace OVNodesTest {

using LTNodes::NodeSubscriber;
using LTOVNodes::OVNode;
using LTOVNodes::OVNodeDescriptor;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::OVTerminal;

// A node type of the tests, not one of the built-in ones.
inline const OVNodeDescriptor &testNodeType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.ovnode"),
        QUuid(QStringLiteral("{0a0a0a0a-1111-2222-3333-444444444444}")),
        QStringLiteral("Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scene node with whatever terminals a test adds. Counts its trace hooks, can fail on trace
// start, and can pose as another node type (type).
class TestNode : public OVNode
{
public:
    explicit TestNode(const QString &name = QString(), int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, name, nullptr)
        , OVNode(uid, name, nullptr)
        , container(this, QStringLiteral("testnode"), QString())
        , type(&testNodeType())
    { }

    OVTerminal *input(const QString &name, unsigned mask)
    {
        return addTerminal(name, mask, 0, VAZevir::HelpItem());
    }
    OVTerminal *output(const QString &name, unsigned mask)
    {
        return addTerminal(name, 0, mask, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return type; }

    int onTraceStart() override
    {
        ++traceStarts;
        if (journal)
            journal->append(QStringLiteral("start ") + name());
        return traceStartResult;
    }
    void onTraceStop() override
    {
        ++traceStops;
        if (journal)
            journal->append(QStringLiteral("stop ") + name());
    }

    LTNodes::NodeParameterContainer container;
    const OVNodeDescriptor *type;
    int traceStartResult = 0;
    int traceStarts = 0;
    int traceStops = 0;
    QStringList *journal = nullptr;
};

// A node with one geometry input "in" (8) and one geometry output "out" (9): a shape or a
// transform in a geometry chain.
inline TestNode *geometryNode(const QString &name)
{
    auto *n = new TestNode(name);
    n->input(QStringLiteral("in"), 8);
    n->output(QStringLiteral("out"), 9);
    return n;
}

inline int linkGeometry(OVNode *from, OVNode *to)
{
    return from->connect(QStringLiteral("out"), to, QStringLiteral("in"));
}

// The material dispatcher type and the image texture type as the scene graph knows them.
inline const OVNodeDescriptor &dispatcherType()
{
    static const OVNodeDescriptor type(QStringLiteral("matdispatcher"),
        QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")),
        QStringLiteral("Material Dispatcher"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const OVNodeDescriptor &imageTextureType()
{
    static const OVNodeDescriptor type(QStringLiteral("material.texture.image"),
        QUuid(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}")), QStringLiteral("Texture"),
        QString(), nullptr, nullptr, nullptr);
    return type;
}

// A material dispatcher that writes every call it gets into a journal.
class FakeDispatcher : public TestNode, public LTOVNodes::IMaterialDispatcher
{
public:
    explicit FakeDispatcher(QStringList *calls)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("dispatcher"), nullptr)
        , TestNode(QStringLiteral("dispatcher"))
        , calls(calls)
    {
        type = &dispatcherType();
    }

    QList<LTOVNodes::UvPainter *> uvPainters() const override { return painters; }
    void imageNodeAdded(LTNodes::Node *node) override
    {
        calls->append(QStringLiteral("added ") + node->name());
    }
    void imageNodeDeleted(LTNodes::Node *node) override
    {
        calls->append(QStringLiteral("deleted ") + node->name());
    }
    void populatePainterList() override { calls->append(QStringLiteral("populate")); }
    void flushPainterList() override { calls->append(QStringLiteral("flush")); }

    QStringList *calls;
    QList<LTOVNodes::UvPainter *> painters;
};

inline TestNode *imageTexture(const QString &name)
{
    auto *n = new TestNode(name);
    n->type = &imageTextureType();
    return n;
}

// Records every event it hears.
class Recorder : public NodeSubscriber
{
public:
    struct Heard
    {
        LTNodes::Node *node;
        Event event;
    };

    void notify(LTNodes::Node *node, Event event) override { heard.append(Heard {node, event}); }

    QList<LTNodes::Node *> nodesFor(Event event) const
    {
        QList<LTNodes::Node *> nodes;
        for (const Heard &h : heard) {
            if (h.event == event)
                nodes.append(h.node);
        }
        return nodes;
    }

    QList<Heard> heard;
};

} // namespace OVNodesTest

// --- Geometric nodes ----------------------------------------------------------------------------
// A shape, transform, instancer, camera or spot of the transformation-path tests: a geometric node
// whose geometry links, shape and material-provider role the test sets up by hand.

#include "lton_geometricnode.h"
#include "lton_scenecamera.h"

#include "FacetryMesh.h"

#include "ltu_boundingbox.h"

#include <atomic>

namespace OVNodesTest {

inline const OVNodeDescriptor &geometricTestType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.geometric"),
        QUuid(QStringLiteral("{0b0b0b0b-1111-2222-3333-444444444444}")),
        QStringLiteral("Geometric Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// The node types that the path computation and its upkeep tell apart.
inline const OVNodeDescriptor &cameraType()
{
    static const OVNodeDescriptor type(QStringLiteral("aux.camera"), LTOVNodes::NodeTypes::camera(),
        QStringLiteral("Camera"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const OVNodeDescriptor &spotType()
{
    static const OVNodeDescriptor type(QStringLiteral("material.operator.spot"),
        LTOVNodes::NodeTypes::spot(), QStringLiteral("Spot"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const OVNodeDescriptor &terrainType()
{
    static const OVNodeDescriptor type(QStringLiteral("geometry.generator.terrain"),
        LTOVNodes::NodeTypes::terrainGenerator(), QStringLiteral("Terrain Generator"), QString(),
        nullptr, nullptr, nullptr);
    return type;
}

// A box-shaped shape: its box under a transform is the box of its eight transformed corners, its
// area the given area times the transform's x scale squared. Counts the boxes it computed
// (workers may ask from several threads). The scene graph never traces it: it has no parameters,
// is never hit and hands out no mesh.
class BoxShape : public LTTracer::BaseShape
{
public:
    explicit BoxShape(float size = 1.0f, float area = 6.0f)
    {
        box.set(VAZevir::Point(-size, -size, -size), VAZevir::Point(size, size, size));
        this->area = area;
    }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const override { return 0; }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

    void calcBox(VAZevir::BoundingBox &out, const VAZevir::AffineTransform *t) const override
    {
        ++boxCalls;
        out.reset();
        for (int corner = 0; corner < 8; ++corner) {
            const VAZevir::Point p(
                box[corner & 1].x(), box[(corner >> 1) & 1].y(), box[(corner >> 2) & 1].z());
            out += t->toWorld(p);
        }
    }
    float surfaceArea(const VAZevir::AffineTransform *t) const override
    {
        return area * t->scale[0] * t->scale[0];
    }

    VAZevir::BoundingBox box;
    float area;
    mutable std::atomic<int> boxCalls {0};
};

// A pure translation with its inverse.
inline VAZevir::AffineTransform translation(float x, float y, float z)
{
    VAZevir::TransformMatrix m;
    VAZevir::TransformMatrix inverse;
    const float t[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
        m.values[j][3] = t[j];
        inverse.values[j][3] = -t[j];
    }
    return VAZevir::AffineTransform(m, inverse);
}

// The records of a geometric test node, whatever its node class.
class GeometricTestRecord
{
public:
    virtual ~GeometricTestRecord() = default;
    virtual LTTracer::BaseGeometricNode *geometric() = 0;

    int worldBoxCalls = 0;
    int pathUpdates = 0;
    int pathUpdateResult = 0;
    QStringList *journal = nullptr;
};

// A geometric node with a geometry input "in" (9: several links) and a geometry output "out"
// (9). Its geometry links are set up by the test (link); it can carry a shape, act as material
// provider, pose as another node type, and records its hooks.
template<typename Base>
class GeometricTestNodeT : public Base,
                           public LTTracer::MaterialProvider,
                           public GeometricTestRecord
{
public:
    explicit GeometricTestNodeT(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , Base(QStringLiteral("geometrictestnode"), 0)
    {
        this->addTerminal(QStringLiteral("in"), 9, 0, VAZevir::HelpItem());
        this->addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    // Geometry links (set by the test instead of the ones the links of "in" record) and shape.
    const QList<LTTracer::TransConnection> &transConnections() const override { return links; }
    LTTracer::BaseShape *shape() const override { return ownShape; }
    void recalcWorldBox() override
    {
        ++worldBoxCalls;
        Base::recalcWorldBox();
    }

    // Material provider, when provider is set.
    operator LTTracer::MaterialProvider *() override { return provider ? this : nullptr; }
    operator const LTTracer::MaterialProvider *() const override
    {
        return provider ? this : nullptr;
    }
    int coordMode() const override { return mode; }
    // The shading side of the provider is not exercised by the scene graph's tests.
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override { return {}; }
    void getLocalProps2(LTTracer::LocalScatterProps &, LTTracer::HitRecord &, bool) const override
    { }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &) const override
    {
        return VAZevir::Color::black();
    }
    VAZevir::Color getAverageEmission() const override { return VAZevir::Color::black(); }

    int transPathsUpdated() override
    {
        ++pathUpdates;
        if (journal)
            journal->append(this->name());
        return pathUpdateResult;
    }
    LTTracer::BaseGeometricNode *geometric() override { return this; }

    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return type; }

    const OVNodeDescriptor *type = &geometricTestType();
    QList<LTTracer::TransConnection> links;
    LTTracer::BaseShape *ownShape = nullptr;
    bool provider = false;
    int mode = 0;
};

using GeometricTestNode = GeometricTestNodeT<LTTracer::BaseGeometricNode>;

// A camera that counts the times it was told that its path changed.
class CameraTestNode : public GeometricTestNodeT<LTTracer::BaseGeometricPrimitive>,
                       public LTOVNodes::ISceneCamera
{
public:
    explicit CameraTestNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , GeometricTestNodeT<LTTracer::BaseGeometricPrimitive>(name)
    {
        type = &cameraType();
    }

    void pathsUpdated() override { ++cameraUpdates; }

    int cameraUpdates = 0;
};

// Feeds child into parent: links child's "out" to parent's "in" (once) and adds a geometry link
// with the given transform to parent. Returns the new link's index in parent->links.
template<typename Parent>
int link(LTTracer::BaseGeometricNode *child, Parent *parent,
    const VAZevir::AffineTransform &transform = VAZevir::AffineTransform())
{
    LTNodes::Terminal *out = child->getTerminal(QStringLiteral("out"));
    LTNodes::Terminal *in = parent->getTerminal(QStringLiteral("in"));
    bool linked = false;
    for (int i = 0; i < out->numConnections(); ++i)
        linked = linked || out->connectedTo(i) == in;
    if (!linked)
        out->connect(in);
    parent->links.append(LTTracer::TransConnection(child, transform));
    return parent->links.size() - 1;
}

} // namespace OVNodesTest
