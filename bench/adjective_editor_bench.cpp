// The adjective editor's rebuild of its list (adjustUI) for a template of 200 adjectives with 10
// attributes each (and an odd 211 x 7), against the step it stands on: filling a bare
// QTreeWidget with the same rows, texts, flags and values and expanding it.
//
// The editor has no core here, so its interface list stays empty, as it does for a template
// shown without language extensions; the current adjective is none, so no row becomes current.

#include "ovattributeswidget.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QApplication *application()
{
    static int argc = 1;
    static char name[] = "adjective_editor_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        return new QApplication(argc, argv);
    }();
    return app;
}

// An object over its own graph whose template holds adjectives x attributes.
struct TemplateObject
{
    TemplateObject(int adjectives, int attributes)
    {
        application();
        graph = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
        object = std::make_unique<LTNGObject>(graph.get());
        templ = std::make_unique<LTTemplate>(QString());
        object->setTemplate(templ.get());
        object->setTemplateInstance(true);
        for (int a = 0; a < adjectives; ++a) {
            auto *adjective = new LTAdjective();
            adjective->setName(QStringLiteral("adjective %1").arg(a));
            for (int i = 0; i < attributes; ++i) {
                LTAttribute attribute(LTAttribute::Type(i % 8));
                attribute.setValue(QStringLiteral("index"), i);
                adjective->setAttribute(attribute);
            }
            templ->appendAdjective(adjective);
        }
    }
    ~TemplateObject() { object.reset(); }

    std::unique_ptr<LTOVNodes::OVNodeGraph> graph;
    std::unique_ptr<LTNGObject> object;
    std::unique_ptr<LTTemplate> templ;
};

void AdjustUI(benchmark::State &state)
{
    TemplateObject scene(int(state.range(0)), int(state.range(1)));
    OVAttributesWidget editor;
    for (auto _ : state)
        editor.adjustUI(scene.object.get());
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(1) + 1));
}

// The rows adjustUI makes, in the same order, made by hand into a bare tree.
void BareTreeFill(benchmark::State &state)
{
    TemplateObject scene(int(state.range(0)), int(state.range(1)));
    QTreeWidget tree;
    for (auto _ : state) {
        tree.clear();
        QList<QTreeWidgetItem *> rows;
        for (LTAdjective *adjective : scene.templ->adjectives()) {
            auto *row = new QTreeWidgetItem();
            row->setText(0, adjective->name());
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(adjective)));
            row->setData(0, Qt::UserRole + 1, QString());
            QList<LTAttribute> attributes = adjective->attributesMap().values();
            std::stable_sort(attributes.begin(), attributes.end(),
                [](const LTAttribute &a, const LTAttribute &b) {
                    return a.value(QStringLiteral("index")).toInt()
                        < b.value(QStringLiteral("index")).toInt();
                });
            int number = 1;
            for (const LTAttribute &attribute : attributes) {
                auto *child = new QTreeWidgetItem(row);
                child->setText(0, QStringLiteral("%1. %2").arg(number++).arg(attribute.name()));
                child->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                child->setData(
                    0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(adjective)));
                child->setData(0, Qt::UserRole + 1, attribute.uuid());
            }
            rows.append(row);
        }
        tree.addTopLevelItems(rows);
        tree.expandAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(1) + 1));
}

} // namespace

BENCHMARK(AdjustUI)->Args({200, 10})->Args({211, 7})->Unit(benchmark::kMillisecond);
BENCHMARK(BareTreeFill)->Args({200, 10})->Args({211, 7})->Unit(benchmark::kMillisecond);
