/*
 * Reads the business's name and logo from the parameter row and draws the standard page footer
 * from them. The result of le is meant to be passed to montaRodapePadrao. The footer's date and
 * page number are expressions evaluated while the report lays out its pages, so they read the
 * print time and page number of that moment.
 */
#include "ParametrosRelatorio.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/engine/Report.h"

#include <QImageReader>

ParametrosRelatorio ParametrosRelatorio::le(Transaction& transaction, const QString& nomeSistema) {
    ParametrosRelatorio p;
    p.nomeSistema = nomeSistema;
    Statement st(transaction, QStringLiteral("select nm_empresa, logo_empresa from tab_parametro"));
    st.execute();
    // Only the first row is used. With no row, the company name stays empty and the logo stays a
    // null image.
    if (st.fetch()) {
        p.nomeEmpresa = st.value(0).toString();
        p.logo.loadFromData(st.value(1).toByteArray());
    }
    st.close();
    return p;
}

QImage ParametrosRelatorio::logoDoArquivo(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

void montaRodapePadrao(report::Report& report, const ParametrosRelatorio& parametros) {
    report::Band& b = report.pageFooter;
    const double w = report.printableSize().width();
    b.height = 9;
    b.addLine(0, 1, w, 1);
    b.addText(0, 2, QStringLiteral("Data:"), 0, 8, true);
    // The lambdas capture `report` by reference, so the footer is only valid while that report
    // object lives.
    b.addExpression(10, 2, 35,
                    [&report] { return report.printTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); })
        .setFont(8)
        .setName(QStringLiteral("qrlData"));
    b.addText(w - 30, 2, QStringLiteral("Página"), 0, 8, true);
    b.addExpression(w - 18, 2, 18, [&report] { return QString::number(report.pageNumber()); })
        .setFont(8)
        .setAlignment(Qt::AlignRight | Qt::AlignTop)
        .setName(QStringLiteral("qrlPagina"));
    // The company's name once, where the system is called after it.
    b.addText(0, 5.5, parametros.nomeSistema == parametros.nomeEmpresa ? QString() : parametros.nomeSistema,
              w / 2 - 2, 8)
        .setName(QStringLiteral("qrlUsuario"));
    b.addText(w / 2, 5.5, parametros.nomeEmpresa, w / 2, 8)
        .setAlignment(Qt::AlignRight | Qt::AlignTop)
        .setName(QStringLiteral("qrlEmpresa"));
}
