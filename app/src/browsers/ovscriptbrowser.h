#pragma once

// The script browser dock: a tab widget whose pages list the user scripts of the core's script
// engine, the object templates driven by a script or a text with their node-graph script
// attributes, and the language extensions. The browser owns the current script, template and
// extension and announces each (currentScriptChanged, currentTemplateChanged,
// currentWDSGExtensionChanged) to the script editor panel, which writes code edits straight into
// them and reports back (setCurrentScriptIsChanged, setCurrentTemplateIsChanged,
// setCurrentExtensionIsChanged).
//
// Files by concern:
// - ovscriptbrowser.cpp: the frame (construction, setCore, tabs, cycling, destruction);
// - ovscriptbrowser_scripts.cpp: the scripts tab (list, filter, fields, add, remove, execute,
//   save, installed and imported scripts);
// - ovscriptbrowser_database.cpp: upload, comparison with and revert to the database version;
// - ovscriptbrowser_templates.cpp: the templates tab;
// - ovscriptbrowser_extensions.cpp: the language extensions tab with the database versions of
//   extensions.
//
// Marks of listed items: column 2 shows "templatenotsaved" while the item has edits not yet
// written and "templatesaved" otherwise, and "C" while the settings key "LocalChanges_" + uuid
// exists (OVLocalChanges).

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ApiInteractor;
class DownloadNLPXmlContentMethod;
class DownloadOVScriptXMLContentMethod;
class LTTemplate;
class OVCore;
class OVNLPExtension;
class OVNLPExtensionEngine;
class OVScript;
class OVScriptEngine;
class Ui_OVScriptBrowser;

QT_BEGIN_NAMESPACE
class QListWidgetItem;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

// Owns its form, its widgets (through Qt parents), the rows of its lists and its web client; the
// core, the engines, the scripts and the templates are borrowed.
//
// Script rows: the browser keeps its own map from script to row. A script the engine announces
// as going (OVScriptEngine::scriptAboutToBeDeleted) loses its row here at once, and stops being
// current, whether or not row changes are being ignored; no lookup goes through the script's row
// link. The link is still set to this list's row when a script is listed, and cleared for every
// listed script when the browser goes.
//
// Template rows are found by uuid: a rebuild of the list, or a template the store announces as
// going (OVTemplateContainer::templateAboutToBeDeleted), never leaves a current row that is gone.
//
// Extension rows: like script rows, found through the browser's own map and trusted only while
// the engine lists the extension (the language editor links the same field of an extension to
// its own rows). An extension the engine announces as leaving
// (OVNLPExtensionEngine::extensionAboutToBeRemoved) loses its row here at once (its link first,
// when the link names that row) and stops being current or awaited.
//
// Database versions: the web client is built with webApiBaseAddress() and built again when that
// changed; a comparison or revert in flight is kept by the script's uuid and looked up in the
// engine when the reply comes, so a script that went meanwhile is never touched. Every box, the
// comparison and the script user dialog go through OVUserPrompts. Extensions' database versions
// work the same way, kept by uuid, with a client of their own. Interface thread only.
class OVScriptBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit OVScriptBrowser(QWidget *parent = nullptr);
    ~OVScriptBrowser() override;

    // Binds the browser to the core and fills the tabs; the Scripts page becomes current.
    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    Ui_OVScriptBrowser *form() const { return ui; }

    void activateTab(int index);
    // The visible tab's list moves to its next row (after the last, the first; hidden rows
    // count); nothing on the Templates page.
    void cycle();

    // --- Scripts -------------------------------------------------------------------------------

    OVScript *currentScript() const { return m_currentScript; }
    // This list's row of the script; null when it has none.
    QTreeWidgetItem *rowOfScript(OVScript *script) const { return m_scriptRows.value(script); }
    // Sets the current script's changed flag and row marks; Save follows changed.
    void setCurrentScriptIsChanged(bool changed);
    void executeCurrentScript();
    // Lists a script read from a file (not made current), adds it to the engine and writes its
    // file; a write that fails leaves it marked changed, after a warning box.
    void addScriptAfterImport(OVScript *script);

    QToolButton *executeButton() const { return m_executeButton; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *saveButton() const { return m_saveButton; }
    QToolButton *uploadButton() const { return m_uploadButton; }
    QToolButton *compareButton() const { return m_compareButton; }
    QToolButton *revertButton() const { return m_revertButton; }

    // --- Database versions -----------------------------------------------------------------------

    // The uuid of the script whose database version is awaited for a comparison or a revert;
    // empty when none is.
    QString scriptAwaitingComparison() const { return m_awaitingComparisonUuid; }
    QString scriptAwaitingRevert() const { return m_awaitingRevertUuid; }
    // The client of the last request; null before the first.
    ApiInteractor *scriptDownloadClient() const { return m_scriptClient.get(); }

    // --- Templates -----------------------------------------------------------------------------

    LTTemplate *currentTemplate() const { return m_currentTemplate; }
    QString currentAttributeUuid() const { return m_currentAttributeUuid; }
    // The rows of the current template and attribute; null when there is none.
    QTreeWidgetItem *currentTemplateRow() const { return m_currentTemplateRow; }
    QTreeWidgetItem *currentAttributeRow() const { return m_currentAttributeRow; }
    // Marks the current template changed (both its rows), or its rows saved, and announces it.
    void setCurrentTemplateIsChanged(bool changed);
    QToolButton *saveTemplateButton() const { return m_saveTemplateButton; }
    QToolButton *revertTemplatesButton() const { return m_revertTemplatesButton; }

    // --- Language extensions -------------------------------------------------------------------

    OVNLPExtension *currentExtension() const { return m_currentExtension; }
    // This list's row of the extension; null when it has none.
    QTreeWidgetItem *rowOfExtension(OVNLPExtension *extension) const
    {
        return m_extensionRows.value(extension);
    }
    // Sets the current extension's changed flag and row marks; Save follows changed.
    void setCurrentExtensionIsChanged(bool changed);
    // The uuid of the extension whose database version is awaited; empty when none is.
    QString extensionAwaitingComparison() const { return m_extensionComparisonUuid; }
    QString extensionAwaitingRevert() const { return m_extensionRevertUuid; }
    QToolButton *addExtensionButton() const { return m_addExtensionButton; }
    QToolButton *removeExtensionButton() const { return m_removeExtensionButton; }
    QToolButton *saveExtensionButton() const { return m_saveExtensionButton; }
    QToolButton *uploadExtensionButton() const { return m_uploadExtensionButton; }
    QToolButton *compareExtensionButton() const { return m_compareExtensionButton; }
    QToolButton *revertExtensionButton() const { return m_revertExtensionButton; }

public slots:
    void setCurrentScript(OVScript *script, bool setCode = true);
    void on_tabWidget_currentChanged(int index);

    void on_scriptTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_scriptFilterEdit_textChanged(QString text);
    void on_scriptFilterComboBox_currentIndexChanged(int index);
    void on_scriptNameEdit_editingFinished();
    void on_scriptTypeComboBox_currentIndexChanged(int type);
    void on_scriptVersionEdit_editingFinished();
    void on_scriptShortcutComboBox_currentIndexChanged(int index);
    void on_scriptDescriptionEdit_textChanged();

    void addScriptButton_clicked();
    void removeScriptButton_clicked();
    void executeScriptButton_clicked();
    void saveCurrentScript();
    // A script the engine installed or replaced: listed at the end and made current.
    void scriptUpdated(OVScript *script);
    // A script about to be destroyed: its row goes (with the link to it), and when it was current
    // the list's new current row is shown, or none.
    void scriptAboutToBeDeleted(OVScript *script);

    void uploadCurrentScript();
    void templateUploadedSuccessfully(OVScript *script);
    void diffCurrentScript();
    void revertCurrentScript();
    void scriptXMLDownloadReceived();

    void updateTemplateList();
    void on_templatesTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_templatesFilterEdit_textChanged(QString text);
    void on_templatesFilterComboBox_currentIndexChanged(int index);
    void saveTemplate();
    // A template about to go: when it is current, it stops being so and none is announced.
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);

    void setCurrentExtension(OVNLPExtension *extension);
    void on_extensionTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_extensionFilterEdit_textChanged(QString text);
    void on_extensionFilterComboBox_currentIndexChanged(int index);
    void on_extensionNameEdit_editingFinished();
    void on_extensionVersionEdit_editingFinished();
    void on_extensionDescriptionEdit_textChanged();
    void on_extensionTypeComboBox_currentIndexChanged(int type);
    void on_extensionListWidget_currentItemChanged(
        QListWidgetItem *current, QListWidgetItem *previous);
    void on_extensionListWidget_itemChanged(QListWidgetItem *item);
    void on_extensionAddLanguageButton_clicked();
    void on_extensionRemoveLanguageButton_clicked();
    void addExtensionButton_clicked();
    void removeExtensionButton_clicked();
    void saveCurrentExtension();
    void uploadCurrentExtension();
    void diffCurrentExtension();
    void revertCurrentExtension();
    void nlpExtensionXMLDownloadReceived();
    // An installed or replaced extension: listed, filtered and made current.
    void extensionUpdated(OVNLPExtension *extension);
    void templateUploadedSuccessfully(OVNLPExtension *extension);
    // An extension leaving the engine: its row goes, and it stops being current and awaited.
    void extensionAboutToBeRemoved(OVNLPExtension *extension);

signals:
    void currentScriptChanged(OVScript *script);
    void currentTemplateChanged(LTTemplate *t, QString attributeUuid);
    void templateHasBeenAddedOrUpdated(LTTemplate *t);
    void currentWDSGExtensionChanged(OVNLPExtension *extension);

private:
    // frame
    void setUpScriptButtons();
    void setUpTemplatesTab();

    // scripts
    QTreeWidgetItem *appendScriptRow(OVScript *script);
    void setScriptRowMark(QTreeWidgetItem *row, OVScript *script, bool changed) const;
    static OVScript *scriptOfRow(QTreeWidgetItem *row);
    void forgetScriptRows(int first, int last);
    void warnNotSaved(OVScript *script);
    void sortScripts();

    // database
    // Sends the request for the script's database version; false (and nothing sent) offline.
    bool requestDatabaseVersion(OVScript *script);
    void compareWithDatabaseVersion(OVScript *local, const QByteArray &content);
    void revertToDatabaseVersion(OVScript *local, const QByteArray &content);
    void showStatus(const QString &text) const;

    // templates
    void applyTemplateFilter();
    QTreeWidgetItem *templateRowOfUuid(const QString &uuid) const;
    QTreeWidgetItem *attributeRowOfUuid(QTreeWidgetItem *templateRow, const QString &uuid) const;
    void dropCurrentTemplate();

    // extensions
    void setUpExtensionsTab();
    QTreeWidgetItem *appendExtensionRow(OVNLPExtension *extension);
    void setExtensionRowMark(OVNLPExtension *extension, bool changed) const;
    OVNLPExtension *extensionOfRow(QTreeWidgetItem *row) const;
    bool isListed(OVNLPExtension *extension) const;
    void removeExtensionRow(OVNLPExtension *extension);
    void unlinkExtensionRows();
    bool requestExtensionDatabaseVersion(OVNLPExtension *extension);
    void compareExtensionWithDatabaseVersion(OVNLPExtension *local, const QByteArray &content);
    void revertExtensionToDatabaseVersion(OVNLPExtension *local, const QByteArray &content);

    Ui_OVScriptBrowser *ui;
    OVCore *m_core = nullptr;
    QPointer<OVScriptEngine> m_engine;

    OVScript *m_currentScript = nullptr;
    QHash<OVScript *, QTreeWidgetItem *> m_scriptRows;
    QToolButton *m_executeButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_uploadButton = nullptr;
    QToolButton *m_compareButton = nullptr;
    QToolButton *m_revertButton = nullptr;

    std::unique_ptr<ApiInteractor> m_scriptClient;
    std::unique_ptr<DownloadOVScriptXMLContentMethod> m_scriptDownload;
    QString m_awaitingComparisonUuid;
    QString m_awaitingRevertUuid;

    LTTemplate *m_currentTemplate = nullptr;
    QTreeWidgetItem *m_currentTemplateRow = nullptr;
    QString m_currentAttributeUuid;
    QTreeWidgetItem *m_currentAttributeRow = nullptr;
    QToolButton *m_saveTemplateButton = nullptr;
    QToolButton *m_revertTemplatesButton = nullptr;

    QPointer<OVNLPExtensionEngine> m_extensionEngine;
    OVNLPExtension *m_currentExtension = nullptr;
    QHash<OVNLPExtension *, QTreeWidgetItem *> m_extensionRows;
    QListWidgetItem *m_currentLanguageRow = nullptr;
    QString m_currentLanguageText;
    QToolButton *m_addExtensionButton = nullptr;
    QToolButton *m_removeExtensionButton = nullptr;
    QToolButton *m_saveExtensionButton = nullptr;
    QToolButton *m_uploadExtensionButton = nullptr;
    QToolButton *m_compareExtensionButton = nullptr;
    QToolButton *m_revertExtensionButton = nullptr;
    std::unique_ptr<ApiInteractor> m_extensionClient;
    std::unique_ptr<DownloadNLPXmlContentMethod> m_extensionDownload;
    QString m_extensionComparisonUuid;
    QString m_extensionRevertUuid;
};
