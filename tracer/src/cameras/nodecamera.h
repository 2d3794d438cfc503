#pragma once

// The camera of a scene, as a node of its graph ("aux.camera"): it keeps the user's camera
// settings, builds the camera frame and the screen frame from them and sets up the camera model
// the tracer renders through.

#include "lensbox.h"
#include "nodecamerashape.h"
#include "pinhole.h"

#include "lton_geometricnode.h"
#include "lton_scenecamera.h"

#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>

#include <memory>

class IntParameterNoKeyframes;

namespace LTTracer {

class CameraTool;

// The camera node. Its node container ("aux.camera") holds the lists "Camera Settings",
// "Lens Box Camera Settings" (built by the lens-box model) and "Aux"; a second container,
// "cameratool", holds the camera tool's "Camera Tool" list. "position" is read in the space of
// the node's parent (the world transform of its first transformation path), "looksAt" and
// "upDirection" in world space; without a path all three are world coordinates.
//
// From them the node keeps three derived states: the camera frame (internalTrans: columns right,
// forward, up, translation the position, in the parent's space), the set-up of the active camera
// model (pinhole or lens box, chosen by "cameraType") and the screen frame (the corners of the
// image rectangle on the plane through the look-at point, in the parent's space). Every change of
// a camera parameter recomputes what depends on it and sends event 8; a change of "cameraType"
// only switches (and sets up) the model, without an event; a change of "adjustmentMode" sends
// event 10 only. Degenerate settings correct themselves by writing "upDirection" or "looksAt".
//
// Ownership: the node owns both camera models and its shape; the graph owns the node. The camera
// tool (not owned) registers itself through setActiveTool. Everything runs on the interface
// thread; the tracer takes toICamera() and cameraTrans() when a render starts.
class NodeCamera : public BaseGeometricPrimitive, public LTOVNodes::ISceneCamera
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeCamera)

public:
    // The values of "cameraType".
    enum CameraType { Pinhole = 0, LensBox = 1 };
    // The values of "adjustmentMode".
    enum AdjustmentMode { CameraPosition = 0, CameraTarget = 1, FixedViewDirection = 2 };

    // The node factory of the camera type: a new camera node with that uid.
    static LTNodes::Node *create(int uid);

    explicit NodeCamera(int uid);
    ~NodeCamera() override;

    // The built-in "aux.camera" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    BaseShape *shape() const override;
    // The camera survives the ordinary clearing of its graph.
    bool isStatic() const override { return true; }
    // The reaction to a changed parameter of either container; null means everything changed.
    void paramChanged(VAZevir::Parameter *p) override;
    void *objectPtr() override { return this; }

    // Rebuilds the camera frame (and, while a camera tool is bound, the tool frame).
    void updateInternalTrans();
    // Sets the active model up and recomputes the screen frame.
    void recalcScreenFrame();
    // The transformation paths changed: the camera frame, then the screen frame.
    void pathsUpdated() override;

    // Writes a viewport's camera: the four parameters are set silently first, then each one that
    // changed is notified, in the order position, looksAt, upDirection, viewAngle. A value out of
    // its parameter's range is refused and changes nothing.
    void applySettings(const VAZevir::Point &position, const VAZevir::Point &looksAt,
        const VAZevir::Vector &up, float viewAngle);
    // Advances "adjustmentMode" cyclically (0, 1, 2, 0), with notification.
    void toggleCameraToolMode();

    // The active model, as the last recomputation set it up.
    const ICamera *toICamera() const { return m_activeCamera; }
    // The world transform of the first transformation path; null without one.
    const VAZevir::AffineTransform *cameraTrans() const;
    // The ray through the screen point (u, v) (pixels from the image centre), in world space.
    void castRay(VAZevir::Ray &ray, float u, float v) const;

    VAZevir::IParameterContainer *cameraToolParams() { return &m_cameraToolParams; }

    // Set by the camera tool bound to this camera, cleared by it when it goes; not owned.
    CameraTool *activeTool() const { return m_activeTool; }
    void setActiveTool(CameraTool *tool);

    int pixWidth() const { return m_pixWidth; }
    int pixHeight() const { return m_pixHeight; }
    const int *cropRect() const { return m_cropRect; }
    int cameraType() const { return m_cameraType; }
    const VAZevir::Point &position() const { return m_position; }
    float viewAngle() const { return m_viewAngle; }
    const VAZevir::Point &looksAt() const { return m_looksAt; }
    const VAZevir::Point &lookAtLocal() const { return m_lookAtLocal; }
    const VAZevir::Vector &upDirection() const { return m_upDirection; }
    const VAZevir::Vector &upLocal() const { return m_upLocal; }
    bool perspective() const { return m_perspective != 0; }
    int adjustmentMode() const { return m_adjustmentMode; }
    const VAZevir::AffineTransform &internalTrans() const { return m_internalTrans; }
    const VAZevir::ComposedTransform &toolFrame() const { return m_toolFrame; }
    // Upper-left, upper-right, lower-right, lower-left corner (for the pinhole model).
    const VAZevir::Point *screenFrame() const { return m_screenFrame; }
    const PinholeCamera *pinholeCamera() const { return m_pinholeCamera.get(); }
    const LensBoxCamera *lensBoxCamera() const { return m_lensBoxCamera.get(); }

private:
    // Calls setUp of the active model with the current settings.
    void setUpActiveModel();
    // Switches the model after a change of "cameraType" (with null: also at construction).
    void applyCameraType();
    // Writes world values into a three-value parameter, with notification.
    static void writeTriple(VAZevir::NumGroupParameter<float> *parameter, const float *values);

    VAZevir::ParameterContainer m_cameraToolParams;
    int m_pixWidth;
    int m_pixHeight;
    int m_cropRect[4];
    int m_cameraType;
    ICamera *m_activeCamera;
    std::unique_ptr<PinholeCamera> m_pinholeCamera;
    std::unique_ptr<LensBoxCamera> m_lensBoxCamera;
    VAZevir::AffineTransform m_internalTrans;
    VAZevir::ComposedTransform m_toolFrame;
    VAZevir::Point m_position;
    float m_viewAngle;
    VAZevir::Point m_looksAt;
    VAZevir::Point m_lookAtLocal;
    VAZevir::Vector m_upDirection;
    VAZevir::Vector m_upLocal;
    int m_perspective;
    VAZevir::Point m_screenFrame[4];
    int m_adjustmentMode;
    CameraTool *m_activeTool;
    std::unique_ptr<NodeCameraShape> m_shape;
    // Set while the node reacts to a model switch: the notifications its own list-state and
    // flag changes cause are not reactions to a user change.
    bool m_switchingModel;

    // Owned by the containers.
    IntParameterNoKeyframes *m_pixWidthParam;
    IntParameterNoKeyframes *m_pixHeightParam;
    VAZevir::NumGroupParameter<float> *m_positionParam;
    VAZevir::NumGroupParameter<float> *m_viewAngleParam;
    VAZevir::NumGroupParameter<float> *m_looksAtParam;
    VAZevir::NumGroupParameter<float> *m_upDirectionParam;
    VAZevir::CheckParameter *m_perspectiveParam;
    VAZevir::ListParameter *m_adjustmentModeParam;
};

} // namespace LTTracer
