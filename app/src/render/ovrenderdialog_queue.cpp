// The render window's side of the queue of background renders: queuing stills and sequences as
// jobs (UI-less cores rendering a copy of the scene), the queue list, the job's progress and end,
// and the frame files of sequences (written through OVRenderSequence, which the main core also
// uses when no window is open).

#include "ovrenderdialog.h"

#include "ltui_userprompts.h"
#include "ovcore.h"
#include "ovprojectfile.h"
#include "ovrenderjob.h"
#include "ovrendersequence.h"
#include "ovrenderview.h"
#include "ovwindowwork.h"
#include "ui_ovrenderdialog.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_memorypolicy.h"
#include "ltu_params_choice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <climits>
#include <cmath>
#include <memory>

namespace {

const char *const lastSequenceFileNameKey = "LastSequenceFileName";
// The delay between queuing a job and starting the first job of the queue.
constexpr int StartDelayMs = 100;
// How long "Added graph to the rendering queue" stays in the status line.
constexpr int StatusClearMs = 2000;
// How often the Abort wait looks at the queue again when no event wakes it first.
constexpr int AbortPollMs = 50;

// The image text "Quality" of each id of the tracer's "rendQuality" list (not translated).
const char *const QualityNames[] = {"Preview", "Fast", "Normal", "High", "Highest", "Ultra"};

VAZevir::ListParameter *qualityList(OVCore *job)
{
    if (!job || !job->tracer() || !job->tracer()->paramContainer())
        return nullptr;
    VAZevir::Parameter *parameter = job->tracer()->paramContainer()->getParamByName(
        QStringLiteral("rendQuality"), VAZevir::ParamListBox);
    if (!parameter)
        return nullptr;
    return *parameter;
}

LTOVNodes::OVNode *jobCamera(OVCore *job)
{
    if (!job || !job->tracer())
        return nullptr;
    return LTOVNodes::GraphUtils::findCamera(job->tracer()->graph());
}

// The queue entry of job: the top-level item of list whose role-256 pointer is job; null when
// there is none.
QTreeWidgetItem *entryOf(QTreeWidget *list, const OVCore *job)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).value<void *>() == job)
            return item;
    }
    return nullptr;
}

OVCore *jobOf(const QTreeWidgetItem *item)
{
    return item ? static_cast<OVCore *>(item->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

QTreeWidgetItem *OVRenderDialog::createItemForInstance(OVCore *job)
{
    auto *item = new QTreeWidgetItem(0);
    QImage *image = job->image();
    if (const VAZevir::ListParameter *list = qualityList(job)) {
        const VAZevir::ListItem *current = list->value();
        const int id = current ? current->id : -1;
        if (image && id >= 0 && id < int(sizeof(QualityNames) / sizeof(QualityNames[0])))
            image->setText(QStringLiteral("Quality"), QLatin1String(QualityNames[id]));
    }
    const QString state = job->isRunning() ? tr("Running") : tr("Waiting");
    item->setText(0,
        tr("%1x%2, %3 Quality, %4")
            .arg(image ? image->width() : 0)
            .arg(image ? image->height() : 0)
            .arg(image ? image->text(QStringLiteral("Quality")) : QString(), state));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(job)));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

void OVRenderDialog::applyUISettingsToCore(OVCore *job)
{
    if (VAZevir::ListParameter *list = qualityList(job)) {
        const VAZevir::ListItem *current = list->value();
        const int index = qualityComboBox->currentIndex();
        if (!current || current->id != index)
            list->setValue(index, false);
    }
    // Only the job's copy of the camera is sized; without a camera the job keeps the size of
    // its image.
    LTOVNodes::OVNode *camera = jobCamera(job);
    if (!camera || !camera->paramContainer())
        return;
    VAZevir::IParameterContainer *settings = camera->paramContainer();
    if (settings->getIntParam(QStringLiteral("pixWidth")) != widthSpinBox->value())
        settings->setIntParam(QStringLiteral("pixWidth"), widthSpinBox->value(), 0);
    if (settings->getIntParam(QStringLiteral("pixHeight")) != heightSpinBox->value())
        settings->setIntParam(QStringLiteral("pixHeight"), heightSpinBox->value(), 0);
}

void OVRenderDialog::adjustUI(OVCore *job, bool jobShown)
{
    if (jobShown && job) {
        ui->frameRangeLabel->setText(tr("Frame Range: %1 to %2. Frame Step: %3")
                                         .arg(job->backgroundInstanceStartFrame())
                                         .arg(job->backgroundInstanceEndFrame())
                                         .arg(job->backgroundInstanceStepFrame()));
        ui->currentFrameLabel->setText(
            tr("Rendering Frame: %1").arg(job->backgroundInstanceCurrentFrame()));
    } else if (!jobShown) {
        ui->frameRangeLabel->setText(tr("Frame Range: - to -. Frame Step: -"));
        ui->currentFrameLabel->setText(tr("Rendering Frame: -"));
        clearRenderStatus();
    }
    rgbChannelButton->setEnabled(!jobShown);
    alphaChannelButton->setEnabled(!jobShown);
    ui->frameProgressBar->setEnabled(jobShown);
    ui->sequenceProgressBar->setEnabled(jobShown);
}

void OVRenderDialog::clearRenderStatus()
{
    ui->lastFrameRenderedLabel->setText(tr("Last Frame Rendered: -"));
    ui->lastFrameRenderTimeLabel->setText(tr("Last Render Time: -"));
    ui->elapsedTimeLabel->setText(tr("Elapsed Time: -"));
    ui->sequenceTimeRemainingLabel->setText(tr("Sequence Time Remaining: -"));
    ui->frameProgressBar->setValue(0);
    ui->sequenceProgressBar->setValue(0);
}

void OVRenderDialog::backgroundInstanceStarted(OVCore *job)
{
    if (!job)
        return;
    // A job's first frame starts a new render: what the last one took makes way for it. Between
    // the frames of a sequence the fields keep the last frame's figures.
    if (job->backgroundInstanceCurrentFrame() == job->backgroundInstanceStartFrame()
        && entryOf(ui->bgRendererTreeWidget, job))
        clearRenderStatus();

    QTreeWidgetItem *item = entryOf(ui->bgRendererTreeWidget, job);
    if (!item)
        return;
    // The frame is traced at the camera's size (the job resizes its image to it as the frame
    // begins); without a camera the image keeps its size.
    QImage *image = job->image();
    QSize size = image ? image->size() : QSize();
    if (LTOVNodes::OVNode *camera = jobCamera(job)) {
        const VAZevir::IParameterContainer *settings = camera->paramContainer();
        const int width = settings->getIntParam(QStringLiteral("pixWidth"));
        const int height = settings->getIntParam(QStringLiteral("pixHeight"));
        if (width > 0 && height > 0)
            size = QSize(width, height);
    }
    item->setText(0,
        tr("%1x%2, %3 Quality, %4")
            .arg(size.width())
            .arg(size.height())
            .arg(image ? image->text(QStringLiteral("Quality")) : QString(), tr("Running")));
}

void OVRenderDialog::setBackgroundInstanceProgress(OVCore *job, int percent, int elapsedMs)
{
    if (!job || !entryOf(ui->bgRendererTreeWidget, job))
        return;

    // A range whose last frame lies before its first renders its first frame only, and so does
    // a job without a usable step: both count as one frame, so that the share of the sequence
    // never divides by zero and never passes 100.
    const int start = job->backgroundInstanceStartFrame();
    const int step = job->backgroundInstanceStepFrame();
    int frames = 1;
    int done = 0;
    if (step >= 1) {
        frames = qMax(1, (job->backgroundInstanceEndFrame() - start) / step + 1);
        done = qBound(0, (job->backgroundInstanceCurrentFrame() - start) / step, frames - 1);
    }
    const float sequencePercent
        = qMin(100.0f, float(100 * done + qBound(0, percent, 100)) / float(frames));

    if (ui->treeWidget->currentItem())
        return;

    const int elapsed = elapsedMs + job->backgroundInstanceSequenceTime();
    ui->elapsedTimeLabel->setText(tr("Elapsed Time: %1").arg(msToString(elapsed, 1)));
    const float remaining = 100.0f * float(elapsed) / sequencePercent - float(elapsed);
    if (std::isfinite(remaining) && remaining > 0.0f && remaining < float(INT_MAX)) {
        const int remainingMs = int(remaining);
        const QString text = tr("Sequence Time Remaining: %1")
                                 .arg(msToString(remainingMs, remainingMs > 10000 ? 0 : 1));
        if (ui->sequenceTimeRemainingLabel->text() != text)
            ui->sequenceTimeRemainingLabel->setText(text);
    }
    updateImage(job->image());
    ui->frameProgressBar->setValue(percent);
    ui->sequenceProgressBar->setValue(int(sequencePercent + 0.5f));
}

void OVRenderDialog::backgroundInstanceFinished(OVCore *job, bool jobEnds, int ms)
{
    QTreeWidgetItem *entry = job ? entryOf(ui->bgRendererTreeWidget, job) : nullptr;
    if (!entry)
        return;

    if (job->callback()->rc() != -1) {
        const bool sequence = job->backgroundInstanceIsSequence();
        if (sequence) {
            ui->lastFrameRenderedLabel->setText(tr("Last Frame Rendered: %1")
                                                    .arg(job->backgroundInstanceCurrentFrame()
                                                        - job->backgroundInstanceStepFrame()));
            ui->lastFrameRenderTimeLabel->setText(
                tr("Last Render Time: %1").arg(msToString(ms, 0)));
        }
        // The image text "Time" and, for a sequence, the frame file and the next file number.
        const QString failure = OVRenderSequence::finishFrame(job, ms);
        if (!failure.isEmpty())
            setStatusLabel(failure);
        if (sequence) {
            ui->currentFrameLabel->setText(
                tr("Rendering Frame: %1").arg(job->backgroundInstanceCurrentFrame()));
        }
        if (QImage *image = job->image()) {
            QTreeWidgetItem *item = createItemFromImage(
                *image, !sequence, job->backgroundInstanceContinuousFrame() - 1);
            ui->treeWidget->addTopLevelItem(item);
            if (jobEnds)
                ui->treeWidget->setCurrentItem(item);
        }
    }

    if (jobEnds) {
        if (contextMenuItem == entry)
            contextMenuItem = nullptr;
        delete entry;
        adjustUI(job, false);
        // A finished still goes on showing what it took, in full, until the next render starts;
        // a cancelled one leaves the fields empty.
        if (job->callback()->rc() != -1 && !job->backgroundInstanceIsSequence())
            showFinishedStill(ms);
    }
}

void OVRenderDialog::showFinishedStill(int ms)
{
    ui->lastFrameRenderTimeLabel->setText(tr("Last Render Time: %1").arg(msToString(ms, 0)));
    ui->elapsedTimeLabel->setText(tr("Elapsed Time: %1").arg(msToString(ms, 1)));
    ui->frameProgressBar->setValue(100);
    ui->sequenceProgressBar->setValue(100);
}

void OVRenderDialog::setupRendering(bool sequence, QString sequenceDirectory)
{
    // Without a main core there is no scene to copy and no queue to put a job in.
    if (!core)
        return;
    // The copy makes and frees small blocks by the million (the document stored, the document
    // read back, the job's nodes) among large ones: with glibc's fast lists each large block
    // merged those freed since the last one (malloc_consolidate), a third of the copy's time,
    // which the window waits for. The fast lists come back on every way out of this function.
    const VAZevir::ScopedBulkRelease bulk;
    QTemporaryFile file;
    if (!file.open()) {
        setStatusLabel(tr("Could not store the scene for rendering."));
        return;
    }
    setStatusLabel(tr("Saving graph..."));
    QCoreApplication::processEvents();

    // The scene is stored into a document here, where it lives, and the document read back is
    // parsed and loaded into the job here; the stored document's text, its release and the
    // file's write, and the release of the document read back, touch nothing of the window or
    // the scene and run on a worker meanwhile, while the window's events run, the user's input
    // too, as between the copy's steps (a 10,000-word scene's copy held the window's thread 6 s
    // in one stretch, now about 3 at most). What the events do meanwhile cannot reach the copy:
    // the scene is in the document already, and the job is the copy's own until it is queued.
    // The text's block is this thread's; the parse stays on this thread, where it takes up the
    // memory the stored document left (parsed on a worker, into that thread's fresh arena, it took
    // 2 s longer). Should the window go meanwhile (closed by the user, say), the copy ends without
    // the job.
    const QPointer<OVRenderDialog> alive(this);
    std::unique_ptr<QDomDocument> stored = OVRenderJob::storeDocument(core);
    QByteArray scene = blockOfThisThread();
    bool written = false;
    runAwayFromTheWindow([&stored, &scene, &file, &written]() {
        // A scene cut short (a full disk) would not read back whole: the job is not made.
        if (stored)
            OVProjectFile::documentText(*stored, &scene);
        stored.reset();
        written = !scene.isEmpty() && file.write(scene) == scene.size() && file.flush();
        scene = QByteArray();
    });
    if (!alive)
        return;
    if (!written) {
        setStatusLabel(tr("Could not store the scene for rendering."));
        return;
    }

    setStatusLabel(tr("Adding graph into render queue..."));
    QCoreApplication::processEvents();
    if (!alive)
        return;

    std::unique_ptr<OVCore> copy(new OVCore(nullptr));
    copy->setExternalTemplaceContainer(core->templateContainer());
    // The project's name, which the frame stamp writes.
    copy->setName(core->fileName());
    QDomDocument document;
    bool loaded = file.seek(0) && OVRenderJob::readScene(file.readAll(), &document);
    // A turn of the events between the parse and the load, each about 2.5 s on a 10,000-word
    // scene.
    QCoreApplication::processEvents();
    loaded = loaded && alive && OVRenderJob::loadScene(copy.get(), document);
    runAwayFromTheWindow([&document]() { document = QDomDocument(); });
    if (!alive)
        return;
    if (!loaded) {
        // A job without the scene would render the wrong picture: it is not queued.
        setStatusLabel(tr("Could not read the stored scene back; nothing was queued."));
        return;
    }
    // What the copy left freed (the two documents, twice the scene's size) goes back once this
    // event is over.
    releaseFreedMemoryLater(core);

    OVCore *job = copy.release();
    core->backgroundInstances().append(job);
    applyUISettingsToCore(job);

    QTreeWidgetItem *item = createItemForInstance(job);
    ui->bgRendererTreeWidget->addTopLevelItem(item);
    ui->bgRendererTreeWidget->setCurrentItem(item);
    ui->treeWidget->setCurrentItem(nullptr);

    job->setRenderDialog(this);

    const int first = sequence ? rangeFromSpinBox->value() : currentFrame;
    job->setBackgroundInstanceStartFrame(first);
    job->setBackgroundInstanceCurrentFrame(first);
    job->setBackgroundInstanceEndFrame(sequence ? rangeToSpinBox->value() : currentFrame);
    job->setBackgroundInstanceStepFrame(stepSpinBox->value());
    job->setBackgroundInstanceContinuousFrame(rangeFromSpinBox->value());
    job->setBackgroundInstanceIsSequence(sequence);
    job->setBackgroundInstanceSequenceFileName(sequenceDirectory);
    job->setBackgroundInstanceSequenceTime(0);
    // How the frames are written travels with the job, so that they are written as chosen now
    // even when the window is closed or another sequence is queued meanwhile.
    if (sequence) {
        job->setBackgroundInstanceSequenceLayer(sequenceLayer);
        const OVRenderSequence::ImageFormat format = OVRenderSequence::imageFormatFromSettings();
        job->setBackgroundInstanceImageFormat(format.format, format.quality);
    }

    connect(job, &OVCore::backgroundInstanceFinished, core, &OVCore::finishedBackgroundInstance);
    connect(job, &OVCore::backgroundInstanceProgress, core, &OVCore::progressBackgroundInstance);

    adjustUI(job, true);
    // The start is the core's to make: a window closed within the delay must not leave the
    // queue waiting for a start that never comes.
    OVCore *mainCore = core;
    QTimer::singleShot(
        StartDelayMs, core, [mainCore] { mainCore->startFirstBackgroundInstance(); });
    const QString added = tr("Added graph to the rendering queue");
    setStatusLabel(added);
    // Only this notice goes: a failure reported meanwhile (a frame that could not be written)
    // stays.
    QTimer::singleShot(StatusClearMs, this, [this, added] {
        if (ui->statusLabel->text() == added)
            clearStatusLabel();
    });
}

void OVRenderDialog::runBackgroundInstance()
{
    core->startFirstBackgroundInstance();
}

void OVRenderDialog::renderSequenceButton_clicked()
{
    QSettings settings;
    const QString key = QLatin1String(lastSequenceFileNameKey);
    const QString baseName
        = settings.contains(key) ? settings.value(key).toString() : QStringLiteral("sequence_");
    const QString image = tr("Image");
    QString layer = sequenceLayer.isEmpty() ? image : sequenceLayer;
    const QString filters
        = QStringList {image, tr("Image + Alpha"), tr("Alpha")}.join(QStringLiteral(";;"));
    const QString name = OVUserPrompts::saveFileName(
        this, tr("Enter Sequence Base Name"), baseName, filters, &layer);
    if (name.isEmpty())
        return;
    sequenceLayer = layer.isEmpty() ? image : layer;
    settings.setValue(key, name);
    setupRendering(true, name);
}

void OVRenderDialog::on_bgRendererTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    OVCore *job = jobOf(item);
    if (!job)
        return;
    updateImage(job->image());
    ui->treeWidget->setCurrentItem(nullptr);
}

void OVRenderDialog::on_bgRendererTreeWidget_customContextMenuRequested(const QPoint &pos)
{
    contextMenuItem = ui->bgRendererTreeWidget->itemAt(pos);
    if (!contextMenuItem)
        return;
    QMenu menu(tr("Context menu"), this);
    menu.addAction(ui->actionRemoveFromQueue);
    // Through the prompts seam: an installed responder (the tests' scripted user) answers the
    // menu in place of QMenu::exec, which nobody could answer in a test.
    OVUserPrompts::execMenu(&menu, ui->bgRendererTreeWidget->viewport()->mapToGlobal(pos));
}

void OVRenderDialog::on_actionRemoveFromQueue_triggered()
{
    QTreeWidgetItem *entry = contextMenuItem;
    contextMenuItem = nullptr;
    OVCore *job = jobOf(entry);
    if (!job || !core->backgroundInstances().contains(job))
        return;
    if (job->isRunning()) {
        // The frame ends early and the job ends through the core's finish path, which removes
        // the entry; no history entry and no file are made.
        job->tracer()->abortTrace();
        job->callback()->setRC(-1);
        return;
    }
    core->backgroundInstances().removeAll(job);
    // A first job whose frame has just ended may still be winding its thread down.
    job->wait();
    delete job;
    delete entry;
    // When the removed job was the one whose end would have started the next, start it now.
    runBackgroundInstance();
}

void OVRenderDialog::abortAllJobs()
{
    QList<OVCore *> &jobs = core->backgroundInstances();
    for (int i = jobs.size() - 1; i >= 0; --i) {
        OVCore *job = jobs.at(i);
        if (job->isRunning()) {
            // The frame ends early; the job ends through the core's normal finish path.
            job->tracer()->abortTrace();
            job->callback()->setRC(-1);
            continue;
        }
        // Not started, or between frames with its report still on the way (the core ignores
        // reports of jobs no longer listed): taken out without rendering.
        jobs.removeAt(i);
        if (QTreeWidgetItem *entry = entryOf(ui->bgRendererTreeWidget, job)) {
            if (contextMenuItem == entry)
                contextMenuItem = nullptr;
            delete entry;
        }
        job->wait();
        delete job;
    }

    // The running job's end arrives as a queued report: wait for events rather than spin, and
    // look again now and then in case a report came without waking the loop.
    QTimer poll;
    poll.start(AbortPollMs);
    m_waitingForJobs = true;
    while (!core->backgroundInstances().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_waitingForJobs = false;
}
