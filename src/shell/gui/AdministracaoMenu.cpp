/*
 * Registers the administration screens with the main window and builds the administration menu
 * from the screens that are registered. The users and groups factories read the guards through a
 * pointer to a pointer when a screen is created. The guards may therefore be set after
 * registration, and while they are null those factories return no screen.
 */
#include "AdministracaoMenu.h"

#include "TfrmGruposUsuarios.h"
#include "TfrmMenuPrincipal.h"
#include "TfrmPermissoes.h"
#include "TfrmUsuarios.h"
#include "data/Authorization.h"

#include <QMenuBar>

namespace {

struct Tela {
    const char* nome;
    const char* caption;
};
// The menu keeps this table's order. frmParametros gets an entry only if other code registers it,
// since registraTelasAdministracao does not.
constexpr Tela telas[] = {
    {"frmUsuarios", "Usuários"},
    {"frmGruposUsuarios", "Grupos de Usuários"},
    {"frmPermissoes", "Permissões dos Grupos"},
    {"frmParametros", "Parâmetros"},
};

} // namespace

void registraTelasAdministracao(AuthorizationGuards** guards) {
    TfrmMenuPrincipal::registraFormulario(QStringLiteral("frmUsuarios"), [guards](TfrmMenuPrincipal&) -> QWidget* {
        return *guards ? new TfrmUsuarios(**guards) : nullptr;
    });
    TfrmMenuPrincipal::registraFormulario(QStringLiteral("frmGruposUsuarios"),
                                          [guards](TfrmMenuPrincipal&) -> QWidget* {
                                              return *guards ? new TfrmGruposUsuarios(**guards) : nullptr;
                                          });
    TfrmMenuPrincipal::registraFormulario(QStringLiteral("frmPermissoes"), [](TfrmMenuPrincipal& main) -> QWidget* {
        // The grants screen needs no guards, only the main window's transaction.
        return new TfrmPermissoes(main.IBTransaction);
    });
}

void instalaMenuAdministracao(TfrmMenuPrincipal& mainWindow, int grupousuario) {
    // Other groups get no menu at all, not a disabled one.
    if (grupousuario != Authorization::grupoAdministrador)
        return;
    QMenu* menu = mainWindow.menuBar()->addMenu(QStringLiteral("Administração"));
    menu->setObjectName(QStringLiteral("miAdministracao"));
    for (const Tela& t : telas) {
        const QString nome = QString::fromLatin1(t.nome);
        if (!TfrmMenuPrincipal::formularioDisponivel(nome))
            continue;
        // nome is captured by value, because the loop's QString is gone before the action fires.
        menu->addAction(QString::fromUtf8(t.caption), &mainWindow, [&mainWindow, nome] { mainWindow.AbreFormulario(nome); });
    }
}
