/*
 * Records each call to show and answers from a FIFO script, falling back to the effective default
 * once the script runs out.
 */
#include "dialogs/ScriptedDialogs.h"

#include <stdexcept>

Dialogs::Answer ScriptedDialogs::show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                                      Answer defaultButton) {
    Answer answer = effectiveDefault(buttons, defaultButton);
    if (!m_answers.isEmpty()) {
        answer = m_answers.dequeue();
        // A scripted None, or a button the message does not offer, throws before the message is
        // recorded.
        if (!buttons.testFlag(answer) || answer == Answer::None)
            throw std::logic_error("ScriptedDialogs: scripted answer not offered by \"" + text.toStdString() +
                                   "\"");
    }
    m_messages.append({caption, text, icon, buttons, defaultButton, answer});
    return answer;
}

void ScriptedDialogs::script(std::initializer_list<Answer> answers) {
    for (Answer answer : answers)
        m_answers.enqueue(answer);
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Message& message : m_messages)
        result << message.text;
    return result;
}

void ScriptedDialogs::clear() {
    // Drops the pending answers as well as the recorded messages.
    m_answers.clear();
    m_messages.clear();
}
