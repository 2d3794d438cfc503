/*
 * Shows a node graph in a view next to a flat list of its nodes, and moves the scene selection
 * from graph to graph. A selection made in the view arrives in selectedNodeChanged, which marks
 * the matching row; a row chosen in the list goes through on_treeWidget_currentItemChanged to the
 * view. Signal blockers on the tree keep a row marked by code from being taken for a user's
 * choice. Rows and connection boxes hold graph uids that are looked up again at each use, so a row
 * can outlive its node. The goto buttons turn these uids into a selection request to the core.
 */
#include "ovnodegrapheditor.h"

#include "ovcore.h"
#include "ovnodegrapheditordock.h"
#include "ovutilities.h"
#include "ui_ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltngdiagram.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltui_titlebar.h"

#include <QByteArray>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

namespace {

// This property holds one of the two texts below and so tells an input box from an output box. The
// same text is the prefix of the box's per-entry properties: the third entry of an input box has
// its uid under "inConnectionIndex_2". getGraphUidForComboBox puts that name together by itself,
// so the prefixes here, in entryPropertyName and there must change together.
const char *const connectionIndexProperty = "connectionIndex";
const QString inConnectionIndex = QStringLiteral("inConnectionIndex");
const QString outConnectionIndex = QStringLiteral("outConnectionIndex");

// The names of the per-entry properties of the connection boxes, "inConnectionIndex_<i>" or
// "outConnectionIndex_<i>", made once per index for all rebuilds of the list (interface thread
// only, as the editor).
const char *entryPropertyName(bool input, int index)
{
    // Slot 0 is for inputs, slot 1 for outputs. The list's size is the number of the next name:
    // with an empty list and index 2, the loop appends the names ending in _0, _1 and _2, and
    // later calls up to 2 append nothing.
    static QVector<QByteArray> names[2];
    QVector<QByteArray> &list = names[input ? 0 : 1];
    while (list.size() <= index) {
        list.append((input ? QByteArrayLiteral("inConnectionIndex_")
                           : QByteArrayLiteral("outConnectionIndex_"))
            + QByteArray::number(list.size()));
    }
    return list.at(index).constData();
}

// Reads back the pointer that addConnectionsToItem stored under role; a row without one gives
// null. The row does not own the box, so the pointer is good only while the box is the row's item
// widget.
QComboBox *boxOfRow(const QTreeWidgetItem *row, int role)
{
    return row ? static_cast<QComboBox *>(row->data(0, role).value<void *>()) : nullptr;
}

// " (Material)" for a material graph, else " (Geometry)".
QString graphKindSuffix(const LTNodes::NodeGraph *graph)
{
    return LTNGNodeGraphView::isMaterial(graph) ? QStringLiteral(" (Material)")
                                                : QStringLiteral(" (Geometry)");
}

} // namespace

OVNodeGraphEditor::OVNodeGraphEditor(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVNodeGraphEditor)
{
    // The form comes first: the node panel is set up inside one of its widgets, and the view, tree
    // and title bar used below are its children. The on_treeWidget_ slots have no connect call
    // here because a generated setupUi connects slots of that naming pattern itself; renaming the
    // tree or the slots would silently cut them off.
    ui->setupUi(this);
    m_nodePanel.setupUi(ui->nodePanel);

    LTNGNodeGraphView *view = ui->nodeGraphView;
    view->setType(LTNGNodeGraphView::ObjectGraph);
    connect(view, &LTNGNodeGraphView::selectedNodeChanged, this,
        &OVNodeGraphEditor::selectedNodeChanged);
    connect(view, &LTNGNodeGraphView::objectSelected, this,
        &OVNodeGraphEditor::objectSelectedInGraph);
    connect(view, &LTNGNodeGraphView::objectGraphChanged, this,
        &OVNodeGraphEditor::currentGraphChanged);
    connect(view, &LTNGNodeGraphView::nodeParameterChanged, this,
        &OVNodeGraphEditor::nodeParameterChanged);
    connect(view, &LTNGNodeGraphView::nodeConnectionChangedInGraphView, this,
        &OVNodeGraphEditor::nodeConnectionChangedInGraphView);

    prepareNodePanel();

    QTreeWidget *tree = ui->treeWidget;
    const int widths[] = {260, 200, 200, 200};
    for (int column = 0; column < 4; ++column)
        tree->setColumnWidth(column, widths[column]);

    LTTitleBar *bar = ui->titleBar;
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    bar->addWidget(new QLabel(tr("Filter:")));
    m_filterEdit = new QLineEdit;
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    connect(m_filterEdit, &QLineEdit::textChanged, this,
        &OVNodeGraphEditor::filterEdit_textChanged);
    bar->addWidget(m_filterEdit);
    m_filterBox = new QComboBox;
    m_filterBox->setObjectName(QStringLiteral("filterBox"));
    // filterItem goes by the position: 0 compares names, any other entry compares types. Both
    // entries are added before the connect below, since adding the first moves the index from -1
    // to 0 and would already run the filter slot.
    m_filterBox->addItem(tr("Name"));
    m_filterBox->addItem(tr("Type"));
    connect(m_filterBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &OVNodeGraphEditor::filterBox_currentIndexChanged);
    bar->addWidget(m_filterBox);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr("Goto:")));
    const auto makeGotoButton = [&](const QString &text, void (OVNodeGraphEditor::*slot)()) {
        auto *button = new QToolButton;
        button->setText(text);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addToolButton(button);
        return button;
    };
    m_gotoButton
        = makeGotoButton(QStringLiteral("Graph"), &OVNodeGraphEditor::gotoButton_clicked);
    m_gotoInputButton = makeGotoButton(
        QStringLiteral("Graph of Input Connection"), &OVNodeGraphEditor::gotoInputButton_clicked);
    m_gotoOutputButton = makeGotoButton(QStringLiteral("Graph of Output Connection"),
        &OVNodeGraphEditor::gotoOutputButton_clicked);
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Fixed));

    // The sizes act as weights, not as fixed pixels: QSplitter shares out the space it has, here 4
    // to 1 between the first two panes.
    ui->splitter->setSizes({1000, 250});
    ui->diagramWidget->hide();
    // The signal comes from the render thread while the editor lives in the interface thread, so
    // Qt's automatic connection queues the call and the slot runs in the interface thread.
    connect(&m_preview, &OVFastMaterialPreview::materialPreviewRendered, this,
        qOverload<QImage *>(&OVNodeGraphEditor::materialPreviewRendered));
}

OVNodeGraphEditor::~OVNodeGraphEditor()
{
    // The render thread only emits into this editor; it must be done before the editor goes.
    m_preview.wait();
    delete ui;
}

void OVNodeGraphEditor::setDock(OVNodeGraphEditorDock *dock)
{
    m_dock = dock;
    if (m_dock)
        m_dock->setNodeGraphEditor(this);
}

LTNGNodeGraphView *OVNodeGraphEditor::graphView() const
{
    return ui->nodeGraphView;
}

namespace {

// Whether graph is inside (or is) top; compares addresses only, so a deleted graph is safe to ask
// about.
bool holdsGraph(const LTNodes::NodeGraph *top, const LTNodes::NodeGraph *graph)
{
    // A depth-first search from top. Only top and the graphs found below it are dereferenced;
    // graph itself must never be, as it may point to freed memory.
    if (top == graph)
        return true;
    for (LTNodes::Node *node : top->nodeList()) {
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph()) {
            if (holdsGraph(inner, graph))
                return true;
        }
    }
    return false;
}

} // namespace

void OVNodeGraphEditor::dropGoneGraph()
{
    LTNodes::NodeGraph *shown = ui->nodeGraphView->nodeGraph();
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTNodes::NodeGraph *root = tracer ? tracer->graph() : nullptr;
    // Without a root there is nothing to search, so the view is left as it is.
    if (!shown || !root)
        return;
    LTNGObject *selected = m_core->selectedObject();
    LTNodes::NodeGraph *selectedGraph = selected ? selected->nodeGraph() : nullptr;
    // The selected object's graph is accepted without a search, which also covers one that is not
    // held by the root. Up to here shown is only compared, never followed.
    if (shown == selectedGraph || holdsGraph(root, shown))
        return;
    ui->nodeGraphView->setObject(selectedGraph ? selectedGraph : root);
}

void OVNodeGraphEditor::updateGraphView()
{
    // Must come first, because updateGraph works on the graph the view points to, which a command
    // may have deleted.
    dropGoneGraph();
    ui->nodeGraphView->updateGraph();
}

void OVNodeGraphEditor::emptyUntilRebuild(LTNodes::NodeGraph *graph)
{
    ui->nodeGraphView->emptyUntilRebuild(graph);
    refreshNodeList();
}

void OVNodeGraphEditor::setSelectedObject(LTNGObject *object)
{
    // A counter rather than a flag, so that nested calls work: an inner call goes from 1 to 2 and
    // back to 1 and starts nothing, and only the outermost call, reaching 0, makes the held
    // request.
    ++m_previewRequestHolds;
    if (object) {
        ui->nodeGraphView->setObject(object->nodeGraph());
        ui->diagramWidget->setGraph(object);
        renderMaterialPreview();
    } else {
        ui->nodeGraphView->setObject(nullptr);
    }
    if (m_dock)
        m_dock->setSelectedObject(object);
    // Comes after the view has its new graph, since the rows are made from the graph the view
    // shows.
    refreshNodeList();
    if (--m_previewRequestHolds == 0 && m_previewRequested)
        renderMaterialPreview();
}

QTreeWidgetItem *OVNodeGraphEditor::addRow(
    LTNodes::Node *node, const QString &name, const QString &kind, bool selectable)
{
    QTreeWidget *tree = ui->treeWidget;
    auto *row = new QTreeWidgetItem(tree);
    row->setText(0, name);
    row->setText(1, kind);
    // The uid has to be stored before filterItem runs: when filtering by type, that method finds
    // the node through this very value.
    row->setData(0, UidRole, node->graphUid());
    addConnectionsToItem(row, node);
    filterItem(row);
    if (selectable) {
        LTNGNode *picture = LTNGNode::of(node);
        if (picture && picture->isSelected()) {
            m_currentNode = picture;
            // The picture is selected already, so the row is made current silently; otherwise
            // on_treeWidget_currentItemChanged would select it in the view again in the middle of
            // a rebuild.
            const QSignalBlocker blocker(tree);
            tree->setCurrentItem(row);
        }
    }
    return row;
}

void OVNodeGraphEditor::refreshNodeList()
{
    QTreeWidget *tree = ui->treeWidget;
    {
        // Removing rows moves the tree's current item. Blocked, this does not reach the slot that
        // would pass a selection on to the view for rows about to go.
        const QSignalBlocker blocker(tree);
        OVUtilities::clearTreeWithRowWidgets(tree, this);
    }
    // Everything below follows the view's graph pointer, so a deleted graph has to be replaced
    // before it is read.
    dropGoneGraph();
    LTNodes::NodeGraph *graph = ui->nodeGraphView->nodeGraph();
    LTNGObject *object = LTNGObject::objectOf(graph);
    if (!object)
        return;

    // The parent row is added with selectable false: it is there to go up a level, and a selected
    // picture of the parent graph must not become the current node of this list.
    LTNodes::NodeGraph *parentGraph = graph->parentGraph();
    if (LTNGObject *parentObject = LTNGObject::objectOf(parentGraph))
        addRow(parentGraph, parentObject->name(), tr("Parent Graph") + graphKindSuffix(parentGraph),
            false);

    for (LTNGObject *child : object->getChildObjectList(false)) {
        LTNodes::NodeGraph *childGraph = child ? child->nodeGraph() : nullptr;
        if (childGraph)
            addRow(childGraph, child->name(), tr("Child Graph") + graphKindSuffix(childGraph),
                true);
    }

    // One kind text per node type, shared by the rows of that type.
    QHash<const LTNodes::NodeDescriptor *, QString> kinds;
    for (LTNodes::Node *node : graph->nodeList()) {
        // Graph nodes are skipped here because the child objects above supply the graph rows;
        // without this they would be listed twice.
        if (node->toNodeGraph())
            continue;
        const LTNodes::NodeDescriptor *descriptor = node->descriptor();
        auto kind = kinds.find(descriptor);
        if (kind == kinds.end()) {
            const QString typeName = descriptor ? descriptor->caption : QString();
            kind = kinds.insert(
                descriptor, QStringLiteral("Node (") + typeName + QStringLiteral(")"));
        }
        addRow(node, node->name(), *kind, true);
    }

    // Has to wait until the rows exist, since the input and output buttons are set from the boxes
    // of the current row.
    setupGotoButtons(m_currentNode ? m_currentNode->node() : nullptr);
}

void OVNodeGraphEditor::addConnectionsToItem(QTreeWidgetItem *row, LTNodes::Node *node)
{
    QTreeWidget *tree = ui->treeWidget;
    const LTNodes::NodeGraph *shown = ui->nodeGraphView->nodeGraph();
    struct Side
    {
        bool input;
        unsigned inFilter;
        unsigned outFilter;
        int role;
        int column;
    };
    // The two masks choose the side: all bits for inputs with none for outputs gives the nodes
    // linked to the inputs, and the second line the reverse. The last number is the tree column
    // that shows the box.
    const Side sides[] = {
        {true, ~0u, 0u, InputBoxRole, 2},
        {false, 0u, ~0u, OutputBoxRole, 3},
    };
    for (const Side &side : sides) {
        auto *box = new QComboBox;
        box->setProperty(
            connectionIndexProperty, side.input ? inConnectionIndex : outConnectionIndex);
        const QList<LTNodes::Node *> linked = node->connectedNodes(side.inFilter, side.outFilter);
        for (int i = 0; i < linked.size(); ++i) {
            LTNodes::Node *other = linked.at(i);
            LTNodes::NodeGraph *holder = other ? other->parentGraph() : nullptr;
            // An entry gets a uid to go to only when the linked node lies in another graph. A node
            // "mix" in graph "B" with uid 12 is shown as "B->mix" and stores 12; a node of the
            // shown graph is listed by its name alone and stores -1, which keeps the goto button
            // off.
            int uid = -1;
            if (holder && holder != shown) {
                box->addItem(holder->name() + QStringLiteral("->") + other->name());
                uid = holder->graphUid();
            } else {
                box->addItem(other ? other->name() : QString());
            }
            box->setProperty(entryPropertyName(side.input, i), uid);
        }
        // Connected only after the box is filled: the first addItem moves the index from -1 to 0,
        // and the slot would then switch the goto buttons for a row that is still being built.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &OVNodeGraphEditor::connectionComboBoxIndexChanged);
        row->setData(0, side.role, QVariant::fromValue(static_cast<void *>(box)));
        // The view places and sizes its row widgets itself when it lays its rows out (asking a
        // box for its size hint when it needs the row's height). A box that already has a size
        // is spared, when the view shows it, the measuring of its entries for a size of its own
        // that the view replaces anyway.
        box->resize(tree->columnWidth(side.column), box->height());
        // The tree takes ownership of the box here, so the pointer kept in the row is a borrowed
        // one.
        tree->setItemWidget(row, side.column, box);
    }
}

int OVNodeGraphEditor::getGraphUidForComboBox(QComboBox *box) const
{
    if (!box || box->count() == 0)
        return -1;
    // For an input box at its second entry this gives "inConnectionIndex_1", the name under which
    // addConnectionsToItem stored the uid. A name that was never set gives an invalid value and so
    // -1, the same answer as for an entry within the shown graph.
    const QString name = QStringLiteral("%1_%2")
                             .arg(box->property(connectionIndexProperty).toString())
                             .arg(box->currentIndex());
    const QVariant value = box->property(name.toLatin1().constData());
    return value.isValid() ? value.toInt() : -1;
}

LTNodes::Node *OVNodeGraphEditor::nodeOfUid(int uid) const
{
    LTNodes::NodeGraph *graph = ui->nodeGraphView->nodeGraph();
    // The search starts at the top and not at the shown graph, because the parent row and linked
    // nodes may lie outside the shown graph.
    LTNodes::NodeGraph *top = graph ? graph->topLevelGraph() : nullptr;
    return top ? top->findNode(uid, true) : nullptr;
}

LTNodes::Node *OVNodeGraphEditor::nodeOfRow(QTreeWidgetItem *row) const
{
    return row ? nodeOfUid(row->data(0, UidRole).toInt()) : nullptr;
}

// The first button depends on node, the other two on the tree's current row, so callers make the
// row current before they call this. For a plain node m_gotoGraphUid keeps its former value, which
// is harmless while the button is disabled.
void OVNodeGraphEditor::setupGotoButtons(LTNodes::Node *node)
{
    m_gotoButton->setEnabled(false);
    m_gotoInputButton->setEnabled(false);
    m_gotoOutputButton->setEnabled(false);
    if (!node)
        return;
    if (node->toNodeGraph()) {
        m_gotoGraphUid = node->graphUid();
        m_gotoButton->setEnabled(true);
    }
    QTreeWidgetItem *row = ui->treeWidget->currentItem();
    const int inputUid = row ? getGraphUidForComboBox(boxOfRow(row, InputBoxRole)) : -1;
    const int outputUid = row ? getGraphUidForComboBox(boxOfRow(row, OutputBoxRole)) : -1;
    m_gotoInputButton->setEnabled(inputUid != -1);
    m_gotoOutputButton->setEnabled(outputUid != -1);
}

void OVNodeGraphEditor::connectionComboBoxIndexChanged(int index)
{
    (void)index;
    // The box is known only through sender(), so this works as a slot; called directly, outside a
    // signal, it finds no box and does nothing.
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box)
        return;
    const int uid = getGraphUidForComboBox(box);
    if (box->property(connectionIndexProperty).toString() == inConnectionIndex)
        m_gotoInputButton->setEnabled(uid != -1);
    else
        m_gotoOutputButton->setEnabled(uid != -1);
}

void OVNodeGraphEditor::gotoGraph(int uid)
{
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTNodes::NodeGraph *root = tracer ? tracer->graph() : nullptr;
    // Looked up at the moment of the click: a uid that no longer names a node, or names one that
    // is not a graph, leaves the selection as it is.
    LTNodes::Node *node = root ? root->findNode(uid, true) : nullptr;
    LTNodes::NodeGraph *graph = node ? node->toNodeGraph() : nullptr;
    if (graph)
        m_core->setSelectedObject(LTNGObject::objectOf(graph));
}

void OVNodeGraphEditor::gotoButton_clicked()
{
    gotoGraph(m_gotoGraphUid);
}

void OVNodeGraphEditor::gotoInputButton_clicked()
{
    QTreeWidgetItem *row = ui->treeWidget->currentItem();
    if (!row)
        return;
    const int uid = getGraphUidForComboBox(boxOfRow(row, InputBoxRole));
    if (uid != -1)
        gotoGraph(uid);
}

void OVNodeGraphEditor::gotoOutputButton_clicked()
{
    QTreeWidgetItem *row = ui->treeWidget->currentItem();
    if (!row)
        return;
    const int uid = getGraphUidForComboBox(boxOfRow(row, OutputBoxRole));
    if (uid != -1)
        gotoGraph(uid);
}

void OVNodeGraphEditor::on_treeWidget_itemDoubleClicked(QTreeWidgetItem *row, int column)
{
    (void)column;
    // The enabled button stands for "the current node is a graph", so a double click on a plain
    // node's row does nothing. The uid is then taken from the clicked row itself.
    if (!row || !m_gotoButton->isEnabled())
        return;
    m_gotoGraphUid = row->data(0, UidRole).toInt();
    gotoButton_clicked();
}

void OVNodeGraphEditor::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    (void)previous;
    if (!current) {
        setupGotoButtons(nullptr);
        return;
    }
    // Copied out of the row at once, since the row may be gone when the uid is needed again after
    // the view has been told.
    const int uid = current->data(0, UidRole).toInt();
    LTNodes::Node *node = nodeOfUid(uid);
    if (!node)
        return;
    LTNGNode *picture = LTNGNode::of(node);
    // Set before the view is told, so that code reached from setSelectedNode already finds the new
    // current node.
    m_currentNode = picture;
    ui->nodeGraphView->setSelectedNode(picture, true);
    // The announcement reaches the window, whose receivers may rebuild the list or edit the
    // graph: neither the row nor the node is used again without a fresh lookup.
    setupGotoButtons(nodeOfUid(uid));
    renderMaterialPreview();
}

void OVNodeGraphEditor::selectedNodeChanged(LTNGNode *picture)
{
    m_currentNode = picture;
    showNodeInPanel(picture);
    QTreeWidget *tree = ui->treeWidget;
    LTNodes::Node *node = picture ? picture->node() : nullptr;
    if (picture) {
        if (node) {
            const int uid = node->graphUid();
            // The view made this selection, so marking its row must not send the selection back to
            // the view. If the list has no row with this uid, its current row stays.
            const QSignalBlocker blocker(tree);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = tree->topLevelItem(i);
                if (row->data(0, UidRole).toInt() == uid)
                    tree->setCurrentItem(row);
            }
        }
        setupGotoButtons(node);
    } else {
        // Not blocked, unlike above: clearing the current row runs
        // on_treeWidget_currentItemChanged with null, and that disables the goto buttons.
        tree->setCurrentItem(nullptr);
    }
    renderMaterialPreview();
}

void OVNodeGraphEditor::objectSelectedInGraph(LTNGObject *object)
{
    if (m_core)
        m_core->setSelectedObject(object);
}

// This slot and the two after it need none of the details they are given: renderMaterialPreview
// works out by itself which material to show, so any change to the graph simply asks for a new
// preview.
void OVNodeGraphEditor::currentGraphChanged()
{
    renderMaterialPreview();
}

void OVNodeGraphEditor::nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    (void)view;
    (void)node;
    renderMaterialPreview();
}

void OVNodeGraphEditor::nodeConnectionChangedInGraphView(LTNGNodeGraphView *view,
    LTNodes::Terminal *terminal, LTNodes::Terminal *otherTerminal, bool connected)
{
    (void)view;
    (void)terminal;
    (void)otherTerminal;
    (void)connected;
    renderMaterialPreview();
}

void OVNodeGraphEditor::filterItem(QTreeWidgetItem *row)
{
    const QString text = m_filterEdit->text();
    if (text.isEmpty()) {
        // Asking a shown row to show costs the view a pass over its rows.
        if (row->isHidden())
            row->setHidden(false);
        return;
    }
    QString key;
    // A type is compared by the descriptor's caption, not by the text in column 1: for a row
    // reading "Node (Diffuse)", the filter "Diffuse" matches, while "diffuse" and "Node" do not.
    // If the node is gone or has no descriptor, the key stays empty, and since an empty key
    // contains no filter text the row is hidden.
    if (m_filterBox->currentIndex() == 0) {
        key = row->text(0);
    } else if (LTNodes::Node *node = nodeOfRow(row)) {
        const LTNodes::NodeDescriptor *descriptor = node->descriptor();
        key = descriptor ? descriptor->caption : QString();
    }
    row->setHidden(!key.contains(text, Qt::CaseSensitive));
}

void OVNodeGraphEditor::filterEdit_textChanged(const QString &text)
{
    (void)text;
    QTreeWidget *tree = ui->treeWidget;
    // Rows are hidden, never removed, so the indexes stay valid during the loop and a shorter
    // filter text can bring them back.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        filterItem(tree->topLevelItem(i));
}

void OVNodeGraphEditor::filterBox_currentIndexChanged(int index)
{
    (void)index;
    // Runs the same pass over the rows; filterItem reads the text and the chosen kind from the
    // widgets, so the argument only completes the call.
    filterEdit_textChanged(m_filterEdit->text());
}
