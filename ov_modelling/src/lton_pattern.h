#pragma once

// The pattern texture node ("material.texture.pattern"): a plane cut into tiles separated by
// seams (grooves) in one of five layouts (regular grid, bricks, wooden floor, basket weave,
// triangles). Its colour is the base or alternative colour by tile parity, or a linked colour
// generator sampled in tile-local coordinates with a random offset and brightness per tile, and
// the seam colour on seams; its "groove" output is the height profile across the seams.

#include "lton_generators.h"
#include "lton_proceduralnode.h"

#include "ltn_node.h"
#include "ltu_color.h"

#include <QCoreApplication>

namespace LTOVNodes {

// Inputs "baseCol", "altCol", "seamCol" (colour), "baseBump", "altBump", "seamBump" (scalar);
// outputs "color" (NodePatternTerminal3D) and "groove" (NodePatternTerminal1D).
//
// Ownership: the node owns its container and terminals; the linked generators belong upstream.
// Threads: the samples are const, allocate nothing and run on many render threads at once; the
// derived values (seam size, sine and cosine of the rotation) and the generator pointers are
// written by paramChanged and the link hooks on the thread that edits the graph.
class NodePattern : public Base3DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePattern)

public:
    enum Kind { RegularGrid = 0, Bricks = 1, WoodenFloor = 2, BasketWeave = 3, Triangles = 4 };
    enum GrooveShape { VShaped = 0, UShaped = 1, Trapezoidal = 2, Step = 3, Flat = 4 };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodePattern(int uid);
    ~NodePattern() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // The groove height on seams (plus "seamBump" when linked), the bump generator of the tile's
    // parity inside tiles (0 when none is linked). Reached through "groove" only: the node as a
    // whole offers no scalar interface.
    virtual float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;

    // The tile number at tiling coordinates (u, v): r * 1024 + c, plus 256 when not negative; 0
    // for a seam. On return u and v are the coordinates inside the tile. When seamU is given,
    // seamU and seamV receive the positions across the nearer seams in units of the seam width
    // (0 on the seam centre; 0 also when the seam has no width).
    int selectIdx(float &u, float &v, float *seamU = nullptr, float *seamV = nullptr) const;

    // A link into a colour or bump input takes the source's interface (a loop is refused with
    // -1); a colour input's constant goes inactive while it is linked.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Null stands for every parameter; a change of "pattern" (never null) applies its preset.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // The derived values.
    float seamSize() const { return m_seamSize; }

private:
    // Tiling coordinates of the sample and the remaining axis.
    void tilingCoordinates(
        const VAZevir::Point &p, const float (&uv)[2], float &u, float &v, float &w) const;

    LTNodes::NodeParameterContainer m_params;
    int m_pattern;
    int m_plane;
    float m_hPeriod;
    float m_vPeriod;
    float m_globalVar;
    float m_hPeriodVar;
    float m_brightVar;
    int m_enableTrans;
    float m_hSkew;
    float m_vSkew;
    VAZevir::Parameter *m_hSkewParam;
    VAZevir::Parameter *m_vSkewParam;
    float m_rotation;
    VAZevir::Parameter *m_rotationParam;
    float m_sin;
    float m_cos;
    float m_cornerRad;
    int m_basketPeriod;
    VAZevir::Parameter *m_basketPeriodParam;
    int m_matPlane;
    VAZevir::Color m_baseColor;
    VAZevir::Color m_altColor;
    VAZevir::Parameter *m_baseColorParam;
    VAZevir::Parameter *m_altColorParam;
    const Base3DGenerator *m_baseGen;
    const Base3DGenerator *m_altGen;
    const Base1DGenerator *m_baseBump;
    const Base1DGenerator *m_altBump;
    int m_seamWidth;
    VAZevir::Color m_seamColor;
    VAZevir::Parameter *m_seamColorParam;
    const Base3DGenerator *m_seamGen;
    const Base1DGenerator *m_seamBump;
    float m_seamSize;
    int m_seamShape;
    float m_seamIntensity;
    int m_seamConvex;
    float m_seamVar;
};

} // namespace LTOVNodes
