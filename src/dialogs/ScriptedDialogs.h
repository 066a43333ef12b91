#pragma once

#include "dialogs/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <initializer_list>

// Test double: keeps every message shown and answers from a script, then with the default button.
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QString caption;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons;
        Answer defaultButton = Answer::None;
        Answer answer = Answer::None;
    };

    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override;

    // Answers for the next questions, in order. An answer that is not among the buttons of the
    // message it meets throws std::logic_error: the script is out of step with the code.
    void script(std::initializer_list<Answer> answers);
    void script(Answer answer) { script({answer}); }
    qsizetype pendingAnswers() const { return m_answers.size(); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear();

private:
    QQueue<Answer> m_answers;
    QList<Message> m_messages;
};
