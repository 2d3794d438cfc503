#pragma once

#include "ltn_node.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QUuid>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IDrawer;
class IEventDispatcher;
class ITool;
class IToolCallback;
class NodeGraphDrawer;
class OVNode;
class OVNodeGraph;
struct ToolDescriptor;

// Creates a tool for the graphs of the selected objects (in selection order; the root graph alone
// when nothing is selected), with the host's event dispatcher (null when a script runs the tool),
// its callback and the parameter container the row's status function produced (may be null).
// Returns a new tool owned by the caller, or null.
using ToolCreateFunction = ITool *(*)(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params);
// Whether the tool can work on the graphs: 0 inapplicable, 1 applicable (it may create its node),
// 2 available. When params is not null it also receives the tool's parameter container (a new
// one owned by the caller, or null).
using ToolStatusFunction
    = int (*)(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params);

// One row of a static tool table. A table is an array of rows ended by a row whose create
// function is null (all else empty or null); a row may point to the table of the sub-tools that
// work inside it. Rows are never copied into the lists that collect them, only pointed to; they
// live for the whole run.
struct ToolDescriptor
{
    // Display name, translated.
    QString name;
    // The tool's identity (tool browser, shortcuts, last-used tool, scripts).
    QUuid uuid;
    // Dotted group name, translated, e.g. "Tool.Object.Modifier" or "WorkMode.Vertex".
    QString category;
    // One-line help, translated.
    QString help;
    // Skin key of the tool's icon.
    QString icon;
    // A second, untranslated name: the tag the tool browser's help button sends.
    QString helpTag;
    QKeySequence shortcut;
    // Activation priority: among the applicable tools the one with the highest priority above 0
    // is started when none is active; a sub-tool with 1 starts with its parent tool.
    int autoActivate = 0;
    ToolCreateFunction create = nullptr;
    ToolStatusFunction status = nullptr;
    // First row of the sub-tool table, or null.
    const ToolDescriptor *subTools = nullptr;
};

// The record of one node type of the 3D scene graph: the generic type identity and factory
// (type name, uuid, display name, description, create function) plus the factory of the node's
// viewport drawer and the table of tools the type offers. Each node type owns one static record
// for the whole run; graphs and lists only point to it. A plain record without virtual
// operations.
class OVNodeDescriptor : public LTNodes::NodeDescriptor
{
public:
    // Creates the viewport drawer of node for one OpenGL context under the top-level drawer; the
    // caller owns the result.
    using DrawerFactory
        = IDrawer *(*)(const QGLContext *context, OVNode *node, NodeGraphDrawer *topDrawer);

    OVNodeDescriptor(const QString &typeName, const QUuid &uuid, const QString &displayName,
        const QString &description, CreateFunction create, DrawerFactory drawerFactory,
        const ToolDescriptor *toolTable);

    // Null for types that are not drawn in the viewport.
    DrawerFactory drawerFactory;
    // First row of the type's tool table; null for types without tools.
    const ToolDescriptor *toolTable;
};

} // namespace LTOVNodes
