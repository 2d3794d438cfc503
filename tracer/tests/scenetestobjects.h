#pragma once

// Small scene pieces for the tests of the tracer's scene queries (and its query benchmark): an
// exact sphere shape, a placed object node that carries a shape and provides a material, a
// helper that adds one object graph per object to a root graph, and one that adds a point light
// node the same way.
//
// Every object is an object graph holding a placement node P and a shape node S whose geometry
// output feeds P through a link with a translation, so the object's one transformation path has
// the knots (S, P) and S's frame is the world shifted by that translation.

#include "nodepointlight.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_transform.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cmath>
#include <memory>

namespace SceneTest {

// An exact sphere about a centre in its own frame. Its own near limit is 0.0001; a hit writes
// distance, point and entering (1 for the near, 0 for the far intersection). May pose as a point
// light (deltaLight) or a medium (volumeScatterer). Only reads itself in hit, so any number of
// threads may ask at once.
class Sphere : public LTTracer::BaseShape
{
public:
    Sphere(const VAZevir::Point &centre, float radius)
        : centre(centre)
        , radius(radius)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }

    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override
    {
        Q_UNUSED(face)
        const VAZevir::Vector oc(centre, ray.origin);
        const float a = VAZevir::dotProduct(ray.direction, ray.direction);
        const float b = VAZevir::dotProduct(oc, ray.direction);
        const float c = VAZevir::dotProduct(oc, oc) - radius * radius;
        const float discriminant = b * b - a * c;
        if (discriminant < 0.0f)
            return 0;
        const float root = std::sqrt(discriminant);
        const float near = (-b - root) / a;
        const float far = (-b + root) / a;
        float t = near;
        int entering = 1;
        if (!(t > 0.0001f)) {
            t = far;
            entering = 0;
        }
        if (!(t > 0.0001f) || !(t < record.distance))
            return 0;
        record.distance = t;
        record.point = ray(t);
        record.entering = entering;
        return 1;
    }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box.reset();
        for (int corner = 0; corner < 8; ++corner) {
            const VAZevir::Point p(centre.x() + ((corner & 1) ? radius : -radius),
                centre.y() + ((corner & 2) ? radius : -radius),
                centre.z() + ((corner & 4) ? radius : -radius));
            box += t ? t->toWorld(p) : p;
        }
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
    const VAZevir::Color *deltaLight() const override
    {
        return pointLight ? &lightColour : nullptr;
    }
    const LTTracer::VolumeScatterer *volumeScatterer() const override { return medium; }

    VAZevir::Point centre;
    float radius;
    bool pointLight = false;
    VAZevir::Color lightColour {0.0f, 0.0f, 0.0f, 1.0f};
    const LTTracer::VolumeScatterer *medium = nullptr;
};

// A medium that absorbs nothing.
class ClearMedium : public LTTracer::VolumeScatterer
{
public:
    VAZevir::Color absorptionAlongSegment(const VAZevir::Ray &, float, float,
        VAZevir::UniformRandomGen &, float, VAZevir::Color *colour) const override
    {
        *colour = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
        return VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
};

inline const LTOVNodes::OVNodeDescriptor &objectNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.sceneobject"),
        QUuid(QStringLiteral("{5c5c5c5c-1111-2222-3333-444444444444}")),
        QStringLiteral("Scene Test Object"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const LTOVNodes::OVNodeDescriptor &spotNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("material.operator.spot"),
        LTOVNodes::NodeTypes::spot(), QStringLiteral("Spot"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A geometric node with a geometry input "in" and output "out" whose geometry links the test
// sets (links), with an optional shape (not owned) and, when provider is set, a material provider
// emitting emission on average, or passing the shading of its hits on to another provider.
class ObjectNode : public LTTracer::BaseGeometricPrimitive, public LTTracer::MaterialProvider
{
public:
    explicit ObjectNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("sceneobject"), 0)
    {
        addTerminal(QStringLiteral("in"), 9, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    const QList<LTTracer::TransConnection> &transConnections() const override { return links; }
    LTTracer::BaseShape *shape() const override { return ownShape; }

    operator LTTracer::MaterialProvider *() override { return provider ? this : nullptr; }
    operator const LTTracer::MaterialProvider *() const override
    {
        return provider ? this : nullptr;
    }
    int coordMode() const override { return 0; }
    bool generateUvTexture(int, int, unsigned char *) const override { return false; }
    QList<VAZevir::Color> getAvgMaterialColors() const override { return {}; }
    // The shading of the hit comes from the shading provider when one is set; otherwise the
    // properties stay empty and the emission is emission.
    void getLocalProps2(LTTracer::LocalScatterProps &props, LTTracer::HitRecord &hit,
        bool neighbours) const override
    {
        if (shading)
            shading->getLocalProps2(props, hit, neighbours);
    }
    VAZevir::Color getEmittedLight(const LTTracer::HitRecord &hit) const override
    {
        return shading ? shading->getEmittedLight(hit) : emission;
    }
    VAZevir::Color getAverageEmission() const override
    {
        return shading ? shading->getAverageEmission() : emission;
    }

    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return type; }

    const LTOVNodes::OVNodeDescriptor *type = &objectNodeType();
    QList<LTTracer::TransConnection> links;
    LTTracer::BaseShape *ownShape = nullptr;
    bool provider = true;
    VAZevir::Color emission {0.0f, 0.0f, 0.0f, 1.0f};
    // The provider this node's material answers for (not owned); null: none.
    const LTTracer::MaterialProvider *shading = nullptr;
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

// One placed object: its graph, placement node and shape node (all owned by the root graph).
struct Object
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    ObjectNode *placement = nullptr;
    ObjectNode *shapeNode = nullptr;
};

// Adds an object graph under root with the given visibility word holding shape shifted by
// (x, y, z). The object's path is made by the root's next path update.
inline Object addObject(LTOVNodes::OVNodeGraph &root, LTTracer::BaseShape *shape, float x, float y,
    float z, unsigned flags = LTOVNodes::DefaultVisibilityFlags)
{
    Object object;
    object.graph = root.addSubGraph(-1);
    object.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
    object.placement = new ObjectNode(QStringLiteral("placement"));
    object.shapeNode = new ObjectNode(QStringLiteral("shape"));
    object.graph->addNode(object.shapeNode, -1);
    object.graph->addNode(object.placement, -1);
    object.shapeNode->ownShape = shape;
    object.placement->provider = false;
    LTNodes::Terminal *out = object.shapeNode->getTerminal(QStringLiteral("out"));
    LTNodes::Terminal *in = object.placement->getTerminal(QStringLiteral("in"));
    out->connect(in);
    object.placement->links.append(
        LTTracer::TransConnection(object.shapeNode, translation(x, y, z)));
    return object;
}

// Adds an object graph under root with the given visibility word holding a point light node
// created by its type name, placed at (x, y, z) through a placement node that provides no
// material; null when the type is not registered.
inline LTTracer::NodePointLight *addPointLightNode(LTOVNodes::OVNodeGraph &root, unsigned flags,
    float x, float y, float z)
{
    LTOVNodes::OVNodeGraph *graph = root.addSubGraph(-1);
    graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
    LTOVNodes::OVNode *node = graph->addNode(QStringLiteral("geometry.pointlight"), -1);
    if (!node)
        return nullptr;
    auto *light = static_cast<LTTracer::NodePointLight *>(node->objectPtr());
    auto *placement = new ObjectNode(QStringLiteral("placement"));
    graph->addNode(placement, -1);
    placement->provider = false;
    light->getTerminal(QStringLiteral("out"))
        ->connect(placement->getTerminal(QStringLiteral("in")));
    placement->links.append(LTTracer::TransConnection(light, translation(x, y, z)));
    return light;
}

} // namespace SceneTest
