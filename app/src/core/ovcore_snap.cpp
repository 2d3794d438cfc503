// The core's snap and background-reference settings: the "Snap" parameter container, the core's
// reactions to its changes and the snap flags derived from it.
//
// The container's parameter names are keys of stored project data: they must not change, the
// odd "frontVertOff" (no "backRef" prefix) included.

#include "ovcore.h"

#include "ltf_sceneview.h"

#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <QMutexLocker>

namespace {

// Display flags of the snap container's parameters: active, and active and crucial.
constexpr int Active = 1;
constexpr int ActiveCrucial = 5;

// Ranges shared by the placement parameters of the three reference pictures.
constexpr float MinScale = 0.001f;
constexpr float MaxScale = 100.0f;
constexpr float MinOffset = -100.0f;
constexpr float MaxOffset = 100.0f;

// The id of the "Custom" item of "snapGridStep".
constexpr int CustomGridStep = 1;

const QString SnapPrefix = QStringLiteral("snap");
const QString BackRefPrefix = QStringLiteral("backRef");
const QString FrontVerticalOffset = QStringLiteral("frontVertOff");

} // namespace

void OVCore::fillSnapSettings()
{
    using VAZevir::CheckParameter;
    using VAZevir::GroupBoxParameter;
    using VAZevir::ListItem;
    using VAZevir::ListParameter;
    using VAZevir::NumGroupParameter;
    using VAZevir::StringParameter;

    VAZevir::ParameterContainer *container = &m_snapSettings;
    VAZevir::ParameterList list(QStringLiteral("Snap"), true);

    auto groupBox = [&](const QString &name, const QString &text, bool folded) {
        list.parameters.append(new GroupBoxParameter(name, text, container, Active, folded));
    };
    auto check = [&](const QString &name, const QString &text, int *value, int defaultValue) {
        list.parameters.append(
            new CheckParameter(name, text, container, value, defaultValue, ActiveCrucial));
    };
    auto slider = [&](const QString &name, const QString &text, float *value, float minimum,
                      float maximum, float defaultValue, int flags) {
        list.parameters.append(new NumGroupParameter<float>(
            name, text, container, value, 1, minimum, maximum, defaultValue, true, flags));
    };
    auto fileName = [&](const QString &name, const QString &text, QString *value) {
        list.parameters.append(new StringParameter(name, text, container, value, true, Active));
    };
    // The placement of one reference picture; the name of its vertical offset is given apart
    // because the front picture's does not follow the pattern.
    auto reference
        = [&](BackgroundReference &slot, const QString &prefix, const QString &verticalOffsetName) {
              fileName(prefix + QStringLiteral("FileName"), tr("File name:"), &slot.fileName);
              slider(prefix + QStringLiteral("Scale"), tr("Scale:"), &slot.params.scale, MinScale,
                  MaxScale, 1.0f, Active);
              slider(prefix + QStringLiteral("Aspect"), tr("Aspect Ratio:"), &slot.params.aspect,
                  MinScale, MaxScale, 1.0f, Active);
              slider(prefix + QStringLiteral("HorzOff"), tr("Horizontal Offset:"),
                  &slot.params.horizontalOffset, MinOffset, MaxOffset, 0.0f, Active);
              slider(verticalOffsetName, tr("Vertical Offset:"), &slot.params.verticalOffset,
                  MinOffset, MaxOffset, 0.0f, Active);
          };

    SnapValues &v = m_snapValues;
    groupBox(QStringLiteral("snapBox"), tr("Snap Settings"), false);
    check(QStringLiteral("snapEnable"), tr("Enable Snapping:"), &v.snapEnable, 0);
    check(QStringLiteral("snapToGrid"), tr("Snap To Grid:"), &v.snapToGrid, 1);
    const ListItem gridStepItems[] = {{0, tr("Auto")}, {CustomGridStep, tr("Custom")}};
    list.parameters.append(new ListParameter(QStringLiteral("snapGridStep"), tr("Grid Step:"),
        container, &v.snapGridStep, gridStepItems, 2, 0, ActiveCrucial));
    slider(QStringLiteral("snapGridStepCustom"), tr("Custom Grid Step:"), &v.snapGridStepCustom,
        0.01f, 10.0f, 1.0f, ActiveCrucial);
    check(QStringLiteral("snapToCorners"), tr("Snap To Corners:"), &v.snapToCorners, 1);
    check(QStringLiteral("snapToCenters"), tr("Snap To Centers:"), &v.snapToCenters, 1);
    check(QStringLiteral("snapAlign"), tr("Align Snap:"), &v.snapAlign, 1);
    slider(QStringLiteral("snapMaxDist"), tr("Max Align Distance:"), &v.snapMaxDist, 0.1f, 50.0f,
        5.0f, ActiveCrucial);
    // The item ids are the angle steps in degrees; the numbers are not translated.
    const ListItem angleStepItems[] = {{0, QStringLiteral("No")}, {5, QStringLiteral("5")},
        {15, QStringLiteral("15")}, {90, QStringLiteral("90")}};
    list.parameters.append(new ListParameter(QStringLiteral("snapAngleStep"), tr("Angle Snap:"),
        container, &v.snapAngleStep, angleStepItems, 4, 0, ActiveCrucial));
    check(QStringLiteral("snapToVertices"), tr("Snap To Vertices:"), &v.snapToVertices, 1);

    groupBox(QStringLiteral("backRefFrontBox"), tr("Front/Back Reference"), true);
    reference(
        m_backgroundRefs[FrontReference], QStringLiteral("backRefFront"), FrontVerticalOffset);
    groupBox(QStringLiteral("backRefTopBox"), tr("Top/Bottom Reference"), true);
    reference(m_backgroundRefs[TopReference], QStringLiteral("backRefTop"),
        QStringLiteral("backRefTopVertOff"));
    groupBox(QStringLiteral("backRefLeftBox"), tr("Left/Right Reference"), true);
    reference(m_backgroundRefs[LeftReference], QStringLiteral("backRefLeft"),
        QStringLiteral("backRefLeftVertOff"));
    // Applies to all three pictures, yet sits in the last group, as the editor has always shown it.
    slider(QStringLiteral("backRefAlpha"), tr("Transparency:"), &m_backgroundRefAlpha, 0.0f, 1.0f,
        0.3f, Active);

    m_snapSettings.paramLists().append(list);

    VAZevir::HelpItem &help = m_snapSettings.helpItem();
    help.setTitle(tr("Snap and background reference"));
    help.setBody(tr("Various settings which cause objects to jump or \"snap\" to vertices, object "
                    "centers or grid lines when moved. Angle Snap enables snapping for rotation, "
                    "i.e. it is performed not smoothly but in 5, 15 or 90 degree steps.<br>"
                    "Background reference pictures can be used to facilitate modeling of real "
                    "objects from a photo or sketch."));
}

bool OVCore::snapOn() const
{
    return m_snapValues.snapEnable != 0;
}

void OVCore::snapParamChanged(VAZevir::Parameter *parameter)
{
    // Making a parameter active or inactive notifies the container again, which comes back
    // here: the guard lets those calls pass.
    if (m_snapUpdateGuard)
        return;
    if (parameter && !parameter->name().startsWith(SnapPrefix))
        return;
    m_snapUpdateGuard = true;

    auto setActive = [this](const char *name, bool active) {
        VAZevir::Parameter *p = m_snapSettings.getParamByName(QString::fromLatin1(name));
        if (!p)
            return;
        if (active)
            p->setActive();
        else
            p->setInactive();
    };

    const SnapValues &v = m_snapValues;
    if (v.snapEnable) {
        const bool toObjects = v.snapToCorners || v.snapToCenters;
        setActive("snapToGrid", true);
        setActive("snapToCorners", true);
        setActive("snapToCenters", true);
        setActive("snapAlign", toObjects);
        setActive("snapMaxDist", toObjects && v.snapAlign);
        setActive("snapAngleStep", true);
    } else {
        setActive("snapToGrid", false);
        setActive("snapToCorners", false);
        setActive("snapToCenters", false);
        setActive("snapAlign", false);
        setActive("snapMaxDist", false);
        setActive("snapAngleStep", false);
    }
    // The custom step matters whether snapping is on or not: it also sets the views' grid.
    setActive("snapGridStepCustom", v.snapGridStep == CustomGridStep);

    m_snapUpdateGuard = false;
    snapSettingsUpdated();
}

void OVCore::backRefParamChanged(VAZevir::Parameter *parameter)
{
    if (!parameter)
        return;
    const QString &name = parameter->name();
    if (!name.startsWith(BackRefPrefix) && name != FrontVerticalOffset)
        return;
    if (name == QLatin1String("backRefFrontFileName"))
        m_backgroundRefs[FrontReference].textureValid = false;
    else if (name == QLatin1String("backRefTopFileName"))
        m_backgroundRefs[TopReference].textureValid = false;
    else if (name == QLatin1String("backRefLeftFileName"))
        m_backgroundRefs[LeftReference].textureValid = false;
    redrawScene();
}

void OVCore::snapSettingsUpdated()
{
    QMutexLocker locker(&m_coreMutex);

    const SnapValues &v = m_snapValues;
    QFlags<LTOVNodes::SnapFlag> flags;
    if (v.snapEnable)
        flags |= LTOVNodes::SnapEnabled;
    if (v.snapToGrid)
        flags |= LTOVNodes::SnapToGrid;
    if (v.snapToCorners)
        flags |= LTOVNodes::SnapToCorners;
    if (v.snapToCenters)
        flags |= LTOVNodes::SnapToCenters;
    if (v.snapAlign)
        flags |= LTOVNodes::SnapAlign;
    if (v.snapToVertices)
        flags |= LTOVNodes::SnapToPoints;
    m_snapFlags = flags;

    if (m_mainWindow) {
        // Grid step 0 lets each view choose its own; angle step 0 switches rotation snap off.
        const float gridStep = v.snapGridStep == CustomGridStep ? v.snapGridStepCustom : 0.0f;
        const float angleStep = v.snapEnable ? float(v.snapAngleStep) : 0.0f;
        for (ISceneView *view : sceneViews()) {
            view->setGridStep(gridStep);
            view->setAngleStep(angleStep);
        }
    }
    redrawScene();
}

void OVCore::setSnap(bool on)
{
    m_snapSettings.setIntParam(QStringLiteral("snapEnable"), on ? 1 : 0);
}

bool OVCore::gridSnapOn() const
{
    return m_snapFlags.testFlag(LTOVNodes::SnapEnabled)
        && m_snapFlags.testFlag(LTOVNodes::SnapToGrid);
}
