#pragma once

// The array instancer "geometry.instancing.array": spreads the instances of the geometry on its
// "in" terminal over a box, a plane or a line, at random, stratified, on grids, or where a scalar
// generator linked to "density" is high.

#include "basenodeinstancer.h"

#include "lton_descriptors.h"
#include "lton_generators.h"

#include "ltn_nodepublisher.h"

#include "ltu_vector.h"

#include <QCoreApplication>

namespace LTTracer {

// One candidate of the plane density sampling: its position in the plane and the density there.
struct Sample2D
{
    VAZevir::Point2D position;
    float density;
};

// Orders plane density candidates by density, greatest first.
bool moreThan(const Sample2D &a, const Sample2D &b);

// The array instancer. Besides the base's parameters it holds "distrType", "checkerGrid",
// "distrSpace", the position ranges, "posGridDim" and "posGap" (inserted after "posEnable").
// "numInstances" doubles as output: grid placements write back the number they placed.
//
// The density generator behind "density" belongs to the upstream node; this node listens to
// that node (ValuesChanged recomputes the placement) and forgets it when the link goes. Interface
// thread only.
class NodeArrayInstancer : public BaseNodeInstancer, public LTNodes::NodeSubscriber
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeArrayInstancer)

public:
    // The distributions of "distrType".
    enum Distribution {
        Random = 0,
        CenterBiased = 1,
        MinBiased = 2,
        MaxBiased = 3,
        Stratified = 4,
        UniformGrid = 5,
        CustomGrid = 6,
        CustomGap = 7
    };
    // The spaces of "distrSpace".
    enum Space {
        Volume = 0,
        PlaneXY = 1,
        PlaneXZ = 2,
        PlaneYZ = 3,
        AxisX = 4,
        AxisY = 5,
        AxisZ = 6
    };
    // The most instances a placement may make (the range of "numInstances").
    static const int MaxInstances = 100000;

    // The node factory of the array instancer type.
    static LTNodes::Node *create(int uid);

    explicit NodeArrayInstancer(int uid);
    ~NodeArrayInstancer() override;

    // The built-in "geometry.instancing.array" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // The base's link handling, and for "density" the scalar generator of the far side (none
    // when it offers none) and a subscription to its node.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void updateCustomParamStates() override;
    void customUpdate() override;
    // ValuesChanged from the density generator's node recomputes; other events are ignored.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;
    void *objectPtr() override { return this; }

    // Whether the space uses axis (0 x, 1 y, 2 z).
    static bool usesAxis(int space, int axis);
    const LTOVNodes::Base1DGenerator *densityGenerator() const { return m_densityGenerator; }

private:
    int m_distrType;
    int m_checkerGrid;
    int m_distrSpace;
    float m_posRanges[3][2];
    int m_gridDims[3];
    float m_gaps[3];
    LTNodes::Terminal *m_densityTerminal;
    // Not owned; null while "density" is unlinked or offers no scalar source.
    const LTOVNodes::Base1DGenerator *m_densityGenerator;
};

} // namespace LTTracer
