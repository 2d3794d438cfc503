/*
 * Hands queued answers out first in, first out, one per prompt whatever its kind, so a test must
 * queue them in the order the prompts will come. Each queueing method fills only the answer fields
 * its kind of prompt needs.
 */
#include "scriptedprompts.h"

#include <gtest/gtest.h>

ScriptedPrompts::ScriptedPrompts()
    : m_previous(OVUserPrompts::setResponder(this))
{ }

ScriptedPrompts::~ScriptedPrompts()
{
    // Nested instances must go in reverse order: with A, then B, B puts back A and A its own
    // predecessor.
    OVUserPrompts::setResponder(m_previous);
}

void ScriptedPrompts::pressButton(QMessageBox::StandardButton button)
{
    OVPromptAnswer answer;
    answer.button = button;
    m_answers.enqueue(answer);
}

void ScriptedPrompts::chooseFile(const QString &path, const QString &selectedFilter)
{
    OVPromptAnswer answer;
    answer.text = path;
    answer.selectedFilter = selectedFilter;
    // An empty path queues a file prompt that was not accepted.
    answer.accepted = !path.isEmpty();
    m_answers.enqueue(answer);
}

void ScriptedPrompts::enterText(const QString &text)
{
    OVPromptAnswer answer;
    answer.text = text;
    answer.accepted = true;
    m_answers.enqueue(answer);
}

void ScriptedPrompts::cancelText()
{
    m_answers.enqueue(OVPromptAnswer());
}

void ScriptedPrompts::finishDialog(int result)
{
    OVPromptAnswer answer;
    answer.dialogResult = result;
    m_answers.enqueue(answer);
}

void ScriptedPrompts::chooseMenuAction(const QString &text)
{
    OVPromptAnswer answer;
    answer.text = text;
    answer.accepted = !text.isEmpty();
    m_answers.enqueue(answer);
}

void ScriptedPrompts::answerWith(const OVPromptAnswer &answer)
{
    m_answers.enqueue(answer);
}

OVPromptAnswer ScriptedPrompts::answer(const OVPrompt &prompt)
{
    // Recorded before the queue is checked, so an unexpected prompt also appears in prompts().
    m_prompts.append(prompt);
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected prompt \"" << prompt.title.toStdString() << "\": \""
                      << prompt.text.toStdString() << "\"";
        return OVPromptAnswer();
    }
    return m_answers.dequeue();
}
