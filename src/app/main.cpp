// The desktop program: the splash logs the user in, then the main window and the data modules live
// until the user leaves.

#include "app/gui/TfrmLocalIni.h"
#include "app/gui/TfrmSplash.h"
#include "customers/gui/AgendaFormularios.h"
#include "customers/gui/Cadastros.h"
#include "customers/gui/SatelitesCliente.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "data/AuthorizationGuards.h"
#include "data/SettingsChain.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "framework/Dialogs.h"
#include "framework/gui/MessageBoxDialogs.h"
#include "shell/MainWindowRules.h"
#include "shell/VersionCheck.h"
#include "shell/gui/AdministracaoMenu.h"
#include "shell/gui/TFrmTelaAtualizador.h"
#include "shell/gui/TfrmErroSistema.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "shell/gui/VelmoraApplication.h"

#include <QScreen>
#include <memory>

int main(int argc, char** argv) {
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
    const int login = frmSplash->exec();
    if (frmSplash->terminationRequested() || login != QDialog::Accepted)
        return 0;

    // The administration screens are opened by name; they need the guards made below.
    AuthorizationGuards* guards = nullptr;
    registraTelasAdministracao(&guards);

    // Registered before the window is built: it decides then which buttons and items to offer.
    instalaAgenda();
    instalaCadastroPessoas();

    // The main window first: every dataset of the data modules lives on its connection.
    TfrmMenuPrincipal mainWindow(frmSplash.get());
    auto administrador = std::make_unique<TDmAdministrador>(mainWindow.IBTransaction);
    auto administradorGuards = std::make_unique<AuthorizationGuards>(*administrador);
    guards = administradorGuards.get();
    instalaMenuAdministracao(mainWindow, frmSplash->grupousuario);
    instalaCadastros(mainWindow);
    instalaSatelitesCliente();
    auto trevant = std::make_unique<TdmTrevant>(mainWindow.IBTransaction);
    trevant->formularioAberto = [&mainWindow](const QString& nome) {
        return mainWindow.formularioAberto(nome) != nullptr;
    };
    trevant->usuarioLogado = [&mainWindow] { return mainWindow.codusuario; };
    TfrmLocalIni frmLocalIni;
    frmLocalIni.hide();
    auto lookUp = std::make_unique<TdmLookUp>(mainWindow.IBTransaction);
    trevant->ligaListas(*lookUp);
    frmSplash->hide();

    // Maximised; the geometry too, for desktops whose window manager ignores the request.
    if (const QScreen* screen = mainWindow.screen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    mainWindow.activateWindow();
    int result = 0;
    if (!mainWindow.terminationRequested())
        result = app.exec();

    guards = nullptr;
    administradorGuards.reset();
    administrador.reset();
    trevant.reset();
    lookUp.reset();
    return result;
}
