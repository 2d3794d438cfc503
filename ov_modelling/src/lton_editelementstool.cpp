#include "lton_editelementstool.h"

#include "lton_mesh_editor_undo.h"

#include "meshedit.h"
#include "tracerecords.h"

#include "lton_eventdispatcher.h"

#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_quaternion.h"

#include <QReadWriteLock>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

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

// Copies brought across: the transform's in-place forms would change the argument.
template<typename T>
T worldOf(const VAZevir::AffineTransform &transform, T value)
{
    transform.toWorld(value);
    return value;
}
template<typename T>
T objectOf(const VAZevir::AffineTransform &transform, T value)
{
    transform.toObject(value);
    return value;
}

// The two axes populateSnapVertices tests on: the first and the last axis the view shows the
// object along (objectScale above 0.0001); false when it shows fewer than two.
bool snapTestAxes(const OglContext &view, int &a1, int &a2)
{
    a1 = -1;
    a2 = -1;
    int axes = 0;
    for (int i = 0; i < 3; ++i) {
        if (view.objectScale[i] > 0.0001f) {
            if (a1 < 0)
                a1 = i;
            a2 = i;
            ++axes;
        }
    }
    return axes >= 2;
}

// The test of populateSnapVertices on one axis: a distance not at least reach passes (a NaN
// distance or reach too, as the comparison has it).
bool withinReach(float value, float target, float reach)
{
    return !(std::abs(value - target) >= reach);
}

} // namespace

// --- The snap vertex grid -----------------------------------------------------------------------

// The vertices of the edited mesh as populateSnapVertices looks them up. The selected vertices
// (those a move drag moves) are kept as an ascending index list and read from the mesh at every
// look-up. Every other vertex is copied once with its two test-axis coordinates: those with finite
// coordinates into a grid of cells over the two axes (about one vertex a cell, in vertex order
// within a cell), so that a look-up visits only the cells within reach; the few with a coordinate
// that is not finite are tested at every look-up. The copy holds while the mesh keeps the edit
// generation it was made at; the tool's own steps move selected vertices only and carry the
// generation forward (tookStep). Live status is not copied: the caller asks the mesh for it on
// the vertices found, so a status change needs no new grid.
class EditElementsTool::SnapVertexGrid
{
public:
    SnapVertexGrid(const Facetry::Mesh &mesh, const QList<int> &selected, int a1, int a2);

    // True when made from this mesh at its current edit generation and vertex count, for these
    // selected vertices and test axes.
    bool fits(const Facetry::Mesh &mesh, const QList<int> &selected, int a1, int a2) const;
    // After a step that moved some of the selected vertices and nothing else, from the mesh's
    // edit generation before: a grid that fitted then fits again.
    void tookStep(const Facetry::Mesh &mesh, const QList<int> &selected, unsigned long long before);
    // The vertices (deleted ones too) whose test-axis coordinates pass the test of
    // populateSnapVertices against q with reaches t1 and t2, ascending. The list is the grid's
    // own, valid until the next call.
    const std::vector<int> &near(
        const Facetry::Mesh &mesh, const VAZevir::Point &q, float t1, float t2);

private:
    // The cell column (axis 0) or row (axis 1) of a coordinate, clamped to the grid. Every step is
    // monotonic in value (the rounded subtraction and division, floor and clamp), so a coordinate
    // between two values falls between their cells.
    int cellOf(int axis, double value) const;
    // Appends the copied vertex at entry when it passes the test.
    void testEntry(std::size_t entry, float q1, float q2, float t1, float t2);

    const Facetry::Mesh *m_mesh;
    unsigned long long m_generation;
    int m_vertexCount;
    // The selection's own list (shared, so an unchanged list compares at once).
    QList<int> m_selected;
    int m_a1;
    int m_a2;
    // The selected vertices of the mesh, ascending and each once.
    std::vector<int> m_dragged;
    // The copied vertices: their indices and their coordinates on the two axes (two floats an
    // entry), the first m_gridEntries sorted by cell, the rest those that are not finite.
    std::vector<int> m_ids;
    std::vector<float> m_coordinates;
    std::size_t m_gridEntries;
    // Per axis the grid's lowest coordinate, cell size and cell count; m_cellStart[c] is the
    // first entry of cell c = column * rows + row, with one more slot for the end.
    double m_origin[2];
    double m_cellSize[2];
    int m_cellCount[2];
    std::vector<int> m_cellStart;
    std::vector<int> m_near;
};

EditElementsTool::SnapVertexGrid::SnapVertexGrid(
    const Facetry::Mesh &mesh, const QList<int> &selected, int a1, int a2)
    : m_mesh(&mesh)
    , m_generation(mesh.editGeneration())
    , m_vertexCount(mesh.vertexCount())
    , m_selected(selected)
    , m_a1(a1)
    , m_a2(a2)
    , m_gridEntries(0)
    , m_origin {0.0, 0.0}
    , m_cellSize {1.0, 1.0}
    , m_cellCount {1, 1}
{
    const int count = std::max(m_vertexCount, 0);
    std::vector<char> isSelected(std::size_t(count), 0);
    for (const int v : selected) {
        if (v >= 0 && v < count && !isSelected[std::size_t(v)]) {
            isSelected[std::size_t(v)] = 1;
            m_dragged.push_back(v);
        }
    }
    std::sort(m_dragged.begin(), m_dragged.end());

    // The other vertices, finite ones first in vertex order, with the extent of the finite ones.
    std::vector<int> finite;
    std::vector<int> odd;
    std::vector<float> finiteCoordinates;
    std::vector<float> oddCoordinates;
    finite.reserve(std::size_t(count) - m_dragged.size());
    finiteCoordinates.reserve(2 * finite.capacity());
    double low[2] = {0.0, 0.0};
    double high[2] = {0.0, 0.0};
    for (int v = 0; v < count; ++v) {
        if (isSelected[std::size_t(v)])
            continue;
        const Facetry::Vec3 p = mesh.vertex(v);
        const float c[2] = {p[a1], p[a2]};
        if (!std::isfinite(c[0]) || !std::isfinite(c[1])) {
            odd.push_back(v);
            oddCoordinates.insert(oddCoordinates.end(), c, c + 2);
            continue;
        }
        for (int axis = 0; axis < 2; ++axis) {
            if (finite.empty() || c[axis] < low[axis])
                low[axis] = c[axis];
            if (finite.empty() || c[axis] > high[axis])
                high[axis] = c[axis];
        }
        finite.push_back(v);
        finiteCoordinates.insert(finiteCoordinates.end(), c, c + 2);
    }

    // About one vertex a cell, the cells about as wide as high; one column or row along an axis
    // without extent. Neither count exceeds the number of vertices, nor does their product.
    const double entries = double(finite.size());
    const auto cells = [entries](double wanted) {
        return wanted >= 1.0 ? int(std::min(wanted, std::max(entries, 1.0))) : 1;
    };
    const double extent[2] = {high[0] - low[0], high[1] - low[1]};
    if (extent[0] > 0.0 && extent[1] > 0.0) {
        m_cellCount[0] = cells(std::sqrt(entries * extent[0] / extent[1]));
        m_cellCount[1] = cells(entries / m_cellCount[0]);
    } else if (extent[0] > 0.0) {
        m_cellCount[0] = cells(entries);
    } else if (extent[1] > 0.0) {
        m_cellCount[1] = cells(entries);
    }
    for (int axis = 0; axis < 2; ++axis) {
        m_origin[axis] = low[axis];
        if (extent[axis] > 0.0)
            m_cellSize[axis] = extent[axis] / m_cellCount[axis];
    }

    // A counting sort by cell that keeps vertex order within each cell.
    const std::size_t cellTotal = std::size_t(m_cellCount[0]) * std::size_t(m_cellCount[1]);
    std::vector<int> cellOfEntry(finite.size());
    m_cellStart.assign(cellTotal + 1, 0);
    for (std::size_t k = 0; k < finite.size(); ++k) {
        const int cell = cellOf(0, finiteCoordinates[2 * k]) * m_cellCount[1]
            + cellOf(1, finiteCoordinates[2 * k + 1]);
        cellOfEntry[k] = cell;
        ++m_cellStart[std::size_t(cell) + 1];
    }
    for (std::size_t c = 0; c < cellTotal; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_gridEntries = finite.size();
    m_ids.resize(finite.size() + odd.size());
    m_coordinates.resize(m_ids.size() * 2);
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t k = 0; k < finite.size(); ++k) {
        const std::size_t at = std::size_t(next[std::size_t(cellOfEntry[k])]++);
        m_ids[at] = finite[k];
        m_coordinates[2 * at] = finiteCoordinates[2 * k];
        m_coordinates[2 * at + 1] = finiteCoordinates[2 * k + 1];
    }
    std::copy(odd.begin(), odd.end(), m_ids.begin() + std::ptrdiff_t(m_gridEntries));
    std::copy(oddCoordinates.begin(), oddCoordinates.end(),
        m_coordinates.begin() + std::ptrdiff_t(2 * m_gridEntries));
}

bool EditElementsTool::SnapVertexGrid::fits(
    const Facetry::Mesh &mesh, const QList<int> &selected, int a1, int a2) const
{
    return &mesh == m_mesh && mesh.editGeneration() == m_generation
        && mesh.vertexCount() == m_vertexCount && a1 == m_a1 && a2 == m_a2
        && selected == m_selected;
}

void EditElementsTool::SnapVertexGrid::tookStep(
    const Facetry::Mesh &mesh, const QList<int> &selected, unsigned long long before)
{
    if (&mesh == m_mesh && before == m_generation && mesh.vertexCount() == m_vertexCount
        && selected == m_selected)
        m_generation = mesh.editGeneration();
}

int EditElementsTool::SnapVertexGrid::cellOf(int axis, double value) const
{
    const double at = std::floor((value - m_origin[axis]) / m_cellSize[axis]);
    const double last = double(m_cellCount[axis] - 1);
    if (!(at > 0.0))
        return 0;
    return at < last ? int(at) : int(last);
}

void EditElementsTool::SnapVertexGrid::testEntry(
    std::size_t entry, float q1, float q2, float t1, float t2)
{
    if (withinReach(m_coordinates[2 * entry], q1, t1)
        && withinReach(m_coordinates[2 * entry + 1], q2, t2))
        m_near.push_back(m_ids[entry]);
}

const std::vector<int> &EditElementsTool::SnapVertexGrid::near(
    const Facetry::Mesh &mesh, const VAZevir::Point &q, float t1, float t2)
{
    m_near.clear();
    const float q1 = q[m_a1];
    const float q2 = q[m_a2];
    // With a finite point and finite positive reaches a passing finite coordinate is less than
    // the reach away (the rounded distance is below it, so the exact one is too): it lies in the
    // cells of q - t to q + t. Otherwise every copied vertex is tested.
    const bool ordinary = std::isfinite(q1) && std::isfinite(q2) && std::isfinite(t1)
        && std::isfinite(t2) && t1 > 0.0f && t2 > 0.0f;
    if (ordinary) {
        const int columnFirst = cellOf(0, double(q1) - double(t1));
        const int columnLast = cellOf(0, double(q1) + double(t1));
        const int rowFirst = cellOf(1, double(q2) - double(t2));
        const int rowLast = cellOf(1, double(q2) + double(t2));
        for (int column = columnFirst; column <= columnLast; ++column) {
            const std::size_t cells = std::size_t(column) * std::size_t(m_cellCount[1]);
            const std::size_t begin = std::size_t(m_cellStart[cells + std::size_t(rowFirst)]);
            const std::size_t end = std::size_t(m_cellStart[cells + std::size_t(rowLast) + 1]);
            for (std::size_t entry = begin; entry < end; ++entry)
                testEntry(entry, q1, q2, t1, t2);
        }
    } else {
        for (std::size_t entry = 0; entry < m_gridEntries; ++entry)
            testEntry(entry, q1, q2, t1, t2);
    }
    for (std::size_t entry = m_gridEntries; entry < m_ids.size(); ++entry)
        testEntry(entry, q1, q2, t1, t2);
    for (const int v : m_dragged) {
        const Facetry::Vec3 p = mesh.vertex(v);
        if (withinReach(p[m_a1], q1, t1) && withinReach(p[m_a2], q2, t2))
            m_near.push_back(v);
    }
    std::sort(m_near.begin(), m_near.end());
    return m_near;
}

// --- Construction and the selection -------------------------------------------------------------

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
    , m_moveDragging(false)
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
    }
    if (const VAZevir::AffineTransform *own = editorOwnTransform())
        objectTransform = *own;

    srmState.transform = &objectTransform;
    srmState.box.reset();
    srmState.scale.offset = asVector(pivot);
    srmState.rotate.offset = asVector(pivot);
    srmState.move.offset = asVector(pivot);
}

EditElementsTool::~EditElementsTool()
{
    // A tool ended in the middle of a move drag leaves no snap marks behind.
    if (m_moveDragging) {
        clearSnapMarks();
        if (dispatcher)
            dispatcher->setSnapPoints(QList<VAZevir::Point>());
    }
    // Takes off nothing when the tool found no node and so registered none.
    if (container)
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

void EditElementsTool::setWorkMode(int mode)
{
    if (!nodeValid() || !shared.data())
        return;
    shared.data()->selection.mode = mode;
}

VAZevir::Point EditElementsTool::axisScales() const
{
    const VAZevir::AffineTransform *own = editorOwnTransform();
    if (!own)
        return VAZevir::Point(1.0f, 1.0f, 1.0f);
    return VAZevir::Point(own->scale);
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

// --- The transforms -----------------------------------------------------------------------------

bool EditElementsTool::editable() const
{
    return nodeValid() && meshEdit && shared.data();
}

void EditElementsTool::markMeshDirty()
{
    QWriteLocker locker(shared.data()->lock());
    shared.data()->dirty = true;
}

void EditElementsTool::rebuildShape()
{
    static_cast<const LTTracer::TriangleMesh *>(editor)->update();
}

void EditElementsTool::resetTypedBases()
{
    lastRotation.set(0.0f, 0.0f, 0.0f);
    lastScale.set(1.0f, 1.0f, 1.0f);
}

void EditElementsTool::writeParam(const QString &name, const float *values)
{
    if (!container)
        return;
    const bool was = updatingParams;
    updatingParams = true;
    container->setFloatGroupParam(name, values);
    updatingParams = was;
}

void EditElementsTool::setListActive(int index, bool active)
{
    if (container)
        container->setParamListState(index, active, true);
}

void EditElementsTool::pickCenter(const EventContext &context)
{
    // The tool keeps the manipulator box empty; its centre is the origin.
    const VAZevir::Point nearest
        = VAZevir::intersectionPlane(context.ray, VAZevir::Point(0.0f, 0.0f, 0.0f));
    centerPick = objectOf(objectTransform, nearest);
}

void EditElementsTool::clearSnapMarks()
{
    for (TransformPath *&path : snapPaths) {
        if (path)
            path->flag = false;
        path = nullptr;
    }
    const OglContext *view = dispatcher ? dispatcher->currentOglContext() : nullptr;
    if (!view)
        return;
    if (view->srmDrawer)
        view->srmDrawer->setSnappedAt(nullptr);
    if (view->infoText)
        view->infoText->clear();
}

void EditElementsTool::recalcSrmCenter()
{
    if (!editable())
        return;
    switch (dispatcher ? dispatcher->transformCenter() : SelectionCenter) {
    case SelectionCenter:
        pivot = meshEdit->center_of_selection(false);
        break;
    case PivotCenter:
        pivot.set(0.0f, 0.0f, 0.0f);
        break;
    case OriginCenter:
        pivot = objectOf(objectTransform, VAZevir::Point(0.0f, 0.0f, 0.0f));
        break;
    default:
        pivot = centerPick;
        break;
    }
}

bool EditElementsTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(oglContext)
    if (!editable())
        return false;
    const TransformCenter centre = dispatcher ? dispatcher->transformCenter() : SelectionCenter;
    switch (kind) {
    case Click:
        if (centre != MousePositionCenter || !dispatcher || dispatcher->toolMode() == SelectMode)
            return false;
        pickCenter(context);
        recalcSrmCenter();
        editor->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
        return true;
    case ContextMenu:
        if (centre != MousePositionCenter)
            pickCenter(context);
        return true;
    case SubToolEnded:
        if (centre == SelectionCenter) {
            pivot = meshEdit->center_of_selection(false);
            pivotStart = pivot;
        }
        return false;
    case SrmActivate: {
        if (const VAZevir::AffineTransform *own = editorOwnTransform())
            objectTransform = *own;
        if (!centerValid) {
            centerValid = true;
            recalcSrmCenter();
        }
        return false;
    }
    case TransformCenterChanged:
        centerValid = true;
        recalcSrmCenter();
        return false;
    default:
        return false;
    }
}

void EditElementsTool::nodeGraphNotification(
    LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    if (node && node == editor
        && (event == LTNodes::NodeSubscriber::GeometryRebuilt
            || event == LTNodes::NodeSubscriber::ContentChanged))
        centerValid = false;
}

QFlags<IEventSubscriber::SrmFlag> EditElementsTool::srmToolsSupported() const
{
    QFlags<SrmFlag> flags(SrmHandles);
    if (!editable())
        return flags;
    const QFlags<SrmFlag> all = QFlags<SrmFlag>(SrmScale) | SrmRotate | SrmMove;
    if (meshEdit->selectionCanBeRotatedScaled()) {
        flags |= all;
    } else if (meshEdit->selectionCanBeMoved()) {
        const TransformCenter centre = dispatcher ? dispatcher->transformCenter() : SelectionCenter;
        flags |= centre != SelectionCenter ? all : QFlags<SrmFlag>(SrmMove);
    }
    return flags;
}

bool EditElementsTool::worldTransSupported() const
{
    return !dispatcher || dispatcher->toolMode() != ScaleMode;
}

bool EditElementsTool::moveEvent(MoveEvent phase, const VAZevir::Vector &delta)
{
    if (editable()) {
        switch (phase) {
        case MoveActivate:
            pivotStart = pivot;
            if (container) {
                setListActive(0, true);
                writeParam(QStringLiteral("move"), worldOf(objectTransform, pivot).data());
            }
            break;
        case MoveStart:
            pivotStart = pivot;
            centerPickStart = centerPick;
            updatingParams = true;
            dragStart = worldOf(objectTransform, pivot);
            snapVertices.clear();
            snapVertexIds.clear();
            m_moveDragging = true;
            // The snap grid is made at the drag's first look-up.
            m_snapGrid.reset();
            break;
        case MoveUpdate:
            move(delta);
            break;
        case MoveEnd:
            clearSnapMarks();
            m_moveDragging = false;
            m_snapGrid.reset();
            pivotStart = pivot;
            updatingParams = false;
            applyCommand(QStringLiteral("Move"));
            meshEdit->renewPositions();
            rebuildShape();
            if (dispatcher)
                dispatcher->setSnapPoints(QList<VAZevir::Point>());
            break;
        case MoveDeactivate:
            setListActive(0, false);
            break;
        }
    }
    resetTypedBases();
    return true;
}

void EditElementsTool::move(const VAZevir::Vector &delta)
{
    if (!editable())
        return;
    const OglContext *view = dispatcher ? dispatcher->currentOglContext() : nullptr;
    const int snapFlags = dispatcher ? dispatcher->snapFlags() : 0;
    VAZevir::Vector worldDelta;
    VAZevir::Vector objectDelta;
    if ((snapFlags & SnapEnabled) && view && view->viewType < 6) {
        float snapped[3] = {-1000.0f, -1000.0f, -1000.0f};
        TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point snappedPoint = dispatcher->snapPoint(
            dragStart, worldOf(objectTransform, delta), view->snapStep, snapped, paths, &graphs);
        for (int i = 0; i < 3; ++i) {
            if (snapPaths[i])
                snapPaths[i]->flag = false;
            snapPaths[i] = paths[i];
        }
        for (TransformPath *path : snapPaths) {
            if (path)
                path->flag = true;
        }
        if (view->srmDrawer)
            view->srmDrawer->setSnappedAt(snapped);
        worldDelta = VAZevir::Vector(dragStart, snappedPoint);
        objectDelta = objectOf(objectTransform, worldDelta);
        if (snapFlags & SnapToPoints)
            populateSnapVertices(snappedPoint);
    } else {
        worldDelta = worldOf(objectTransform, delta);
        objectDelta = delta;
    }

    // The tool's own step moves selected vertices only: the snap grid stays good for the next.
    const Facetry::SharedPointer<Facetry::Mesh> shown = editor->mesh();
    const unsigned long long before = shown->editGeneration();
    meshEdit->move(objectDelta);
    const unsigned long long moved = shown->editGeneration();
    if (m_snapGrid)
        m_snapGrid->tookStep(*shown, shared.data()->selection.vertices, before);

    if (view && view->infoText) {
        auto compact = [](float value) { return VAZevir::ieeefToCompactString(value, 3); };
        *view->infoText = QStringLiteral("@0Delta: @1%1 @2%2 @3%3 @0Length: %4")
                              .arg(compact(worldDelta.x()), compact(worldDelta.y()),
                                  compact(worldDelta.z()), compact(worldDelta.magnitude()));
    }

    centerPick = centerPickStart + objectDelta;
    const TransformCenter centre = dispatcher ? dispatcher->transformCenter() : SelectionCenter;
    if (centre == SelectionCenter || centre == MousePositionCenter)
        pivot = pivotStart + objectDelta;

    meshEdit->setPivot(pivot);
    writeParam(QStringLiteral("move"), worldOf(objectTransform, pivot).data());
    showEditStep(shown, moved);
}

void EditElementsTool::showEditStep(
    const Facetry::SharedPointer<Facetry::Mesh> &shown, unsigned long long generation)
{
    showPreviewStep(
        meshEdit->mesh && editor->mesh() == shown && shown->editGeneration() == generation);
}

void EditElementsTool::populateSnapVertices(const VAZevir::Point &point)
{
    const OglContext *view = dispatcher ? dispatcher->currentOglContext() : nullptr;
    Facetry::SharedPointer<Facetry::Mesh> mesh = editable() ? editor->mesh() : nullptr;
    if (!view || !mesh)
        return;
    int a1 = -1;
    int a2 = -1;
    if (!snapTestAxes(*view, a1, a2))
        return;
    const float t1 = static_cast<float>(0.1 * view->snapStep[a1]);
    const float t2 = static_cast<float>(0.1 * view->snapStep[a2]);
    const VAZevir::Point q = objectOf(objectTransform, point);

    const QList<int> &selected = shared.data()->selection.vertices;
    if (!m_snapGrid || !m_snapGrid->fits(*mesh, selected, a1, a2))
        m_snapGrid = std::make_unique<SnapVertexGrid>(*mesh, selected, a1, a2);

    // The vertices within reach in vertex order, each taken unless deleted, known or at the
    // place of a known one on the two axes (in world space).
    bool grew = false;
    for (const int v : m_snapGrid->near(*mesh, q, t1, t2)) {
        if (mesh->vertexStatus(v).deleted() || snapVertexIds.contains(v))
            continue;
        const Facetry::Vec3 p = mesh->vertex(v);
        const VAZevir::Point w = worldOf(objectTransform, VAZevir::Point(p[0], p[1], p[2]));
        bool duplicate = false;
        for (const VAZevir::Point &known : snapVertices) {
            if (std::abs(known[a1] - w[a1]) < 0.0001f && std::abs(known[a2] - w[a2]) < 0.0001f) {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue;
        snapVertexIds.append(v);
        snapVertices.append(w);
        grew = true;
    }
    if (grew)
        dispatcher->setSnapPoints(snapVertices);
}

bool EditElementsTool::scaleEvent(ScaleEvent phase, const VAZevir::Point &factors)
{
    if (editable()) {
        switch (phase) {
        case ScaleActivate:
            if (container) {
                setListActive(2, true);
                const float one[3] = {1.0f, 1.0f, 1.0f};
                writeParam(QStringLiteral("scale"), one);
            }
            break;
        case ScaleStart:
            meshEdit->setPivot(VAZevir::Point(srmState.scale.offset->data()));
            updatingParams = true;
            break;
        case ScaleUpdate: {
            const Facetry::SharedPointer<Facetry::Mesh> shown = editor->mesh();
            meshEdit->scale(VAZevir::Vector(factors.data()));
            const unsigned long long scaled = shown->editGeneration();
            writeParam(QStringLiteral("scale"), factors.data());
            showEditStep(shown, scaled);
            break;
        }
        case ScaleEnd:
            updatingParams = false;
            applyCommand(QStringLiteral("Scale"));
            meshEdit->renewPositions();
            rebuildShape();
            break;
        case ScaleDeactivate:
            setListActive(2, false);
            break;
        }
    }
    resetTypedBases();
    return true;
}

bool EditElementsTool::rotateEvent(RotateEvent phase, const VAZevir::Vector &axis, float degrees)
{
    const bool worldSpace = dispatcher && dispatcher->worldSpaceTrans();
    if (editable()) {
        switch (phase) {
        case RotateActivate:
            if (container) {
                setListActive(1, true);
                const float zero[3] = {0.0f, 0.0f, 0.0f};
                writeParam(QStringLiteral("rotate"), zero);
            }
            break;
        case RotateStart:
            meshEdit->setPivot(VAZevir::Point(srmState.rotate.offset->data()));
            updatingParams = true;
            break;
        case RotateUpdate: {
            const float radians = degrees * 0.017453292f;
            meshEdit->rotate(axis, radians, worldSpace ? &objectTransform : nullptr);
            float angles[3];
            VAZevir::Quaternion(axis.normalized(), radians).getRotationAngles(angles);
            for (float &angle : angles)
                angle *= 57.295776f;
            writeParam(QStringLiteral("rotate"), angles);
            showPreviewStep();
            break;
        }
        case RotateEnd:
            updatingParams = false;
            applyCommand(QStringLiteral("Rotate"));
            meshEdit->renewPositions();
            rebuildShape();
            break;
        case RotateDeactivate:
            setListActive(1, false);
            break;
        }
    }
    resetTypedBases();
    return true;
}

bool EditElementsTool::pivotMoveEvent(MoveEvent phase, const VAZevir::Vector &delta)
{
    if (editable()) {
        switch (phase) {
        case MoveActivate:
            if (container) {
                setListActive(3, true);
                writeParam(QStringLiteral("pivot_move"), pivot.data());
            }
            break;
        case MoveStart:
            pivotStart = pivot;
            break;
        case MoveUpdate:
            updatingParams = true;
            pivot = pivotStart + delta;
            writeParam(QStringLiteral("pivot_move"), pivot.data());
            if (callback)
                callback->redrawScene();
            break;
        case MoveEnd:
            updatingParams = false;
            break;
        case MoveDeactivate:
            setListActive(3, false);
            break;
        }
    }
    resetTypedBases();
    return true;
}

void EditElementsTool::paramChanged(VAZevir::Parameter *parameter)
{
    if (updatingParams || !parameter || !container || !editable())
        return;
    const QString &name = parameter->name();
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (name == QLatin1String("move") || name == QLatin1String("scale")
        || name == QLatin1String("rotate") || name == QLatin1String("pivot_move"))
        container->getFloatGroupParam(name, values);
    else
        return;

    if (name == QLatin1String("move")) {
        const VAZevir::Point target = objectOf(objectTransform, VAZevir::Point(values));
        const VAZevir::Vector v(pivotStart, target);
        const TransformCenter centre = dispatcher ? dispatcher->transformCenter() : SelectionCenter;
        if (centre == SelectionCenter || centre == MousePositionCenter)
            pivot += v;
        meshEdit->move(v);
        markMeshDirty();
        applyCommand(QStringLiteral("Move"));
        meshEdit->renewPositions();
        pivotStart = pivot;
    } else if (name == QLatin1String("scale")) {
        // A zero factor would flatten the elements for good and make the next typed value divide
        // by it: refused.
        if (values[0] == 0.0f || values[1] == 0.0f || values[2] == 0.0f)
            return;
        const VAZevir::Vector factors(
            values[0] / lastScale.x(), values[1] / lastScale.y(), values[2] / lastScale.z());
        // About the handles, as the typed rotation: the editor's pivot may still be a former
        // drag's.
        meshEdit->setPivot(pivot);
        meshEdit->scale(factors);
        markMeshDirty();
        applyCommand(QStringLiteral("Scale"));
        meshEdit->renewPositions();
        lastScale.set(values[0], values[1], values[2]);
    } else if (name == QLatin1String("rotate")) {
        const VAZevir::Vector turn = VAZevir::Vector(values) - lastRotation;
        meshEdit->setPivot(pivot);
        const bool worldSpace = dispatcher && dispatcher->worldSpaceTrans();
        meshEdit->rotate(turn, worldSpace ? &objectTransform : nullptr);
        markMeshDirty();
        applyCommand(QStringLiteral("Rotate"));
        meshEdit->renewPositions();
        lastRotation.set(values[0], values[1], values[2]);
    } else {
        pivotStart = VAZevir::Point(values);
        pivot = pivotStart;
    }
}

bool EditElementsTool::applyCommand(const QString &operation)
{
    if (!editable())
        return true;
    const LTTracer::Selection &selection = shared.data()->selection;
    QString text;
    switch (selection.mode) {
    case 1:
        text = (selection.vertices.size() == 1 ? QStringLiteral("Vertex ")
                                               : QStringLiteral("Vertices "))
            + operation;
        break;
    case 2:
        text = (selection.edges.size() == 1 ? QStringLiteral("Edge ") : QStringLiteral("Edges "))
            + operation;
        break;
    case 3:
        text = (selection.faces.size() == 1 ? QStringLiteral("Face ") : QStringLiteral("Faces "))
            + operation;
        break;
    default:
        break;
    }
    const QByteArray source = text.toUtf8();
    auto *command = new MoveVertexUndo(
        tr(source.constData()), editor, editor->commandManager, shared.data(), callback, nullptr);
    rebuildShape();
    if (callback)
        callback->notifyChange(command);
    else
        delete command;
    return true;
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
