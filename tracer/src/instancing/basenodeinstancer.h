#pragma once

// The shared base of the instancing nodes: a geometric node that offers on "out" many
// transformed instances of the geometry linked to "in", without copying any geometry. Each
// instance is one transform connection (source node plus transform), so the scene graph's
// transformation paths split at the instancer into one path per instance.

#include "bboxparameter.h"

#include "lton_geometricnode.h"

#include "ltu_boundingbox.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>

namespace LTTracer {

class ITracer;

// The geometric nodes behind terminal's links, in link order, then the host of extra when
// given; excluded is skipped, and so are position outputs (output flag 0x20) and hosts that are
// not geometric scene nodes. A source linked twice is listed twice.
QList<BaseGeometricNode *> connectedGeoNodes(const LTNodes::Terminal *terminal,
    const LTNodes::Terminal *extra, const LTNodes::Terminal *excluded);

// Base of the array and circle instancers. It owns the count, the seed, the seeded assignment
// of sources to instances, random rotation and scale parameters, the per-instance transforms
// (instanceTransforms, filled by the derived placement customUpdate) and their transfer into the
// node's transform connections, and the rest-on-ground pass that drops each instance onto the
// geometry below it through the scene tracer's closest-hit query.
//
// Parameters live in the node's container (list "basic"); derived nodes insert their own
// position (and arrange) parameters after "posEnable" (and "rotEnable"). The source nodes are not
// owned. Everything runs on the interface thread; updateLock only keeps paramChanged from
// re-entering itself while a recomputation writes "numInstances" (taken with try-lock only).
class BaseNodeInstancer : public BaseGeometricNode
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::BaseNodeInstancer)

public:
    // Cells per side of the grid of lowest points that rest on ground casts rays from.
    static const int PEAK_GRID = 4;

    // Builds terminals "in" (in 9, out 0) and "out" (in 0, out 9), the list "basic" with the
    // shared parameters and registers the parameter callback. The derived constructor inserts
    // its parameters, fills the help item and calls updateParamStates().
    BaseNodeInstancer(const QString &name, int uid);
    ~BaseNodeInstancer() override;

    // Empty while rest on ground hides the instances; the instance connections while position,
    // rotation or scale is enabled; otherwise only the first instance's source, untransformed.
    const QList<TransConnection> &transConnections() const override;
    // Links into "in" assign the sources again and recompute; the first source's world box (of
    // positive volume) becomes "bbox". -1 only when the node-graph core refuses the link.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // A link leaving "in" assigns the remaining sources again and recomputes; "bbox" stays.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // The parameter callback; null means the whole state was loaded (then only a node without
    // instances recomputes). A recomputation it causes sends GeometryRebuilt (7). Does nothing
    // while the node's own recomputation holds updateLock.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // Recomputes the placements, writes them into the connections (adding copies of the first
    // connection or dropping the last ones to match "numInstances") and rests them on ground.
    void update() override;
    // Sets the derived node's own parameter states; nothing here.
    virtual void updateCustomParamStates();
    // Appends one composed transform per instance to instanceTransforms (empty on entry); adds
    // nothing while numInstances is 0 or less. May write "numInstances" itself.
    virtual void customUpdate() = 0;

    // Rebuilds the instance connections: instance i takes sources[j], j drawn from the seed;
    // no connections without sources. Recomputes unless noUpdate.
    void reconnectUpdate(const QList<BaseGeometricNode *> &sources, bool noUpdate);
    // Deactivates the position, rotation and scale groups that are switched off, then calls
    // updateCustomParamStates().
    void updateParamStates();
    // Moves each instance vertically onto the surface below its lowest points (mode 1 "First
    // Below Original") or onto the lowest surface found from below (mode 2 "Lowest Available"),
    // by rays through the tracer of the node's top-level graph. The instancer's own instances are
    // hidden from the tracer meanwhile. Nothing happens in mode 0, without connections or
    // without a tracer. Works on the current placements.
    void restOnGround();

    const QList<VAZevir::ComposedTransform> &instanceTransforms() const
    {
        return m_instanceTransforms;
    }
    // The world box of the first source linked to "in" ("bbox").
    VAZevir::BoundingBox sourceBox() const;
    // The "in" and "out" terminals.
    LTNodes::Terminal *inTerminal() const { return m_inTerminal; }
    LTNodes::Terminal *outTerminal() const { return m_outTerminal; }

protected:
    // The shared scale rule for one instance, drawn from the scale generator: per axis
    // min + (max - min) * u; with "scaleSame" y and z take x's scale (one draw per instance).
    // Leaves the scale untouched while "scaleEnable" is off.
    void applyRandomScale(VAZevir::ComposedTransform &t, VAZevir::UniformRandomGen &random) const;
    // One random rotation angle (degrees) of axis (0..2), drawn from the rotation generator.
    float randomRotation(int axis, VAZevir::UniformRandomGen &random) const;

    // Values bound to the shared parameters.
    int m_numInstances;
    int m_seed;
    int m_restGroundMode;
    int m_posEnable;
    int m_rotEnable;
    int m_scaleEnable;
    int m_scaleSame;
    float m_rotRanges[3][2];
    float m_rotStep;
    float m_scaleRanges[3][2];
    // min x, y, z, max x, y, z; bound to "bbox".
    float m_sourceBox[6];

    // The placement's result: one entry per placed instance, in instance order.
    QList<VAZevir::ComposedTransform> m_instanceTransforms;
    // The placement before the current recomputation began, for a placement that refuses its
    // new settings and keeps what it had.
    QList<VAZevir::ComposedTransform> m_previousTransforms;

private:
    // Per-instance record of rest on ground: the lowest vertex in each of the PEAK_GRID x
    // PEAK_GRID cells of the instance's world box.
    struct InstanceState
    {
        VAZevir::Point lowest[PEAK_GRID * PEAK_GRID];
        bool valid = false;
    };

    // Notifies the parent graph with GeometryRebuilt for this node, renews the top-level graph
    // and its paths and brings the tracer up to date.
    void refreshScene(LTOVNodes::OVNodeGraph *top, ITracer *tracer);

    QMutex m_updateLock;
    bool m_hideInstances;
    // The connection of instance 0 with the identity transform; empty without sources.
    QList<TransConnection> m_firstConnections;
    LTNodes::Terminal *m_inTerminal;
    LTNodes::Terminal *m_outTerminal;
};

} // namespace LTTracer
