#pragma once

// The circle instancer ("geometry.instancing.circle"): places the instances of the geometry
// linked to "in" on a circle, or an arc of it, around the node's origin in one of the three
// coordinate planes, and can turn each instance so that a chosen source axis points away from
// the centre (a ring) or along the circle (a chain).

#include "basenodeinstancer.h"

#include <QCoreApplication>

namespace LTTracer {

// One way of orienting an instance on the circle: a base rotation (degrees, applied about x,
// then y, then z) and the rotation component that follows the instance's angle on the circle.
struct OrientationRecord
{
    float rotation[3];
    // 0 x, 1 y, 2 z.
    int angleComponent;
    // True: the angle is added to that component; false: it is subtracted.
    bool addAngle;
};

// Orientation records indexed by [circle plane][arrange direction]. Plane: 0 XY, 1 XZ, 2 YZ.
// Direction: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z (the source axis that is to be oriented).
// "Direct Outward": the source axis points straight away from the circle's centre.
extern const OrientationRecord outward_dir_rot_tab[3][6];
// "Follow / Chain": the source axis points along the circle towards increasing angle.
extern const OrientationRecord follow_rot_tab[3][6];

// The circle instancer node. Position parameters "distrType", "distrSpace", "angleRange" and
// "radius" follow "posEnable"; "arrangeMode" and "arrangeDir" follow "rotEnable" (on from the
// start). At angle a (degrees) an instance sits at (radius sin a, -radius cos a) on the plane's
// first and second axes. The node keeps no state of its own beyond its parameters; everything
// else (sources, connections, rest on ground, ownership) is the base's. Interface thread only.
class NodeCircleInstancer : public BaseNodeInstancer
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeCircleInstancer)

public:
    // The node factory of the circle instancer type: a new node with that uid.
    static LTNodes::Node *create(int uid);

    explicit NodeCircleInstancer(int uid);
    ~NodeCircleInstancer() override;

    // The built-in "geometry.instancing.circle" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }

    // Position parameters active while "posEnable" is on; with "rotEnable" on, "arrangeDir"
    // while an arrange mode other than "Random" is chosen, the rotation ranges and "rotStep"
    // while "Random" is.
    void updateCustomParamStates() override;
    // One transform per instance: the angle by the distribution, the position on the circle,
    // the shared random scale, and either the orientation record of the arrange mode turned by
    // the angle or random rotations. Never changes "numInstances".
    void customUpdate() override;

private:
    // The orientation record of the current plane, mode and direction; null when instances
    // are not oriented by the circle (rotation off or arrange mode "Random").
    const OrientationRecord *orientation() const;

    int m_distrType;
    int m_distrSpace;
    // Degrees; used as (first, last), not sorted.
    float m_angleRange[2];
    float m_radius;
    int m_arrangeMode;
    int m_arrangeDir;
};

} // namespace LTTracer
