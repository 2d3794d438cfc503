/*
 * Derives the camera's frames from its parameters and keeps the chosen camera model set up to
 * match. A parameter change enters through paramChanged, which either switches the model, reports
 * a tool mode change, or runs updateInternalTrans where needed and then recalcScreenFrame. That
 * order matters, because the second step sets the model up from the local look-at point and up
 * direction that the first one computes. A degenerate setting is corrected by writing the
 * parameter, which brings control back into paramChanged before the outer call has finished.
 */
#include "nodecamera.h"

#include "intparameternokeyframes.h"

#include "lton_nodetypes.h"

#include <cmath>

namespace LTTracer {

LTNodes::Node *NodeCamera::create(int uid)
{
    return new NodeCamera(uid);
}

NodeCamera::NodeCamera(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricPrimitive(QStringLiteral("aux.camera"), uid)
    , m_cameraToolParams(QStringLiteral("cameratool"), QString())
    , m_pixWidth(600)
    , m_pixHeight(400)
    , m_cropRect {0, 0, 4096, 4096}
    , m_cameraType(Pinhole)
    , m_activeCamera(nullptr)
    , m_position(0.0f, -5.0f, 2.0f)
    , m_viewAngle(65.0f)
    , m_looksAt(0.0f, 0.01f, 0.0f)
    , m_lookAtLocal(0.0f, 0.01f, 0.0f)
    , m_upDirection(0.0f, 0.0f, 1.0f)
    , m_upLocal(0.0f, 0.0f, 1.0f)
    , m_perspective(1)
    , m_adjustmentMode(CameraPosition)
    , m_activeTool(nullptr)
    , m_switchingModel(false)
{
    for (VAZevir::Point &corner : m_screenFrame)
        corner.set(0.0f, 0.0f, 0.0f);

    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList settings(QStringLiteral("Camera Settings"), true);
    settings.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), params, 1, false));
    m_pixWidthParam = new IntParameterNoKeyframes(QStringLiteral("pixWidth"), tr("Pixel Width:"),
        params, &m_pixWidth, 1, 1, 4096, 600, false, 5);
    settings.parameters.append(m_pixWidthParam);
    m_pixHeightParam = new IntParameterNoKeyframes(QStringLiteral("pixHeight"), tr("Pixel Height:"),
        params, &m_pixHeight, 1, 1, 4096, 400, false, 5);
    settings.parameters.append(m_pixHeightParam);
    m_positionParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("position"),
        tr("Position:"), params, m_position.data(), 3, -1000.0f, 1000.0f, 0.0f, false, 5);
    settings.parameters.append(m_positionParam);
    m_viewAngleParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("viewAngle"),
        tr("View Angle:"), params, &m_viewAngle, 1, 0.1f, 179.9f, 65.0f, true, 5);
    settings.parameters.append(m_viewAngleParam);
    m_looksAtParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("looksAt"),
        tr("Looks At:"), params, m_looksAt.data(), 3, -1000.0f, 1000.0f, 0.0f, false, 5);
    settings.parameters.append(m_looksAtParam);
    m_upDirectionParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("upDirection"),
        tr("Up Direction:"), params, m_upDirection.data(), 3, -1000.0f, 1000.0f, 0.0f, false, 1);
    settings.parameters.append(m_upDirectionParam);
    m_perspectiveParam = new VAZevir::CheckParameter(
        QStringLiteral("perspective"), tr("Perspective"), params, &m_perspective, 1, 1);
    settings.parameters.append(m_perspectiveParam);
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(Pinhole, tr("Pinhole")),
        VAZevir::ListItem(LensBox, tr("Lens Box")),
    };
    settings.parameters.append(new VAZevir::ListParameter(QStringLiteral("cameraType"),
        tr("Camera Type:"), params, &m_cameraType, types, 2, Pinhole, 5));
    params->paramLists().append(settings);
    if (const LTOVNodes::OVNodeDescriptor *type = descriptor())
        params->helpItem() = VAZevir::HelpItem(type->caption, type->info);

    VAZevir::ParameterList tool(QStringLiteral("Camera Tool"), true);
    tool.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("Camera Tool"), &m_cameraToolParams, 1, false));
    const VAZevir::ListItem modes[] = {
        VAZevir::ListItem(CameraPosition, tr("Camera Position")),
        VAZevir::ListItem(CameraTarget, tr("Camera Target")),
        VAZevir::ListItem(FixedViewDirection, tr("Fixed View Direction")),
    };
    m_adjustmentModeParam = new VAZevir::ListParameter(QStringLiteral("adjustmentMode"),
        tr("Mode:"), &m_cameraToolParams, &m_adjustmentMode, modes, 3, CameraPosition, 5);
    tool.parameters.append(m_adjustmentModeParam);
    m_cameraToolParams.paramLists().append(tool);
    m_cameraToolParams.helpItem() = VAZevir::HelpItem(tr("Camera Tool"),
        tr("Assists in Camera orientation (Rotation) and Position. When a Look-At Point is "
           "specified, the Camera will be aimed at the particular location. With a Fixed View "
           "Direction, the Camera can be freely manipulated."));

    // Creation order fixes the list positions: the lens-box model appends its list here, after
    // "Camera Settings" and before "Aux". applyCameraType addresses that list as number 1, so
    // moving this line would make it switch the wrong list.
    m_pinholeCamera.reset(new PinholeCamera());
    m_lensBoxCamera.reset(new LensBoxCamera(params));

    VAZevir::ParameterList aux(QStringLiteral("Aux"), false);
    aux.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("auxBox"), tr("Aux Box"), params, 1, false));
    // The single default 0 serves all four edges and would leave an empty-looking rectangle 0, 0,
    // 0, 0, hence the explicit values below.
    aux.parameters.append(new IntParameterNoKeyframes(QStringLiteral("cropRect"),
        tr("Crop Rectangle:"), params, m_cropRect, 4, 0, 4096, 0, false, 1));
    params->paramLists().append(aux);

    // The groups above wrote their defaults into the bound values; the camera starts elsewhere.
    m_cropRect[0] = 0;
    m_cropRect[1] = 0;
    m_cropRect[2] = 4096;
    m_cropRect[3] = 4096;
    m_activeCamera = m_pinholeCamera.get();
    // The group defaults would put both the camera and its look-at point at the origin and leave
    // up without length, which is the degenerate case of updateInternalTrans.
    m_position.set(0.0f, -5.0f, 2.0f);
    m_looksAt.set(0.0f, 0.01f, 0.0f);
    m_upDirection.set(0.0f, 0.0f, 1.0f);
    m_adjustmentMode = CameraPosition;
    m_activeTool = nullptr;

    // Runs before the callbacks are attached, so the first computation of the frames is this one
    // explicit call. All parameter pointers that paramChanged compares or uses must be set by now.
    paramChanged(nullptr);

    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeCamera>, this});
    m_cameraToolParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeCamera>, this});

    // The shape receives the addresses of two members, so it must not outlive them; the destructor
    // resets it explicitly.
    m_shape.reset(new NodeCameraShape(&m_internalTrans, &m_position));
}

NodeCamera::~NodeCamera()
{
    // No reaction to anything that the teardown below may still report.
    paramContainer()->removeFromParamCallbacks(this);
    m_cameraToolParams.removeFromParamCallbacks(this);
    // Points into one of the two models, so it is cleared before they go. castRay and
    // setUpActiveModel use it without a null check and must not be called from here on.
    m_activeCamera = nullptr;
    m_pinholeCamera.reset();
    m_lensBoxCamera.reset();
    m_shape.reset();
}

const LTOVNodes::OVNodeDescriptor *NodeCamera::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::NodeTypes::camera());
}

BaseShape *NodeCamera::shape() const
{
    return m_shape.get();
}

// Binding a tool does not fill the tool frame by itself: updateInternalTrans does that, and only
// while a tool is bound.
void NodeCamera::setActiveTool(CameraTool *tool)
{
    m_activeTool = tool;
}

const VAZevir::AffineTransform *NodeCamera::cameraTrans() const
{
    const LTOVNodes::TransPathRefList &refs = transPathRefs();
    if (refs.isEmpty())
        return nullptr;
    return refs.first().ownTransform;
}

// The model was set up with parent-space values, so its ray comes out in the parent's space and
// still needs the path's transform to reach world space.
void NodeCamera::castRay(VAZevir::Ray &ray, float u, float v) const
{
    m_activeCamera->castRay(ray, u, v);
    if (const VAZevir::AffineTransform *trans = cameraTrans())
        trans->toWorld(ray);
}

// Needs m_lookAtLocal and m_upLocal to be current, so after a change of position, target, up or
// path updateInternalTrans has to come first. The model keeps the pointer to m_cropRect, not the
// four numbers; the array is a member of the node and outlives both models.
void NodeCamera::setUpActiveModel()
{
    m_activeCamera->setUp(m_pixWidth, m_pixHeight, m_position, m_lookAtLocal, m_upLocal,
        m_viewAngle, m_perspective != 0, m_cropRect);
}

void NodeCamera::applyCameraType()
{
    VAZevir::IParameterContainer *params = paramContainer();
    // The old value is restored instead of plain false, so that a nested call would not lift the
    // guard of an outer one.
    const bool wasSwitching = m_switchingModel;
    m_switchingModel = true;
    if (m_cameraType == Pinhole) {
        m_activeCamera = m_pinholeCamera.get();
        params->setParamListState(1, false, true);
        m_perspectiveParam->setActive();
    } else if (m_cameraType == LensBox) {
        m_activeCamera = m_lensBoxCamera.get();
        params->setParamListState(1, true, true);
        // The lens-box model ignores the perspective flag, so its parameter is inactive while that
        // model is chosen.
        m_perspectiveParam->setInactive();
    }
    m_switchingModel = wasSwitching;
}

void NodeCamera::paramChanged(VAZevir::Parameter *p)
{
    if (m_switchingModel)
        return;
    // Null takes this branch as well but does not return from it: it goes on to recompute both
    // frames and send the event.
    if (!p || p->named(QStringLiteral("cameraType"))) {
        applyCameraType();
        if (p) {
            // The model alone changed: no recomputation of the frames and no event, but the new
            // model is set up at once, so that a render never meets a model without a set-up.
            setUpActiveModel();
            return;
        }
    }
    if (p == m_adjustmentModeParam) {
        sendNotification(LTNodes::NodeSubscriber::DisplayChanged);
        return;
    }
    // Only these three settings shape the camera frame. View angle, image size, crop rectangle and
    // the perspective flag go straight to the model's set-up, which recalcScreenFrame performs for
    // every parameter that gets this far.
    if (!p || p == m_positionParam || p == m_looksAtParam || p == m_upDirectionParam)
        updateInternalTrans();
    recalcScreenFrame();
    sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

// Writes without the silent flag that applySettings passes, so once the callbacks are attached a
// change re-enters paramChanged. Callers must be ready for the members to be recomputed during
// this call.
void NodeCamera::writeTriple(VAZevir::NumGroupParameter<float> *parameter, const float *values)
{
    parameter->setValues(values, 3);
}

void NodeCamera::updateInternalTrans()
{
    const VAZevir::AffineTransform *trans = cameraTrans();
    // Without a path these copies stay as they are, since world and local space are then the same.
    m_lookAtLocal = m_looksAt;
    m_upLocal = m_upDirection;
    if (trans) {
        trans->toObject(m_lookAtLocal);
        trans->toObject(m_upLocal);
    }

    VAZevir::Vector up = m_upLocal.normalized();
    const VAZevir::Vector toLookAt(m_position, m_lookAtLocal);
    float(&m)[3][4] = m_internalTrans.matrix.values;
    VAZevir::Vector forward;
    // The limit applies to the squared distance, so the camera counts as sitting on its target
    // when they are closer than about 0.003 units.
    if (toLookAt.magnitude2() > 0.00001f) {
        m[0][3] = m_position.x();
        m[1][3] = m_position.y();
        m[2][3] = m_position.z();
        forward = toLookAt.normalized();
        // Both vectors have unit length, so c is the cosine of the angle between them; 0.998 is
        // reached at about 3.6 degrees. The negated comparison matters: c > 0.998 would be false
        // for NaN and let a zero up vector through.
        const float c = std::fabs(VAZevir::dotProduct(forward, up));
        // Up (almost) along the view, or an up direction without length (c is then NaN).
        if (!(c <= 0.998f)) {
            // Picks an axis well away from the view. Looking straight down, forward = (0, 0, -1)
            // with up = (0, 0, 1) gives c = 1; z dominates, so up becomes (0, 1, 0). In either
            // case the new cosine is at most about 0.71, so the correction does not trigger itself
            // again.
            if (std::fabs(forward.z()) > std::fabs(forward.y())
                && std::fabs(forward.z()) > std::fabs(forward.x()))
                up.set(0.0f, 1.0f, 0.0f);
            else
                up.set(0.0f, 0.0f, 1.0f);
            // "upDirection" is a world direction: the corrected one goes back through the path.
            VAZevir::Vector world = up;
            if (trans)
                trans->toWorld(world);
            writeTriple(m_upDirectionParam, world.data());
        }
    } else {
        // The camera sits on its look-at point: look along +y (or down when up is horizontal)
        // and move the look-at point 0.1 ahead.
        if (std::fabs(up.z()) > std::fabs(up.y()))
            forward.set(0.0f, 1.0f, 0.0f);
        else
            forward.set(0.0f, 0.0f, -1.0f);
        const VAZevir::Point origin = m_lookAtLocal - forward;
        m[0][3] = origin.x();
        m[1][3] = origin.y();
        m[2][3] = origin.z();
        // "looksAt" is a world point: the corrected one goes back through the path.
        VAZevir::Point world = m_position + forward * 0.1f;
        if (trans)
            trans->toWorld(world);
        // The notification runs this method again before the write returns. The nested run finds a
        // squared distance of 0.01, takes the ordinary branch and sets the translation to
        // m_position, replacing the point one unit behind the target stored above. The rest of the
        // outer run fills in the three axes only.
        writeTriple(m_looksAtParam, world.data());
    }

    // The order of the factors gives a right-handed frame: forward +y and up +z yield right +x,
    // and right x forward is +z again. Only the first product needs normalising, because up may
    // lean towards the view, while right and forward are perpendicular unit vectors.
    const VAZevir::Vector right = VAZevir::crossProduct(forward, up).normalized();
    const VAZevir::Vector trueUp = VAZevir::crossProduct(right, forward);
    const VAZevir::Vector columns[3] = {right, forward, trueUp};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            m[row][column] = columns[column][row];
    }
    // The matrix was written element by element, so its inverse has to be refreshed here, before
    // update() and before anyone converts through the transform.
    VAZevir::invertMatrix(m, m_internalTrans.inverse.values);
    m_internalTrans.update();

    if (m_activeTool) {
        float angles[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        const VAZevir::Point *origin = &m_position;
        // The tool sits on the look-at point in this mode and on the camera in the other two, so
        // both the rotation and the origin depend on it.
        if (m_adjustmentMode == CameraTarget) {
            // The target's frame faces back at the camera: half a turn about up.
            float turned[3][4];
            for (int row = 0; row < 3; ++row) {
                turned[row][0] = -m[row][0];
                turned[row][1] = -m[row][1];
                turned[row][2] = m[row][2];
                turned[row][3] = m[row][3];
            }
            VAZevir::extractRotationAngles(turned, angles);
            origin = &m_lookAtLocal;
        } else {
            VAZevir::extractRotationAngles(m, angles);
        }
        // Uses the first of the two angle rows and converts radians to degrees: 1.5708 becomes 90.
        for (int axis = 0; axis < 3; ++axis) {
            m_toolFrame.rotation[axis] = angles[0][axis] * 57.295776f;
            m_toolFrame.translation[axis] = (*origin)[axis];
        }
    }
}

// The set-up comes first because castRay below goes through the active model. Rays and m_looksAt
// are in world space, so the eye is taken there too, and each corner is brought back to the
// parent's space after the intersection. A 600 x 400 image uses the corners (-300, -200) to (300,
// 200).
void NodeCamera::recalcScreenFrame()
{
    setUpActiveModel();

    const VAZevir::AffineTransform *trans = cameraTrans();
    VAZevir::Point eye = m_position;
    if (trans)
        trans->toWorld(eye);
    const VAZevir::Vector normal(eye, m_looksAt);
    const float halfWidth = 0.5f * float(m_pixWidth);
    const float halfHeight = 0.5f * float(m_pixHeight);
    const float corners[4][2] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight},
        {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    for (int i = 0; i < 4; ++i) {
        VAZevir::Ray ray;
        castRay(ray, corners[i][0], corners[i][1]);
        m_screenFrame[i] = VAZevir::rayPlaneIntersection(ray, m_looksAt, normal, nullptr);
        if (trans)
            trans->toObject(m_screenFrame[i]);
    }
}

// A moved parent changes no parameter, yet the world-space target and up direction get new local
// values, so both frames are rebuilt. This method itself sends no event.
void NodeCamera::pathsUpdated()
{
    updateInternalTrans();
    recalcScreenFrame();
}

// Storing everything before notifying keeps paramChanged from seeing a mixture of old and new.
// Take a move from (0, -5, 2) looking at (0, 0, 0) to (0, 0, 0) looking at (0, 5, 0): a
// notification after the position alone would find the camera on its old target and rewrite
// "looksAt".
void NodeCamera::applySettings(const VAZevir::Point &position, const VAZevir::Point &looksAt,
    const VAZevir::Vector &up, float viewAngle)
{
    const bool positionChanged = m_positionParam->setValues(position.data(), 3, true) > 0;
    const bool looksAtChanged = m_looksAtParam->setValues(looksAt.data(), 3, true) > 0;
    const bool upChanged = m_upDirectionParam->setValues(up.data(), 3, true) > 0;
    const bool viewAngleChanged = m_viewAngleParam->setValue(viewAngle, 0, true) > 0;
    // Each notification recomputes with all the stored values, so a later one repeats the work but
    // does not pass through an intermediate view.
    if (positionChanged)
        m_positionParam->notifyUpdate();
    if (looksAtChanged)
        m_looksAtParam->notifyUpdate();
    if (upChanged)
        m_upDirectionParam->notifyUpdate();
    if (viewAngleChanged)
        m_viewAngleParam->notifyUpdate();
}

void NodeCamera::toggleCameraToolMode()
{
    const int next = m_adjustmentMode == CameraPosition ? CameraTarget
        : m_adjustmentMode == CameraTarget              ? FixedViewDirection
                                                        : CameraPosition;
    // Goes through the container by name instead of assigning the member, so that paramChanged
    // runs and sends DisplayChanged.
    m_cameraToolParams.setListParam(QStringLiteral("adjustmentMode"), next);
}

} // namespace LTTracer
