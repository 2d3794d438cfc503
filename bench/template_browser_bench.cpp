// The object template browser's filter over a list of 5,000 rows (and an odd 5,003): each run
// switches the category between "Primitives" and "All" with a name filter, so that about half
// the rows change between shown and hidden, and the list comes in reversed order.
//
// ApplyFilter is the browser's operation (the name and category test of every row, the changed
// rows shown or hidden, the sort by name, no current row). TreeSortItems is the comparison
// point, the step the filter stands on: the tree's own sortItems on the same rows in the same
// reversed order.

#include "ovmaterialbrowser.h"
#include "ovmaterialpreview.h"
#include "ovobjectbrowser.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_params_color.h"
#include "tracertypes.h"

#include <QImage>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QApplication *application()
{
    static int argc = 1;
    static char name[] = "template_browser_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The skin is not loaded here: its notes on missing keys would fill the report.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        return new QApplication(argc, argv);
    }();
    return app;
}

// The category texts the rows cycle through: one in three reads "Primitive".
const char *const categories[] = {"Primitive", "Co > General", "Pl > Tree", "Primitive", "Light",
    "Li > Primitive", "Primitive", "House", "Terrain"};

// A browser without core whose tree holds rows rows named "Template <number>" (every tenth also
// "... tree"), in the order the store adds them, with the filter text "e" typed in.
std::unique_ptr<OVObjectBrowser> makeBrowser(int rows)
{
    application();
    auto browser = std::make_unique<OVObjectBrowser>(nullptr, nullptr);
    QTreeWidget *tree = browser->objectBrowserTreeWidget();
    for (int i = 0; i < rows; ++i) {
        auto *item = new QTreeWidgetItem(tree);
        QString name
            = QStringLiteral("Template %1").arg((i * 7919) % rows, 5, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            name += QStringLiteral(" tree");
        item->setText(0, name);
        item->setText(1, QLatin1String(categories[i % (sizeof categories / sizeof *categories)]));
        item->setData(0, OVObjectBrowser::DragKindRole, QStringLiteral("Insert:TemplateObject"));
        item->setData(0, OVObjectBrowser::UuidRole, QStringLiteral("{%1}").arg(i));
    }
    auto *filter = browser->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
    const QSignalBlocker blocker(filter);
    filter->setText(QStringLiteral("e"));
    return browser;
}

// Switches the category without filtering and puts the rows in reversed name order.
void prepareRun(OVObjectBrowser &browser, int run)
{
    auto *show = browser.findChild<QComboBox *>(QStringLiteral("showComboBox"));
    const QSignalBlocker blocker(show);
    show->setCurrentIndex(run % 2 == 0 ? 1 : 0);
    browser.objectBrowserTreeWidget()->sortItems(0, Qt::DescendingOrder);
}

void ApplyFilter(benchmark::State &state)
{
    const std::unique_ptr<OVObjectBrowser> browser = makeBrowser(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(*browser, run++);
        state.ResumeTiming();
        browser->applyFilter();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void TreeSortItems(benchmark::State &state)
{
    const std::unique_ptr<OVObjectBrowser> browser = makeBrowser(int(state.range(0)));
    // The rows hidden as the filter of the same run leaves them.
    browser->applyFilter();
    QTreeWidget *tree = browser->objectBrowserTreeWidget();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(*browser, run);
        browser->applyFilter();
        prepareRun(*browser, run++);
        state.ResumeTiming();
        tree->sortItems(0, Qt::AscendingOrder);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A material browser without core whose tree holds rows rows "Material <number>" in reversed
// order.
std::unique_ptr<OVMaterialBrowser> makeMaterialBrowser(int rows)
{
    application();
    auto browser = std::make_unique<OVMaterialBrowser>(nullptr);
    QTreeWidget *tree = browser->materialBrowserTreeWidget();
    for (int i = 0; i < rows; ++i) {
        auto *item = new QTreeWidgetItem(tree);
        item->setText(
            0, QStringLiteral("Material %1").arg((i * 7919) % rows, 5, 10, QLatin1Char('0')));
        item->setData(
            0, OVMaterialBrowser::DragKindRole, QStringLiteral("Insert:TemplateMaterial"));
        item->setData(0, OVMaterialBrowser::KeyRole, QStringLiteral("{%1}").arg(i));
    }
    return browser;
}

void prepareMaterialRun(OVMaterialBrowser &browser, int run)
{
    auto *filter = browser.findChild<QLineEdit *>(QStringLiteral("filterEdit"));
    const QSignalBlocker blocker(filter);
    filter->setText(run % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    browser.materialBrowserTreeWidget()->sortItems(0, Qt::DescendingOrder);
}

void MaterialApplyFilter(benchmark::State &state)
{
    const std::unique_ptr<OVMaterialBrowser> browser = makeMaterialBrowser(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareMaterialRun(*browser, run++);
        state.ResumeTiming();
        browser->applyFilter();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MaterialTreeSortItems(benchmark::State &state)
{
    const std::unique_ptr<OVMaterialBrowser> browser = makeMaterialBrowser(int(state.range(0)));
    QTreeWidget *tree = browser->materialBrowserTreeWidget();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareMaterialRun(*browser, run);
        browser->applyFilter();
        prepareMaterialRun(*browser, run++);
        state.ResumeTiming();
        tree->sortItems(0, Qt::AscendingOrder);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A material object as the store makes them: a graph of one reddish material node, with one
// adjective to apply.
struct PreviewMaterial
{
    PreviewMaterial()
    {
        application();
        static const bool registered = [] {
            LTTracer::registerTracerTypes();
            LTOVNodes::registerModellingTypes();
            return true;
        }();
        Q_UNUSED(registered)
        graph = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
        if (LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1)) {
            material->paramContainer()->setColorParam(
                QStringLiteral("color"), VAZevir::Color(0.8f, 0.2f, 0.1f, 1.0f));
        }
        object = std::make_unique<LTNGObject>(graph.get());
        adjective.setName(QStringLiteral("Glossy"));
    }
    ~PreviewMaterial() { object.reset(); }

    std::unique_ptr<LTOVNodes::OVNodeGraph> graph;
    std::unique_ptr<LTNGObject> object;
    LTAdjective adjective;
};

void DefaultAdjectivePreviewFreshRenderer(benchmark::State &state)
{
    PreviewMaterial material;
    for (auto _ : state) {
        OVMaterialPreview renderer;
        renderer.setSimplePreviewMode();
        std::unique_ptr<QImage> image(
            renderer.previewMaterialSimpleFor(material.object.get(), &material.adjective));
        benchmark::DoNotOptimize(image.get());
    }
}

void DefaultAdjectivePreviewKeptRenderer(benchmark::State &state)
{
    PreviewMaterial material;
    OVMaterialPreview renderer;
    renderer.setSimplePreviewMode();
    for (auto _ : state) {
        std::unique_ptr<QImage> image(
            renderer.previewMaterialSimpleFor(material.object.get(), &material.adjective));
        benchmark::DoNotOptimize(image.get());
    }
}

} // namespace

BENCHMARK(MaterialApplyFilter)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MaterialTreeSortItems)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DefaultAdjectivePreviewFreshRenderer)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(DefaultAdjectivePreviewKeptRenderer)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(ApplyFilter)->Arg(5000)->Arg(5003)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeSortItems)->Arg(5000)->Arg(5003)->Unit(benchmark::kMicrosecond);
