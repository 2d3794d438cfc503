#include "lton_editelementstool.h"

#include "lton_mesh_editor_undo.h"

#include "meshedit.h"
#include "tracerecords.h"

#include "lton_eventdispatcher.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QSettings>

#include <type_traits>

namespace LTOVNodes {

namespace {

// The setting that lets a plain brush stroke started beside the object clear the selection.
const char ClearSelectionByClickKey[] = "Tools::ClearSelectionByClick";

// The mark that ends the point list of an area.
const VAZevir::Point AreaEndMark(1000000.0f, 1000000.0f, 1000000.0f);
// An area list holds the eye, at least three corners and the view point before its end mark.
const int MinimumAreaEnd = 5;
// How far an area list is searched for its end mark.
const int MaximumAreaEnd = 1 << 20;

// The manipulator offsets point at the pivot, a Point, read as the Vector of the same three
// floats.
static_assert(sizeof(VAZevir::Point) == 3 * sizeof(float), "a Point must be three floats");
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");
static_assert(std::is_standard_layout<VAZevir::Point>::value, "a Point must be plain floats");
const VAZevir::Vector *asVector(const VAZevir::Point &point)
{
    return reinterpret_cast<const VAZevir::Vector *>(point.data());
}

bool samePoint(const VAZevir::Point &a, const VAZevir::Point &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

bool isPickKind(SelectEvent kind)
{
    return kind >= SelectClick && kind <= SelectBrushEnd;
}

bool isAreaKind(SelectEvent kind)
{
    return kind >= SelectAreaWindow && kind <= SelectAreaCrossingSubtract;
}

// The index of the end mark of an area list, -1 when the list is too short or has none within
// reach.
int areaEndIndex(const VAZevir::Point *points)
{
    for (int i = 1; i < MaximumAreaEnd; ++i) {
        if (samePoint(points[i], AreaEndMark))
            return i >= MinimumAreaEnd ? i : -1;
    }
    return -1;
}

// A list for clicks and brush strokes holds three points, none of them an end mark.
bool holdsPickPoints(const VAZevir::Point *points)
{
    for (int i = 0; i < 3; ++i) {
        if (samePoint(points[i], AreaEndMark))
            return false;
    }
    return true;
}

// One inactive list of the container: a group box and a group of three floats.
VAZevir::ParameterList srmList(VAZevir::IParameterContainer *container, const QString &listName,
    const QString &boxName, const QString &boxText, const QString &name, const QString &text,
    float minimum, float maximum, float value)
{
    VAZevir::ParameterList list(listName, false);
    list.parameters.append(new VAZevir::GroupBoxParameter(boxName, boxText, container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(
        name, text, container, nullptr, 3, minimum, maximum, value, false, 1));
    return list;
}

} // namespace

EditElementsTool::EditElementsTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , container(params)
    , centerPick(0.0f, 0.0f, 0.0f)
    , centerPickStart(0.0f, 0.0f, 0.0f)
    , dragStart(0.0f, 0.0f, 0.0f)
    , snapPaths {nullptr, nullptr, nullptr}
    , updatingParams(false)
    , pivot(0.0f, 0.0f, 0.0f)
    , pivotStart(0.0f, 0.0f, 0.0f)
    , centerValid(false)
    , lastRotation(0.0f, 0.0f, 0.0f)
    , lastScale(1.0f, 1.0f, 1.0f)
    , m_callbackRegistered(false)
{
    // A tool that found no node (the object could not be made editable) touches nothing.
    if (!editor)
        return;
    if (dispatcher)
        dispatcher->subscribe(this,
            IEventDispatcher::CommonEvents | IEventDispatcher::SelectEvents
                | IEventDispatcher::ScaleEvents | IEventDispatcher::RotateEvents
                | IEventDispatcher::MoveEvents);
    if (container) {
        container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<EditElementsTool>, this});
        m_callbackRegistered = true;
    }
    const QList<TransPathRef> &paths = editor->transPathRefs();
    if (!paths.isEmpty() && paths.first().ownTransform)
        objectTransform = *paths.first().ownTransform;

    srmState.transform = &objectTransform;
    srmState.box.reset();
    srmState.scale.offset = asVector(pivot);
    srmState.rotate.offset = asVector(pivot);
    srmState.move.offset = asVector(pivot);
}

EditElementsTool::~EditElementsTool()
{
    if (m_callbackRegistered && container)
        container->removeFromParamCallbacks(this);
    setWorkMode(0);
}

VAZevir::IParameterContainer *EditElementsTool::makeParameters()
{
    auto *made = new VAZevir::ParameterContainer(QStringLiteral("SRM parameters"), QString());
    QList<VAZevir::ParameterList> &lists = made->paramLists();
    lists.append(srmList(made, QStringLiteral("SRM Move Parameters"), QStringLiteral("moveBox"),
        tr("Move"), QStringLiteral("move"), tr("Move:"), -10.0f, 10.0f, 0.0f));
    lists.append(srmList(made, QStringLiteral("SRM Rotate Parameters"), QStringLiteral("rotateBox"),
        tr("Rotate"), QStringLiteral("rotate"), tr("Rotate:"), -360.0f, 360.0f, 0.0f));
    lists.append(srmList(made, QStringLiteral("SRM Scale Parameters"), QStringLiteral("scaleBox"),
        tr("Scale"), QStringLiteral("scale"), tr("Scale:"), -10.0f, 10.0f, 1.0f));
    lists.append(srmList(made, QStringLiteral("SRM Pivot Move Parameters"),
        QStringLiteral("pivotBox"), tr("Move Pivot"), QStringLiteral("pivot_move"),
        tr("Move Pivot:"), -10.0f, 10.0f, 0.0f));
    made->helpItem() = VAZevir::HelpItem(tr("Edit Vertices, Edges and Faces"),
        tr("Tools available for Edit Vertices / Edges / Faces Mode."));
    return made;
}

int EditElementsTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    const int answer = MeshEditorTool::status(graphs, out);
    if (answer == 2 && out)
        *out = makeParameters();
    return answer;
}

int EditElementsTool::activeStatus(QList<OVNodeGraph *> *out, bool closing) const
{
    Q_UNUSED(closing)
    if (out)
        *out = graphs;
    return editor ? 1 : 0;
}

void EditElementsTool::paramChanged(VAZevir::Parameter *parameter)
{
    // The typed transforms of the container are the transform side's; the selection side writes
    // "move" under updatingParams and acts on nothing here.
    Q_UNUSED(parameter)
}

void EditElementsTool::setWorkMode(int mode)
{
    if (!nodeValid() || !shared.data())
        return;
    shared.data()->selection.mode = mode;
}

VAZevir::Point EditElementsTool::axisScales() const
{
    const QList<TransPathRef> &paths = editor->transPathRefs();
    if (paths.isEmpty() || !paths.first().ownTransform)
        return VAZevir::Point(1.0f, 1.0f, 1.0f);
    return VAZevir::Point(paths.first().ownTransform->scale);
}

void EditElementsTool::pushSelectionStep()
{
    if (callback)
        callback->notifyChange(new SelectionUndo(editor, callback, selectionBefore));
}

bool EditElementsTool::selectEvent(
    SelectEvent kind, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
{
    if (kind < SelectActivate || kind > SelectDeactivate)
        return false;
    if (!nodeValid() || !meshEdit || !shared.data())
        return false;
    int areaEnd = -1;
    if (isPickKind(kind) && (!points || !holdsPickPoints(points)))
        return false;
    if (isAreaKind(kind)) {
        areaEnd = points ? areaEndIndex(points) : -1;
        if (areaEnd < 0)
            return false;
    }

    // Read afresh every time: the preferences may change it while the tool runs.
    const bool clearByClick
        = QSettings().value(QLatin1String(ClearSelectionByClickKey), false).toBool();
    if (!clearByClick && kind == SelectBrushStart) {
        static_cast<const LTTracer::TriangleMesh *>(editor)->update();
        LTTracer::HitRecord hit;
        if (!editor->hit(VAZevir::Ray(points[0], points[1]), hit, -1))
            return true;
    }

    // A brush stroke keeps the copy of its start until its end.
    if (kind != SelectBrushAdd && kind != SelectBrushSubtract && kind != SelectBrushEnd)
        selectionBefore = shared.data()->selection;

    bool brushing = false;
    if (!applySelect(kind, points, flags, areaEnd, brushing))
        return true;
    finishSelect(brushing);
    return true;
}

bool EditElementsTool::applySelect(SelectEvent kind, const VAZevir::Point *points,
    QFlags<IEventSubscriber::ViewFlag> flags, int areaEnd, bool &brushing)
{
    const bool backside = flags.testFlag(IEventSubscriber::BacksideSelect);
    const bool orthographic = flags.testFlag(IEventSubscriber::OrthographicView);
    VAZevir::Ray ray;
    float tolerance = 0.0f;
    VAZevir::Point scales(1.0f, 1.0f, 1.0f);
    if (isPickKind(kind)) {
        ray = VAZevir::Ray(points[0], points[1]);
        tolerance = VAZevir::Vector(points[1], points[2]).magnitude();
        scales = axisScales();
    }
    auto add = [&] { return meshEdit->addToSelection(ray, tolerance, scales, backside); };
    auto subtract = [&] { return meshEdit->subFromSelection(ray, tolerance, scales, backside); };
    auto area = [&](LTTracer::MeshSelector::SelectMode mode, bool crossing) {
        meshEdit->select(points[0], points + 1, areaEnd, orthographic, backside, mode, crossing);
        pushSelectionStep();
    };

    switch (kind) {
    case SelectActivate:
    case SelectDeactivate:
        return false;
    case SelectClear:
        if (selectionBefore.isEmpty())
            return false;
        meshEdit->unselect();
        pushSelectionStep();
        return true;
    case SelectClick:
        meshEdit->unselect();
        add();
        return true;
    case SelectClickAdd:
        return add();
    case SelectClickSubtract:
        return subtract();
    case SelectBrushStart:
        meshEdit->unselect();
        add();
        brushing = true;
        return true;
    case SelectBrushStartAdd:
    case SelectBrushAdd:
        brushing = true;
        return add();
    case SelectBrushStartSubtract:
    case SelectBrushSubtract:
        brushing = true;
        return subtract();
    case SelectBrushEnd:
        pushSelectionStep();
        return true;
    case SelectAreaWindow:
        area(LTTracer::MeshSelector::Replace, false);
        return true;
    case SelectAreaCrossing:
        area(LTTracer::MeshSelector::Replace, true);
        return true;
    case SelectAreaWindowAdd:
        area(LTTracer::MeshSelector::Add, false);
        return true;
    case SelectAreaCrossingAdd:
        area(LTTracer::MeshSelector::Add, true);
        return true;
    case SelectAreaWindowSubtract:
        area(LTTracer::MeshSelector::Subtract, false);
        return true;
    case SelectAreaCrossingSubtract:
        area(LTTracer::MeshSelector::Subtract, true);
        return true;
    }
    return true;
}

void EditElementsTool::finishSelect(bool brushing)
{
    // Without a host dispatcher (a script) the default centre, the selection's, applies.
    const TransformCenter centre = dispatcher ? dispatcher->transformCenter() : SelectionCenter;
    if (!brushing && centre == SelectionCenter) {
        pivot = meshEdit->center_of_selection(false);
        pivotStart = pivot;
    }

    updatingParams = true;
    if (container) {
        VAZevir::Point world = pivot;
        objectTransform.toWorld(world);
        container->setFloatGroupParam(QStringLiteral("move"), world.data());
    }
    updatingParams = false;
    lastRotation.set(0.0f, 0.0f, 0.0f);
    lastScale.set(1.0f, 1.0f, 1.0f);

    if (callback) {
        callback->redrawScene();
        if (!brushing)
            callback->notifyChange(nullptr);
    }
}

// --- The work modes -----------------------------------------------------------------------------

EditVerticesTool::EditVerticesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : EditElementsTool(graphs, dispatcher, callback, params)
{
    setWorkMode(1);
}

EditVerticesTool::~EditVerticesTool() = default;

EditEdgesTool::EditEdgesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : EditElementsTool(graphs, dispatcher, callback, params)
{
    setWorkMode(2);
}

EditEdgesTool::~EditEdgesTool() = default;

EditFacesTool::EditFacesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : EditElementsTool(graphs, dispatcher, callback, params)
{
    setWorkMode(3);
}

EditFacesTool::~EditFacesTool() = default;

} // namespace LTOVNodes
