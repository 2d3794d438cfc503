// The scripts tab: the list of the engine's scripts, its filter, the fields of the current
// script, and adding, removing, running, saving and listing installed or imported scripts.

#include "ovscriptbrowser.h"

#include "ui_ovscriptbrowser.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovscript.h"
#include "ovscriptcommandbar.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovscriptuserdialog.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

namespace {

// The skin keys of the mark column, also kept in the column's Qt::UserRole.
const char *const SavedKey = "templatesaved";
// These constants have internal linkage, so the equal names in the extensions part of the class do
// not clash with them.
const char *const NotSavedKey = "templatenotsaved";

} // namespace

void OVScriptBrowser::setUpScriptButtons()
{
    // All buttons are assigned together, so one of them tells whether the set exists. A second
    // pass would add another set to the title bar and connect it as well.
    if (m_executeButton)
        return;
    const OVScriptCommandButtons buttons
        = addScriptCommandButtons(ui->scriptEditTitleBar, tr("Upload"));
    m_executeButton = buttons.execute;
    m_addButton = buttons.add;
    m_removeButton = buttons.remove;
    m_saveButton = buttons.save;
    m_uploadButton = buttons.upload;
    m_compareButton = buttons.compare;
    m_revertButton = buttons.revert;
    connect(m_executeButton, &QToolButton::clicked, this,
        &OVScriptBrowser::executeScriptButton_clicked);
    connect(m_addButton, &QToolButton::clicked, this, &OVScriptBrowser::addScriptButton_clicked);
    connect(
        m_removeButton, &QToolButton::clicked, this, &OVScriptBrowser::removeScriptButton_clicked);
    connect(m_saveButton, &QToolButton::clicked, this, &OVScriptBrowser::saveCurrentScript);
    connect(m_uploadButton, &QToolButton::clicked, this, &OVScriptBrowser::uploadCurrentScript);
    connect(m_compareButton, &QToolButton::clicked, this, &OVScriptBrowser::diffCurrentScript);
    connect(m_revertButton, &QToolButton::clicked, this, &OVScriptBrowser::revertCurrentScript);
}

// --- The list ----------------------------------------------------------------------------------

QTreeWidgetItem *OVScriptBrowser::appendScriptRow(OVScript *script)
{
    // The row is filled while it belongs to no tree, so it enters the list complete, and no item
    // change is reported for the single steps.
    auto *row = new QTreeWidgetItem;
    row->setText(0, script->name());
    // Stored as OVScript *, the type that scriptOfRow asks for when reading it back.
    row->setData(0, Qt::UserRole, QVariant::fromValue(script));
    row->setText(1, OVScript::scriptTypeName(script->type()));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The row is handed over directly because it is not in m_scriptRows yet. The script's own flag
    // decides the icon, so a script that arrives changed is listed as changed.
    setScriptRowMark(row, script, script->isChanged());
    ui->scriptTreeWidget->addTopLevelItem(row);
    m_scriptRows.insert(script, row);
    script->setTreeWidgetItem(row);
    return row;
}

// The icon tells of unsaved edits and the "C" of a recorded local change; the two vary
// independently. The row mark is all that is set here: the script's flag and the Save button are
// the business of setCurrentScriptIsChanged.
void OVScriptBrowser::setScriptRowMark(QTreeWidgetItem *row, OVScript *script, bool changed) const
{
    const char *key = changed ? NotSavedKey : SavedKey;
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    row->setIcon(2, pixmap.isNull() ? QIcon() : QIcon(pixmap));
    row->setData(2, Qt::UserRole, QLatin1String(key));
    row->setText(2, OVLocalChanges::has(script->uuid()) ? tr("C") : QString());
}

OVScript *OVScriptBrowser::scriptOfRow(QTreeWidgetItem *row)
{
    // The pointer comes back without a check that the script still exists. A caller may compare it
    // or use it as a key, but must know that the script is alive before following it.
    return row ? row->data(0, Qt::UserRole).value<OVScript *>() : nullptr;
}

void OVScriptBrowser::forgetScriptRows(int first, int last)
{
    // The range includes both ends, and the rows must still be at these positions when this runs.
    for (int index = first; index <= last; ++index) {
        QTreeWidgetItem *row = ui->scriptTreeWidget->topLevelItem(index);
        // The script may be gone already: it serves as a key only.
        OVScript *script = scriptOfRow(row);
        // The entry is dropped only if it names this very row. A script that has meanwhile been
        // given another row keeps its entry and stays current.
        if (row && m_scriptRows.value(script) == row) {
            m_scriptRows.remove(script);
            if (m_currentScript == script)
                m_currentScript = nullptr;
        }
    }
}

void OVScriptBrowser::sortScripts()
{
    ui->scriptTreeWidget->sortItems(0, Qt::AscendingOrder);
}

void OVScriptBrowser::on_scriptTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    // While the core blocks these events, a change of row has no effect on the script shown. Other
    // methods therefore call setCurrentScript themselves instead of relying on the selection.
    if (!m_core || m_core->blockFocusOutEvents())
        return;
    setCurrentScript(scriptOfRow(item), true);
}

void OVScriptBrowser::scriptUpdated(OVScript *script)
{
    if (!script)
        return;
    QTreeWidgetItem *row = m_scriptRows.value(script);
    // A script without a row is new to the list. Looking it up first keeps repeated announcements
    // from adding a second row.
    if (!row)
        row = appendScriptRow(script);
    ui->scriptTreeWidget->setCurrentItem(row);
    // Selecting the row normally shows the script through the row handler. This covers a row that
    // was current already and a handler that ignored the change.
    if (m_currentScript != script)
        setCurrentScript(script, true);
}

void OVScriptBrowser::scriptAboutToBeDeleted(OVScript *script)
{
    if (!script)
        return;
    // Noted before the row is deleted, since the deletion can run the row handler and change
    // m_currentScript.
    const bool wasCurrent = m_currentScript == script;
    if (QTreeWidgetItem *row = m_scriptRows.take(script)) {
        if (script->treeWidgetItem() == row)
            script->setTreeWidgetItem(nullptr);
        // The list moves its current row to a neighbour, which the row handler shows unless
        // row changes are being ignored.
        delete row;
    }
    // If the row handler has already moved on to a neighbour, there is nothing left to do.
    // Otherwise the script about to go must be replaced here, or m_currentScript would keep
    // pointing at it.
    if (wasCurrent && m_currentScript == script) {
        // While row changes are ignored, no neighbour is chosen and the fields are disabled
        // instead.
        OVScript *next = m_core && !m_core->blockFocusOutEvents()
            ? scriptOfRow(ui->scriptTreeWidget->currentItem())
            : nullptr;
        setCurrentScript(next == script ? nullptr : next, true);
    }
}

// --- Showing and marks -------------------------------------------------------------------------

void OVScriptBrowser::setCurrentScript(OVScript *script, bool setCode)
{
    // Set before the fields are filled and the signal is sent, so that both refer to the new
    // script. With setCode false the script is shown again without announcing it to the receivers
    // of currentScriptChanged.
    m_currentScript = script;
    const bool on = script;
    const QList<QWidget *> scriptControls {ui->scriptNameLabel, ui->scriptNameEdit,
        ui->scriptClassNameLabel, ui->scriptClassNameEdit, ui->scriptTypeLabel,
        ui->scriptTypeComboBox, ui->scriptVersionLabel, ui->scriptVersionEdit,
        ui->scriptShortcutLabel, ui->scriptShortcutComboBox, ui->scriptDescriptionLabel,
        ui->scriptDescriptionEdit, m_removeButton, m_executeButton, m_uploadButton,
        m_compareButton, m_revertButton};
    for (QWidget *widget : scriptControls) {
        // The command buttons are null until setUpScriptButtons has run.
        if (widget)
            widget->setEnabled(on);
    }
    if (!script) {
        // The fields keep their old text, disabled.
        setCurrentScriptIsChanged(false);
        return;
    }

    {
        // The type and description handlers write into the current script, so filling the fields
        // must not trigger them. These blockers end with the block, before receivers are told of
        // the script.
        const QSignalBlocker nameBlocker(ui->scriptNameEdit);
        const QSignalBlocker classBlocker(ui->scriptClassNameEdit);
        const QSignalBlocker typeBlocker(ui->scriptTypeComboBox);
        const QSignalBlocker descriptionBlocker(ui->scriptDescriptionEdit);
        ui->scriptNameEdit->setText(script->name());
        ui->scriptClassNameEdit->setText(script->className());
        ui->scriptTypeComboBox->setCurrentIndex(script->type());
        ui->scriptDescriptionEdit->setPlainText(script->description());
    }
    if (setCode)
        emit currentScriptChanged(script);
    // A receiver may have let the script go.
    if (m_currentScript != script)
        return;

    // The blockers above are gone by now, so the fields written from here on need their own. The
    // shortcut box matters most: an index set while showing would otherwise be sent to the engine
    // as a new assignment.
    const QSignalBlocker versionBlocker(ui->scriptVersionEdit);
    const QSignalBlocker classBlocker(ui->scriptClassNameEdit);
    const QSignalBlocker shortcutBlocker(ui->scriptShortcutComboBox);
    ui->scriptVersionEdit->setText(script->version());
    switch (script->type()) {
    // An Include script has neither a class name nor a slot, so both fields are reset and
    // disabled, overriding the general enabling above.
    case OVScript::Include:
        ui->scriptClassNameEdit->clear();
        ui->scriptClassNameEdit->setEnabled(false);
        ui->scriptShortcutComboBox->setCurrentIndex(0);
        ui->scriptShortcutComboBox->setEnabled(false);
        break;
    case OVScript::Tool:
        ui->scriptShortcutComboBox->setCurrentIndex(0);
        ui->scriptShortcutComboBox->setEnabled(false);
        break;
    // The box index is the slot plus one: slot 0 appears at index 1, and index 0 is left for no
    // slot. on_scriptShortcutComboBox_currentIndexChanged subtracts the same 1.
    default:
        // Generic and Component scripts: the slot actions run both, so both show their slot.
        ui->scriptShortcutComboBox->setCurrentIndex(
            m_engine ? m_engine->shortcutForScript(script) + 1 : 0);
        break;
    }

    // Comparing and reverting make sense only for a script with a recorded local change; for
    // others the two buttons are switched off again.
    if (!OVLocalChanges::has(script->uuid())) {
        m_compareButton->setEnabled(false);
        m_revertButton->setEnabled(false);
    }
    // Comes last because it also corrects the Execute button, which the loop above enabled for
    // scripts of every type.
    setCurrentScriptIsChanged(script->isChanged());
}

// Keeps the script's flag, its row mark and the Save button in agreement. Without a current script
// only the button is set.
void OVScriptBrowser::setCurrentScriptIsChanged(bool changed)
{
    if (OVScript *script = m_currentScript) {
        script->setIsChanged(changed);
        if (m_executeButton) {
            // Only Generic and Component scripts can be run on their own, so the button depends on
            // the type and not on the changed state.
            m_executeButton->setEnabled(
                script->type() == OVScript::Generic || script->type() == OVScript::Component);
        }
        if (QTreeWidgetItem *row = m_scriptRows.value(script))
            setScriptRowMark(row, script, changed);
    }
    if (m_saveButton)
        m_saveButton->setEnabled(changed);
}

// --- Filter ------------------------------------------------------------------------------------

void OVScriptBrowser::on_scriptFilterComboBox_currentIndexChanged(int)
{
    on_scriptFilterEdit_textChanged(ui->scriptFilterEdit->text());
}

void OVScriptBrowser::on_scriptFilterEdit_textChanged(QString text)
{
    const int typeIndex = ui->scriptFilterComboBox->currentIndex();
    QTreeWidget *tree = ui->scriptTreeWidget;
    for (int index = 0; index < tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = tree->topLevelItem(index);
        const OVScript *script = scriptOfRow(row);
        const bool nameFits = text.isEmpty() || row->text(0).contains(text, Qt::CaseInsensitive);
        // The first filter entry does not restrict the type, so type 0 corresponds to index 1. The
        // type must match exactly, while the name needs only to contain the text in any letter
        // case.
        const bool typeFits = typeIndex <= 0 || (script && script->type() + 1 == typeIndex);
        row->setHidden(!(nameFits && typeFits));
    }
    // Sorted after the loop, since moving rows during it would make the index skip some and visit
    // others twice.
    sortScripts();
}

// --- Field edits -------------------------------------------------------------------------------

void OVScriptBrowser::on_scriptNameEdit_editingFinished()
{
    OVScript *script = m_currentScript;
    if (!script)
        return;
    const QString text = ui->scriptNameEdit->text();
    // The class name follows the name: renaming a Generic script to "Wave" also sets its class
    // name to "Wave", replacing one that differed before.
    script->setName(text);
    // An Include script has no class of its own.
    script->setClassName(script->type() == OVScript::Include ? QString() : text);
    if (QTreeWidgetItem *row = m_scriptRows.value(script))
        row->setText(0, text);
    {
        const QSignalBlocker blocker(ui->scriptClassNameEdit);
        // Read back from the script, so an Include script shows an empty class name here.
        ui->scriptClassNameEdit->setText(script->className());
    }
    setCurrentScriptIsChanged(true);
}

void OVScriptBrowser::on_scriptTypeComboBox_currentIndexChanged(int type)
{
    OVScript *script = m_currentScript;
    if (!script || type < 0)
        return;
    script->setType(OVScript::ScriptType(type));
    // The slot actions run Generic and Component scripts only: a Tool or Include script gives
    // its slot up.
    if (m_engine && (type == OVScript::Tool || type == OVScript::Include))
        m_engine->setScriptShortcut(script, -1);
    // Shows the script anew because the type decides which fields and buttons are usable. It runs
    // after the slot has been given up, so the shortcut box is filled from the engine's new state.
    setCurrentScript(script, true);
    // The signal sent while showing may have led to the script's removal. Its row is then gone
    // from the map, and the script is not read any more.
    if (QTreeWidgetItem *row = m_scriptRows.value(script))
        row->setText(1, OVScript::scriptTypeName(script->type()));
}

void OVScriptBrowser::on_scriptVersionEdit_editingFinished()
{
    if (!m_currentScript)
        return;
    m_currentScript->setVersion(ui->scriptVersionEdit->text());
    setCurrentScriptIsChanged(true);
}

void OVScriptBrowser::on_scriptShortcutComboBox_currentIndexChanged(int index)
{
    if (!m_currentScript || !m_engine || index < 0)
        return;
    // Index 0 becomes -1, which takes the slot away; index 1 becomes slot 0. The assignment is
    // held by the engine, so the script is not marked as changed.
    m_engine->setScriptShortcut(m_currentScript, index - 1);
}

void OVScriptBrowser::on_scriptDescriptionEdit_textChanged()
{
    // Text set by the program does not arrive here, because setCurrentScript blocks the field.
    // What does arrive is stored at once.
    if (!m_currentScript)
        return;
    m_currentScript->setDescription(ui->scriptDescriptionEdit->toPlainText());
    setCurrentScriptIsChanged(true);
}

// --- Commands ----------------------------------------------------------------------------------

void OVScriptBrowser::addScriptButton_clicked()
{
    if (!m_engine)
        return;
    auto *script = new OVScript;
    const QString name = tr("New Script");
    script->setName(name);
    script->setClassName(name);
    // The row exists before the engine is told, so an announcement of the new script finds it in
    // m_scriptRows and adds no second one.
    QTreeWidgetItem *row = appendScriptRow(script);
    m_engine->addScript(script);
    // Called directly, so the new script is shown even while row changes are being ignored.
    // Selecting its row then only brings the list into line.
    setCurrentScript(script, true);
    ui->scriptTreeWidget->setCurrentItem(row);
}

void OVScriptBrowser::removeScriptButton_clicked()
{
    OVScript *script = m_currentScript;
    if (!script || !m_engine)
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Script Deletion"),
            tr("Really delete script \"%1\" ?\nThe script will be permanently deleted.")
                .arg(script->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs an event loop, during which another script may have become current. Only
    // the script named in the question may be deleted, so the pointers are compared before it is
    // read.
    if (answer != QMessageBox::Yes || m_currentScript != script)
        return;
    // The uuid has to be read before the engine deletes the script, and the record is dropped only
    // once the deletion has been confirmed.
    OVLocalChanges::forget(script->uuid());
    // The engine announces the script first: its row goes and a neighbour is shown.
    m_engine->deleteScript(script);
}

void OVScriptBrowser::executeScriptButton_clicked()
{
    executeCurrentScript();
}

void OVScriptBrowser::executeCurrentScript()
{
    OVScript *script = m_currentScript;
    if (!script || !m_core)
        return;
    {
        // The inner block ends the dialog's life before the graph update below, so the update does
        // not run with the dialog still present.
        OVScriptUserDialog dialog(this);
        dialog.setCore(m_core, script);
        OVUserPrompts::execDialog(&dialog);
    }
    m_core->updateAfterChangingGraph(nullptr);
}

void OVScriptBrowser::warnNotSaved(OVScript *script)
{
    OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Save Script"),
        tr("The script \"%1\" could not be saved to \"%2\".")
            .arg(script->name(), OVScriptFile::defaultPath(*script)));
}

void OVScriptBrowser::saveCurrentScript()
{
    OVScript *script = m_currentScript;
    if (script) {
        // The mark and the key tell what is on disk: both follow a write that happened.
        if (!m_engine || !m_engine->saveScriptToFile(script, QString())) {
            warnNotSaved(script);
            return;
        }
        OVLocalChanges::mark(script->uuid());
    }
    // The flag is cleared before the script is shown again, since setCurrentScript reads it back
    // for the mark and the Save button.
    setCurrentScriptIsChanged(false);
    // Passing false leaves the code unannounced, as saving did not change it. The call is still
    // needed to enable Compare and Revert, which depend on the record just made.
    setCurrentScript(m_currentScript, false);
}

void OVScriptBrowser::addScriptAfterImport(OVScript *script)
{
    if (!script || !m_engine)
        return;
    // Added before the engine hears of the script, as in addScriptButton_clicked. Unlike there,
    // the script is not made current here.
    QTreeWidgetItem *row = appendScriptRow(script);
    setScriptRowMark(row, script, false);
    m_engine->addScript(script);
    if (!m_engine->saveScriptToFile(script, QString())) {
        // Listed, but not in the scripts folder: it stays to be saved.
        script->setIsChanged(true);
        // The mark is set on the row directly because this script need not be the current one, and
        // setCurrentScriptIsChanged would act on whichever script is.
        setScriptRowMark(row, script, true);
        warnNotSaved(script);
    }
}
