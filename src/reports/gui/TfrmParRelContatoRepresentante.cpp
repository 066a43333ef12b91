#include "reports/gui/TfrmParRelContatoRepresentante.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/TfrmRelatorioContatoRepresentante.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDateEdit>
#include <QPushButton>

// Parameter dialog of the representative-contact report: the constructor lays out representative,
// contact type and a date range through the DialogoRelatorio helpers. The confirm button runs
// TfrmRelatorioContatoRepresentante with them, then previews the result or warns when abre finds
// nothing.
TfrmParRelContatoRepresentante::TfrmParRelContatoRepresentante(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelContatoRepresentante"),
                       QStringLiteral("Relatório de Contato do Representante")) {
    lkRepresentante = comboRepresentante("lkRepresentante");
    linha(QStringLiteral("Representante"), {lkRepresentante});
    lkTipoContato =
        combo("lkTipoContato",
              lista(QStringLiteral("select id_tp_contato, ds_tp_contato from tab_tp_contato "
                                   "order by ds_tp_contato")),
              QStringLiteral("ID_TP_CONTATO"), QStringLiteral("DS_TP_CONTATO"), QStringLiteral("<Todos>"));
    linha(QStringLiteral("Tipo do Contato"), {lkTipoContato});
    dt_ini_cadastro = data("dt_ini_cadastro");
    dt_fim_cadastro = data("dt_fim_cadastro");
    periodo(QStringLiteral("Período de "), dt_ini_cadastro, dt_fim_cadastro);
    resize(480, 200);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelContatoRepresentante::btnConfirmarClick);
}

void TfrmParRelContatoRepresentante::btnConfirmarClick() {
    const auto rep = chave(lkRepresentante);
    // The displayed name goes to the report only when chave gives a key that tests true; otherwise
    // an empty name is passed, so the heading names no representative.
    TfrmRelatorioContatoRepresentante r(principal().IBTransaction, nomeSistema(),
                                        rep ? lkRepresentante->currentText() : QString());
    // Field order follows the report's parameter struct: representative key, contact-type key,
    // then start and end dates.
    if (!r.abre({rep, chave(lkTipoContato), dt_ini_cadastro->date(), dt_fim_cadastro->date()})) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    mostra(this, r.prepara(), true);
}
