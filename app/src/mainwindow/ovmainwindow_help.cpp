// The Help menu's help windows, local pages and About box, the View menu's skin choice, the Script
// menu with its script slots and its editor and shell windows, the start-up checks of the product
// version and of the online scripts, and the project browser's context menu.

#include "ovmainwindow.h"

#include "ovlanguageeditorwindow.h"

#include "ltui_help.h"
#include "ltui_paths.h"
#include "ltui_userprompts.h"
#include "ovabout.h"
#include "ovcore.h"
#include "ovnewversiondialog.h"
#include "ovscript.h"
#include "ovscripteditdialog.h"
#include "ovscriptengine.h"
#include "ovscriptshelldialog.h"
#include "ovscriptuserdialog.h"
#include "ovwebreplies.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLatin1String>
#include <QMenu>
#include <QSettings>
#include <QUrl>

#include <utility>

namespace {

// Opens help, scripts and script tools on request and tells the user about newer versions and
// scripts. Local pages go to a replaceable outside browser, held in one static that all windows
// share, with the program's own viewer as the fallback. Script slots look up their script in the
// core's engine at every use, so the menu texts and the script that runs follow the current
// assignment. Each start-up check is split in two: a slot fetches the finished request's reply,
// and a handler that takes a plain map decides whether the user hears of it.
OVMainWindow::OutsideBrowser desktopBrowser()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

// What starts the outside browser: the desktop's, unless a test put its own in its place.
OVMainWindow::OutsideBrowser &outsideBrowser()
{
    // Built on the first call and returned by reference, so that setOutsideBrowser can exchange it
    // for every later call.
    static OVMainWindow::OutsideBrowser browser = desktopBrowser();
    return browser;
}

// The script the Script Editor assigned to the Script menu's shortcut index; null without one or
// without a script engine.
OVScript *scriptOfShortcut(OVCore *core, int index)
{
    OVScriptEngine *engine = core ? core->scriptEngine() : nullptr;
    return engine ? engine->scriptForShortcut(index) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Help

OVMainWindow::OutsideBrowser OVMainWindow::setOutsideBrowser(OutsideBrowser browser)
{
    // Moving leaves the static in an unspecified state until the next line assigns it; nothing may
    // start the browser in between.
    OutsideBrowser previous = std::move(outsideBrowser());
    // An empty browser selects the desktop's again, so openLocalPage can call the holder without
    // testing it.
    outsideBrowser() = browser ? std::move(browser) : desktopBrowser();
    return previous;
}

void OVMainWindow::openLocalPage(const QString &title, const QString &relativePath)
{
    // The path is taken relative to the resources folder, not to the current directory, and made
    // absolute because QUrl::fromLocalFile and the message below both need the full location.
    const QString path = QFileInfo(QDir(resourcesPath()), relativePath).absoluteFilePath();
    // Tested before any browser starts, since a successful openUrl only means that the request was
    // handed over, not that the page was found. isFile() also rejects a folder.
    if (!QFileInfo(path).isFile()) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("The page \"%1\" cannot be shown: its file is missing from the program's "
               "resources:\n%2")
                .arg(title, path),
            QMessageBox::Ok);
        return;
    }
    // The desktop's browser shows the page as a web page; without one the program's own help
    // viewer shows it.
    if (outsideBrowser()(QUrl::fromLocalFile(path)))
        return;
    LTHelp::openPage(this, title, path);
}

void OVMainWindow::openHelpWindow(
    const QString &title, const char *collectionFile, const QString &startIdentifier)
{
    // QLatin1String does not copy the characters, so collectionFile must outlive the call; the
    // callers here pass string literals.
    LTHelp::open(this, title, QLatin1String(collectionFile), startIdentifier);
}

void OVMainWindow::on_actionHelp_triggered()
{
    openHelpWindow(tr("Ovaldra Guide"), "ovaldra_en.qhc", QStringLiteral("Introduction"));
}

void OVMainWindow::activateHelpTag(const QString &tag)
{
    // The tag takes the place of "Introduction" as the start identifier in the same collection
    // that the Help action opens.
    openHelpWindow(tr("Ovaldra Guide"), "ovaldra_en.qhc", tag);
}

void OVMainWindow::on_actionNLPArtistGuide_triggered()
{
    openHelpWindow(
        tr("NLP Artist Guide"), "nlp_artists_guide_en.qhc", QStringLiteral("Introduction"));
}

void OVMainWindow::on_actionNLPUserGuide_triggered()
{
    openHelpWindow(tr("NLP User Guide"), "nlp_user_guide_en.qhc", QStringLiteral("Introduction"));
}

void OVMainWindow::on_actionAbout_triggered()
{
    OVAbout about(this);
    OVUserPrompts::execDialog(&about);
}

void OVMainWindow::on_actionScriptReference_triggered()
{
    openLocalPage(tr("Ovaldra Script Reference"), QStringLiteral("scriptapi_html/index.html"));
}

void OVMainWindow::on_actionQuickStartGuide_triggered()
{
    openLocalPage(tr("Ovaldra Quick Start Guide"), QStringLiteral("quickstart.html"));
}

void OVMainWindow::on_actionTutorial_triggered()
{
    openLocalPage(tr("Ovaldra Tutorial"), QStringLiteral("tutorial.html"));
}

// ---------------------------------------------------------------------------------------------
// Skins

void OVMainWindow::viewMenuActionSkinTriggered()
{
    // sender() is null when the slot is called directly instead of through a signal; the skin is
    // then unknown and the setting stays as it was.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // The skin's name travels in the action's data, so its visible text can be translated freely.
    QSettings().setValue(QStringLiteral("General::CurrentTheme"), action->data().toString());
    OVUserPrompts::message(this, QMessageBox::Warning, tr("The skin has been changed"),
        tr("Please restart to activate the new skin."), QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------------
// Script menu

void OVMainWindow::on_menuScript_aboutToShow()
{
    // The order of this array ties each action to its shortcut: slotActions[2] is
    // actionScriptSlot3 and shows the script of shortcut 2, the index
    // on_actionScriptSlot3_triggered runs. Change both together.
    QAction *const slotActions[5] = {ui.actionScriptSlot1, ui.actionScriptSlot2,
        ui.actionScriptSlot3, ui.actionScriptSlot4, ui.actionScriptSlot5};
    for (int n = 0; n < 5; ++n) {
        OVScript *script = scriptOfShortcut(core, n);
        slotActions[n]->setText(script ? tr("Script: ") + script->name() : tr("Script: <Empty>"));
    }
}

void OVMainWindow::executeScript(OVScript *script)
{
    // Reached with null when an empty slot is chosen.
    if (!script)
        return;
    {
        // The inner block destroys the dialog before the graph update below begins.
        OVScriptUserDialog dialog(this);
        dialog.setCore(core, script);
        OVUserPrompts::execDialog(&dialog);
    }
    // Runs however the dialog was left, because its result is not looked at.
    core->updateAfterChangingGraph(nullptr);
}

void OVMainWindow::on_actionScriptSlot1_triggered()
{
    // Action names count from 1, shortcuts from 0: slot 1 runs shortcut 0 and slot 5 runs shortcut
    // 4.
    executeScript(scriptOfShortcut(core, 0));
}
void OVMainWindow::on_actionScriptSlot2_triggered()
{
    executeScript(scriptOfShortcut(core, 1));
}
void OVMainWindow::on_actionScriptSlot3_triggered()
{
    executeScript(scriptOfShortcut(core, 2));
}
void OVMainWindow::on_actionScriptSlot4_triggered()
{
    executeScript(scriptOfShortcut(core, 3));
}
void OVMainWindow::on_actionScriptSlot5_triggered()
{
    executeScript(scriptOfShortcut(core, 4));
}

void OVMainWindow::on_actionShowScriptEditDialog_triggered()
{
    // The core holds the pointer to the dialog, so a second request finds the existing one instead
    // of creating another.
    QWidget *dialog = core->scriptEditDialog();
    if (!dialog) {
        dialog = new OVScriptEditDialog(this, core);
        core->setScriptEditDialog(dialog);
        dialog->show();
    }
    dialog->raise();
    dialog->activateWindow();
}

void OVMainWindow::setupLanguageEditorAction()
{
    actionLanguageEditor = new QAction(tr("Language Editor..."), this);
    actionLanguageEditor->setObjectName(QStringLiteral("actionLanguageEditor"));
    actionLanguageEditor->setStatusTip(
        tr("Write scene texts, see the language the engine knows and edit language extensions"));
    // Connected by hand, because showLanguageEditor does not follow the on_..._triggered pattern
    // that Qt connects by name.
    connect(actionLanguageEditor, &QAction::triggered, this, &OVMainWindow::showLanguageEditor);
    ui.menuScript->addAction(actionLanguageEditor);
}

void OVMainWindow::showLanguageEditor()
{
    // Created on first use and then kept. The window receives wordstageBrowser as it is at that
    // moment; assigning the member later does not reach it.
    if (!languageEditorWindow)
        languageEditorWindow = new OVLanguageEditorWindow(this, core, wordstageBrowser);
    languageEditorWindow->show();
    languageEditorWindow->raise();
    languageEditorWindow->activateWindow();
}

void OVMainWindow::on_actionShowScriptShellDialog_triggered()
{
    // Same scheme as the script editor, with a separate pointer in the core, so both dialogs can
    // be open together.
    QWidget *dialog = core->scriptShellDialog();
    if (!dialog) {
        dialog = new OVScriptShellDialog(this, core);
        core->setScriptShellDialog(dialog);
        dialog->show();
    }
    dialog->raise();
    dialog->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Start-up checks of the web service's replies

void OVMainWindow::productVersionRetrieved()
{
    handleProductVersionReply(productVersionRequest.response());
}

void OVMainWindow::handleProductVersionReply(const QVariantMap &reply)
{
    const QString version = reportedProductVersion(reply);
    // Ends quietly unless the reported version counts as newer than the one built into the
    // program.
    if (!isNewerProductVersion(version, QString::fromLatin1(ovaldraProductVersion)))
        return;
    OVNewVersionDialog dialog(this, version);
    OVUserPrompts::execDialog(&dialog);
}

void OVMainWindow::getScriptList()
{
    // Once only, however often this runs: a second connection would handle every later reply
    // twice.
    connect(&scriptListRequest, &AbstractApiMethod::finished, this,
        &OVMainWindow::scriptListReceived, Qt::UniqueConnection);
    // Sent only after the connection is made, so that even a reply that finishes at once reaches
    // scriptListReceived.
    apiInteractor.executeMethod(&scriptListRequest);
}

void OVMainWindow::scriptListReceived()
{
    handleScriptListReply(scriptListRequest.scripts());
}

void OVMainWindow::handleScriptListReply(const QVariantMap &reply)
{
    // Without a core or an engine the lookup below answers "not installed" for every uuid, and the
    // count still runs.
    OVScriptEngine *engine = core ? core->scriptEngine() : nullptr;
    const int count
        = countNewOrUpdatedScripts(reply, [engine](const QString &uuid) -> std::optional<QString> {
              OVScript *script = engine ? engine->getScriptFromUuid(uuid) : nullptr;
              // nullopt means that the script is not installed, which keeps it distinct from an
              // installed script whose version string is empty.
              if (!script)
                  return std::nullopt;
              return script->version();
          });
    // The core is needed from here on to show the message; with nothing to report the user is not
    // disturbed.
    if (count == 0 || !core)
        return;
    core->showTemporaryMessage(
        tr("There are %1 new or updated Scripts Available! Scripts extend Ovaldra. Please download "
           "via Menu \"Script / Script Download...\"")
            .arg(count));
}

// ---------------------------------------------------------------------------------------------
// Project browser

void OVMainWindow::showContextMenu(QPoint globalPos)
{
    // A null menu means there is nothing to offer, and no prompt is started.
    if (QMenu *menu = contextMenu())
        OVUserPrompts::execMenu(menu, globalPos);
}
