/*
 * Builds the service catalogue as a standard record form: four fields bound to the services query,
 * repeated as the list's four columns.
 */
#include "customers/gui/TfrmCadastroServicos.h"

#include "data/TdmTrevant.h"

TfrmCadastroServicos::TfrmCadastroServicos(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroServicos"));
    setWindowTitle(QStringLiteral("Serviços"));
    NomeDataSet = &dmTrevant->IBQ_Servicos;
    // Code and unit are edited in upper case; name and decimals keep the default casing.
    adicionaCampo(QStringLiteral("Código do Serviço"), QStringLiteral("CD_SERVICO"), DBEdit::CharCase::Upper);
    adicionaCampo(QStringLiteral("Nome do Serviço"), QStringLiteral("NM_SERVICO"));
    adicionaCampo(QStringLiteral("Unidade p/ Qtde."), QStringLiteral("NM_UNIDADE"), DBEdit::CharCase::Upper);
    adicionaCampo(QStringLiteral("Decimais p/ Qtde."), QStringLiteral("QT_DECIMAIS"));
    adicionaGrade({{QStringLiteral("CD_SERVICO"), {}},
                   {QStringLiteral("NM_SERVICO"), {}},
                   {QStringLiteral("NM_UNIDADE"), {}},
                   {QStringLiteral("QT_DECIMAIS"), {}}});
    // Four field rows: 60 + 34 * 4 gives 196.
    resize(460, 60 + 34 * 4);
}
