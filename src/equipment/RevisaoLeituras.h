#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class Transaction;

// The readings held for review and the readings estimated for machines nobody read.
namespace RevisaoLeituras {

// Pending readings whose requisitions a closing up to `ate` would take (one customer, or 0 for all).
int PendentesAte(Transaction& transaction, const QDate& ate, int idPessoa);
// "Existem N leituras a revisar neste período"
QString MensagemPendentes(int n);

// Accepts a pending reading as it stands: ST_REVISAO 'A', who and when. False when it was not
// pending (another workstation accepted or changed it).
bool Aceita(Transaction& transaction, qint64 idLeitura, int idUsuario);

struct ParametrosEstimativa {
    QDate data;                  // last day of the cycle
    int idPessoa = 0;            // one customer; 0 for all
    std::function<QDate()> hoje; // unset: the workstation's clock
};
struct ResultadoEstimativa {
    int estimadas = 0;
    int recusadas = 0;
    QStringList linhas; // "EQ1: estimada em 12.345 (+1.200 cópias)" or the machine's refusal
    QString falha;      // the run failed and nothing was written
};
// For every machine of counter type 2 or 3 standing at a customer with no reading in the cycle that
// ends on `data` (the month up to it), a reading on `data` at the expected counter (rounded down),
// origin E, with its requisition, through the readings' own save. Machines without a rate or a
// previous reading are refused. One transaction: all written, or nothing when it fails.
ResultadoEstimativa Estima(Connection& connection, const ParametrosEstimativa& parametros);

} // namespace RevisaoLeituras
