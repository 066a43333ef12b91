#pragma once

#include "billing/ProcessoMensal.h"

#include <QDate>

class Connection;

// The period closing: the open requisition lines up to a day become daily summary rows
// (MOV_RESUMO_REQ) per customer, site, sector, day and customer service, with the week and the
// competence, and each requisition is marked closed by the summary row of its first line.
// A key that already has an unbilled summary row has its quantity extended instead.
struct ParametrosFechamento {
    QDate dataFinal;  // last requisition day to close
    int idPessoa = 0; // one customer; 0 for all
    // Readings held for review among those closed: ask whether to go on (No by default), warn and
    // go on, or stop with nothing written.
    enum class Pendentes { Pergunta, Avisa, Interrompe };
    Pendentes pendentes = Pendentes::Pergunta;
};
ResultadoProcesso FechamentoRequisicoes(Connection& connection, const ParametrosFechamento& parametros,
                                        SaidaProcesso saida);

// The closing's cancellation: the unbilled summary rows dated in the range (both ends included) are
// deleted and the requisitions that pointed at them are open again. Billed rows stay.
struct ParametrosCancelamentoFechamento {
    QDate dataInicial;
    QDate dataFinal;
    int idPessoa = 0;
};
ResultadoProcesso CancelamentoFechamento(Connection& connection,
                                         const ParametrosCancelamentoFechamento& parametros,
                                         SaidaProcesso saida);
