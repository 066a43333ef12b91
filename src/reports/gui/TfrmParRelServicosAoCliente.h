#pragma once

#include "reports/gui/TfrmParRelServicosPorSemana.h"

// "Relatório de Serviços Prestados ao Cliente": the customer, the month (whose period ends on the
// customer's closing day), and optionally one site and one sector.
class TfrmParRelServicosAoCliente : public TfrmParRelServicosPorSemana {
    Q_OBJECT
public:
    explicit TfrmParRelServicosAoCliente(TfrmMenuPrincipal& principal);

    DBLookupComboBox* dblcSede;
    DBLookupComboBox* dblcCodSetor;
    DBLookupComboBox* dblcNomeSetor;

    void btnConfirmarClick();

protected:
    bool calculaPeriodo() override;
    void FormActivate() override;

private:
    void reabreSedesSetores(bool outroCliente);
    Dataset m_sedes;
    Dataset m_setores;
};
