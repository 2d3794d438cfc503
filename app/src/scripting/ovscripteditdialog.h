#pragma once

// The Script Editor window: every script of the core's script engine in a list with a name and
// type filter, the current script's code in an editor with a find field, a symbol list and the
// compiler's messages, its metadata (name, class name, type, version, shortcut slot,
// description), and the commands Execute, Add, Remove, Save and the import and export of
// ".ovscript" files, and the database commands: Upload (the saved file, through the core's web
// utilities), Compare (the web service's version beside the local one) and Revert (the web
// service's version installed in place of the local one, after a question).
//
// Edits change the engine's records at once; Save writes the current record to its file in the
// scripts folder, and the settings key "LocalChanges_" + uuid ("C" in the list) records that the
// script was saved here since its last download or upload. Closing asks nothing and keeps unsaved
// edits in the records (which stay marked changed).

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class OVCore;
class OVScript;
class OVScriptEngine;

class ApiInteractor;
class DownloadOVScriptXMLContentMethod;

class QCloseEvent;
class QEvent;
class QTimer;
class QToolButton;
class QTreeWidgetItem;

class Ui_OVScriptEditDialog;

// Owns its form, its widgets (through Qt parents) and the rows of its list; the core, its engine
// and the records are borrowed. The list keeps its own map from record to row: a record that the
// engine announces as going (OVScriptEngine::scriptAboutToBeDeleted) loses its row here at once,
// and no lookup goes through the record's row link. The link (one per record, shared by every
// list) is still set to this list's row when a record is listed, and cleared for every record
// when the dialog goes. The core keeps one dialog (OVCore::scriptEditDialog); closing it asks the
// core, on the next pass of the event loop, to forget and delete it. Modeless; interface thread
// only.
class OVScriptEditDialog : public QDialog
{
    Q_OBJECT

public:
    OVScriptEditDialog(QWidget *parent, OVCore *core);
    ~OVScriptEditDialog() override;

    OVCore *core() const { return m_core; }
    Ui_OVScriptEditDialog *form() const { return ui; }
    OVScript *currentScript() const { return m_currentScript; }
    // This list's row of the record; null when it has none.
    QTreeWidgetItem *rowOfScript(OVScript *script) const { return m_rows.value(script); }
    // The one single-shot timer of the symbol-list refresh, restarted by every changed mark.
    QTimer *symbolTimer() const { return m_symbolTimer; }

    QToolButton *executeButton() const { return m_executeButton; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *saveButton() const { return m_saveButton; }
    QToolButton *uploadButton() const { return m_uploadButton; }
    QToolButton *compareButton() const { return m_compareButton; }
    QToolButton *revertButton() const { return m_revertButton; }

    // The web client of Compare and Revert, on the web service's API address, and their one
    // download request.
    ApiInteractor *apiInteractor() const { return m_apiInteractor.get(); }
    DownloadOVScriptXMLContentMethod *downloadRequest() const { return m_downloadRequest.get(); }
    // Whether a comparison or a revert awaits its reply.
    bool isDownloadPending() const
    {
        return !m_pendingCompareUuid.isEmpty() || !m_pendingRevertUuid.isEmpty();
    }

    // The 0-based line of text on which the declaration's name follows, after leading blanks
    // (not tabs), a beginning of the declaration itself; -1 when no line qualifies. lineStarts
    // holds the position of every line's first character (lineStarts(text)).
    static int declarationLine(
        const QString &text, const QVector<int> &lineStarts, const QString &declaration);
    static QVector<int> lineStarts(const QString &text);

protected slots:
    void setCurrentScript(OVScript *script, bool setCode = true);
    void setCurrentScriptIsChanged(bool changed);

    void on_scriptTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *);

    void executeScriptButton_clicked();
    void addScriptButton_clicked();
    void removeScriptButton_clicked();
    void saveCurrentScript();

    void on_scriptNameEdit_editingFinished();
    void on_scriptTypeComboBox_currentIndexChanged(int type);
    void on_scriptVersionEdit_editingFinished();
    void on_scriptShortcutComboBox_currentIndexChanged(int index);
    void on_scriptDescriptionEdit_textChanged();
    void on_scriptEdit_textChanged();
    void on_scriptEdit_cursorPositionChanged(int lineNumber, int);

    void on_scriptFilterComboBox_currentIndexChanged(int);
    void on_scriptFilterEdit_textChanged(QString text);

    void on_findEdit_textChanged();
    void on_findNextButton_clicked();
    void on_importButton_clicked();
    void on_exportButton_clicked();
    void on_infoButton_clicked();
    void on_okButton_clicked();

    // Refreshes the symbol list, the message panel and the error counts from a compilation of
    // the current script.
    void getScriptFunctions();
    // The editor's line of the declaration (declarationLine on the editor's text), or -1.
    int getLineNumberOfFunctionDeclaration(QString function);
    void on_functionsComboBox_currentIndexChanged(QString text);
    void scriptErrorMessageAdded(QString message);

    // A record the engine installed: listed and made current.
    void scriptUpdated(OVScript *script);
    // A record about to be destroyed: its row goes (with the link to it), and when it was current
    // the list's new current row is shown, or none.
    void scriptAboutToBeDeleted(OVScript *script);

    // The database commands (ovscripteditdialog_database.cpp). Compare and Revert do nothing
    // without a current script, while a reply is awaited, or offline.
    void uploadCurrentScript();
    void diffCurrentScript();
    void revertCurrentScript();
    // The download's reply: shows the comparison or installs the revert of the script awaited,
    // looked up by uuid (a script gone meanwhile drops the reply); every reply ends the wait.
    void scriptXMLDownloadReceived();
    // An upload from any window succeeded: the script's local-changes key goes and its row's
    // mark follows; its changed mark stays as it is (unsaved edits were not uploaded).
    void templateUploadedSuccessfully(OVScript *script);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A new row at the end of the list for the record, linked to it; the mark column shows the
    // record's changed flag and local-changes key.
    QTreeWidgetItem *appendRow(OVScript *script);
    void setRowMark(QTreeWidgetItem *row, OVScript *script, bool changed) const;
    static OVScript *scriptOfRow(QTreeWidgetItem *row);
    // Drops the map entry of a row leaving the list, whoever removes it.
    void forgetRows(int first, int last);
    void warnNotSaved(OVScript *script, const QString &path);
    void sortList();
    void showDatabaseComparison(const QString &uuid, const QByteArray &xml);
    void installDatabaseVersion(const QString &uuid, const QByteArray &xml);
    bool requestDatabaseVersion(const QString &uuid);
    bool holdsScript(OVScript *script) const;

    Ui_OVScriptEditDialog *ui;
    OVCore *m_core;
    QPointer<OVScriptEngine> m_engine;
    OVScript *m_currentScript = nullptr;
    QToolButton *m_executeButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_uploadButton = nullptr;
    QToolButton *m_compareButton = nullptr;
    QToolButton *m_revertButton = nullptr;
    QTimer *m_symbolTimer = nullptr;
    QHash<OVScript *, QTreeWidgetItem *> m_rows;
    std::unique_ptr<ApiInteractor> m_apiInteractor;
    std::unique_ptr<DownloadOVScriptXMLContentMethod> m_downloadRequest;
    // The uuid of the script awaiting comparison or revert; at most one is set.
    QString m_pendingCompareUuid;
    QString m_pendingRevertUuid;
};
