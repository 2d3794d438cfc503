/*
 * Edits the engine's scripts in place: the fields write straight into the current record, and
 * saving or exporting writes that record to a file. m_rows leads from a record to its row, and the
 * row carries the record's pointer, so engine signals and the selection find each other. Showing a
 * script goes through setCurrentScript, which fills the fields with their signals blocked and ends
 * in setCurrentScriptIsChanged, which sets the marks and restarts the symbol timer. When the timer
 * fires, getScriptFunctions fills the symbol box and the messages that a run consults.
 */
#include "ovscripteditdialog.h"

#include "ui_ovscripteditdialog.h"

#include "apiinteractor.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovscript.h"
#include "ovscriptcommandbar.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovscriptuserdialog.h"
#include "ovutilities.h"
#include "ovwebutilities.h"
#include "scriptrequests.h"
#include "webconfig.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

// Import and export share this key, so either one opens in the folder that the other used last.
const char *const LastLocationKey = "lastScriptLocation";
const char *const SelectSymbol = "<Select Symbol>";
// The skin keys of the list's mark column, also kept in the column's Qt::UserRole.
const char *const SavedKey = "templatesaved";
const char *const NotSavedKey = "templatenotsaved";
// The quiet time after the last mark before the symbols are read. Each edit restarts it, so the
// script is not compiled at every key press.
constexpr int SymbolDelayMs = 500;

QString fileFilter()
{
    return OVScriptEditDialog::tr("Ovaldra 3D Script (*.ovscript)");
}

} // namespace

OVScriptEditDialog::OVScriptEditDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVScriptEditDialog)
    , m_core(core)
    , m_engine(core ? core->scriptEngine() : nullptr)
    , m_apiInteractor(std::make_unique<ApiInteractor>(webApiBaseAddress()))
    , m_downloadRequest(std::make_unique<DownloadOVScriptXMLContentMethod>())
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    OVUtilities::setupQsciScintilla(ui->scriptEdit, true);
    setSkinIcon(ui->importButton, "open");
    setSkinIcon(ui->exportButton, "save");
    setSkinIcon(ui->infoButton, "texterror");
    ui->infoTextEdit->hide();
    ui->scriptTreeWidget->setColumnWidth(0, 180);
    ui->scriptTreeWidget->setColumnWidth(1, 80);
    ui->scriptTreeWidget->setColumnWidth(2, 50);

    m_symbolTimer = new QTimer(this);
    m_symbolTimer->setObjectName(QStringLiteral("symbolTimer"));
    m_symbolTimer->setSingleShot(true);
    m_symbolTimer->setInterval(SymbolDelayMs);
    connect(m_symbolTimer, &QTimer::timeout, this, &OVScriptEditDialog::getScriptFunctions);

    {
        // The first item added moves a box's index from -1 to 0, which would run its slot while
        // the dialog is still being built.
        const QSignalBlocker filterBlocker(ui->scriptFilterComboBox);
        const QSignalBlocker typeBlocker(ui->scriptTypeComboBox);
        ui->scriptFilterComboBox->addItem(tr("All Scripts"));
        // The type box holds the types in enum order, so its index is the ScriptType itself. The
        // filter box has "All Scripts" in front and is one ahead: Tool, value 1, stands at index 1
        // in the type box and at index 2 in the filter.
        for (int type = OVScript::Generic; type <= OVScript::Component; ++type) {
            const QString name = OVScript::scriptTypeName(OVScript::ScriptType(type));
            ui->scriptFilterComboBox->addItem(name);
            ui->scriptTypeComboBox->addItem(name);
        }
    }

    // A row leaving the list by any road leaves the map with it.
    connect(ui->scriptTreeWidget->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            // Only top-level rows stand for scripts. The signal comes before the removal, so
            // forgetRows can still read the rows by index.
            if (!parent.isValid())
                forgetRows(first, last);
        });
    if (m_engine) {
        connect(m_engine, &OVScriptEngine::scriptUpdated, this, &OVScriptEditDialog::scriptUpdated);
        connect(m_engine, &OVScriptEngine::scriptAboutToBeDeleted, this,
            &OVScriptEditDialog::scriptAboutToBeDeleted);
        for (int i = 0; i < m_engine->scriptCount(); ++i)
            appendRow(m_engine->scriptAt(i));
    }
    sortList();

    const OVScriptCommandButtons buttons
        = addScriptCommandButtons(ui->scriptEditTitleBar, tr("Upload Extension"));
    m_executeButton = buttons.execute;
    m_addButton = buttons.add;
    m_removeButton = buttons.remove;
    m_saveButton = buttons.save;
    m_uploadButton = buttons.upload;
    m_compareButton = buttons.compare;
    m_revertButton = buttons.revert;
    keepWholeButtonTexts(ui->scriptEditTitleBar);
    connect(m_executeButton, &QToolButton::clicked, this,
        &OVScriptEditDialog::executeScriptButton_clicked);
    connect(m_addButton, &QToolButton::clicked, this, &OVScriptEditDialog::addScriptButton_clicked);
    connect(m_removeButton, &QToolButton::clicked, this,
        &OVScriptEditDialog::removeScriptButton_clicked);
    connect(m_saveButton, &QToolButton::clicked, this, &OVScriptEditDialog::saveCurrentScript);
    connect(m_uploadButton, &QToolButton::clicked, this, &OVScriptEditDialog::uploadCurrentScript);
    connect(m_compareButton, &QToolButton::clicked, this, &OVScriptEditDialog::diffCurrentScript);
    connect(m_revertButton, &QToolButton::clicked, this, &OVScriptEditDialog::revertCurrentScript);
    connect(m_downloadRequest.get(), &AbstractApiMethod::finished, this,
        &OVScriptEditDialog::scriptXMLDownloadReceived);
    if (OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr) {
        connect(web, qOverload<OVScript *>(&OVWebUtilities::templateUploadedSuccessfully), this,
            &OVScriptEditDialog::templateUploadedSuccessfully);
    }

    // Return in a field commits the field and presses nothing.
    ui->okButton->setDefault(false);
    ui->okButton->setAutoDefault(false);

    // Comes after the buttons and the timer are made, because showing a script ends in
    // setCurrentScriptIsChanged, which uses both without a null check.
    if (QTreeWidgetItem *first = ui->scriptTreeWidget->topLevelItem(0)) {
        ui->scriptTreeWidget->setCurrentItem(first);
        // setCurrentItem normally shows the script through currentItemChanged. This covers a first
        // row that was already current, for which no signal comes.
        if (m_currentScript != scriptOfRow(first))
            setCurrentScript(scriptOfRow(first), true);
    } else {
        setCurrentScript(nullptr, true);
    }

    // The splitter scales these numbers to the room it has, so they act as shares of about ten to
    // one.
    ui->splitter->setSizes({1000, 100});
    // Lets eventFilter see the dialog's own key commands before the editor types them into the
    // code.
    ui->scriptEdit->installEventFilter(this);
    ui->scriptEdit->setFocus();
}

OVScriptEditDialog::~OVScriptEditDialog()
{
    // A reply awaited ends with the dialog: the client goes before its request.
    QObject::disconnect(m_downloadRequest.get(), nullptr, this, nullptr);
    m_apiInteractor.reset();
    m_downloadRequest.reset();
    // The widgets go after this body: nothing they emit on the way may reach this object.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    QObject::disconnect(ui->scriptTreeWidget->model(), nullptr, this, nullptr);
    if (m_engine)
        QObject::disconnect(m_engine, nullptr, this, nullptr);
    delete ui;
    // eventFilter tests this for null: disconnecting signals does not remove the event filter from
    // the editor, which lives on until the base class destroys its children.
    ui = nullptr;
    // The rows go with the list; no record may keep a link to one.
    if (m_engine) {
        // A record deletes its linked item together with itself, so a link left here would lead it
        // to delete a row that the list has already destroyed.
        for (int i = 0; i < m_engine->scriptCount(); ++i)
            m_engine->scriptAt(i)->setTreeWidgetItem(nullptr);
    }
}

// --- The list ----------------------------------------------------------------------------------

QTreeWidgetItem *OVScriptEditDialog::appendRow(OVScript *script)
{
    auto *row = new QTreeWidgetItem;
    row->setText(0, script->name());
    row->setData(0, Qt::UserRole, QVariant::fromValue(script));
    row->setText(1, OVScript::scriptTypeName(script->type()));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Called directly, because setCurrentScriptIsChanged finds rows through m_rows and this one is
    // not entered yet.
    setRowMark(row, script, script->isChanged());
    ui->scriptTreeWidget->addTopLevelItem(row);
    // Both links are needed: m_rows finds the row of a record for the signal handlers, and the
    // record's own link lets it delete the row with itself.
    m_rows.insert(script, row);
    script->setTreeWidgetItem(row);
    return row;
}

void OVScriptEditDialog::setRowMark(QTreeWidgetItem *row, OVScript *script, bool changed) const
{
    const char *key = changed ? NotSavedKey : SavedKey;
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    row->setIcon(2, pixmap.isNull() ? QIcon() : QIcon(pixmap));
    row->setData(2, Qt::UserRole, QLatin1String(key));
    // The local-changes mark is read only at this moment. After it changes, the row has to be
    // marked again for the "C" to follow.
    row->setText(2, OVLocalChanges::has(script->uuid()) ? tr("C") : QString());
}

OVScript *OVScriptEditDialog::scriptOfRow(QTreeWidgetItem *row)
{
    return row ? row->data(0, Qt::UserRole).value<OVScript *>() : nullptr;
}

void OVScriptEditDialog::forgetRows(int first, int last)
{
    for (int index = first; index <= last; ++index) {
        QTreeWidgetItem *row = ui->scriptTreeWidget->topLevelItem(index);
        // The record may be gone already: it serves as a key only.
        OVScript *script = scriptOfRow(row);
        // The entry goes only while it names this very row. A record that has been given another
        // row in the meantime keeps its newer entry.
        if (row && m_rows.value(script) == row)
            m_rows.remove(script);
    }
}

void OVScriptEditDialog::sortList()
{
    ui->scriptTreeWidget->sortItems(0, Qt::AscendingOrder);
}

void OVScriptEditDialog::on_scriptTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    // A null item, as when the list has no current row, gives a null script and so empties the
    // fields.
    setCurrentScript(scriptOfRow(item), true);
}

void OVScriptEditDialog::scriptUpdated(OVScript *script)
{
    if (!script)
        return;
    // A record that reached the engine by another way than this dialog has no row yet and gets one
    // here.
    QTreeWidgetItem *row = m_rows.value(script);
    if (!row)
        row = appendRow(script);
    ui->scriptTreeWidget->setCurrentItem(row);
    // Selecting the row usually shows the script already. This call is for a row that was current
    // while m_currentScript named another record.
    if (m_currentScript != script)
        setCurrentScript(script, true);
}

void OVScriptEditDialog::scriptAboutToBeDeleted(OVScript *script)
{
    if (!script)
        return;
    // take removes the map entry before the row goes, so forgetRows finds nothing left to do when
    // the deletion reaches it.
    if (QTreeWidgetItem *row = m_rows.take(script)) {
        // The link is cleared before the row is deleted; the record would otherwise delete the
        // same item again at its own end.
        if (script->treeWidgetItem() == row)
            script->setTreeWidgetItem(nullptr);
        // The list moves its current row to a neighbour, which is shown.
        delete row;
    }
    // Covers the case that deleting the row has not switched the display. The record is about to
    // go, so it must not stay current, and a current row that still names it counts as none.
    if (m_currentScript == script) {
        OVScript *next = scriptOfRow(ui->scriptTreeWidget->currentItem());
        setCurrentScript(next == script ? nullptr : next, true);
    }
}

// --- Showing and marks -------------------------------------------------------------------------

void OVScriptEditDialog::setCurrentScript(OVScript *script, bool setCode)
{
    // Set before the fields are filled, since setCurrentScriptIsChanged at the end works on
    // m_currentScript. With setCode false the editor is left alone, which keeps its cursor and
    // undo history.
    m_currentScript = script;
    const bool on = script;
    const QList<QWidget *> scriptControls {ui->exportButton, ui->scriptNameLabel,
        ui->scriptNameEdit, ui->scriptClassNameLabel, ui->scriptClassNameEdit, ui->scriptTypeLabel,
        ui->scriptTypeComboBox, ui->scriptVersionLabel, ui->scriptVersionEdit,
        ui->scriptShortcutLabel, ui->scriptShortcutComboBox, ui->scriptDescriptionLabel,
        ui->scriptDescriptionEdit, ui->scriptEdit, m_removeButton, m_executeButton, m_uploadButton,
        m_revertButton, m_compareButton};
    for (QWidget *widget : scriptControls) {
        if (widget)
            widget->setEnabled(on);
    }

    // Filling the fields would otherwise run their slots and mark a script changed just because it
    // is shown. The editor's blocker also protects the stored line: setText moves the cursor, and
    // on_scriptEdit_cursorPositionChanged would overwrite lineNumber before it is read below.
    const QSignalBlocker nameBlocker(ui->scriptNameEdit);
    const QSignalBlocker classBlocker(ui->scriptClassNameEdit);
    const QSignalBlocker typeBlocker(ui->scriptTypeComboBox);
    const QSignalBlocker descriptionBlocker(ui->scriptDescriptionEdit);
    const QSignalBlocker editBlocker(ui->scriptEdit);
    const QSignalBlocker versionBlocker(ui->scriptVersionEdit);
    const QSignalBlocker shortcutBlocker(ui->scriptShortcutComboBox);

    if (!script) {
        // Nothing of a record that is gone stays on show.
        ui->scriptNameEdit->clear();
        ui->scriptClassNameEdit->clear();
        ui->scriptVersionEdit->clear();
        ui->scriptDescriptionEdit->clear();
        ui->scriptEdit->clear();
        ui->scriptShortcutComboBox->setCurrentIndex(0);
        // With no current script this marks no row, but it disables Save and restarts the symbol
        // timer.
        setCurrentScriptIsChanged(false);
        return;
    }

    ui->scriptNameEdit->setText(script->name());
    ui->scriptClassNameEdit->setText(script->className());
    ui->scriptTypeComboBox->setCurrentIndex(script->type());
    ui->scriptDescriptionEdit->setPlainText(script->description());
    if (setCode) {
        ui->scriptEdit->setText(script->code());
        // Returns to the line where the cursor last stood in this script, as
        // on_scriptEdit_cursorPositionChanged recorded it.
        ui->scriptEdit->setCursorPosition(script->lineNumber(), 0);
    }
    ui->scriptVersionEdit->setText(script->version());

    // Comes after the loop that enabled all the controls, and takes back those that the type does
    // not use.
    switch (script->type()) {
    case OVScript::Include:
        ui->scriptClassNameEdit->clear();
        ui->scriptClassNameEdit->setEnabled(false);
        ui->scriptShortcutComboBox->setCurrentIndex(0);
        ui->scriptShortcutComboBox->setEnabled(false);
        break;
    // A Tool keeps its class name, unlike an Include, but takes no shortcut.
    case OVScript::Tool:
        ui->scriptShortcutComboBox->setCurrentIndex(0);
        ui->scriptShortcutComboBox->setEnabled(false);
        break;
    default:
        // Generic and Component scripts: the slot actions run both.
        ui->scriptShortcutComboBox->setCurrentIndex(
            m_engine ? m_engine->shortcutForScript(script) + 1 : 0);
        break;
    }

    if (!OVLocalChanges::has(script->uuid())) {
        // The loop above enabled both buttons; they stay so only for a script that carries the
        // local-changes mark.
        m_compareButton->setEnabled(false);
        m_revertButton->setEnabled(false);
    }
    // Hands the record's own flag back to it, so showing a script leaves its changed state as it
    // was while the row mark and Save are brought into line.
    setCurrentScriptIsChanged(script->isChanged());
}

void OVScriptEditDialog::setCurrentScriptIsChanged(bool changed)
{
    if (OVScript *script = m_currentScript) {
        script->setIsChanged(changed);
        // Has the last word on Execute: setCurrentScript enables the button for any script and
        // then ends here, where all types but Generic lose it.
        m_executeButton->setEnabled(script->type() == OVScript::Generic);
        if (QTreeWidgetItem *row = m_rows.value(script))
            setRowMark(row, script, changed);
    }
    // Outside the test above, so that Save is also set when no script is current.
    m_saveButton->setEnabled(changed);
    // One timer, restarted: the symbols are refreshed once the marks pause.
    m_symbolTimer->start();
}

// --- Field edits -------------------------------------------------------------------------------

void OVScriptEditDialog::on_scriptNameEdit_editingFinished()
{
    OVScript *script = m_currentScript;
    if (!script)
        return;
    const QString text = ui->scriptNameEdit->text();
    script->setName(text);
    if (script->type() == OVScript::Include) {
        // An Include script has no class of its own.
        script->setClassName(QString());
    } else {
        // The class name follows the display name by the rule in setClassName: "My Script" of a
        // Generic script becomes "Generic_My_Script".
        script->setClassName(text);
    }
    if (QTreeWidgetItem *row = m_rows.value(script))
        row->setText(0, text);
    {
        const QSignalBlocker blocker(ui->scriptClassNameEdit);
        ui->scriptClassNameEdit->setText(script->className());
    }
    setCurrentScriptIsChanged(true);
}

void OVScriptEditDialog::on_scriptTypeComboBox_currentIndexChanged(int type)
{
    OVScript *script = m_currentScript;
    if (!script || type < 0)
        return;
    script->setType(OVScript::ScriptType(type));
    // Shows the record again because the type decides which fields are usable. setType has marked
    // the record changed, and this call carries that flag on to the row and to Save.
    setCurrentScript(script, true);
    if (QTreeWidgetItem *row = m_rows.value(script))
        row->setText(1, OVScript::scriptTypeName(script->type()));
}

void OVScriptEditDialog::on_scriptVersionEdit_editingFinished()
{
    if (!m_currentScript)
        return;
    m_currentScript->setVersion(ui->scriptVersionEdit->text());
    setCurrentScriptIsChanged(true);
}

void OVScriptEditDialog::on_scriptShortcutComboBox_currentIndexChanged(int index)
{
    if (!m_currentScript || !m_engine || index < 0)
        return;
    // The box is one ahead of the engine's numbers: index 0 is passed on as -1 and index 3 as 2.
    // setCurrentScript adds the one again when it shows the shortcut.
    m_engine->setScriptShortcut(m_currentScript, index - 1);
}

void OVScriptEditDialog::on_scriptDescriptionEdit_textChanged()
{
    if (!m_currentScript)
        return;
    m_currentScript->setDescription(ui->scriptDescriptionEdit->toPlainText());
    setCurrentScriptIsChanged(true);
}

void OVScriptEditDialog::on_scriptEdit_textChanged()
{
    if (!m_currentScript)
        return;
    // The record takes the text at each edit, not only on Save, so reading the symbols works on
    // the code as it stands in the editor.
    m_currentScript->setCode(ui->scriptEdit->text());
    setCurrentScriptIsChanged(true);
}

void OVScriptEditDialog::on_scriptEdit_cursorPositionChanged(int lineNumber, int)
{
    if (m_currentScript)
        m_currentScript->setLineNumber(lineNumber);
}

// --- Filter and find ---------------------------------------------------------------------------

void OVScriptEditDialog::on_scriptFilterComboBox_currentIndexChanged(int)
{
    // Runs the text filter again with the text unchanged, since that slot tests the name and the
    // type together.
    on_scriptFilterEdit_textChanged(ui->scriptFilterEdit->text());
}

void OVScriptEditDialog::on_scriptFilterEdit_textChanged(QString text)
{
    const int typeIndex = ui->scriptFilterComboBox->currentIndex();
    QTreeWidget *tree = ui->scriptTreeWidget;
    for (int index = 0; index < tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = tree->topLevelItem(index);
        const OVScript *script = scriptOfRow(row);
        const bool nameFits = text.isEmpty() || row->text(0).contains(text, Qt::CaseInsensitive);
        // Index 0 lets all types through. Otherwise the box is one ahead of the enum: a Tool
        // script, value 1, fits at index 2.
        const bool typeFits = typeIndex <= 0 || (script && script->type() + 1 == typeIndex);
        // A row that does not fit is only hidden; it stays in the list and in m_rows, and may
        // still be the current one.
        row->setHidden(!(nameFits && typeFits));
    }
    // Renaming a script changes its row's text without sorting, so such rows fall into place here.
    sortList();
}

void OVScriptEditDialog::on_findEdit_textChanged()
{
    // Searches for plain text in any case, also inside words, forward from the cursor (-1, -1) and
    // on from the top after the end. findNext repeats the search with these settings.
    ui->scriptEdit->findFirst(
        ui->findEdit->text(), false, false, false, true, true, -1, -1, true, false);
}

void OVScriptEditDialog::on_findNextButton_clicked()
{
    ui->scriptEdit->findNext();
}

void OVScriptEditDialog::on_infoButton_clicked()
{
    ui->infoTextEdit->setVisible(ui->infoButton->isChecked());
}

// --- Commands ----------------------------------------------------------------------------------

void OVScriptEditDialog::executeScriptButton_clicked()
{
    OVScript *script = m_currentScript;
    if (!script || !m_core)
        return;
    // Goes by the messages that the last getScriptFunctions call left in the box. Warnings alone
    // do not stop a run.
    if (ui->infoTextEdit->toPlainText().contains(QLatin1String("Script Error"))) {
        // The last compilation failed: show why instead of running.
        ui->infoButton->setChecked(true);
        // setChecked does not emit clicked, so on_infoButton_clicked does not run and the box has
        // to be shown here.
        ui->infoTextEdit->show();
        return;
    }
    {
        // The inner block ends the dialog's life before the graph is updated below.
        OVScriptUserDialog dialog(this);
        dialog.setCore(m_core, script);
        OVUserPrompts::execDialog(&dialog);
    }
    m_core->updateAfterChangingGraph(nullptr);
}

void OVScriptEditDialog::addScriptButton_clicked()
{
    if (!m_engine)
        return;
    auto *script = new OVScript;
    const QString name = tr("New Script");
    // This and the next setter mark the record changed, so appendRow shows it as not saved from
    // the start.
    script->setName(name);
    script->setClassName(name);
    // The row is made before the engine takes the script: if the engine then announces the record,
    // scriptUpdated finds this row and does not add a second one.
    QTreeWidgetItem *row = appendRow(script);
    m_engine->addScript(script);
    setCurrentScript(script, true);
    ui->scriptTreeWidget->setCurrentItem(row);
}

void OVScriptEditDialog::removeScriptButton_clicked()
{
    OVScript *script = m_currentScript;
    if (!script || !m_engine)
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Script Deletion"),
            tr("Really delete script \"%1\" ?\nThe script will be permanently deleted.")
                .arg(script->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs the events: a revert's reply may have replaced the record meanwhile,
    // which then is not the one asked about.
    if (answer != QMessageBox::Yes || !holdsScript(script))
        return;
    // Needs the uuid, so it has to run while the record still exists.
    OVLocalChanges::forget(script->uuid());
    // The engine announces the record first: its row goes and a neighbour is shown.
    m_engine->deleteScript(script);
}

void OVScriptEditDialog::warnNotSaved(OVScript *script, const QString &path)
{
    OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Save Script"),
        tr("The script \"%1\" could not be saved to \"%2\".").arg(script->name(), path));
}

void OVScriptEditDialog::saveCurrentScript()
{
    OVScript *script = m_currentScript;
    if (script) {
        // The mark and the key tell what is on disk: both follow a write that happened.
        if (!m_engine || !m_engine->saveScriptToFile(script, QString())) {
            warnNotSaved(script, OVScriptFile::defaultPath(*script));
            return;
        }
        // Has to precede the two calls below: setRowMark reads it for the "C" in the list, and
        // setCurrentScript reads it to decide on Compare and Revert.
        OVLocalChanges::mark(script->uuid());
    }
    setCurrentScriptIsChanged(false);
    // Fields and buttons again; the editor keeps its text, cursor and undo history.
    setCurrentScript(m_currentScript, false);
}

void OVScriptEditDialog::on_importButton_clicked()
{
    if (!m_engine)
        return;
    QSettings settings;
    const QString path = OVUserPrompts::openFileName(this, tr("Import Script"),
        settings.value(QLatin1String(LastLocationKey)).toString(), fileFilter());
    if (path.isEmpty())
        return;
    settings.setValue(QLatin1String(LastLocationKey), QFileInfo(path).absolutePath());

    // Starts with an empty uuid, so that a uuid found after loading can only come from the file.
    auto read = std::make_unique<OVScript>(QString());
    m_engine->loadScriptFromFile(read.get(), path);
    // No uuid: unreadable, no script document, or none stored.
    if (read->uuid().isEmpty())
        return;
    // A second record with the same uuid would share the first one's file in the scripts folder.
    // On this return the unique_ptr destroys the record just read.
    if (m_engine->getScriptFromUuid(read->uuid())) {
        OVUserPrompts::message(nullptr, QMessageBox::Critical,
            read->name() + QLatin1Char(' ') + tr("Script"),
            tr("A script with the same UUID already exists in the Script Engine.\n\nOnly one "
               "script with a given UUID can be installed at the same time."),
            QMessageBox::Ok);
        return;
    }
    // From here on the record is no longer freed by this method; it gets its row and is handed to
    // the engine.
    OVScript *script = read.release();
    QTreeWidgetItem *row = appendRow(script);
    m_engine->addScript(script);
    // An empty path stands for the script's own file in the scripts folder, the one that
    // defaultPath names in the warning.
    if (!m_engine->saveScriptToFile(script, QString())) {
        // Listed, but not in the scripts folder: it stays to be saved.
        script->setIsChanged(true);
        setRowMark(row, script, true);
        // The engine's signal may have made the new script current during addScript. Then Save has
        // to be enabled as well, not only the row marked.
        if (script == m_currentScript)
            setCurrentScriptIsChanged(true);
        warnNotSaved(script, OVScriptFile::defaultPath(*script));
    }
}

void OVScriptEditDialog::on_exportButton_clicked()
{
    OVScript *script = m_currentScript;
    if (!script || !m_engine)
        return;
    QSettings settings;
    // The name only proposes a file name: separators in it would name other folders.
    QString fileName = script->name();
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    fileName.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // A script named "A/B" is proposed as "A_B.ovscript". Without a stored folder the path is
    // taken from the working directory.
    const QString proposed = QDir(settings.value(QLatin1String(LastLocationKey)).toString())
                                 .absoluteFilePath(fileName + QStringLiteral(".ovscript"));
    const QString path
        = OVUserPrompts::saveFileName(this, tr("Export Script"), proposed, fileFilter());
    if (path.isEmpty())
        return;
    settings.setValue(QLatin1String(LastLocationKey), QFileInfo(path).absolutePath());
    // Writes a copy elsewhere: neither the changed flag nor the local-changes mark is touched, so
    // a script not yet saved stays so.
    if (!m_engine->saveScriptToFile(script, path))
        warnNotSaved(script, path);
}

void OVScriptEditDialog::on_okButton_clicked()
{
    close();
}

// --- Symbols -----------------------------------------------------------------------------------

QVector<int> OVScriptEditDialog::lineStarts(const QString &text)
{
    // The first line starts at 0 even in an empty text. "ab\ncd" gives 0 and 3, and a line break
    // at the very end adds a start equal to the text's length.
    QVector<int> starts {0};
    for (int position = text.indexOf(QLatin1Char('\n')); position >= 0;
         position = text.indexOf(QLatin1Char('\n'), position + 1))
        starts.append(position + 1);
    return starts;
}

// Finds the line, counted from 0, on which a declaration stands, or -1. It takes the bare function
// name out of the declaration, visits each place where the name occurs and accepts the first one
// whose line begins, after blanks, with the same words as the declaration. For "void
// Generic_A::run(int)" the name is "run": the line "  void run(int n)" fits because "void " begins
// the declaration, while "x.run(1)" does not.
int OVScriptEditDialog::declarationLine(
    const QString &text, const QVector<int> &lineStarts, const QString &declaration)
{
    int start = 0;
    const int scope = declaration.indexOf(QLatin1String("::"));
    if (scope >= 0) {
        start = scope + 2;
    } else {
        // Without a scope the name begins after the first blank: "void main()" gives "main". With
        // no blank either, it begins at the start.
        const int blank = declaration.indexOf(QLatin1Char(' '));
        start = blank >= 0 ? blank + 1 : 0;
    }
    const int parenthesis = declaration.indexOf(QLatin1Char('('), start);
    // Without a parenthesis the length is -1, which makes mid take the rest of the text.
    const QString name = declaration.mid(start, parenthesis >= 0 ? parenthesis - start : -1);
    if (name.isEmpty() || lineStarts.isEmpty())
        return -1;
    for (int position = text.indexOf(name); position >= 0;
         position = text.indexOf(name, position + 1)) {
        const auto next = std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), position);
        const int line = int(next - lineStarts.cbegin()) - 1;
        int first = lineStarts.at(line);
        // Blanks only: a line indented with tabs does not qualify.
        while (first < position && text.at(first) == QLatin1Char(' '))
            ++first;
        const QStringRef before = text.midRef(first, position - first);
        // An empty beginning is refused, since every text starts with it: a plain call such as
        // "run();" at the start of a line would pass for the declaration.
        if (!before.isEmpty() && declaration.startsWith(before))
            return line;
    }
    return -1;
}

int OVScriptEditDialog::getLineNumberOfFunctionDeclaration(QString function)
{
    const QString text = ui->scriptEdit->text();
    return declarationLine(text, lineStarts(text), function);
}

void OVScriptEditDialog::getScriptFunctions()
{
    OVScript *script = m_currentScript;
    if (!script || !m_engine)
        return;
    // Refilling the box changes its index, and the slot would then move the editor's cursor while
    // the user types.
    const QSignalBlocker blocker(ui->functionsComboBox);
    ui->infoTextEdit->clear();
    ui->functionsComboBox->clear();
    ui->functionsComboBox->addItem(tr(SelectSymbol));

    // Connected only for the length of the call below, so that messages from other work of the
    // engine do not land in this box. They are appended while the call runs and can be counted
    // right after it.
    const QMetaObject::Connection connection = connect(m_engine, &OVScriptEngine::errorMessageAdded,
        this, &OVScriptEditDialog::scriptErrorMessageAdded);
    const QStringList declarations = m_engine->getScriptFunctions(script);
    disconnect(connection);

    const QString messages = ui->infoTextEdit->toPlainText();
    // The counts come from the message text itself, so they depend on the engine's wording "Script
    // Error" and "Script Warning".
    int errors = messages.count(QLatin1String("Script Error"));
    const int warnings = messages.count(QLatin1String("Script Warning"));
    if (script->type() == OVScript::Include && errors == 1) {
        // An Include script is built for the scripts that import it; compiled on its own, a
        // single error is not counted.
        errors = 0;
        ui->infoTextEdit->clear();
    }
    ui->scriptErrorLabel->setText(errors != 0 || warnings != 0
            ? tr("Script contains %1 Errors and %2 Warnings").arg(errors).arg(warnings)
            : QString());

    if (script->code().contains(QLatin1String("#import"))) {
        // Imported code declares what the imports hold: only what stands in this text.
        const QString text = ui->scriptEdit->text();
        const QVector<int> starts = lineStarts(text);
        for (const QString &declaration : declarations) {
            if (declarationLine(text, starts, declaration) != -1)
                ui->functionsComboBox->addItem(declaration);
        }
    } else {
        ui->functionsComboBox->addItems(declarations);
    }
}

void OVScriptEditDialog::on_functionsComboBox_currentIndexChanged(QString text)
{
    if (text == QLatin1String(SelectSymbol))
        return;
    const int line = getLineNumberOfFunctionDeclaration(text);
    if (line == -1)
        return;
    // Moves the cursor first and then scrolls, so that the declaration stands at the top of the
    // view. Both calls count lines from 0, as declarationLine does.
    ui->scriptEdit->setCursorPosition(line, 0);
    ui->scriptEdit->setFirstVisibleLine(line);
}

void OVScriptEditDialog::scriptErrorMessageAdded(QString message)
{
    ui->infoTextEdit->append(message);
}

// --- Keys and closing --------------------------------------------------------------------------

bool OVScriptEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!ui || watched != ui->scriptEdit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // A key of the dialog's own ends here: passed on, the editor would type its letter (or a
    // tab) into the code after the command.
    if (modifiers & Qt::MetaModifier) {
        switch (key->key()) {
        case Qt::Key_F:
            ui->findEdit->setFocus();
            ui->findEdit->selectAll();
            return true;
        case Qt::Key_R:
            // A key is not stopped by a disabled button, so the rule by which
            // setCurrentScriptIsChanged enables Execute is tested again.
            if (m_currentScript && m_currentScript->type() == OVScript::Generic)
                executeScriptButton_clicked();
            return true;
        case Qt::Key_S:
            // The same holds for Save, which is enabled only while the script is changed.
            if (m_currentScript && m_currentScript->isChanged())
                saveCurrentScript();
            return true;
        default:
            break;
        }
    }
    if ((modifiers & Qt::AltModifier) && key->key() == Qt::Key_Tab) {
        // Over the whole list, hidden rows too; after the last, the first.
        QTreeWidget *tree = ui->scriptTreeWidget;
        const int count = tree->topLevelItemCount();
        if (m_currentScript && count > 0) {
            // With three rows, index 2 leads to (2 + 1) % 3 = 0, the first row. Without a current
            // row the index is -1, which also leads to row 0.
            const int index = tree->indexOfTopLevelItem(tree->currentItem());
            tree->setCurrentItem(tree->topLevelItem((index + 1) % count));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OVScriptEditDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The deletion waits for the event loop, because this object is still in the middle of its own
    // event. With the core as context, the call is dropped if the core goes first.
    if (m_core)
        QTimer::singleShot(0, m_core, &OVCore::deleteScriptEditWindow);
}

void OVScriptEditDialog::reject()
{
    // Escape arrives here and not in closeEvent. QDialog::reject, which would only hide the
    // dialog, is not called, so the window stays until the core deletes it.
    if (m_core)
        QTimer::singleShot(0, m_core, &OVCore::deleteScriptEditWindow);
}
