#pragma once

#include <QDate>
#include <QString>

// Pieces the commercial reports' statements share.
namespace RelatoriosComerciais {

// "'dd.mm.yyyy' and 'dd.mm.yyyy'": a date range as the statements write it.
QString entreDatas(const QDate& inicial, const QDate& final);
// "Representante: " + the name chosen, or "<Todos>".
QString textoRepresentante(const QString& nome);

} // namespace RelatoriosComerciais
