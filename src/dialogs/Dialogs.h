#pragma once

#include <QFlags>
#include <QString>

// The one way core code shows a message or asks a question. The desktop shell installs a
// message-box implementation, tests install ScriptedDialogs, the command-line tool ConsoleDialogs.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };

    enum class Button : unsigned {
        None = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
        All = 0x80,
        YesToAll = 0x100,
        NoToAll = 0x200,
        Close = 0x400,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    // The answer is the button pressed.
    using Answer = Button;

    virtual ~Dialogs() = default;

    virtual Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                        Answer defaultButton) = 0;

    static QString defaultCaption() { return QStringLiteral("Aviso do Sistema"); }

    void information(const QString& text, const QString& caption = defaultCaption());
    void warning(const QString& text, const QString& caption = defaultCaption());
    void error(const QString& text, const QString& caption = defaultCaption());
    // Yes/No with the question icon; true when the answer is Yes. Deletions pass No as default.
    bool question(const QString& text, const QString& caption = defaultCaption(),
                  Answer defaultButton = Answer::Yes);

    // The process-wide instance; a non-interactive one (ConsoleDialogs) until someone installs theirs.
    static Dialogs& instance();
    // Not owned. nullptr puts the non-interactive default back. Returns the one installed before.
    static Dialogs* setInstance(Dialogs* dialogs);

    // Installs an instance for the lifetime of the guard and puts the previous one back after.
    class Scope {
    public:
        explicit Scope(Dialogs& dialogs) : m_previous(setInstance(&dialogs)) {}
        ~Scope() { setInstance(m_previous); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Dialogs* m_previous;
    };

protected:
    // What a non-interactive answer is: the default button, or the first one offered when the
    // default is not among them.
    static Answer effectiveDefault(Buttons buttons, Answer defaultButton);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)
