#pragma once

#include "reports/gui/DialogoRelatorio.h"

// "Relatório de Renovação de Contratos": representative and the range of contract ends (a 30-day
// window from today at first). The preview is not modal.
class TfrmRelRenovContrato : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelRenovContrato(TfrmMenuPrincipal& principal);

    DBLookupComboBox* RxDBLookupCombo1;
    QDateEdit* dt_ini_cadastro;
    QDateEdit* dt_fim_cadastro;

    void btnConfirmarClick();
};
