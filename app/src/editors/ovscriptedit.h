#pragma once

// The script editor panel beside the script browser: shows and edits the code of whatever the
// browser made current last (a script, a template's instance script or text, a node-graph script
// attribute of one of its adjectives, or a language extension's code), writes every edit straight
// into it and reports it back to the browser, lists the code's functions for jumping to them,
// shows the compiler's errors and warnings, finds text, and imports and exports ".ovscript" files.

#include <QPointer>
#include <QString>
#include <QWidget>

class LTTemplate;
class OVCore;
class OVNLPExtension;
class OVScript;
class OVScriptBrowser;
class Ui_OVScriptEdit;

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

// Owns its form; the core, the browser and the objects it edits are borrowed. A browser that goes
// first leaves the panel showing what it showed, with nothing to write to.
//
// The function list is refilled by one restartable single-shot timer, 500 ms after the last
// change, so a burst of keystrokes compiles the code once. Showing an extension empties the list:
// entries of the code shown before never jump in another code. File dialogs and boxes go through
// OVUserPrompts. "lastScriptLocation" holds the last imported or exported file; a value naming an
// existing folder (as other dialogs store it) is used as that folder. Interface thread only.
class OVScriptEdit : public QWidget
{
    Q_OBJECT

public:
    enum Mode { ScriptMode, TemplateInstanceMode, NodeGraphScriptMode, ExtensionMode };

    static constexpr int FunctionListDelayMs = 500;

    explicit OVScriptEdit(QWidget *parent = nullptr);
    ~OVScriptEdit() override;

    // Keeps both, follows the browser's three announcements and shows its current script.
    void setCore(OVCore *core, OVScriptBrowser *scriptBrowser);
    OVCore *core() const { return m_core; }
    OVScriptBrowser *scriptBrowser() const;
    Ui_OVScriptEdit *form() const { return ui; }
    Mode mode() const { return m_mode; }
    // The timer that refills the function list.
    QTimer *functionTimer() const { return m_functionTimer; }

    static QString defaultInstanceScript();
    static QString defaultNodeGraphScript();

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void currentScriptChanged(OVScript *script);
    void currentTemplateChanged(LTTemplate *t, QString attributeUuid);
    void currentWDSGExtensionChanged(OVNLPExtension *extension);
    void on_scriptEdit_textChanged();
    void getScriptFunctions();
    int getLineNumberOfFunctionDeclaration(QString declaration);
    void on_functionsComboBox_currentIndexChanged(QString text);
    void on_findEdit_textChanged();
    void on_findNextButton_clicked();
    void on_importButton_clicked();
    void on_exportButton_clicked();
    void on_infoButton_clicked();
    void scriptErrorMessageAdded(QString message);

private:
    void loadText(const QString &text);
    void clearFunctionList(bool withSelectEntry);
    void fillFunctionList(const QStringList &declarations, const QString &code);
    // The folder to start a file dialog in, from "lastScriptLocation".
    static QString lastScriptFolder();

    Ui_OVScriptEdit *ui;
    OVCore *m_core = nullptr;
    // The browser may go first (the main window's docks go before its tabs).
    QPointer<OVScriptBrowser> m_browser;
    Mode m_mode = ScriptMode;
    QTimer *m_functionTimer = nullptr;
};
