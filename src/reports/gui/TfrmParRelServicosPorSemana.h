#pragma once

#include "reports/RelatorioServicos.h"
#include "reports/gui/DialogoRelatorio.h"

// "Relatório de Serviços Prestados por Semana": the customer (by code or by name) and the month,
// whose whole calendar period is shown.
class TfrmParRelServicosPorSemana : public DialogoRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelServicosPorSemana(TfrmMenuPrincipal& principal);

    DBLookupComboBox* dblcCodigo;
    DBLookupComboBox* dblcNome;
    QLineEdit* meMesAno;
    QLineEdit* deInicial;
    QLineEdit* deFinal;

    void meMesAnoExit();
    void btnConfirmarClick();

protected:
    // The customer pair and the month, shared with the customer report's dialog.
    void montaClienteMes();
    // The period for the month; false when the month is empty or invalid.
    virtual bool calculaPeriodo();
    std::optional<qint64> cliente() const;
    void mostraPeriodo(const RelatorioServicos::Periodo& periodo);
    // The month and the customer checked as "Confirmar" does; the customer when both are good.
    std::optional<qint64> validaClienteMes();
    // "start até end" for the report's header.
    QString textoPeriodo() const;
    DataSource* m_clientes = nullptr;
};
