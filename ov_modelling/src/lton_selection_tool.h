/*
 * Declares mesh selection commands that act by being constructed: making a tool performs its
 * change, and nothing is left for it to do afterwards. A caller can ask a class's static status
 * whether the operation applies to the given graphs, then use the static create to obtain the
 * tool. The copy, apply and undo sequence sits once in the shared base, so the derived classes
 * differ in the operation they pass to run and in the selection count they require. None of the
 * classes here declares a data member: the lasting results are the changed selection and the undo
 * step.
 */
#pragma once

// The element selection tools of the three element work modes: one-shot tools that shrink or grow
// the element selection of the edited mesh by one ring, extend it along a loop, close it over the
// connected parts, invert it within those parts, or (for faces) take in every face of the same
// material. Each does its work while it is made and leaves one "Selection" step on the scene
// undo stack; the rules themselves are the element editor's (LTTracer::MeshEdit).

#include "lton_mesheditortool.h"

#include <QList>
#include <QString>

#include <functional>

namespace LTTracer {
// Forward declarations are enough here because Operation takes both types by reference. A source
// file that writes the body of an operation needs their full definitions.
class MeshEdit;
struct Selection;
} // namespace LTTracer

namespace LTOVNodes {

// What the sixteen tools share: the constructor binds as MeshEditorTool, and run copies the
// selection, applies the operation to the live one and hands a SelectionUndo with the copy to the
// host (also when nothing changed). The tools answer no event and are finished after their
// constructor (activeStatus 0). Ownership as MeshEditorTool; interface thread only.
class ElementSelectionTool : public MeshEditorTool
{
public:
    // Makes no change to the selection at this level. The change comes when a derived constructor
    // calls run, which needs this base part to be bound already.
    ElementSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

protected:
    using Operation = std::function<void(LTTracer::MeshEdit &, LTTracer::Selection &)>;
    // The copy must be taken before the operation, which edits the live selection in place; a
    // later copy would already hold the new state and undo would restore nothing. Since an
    // unchanged selection also leaves a step, growing a selection that already covers the mesh
    // still costs the user one undo. Operation is a std::function, so it may capture, unlike the
    // plain function pointers that selectionStatus takes.
    void run(const Operation &operation);

    // MeshEditorTool's rule, then count(graph) must satisfy the tool's own rule; with out given,
    // *out is a new container of that name without parameters, with the help title and body.
    static int selectionStatus(const QList<const OVNodeGraph *> &graphs,
        VAZevir::IParameterContainer **out, int (*count)(const LTNodes::NodeGraph *),
        bool (*available)(int), const QString &containerName, const QString &helpTitle,
        const QString &helpBody);
};

// One ring comes off for each tool made, so shrinking by two rings takes two tools and leaves two
// steps on the undo stack.
class ShrinkVertexSelectionTool : public ElementSelectionTool
{
public:
    // The literal is separate from the class identifier, so renaming the class does not change it.
    // It can be read without making a tool.
    static constexpr const char *ClassName = "ShrinkVertexSelectionTool";
    // By the time this returns, the selection has been edited and the undo step handed over, so
    // making a tool just to inspect it has a lasting effect.
    ShrinkVertexSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Static and with the constructor's four arguments, so that a plain function pointer can stand
    // for the tool before any instance exists.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Answers without making a tool, and therefore without editing the selection. It hides the
    // static function of the same name in MeshEditorTool and does not override it, so the call
    // must name this class to get this tool's count rule. Pass null for out when only the answer
    // is wanted.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// To return to the earlier selection use the undo step, not the shrink tool: the step holds a full
// copy, while growing and shrinking are separate rules that need not cancel out.
class ExpandVertexSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "ExpandVertexSelectionTool";
    ExpandVertexSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Ask the class that is going to be created: each tool has its own count rule, so a selection
    // that suits one may not suit another.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// The loop follows from the vertices selected at the moment the tool is made. Later selection
// changes are not followed, because the tool answers no event.
class SelectLoopVertexTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectLoopVertexTool";
    SelectLoopVertexTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// "Element" in this name means a connected part of the mesh, not a single vertex, edge or face as
// in the base class's name. With two separate boxes and one corner of the first selected, the
// result is the 8 corners of the first box and none of the second.
class SelectByElementVertexTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectByElementVertexTool";
    SelectByElementVertexTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// The complement is taken per connected part, not over the whole mesh. With two separate boxes and
// 3 corners of the first selected, the other 5 corners of that box become selected and the second
// box stays unselected.
class InvertSelectionVertexTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "InvertSelectionVertexTool";
    InvertSelectionVertexTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// Nothing in this interface takes an element kind: choosing the class chooses edges, so the caller
// has to pick the one that matches the work mode.
class ShrinkEdgeSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "ShrinkEdgeSelectionTool";
    ShrinkEdgeSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// Growing by three rings means making three tools, and taking the whole growth back means three
// undos.
class ExpandEdgeSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "ExpandEdgeSelectionTool";
    ExpandEdgeSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// The loop extends the selection, so the edges it started from remain part of the result.
class SelectLoopEdgeTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectLoopEdgeTool";
    SelectLoopEdgeTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// One selected edge of a separate box with four-sided faces brings in all 12 of its edges.
class SelectByElementEdgeTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectByElementEdgeTool";
    SelectByElementEdgeTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// With 4 of the 12 edges of such a box selected, the other 8 take their place. With all 12
// selected none remains, and the undo step is the way back.
class InvertSelectionEdgeTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "InvertSelectionEdgeTool";
    InvertSelectionEdgeTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// Works on the face selection as it stands when the tool is made, one ring per tool.
class ShrinkFaceSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "ShrinkFaceSelectionTool";
    ShrinkFaceSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// The ring added depends on the current selection, so two tools in a row grow from different
// borders: the second starts at the result of the first.
class ExpandFaceSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "ExpandFaceSelectionTool";
    ExpandFaceSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// As with the vertex and edge versions, the result depends on the starting selection, which is why
// status has to be asked again after the selection changes.
class SelectLoopFaceTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectLoopFaceTool";
    SelectLoopFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// One selected face of a separate six-sided box brings in its 6 faces and leaves other parts
// alone.
class SelectByElementFaceTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SelectByElementFaceTool";
    SelectByElementFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// With 2 of the 6 faces of a separate box selected, the result is the other 4.
class InvertSelectionFaceTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "InvertSelectionFaceTool";
    InvertSelectionFaceTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

// The one operation here without a vertex or edge counterpart. Its reach is set by material and
// not by connection, so with two separate boxes of the same material, one selected face takes in
// the faces of both.
class SameMaterialSelectionTool : public ElementSelectionTool
{
public:
    static constexpr const char *ClassName = "SameMaterialSelectionTool";
    SameMaterialSelectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

} // namespace LTOVNodes
