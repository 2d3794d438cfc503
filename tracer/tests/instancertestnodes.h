#pragma once

// Test pieces for the instancers: a scalar generator node whose samples the test sets and that
// announces changes with ValuesChanged (6), a plain geometric source node, and a scene of a
// ground plane at z = 0 under a tracer, with an object graph to instance a unit cube in.

#include "basenodeinstancer.h"
#include "itracer.h"
#include "nodegeometricprimitive.h"
#include "nodetransform.h"
#include "scenetestobjects.h"
#include "tracerecords.h"

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_nodegraph.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include <QUuid>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace InstancerTest {

inline const LTOVNodes::OVNodeDescriptor &testGeneratorType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.instancer.generator"),
        QUuid(QStringLiteral("{7e1d5b1c-2a40-4d5e-9c77-0d3b6a1f2e01}")),
        QStringLiteral("Test Density"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scalar source with an output "out" (output flags 3). It records how often it was sampled.
class ScalarGenerator : public LTOVNodes::OVNode, public LTOVNodes::Base1DGenerator
{
public:
    ScalarGenerator()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTOVNodes::OVNode(0, QString(), nullptr)
        , container(this, QStringLiteral("generator"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }

    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override
    {
        ++samples;
        nullFootprint = nullFootprint && footprint == nullptr;
        return value(p, uv);
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override { return this; }

    // Sends ValuesChanged, as a generator does after one of its parameters changed.
    void announceChange() { sendNotification(LTNodes::NodeSubscriber::ValuesChanged); }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &testGeneratorType(); }

    LTNodes::NodeParameterContainer container;
    std::function<float(const VAZevir::Point &, const float (&)[2])> value
        = [](const VAZevir::Point &, const float (&)[2]) { return 0.0f; };
    mutable int samples = 0;
    mutable bool nullFootprint = true;
};

// Sets an integer parameter of node: an int group or check box by value, a list by item id.
inline void setInt(LTNodes::Node *node, const char *name, int value)
{
    VAZevir::Parameter *parameter = node->paramContainer()->getParamByName(QLatin1String(name));
    if (!parameter)
        return;
    if (auto *list = static_cast<VAZevir::ListParameter *>(*parameter))
        list->setValue(value);
    else
        node->paramContainer()->setIntParam(QLatin1String(name), value);
}

// A primitive shape node of the given type; the cube spans -0.5..0.5 on every axis.
inline LTTracer::NodeGeometricPrimitive *primitive(int type)
{
    auto *node = new LTTracer::NodeGeometricPrimitive(0);
    setInt(node, "primitiveType", type);
    return node;
}

// The square |x|, |y| <= half in the plane z = 0 of its frame, hit from either side.
class HorizontalSquare : public LTTracer::BaseShape
{
public:
    explicit HorizontalSquare(float half)
        : half(half)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override
    {
        Q_UNUSED(face)
        if (ray.direction.z() == 0.0f)
            return 0;
        const float t = -ray.origin.z() / ray.direction.z();
        if (!(t > 0.0001f) || !(t < record.distance))
            return 0;
        const VAZevir::Point p = ray(t);
        if (std::fabs(p.x()) > half || std::fabs(p.y()) > half)
            return 0;
        record.distance = t;
        record.point = p;
        return 1;
    }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box.reset();
        for (int corner = 0; corner < 4; ++corner) {
            const VAZevir::Point p((corner & 1) ? half : -half, (corner & 2) ? half : -half, 0.0f);
            box += t ? t->toWorld(p) : p;
        }
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }

    float half;
};

// A root graph with a ground object (a 200 x 200 square in the plane z = 0 around the origin)
// and an object graph "objects" for the instancer under test. The tracer is attached only on
// request.
class GroundScene
{
public:
    explicit GroundScene(bool withTracer)
    {
        addPlane(0.0f, 200.0f);
        objects = root.addSubGraph(-1);
        objects->setVisibilityFlags(
            QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::DefaultVisibilityFlags), false);
        if (withTracer) {
            tracer.reset(LTTracer::createTracer());
            tracer->setGraph(&root);
            root.setTracer(tracer.get());
        }
    }
    // A square of side size in the plane z = height, centred above the origin, as an object
    // with a material (so that it is visible in renders).
    void addPlane(float height, float size)
    {
        squares.emplace_back(new HorizontalSquare(size / 2.0f));
        SceneTest::addObject(root, squares.back().get(), 0.0f, 0.0f, height);
    }

    // A source for the instancer in "objects": a primitive of type under a node that gives it
    // a material, so that its instances would be visible in renders. Returns the material node,
    // whose "out" feeds the instancer.
    SceneTest::ObjectNode *addSource(int type)
    {
        auto *shape = primitive(type);
        auto *material = new SceneTest::ObjectNode(QStringLiteral("material"));
        objects->addNode(shape, -1);
        objects->addNode(material, -1);
        shape->connect(QStringLiteral("out"), material, QStringLiteral("in"));
        material->links.append(LTTracer::TransConnection(shape));
        return material;
    }

    ~GroundScene()
    {
        root.setTracer(nullptr);
        if (tracer)
            tracer->setGraph(nullptr);
    }

    // Declared before the root, so the root (and the scene) goes first.
    std::vector<std::unique_ptr<HorizontalSquare>> squares;
    std::unique_ptr<LTTracer::ITracer> tracer;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *objects = nullptr;
};

} // namespace InstancerTest
