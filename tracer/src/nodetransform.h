#pragma once

// The transform node of a scene ("geometry.afftrans"): scales, shears, rotates and moves the
// geometry connected to its input, groups several objects, lets an axis of the object's position
// follow another object, binds a motion path as position keyframes, and offers the editing
// operations of the object transform tool.

#include "lton_geometricnode.h"

#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

namespace LTTracer {

class IMotionPath;
class PositionParameter;

// Hash of a 3 x 4 matrix, used to tell whether a transform really changed: the entries enter
// truncated to multiples of 1/25000, so changes below that go unnoticed.
int matrixHash(const float (&m)[3][4]);

// The transform node. Its container ("geometry.afftrans") holds the list "basic" with "position",
// "scale", "rotation" (degrees, x then y then z), "pivot", the shear pairs "shearX", "shearY",
// "shearZ", the override switches "overridePosX/Y/Z" and "bboxMaster". A point x maps to
// R * S * x + position; "pivot" never enters the matrix, it only places worldPivot().
//
// Transform connections: one per geometric node at "in" (carrying the node's matrix) and, while a
// motion path is bound through "path", the path's connection at the front (the identity). Every
// connection's parents hold the per-axis overrides: null, TransConnection::worldParent() when
// the override is on with nothing at that axis's terminal, or the node linked there.
//
// Event ContentChanged (8) goes out only after a change that moved the matrix, worldPivot or a
// parent override. Ownership: the graph owns the node, the container its parameters; the bound
// path node is not owned. Everything runs on the interface thread; the path computation reads
// the connection list.
class NodeTransform : public BaseGeometricNode
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeTransform)

public:
    // The node factory of the transform type: a new transform node with that uid.
    static LTNodes::Node *create(int uid);

    explicit NodeTransform(int uid);
    ~NodeTransform() override;

    // The built-in "geometry.afftrans" type; its tool table is the object-mode table.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // Connection rules of "in", "path" and "posX/Y/Z"; -1 refuses a path that lies in this node's
    // graph, that is neither a path node nor a transform linked through "out", or whose graph
    // holds no motion path.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The reaction to a changed parameter; null means every parameter.
    void paramChanged(VAZevir::Parameter *p) override;
    // Rebuilds the matrix and hands it to the connections (not to a motion-path connection).
    void update() override;
    void *objectPtr() override { return this; }

    // Keys "position" along the bound path's trajectory and records the keys written, so that
    // unbindMotionPath removes exactly those.
    void bindMotionPath();
    // Deletes the "position" keys the binding wrote: a key at one of its frames that still holds
    // the value the binding wrote. Keys at other frames, and keys the user changed, stay.
    void unbindMotionPath();

    // Editing operations. Each writes its parameters with notification and answers whether any
    // of them changed; values a parameter refuses (out of range) change nothing.
    bool move(const VAZevir::Vector &d);
    bool move(const float *start, const VAZevir::Vector &d);
    // "pivot" := the composed transform's own pivot (always the origin) + d.
    bool movePivot(const VAZevir::Vector &d);
    bool movePivot(const float *start, const VAZevir::Vector &d);
    // "rotation" += d, in degrees.
    bool rotate(const VAZevir::Vector &d);
    // Turns the object by angle (radians) about the unit axis through c, from its rotation r0
    // (degrees), position p0 and pivot q0 at the start of the drag. Angles that moved are snapped
    // to step degrees (step <= 0: no snapping) and written in (-180, 180]. Unless keepPivot, the
    // pivot turns with the object. worldPivot does not follow the new position.
    bool rotate(const float *r0, const float *p0, const float *q0, const float *c,
        const VAZevir::Vector &axis, float angle, bool keepPivot, float step);
    // Closes a rotation drag: "pivot" -= v, the position's displacement over the drag.
    void endRotation(const VAZevir::Vector &v);
    // "scale" := scale * f, per component.
    bool scale(const VAZevir::Point &f);
    // Scales from s0 along the node's rotated axes selected by axes, factors clamped to
    // [0.2, 20] and cut to digits significant digits (digits <= 0: no cut), and moves the
    // position from p0 so that the centre c keeps its place along those axes.
    bool scale(const VAZevir::Point &s0, const VAZevir::Point &p0, const VAZevir::Point &c,
        const bool *axes, const VAZevir::Vector &f, float digits);

    const VAZevir::ComposedTransform &composedTransform() const { return m_composed; }
    const VAZevir::AffineTransform &affineTransform() const { return m_affine; }
    const VAZevir::Point &pivot() const { return m_pivot; }
    // position + pivot: the point the object tool rotates and scales about.
    const VAZevir::Point &worldPivot() const { return m_worldPivot; }
    bool holdWorldPivot() const { return m_holdWorldPivot; }
    void setHoldWorldPivot(bool hold) { m_holdWorldPivot = hold; }
    int bboxMaster() const { return m_bboxMaster; }
    // The bound path node, or null.
    LTNodes::Node *motionPathNode() const { return m_motionPathNode; }

private:
    // One "position" key written by bindMotionPath.
    struct PathKey
    {
        int frame;
        float values[3];
    };

    // The parent of axis as the override flag and the axis's terminal say: null, the marker or
    // the geometric node linked there.
    BaseGeometricNode *axisParent(int axis) const;
    // Sets the parent of axis on every connection; true when an entry changed.
    bool setAxisParent(int axis, BaseGeometricNode *parent);
    // The axis (0, 1, 2) of a position terminal, or -1.
    int positionAxis(const LTNodes::Terminal *terminal) const;
    // Writes values into a parameter; true when it changed.
    static bool write(VAZevir::NumGroupParameter<float> *parameter, const float *values);
    // Keys "position" at frame with values, replacing a key there.
    void writePositionKey(int frame, const float *values);
    int connectPath(const LTNodes::Terminal *other);

    VAZevir::ComposedTransform m_composed;
    VAZevir::AffineTransform m_affine;
    int m_overridePos[3];
    int m_bboxMaster;
    VAZevir::Point m_pivot;
    VAZevir::Point m_worldPivot;
    bool m_holdWorldPivot;

    // Owned by the container.
    VAZevir::NumGroupParameter<float> *m_scaleParam;
    VAZevir::NumGroupParameter<float> *m_rotationParam;
    PositionParameter *m_positionParam;
    VAZevir::NumGroupParameter<float> *m_pivotParam;
    // Owned by the node base.
    LTNodes::Terminal *m_inTerminal;
    LTNodes::Terminal *m_pathTerminal;
    LTNodes::Terminal *m_positionTerminals[3];

    // The bound path: the node and its trajectory interface; not owned.
    LTNodes::Node *m_motionPathNode;
    const IMotionPath *m_motionPath;
    QList<PathKey> m_pathKeys;
};

} // namespace LTTracer
