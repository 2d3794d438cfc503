// The database versions of scripts: handing the current script to the upload, and comparing it
// with or reverting it to the version the online database holds. One request at a time; the
// script it is for is kept by uuid and looked up in the engine when the reply comes.

#include "ovscriptbrowser.h"

#include "apiinteractor.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovwebutilities.h"
#include "scriptrequests.h"
#include "webconfig.h"

#include "ltui_userprompts.h"

#include <QDebug>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTreeWidgetItem>

#include <memory>

void OVScriptBrowser::showStatus(const QString &text) const
{
    if (m_core)
        m_core->showTemporaryMessage(text);
}

bool OVScriptBrowser::requestDatabaseVersion(OVScript *script)
{
    const QString address = webApiBaseAddress();
    // Offline there is no database version to ask for: nothing is sent.
    if (address.isEmpty())
        return false;
    if (!m_scriptClient || m_scriptClient->baseAddress() != address)
        m_scriptClient = std::make_unique<ApiInteractor>(address);
    m_scriptDownload->setUuid(script->uuid());
    m_scriptClient->executeMethod(m_scriptDownload.get());
    return true;
}

void OVScriptBrowser::uploadCurrentScript()
{
    OVScript *script = m_currentScript;
    if (!script || !m_core || !m_engine)
        return;
    if (OVWebUtilities *web = m_core->webUtilities())
        web->uploadScriptToDatabase(m_engine, script);
}

void OVScriptBrowser::templateUploadedSuccessfully(OVScript *script)
{
    // Only a script the engine still holds is touched.
    bool held = false;
    for (int i = 0; m_engine && i < m_engine->scriptCount() && !held; ++i)
        held = m_engine->scriptAt(i) == script;
    if (!held)
        return;
    // The upload wrote the uploaded script's file: its own marks are reset, whichever script
    // is shown meanwhile.
    OVLocalChanges::forget(script->uuid());
    script->setIsChanged(false);
    if (QTreeWidgetItem *row = m_scriptRows.value(script))
        setScriptRowMark(row, script, false);
    if (script == m_currentScript)
        setCurrentScriptIsChanged(false);
}

void OVScriptBrowser::diffCurrentScript()
{
    OVScript *script = m_currentScript;
    if (!script || !m_awaitingComparisonUuid.isEmpty() || !m_awaitingRevertUuid.isEmpty())
        return;
    if (requestDatabaseVersion(script))
        m_awaitingComparisonUuid = script->uuid();
}

void OVScriptBrowser::revertCurrentScript()
{
    OVScript *script = m_currentScript;
    if (!script || !m_awaitingComparisonUuid.isEmpty() || !m_awaitingRevertUuid.isEmpty())
        return;
    // Offline: nothing to revert to, so nothing is asked.
    if (webApiBaseAddress().isEmpty())
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Script"),
            tr("Really revert script \"%1\" ?\nAll local changes are permanently lost.")
                .arg(script->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs an event loop: the script may have gone meanwhile.
    if (answer != QMessageBox::Yes || m_currentScript != script)
        return;
    if (requestDatabaseVersion(script))
        m_awaitingRevertUuid = script->uuid();
}

void OVScriptBrowser::scriptXMLDownloadReceived()
{
    const QString comparisonUuid = m_awaitingComparisonUuid;
    const QString revertUuid = m_awaitingRevertUuid;
    const QString uuid = comparisonUuid.isEmpty() ? revertUuid : comparisonUuid;
    // A reply for another request, or for a script the engine no longer holds, does nothing.
    OVScript *local = uuid.isEmpty() || !m_engine || m_scriptDownload->scriptUuid() != uuid
        ? nullptr
        : m_engine->getScriptFromUuid(uuid);
    if (local) {
        if (!m_scriptDownload->isSuccess()) {
            const QString error = m_scriptDownload->errorString();
            showStatus(error.isEmpty()
                    ? tr("The online database holds no version of script \"%1\".")
                          .arg(local->name())
                    : error);
        } else if (!comparisonUuid.isEmpty()) {
            compareWithDatabaseVersion(local, m_scriptDownload->xmlContent());
        } else {
            revertToDatabaseVersion(local, m_scriptDownload->xmlContent());
        }
    }
    m_awaitingComparisonUuid.clear();
    m_awaitingRevertUuid.clear();
}

void OVScriptBrowser::compareWithDatabaseVersion(OVScript *local, const QByteArray &content)
{
    QTemporaryFile file;
    QString path;
    if (file.open()) {
        path = file.fileName();
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << QString::fromUtf8(content);
        stream.flush();
        file.close();
    }
    // Without a file the database copy stays empty.
    auto database = std::make_unique<OVScript>(local->uuid());
    if (!path.isEmpty())
        m_engine->loadScriptFromFile(database.get(), path);
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setScripts(database.get(), local);
    OVUserPrompts::execDialog(&dialog);
}

void OVScriptBrowser::revertToDatabaseVersion(OVScript *local, const QByteArray &content)
{
    const QString uuid = local->uuid();
    const QString name = local->name();
    // The key goes before the install announces the new script, whose row then shows no "C";
    // a refused install puts it back, so that nothing changes.
    const bool hadKey = OVLocalChanges::has(uuid);
    OVLocalChanges::forget(uuid);
    QString reason;
    // A whole script document only; the install checks the uuid, writes the file whole or not at
    // all, marks the code as downloaded and lets the engine replace the script.
    if (!OVContentInstall::isReadableScriptDocument(content, &reason)
        || !OVContentInstall::installScript(m_core, uuid, content, &reason)) {
        if (hadKey)
            OVLocalChanges::mark(uuid);
        qWarning().noquote() << "The database version of script" << name
                             << "was not installed:" << reason;
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Script"),
            tr("The database version of script \"%1\" could not be installed.").arg(name),
            QMessageBox::Ok);
    }
}
