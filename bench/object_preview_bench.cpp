// The object preview dialog's rebuild with ten visible adjective rows, against the parse it makes
// of the same sentence. A starter-library box template (copied into a temporary storage root)
// gets ten plain adjectives of its own, which are switched visible.
//
// Rebuild is the dialog's operation: the previous object deleted, the sentence built from the
// rows, the status shown and hidden around the parse, the first noun's object selected and the
// view repainted. ProcessText is the comparison point, the step the rebuild stands on: the
// parser's processText on the same sentence in a window-less core of its own over the same
// store, its objects deleted between runs outside the timing.
//
// The dialog's 3D view is an OpenGL widget: run under an X display (xvfb-run -a).

#include "ovobjectpreviewdialog.h"

#include "ovcore.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A starter-library template whose graph holds one box.
const char *const BoxFile = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";

const char *const adjectiveNames[] = {"red", "shiny", "wooden", "old", "blue", "rough", "green",
    "dusty", "polished", "heavy"};

QApplication *application()
{
    static int argc = 1;
    static char name[] = "object_preview_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        auto *made = new QApplication(argc, argv);
        // The template's graph is read with the program's node types.
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return made;
    }();
    return app;
}

// The main core over a temporary storage root holding the box template with ten adjectives.
struct Setup
{
    QTemporaryDir storage;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVTemplateContainer> store;
    LTTemplate *box = nullptr;

    Setup()
    {
        application();
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toUtf8());
        const QString folder = storage.path() + QStringLiteral("/templates/objects_v2/");
        QDir().mkpath(folder);
        QFile::copy(OVStarterContent::libraryRoot() + QStringLiteral("/templates/objects_v2/")
                + QLatin1String(BoxFile),
            folder + QLatin1String(BoxFile));
        core = std::make_unique<OVCore>(nullptr);
        store = std::make_unique<OVTemplateContainer>(nullptr, core.get());
        store->loadObjectTemplates();
        core->setExternalTemplaceContainer(store.get());
        box = store->getObjectTemplateFromUuid(QLatin1String(BoxFile));
        if (box) {
            for (const char *adjective : adjectiveNames)
                box->addAdjective()->setName(QLatin1String(adjective));
        }
    }
    ~Setup()
    {
        core->setExternalTemplaceContainer(nullptr);
        store.reset();
        core.reset();
    }
};

// A dialog on the box with its ten added rows switched visible (the library template's own
// adjectives come first and stay off).
std::unique_ptr<OVObjectPreviewDialog> makeDialog(Setup &setup)
{
    auto dialog = std::make_unique<OVObjectPreviewDialog>(nullptr, setup.box, setup.core.get());
    QTreeWidget *tree = dialog->form().treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        for (const char *adjective : adjectiveNames) {
            if (item->text(1) == QLatin1String(adjective))
                emit tree->itemClicked(item, 0);
        }
    }
    QApplication::processEvents();
    return dialog;
}

void Rebuild(benchmark::State &state)
{
    Setup setup;
    if (!setup.box) {
        state.SkipWithError("the starter box template is missing");
        return;
    }
    const std::unique_ptr<OVObjectPreviewDialog> dialog = makeDialog(setup);
    for (auto _ : state)
        dialog->updateObject();
    if (!dialog->currentObject())
        state.SkipWithError("the rebuild made no object");
}

void ProcessText(benchmark::State &state)
{
    Setup setup;
    if (!setup.box) {
        state.SkipWithError("the starter box template is missing");
        return;
    }
    QString sentence;
    {
        const std::unique_ptr<OVObjectPreviewDialog> dialog = makeDialog(setup);
        sentence = dialog->sentence();
    }
    OVCore preview(nullptr);
    preview.setExternalTemplaceContainer(setup.store.get());
    OVNLP parser(&preview);
    bool built = false;
    for (auto _ : state) {
        std::unique_ptr<OVNLPInstance> parse(parser.processText(
            sentence, setup.core->nlpExtensionEngine(), false, OVNLP::TimeAndDate, nullptr, 0,
            QString()));
        state.PauseTiming();
        built = built || (!parse->nouns().isEmpty() && parse->nouns().first()->nounObject());
        parse.reset();
        QList<QPointer<LTNGObject>> objects;
        for (LTNGObject *object : preview.objectList())
            objects.append(object);
        for (const QPointer<LTNGObject> &object : qAsConst(objects)) {
            if (object && object->canBeDeleted())
                preview.removeAndDeleteObject(object.data());
        }
        state.ResumeTiming();
    }
    preview.setExternalTemplaceContainer(nullptr);
    if (!built)
        state.SkipWithError("the parse made no noun");
}

} // namespace

BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessText)->Unit(benchmark::kMillisecond);
