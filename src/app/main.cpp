// The desktop program: the splash logs the user in, then the main window and the data modules live
// until the user leaves.

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "data/SettingsChain.h"
#include "db/EmbeddedEngine.h"
#include "db/TerminationSignal.h"
#include "dialogs/Dialogs.h"
#include "framework/gui/MessageBoxDialogs.h"
#include "shell/MainWindowRules.h"
#include "shell/VersionCheck.h"
#include "shell/gui/TFrmTelaAtualizador.h"
#include "shell/gui/TfrmErroSistema.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "shell/gui/VelmoraApplication.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <memory>

int main(int argc, char** argv) {
    // Before any database is touched: the embedded engine reads its lock folder once.
    EmbeddedEngine::usePrivateLockFolder();
    takeTerminationSignals();
    VelmoraApplication app(argc, argv);

    MessageBoxDialogs dialogs;
    const Dialogs::Scope dialogsScope(dialogs);
    TFrmTelaAtualizador::instala();
    TfrmErroSistema::setSupportAddress(MainWindowRules::enderecoSuporte(SettingsChain::programIniPath()));

    // The splash belongs to the program, not to the main window: it stays alive, hidden, to the end.
    auto frmSplash = std::make_unique<TfrmSplash>();
    frmSplash->PreparaAtualizacao = [](const QString& databaseName, const QString& localiniservidor) {
        VersionCheck::instance().PreparaAtualizacao(databaseName, localiniservidor);
    };
    frmSplash->VerificaAtualizacao = [](TfrmSplash& splash) {
        // Without a database that answered there is nothing to check against.
        if (splash.erroconexao == 10 || splash.IBD_Teste().databaseName().isEmpty())
            return;
        VersionCheck& check = VersionCheck::instance();
        check.VerificaAtualizacao(splash.IBD_Teste(), 1);
        if (check.terminationRequested())
            splash.requestTermination();
    };
    // A logout, a shutdown or kill ends the program as leaving it does (a pending change is asked
    // about, the last commit is made), not on connections the database client shut down.
    QPointer<TfrmMenuPrincipal> janelaAberta;
    setTerminationHandler([&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (janelaAberta)
                    janelaAberta->encerraAPedidoDoSistema();
                else
                    QApplication::closeAllWindows(); // the login or the first-run settings
            },
            Qt::QueuedConnection);
    });
    struct DevolveSinais {
        ~DevolveSinais() { setTerminationHandler({}); }
    } devolveSinais;

    const int login = frmSplash->exec();
    // A start that failed says so to whoever started the program; Sair at the login does not.
    if (frmSplash->terminationRequested() || login != QDialog::Accepted)
        return frmSplash->erroconexao == 10 ? 1 : 0;

    Sessao sessao(*frmSplash);
    TfrmMenuPrincipal& mainWindow = sessao.principal();
    frmSplash->hide();
    janelaAberta = &mainWindow;

    // Maximised; the geometry too, for desktops whose window manager ignores the request.
    if (const QScreen* screen = mainWindow.screen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    mainWindow.activateWindow();
    int result = 1;
    if (!mainWindow.terminationRequested())
        result = app.exec();
    if (mainWindow.terminationRequested())
        result = 1;

    return result;
}
