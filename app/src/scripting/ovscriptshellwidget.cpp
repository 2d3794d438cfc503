/*
 * Runs typed script lines through the engine and prints what comes back. setCore clears the view
 * and has the engine register functions and macros, which fill the two lists and the macro table;
 * on_lineEdit_returnPressed then expands a line from that table, runs it and stores it for the
 * history keys. Both connect to the engine's signals just before the call and disconnect after it,
 * so an exit added between the two must disconnect as well. Slots named on_... are connected by
 * setupUi through the object names, so both sides must be renamed together.
 */
#include "ovscriptshellwidget.h"

#include "ui_ovscriptshellwidget.h"

#include "ovcore.h"
#include "ovscriptengine.h"

#include "ltui_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

OVScriptShellWidget::OVScriptShellWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVScriptShellWidget)
{
    ui->setupUi(this);
    ui->infoWidget->hide();
    ui->lineEdit->setFocus();
    // Key presses go to the focused line edit, not to this widget, so the history keys are caught
    // by watching its events in eventFilter.
    ui->lineEdit->installEventFilter(this);
}

OVScriptShellWidget::~OVScriptShellWidget()
{
    delete ui;
}

QString OVScriptShellWidget::documentationPath()
{
    return QFileInfo(
        QDir(resourcesPath() + QStringLiteral("/scriptapi_html")), QStringLiteral("index.html"))
        .absoluteFilePath();
}

void OVScriptShellWidget::setCore(OVCore *core)
{
    m_core = core;
    ui->textEdit->clear();
    ui->functionsTreeWidget->clear();
    ui->macrosTreeWidget->clear();
    ui->plainTextEdit->clear();
    m_macros.clear();

    ui->textEdit->append(QStringLiteral("Global Variable: ScriptContext &g_ctx. See <a href=\"")
        + documentationPath() + QStringLiteral("\"> Script Documentation</a>."));
    ui->textEdit->append(QStringLiteral("All functions in include files are directly accessible."));
    ui->textEdit->append(QStringLiteral("---"));
    // QTextBrowser would otherwise load a clicked link into the output itself; now it only emits
    // anchorClicked, and on_textEdit_anchorClicked decides.
    ui->textEdit->setOpenLinks(false);
    if (!m_core)
        return;

    OVScriptEngine *engine = m_core->scriptEngine();
    // Only the registration of this start reaches this shell: what it prints is not shown.
    const QMetaObject::Connection connections[]
        = {connect(engine, &OVScriptEngine::regFunctionDesc, this,
               &OVScriptShellWidget::regFunctionDesc, Qt::DirectConnection),
            connect(engine, &OVScriptEngine::errorMessageAdded, this,
                &OVScriptShellWidget::errorMessagedAdded, Qt::DirectConnection),
            connect(engine, &OVScriptEngine::regMacro, this, &OVScriptShellWidget::regMacro,
                Qt::DirectConnection)};
    // The direct connections fill the lists and m_macros while this call runs, so the first
    // function can be selected right after it.
    engine->registerShellMode();
    if (ui->functionsTreeWidget->topLevelItemCount() > 0)
        ui->functionsTreeWidget->setCurrentItem(ui->functionsTreeWidget->topLevelItem(0));
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
}

void OVScriptShellWidget::resetShell()
{
    setCore(m_core);
}

bool OVScriptShellWidget::shellInfoVisible() const
{
    return !ui->infoWidget->isHidden();
}

void OVScriptShellWidget::setShellInfoVisible(bool visible)
{
    ui->infoWidget->setVisible(visible);
}

void OVScriptShellWidget::on_lineEdit_returnPressed()
{
    if (!m_core)
        return;
    OVScriptEngine *engine = m_core->scriptEngine();
    const QMetaObject::Connection connections[]
        = {connect(engine, &OVScriptEngine::textMessageAdded, this,
               &OVScriptShellWidget::textMessagedAdded, Qt::DirectConnection),
            connect(engine, &OVScriptEngine::errorMessageAdded, this,
                &OVScriptShellWidget::errorMessagedAdded, Qt::DirectConnection)};

    const QString line = ui->lineEdit->text();
    // The echo is rich text: the line is escaped so that "<", ">" and "&" show as typed.
    ui->textEdit->append(
        QStringLiteral("<font color='#00ffff'>%1</font>").arg(line.toHtmlEscaped()));
    // A shell line is not undoable, and the history before it no longer matches the scene.
    m_core->undoStack()->clear();
    m_core->setToolMode(LTOVNodes::SelectMode);
    // The engine gets the expanded text, while the echo and the history keep the line as typed.
    // When the run fails, the scene is not refreshed here.
    if (engine->onShellCmd(expandMacro(line))) {
        m_core->checkForDeactivatingTool();
        m_core->updateAfterChangingGraph(nullptr);
        m_core->updateAndSync();
    }
    m_history.append(line);
    ui->lineEdit->clear();

    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    emit scriptExecuted();
}

void OVScriptShellWidget::errorMessagedAdded(QString message)
{
    ui->textEdit->append(message);
}

void OVScriptShellWidget::textMessagedAdded(QString message)
{
    ui->textEdit->append(message);
}

void OVScriptShellWidget::addEntry(QTreeWidget *list, const QString &name, const QString &text)
{
    auto *item = new QTreeWidgetItem(list);
    item->setText(0, name);
    item->setData(0, Qt::UserRole, text);
}

void OVScriptShellWidget::regFunctionDesc(QString name, QString description)
{
    addEntry(ui->functionsTreeWidget, name, description);
}

void OVScriptShellWidget::regMacro(QString name, QString expansion)
{
    addEntry(ui->macrosTreeWidget, name, expansion);
    // A name registered twice gets two rows in the list, but the map keeps the later expansion,
    // and that is the one a line uses.
    m_macros.insert(name, expansion);
}

void OVScriptShellWidget::showItemText(QTreeWidgetItem *item)
{
    if (item)
        ui->plainTextEdit->setPlainText(item->data(0, Qt::UserRole).toString());
    else
        ui->plainTextEdit->clear();
}

void OVScriptShellWidget::on_functionsTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    showItemText(item);
}

void OVScriptShellWidget::on_macrosTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    showItemText(item);
}

void OVScriptShellWidget::on_textEdit_anchorClicked(const QUrl &url)
{
    // The documentation link names an absolute path; anything that leaves the documentation
    // folder (another file, "..", a link out of it) is not handed to the desktop.
    const QString folder
        = QFileInfo(resourcesPath() + QStringLiteral("/scriptapi_html")).canonicalFilePath();
    const QString file = QFileInfo(url.toString()).canonicalFilePath();
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist. The
    // slash added to the folder keeps a sibling such as "scriptapi_html2" from matching.
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))
        || !QFileInfo(file).isFile())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QString OVScriptShellWidget::expandMacro(const QString &line, const QMap<QString, QString> &macros)
{
    // A finished statement goes to the engine as it is, even when it equals a macro name.
    if (line.endsWith(QLatin1Char(';')))
        return line;
    const auto whole = macros.constFind(line);
    if (whole != macros.constEnd())
        return whole.value();

    static const QString intSuffix = QStringLiteral("int");
    static const QString stringSuffix = QStringLiteral("string");
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it) {
        const QString &name = it.key();
        if (name.endsWith(intSuffix)) {
            // With the name "step int" and the expansion "step(int);", the line "step 5" leaves
            // "5" once the prefix "step " is out, and the result is "step(5);".
            const QString prefix = name.left(name.size() - intSuffix.size());
            if (!line.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            QString argument = line;
            argument.remove(prefix, Qt::CaseSensitive);
            bool isNumber = false;
            argument.toInt(&isNumber, 10);
            // A rest that is no number leaves the line open to later names: "step a" passes over
            // "step int" and can still match "step string", which sorts after it.
            if (!isNumber)
                continue;
            QString result = it.value();
            result.replace(QStringLiteral("(int"), QLatin1Char('(') + argument);
            result.replace(QStringLiteral("( int"), QStringLiteral("( ") + argument);
            return result;
        }
        if (name.endsWith(stringSuffix)) {
            // The rest is not checked here, so the first prefix that fits ends the search. With
            // the name "find string" and the expansion find("string"); the line find "abc" leaves
            // abc without its quotes, and the result is find("abc");
            const QString prefix = name.left(name.size() - stringSuffix.size());
            if (!line.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            QString argument = line;
            argument.remove(prefix, Qt::CaseSensitive);
            argument.remove(QLatin1Char('"'));
            QString result = it.value();
            result.replace(stringSuffix, argument);
            return result;
        }
    }
    return line;
}

bool OVScriptShellWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->lineEdit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Up) {
        // With three lines run, the first Up gives position 1 and index 2, the newest. A fourth Up
        // would give index -1, so the step is taken back and the oldest line stays.
        ++m_historyPosition;
        const int index = m_history.size() - m_historyPosition;
        if (index >= 0)
            ui->lineEdit->setText(m_history.at(index));
        else
            --m_historyPosition;
    } else if (key == Qt::Key_Down) {
        // From position 1 the step gives 0 and an index equal to the size, so the line is cleared.
        // When not browsing, the position would drop to -1; setting it back to 0 lets the next Up
        // start at the newest line.
        --m_historyPosition;
        const int index = m_history.size() - m_historyPosition;
        if (index < m_history.size()) {
            ui->lineEdit->setText(m_history.at(index));
        } else {
            m_historyPosition = 0;
            ui->lineEdit->clear();
        }
    }
    return false;
}
