#pragma once

// A responder that answers the program's prompts from a script of answers written by the test,
// and records every prompt it was shown. Installing it is scoped: the constructor installs it, the
// destructor puts back the responder that was installed before. A prompt that finds the script
// empty fails the running test and is answered with Cancel (an unexpected question never hangs).

#include "ltui_userprompts.h"

#include <QList>
#include <QQueue>

class ScriptedPrompts : public OVPromptResponder
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    // Queue the answer to the next prompt.
    void pressButton(QMessageBox::StandardButton button);
    void chooseFile(const QString &path, const QString &selectedFilter = QString());
    void enterText(const QString &text); // a Text prompt accepted with text
    void cancelText(); // a Text prompt cancelled
    void finishDialog(int result); // a Dialog prompt ends with that result code
    // A Menu prompt chooses the action of that text (empty: the menu is closed without a choice).
    void chooseMenuAction(const QString &text);
    void answerWith(const OVPromptAnswer &answer);

    // Every prompt shown so far, oldest first.
    const QList<OVPrompt> &prompts() const { return m_prompts; }
    // Answers still queued.
    int pendingAnswers() const { return m_answers.size(); }

    OVPromptAnswer answer(const OVPrompt &prompt) override;

private:
    OVPromptResponder *m_previous = nullptr;
    QQueue<OVPromptAnswer> m_answers;
    QList<OVPrompt> m_prompts;
};
