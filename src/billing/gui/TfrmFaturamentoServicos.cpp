#include "billing/gui/TfrmFaturamentoServicos.h"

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

void TfrmFaturamentoServicos::btnConfirmarClick() {
    const ParametrosFaturamento parametros{deFinal->date(), clienteEscolhido()};
    confirmaEExecuta(
        QStringLiteral("Confirma o faturamento dos serviços ?"),
        [&](Connection& c, SaidaProcesso saida) { return FaturamentoServicos(c, parametros, saida); });
}
