/*
 * Tests the Dialogs interface with two implementations. ScriptedDialogs records each message with
 * its caption, icon, buttons and answer, and replies from a queue of scripted answers.
 * ConsoleDialogs writes caption and text to a FILE and takes the default answer.
 * Dialogs::instance() returns the installed implementation, and a Scope installs one for its
 * lifetime and then restores the previous one. With none installed, questions take their default
 * without waiting.
 */
#include "dialogs/Dialogs.h"
#include "dialogs/ConsoleDialogs.h"
#include "dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using Answer = Dialogs::Answer;
using Button = Dialogs::Button;
using Icon = Dialogs::Icon;

TEST(ScriptedDialogs, RecordsEveryMessageWithItsCaptionIconAndButtons) {
    ScriptedDialogs dialogs;
    dialogs.information("Registro gravado.");
    dialogs.warning("Informe o cliente.");
    // A caption passed in replaces the default caption.
    dialogs.error("Erro ao gravar.", "Aviso do istema");
    dialogs.question("Confirma a exclusão?", Dialogs::defaultCaption(), Answer::No);

    const auto& messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Registro gravado.", "Informe o cliente.", "Erro ao gravar.",
                                            "Confirma a exclusão?"}));

    // Without a caption the default one is used, and information offers only Ok.
    EXPECT_EQ(messages[0].caption, "Aviso do Sistema");
    EXPECT_EQ(messages[0].icon, Icon::Information);
    EXPECT_EQ(messages[0].buttons, Dialogs::Buttons(Button::Ok));
    EXPECT_EQ(messages[1].icon, Icon::Warning);
    EXPECT_EQ(messages[2].caption, "Aviso do istema");
    EXPECT_EQ(messages[2].icon, Icon::Error);
    EXPECT_EQ(messages[3].icon, Icon::Question);
    EXPECT_EQ(messages[3].buttons, Button::Yes | Button::No);
    EXPECT_EQ(messages[3].defaultButton, Answer::No);
    // With no script the recorded answer is the default, here No.
    EXPECT_EQ(messages[3].answer, Answer::No);
}

TEST(ScriptedDialogs, AnswersFromTheScriptThenWithTheDefault) {
    ScriptedDialogs dialogs;
    // Scripted answers are used in order, whatever the defaults; once they run out each call falls
    // back to its default, Yes for a plain question.
    dialogs.script({Answer::No, Answer::Yes});

    EXPECT_FALSE(dialogs.question("primeira?"));
    EXPECT_TRUE(dialogs.question("segunda?", Dialogs::defaultCaption(), Answer::No));
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
    EXPECT_TRUE(dialogs.question("terceira?"));
    EXPECT_FALSE(dialogs.question("quarta?", Dialogs::defaultCaption(), Answer::No));
    EXPECT_EQ(dialogs.show("c", "t", Icon::None, Button::Ok | Button::Cancel, Answer::Cancel),
              Answer::Cancel);
}

TEST(ScriptedDialogs, AnswerNotOfferedMeansTheScriptIsOutOfStep) {
    ScriptedDialogs dialogs;
    // information offers only Ok, so a scripted Yes cannot answer it and logic_error is thrown.
    dialogs.script(Answer::Yes);
    EXPECT_THROW(dialogs.information("Registro gravado."), std::logic_error);
}

TEST(DialogsInstance, ScopeInstallsAndRestores) {
    Dialogs& before = Dialogs::instance();
    ScriptedDialogs outer;
    {
        Dialogs::Scope outerScope(outer);
        EXPECT_EQ(&Dialogs::instance(), &outer);
        ScriptedDialogs inner;
        {
            // Scopes nest: the inner one takes over, then hands back to outer on leaving, so the
            // warning reaches only inner.
            Dialogs::Scope innerScope(inner);
            Dialogs::instance().warning("dentro");
        }
        EXPECT_EQ(&Dialogs::instance(), &outer);
        EXPECT_EQ(inner.texts(), QStringList{"dentro"});
        EXPECT_TRUE(outer.messages().isEmpty());
    }
    // Leaving the outer scope restores whatever was installed before the test.
    EXPECT_EQ(&Dialogs::instance(), &before);
}

TEST(DialogsInstance, DefaultIsNonInteractive) {
    // Nobody installed: a question takes its default instead of waiting for a user.
    EXPECT_FALSE(Dialogs::instance().question("Confirma a exclusão?", Dialogs::defaultCaption(), Answer::No));
    // A question given no default answers Yes.
    EXPECT_TRUE(Dialogs::instance().question("Continuar?"));
}

TEST(ConsoleDialogs, PrintsCaptionAndTextAndAnswersTheDefault) {
    // Output goes to a temporary file, closed by the unique_ptr's deleter, so the printed lines
    // can be read back.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    ASSERT_NE(out, nullptr);
    ConsoleDialogs dialogs(out.get());

    EXPECT_FALSE(dialogs.question("Confirma a exclusão?", Dialogs::defaultCaption(), Answer::No));
    // A default that is not offered falls back to the first button offered.
    EXPECT_EQ(dialogs.show("Aviso do istema", "Falhou", Icon::Error, Button::Ok, Answer::Yes), Answer::Ok);

    std::rewind(out.get());
    char buffer[256] = {};
    // Reads at most one byte less than the buffer, so the zero-filled buffer always ends in a zero
    // byte.
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, out.get());
    EXPECT_EQ(QString::fromUtf8(buffer, qsizetype(read)),
              "Aviso do Sistema: Confirma a exclusão?\nAviso do istema: Falhou\n");
}

} // namespace
