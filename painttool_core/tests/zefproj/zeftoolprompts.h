#pragma once

// The prompts of the project tool tests: dialogs are answered by a step of the test, message boxes
// are recorded, and the open-file dialog answers a set name. Installed while it lives.

#include "ltui_userprompts.h"

#include <QStringList>

#include <functional>

// Answers dialogs by a step of the test and records every message box.
class ToolPrompts : public OVPromptResponder
{
public:
    ToolPrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~ToolPrompts() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Message) {
            messages.append(prompt.title + QStringLiteral(": ") + prompt.text);
            reply.button = QMessageBox::Ok;
        } else if (prompt.kind == OVPrompt::Dialog) {
            ++dialogs;
            reply.dialogResult = onDialog ? onDialog(prompt.dialog) : 0;
        } else if (prompt.kind == OVPrompt::OpenFile) {
            reply.text = fileAnswer;
        }
        return reply;
    }
    std::function<int(QDialog *)> onDialog;
    QStringList messages;
    QString fileAnswer;
    int dialogs = 0;

private:
    OVPromptResponder *m_previous = nullptr;
};
