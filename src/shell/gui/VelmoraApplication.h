#pragma once

#include <QApplication>
#include <functional>
#include <optional>

// The application object. Errors that escape an event handler end here: the silent abort is
// dropped, anything else goes to the installed error hook, or to a plain error box before there is
// one (the hook comes with the main window).
class VelmoraApplication : public QApplication {
    Q_OBJECT
public:
    using ErrorHook = std::function<void(const QString& message)>;

    VelmoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Returns the hook installed before; an empty hook puts the plain error box back.
    static ErrorHook setErrorHook(ErrorHook hook);
    // Qt's own texts (file and print dialogs, standard buttons) in Brazilian Portuguese, from the
    // translations Qt installs (Debian: qt6-translations-l10n). False when they are not there: the
    // program still runs, those texts in English.
    static bool instalaTraducoesQt(QCoreApplication& app);
    // Shows an error the way an unhandled one is shown.
    static void reportError(const QString& message);
    // The message of the exception being handled; none for the silent abort (Abort, or anything
    // marked SilentAbort). Call only inside a catch block.
    static std::optional<QString> currentExceptionMessage();
};
