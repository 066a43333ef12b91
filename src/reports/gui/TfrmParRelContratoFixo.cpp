/*
 * Parameter dialog of the fixed-value contract report, where the period is a range of months typed
 * as MM/yyyy. FormShow fills both months with the current one, and the confirm button validates
 * them and converts each month to a date. It then fills TfrmRelatorioContratoFixo with dates, firm
 * and customer keys, and previews it only when at least one row was filled.
 */
#include "reports/gui/TfrmParRelContratoFixo.h"

#include "app/gui/TfrmSplash.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelatorioContratoFixo.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

TfrmParRelContratoFixo::TfrmParRelContratoFixo(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelContratoFixo"),
                       QStringLiteral("Relatório de Contratos com Valor Fixo")) {
    lkEmpresa = combo("lkEmpresa",
                      lista(QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where "
                                           "ct_empresa = 'S' order by nm_pesquisa")),
                      QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), QStringLiteral("<Todas>"));
    linha(QStringLiteral("Nossa Empresa: "), {lkEmpresa});
    lkCliente = comboCliente("lkCliente");
    linha(QStringLiteral("Cliente: "), {lkCliente});
    mskDtIni = mes("mskDtIni");
    mskDtFim = mes("mskDtFim");
    periodo(QStringLiteral("Período de"), mskDtIni, mskDtFim);
    resize(460, 180);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelContratoFixo::btnConfirmarClick);
}

void TfrmParRelContratoFixo::FormShow() {
    DialogoRelatorio::FormShow();
    // Both ends open on the current month in MM/yyyy form, two-digit month then four-digit year,
    // so a one-month report needs no typing.
    const QString atual = QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
    mskDtIni->setText(atual);
    mskDtFim->setText(atual);
}

void TfrmParRelContratoFixo::btnConfirmarClick() {
    // A month that is no date is refused here rather than failing in a conversion.
    for (QLineEdit* e : {mskDtIni, mskDtFim})
        if (!validaMes(e))
            return;
    // Each month text becomes the inicial date of the period periodoDoMes returns; both ends take
    // inicial.
    const QDate inicial = RelatorioServicos::periodoDoMes(mskDtIni->text()).inicial;
    const QDate final = RelatorioServicos::periodoDoMes(mskDtFim->text()).inicial;
    const TfrmSplash* splash = principal().frmSplash;
    // Without a splash form the folder is empty; otherwise it is the directory of the splash's
    // localarquivoiniteste file.
    const QString pasta = splash ? QFileInfo(splash->localarquivoiniteste).absolutePath() : QString();
    TfrmRelatorioContratoFixo r(principal().IBTransaction, pasta);
    // preenche returns how many rows it filled; zero only warns and shows nothing.
    if (r.preenche({inicial, final, chave(lkEmpresa), chave(lkCliente)}) == 0) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    mostra(this, r.prepara(), true);
}
