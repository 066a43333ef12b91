#pragma once

#include <QImage>
#include <QString>

class Transaction;

namespace report {
class Report;
class Band;
} // namespace report

// What every report header and footer shows of the business: the company name and logo of the
// parameter row (TAB_PARAMETRO.NM_EMPRESA, LOGO_EMPRESA) and the system's name (the login window's
// caption).
struct ParametrosRelatorio {
    QString nomeEmpresa;
    QString nomeSistema;
    QImage logo;

    // Reads the parameter row; a logo that is no picture is left empty.
    static ParametrosRelatorio le(Transaction& transaction, const QString& nomeSistema);
    // A picture file (the per-firm logos); empty when missing or unreadable.
    static QImage logoDoArquivo(const QString& path);
};

// The page footer of the reports without a base: "Data:" with the print date and time, "Página"
// with the page number, the system's name and the company name, over a thin line.
void montaRodapePadrao(report::Report& report, const ParametrosRelatorio& parametros);
