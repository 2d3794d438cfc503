#pragma once

// The language editor: the fuller workbench of the text-to-scene language. Tab "Language Editor"
// processes a scene text into the scene and shows the parse as a graph; "Extension Editor" edits
// the code of a language extension; "Available Language" lists the nouns and extensions the engine
// knows. Its creator hands it a second form, the tools form, whose widgets it fills and listens to
// (the text browser beside the language tab, the extension list and fields beside the extension
// tab), and the web text-to-scene dock, to which it hands browser items and a status label.
//
// The implementation is split by concern: ovlanguageeditor.cpp (construction, tabs, title bar,
// processing, lifetime), ovlanguageeditor_browser.cpp (the text browser and its file, examples,
// available language, help, upload to the web service) and ovlanguageeditor_extensions.cpp
// (extension list, fields, save, upload, compare and revert).

#include <QString>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QEvent;
class QLineEdit;
class QListWidgetItem;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

class ApiInteractor;
class DownloadNLPXmlContentMethod;
class LTNGObject;
class LTScriptEditor;
class LTTemplate;
class OVCore;
class OVNLPExtension;
class OVNLPExtensionEngine;
class OVNLPProcessing;
class OVSceneRender;
class OVWordstage;
class Ui_OVLanguageEditor;
class Ui_OVLanguageTools;

namespace Ui {
class OVLanguageTools;
} // namespace Ui

// Borrows the tools form, the core (with its extension engine) and the web dock, which must
// outlive it; owns its form, its processing routine (parser and last parse), the web client and
// the extension download request. The extensions belong to the core's engine. Interface thread
// only.
class OVLanguageEditor : public QWidget
{
    Q_OBJECT

public:
    // The tools form must be set up already; the core must own an extension engine.
    OVLanguageEditor(QWidget *parent, OVCore *core, Ui::OVLanguageTools *tools, OVWordstage *wordstage);
    // Stores the auto-render setting and releases what the editor owns.
    ~OVLanguageEditor() override;

    // The scene text editor.
    LTScriptEditor *editor() const;

    // Shows ext (null: none) in the extension fields.
    void setCurrentExtension(OVNLPExtension *ext);
    // Sets the current extension's changed mark and its state column; Save is enabled exactly
    // when changed is true.
    void setCurrentExtensionIsChanged(bool changed);
    OVNLPExtension *currentExtension() const { return m_currentExtension; }

    // As the text-to-scene tab's, with this editor's parser; a line leaves the paint editor's
    // loading mode alone.
    void processIncrementalLanguage(OVSceneRender *pane, QString &text);
    LTNGObject *createNLPObject(LTTemplate *templ);

    // Adds the examples folder's files not yet in the local "Examples" category.
    void addNLPExamples();
    // Fills the available-language list; runs once, when "Available Language" is first shown.
    void initializeAvailableLanguageList();

    // The widgets the editor makes itself, and its state, for the window and the tests.
    Ui_OVLanguageEditor *form() const { return m_form; }
    Ui_OVLanguageTools *tools() const { return m_tools; }
    OVNLPProcessing *processing() const { return m_processing.get(); }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QCheckBox *autoRenderBox() const { return m_autoRenderBox; }
    QToolButton *processButton() const { return m_processButton; }
    QToolButton *uploadToWordstageButton() const { return m_uploadToWordstageButton; }
    QToolButton *addToBrowserButton() const { return m_addToBrowserButton; }
    QToolButton *replaceInBrowserButton() const { return m_replaceInBrowserButton; }
    QToolButton *addExtensionButton() const { return m_addExtensionButton; }
    QToolButton *removeExtensionButton() const { return m_removeExtensionButton; }
    QToolButton *saveExtensionButton() const { return m_saveExtensionButton; }
    QToolButton *uploadExtensionButton() const { return m_uploadExtensionButton; }
    QToolButton *diffExtensionButton() const { return m_diffExtensionButton; }
    QToolButton *revertExtensionButton() const { return m_revertExtensionButton; }
    ApiInteractor *apiInteractor() const { return m_apiInteractor.get(); }
    DownloadNLPXmlContentMethod *downloadRequest() const { return m_downloadRequest.get(); }
    QTreeWidgetItem *webRootItem() const { return m_webRootItem; }
    QTreeWidgetItem *myImagesItem() const { return m_myImagesItem; }
    QTreeWidgetItem *webExamplesItem() const { return m_webExamplesItem; }
    QTreeWidgetItem *localItem() const { return m_localItem; }
    QTreeWidgetItem *examplesItem() const { return m_examplesItem; }
    // True while a compare or a revert waits for the download's reply.
    bool isDownloadPending() const
    {
        return !m_pendingCompareUuid.isEmpty() || !m_pendingRevertUuid.isEmpty();
    }

    // The browser file: the storage folder's "nlpbrowser.xml".
    QString browserFilePath() const;
    // The example texts' folder: the resources folder's "nlpexamples".
    static QString examplesFolder();
    // Points examplesFolder at another folder (the tests' own); empty: the resources folder's.
    static void setExamplesFolder(const QString &folder);

    // On a text edit's show event, sets its text colour; consumes nothing.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Writes the local browser categories into the browser file; a failed write keeps the old
    // file and warns.
    void saveBrowserToXML();

protected slots:
    void on_tabWidget_currentChanged(int index);
    void processLanguage();
    void addToBrowser();
    void uploadToWordstage();
    void replaceInBrowser();
    void on_languageTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void browserTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void reloadImagesButton_clicked();
    void languageEditorButton_clicked();
    void availableLanguageButton_clicked();
    void addCategoryToBrowser();
    void removeItemFromBrowser();
    void addExtensionButton_clicked();
    void removeExtensionButton_clicked();
    void extensionFilterEdit_textChanged(const QString &text);
    void extensionTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void extensionNameEdit_editingFinished();
    void extensionAddLanguageButton_clicked();
    void extensionRemoveLanguageButton_clicked();
    void extensionListWidget_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void extensionListWidget_itemChanged(QListWidgetItem *item);
    void extensionDescriptionEdit_textChanged();
    void on_extensionEdit_textChanged();
    void extensionVersionEdit_editingFinished();
    void extensionTypeComboBox_currentIndexChanged(int index);
    void extensionFilterComboBox_currentIndexChanged(int index);
    void saveCurrentExtension();
    void uploadCurrentExtension();
    void createExtensionCode();
    void diffCurrentExtension();
    void revertCurrentExtension();
    void extensionUpdated(OVNLPExtension *ext);
    void templateUploadedSuccessfully(OVNLPExtension *ext);
    void activateHelpTag(const QString &helpTag);
    void nlpExtensionXMLDownloadReceived();
    void on_extensionEdit_cursorPositionChanged(int line, int index);

private:
    // Construction steps of the other two files. setupBrowser makes the web items for the dock,
    // loads the local categories and the examples and connects the browser (the constructor then
    // connects the add-category and remove-item buttons). setupExtensions, the last step, fills
    // the type boxes and the extension list, connects the extension widgets, the engine and the
    // download, and shows the first listed extension.
    void setupBrowser();
    void setupExtensions();
    // A new top-level list item for ext (reference, name, type name, flags, state column),
    // remembered by ext.
    QTreeWidgetItem *makeExtensionItem(OVNLPExtension *ext);
    // The state column of ext's list item: the unsaved or saved picture, and "Changed" while
    // the settings hold its local-changes key.
    void showExtensionState(OVNLPExtension *ext, bool changed);
    // The extension an item refers to, while the engine holds it; null otherwise.
    OVNLPExtension *extensionOfItem(QTreeWidgetItem *item) const;
    // ext's item in the extension list, or null.
    QTreeWidgetItem *itemOfExtension(OVNLPExtension *ext) const;
    // Deletes ext's list item before the engine lets ext go; ext is current no longer.
    void dropExtensionItem(OVNLPExtension *ext);
    // Reply handling: the comparison dialog for uuid, and the revert of uuid to xml.
    void showDatabaseComparison(const QString &uuid, const QByteArray &xml);
    void applyDatabaseVersion(const QString &uuid, const QByteArray &xml);
    // Sends the download of uuid's database version; false when there is no web address.
    bool requestDatabaseVersion(const QString &uuid);
    // Whether item is the web root or lies below it (the dock's items).
    bool isInWebTree(const QTreeWidgetItem *item) const;
    // Whether item is a text item of a local category.
    bool isLocalTextItem(const QTreeWidgetItem *item) const;

    Ui_OVLanguageEditor *m_form;
    Ui_OVLanguageTools *m_tools;
    OVCore *m_core;
    OVNLPExtensionEngine *m_engine;
    std::unique_ptr<OVNLPProcessing> m_processing;
    OVWordstage *m_wordstage;

    OVNLPExtension *m_currentExtension = nullptr;
    QListWidgetItem *m_currentLanguageItem = nullptr;
    QString m_currentLanguageText;

    QToolButton *m_addExtensionButton = nullptr;
    QToolButton *m_removeExtensionButton = nullptr;
    QToolButton *m_saveExtensionButton = nullptr;
    QToolButton *m_uploadExtensionButton = nullptr;
    QToolButton *m_diffExtensionButton = nullptr;
    QToolButton *m_revertExtensionButton = nullptr;

    QLineEdit *m_titleEdit = nullptr;
    QToolButton *m_processButton = nullptr;
    QCheckBox *m_autoRenderBox = nullptr;
    QToolButton *m_uploadToWordstageButton = nullptr;
    QToolButton *m_addToBrowserButton = nullptr;
    QToolButton *m_replaceInBrowserButton = nullptr;

    QTreeWidgetItem *m_webRootItem = nullptr;
    QTreeWidgetItem *m_myImagesItem = nullptr;
    QTreeWidgetItem *m_webExamplesItem = nullptr;
    QTreeWidgetItem *m_localItem = nullptr;
    QTreeWidgetItem *m_examplesItem = nullptr;
    QTreeWidgetItem *m_nounGroupItem = nullptr;
    QTreeWidgetItem *m_extensionGroupItem = nullptr;
    bool m_availableLanguageFilled = false;
    // The browser file was there but could not be read: it is moved aside, not overwritten, by
    // the first write.
    bool m_browserFileRefused = false;

    std::unique_ptr<ApiInteractor> m_apiInteractor;
    std::unique_ptr<DownloadNLPXmlContentMethod> m_downloadRequest;
    // The extensions a download was requested for, by uuid: the reply is applied only to an
    // extension the engine still holds.
    QString m_pendingCompareUuid;
    QString m_pendingRevertUuid;
};
