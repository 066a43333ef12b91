/*
 * The closing-cancellation dialog takes a range of days plus the base's optional customer. On show
 * the range runs from the first of the current month to today. On Confirmar it refuses a reversed
 * range, asks, and runs CancelamentoFechamento with both dates and the customer through the base.
 */
#include "billing/gui/TfrmCancelamentoRequisicoes.h"

#include "billing/FechamentoRequisicoes.h"
#include "dialogs/Dialogs.h"

#include <QDateEdit>
#include <QPushButton>

TfrmCancelamentoRequisicoes::TfrmCancelamentoRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent)
    : TfrmProcessoMensal(principal, QStringLiteral("frmCancelamentoRequisicoes"),
                         QStringLiteral("Cancelamento do Fechamento"), parent) {
    deInicial = adicionaData(QStringLiteral("deInicial"), QStringLiteral("Cancelamento do dia"));
    deFinal = adicionaData(QStringLiteral("deFinal"), QStringLiteral("ao dia"));
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmCancelamentoRequisicoes::btnConfirmarClick);
}

void TfrmCancelamentoRequisicoes::FormShow() {
    TfrmProcessoMensal::FormShow();
    // These defaults are set after the base FormShow, so they win. Shown on the 17th of a month,
    // the range is day 1 to day 17 of that month.
    const QDate hoje = QDate::currentDate();
    deInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
    deFinal->setDate(hoje);
}

void TfrmCancelamentoRequisicoes::btnConfirmarClick() {
    const ParametrosCancelamentoFechamento parametros{deInicial->date(), deFinal->date(), clienteEscolhido()};
    // A range the other way round is refused before the question.
    if (parametros.dataFinal < parametros.dataInicial) {
        Dialogs::instance().warning(QStringLiteral("Selecione um período válido."));
        deInicial->setFocus();
        return;
    }
    confirmaEExecuta(
        QStringLiteral("Confirma o cancelamento do fechamento selecionado ?"),
        [&](Connection& c, SaidaProcesso saida) { return CancelamentoFechamento(c, parametros, saida); });
}
