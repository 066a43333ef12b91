/*
 * Supplier form: one edit and one list column on NM_FORNECEDOR over the shared supplier query,
 * which is read anew on each show while it is open.
 */
#include "customers/gui/TfrmCadastroFornecedor.h"

#include "data/TdmTrevant.h"

TfrmCadastroFornecedor::TfrmCadastroFornecedor(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroFornecedor"));
    setWindowTitle(QStringLiteral("Tabela do Fornecedor"));
    NomeDataSet = &dmTrevant->IBQ_Fornecedor;
    adicionaCampo(QStringLiteral("Nome do Fornecedor"), QStringLiteral("NM_FORNECEDOR"));
    adicionaGrade({{QStringLiteral("NM_FORNECEDOR"), QStringLiteral("Nome do Fornecedor")}});
    // Sixty pixels plus thirty-four for each field: with one field, 94.
    resize(460, 60 + 34 * 1);
}

void TfrmCadastroFornecedor::FormShow() {
    TfrmCadastroPadrao::FormShow();
    // Read anew: the customer form may have changed the list since it was last opened.
    if (PermissaoAcesso && NomeDataSet->isActive()) {
        // Only a query that is already open is closed and opened again. A closed one is left to
        // the base show.
        NomeDataSet->close();
        NomeDataSet->open();
    }
}
