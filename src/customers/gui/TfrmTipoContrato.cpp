/*
 * Registry form for contract types over IBQ_TipoContrato, with one field and one grid column for
 * DS_TP_CONTRATO, and a list that is read again every time the form is shown.
 */
#include "customers/gui/TfrmTipoContrato.h"

#include "data/TdmTrevant.h"

TfrmTipoContrato::TfrmTipoContrato(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmTipoContrato"));
    setWindowTitle(QStringLiteral("Tabela do tipo de Contrato"));
    NomeDataSet = &dmTrevant->IBQ_TipoContrato;
    adicionaCampo(QStringLiteral("Tipo do Contrato"), QStringLiteral("DS_TP_CONTRATO"));
    adicionaGrade({{QStringLiteral("DS_TP_CONTRATO"), QStringLiteral("Nome do Contrato")}});
    resize(460, 60 + 34 * 1);
}

// The base FormShow runs first so that PermissaoAcesso is known; a closed dataset is left closed,
// and an open one is reopened only for a user with access.
void TfrmTipoContrato::FormShow() {
    TfrmCadastroPadrao::FormShow();
    // Read anew: the customer form may have changed the list since it was last opened.
    if (PermissaoAcesso && NomeDataSet->isActive()) {
        NomeDataSet->close();
        NomeDataSet->open();
    }
}
