#pragma once

#include "reports/gui/DialogoRelatorio.h"

// "Relatório de Contratos com Valor Fixo": own firm, customer and a range of months.
class TfrmParRelContratoFixo : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelContratoFixo(TfrmMenuPrincipal& principal);

    DBLookupComboBox* lkEmpresa;
    DBLookupComboBox* lkCliente;
    QLineEdit* mskDtIni;
    QLineEdit* mskDtFim;

    void btnConfirmarClick();

protected:
    void FormShow() override;
};
