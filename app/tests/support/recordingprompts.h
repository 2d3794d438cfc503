#pragma once

// A responder for tests that answer every prompt alike: it records each prompt and answers it with
// answerFor (when set) or the preset button. Installing it is scoped: the constructor installs
// it, the destructor puts back the responder installed before. (ScriptedPrompts answers from a
// queue instead and fails on a prompt it has no answer for.)

#include "ltui_userprompts.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every prompt and answers it with answerFor (when set) or the preset button.
class RecordingPrompts : public OVPromptResponder
{
public:
    RecordingPrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~RecordingPrompts() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        asked.append(prompt);
        if (answerFor)
            return answerFor(prompt);
        OVPromptAnswer reply;
        reply.button = button;
        return reply;
    }
    // The titles of the prompts asked so far, in order.
    QStringList titles() const
    {
        QStringList result;
        for (const OVPrompt &prompt : asked)
            result.append(prompt.title);
        return result;
    }

    QList<OVPrompt> asked;
    QMessageBox::StandardButton button = QMessageBox::Ok;
    std::function<OVPromptAnswer(const OVPrompt &)> answerFor;

private:
    OVPromptResponder *m_previous = nullptr;
};
