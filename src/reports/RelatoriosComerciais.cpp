/*
 * Formats two pieces for the commercial reports: entreDatas gives the quoted bounds of a BETWEEN
 * clause as day.month.year, and textoRepresentante gives the header line naming the
 * representative.
 */
#include "RelatoriosComerciais.h"

namespace RelatoriosComerciais {

QString entreDatas(const QDate& inicial, const QDate& final) {
    const QString f = QStringLiteral("dd.MM.yyyy");
    return QLatin1Char('\'') + inicial.toString(f) + QStringLiteral("' and '") + final.toString(f) +
           QLatin1Char('\'');
}

QString textoRepresentante(const QString& nome) {
    return QStringLiteral("Representante: ") + (nome.isEmpty() ? QStringLiteral("<Todos>") : nome);
}

} // namespace RelatoriosComerciais
