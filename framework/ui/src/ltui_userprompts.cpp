/*
 * Asks the user on behalf of the program's windows, and lets an installed responder take the
 * user's place. Each prompting function tests one shared pointer, currentResponder, when it is
 * called. If it is set, the arguments are packed into an OVPrompt and the matching field of the
 * returned OVPromptAnswer becomes the result; if it is null, the corresponding Qt dialog or menu
 * runs. Null dialogs and menus are turned away before either path. Both paths report results in
 * the same form, so a caller cannot tell which one answered.
 */
#include "ltui_userprompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace {

// Null means Qt's own dialogs. The pointer is borrowed, so whoever installs a responder must keep
// it alive until another one, or null, has been put in its place.
OVPromptResponder *currentResponder = nullptr;

} // namespace

namespace OVUserPrompts {

// Calls nest when each caller hands back what it received: installing A returns null, installing B
// returns A, and setResponder(A) afterwards returns B and leaves A answering again.
OVPromptResponder *setResponder(OVPromptResponder *responder)
{
    OVPromptResponder *previous = currentResponder;
    currentResponder = responder;
    return previous;
}

OVPromptResponder *responder()
{
    return currentResponder;
}

namespace {

// The button the responder answers a question or message box with.
QMessageBox::StandardButton answerBox(OVPrompt::Kind kind, QWidget *parent, QMessageBox::Icon icon,
    const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, Qt::TextFormat textFormat,
    const QMap<QMessageBox::StandardButton, QString> &buttonTexts = {})
{
    OVPrompt prompt;
    prompt.kind = kind;
    prompt.parent = parent;
    prompt.icon = icon;
    prompt.title = title;
    prompt.text = text;
    prompt.textFormat = textFormat;
    prompt.buttons = buttons;
    prompt.defaultButton = defaultButton;
    prompt.buttonTexts = buttonTexts;
    // The pointer is used unchecked, so callers must test currentResponder first. An answer whose
    // button was left alone reads as Cancel, even when the box offers no such button.
    return currentResponder->answer(prompt).button;
}

// Qt's box, run modally, with the text in textFormat (Qt's static boxes guess the format from
// the text, which takes a name holding a tag for rich text).
QMessageBox::StandardButton runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, Qt::TextFormat textFormat,
    const QMap<QMessageBox::StandardButton, QString> &buttonTexts = {})
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(textFormat);
    // button() gives null for a standard button the box does not have, so texts for buttons that
    // were not asked for are passed over.
    for (auto named = buttonTexts.constBegin(); named != buttonTexts.constEnd(); ++named) {
        if (QAbstractButton *button = box.button(named.key()))
            button->setText(named.value());
    }
    // With NoButton the choice of default button stays with Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    // Maps the clicked button back to its standard value, so callers compare against Yes or No
    // even when the button shows another text.
    return box.standardButton(box.clickedButton());
}

} // namespace

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    Qt::TextFormat textFormat)
{
    if (currentResponder) {
        return answerBox(OVPrompt::Question, parent, QMessageBox::Question, title, text, buttons,
            defaultButton, textFormat);
    }
    return runBox(parent, QMessageBox::Question, title, text, buttons, defaultButton, textFormat);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QMap<QMessageBox::StandardButton, QString> &buttonTexts)
{
    if (currentResponder) {
        // This overload has no format parameter: the text is plain on both paths.
        return answerBox(OVPrompt::Question, parent, QMessageBox::Question, title, text, buttons,
            defaultButton, Qt::PlainText, buttonTexts);
    }
    return runBox(parent, QMessageBox::Question, title, text, buttons, defaultButton, Qt::PlainText,
        buttonTexts);
}

QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons, Qt::TextFormat textFormat)
{
    if (currentResponder) {
        // Message boxes name no default button, on this path or in Qt's box.
        return answerBox(OVPrompt::Message, parent, icon, title, text, buttons,
            QMessageBox::NoButton, textFormat);
    }
    return runBox(parent, icon, title, text, buttons, QMessageBox::NoButton, textFormat);
}

namespace {

// Shared responder path of the three file functions; currentResponder must be set. A folder prompt
// passes an empty filter and a null selectedFilter, and only it sets resolveSymlinks.
QString askForFile(OVPrompt::Kind kind, QWidget *parent, const QString &caption,
    const QString &folder, const QString &filter, QString *selectedFilter,
    bool resolveSymlinks = true)
{
    OVPrompt prompt;
    prompt.kind = kind;
    prompt.parent = parent;
    prompt.title = caption;
    prompt.folder = folder;
    prompt.filter = filter;
    prompt.resolveSymlinks = resolveSymlinks;
    const OVPromptAnswer answer = currentResponder->answer(prompt);
    // The caller's filter changes only together with a chosen path: an answer with an empty text
    // but a filter leaves *selectedFilter as it was, as does a path without a filter.
    if (!answer.text.isEmpty() && selectedFilter && !answer.selectedFilter.isEmpty())
        *selectedFilter = answer.selectedFilter;
    return answer.text;
}

} // namespace

QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
    const QString &filter, QString *selectedFilter)
{
    if (currentResponder)
        return askForFile(OVPrompt::OpenFile, parent, caption, folder, filter, selectedFilter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
    const QString &filter, QString *selectedFilter)
{
    if (currentResponder)
        return askForFile(OVPrompt::SaveFile, parent, caption, folder, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter);
}

QString existingDirectory(
    QWidget *parent, const QString &caption, const QString &folder, bool resolveSymlinks)
{
    if (currentResponder) {
        return askForFile(
            OVPrompt::Directory, parent, caption, folder, QString(), nullptr, resolveSymlinks);
    }
    // Passing options replaces the default argument of getExistingDirectory, so ShowDirsOnly has
    // to be given again here.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!resolveSymlinks)
        options |= QFileDialog::DontResolveSymlinks;
    return QFileDialog::getExistingDirectory(parent, caption, folder, options);
}

QString text(QWidget *parent, const QString &title, const QString &label, const QString &proposed,
    bool *accepted)
{
    if (currentResponder) {
        OVPrompt prompt;
        prompt.kind = OVPrompt::Text;
        prompt.parent = parent;
        prompt.title = title;
        prompt.text = label;
        // The proposed text travels in folder, because text already carries the label.
        prompt.folder = proposed;
        const OVPromptAnswer answer = currentResponder->answer(prompt);
        if (accepted)
            *accepted = answer.accepted;
        // The accepted flag decides, not the text: a responder that fills in text but leaves
        // accepted false yields an empty string. As an accepted empty entry looks the same,
        // callers that must tell them apart need the accepted argument.
        return answer.accepted ? answer.text : QString();
    }
    bool ok = false;
    const QString entered
        = QInputDialog::getText(parent, title, label, QLineEdit::Normal, proposed, &ok);
    if (accepted)
        *accepted = ok;
    return ok ? entered : QString();
}

int execDialog(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    // The dialog itself is not run here. The responder gets the pointer and may inspect or fill
    // it, and only the dialogResult it returns reaches the caller.
    if (currentResponder) {
        OVPrompt prompt;
        prompt.kind = OVPrompt::Dialog;
        prompt.parent = dialog->parentWidget();
        prompt.title = dialog->windowTitle();
        prompt.dialog = dialog;
        return currentResponder->answer(prompt).dialogResult;
    }
    return dialog->exec();
}

namespace {

// The first enabled, visible action of menu or of its open-able submenus whose text is text; an
// entry that opens a submenu is searched, never chosen itself (as a click on it only opens it).
QAction *findMenuAction(const QMenu *menu, const QString &text)
{
    // The search goes depth first in menu order: with a submenu holding "PNG" placed before a
    // top-level "PNG", the submenu's entry wins. Texts must match exactly, so "Open" does not find
    // "&Open".
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // A hidden or disabled submenu entry is skipped with everything below it, as a user could
        // not open it either.
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (const QMenu *submenu = action->menu()) {
            if (QAction *found = findMenuAction(submenu, text))
                return found;
        } else if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

QAction *execMenu(QMenu *menu, const QPoint &globalPos)
{
    if (!menu)
        return nullptr;
    if (!currentResponder)
        return menu->exec(globalPos);

    // The responder is handed the menu and may delete it, or its owner, while answering; the guard
    // then turns null and the menu is not touched again.
    QPointer<QMenu> guard(menu);
    // Emitted for this menu only; submenus searched later do not get their own aboutToShow.
    emit menu->aboutToShow();
    OVPrompt prompt;
    prompt.kind = OVPrompt::Menu;
    prompt.parent = menu->parentWidget();
    prompt.title = menu->title();
    prompt.menu = menu;
    prompt.position = globalPos;
    const QString chosen = currentResponder->answer(prompt).text;
    if (!guard)
        return nullptr;
    emit menu->aboutToHide();
    // Guarded because slots run by trigger() may delete the action; the caller then receives null
    // rather than a dangling pointer.
    QPointer<QAction> action = chosen.isEmpty() ? nullptr : findMenuAction(menu, chosen);
    if (action)
        action->trigger();
    return action.data();
}

} // namespace OVUserPrompts
