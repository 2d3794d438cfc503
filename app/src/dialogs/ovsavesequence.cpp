#include "ovsavesequence.h"

#include "ltui_userprompts.h"
#include "ovcore.h"
#include "ovrendersequence.h"
#include "ui_ovsavesequence.h"

#include "itracer.h"
#include "ltf_tracercallback.h"
#include "lton_nodegraph.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

const char *const locationKey = "LastSavedSequenceLocation";
const char *const fileNameKey = "LastSavedSequenceFilename";

// The frame count of the tracer's settings, at least 1.
int frameCount(OVCore *core)
{
    if (!core || !core->tracer() || !core->tracer()->paramContainer())
        return 1;
    return qMax(1, core->tracer()->paramContainer()->numFrames());
}

// The container of the scene graph that holds the current frame, or null.
VAZevir::IParameterContainer *sceneContainer(OVCore *core)
{
    if (!core || !core->tracer() || !core->tracer()->graph())
        return nullptr;
    return core->tracer()->graph()->paramContainer();
}

} // namespace

OVSaveSequence::OVSaveSequence(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVSaveSequence)
    , core(core)
{
    // 1. The form and the fields from the settings.
    ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);
    const QSettings settings;
    ui->directoryEdit->setText(
        settings
            .value(QLatin1String(locationKey),
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString());
    ui->fileNameEdit->setText(
        settings.value(QLatin1String(fileNameKey), tr("Sequence_")).toString());

    // 2. The range, frames counted from 1.
    const int frames = frameCount(core);
    ui->fromSpinBox->setRange(1, frames);
    ui->fromSpinBox->setValue(1);
    ui->toSpinBox->setRange(1, frames);
    ui->toSpinBox->setValue(frames);

    // 3. The core reports its render percentage into the frame bar.
    ui->frameProgressBar->setValue(0);
    if (core)
        core->setExternalProgressBar(ui->frameProgressBar);

    // 4. One row of thumbnails.
    ui->listWidget->setViewMode(QListView::IconMode);
    ui->listWidget->setIconSize(QSize(120, 80));
    ui->listWidget->setSpacing(5);
    ui->listWidget->setWrapping(false);

    // 5.
    adjustUI();
    if (core)
        connect(core, &QThread::finished, this, &OVSaveSequence::renderingHasFinished);
}

OVSaveSequence::~OVSaveSequence()
{
    if (core) {
        if (rendering) {
            // Closed while a frame renders (Escape): the frame is stopped rather than left to
            // render for nobody.
            rendering = false;
            disconnect(core, &QThread::finished, this, &OVSaveSequence::renderingHasFinished);
            if (core->tracer())
                core->tracer()->abortTrace();
            if (core->callback())
                core->callback()->setRC(-1);
            core->wait();
        }
        core->setExternalProgressBar(nullptr);
    }
    delete ui;
}

QString OVSaveSequence::frameFilePath(const QString &directory, const QString &fileName, int number)
{
    return QDir(directory).absoluteFilePath(fileName)
        + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')) + QStringLiteral(".jpg");
}

void OVSaveSequence::adjustUI()
{
    ui->renderButton->setText(rendering ? tr("Cancel") : tr("Render"));
    ui->renderingText->setVisible(rendering);
    ui->renderingLabel->setVisible(rendering);
    ui->directoryEdit->setEnabled(!rendering);
    ui->directoryPushButton->setEnabled(!rendering);
    ui->fromSpinBox->setEnabled(!rendering);
    ui->toSpinBox->setEnabled(!rendering);
    ui->frameProgressBar->setValue(0);
    ui->progressBar->setValue(0);
}

void OVSaveSequence::on_renderButton_clicked()
{
    const int from = ui->fromSpinBox->value();
    const int to = ui->toSpinBox->value();
    if (!rendering && from > to)
        return;
    if (!core)
        return;

    if (!rendering) {
        VAZevir::IParameterContainer *scene = sceneContainer(core);
        // Nothing to render without a scene graph, or while the core renders for somebody else.
        if (!scene || core->isRunning())
            return;
        rendering = true;
        framesToRender = to - from + 1;
        framesDone = 0;
        ui->listWidget->clear();
        scene->setCurrentFrame(from - 1);
        adjustUI();
        // After adjustUI, which puts both bars back to 0.
        ui->progressBar->setMaximum(framesToRender);
        renderNextFrame();
        return;
    }

    if (core->tracer())
        core->tracer()->abortTrace();
    if (core->callback())
        core->callback()->setRC(-1);
    rendering = false;
}

void OVSaveSequence::renderNextFrame()
{
    const VAZevir::IParameterContainer *scene = sceneContainer(core);
    ui->renderingLabel->setText(QString::number((scene ? scene->currentFrame() : 0) + 1));
    core->startRender();
}

void OVSaveSequence::renderingHasFinished()
{
    if (!rendering) {
        adjustUI();
        return;
    }
    VAZevir::IParameterContainer *scene = sceneContainer(core);
    const int frame = scene ? scene->currentFrame() : 0;
    const QImage *image = core->image();

    // The thumbnail and the frame's entry in the list.
    framesDone += 1;
    const QString path
        = frameFilePath(ui->directoryEdit->text(), ui->fileNameEdit->text(), framesDone);
    // The frame's file is replaced whole or not at all; a write cut short counts as not saved.
    OVRenderSequence::ImageFormat jpeg;
    jpeg.format = QByteArrayLiteral("jpg");
    jpeg.quality = -1;
    const bool saved = image && OVRenderSequence::writeImage(*image, path, jpeg).isEmpty();
    QString text = tr("Frame") + QLatin1Char(' ') + QString::number(frame + 1);
    auto *item = new QListWidgetItem();
    if (image && !image->isNull())
        item->setIcon(QIcon(QPixmap::fromImage(
            image->scaled(120, 80, Qt::IgnoreAspectRatio, Qt::FastTransformation))));
    if (!saved) {
        // The frame still counts; the entry says that its file is missing, and where it was
        // meant to go.
        text += QLatin1Char(' ') + tr("(not saved)");
        item->setToolTip(QDir::toNativeSeparators(path));
    }
    item->setText(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    item->setFlags(Qt::ItemIsEnabled);
    ui->listWidget->addItem(item);

    ui->progressBar->setValue(framesDone);

    if (framesDone < framesToRender && scene) {
        scene->setCurrentFrame(frame + 1);
        if (core->tracer())
            core->tracer()->update();
        renderNextFrame();
        return;
    }
    rendering = false;
    adjustUI();
}

void OVSaveSequence::on_directoryEdit_textEdited(const QString &text)
{
    QSettings().setValue(QLatin1String(locationKey), text);
}

void OVSaveSequence::on_fileNameEdit_textEdited(const QString &text)
{
    QSettings().setValue(QLatin1String(fileNameKey), text);
}

void OVSaveSequence::on_directoryPushButton_clicked()
{
    // The folder is kept as the user sees it, a link by its own path.
    const QString chosen = OVUserPrompts::existingDirectory(
        this, tr("Choose Export Directory"), ui->directoryEdit->text(), false);
    if (chosen.isEmpty())
        return;
    QSettings().setValue(QLatin1String(locationKey), chosen);
    ui->directoryEdit->setText(chosen);
}
