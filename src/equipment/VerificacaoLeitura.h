#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Transaction;

// The company's thresholds for the checks of a reading against the machine's history
// (TAB_PARAMETRO; an empty column takes the default).
struct LimitesVerificacao {
    int tolerancia = 60;    // percent above or below the expected production
    int minimoMensal = 250; // pages a month below which a machine is not checked for spikes
    int repeticoes = 3;     // previous readings with the same counter before it is odd

    static LimitesVerificacao le(Transaction& transaction);
    // Into the parameter row (created when the database has none); not committed here.
    void grava(Transaction& transaction) const;
};

// A reading checked against what the machine usually does, without the database.
namespace VerificacaoLeitura {

// The value a counter rolls over at: 10 to the number of digits of the previous counter.
qint64 Capacidade(qint64 anterior);
// A lower counter is a roll-over only when the previous one stood in the top tenth of its capacity.
bool ViradaProvavel(qint64 anterior);

// Pages a day, as pages over days (exact); none when `dias` is 0.
struct Taxa {
    qint64 paginas = 0;
    qint64 dias = 0;
    bool existe() const { return dias > 0; }
    // Pages in `n` days: rounded down, and rounded half away from zero.
    qint64 emDias(qint64 n) const;
    qint64 emDiasArredondado(qint64 n) const;
};

// One reading of the machine's history: its date and the pages its billed counter produced.
struct Ponto {
    QDate data;
    qint64 produzida = 0;
};
// The daily rate: the pages produced over the readings given (in date order; the first one only
// opens the span), when at least two are 20 or more days apart; else the monthly cycle over 30
// days; else none.
Taxa TaxaDiaria(const QList<Ponto>& historico, qint64 cicloMensal);

struct Entrada {
    Taxa taxa;
    qint64 dias = -1;           // since the previous reading; -1 without one
    qint64 produzida = 0;       // by the billed counter
    QVariant contador;          // the billed counter read now
    QList<QVariant> anteriores; // the billed counter of the previous readings, latest first
};

struct Resultado {
    QString alertas;         // letters: A above, B below, R repeated
    QStringList explicacoes; // one per letter, naming the figures
    QVariant esperada;       // expected production, when there is a rate and a previous reading
};
Resultado Verifica(const LimitesVerificacao& limites, const Entrada& entrada);

// 4950 -> "4.950".
QString Numero(qint64 n);

} // namespace VerificacaoLeitura
