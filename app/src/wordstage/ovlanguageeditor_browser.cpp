// The language editor's text browser (web entries of the dock, the user's local categories kept
// in the browser file, the example texts), the "Available Language" tab, the help window, the
// upload of a text to the web service and the editor's event filter.

#include "ovlanguageeditor.h"

#include "ovnlpbrowserfile.h"
#include "ui_ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include "ovcore.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovtemplatecontainer.h"
#include "ovwordstage.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltu_fileread.h"
#include "ltui_help.h"
#include "ltui_paths.h"
#include "ltui_scripteditor.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Example files above this size are skipped.
constexpr qint64 MaximumExampleSize = 1024 * 1024;

const Qt::ItemFlags CategoryFlags
    = Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
const Qt::ItemFlags NewCategoryFlags
    = Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled;
const Qt::ItemFlags TextItemFlags
    = Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;

// Set by the tests to a folder of their own; empty means the resources folder's.
QString &examplesFolderOverride()
{
    static QString folder;
    return folder;
}

// A text item's scene text: a string, or an example file's bytes read as UTF-8.
QString itemText(const QTreeWidgetItem *item)
{
    const QVariant data = item->data(0, Qt::UserRole);
    if (data.type() == QVariant::ByteArray)
        return QString::fromUtf8(data.toByteArray());
    return data.toString();
}

QTreeWidgetItem *makeTextItem(QTreeWidgetItem *parent, const QString &title, const QVariant &text)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, title);
    item->setData(0, Qt::UserRole, text);
    item->setFlags(TextItemFlags);
    return item;
}

OVWordstageItem *webEntry(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole).value<OVWordstageItem *>();
}

} // namespace

void OVLanguageEditor::setupBrowser()
{
    QTreeWidget *tree = m_tools->browserTreeWidget;
    tree->setRootIsDecorated(true);

    // The web entries: the dock fills and empties the two groups from now on.
    m_webRootItem = new QTreeWidgetItem(tree);
    m_webRootItem->setText(0, QStringLiteral("Wordstage"));
    m_myImagesItem = new QTreeWidgetItem(m_webRootItem);
    m_myImagesItem->setText(0, tr("My Images"));
    m_webExamplesItem = new QTreeWidgetItem(m_webRootItem);
    m_webExamplesItem->setText(0, tr("Examples"));
    if (m_wordstage) {
        m_wordstage->setNLPMyImagesItem(m_myImagesItem);
        m_wordstage->setNLPExamplesItem(m_webExamplesItem);
    }

    QToolButton *reload = m_tools->reloadImagesButton;
    reload->setIcon(LTStyleIcon(QStringLiteral("download")));
    reload->setToolTip(tr("(Re)Download Images"));
    reload->setEnabled(false);
    connect(reload, &QToolButton::clicked, this, &OVLanguageEditor::reloadImagesButton_clicked);
    if (m_wordstage)
        m_wordstage->setNLPStatusLabel(m_tools->statusLabel);
    m_tools->statusLabel->hide();

    // The local categories of the browser file; a missing, oversized or malformed file loads
    // nothing. The next write puts a new file in its place; an unreadable one is kept beside it.
    QList<OVNLPBrowserFile::Category> categories;
    const QString path = browserFilePath();
    m_browserFileRefused
        = !OVNLPBrowserFile::readFile(path, categories) && QFileInfo::exists(path);
    for (const OVNLPBrowserFile::Category &category : qAsConst(categories)) {
        auto *categoryItem = new QTreeWidgetItem(tree);
        categoryItem->setText(0, category.name);
        categoryItem->setFlags(CategoryFlags);
        if (!m_localItem && category.name == QLatin1String("Local"))
            m_localItem = categoryItem;
        if (!m_examplesItem && category.name == QLatin1String("Examples"))
            m_examplesItem = categoryItem;
        for (const OVNLPBrowserFile::Item &item : category.items)
            makeTextItem(categoryItem, item.title, item.text);
    }
    if (!m_examplesItem) {
        m_examplesItem = new QTreeWidgetItem(tree);
        m_examplesItem->setText(0, QStringLiteral("Examples"));
    }
    if (!m_localItem) {
        m_localItem = new QTreeWidgetItem(tree);
        m_localItem->setText(0, QStringLiteral("Local"));
    }
    addNLPExamples();

    tree->expandAll();
    connect(tree, &QTreeWidget::currentItemChanged, this,
        &OVLanguageEditor::browserTreeWidget_currentItemChanged);

    // The detail page of an extension shows its patterns in a colour of its own.
    m_form->textEdit->installEventFilter(this);
}

void OVLanguageEditor::addNLPExamples()
{
    if (!m_examplesItem)
        return;
    // Files only (folders cannot be read as texts), hidden ones left out; a title is the name up
    // to the first dot, so a hidden file would have none anyway.
    const QFileInfoList entries = QDir(examplesFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString title = entry.baseName();
        if (title.isEmpty())
            continue;
        bool known = false;
        for (int i = 0; i < m_examplesItem->childCount() && !known; ++i)
            known = m_examplesItem->child(i)->text(0) == title;
        QByteArray content;
        if (known || !VAZevir::readFileBounded(entry.filePath(), MaximumExampleSize, &content))
            continue;
        // Read as text: line ends as "\n".
        makeTextItem(m_examplesItem, title, content.replace("\r\n", "\n"));
    }
}

QString OVLanguageEditor::browserFilePath() const
{
    return m_core->getStorageLocation() + QLatin1Char('/') + OVNLPBrowserFile::fileName();
}

QString OVLanguageEditor::examplesFolder()
{
    if (!examplesFolderOverride().isEmpty())
        return examplesFolderOverride();
    return resourcesPath() + QStringLiteral("/nlpexamples");
}

void OVLanguageEditor::setExamplesFolder(const QString &folder)
{
    examplesFolderOverride() = folder;
}

bool OVLanguageEditor::isInWebTree(const QTreeWidgetItem *item) const
{
    for (const QTreeWidgetItem *at = item; at; at = at->parent()) {
        if (at == m_webRootItem)
            return true;
    }
    return false;
}

bool OVLanguageEditor::isLocalTextItem(const QTreeWidgetItem *item) const
{
    return item && item->data(0, Qt::UserRole).isValid() && !isInWebTree(item);
}

void OVLanguageEditor::browserTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    (void)previous;
    m_tools->reloadImagesButton->setEnabled(false);
    if (item && item->data(0, Qt::UserRole).isValid()) {
        QTreeWidgetItem *parent = item->parent();
        if (parent == m_webExamplesItem || parent == m_myImagesItem) {
            if (const OVWordstageItem *entry = webEntry(item)) {
                m_titleEdit->setText(entry->title());
                m_form->languageEdit->setPlainText(entry->text());
            }
            m_replaceInBrowserButton->setEnabled(false);
            // The user's own images can be deleted on the service, the service's examples not.
            m_tools->removeItemButton->setEnabled(parent == m_myImagesItem);
        } else {
            m_titleEdit->setText(item->text(0));
            m_form->languageEdit->setPlainText(itemText(item));
            m_replaceInBrowserButton->setEnabled(true);
            m_tools->removeItemButton->setEnabled(true);
        }
        return;
    }
    // No item, the web root, a web group or a category; other categories keep the remove
    // button as it was, so a category can be removed after one of its texts was selected.
    const bool webGroup = item && (item == m_myImagesItem || item == m_webExamplesItem);
    if (webGroup || item == m_localItem || item == m_webRootItem)
        m_tools->removeItemButton->setEnabled(false);
    if (webGroup)
        m_tools->reloadImagesButton->setEnabled(true);
    m_replaceInBrowserButton->setEnabled(false);
}

void OVLanguageEditor::reloadImagesButton_clicked()
{
    if (!m_wordstage)
        return;
    QTreeWidgetItem *current = m_tools->browserTreeWidget->currentItem();
    if (current && current == m_myImagesItem)
        m_wordstage->downloadItems(OVWordstage::MyImages);
    else if (current && current == m_webExamplesItem)
        m_wordstage->downloadItems(OVWordstage::Examples);
}

void OVLanguageEditor::addCategoryToBrowser()
{
    // Written once it holds a text, with the next add, replace or save.
    auto *category = new QTreeWidgetItem(m_tools->browserTreeWidget);
    category->setText(0, tr("New Category"));
    category->setFlags(NewCategoryFlags);
}

void OVLanguageEditor::addToBrowser()
{
    const QString text = m_form->languageEdit->toPlainText();
    QString title = m_titleEdit->text();
    if (title.isEmpty())
        title = text.left(30) + QStringLiteral("...");

    // A text item's category, a category itself; web groups never receive local texts.
    QTreeWidgetItem *current = m_tools->browserTreeWidget->currentItem();
    QTreeWidgetItem *target = current ? (current->parent() ? current->parent() : current) : nullptr;
    if (!target || isInWebTree(target))
        target = m_localItem;

    QTreeWidgetItem *item = makeTextItem(target, title, text);
    m_tools->browserTreeWidget->setCurrentItem(item);
    saveBrowserToXML();
}

void OVLanguageEditor::replaceInBrowser()
{
    QTreeWidgetItem *current = m_tools->browserTreeWidget->currentItem();
    if (isLocalTextItem(current))
        current->setData(0, Qt::UserRole, m_form->languageEdit->toPlainText());
    saveBrowserToXML();
}

void OVLanguageEditor::removeItemFromBrowser()
{
    QTreeWidgetItem *current = m_tools->browserTreeWidget->currentItem();
    if (!current)
        return;
    if (current->parent() == m_myImagesItem && current->data(0, Qt::UserRole).isValid()) {
        // The dock asks, deletes the image on the service and then the entry with its item.
        if (m_wordstage) {
            m_wordstage->setContextWDSGItem(webEntry(current));
            m_wordstage->on_actionDeleteImage_triggered();
        }
        return;
    }
    // The web items belong to the dock and "Local" receives new texts: none of them goes here
    // (the remove button is disabled for them as well).
    if (isInWebTree(current) || current == m_localItem)
        return;
    const QMessageBox::StandardButton answer = OVUserPrompts::message(this, QMessageBox::Warning,
        QStringLiteral("Ovaldra 3D"), tr("Really delete \"%1\" ?").arg(current->text(0)),
        QMessageBox::Yes | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes)
        return;
    // The file is not written: the removal reaches it with the next add, replace or save.
    if (current == m_examplesItem)
        m_examplesItem = nullptr;
    delete current;
}

void OVLanguageEditor::saveBrowserToXML()
{
    QList<OVNLPBrowserFile::Category> categories;
    QTreeWidget *tree = m_tools->browserTreeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *categoryItem = tree->topLevelItem(i);
        if (categoryItem == m_webRootItem)
            continue;
        OVNLPBrowserFile::Category category;
        category.name = categoryItem->text(0);
        for (int j = 0; j < categoryItem->childCount(); ++j) {
            const QTreeWidgetItem *item = categoryItem->child(j);
            category.items.append({item->text(0), itemText(item)});
        }
        categories.append(category);
    }
    const QString path = browserFilePath();
    QString errorText;
    if (m_browserFileRefused) {
        // The texts of a file that could not be read are not lost to the new one.
        QString aside;
        if (!OVNLPBrowserFile::keepAside(path, &aside)) {
            OVUserPrompts::message(this, QMessageBox::Warning, QStringLiteral("Ovaldra 3D"),
                tr("The text browser could not be saved: the unreadable file \"%1\" could not "
                   "be kept as \"%2\".")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
            return;
        }
        m_browserFileRefused = false;
    }
    if (!OVNLPBrowserFile::writeFile(path, categories, &errorText)) {
        // The old file stays as it was; the texts stay in the browser.
        OVUserPrompts::message(this, QMessageBox::Warning, QStringLiteral("Ovaldra 3D"),
            tr("The text browser could not be saved to \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), errorText));
    }
}

void OVLanguageEditor::uploadToWordstage()
{
    if (m_wordstage)
        m_wordstage->uploadToWordstage(m_titleEdit->text(), m_form->languageEdit->toPlainText());
}

void OVLanguageEditor::activateHelpTag(const QString &helpTag)
{
    // The guide has one entry point for every tag of the title bar.
    (void)helpTag;
    LTHelp::open(this, tr("NLP User Guide"), QLatin1String("nlp_user_guide_en.qhc"),
        QStringLiteral("Introduction"));
}

void OVLanguageEditor::initializeAvailableLanguageList()
{
    m_availableLanguageFilled = true;
    QTreeWidget *list = m_form->languageTreeWidget;

    m_nounGroupItem = new QTreeWidgetItem(list);
    m_nounGroupItem->setText(0, tr("Nouns & Adjectives"));
    if (OVTemplateContainer *store = m_core->templateContainer()) {
        for (const LTTemplate *templ : store->objectTemplates()) {
            auto *noun = new QTreeWidgetItem(m_nounGroupItem);
            noun->setText(0, templ->name());
            noun->setText(1, templ->type());
            noun->setData(0, Qt::UserRole, templ->uuid());
        }
    }
    m_nounGroupItem->sortChildren(0, Qt::AscendingOrder);

    m_extensionGroupItem = new QTreeWidgetItem(list);
    m_extensionGroupItem->setText(0, tr("Extension"));
    for (int i = 0; m_engine && i < m_engine->extensionCount(); ++i) {
        const OVNLPExtension *ext = m_engine->extensionAt(i);
        if (!ext)
            continue;
        QString description;
        if (ext->type() == OVNLPExtension::NounNoun) {
            description = tr("This type of extension defines the placement, animation or "
                             "orientation of objects in relation to each other, like \"a chair "
                             "left of a table\".");
        }
        QString patterns;
        for (const QString &pattern : ext->supportedLanguage(true))
            patterns += QLatin1Char('"') + pattern + QStringLiteral("\" ");
        auto *item = new QTreeWidgetItem(m_extensionGroupItem);
        item->setText(0, ext->name());
        item->setText(1, OVNLPExtension::extensionTypeName(ext->type()));
        item->setData(0, Qt::UserRole, description);
        item->setData(0, Qt::UserRole + 1, patterns);
    }
    m_extensionGroupItem->sortChildren(0, Qt::AscendingOrder);

    list->expandAll();
}

void OVLanguageEditor::on_languageTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    (void)previous;
    if (!item)
        return;
    if (item->parent() && item->parent() == m_nounGroupItem) {
        m_form->languageStackedWidget->setCurrentWidget(m_form->nounAdjectivePage);
        m_form->adjectiveTreeWidget->clear();
        OVTemplateContainer *store = m_core->templateContainer();
        const LTTemplate *templ = store
            ? store->getObjectTemplateFromUuid(item->data(0, Qt::UserRole).toString())
            : nullptr;
        if (!templ)
            return;
        for (const LTAdjective *adjective : templ->adjectives()) {
            auto *row = new QTreeWidgetItem(m_form->adjectiveTreeWidget);
            row->setText(0, adjective->name());
        }
    } else if (item->parent() && item->parent() == m_extensionGroupItem) {
        m_form->languageStackedWidget->setCurrentWidget(m_form->nounRelationsPage);
        // Description and patterns come from extension files: shown as written, never as markup.
        m_form->textEdit->setHtml(QStringLiteral("<h3>") + tr("Description")
            + QStringLiteral("</h3>") + item->data(0, Qt::UserRole).toString().toHtmlEscaped()
            + QStringLiteral("<h4>") + tr("This extension supports the following language:")
            + QStringLiteral("<p></p></h4>")
            + item->data(0, Qt::UserRole + 1).toString().toHtmlEscaped());
    }
}

void OVLanguageEditor::languageEditorButton_clicked()
{
    m_form->availableLanguageStackedWidget->setCurrentIndex(0);
}

void OVLanguageEditor::availableLanguageButton_clicked()
{
    // The stack has no page 1, so it stays on the language tab's work area.
    m_form->availableLanguageStackedWidget->setCurrentIndex(1);
}

bool OVLanguageEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QTextEdit *>(watched);
    if (edit && event->type() == QEvent::Show) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, QColor(QStringLiteral("#8fa7b8")));
        edit->setPalette(palette);
    }
    return false;
}
