// The language extensions tab: the list of the extension engine's extensions, its filter, the
// fields of the current extension with its language patterns, adding, removing, saving and
// uploading extensions, and comparing them with or reverting them to the database version. The
// code of the current extension is edited in the script editor panel.

#include "ovscriptbrowser.h"

#include "ui_ovscriptbrowser.h"

#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "ovwebutilities.h"
#include "webconfig.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTemporaryFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <memory>

namespace {

// The count is taken from the last enumerator, so loops and range checks run from 0 to Tools
// inclusive. This holds only while Tools stays the highest value and the values have no gaps; a
// type placed after it would be missing from both combo boxes and refused by the type handler.
const int ExtensionTypeCount = OVNLPExtension::Tools + 1;

// The skin keys of the mark column, also kept in the column's Qt::UserRole.
const char *const SavedKey = "templatesaved";
const char *const NotSavedKey = "templatenotsaved";

// A key without a pixmap gives a null icon, so a button made with it still shows its text and a
// marked row simply has no picture.
QIcon skinIcon(const char *key)
{
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace

// This may run again, for instance with another engine. The combo boxes are refilled, the buttons
// are built once, the connections are unique, and extensions that already have a row are skipped.
void OVScriptBrowser::setUpExtensionsTab()
{
    QTreeWidget *tree = ui->extensionTreeWidget;
    tree->setRootIsDecorated(false);
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 140);
    tree->setColumnWidth(2, 50);
    {
        // Clearing and filling a combo box changes its current index. Unblocked, the type box
        // would write a type into the current extension and mark it changed, and the filter box
        // would run the filter on a half-filled list.
        const QSignalBlocker filterBlocker(ui->extensionFilterComboBox);
        const QSignalBlocker typeBlocker(ui->extensionTypeComboBox);
        ui->extensionFilterComboBox->clear();
        ui->extensionTypeComboBox->clear();
        // The extra entry takes index 0 of the filter box, so type 2 sits at index 3 there but at
        // index 2 in the type box. The filter code adds this 1 again when it compares.
        ui->extensionFilterComboBox->addItem(tr("All Extensions"));
        for (int type = 0; type < ExtensionTypeCount; ++type) {
            const QString name
                = OVNLPExtension::extensionTypeName(OVNLPExtension::ExtensionType(type));
            ui->extensionFilterComboBox->addItem(name);
            ui->extensionTypeComboBox->addItem(name);
        }
    }

    // The first button stands for the whole set: all six are created, placed and connected
    // together, so a later call must not enter this block or the title bar would show them twice.
    if (!m_addExtensionButton) {
        auto makeButton = [this](const QString &text, const QString &tip, const char *icon,
                              const char *name) {
            auto *button = new QToolButton(ui->extensionEditTitleBar);
            button->setObjectName(QLatin1String(name));
            button->setText(text);
            button->setToolTip(tip);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setIcon(skinIcon(icon));
            return button;
        };
        m_addExtensionButton = makeButton(
            tr("Add Extension"), tr("Add Extension"), "add", "addExtensionButton");
        m_removeExtensionButton = makeButton(
            tr("Remove Extension"), tr("Remove Extension"), "delete", "removeExtensionButton");
        m_saveExtensionButton
            = makeButton(tr("Save"), tr("Save Extension"), "save", "saveExtensionButton");
        m_uploadExtensionButton
            = makeButton(tr("Upload"), tr("Upload Extension"), "upload", "uploadExtensionButton");
        m_compareExtensionButton = makeButton(
            tr("Compare"), tr("Compare with Database Version"), "info", "compareExtensionButton");
        m_revertExtensionButton = makeButton(tr("Revert"), tr("Revert to Database Version"),
            "ResetTransformsIcon", "revertExtensionButton");
        LTTitleBar *bar = ui->extensionEditTitleBar;
        bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        bar->addToolButton(m_addExtensionButton);
        bar->addToolButton(m_removeExtensionButton);
        bar->addSeparator();
        bar->addToolButton(m_saveExtensionButton);
        bar->addToolButton(m_uploadExtensionButton);
        bar->addSeparator();
        bar->addToolButton(m_compareExtensionButton);
        bar->addToolButton(m_revertExtensionButton);
        bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        connect(m_addExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::addExtensionButton_clicked);
        connect(m_removeExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::removeExtensionButton_clicked);
        connect(m_saveExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::saveCurrentExtension);
        connect(m_uploadExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::uploadCurrentExtension);
        connect(m_compareExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::diffCurrentExtension);
        connect(m_revertExtensionButton, &QToolButton::clicked, this,
            &OVScriptBrowser::revertCurrentExtension);
    }

    OVNLPExtensionEngine *engine = m_core ? m_core->nlpExtensionEngine() : nullptr;
    // Only a replaced engine is disconnected. Otherwise its signals would keep adding and removing
    // rows here after the tab has moved on to the new engine.
    if (m_extensionEngine && m_extensionEngine != engine)
        QObject::disconnect(m_extensionEngine, nullptr, this, nullptr);
    m_extensionEngine = engine;
    if (engine) {
        // The unique connection keeps a repeated set-up from connecting the slot a second time,
        // which would handle every announcement twice.
        connect(engine, &OVNLPExtensionEngine::extensionUpdated, this,
            &OVScriptBrowser::extensionUpdated, Qt::UniqueConnection);
        connect(engine, &OVNLPExtensionEngine::extensionAboutToBeRemoved, this,
            &OVScriptBrowser::extensionAboutToBeRemoved, Qt::UniqueConnection);
        // The tree stays silent while it is filled, so no row change shows an extension before the
        // list is complete and sorted.
        const QSignalBlocker blocker(tree);
        for (int i = 0; i < engine->extensionCount(); ++i) {
            OVNLPExtension *extension = engine->extensionAt(i);
            if (extension && !m_extensionRows.contains(extension))
                appendExtensionRow(extension);
        }
    }
    if (OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr) {
        connect(web, qOverload<OVNLPExtension *>(&OVWebUtilities::templateUploadedSuccessfully),
            this, qOverload<OVNLPExtension *>(&OVScriptBrowser::templateUploadedSuccessfully),
            Qt::UniqueConnection);
    }
    // Sorting comes before the first row is picked, so the extension shown at the start is the
    // first by name and not the first in engine order.
    tree->sortItems(0, Qt::AscendingOrder);

    // Starting from no extension puts the fields and buttons into their disabled state, which is
    // also what remains when the list is empty.
    setCurrentExtension(nullptr);
    if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        tree->setCurrentItem(first);
        // The tree reports a current row only when it changes. If the first row was current
        // already, the handler does not run, and the extension is shown from here instead.
        if (m_currentExtension != extensionOfRow(first))
            setCurrentExtension(extensionOfRow(first));
    }
}

// Ties an extension to its row in three places that have to agree: the pointer in the row's user
// data, the entry in m_extensionRows and the extension's own row pointer. removeExtensionRow
// undoes all three.
QTreeWidgetItem *OVScriptBrowser::appendExtensionRow(OVNLPExtension *extension)
{
    auto *row = new QTreeWidgetItem(ui->extensionTreeWidget);
    // The pointer is stored as void *, and extensionOfRow has to read it back as exactly that
    // type.
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(extension)));
    row->setText(0, extension->name());
    row->setText(1, OVNLPExtension::extensionTypeName(extension->type()));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The map entry must exist before the mark is set, because setExtensionRowMark finds the row
    // through the map and silently does nothing without one.
    m_extensionRows.insert(extension, row);
    extension->setTreeWidgetItem(row);
    setExtensionRowMark(extension, false);
    return row;
}

// Column 2 tells two independent things: the icon shows unsaved edits, the "C" a local change
// recorded under the uuid. A fresh edit of an unrecorded extension shows the unsaved icon alone;
// saving it turns that into the saved icon with "C"; a successful upload leaves the saved icon
// without "C".
void OVScriptBrowser::setExtensionRowMark(OVNLPExtension *extension, bool changed) const
{
    QTreeWidgetItem *row = m_extensionRows.value(extension);
    if (!row)
        return;
    const char *key = changed ? NotSavedKey : SavedKey;
    row->setIcon(2, skinIcon(key));
    row->setData(2, Qt::UserRole, QString::fromLatin1(key));
    row->setText(2, OVLocalChanges::has(extension->uuid()) ? QStringLiteral("C") : QString());
}

// The pointer is only looked up in the engine's list and not followed, so callers can ask this
// first about an extension that may have been deleted while a dialog or a request was running.
bool OVScriptBrowser::isListed(OVNLPExtension *extension) const
{
    return extension && m_extensionEngine && m_extensionEngine->extensionList().contains(extension);
}

OVNLPExtension *OVScriptBrowser::extensionOfRow(QTreeWidgetItem *row) const
{
    if (!row)
        return nullptr;
    auto *extension = static_cast<OVNLPExtension *>(row->data(0, Qt::UserRole).value<void *>());
    // Only an extension the engine still lists, and whose row this is.
    return isListed(extension) && m_extensionRows.value(extension) == row ? extension : nullptr;
}

void OVScriptBrowser::removeExtensionRow(OVNLPExtension *extension)
{
    // The entry leaves the map before the row is deleted. Handlers that run during the deletion
    // then get null from extensionOfRow for this row and cannot show the departing extension
    // again.
    QTreeWidgetItem *row = m_extensionRows.take(extension);
    if (!row)
        return;
    if (extension->treeWidgetItem() == row)
        extension->setTreeWidgetItem(nullptr);
    // The list reports its new current row while this one goes; that row's extension is shown.
    delete row;
}

// Follows the extension pointers, so it must run while those extensions still exist. The rows stay
// in the tree, but with the map empty extensionOfRow answers null for them.
void OVScriptBrowser::unlinkExtensionRows()
{
    for (auto it = m_extensionRows.cbegin(); it != m_extensionRows.cend(); ++it) {
        if (it.key()->treeWidgetItem() == it.value())
            it.key()->setTreeWidgetItem(nullptr);
    }
    m_extensionRows.clear();
}

void OVScriptBrowser::extensionAboutToBeRemoved(OVNLPExtension *extension)
{
    if (!extension)
        return;
    // A reply still on its way for this extension loses its addressee:
    // nlpExtensionXMLDownloadReceived finds no awaited uuid and returns. Clearing it also lets
    // Compare and Revert be used for other extensions again.
    if (m_extensionComparisonUuid == extension->uuid())
        m_extensionComparisonUuid.clear();
    if (m_extensionRevertUuid == extension->uuid())
        m_extensionRevertUuid.clear();
    removeExtensionRow(extension);
    // Deleting the row may already have shown a neighbour through the row handler. This branch
    // covers the case where it did not, so that m_currentExtension is not left pointing at an
    // extension about to go.
    if (m_currentExtension == extension) {
        QTreeWidgetItem *row = ui->extensionTreeWidget->currentItem();
        // The current row is resolved after the deletion. With no row left this gives null, and
        // the tab falls back to its disabled state.
        OVNLPExtension *next = extensionOfRow(row);
        setCurrentExtension(next != extension ? next : nullptr);
    }
}

// Shows an extension, or none for null, and is the one place that changes m_currentExtension here.
// The fields are filled with their signals blocked, since the edit handlers write into the current
// extension and mark it changed; merely selecting a row must not do that.
void OVScriptBrowser::setCurrentExtension(OVNLPExtension *extension)
{
    m_currentExtension = extension;
    const bool enabled = extension != nullptr;
    const QList<QWidget *> fields = {ui->extensionNameEdit, ui->extensionClassNameEdit,
        ui->extensionTypeComboBox, ui->extensionListWidget, ui->extensionAddLanguageButton,
        ui->extensionRemoveLanguageButton, ui->extensionDescriptionEdit, ui->extensionNameLabel,
        ui->extensionClassNameLabel, ui->extensionTypeLabel, ui->extensionLanguageLabel,
        ui->extensionDescriptionLabel, m_compareExtensionButton, m_revertExtensionButton};
    for (QWidget *field : fields) {
        // The title bar buttons are in the list too and are null until setUpExtensionsTab has
        // created them.
        if (field)
            field->setEnabled(enabled);
    }

    if (extension) {
        {
            const QSignalBlocker blocker(ui->extensionNameEdit);
            ui->extensionNameEdit->setText(extension->name());
        }
        {
            const QSignalBlocker blocker(ui->extensionClassNameEdit);
            ui->extensionClassNameEdit->setText(extension->className());
        }
        {
            const QSignalBlocker blocker(ui->extensionTypeComboBox);
            // The type box has no "All" entry, so its index is the type value itself.
            ui->extensionTypeComboBox->setCurrentIndex(int(extension->type()));
        }
        {
            // Clearing the list deletes its items. As the list is silent here, its handler cannot
            // drop the remembered row, so the pointer and its text are reset by hand; otherwise
            // they would refer to a deleted item.
            const QSignalBlocker blocker(ui->extensionListWidget);
            ui->extensionListWidget->clear();
            m_currentLanguageRow = nullptr;
            m_currentLanguageText.clear();
            // Row i shows pattern i. on_extensionListWidget_itemChanged relies on this order when
            // it rewrites the rows from the same call.
            for (const QString &pattern : extension->supportedLanguage(false)) {
                auto *row = new QListWidgetItem(pattern, ui->extensionListWidget);
                row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            }
        }
        {
            // setPlainText emits textChanged, and that handler would store the text again and mark
            // the extension as changed.
            const QSignalBlocker blocker(ui->extensionDescriptionEdit);
            ui->extensionDescriptionEdit->setPlainText(extension->description());
        }
        {
            const QSignalBlocker blocker(ui->extensionVersionEdit);
            ui->extensionVersionEdit->setText(extension->version());
        }
        // Both commands need a recorded local change to work against the database version, so for
        // an extension without one the enabling done by the loop above is taken back.
        if (!OVLocalChanges::has(extension->uuid())) {
            m_compareExtensionButton->setEnabled(false);
            m_revertExtensionButton->setEnabled(false);
        }
    } else {
        // No row may stay remembered: the list's rows belong to the extension shown before.
        const QSignalBlocker blocker(ui->extensionListWidget);
        m_currentLanguageRow = nullptr;
        m_currentLanguageText.clear();
    }

    // Passing the extension's own flag leaves it as it was and only brings the row mark and the
    // Save button into line with it. Without an extension, Save is disabled.
    setCurrentExtensionIsChanged(extension ? extension->isChanged() : false);
    // Emitted last, and also for null, so receivers find the fields and m_currentExtension already
    // up to date.
    emit currentWDSGExtensionChanged(extension);
}

// Keeps the flag in the extension, the mark in its row and the Save button in step. It works on
// the current extension only; for others, templateUploadedSuccessfully sets the flag and mark
// directly and leaves the button alone.
void OVScriptBrowser::setCurrentExtensionIsChanged(bool changed)
{
    if (OVNLPExtension *extension = m_currentExtension) {
        extension->setIsChanged(changed);
        setExtensionRowMark(extension, changed);
    }
    if (m_saveExtensionButton)
        m_saveExtensionButton->setEnabled(changed);
}

void OVScriptBrowser::on_extensionTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    // The tree passes a null item when no row is current. That becomes a null extension and
    // empties the selection in the tab.
    setCurrentExtension(extensionOfRow(item));
}

void OVScriptBrowser::on_extensionFilterEdit_textChanged(QString text)
{
    QTreeWidget *tree = ui->extensionTreeWidget;
    const int index = ui->extensionFilterComboBox->currentIndex();
    // Index 0 is the "All Extensions" entry and -1 means no entry at all; neither restricts the
    // type.
    const bool showAll = text.isEmpty() && index <= 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        bool shown = showAll;
        if (!showAll) {
            const OVNLPExtension *extension = extensionOfRow(row);
            // Name and type must both fit. With "ver" typed and index 3 chosen, a row stays
            // visible if its name contains "ver" in any letter case and its extension has type 2.
            // A row that resolves to no extension fails as soon as a type is chosen.
            shown = row->text(0).contains(text, Qt::CaseInsensitive)
                && (index <= 0 || (extension && index == int(extension->type()) + 1));
        }
        row->setHidden(!shown);
    }
    // Sorting waits until the loop is over, because it moves rows and the loop walks them by
    // index.
    tree->sortItems(0, Qt::AscendingOrder);
}

void OVScriptBrowser::on_extensionFilterComboBox_currentIndexChanged(int)
{
    // Both filter controls end up in the one handler, which reads the combo box itself and takes
    // the text as its argument.
    on_extensionFilterEdit_textChanged(ui->extensionFilterEdit->text());
}

void OVScriptBrowser::on_extensionNameEdit_editingFinished()
{
    OVNLPExtension *extension = m_currentExtension;
    if (!extension)
        return;
    // Names are kept in lower case: "My Tool" is stored and shown as "my tool", and the same text
    // becomes the class name.
    const QString name = ui->extensionNameEdit->text().toLower();
    {
        const QSignalBlocker blocker(ui->extensionNameEdit);
        ui->extensionNameEdit->setText(name);
    }
    extension->setName(name);
    if (QTreeWidgetItem *row = m_extensionRows.value(extension))
        row->setText(0, name);
    extension->setClassName(name);
    {
        const QSignalBlocker blocker(ui->extensionClassNameEdit);
        // The field is filled from the extension and not from the typed name, so it shows the
        // class name as it is actually held.
        ui->extensionClassNameEdit->setText(extension->className());
    }
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionVersionEdit_editingFinished()
{
    if (!m_currentExtension)
        return;
    m_currentExtension->setVersion(ui->extensionVersionEdit->text());
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionDescriptionEdit_textChanged()
{
    if (!m_currentExtension)
        return;
    // The plain text edit has no signal for a finished edit, so the description is stored at each
    // change of the text, unlike the name and version, which wait for the end of the edit.
    m_currentExtension->setDescription(ui->extensionDescriptionEdit->toPlainText());
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionTypeComboBox_currentIndexChanged(int type)
{
    OVNLPExtension *extension = m_currentExtension;
    // A combo box without a selection reports -1. The check keeps the cast below within the
    // enumerators.
    if (!extension || type < 0 || type >= ExtensionTypeCount)
        return;
    extension->setType(OVNLPExtension::ExtensionType(type));
    if (QTreeWidgetItem *row = m_extensionRows.value(extension))
        row->setText(1, OVNLPExtension::extensionTypeName(extension->type()));
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionListWidget_currentItemChanged(
    QListWidgetItem *current, QListWidgetItem *)
{
    // The text is remembered on selection because itemChanged arrives with the new text only, and
    // the replacement needs the old one as well.
    m_currentLanguageRow = current;
    m_currentLanguageText = current ? current->text() : QString();
}

void OVScriptBrowser::on_extensionListWidget_itemChanged(QListWidgetItem *item)
{
    OVNLPExtension *extension = m_currentExtension;
    // Only an edit of the remembered row has a known old text. Changes reported for another row
    // are ignored, since the remembered text would not be theirs.
    if (!extension || !item || item != m_currentLanguageRow)
        return;
    // The old text is replaced inside every pattern that holds it.
    extension->replaceLanguageText(m_currentLanguageText, item->text());
    // The remembered text moves along with the edit. If the row goes from "a" to "b" and then to
    // "c" without being left, the second edit must replace "b", not "a".
    m_currentLanguageText = item->text();
    // The other rows show the patterns as they are now stored, so that "-" on one of them
    // removes what it shows.
    const QStringList patterns = extension->supportedLanguage(false);
    QListWidget *list = ui->extensionListWidget;
    // Rows and patterns can be paired by index only when their counts agree; otherwise the rows
    // keep what they show.
    if (patterns.size() == list->count()) {
        // Setting the text of an item emits itemChanged again, which would re-enter this handler
        // from its own loop.
        const QSignalBlocker blocker(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(patterns.at(i));
    }
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionAddLanguageButton_clicked()
{
    OVNLPExtension *extension = m_currentExtension;
    if (!extension)
        return;
    const QString text = tr("new text");
    // The row is created without a parent so that its flags can be set before it joins the list.
    // It has to be editable, as the placeholder is meant to be typed over in place.
    auto *row = new QListWidgetItem(text);
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    ui->extensionListWidget->addItem(row);
    extension->addLanguageText(text);
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::on_extensionRemoveLanguageButton_clicked()
{
    OVNLPExtension *extension = m_currentExtension;
    if (!extension || !m_currentLanguageRow)
        return;
    // The pattern is removed by its text, so this has to happen before the remembered text is
    // cleared below.
    extension->removeLanguageText(m_currentLanguageText);
    // The list reports its next current row while this one goes; that one is remembered then.
    QListWidgetItem *row = m_currentLanguageRow;
    // The remembered row is reset before the deletion, not after it: the handler that runs during
    // the deletion stores the next row here, and a later reset would wipe that out.
    m_currentLanguageRow = nullptr;
    m_currentLanguageText.clear();
    delete row;
    setCurrentExtensionIsChanged(true);
}

void OVScriptBrowser::addExtensionButton_clicked()
{
    if (!m_extensionEngine)
        return;
    const QString name = tr("New Extension");
    auto *extension = new OVNLPExtension();
    extension->setName(name);
    extension->setClassName(name);
    QTreeWidgetItem *row;
    {
        // The engine does not list the extension yet, so extensionOfRow would give null for this
        // row. With the tree silent, adding the row cannot show that null. Having the row in the
        // map before addExtension also lets extensionUpdated find it instead of adding another.
        const QSignalBlocker blocker(ui->extensionTreeWidget);
        row = appendExtensionRow(extension);
    }
    // No file yet: it is written on the first save. Named, the extension is marked changed.
    m_extensionEngine->addExtension(extension);
    setCurrentExtension(extension);
    ui->extensionTreeWidget->setCurrentItem(row);
}

void OVScriptBrowser::removeExtensionButton_clicked()
{
    OVNLPExtension *extension = m_currentExtension;
    if (!extension || !m_extensionEngine)
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Extension Deletion"),
            tr("Really delete extension \"%1\" ?\nThe extension will be permanently deleted.")
                .arg(extension->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question runs an event loop: the extension may have gone meanwhile.
    if (answer != QMessageBox::Yes || !isListed(extension))
        return;
    // The uuid is needed while the extension still exists, so its record goes before the engine
    // deletes it. It happens only after a confirmed answer; a cancelled question leaves the record
    // alone.
    OVLocalChanges::forget(extension->uuid());
    // The engine announces it as going: its row goes, and the next row is shown.
    m_extensionEngine->deleteExtension(extension);
}

void OVScriptBrowser::saveCurrentExtension()
{
    if (OVNLPExtension *extension = m_currentExtension) {
        if (!m_extensionEngine || !m_extensionEngine->saveExtensionToFile(extension)) {
            // Nothing reached the file: the mark, Save and the key stay as they were.
            OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Save Extension"),
                tr("The extension \"%1\" could not be saved.").arg(extension->name()),
                QMessageBox::Ok);
            return;
        }
        // The record is made only after a successful write, and before the refresh below, which
        // reads it for the "C" mark and for Compare and Revert.
        OVLocalChanges::mark(extension->uuid());
    }
    // The flag must be cleared first, because setCurrentExtension takes the changed state from the
    // extension. The second call is needed too: it enables Compare and Revert now that a local
    // change is recorded.
    setCurrentExtensionIsChanged(false);
    setCurrentExtension(m_currentExtension);
}

void OVScriptBrowser::uploadCurrentExtension()
{
    OVNLPExtension *extension = m_currentExtension;
    OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr;
    if (!extension || !web || !m_extensionEngine)
        return;
    // Only starts the upload. The marks change when templateUploadedSuccessfully is called, so
    // until then the extension keeps its state.
    web->uploadNLPExtensionToDatabase(m_extensionEngine, extension);
}

void OVScriptBrowser::templateUploadedSuccessfully(OVNLPExtension *extension)
{
    // The answer comes later than the request, and the extension may have been removed in between.
    // The check has to precede the first use of the pointer.
    if (!isListed(extension))
        return;
    OVLocalChanges::forget(extension->uuid());
    extension->setIsChanged(false);
    setExtensionRowMark(extension, false);
    // The Save button belongs to the extension being shown. When another one was uploaded, the
    // button must keep its state.
    if (extension == m_currentExtension)
        setCurrentExtensionIsChanged(false);
}

// Returns whether a request was sent; the answer is taken up by nlpExtensionXMLDownloadReceived.
// There is a single request object, so callers must make sure that no other request is being
// awaited.
bool OVScriptBrowser::requestExtensionDatabaseVersion(OVNLPExtension *extension)
{
    const QString address = webApiBaseAddress();
    // Offline there is no database version to ask for: nothing is sent.
    if (address.isEmpty())
        return false;
    // The client is kept between requests and replaced only when the configured address has
    // changed since it was made.
    if (!m_extensionClient || m_extensionClient->baseAddress() != address)
        m_extensionClient = std::make_unique<ApiInteractor>(address);
    m_extensionDownload->setUuid(extension->uuid());
    m_extensionClient->executeMethod(m_extensionDownload.get());
    return true;
}

void OVScriptBrowser::diffCurrentExtension()
{
    OVNLPExtension *extension = m_currentExtension;
    // One comparison or reversion at a time. Both share the same download object, and a second
    // request would overwrite the uuid by which the first reply is recognised.
    if (!extension || !m_extensionComparisonUuid.isEmpty() || !m_extensionRevertUuid.isEmpty())
        return;
    // Awaited before it is sent: a client may answer at once.
    m_extensionComparisonUuid = extension->uuid();
    // When nothing was sent, no reply will come to clear the uuid, and both commands would stay
    // refused from then on.
    if (!requestExtensionDatabaseVersion(extension))
        m_extensionComparisonUuid.clear();
}

void OVScriptBrowser::revertCurrentExtension()
{
    OVNLPExtension *extension = m_currentExtension;
    if (!extension || !m_extensionComparisonUuid.isEmpty() || !m_extensionRevertUuid.isEmpty())
        return;
    // Offline: nothing to revert to, so nothing is asked.
    if (webApiBaseAddress().isEmpty())
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Extension"),
            tr("Really revert extension \"%1\" ?\nAll local changes are permanently lost.")
                .arg(extension->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The user may have moved to another extension while the question was open. The pointers are
    // compared before anything is read from the extension, and a reversion goes ahead only for the
    // one named in the question.
    if (answer != QMessageBox::Yes || m_currentExtension != extension || !isListed(extension))
        return;
    m_extensionRevertUuid = extension->uuid();
    if (!requestExtensionDatabaseVersion(extension))
        m_extensionRevertUuid.clear();
}

void OVScriptBrowser::nlpExtensionXMLDownloadReceived()
{
    const QString comparisonUuid = m_extensionComparisonUuid;
    const QString revertUuid = m_extensionRevertUuid;
    // Both are cleared before any exit below, so a failed or unmatched reply also frees the two
    // commands for the next request.
    m_extensionComparisonUuid.clear();
    m_extensionRevertUuid.clear();
    // At most one of the two is set, because each command refuses to start while either is
    // waiting. Which one it was decides between comparing and reverting further down.
    const QString uuid = comparisonUuid.isEmpty() ? revertUuid : comparisonUuid;
    // A reply for another request, or for an extension the engine no longer holds, does nothing.
    OVNLPExtension *local = uuid.isEmpty() || !m_extensionEngine
            || m_extensionDownload->uuid() != uuid
        ? nullptr
        : m_extensionEngine->getExtensionFromUuid(uuid);
    if (!local)
        return;
    if (!m_extensionDownload->isSuccess()) {
        showStatus(tr("The online database holds no version of extension \"%1\".")
                       .arg(local->name()));
    } else if (!comparisonUuid.isEmpty()) {
        compareExtensionWithDatabaseVersion(local, m_extensionDownload->xmlContent());
    } else {
        revertExtensionToDatabaseVersion(local, m_extensionDownload->xmlContent());
    }
}

void OVScriptBrowser::compareExtensionWithDatabaseVersion(
    OVNLPExtension *local, const QByteArray &content)
{
    // The database version is loaded into a local object with the same uuid. It is not added to
    // the engine, so the list and the local extension stay untouched, and it lives until the
    // dialog has closed.
    OVNLPExtension database(local->uuid());
    QTemporaryFile file;
    // Without a file the database copy stays empty.
    if (file.open()) {
        // Loading works from a path, hence the temporary file. A short write or a failed flush
        // skips the loading, so a truncated document is not compared.
        const bool written = file.write(content) == content.size() && file.flush();
        // Closing does not remove the file. QTemporaryFile deletes it when the object is
        // destroyed, which is after the dialog.
        file.close();
        if (written)
            m_extensionEngine->loadExtensionFromFile(&database, file.fileName());
    }
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setExtensions(&database, local);
    OVUserPrompts::execDialog(&dialog);
}

void OVScriptBrowser::revertExtensionToDatabaseVersion(
    OVNLPExtension *local, const QByteArray &content)
{
    // Uuid and name are copied because a successful install replaces the extension, after which
    // the old object must not be read.
    const QString uuid = local->uuid();
    const QString name = local->name();
    // The key goes before the install announces the new extension, whose row then shows no "C";
    // a refused install puts it back, so that nothing changes.
    const bool hadKey = OVLocalChanges::has(uuid);
    OVLocalChanges::forget(uuid);
    QString reason;
    // The install checks the uuid and the document, writes the file whole or not at all, marks
    // the code as downloaded and lets the engine replace the extension (the old object goes).
    const bool installed = OVContentInstall::installExtension(m_core, uuid, content, &reason);
    // Here the old pointer serves only for comparison. If the engine still returns the same
    // object, nothing was replaced, and that counts as a failure even when the install reported
    // success.
    if (!installed || m_extensionEngine->getExtensionFromUuid(uuid) == local) {
        if (hadKey)
            OVLocalChanges::mark(uuid);
        // The detailed reason goes to the log, while the user is told only which extension was
        // concerned.
        qWarning().noquote() << "The database version of extension" << name
                             << "was not installed:" << reason;
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Extension"),
            tr("The database version of extension \"%1\" could not be installed.").arg(name),
            QMessageBox::Ok);
    }
}

void OVScriptBrowser::extensionUpdated(OVNLPExtension *extension)
{
    if (!isListed(extension))
        return;
    QTreeWidgetItem *row = m_extensionRows.value(extension);
    if (!row) {
        const QSignalBlocker blocker(ui->extensionTreeWidget);
        row = appendExtensionRow(extension);
    }
    // Applies the current filter to the new or changed row and sorts it into place before it is
    // selected.
    on_extensionFilterEdit_textChanged(ui->extensionFilterEdit->text());
    ui->extensionTreeWidget->setCurrentItem(row);
    // Needed when the row was current already, as the tree then reports no change and the row
    // handler does not run.
    if (m_currentExtension != extension)
        setCurrentExtension(extension);
}
