/*
 * Registers the equipment module's forms with the main menu by component name, so the menu can
 * build each one when asked. Every form except the counter collection is registered by its type.
 * The collection gets its own factory, which checks the user's permission first and receives the
 * main window's transaction.
 */
#include "equipment/gui/Equipamentos.h"

#include "collection/gui/TfrmColetaContadores.h"

#include "equipment/gui/TfrmCadastroEquipamentos.h"
#include "equipment/gui/TfrmCadastroTabelaPrecos.h"
#include "equipment/gui/TfrmLeituraEquipamentos.h"
#include "equipment/gui/TfrmLeiturasRevisar.h"
#include "equipment/gui/TfrmParametros.h"
#include "shell/gui/TfrmMenuPrincipal.h"

void instalaEquipamentos() {
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroEquipamentos>(
        QStringLiteral("frmCadastroEquipamentos"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroTabelaPrecos>(
        QStringLiteral("frmCadastroTabelaPrecos"));
    TfrmMenuPrincipal::registraFormulario<TfrmLeituraEquipamentos>(QStringLiteral("frmLeituraEquipamentos"));
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmColetaContadores"), [](TfrmMenuPrincipal& principal) -> QWidget* {
            // A refused permission returns no widget, so nothing opens for that menu item.
            if (!principal.VerificaPermissoes(QStringLiteral("frmColetaContadores"),
                                              QStringLiteral("Coleta de Contadores")))
                return nullptr;
            return new TfrmColetaContadores(principal.IBTransaction);
        });
    TfrmMenuPrincipal::registraFormulario<TfrmLeiturasRevisar>(QStringLiteral("frmLeiturasRevisar"));
    TfrmMenuPrincipal::registraFormulario<TfrmParametros>(QStringLiteral("frmParametros"));
}
