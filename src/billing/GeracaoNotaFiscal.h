#pragma once

#include "db/Decimal.h"

#include <QString>

class Connection;
class Dialogs;
class Transaction;

// The ERP's commercial service invoice of a statement: one MOV_NF_COMERCIO header with its single
// MOV_NF_COMERCIO_SERVICO line, for the statement's total.

// Whether the customer has a default invoice service; when not, says so (warning) and answers false,
// and the caller abandons what it was doing.
bool ValidaServicoPadraoCliente(Transaction& tr, int idPessoa, Dialogs& dialogs);
// The same for the default nature of operation.
bool ValidaNaturezaOperacaoCliente(Transaction& tr, int idPessoa, Dialogs& dialogs);

// Writes the invoice and its line in `tr` (the caller commits) and returns the invoice's key. The
// customer's invoice data is checked before a key is drawn: a customer without its service, nature
// of operation or the nature's stock movement type is refused with a VelmoraError and nothing is
// written. `competencia` is the text shown after "Referente a competência " (e.g. "2019/3");
// values are written with two decimals.
qint64 GeraNotaFiscalServico(Transaction& tr, int idEmpresa, int idPessoa, const QString& competencia,
                             const Decimal& valor);
// The same in a transaction of its own: both rows are committed together, or neither.
qint64 GeraNotaFiscalServico(Connection& connection, int idEmpresa, int idPessoa, const QString& competencia,
                             const Decimal& valor);

// The invoice's service line; its key is the table's largest plus one, computed by the insert.
void GeraItemNotaFiscalServico(Transaction& tr, qint64 idNotaFiscal, qint64 idServico,
                               const QString& descricao, const Decimal& valor);
