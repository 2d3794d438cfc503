#include "ovdatabasedialog.h"

#include "ui_ovdatabasedialog.h"

#include "apiinteractor.h"
#include "ltu_versiontext.h"
#include "nlpextensionrequests.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovlocalcopyquestion.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "ovonlinelistreason.h"
#include "ovtemplatecontainer.h"
#include "templaterequests.h"
#include "wdsgrequests.h"
#include "webconfig.h"

#include "ltf_template.h"
#include "ltu_picture.h"
#include "ltui_userprompts.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

QList<OVDatabaseListRow> databaseListRows(const QVariantMap &reply, const OVLocalVersionLookup &local)
{
    QList<OVDatabaseListRow> rows;
    for (auto entry = reply.constBegin(); entry != reply.constEnd(); ++entry) {
        const QVariantMap fields = entry.value().toMap();
        OVDatabaseListRow row;
        row.name = fields.value(QStringLiteral("name")).toString();
        row.version = fields.value(QStringLiteral("version")).toString();
        row.id = fields.value(QStringLiteral("id")).toString();
        row.uuid = fields.value(QStringLiteral("uuid")).toString();
        const std::optional<QString> installed = local ? local(row.uuid) : std::nullopt;
        if (installed && VAZevir::compareVersionTexts(*installed, row.version) >= 0)
            continue;
        row.local = installed ? localVersionColumnText(*installed) : QStringLiteral("-");
        rows << row;
    }
    return rows;
}

QString localVersionColumnText(const QString &version)
{
    return QString::number(version.toDouble(), 'g', 6);
}

QString downloadProgressText(const QString &status, qint64 bytes, qint64 total)
{
    if (total <= 0)
        return status;
    const int percent = int(double(bytes) / double(total) * 100.0);
    return QStringLiteral("%1%2%").arg(status, QString::number(percent));
}

OVDatabaseDialog::OVDatabaseDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVDatabaseDialog)
    , m_core(core)
    , m_contentClient(new ApiInteractor(webApiBaseAddress()))
    , m_listClient(new ApiInteractor(webApiBaseAddress()))
    , m_objectRequest(new DownloadObjectXMLContentMethod)
    , m_materialRequest(new DownloadMaterialXMLContentMethod)
    , m_nlpExtensionRequest(new DownloadNLPXmlContentMethod)
    , m_objectListRequest(new WDSGDownloadObjectListMethod)
    , m_materialListRequest(new WDSGDownloadMaterialListMethod)
    , m_nlpExtensionListRequest(new WDSGDownloadNLPExtensionListMethod)
    , m_iconRequest(new WDSGFetchIconMethod)
{
    ui->setupUi(this);
    ui->treeWidget->setColumnWidth(0, 180);
    // Names and messages come from the service: the status is plain text.
    ui->statusLabel->setTextFormat(Qt::PlainText);
    m_emptyListLabel = OVOnlineListReason::addLabel(ui->treeWidget);

    connect(m_objectRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::objectXMLDownloadReceived);
    connect(m_materialRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::materialXMLDownloadReceived);
    connect(m_nlpExtensionRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::nlpExtensionXMLDownloadReceived);
    for (AbstractApiMethod *request :
        {static_cast<AbstractApiMethod *>(m_objectRequest),
            static_cast<AbstractApiMethod *>(m_materialRequest),
            static_cast<AbstractApiMethod *>(m_nlpExtensionRequest)})
        connect(request, &AbstractApiMethod::downloadProgress, this, &OVDatabaseDialog::onProgress);
    connect(m_objectListRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::objectListReceived);
    connect(m_materialListRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::materialListReceived);
    connect(m_nlpExtensionListRequest, &AbstractApiMethod::finished, this,
        &OVDatabaseDialog::nlpExtensionListReceived);
    connect(m_iconRequest, &AbstractApiMethod::finished, this, &OVDatabaseDialog::iconReceived);
    adjustUI(false, QString());
}

OVDatabaseDialog::~OVDatabaseDialog()
{
    // The clients go first, so that no reply reaches a request that is gone.
    delete m_contentClient;
    delete m_listClient;
    delete m_objectRequest;
    delete m_materialRequest;
    delete m_nlpExtensionRequest;
    delete m_objectListRequest;
    delete m_materialListRequest;
    delete m_nlpExtensionListRequest;
    delete m_iconRequest;
    delete ui;
}

void OVDatabaseDialog::adjustUI(bool busy, QString text)
{
    m_statusText = text;
    ui->statusLabel->setText(text);
    for (QPushButton *button : {ui->closeButton, ui->deselectAllButton, ui->selectAllButton,
             ui->fetchObjectList, ui->fetchMaterialList, ui->fetchNLPExtensionList})
        button->setEnabled(!busy);
    ui->installButton->setEnabled(!busy && ui->treeWidget->topLevelItemCount() > 0);
    QCoreApplication::processEvents();
}

void OVDatabaseDialog::askForList(bool extensions, const QString &status)
{
    ui->treeWidget->clear();
    OVOnlineListReason::show(m_emptyListLabel, QString());
    m_extensions = extensions;
    adjustUI(true, status);
}

void OVDatabaseDialog::on_fetchObjectList_clicked()
{
    askForList(false,
        tr("Downloading list of updated or new objects from %1...")
            .arg(OVWebSites::fromSettings().serviceSite));
    m_listClient->executeMethod(m_objectListRequest);
}

void OVDatabaseDialog::on_fetchMaterialList_clicked()
{
    askForList(false,
        tr("Downloading list of updated or new materials from %1...")
            .arg(OVWebSites::fromSettings().serviceSite));
    m_listClient->executeMethod(m_materialListRequest);
}

void OVDatabaseDialog::on_fetchNLPExtensionList_clicked()
{
    askForList(true,
        tr("Downloading list of updated or new natural language parser extensions from %1...")
            .arg(OVWebSites::fromSettings().serviceSite));
    m_listClient->executeMethod(m_nlpExtensionListRequest);
}

void OVDatabaseDialog::objectListReceived()
{
    listReceived(m_objectListRequest, m_objectListRequest->objects(), ObjectKind);
}

void OVDatabaseDialog::materialListReceived()
{
    listReceived(m_materialListRequest, m_materialListRequest->materials(), MaterialKind);
}

void OVDatabaseDialog::nlpExtensionListReceived()
{
    listReceived(
        m_nlpExtensionListRequest, m_nlpExtensionListRequest->nlpExtensions(), ExtensionKind);
}

void OVDatabaseDialog::listReceived(
    const AbstractApiMethod *request, const QVariantMap &reply, Kind kind)
{
    const QString errorString = request->errorString();
    OVTemplateContainer *store = m_core->templateContainer();
    OVNLPExtensionEngine *engine = m_core->nlpExtensionEngine();
    const OVLocalVersionLookup local = [store, engine, kind](
                                           const QString &uuid) -> std::optional<QString> {
        if (kind == ExtensionKind) {
            if (OVNLPExtension *extension = engine ? engine->getExtensionFromUuid(uuid) : nullptr)
                return extension->version();
            return std::nullopt;
        }
        LTTemplate *found = nullptr;
        if (store)
            found = kind == ObjectKind ? store->getObjectTemplateFromUuid(uuid)
                                       : store->getMaterialTemplateFromUuid(uuid);
        if (found)
            return found->version();
        return std::nullopt;
    };
    for (const OVDatabaseListRow &row : databaseListRows(reply, local)) {
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, row.name);
        item->setText(1, row.version);
        item->setText(2, row.local);
        item->setCheckState(3, Qt::Checked);
        item->setData(0, UuidRole, row.uuid);
        item->setData(0, KindRole, int(kind));
        item->setData(0, IdRole, row.id);
    }
    if (ui->treeWidget->topLevelItemCount() == 0) {
        // The list's place says why it is empty. Offline, the list was never asked for: the
        // client's reason is the status as well.
        const bool offline = webApiBaseAddress().isEmpty();
        OVOnlineListReason::show(m_emptyListLabel,
            OVOnlineListReason::text(
                offline, errorString, request->result().type() == QVariant::Map));
        adjustUI(false, offline ? errorString : QString());
        return;
    }
    ui->treeWidget->sortItems(0, Qt::AscendingOrder);
    if (kind != ExtensionKind)
        ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(0));
    adjustUI(false, tr("Click 'Install'"));
}

void OVDatabaseDialog::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    ui->iconLabel->clear();
    if (!item)
        return;
    const int kind = item->data(0, KindRole).toInt();
    if (kind != ObjectKind && kind != MaterialKind)
        return;
    m_iconRequest->setId(item->data(0, IdRole).toString());
    m_iconRequest->setImageType(kind == ObjectKind ? QStringLiteral("Object") : QStringLiteral("Material"));
    if (m_listClient->isMethodInProgress(m_iconRequest))
        m_listClient->abortMethod(m_iconRequest);
    m_listClient->executeMethod(m_iconRequest);
}

void OVDatabaseDialog::iconReceived()
{
    QImage picture;
    if (VAZevir::readPictureData(m_iconRequest->icon(), picture))
        ui->iconLabel->setPixmap(QPixmap::fromImage(picture));
    else
        ui->iconLabel->clear();
}

void OVDatabaseDialog::setTicks(bool ticked)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
        ui->treeWidget->topLevelItem(i)->setCheckState(3, ticked ? Qt::Checked : Qt::Unchecked);
}

void OVDatabaseDialog::on_selectAllButton_clicked()
{
    setTicks(true);
}

void OVDatabaseDialog::on_deselectAllButton_clicked()
{
    setTicks(false);
}

void OVDatabaseDialog::on_installButton_clicked()
{
    m_installed.clear();
    m_notInstalled.clear();
    m_kept.clear();
    adjustUI(true, m_extensions ? tr("Installing extensions...") : tr("Installing templates..."));
    m_nextIndex = 0;
    updateNextTemplate();
}

void OVDatabaseDialog::updateNextTemplate()
{
    QTreeWidget *tree = ui->treeWidget;
    while (m_nextIndex < tree->topLevelItemCount()
        && tree->topLevelItem(m_nextIndex)->checkState(3) != Qt::Checked)
        ++m_nextIndex;
    if (m_nextIndex >= tree->topLevelItemCount()) {
        tree->clear();
        // The run says what it installed beside what it did not.
        adjustUI(false, OVOnlineListReason::installRunText(m_installed, m_notInstalled, m_kept));
        return;
    }
    QTreeWidgetItem *row = tree->topLevelItem(m_nextIndex);
    const QString uuid = row->data(0, UuidRole).toString();
    const bool isObject = row->data(0, KindRole).toInt() == ObjectKind;
    adjustUI(true, QStringLiteral("Installing '%1'...").arg(row->text(0)));
    if (m_extensions) {
        m_nlpExtensionRequest->setUuid(uuid);
        m_contentClient->executeMethod(m_nlpExtensionRequest);
    } else if (isObject) {
        m_objectRequest->setUUID(uuid);
        m_objectRequest->setVersion(row->text(1));
        m_contentClient->executeMethod(m_objectRequest);
    } else {
        m_materialRequest->setUUID(uuid);
        m_materialRequest->setVersion(row->text(1));
        m_contentClient->executeMethod(m_materialRequest);
    }
}

void OVDatabaseDialog::contentReceived(AbstractApiMethod *request, bool success, bool isObject)
{
    QTreeWidgetItem *row = ui->treeWidget->topLevelItem(m_nextIndex);
    QString reason;
    bool kept = false;
    if (!success) {
        reason = request->answerText();
        if (reason.isEmpty())
            reason = tr("not downloaded");
    } else if (row && OVLocalChanges::has(row->data(0, UuidRole).toString())
        && !replaceLocalCopy(row,
            m_extensions   ? m_nlpExtensionRequest->xmlContent()
                : isObject ? m_objectRequest->xmlContent()
                           : m_materialRequest->xmlContent())) {
        // The user keeps the changes saved in the local copy: the row is passed over.
        kept = true;
    } else if (row) {
        // The uuid of the row asked for names the file, as the list gave it.
        const QString uuid = row->data(0, UuidRole).toString();
        QByteArray xml = m_extensions ? m_nlpExtensionRequest->xmlContent()
            : isObject                ? m_objectRequest->xmlContent()
                                      : m_materialRequest->xmlContent();
        const bool installed = m_extensions
            ? installContent(false, true, xml, uuid, &reason)
            : installContent(isObject, false, xml, uuid, &reason);
        if (installed) {
            reason.clear();
            // The local extension is now the service's (a template's install removes the mark
            // itself).
            if (m_extensions)
                OVLocalChanges::forget(uuid);
        } else if (reason.isEmpty()) {
            reason = tr("not installed");
        }
    }
    if (row && kept) {
        m_kept << row->text(0);
    } else if (row && !reason.isEmpty()) {
        qWarning("\"%s\" was not installed: %s", qPrintable(row->text(0)), qPrintable(reason));
        m_notInstalled << QStringLiteral("%1 (%2)").arg(row->text(0), reason);
    } else if (row) {
        m_installed << row->text(0);
    }
    ++m_nextIndex;
    updateNextTemplate();
}

void OVDatabaseDialog::objectXMLDownloadReceived()
{
    contentReceived(m_objectRequest, m_objectRequest->isSuccess(), true);
}

void OVDatabaseDialog::materialXMLDownloadReceived()
{
    contentReceived(m_materialRequest, m_materialRequest->isSuccess(), false);
}

void OVDatabaseDialog::nlpExtensionXMLDownloadReceived()
{
    contentReceived(m_nlpExtensionRequest, m_nlpExtensionRequest->isSuccess(), false);
}

void OVDatabaseDialog::onProgress(qint64 bytes, qint64 total)
{
    ui->statusLabel->setText(downloadProgressText(m_statusText, bytes, total));
}

void OVDatabaseDialog::on_closeButton_clicked()
{
    accept();
}

bool OVDatabaseDialog::installContent(
    bool isObject, bool extension, QByteArray &xml, const QString &uuid, QString *reason)
{
    if (extension)
        return OVContentInstall::installExtension(m_core, uuid, xml, reason);
    return OVContentInstall::installTemplate(m_core, isObject, uuid, xml, true, reason);
}

bool OVDatabaseDialog::replaceLocalCopy(const QTreeWidgetItem *row, const QByteArray &xml)
{
    const QString uuid = row->data(0, UuidRole).toString();
    std::function<void()> compare;
    // Only extensions have code to show side by side.
    OVNLPExtensionEngine *engine = m_core ? m_core->nlpExtensionEngine() : nullptr;
    if (m_extensions && engine && engine->getExtensionFromUuid(uuid))
        compare = [this, uuid, xml] { showExtensionComparison(uuid, xml); };
    return OVLocalCopyQuestion::replaceLocalCopy(this, row->text(0), row->text(1), compare);
}

void OVDatabaseDialog::showExtensionComparison(const QString &uuid, const QByteArray &xml)
{
    OVNLPExtensionEngine *engine = m_core ? m_core->nlpExtensionEngine() : nullptr;
    OVNLPExtension *local = engine ? engine->getExtensionFromUuid(uuid) : nullptr;
    if (!local)
        return;
    OVNLPExtension database(uuid);
    OVLocalCopyQuestion::readAsFile(xml, [engine, &database](const QString &fileName) {
        engine->loadExtensionFromFile(&database, fileName);
    });
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setExtensions(&database, local);
    OVUserPrompts::execDialog(&dialog);
}

bool OVDatabaseDialog::installDownloadedTemplate(bool isObject, QByteArray &xml, QString uuid)
{
    QString reason;
    if (installContent(isObject, false, xml, uuid, &reason))
        return true;
    qWarning("A downloaded template was not installed: %s", qPrintable(reason));
    return false;
}

bool OVDatabaseDialog::installDownloadedNLPExtension(QByteArray &xml, QString uuid)
{
    QString reason;
    if (installContent(false, true, xml, uuid, &reason))
        return true;
    qWarning("A downloaded extension was not installed: %s", qPrintable(reason));
    return false;
}
