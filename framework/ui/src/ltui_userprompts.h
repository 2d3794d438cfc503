#pragma once

// The program's one road to message boxes, questions, text queries, file dialogs, modal dialogs
// and pop-up menus. Every window of the program asks the user through these functions; by default
// they open Qt's dialogs, and a responder installed with setResponder answers in their place (the
// tests script the answers this way, so no test ever waits on a modal dialog). Interface thread
// only.

#include <QMap>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QAction;
class QDialog;
class QMenu;
class QWidget;
QT_END_NAMESPACE

// One request to the user, as a responder sees it.
struct OVPrompt
{
    enum Kind {
        Question = 0, // yes/no style question box
        Message = 1, // information, warning or error box
        OpenFile = 2, // an existing file to open
        SaveFile = 3, // a file name to save under
        Directory = 4, // an existing folder
        Text = 5, // one line of text
        Dialog = 6, // a modal dialog of the program's own, run with exec
        Menu = 7 // a pop-up menu to choose one action from
    };

    Kind kind = Message;
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title; // window title or dialog caption
    QString text; // box text, or the label of a text query
    // How a question or message box shows its text: plain unless a caller asks for rich text, so
    // that names and answers from outside (a web service, a downloaded record) show as written.
    Qt::TextFormat textFormat = Qt::PlainText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The texts a question shows on some of its buttons in place of the standard ones (a
    // responder still answers with the standard button).
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
    QString folder; // start folder or file of a file dialog; the proposed text of a text query
    QString filter; // file-type filter list, ";;"-separated
    bool resolveSymlinks = true; // a Directory prompt answers a linked folder by its target
    QDialog *dialog = nullptr; // the dialog of a Dialog prompt
    QMenu *menu = nullptr; // the menu of a Menu prompt
    QPoint position; // where a Menu prompt pops up, in global coordinates
};

// A responder's answer. Which fields count depends on the prompt's kind: button for Question and
// Message, text for the file kinds and Text (empty: nothing chosen), selectedFilter for the file
// kinds (empty: leave the caller's untouched), accepted for Text, dialogResult for Dialog. A Menu
// prompt is answered by text: the text of the chosen action exactly as the action holds it
// (with any '&' of its shortcut letter), empty when the menu is closed without a choice.
struct OVPromptAnswer
{
    QMessageBox::StandardButton button = QMessageBox::Cancel;
    QString text;
    QString selectedFilter;
    bool accepted = false;
    int dialogResult = 0; // QDialog::Rejected
};

// Answers prompts in place of the user.
class OVPromptResponder
{
public:
    virtual ~OVPromptResponder() = default;
    virtual OVPromptAnswer answer(const OVPrompt &prompt) = 0;
};

// The functions every window calls to ask the user. Each builds an OVPrompt; with a responder
// installed the responder answers, otherwise Qt's own dialog runs modally.
namespace OVUserPrompts {

// Installs the responder that answers every later prompt (null: Qt's dialogs again). Not owned.
// Returns the responder installed before, so that a scoped responder can put it back.
OVPromptResponder *setResponder(OVPromptResponder *responder);
OVPromptResponder *responder();

// A question box; answers the button pressed (Escape or closing gives the escape button Qt
// picks, Cancel when a responder gives nothing else). The text shows in textFormat (plain text
// unless asked otherwise: a tag in a name is shown as written).
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    Qt::TextFormat textFormat = Qt::PlainText);

// The same question, showing the given texts on those of its buttons (the answer is still the
// standard button pressed), for choices that Yes and No do not name well.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QMap<QMessageBox::StandardButton, QString> &buttonTexts);

// An information, warning or error box (icon picks which); answers the button pressed. The text
// shows in textFormat, as for question.
QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    Qt::TextFormat textFormat = Qt::PlainText);

// File dialogs; each answers the chosen path, empty when nothing was chosen. selectedFilter, when
// given, receives the filter the user chose and proposes its value beforehand.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
    const QString &filter, QString *selectedFilter = nullptr);
QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
    const QString &filter, QString *selectedFilter = nullptr);
// Folders only; with resolveSymlinks false a linked folder is answered by its own path.
QString existingDirectory(
    QWidget *parent, const QString &caption, const QString &folder, bool resolveSymlinks = true);

// One line of text, proposed as text; *accepted (when given) tells OK from Cancel. Answers the
// text entered, or an empty string after Cancel.
QString text(QWidget *parent, const QString &title, const QString &label, const QString &proposed,
    bool *accepted = nullptr);

// Runs one of the program's own dialogs modally (QDialog::exec) and answers its result code.
int execDialog(QDialog *dialog);

// Pops up menu at globalPos (QMenu::exec) and answers the action chosen, null when the menu was
// closed without a choice. A responder names the action by its text; the menu and its submenus
// are searched in order for the first enabled, visible action of that text, which is then
// triggered as a click on it would (a name that finds none chooses nothing). The menu's
// aboutToShow and aboutToHide are emitted around the responder's answer, so menus that fill
// themselves when they open hold their entries when the responder looks.
QAction *execMenu(QMenu *menu, const QPoint &globalPos);

} // namespace OVUserPrompts
