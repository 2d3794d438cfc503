#include "ovobjectpreviewdialog.h"

#include "ovcore.h"
#include "ovrenderview.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_ovnode.h"
#include "ltsv_sceneview.h"
#include "ltu_params_base.h"
#include "ltu_params_choice.h"
#include "tracercallback.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const char *const TextKeyPrefix = "AdjectiveSettingsFor_";
const char *const ListKeyPrefix = "AdjectiveDefaultSettingsFor_";

enum Column { VisibleColumn = 0, PhraseColumn = 1, ValueColumn = 2 };

bool isPlaceholder(const QString &phrase)
{
    return phrase.contains(QLatin1Char('{'));
}

void setVisibleMark(QTreeWidgetItem *item, bool visible)
{
    item->setIcon(VisibleColumn,
        LTStyleIcon(visible ? QStringLiteral("visible") : QStringLiteral("invisible")));
}

QSpinBox *sizeBox(QWidget *parent, int value)
{
    auto *box = new QSpinBox(parent);
    box->setRange(10, 10000);
    box->setValue(value);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

} // namespace

OVObjectPreviewDialog::OVObjectPreviewDialog(QWidget *parent, LTTemplate *t, OVCore *core)
    : QDialog(parent)
    , m_core(core)
    , m_template(t)
    , m_tracerCallback(this)
{
    m_form.setupUi(this);
    m_form.tabWidget->setCurrentIndex(0);
    m_form.statusLabel->hide();
    m_form.statusProgressBar->hide();

    m_previewCore = new OVCore(nullptr);
    if (m_core)
        m_previewCore->setExternalTemplaceContainer(m_core->templateContainer());
    m_parser = new OVNLP(m_previewCore);

    m_sceneView = new OVSceneView(m_previewCore, m_previewCore->getGlFormat(),
        m_core ? m_core->getSharedGlWidget() : nullptr);
    m_previewCore->setExternalSceneView(m_sceneView);
    m_sceneView->setObjectsAccessor(m_previewCore);
    m_sceneView->setViewType(LTSceneView::CameraView);
    auto *previewLayout = new QVBoxLayout(m_form.previewWidget);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(m_sceneView);

    QTreeWidget *tree = m_form.treeWidget;
    tree->blockSignals(true);
    m_form.splitter->setSizes({500, 1000});
    tree->setColumnWidth(VisibleColumn, 26);
    tree->setColumnWidth(PhraseColumn, 240);
    tree->setColumnWidth(ValueColumn, 80);
    tree->headerItem()->setText(VisibleColumn, QStringLiteral(" "));
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    if (m_template) {
        for (const LTAdjective *adjective : m_template->adjectives()) {
            if (adjective && adjective->name() != QLatin1String("{material}"))
                addAdjectiveItem(adjective->name());
        }
        OVNLPExtensionEngine *engine = m_core ? m_core->nlpExtensionEngine() : nullptr;
        for (const QString &uuid : m_template->interfaces()) {
            const OVNLPExtension *extension = engine ? engine->getExtensionFromUuid(uuid) : nullptr;
            if (!extension)
                continue;
            for (const QString &phrase : extension->supportedLanguage(true))
                addAdjectiveItem(phrase);
        }
        restoreDefaults();
    }

    buildRenderControls();

    m_form.renderView->setCore(m_previewCore);
    if (QImage *image = m_previewCore->image()) {
        image->fill(Qt::black);
        m_form.renderView->updateImage(image);
    }
    if (LTTracer::ITracer *tracer = m_previewCore->tracer())
        tracer->setCallback(&m_tracerCallback);
    connect(m_previewCore, &QThread::finished, this, &OVObjectPreviewDialog::renderingFinished);

    if (OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr) {
        connect(store, &OVTemplateContainer::templateAboutToBeDeleted, this,
            &OVObjectPreviewDialog::templateAboutToBeDeleted);
    }

    setWindowTitle(
        tr("Object Preview for \"%1\"").arg(m_template ? m_template->name() : QString()));

    queueRebuild();
    tree->blockSignals(false);
}

OVObjectPreviewDialog::~OVObjectPreviewDialog()
{
    m_ending = true;
    // Whatever ended the dialog, the render thread must be gone before its core.
    if (m_previewCore) {
        disconnect(m_previewCore, nullptr, this, nullptr);
        m_previewCore->abortRenderAndWait();
        if (LTTracer::ITracer *tracer = m_previewCore->tracer())
            tracer->setCallback(nullptr);
    }
    m_form.renderView->setCore(nullptr);
    if (m_sceneView) {
        m_sceneView->setDisableSceneRefresh(true);
        m_sceneView->setCore(nullptr);
    }
    if (m_previewCore)
        m_previewCore->setExternalSceneView(nullptr);
    delete m_previewCore;
    m_previewCore = nullptr;
    delete m_sceneView;
    m_sceneView = nullptr;
    delete m_parser;
    m_parser = nullptr;
}

void OVObjectPreviewDialog::buildRenderControls()
{
    LTTitleBar *bar = m_form.renderTitleBar;
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));

    m_renderButton = new QToolButton(bar);
    m_renderButton->setObjectName(QStringLiteral("renderButton"));
    m_renderButton->setIcon(LTStyleIcon(QStringLiteral("render")));
    m_renderButton->setIconSize(QSize(24, 24));
    m_renderButton->setToolTip(tr("Render Image"));
    bar->addToolButton(m_renderButton);
    connect(m_renderButton, &QToolButton::clicked, this,
        &OVObjectPreviewDialog::renderButton_clicked);
    bar->addSeparator();

    bar->addWidget(new QLabel(tr("Quality:"), bar));
    m_qualityBox = new QComboBox(bar);
    m_qualityBox->setObjectName(QStringLiteral("qualityBox"));
    m_qualityBox->setMinimumWidth(100);
    m_qualityBox->addItems({tr("Preview"), tr("Fast"), tr("Normal"), tr("High"), tr("Highest"),
        tr("Ultra")});
    m_qualityBox->setCurrentIndex(2);
    bar->addWidget(m_qualityBox);
    bar->addSeparator();

    int width = 10;
    int height = 10;
    LTTracer::ITracer *tracer = m_previewCore->tracer();
    if (LTOVNodes::OVNode *camera
        = LTOVNodes::GraphUtils::findCamera(tracer ? tracer->graph() : nullptr)) {
        width = camera->paramContainer()->getIntParam(QStringLiteral("pixWidth"), 0);
        height = camera->paramContainer()->getIntParam(QStringLiteral("pixHeight"), 0);
    }
    bar->addWidget(new QLabel(tr("Width:"), bar));
    m_widthBox = sizeBox(bar, width);
    m_widthBox->setObjectName(QStringLiteral("widthBox"));
    bar->addWidget(m_widthBox);
    bar->addWidget(new QLabel(tr("Height:"), bar));
    m_heightBox = sizeBox(bar, height);
    m_heightBox->setObjectName(QStringLiteral("heightBox"));
    bar->addWidget(m_heightBox);
    bar->addSeparator();

    bar->addWidget(new QLabel(tr("Time:"), bar));
    m_timeField = new QLineEdit(QStringLiteral("2PM"), bar);
    m_timeField->setObjectName(QStringLiteral("timeField"));
    bar->addWidget(m_timeField);
    bar->addWidget(new QLabel(tr("Date:"), bar));
    m_dateField = new QLineEdit(
        QStringLiteral("%1AD").arg(QDate::currentDate().year()), bar);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    bar->addWidget(m_dateField);
    // A changed date rebuilds at once; a changed time waits for the next rebuild.
    connect(m_dateField, &QLineEdit::editingFinished, this, [this] { queueRebuild(); });
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void OVObjectPreviewDialog::restoreDefaults()
{
    const QString key = QLatin1String(ListKeyPrefix) + m_template->uuid();
    QSettings settings;
    if (!settings.contains(key))
        return;
    const QStringList entries = settings.value(key).toStringList();
    QTreeWidget *tree = m_form.treeWidget;
    for (const QString &entry : entries) {
        QString phrase = entry;
        QString value;
        const int separator = entry.indexOf(QLatin1String("::"));
        if (separator >= 0) {
            phrase = entry.left(separator);
            value = entry.mid(separator + 2);
            const int second = value.indexOf(QLatin1String("::"));
            if (second >= 0)
                value = value.left(second);
        }
        QTreeWidgetItem *match = nullptr;
        int matches = 0;
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = tree->topLevelItem(row);
            if (item->text(PhraseColumn) == phrase) {
                match = item;
                ++matches;
            }
        }
        if (matches != 1)
            continue;
        m_visibleAdjectives.append(phrase);
        setVisibleMark(match, true);
        if (!value.isEmpty() && isPlaceholder(phrase))
            match->setText(ValueColumn, value);
    }
}

void OVObjectPreviewDialog::addAdjectiveItem(const QString &phrase)
{
    auto *item = new QTreeWidgetItem();
    item->setText(PhraseColumn, phrase);
    setVisibleMark(item, false);
    if (isPlaceholder(phrase)) {
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    } else {
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setText(ValueColumn, QStringLiteral("-"));
        item->setTextAlignment(ValueColumn, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    item->setToolTip(PhraseColumn, phrase);
    m_form.treeWidget->addTopLevelItem(item);
}

QString OVObjectPreviewDialog::createAdjectiveText(QStringList *entries)
{
    QString text;
    QTreeWidget *tree = m_form.treeWidget;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = tree->topLevelItem(row);
        const QString phrase = item->text(PhraseColumn);
        const QString value = item->text(ValueColumn);
        if (!m_visibleAdjectives.contains(phrase))
            continue;
        if (!isPlaceholder(phrase)) {
            text += phrase + QStringLiteral(", ");
            if (entries)
                entries->append(phrase);
            continue;
        }
        if (value.isEmpty())
            continue;
        const int open = phrase.indexOf(QLatin1Char('{'));
        const int close = phrase.indexOf(QLatin1Char('}'), open);
        const QString placeholder
            = close < 0 ? phrase.mid(open) : phrase.mid(open, close - open + 1);
        if (entries)
            entries->append(phrase + QStringLiteral("::") + value);
        QString filled = phrase;
        if (phrase.contains(QLatin1String("{text}")))
            filled.replace(placeholder, QLatin1Char('"') + value + QLatin1Char('"'));
        else
            filled.replace(placeholder, value);
        text += filled + QStringLiteral(", ");
    }
    if (text.endsWith(QLatin1String(", ")))
        text.chop(2);
    return text;
}

QString OVObjectPreviewDialog::sentence()
{
    QString text = QStringLiteral("a ") + (m_template ? m_template->uuid() : QString())
        + QStringLiteral(" with ") + createAdjectiveText(nullptr) + QStringLiteral(".");
    if (!m_timeField->text().isEmpty())
        text += QStringLiteral(" it is %1. ").arg(m_timeField->text());
    if (!m_dateField->text().isEmpty())
        text += QStringLiteral(" it is %1. ").arg(m_dateField->text());
    return text;
}

void OVObjectPreviewDialog::applyUISettingsToCore(OVCore *core)
{
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    if (!tracer)
        return;
    if (VAZevir::IParameterContainer *settings = tracer->paramContainer()) {
        const VAZevir::ListItem *quality = settings->getListParam(QStringLiteral("rendQuality"));
        if (quality && quality->id != m_qualityBox->currentIndex())
            settings->setListParam(QStringLiteral("rendQuality"), m_qualityBox->currentIndex());
    }
    LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(tracer->graph());
    if (!camera)
        return;
    VAZevir::IParameterContainer *parameters = camera->paramContainer();
    if (parameters->getIntParam(QStringLiteral("pixWidth"), 0) != m_widthBox->value())
        parameters->setIntParam(QStringLiteral("pixWidth"), m_widthBox->value());
    if (parameters->getIntParam(QStringLiteral("pixHeight"), 0) != m_heightBox->value())
        parameters->setIntParam(QStringLiteral("pixHeight"), m_heightBox->value());
}

bool OVObjectPreviewDialog::rendering() const
{
    return m_previewCore && m_previewCore->isRunning();
}

void OVObjectPreviewDialog::queueRebuild()
{
    // The timer goes with the dialog: a rebuild queued before its end never runs after it.
    QTimer::singleShot(0, this, &OVObjectPreviewDialog::updateObject);
}

void OVObjectPreviewDialog::updateObject()
{
    if (m_ending || !m_template || !m_previewCore || !m_parser || rendering())
        return;
    // Deleting an object deletes the objects nested in it, which may come later in the list.
    QList<QPointer<LTNGObject>> objects;
    for (LTNGObject *object : m_previewCore->objectList())
        objects.append(object);
    for (const QPointer<LTNGObject> &object : qAsConst(objects)) {
        if (object && object->canBeDeleted())
            m_previewCore->removeAndDeleteObject(object.data());
    }
    m_currentObject = nullptr;

    const QString text = sentence();
    OVNLPDebug::open();
    started();
    statusChanged(tr("Creating Object:"));
    const std::unique_ptr<OVNLPInstance> parse(m_parser->processText(text,
        m_core ? m_core->nlpExtensionEngine() : nullptr, false, OVNLP::TimeAndDate, nullptr, 0,
        QString()));
    completed();
    OVNLPDebug::close();

    if (parse && !parse->nouns().isEmpty()) {
        OVNLPNoun *noun = parse->nouns().first();
        m_currentObject = noun ? noun->nounObject() : nullptr;
        m_previewCore->setSelectedObject(m_currentObject);
    }

    if (m_template->type().contains(QLatin1String("Scene"), Qt::CaseInsensitive)
        && m_template->iconViewAngle() != 0.0f) {
        LTTracer::ITracer *tracer = m_previewCore->tracer();
        if (LTOVNodes::OVNode *camera
            = LTOVNodes::GraphUtils::findCamera(tracer ? tracer->graph() : nullptr)) {
            VAZevir::IParameterContainer *parameters = camera->paramContainer();
            const auto group = [parameters](const char *name, const VAZevir::Point &point) {
                const float values[3] = {point.x(), point.y(), point.z()};
                parameters->setFloatGroupParam(QLatin1String(name), values);
            };
            group("position", m_template->iconPosition());
            group("looksAt", m_template->iconLooksAt());
            group("upDirection", m_template->iconUpDirection());
            parameters->setFloatParam(QStringLiteral("viewAngle"), m_template->iconViewAngle(), 0);
            m_sceneView->pathsChanged();
        }
    }
    m_sceneView->update();
    m_sceneView->setFocus();
}

void OVObjectPreviewDialog::renderButton_clicked()
{
    if (!m_previewCore)
        return;
    applyUISettingsToCore(m_previewCore);
    LTTracer::ITracer *tracer = m_previewCore->tracer();
    if (rendering()) {
        if (tracer)
            tracer->abortTrace();
        m_tracerCallback.setRC(-1);
        return;
    }
    if (m_ending)
        return;
    m_tracerCallback.setRC(0);
    if (QImage *image = m_previewCore->image())
        image->fill(Qt::black);
    m_renderButton->setToolTip(tr("Cancel"));
    m_renderButton->setIcon(LTStyleIcon(QStringLiteral("cancelrender")));
    started();
    statusChanged(tr("Rendering:"));
    m_previewCore->startRender(QThread::IdlePriority);
}

void OVObjectPreviewDialog::renderCallback(const LTTracer::TraceStat *stat)
{
    if (!stat || m_ending)
        return;
    int percent = 0;
    {
        QMutexLocker locker(&stat->mutex);
        percent = stat->percent;
    }
    QProgressBar *bar = m_form.statusProgressBar;
    if (bar->minimum() != 0 || bar->maximum() != 100)
        bar->setRange(0, 100);
    completePercentChanged(0.0, percent / 100.0);
    m_form.renderView->updateImage(m_previewCore ? m_previewCore->image() : nullptr);
}

void OVObjectPreviewDialog::renderingFinished()
{
    m_renderButton->setIcon(LTStyleIcon(QStringLiteral("render")));
    m_renderButton->setToolTip(tr("Render Image"));
    completed();
    if (m_ending)
        close();
}

void OVObjectPreviewDialog::on_treeWidget_itemClicked(QTreeWidgetItem *item, int column)
{
    if (!item || column != VisibleColumn)
        return;
    const QString phrase = item->text(PhraseColumn);
    if (m_visibleAdjectives.contains(phrase)) {
        setVisibleMark(item, false);
        m_visibleAdjectives.removeAll(phrase);
        queueRebuild();
        return;
    }
    setVisibleMark(item, true);
    m_visibleAdjectives.append(phrase);
    // A placeholder row without a value waits for its value.
    if (!item->text(ValueColumn).isEmpty())
        queueRebuild();
}

void OVObjectPreviewDialog::on_treeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    if (item && column == ValueColumn && m_visibleAdjectives.contains(item->text(PhraseColumn)))
        queueRebuild();
}

void OVObjectPreviewDialog::on_treeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    if (item && column == ValueColumn && isPlaceholder(item->text(PhraseColumn)))
        m_form.treeWidget->editItem(item, ValueColumn);
}

void OVObjectPreviewDialog::on_storeButton_clicked()
{
    if (!m_template)
        return;
    QStringList entries;
    const QString text = createAdjectiveText(&entries);
    QSettings settings;
    settings.setValue(QLatin1String(TextKeyPrefix) + m_template->uuid(), text);
    if (!entries.isEmpty())
        settings.setValue(QLatin1String(ListKeyPrefix) + m_template->uuid(), entries);
}

void OVObjectPreviewDialog::on_closeButton_clicked()
{
    close();
}

void OVObjectPreviewDialog::templateAboutToBeDeleted(bool isObject, LTTemplate *t)
{
    if (!isObject || !t || t != m_template)
        return;
    // Nothing reads the template from here on; a running render is asked to stop, and the
    // dialog closes once it has.
    m_ending = true;
    m_template = nullptr;
    if (rendering()) {
        if (LTTracer::ITracer *tracer = m_previewCore->tracer())
            tracer->abortTrace();
        m_tracerCallback.setRC(-1);
        m_previewCore->callback()->setRC(-1);
        return;
    }
    close();
}

void OVObjectPreviewDialog::closeEvent(QCloseEvent *event)
{
    if (rendering() && m_previewCore->callback()->rc() != -1) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OVObjectPreviewDialog::reject()
{
    if (rendering())
        return;
    QDialog::reject();
}

void OVObjectPreviewDialog::setControlsEnabled(bool enabled)
{
    m_form.previewTab->setEnabled(enabled);
    m_form.treeWidget->setEnabled(enabled);
    m_form.closeButton->setEnabled(enabled);
    m_form.storeButton->setEnabled(enabled);
    m_qualityBox->setEnabled(enabled);
    m_widthBox->setEnabled(enabled);
    m_heightBox->setEnabled(enabled);
    m_timeField->setEnabled(enabled);
    m_dateField->setEnabled(enabled);
}

void OVObjectPreviewDialog::started()
{
    m_form.statusProgressBar->setRange(0, 100);
    m_form.statusProgressBar->setValue(0);
    m_form.statusProgressBar->show();
    m_form.statusLabel->show();
    setControlsEnabled(false);
}

void OVObjectPreviewDialog::statusChanged(const QString &text)
{
    m_form.statusLabel->setText(text);
    m_form.statusLabel->repaint();
}

void OVObjectPreviewDialog::operationStarted(double operationPercentShare)
{
    Q_UNUSED(operationPercentShare)
}

void OVObjectPreviewDialog::completePercentChanged(double currentOperationPercent, double totalPercent)
{
    Q_UNUSED(currentOperationPercent)
    // The integer part of the percent; the small bias keeps 0.57 from showing as 56.
    m_form.statusProgressBar->setValue(int(totalPercent * 100.0 + 1e-9));
    m_form.statusProgressBar->repaint();
}

void OVObjectPreviewDialog::completed()
{
    m_form.statusLabel->hide();
    m_form.statusProgressBar->hide();
    setControlsEnabled(true);
}

bool OVObjectPreviewDialog::cancelationRequested()
{
    return false;
}
