#pragma once

#include "reports/gui/DialogoRelatorio.h"

// "Relatório de Contato do Representante": representative, kind of contact and the date range.
class TfrmParRelContatoRepresentante : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelContatoRepresentante(TfrmMenuPrincipal& principal);

    DBLookupComboBox* lkRepresentante;
    DBLookupComboBox* lkTipoContato;
    QDateEdit* dt_ini_cadastro;
    QDateEdit* dt_fim_cadastro;

    void btnConfirmarClick();
};
