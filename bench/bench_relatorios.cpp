// The service, production and commercial reports on a company-sized database (2,000 customers, two
// years of billing rows, requisition summaries and readings), each beside the floor of reading the
// same rows with a raw statement in the same transaction: the production summary of one month for
// every customer (query and layout), the weekly pivot of one customer's month, the fixed-value lines
// of one month.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "data/SchemaBuilder.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelServicosPorSemana.h"
#include "reports/TfrmRelatorioContratoFixo.h"
#include "reports/TfrmRelatorioResumoProducao.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int Clientes = 2000;
// Twenty-four months from January 2018 cover 2018 and 2019. The fixture's blocks write these same
// counts as literals in their SQL, so changing a constant here does not change the data.
constexpr int Meses = 24; // 2018 and 2019

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(Schema::Program) {
        Transaction t(*conn);
        // Three blocks run in order, and the later two use the customer ids 1000 + i and the site
        // ids 10000 + 2i and 10001 + 2i that the first creates. In all there are 192,000 billing
        // rows (2000 × 24 × 4), 48,000 readings and 480,000 requisition summaries (2000 × 240).
        // The billing rows of month m run from the 21st to the 20th of the next month, matching
        // closing day 20: m = 0 gives 2018-01-21 to 2018-02-20, year 2018, month 1.
        const QString blocos[] = {
            // Customers 1000.. with two sites, two sectors, a service; own firm 1.
            "execute block as declare i integer = 0; begin "
            "insert into TAB_CIDADE values (1, 'Campinas', 'SP'); "
            "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'PB', 'Copias P&B'); "
            "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_EMPRESA, NO_DIA_FECHA) "
            " values (1, 'Matriz', 'EMP', 'Matriz', 'S', 30); "
            "while (i < 2000) do begin "
            " insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, "
            "NO_DIA_FECHA, "
            "  VL_LOCACAO_SOFT) values (1000 + :i, 'Cliente ' || :i, 'C' || :i, 'Cliente ' || :i, 'S', 20, "
            "  iif(mod(:i, 3) = 0, 150, 0)); "
            " insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
            "CD_SEDE) "
            "  values (10000 + 2 * :i, 1000 + :i, 1, '13010000', 'Rua', '01'); "
            " insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
            "CD_SEDE) "
            "  values (10001 + 2 * :i, 1000 + :i, 1, '13010000', 'Rua', '02'); "
            " insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) "
            "  values (10000 + 2 * :i, 1000 + :i, 'ADM', 'Administracao'); "
            " insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) "
            "  values (10001 + 2 * :i, 1000 + :i, 'FIN', 'Financeiro'); "
            " insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
            "  PC_NORMAL) values (1000 + :i, 1000 + :i, 1, 'PB', 'Copias P&B', 0.05); "
            " insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_SETOR_PESSOA, "
            "  ID_MOD_CONTRATO, ID_NOSSA_EMPRESA) values (1000 + :i, 'E' || :i, 'Marca', 'M1', 1000 + :i, "
            "  10000 + 2 * :i, iif(mod(:i, 2) = 0, 2, 4), 1); "
            " i = i + 1; end end",
            // Per customer and month: four billing rows, ten requisition summaries, one reading.
            "execute block as declare i integer = 0; declare m integer; declare k integer = 1; "
            "declare r integer = 1; declare d date; begin "
            "while (i < 2000) do begin m = 0; "
            " while (m < 24) do begin d = dateadd(:m month to date '2018-01-21'); "
            "  insert into MOV_RESUMO_FAT values (:k, 1000 + :i, 10000 + 2 * :i, 10000 + 2 * :i, :d, "
            "   dateadd(-1 day to dateadd(1 month to :d)), extract(year from :d), extract(month from :d), "
            "   1000 + :i, 1, 1, 500, :k, 0.05, null); "
            "  insert into MOV_RESUMO_FAT values (:k + 1, 1000 + :i, 10000 + 2 * :i, 10000 + 2 * :i, :d, "
            "   dateadd(-1 day to dateadd(1 month to :d)), extract(year from :d), extract(month from :d), "
            "   1000 + :i, 1, 3, 50, :k, 0.08, null); "
            "  insert into MOV_RESUMO_FAT values (:k + 2, 1000 + :i, 10001 + 2 * :i, 10001 + 2 * :i, :d, "
            "   dateadd(-1 day to dateadd(1 month to :d)), extract(year from :d), extract(month from :d), "
            "   1000 + :i, 1, 1, 400, :k, 0.05, null); "
            "  insert into MOV_RESUMO_FAT values (:k + 3, 1000 + :i, 10001 + 2 * :i, 10001 + 2 * :i, :d, "
            "   dateadd(-1 day to dateadd(1 month to :d)), extract(year from :d), extract(month from :d), "
            "   1000 + :i, 1, 3, 40, :k, 0.08, null); "
            "  k = k + 4; "
            "  insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
            "NO_ANTER_DIGITAL, "
            "   NO_CONTA_DIGITAL, QT_CONSIDERADA, NO_MES_FEC, NO_ANO_FEC, PC_DENTRO_CM, PC_ACIMA_CM, "
            "VL_FIXO_MES) "
            "   values (:r, 1000 + :i, dateadd(:m month to date '2018-01-05'), 1000 + :i, 0, 100, 100, "
            "   extract(month from dateadd(:m month to date '2018-01-05')), "
            "   extract(year from dateadd(:m month to date '2018-01-05')), 10, 0, 50); "
            "  r = r + 1; m = m + 1; end "
            " i = i + 1; end end",
            "execute block as declare i integer = 0; declare j integer; declare k integer = 1; declare d "
            "date; "
            "begin while (i < 2000) do begin j = 0; "
            " while (j < 240) do begin d = dateadd(3 * :j day to date '2018-01-01'); "
            "  insert into MOV_RESUMO_REQ values (:k, 1000 + :i, 10000 + 2 * :i + mod(:j, 2), "
            "   10000 + 2 * :i + mod(:j, 2), :d, 1 + (extract(day from :d) - 1) / 7, extract(year from :d), "
            "   extract(month from :d), 1000 + :i, 1, 10, null); "
            "  k = k + 1; j = j + 1; end "
            " i = i + 1; end end",
        };
        // Each block is committed before the next runs. In the third block, summary j falls 3j
        // days after 2018-01-01 and alternates between the customer's two sites. Its week is 1 +
        // (day - 1) / 7 in integer arithmetic: j = 10 gives 2018-01-31, week 5.
        for (const QString& b : blocos) {
            executeImmediate(t, b);
            t.commit();
        }
        // Called last, after all data is committed; the benchmarks then work through fixture().tr.
        startWork();
    }
};

// A function-local static, so the database is built on the first call only. main makes that call
// before any benchmark starts.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The floor: the same statement read to its end, values touched.
int64_t leTudo(const QString& sql, const QDate& a = {}, const QDate& b = {}) {
    // Reads through the fixture's shared transaction, the same one the reports measured beside it
    // use.
    Statement st(*fixture().tr, sql);
    // With no valid start date no parameter is bound, so the statement must then take neither
    // :dt_inicial nor :dt_final. The fixed-value floor calls it that way.
    if (a.isValid()) {
        st.setParam("dt_inicial", a);
        st.setParam("dt_final", b);
    }
    st.execute();
    // Counts rows whose first column is non-null. Only that one value is touched per row, so the
    // floor is close to the bare cost of walking the result set.
    int64_t n = 0;
    while (st.fetch())
        n += st.value(0).isNull() ? 0 : 1;
    st.close();
    return n;
}

// Covers June through July 2019, inside the second year of billing rows. The two trailing members
// keep their defaults.
const TfrmRelatorioResumoProducao::Filtro MesResumo{QDate(2019, 6, 1), QDate(2019, 7, 31), {}, {}};

void BM_Floor_ResumoProducao(benchmark::State& state) {
    // The SQL is built once, outside the timed loop, so only execution and fetching are measured.
    const QString sql = TfrmRelatorioResumoProducao::sql(MesResumo);
    for (auto _ : state)
        benchmark::DoNotOptimize(leTudo(sql, MesResumo.inicial, MesResumo.final));
}

void BM_ResumoProducao_QueryAndLayout(benchmark::State& state) {
    int paginas = 0;
    for (auto _ : state) {
        // The report is constructed inside the loop, so its setup is timed together with the query
        // and the layout. The pages counter keeps the figure of the last iteration.
        TfrmRelatorioResumoProducao r(*fixture().tr, "Velmora");
        r.abre(MesResumo);
        paginas = r.prepara().pageCount();
    }
    state.counters["pages"] = paginas;
}

void BM_Floor_ServicosPorSemana(benchmark::State& state) {
    // Customer 1500 is fixture row i = 500. In March 2019 it has 10 requisition summaries, on days
    // 3, 6, … 30 (j = 142 to 151, since 2019-03-01 is day 424), in weeks 1, 1, 2, 2, 3, 3, 3, 4,
    // 4, 5.
    const QString sql = RelatorioServicos::sqlServicosPorSemana(1500);
    for (auto _ : state)
        benchmark::DoNotOptimize(leTudo(sql, QDate(2019, 3, 1), QDate(2019, 3, 31)));
}

void BM_ServicosPorSemana_Pivot(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration builds the form and runs abre, which queries and pivots; its result is
        // kept from the optimizer.
        TfrmRelServicosPorSemana r(*fixture().tr, "Velmora");
        benchmark::DoNotOptimize(r.abre(1500, QDate(2019, 3, 1), QDate(2019, 3, 31)));
    }
}

// Start and end are both 2019-03-01, one month. That month's readings were written on 2019-03-05
// with a fixed monthly value of 50.
const TfrmRelatorioContratoFixo::Filtro MesFixo{QDate(2019, 3, 1), QDate(2019, 3, 1), {}, {}};

void BM_Floor_ContratoFixo(benchmark::State& state) {
    const QString sql = TfrmRelatorioContratoFixo::sql(MesFixo);
    for (auto _ : state)
        benchmark::DoNotOptimize(leTudo(sql));
}

void BM_ContratoFixo_Fill(benchmark::State& state) {
    int linhas = 0;
    for (auto _ : state) {
        // The form is built per iteration with the system temporary directory as its path. lines
        // keeps the count returned by the last fill.
        TfrmRelatorioContratoFixo r(*fixture().tr, QDir::tempPath());
        linhas = r.preenche(MesFixo);
    }
    state.counters["lines"] = linhas;
}

} // namespace

BENCHMARK(BM_Floor_ResumoProducao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumoProducao_QueryAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ServicosPorSemana)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServicosPorSemana_Pivot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ContratoFixo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContratoFixo_Fill)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set unconditionally, so no display is ever opened. The GUI application must exist before any
    // report lays out text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the database before RunSpecifiedBenchmarks, so none of the build lands in a timing.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
