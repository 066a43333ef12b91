#pragma once

#include "billing/Competencia.h"
#include "billing/ProcessoMensal.h"

class Connection;

// The billing cancellation: the billing rows of a competence (of every customer or of one) are
// deleted and every summary row stamped with one of their invoice numbers is unbilled again,
// whatever its own competence. Invoice numbers are not given back.
struct ParametrosCancelamentoFaturamento {
    Competencia competencia;
    int idPessoa = 0;
};
ResultadoProcesso CancelamentoFaturamento(Connection& connection,
                                          const ParametrosCancelamentoFaturamento& parametros,
                                          SaidaProcesso saida);
