#pragma once

// Shared by the mesh node tests: a shape over a fixed mesh and a geometric node that carries such a
// shape, the sources whose meshes the mesh nodes copy.

#include "lton_baseshape.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"

#include "ltn_nodepublisher.h"

#include "ltu_boundingbox.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QUuid>

namespace MeshSourceTest {

inline const LTOVNodes::OVNodeDescriptor &sourceNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.meshsource"),
        QUuid(QStringLiteral("{5b5b5b5b-1111-2222-3333-444444444444}")),
        QStringLiteral("Source Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A shape over a fixed mesh.
class FixedMeshShape : public LTTracer::BaseShape
{
public:
    explicit FixedMeshShape(Facetry::SharedPointer<Facetry::Mesh> mesh)
        : m_mesh(mesh)
    { }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const VAZevir::Ray &, LTTracer::HitRecord &, int) const override { return 0; }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.set(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Point(1.0f, 1.0f, 0.0f));
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return m_mesh; }

    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
};

// A geometric node with a shape of its own (not owned) and a geometry output "out".
class SourceNode : public LTTracer::BaseGeometricPrimitive
{
public:
    explicit SourceNode(LTTracer::BaseShape *shape)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("test.meshsource"), 0)
        , m_shape(shape)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    LTTracer::BaseShape *shape() const override { return m_shape; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &sourceNodeType(); }
    void *objectPtr() override { return this; }

    LTTracer::BaseShape *m_shape;
};

} // namespace MeshSourceTest
