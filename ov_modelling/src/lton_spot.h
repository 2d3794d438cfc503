#pragma once

// The flat spot ("material.operator.spot"): levels a scalar height field around the x and y of
// its object's position, for the terrain's "height_map". Heights that reach "height_in" leave
// "out" unchanged far from the spot and levelled near it; "spot_out" is a mask, largest at the
// spot, for a terrain material layer; "geo_out" gives the spot's shape (never hit, with a box).

#include "lton_generators.h"
#include "lton_geometricnode.h"

#include <QCoreApplication>

namespace LTOVNodes {

class NodeSpot;

// The spot's shape: rays never hit it, its box is the spot's. Belongs to its node.
class SpotShape : public LTTracer::BaseShape
{
public:
    explicit SpotShape(const NodeSpot *node);

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    // 0: no hit.
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override;
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const override;
    // The node's calcBox.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // A new empty mesh.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;

private:
    const NodeSpot *m_node;
};

// The output "out": the spot's heights.
class NodeSpotHeightTerminal : public Terminal1D
{
public:
    NodeSpotHeightTerminal(NodeSpot *node, const QString &name);
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;

private:
    const NodeSpot *m_node;
};

// The output "spot_out": the spot's mask.
class NodeSpotSpotTerminal : public Terminal1D
{
public:
    NodeSpotSpotTerminal(NodeSpot *node, const QString &name);
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;

private:
    const NodeSpot *m_node;
};

// The flat-spot node. Its container ("material.operator.spot") holds "General settings":
// "domain" (0 the point's x and y, 1 the texture coordinates), "height", "size", "spotShape" (0
// ellipse, 1 rectangle), "changeLevel", "level" (written by the node itself, shown disabled),
// "bumpScale", "steepness" and "spotIntensity".
//
// The level follows the ground: on linking "height_in", on a change of "size" or "height" and when
// the object moves by more than 0.0001 in x or y (transPathsUpdated), it becomes the weighted mean
// of the input heights around the centre (avg_height), written directly into its value. A move
// also notifies the nodes downstream, so that a terrain it feeds rebuilds in the same update.
// Deleting the node links its input's source straight to the consumers of "out".
//
// Ownership: the node owns its container, shape and terminals; the input belongs upstream.
// Threads: getHeight, getSpot and the terminals' samples are const and run on render threads and
// terrain jobs at once, reading members without locks; everything else runs on the thread that
// edits the graph or updates its paths.
class NodeSpot : public Base1DGenerator, public LTTracer::BaseGeometricNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeSpot)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSpot(int uid);
    ~NodeSpot() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    LTTracer::BaseShape *shape() const override;
    const Base1DGenerator *toBase1DGenerator() const override { return this; }

    // getHeight.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // The heights leaving "out": 0 without input, the input where the level is not changed or
    // far from the spot, the level (plus height and bump) near it.
    virtual float getHeight(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    // The mask leaving "spot_out", whatever "changeLevel" says; 0 without input.
    virtual float getSpot(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    // The spot's box: half widths size / 2 + min(|height|, 0.2 size), from the level to the
    // level + height; under transform (then only x and y are transformed) when given.
    virtual void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const;
    // The input's weighted mean over a 6 x 6 raster of the middle quarter of the spot (weights
    // falling with the distance from the centre); 0 without input.
    float avg_height() const;

    // "size" or "height": event 8 and a new level.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // The geometric node's hook; a link into "height_in" that would close a sample loop is
    // refused (-1), any other takes the source as the input and the level follows, unless the
    // link is read with a stored scene (the stored level stays). 0.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The geometric node's hook; the input goes with the link of "height_in" (the level stays).
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Follows the position of the last path through the node (see the class comment). 0.
    int transPathsUpdated() override;
    // Reads the stored parameters, the level among them, without following the heights at each;
    // the links read with the scene keep that level (onConnect).
    int loadState(const QDomElement &element) override;
    // The centre the level was taken at, as attributes "centre_x" and "centre_y": a spot that no
    // path places (one moved into the object it levels the ground for) keeps it only so, and a
    // spot read back takes its level from the same heights as the one stored (without them, the
    // centre of an older file, the origin).
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    int loadStateSpecific(const QDomElement &element) override;

    float level() const { return m_level; }
    float centreX() const { return m_centre[0]; }
    float centreY() const { return m_centre[1]; }

private:
    // dx and dy: the distances of the point (domain 0) or of uv (domain 1) from the centre.
    void offsets(const VAZevir::Point &p, const float (&uv)[2], float &dx, float &dy) const;
    float inputAt(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    float bump(const VAZevir::Point &p, const float (&uv)[2], float mask) const;
    // The size along the axis within the parameter's range: a stored scene may hold any number
    // (0 would divide by zero, NaN spread into every height).
    float sizeAlong(int axis) const;
    // Links the input's source to the consumers of "out".
    void takeOutOfChain();

    LTNodes::NodeParameterContainer m_params;
    int m_domain;
    int m_changeLevel;
    float m_height;
    float m_bumpScale;
    float m_size[2];
    float m_centre[2];
    // Set while the stored parameters are read (see loadState).
    bool m_loading = false;
    float m_steepness;
    float m_spotIntensity;
    int m_spotShape;
    float m_level;
    const Base1DGenerator *m_input;
    SpotShape m_shape;
};

} // namespace LTOVNodes
