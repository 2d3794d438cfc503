#include "ovdebugwindow.h"

#include "ovcore.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

namespace {

// The row of node: its name, its address in decimal and its uid.
QTreeWidgetItem *makeNodeRow(const LTNodes::Node *node)
{
    auto *row = new QTreeWidgetItem();
    row->setText(0, node->name());
    row->setText(1, QString::number(reinterpret_cast<quintptr>(node)));
    row->setText(2, QString::number(node->graphUid()));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return row;
}

} // namespace

OVDebugWindow::OVDebugWindow(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , ui(new Ui_OVDebugWindow)
    , m_core(core)
{
    ui->setupUi(this);
    ui->nodeGraphTreeWidget->setColumnWidth(0, 200);
}

OVDebugWindow::~OVDebugWindow()
{
    delete ui;
}

QTextEdit *OVDebugWindow::debugEdit() const
{
    return ui->textEdit;
}

void OVDebugWindow::on_refreshButton_clicked()
{
    switch (ui->tabWidget->currentIndex()) {
    case 0:
        refreshNodeGraphDisplay();
        break;
    case 1:
        refreshAvailableNodeList();
        break;
    default:
        break;
    }
}

void OVDebugWindow::refreshNodeGraphDisplay()
{
    QTreeWidget *tree = ui->nodeGraphTreeWidget;
    tree->clear();
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (root) {
        for (int index = 0; LTNodes::Node *node = root->node(index); ++index) {
            QTreeWidgetItem *row = makeNodeRow(node);
            tree->addTopLevelItem(row);
            if (LTNodes::NodeGraph *graph = node->toNodeGraph())
                addNodeGraph(graph, row);
        }
    }
    tree->expandAll();
}

void OVDebugWindow::addNodeGraph(LTNodes::NodeGraph *graph, QTreeWidgetItem *parentRow)
{
    if (!graph || !parentRow)
        return;
    for (int index = 0; LTNodes::Node *node = graph->node(index); ++index) {
        QTreeWidgetItem *row = makeNodeRow(node);
        parentRow->addChild(row);
        if (LTNodes::NodeGraph *inner = node->toNodeGraph())
            addNodeGraph(inner, row);
    }
}

void OVDebugWindow::refreshAvailableNodeList()
{
    QListWidget *list = ui->availableNodesListWidget;
    list->clear();
    // A root of its own registers the built-in and the plug-in node types.
    auto scratch = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
    const QList<const LTOVNodes::OVNodeDescriptor *> *descriptors = scratch->availableNodeList();
    if (!descriptors)
        return;
    for (const LTOVNodes::OVNodeDescriptor *descriptor : *descriptors) {
        auto *row = new QListWidgetItem(
            descriptor->path + QStringLiteral(" -> ") + descriptor->uuid.toString(), list);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    }
}
