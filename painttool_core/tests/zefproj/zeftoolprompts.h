#pragma once

// The prompts of the project tool tests: dialogs are answered by a step of the test, message boxes
// are recorded, and the open-file dialog answers a set name. Installed while it lives. The update
// dialog's tests (here and on the web client) use UpdatePrompts.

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

// Runs the update dialog's part of a case while the dialog counts as open (then rejects it), and
// records the text of every message box.
class UpdatePrompts : public OVPromptResponder
{
public:
    UpdatePrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~UpdatePrompts() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Message) {
            messages.append(prompt.text);
            reply.button = QMessageBox::Ok;
        } else if (prompt.kind == OVPrompt::Dialog) {
            ++dialogs;
            if (whileOpen)
                whileOpen(prompt.dialog);
            reply.dialogResult = 0;
        }
        return reply;
    }
    std::function<void(QDialog *)> whileOpen;
    QStringList messages;
    int dialogs = 0;

private:
    OVPromptResponder *m_previous = nullptr;
};
