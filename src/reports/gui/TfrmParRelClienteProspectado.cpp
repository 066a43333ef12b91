/*
 * Builds the parameter dialog of the prospected-customers report on the DialogoRelatorio helpers.
 * The constructor adds to pnlParametros the representative lookup, two check boxes each with its
 * own pair of date edits, and the proposal-situation lookup. FormShow resets which range is
 * active, and the confirm button passes every value to TfrmRelatorioClienteProspectado. An
 * unchecked range is greyed out, but its dates still go to the report next to the flag.
 */
#include "reports/gui/TfrmParRelClienteProspectado.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/TfrmRelatorioClienteProspectado.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

TfrmParRelClienteProspectado::TfrmParRelClienteProspectado(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelClienteProspectado"),
                       QStringLiteral("Relatório de Clientes Prospectados")) {
    lkRepresentante = comboRepresentante("lkRepresentante");
    linha(QStringLiteral("Representante"), {lkRepresentante});
    chkDtCadastro = new QCheckBox(QStringLiteral("Cadastro de"), pnlParametros);
    chkDtCadastro->setObjectName(QStringLiteral("chkDtCadastro"));
    dt_ini_cadastro = data("dt_ini_cadastro");
    dt_fim_cadastro = data("dt_fim_cadastro");
    linha(QString(), {chkDtCadastro, dt_ini_cadastro, rotulo(QStringLiteral("até")), dt_fim_cadastro});
    chkDtSituacao = new QCheckBox(QStringLiteral("Período da Situação"), pnlParametros);
    chkDtSituacao->setObjectName(QStringLiteral("chkDtSituacao"));
    dt_ini_situacao = data("dt_ini_situacao");
    dt_fim_situacao = data("dt_fim_situacao");
    linha(QString(), {chkDtSituacao, dt_ini_situacao, rotulo(QStringLiteral("até")), dt_fim_situacao});
    // Situations come from tab_st_cliente ordered by description, with "<Todas>" as the text of
    // the extra entry.
    lkSituacao =
        combo("lkSituacao",
              lista(QStringLiteral("select id_st_cliente, ds_st_cliente from tab_st_cliente "
                                   "order by ds_st_cliente")),
              QStringLiteral("ID_ST_CLIENTE"), QStringLiteral("DS_ST_CLIENTE"), QStringLiteral("<Todas>"));
    linha(QStringLiteral("Situação da Proposta"), {lkSituacao});
    // Ties a box to both of its dates: toggled carries the new checked state straight into
    // setEnabled, so checking enables the pair and unchecking disables it.
    const auto liga = [](QCheckBox* c, QDateEdit* a, QDateEdit* b) {
        connect(c, &QCheckBox::toggled, a, &QWidget::setEnabled);
        connect(c, &QCheckBox::toggled, b, &QWidget::setEnabled);
    };
    liga(chkDtCadastro, dt_ini_cadastro, dt_fim_cadastro);
    liga(chkDtSituacao, dt_ini_situacao, dt_fim_situacao);
    resize(520, 230);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelClienteProspectado::btnConfirmarClick);
}

void TfrmParRelClienteProspectado::FormShow() {
    DialogoRelatorio::FormShow();
    // These setChecked calls run the connections above only when the state changes; the explicit
    // setEnabled calls below cover a show where a box already held that state.
    chkDtCadastro->setChecked(true);
    chkDtSituacao->setChecked(false);
    dt_ini_cadastro->setEnabled(true);
    dt_fim_cadastro->setEnabled(true);
    dt_ini_situacao->setEnabled(false);
    dt_fim_situacao->setEnabled(false);
}

void TfrmParRelClienteProspectado::btnConfirmarClick() {
    TfrmRelatorioClienteProspectado r(principal().IBTransaction, nomeSistema());
    // The flags travel beside the dates, in the order the report's parameter struct declares them;
    // a false result is taken as no rows and only warns.
    if (!r.abre({chave(lkRepresentante), chave(lkSituacao), chkDtCadastro->isChecked(),
                 dt_ini_cadastro->date(), dt_fim_cadastro->date(), chkDtSituacao->isChecked(),
                 dt_ini_situacao->date(), dt_fim_situacao->date()})) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    mostra(this, r.prepara(), true);
}
