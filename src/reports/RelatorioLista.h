#pragma once

#include "dataset/Dataset.h"
#include "reports/ParametrosRelatorio.h"
#include "reports/engine/Report.h"

#include <QPageLayout>
#include <functional>

// The frame of the list reports: a page header with the title, the company logo (`imgLogoMarca`),
// any lines of their own and the column titles; one detail line per row of `consulta`; an optional
// summary; the standard page footer (date and time, page, system's name, company name).
class RelatorioLista {
public:
    struct Coluna {
        QString titulo;
        QString campo; // a field of the query, or empty with `expressao`
        double largura;
        QString mascara = {};
        Qt::Alignment alinhamento = Qt::AlignLeft;
        std::function<QString()> expressao = {};
    };

    RelatorioLista(Transaction& transaction, const QString& nomeSistema, const QString& titulo,
                   QPageLayout::Orientation orientacao = QPageLayout::Portrait);
    virtual ~RelatorioLista() = default;
    RelatorioLista(const RelatorioLista&) = delete;
    RelatorioLista& operator=(const RelatorioLista&) = delete;

    Dataset consulta;
    report::Report QuickRep1;
    report::Element* lblTitulo;
    report::Element* imgLogoMarca;

    // A line of the header below the title ("Representante: <Todos>"); returns its label.
    report::Element& linhaCabecalho(const QString& texto);
    void colunas(const QList<Coluna>& colunas);
    // The summary line: `rotulo` and the number of rows as `mascara`.
    void resumo(const QString& rotulo, const QString& mascara);

    // Opens the query; false when it has no rows.
    bool abre();
    // Reads the parameter row (company name and logo) and lays the report out.
    report::PageModel prepara();

protected:
    Transaction& m_transaction;
    QString m_nomeSistema;
    double m_topo = 0;

private:
    static QString formataContagem(qint64 linhas, const QString& mascara);

    report::Aggregate* m_contagem = nullptr;
};
