#include "equipment/gui/Equipamentos.h"

#include "equipment/gui/TfrmCadastroEquipamentos.h"
#include "equipment/gui/TfrmCadastroTabelaPrecos.h"
#include "equipment/gui/TfrmLeituraEquipamentos.h"
#include "shell/gui/TfrmMenuPrincipal.h"

void instalaEquipamentos() {
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmCadastroEquipamentos"),
        [](TfrmMenuPrincipal& p) { return new TfrmCadastroEquipamentos(p); });
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmCadastroTabelaPrecos"),
        [](TfrmMenuPrincipal& p) { return new TfrmCadastroTabelaPrecos(p); });
    TfrmMenuPrincipal::registraFormulario(QStringLiteral("frmLeituraEquipamentos"), [](TfrmMenuPrincipal& p) {
        return new TfrmLeituraEquipamentos(p);
    });
}
