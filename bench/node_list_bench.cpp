// The node-graph editor's node list for an object graph of 500 chained nodes (and an odd 503):
// each node a transform fed by the one before it, so that every row but the two ends gets one
// entry in each connection box.
//
// RefreshNodeList is the editor's rebuild (the rows with their uid, kind and connection boxes,
// the filter, the current row and the goto buttons). BareTreeRows is the comparison point, the
// step the list stands on: the same number of rows with the same texts and two combo boxes with
// the same entries as item widgets, made on a bare tree widget of four columns. Both deliver the
// events they posted between runs, untimed.

#include "ovcore.h"
#include "ovnodegrapheditor.h"
#include "ui_ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "ltngnodegraphview.h"
#include "tracertypes.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QApplication *application()
{
    static int argc = 1;
    static char name[] = "node_list_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The skin is not loaded here: its notes on missing keys would fill the report.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return new QApplication(argc, argv);
    }();
    return app;
}

// Delivers what the last run posted, as the event loop does between two refreshes in the
// program: the views delete the row widgets of a cleared tree later, and without the loop the
// queue grows from run to run while every widget that goes searches it.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window-less core whose root graph holds one object graph of nodes chained transforms, with
// its scene object.
struct ChainScene
{
    explicit ChainScene(int nodes)
        : core(nullptr)
    {
        application();
        graph = core.tracer()->graph()->addSubGraph(-1);
        graph->setName(QStringLiteral("Chain"));
        LTOVNodes::OVNode *previous = nullptr;
        for (int i = 0; i < nodes; ++i) {
            LTOVNodes::OVNode *node = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
            node->setName(QStringLiteral("Step %1").arg(i));
            if (previous)
                previous->connect(QStringLiteral("out"), node, QStringLiteral("in"));
            previous = node;
        }
        core.updateAfterChangingGraph(nullptr);
        object = LTNGObject::objectOf(graph);
    }

    OVCore core;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTNGObject *object = nullptr;
};

void RefreshNodeList(benchmark::State &state)
{
    ChainScene scene(int(state.range(0)));
    OVNodeGraphEditor editor;
    editor.setCore(&scene.core);
    editor.graphView()->setObject(scene.graph);
    for (auto _ : state) {
        editor.refreshNodeList();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    if (editor.form()->treeWidget->topLevelItemCount() != state.range(0))
        state.SkipWithError("the list does not hold one row per node");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BareTreeRows(benchmark::State &state)
{
    application();
    const int rows = int(state.range(0));
    QTreeWidget tree;
    tree.setColumnCount(4);
    const QString kind = QStringLiteral("Node (Transform)");
    for (auto _ : state) {
        {
            const QSignalBlocker blocker(&tree);
            tree.clear();
        }
        for (int i = 0; i < rows; ++i) {
            auto *row = new QTreeWidgetItem(&tree);
            row->setText(0, QStringLiteral("Step %1").arg(i));
            row->setText(1, kind);
            row->setData(0, 256, i);
            auto *input = new QComboBox;
            if (i > 0)
                input->addItem(QStringLiteral("Step %1").arg(i - 1));
            auto *output = new QComboBox;
            if (i + 1 < rows)
                output->addItem(QStringLiteral("Step %1").arg(i + 1));
            row->setData(0, 257, QVariant::fromValue(static_cast<void *>(input)));
            row->setData(0, 258, QVariant::fromValue(static_cast<void *>(output)));
            tree.setItemWidget(row, 2, input);
            tree.setItemWidget(row, 3, output);
        }
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(RefreshNodeList)->Arg(500)->Arg(503)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTreeRows)->Arg(500)->Arg(503)->Unit(benchmark::kMillisecond);
