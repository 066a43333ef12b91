#pragma once

#include "reports/gui/DialogoRelatorio.h"

// "Relatório dos Contrato dos Concorrentes": current supplier, representative, contract type and
// the range of contract ends.
class TfrmParRelContratoConcorrente : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelContratoConcorrente(TfrmMenuPrincipal& principal);

    DBLookupComboBox* lkFornecedor;
    DBLookupComboBox* lkRepresentante;
    DBLookupComboBox* lkTipoContrato;
    QDateEdit* dt_ini_cadastro;
    QDateEdit* dt_fim_cadastro;

    void btnConfirmarClick();
};
