/*
 * Builds the production-summary parameter dialog and runs its report. The constructor lays out the
 * period dates, the customer combo and the service combo, then wires "Confirmar". The click
 * handler opens the report with those values, fills the report's header labels from the widgets'
 * shown texts and passes the prepared report to the preview.
 */
#include "reports/gui/TfrmParRelResumoProducao.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/TfrmRelatorioResumoProducao.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDateEdit>
#include <QPushButton>

TfrmParRelResumoProducao::TfrmParRelResumoProducao(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelResumoProducao"),
                       QStringLiteral("Relatório de Resumo da Produção")) {
    dtInicial = data("dtInicial");
    dtFinal = data("dtFinal");
    linha(QStringLiteral("Período de "), {dtInicial, rotulo(QStringLiteral("a")), dtFinal});
    lkCliente = comboCliente("lkCliente");
    linha(QStringLiteral("Cliente"), {lkCliente});
    lkServico =
        combo("lkServico",
              lista(QStringLiteral("select id_servico, nm_servico from tab_servico order by nm_servico")),
              QStringLiteral("ID_SERVICO"), QStringLiteral("NM_SERVICO"), QStringLiteral("<Todos>"));
    linha(QStringLiteral("Serviço"), {lkServico});
    resize(460, 200);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelResumoProducao::btnConfirmarClick);
}

void TfrmParRelResumoProducao::btnConfirmarClick() {
    TfrmRelatorioResumoProducao r(principal().IBTransaction, nomeSistema());
    // The filter is the two dates followed by the customer and service keys, in that order. When
    // abre returns false the dialog stays open and shows a warning instead of previewing an empty
    // report.
    if (!r.abre({dtInicial->date(), dtFinal->date(), chave(lkCliente), chave(lkServico)})) {
        aviso(QStringLiteral("Nenhum Registro Encontrado"));
        return;
    }
    // The header labels take the combos' shown text rather than their keys, so they print exactly
    // what the user saw when confirming.
    r.lblCliente->text = QStringLiteral("Cliente: ") + lkCliente->currentText();
    r.lblServico->text = QStringLiteral("Serviço: ") + lkServico->currentText();
    r.lblPeriodo->text =
        QStringLiteral("Período de: ") + dtInicial->text() + QStringLiteral(" a ") + dtFinal->text();
    mostra(this, r.prepara(), true);
}
