/*
 * Builds the weekly services dialog: a customer picked by code or by name, a month field, and two
 * read-only dates that show the month's period. Changing the customer or leaving the month field
 * recomputes the period through the virtual calculaPeriodo, which the customer-report subclass
 * overrides. "Confirmar" checks the month and then the customer, recomputes the period, and opens
 * the report for the month's whole calendar period.
 */
#include "reports/gui/TfrmParRelServicosPorSemana.h"

#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelServicosPorSemana.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

TfrmParRelServicosPorSemana::TfrmParRelServicosPorSemana(TfrmMenuPrincipal& principal)
    : DialogoRelatorio(principal, QStringLiteral("frmParRelServicosPorSemana"),
                       QStringLiteral("Relatório de Serviços Prestados por Semana")) {
    montaClienteMes();
    resize(520, 170);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelServicosPorSemana::btnConfirmarClick);
}

void TfrmParRelServicosPorSemana::montaClienteMes() {
    btnConfirmar->setText(QStringLiteral("&Confirmar"));
    // The query also fetches NO_DIA_FECHA. This dialog does not use it, but the subclass's period
    // rule reads it. Both customer combos share this source.
    m_clientes =
        lista(QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa, no_dia_fecha from cad_pessoa "
                             "where ct_cliente = 'S' order by nm_pesquisa"));
    // The code combo shows code and search name but, like the name combo, is keyed on ID_PESSOA,
    // so either combo selects the same customer.
    dblcCodigo = combo("dblcCodigo", m_clientes, QStringLiteral("ID_PESSOA"),
                       QStringLiteral("CD_PESSOA;NM_PESQUISA"), QString());
    dblcCodigo->setMinimumWidth(110);
    dblcNome =
        combo("dblcNome", m_clientes, QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), QString());
    linha(QStringLiteral("Cliente"), {dblcCodigo, dblcNome});
    emPar(dblcCodigo, dblcNome);
    for (DBLookupComboBox* c : {dblcCodigo, dblcNome})
        connect(c, &DBLookupComboBox::changed, this, [this] { calculaPeriodo(); });
    meMesAno = mes("meMesAno");
    deInicial = new QLineEdit(pnlParametros);
    deFinal = new QLineEdit(pnlParametros);
    // The period dates are output only: read-only and skipped by focus, so tabbing goes straight
    // past them.
    for (QLineEdit* e : {deInicial, deFinal}) {
        e->setReadOnly(true);
        e->setMaximumWidth(95);
        e->setFocusPolicy(Qt::NoFocus);
    }
    deInicial->setObjectName(QStringLiteral("deInicial"));
    deFinal->setObjectName(QStringLiteral("deFinal"));
    linha(QStringLiteral("Mês/Ano"),
          {meMesAno, rotulo(QStringLiteral("Período")), deInicial, rotulo(QStringLiteral("até")), deFinal});
    connect(meMesAno, &QLineEdit::editingFinished, this, &TfrmParRelServicosPorSemana::meMesAnoExit);
}

std::optional<qint64> TfrmParRelServicosPorSemana::cliente() const {
    // The customer key is read from the name combo alone, which depends on the code combo and the
    // name combo staying on the same item.
    return chave(dblcNome);
}

void TfrmParRelServicosPorSemana::meMesAnoExit() {
    calculaPeriodo();
}

bool TfrmParRelServicosPorSemana::calculaPeriodo() {
    // An empty or invalid month leaves the dates as they were.
    const RelatorioServicos::Periodo p = RelatorioServicos::periodoDoMes(meMesAno->text());
    if (!p.valido())
        return false;
    mostraPeriodo(p);
    return true;
}

void TfrmParRelServicosPorSemana::mostraPeriodo(const RelatorioServicos::Periodo& p) {
    deInicial->setText(p.inicial.toString(QStringLiteral("dd/MM/yyyy")));
    deFinal->setText(p.final.toString(QStringLiteral("dd/MM/yyyy")));
}

// The month is checked before the customer, so a bad month is reported first. The period is
// recomputed last, so the header text matches the month as confirmed.
std::optional<qint64> TfrmParRelServicosPorSemana::validaClienteMes() {
    if (!validaMes(meMesAno))
        return std::nullopt;
    const auto id = cliente();
    if (!id) {
        aviso(QStringLiteral("Selecione um cliente."));
        return std::nullopt;
    }
    calculaPeriodo();
    return id;
}

QString TfrmParRelServicosPorSemana::textoPeriodo() const {
    return deInicial->text() + QStringLiteral(" até ") + deFinal->text();
}

void TfrmParRelServicosPorSemana::btnConfirmarClick() {
    const auto id = validaClienteMes();
    if (!id)
        return;
    // The report's dates come from periodoDoMes, not from the date fields. The weekly report
    // therefore always covers the whole calendar month.
    const RelatorioServicos::Periodo p = RelatorioServicos::periodoDoMes(meMesAno->text());
    TfrmRelServicosPorSemana r(principal().IBTransaction, nomeSistema());
    if (!r.abre(*id, p.inicial, p.final)) {
        aviso(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    r.lbNomeCliente->text = dblcNome->currentText();
    r.lbPeriodo->text = textoPeriodo();
    mostra(this, r.prepara(), true);
}
