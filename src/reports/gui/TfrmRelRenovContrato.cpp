/*
 * Builds the contract-renewal dialog from a representative combo and a range of contract end
 * dates. On "Confirmar" it gives the report the representative id and its header texts before
 * opening it for that range.
 */
#include "reports/gui/TfrmRelRenovContrato.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/TfrmRelatorioRenovacaoContrato.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDateEdit>
#include <QPushButton>

TfrmRelRenovContrato::TfrmRelRenovContrato(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmRelRenovContrato"),
                       QStringLiteral("Relatório de Renovação de Contratos")) {
    RxDBLookupCombo1 = comboRepresentante("RxDBLookupCombo1");
    linha(QStringLiteral("Representante"), {RxDBLookupCombo1});
    dt_ini_cadastro = data("dt_ini_cadastro");
    dt_fim_cadastro = data("dt_fim_cadastro", 30);
    periodo(QStringLiteral("Período de Encerramento de"), dt_ini_cadastro, dt_fim_cadastro);
    resize(500, 170);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmRelRenovContrato::btnConfirmarClick);
}

void TfrmRelRenovContrato::btnConfirmarClick() {
    TfrmRelatorioRenovacaoContrato r(principal().IBTransaction, nomeSistema());
    // When no representative is chosen, the report receives id 0.
    r.itIdRepresentante = chave(RxDBLookupCombo1).value_or(0);
    // The header is built from the dates and the combo's shown text before the query runs, and
    // abre receives the same two dates.
    r.cabecalho(dt_ini_cadastro->date(), dt_fim_cadastro->date(), RxDBLookupCombo1->currentText());
    if (!r.abre(dt_ini_cadastro->date(), dt_fim_cadastro->date())) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    mostra(this, r.prepara(), false);
}
