#pragma once

#include <QString>

class DatasetBase;
class Transaction;

// The price-table form's rules that need no window.
namespace TabelaPrecosRules {

// Fills the row's code (first 4 characters), name (first 20) and normal price (at full precision)
// from the base service `idServico` of the catalogue.
void CopiaServicoBase(Transaction& transaction, DatasetBase& IBQ_Tabela_Precos, qint64 idServico);

// The label beside the franchise for the customer's contract type: "Por ano", "Por mês" or empty.
QString RotuloFranquia(const QString& tpContrato);

// The franchise check on leaving the control of `campo` (ID_END_PESSOA, ID_SETOR_PESSOA or
// PC_EXCEDENTE): the message when the row has a franchise and the field is empty; empty otherwise.
QString VerificaFranquia(const DatasetBase& IBQ_Tabela_Precos, const QString& campo);

} // namespace TabelaPrecosRules
