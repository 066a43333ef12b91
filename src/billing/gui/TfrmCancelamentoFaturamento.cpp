#include "billing/gui/TfrmCancelamentoFaturamento.h"

#include "billing/CancelamentoFaturamento.h"
#include "dialogs/Dialogs.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCancelamentoFaturamento::TfrmCancelamentoFaturamento(TfrmMenuPrincipal& principal, QWidget* parent)
    : TfrmProcessoMensal(principal, QStringLiteral("frmCancelamentoFaturamento"),
                         QStringLiteral("Cancelamento do Faturamento"), parent) {
    meMesAno = new QLineEdit(pnlParametros);
    meMesAno->setObjectName(QStringLiteral("meMesAno"));
    // The mask keeps the slash in the text even when no digit has been typed. That is why
    // meMesAnoExit strips it before deciding the field is empty.
    meMesAno->setInputMask(QStringLiteral("99/9999"));
    meMesAno->setMaximumWidth(90);
    adicionaParametro(QStringLiteral("Mês/ano"), meMesAno);

    // The competence's period for the chosen customer, for information only.
    deInicial = new QDateEdit(pnlParametros);
    deInicial->setObjectName(QStringLiteral("deInicial"));
    deFinal = new QDateEdit(pnlParametros);
    deFinal->setObjectName(QStringLiteral("deFinal"));
    auto* periodo = new QHBoxLayout;
    for (QDateEdit* d : {deInicial, deFinal}) {
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
        d->setButtonSymbols(QAbstractSpinBox::NoButtons);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // A date equal to the minimum shows the special text, a blank. Setting the minimum
        // therefore stands for "no period" both here and in competenciaEscolhida.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setDate(d->minimumDate());
    }
    periodo->addWidget(deInicial);
    periodo->addWidget(new QLabel(QStringLiteral("até"), pnlParametros));
    periodo->addWidget(deFinal);
    periodo->addStretch();
    adicionaParametro(QStringLiteral("Período"), periodo);

    connect(meMesAno, &QLineEdit::editingFinished, this, &TfrmCancelamentoFaturamento::meMesAnoExit);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmCancelamentoFaturamento::btnConfirmarClick);
}

bool TfrmCancelamentoFaturamento::ValidaMesAno() {
    const Competencia c = Competencia::deTexto(meMesAno->text());
    if (!c.valida()) {
        Dialogs::instance().warning(QStringLiteral("Selecione um mês/ano válido."));
        meMesAno->setFocus();
        return false;
    }
    // The field is rewritten with the competence's own text, so the confirm step re-reads the
    // normalised form.
    meMesAno->setText(c.texto());
    return true;
}

void TfrmCancelamentoFaturamento::meMesAnoExit() {
    // A field left empty is not validated, so leaving it gives no warning. The period is still
    // refreshed, which blanks it.
    const bool vazio = meMesAno->text().remove(u'/').trimmed().isEmpty();
    if (!vazio)
        ValidaMesAno();
    // atualizaPeriodo calls competenciaEscolhida below, and that call is what updates both date
    // fields.
    atualizaPeriodo();
}

// The dates show the competence's period for the chosen customer; for all customers it depends on
// each one's closing day, and they stay empty.
Competencia TfrmCancelamentoFaturamento::competenciaEscolhida(int diaFecha) const {
    const Competencia c = Competencia::deTexto(meMesAno->text());
    if (c.valida() && clienteEscolhido() != 0) {
        const Periodo p = periodoDaCompetencia(c, diaFecha);
        deInicial->setDate(p.inicial);
        deFinal->setDate(p.final);
    } else {
        deInicial->setDate(deInicial->minimumDate());
        deFinal->setDate(deFinal->minimumDate());
    }
    return c;
}

void TfrmCancelamentoFaturamento::btnConfirmarClick() {
    if (!ValidaMesAno())
        return;
    // The competence is read again from the field that ValidaMesAno just normalised. A customer of
    // 0 means all customers.
    const ParametrosCancelamentoFaturamento parametros{Competencia::deTexto(meMesAno->text()),
                                                       clienteEscolhido()};
    // The lambda holds parametros by reference. That is safe only because confirmaEExecuta runs
    // the process before it returns.
    confirmaEExecuta(
        QStringLiteral("Confirma o cancelamento do faturamento selecionado?"),
        [&](Connection& c, SaidaProcesso saida) { return CancelamentoFaturamento(c, parametros, saida); });
}
