#pragma once

#include "billing/Competencia.h"
#include "db/Decimal.h"

#include <QString>

class Transaction;

// The ERP invoice of one competence of a customer service's statement, made at most once: the
// invoice is registered under (customer, customer service, competence) in MOV_NF_COMPETENCIA, whose
// unique index no second workstation or second run can pass.
struct NotaDaCompetencia {
    qint64 idNota = 0;
    bool existente = false; // made before: found and reused, nothing written
};

// Finds the competence's invoice, or writes it (GeraNotaFiscalServico) with its registration in `tr`,
// which the caller commits together with whatever the invoice goes with (the statement's files).
// Another workstation writing the same competence's invoice at this moment: OutroUsuario, nothing
// written. `texto` is the competence as the statement shows it ("2019/3").
NotaDaCompetencia GeraNotaDaCompetencia(Transaction& tr, int idEmpresa, int idPessoa, int idServicoCli,
                                        const Competencia& competencia, const QString& texto,
                                        const Decimal& valor);
