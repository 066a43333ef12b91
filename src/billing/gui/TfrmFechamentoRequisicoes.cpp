/*
 * The closing dialog takes the last day to close (today on show) and the base's optional customer.
 * The base's period label follows the competence that competenciaDaData derives for the chosen
 * closing day. On Confirmar, FechamentoRequisicoes runs after the question.
 */
#include "billing/gui/TfrmFechamentoRequisicoes.h"

#include "billing/Competencia.h"
#include "billing/FechamentoRequisicoes.h"

#include <QDateEdit>
#include <QPushButton>

TfrmFechamentoRequisicoes::TfrmFechamentoRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent)
    : TfrmProcessoMensal(principal, QStringLiteral("frmFechamentoRequisicoes"),
                         QStringLiteral("Fechamento das Requisições"), parent) {
    deFinal = adicionaData(QStringLiteral("deFinal"), QStringLiteral("Fechamento até o dia"));
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmFechamentoRequisicoes::btnConfirmarClick);
}

void TfrmFechamentoRequisicoes::FormShow() {
    TfrmProcessoMensal::FormShow();
    deFinal->setDate(QDate::currentDate());
}

// The competence of the last day closed: the one whose period the closing reaches.
Competencia TfrmFechamentoRequisicoes::competenciaEscolhida(int diaFecha) const {
    return deFinal->date().isValid() ? competenciaDaData(deFinal->date(), diaFecha) : Competencia{};
}

void TfrmFechamentoRequisicoes::btnConfirmarClick() {
    const ParametrosFechamento parametros{deFinal->date(), clienteEscolhido()};
    // parametros is captured by reference. It outlives the call because confirmaEExecuta runs the
    // process before returning.
    confirmaEExecuta(
        QStringLiteral("Confirma o fechamento das requisições ?"),
        [&](Connection& c, SaidaProcesso saida) { return FechamentoRequisicoes(c, parametros, saida); });
}
