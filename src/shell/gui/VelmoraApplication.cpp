/*
 * Sends every exception that escapes event delivery down one reporting path. notify catches it,
 * and currentExceptionMessage rethrows it to sort it: Abort and SilentAbort yield no message, so
 * they are dropped. reportError passes any other message to the installed hook, or to a critical
 * message box when no hook is set. The hook lives in a function-local static that setErrorHook
 * swaps. The constructor also installs Qt's Brazilian Portuguese translations.
 */
#include "shell/gui/VelmoraApplication.h"

#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "framework/SilentAbort.h"
#include "framework/VelmoraError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

namespace {

// A function-local static exists on first use, whatever order other statics are initialised in.
VelmoraApplication::ErrorHook& installedHook() {
    static VelmoraApplication::ErrorHook hook;
    return hook;
}

void plainErrorBox(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), message);
}

} // namespace

VelmoraApplication::VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Lets the desktop match the windows with the menu entry velmora.desktop (its name and icon).
    setDesktopFileName(QStringLiteral("velmora"));
    instalaTraducoesQt(*this);
}

bool VelmoraApplication::instalaTraducoesQt(QCoreApplication& app) {
    // Parented to the application so it is deleted along with it; a translator that fails to load
    // is deleted at once.
    auto* traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    std::optional<QString> message;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        message = currentExceptionMessage();
    }
    // Shown outside the catch block: the error window runs an event loop of its own.
    if (message)
        reportError(*message);
    // After an exception the event counts as not handled.
    return false;
}

std::optional<QString> VelmoraApplication::currentExceptionMessage() {
    try {
        // Rethrows the exception being handled so that the clauses below can sort it; outside a
        // catch block this would call std::terminate.
        throw;
    } catch (const Abort&) {
        return std::nullopt;
    } catch (const SilentAbort&) {
        return std::nullopt;
    } catch (const DatabaseError& e) {
        return e.message();
    } catch (const VelmoraError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

VelmoraApplication::ErrorHook VelmoraApplication::setErrorHook(ErrorHook hook) {
    ErrorHook previous = std::move(installedHook());
    installedHook() = std::move(hook);
    return previous;
}

void VelmoraApplication::reportError(const QString& message) {
    // A copy, so a hook that calls setErrorHook while it runs does not destroy the function being
    // executed.
    const ErrorHook hook = installedHook();
    if (!hook) {
        plainErrorBox(message);
        return;
    }
    try {
        hook(message);
    } catch (...) {
        // The hook itself failed: fall back to the plain box rather than lose both errors.
        const std::optional<QString> failure = currentExceptionMessage();
        // Both texts are shown, e.g. the original message, a blank line, then the hook's own
        // error.
        plainErrorBox(failure ? message + QStringLiteral("\n\n") + *failure : message);
    }
}
