/*
 * Runs a chain of web requests in which a reply handler starts the next step. The constructor
 * sends the list request and scriptListReceived fills the rows; Install then lets
 * updateNextTemplate request the next ticked row, and scriptXMLDownloadReceived deals with the
 * reply, advances m_nextIndex and calls it again. A comparison uses the same script request, and a
 * non-empty m_compareUuid tells its reply from one of an install run. m_busy keeps the two apart,
 * since adjustUI disables the buttons that could start a second request.
 */
#include "ovscriptdownloaddialog.h"

#include "ui_ovscriptdownloaddialog.h"

#include "apiinteractor.h"
#include "ltu_versiontext.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovdatabasedialog.h"
#include "ovlocalchanges.h"
#include "ovlocalcopyquestion.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovonlinelistreason.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "scriptrequests.h"
#include "webconfig.h"

#include "ltui_userprompts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

QList<OVScriptDownloadRow> scriptDownloadRows(
    const QVariantMap &reply, const OVInstalledScriptVersion &installed)
{
    QList<OVScriptDownloadRow> rows;
    for (auto entry = reply.constBegin(); entry != reply.constEnd(); ++entry) {
        const QVariantMap fields = entry.value().toMap();
        OVScriptDownloadRow row;
        row.uuid = fields.value(QStringLiteral("uuid")).toString();
        // The uuid becomes a file name in the scripts folder: only a plain script uuid may.
        if (!OVScriptFile::isScriptFileUuid(row.uuid))
            continue;
        row.name = entry.key();
        row.version = fields.value(QStringLiteral("version")).toString();
        // Without a lookup function every script counts as not installed.
        const std::optional<QString> local = installed ? installed(row.uuid) : std::nullopt;
        // Equal versions are left out too: installed "01.002" against an offered "01.002" compares
        // as 0 and gives no row, while an older installed copy compares below 0 and stays on
        // offer.
        if (local && VAZevir::compareVersionTexts(*local, row.version) >= 0)
            continue;
        row.local = local ? localVersionColumnText(*local) : QStringLiteral("-");
        rows << row;
    }
    return rows;
}

OVScriptDownloadDialog::OVScriptDownloadDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVScriptDownloadDialog)
    , m_core(core)
    , m_apiInteractor(std::make_unique<ApiInteractor>(webApiBaseAddress()))
    , m_scriptRequest(std::make_unique<DownloadOVScriptXMLContentMethod>())
    , m_listRequest(std::make_unique<DownloadOVScriptListMethod>())
{
    ui->setupUi(this);
    // Names and messages come from the service: the status is plain text.
    ui->statusLabel->setTextFormat(Qt::PlainText);
    m_emptyListLabel = OVOnlineListReason::addLabel(ui->treeWidget);
    connect(m_listRequest.get(), &AbstractApiMethod::finished, this,
        &OVScriptDownloadDialog::scriptListReceived);
    connect(m_scriptRequest.get(), &AbstractApiMethod::finished, this,
        &OVScriptDownloadDialog::scriptXMLDownloadReceived);
    connect(ui->treeWidget, &QTreeWidget::currentItemChanged, this,
        &OVScriptDownloadDialog::updateCompareButton);
    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QTreeWidget::customContextMenuRequested, this,
        &OVScriptDownloadDialog::showRowMenu);
    // The busy state is set before the request goes out. The reply handler ends with
    // adjustUI(false, ...), and setting busy after a reply that came at once would leave the
    // dialog locked.
    adjustUI(true, tr("Downloading list of updated or new scripts..."));
    m_apiInteractor->executeMethod(m_listRequest.get());
}

OVScriptDownloadDialog::~OVScriptDownloadDialog()
{
    // The client goes first, so that no reply reaches a request that is gone.
    QObject::disconnect(m_listRequest.get(), nullptr, this, nullptr);
    // A request that finished during the teardown would otherwise call a handler that uses the
    // form and the engine.
    QObject::disconnect(m_scriptRequest.get(), nullptr, this, nullptr);
    m_apiInteractor.reset();
    m_scriptRequest.reset();
    m_listRequest.reset();
    // This frees the form object only; the widgets are children of the dialog and go with its base
    // class.
    delete ui;
}

void OVScriptDownloadDialog::adjustUI(bool busy, QString text)
{
    m_busy = busy;
    ui->statusLabel->setText(text);
    ui->closeButton->setEnabled(!busy);
    ui->installButton->setEnabled(!busy && ui->treeWidget->topLevelItemCount() > 0);
    updateCompareButton();
    // Events handled here can run slots inside this call, so m_busy and the buttons are set first
    // and a waiting click meets the new state.
    QCoreApplication::processEvents();
}

OVScript *OVScriptDownloadDialog::installedScript(const QTreeWidgetItem *row) const
{
    // The record is looked up at each call and no pointer is kept, so a script replaced by an
    // install is found in its present form.
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    return row && engine ? engine->getScriptFromUuid(row->data(0, UuidRole).toString()) : nullptr;
}

void OVScriptDownloadDialog::updateCompareButton()
{
    ui->compareButton->setEnabled(!m_busy && installedScript(ui->treeWidget->currentItem()));
}

void OVScriptDownloadDialog::showRowMenu(const QPoint &position)
{
    QTreeWidgetItem *row = ui->treeWidget->itemAt(position);
    if (!row || m_busy || !installedScript(row))
        return;
    // on_compareButton_clicked works on the current row, so the row under the pointer has to
    // become that first.
    ui->treeWidget->setCurrentItem(row);
    QMenu menu(this);
    QAction *compare = menu.addAction(tr("Compare with Installed Version"));
    if (OVUserPrompts::execMenu(&menu, ui->treeWidget->viewport()->mapToGlobal(position))
        == compare)
        on_compareButton_clicked();
}

void OVScriptDownloadDialog::on_compareButton_clicked()
{
    QTreeWidgetItem *row = ui->treeWidget->currentItem();
    // Asked again here because the slot is also called from the row menu, which runs events while
    // it is open.
    if (m_busy || !installedScript(row))
        return;
    // Has to be set before the request is sent: the reply handler would otherwise take the answer
    // for a step of an install run.
    m_compareUuid = row->data(0, UuidRole).toString();
    adjustUI(true, tr("Downloading '%1' to compare...").arg(row->text(0)));
    m_scriptRequest->setUuid(m_compareUuid);
    m_apiInteractor->executeMethod(m_scriptRequest.get());
}

void OVScriptDownloadDialog::showComparison(const QString &uuid, const QByteArray &xml)
{
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    OVScript *local = engine ? engine->getScriptFromUuid(uuid) : nullptr;
    if (!local)
        return;
    // The service's version is read as the engine reads a script file.
    OVScript database(uuid);
    OVLocalCopyQuestion::readAsFile(xml, [engine, &database](const QString &fileName) {
        engine->loadScriptFromFile(&database, fileName);
    });
    // The downloaded record lives on the stack and is not added to the engine. The dialog must
    // therefore finish before this method returns.
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setScripts(&database, local);
    OVUserPrompts::execDialog(&dialog);
}

bool OVScriptDownloadDialog::replaceLocalCopy(const QTreeWidgetItem *row, const QByteArray &xml)
{
    const QString uuid = row->data(0, UuidRole).toString();
    // Stays an empty function when no script with this uuid is installed. The lambda copies uuid
    // and xml, so it does not depend on the row.
    std::function<void()> compare;
    if (installedScript(row))
        compare = [this, uuid, xml] { showComparison(uuid, xml); };
    return OVLocalCopyQuestion::replaceLocalCopy(this, row->text(0), row->text(1), compare);
}

void OVScriptDownloadDialog::scriptListReceived()
{
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    const OVInstalledScriptVersion installed
        = [engine](const QString &uuid) -> std::optional<QString> {
        // An installed script without a version returns an empty text, not nullopt, and so still
        // counts as installed.
        if (OVScript *script = engine ? engine->getScriptFromUuid(uuid) : nullptr)
            return script->version();
        return std::nullopt;
    };
    ui->treeWidget->clear();
    for (const OVScriptDownloadRow &row : scriptDownloadRows(m_listRequest->scripts(), installed)) {
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, row.name);
        item->setData(0, UuidRole, row.uuid);
        item->setText(1, row.version);
        item->setText(2, row.local);
        // The tick in column 3 is what updateNextTemplate reads when it picks the rows to install.
        item->setCheckState(3, Qt::Checked);
    }
    if (ui->treeWidget->topLevelItemCount() == 0) {
        // The list's place says why it is empty. Offline the list was never asked for: the
        // client's reason is the status as well.
        const bool offline = m_apiInteractor->baseAddress().isEmpty();
        // The last argument tells a real list, which may just hold nothing new, from an answer
        // that is no map at all.
        OVOnlineListReason::show(m_emptyListLabel,
            OVOnlineListReason::text(offline, m_listRequest->errorString(),
                m_listRequest->result().type() == QVariant::Map));
        adjustUI(false, offline ? m_listRequest->errorString() : QString());
        return;
    }
    OVOnlineListReason::show(m_emptyListLabel, QString());
    // Sorted before a run can start: the run addresses rows by index, so their order must not
    // change while it goes on.
    ui->treeWidget->sortItems(0, Qt::AscendingOrder);
    adjustUI(false, tr("Click 'Install'"));
}

void OVScriptDownloadDialog::on_installButton_clicked()
{
    m_installed.clear();
    m_notInstalled.clear();
    m_notInstalledTexts.clear();
    m_kept.clear();
    adjustUI(true, tr("Installing scripts..."));
    m_nextIndex = 0;
    updateNextTemplate();
}

void OVScriptDownloadDialog::updateNextTemplate()
{
    QTreeWidget *tree = ui->treeWidget;
    while (m_nextIndex < tree->topLevelItemCount()
        && tree->topLevelItem(m_nextIndex)->checkState(3) != Qt::Checked)
        ++m_nextIndex;
    // With rows ticked, unticked, ticked, the run requests row 0, skips 1, requests 2 and ends
    // here at index 3. The emptied list keeps Install disabled, and since only the constructor
    // asks for the list, another run needs a new dialog.
    if (m_nextIndex >= tree->topLevelItemCount()) {
        tree->clear();
        // The run says what it installed beside what it did not.
        adjustUI(
            false, OVOnlineListReason::installRunText(m_installed, m_notInstalledTexts, m_kept));
        return;
    }
    QTreeWidgetItem *row = tree->topLevelItem(m_nextIndex);
    adjustUI(true, QStringLiteral("Installing '%1'...").arg(row->text(0)));
    m_scriptRequest->setUuid(row->data(0, UuidRole).toString());
    m_apiInteractor->executeMethod(m_scriptRequest.get());
}

void OVScriptDownloadDialog::scriptXMLDownloadReceived()
{
    if (!m_compareUuid.isEmpty()) {
        // A comparison, outside any install run: the list stays as it is.
        const QString uuid = m_compareUuid;
        // Cleared before the comparison opens, so that the next reply belongs to an install run
        // again. m_busy stays set until the adjustUI call below.
        m_compareUuid.clear();
        QString status = tr("Click 'Install'");
        if (m_scriptRequest->isSuccess())
            showComparison(uuid, m_scriptRequest->xmlContent());
        else
            status = tr("Not downloaded: %1").arg(m_scriptRequest->answerText());
        adjustUI(false, status);
        return;
    }
    QTreeWidgetItem *row = ui->treeWidget->topLevelItem(m_nextIndex);
    if (!row)
        return;
    // A failed download or a refused install is noted, and the run goes on.
    if (!m_scriptRequest->isSuccess()) {
        const QString answer = m_scriptRequest->answerText();
        qWarning().noquote() << "The script" << row->text(0) << "was not downloaded:" << answer;
        m_notInstalled << row->text(0);
        m_notInstalledTexts << QStringLiteral("%1 (%2)").arg(row->text(0), answer);
    } else if (OVLocalChanges::has(row->data(0, UuidRole).toString())
        && !replaceLocalCopy(row, m_scriptRequest->xmlContent())) {
        // The user keeps the changes saved in the local copy: the row is passed over.
        m_kept << row->text(0);
    } else {
        // Reached only with a successful download, and only if the local copy has no saved changes
        // or the user agreed to replace it.
        const QByteArray xml = m_scriptRequest->xmlContent();
        QString reason;
        if (installDownloadedScript(xml, row->data(0, UuidRole).toString(), &reason)) {
            m_installed << row->text(0);
        } else {
            m_notInstalled << row->text(0);
            m_notInstalledTexts << QStringLiteral("%1 (%2)").arg(row->text(0), reason);
        }
    }
    // Advances for installed, failed and kept rows alike; otherwise the next step would request
    // the same row again.
    ++m_nextIndex;
    updateNextTemplate();
}

bool OVScriptDownloadDialog::installDownloadedScript(
    const QByteArray &xml, const QString &uuid, QString *reasonOut)
{
    QString reason;
    // The install takes only a readable script document and tells the engine only about a file
    // that is in place. The local code is then the service's: the local-changes mark goes.
    if (m_core && OVContentInstall::installScript(m_core, uuid, xml, &reason, true))
        return true;
    // Without a core the install is not tried and leaves no reason, so a general one is given for
    // the status text.
    if (reason.isEmpty())
        reason = tr("not installed");
    qWarning().noquote() << "The downloaded script" << uuid << "was not installed:" << reason;
    if (reasonOut)
        *reasonOut = reason;
    return false;
}

void OVScriptDownloadDialog::on_closeButton_clicked()
{
    accept();
}
