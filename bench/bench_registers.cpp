// The customer register at 100 and at 100 000 customers, side by side in one run: the form's empty
// open, "Todos" to the first row, rows 2-50, the grid model's first screen, the row count, the memory
// of the rows scrolled through, a new key, and a lookup per cell. Each figure is the median of its
// repetitions; the ratio of the two sizes is what matters.
//
//   bench_registers                   runs the benchmarks
//   bench_registers --fill DB N       adds demo-like customers to an existing database until it holds
//                                     N (to try the program on a large register)
#include <benchmark/benchmark.h>

#include "data/AdicionaID.h"
#include "data/DemoData.h"
#include "data/SchemaBuilder.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/CadastroPadraoRules.h"
#include "shell/MainWindowRules.h"
#include "shell/RecordActions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

// The benchmark argument 0 or 1 indexes this array, and registro keeps one register for each size.
constexpr int Sizes[] = {100, 100000};
// Both lists take customers only, ordered by search name, which is not the key order of the rows
// fillCustomers writes.
const QString ListaClientes =
    QStringLiteral("select * from CAD_PESSOA where ct_cliente ='S' order by nm_pesquisa");
const QString ListaNomes = QStringLiteral(
    "select id_pessoa, nm_pesquisa,cd_pessoa from cad_pessoa where CT_CLIENTE ='S' order by nm_pesquisa");

// Adds customers like the demo's (the columns the demo fills, names in no key order) with one
// prepared statement, until the register holds `total` customers.
void fillCustomers(Connection& c, int total) {
    Transaction tr(c);
    // Runs a query and returns the first column of its first row, or an empty QVariant if no row
    // comes back; the statement is closed before returning.
    auto scalar = [&](const QString& sql) {
        Statement st(tr, sql);
        st.execute();
        const QVariant v = st.fetch() ? st.value(0) : QVariant();
        st.close();
        return v;
    };
    // Only customers are counted, so the loop adds total - existing of them. With total at or
    // below existing, nothing is inserted and the transaction still commits.
    const int existing =
        scalar(QStringLiteral("select count(*) from cad_pessoa where ct_cliente = 'S'")).toInt();
    const QVariant rep =
        scalar(QStringLiteral("select min(id_pessoa) from cad_pessoa where ct_represent = 'S'"));
    const QVariant situacao = scalar(QStringLiteral("select min(id_st_cliente) from tab_st_cliente"));
    const QVariant contrato = scalar(QStringLiteral("select min(id_tp_contrato) from tab_tp_contrato"));
    // New keys continue after the highest key of any person, customer or not.
    int id = scalar(QStringLiteral("select coalesce(max(id_pessoa), 0) from cad_pessoa")).toInt();
    static const char* const kinds[] = {"Escritório", "Clínica",        "Colégio",     "Construtora",
                                        "Farmácia",   "Transportadora", "Laboratório", "Hotel",
                                        "Padaria",    "Advocacia"};
    static const char* const names[] = {"Aurora",     "Bandeirantes", "Cristal",  "Diamante",
                                        "Esperança",  "Horizonte",    "Ipiranga", "Jequitibá",
                                        "Lumiar",     "Mirante",      "Nova Era", "Paulista",
                                        "Santa Cruz", "Sol Nascente", "Vitória"};
    Statement ins(
        tr,
        QStringLiteral("insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, tp_pessoa, "
                       "no_cnpj_cpf, no_ie_rg, dt_cadastro, ct_cliente, ct_fornecedor, ct_empresa, "
                       "ct_represent, id_representante, no_dia_fecha, ds_vencto_fatura, qt_preto_branco, "
                       "qt_color, st_contrato, tp_contrato, id_tp_contrato, st_outsourcing, "
                       "st_outsourcing_prop, id_st_cliente, dt_situacao, cd_custo, sg_custo) values "
                       "(:id, :pesquisa, :cd, :nome, 'J', :cnpj, :ie, :dt, 'S', 'N', 'N', 'N', :rep, :dia, "
                       ":vencto, :pb, :cor, 'S', 'M', :contrato, :st1, :st2, :situacao, :dt, :custo, :sg)"));
    // A fixed seed gives the same names and numbers on every run that starts from the same count.
    QRandomGenerator rnd(20261213);
    for (int n = existing + 1; n <= total; ++n) {
        // Names such as a kind, a place and a number up to 999 999 may repeat, and sort in no key
        // order.
        const QString nome = QString::fromUtf8(kinds[rnd.bounded(10)]) + u' ' +
                             QString::fromUtf8(names[rnd.bounded(15)]) + u' ' +
                             QString::number(rnd.bounded(1000000));
        ins.setParam(QStringLiteral("id"), ++id);
        ins.setParam(QStringLiteral("pesquisa"), nome.left(40));
        // The code is B plus the running count padded to six digits: the 21st customer gets
        // B000021.
        ins.setParam(QStringLiteral("cd"), QStringLiteral("B%1").arg(n, 6, 10, QChar(u'0')));
        ins.setParam(QStringLiteral("nome"), (nome + QStringLiteral(" Ltda")).left(50));
        // r * 1000 added to 10000000000000 always stays at 14 digits, since r is below 89 999 999.
        ins.setParam(QStringLiteral("cnpj"),
                     QString::number(10000000000000LL + rnd.bounded(89999999) * 1000LL));
        ins.setParam(QStringLiteral("ie"), QString::number(100000000 + rnd.bounded(800000000)));
        ins.setParam(QStringLiteral("dt"), QDate(2018, 1, 1).addDays(rnd.bounded(3000)));
        ins.setParam(QStringLiteral("rep"), rep);
        // The closing day falls in 1-27, and the due text in "Dia 05" to "Dia 25" in steps of
        // five.
        ins.setParam(QStringLiteral("dia"), 1 + rnd.bounded(27));
        ins.setParam(QStringLiteral("vencto"),
                     QStringLiteral("Dia %1").arg(5 * (1 + rnd.bounded(5)), 2, 10, QChar(u'0')));
        // Black-and-white volume falls in 1000-29500 in steps of 500, and colour in 0-4750 in
        // steps of 250.
        ins.setParam(QStringLiteral("pb"), 500 * (2 + rnd.bounded(58)));
        ins.setParam(QStringLiteral("cor"), 250 * rnd.bounded(20));
        ins.setParam(QStringLiteral("contrato"), contrato);
        ins.setParam(QStringLiteral("st1"), rnd.bounded(2) ? QStringLiteral("S") : QStringLiteral("N"));
        ins.setParam(QStringLiteral("st2"), rnd.bounded(2) ? QStringLiteral("S") : QStringLiteral("N"));
        ins.setParam(QStringLiteral("situacao"), situacao);
        ins.setParam(QStringLiteral("custo"), QString::number(100000 + rnd.bounded(899999)));
        ins.setParam(QStringLiteral("sg"), nome.left(6).toUpper());
        ins.execute();
    }
    tr.commit();
}

// One database per size in its own temporary directory. Members are destroyed in reverse order, so
// the datasets go before the transaction, the transaction before the connection, and the directory
// with its file last.
struct Register {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<Dataset> pessoas;
    std::unique_ptr<Dataset> gen;
    std::unique_ptr<RecordActions> actions;
    std::unique_ptr<Dataset> nomes;   // the customer-name list that lookups read
    std::unique_ptr<Dataset> celulas; // rows showing a customer name through a lookup field

    explicit Register(int customers) {
        ConnectionParams p;
        p.database = dir.filePath(QStringLiteral("registers.fdb"));
        p.user = QStringLiteral("SYSDBA");
        createDatabaseWithSchema(p, false);
        conn = std::make_unique<Connection>(p);
        conn->open();
        {
            Transaction demo(*conn);
            DemoOptions o;
            // Demo data brings at most 20 customers, so the size of 100 gets 20 of them plus 80
            // from fillCustomers.
            o.customers = std::min(customers, 20);
            o.machines = 20;
            fillDemoData(demo, o);
            demo.commit();
        }
        fillCustomers(*conn, customers);
        // One transaction stays open for the whole run, and every dataset and action here reads
        // through it.
        tr = std::make_unique<Transaction>(*conn);
        pessoas = std::make_unique<Dataset>(*tr, ListaClientes);
        gen = std::make_unique<Dataset>(*tr);
        actions = std::make_unique<RecordActions>(*tr, *gen);
        nomes = std::make_unique<Dataset>(*tr, ListaNomes);
        celulas = std::make_unique<Dataset>(
            *tr, QStringLiteral(
                     "select id_pessoa from cad_pessoa where ct_cliente = 'S' order by id_pessoa desc"));
        // lkCliente takes the row's ID_PESSOA, finds it in nomes by ID_PESSOA and shows that row's
        // NM_PESQUISA, 40 characters wide.
        celulas->addLookupField(QStringLiteral("lkCliente"), ColumnType::VarChar, QStringLiteral("ID_PESSOA"),
                                nomes.get(), QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), 40);
    }

    // The form's empty start.
    void abreVazio() {
        pessoas->close();
        // The form's initial query is rebuilt with no filter arguments, then reopened.
        pessoas->setSql(CadastroPadraoRules::RecompoeConsulta(ListaClientes, {}, {}, {}).sql);
        pessoas->open();
    }
    // "Todos" from the empty start.
    void todos() {
        const CadastroPadraoRules::ConsultaInicial c =
            CadastroPadraoRules::RecompoeConsulta(ListaClientes, {}, {}, {});
        pessoas->close();
        pessoas->setSql(MainWindowRules::sqlTodos(c.sql, c.mywhere, c.myorderby));
        pessoas->open();
    }
};

// Each size is built on first use, before that benchmark's loop starts, and then kept for the
// whole run.
Register& registro(int index) {
    static std::unique_ptr<Register> r[2];
    if (!r[index])
        r[index] = std::make_unique<Register>(Sizes[index]);
    return *r[index];
}

// With UseManualTime, only the time of f counts, so the setup steps around each call stay out of
// the figures.
template <typename F> void timed(benchmark::State& state, F f) {
    QElapsedTimer t;
    t.start();
    f();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
}

void BM_EmptyOpen(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    for (auto _ : state)
        timed(state, [&] { r.abreVazio(); });
}

void BM_TodosFirstRow(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each measurement starts from the empty form, and reopening it is not timed.
        r.abreVazio();
        timed(state, [&] {
            r.todos();
            benchmark::DoNotOptimize(r.pessoas->field(2).value());
        });
    }
}

void BM_Rows2To50(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Reopening leaves the cursor on row 1, so the 49 calls to next read rows 2 to 50.
        r.todos();
        timed(state, [&] {
            for (int i = 2; i <= 50; ++i) {
                r.pessoas->next();
                benchmark::DoNotOptimize(r.pessoas->field(2).value());
            }
        });
    }
}

// What the grid's first paint asks of the model: the row count, a fetch, 30 rows of 12 cells.
void BM_GridFirstScreen(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        r.todos();
        timed(state, [&] {
            // A new model on the reopened dataset, asked for its rows the way a view's first paint
            // asks. The row count is capped at 30 so smaller results still work.
            DatasetModel model(r.pessoas.get());
            if (model.canFetchMore({}))
                model.fetchMore({});
            const int rows = std::min(model.rowCount(), 30);
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < 12; ++col)
                    benchmark::DoNotOptimize(model.data(model.index(row, col)));
        });
    }
}

void BM_RowCount(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    // Opened once outside the loop, so each iteration times only the count.
    r.todos();
    for (auto _ : state)
        timed(state, [&] { benchmark::DoNotOptimize(r.actions->TotalRegistros(r.pessoas.get())); });
}

// The second field of statm is the resident page count, taken here as 4096 bytes a page; 0 if the
// file cannot be read.
qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

// Scrolling to the end: the bytes the buffered rows hold, per row (heap in use and resident).
void BM_MemoryScrolledToEnd(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    double heapPerRow = 0, residentPerRow = 0;
    for (auto _ : state) {
        // Closing and trimming before the baseline makes the later difference hold only the rows
        // buffered by this open.
        r.pessoas->close();
        malloc_trim(0);
        // uordblks is glibc's count of heap bytes in allocated blocks.
        const size_t heapBefore = mallinfo2().uordblks;
        const qint64 residentBefore = residentBytes();
        timed(state, [&] {
            r.todos();
            r.pessoas->last();
        });
        // At least 1, so an empty result divides by one instead of zero.
        const double rows = std::max(1, r.pessoas->recordCount());
        heapPerRow = static_cast<double>(mallinfo2().uordblks - heapBefore) / rows;
        residentPerRow = static_cast<double>(residentBytes() - residentBefore) / rows;
        r.pessoas->close();
    }
    // The counters hold the last iteration's figures.
    state.counters["heap_B_per_row"] = heapPerRow;
    state.counters["rss_B_per_row"] = residentPerRow;
}

void BM_AdicionaID(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    for (auto _ : state)
        timed(state, [&] {
            benchmark::DoNotOptimize(
                AdicionaID(*r.tr, QStringLiteral("CAD_PESSOA"), QStringLiteral("ID_PESSOA")));
        });
}

// A grid cell showing a customer's name by its key, the list of names open beside it.
void BM_LookupPerCell(benchmark::State& state) {
    Register& r = registro(static_cast<int>(state.range(0)));
    // The cell dataset is reopened with 200 rows buffered, and the lkCliente field is looked up
    // once outside the loop.
    r.celulas->close();
    r.celulas->open();
    r.celulas->fetchRows(200);
    Field& nome = r.celulas->fieldByName(QStringLiteral("lkCliente"));
    // Once per open of the list: reading it and hashing its keys (the first lookups do it).
    QElapsedTimer once;
    once.start();
    r.nomes->close();
    r.nomes->open();
    benchmark::DoNotOptimize(r.nomes->lookup(QStringLiteral("ID_PESSOA"), -1, QStringLiteral("NM_PESQUISA")));
    state.counters["list_open_and_hash_ms"] = static_cast<double>(once.nsecsElapsed()) / 1e6;
    int row = 0;
    for (auto _ : state) {
        timed(state, [&] { benchmark::DoNotOptimize(r.celulas->valueAt(row, nome)); });
        // Stepping 37 rows and wrapping at the buffered count spreads the lookups over different
        // customers instead of one cached row.
        row = (row + 37) % r.celulas->recordCount();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    // Arguments 0 and 1 pick the sizes. With 5 repetitions and aggregates only, the report gives
    // the mean, median and spread, not each run.
    b->Arg(0)->Arg(1)->ArgName("size100_or_100k")->UseManualTime()->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_EmptyOpen)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_TodosFirstRow)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_Rows2To50)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_GridFirstScreen)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_RowCount)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_MemoryScrolledToEnd)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_AdicionaID)->Apply(sizes)->Iterations(50);
BENCHMARK(BM_LookupPerCell)->Apply(sizes)->Iterations(50);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With "--fill DB N", customers are added to that database until it holds N, and the program
    // exits without benchmarking. N is read with atoi, and the requested total, not a recount, is
    // printed.
    if (argc == 4 && std::strcmp(argv[1], "--fill") == 0) {
        ConnectionParams p;
        p.database = QString::fromLocal8Bit(argv[2]);
        p.user = QStringLiteral("SYSDBA");
        Connection c(p);
        c.open();
        fillCustomers(c, std::atoi(argv[3]));
        QTextStream(stdout) << "Customers: " << argv[3] << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
