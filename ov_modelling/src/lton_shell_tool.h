#pragma once

// The shell tool of the object and mesh tools ("Shell"): gives the whole editable mesh a
// thickness (a reversed copy of every face, rims along the open borders, one side moved along the
// normals or by a dragged offset), live while the tool is active, and its scene undo step "Shell".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "ltu_transform.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"
#include "FacetryWholeMeshCommands.h"

#include <QCoreApplication>
#include <QList>

namespace LTOVNodes {

// The shell as one undo step. The first redo reads thickness and "useNormals" from the parameters
// stored at construction and runs the shell on the given manager (the tool's preview manager,
// which the command keeps alive after the tool is gone) with the offset captured at construction
// when normals are off; later runs move that manager by the step and clear the element
// selection. Ownership as for the mesh edits; interface thread only.
class ShellToolUndo : public MeshEditorCommandUndo
{
public:
    ShellToolUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params, const Facetry::Vec3 &offset);
    ~ShellToolUndo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    Facetry::Vec3 m_offset;
};

// The interactive shell. "extrusion" (-1..1) is the thickness along the vertex normals while
// "useNormals" is on; with it off the offset vector ("move", or the move handle's drag) moves one
// side instead. Each change undoes the one preview on the tool's own command manager and shells
// again; nothing is previewed before the first change. Closing the tool pushes one "Shell"; after
// terminate (Escape) the mesh is left as it was.
//
// Ownership: as MeshEditorTool; the preview manager is shared with the pushed step; the container
// is the host's unless the tool had to make one. The handle state points into the tool.
// Interface thread only.
class ShellTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ShellTool)

public:
    static constexpr const char *ClassName = "ShellTool";

    // What the parameters bind to.
    struct Params
    {
        float thickness = 0.0f;
        int useNormals = 1;
        float offset[3] = {0.0f, 0.0f, 0.0f};
    };

    ShellTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ShellTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The mesh rows' common status; with out given, *out is a new "shelltool" container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the lists "Shell Tool" and "SRM Move Parameters" and the help; the values bind to
    // storage when given.
    static void generateParams(VAZevir::IParameterContainer *container, Params *storage);

    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    bool moveEvent(MoveEvent kind, const VAZevir::Vector &delta) override;
    QFlags<SrmFlag> srmToolsSupported() const override { return SrmMove; }
    int srmToolsAutoActivation() const override { return SrmMove; }
    bool worldTransSupported() const override { return false; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    void paramChanged(VAZevir::Parameter *parameter);

    Facetry::SharedPointer<Facetry::CommandManager> previewManager() const { return m_preview; }
    const Facetry::Vec3 &offset() const { return m_offset; }
    bool usesNormals() const { return m_useNormals; }

private:
    void preview();

    Facetry::SharedPointer<Facetry::CommandManager> m_preview;
    // The preview step last run, which the next one replaces.
    Facetry::SharedPointer<Facetry::MeshShellCmd> m_lastStep;
    VAZevir::AffineTransform m_objectTransform;
    Facetry::Vec3 m_dragOrigin {0.0f, 0.0f, 0.0f};
    bool m_useNormals = true;
    Facetry::Vec3 m_offset {0.0f, 0.0f, 0.0f};
    VAZevir::IParameterContainer *m_container = nullptr;
    bool m_ownsContainer = false;
    bool m_terminated = false;
    // Set while a drag step writes the parameters: the handler then only takes the values, and
    // the drag step previews once for all of them.
    bool m_batch = false;
};

} // namespace LTOVNodes
