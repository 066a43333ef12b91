/*
 * Builds the proposed-equipment register the same way as the installed one, over its own query:
 * brand, model and customer fields, a brand-and-model list, and customer-form reactivation after
 * an accepted close.
 */
#include "customers/gui/TfrmEquipamentoProp.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmTrevant.h"

TfrmEquipamentoProp::TfrmEquipamentoProp(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmEquipamentoProp"));
    setWindowTitle(QStringLiteral("Equipamentos Propostos"));
    NomeDataSet = &dmTrevant->IBQ_EquipamentoProp;
    adicionaCampo(QStringLiteral("Marca"), QStringLiteral("NM_MARCA"));
    adicionaCampo(QStringLiteral("Modelo"), QStringLiteral("DS_MODELO"));
    adicionaCampo(QStringLiteral("Cliente"), QStringLiteral("ID_PESSOA"));
    adicionaGrade({{QStringLiteral("NM_MARCA"), QStringLiteral("Marca")},
                   {QStringLiteral("DS_MODELO"), QStringLiteral("Modelo")}});
    // Three field rows: 60 + 34 * 3 gives 162.
    resize(460, 60 + 34 * 3);
}

bool TfrmEquipamentoProp::FormClose() {
    // A refused close returns false at once.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    reativaCadastroPessoas(principal(), false);
    return true;
}
