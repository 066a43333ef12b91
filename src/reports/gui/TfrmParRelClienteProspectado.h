#pragma once

#include "reports/gui/DialogoRelatorio.h"

class QCheckBox;

// "Relatório de Clientes Prospectados": representative, registration and situation ranges (each
// with its own box) and the situation of the proposal.
class TfrmParRelClienteProspectado : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelClienteProspectado(TfrmMenuPrincipal& principal);

    DBLookupComboBox* lkRepresentante;
    QCheckBox* chkDtCadastro;
    QDateEdit* dt_ini_cadastro;
    QDateEdit* dt_fim_cadastro;
    QCheckBox* chkDtSituacao;
    QDateEdit* dt_ini_situacao;
    QDateEdit* dt_fim_situacao;
    DBLookupComboBox* lkSituacao;

    void btnConfirmarClick();

protected:
    void FormShow() override;
};
