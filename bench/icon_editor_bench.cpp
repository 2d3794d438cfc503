// The template icon editor's two render paths against the steps they stand on, over the starter
// library's box template (copied into a temporary storage root) shown in the editor's icon core.
//
// Preview: the editor's preview request of the box at 180 x 120, "Normal", timed until the
// editor has handled the render's finish (store button enabled), against DirectRender, the same
// render started directly on the icon core (quality set, startRender) and timed until its
// thread's finish reached the interface thread's event loop. Goal: at most 1.1x.
//
// CancelAndWait: the editor's cancel-and-wait of a running "High" render (abort, return code -1,
// the wait that lets events through), against BareStop, the tracer's own stop measured bare:
// the core's abort (abortTrace and return code -1, which a trace that has not begun yet also
// heeds) to the end of the render thread, waited for without events. Both start the same
// render and time from the moment it has been running for 2 ms. Goal: at most 2x.
//
// The editor's camera view is an OpenGL widget: run under an X display (xvfb-run -a). The starter
// library is read from the program's resources (OVALDRA_RESOURCES_DIR=<test build>/Resources when
// the benchmark build has none).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovcore.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateiconedit.h"
#include "ovtemplateiconscene.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_tracercallback.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// A starter-library template whose graph holds one box.
const char *const BoxFile = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";

constexpr int NormalQuality = 2;
constexpr int HighQuality = 3;

struct Setup
{
    QTemporaryDir storage;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVTemplateContainer> store;
    std::unique_ptr<OVTemplateIconEdit> editor;
    LTTemplate *box = nullptr;

    Setup()
    {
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
        editor = std::make_unique<OVTemplateIconEdit>(nullptr);
        editor->setCore(core.get());
        editor->resize(807, 445);
        editor->show();
        if (box && box->objectInstance()) {
            editor->adjustUI(box->objectInstance());
            editor->iconScene()->previewTimer()->stop();
        }
    }
    ~Setup()
    {
        editor.reset();
        core->setExternalTemplaceContainer(nullptr);
        store.reset();
        core.reset();
    }

    OVCore *iconCore() const { return editor->iconScene()->iconCore(); }
    bool ready() const { return box && iconCore() && iconCore()->selectedObject(); }
};

std::unique_ptr<Setup> g_setup;

// Lets the event loop run until done() holds (bounded at 60 s); false on time-out.
template<class Done>
bool runUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void preview(benchmark::State &state)
{
    if (!g_setup->ready()) {
        state.SkipWithError("the starter box is not in the icon scene");
        return;
    }
    g_setup->box->setIconQuality(NormalQuality);
    QPushButton *storeButton = g_setup->editor->form().storeIconSettingsButton;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        g_setup->editor->iconScene()->requestPreview(g_setup->box);
        const bool finished = runUntil([&] { return storeButton->isEnabled(); });
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!finished) {
            state.SkipWithError("the preview did not finish");
            return;
        }
    }
}

void directRender(benchmark::State &state)
{
    if (!g_setup->ready()) {
        state.SkipWithError("the starter box is not in the icon scene");
        return;
    }
    OVCore *icon = g_setup->iconCore();
    bool ended = false;
    // Queued to the interface thread, as the finish reaches the editor.
    QObject receiver;
    const QMetaObject::Connection connection
        = QObject::connect(icon, &QThread::finished, &receiver, [&ended] { ended = true; });
    for (auto _ : state) {
        ended = false;
        const auto start = BenchSupport::Clock::now();
        icon->tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), NormalQuality);
        icon->startRender();
        const bool finished = runUntil([&] { return ended; });
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!finished) {
            state.SkipWithError("the render did not finish");
            break;
        }
    }
    QObject::disconnect(connection);
    QCoreApplication::processEvents();
}

// Starts a High render and lets it get into its trace (2 ms); a render that ended by then is
// started again, up to ten times. False when none was still running.
bool startHighRender()
{
    OVCore *icon = g_setup->iconCore();
    icon->tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), HighQuality);
    for (int attempt = 0; attempt < 10; ++attempt) {
        icon->wait();
        icon->startRender();
        QThread::msleep(2);
        if (icon->isRunning())
            return true;
    }
    return false;
}

void cancelAndWait(benchmark::State &state)
{
    if (!g_setup->ready()) {
        state.SkipWithError("the starter box is not in the icon scene");
        return;
    }
    for (auto _ : state) {
        if (!startHighRender()) {
            state.SkipWithError("no High render was still running after 2 ms");
            return;
        }
        const auto start = BenchSupport::Clock::now();
        g_setup->editor->makeSureIconRenderingIsFinished();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void bareStop(benchmark::State &state)
{
    if (!g_setup->ready()) {
        state.SkipWithError("the starter box is not in the icon scene");
        return;
    }
    OVCore *icon = g_setup->iconCore();
    for (auto _ : state) {
        if (!startHighRender()) {
            state.SkipWithError("no High render was still running after 2 ms");
            return;
        }
        const auto start = BenchSupport::Clock::now();
        icon->abortRenderAndWait();
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // The queued finish (dropped by the editor: return code -1) is delivered untimed.
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QCoreApplication::setOrganizationName(QStringLiteral("OvaldraBench"));
    QCoreApplication::setApplicationName(QStringLiteral("IconEditor"));
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    g_setup = std::make_unique<Setup>();
    if (!g_setup->ready()) {
        std::fprintf(stderr, "box template %s, instance %s, editor enabled %s, parsed \"%s\"\n",
            g_setup->box ? "found" : "missing",
            g_setup->box && g_setup->box->objectInstance() ? "present" : "missing",
            g_setup->editor->isEnabled() ? "yes" : "no",
            qPrintable(g_setup->editor->iconScene()->lastParsedText()));
    }
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"Preview", preview, 10},
        {"DirectRender", directRender, 10},
        {"CancelAndWait", cancelAndWait, 10},
        {"BareStop", bareStop, 10},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("icon preview through the editor / the same render started directly",
        "Preview", "DirectRender", "goal <= 1.1");
    reporter.printRatio("cancel-and-wait of a High render / the tracer's bare stop",
        "CancelAndWait", "BareStop", "goal <= 2", BenchSupport::RatioSpacing::None);
    g_setup.reset();
    benchmark::Shutdown();
    return reporter.finish();
}
