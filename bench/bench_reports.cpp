// A 1,000-page customer listing (40,000 rows of an embedded database) laid out by the report engine
// and written to PDF, against the floor of reading the same rows with a raw statement in the same
// transaction. Counters: pages per second, the page model's size, and the process's peak memory.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

// Every one of these rows is read by Select, and the listing lays out one detail line per row.
constexpr int Rows = 40000;
// Both the floor and the report use this text, so they walk the same rows in the same order.
const QString Select =
    QStringLiteral("select id, nome, cidade, uf, valor, cadastro from clientes order by id");

// Peak resident memory of the process in MB (Linux; 0 elsewhere).
double peakMb() {
    // On Linux this file holds VmHWM, the resident high-water mark in kB. Where the file cannot be
    // opened the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   204800 kB" loses its six-character label and is trimmed. Its first
    // space-separated token is then divided by 1024: 200 MB. If no such line exists the result is
    // 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(Schema::None) {
        Transaction ddl(*conn);
        // The table is committed before the block that fills it runs, and the rows are committed
        // again before startWork.
        executeImmediate(ddl, "create table clientes (id integer not null primary key, nome varchar(50), "
                              "cidade varchar(30), uf char(2), valor numeric(18,2), cadastro date)");
        ddl.commit();
        // Row i gets city mod(i, 500), so 500 distinct cities. Its value is i × 1.37 (row 40,000
        // gives 54,800.00) and its date falls up to 3,649 days after 2016-01-01.
        executeImmediate(ddl,
                         QStringLiteral("execute block as declare i integer = 1; begin "
                                        "while (i <= %1) do begin insert into clientes values (:i, "
                                        "'Cliente de Teste Número ' || :i, 'Cidade ' || mod(:i, 500), 'SP', "
                                        ":i * 1.37, dateadd(mod(:i, 3650) day to date '2016-01-01')); "
                                        "i = i + 1; end end")
                             .arg(Rows));
        ddl.commit();
        startWork();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The listing: column titles on every page, one 6.5 mm line per customer, the count at the end.
struct Listagem {
    // Declared before r, so it exists when the constructor binds fields to it. It is opened on the
    // fixture's shared transaction.
    Dataset ds{*fixture().tr, Select};
    report::Report r;

    // Positions are millimetres from the left edge. Each field stays inside its title's column: id
    // 0–13, name 15–88, city 90–128, state 130–138, value 140–165, date 170–190. The rule under
    // the titles runs to 190.
    Listagem() {
        r.title = QStringLiteral("Listagem de Clientes");
        r.pageHeader.height = 12;
        r.pageHeader.addText(0, 0, QStringLiteral("Listagem de Clientes"), 0, 12, true);
        const char* titulos[] = {"Código", "Nome", "Cidade", "UF", "Valor", "Cadastro"};
        const double x[] = {0, 15, 90, 130, 140, 170};
        for (int i = 0; i < 6; ++i)
            r.pageHeader.addText(x[i], 7, QString::fromUtf8(titulos[i]), 0, 8, true);
        r.pageHeader.addLine(0, 11.5, 190, 11.5);
        r.pageFooter.height = 8;
        // These lambdas capture this, so a Listagem must stay where it was built; a copy would
        // still print the original's time and page number.
        r.pageFooter.addExpression(0, 2, 100, [this] {
            return QStringLiteral("Data: ") + r.printTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        });
        r.pageFooter.addExpression(150, 2, 40,
                                   [this] { return QStringLiteral("Página %1").arg(r.pageNumber()); });
        report::DataBand& d = r.addData(&ds);
        d.detail.height = 6.5;
        d.detail.addField(0, 1, 13, ds, QStringLiteral("ID")).setAlignment(Qt::AlignRight);
        d.detail.addField(15, 1, 73, ds, QStringLiteral("NOME")).clip = true;
        d.detail.addField(90, 1, 38, ds, QStringLiteral("CIDADE"));
        d.detail.addField(130, 1, 8, ds, QStringLiteral("UF"));
        d.detail.addField(140, 1, 25, ds, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"))
            .setAlignment(Qt::AlignRight);
        d.detail.addField(170, 1, 20, ds, QStringLiteral("CADASTRO"), QStringLiteral("dd/mm/yyyy"));
        // The summary's lambda holds a reference to this aggregate over band d and reads its count
        // only when the summary prints.
        report::Aggregate& n = r.addCount(d);
        r.summary.height = 8;
        r.summary.addExpression(
            0, 2, 100, [&n] { return QStringLiteral("Quantidade de clientes - %1").arg(n.count()); });
    }

    report::PageModel prepara() {
        // Closing and reopening re-runs the select, so every call lays out all 40,000 rows from
        // the first.
        ds.close();
        ds.open();
        return r.prepare();
    }
};

void BM_Floor_StatementReadsAllRows(benchmark::State& state) {
    for (auto _ : state) {
        Statement st(*fixture().tr, Select);
        st.execute();
        int n = 0;
        while (st.fetch()) {
            for (int i = 0; i < st.columnCount(); ++i)
                benchmark::DoNotOptimize(st.value(i));
            ++n;
        }
        st.close();
        benchmark::DoNotOptimize(n);
    }
}

void BM_LayoutListing(benchmark::State& state) {
    Listagem l;
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Each iteration's page model is destroyed before the next one; the counters keep the
        // figures of the last.
        report::PageModel m = l.prepara();
        pages = m.pageCount();
        bytes = m.memoryUse();
    }
    state.counters["pages"] = pages;
    // kIsIterationInvariantRate multiplies pages by the iteration count and divides by the elapsed
    // time. For example, 1,000 pages over 3 iterations in 6 s gives 500 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["model_MB"] = bytes / 1048576.0;
    state.counters["peak_MB"] = peakMb();
}

void BM_LayoutAndWritePdf(benchmark::State& state) {
    Listagem l;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    int pages = 0;
    for (auto _ : state) {
        report::PageModel m = l.prepara();
        pages = m.pageCount();
        // The same path is overwritten on every iteration, so pdf_MB is the size of the last file.
        // A failed write marks the run as an error.
        if (!report::PageRenderer(m).writePdf(path))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pdf_MB"] = QFile(path).size() / 1048576.0;
    state.counters["peak_MB"] = peakMb();
}

BENCHMARK(BM_Floor_StatementReadsAllRows)->Unit(benchmark::kMillisecond);
// The iteration counts are fixed because one iteration lays out the whole listing.
BENCHMARK(BM_LayoutListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayoutAndWritePdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
