#pragma once

// The smoke and fog volume ("volume.smoke"): a participating medium in an axis-aligned box of the
// node's own coordinates, a rising smoke plume, a uniform fog or a ground fog. The tracer takes it
// as a volume and asks it for the light that survives along a ray; the viewports show a small
// display mesh (four stacked blobs for the smoke, nothing for the fogs).

#include "bvh.h"
#include "meshdata.h"

#include "lton_geometricnode.h"

#include "ltu_color.h"

#include <QCoreApplication>

#include <memory>

namespace LTOVNodes {

// Output "out" (masks 0/9); the parameter list "basic". A new node is a ground fog over x and y
// -1000..1000, z 0..2.
//
// Threads: absorptionAlongSegment, hit, calcBox run on render threads at once and only read; the
// display mesh and its face tree change only in parameterUpdated, on the interface thread.
class NodeSmoke : public LTTracer::BaseGeometricPrimitive,
                  public LTTracer::BaseShape,
                  public LTTracer::VolumeScatterer
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeSmoke)

public:
    enum Preset { Smoke = 0, UniformFog = 1, GroundFog = 2 };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSmoke(int uid);
    ~NodeSmoke() override;

    // The change hook (null stands for every parameter): presets write the three ranges, a
    // change of the preset or a range rebuilds the display mesh and sends ContentChanged; then
    // the generic notification of the nodes downstream.
    void parameterUpdated(VAZevir::Parameter *parameter) override;
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    LTTracer::BaseShape *shape() const override;
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override;
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const override;
    // The box of the ranges; empty when an extent is below 0.001.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;
    const LTTracer::VolumeScatterer *volumeScatterer() const override { return this; }
    // The grey transmittance along [t0, t1] of ray; draws at most one value from random and
    // allocates nothing.
    VAZevir::Color absorptionAlongSegment(const VAZevir::Ray &ray, float t0, float t1,
        VAZevir::UniformRandomGen &random, float step, VAZevir::Color *colour) const override;
    void *objectPtr() override { return this; }

    // Rebuilds the display mesh from the preset and the ranges, and its face tree.
    void generateMesh();

    const LTTracer::BvhTree &faceTree() const { return *m_faceTree; }

private:
    float smokeDensity(const VAZevir::Point &p) const;
    float groundFogDensity(const VAZevir::Point &p) const;
    float noise(const VAZevir::Point &p) const;

    int m_preset;
    VAZevir::Color m_color;
    float m_density;
    float m_flucIntensity;
    float m_flucScale;
    int m_seed;
    float m_xRange[2];
    float m_yRange[2];
    float m_zRange[2];
    LTTracer::MeshData m_mesh;
    std::unique_ptr<LTTracer::BvhTree> m_faceTree;
};

} // namespace LTOVNodes
