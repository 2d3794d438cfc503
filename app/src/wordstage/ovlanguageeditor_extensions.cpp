// The extension tab of the language editor: the filtered extension list, the fields of the
// current extension, its language patterns and code, and the six tool buttons (add, remove,
// save, upload, compare with and revert to the web database's version).
//
// The extensions belong to the core's extension engine; the editor only lists them. A list item
// carries its extension under Qt::UserRole of column 0, and that reference is used only while the
// engine still holds the extension. A download of the database version is remembered by uuid, so
// that a reply for an extension deleted or replaced meanwhile finds nothing to act on.

#include "ovlanguageeditor.h"

#include "ui_ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "ovwebutilities.h"
#include "scriptconsent.h"

#include "ltu_savefile.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const int ExtensionTypeCount = OVNLPExtension::Tools + 1;

// Reads xml (a downloaded extension file) into extension through the engine's file reader, by
// way of a temporary file. False when no temporary file could be made; the extension then stays
// as it was, as it does when the reader refuses the text.
bool readDownloadedExtension(
    OVNLPExtensionEngine *engine, OVNLPExtension *extension, const QByteArray &xml)
{
    QTemporaryFile file;
    if (!file.open())
        return false;
    const bool written = file.write(xml) == xml.size() && file.flush();
    file.close();
    if (!written)
        return false;
    engine->loadExtensionFromFile(extension, file.fileName());
    return true;
}

// The code templates that createExtensionCode writes for the types that have one: the text before
// the class name and the text after it.
struct CodeTemplate
{
    OVNLPExtension::ExtensionType type;
    const char *header;
    const char *body;
};

const CodeTemplate codeTemplates[] = {
    {OVNLPExtension::NounNoun, "// --- NounXXXNounDirection Code Template\n\nclass ",
        "{\n"
        "    bool defaultPosition_on( Noun &noun, Noun &rightNoun, float distanceModifier )\n"
        "    {\n"
        "        // --- Code to handle Nouns with default \"on\" placement here\n"
        "\n"
        "        return false;\n"
        "    }\n"
        "\n"
        "    bool defaultPosition_inside( Noun &noun, Noun &rightNoun, float distanceModifier )\n"
        "    {\n"
        "        // --- Code to handle Nouns with default \"inside\" placement here\n"
        "\n"
        "        return false;\n"
        "    }\n"
        "}"},
    {OVNLPExtension::LengthUnit, "// --- LengthUnit Code Template\n\nclass ",
        "{\n"
        "    float convertToMeter( float value )\n"
        "    {\n"
        "        // --- Code to handle value to meter conversion here\n"
        "\n"
        "        float meter=value;\n"
        "\n"
        "        return meter;\n"
        "    }\n"
        "}"},
    {OVNLPExtension::Distribution, "// --- Object Distribution Code Template\n\nclass ",
        "{\n"
        "    void distribute( Noun &noun, float distanceModifier )\n"
        "    {\n"
        "        // --- Code to handle the Nouns object distribution\n"
        "\n"
        "\n"
        "    }\n"
        "}"},
};

} // namespace

void OVLanguageEditor::setupExtensions()
{
    Ui_OVLanguageTools *tools = m_tools;

    // The filter box: index 0 for all, index k for type k - 1; the type box: index = type. Filled
    // before anything listens to them.
    tools->extensionFilterComboBox->addItem(tr("All Extensions"));
    for (int type = 0; type < ExtensionTypeCount; ++type) {
        const QString name = OVNLPExtension::extensionTypeName(OVNLPExtension::ExtensionType(type));
        tools->extensionFilterComboBox->addItem(name);
        tools->extensionTypeComboBox->addItem(name);
    }

    if (m_engine) {
        connect(m_engine, &OVNLPExtensionEngine::extensionUpdated, this,
            &OVLanguageEditor::extensionUpdated);
        // An extension leaving the engine by any road (also through another editor) loses its
        // item here first, and stops being current.
        connect(m_engine, &OVNLPExtensionEngine::extensionAboutToBeRemoved, this,
            [this](OVNLPExtension *ext) { dropExtensionItem(ext); });
        for (int i = 0; i < m_engine->extensionCount(); ++i) {
            if (OVNLPExtension *ext = m_engine->extensionAt(i))
                makeExtensionItem(ext);
        }
    }
    tools->extensionTreeWidget->sortItems(0, Qt::AscendingOrder);

    connect(m_addExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::addExtensionButton_clicked);
    connect(m_removeExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::removeExtensionButton_clicked);
    connect(m_saveExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::saveCurrentExtension);
    connect(m_uploadExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::uploadCurrentExtension);
    connect(m_diffExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::diffCurrentExtension);
    connect(m_revertExtensionButton, &QToolButton::clicked, this,
        &OVLanguageEditor::revertCurrentExtension);
    connect(tools->extensionFilterEdit, &QLineEdit::textChanged, this,
        &OVLanguageEditor::extensionFilterEdit_textChanged);
    connect(tools->extensionFilterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
        this, &OVLanguageEditor::extensionFilterComboBox_currentIndexChanged);
    connect(tools->extensionTreeWidget, &QTreeWidget::currentItemChanged, this,
        &OVLanguageEditor::extensionTreeWidget_currentItemChanged);
    connect(tools->extensionNameEdit, &QLineEdit::editingFinished, this,
        &OVLanguageEditor::extensionNameEdit_editingFinished);
    connect(tools->extensionAddLanguageButton, &QToolButton::clicked, this,
        &OVLanguageEditor::extensionAddLanguageButton_clicked);
    connect(tools->extensionRemoveLanguageButton, &QToolButton::clicked, this,
        &OVLanguageEditor::extensionRemoveLanguageButton_clicked);
    connect(tools->extensionListWidget, &QListWidget::currentItemChanged, this,
        &OVLanguageEditor::extensionListWidget_currentItemChanged);
    connect(tools->extensionListWidget, &QListWidget::itemChanged, this,
        &OVLanguageEditor::extensionListWidget_itemChanged);
    connect(tools->extensionDescriptionEdit, &QPlainTextEdit::textChanged, this,
        &OVLanguageEditor::extensionDescriptionEdit_textChanged);
    connect(tools->extensionVersionEdit, &QLineEdit::editingFinished, this,
        &OVLanguageEditor::extensionVersionEdit_editingFinished);
    connect(tools->extensionTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &OVLanguageEditor::extensionTypeComboBox_currentIndexChanged);

    // No extension at first; then the first listed one, if any.
    setCurrentExtension(nullptr);
    if (QTreeWidgetItem *first = tools->extensionTreeWidget->topLevelItem(0)) {
        tools->extensionTreeWidget->setCurrentItem(first);
        OVNLPExtension *ext = extensionOfItem(first);
        if (m_currentExtension != ext)
            setCurrentExtension(ext);
    }

    if (OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr)
        connect(web, qOverload<OVNLPExtension *>(&OVWebUtilities::templateUploadedSuccessfully),
            this, &OVLanguageEditor::templateUploadedSuccessfully);
    connect(m_downloadRequest.get(), &AbstractApiMethod::finished, this,
        &OVLanguageEditor::nlpExtensionXMLDownloadReceived);
}

QTreeWidgetItem *OVLanguageEditor::makeExtensionItem(OVNLPExtension *ext)
{
    auto *item = new QTreeWidgetItem(m_tools->extensionTreeWidget);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(ext)));
    item->setText(0, ext->name());
    item->setText(1, OVNLPExtension::extensionTypeName(ext->type()));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    ext->setTreeWidgetItem(item);
    showExtensionState(ext, false);
    return item;
}

void OVLanguageEditor::showExtensionState(OVNLPExtension *ext, bool changed)
{
    if (QTreeWidgetItem *item = itemOfExtension(ext)) {
        item->setIcon(2,
            LTStyleIcon(changed ? QStringLiteral("templatenotsaved")
                                : QStringLiteral("templatesaved")));
        item->setText(2, OVLocalChanges::has(ext->uuid()) ? tr("Changed") : QString());
    }
}

OVNLPExtension *OVLanguageEditor::extensionOfItem(QTreeWidgetItem *item) const
{
    if (!item || !m_engine)
        return nullptr;
    auto *ext = static_cast<OVNLPExtension *>(item->data(0, Qt::UserRole).value<void *>());
    // Only an extension the engine still holds: the item may outlive a replaced one.
    return ext && m_engine->extensionList().contains(ext) ? ext : nullptr;
}

QTreeWidgetItem *OVLanguageEditor::itemOfExtension(OVNLPExtension *ext) const
{
    if (!ext)
        return nullptr;
    QTreeWidget *tree = m_tools->extensionTreeWidget;
    QTreeWidgetItem *item = ext->treeWidgetItem();
    if (item && item->treeWidget() == tree)
        return item;
    // The script browser links the same field to its own row: the item is then found by the
    // extension it carries.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        if (row->data(0, Qt::UserRole).value<void *>() == static_cast<void *>(ext))
            return row;
    }
    return nullptr;
}

void OVLanguageEditor::dropExtensionItem(OVNLPExtension *ext)
{
    // The list's next item becomes current as the item goes; should ext still be current after
    // that, nothing is.
    if (QTreeWidgetItem *item = itemOfExtension(ext)) {
        if (ext->treeWidgetItem() == item)
            ext->setTreeWidgetItem(nullptr);
        delete item;
    }
    if (m_currentExtension == ext)
        setCurrentExtension(nullptr);
}

bool OVLanguageEditor::requestDatabaseVersion(const QString &uuid)
{
    if (m_apiInteractor->baseAddress().isEmpty())
        return false;
    m_downloadRequest->setUuid(uuid);
    m_apiInteractor->executeMethod(m_downloadRequest.get());
    return true;
}

void OVLanguageEditor::setCurrentExtension(OVNLPExtension *ext)
{
    Ui_OVLanguageTools *tools = m_tools;
    m_currentExtension = ext;

    const bool enabled = ext != nullptr;
    const QList<QWidget *> fields = {tools->extensionNameEdit, tools->extensionClassNameEdit,
        tools->extensionTypeComboBox, tools->extensionListWidget, tools->extensionAddLanguageButton,
        tools->extensionRemoveLanguageButton, tools->extensionDescriptionEdit,
        m_form->extensionEdit, tools->extensionNameLabel, tools->extensionClassLabel,
        tools->extensionTypeLabel, tools->extensionLanguageLabel, m_diffExtensionButton,
        m_revertExtensionButton};
    for (QWidget *field : fields)
        field->setEnabled(enabled);

    if (ext) {
        {
            const QSignalBlocker blocker(tools->extensionNameEdit);
            tools->extensionNameEdit->setText(ext->name());
        }
        {
            const QSignalBlocker blocker(tools->extensionClassNameEdit);
            tools->extensionClassNameEdit->setText(ext->className());
        }
        {
            const QSignalBlocker blocker(tools->extensionTypeComboBox);
            tools->extensionTypeComboBox->setCurrentIndex(int(ext->type()));
        }
        {
            const QSignalBlocker blocker(tools->extensionListWidget);
            tools->extensionListWidget->clear();
            m_currentLanguageItem = nullptr;
            m_currentLanguageText.clear();
            const QStringList patterns = ext->supportedLanguage(false);
            for (const QString &pattern : patterns) {
                auto *item = new QListWidgetItem(pattern, tools->extensionListWidget);
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            }
        }
        {
            const QSignalBlocker blocker(tools->extensionDescriptionEdit);
            tools->extensionDescriptionEdit->setPlainText(ext->description());
        }
        {
            const QSignalBlocker blocker(m_form->extensionEdit);
            m_form->extensionEdit->setText(ext->code());
            m_form->extensionEdit->setCursorPosition(ext->lineNumber(), 0);
        }
        {
            const QSignalBlocker blocker(tools->extensionVersionEdit);
            tools->extensionVersionEdit->setText(ext->version());
        }
        if (!OVLocalChanges::has(ext->uuid())) {
            m_diffExtensionButton->setEnabled(false);
            m_revertExtensionButton->setEnabled(false);
        }
    }

    setCurrentExtensionIsChanged(ext ? ext->isChanged() : false);
}

void OVLanguageEditor::setCurrentExtensionIsChanged(bool changed)
{
    if (OVNLPExtension *ext = m_currentExtension) {
        ext->setIsChanged(changed);
        showExtensionState(ext, changed);
    }
    m_saveExtensionButton->setEnabled(changed);
}

void OVLanguageEditor::addExtensionButton_clicked()
{
    if (!m_engine)
        return;
    QTreeWidget *tree = m_tools->extensionTreeWidget;
    const QString name = tr("New Extension");

    auto *ext = new OVNLPExtension();
    ext->setName(name);
    ext->setClassName(name);
    QTreeWidgetItem *item = makeExtensionItem(ext);

    // No file yet: it is written on the first save. Named and class-named, the extension is
    // marked changed, which it shows once current.
    m_engine->addExtension(ext);
    setCurrentExtension(ext);
    tree->setCurrentItem(item);
}

void OVLanguageEditor::removeExtensionButton_clicked()
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext || !m_engine)
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Extension Deletion"),
            tr("Really delete extension \"%1\" ?\nThe extension will be permanently deleted.")
                .arg(ext->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    // The question may have outlived the extension.
    if (answer != QMessageBox::Yes || !m_engine->extensionList().contains(ext))
        return;
    OVLocalChanges::forget(ext->uuid());
    dropExtensionItem(ext);
    m_engine->deleteExtension(ext);
}

void OVLanguageEditor::extensionFilterEdit_textChanged(const QString &text)
{
    QTreeWidget *tree = m_tools->extensionTreeWidget;
    const int filterIndex = m_tools->extensionFilterComboBox->currentIndex();
    const bool showAll = text.isEmpty() && filterIndex <= 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        bool shown = showAll;
        if (!showAll) {
            const bool matches
                = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
            const OVNLPExtension *ext = extensionOfItem(item);
            const bool typeMatches
                = filterIndex <= 0 || (ext && filterIndex == int(ext->type()) + 1);
            shown = matches && typeMatches;
        }
        item->setHidden(!shown);
    }
    tree->sortItems(0, Qt::AscendingOrder);
}

void OVLanguageEditor::extensionFilterComboBox_currentIndexChanged(int)
{
    extensionFilterEdit_textChanged(m_tools->extensionFilterEdit->text());
}

void OVLanguageEditor::extensionTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    setCurrentExtension(extensionOfItem(item));
}

void OVLanguageEditor::extensionNameEdit_editingFinished()
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext)
        return;
    const QString name = m_tools->extensionNameEdit->text().toLower();
    ext->setName(name);
    {
        const QSignalBlocker blocker(m_tools->extensionNameEdit);
        m_tools->extensionNameEdit->setText(name);
    }
    if (QTreeWidgetItem *item = itemOfExtension(ext))
        item->setText(0, name);
    ext->setClassName(name);
    {
        const QSignalBlocker blocker(m_tools->extensionClassNameEdit);
        m_tools->extensionClassNameEdit->setText(ext->className());
    }
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::extensionVersionEdit_editingFinished()
{
    if (!m_currentExtension)
        return;
    m_currentExtension->setVersion(m_tools->extensionVersionEdit->text());
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::extensionTypeComboBox_currentIndexChanged(int index)
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext || index < 0 || index >= ExtensionTypeCount)
        return;
    ext->setType(OVNLPExtension::ExtensionType(index));
    if (QTreeWidgetItem *item = itemOfExtension(ext))
        item->setText(1, OVNLPExtension::extensionTypeName(ext->type()));
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::extensionDescriptionEdit_textChanged()
{
    if (!m_currentExtension)
        return;
    m_currentExtension->setDescription(m_tools->extensionDescriptionEdit->toPlainText());
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::on_extensionEdit_textChanged()
{
    if (!m_currentExtension)
        return;
    m_currentExtension->setCode(m_form->extensionEdit->text());
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::on_extensionEdit_cursorPositionChanged(int line, int)
{
    if (m_currentExtension)
        m_currentExtension->setLineNumber(line);
}

void OVLanguageEditor::extensionListWidget_currentItemChanged(
    QListWidgetItem *current, QListWidgetItem *)
{
    m_currentLanguageItem = current;
    m_currentLanguageText = current ? current->text() : QString();
}

void OVLanguageEditor::extensionListWidget_itemChanged(QListWidgetItem *item)
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext || !item || item != m_currentLanguageItem)
        return;
    // Only the patterns equal to the edited one change: a longer pattern that merely contains its
    // text stays as it is.
    const QString after = item->text();
    QStringList patterns = ext->supportedLanguage(false);
    for (QString &pattern : patterns) {
        if (pattern == m_currentLanguageText)
            pattern = after;
    }
    ext->setSupportedLanguage(patterns);
    // The list goes on showing the stored patterns: the other items of the old text change too.
    {
        QListWidget *list = m_tools->extensionListWidget;
        const QSignalBlocker blocker(list);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *other = list->item(i);
            if (other != item && other->text() == m_currentLanguageText)
                other->setText(after);
        }
    }
    m_currentLanguageText = after;
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::extensionAddLanguageButton_clicked()
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext)
        return;
    const QString text = tr("new text");
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    m_tools->extensionListWidget->addItem(item);
    ext->addLanguageText(text);
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::extensionRemoveLanguageButton_clicked()
{
    OVNLPExtension *ext = m_currentExtension;
    if (!ext || !m_currentLanguageItem)
        return;
    ext->removeLanguageText(m_currentLanguageText);
    // The list reports its next current item while this one goes; that one is remembered then.
    QListWidgetItem *item = m_currentLanguageItem;
    m_currentLanguageItem = nullptr;
    m_currentLanguageText.clear();
    delete item;
    setCurrentExtensionIsChanged(true);
}

void OVLanguageEditor::createExtensionCode()
{
    QsciScintilla *edit = m_form->extensionEdit;
    if (!edit->text().isEmpty()) {
        const QMessageBox::StandardButton answer = OVUserPrompts::message(nullptr,
            QMessageBox::Warning, tr("Generate Template Code"),
            tr("The code of the extension will be overwritten.\nDo you want to continue anyway ?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
    }
    OVNLPExtension *ext = m_currentExtension;
    if (!ext)
        return;
    for (const CodeTemplate &code : codeTemplates) {
        if (code.type != ext->type())
            continue;
        // With the editor's signals on: the code edit stores the text and marks the extension.
        edit->setText(QString::fromLatin1(code.header) + ext->className() + QLatin1Char('\n')
            + QString::fromLatin1(code.body));
        return;
    }
}

void OVLanguageEditor::saveCurrentExtension()
{
    if (OVNLPExtension *ext = m_currentExtension) {
        if (!m_engine || !m_engine->saveExtensionToFile(ext)) {
            // Nothing reached the file: the extension keeps its mark and gets no key.
            const QString path = (m_engine ? m_engine->extensionFolder() : QString()) + ext->uuid();
            OVUserPrompts::message(this, QMessageBox::Warning, tr("Save Extension"),
                tr("The extension \"%1\" could not be saved to the file\n%2")
                    .arg(ext->name(), path),
                QMessageBox::Ok);
            return;
        }
        OVLocalChanges::mark(ext->uuid());
    }
    setCurrentExtensionIsChanged(false);
    setCurrentExtension(m_currentExtension);
}

void OVLanguageEditor::uploadCurrentExtension()
{
    OVNLPExtension *ext = m_currentExtension;
    OVWebUtilities *web = m_core ? m_core->webUtilities() : nullptr;
    if (!ext || !web)
        return;
    web->uploadNLPExtensionToDatabase(m_engine, ext);
}

void OVLanguageEditor::templateUploadedSuccessfully(OVNLPExtension *ext)
{
    // Only an extension the engine still holds is looked at.
    if (!ext || !m_engine || !m_engine->extensionList().contains(ext))
        return;
    OVLocalChanges::forget(ext->uuid());
    if (ext == m_currentExtension) {
        setCurrentExtensionIsChanged(false);
        return;
    }
    // The user went on to another extension meanwhile: its marks are not the uploaded one's.
    ext->setIsChanged(false);
    showExtensionState(ext, false);
}

void OVLanguageEditor::diffCurrentExtension()
{
    if (!m_currentExtension || isDownloadPending())
        return;
    const QString uuid = m_currentExtension->uuid();
    // Pending before it is sent: a client may answer at once.
    m_pendingCompareUuid = uuid;
    if (!requestDatabaseVersion(uuid))
        m_pendingCompareUuid.clear();
}

void OVLanguageEditor::revertCurrentExtension()
{
    OVNLPExtension *ext = m_currentExtension;
    // Without the web there is no database version to go back to.
    if (!ext || isDownloadPending() || m_apiInteractor->baseAddress().isEmpty())
        return;
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Revert Extension"),
            tr("Really revert extension \"%1\" ?\nAll local changes are permanently lost.")
                .arg(ext->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes || !m_engine->extensionList().contains(ext))
        return;
    const QString uuid = ext->uuid();
    m_pendingRevertUuid = uuid;
    requestDatabaseVersion(uuid);
}

void OVLanguageEditor::nlpExtensionXMLDownloadReceived()
{
    // Whatever the reply, the download is idle again.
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
        applyDatabaseVersion(revertUuid, xml);
}

void OVLanguageEditor::showDatabaseComparison(const QString &uuid, const QByteArray &xml)
{
    OVNLPExtension *local = m_engine->getExtensionFromUuid(uuid);
    if (!local)
        return;
    // Without a temporary file the database side stays empty.
    OVNLPExtension downloaded(uuid);
    readDownloadedExtension(m_engine, &downloaded, xml);
    OVNLPExtensionDiffDialog dialog(this);
    dialog.setExtensions(&downloaded, local);
    OVUserPrompts::execDialog(&dialog);
}

void OVLanguageEditor::applyDatabaseVersion(const QString &uuid, const QByteArray &xml)
{
    OVNLPExtension *local = m_engine->getExtensionFromUuid(uuid);
    if (!local || !OVNLPExtensionEngine::isExtensionUuid(uuid))
        return;
    const QString name = local->name();
    const QString folder = m_engine->extensionFolder();
    const QString path = folder + uuid;

    // A text that is no extension file would replace the local extension by an empty one.
    if (!OVNLPExtensionEngine::isExtensionDocument(xml)) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Revert Extension"),
            tr("The database version of the extension \"%1\" could not be read.\nThe local "
               "version is kept.")
                .arg(name),
            QMessageBox::Ok);
        return;
    }
    // The old file stays until the new one is complete.
    if (!QDir().mkpath(folder) || !VAZevir::writeFileAtomically(path, xml)) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Revert Extension"),
            tr("The extension \"%1\" could not be reverted: the file\n%2\ncould not be written. "
               "The local version is kept.")
                .arg(name, path),
            QMessageBox::Ok);
        return;
    }

    OVLocalChanges::forget(uuid);
    // The database version is downloaded code: it runs only while the user allows that.
    VEDoriro::ScriptConsent::markDownloaded(uuid);
    dropExtensionItem(local);
    m_engine->addUpdatedExtension(uuid, path);
}

void OVLanguageEditor::extensionUpdated(OVNLPExtension *ext)
{
    if (!ext)
        return;
    QTreeWidgetItem *item = makeExtensionItem(ext);
    extensionFilterEdit_textChanged(m_tools->extensionFilterEdit->text());
    m_tools->extensionTreeWidget->setCurrentItem(item);
    if (m_currentExtension != ext)
        setCurrentExtension(extensionOfItem(item));
}
