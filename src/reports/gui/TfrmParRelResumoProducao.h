#pragma once

#include "reports/gui/DialogoRelatorio.h"

// "Relatório de Resumo da Produção": the range of competence periods, and optionally one customer
// and one general service.
class TfrmParRelResumoProducao : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelResumoProducao(TfrmMenuPrincipal& principal);

    QDateEdit* dtInicial;
    QDateEdit* dtFinal;
    DBLookupComboBox* lkCliente;
    DBLookupComboBox* lkServico;

    void btnConfirmarClick();
};
