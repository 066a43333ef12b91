/*
 * Registry form for contact types over IBQ_TipoContato, with one edit field and one grid column,
 * captioned "Contato", for DS_TP_CONTATO.
 */
#include "customers/gui/TfrmTipoContato.h"

#include "data/TdmTrevant.h"

TfrmTipoContato::TfrmTipoContato(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    setObjectName(QStringLiteral("frmTipoContato"));
    setWindowTitle(QStringLiteral("Tipos de Contato"));
    NomeDataSet = &dmTrevant->IBQ_TipoContato;
    adicionaCampo(QStringLiteral("Tipo de Contato"), QStringLiteral("DS_TP_CONTATO"));
    adicionaGrade({{QStringLiteral("DS_TP_CONTATO"), QStringLiteral("Contato")}});
    // The height is 60 plus 34 for each field row; with one row that gives 94.
    resize(460, 60 + 34 * 1);
}
