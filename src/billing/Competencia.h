#pragma once

#include <QDate>
#include <QString>

// The billing month a movement belongs to, stored as NO_MES_FEC / NO_ANO_FEC.
struct Competencia {
    int mes = 0;
    int ano = 0;

    bool valida() const { return mes >= 1 && mes <= 12 && ano > 0; }
    // "MM/YYYY".
    QString texto() const;
    Competencia anterior() const;
    Competencia seguinte() const;
    bool operator==(const Competencia&) const = default;
    auto operator<=>(const Competencia& o) const { return ano != o.ano ? ano <=> o.ano : mes <=> o.mes; }

    // "MM/YYYY" as typed; an invalid competence when the text is not a month of a year.
    static Competencia deTexto(const QString& texto);
};

// The closing day as the processes use it: 1 to 29 as stored; 30, and anything the customer
// register would refuse (0 or an empty value from the ERP, 31 and above), mean the month's last day.
int diaFechamentoEfetivo(int diaFecha);

// The competence of a movement dated `data`: its own month when the day is after the closing day
// (or the closing day is the month's end), otherwise the month before.
Competencia competenciaDaData(const QDate& data, int diaFecha);

// The competence a billing dated `dataFaturamento` bills: the last one whose period has ended.
Competencia competenciaDoFaturamento(const QDate& dataFaturamento, int diaFecha);

// First and last day of a competence's period: the calendar month for the month's end; otherwise
// from the day after the closing day to the closing day of the next month. A closing day past the
// end of a short month (28, 29 in February) stands for that month's last day.
struct Periodo {
    QDate inicial;
    QDate final;
};
Periodo periodoDaCompetencia(const Competencia& competencia, int diaFecha);

// The line the month dialogs show beside their month or date: "Competência 11/2026: 02/11/2026 a
// 01/12/2026"; for a run of competences "Competências 10/2026 a 11/2026: 02/10/2026 a 01/12/2026".
QString textoPeriodoCompetencia(const Competencia& de, const Competencia& ate, int diaFecha);
inline QString textoPeriodoCompetencia(const Competencia& c, int diaFecha) {
    return textoPeriodoCompetencia(c, c, diaFecha);
}
// The same for every customer, each with its own closing day: "Competência 11/2026: conforme o dia
// de fechamento de cada cliente".
QString textoPeriodoTodos(const Competencia& de, const Competencia& ate);
