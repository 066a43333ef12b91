/*
 * Builds the installed-equipment register as a standard record form over brand, model and
 * customer, listing brand and model under headed columns; an accepted close reactivates the
 * customer form.
 */
#include "customers/gui/TfrmEquipamento.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmTrevant.h"

TfrmEquipamento::TfrmEquipamento(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmEquipamento"));
    setWindowTitle(QStringLiteral("Equipamentos Instalados"));
    NomeDataSet = &dmTrevant->IBQ_Equipamento;
    adicionaCampo(QStringLiteral("Marca"), QStringLiteral("NM_MARCA"));
    adicionaCampo(QStringLiteral("Modelo"), QStringLiteral("DS_MODELO"));
    adicionaCampo(QStringLiteral("Cliente"), QStringLiteral("ID_PESSOA"));
    adicionaGrade({{QStringLiteral("NM_MARCA"), QStringLiteral("Marca")},
                   {QStringLiteral("DS_MODELO"), QStringLiteral("Modelo")}});
    // Three field rows: 60 + 34 * 3 gives 162.
    resize(460, 60 + 34 * 3);
}

bool TfrmEquipamento::FormClose() {
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    reativaCadastroPessoas(principal(), false);
    return true;
}
