#pragma once

// The lane-mark node ("material.texture.lanemarks"): parallel lane lines along x or y on the
// object whose material it feeds. The lane count is fitted to the object's extent across the lines
// in world units, so that the lanes fill the object exactly; lane lines are dashed, the centre
// line is solid with four lanes or more. Colours and bumps of the lines and of the surface between
// them come from parameters or linked inputs.

#include "lton_generators.h"
#include "lton_proceduralnode.h"

#include "ltn_node.h"
#include "ltu_color.h"

#include <QCoreApplication>

namespace LTOVNodes {

// Inputs "baseCol", "lineCol" (colour), "baseBump", "lineBump" (scalar); outputs "color"
// (NodeLaneMarkTerminal3D) and "bump" (NodeLaneMarkTerminal1D).
//
// Ownership: the node owns its container and terminals; the linked generators belong upstream.
// Threads: the layout (effective lane width, solid centre line) is set by onTraceStart before the
// render threads start; afterwards the samples only read and run on many threads at once.
class NodeLaneMark : public Base3DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeLaneMark)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeLaneMark(int uid);
    ~NodeLaneMark() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // The bump: "lineBump" on a line, "baseBump" between lines, 0 for an open input.
    virtual float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    // The line colour (or "lineCol") on a line, the base colour (or "baseCol") between lines.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // Lays out the lanes (getTransform); always 1, so the lane marks never stop a render.
    int onTraceStart() override;
    // A link into an input takes the source's interface (a loop is refused with -1); a colour
    // input's constant goes inactive while it is linked.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Nothing: the lane width takes effect at the next trace start, the rest at once.
    void paramChanged(VAZevir::Parameter *parameter) override { Q_UNUSED(parameter) }

    // The first node downstream (breadth first along output links, each node once) with a
    // terminal that carries geometry, as a scene node; null when there is none.
    OVNode *getNearestGeoNode() const;
    // The layout from the nearest geometric node's extent across the lines and its scale: the
    // largest even lane count whose lanes are at least the lane width. No such node keeps the
    // previous layout, and so does one without a transformation path; a node that is not
    // geometric, and an extent of 0, give lanes of the lane width.
    void getTransform();
    // 1 on a line, 0 between lines.
    int getMaterialIdx(const VAZevir::Point &p, const float (&uv)[2]) const;

    float effectiveLaneWidth() const { return m_effectiveLaneWidth; }
    bool solidCentreLine() const { return m_solidCentre != 0; }

private:
    LTNodes::NodeParameterContainer m_params;
    int m_dir;
    float m_laneWidth;
    float m_effectiveLaneWidth;
    VAZevir::Color m_baseColor;
    VAZevir::Parameter *m_baseColorParam;
    const Base3DGenerator *m_baseInput;
    const Base1DGenerator *m_baseBump;
    float m_lineWidth;
    float m_lineLength;
    float m_lineDist;
    int m_solidCentre;
    VAZevir::Color m_lineColor;
    VAZevir::Parameter *m_lineColorParam;
    const Base3DGenerator *m_lineInput;
    const Base1DGenerator *m_lineBump;
};

} // namespace LTOVNodes
