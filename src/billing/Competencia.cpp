/*
 * Month arithmetic and text for competences, and the links between dates, closing days and
 * competences. diaFechamentoEfetivo first turns every closing day into 1 to 29 or 30, where 30
 * stands for the month's end. competenciaDaData, competenciaDoFaturamento and periodoDaCompetencia
 * build on that value, and the text helpers format the resulting periods for the dialogs.
 */
#include "billing/Competencia.h"

#include <QRegularExpression>

#include <algorithm>

QString Competencia::texto() const {
    // Zero-padded: month 3 of 2026 gives "03/2026".
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QChar(u'0')).arg(ano, 4, 10, QChar(u'0'));
}

Competencia Competencia::anterior() const {
    // January rolls back to December of the year before.
    return mes == 1 ? Competencia{12, ano - 1} : Competencia{mes - 1, ano};
}

Competencia Competencia::seguinte() const {
    return mes == 12 ? Competencia{1, ano + 1} : Competencia{mes + 1, ano};
}

Competencia Competencia::deTexto(const QString& texto) {
    // One or two month digits and exactly four year digits, with spaces allowed around them;
    // "3/2026" parses, while "13/2026" matches but fails valida and gives the invalid default.
    static const QRegularExpression formato(QStringLiteral("^\\s*(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = formato.match(texto);
    if (!m.hasMatch())
        return {};
    const Competencia c{m.captured(1).toInt(), m.captured(2).toInt()};
    return c.valida() ? c : Competencia{};
}

int diaFechamentoEfetivo(int diaFecha) {
    // E.g. 15 stays 15, while 0, 30, 31 and negative values all give 30.
    return diaFecha >= 1 && diaFecha <= 29 ? diaFecha : 30;
}

Competencia competenciaDaData(const QDate& data, int diaFecha) {
    const int c = diaFechamentoEfetivo(diaFecha);
    const Competencia propria{data.month(), data.year()};
    // E.g. closing day 10: 12 March 2026 gives 03/2026 and 10 March gives 02/2026; with 30, every
    // day gives its own month.
    return data.day() > c || c == 30 ? propria : propria.anterior();
}

Competencia competenciaDoFaturamento(const QDate& dataFaturamento, int diaFecha) {
    const int c = diaFechamentoEfetivo(diaFecha);
    const Competencia anterior = Competencia{dataFaturamento.month(), dataFaturamento.year()}.anterior();
    // E.g. closing day 10: a billing on 15 April 2026 gives 03/2026 and one on 5 April gives
    // 02/2026; with the month's end it is always the month before.
    return c < dataFaturamento.day() || c == 30 ? anterior : anterior.anterior();
}

namespace {

// Day `dia` of the month, or its last day when the month is shorter.
QDate diaDoMes(const Competencia& c, int dia) {
    const QDate primeiro(c.ano, c.mes, 1);
    // E.g. day 29 of February 2026 gives the 28th.
    return QDate(c.ano, c.mes, std::min(dia, primeiro.daysInMonth()));
}

} // namespace

Periodo periodoDaCompetencia(const Competencia& competencia, int diaFecha) {
    const int c = diaFechamentoEfetivo(diaFecha);
    if (c == 30) {
        const QDate primeiro(competencia.ano, competencia.mes, 1);
        return {primeiro, QDate(competencia.ano, competencia.mes, primeiro.daysInMonth())};
    }
    // E.g. closing day 1 for 11/2026 runs from 2 November to 1 December 2026; closing day 29 for
    // 01/2026 runs from 30 January to 28 February.
    return {diaDoMes(competencia, c).addDays(1), diaDoMes(competencia.seguinte(), c)};
}

namespace {

QString rotuloCompetencias(const Competencia& de, const Competencia& ate) {
    return de == ate ? QStringLiteral("Competência %1").arg(de.texto())
                     : QStringLiteral("Competências %1 a %2").arg(de.texto(), ate.texto());
}

} // namespace

QString textoPeriodoCompetencia(const Competencia& de, const Competencia& ate, int diaFecha) {
    if (!de.valida() || !ate.valida())
        return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The start comes from the first competence and the end from the last, so a run of competences
    // shows one continuous span.
    return rotuloCompetencias(de, ate) + QStringLiteral(": ") +
           periodoDaCompetencia(de, diaFecha).inicial.toString(formato) + QStringLiteral(" a ") +
           periodoDaCompetencia(ate, diaFecha).final.toString(formato);
}

QString textoPeriodoTodos(const Competencia& de, const Competencia& ate) {
    if (!de.valida() || !ate.valida())
        return {};
    return rotuloCompetencias(de, ate) + QStringLiteral(": conforme o dia de fechamento de cada cliente");
}
