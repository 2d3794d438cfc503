#pragma once

// The interactive command line of the script language: one line of script typed and run against
// the scene at each Return, macros of the Include scripts expanded first, the echo and every
// message of the run appended to a rich-text output, and a side panel listing the functions and
// macros that the Include scripts register. Up and Down walk through the lines already run. It
// is the content of the "Script Shell" workspace panes and of the Script Shell dialog.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class OVCore;

class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

class Ui_OVScriptShellWidget;

// Owns its form; the core is borrowed and must outlive the shell (or be set again). The engine's
// signals reach the shell by direct connections only while its start or one of its lines runs,
// so several shells on one core each see only their own runs. Interface thread only; a line runs
// synchronously inside the Return handler, under the engine's time limit.
class OVScriptShellWidget : public QWidget
{
    Q_OBJECT

public:
    // Builds the form with the side panel hidden; runs nothing before setCore.
    explicit OVScriptShellWidget(QWidget *parent = nullptr);
    ~OVScriptShellWidget() override;

    // Remembers the core and starts the shell afresh: output and lists cleared, the start
    // paragraphs written, the Include scripts' functions and macros registered anew. The history
    // is kept.
    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    // setCore with the remembered core.
    void resetShell();
    bool shellInfoVisible() const;

    // The line with its macro applied (the first rule that applies wins): a line ending in ";" is
    // unchanged; a line equal to a macro name becomes its expansion; otherwise the names are
    // tried in ascending order: a name ending in "int" matches a line that begins with the name's
    // prefix (letter case ignored) and whose rest, once every occurrence of the prefix is taken
    // out (letter case kept), is a decimal integer, put in for every "(int" and then "( int" of
    // the expansion; a name ending in "string" matches whenever its prefix begins the line, the
    // rest (prefix occurrences and double quotes taken out) put in for every "string". A line no
    // name matches is unchanged.
    static QString expandMacro(const QString &line, const QMap<QString, QString> &macros);
    QString expandMacro(const QString &line) const { return expandMacro(line, m_macros); }

    // The history keys on the command line: Up shows the next older line run (the oldest stays),
    // Down the next newer one, and past the newest clears the line. Never consumes the key.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The macro table (name to expansion, names in code-unit order), the lines run (oldest
    // first) and the browsing position (0: not browsing; 1: the newest line).
    const QMap<QString, QString> &macros() const { return m_macros; }
    const QStringList &history() const { return m_history; }
    int historyPosition() const { return m_historyPosition; }

    // The documentation page the start paragraph links to, in the resources' "scriptapi_html".
    static QString documentationPath();

    Ui_OVScriptShellWidget *form() const { return ui; }

public slots:
    void setShellInfoVisible(bool visible);

    // Runs the command line's text: echo, undo history dropped, no manipulator, the expanded
    // line run by the engine, on success the scene brought up to date; the line enters the
    // history in every case and scriptExecuted follows.
    void on_lineEdit_returnPressed();

    // Each appends the message, unchanged, as a new paragraph of the output.
    void errorMessagedAdded(QString message);
    void textMessagedAdded(QString message);
    void regFunctionDesc(QString name, QString description);
    void regMacro(QString name, QString expansion);

    void on_functionsTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *);
    void on_macrosTreeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *);
    // Opens a link of the output only when it names a file inside the documentation folder: any
    // other link (a script can print anchors to any file) does nothing.
    void on_textEdit_anchorClicked(const QUrl &url);

signals:
    // After every line that was run, whether it succeeded or not.
    void scriptExecuted();

private:
    void showItemText(QTreeWidgetItem *item);
    static void addEntry(QTreeWidget *list, const QString &name, const QString &text);

    Ui_OVScriptShellWidget *ui;
    OVCore *m_core = nullptr;
    QMap<QString, QString> m_macros;
    QStringList m_history;
    int m_historyPosition = 0;
};
