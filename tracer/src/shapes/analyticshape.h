#pragma once

// The common part of the analytic primitives (sphere, cube, disk, polygon, tube, cone, torus,
// perforated cube): their own and mesh-settings containers, the parameter list they add to the
// container of their node, the change handler they register there, and the lazily rebuilt preview
// mesh. The primitive shape node hands its one container to all eight shapes, so every shape keeps
// to the parameters whose names start with its own prefix.

#include "meshdata.h"

#include "lton_baseshape.h"

#include "ltu_params_base.h"
#include "ltu_params_container.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace LTTracer {

// Base of the analytic shapes. Construction appends the shape's list (created active) to the
// listing container, which is the host container when one is given and the shape's own `params`
// otherwise; the concrete shape then creates its parameters owned by the listing container
// (addParam), lists its tessellation controls in the "mesh" list of `meshParams` too
// (addMeshSetting), registers its change handler (listenToChanges) and calls it with null.
//
// Ownership: the parameters belong to the listing container, but they are bound to members of the
// shape, so the shape takes them with it: its destructor removes its change handler from the
// listing container, takes its list out of the container's lists and deletes its parameters, so no
// later change, read or stored state of the host reaches a destroyed shape. The host container
// must outlive the shape.
// Threads: construction, destruction, parameter changes and mesh() run on the interface thread
// (mesh() also in the tracer's set-up); the other shape operations are const and read only.
class AnalyticShape : public BaseShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::AnalyticShape)

public:
    ~AnalyticShape() override;

    AnalyticShape(const AnalyticShape &) = delete;
    AnalyticShape &operator=(const AnalyticShape &) = delete;

    // The host container when one was given, else `params`.
    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;
    // `meshParams`; null for a shape built without tessellation settings.
    VAZevir::ParameterContainer *meshSettings() const override;
    // Rebuilds the preview mesh (updateMesh) when the parameters changed since the last build,
    // then hands out the builder's mesh: the same mesh object until the next rebuild.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;

    // The name of the shape's list in the listing container ("sphere", "cube", ...).
    const QString &listName() const { return m_listName; }

protected:
    // shapeName names the containers (shapeName + "Params", shapeName + "MeshParams"); listName
    // is the list appended to the listing container; withMeshSettings adds the "mesh" list to
    // `meshParams` and makes meshSettings() answer it.
    AnalyticShape(VAZevir::IParameterContainer *host, const QString &shapeName,
        const QString &listName, bool withMeshSettings);

    // The container that owns the shape's parameters: `hostContainer`, else `params`.
    VAZevir::IParameterContainer *listingContainer() const;

    // Appends p (created with listingContainer() as its container) to the shape's list and
    // records it as one of the shape's parameters. Returns p.
    template<typename P>
    P *addParam(P *p)
    {
        appendParameter(p);
        return p;
    }
    // Also lists p in the "mesh" list of `meshParams`, which becomes a referencing container.
    void addMeshSetting(VAZevir::Parameter *p);
    // The "Wedge Angle:" slider name bound to value, 0.01 to 360 degrees starting at 360, added
    // with addParam. Returns it.
    VAZevir::Parameter *addWedgeAngle(const QString &name, float *value);
    // The "Squeeze UV:" switch name bound to value, off by default, added with addParam.
    // Returns it.
    VAZevir::NumGroupParameter<int> *addSqueezeUV(const QString &name, int *value);
    // The head of a shape's tessellation controls: the unfolded group box boxName titled
    // boxTitle and the "Use Quads:" switch quadsName bound to useQuads (default on, display flags
    // 5), both added with addParam and listed as mesh settings.
    void addTessellationBox(
        const QString &boxName, const QString &boxTitle, const QString &quadsName, int *useQuads);
    // One tessellation count bound to value: a slider from minimum to maximum starting at def,
    // display flags 5, added with addParam and listed as a mesh setting. Returns it.
    VAZevir::Parameter *addTessellationCount(
        const QString &name, const QString &label, int *value, int minimum, int maximum, int def);
    // The usual count: "Faces:" with the help "Number of faces after tessellation.".
    VAZevir::Parameter *addTessellationFaces(
        const QString &name, int *value, int minimum, int maximum, int def);
    // Registers the change handler T::paramChanged of self in the listing container's
    // listeners; called once, by the concrete shape's constructor.
    template<typename T>
    void listenToChanges(T *self)
    {
        m_listener = self;
        listingContainer()->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<T>, self});
    }
    // The prefix rule of the change handlers: true for null (everything changed) and for a
    // parameter whose name starts with prefix (case-sensitive).
    static bool concerns(const VAZevir::Parameter *p, const QString &prefix);

    // Shows p active or inactive (display flag 1).
    static void showActive(VAZevir::Parameter *p, bool active);
    // v of a cap value read as the sine of a latitude: 0 at -1, 1 at +1 (values beyond are
    // clamped).
    static float capV(float cap);
    // The v squeeze of the band between two caps read as sines: the scale and offset that map
    // capV(bottomCap)..capV(topCap) onto 0..1. A band without height has nothing to stretch, so
    // v stays as it is (scale 1, offset 0) rather than divide by zero.
    static void capBandSqueeze(float bottomCap, float topCap, float &vScale, float &vOffset);
    // The cap the user moved (p) wins: when the caps cross, the other one takes its value. The
    // adjusted one notifies, so the change handler runs once more for it before going on.
    static void keepCapsOrdered(const VAZevir::Parameter *p,
        VAZevir::NumGroupParameter<float> *topCapParam,
        VAZevir::NumGroupParameter<float> *bottomCapParam, float topCap, float bottomCap);

    // Rebuilds `meshData` from the parameters.
    virtual void updateMesh() const = 0;

    VAZevir::ParameterContainer params;
    VAZevir::IParameterContainer *hostContainer;
    VAZevir::ParameterContainer meshParams;
    // Rebuilt by mesh() on the interface thread; read only while no change runs.
    mutable MeshData meshData;
    mutable bool meshValid;

private:
    void appendParameter(VAZevir::Parameter *p);

    QString m_listName;
    bool m_hasMeshSettings;
    // The user data of the registered listener (the concrete shape), null before registration.
    void *m_listener;
    QList<VAZevir::Parameter *> m_ownParameters;
};

} // namespace LTTracer
