#include "FacetryBoolean.h"

#include "FacetryLog.h"
#include "FacetryMesh.h"
#include "FacetryMeshConverter.h"
#include "FacetryMeshImpl.h"

#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCommand.h>
#include <vtkExecutive.h>
#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

// Hands the warnings and errors that VTK reports on the objects it observes to the library log,
// and remembers whether an error came. VTK's text ("ERROR: In <file>, line <n>\n<class>
// (<address>): <message>\n\n") becomes one line.
class FilterMessages : public vtkCommand
{
public:
    static FilterMessages *New() { return new FilterMessages; }

    void Execute(vtkObject *, unsigned long event, void *callData) override
    {
        std::string text = callData ? static_cast<const char *>(callData) : "";
        for (char &c : text) {
            if (c == '\n')
                c = ' ';
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (event == vtkCommand::ErrorEvent) {
            errorSeen = true;
            LogProvider::log().error() << "Boolean: " << text;
        } else {
            LogProvider::log().warning() << "Boolean: " << text;
        }
    }

    bool errorSeen = false;
};

// VTK writes what nobody observes (the messages of the filter's inner filters) to its output
// window and its logger, which print to the standard streams: both are told once to print
// nothing.
void silenceOutputWindow()
{
    static const bool silenced = [] {
        vtkOutputWindow::GetInstance()->SetDisplayModeToNever();
        vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
        return true;
    }();
    (void)silenced;
}

using Position = std::array<double, 3>;

struct PositionHash
{
    std::size_t operator()(const Position &p) const
    {
        const std::hash<double> hash;
        std::size_t h = hash(p[0]);
        h = h * 31 + hash(p[1]);
        return h * 31 + hash(p[2]);
    }
};

// The filter's output as one surface: it gives each input's part its own points, also along the
// seam where the parts meet, so the seam's points come twice at the very same position. Points
// at equal positions become one, and the polygons are renumbered accordingly; nothing else of the
// output is kept.
vtkSmartPointer<vtkPolyData> weldCoincidentPoints(vtkPolyData *output)
{
    auto welded = vtkSmartPointer<vtkPolyData>::New();
    vtkPoints *points = output->GetPoints();
    vtkCellArray *polygons = output->GetPolys();
    if (!points || !polygons)
        return welded;

    const vtkIdType pointCount = points->GetNumberOfPoints();
    std::unordered_map<Position, vtkIdType, PositionHash> firstAt;
    firstAt.reserve(std::size_t(pointCount));
    std::vector<vtkIdType> newId(static_cast<std::size_t>(pointCount));
    vtkNew<vtkPoints> weldedPoints;
    weldedPoints->SetDataTypeToDouble();
    weldedPoints->Allocate(pointCount);
    for (vtkIdType point = 0; point < pointCount; ++point) {
        Position p;
        points->GetPoint(point, p.data());
        // Zero's two signs are one position.
        for (double &coordinate : p)
            coordinate += 0.0;
        const auto found = firstAt.emplace(p, weldedPoints->GetNumberOfPoints());
        if (found.second)
            weldedPoints->InsertNextPoint(p.data());
        newId[std::size_t(point)] = found.first->second;
    }

    vtkNew<vtkCellArray> weldedPolygons;
    weldedPolygons->AllocateEstimate(polygons->GetNumberOfCells(), 3);
    std::vector<vtkIdType> ids;
    auto cell = vtk::TakeSmartPointer(polygons->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *cellIds = nullptr;
        cell->GetCurrentCell(count, cellIds);
        ids.resize(std::size_t(count));
        for (vtkIdType corner = 0; corner < count; ++corner) {
            const vtkIdType id = cellIds[corner];
            ids[std::size_t(corner)] = id >= 0 && id < pointCount ? newId[std::size_t(id)] : -1;
        }
        weldedPolygons->InsertNextCell(count, ids.data());
    }
    welded->SetPoints(weldedPoints);
    welded->SetPolys(weldedPolygons);
    return welded;
}

// Whether the kernel has an edge with a face on one side only.
bool hasOpenEdges(const MeshKernel &kernel)
{
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return true;
    }
    return false;
}

// Whether some edge of the polygons, taken without direction, belongs to one polygon only.
bool hasOpenEdges(vtkPolyData *polyData)
{
    vtkCellArray *polygons = polyData->GetPolys();
    if (!polygons)
        return false;
    const vtkIdType pointCount = polyData->GetNumberOfPoints();
    std::unordered_map<long long, int> uses;
    uses.reserve(std::size_t(polygons->GetNumberOfConnectivityIds()));
    auto cell = vtk::TakeSmartPointer(polygons->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(count, ids);
        for (vtkIdType corner = 0; corner < count; ++corner) {
            const vtkIdType a = ids[corner];
            const vtkIdType b = ids[(corner + 1) % count];
            ++uses[std::min(a, b) * (pointCount + 1) + std::max(a, b)];
        }
    }
    for (const auto &edge : uses) {
        if (edge.second == 1)
            return true;
    }
    return false;
}

// The volume the faces enclose, positive when they face out (the sum over the fan triangles of
// every face of p0 . (p1 x p2) / 6).
double enclosedVolume(const MeshKernel &kernel)
{
    double volume = 0;
    for (const OpenMesh::FaceHandle face : kernel.faces()) {
        auto corner = kernel.cfv_begin(face);
        const OpenMesh::Vec3d p0 = OpenMesh::vector_cast<OpenMesh::Vec3d>(kernel.point(*corner));
        ++corner;
        OpenMesh::Vec3d p1 = OpenMesh::vector_cast<OpenMesh::Vec3d>(kernel.point(*corner));
        for (++corner; corner.is_valid(); ++corner) {
            const OpenMesh::Vec3d p2
                = OpenMesh::vector_cast<OpenMesh::Vec3d>(kernel.point(*corner));
            volume += (p0 | (p1 % p2)) / 6.0;
            p1 = p2;
        }
    }
    return volume;
}

void vertexBox(const MeshKernel &kernel, OpenMesh::Vec3f &lo, OpenMesh::Vec3f &hi)
{
    lo = OpenMesh::Vec3f(std::numeric_limits<float>::infinity());
    hi = -lo;
    for (const OpenMesh::VertexHandle vertex : kernel.vertices()) {
        lo.minimize(kernel.point(vertex));
        hi.maximize(kernel.point(vertex));
    }
}

// Whether the box of the first kernel's vertices lies within the box of the second's.
bool boxWithin(const MeshKernel &inner, const MeshKernel &outer)
{
    OpenMesh::Vec3f innerMin, innerMax, outerMin, outerMax;
    vertexBox(inner, innerMin, innerMax);
    vertexBox(outer, outerMin, outerMax);
    for (int axis = 0; axis < 3; ++axis) {
        if (innerMin[axis] < outerMin[axis] || innerMax[axis] > outerMax[axis])
            return false;
    }
    return true;
}

// What the filter makes of two closed, outward-facing surfaces bounds a solid whose volume is
// bounded by the inputs' volumes: a union holds the larger input and no more than both, an
// intersection no more than the smaller, a difference no more than the first and at least the
// first minus the second. The filter breaks these where it fails without saying so: when the
// surfaces do not cross (disjoint or nested) it gives nothing at all, and on coinciding surfaces
// it gives faces of one input twice. An empty difference is taken only when the first mesh's box
// lies within the second's. The slack covers the filter's tolerance and float positions.
bool isPlausible(int operation, double result, double first, double second, bool empty,
    const MeshKernel &firstKernel, const MeshKernel &secondKernel)
{
    const double slack = 1e-3 * (first + second);
    switch (operation) {
    case Boolean::Union:
        return result >= std::max(first, second) - slack && result <= first + second + slack;
    case Boolean::Intersection:
        return result >= -slack && result <= std::min(first, second) + slack;
    default:
        if (empty && !boxWithin(firstKernel, secondKernel))
            return false;
        return result >= first - second - slack && result <= first + slack;
    }
}

} // namespace

class Boolean::Impl
{
public:
    SharedPointer<Mesh> first;
    SharedPointer<Mesh> second;
    Operation operation = Union;
    double tolerance = 1e-6;
    bool reorient = true;

    SharedPointer<Mesh> compute() const;
};

SharedPointer<Mesh> Boolean::Impl::compute() const
{
    const MeshKernel &firstKernel = first->getMeshData().data();
    const MeshKernel &secondKernel = second->getMeshData().data();
    vtkNew<vtkPolyData> firstPolyData;
    vtkNew<vtkPolyData> secondPolyData;
    Remesh::MeshConverter().convertOpenMeshToVTK(firstKernel, firstPolyData);
    Remesh::MeshConverter().convertOpenMeshToVTK(secondKernel, secondPolyData);

    silenceOutputWindow();
    vtkNew<vtkBooleanOperationPolyDataFilter> filter;
    // The filter reports its own errors on itself and the failure of a run on its executive.
    vtkNew<FilterMessages> messages;
    filter->AddObserver(vtkCommand::ErrorEvent, messages);
    filter->AddObserver(vtkCommand::WarningEvent, messages);
    filter->GetExecutive()->AddObserver(vtkCommand::ErrorEvent, messages);
    filter->GetExecutive()->AddObserver(vtkCommand::WarningEvent, messages);
    filter->SetOperation(operation);
    filter->SetTolerance(tolerance);
    filter->SetReorientDifferenceCells(reorient);
    filter->SetInputData(0, firstPolyData);
    filter->SetInputData(1, secondPolyData);
    filter->Update();
    if (messages->errorSeen)
        return SharedPointer<Mesh>();

    vtkSmartPointer<vtkPolyData> output = weldCoincidentPoints(filter->GetOutput(0));
    SharedPointer<Mesh> result(new Mesh);
    MeshKernel &resultKernel = result->getMeshData().data();
    Remesh::MeshConverter().convertVTKToOpenMesh(output, resultKernel);
    result->markEdited();

    if (hasOpenEdges(firstKernel) || hasOpenEdges(secondKernel))
        return result;
    // Two closed surfaces bound solids, and so does every boolean of them: an open result is a
    // failed one (the filter leaves gaps where it could not stitch the surfaces). A difference
    // that keeps the winding of the second mesh's faces gives faces that the kernel can only hold
    // on copies of their corners; its surface is judged as the filter made it.
    const int clamped = std::max(0, std::min(2, int(operation)));
    const bool keptWinding = clamped == Difference && !reorient;
    if (keptWinding ? hasOpenEdges(output) : hasOpenEdges(resultKernel)) {
        LogProvider::log().warning() << "Boolean: the result of two closed meshes has open edges; "
                                        "no result";
        return SharedPointer<Mesh>();
    }
    const double firstVolume = enclosedVolume(firstKernel);
    const double secondVolume = enclosedVolume(secondKernel);
    if (!keptWinding && firstVolume >= 0 && secondVolume >= 0 && firstVolume + secondVolume > 0
        && !isPlausible(clamped, enclosedVolume(resultKernel), firstVolume, secondVolume,
            resultKernel.n_faces() == 0, firstKernel, secondKernel)) {
        LogProvider::log().warning() << "Boolean: the filter's result cannot be the "
                                     << (clamped == Union                 ? "union"
                                                : clamped == Intersection ? "intersection"
                                                                          : "difference")
                                     << " of the two meshes; no result";
        return SharedPointer<Mesh>();
    }
    return result;
}

Boolean::Boolean(SharedPointer<Mesh> first, SharedPointer<Mesh> second)
    : m_impl(new Impl)
{
    m_impl->first = first;
    m_impl->second = second;
}

Boolean::~Boolean() = default;

void Boolean::setOperation(Operation operation)
{
    m_impl->operation = operation;
}

void Boolean::setTolerance(double tolerance)
{
    m_impl->tolerance = tolerance;
}

void Boolean::setReorient(bool reorient)
{
    m_impl->reorient = reorient;
}

SharedPointer<Mesh> Boolean::perform()
{
    if (!m_impl->first || !m_impl->second)
        return SharedPointer<Mesh>();
    // Conversions and the filter only allocate and compute: whatever they throw ends this boolean
    // without a result, and the inputs, which are only read, stay as they were.
    try {
        return m_impl->compute();
    } catch (const std::exception &error) {
        LogProvider::log().error() << "Boolean: failed (" << error.what() << ")";
    } catch (...) {
        LogProvider::log().error() << "Boolean: failed";
    }
    return SharedPointer<Mesh>();
}

} // namespace Facetry
