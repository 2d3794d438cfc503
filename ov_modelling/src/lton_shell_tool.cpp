/*
 * Runs an interactive tool that previews a shell on the edited mesh and turns the final values
 * into one undo step. Drags and parameter edits both end in preview, which takes back the previous
 * shell and applies a new one through a private command manager. The offset lives in m_offset and
 * is mirrored in the parameter container, while m_batch keeps the tool's own container writes from
 * starting further previews. The destructor settles the outcome: it removes the preview, then
 * either announces the restored mesh or hands over a ShellToolUndo, whose execute builds the shell
 * again from stored parameters and the offset.
 */
#include "lton_shell_tool.h"

#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryWholeMeshCommands.h"

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// Both size checks guard the cast in asVector, which would read the wrong memory if either type
// gained padding or another member.
static_assert(sizeof(Facetry::Vec3) == 3 * sizeof(float), "a Vec3 must be three floats");
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");
const VAZevir::Vector *asVector(const Facetry::Vec3 &v)
{
    // The result points into v and copies nothing, so it is valid only as long as v; do not pass a
    // temporary.
    return reinterpret_cast<const VAZevir::Vector *>(&v[0]);
}

// The direction of the shell: zero (along the normals by the thickness), or the offset.
Facetry::Vec3 shellDirection(bool useNormals, const Facetry::Vec3 &offset)
{
    // MeshShellCmd receives no flag for the mode; this vector is the only sign of it.
    return useNormals ? Facetry::Vec3(0.0f, 0.0f, 0.0f) : offset;
}

// The shell of mesh as a command, not yet run: along the normals by thickness, or by offset.
Facetry::SharedPointer<Facetry::Command> shellCommand(
    const MeshPtr &mesh, float thickness, bool useNormals, const Facetry::Vec3 &offset)
{
    // No earlier step is passed here, unlike in preview, so the command does not depend on a shell
    // made before it.
    return Facetry::SharedPointer<Facetry::Command>(
        new Facetry::MeshShellCmd(mesh, thickness, shellDirection(useNormals, offset), "Shell"));
}

} // namespace

// ---- ShellToolUndo ----

ShellToolUndo::ShellToolUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *params, const Facetry::Vec3 &offset)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
    , m_offset(offset)
{ }

ShellToolUndo::~ShellToolUndo() = default;

// Works only on what it is given and on its own m_offset, because the tool that made this step is
// being destroyed when it hands the step over.
void ShellToolUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    const RestoredToolParams<ShellTool::Params> restored(
        QStringLiteral("ShellToolParams"), parameters, &ShellTool::generateParams);
    // A reference into restored, which therefore has to stay in scope until the command has been
    // made.
    const ShellTool::Params &values = restored.values;
    if (!node || !manager || !node->mesh())
        return;
    // The offset comes from m_offset and not from the restored move parameter, which may have
    // refused an out-of-range value during a drag.
    manager->execute(
        shellCommand(node->mesh(), values.thickness, values.useNormals != 0, m_offset), nullptr);
}

// ---- ShellTool ----

ShellTool::ShellTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , m_preview(new Facetry::CommandManager(100))
    , m_container(params)
{
    // Without an editor nothing is subscribed or attached; the destructor makes the same check.
    if (!editor)
        return;
    if (const VAZevir::AffineTransform *own = editorOwnTransform())
        m_objectTransform = *own;
    // srmState keeps pointers to m_offset and m_objectTransform, so later changes to the offset
    // show without a copy, and both members must stay at their addresses while it is in use.
    srmState.move.offset = asVector(m_offset);
    srmState.transform = &m_objectTransform;
    srmState.box.reset();
    if (dispatcher)
        dispatcher->subscribe(this, IEventDispatcher::CommonEvents | IEventDispatcher::MoveEvents);
    attachToolContainer(this, m_container, m_ownsContainer, QStringLiteral("shelltool"),
        [](VAZevir::IParameterContainer *container) { generateParams(container, nullptr); });
    // No undo step goes with this call; the one that records the shell is handed over by the
    // destructor.
    if (callback)
        callback->notifyChange(nullptr);
}

ShellTool::~ShellTool()
{
    // With the node gone, neither the mesh nor the undo stack is touched and only the container is
    // closed.
    if (editor && nodeValid()) {
        // The preview comes off on both paths. If it stayed, execute would put a second shell on
        // top of it.
        if (m_preview->canUndo())
            m_preview->undo(nullptr);
        if (m_terminated) {
            announceRestoredMesh(LTNodes::NodeSubscriber::ContentChanged);
        } else if (callback) {
            callback->notifyChange(new ShellToolUndo(
                QStringLiteral("Shell"), editor, m_preview, callback, m_container, m_offset));
        }
    }
    // Comes last because ShellToolUndo is given m_container just above.
    closeInteractiveTool(m_container, m_ownsContainer);
}

ITool *ShellTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ShellTool>(graphs, dispatcher, callback, params);
}

int ShellTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("shelltool"), QString());
        generateParams(*out, nullptr);
    }
    // Null is passed on because the container has already been made here.
    return MeshEditorTool::status(graphs, nullptr);
}

// With storage, the parameters are bound to the fields of a Params, as when an undo step restores
// its values; without it, they are reached by name through the container. The names must match
// those used in moveEvent, paramChanged and preview.
void ShellTool::generateParams(VAZevir::IParameterContainer *container, Params *storage)
{
    if (!container)
        return;
    VAZevir::ParameterList shell(QStringLiteral("Shell Tool"), true);
    shell.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    auto *extrusion
        = new VAZevir::NumGroupParameter<float>(QStringLiteral("extrusion"), tr("Extrusion:"),
            container, storage ? &storage->thickness : nullptr, 1, -1.0f, 1.0f, 0.0f, true, 1);
    extrusion->setHelpItem(VAZevir::HelpItem(tr("Extrusion"), QString()));
    shell.parameters.append(extrusion);
    auto *useNormals
        = new VAZevir::NumGroupParameter<int>(QStringLiteral("useNormals"), tr("Use Normals:"),
            container, storage ? &storage->useNormals : nullptr, 1, 0, 1, 1, false, 1);
    useNormals->setHelpItem(VAZevir::HelpItem(tr("Use Normals"), QString()));
    shell.parameters.append(useNormals);
    shell.moveToContainer(container);

    VAZevir::ParameterList move(QStringLiteral("SRM Move Parameters"), true);
    move.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("moveBox"), tr("Move"), container, 1, false));
    move.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("move"), tr("Move:"), container,
            storage ? storage->offset : nullptr, 3, -1.0f, 1.0f, 0.0f, false, 1));
    move.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Shell Tool"),
        tr("The Shell Tool adds thickness to the geometry of an object."));
}

bool ShellTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(context)
    Q_UNUSED(oglContext)
    return kind != Drag && kind != EscapeKey;
}

bool ShellTool::moveEvent(MoveEvent kind, const VAZevir::Vector &delta)
{
    if (kind == MoveStart) {
        // Each delta is added to this origin and not to the last offset. From 0.2, deltas of 0.1
        // and then 0.3 give 0.3 and then 0.5, not 0.6.
        m_dragOrigin = m_offset;
    } else if (kind == MoveUpdate) {
        for (int i = 0; i < 3; ++i)
            m_offset[i] = m_dragOrigin[i] + delta[i];
        if (m_container) {
            // Each write is refused on its own when out of range; the offset follows the drag
            // (batched writes do not read the offset back).
            m_batch = true;
            const float values[3] = {m_offset[0], m_offset[1], m_offset[2]};
            m_container->setFloatGroupParam(QStringLiteral("move"), values);
            // The thickness follows the length of the drag, so it is never negative here: an
            // offset of (0.3, 0.4, 0) gives 0.5.
            m_container->setFloatParam(QStringLiteral("extrusion"), m_offset.length(), 0);
            m_batch = false;
        }
        // One preview for each move update, after both writes, in place of one per changed
        // parameter.
        preview();
    }
    return true;
}

int ShellTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    // Not 0 as for the one-shot tools, since this one goes on working after its constructor.
    return 2;
}

bool ShellTool::terminate()
{
    // Only marks the outcome; the mesh is restored later, in the destructor.
    m_terminated = true;
    return false;
}

void ShellTool::paramChanged(VAZevir::Parameter *parameter)
{
    if (!m_container)
        return;
    // A null parameter gives an empty name, which matches neither branch but still refreshes the
    // preview. A change of extrusion takes the same path.
    const QString name = parameter ? parameter->name() : QString();
    if (name == QLatin1String("useNormals")) {
        m_useNormals = m_container->getIntParam(QStringLiteral("useNormals"), 0) != 0;
        VAZevir::Parameter *extrusion = m_container->getParamByName(QStringLiteral("extrusion"));
        if (extrusion)
            extrusion->setDisplayFlags(m_useNormals ? 1 : 0);
        if (m_useNormals) {
            // The old value is put back instead of false, so that a call made inside a batch does
            // not end that batch early.
            const bool batch = m_batch;
            m_batch = true;
            // Carries the offset's size over to the thickness: (0, 0, 0.5) becomes 0.5 along the
            // normals.
            m_container->setFloatParam(QStringLiteral("extrusion"), m_offset.length(), 0);
            m_batch = batch;
        }
    } else if (name == QLatin1String("move") && !m_batch) {
        float values[3] = {0.0f, 0.0f, 0.0f};
        m_container->getFloatGroupParam(QStringLiteral("move"), values);
        m_offset = Facetry::Vec3(values[0], values[1], values[2]);
    }
    if (!m_batch)
        preview();
}

void ShellTool::preview()
{
    if (!m_container || !nodeValid() || !shared.data())
        return;
    MeshPtr mesh = editor->mesh();
    if (!mesh)
        return;
    // Keeps at most one preview shell on the mesh; otherwise trying 0.2 and then 0.3 would stack
    // two.
    if (m_preview->canUndo())
        m_preview->undo(nullptr);
    const float thickness = m_container->getFloatParam(QStringLiteral("extrusion"), 0);
    // The step replaces the one just undone: the shell's faces are the same for every value, so
    // the step rewrites that shell instead of building the faces again.
    Facetry::SharedPointer<Facetry::MeshShellCmd> step(new Facetry::MeshShellCmd(
        mesh, thickness, shellDirection(m_useNormals, m_offset), "Shell", m_lastStep));
    m_preview->execute(Facetry::SharedPointer<Facetry::Command>(step.ptr()), nullptr);
    // Kept for the next call, which passes it to the new command for reuse.
    m_lastStep = step;
    showPreviewStep();
}

} // namespace LTOVNodes
