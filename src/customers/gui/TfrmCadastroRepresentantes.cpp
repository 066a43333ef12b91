/*
 * Sets up the representative register as a standard record form with one name field, which is also
 * its list's only column.
 */
#include "customers/gui/TfrmCadastroRepresentantes.h"

#include "data/TdmTrevant.h"

TfrmCadastroRepresentantes::TfrmCadastroRepresentantes(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroRepresentantes"));
    setWindowTitle(QStringLiteral("Cadastro de Representantes"));
    NomeDataSet = &dmTrevant->IBQ_CadastroRepresentante;
    adicionaCampo(QStringLiteral("Nome do Representante"), QStringLiteral("NM_REPRESENTANTE"));
    adicionaGrade({{QStringLiteral("NM_REPRESENTANTE"), {}}});
    // One field row: 60 + 34 * 1 gives a height of 94.
    resize(460, 60 + 34 * 1);
}
