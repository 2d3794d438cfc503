// The script editor's database commands: Upload sends the saved file of the current script
// through the core's web utilities; Compare and Revert download the web service's version of the
// current script, one request at a time, and either show it beside the local one or install it in
// its place. The awaited script is remembered by uuid, so that a script removed or replaced
// meanwhile is never used; every reply ends the wait.

#include "ovscripteditdialog.h"

#include "apiinteractor.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovwebutilities.h"
#include "scriptrequests.h"

#include "ltui_userprompts.h"

#include <QDebug>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// Reads the downloaded text into script through a temporary file, as the engine reads a script
// file. Without a temporary file the script stays empty.
void readDownloadedScript(OVScriptEngine *engine, OVScript *script, const QByteArray &xml)
{
    QTemporaryFile file;
    if (!file.open())
        return;
    {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << QString::fromUtf8(xml);
        stream.flush();
        if (stream.status() != QTextStream::Ok)
            return;
    }
    file.close();
    engine->loadScriptFromFile(script, file.fileName());
}

} // namespace

bool OVScriptEditDialog::holdsScript(OVScript *script) const
{
    if (!script || !m_engine)
        return false;
    for (int i = 0; i < m_engine->scriptCount(); ++i) {
        if (m_engine->scriptAt(i) == script)
            return true;
    }
    return false;
}

bool OVScriptEditDialog::requestDatabaseVersion(const QString &uuid)
{
    // Offline there is no database version to ask for.
    if (m_apiInteractor->baseAddress().isEmpty())
        return false;
    m_downloadRequest->setUuid(uuid);
    m_apiInteractor->executeMethod(m_downloadRequest.get());
    return true;
}

void OVScriptEditDialog::uploadCurrentScript()
{
    OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr;
    if (!m_currentScript || !web || !m_engine)
        return;
    // The file as last saved goes; the outcome comes back as templateUploadedSuccessfully.
    web->uploadScriptToDatabase(m_engine, m_currentScript);
}

void OVScriptEditDialog::templateUploadedSuccessfully(OVScript *script)
{
    // Only a script the engine still holds is looked at (the upload may have begun elsewhere).
    if (!holdsScript(script))
        return;
    OVLocalChanges::forget(script->uuid());
    if (QTreeWidgetItem *row = m_rows.value(script))
        setRowMark(row, script, script->isChanged());
}

void OVScriptEditDialog::diffCurrentScript()
{
    if (!m_currentScript || isDownloadPending() || m_apiInteractor->baseAddress().isEmpty())
        return;
    // Pending before it is sent: a refused send answers on the next pass of the event loop.
    m_pendingCompareUuid = m_currentScript->uuid();
    if (!requestDatabaseVersion(m_pendingCompareUuid))
        m_pendingCompareUuid.clear();
}

void OVScriptEditDialog::revertCurrentScript()
{
    OVScript *script = m_currentScript;
    if (!script || isDownloadPending() || m_apiInteractor->baseAddress().isEmpty())
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Script"),
            tr("Really revert script \"%1\" ?\nAll local changes are permanently lost.")
                .arg(script->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs an event loop: the script may have gone meanwhile.
    if (answer != QMessageBox::Yes || !holdsScript(script))
        return;
    m_pendingRevertUuid = script->uuid();
    if (!requestDatabaseVersion(m_pendingRevertUuid))
        m_pendingRevertUuid.clear();
}

void OVScriptEditDialog::scriptXMLDownloadReceived()
{
    // Whatever the reply holds, the wait is over.
    const QString compareUuid = m_pendingCompareUuid;
    const QString revertUuid = m_pendingRevertUuid;
    m_pendingCompareUuid.clear();
    m_pendingRevertUuid.clear();
    if (!m_engine || !m_downloadRequest->isSuccess())
        return;
    const QByteArray xml = m_downloadRequest->xmlContent();
    if (!compareUuid.isEmpty())
        showDatabaseComparison(compareUuid, xml);
    else if (!revertUuid.isEmpty())
        installDatabaseVersion(revertUuid, xml);
}

void OVScriptEditDialog::showDatabaseComparison(const QString &uuid, const QByteArray &xml)
{
    OVScript *local = m_engine->getScriptFromUuid(uuid);
    if (!local)
        return;
    OVScript database(uuid);
    readDownloadedScript(m_engine, &database, xml);
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setScripts(&database, local);
    OVUserPrompts::execDialog(&dialog);
}

void OVScriptEditDialog::installDatabaseVersion(const QString &uuid, const QByteArray &xml)
{
    OVScript *local = m_engine->getScriptFromUuid(uuid);
    if (!local)
        return;
    const QString name = local->name();
    // The install unit refuses what is no script document and keeps the old file when the new
    // one cannot be written; the key, the script and its edits then stay.
    QString reason;
    if (!OVContentInstall::isReadableScriptDocument(xml, &reason)
        || !OVContentInstall::installScript(m_core, uuid, xml, &reason)) {
        qWarning().noquote() << "The database version of script" << name
                             << "was not installed:" << reason;
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Script"),
            tr("The database version of script \"%1\" could not be installed.").arg(name),
            QMessageBox::Ok);
        return;
    }
    // The engine has listed the new script and made it current; without its key it is shown
    // once more, unmarked and without Compare and Revert.
    OVLocalChanges::forget(uuid);
    OVScript *reverted = m_engine->getScriptFromUuid(uuid);
    if (!reverted)
        return;
    if (QTreeWidgetItem *row = m_rows.value(reverted))
        setRowMark(row, reverted, reverted->isChanged());
    if (reverted == m_currentScript)
        setCurrentScript(reverted, true);
}
