// The project browser's rows for a scene of 2,000 objects (200 top-level objects with 9 nested
// objects each; an odd 203 x 9 beside it) and its mirror of a selection of 1,000 of them.
//
// UpdateObjectRows makes every object's row through updateObject (each top-level row with its
// nested rows, their marks, names and node counts), after the objects' rows were torn down
// untimed. CloneCoreSelection mirrors the core's selection of 1,000 objects onto the rows. The
// comparison points are the steps both stand on, on a bare tree widget of four columns: making the
// same rows with the same texts, two icons and the uuid role (BareTreeRows), and deselecting every
// row and selecting the same 1,000 (BareTreeSelect). Both deliver the events they posted between
// runs, untimed.

#include "ovcore.h"
#include "ovprojectbrowser.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int nestedPerObject = 9;
constexpr int selectedCount = 1000;

QApplication *application()
{
    static int argc = 1;
    static char name[] = "project_browser_bench";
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

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window-less core whose scene holds topLevel objects of a transform node and nine nested
// objects of a transform node each, with the browser over it.
struct Scene
{
    explicit Scene(int topLevel)
        : core(nullptr)
    {
        application();
        LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
        for (int i = 0; i < topLevel; ++i) {
            LTOVNodes::OVNodeGraph *graph = root->addSubGraph(-1);
            graph->setName(QStringLiteral("Object %1").arg(i));
            for (int k = 0; k < nestedPerObject; ++k) {
                LTOVNodes::OVNodeGraph *nested = graph->addSubGraph(-1);
                nested->setName(QStringLiteral("Part %1.%2").arg(i).arg(k));
                nested->addNode(QStringLiteral("geometry.afftrans"), -1);
            }
            graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        }
        QList<LTNGObject *> created;
        core.updateAfterChangingGraph(&created);
        for (LTNGObject *object : created) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        browser = std::make_unique<OVProjectBrowser>(nullptr, &core);
    }

    ~Scene() { browser.reset(); }

    int rowCount() const
    {
        int rows = 0;
        for (LTNGObject *object : objects) {
            if (object->projectBrowserTreeWidgetItem())
                rows += 1 + object->projectBrowserTreeWidgetItem()->childCount();
        }
        return rows;
    }

    OVCore core;
    QList<LTNGObject *> objects;
    std::unique_ptr<OVProjectBrowser> browser;
};

void UpdateObjectRows(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (LTNGObject *object : scene.objects)
            object->deleteUIItems();
        settle();
        state.ResumeTiming();
        for (LTNGObject *object : scene.objects)
            scene.browser->updateObject(object);
    }
    if (scene.rowCount() != state.range(0) * (1 + nestedPerObject))
        state.SkipWithError("the tree does not hold one row per object");
    state.SetItemsProcessed(state.iterations() * state.range(0) * (1 + nestedPerObject));
}

void CloneCoreSelection(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    QList<LTNGObject *> all;
    for (LTNGObject *object : scene.objects) {
        scene.browser->updateObject(object);
        all.append(object);
        all.append(object->getChildObjectList(false));
    }
    scene.core.setSelectedObject(all.first());
    for (int i = 1; i < selectedCount; ++i)
        scene.core.addToSelectedObjects(all.at(i * (all.size() / selectedCount)));
    settle();
    for (auto _ : state) {
        scene.browser->cloneCoreSelection();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    if (scene.core.selectedObjects().size() != selectedCount)
        state.SkipWithError("the core does not hold the selection");
    state.SetItemsProcessed(state.iterations() * selectedCount);
}

// The rows of the scene, as the browser makes them, on a bare tree.
void fillBareTree(QTreeWidget &tree, int topLevel, const QIcon &mark, const QIcon &none)
{
    const QSignalBlocker blocker(&tree);
    tree.clear();
    auto *objectRoot = new QTreeWidgetItem(&tree, {QStringLiteral("Object")});
    const auto makeRow = [&](QTreeWidgetItem *parent, const QString &name) {
        auto *row = new QTreeWidgetItem(parent);
        row->setText(0, name);
        row->setData(0, 256, QUuid::createUuid().toString());
        row->setData(0, 257, 1);
        row->setIcon(1, mark);
        row->setIcon(2, none);
        row->setText(3, QString::number(2));
        return row;
    };
    for (int i = 0; i < topLevel; ++i) {
        QTreeWidgetItem *row = makeRow(objectRoot, QStringLiteral("Object %1").arg(i));
        for (int k = 0; k < nestedPerObject; ++k)
            makeRow(row, QStringLiteral("Part %1.%2").arg(i).arg(k));
    }
}

void BareTreeRows(benchmark::State &state)
{
    application();
    QTreeWidget tree;
    tree.setColumnCount(4);
    QPixmap markPixmap(16, 16);
    markPixmap.fill(Qt::green);
    QPixmap nonePixmap(20, 20);
    nonePixmap.fill(Qt::transparent);
    for (auto _ : state) {
        fillBareTree(tree, int(state.range(0)), QIcon(markPixmap), QIcon(nonePixmap));
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * (1 + nestedPerObject));
}

void BareTreeSelect(benchmark::State &state)
{
    application();
    QTreeWidget tree;
    tree.setColumnCount(4);
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    fillBareTree(tree, int(state.range(0)), QIcon(pixmap), QIcon(pixmap));
    QList<QTreeWidgetItem *> rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->parent())
            rows.append(*it);
    }
    QList<QTreeWidgetItem *> chosen;
    for (int i = 0; i < selectedCount; ++i)
        chosen.append(rows.at(i * (rows.size() / selectedCount)));
    for (auto _ : state) {
        {
            const QSignalBlocker blocker(&tree);
            for (QTreeWidgetItem *row : rows)
                row->setSelected(false);
            for (QTreeWidgetItem *row : chosen)
                row->setSelected(true);
        }
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * selectedCount);
}

} // namespace

BENCHMARK(UpdateObjectRows)->Arg(200)->Arg(203)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTreeRows)->Arg(200)->Arg(203)->Unit(benchmark::kMillisecond);
BENCHMARK(CloneCoreSelection)->Arg(200)->Arg(203)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTreeSelect)->Arg(200)->Arg(203)->Unit(benchmark::kMillisecond);
