/*
 * Runs an interactive extrusion of the selected faces by undoing and executing one preview command
 * over and over. The constructor places the handles from the selection's centre and a face normal;
 * moveEvent and scaleEvent turn drags into writes of "extrusion" and "bevel", and paramChanged
 * answers a changed value by undoing the last preview and executing a new one. Between previews
 * the face marks in the mesh carry the set of faces to extrude, while the shared selection names
 * the caps. With a valid node the destructor undoes the preview first, then either announces the
 * restored mesh or hands the command manager to an undo step.
 */
#include "lton_extrudeface_tool.h"

#include "lton_mesh_editor_undo.h"
#include "lton_meshtoollinks.h"

#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "meshedit.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryExtrusionCommands.h"
#include "FacetryStatusInfo.h"

#include <cmath>
#include <vector>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// asVector reads three adjacent floats through a Vector pointer, so a Vector with padding or a
// further member would make the handles read past the array.
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");
// The handle state points at the three floats of the transform's components.
const VAZevir::Vector *asVector(const float (&v)[3])
{
    return reinterpret_cast<const VAZevir::Vector *>(&v[0]);
}

// Squared lengths up to this count as a degenerate corner triangle.
const float DegenerateNormal = 9.999999e-9f;
const float DegreesPerRadian = 57.295776f;

// The name of the tool's container; scripts and stored tool states know it so.
const QLatin1String ContainerName("extrudeface");

} // namespace

ITool *ExtrudeFaceTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExtrudeFaceTool>(graphs, dispatcher, callback, params);
}

int ExtrudeFaceTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The container is made before the graphs are looked at, so a caller that passes out gets one
    // even when the result is 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(ContainerName, QString());
        generateParams(*out, nullptr);
    }
    if (graphs.isEmpty() || !graphs.first())
        return 0;
    const LTNodes::NodeGraph *graph = graphs.first();
    const auto *node = dynamic_cast<const NodeMeshEditor *>(
        graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
    if (!node || node->base_mesh())
        return 0;
    return MeshEditorTool::isFaceSelected(graph) > 0 ? 2 : 0;
}

void ExtrudeFaceTool::generateParams(VAZevir::IParameterContainer *container, Params *params)
{
    // A null container leaves nothing to fill. A null params is allowed: the parameters are then
    // made without a variable of the caller behind them, as status and the constructor ask for.
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Extrude Face"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));

    // The value runs from -5 to 5, so a handle drag that starts at 4 and adds 2 asks for 6, which
    // is out of range.
    auto *extrusion
        = new VAZevir::NumGroupParameter<float>(QStringLiteral("extrusion"), tr("Extrusion:"),
            container, params ? &params->extrusion : nullptr, 1, -5.0f, 5.0f, 0.0f, true, 1);
    extrusion->setHelpItem(
        VAZevir::HelpItem(tr("Extrusion"), tr("Distance the selected Faces will be Extruded.")));
    list.parameters.append(extrusion);

    auto *bevel = new VAZevir::NumGroupParameter<float>(QStringLiteral("bevel"), tr("Bevel:"),
        container, params ? &params->bevel : nullptr, 1, -1.0f, 1.0f, 0.0f, true, 1);
    bevel->setHelpItem(
        VAZevir::HelpItem(tr("Bevel"), tr("Applies a beveled angle to the selected Faces.")));
    list.parameters.append(bevel);

    // An integer group of 0 and 1, not a check box: stored states name it as a number.
    auto *isolated = new VAZevir::NumGroupParameter<int>(QStringLiteral("isolated"),
        tr("Isolated:"), container, params ? &params->isolated : nullptr, 1, 0, 1, 0, false, 1);
    isolated->setHelpItem(VAZevir::HelpItem(tr("Isolated"),
        tr("When checked, the Faces of a selection will be Extruded separately, instead of as a "
           "group.")));
    list.parameters.append(isolated);
    list.moveToContainer(container);

    VAZevir::HelpItem help(QStringLiteral("Extrude Face"),
        QStringLiteral("Extrudes a Face or selection of Faces. If the Isolated Parameter is "
                       "checked, the selection of Faces will be Extruded individually instead of "
                       "as a group. If the Bevel Parameter is used, a Bevel will be applied "
                       "instead of a standard Extrude."));
    help.addLink(MeshToolLinks::link("Polygonal Modelling"));
    container->helpItem() = help;
}

ExtrudeFaceTool::ExtrudeFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , previewManager(new Facetry::CommandManager(100))
{
    if (editor) {
        if (const VAZevir::AffineTransform *own = editorOwnTransform())
            objectTransform = *own;
    }
    // srmState keeps addresses of members of this object, here and for the offset and rotation
    // below. The values may therefore be filled in later in the constructor, but the tool has to
    // stay at one place in memory.
    srmState.transform = &objectTransform;
    srmState.box.reset();

    if (meshEdit) {
        const VAZevir::Point centre = meshEdit->center_of_selection(false);
        for (int i = 0; i < 3; ++i)
            handleTransform.translation[i] = centre[i];
    }
    srmState.move.offset = asVector(handleTransform.translation);
    srmState.move.elementMask = 11;
    srmState.move.rotation = asVector(handleTransform.rotation);

    // The stored normals of the selected faces from their first three corners; the handle frame
    // follows the first face that names a face of the mesh.
    VAZevir::Vector n(0.0f, 0.0f, 0.0f);
    // With an invalid node the mesh pointer stays null, the loop below is skipped and n remains
    // zero.
    const MeshPtr edited = nodeValid() ? editor->mesh() : MeshPtr();
    const LTTracer::Selection *selection = liveSelection();
    if (edited && selection) {
        bool first = true;
        for (int index : facesSelected()) {
            const Facetry::FaceT<Facetry::VertexHandle> corners = edited->face(index);
            if (corners.vertexCount() > 2) {
                const Facetry::Vec3 p0 = edited->vertex(corners.v(0));
                const Facetry::Vec3 p1 = edited->vertex(corners.v(1));
                const Facetry::Vec3 p2 = edited->vertex(corners.v(2));
                // The order of the two edges decides the side the normal points to. Corners
                // (0,0,0), (1,0,0), (1,1,0) give (0,1,0) x (-1,0,0) = (0,0,1), so
                // counter-clockwise corners face the viewer.
                const Facetry::Vec3 normal = Facetry::Vec3(p2 - p1).cross(p0 - p1);
                // The length of the cross product is twice the area of the corner triangle. Two
                // perpendicular edges of 0.005 give 2.5e-5, squared 6.25e-10, which is below the
                // limit: such a face keeps the normal it already has.
                if (normal.squaredLength() > DegenerateNormal)
                    edited->setFaceNormal(Facetry::FaceHandle(index), normal);
            }
            // The normal is read back from the mesh after the block above may have renewed it, so
            // the handles and the mesh agree on one direction, also for a degenerate corner.
            if (first && selection->mode == 3) {
                const Facetry::Vec3 stored = edited->faceNormal(index);
                n = VAZevir::Vector(stored[0], stored[1], stored[2]);
            }
            first = false;
        }
    }
    // atan2 works on ratios, so n need not have unit length. For n = (0,1,0) the tilt is 90 and
    // the rotation becomes (0, 0, 90); for n = (0,0,1) it is (0, -90, 0). A zero n gives the same
    // result as the latter, because atan2(0, 0) is 0.
    const float tilt = std::atan2(std::sqrt(n[0] * n[0] + n[1] * n[1]), n[2]) * DegreesPerRadian;
    handleTransform.rotation[0] = 0.0f;
    handleTransform.rotation[1] = float(double(tilt) - 90.0);
    handleTransform.rotation[2] = std::atan2(n[1], n[0]) * DegreesPerRadian;

    if (dispatcher) {
        dispatcher->subscribe(this,
            IEventDispatcher::CommonEvents | IEventDispatcher::ScaleEvents
                | IEventDispatcher::MoveEvents);
    }
    container = params;
    // The lambda fills a container that the tool has to make itself with the same parameters that
    // status puts into its own, so the reads by name in this class find them either way.
    attachToolContainer(this, container, ownsContainer, ContainerName,
        [](VAZevir::IParameterContainer *made) { generateParams(made, nullptr); });
    if (callback)
        callback->notifyChange(nullptr);
}

ExtrudeFaceTool::~ExtrudeFaceTool()
{
    if (editor && nodeValid()) {
        const MeshPtr edited = editor->mesh();
        if (previewManager->canUndo()) {
            previewManager->undo(nullptr);
            // The marks have to be read before the next step clears them: the undo has just
            // brought back the faces together with their marks, and these ids replace the caps as
            // the selection.
            const QList<int> restored = markedFaces();
            if (edited)
                edited->setFacesSelection(false);
            if (shared.data() && meshEdit) {
                shared.data()->selection.clear();
                meshEdit->select(restored);
            }
        }
        // After terminate no step is pushed, so the normals are updated and the rebuilt geometry
        // is announced here. Otherwise the undo step takes over the manager, on which the preview
        // is now undone and ready to be replayed.
        if (terminated) {
            if (edited)
                edited->updateNormals(true, true);
            announceRestoredMesh(LTNodes::NodeSubscriber::GeometryRebuilt);
        } else if (callback) {
            callback->notifyChange(new ExtrudeFaceUndo(QStringLiteral("Extrude Face"), editor,
                previewManager, shared.data(), callback, container));
        }
    }
    closeInteractiveTool(container, ownsContainer);
}

bool ExtrudeFaceTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(context)
    Q_UNUSED(oglContext)
    return kind != Drag && kind != EscapeKey;
}

bool ExtrudeFaceTool::selectEvent(
    SelectEvent kind, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
{
    Q_UNUSED(kind)
    Q_UNUSED(points)
    Q_UNUSED(flags)
    return true;
}

bool ExtrudeFaceTool::moveEvent(MoveEvent kind, const VAZevir::Vector &delta)
{
    if (!container)
        return true;
    if (kind == MoveStart) {
        // The deltas of a drag count from its start, so each update adds to the values kept here.
        // Adding to the current value would count earlier movement again.
        dragStartExtrusion = container->getFloatParam(QStringLiteral("extrusion"), 0);
        dragStartBevel = container->getFloatParam(QStringLiteral("bevel"), 0);
    } else if (kind == MoveUpdate) {
        // Each write previews on its own; one out of range is refused and keeps its last value.
        container->setFloatParam(QStringLiteral("extrusion"), dragStartExtrusion + delta[0], 0);
        // Two axes feed the bevel, both with a minus sign. From a start of 0, a delta of (0.25,
        // 0.1, 0.2) gives an extrusion of 0.25 and a bevel of -0.3.
        container->setFloatParam(QStringLiteral("bevel"), dragStartBevel - delta[1] - delta[2], 0);
    }
    return true;
}

bool ExtrudeFaceTool::scaleEvent(ScaleEvent kind, const VAZevir::Point &factors)
{
    if (!container)
        return true;
    if (kind == ScaleStart) {
        dragStartExtrusion = container->getFloatParam(QStringLiteral("extrusion"), 0);
        dragStartBevel = container->getFloatParam(QStringLiteral("bevel"), 0);
    } else if (kind == ScaleUpdate) {
        // A factor of 1 means no change, hence the -1 here and the +2 for the two factors of the
        // bevel. Factors (1.5, 1.2, 1.2) add 0.5 to the extrusion and take 0.4 from the bevel; (1,
        // 1, 1) leaves both at their start.
        container->setFloatParam(
            QStringLiteral("extrusion"), dragStartExtrusion + factors[0] - 1.0f, 0);
        container->setFloatParam(
            QStringLiteral("bevel"), dragStartBevel - factors[1] - factors[2] + 2.0f, 0);
    }
    return true;
}

int ExtrudeFaceTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 2;
}

bool ExtrudeFaceTool::terminate()
{
    // Nothing is undone yet. The flag picks the branch the destructor takes, and the mesh goes
    // back to its earlier state there.
    terminated = true;
    return false;
}

void ExtrudeFaceTool::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!container || !nodeValid() || !shared.data() || !meshEdit)
        return;
    const MeshPtr edited = editor->mesh();
    if (!edited)
        return;
    const float extrusion = container->getFloatParam(QStringLiteral("extrusion"), 0);
    const float bevel = container->getFloatParam(QStringLiteral("bevel"), 0);
    const int isolated = container->getIntParam(QStringLiteral("isolated"), 0);

    // All extrusions of one change go into one composite, so the single undo at the next change,
    // or in the destructor, takes back the whole preview.
    Facetry::SharedPointer<Facetry::CompositeCommand> composite(new Facetry::CompositeCommand(""));
    std::vector<Facetry::FaceHandle> faces;
    if (previewManager->canUndo()) {
        // The previous preview goes; the restored faces carry the marks it recorded.
        previewManager->undo(nullptr);
        // The faces come from the marks and not from facesSelected, because by now the shared
        // selection names the caps of the previous preview.
        edited->getSelectedFaces(faces, true);
    } else {
        // A mark another face still carries would join the extrusion from the next change on.
        edited->setFacesSelection(false);
        const QVector<int> selected = facesSelected();
        faces.reserve(std::size_t(selected.size()));
        for (int index : selected) {
            faces.emplace_back(index);
            // The mark is set before the command runs, so that undoing the command brings it back
            // and the next change can find the same faces again.
            edited->setFaceStatus(index, Facetry::StatusInfo(Facetry::StatusInfo::Selected));
        }
    }
    // With four faces selected, a nonzero value gives four commands of one face each, and 0 gives
    // one command that gets all four together.
    if (isolated != 0) {
        for (const Facetry::FaceHandle &face : faces) {
            composite->add(Facetry::SharedPointer<Facetry::Command>(new Facetry::MeshExtrudeCmd(
                edited, {face}, extrusion, bevel, "Polygonal Extrusion")));
        }
    } else {
        composite->add(Facetry::SharedPointer<Facetry::Command>(
            new Facetry::MeshExtrudeCmd(edited, faces, extrusion, bevel, "Polygonal Extrusion")));
    }
    previewManager->execute(Facetry::SharedPointer<Facetry::Command>(composite.ptr()), nullptr);

    // The caps are the selection while the tool runs.
    shared.data()->selection.clear();
    // After the execution the marked faces are the caps. Their ids are collected first, then the
    // marks are cleared and the ids go into the shared selection.
    const QList<int> caps = markedFaces();
    edited->setFacesSelection(false);
    meshEdit->select(caps);
    showPreviewStep();
}

QList<int> ExtrudeFaceTool::markedFaces() const
{
    QList<int> ids;
    const MeshPtr edited = editor ? editor->mesh() : MeshPtr();
    if (!edited)
        return ids;
    std::vector<Facetry::FaceHandle> faces;
    edited->getSelectedFaces(faces, true);
    ids.reserve(int(faces.size()));
    for (const Facetry::FaceHandle &face : faces) {
        // A face can still be marked after it was deleted from the mesh; its id must not get into
        // the selection.
        if (!edited->faceStatus(face).deleted())
            ids.append(face.idx());
    }
    return ids;
}

} // namespace LTOVNodes
