/*
 * Offers one-shot mesh operations on vertices, edges, faces or the whole mesh, each as a small
 * tool with a static status and a constructor. status answers 2 when the operation is available
 * and 0 when the selection rules refuse it, and on request builds the container with the tool's
 * parameters and help. Constructing a tool is what runs it: the base constructor binds the mesh
 * editor and shared state, then the derived constructor hands an undo command to the host.
 * Distance measurement is the exception, as it writes its result into the parameter container. The
 * helpers at the top keep the rules, containers and hand-over uniform.
 */
#include "lton_elementoperationtools.h"

#include "lton_mesh_editor_undo.h"
#include "lton_meshtoollinks.h"

#include "lton_toolfactory.h"

#include "ltn_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QCoreApplication>

#include <cmath>

namespace LTOVNodes {

namespace {

// Interface texts, "General" and the help texts marked for translation are translated in the
// context every tool table of the system uses; the other texts are plain.
QString translated(const char *text)
{
    // The source text doubles as the lookup key, and Qt returns it unchanged when no translation
    // is found. Rewording a literal therefore detaches it from its existing translations.
    return QCoreApplication::translate("QObject", text);
}

// The element kind whose selected count decides a row.
enum class Kind { Vertices, Edges, Faces };

// The selection rule: the first graph only; 0 without a mesh editor among its own nodes or with a
// subdivision applied; else whether the count of the kind is within [minimum, maximum].
int selectionRule(const QList<const OVNodeGraph *> &graphs, Kind kind, int minimum, int maximum)
{
    // An empty list and a null first entry are both refused before anything is dereferenced;
    // further graphs in the list have no influence on the answer.
    if (graphs.isEmpty() || !graphs.first())
        return 0;
    const LTNodes::NodeGraph *graph = graphs.first();
    // The cast gives null for a node of another type as well as for no node at all, so the single
    // test below covers both.
    const auto *editor = dynamic_cast<const NodeMeshEditor *>(
        graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
    if (!editor || editor->base_mesh())
        return 0;
    int count = 0;
    // Despite their names the three calls are used as counts, not as yes or no. Only the requested
    // kind matters: with two faces and no vertices reported as selected, Kind::Vertices works with
    // 0.
    switch (kind) {
    case Kind::Vertices:
        count = MeshEditorTool::isVertexSelected(graph);
        break;
    case Kind::Edges:
        count = MeshEditorTool::isEdgeSelected(graph);
        break;
    case Kind::Faces:
        count = MeshEditorTool::isFaceSelected(graph);
        break;
    }
    // Both limits are inclusive. For Create Face the range is 3 to 4, so 3 or 4 vertices give 2,
    // while 2 or 5 give 0.
    return count >= minimum && count <= maximum ? 2 : 0;
}

// This is 1,073,741,824, which still fits a 32-bit int; it serves as the upper limit for the rows
// that only need at least one selected element.
const int Unbounded = 1 << 30;

// The base rule with exactly two selected vertices.
int twoVerticesRule(const QList<const OVNodeGraph *> &graphs)
{
    // The base rule has to pass first: graphs.first() below is reached only when it answered 2.
    // The null argument asks for the answer alone, without a container.
    if (MeshEditorTool::status(graphs, nullptr) != 2)
        return 0;
    // Exactly two vertices pass; one or three are refused, as both the connection and the distance
    // are defined between a pair.
    return MeshEditorTool::isVertexSelected(graphs.first()) == 2 ? 2 : 0;
}

// A new container with the name and an empty text, handed to the caller.
VAZevir::ParameterContainer *newContainer(const char *name)
{
    return new VAZevir::ParameterContainer(QString::fromLatin1(name), QString());
}

// A list with its name, active, beginning with the group box "generalBox" ("General").
VAZevir::ParameterList generalList(const char *name, VAZevir::IParameterContainer *container)
{
    // The container is passed to the group box, but the list is not added to it here. The caller
    // adds its own controls first and then appends the finished list to paramLists().
    VAZevir::ParameterList list(QString::fromLatin1(name), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), translated("General"), container, 1, false));
    return list;
}

// Replaces the container's whole help item, so the last call wins. Global Remesh relies on this to
// put its own help over the one set by the shared parameter builder. link is a key for
// MeshToolLinks, not an address, and null leaves the help without a link.
void setHelp(VAZevir::IParameterContainer *container, const QString &title, const QString &body,
    const char *link = nullptr)
{
    VAZevir::HelpItem help(title, body);
    if (link)
        help.addLink(MeshToolLinks::link(link));
    container->helpItem() = help;
}

// The container of a tool without parameters: the name and the help item.
void plainContainer(VAZevir::IParameterContainer **out, const char *name, const char *title,
    const char *body, const char *link = nullptr)
{
    // A null out means that the caller only wants the availability, so nothing is allocated.
    if (!out)
        return;
    // The container is completed before out is written, so the caller receives it with its help
    // already in place.
    VAZevir::ParameterContainer *container = newContainer(name);
    setHelp(container, QString::fromLatin1(title), QString::fromLatin1(body), link);
    *out = container;
}

// The tool's command handed to the host; nothing when the tool bound to no node or has no host.
template<typename CommandT>
void handOver(MeshEditorTool &tool, IToolCallback *callback, const char *text,
    VAZevir::IParameterContainer *params)
{
    // Works from the tool's constructor because editor and shared belong to the base class, which
    // is fully constructed by then. A tool that bound to no node is still a valid object; it
    // simply sends no command.
    if (!tool.editor || !callback)
        return;
    // The command class is the only thing that differs between the callers: each CommandT has to
    // accept this same argument list. The parameter container is passed along, so the command has
    // access to the values set there.
    callback->notifyChange(new CommandT(QString::fromLatin1(text), tool.editor,
        tool.editor->commandManager, tool.shared.data(), callback, params));
}

} // namespace

// --- Create Face ------------------------------------------------------------------------------

ITool *FaceCreateTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FaceCreateTool>(graphs, dispatcher, callback, params);
}

int FaceCreateTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The container is filled before the rule is evaluated, so a caller that asks for one receives
    // it even when the answer is 0 and can still show the help.
    plainContainer(out, "Create Face", "Create Face",
        "Creates a new face connecting three or four selected vertices (producing a triangle or "
        "quad correspondingly). The operation will succeed only if the vertices are selected in "
        "consecutive order (CW or CCW) and the resulting mesh is manifold (an edge can't belong to "
        "more than two faces, adjacent faces can't have opposite normals, etc.)");
    // Only the number of vertices is checked here. Their order and the manifold condition
    // described in the help text play no part in this answer, so a 2 does not promise that a face
    // can be made.
    return selectionRule(graphs, Kind::Vertices, 3, 4);
}

FaceCreateTool::FaceCreateTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Runs once per constructed tool. Nothing is kept in the derived class, so repeating the
    // operation takes a new tool.
    handOver<FaceCreateUndo>(*this, callback, "Face Create", params);
}

FaceCreateTool::~FaceCreateTool() = default;

// --- Delete Vertex ----------------------------------------------------------------------------

ITool *VertexDeleteTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<VertexDeleteTool>(graphs, dispatcher, callback, params);
}

int VertexDeleteTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Delete Vertex", "Delete Vertex",
        "Removes the currently selected Vertices. Edges and Faces which share the selected "
        "Vertices will also be deleted.");
    // One vertex is enough and there is no practical upper limit. Selected edges or faces do not
    // enable the row by themselves, because only the vertex count is read.
    return selectionRule(graphs, Kind::Vertices, 1, Unbounded);
}

VertexDeleteTool::VertexDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<VertexDeleteUndo>(*this, callback, "Vertex Delete", params);
}

VertexDeleteTool::~VertexDeleteTool() = default;

// --- Weld Vertices ----------------------------------------------------------------------------

ITool *WeldTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<WeldTool>(graphs, dispatcher, callback, params);
}

int WeldTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        // Built by hand rather than through plainContainer() because this tool has a parameter.
        // The outline is the same: container, list, controls, help, and out written last.
        VAZevir::ParameterContainer *container = newContainer("Weld Vertices");
        VAZevir::ParameterList list = generalList("weld", container);
        // A single value from 0 to 1 that starts at 0, so welding to the average is off until it
        // is switched on. No variable is bound to the control.
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("weldToAverage"),
            translated("Weld to Average"), container, nullptr, 1, 0, 1, 0, false, 1));
        // The list is a local object, so it goes into the container only once its controls are
        // complete.
        container->paramLists().append(list);
        setHelp(container, QStringLiteral("Weld Vertices"), QString());
        *out = container;
    }
    return selectionRule(graphs, Kind::Vertices, 1, Unbounded);
}

WeldTool::WeldTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The container built by status travels with the command, which is how the weldToAverage
    // setting is made available to it.
    handOver<WeldUndo>(*this, callback, "Vertices Weld", params);
}

WeldTool::~WeldTool() = default;

// --- Vertex Connection ------------------------------------------------------------------------

ITool *VertexConnectionTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<VertexConnectionTool>(graphs, dispatcher, callback, params);
}

int VertexConnectionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Vertex Connection", "Vertex Connection",
        "Divides a quad-based Face into a 2 triangular Faces when performed on two Vertices which "
        "share a common Face but not a common Edge.");
    // The rule counts vertices only. Whether the two share a face without sharing an edge, as the
    // help text asks, is not decided here.
    return twoVerticesRule(graphs);
}

VertexConnectionTool::VertexConnectionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<VertexConnectionUndo>(*this, callback, "Vertex Connection", params);
}

VertexConnectionTool::~VertexConnectionTool() = default;

// --- Measure Distance -------------------------------------------------------------------------

ITool *DistanceMeasurementTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<DistanceMeasurementTool>(graphs, dispatcher, callback, params);
}

int DistanceMeasurementTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        VAZevir::ParameterContainer *container = newContainer("Distance Measurement");
        VAZevir::ParameterList list = generalList("Distance Measurement", container);
        // A group of three floats, one per axis. The constructor fills it by the name xyzDist, so
        // the name has to stay the same in both places. The range reaches below zero because the
        // differences are signed.
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("xyzDist"),
            translated("XYZ Distance:"), container, nullptr, 3, -1000000.0f, 1000000.0f, 0.0f,
            false, 1));
        // A single float, found again by the constructor under the name dist. Both controls start
        // at 0 and keep that value when the constructor returns early.
        list.parameters.append(
            new VAZevir::NumGroupParameter<float>(QStringLiteral("dist"), translated("Distance:"),
                container, nullptr, 1, -1000000.0f, 1000000.0f, 0.0f, false, 1));
        container->paramLists().append(list);
        setHelp(container, translated("Measure Distance Tool"),
            translated("Tool for measuring distance between two selected Vertices."));
        *out = container;
    }
    return twoVerticesRule(graphs);
}

DistanceMeasurementTool::DistanceMeasurementTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The host is needed only by the base class. Measuring changes nothing in the mesh, so no undo
    // command is created, and without a container there is nowhere to put the result.
    Q_UNUSED(callback)
    if (!params)
        return;
    const QVector<int> vertices = verticesSelected();
    // The distance needs a pair from both sources. The live selection is dereferenced only after
    // verticesSelected() has given exactly two entries, and the indexing below depends on this
    // test.
    if (vertices.size() != 2 || liveSelection()->vertices.size() != 2)
        return;
    // The shared pointer is held in a local so that the mesh stays alive while its vertices are
    // read.
    const Facetry::SharedPointer<Facetry::Mesh> edited = mesh();
    const Facetry::Vec3 p0 = edited->vertex(vertices[0]);
    const Facetry::Vec3 p1 = edited->vertex(vertices[1]);
    // Second vertex minus first, so the signs follow the selection order. From (1, 2, 3) to (4, 6,
    // 3) this gives (3, 4, 0); with the vertices swapped it gives (-3, -4, 0).
    const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    // The straight-line length, which does not depend on the order: (3, 4, 0) gives the root of 9
    // + 16 + 0, which is 5.
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    params->setFloatParam(QStringLiteral("dist"), length, 0);
    // Passes the array for all three axes in one call, so d must keep three elements to match the
    // size of the group.
    params->setFloatGroupParam(QStringLiteral("xyzDist"), d);
}

DistanceMeasurementTool::~DistanceMeasurementTool() = default;

// --- Delete Edge ------------------------------------------------------------------------------

ITool *EdgeDeleteTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<EdgeDeleteTool>(graphs, dispatcher, callback, params);
}

int EdgeDeleteTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Delete Edge", "Delete Edge",
        "The tool deletes edge selected. Faces which contains the edge will also be deleted.");
    // Reads the edge count alone: a selection made only of vertices or faces leaves the row
    // unavailable.
    return selectionRule(graphs, Kind::Edges, 1, Unbounded);
}

EdgeDeleteTool::EdgeDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<EdgeDeleteUndo>(*this, callback, "Edge Delete", params);
}

EdgeDeleteTool::~EdgeDeleteTool() = default;

// --- Switch Sharpness -------------------------------------------------------------------------

ITool *SwitchSharpnessTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SwitchSharpnessTool>(graphs, dispatcher, callback, params);
}

int SwitchSharpnessTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The last argument is the key of a help link. It has to be a name that MeshToolLinks knows,
    // so it should not be reworded along with the help text.
    plainContainer(out, "Switch Sharpness", "Switch Sharpness",
        "The tool switches edge sharpness characteristic. It affects CC-subdivision, edge either "
        "smoothed when mesh is subdivided, or stay crease.",
        "Catmull-Clark Subdivision");
    return selectionRule(graphs, Kind::Edges, 1, Unbounded);
}

SwitchSharpnessTool::SwitchSharpnessTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<SwitchSharpnessUndo>(*this, callback, "Switch Sharpness", params);
}

SwitchSharpnessTool::~SwitchSharpnessTool() = default;

// --- Remesh Face ------------------------------------------------------------------------------

ITool *FaceRemeshTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FaceRemeshTool>(graphs, dispatcher, callback, params);
}

int FaceRemeshTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        VAZevir::ParameterContainer *container = newContainer("faceremesh");
        // Null stands for no Params structure: the controls are created with their defaults and
        // are bound to no fields. The true adds the merge switch, which makes sense only when part
        // of the mesh is replaced.
        generateParams(container, nullptr, true);
        *out = container;
    }
    return selectionRule(graphs, Kind::Faces, 1, Unbounded);
}

// Builds the remesh controls for both the face and the whole-mesh tool, so a change here reaches
// both. When params is given, each control receives the address of its field, and the structure
// then has to outlive the controls. When it is null, they receive no address.
void FaceRemeshTool::generateParams(
    VAZevir::IParameterContainer *container, Params *params, bool merge)
{
    VAZevir::ParameterList list = generalList("Remesh Mesh", container);

    // One whole number from 3 to 1,000,000 that starts at 100.
    auto *vertices = new VAZevir::NumGroupParameter<int>(QStringLiteral("numVerts"),
        translated("Number of Vertices:"), container, params ? &params->numVerts : nullptr, 1, 3,
        1000000, 100, false, 1);
    vertices->setHelpItem(
        VAZevir::HelpItem(translated("Vertex count"), translated("Result mesh vertex count.")));
    list.parameters.append(vertices);

    // Runs from 0 to 2 and starts at 0. The help text below repeats these limits in words, so the
    // two have to be changed together.
    auto *gradation = new VAZevir::NumGroupParameter<float>(QStringLiteral("gradation"),
        translated("Gradation:"), container, params ? &params->gradation : nullptr, 1, 0.0f, 2.0f,
        0.0f, true, 1);
    gradation->setHelpItem(VAZevir::HelpItem(translated("Gradation"),
        translated("Gradation is a Parameter that adaptively places geometry in areas of high "
                   "curvature. This is advantageous in polygon count because areas with less "
                   "curvature require less geometry to be accurately represented. Minimum Value: "
                   "0 < uniform >, Default Value: 0, Maximum Value: 2")));
    list.parameters.append(gradation);

    // A whole number from 0 to 40 that starts at 10; here too the help text quotes the limits and
    // the default.
    auto *subsampling = new VAZevir::NumGroupParameter<int>(QStringLiteral("subsampling_threshold"),
        translated("Subsampling Threshold:"), container,
        params ? &params->subsamplingThreshold : nullptr, 1, 0, 40, 10, true, 1);
    subsampling->setHelpItem(VAZevir::HelpItem(translated("Subsampling threshold"),
        translated("A minimum Subsampling Ratio. When the actual Subsampling Ratio is lower than "
                   "the Subsampling Threshold, the input mesh will be Subdivided. With a higher "
                   "Value better results will be obtained, but with less efficiency. Minimum "
                   "Value: 0, Maximum Value: 40 Default Value: 10")));
    list.parameters.append(subsampling);

    // Callers that pass false get a container without a needMerge entry, so code that reads the
    // container must not count on finding it there.
    if (merge) {
        // An on-off value from 0 to 1 that starts at 1, so remeshed faces are joined to the rest
        // of the object unless the user turns it off.
        auto *needMerge
            = new VAZevir::NumGroupParameter<int>(QStringLiteral("needMerge"), translated("Merge:"),
                container, params ? &params->needMerge : nullptr, 1, 0, 1, 1, false, 1);
        needMerge->setHelpItem(VAZevir::HelpItem(translated("Merge"),
            translated("When enabled, the remeshed Faces are merged with the object. When "
                       "unchecked, the shared Edges between the unchanged and remeshed Faces may "
                       "have noticeable gaps.")));
        list.parameters.append(needMerge);
    }

    // Appended after the optional merge control, so that the list is complete in both variants.
    container->paramLists().append(list);
    // This help is written for the face tool. A caller with another purpose has to set its own
    // help after this call, not before it.
    setHelp(container, QStringLiteral("Remesh Face"),
        translated("Replaces selected Faces with new geometry, based upon a triangle-based mesh."));
}

FaceRemeshTool::FaceRemeshTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The values chosen in the container reach the command through params; this class keeps none
    // of them.
    handOver<FaceRemeshUndo>(*this, callback, "Face Subdivision", params);
}

FaceRemeshTool::~FaceRemeshTool() = default;

// --- Delete Face ------------------------------------------------------------------------------

ITool *FaceDeleteTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FaceDeleteTool>(graphs, dispatcher, callback, params);
}

int FaceDeleteTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Delete Face", "Delete Face",
        "When chosen, Delete Face removes the currently selected Faces.");
    // Any number of faces from one upwards qualifies. Selecting all the vertices of a face is not
    // enough unless the face count itself reports it.
    return selectionRule(graphs, Kind::Faces, 1, Unbounded);
}

FaceDeleteTool::FaceDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<FaceDeleteUndo>(*this, callback, "Face Delete", params);
}

FaceDeleteTool::~FaceDeleteTool() = default;

// --- Triangulate Face -------------------------------------------------------------------------

ITool *FaceTriangulateTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FaceTriangulateTool>(graphs, dispatcher, callback, params);
}

int FaceTriangulateTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Face Triangulate", "Triangulate Face",
        "Divides any selected Quad-based Faces into 3-sided Polygons. Each individual Quad-based "
        "Polygon is converted into two 3-sided Polygons with a shared Edge.");
    // Triangles in the selection count as well: the rule looks at how many faces are selected, not
    // at how many sides they have.
    return selectionRule(graphs, Kind::Faces, 1, Unbounded);
}

FaceTriangulateTool::FaceTriangulateTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<FaceTriangulateUndo>(*this, callback, "Face Triangulate", params);
}

FaceTriangulateTool::~FaceTriangulateTool() = default;

// --- Fill Holes -------------------------------------------------------------------------------

ITool *FillHolesTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FillHolesTool>(graphs, dispatcher, callback, params);
}

int FillHolesTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    plainContainer(out, "Fill Holes", "Fill Holes",
        "Automatically closes all holes in a mesh surface with a triangle-based mesh.");
    // Works on the whole mesh, so no element count is required. Null is passed instead of out
    // because out may already hold this tool's container, which the base class must not replace.
    return MeshEditorTool::status(graphs, nullptr);
}

// Sends its command directly instead of through handOver(), because that helper passes the
// container as a last argument. The guard is the same: a bound editor and a host are both
// required.
FillHolesTool::FillHolesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The filler takes no parameters: nothing of the container is stored.
    if (editor && callback)
        callback->notifyChange(new FillHolesUndo(
            QStringLiteral("Fill Holes"), editor, editor->commandManager, shared.data(), callback));
}

FillHolesTool::~FillHolesTool() = default;

// --- Global Remesh ----------------------------------------------------------------------------

ITool *GlobalRemeshTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<GlobalRemeshTool>(graphs, dispatcher, callback, params);
}

int GlobalRemeshTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        VAZevir::ParameterContainer *container = newContainer("globalremesh");
        // The whole mesh has no seam to merge: the remesh parameters without "needMerge".
        FaceRemeshTool::generateParams(container, nullptr, false);
        // Has to follow generateParams(), which has just set the help of the face tool; in the
        // opposite order the user would read about selected faces.
        setHelp(container, translated("Global Remesh"),
            translated("Completely rebuilds the selected object with a new triangle-based mesh. "
                       "The new mesh is rebuilt from the ground up, with new Vertices, Edges and "
                       "Faces."));
        *out = container;
    }
    // The current selection plays no part in the answer, as the whole mesh is replaced.
    return MeshEditorTool::status(graphs, nullptr);
}

GlobalRemeshTool::GlobalRemeshTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The container passed here has no needMerge entry, unlike the one for the face tool, although
    // both offer the same three remesh controls.
    handOver<GlobalRemeshUndo>(*this, callback, "Global Remesh", params);
}

GlobalRemeshTool::~GlobalRemeshTool() = default;

// --- Triangulate Mesh -------------------------------------------------------------------------

ITool *MeshTriangulateTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<MeshTriangulateTool>(graphs, dispatcher, callback, params);
}

int MeshTriangulateTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Uses the plain container because the operation has no settings; the last argument is again a
    // link key, not text for the user.
    plainContainer(out, "Mesh Triangulate", "Triangulate Mesh",
        "The tool divides all square faces of the mesh into triangle ones.", "Triangle Mesh");
    return MeshEditorTool::status(graphs, nullptr);
}

MeshTriangulateTool::MeshTriangulateTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    handOver<MeshTriangulateUndo>(*this, callback, "Mesh Triangulate", params);
}

MeshTriangulateTool::~MeshTriangulateTool() = default;

// --- Update Normals ---------------------------------------------------------------------------

ITool *UpdateNormalsTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<UpdateNormalsTool>(graphs, dispatcher, callback, params);
}

int UpdateNormalsTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        VAZevir::ParameterContainer *container = newContainer("updatenormals");
        // Null leaves both switches unbound, so they only carry their defaults.
        generateParams(container, nullptr);
        *out = container;
    }
    return MeshEditorTool::status(graphs, nullptr);
}

// Follows the same scheme as the remesh controls: field addresses are taken only from a non-null
// params, which then has to live as long as the controls.
void UpdateNormalsTool::generateParams(VAZevir::IParameterContainer *container, Params *params)
{
    VAZevir::ParameterList list = generalList("Update Normals", container);
    // Two independent on-off values, both starting at 1, so that running the tool without touching
    // them asks for face and vertex normals alike. Their names are the keys under which the
    // container holds them.
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("updateFaceNormals"),
        translated("Update Face Normals:"), container,
        params ? &params->updateFaceNormals : nullptr, 1, 0, 1, 1, false, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("updateVertexNormals"), translated("Update Vertex Normals:"), container,
        params ? &params->updateVertexNormals : nullptr, 1, 0, 1, 1, false, 1));
    container->paramLists().append(list);
    // The texts given here are plain literals, while the labels of the controls above go through
    // translated(). A new label should follow the controls.
    setHelp(container, QStringLiteral("Update Normals"),
        QStringLiteral("Recalculates the Face and Vertex Normals of a mesh object. Typically "
                       "useful after Boolean Operations or when the surfaces of edited objects "
                       "appear to have shading problems."),
        "Surface Normal");
}

UpdateNormalsTool::UpdateNormalsTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Sent even when the user has turned both switches off, as the settings are not examined here.
    handOver<UpdateNormalsUndo>(*this, callback, "Update Normals", params);
}

UpdateNormalsTool::~UpdateNormalsTool() = default;

// --- Catmull-Clark subdivision ----------------------------------------------------------------

int CCSubdivisionTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        VAZevir::ParameterContainer *container = newContainer("ccsubdivision");
        // Every request builds a new container, so settings from an earlier one do not carry over
        // through this function.
        generateParams(container, nullptr);
        *out = container;
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void CCSubdivisionTool::generateParams(VAZevir::IParameterContainer *container, Params *params)
{
    VAZevir::ParameterList list = generalList("Catmull-Clark Subdivision", container);
    // Between 1 and 10 passes, starting at 1. Each Catmull-Clark pass turns an n-sided face into n
    // quads, so a cube grows from 6 faces to 24, then 96, then 384. Ten passes would give
    // 6,291,456, which is worth remembering before the upper limit is raised.
    auto *iterations = new VAZevir::NumGroupParameter<int>(QStringLiteral("numIters"),
        translated("Number of Iterations:"), container, params ? &params->numIters : nullptr, 1, 1,
        10, 1, false, 1);
    iterations->setHelpItem(VAZevir::HelpItem(translated("Subdivisions iterations count."),
        translated("Iterations count of Catmull-Clark subdivision algorithm.")));
    list.parameters.append(iterations);
    // Comes after the iteration control has been added, since the list is only a local until this
    // point.
    container->paramLists().append(list);
    setHelp(container, QStringLiteral("Catmull-Clark Subdivision"),
        QStringLiteral("The tool performs Catmull-Clark subdivision process on the mesh. Result is "
                       "smooter, less edgy surface."),
        "Catmull-Clark Surface");
}

CCSubdivisionTool::CCSubdivisionTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The number of passes is not read here; it goes to the command inside params, like the
    // settings of the other tools.
    handOver<CCSubdivisionUndo>(*this, callback, "Catmull-Clark Subdivision", params);
}

CCSubdivisionTool::~CCSubdivisionTool() = default;

} // namespace LTOVNodes
