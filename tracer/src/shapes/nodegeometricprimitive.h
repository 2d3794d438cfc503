#pragma once

// The scene node "geometry.shape": one analytic shape of unit size (sphere, polygon, cube, tube,
// cone, torus, disk or perforated cube) chosen by the list parameter "primitiveType". All eight
// shapes are built with the node and list their parameters side by side in the node's one
// container, so switching the type away and back finds the earlier values, and a saved scene
// keeps the values of every shape.

#include "lton_geometricnode.h"

#include "ltu_params.h"

#include <QCoreApplication>

namespace LTTracer {

class Cone;
class Cube;
class Disk;
class PerforatedCube;
class Polygon;
class Sphere;
class Torus;
class Tube;

// The primitive shape node. Its container ("geometry.shape") holds, in this order, the lists
// "General Settings", "sphere", "polygon", "cube", "mesh_obsolete" (empty: the retired type id
// 3), "tube", "cone", "torus", "disk" and "perforated_cube", so that the list of type id t sits
// at index t + 1. Only "General Settings" and the chosen type's list are active; the others keep
// their values and stay editable by name.
//
// Every change of a parameter of the container sends node event 8 (geometry changed), except a
// change of a squeeze-UV switch (a name ending in "SqueezeUV"), which alters texture coordinates
// only. A change of the type sends it twice: once for the newly active list, once for the type.
//
// Ownership: the node owns the eight shapes and deletes them before its container, which owns
// their parameters; the graph owns the node. Threads: construction, destruction and parameter
// changes run on the interface thread; render threads call only shape() and the shape's read
// operations; onTraceStart runs once before a render's first tile.
class NodeGeometricPrimitive : public BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeGeometricPrimitive)

public:
    // The ids of "primitiveType"; 3 is retired and no item of the list.
    enum Type {
        SphereType = 0,
        PolygonType = 1,
        CubeType = 2,
        TubeType = 4,
        ConeType = 5,
        TorusType = 6,
        DiskType = 7,
        PerforatedCubeType = 8
    };

    // The node factory of "geometry.shape": a new node with that uid.
    static LTNodes::Node *create(int uid);

    // A sphere node: terminal "out" (input flags 0, output flags 9), the ten lists, the shapes.
    explicit NodeGeometricPrimitive(int uid);
    // Stops listening to the container, deletes the shapes (sphere, polygon, cube, tube, cone,
    // torus, disk, perforated cube), then the bases remove the terminals and the container.
    ~NodeGeometricPrimitive() override;

    // The built-in "geometry.shape" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // The shape of the chosen type.
    BaseShape *shape() const override;
    // With the perforated cube chosen, builds its mesh before tracing starts. Always 0.
    int onTraceStart() override;
    // The change handler of the container (null: everything may have changed): a null parameter
    // or "primitiveType" sets the current shape and the list states from the type; then event 8
    // goes out unless the name ends with "SqueezeUV".
    void paramChanged(VAZevir::Parameter *p) override;
    void *objectPtr() override { return this; }

    // The chosen type id (one of Type).
    int type() const { return m_type; }

    // The eight shapes, for the drawer, the tools and checks.
    Sphere *sphere() const { return m_sphere; }
    Polygon *polygon() const { return m_polygon; }
    Cube *cube() const { return m_cube; }
    PerforatedCube *perforatedCube() const { return m_perforatedCube; }
    Tube *tube() const { return m_tube; }
    Cone *cone() const { return m_cone; }
    Torus *torus() const { return m_torus; }
    Disk *disk() const { return m_disk; }

private:
    // The shape of a type id; null for an id without a shape.
    BaseShape *shapeOfType(int type) const;

    int m_type;
    BaseShape *m_currentShape;
    Sphere *m_sphere;
    Polygon *m_polygon;
    Cube *m_cube;
    PerforatedCube *m_perforatedCube;
    Tube *m_tube;
    Cone *m_cone;
    Torus *m_torus;
    Disk *m_disk;
};

} // namespace LTTracer
