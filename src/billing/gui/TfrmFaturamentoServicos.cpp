/*
 * The billing dialog takes the last day to bill (today on show) and the base's optional customer.
 * The competence comes from competenciaDoFaturamento with that customer's closing day. After the
 * question, FaturamentoServicos runs through the base.
 */
#include "billing/gui/TfrmFaturamentoServicos.h"

#include "billing/Competencia.h"
#include "billing/FaturamentoServicos.h"

#include <QDateEdit>
#include <QPushButton>

TfrmFaturamentoServicos::TfrmFaturamentoServicos(TfrmMenuPrincipal& principal, QWidget* parent)
    : TfrmProcessoMensal(principal, QStringLiteral("frmFaturamentoServicos"),
                         QStringLiteral("Faturamento dos Serviços"), parent) {
    deFinal = adicionaData(QStringLiteral("deFinal"), QStringLiteral("Fechamento até o dia"));
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmFaturamentoServicos::btnConfirmarClick);
}

void TfrmFaturamentoServicos::FormShow() {
    TfrmProcessoMensal::FormShow();
    deFinal->setDate(QDate::currentDate());
}

Competencia TfrmFaturamentoServicos::competenciaEscolhida(int diaFecha) const {
    // An invalid date gives a default Competencia, which the base treats as no competence and so
    // clears the period label.
    return deFinal->date().isValid() ? competenciaDoFaturamento(deFinal->date(), diaFecha) : Competencia{};
}

void TfrmFaturamentoServicos::btnConfirmarClick() {
    const ParametrosFaturamento parametros{deFinal->date(), clienteEscolhido()};
    // One customer: the question names the competence that will be billed.
    QString pergunta = QStringLiteral("Confirma o faturamento dos serviços ?");
    if (parametros.idPessoa != 0 && parametros.dataFaturamento.isValid())
        pergunta += QStringLiteral("\n\n") +
                    textoPeriodoCompetencia(competenciaEscolhida(diaFechaEscolhido()), diaFechaEscolhido());
    confirmaEExecuta(pergunta, [&](Connection& c, SaidaProcesso saida) {
        return FaturamentoServicos(c, parametros, saida);
    });
}
