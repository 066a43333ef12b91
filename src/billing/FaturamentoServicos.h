#pragma once

#include "billing/ProcessoMensal.h"

#include <QDate>
#include <QList>

#include "db/Decimal.h"

class Connection;

// Service billing: each person's unbilled summary rows up to the competence its closing day gives
// the billing date become billing rows (MOV_RESUMO_FAT) per site, sector and customer service, in
// three charge types: normal (up to the franchise), complement (franchise not reached, at the site and
// sector designated for it) and excess (above the franchise, shared in proportion to production).
// Every person of the run draws one invoice number, stamped on its billing rows and on the summary
// rows it consumed. A person that already has billing rows of its competence is left out: redoing a
// competence is the billing cancellation's job. Each person's billing is one step that first claims
// (person, competence) in MOV_FATURA_COMPETENCIA: a person another workstation is billing at the
// same moment is skipped and said so (a run of one customer then ends with "Outro usuário está
// executando este processo").
struct ParametrosFaturamento {
    QDate dataFaturamento;
    int idPessoa = 0; // one customer; 0 for every person of the register
};
ResultadoProcesso FaturamentoServicos(Connection& connection, const ParametrosFaturamento& parametros,
                                      SaidaProcesso saida);

// The run's closing message: success only when something was billed; for one customer why nothing was,
// for several the count of billed and already billed ones.
struct Competencia;
QString mensagemFaturamento(bool umCliente, int faturados, int jaFaturados, const Competencia& jaFaturada,
                            const Competencia& competencia);

// The excess E of a service shared over its rows' productions (whose sum T ≥ E): each row gets
// E·P/T rounded to two decimals, and what rounding left over goes, 0.01 at a time, to the rows in
// order; so each share stays between 0 and its production and the shares add up to E.
QList<Decimal> RepartirExcedente(const QList<Decimal>& producoes, const Decimal& excedente);
