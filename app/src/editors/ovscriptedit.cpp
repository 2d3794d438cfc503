/*
 * Shows the code of the item chosen in the script browser in one shared editor and writes each
 * edit straight back to that item. m_mode records which kind of item is loaded, and write-back and
 * the function list choose their target by it. Loading blocks the editor's signals, so a load is
 * never taken for an edit. Loads and edits of scripts and templates start a one-shot timer; when
 * it fires, the engine examines the code, and the function list and the error pane are refilled.
 * Without a browser, edits are not stored.
 */
#include "ovscriptedit.h"

#include "ui_ovscriptedit.h"

#include "ovcore.h"
#include "ovnlpextension.h"
#include "ovscript.h"
#include "ovscriptbrowser.h"
#include "ovscriptcommandbar.h"
#include "ovscriptengine.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVector>

#include <algorithm>
#include <memory>

namespace {

const char *const SelectSymbol = "<Select Symbol>";
const char *const LastLocationKey = "lastScriptLocation";
// Key of the attribute value that holds a node graph script; loading, storing and listing
// functions must all use the same one.
const char *const NodeGraphScriptKey = "nodeGraphScript";

QString fileFilter()
{
    return QCoreApplication::translate("OVScriptEdit", "Ovaldra Script (*.ovscript)");
}

// Offsets at which the lines begin: "ab\ncd" gives {0, 3}. Even an empty text gives {0}, so the
// list is never empty, which the line lookup in declarationLine relies on.
QVector<int> lineStarts(const QString &text)
{
    QVector<int> starts {0};
    for (int position = text.indexOf(QLatin1Char('\n')); position >= 0;
         position = text.indexOf(QLatin1Char('\n'), position + 1))
        starts.append(position + 1);
    return starts;
}

// The line (from 0) on which the text in front of the declaration's function name, after the
// line's leading blanks (not tabs), is a non-empty beginning of the declaration; -1 when none.
// The name is searched as plain text.
int declarationLine(const QString &text, const QVector<int> &starts, const QString &declaration)
{
    // The name runs from behind "::", or else behind the first blank, up to the parenthesis: "int
    // add(int a)" has its blank at 3 and its parenthesis at 7, so the name is "add".
    int start = 0;
    const int scope = declaration.indexOf(QLatin1String("::"));
    if (scope >= 0) {
        start = scope + 2;
    } else {
        const int blank = declaration.indexOf(QLatin1Char(' '));
        start = blank >= 0 ? blank + 1 : 0;
    }
    const int parenthesis = declaration.indexOf(QLatin1Char('('), start);
    const QString name = declaration.mid(start, parenthesis >= 0 ? parenthesis - start : -1);
    // An empty name would be found at every position of the text.
    if (name.isEmpty())
        return -1;
    for (int position = text.indexOf(name); position >= 0;
         position = text.indexOf(name, position + 1)) {
        // The first line start beyond the hit, less one, is the hit's line. With starts {0, 3} a
        // hit at 3 or 4 finds no later start, so the index is 2 - 1 = 1.
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), position);
        const int line = int(next - starts.cbegin()) - 1;
        int first = starts.at(line);
        while (first < position && text.at(first) == QLatin1Char(' '))
            ++first;
        const QStringRef before = text.midRef(first, position - first);
        // This tells a declaration from a call. For "void run()", the line "  void run()" leaves
        // "void ", which begins the declaration; the call "  run();" leaves nothing and "x =
        // run();" leaves "x = ", so the search goes on to the next hit.
        if (!before.isEmpty() && declaration.startsWith(before))
            return line;
    }
    return -1;
}

} // namespace

OVScriptEdit::OVScriptEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVScriptEdit)
{
    // Besides creating the widgets, this connects the on_<widget>_<signal> slots by name, which is
    // why they have no connect call here. Renaming a widget or such a slot breaks its link without
    // a build error.
    ui->setupUi(this);
    setSkinIcon(ui->importButton, "open");
    setSkinIcon(ui->exportButton, "save");
    setSkinIcon(ui->infoButton, "texterror");
    OVUtilities::setupQsciScintilla(ui->scriptEdit, true);
    ui->scriptEdit->setFocus();
    // Lets eventFilter see the editor's key presses first, for the shortcuts.
    ui->scriptEdit->installEventFilter(this);
    ui->exportButton->setEnabled(false);

    m_functionTimer = new QTimer(this);
    m_functionTimer->setObjectName(QStringLiteral("functionTimer"));
    // Starting a running timer restarts it, so a burst of typing leads to one rebuild of the list,
    // FunctionListDelayMs after the last key.
    m_functionTimer->setSingleShot(true);
    m_functionTimer->setInterval(FunctionListDelayMs);
    connect(m_functionTimer, &QTimer::timeout, this, &OVScriptEdit::getScriptFunctions);
}

// The child widgets outlive this body, since the QWidget destructor deletes them later. The timer,
// the event filter and the browser's signals are therefore cut off before the form is freed, so
// that none of them leads back to it.
OVScriptEdit::~OVScriptEdit()
{
    m_functionTimer->stop();
    if (ui->scriptEdit)
        ui->scriptEdit->removeEventFilter(this);
    if (m_browser)
        QObject::disconnect(m_browser, nullptr, this, nullptr);
    delete ui;
    ui = nullptr;
}

OVScriptBrowser *OVScriptEdit::scriptBrowser() const
{
    return m_browser;
}

QString OVScriptEdit::defaultInstanceScript()
{
    return QStringLiteral(
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph "
        ")\n{\n\n}");
}

QString OVScriptEdit::defaultNodeGraphScript()
{
    return QStringLiteral(
        "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph "
        ")\n{\n\n}");
}

// Can be called again with another browser: the old one's signals are cut first, so that it no
// longer changes the editor. Both pointers are borrowed, and a null browser leaves the shown text
// as it is.
void OVScriptEdit::setCore(OVCore *core, OVScriptBrowser *scriptBrowser)
{
    if (m_browser)
        QObject::disconnect(m_browser, nullptr, this, nullptr);
    m_core = core;
    m_browser = scriptBrowser;
    if (!m_browser)
        return;
    connect(m_browser, &OVScriptBrowser::currentWDSGExtensionChanged, this,
        &OVScriptEdit::currentWDSGExtensionChanged);
    connect(m_browser, &OVScriptBrowser::currentScriptChanged, this,
        &OVScriptEdit::currentScriptChanged);
    connect(m_browser, &OVScriptBrowser::currentTemplateChanged, this,
        &OVScriptEdit::currentTemplateChanged);
    // The browser may have chosen a script before the connections existed, so its present one is
    // loaded by hand.
    currentScriptChanged(m_browser->currentScript());
}

// The callers set m_mode only after loading. With signals on, the new text would be stored in the
// item of the previous mode.
void OVScriptEdit::loadText(const QString &text)
{
    const QSignalBlocker blocker(ui->scriptEdit);
    ui->scriptEdit->setText(text);
}

void OVScriptEdit::currentScriptChanged(OVScript *script)
{
    ui->exportButton->setEnabled(false);
    if (script) {
        {
            const QSignalBlocker blocker(ui->functionsComboBox);
            // The old entries go at once, as they belong to the previous script; the new ones
            // follow when the timer fires.
            ui->functionsComboBox->clear();
        }
        {
            const QSignalBlocker blocker(ui->scriptEdit);
            ui->scriptEdit->setText(script->code());
            ui->scriptEdit->setEnabled(true);
            // Returns to the line kept in the script; the column is not kept.
            ui->scriptEdit->setCursorPosition(script->lineNumber(), 0);
        }
        ui->exportButton->setEnabled(true);
        m_functionTimer->start();
    } else {
        loadText(QString());
        ui->scriptEdit->setEnabled(false);
    }
    // Set for a null script too; on_scriptEdit_textChanged then finds no current script and stores
    // nothing.
    m_mode = ScriptMode;
}

// An empty attributeUuid means the template's own instance script or text; otherwise it names the
// attribute whose node graph script is shown. A null template just disables the editor, leaving
// its text and m_mode alone.
void OVScriptEdit::currentTemplateChanged(LTTemplate *t, QString attributeUuid)
{
    if (!t) {
        ui->scriptEdit->setEnabled(false);
        return;
    }
    ui->exportButton->setEnabled(false);
    if (attributeUuid.isEmpty()) {
        if (t->instanceScriptMode() != LTTemplate::ScriptModeNone) {
            const QString code = t->instanceScript();
            // The default body is only displayed. Because loadText blocks the signals, the
            // template receives it with the first edit and is not marked changed by being looked
            // at.
            loadText(code.isEmpty() ? defaultInstanceScript() : code);
        } else if (t->instanceTextMode() != LTTemplate::TextModeNone) {
            loadText(t->instanceText());
        }
        m_mode = TemplateInstanceMode;
    } else {
        for (LTAdjective *adjective : t->adjectives()) {
            if (!adjective->attributesMap().contains(attributeUuid))
                continue;
            const QString code = adjective
                                     ->attributeValue(attributeUuid,
                                         QLatin1String(NodeGraphScriptKey))
                                     .toString();
            loadText(code.isEmpty() ? defaultNodeGraphScript() : code);
        }
        m_mode = NodeGraphScriptMode;
    }
    ui->scriptEdit->setEnabled(true);
    m_functionTimer->start();
}

// Extensions have no function list: neither this method nor an edit in ExtensionMode starts the
// timer.
void OVScriptEdit::currentWDSGExtensionChanged(OVNLPExtension *extension)
{
    ui->exportButton->setEnabled(false);
    // The list's entries belong to the code shown before: none of them may jump in this one.
    m_functionTimer->stop();
    clearFunctionList(false);
    if (extension) {
        const QSignalBlocker blocker(ui->scriptEdit);
        ui->scriptEdit->setText(extension->code());
        ui->scriptEdit->setEnabled(true);
        ui->scriptEdit->setCursorPosition(extension->lineNumber(), 0);
    } else {
        loadText(QString());
        ui->scriptEdit->setEnabled(false);
    }
    m_mode = ExtensionMode;
}

// Stores the whole text on each change, so the item in memory is always current and saving or
// exporting needs no flush from the editor. The changed mark is set only if the browser still has
// an item of the mode's kind.
void OVScriptEdit::on_scriptEdit_textChanged()
{
    if (!m_browser)
        return;
    const QString text = ui->scriptEdit->text();
    switch (m_mode) {
    case ScriptMode:
        if (OVScript *script = m_browser->currentScript()) {
            script->setCode(text);
            m_browser->setCurrentScriptIsChanged(true);
            m_functionTimer->start();
        }
        break;
    case TemplateInstanceMode:
        if (LTTemplate *t = m_browser->currentTemplate()) {
            // Script before text, the same order as in currentTemplateChanged, so that an edit
            // goes back to where the shown text came from.
            if (t->instanceScriptMode() != LTTemplate::ScriptModeNone)
                t->setInstanceScript(text);
            else if (t->instanceTextMode() != LTTemplate::TextModeNone)
                t->setInstanceText(text);
            m_browser->setCurrentTemplateIsChanged(true);
            m_functionTimer->start();
        }
        break;
    case NodeGraphScriptMode:
        if (LTTemplate *t = m_browser->currentTemplate()) {
            const QString uuid = m_browser->currentAttributeUuid();
            // Each adjective that holds the attribute receives the text, not just the first one
            // found.
            for (LTAdjective *adjective : t->adjectives()) {
                if (adjective->attributesMap().contains(uuid))
                    adjective->setAttributeValue(uuid, QLatin1String(NodeGraphScriptKey), text);
            }
            m_browser->setCurrentTemplateIsChanged(true);
            m_functionTimer->start();
        }
        break;
    case ExtensionMode:
        if (OVNLPExtension *extension = m_browser->currentExtension()) {
            extension->setCode(text);
            m_browser->setCurrentExtensionIsChanged(true);
        }
        break;
    }
}

// Adding the first entry to an empty box makes it current, which would emit currentIndexChanged;
// the blocker keeps refilling from moving the cursor. The error pane is emptied as well, so it
// holds messages of the latest run only.
void OVScriptEdit::clearFunctionList(bool withSelectEntry)
{
    const QSignalBlocker blocker(ui->functionsComboBox);
    ui->infoTextEdit->clear();
    ui->functionsComboBox->clear();
    if (withSelectEntry)
        ui->functionsComboBox->addItem(tr(SelectSymbol));
}

// The code only decides whether to filter. The search itself runs on the editor's text, the same
// text in which a picked entry is looked up later, so a listed import can be jumped to.
void OVScriptEdit::fillFunctionList(const QStringList &declarations, const QString &code)
{
    const QSignalBlocker blocker(ui->functionsComboBox);
    if (code.contains(QLatin1String("#import"))) {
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

// Runs when the timer fires and acts on the mode of that moment, not of the moment the timer was
// started. Without an engine or a browser the old list stays.
void OVScriptEdit::getScriptFunctions()
{
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    if (!engine || !m_browser)
        return;
    OVScript *script = m_mode == ScriptMode ? m_browser->currentScript() : nullptr;
    if (script) {
        clearFunctionList(true);
        // Connected for this one call, so that errors from other uses of the engine do not end up
        // in this pane. The list and pane are cleared beforehand, which keeps the count below to
        // this run's messages.
        const QMetaObject::Connection connection = connect(engine,
            &OVScriptEngine::errorMessageAdded, this, &OVScriptEdit::scriptErrorMessageAdded);
        const QStringList declarations = engine->getScriptFunctions(script);
        disconnect(connection);
        const int errors = ui->infoTextEdit->toPlainText().count(QLatin1String("Script Error"));
        // An Include script is built for the scripts that import it: one error on its own is
        // not shown.
        if (script->type() == OVScript::Include && errors == 1)
            ui->infoTextEdit->clear();
        fillFunctionList(declarations, script->code());
        return;
    }

    // Both stay empty when no template matches the mode; the engine is then asked about empty
    // code.
    QString name;
    QString code;
    LTTemplate *t = m_browser->currentTemplate();
    if (m_mode == TemplateInstanceMode && t) {
        if (t->instanceTextMode() != LTTemplate::TextModeNone) {
            // A text has no functions.
            clearFunctionList(false);
            return;
        }
        name = t->name();
        code = t->instanceScript();
    } else if (m_mode == NodeGraphScriptMode && t) {
        const QString uuid = m_browser->currentAttributeUuid();
        for (LTAdjective *adjective : t->adjectives()) {
            if (adjective->attributesMap().contains(uuid)) {
                name = adjective->name();
                code = adjective->attributeValue(uuid, QLatin1String(NodeGraphScriptKey))
                           .toString();
            }
        }
    }
    clearFunctionList(true);
    // Same temporary connection as for a script, opened just before the call and closed right
    // after it.
    const QMetaObject::Connection connection = connect(engine, &OVScriptEngine::errorMessageAdded,
        this, &OVScriptEdit::scriptErrorMessageAdded);
    // The code came with the template: a downloaded one is not built without consent.
    const QStringList declarations
        = engine->getScriptFunctions(name, QString(), code, t ? t->uuid() : QString());
    disconnect(connection);
    fillFunctionList(declarations, code);
}

// Counts lines from 0, as the editor's cursor calls do, and gives -1 if the text has no such
// declaration.
int OVScriptEdit::getLineNumberOfFunctionDeclaration(QString declaration)
{
    const QString text = ui->scriptEdit->text();
    return declarationLine(text, lineStarts(text), declaration);
}

// Reached by the user's choice, since the refills block the box's signals. Picking the entry that
// is already current emits nothing and so does not jump again.
void OVScriptEdit::on_functionsComboBox_currentIndexChanged(QString text)
{
    if (text == QLatin1String(SelectSymbol))
        return;
    const int line = getLineNumberOfFunctionDeclaration(text);
    // The text may have been edited since the list was built, so a listed function can be gone;
    // the cursor then stays put.
    if (line == -1)
        return;
    ui->scriptEdit->setCursorPosition(line, 0);
    ui->scriptEdit->setFirstVisibleLine(line);
}

void OVScriptEdit::on_findEdit_textChanged()
{
    // Searches for plain text in either case and inside words, forward from the cursor (-1, -1)
    // and wrapping round at the end.
    ui->scriptEdit->findFirst(
        ui->findEdit->text(), false, false, false, true, true, -1, -1, true, false);
}

void OVScriptEdit::on_findNextButton_clicked()
{
    // Repeats the search that findFirst set up, so it finds nothing until something has been typed
    // in the find field.
    ui->scriptEdit->findNext();
}

void OVScriptEdit::on_infoButton_clicked()
{
    ui->infoTextEdit->setVisible(ui->infoButton->isChecked());
}

void OVScriptEdit::scriptErrorMessageAdded(QString message)
{
    // Appends even while the pane is hidden, so the messages are there when infoButton shows it.
    ui->infoTextEdit->append(message);
}

// The stored path may be a file or a folder: an existing folder is used itself, while
// "/a/b.ovscript" gives "/a". A folder that no longer exists counts as a file, so its parent is
// taken.
QString OVScriptEdit::lastScriptFolder()
{
    const QString stored = QSettings().value(QLatin1String(LastLocationKey)).toString();
    if (stored.isEmpty())
        return QDir::currentPath();
    const QFileInfo info(stored);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void OVScriptEdit::on_importButton_clicked()
{
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    if (!engine || !m_browser)
        return;
    const QString path
        = OVUserPrompts::openFileName(this, tr("Import Script"), lastScriptFolder(), fileFilter());
    if (path.isEmpty())
        return;
    // Remembered before reading, so the folder is proposed again even if this file turns out to be
    // unusable.
    QSettings().setValue(QLatin1String(LastLocationKey), QFileInfo(path).absoluteFilePath());

    // Read into a record without a uuid: a file that gives none holds no script.
    auto read = std::make_unique<OVScript>(QString());
    engine->loadScriptFromFile(read.get(), path);
    if (read->uuid().isEmpty()) {
        OVUserPrompts::message(nullptr, QMessageBox::Critical, tr("Import Script"),
            tr("The file \"%1\" holds no readable script.").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok);
        return;
    }
    // The engine finds scripts by uuid, so a second one with the same uuid is refused. The record
    // read so far is freed by the unique_ptr on this return and the one above.
    if (engine->getScriptFromUuid(read->uuid())) {
        OVUserPrompts::message(nullptr, QMessageBox::Critical,
            read->name() + QLatin1Char(' ') + tr("Script"),
            tr("A script with the same UUID already exists in the Script Engine.\n\nOnly one "
               "script with a given UUID can be installed at the same time."),
            QMessageBox::Ok);
        return;
    }
    // Ownership leaves the unique_ptr here; from now on nothing in this method frees the script.
    m_browser->addScriptAfterImport(read.release());
}

void OVScriptEdit::on_exportButton_clicked()
{
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    OVScript *script = m_browser ? m_browser->currentScript() : nullptr;
    if (!engine || !script)
        return;
    // The name only proposes a file name: separators in it would name other folders.
    QString fileName = script->name();
    // A script named "a/b" is proposed as "a_b.ovscript". A leading slash would even make the name
    // an absolute path, and the last folder would be ignored.
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    fileName.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString proposed
        = QDir(lastScriptFolder()).absoluteFilePath(fileName + QStringLiteral(".ovscript"));
    const QString path
        = OVUserPrompts::saveFileName(this, tr("Export Script"), proposed, fileFilter());
    if (path.isEmpty())
        return;
    if (!engine->saveScriptToFile(script, path)) {
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Export Script"),
            tr("The script could not be written to \"%1\".").arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok);
        return;
    }
    // Unlike on import, remembered only after success, so a failed write leaves the last folder as
    // it was.
    QSettings().setValue(QLatin1String(LastLocationKey), QFileInfo(path).absoluteFilePath());
}

bool OVScriptEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!ui || watched != ui->scriptEdit || event->type() != QEvent::KeyPress || !m_browser)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Null outside ScriptMode, which turns off the run and save keys for templates and extensions;
    // the find key works in every mode.
    OVScript *script = m_mode == ScriptMode ? m_browser->currentScript() : nullptr;
    // On macOS Qt reports the Control key as MetaModifier; elsewhere it is the Windows key.
    if (modifiers & Qt::MetaModifier) {
        switch (key->key()) {
        case Qt::Key_F:
            ui->findEdit->setFocus();
            ui->findEdit->selectAll();
            break;
        case Qt::Key_R:
            // Only Generic scripts are run from the keyboard.
            if (script && script->type() == OVScript::Generic)
                m_browser->executeCurrentScript();
            break;
        case Qt::Key_S:
            if (script && script->isChanged())
                m_browser->saveCurrentScript();
            break;
        default:
            break;
        }
    }
    // Tested apart from the Meta keys, so holding Meta as well does not prevent the cycling.
    if ((modifiers & Qt::AltModifier) && key->key() == Qt::Key_Tab)
        m_browser->cycle();
    // The key always reaches the editor as well.
    return false;
}
