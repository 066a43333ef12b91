/*
 * Registry form for customer situations over IBQ_SituacaoCliente, with one edit field and one grid
 * column for DS_ST_CLIENTE.
 */
#include "customers/gui/TfrmSituacaoCliente.h"

#include "data/TdmTrevant.h"

TfrmSituacaoCliente::TfrmSituacaoCliente(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmSituacaoCliente"));
    setWindowTitle(QStringLiteral("Situações de Cliente"));
    NomeDataSet = &dmTrevant->IBQ_SituacaoCliente;
    adicionaCampo(QStringLiteral("Situação"), QStringLiteral("DS_ST_CLIENTE"));
    adicionaGrade({{QStringLiteral("DS_ST_CLIENTE"), {}}});
    // The height is 60 plus 34 for each field row; with one row that gives 94.
    resize(460, 60 + 34 * 1);
}
