/*
 * Extends the weekly services dialog into the per-customer report. It adds site and sector combos,
 * each fed by a query on the chosen customer's id. It replaces the inherited "Confirmar" handler
 * with its own and overrides the period rule so the period ends on the customer's closing day.
 * Changing the customer reopens both queries and clears the site and sector choices; activating
 * the dialog reopens them and keeps the choices. Confirming validates the customer and month
 * through the base, then opens the report by year, month, site and sector.
 */
#include "reports/gui/TfrmParRelServicosAoCliente.h"

#include "billing/Competencia.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelServicosAoCliente.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QLineEdit>
#include <QPushButton>

// The base's customer combos call calculaPeriodo from lambdas that run only when a signal fires.
// By then construction is complete, so this class's override is the one that runs.
TfrmParRelServicosAoCliente::TfrmParRelServicosAoCliente(TfrmMenuPrincipal& principal)
    : TfrmParRelServicosPorSemana(principal),
      m_sedes(principal.IBTransaction, QStringLiteral("select id_end_pessoa, cd_sede from cad_end_pessoa "
                                                      "where id_pessoa = :id_pessoa order by cd_sede")),
      m_setores(principal.IBTransaction, QStringLiteral("select id_setor_pessoa, cd_setor, nm_setor from "
                                                        "cad_setor_pessoa where id_pessoa = :id_pessoa "
                                                        "order by cd_setor")) {
    setObjectName(QStringLiteral("frmParRelServicosAoCliente"));
    setWindowTitle(QStringLiteral("Relatório de Serviços Prestados ao Cliente"));
    dblcSede = combo("dblcSede", new DataSource(&m_sedes, this), QStringLiteral("ID_END_PESSOA"),
                     QStringLiteral("CD_SEDE"), QStringLiteral("<todas>"));
    dblcSede->setMinimumWidth(110);
    linha(QStringLiteral("Sede"), {dblcSede});
    // A single data source feeds both sector combos, so the code combo and the name combo read the
    // same rows.
    auto* setores = new DataSource(&m_setores, this);
    dblcCodSetor = combo("dblcCodSetor", setores, QStringLiteral("ID_SETOR_PESSOA"),
                         QStringLiteral("CD_SETOR"), QStringLiteral("<todos>"));
    dblcCodSetor->setMinimumWidth(110);
    dblcNomeSetor = combo("dblcNomeSetor", setores, QStringLiteral("ID_SETOR_PESSOA"),
                          QStringLiteral("NM_SETOR"), QStringLiteral("<todos>"));
    linha(QStringLiteral("Setor"), {dblcCodSetor, dblcNomeSetor});
    emPar(dblcCodSetor, dblcNomeSetor);
    // The sites and sectors follow the customer chosen.
    for (DBLookupComboBox* c : {dblcCodigo, dblcNome})
        connect(c, &DBLookupComboBox::changed, this, [this] { reabreSedesSetores(true); });
    resize(520, 230);
    // Disconnecting every slot on the button removes the base's handler. Without this, each click
    // would also run the weekly report before this one.
    disconnect(btnConfirmar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelServicosAoCliente::btnConfirmarClick);
}

void TfrmParRelServicosAoCliente::FormActivate() {
    TfrmParRelServicosPorSemana::FormActivate();
    if (PermissaoAcesso)
        reabreSedesSetores(false);
}

void TfrmParRelServicosAoCliente::reabreSedesSetores(bool outroCliente) {
    // With no customer chosen, the queries still run, with id_pessoa 0, instead of being left
    // closed.
    const qint64 id = cliente().value_or(0);
    // Each dataset is closed, given its new parameter, and then reopened, so its rows always match
    // the current customer.
    for (Dataset* d : {&m_sedes, &m_setores}) {
        d->close();
        d->setParam(QStringLiteral("id_pessoa"), id);
        d->open();
    }
    // Another customer's site or sector means nothing here; coming back to the dialog keeps them.
    if (outroCliente)
        for (DBLookupComboBox* c : {dblcSede, dblcCodSetor, dblcNomeSetor})
            c->setValue(QVariant());
}

bool TfrmParRelServicosAoCliente::calculaPeriodo() {
    // No customer or no closing day: the core takes 0 as the month's end.
    int diaFecha = 0;
    // The closing day comes from the NO_DIA_FECHA column of the customer-list row whose ID_PESSOA
    // matches. A null value becomes 0 through toInt.
    if (const auto id = cliente())
        diaFecha = m_clientes->dataset()
                       ->lookup(QStringLiteral("ID_PESSOA"), *id, QStringLiteral("NO_DIA_FECHA"))
                       .toInt();
    const RelatorioServicos::Periodo p = RelatorioServicos::periodoAoCliente(meMesAno->text(), diaFecha);
    // Unlike the base, an invalid period clears both dates. This way a period left over from
    // another customer or month does not stay on screen.
    if (!p.valido()) {
        deInicial->clear();
        deFinal->clear();
        return false;
    }
    mostraPeriodo(p);
    return true;
}

void TfrmParRelServicosAoCliente::btnConfirmarClick() {
    const auto id = validaClienteMes();
    if (!id)
        return;
    // Parses the same month text that validaClienteMes already accepted. The report is filtered by
    // year and month, plus the optional site and sector keys.
    const Competencia mes = Competencia::deTexto(meMesAno->text());
    TfrmRelServicosAoCliente r(principal().IBTransaction, nomeSistema());
    if (!r.abre({*id, mes.ano, mes.mes, chave(dblcSede), chave(dblcCodSetor)})) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    r.lbNomeCliente->text = dblcNome->currentText();
    r.lbPeriodo->text = textoPeriodo();
    mostra(this, r.prepara(), true);
}
