/*
 * Parameter dialog of the competitors' contract report: the constructor stacks supplier,
 * representative and contract-type lookups, then a range of contract end dates. The confirm button
 * builds TfrmRelatorioContratoConcorrente, fills it through abre and either previews it or warns
 * that nothing matched.
 */
#include "reports/gui/TfrmParRelContratoConcorrente.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/TfrmRelatorioContratoConcorrente.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDateEdit>
#include <QPushButton>

TfrmParRelContratoConcorrente::TfrmParRelContratoConcorrente(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelContratoConcorrente"),
                       QStringLiteral("Relatório dos Contrato dos Concorrentes")) {
    lkFornecedor =
        combo("lkFornecedor",
              lista(QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where "
                                   "ct_fornecedor = 'S' order by nm_pesquisa")),
              QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), QStringLiteral("<Todos>"));
    linha(QStringLiteral("Fornecedor Atual"), {lkFornecedor});
    lkRepresentante = comboRepresentante("lkRepresentante");
    linha(QStringLiteral("Representante"), {lkRepresentante});
    lkTipoContrato =
        combo("lkTipoContrato",
              lista(QStringLiteral("select id_tp_contrato, ds_tp_contrato from tab_tp_contrato "
                                   "order by ds_tp_contrato")),
              QStringLiteral("ID_TP_CONTRATO"), QStringLiteral("DS_TP_CONTRATO"), QStringLiteral("<Todos>"));
    linha(QStringLiteral("Tipo do Contrato"), {lkTipoContrato});
    dt_ini_cadastro = data("dt_ini_cadastro");
    dt_fim_cadastro = data("dt_fim_cadastro");
    periodo(QStringLiteral("Encerramento do contrato de"), dt_ini_cadastro, dt_fim_cadastro);
    resize(520, 230);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelContratoConcorrente::btnConfirmarClick);
}

void TfrmParRelContratoConcorrente::btnConfirmarClick() {
    const auto rep = chave(lkRepresentante);
    TfrmRelatorioContratoConcorrente r(principal().IBTransaction, nomeSistema(),
                                       rep ? lkRepresentante->currentText() : QString());
    // The supplier comes first here though the representative is read first above; the order must
    // match the fields of the report's parameter struct.
    if (!r.abre({chave(lkFornecedor), rep, chave(lkTipoContrato), dt_ini_cadastro->date(),
                 dt_fim_cadastro->date()})) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    mostra(this, r.prepara(), true);
}
