// Fuzz target of the node-graph editor's copy buffer and custom-library items as the paste and
// library-insert commands read them (the custom library lives in the settings, which any program
// of the user can write). Byte 0 chooses: bit 0 the library command (else the paste command),
// bit 1 a whole sub-graph (type path "NodeGraph", else the node type "test.sphere"), bit 2 the
// scene root as target (else an object in it). The other bytes are the copied XML text.
//
// The command is pushed on the root's undo stack with a view of the target that rebuilds on every
// graph change, then undone, redone and undone again. Every redo must add exactly one node to the
// target, a redo after an undo under the uid of the first (the steps recorded after it name it so):
// a sphere named "Copy of Sphere" or "Sphere", or a sub-graph with its scene object, placed at the
// paste position. Every undo must leave the graphs with as many nodes
// as before. A pasted sub-graph, copied again and pasted, must come out with as many nodes at
// every depth. A single node made from text that is no XML must have the type's defaults; one
// copied with the view's copy action and pasted over and over must copy to the same text from
// the second copy on.

#include "fuzz_support.h"

#include "cliptestnodes.h"
#include "ltcmdinsertcustomlibraryitem.h"
#include "ltcmdnodepaste.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QRegularExpression>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using ClipTest::ClipGraph;
using ClipTest::SphereNode;

const QPoint position(70, 90);

// The view needs the widget application, made once and kept to the end of the process.
void ensureWidgetApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_node_clip";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

QUndoCommand *makeCommand(bool library, LTNGNodeGraphView *view, ClipGraph *root,
    LTNodes::NodeGraph *target, const QString &typePath, const QByteArray &text)
{
    QBuffer buffer;
    buffer.setData(text);
    if (library) {
        return new LTCmdInsertCustomLibraryItem(
            view, root, target, QStringLiteral("Sphere"), typePath, &buffer, position);
    }
    return new LTCmdNodePaste(
        view, root, target, QStringLiteral("Sphere"), typePath, &buffer, position);
}

// The node of target that is not in before.
LTNodes::Node *addedNode(const LTNodes::NodeGraph *target, const QList<LTNodes::Node *> &before)
{
    LTNodes::Node *added = nullptr;
    int count = 0;
    for (LTNodes::Node *node : target->nodeList()) {
        if (!before.contains(node)) {
            added = node;
            ++count;
        }
    }
    FuzzSupport::require(count == 1, "a redo adds exactly one node to its target");
    return added;
}

// Checks the item a redo made.
void checkCreated(LTNodes::Node *created, bool library, bool subGraph)
{
    if (subGraph) {
        LTNodes::NodeGraph *graph = created->toNodeGraph();
        FuzzSupport::require(graph, "a sub-graph is pasted as a graph");
        FuzzSupport::require(LTNGObject::objectOf(graph), "a pasted sub-graph has a scene object");
        const QMap<QString, QVariant> &aux = graph->paramContainer()->auxData();
        FuzzSupport::require(aux.value(QStringLiteral("posX")) == QVariant(position.x())
                && aux.value(QStringLiteral("posY")) == QVariant(position.y()),
            "a pasted sub-graph is placed at the paste position");
        // The library item is named after loading its content; a paste's content may rename it.
        if (library)
            FuzzSupport::require(created->name() == QLatin1String("Sphere"),
                "a library sub-graph keeps the item's name");
        return;
    }
    FuzzSupport::require(
        dynamic_cast<SphereNode *>(created) && created->descriptor() == &ClipTest::sphereType(),
        "a single node is of the copied type");
    FuzzSupport::require(
        created->name() == (library ? QLatin1String("Sphere") : QLatin1String("Copy of Sphere")),
        "a single node is named after the copy");
}

// The copy buffer's text after the view's copy action on node, without the node's uid.
QString copiedText(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    view->updateGraph();
    view->setSelectedNode(
        LTNGNode::of(node), false);
    view->copyNodeAction_triggered();
    return QString::fromUtf8(LTNGNodeGraphView::g_copyNodeParameter.data())
        .remove(QRegularExpression(QStringLiteral(" uid=\"[0-9]+\"")));
}

// Pastes text into target (through the library command when library is set) and returns the new
// node.
LTNodes::Node *pasteText(QUndoStack &stack, LTNGNodeGraphView *view, ClipGraph *root,
    LTNodes::NodeGraph *target, const QString &typePath, const QByteArray &text,
    bool library = false)
{
    const QList<LTNodes::Node *> before = target->nodeList();
    stack.push(makeCommand(library, view, root, target, typePath, text));
    return addedNode(target, before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureWidgetApplication();
    if (size < 1)
        return 0;
    const bool library = data[0] & 1;
    const bool subGraph = data[0] & 2;
    const bool intoRoot = data[0] & 4;
    const QByteArray text = FuzzSupport::bytesOf(data + 1, size - 1);
    const QString typePath = subGraph ? QStringLiteral("NodeGraph") : QStringLiteral("test.sphere");

    ClipGraph root;
    QUndoStack stack;
    root.setNGUndoStackPtr(&stack);
    ClipGraph *object = root.addClipSubGraph(QStringLiteral("Object"));
    new LTNGObject(object);
    object->addSphere(QStringLiteral("Resident"));
    ClipGraph *target = intoRoot ? &root : object;
    auto view = std::make_unique<LTNGNodeGraphView>();
    view->setType(intoRoot ? LTNGNodeGraphView::TopLevelGraph : LTNGNodeGraphView::ObjectGraph);
    view->setObject(target);
    for (auto signal :
        {&LTNGNodeGraphView::topLevelGraphChanged, &LTNGNodeGraphView::objectGraphChanged}) {
        QObject::connect(view.get(), signal, view.get(), [&view] { view->updateGraph(); });
    }

    const QList<LTNodes::Node *> before = target->nodeList();
    const int totalBefore = root.totalNumNodes();

    stack.push(makeCommand(library, view.get(), &root, target, typePath, text));
    LTNodes::Node *created = addedNode(target, before);
    checkCreated(created, library, subGraph);
    const int firstUid = created->graphUid();
    const int totalAfter = root.totalNumNodes();

    stack.undo();
    FuzzSupport::require(root.totalNumNodes() == totalBefore, "an undo removes all it made");
    stack.redo();
    created = addedNode(target, before);
    checkCreated(created, library, subGraph);
    FuzzSupport::require(
        created->graphUid() == firstUid, "a redo makes the item again under the first uid");
    FuzzSupport::require(root.totalNumNodes() == totalAfter, "a redo makes as much as the first");

    if (subGraph) {
        // What was pasted, copied and pasted again: as many nodes at every depth.
        std::unique_ptr<QDomDocument> copied(created->toNodeGraph()->store(false));
        const int inside = created->toNodeGraph()->totalNumNodes();
        LTNodes::Node *second
            = pasteText(stack, view.get(), &root, target, typePath, copied->toByteArray(4));
        FuzzSupport::require(second->toNodeGraph()->totalNumNodes() == inside,
            "a pasted sub-graph pastes again with as many nodes");
        stack.undo();
    } else {
        // Text that is no XML (or nests deeper than the program reads) gives the type's
        // defaults, whatever Qt read before the error.
        QDomDocument probe;
        if (!VAZevir::readOutsideXml(probe, text, QStringLiteral("the input"))) {
            const QString madeText = copiedText(view.get(), created);
            LTNodes::Node *defaults = pasteText(
                stack, view.get(), &root, target, typePath, QByteArray("<node/>"), library);
            FuzzSupport::require(madeText == copiedText(view.get(), defaults),
                "text that is no XML leaves the node at its defaults");
            stack.undo();
        }
        // Copied and pasted over and over: from the second copy on, the text stays the same
        // (numbers are written with six significant digits, so the first copy may still settle
        // a value).
        const QString first = copiedText(view.get(), created);
        LTNodes::Node *second
            = pasteText(stack, view.get(), &root, target, typePath, first.toUtf8());
        const QString secondText = copiedText(view.get(), second);
        LTNodes::Node *third
            = pasteText(stack, view.get(), &root, target, typePath, secondText.toUtf8());
        FuzzSupport::require(copiedText(view.get(), third) == secondText,
            "a pasted node copies to the same text as the copy it came from");
        stack.undo();
        stack.undo();
    }

    stack.undo();
    FuzzSupport::require(root.totalNumNodes() == totalBefore, "an undo removes all it made");
    view.reset();
    stack.clear();
    ClipTest::deleteSceneObjectsIn(&root);
    return 0;
}
