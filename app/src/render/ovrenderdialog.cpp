// The render window's construction, its render history (entries, selection, saving, removing),
// the channel buttons, the fields that follow the main scene and the closing of the window.
// The queue of background renders is in ovrenderdialog_queue.cpp.

#include "ovrenderdialog.h"

#include "ltui_userprompts.h"
#include "ovcore.h"
#include "ovrendersequence.h"
#include "ovrendertext.h"
#include "ovrenderview.h"
#include "ui_ovrenderdialog.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params_choice.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPair>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The size of a history entry's thumbnail.
const QSize ThumbnailSize = OVRenderSequence::HistoryThumbnailSize;

// A tool button of a title bar: a skin pixmap as 24 x 24 icon (none when the skin lacks the
// key) and a tool tip.
QToolButton *makeToolButton(const QString &skinKey, const QString &toolTip)
{
    auto *button = new QToolButton();
    const QPixmap pixmap = LTStyleValue<QPixmap>(skinKey);
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    return button;
}

// A spin box of the title bar: the range, no up/down buttons.
QSpinBox *makeSpinBox(int minimum, int maximum)
{
    auto *box = new QSpinBox();
    box->setRange(minimum, maximum);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// The main tracer's "rendQuality" list, or null.
const VAZevir::ListParameter *qualityList(OVCore *core)
{
    if (!core || !core->tracer() || !core->tracer()->paramContainer())
        return nullptr;
    const VAZevir::Parameter *parameter = core->tracer()->paramContainer()->getParamByName(
        QStringLiteral("rendQuality"), VAZevir::ParamListBox);
    if (!parameter)
        return nullptr;
    return *parameter;
}

// The parameter container of the main scene graph (frames of the timeline), or null.
const VAZevir::IParameterContainer *sceneContainer(OVCore *core)
{
    if (!core || !core->tracer() || !core->tracer()->graph())
        return nullptr;
    return core->tracer()->graph()->paramContainer();
}

} // namespace

OVRenderDialog::OVRenderDialog(QWidget *parent, OVCore *core, int quality)
    : QDialog(parent)
    , ui(new Ui_OVRenderDialog)
    , core(core)
{
    // 1. Window flags and the form; the form's slots connect by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);

    // 2. The view follows the main core; its last image is cleared to black, unless a render is
    // drawing into it: its finished tiles would stay black.
    ui->renderView->setCore(core);
    if (core && core->image()) {
        if (!core->isRunning())
            core->image()->fill(Qt::black);
        updateImage(core->image());
    }

    // 3. The render title bar. The tool tips are not translated.
    LTTitleBar *renderBar = ui->renderTitleBar;
    renderBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding));
    renderButton = makeToolButton(QStringLiteral("render"), QStringLiteral("Render Image"));
    renderBar->addToolButton(renderButton);
    renderSequenceButton
        = makeToolButton(QStringLiteral("saveSequence"), QStringLiteral("Render Sequence"));
    renderBar->addToolButton(renderSequenceButton);
    renderBar->addSeparator();

    qualityLabel = new QLabel(tr("Quality:"));
    renderBar->addWidget(qualityLabel);
    qualityComboBox = new QComboBox();
    qualityComboBox->addItems(
        {tr("Preview"), tr("Fast"), tr("Normal"), tr("High"), tr("Highest"), tr("Ultra")});
    qualityComboBox->setMinimumWidth(100);
    renderBar->addWidget(qualityComboBox);
    renderBar->addSeparator();

    renderBar->addWidget(new QLabel(tr("Width:")));
    widthSpinBox = makeSpinBox(10, 10000);
    renderBar->addWidget(widthSpinBox);
    renderBar->addWidget(new QLabel(tr("Height:")));
    heightSpinBox = makeSpinBox(10, 10000);
    renderBar->addWidget(heightSpinBox);
    updateCamera();
    renderBar->addSeparator();

    const VAZevir::IParameterContainer *scene = sceneContainer(core);
    const int lastFrame = scene ? qMax(0, scene->numFrames() - 1) : 0;
    renderBar->addWidget(new QLabel(tr("Range:")));
    rangeFromSpinBox = makeSpinBox(0, lastFrame);
    renderBar->addWidget(rangeFromSpinBox);
    renderBar->addWidget(new QLabel(tr("to")));
    rangeToSpinBox = makeSpinBox(0, lastFrame);
    renderBar->addWidget(rangeToSpinBox);
    renderBar->addWidget(new QLabel(tr("Step:")));
    stepSpinBox = makeSpinBox(1, 10000);
    renderBar->addWidget(stepSpinBox);
    if (core) {
        rangeFromSpinBox->setValue(core->renderFrameRangeStart());
        rangeToSpinBox->setValue(core->renderFrameRangeEnd());
        stepSpinBox->setValue(core->renderFrameStep());
    }
    renderBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding));

    rgbChannelButton = makeToolButton(QStringLiteral("rgbChannel"), QStringLiteral("RGB Channel"));
    alphaChannelButton
        = makeToolButton(QStringLiteral("alphaChannel"), QStringLiteral("Alpha Channel"));
    for (QToolButton *button : {rgbChannelButton, alphaChannelButton}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
    }
    rgbChannelButton->setChecked(true);
    renderBar->addToolButton(rgbChannelButton);
    renderBar->addToolButton(alphaChannelButton);
    renderBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));

    // 4. Stills render the timeline's frame.
    currentFrame = scene ? scene->currentFrame() : 0;

    // 5. The history title bar.
    LTTitleBar *historyBar = ui->historyTitleBar;
    historyBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding));
    saveImageButton = makeToolButton(QStringLiteral("saveImage"), tr("Save Image"));
    saveImageButton->setEnabled(false);
    historyBar->addToolButton(saveImageButton);
    removeImageButton = makeToolButton(QStringLiteral("renderDelete"), tr("Remove Image"));
    removeImageButton->setEnabled(false);
    historyBar->addToolButton(removeImageButton);
    historyBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding));

    // 6. Splitters and thumbnails.
    ui->splitter->setSizes({1000, 400});
    ui->historySplitter->setSizes({1000, 300});
    ui->treeWidget->setIconSize(ThumbnailSize);

    // 7. The render history, in its order, and 8. the jobs still queued.
    listHistoryAndQueue();

    // 9. Quality: the tracer's, or the one asked for.
    if (quality < 0) {
        const VAZevir::ListParameter *list = qualityList(core);
        if (list && list->value())
            qualityComboBox->setCurrentIndex(list->value()->id);
    } else {
        qualityComboBox->setCurrentIndex(quality);
    }

    // 10. Progress bars.
    ui->frameProgressBar->setValue(0);
    ui->frameProgressBar->setFormat(tr("%p% of Frame"));
    ui->sequenceProgressBar->setValue(0);
    ui->sequenceProgressBar->setMaximum(100);
    ui->sequenceProgressBar->setFormat(tr("%p% of Sequence"));

    // 11. The queue's context menu; the close button never takes Return.
    ui->bgRendererTreeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->closeButton->setDefault(false);
    ui->closeButton->setAutoDefault(false);

    connect(renderButton, &QToolButton::clicked, this, &OVRenderDialog::renderButton_clicked);
    connect(renderSequenceButton, &QToolButton::clicked, this,
        &OVRenderDialog::renderSequenceButton_clicked);
    connect(saveImageButton, &QToolButton::clicked, this, &OVRenderDialog::saveImageButton_clicked);
    connect(
        removeImageButton, &QToolButton::clicked, this, &OVRenderDialog::removeImageButton_clicked);
    connect(
        rgbChannelButton, &QToolButton::clicked, this, &OVRenderDialog::rgbChannelButton_clicked);
    connect(alphaChannelButton, &QToolButton::clicked, this,
        &OVRenderDialog::alphaChannelButton_clicked);
    connect(rangeFromSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &OVRenderDialog::renderRangeFromChanged);
    connect(rangeToSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &OVRenderDialog::renderFrameRangeChanged);
    connect(stepSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &OVRenderDialog::renderFrameStepChanged);

    // 12. No job shown yet.
    adjustUI(core, false);

    // 13. A quality given: one still, once the window's event loop runs.
    if (quality >= 0)
        QTimer::singleShot(0, this, &OVRenderDialog::renderButton_clicked);
}

OVRenderDialog::~OVRenderDialog()
{
    delete ui;
}

void OVRenderDialog::updateImage(QImage *image)
{
    ui->renderView->updateImage(image);
}

void OVRenderDialog::updateCamera()
{
    if (!core)
        return;
    LTOVNodes::OVNode *camera
        = core->tracer() ? LTOVNodes::GraphUtils::findCamera(core->tracer()->graph()) : nullptr;
    if (camera) {
        const VAZevir::IParameterContainer *settings = camera->paramContainer();
        widthSpinBox->setValue(settings->getIntParam(QStringLiteral("pixWidth")));
        heightSpinBox->setValue(settings->getIntParam(QStringLiteral("pixHeight")));
    } else if (core->image()) {
        // A scene without camera: the size the core renders at, which its jobs keep too.
        widthSpinBox->setValue(core->image()->width());
        heightSpinBox->setValue(core->image()->height());
    }
}

void OVRenderDialog::setCurrentFrame(int frame)
{
    currentFrame = frame;
}

void OVRenderDialog::updateRangeStep(int start, int end, int step)
{
    const QList<QPair<QSpinBox *, int>> fields
        = {{rangeFromSpinBox, start}, {rangeToSpinBox, end}, {stepSpinBox, step}};
    for (const auto &field : fields) {
        const bool blocked = field.first->blockSignals(true);
        field.first->setValue(field.second);
        field.first->blockSignals(blocked);
    }
}

void OVRenderDialog::setStatusLabel(QString text)
{
    ui->statusLabel->setText(text);
}

void OVRenderDialog::clearStatusLabel()
{
    ui->statusLabel->clear();
}

QTreeWidgetItem *OVRenderDialog::createItemFromImage(QImage &image, bool historyImage, int frame)
{
    auto *item = new QTreeWidgetItem(0);
    QString width = QString::number(image.width());
    QString height = QString::number(image.height());
    const QString quality = image.text(QStringLiteral("Quality"));
    const QString time = image.text(QStringLiteral("Time"));
    // A sequence frame listed again from the render history carries its "Frame" text; the
    // history may keep it in the size of its thumbnail, with the frame's size in "Size".
    const bool listedFrame
        = historyImage && image.text(QStringLiteral("Frame")).startsWith(QLatin1String("Frame"));
    const QStringList frameSize = image.text(QStringLiteral("Size")).split(QLatin1Char('x'));
    if (listedFrame && frameSize.size() == 2) {
        width = frameSize.at(0);
        height = frameSize.at(1);
    }

    QString text;
    if (!historyImage) {
        text = tr("%1x%2\n%3 Quality\nFrame %4\n%5")
                   .arg(width, height, quality, QString::number(frame), time);
        image.setText(QStringLiteral("Frame"), QStringLiteral("Frame %1").arg(frame));
    } else if (listedFrame) {
        text = tr("%1x%2\n%3 Quality\n%4\n%5")
                   .arg(width, height, quality, image.text(QStringLiteral("Frame")), time);
    } else {
        text = tr("%1x%2\n%3 Quality\n%4").arg(width, height, quality, time);
    }
    item->setText(0, text);
    item->setIcon(0,
        QIcon(QPixmap::fromImage(
            image.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
    if (historyImage && !listedFrame)
        item->setData(0, Qt::UserRole, QVariant::fromValue(image));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString OVRenderDialog::msToString(int ms, int precision)
{
    return OVRenderText::msToString(ms, precision);
}

QString OVRenderDialog::msToShortString(int ms)
{
    return OVRenderText::msToShortString(ms);
}

void OVRenderDialog::renderButton_clicked()
{
    setupRendering(false, QString());
}

void OVRenderDialog::renderRangeFromChanged(int value)
{
    if (core)
        core->setRenderRangeStep(value, core->renderFrameRangeEnd(), core->renderFrameStep());
}

void OVRenderDialog::renderFrameRangeChanged(int value)
{
    if (core)
        core->setRenderRangeStep(core->renderFrameRangeStart(), value, core->renderFrameStep());
}

void OVRenderDialog::renderFrameStepChanged(int value)
{
    if (core)
        core->setRenderRangeStep(core->renderFrameRangeStart(), core->renderFrameRangeEnd(), value);
}

void OVRenderDialog::on_closeButton_clicked()
{
    close();
}

void OVRenderDialog::saveImageButton_clicked()
{
    QTreeWidgetItem *item = ui->treeWidget->currentItem();
    if (!item || !core)
        return;
    QImage image = item->data(0, Qt::UserRole).value<QImage>();
    if (image.isNull())
        return;
    core->saveImage(image);
}

void OVRenderDialog::listHistoryAndQueue()
{
    ui->treeWidget->clear();
    contextMenuItem = nullptr;
    ui->bgRendererTreeWidget->clear();
    if (!core)
        return;
    QList<QImage> &history = core->renderHistory();
    for (int i = 0; i < history.size(); ++i)
        ui->treeWidget->addTopLevelItem(createItemFromImage(history[i], true, -1));
    const QList<OVCore *> jobs = core->backgroundInstances();
    for (OVCore *job : jobs) {
        if (QTreeWidgetItem *item = createItemForInstance(job))
            ui->bgRendererTreeWidget->addTopLevelItem(item);
    }
}

void OVRenderDialog::removeImageButton_clicked()
{
    QTreeWidgetItem *item = ui->treeWidget->currentItem();
    if (!item)
        return;
    const int index = ui->treeWidget->indexOfTopLevelItem(item);
    if (core && index >= 0 && index < core->renderHistory().size())
        core->renderHistory().removeAt(index);
    delete item;
}

void OVRenderDialog::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!item) {
        saveImageButton->setEnabled(false);
        removeImageButton->setEnabled(false);
        return;
    }
    removeImageButton->setEnabled(true);
    QImage image = item->data(0, Qt::UserRole).value<QImage>();
    if (image.isNull()) {
        // A sequence frame: its image went into its file; the view keeps what it shows.
        saveImageButton->setEnabled(false);
    } else {
        saveImageButton->setEnabled(true);
        updateImage(&image);
    }
    ui->bgRendererTreeWidget->setCurrentItem(nullptr);
}

void OVRenderDialog::alphaChannelButton_clicked()
{
    ui->renderView->setViewMode(OVRenderView::AlphaChannel);
    if (ui->treeWidget->topLevelItemCount() > 0 && ui->treeWidget->currentItem())
        on_treeWidget_currentItemChanged(ui->treeWidget->currentItem(), nullptr);
}

void OVRenderDialog::rgbChannelButton_clicked()
{
    ui->renderView->setViewMode(OVRenderView::ImageRgb);
    if (ui->treeWidget->topLevelItemCount() > 0 && ui->treeWidget->currentItem())
        on_treeWidget_currentItemChanged(ui->treeWidget->currentItem(), nullptr);
}

void OVRenderDialog::closeEvent(QCloseEvent *event)
{
    if (m_waitingForJobs) {
        // The close under way ends the window once its jobs have ended.
        event->ignore();
        return;
    }
    if (!core || core->backgroundInstances().isEmpty()) {
        event->accept();
        scheduleDeletion();
        return;
    }
    const QMessageBox::StandardButton answer = OVUserPrompts::message(this, QMessageBox::Warning,
        tr("Ovaldra"), tr("Rendering will continue when you close the window.\n\nContinue ?"),
        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Abort);
    if (answer == QMessageBox::Abort) {
        abortAllJobs();
    } else if (answer != QMessageBox::Ok) {
        // Cancel (or the box closed): the window stays and the jobs go on.
        event->ignore();
        return;
    }
    event->accept();
    scheduleDeletion();
}

void OVRenderDialog::reject()
{
    // Escape: no question, and the window is not hidden first; the jobs go on. While Abort
    // waits for its jobs the close under way ends the window.
    if (!m_waitingForJobs)
        scheduleDeletion();
}

void OVRenderDialog::scheduleDeletion()
{
    if (core)
        QTimer::singleShot(0, core, &OVCore::deleteRenderWindow);
}
