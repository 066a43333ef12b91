#pragma once

#include <QDate>
#include <QString>
#include <optional>

class DatasetBase;
class MemTable;

// What the two service reports of a customer's month compute before anything is laid out: the
// month field, the printed period, the statements and the weekly pivot.
namespace RelatorioServicos {

// The month field "MM/YYYY": true when "01/" + it is a date; it is then rewritten as two-digit
// month, "/", four-digit year.
bool mesAnoValido(QString& mesAno);

struct Periodo {
    QDate inicial;
    QDate final;
    bool valido() const { return inicial.isValid() && final.isValid(); }
};

// The customer report: the period of the competence typed, whose billing rows it lists, on the
// customer's closing day (day F + 1 of the month to day F of the next), or the whole month for the
// month's end, as the billing stamps it (periodoDaCompetencia; no closing day means the month's end).
// Invalid when the month is empty or invalid.
Periodo periodoAoCliente(const QString& mesAno, int diaFecha);
// The weekly report: the whole calendar month.
Periodo periodoDoMes(const QString& mesAno);

struct FiltroAoCliente {
    qint64 idPessoa = 0;
    int ano = 0;
    int mes = 0;
    std::optional<qint64> idEndPessoa;
    std::optional<qint64> idSetorPessoa;
};

// The billed rows of the month by site, sector and service (IBQ_ServicosAoCliente) and their
// summary per service and price (IBQ_ResumoCliente).
QString sqlServicosAoCliente(const FiltroAoCliente& filtro);
QString sqlResumoCliente(const FiltroAoCliente& filtro);

// The requisitioned quantities of the period per site, sector, service and week of the month, in
// the order of the pivot (names, then keys, so that equal names do not interleave). Parameters
// :dt_inicial and :dt_final.
QString sqlServicosPorSemana(qint64 idPessoa);

// The columns of mmServicosPorSemana: keys and names of site, sector and service, Semana01 …
// Semana06 and TotalSemanas ("#,##0.00").
void criaTabelaSemanas(MemTable& tabela);
// One pivot row per site, sector and service of the query's rows (in their order): each quantity
// in the column of its week (1 to 6; any other week in none) and in the total. Empty weeks hold 0.
void pivotaSemanas(DatasetBase& consulta, MemTable& tabela);

} // namespace RelatorioServicos
