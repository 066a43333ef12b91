// Fetching and inserting through src/db against the bare Firebird OO API on the same rows.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDate>
#include <QTemporaryDir>
#include <firebird/Interface.h>
#include <memory>

namespace {

// Rows in table b, the source for both fetch benchmarks.
constexpr int FetchRows = 200000;
// Rows inserted into table w per iteration, rolled back afterwards.
constexpr int InsertRows = 100000;

// Two tables of the same shape. b is filled once. w starts empty and is only written inside
// transactions that are rolled back, so every insert run sees an empty table.
struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(Schema::None) {
        Transaction tr(*conn);
        executeImmediate(tr, "create table b (id integer not null primary key, nome varchar(40), "
                             "valor numeric(18,2), dia date)");
        executeImmediate(tr, "create table w (id integer not null primary key, nome varchar(40), "
                             "valor numeric(18,2), dia date)");
        // The tables are committed before the insert into b is prepared.
        tr.commit();
        Statement ins(tr, "insert into b values (:id, :nome, :valor, :dia)");
        for (int i = 1; i <= FetchRows; ++i) {
            ins.setParam("id", i);
            ins.setParam("nome", QString("Cliente %1").arg(i));
            // Decimal(i × 7, 2) is i × 0.07. For example, i = 3 gives 21 units at scale 2, which
            // is 0.21, matching bench_dataset's values.
            ins.setParam("valor", QVariant::fromValue(Decimal(i * 7LL, 2)));
            // Days cycle through one year: i = 400 lands 35 days after 2026-01-01.
            ins.setParam("dia", QDate(2026, 1, 1).addDays(i % 365));
            ins.execute();
        }
        tr.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FetchRawOoApi(benchmark::State& state) {
    using namespace Firebird;
    Fixture& f = fixture();
    IMaster* master = fb_get_master_interface();
    // Any failing call throws. The status is disposed after the loop.
    ThrowStatusWrapper st(master->getStatus());
    Transaction tr(*f.conn);
    tr.start();
    Statement probe(tr, "select 1 from rdb$database"); // only to reach the attachment handle
    (void)probe;
    for (auto _ : state) {
        // The raw loop: prepare, open, fetch into the message buffer, read the columns in place.
        IAttachment* att = f.conn->attachment();
        ITransaction* tra = tr.handle();
        // The 3 is the SQL dialect.
        IStatement* stmt = att->prepare(&st, tra, 0, "select id, nome, valor, dia from b", 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        // One output message buffer reused for every row. Each column is read at its offset in the
        // metadata.
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        const unsigned offId = meta->getOffset(&st, 0), offNome = meta->getOffset(&st, 1),
                       offValor = meta->getOffset(&st, 2), offDia = meta->getOffset(&st, 3);
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        long long sum = 0;
        int rows = 0;
        // Columns are read in place with no null checks. The name adds only its two-byte length
        // prefix. The sum exists so the reads cannot be dropped.
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            sum += *reinterpret_cast<int*>(&buf[offId]) + *reinterpret_cast<long long*>(&buf[offValor]) +
                   *reinterpret_cast<int*>(&buf[offDia]) + *reinterpret_cast<unsigned short*>(&buf[offNome]);
            ++rows;
        }
        // Cursor first, then metadata, then statement, each released before the next pass prepares
        // again.
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        benchmark::DoNotOptimize(sum);
        // A short result marks the run as failed rather than reporting a faster time.
        if (rows != FetchRows)
            state.SkipWithError("wrong row count");
    }
    st.dispose();
    state.SetItemsProcessed(state.iterations() * FetchRows);
}

// Same transaction for every pass. The Statement is rebuilt each pass so prepare is included.
void BM_FetchThroughDb(benchmark::State& state) {
    Fixture& f = fixture();
    Transaction tr(*f.conn);
    for (auto _ : state) {
        Statement sel(tr, "select id, nome, valor, dia from b");
        sel.execute();
        long long sum = 0;
        int rows = 0;
        while (sel.fetch()) {
            // Each column is converted to its Qt or Decimal value, the work the raw loop skips.
            sum += sel.value(0).toInt() + sel.value(2).value<Decimal>().units() +
                   sel.value(3).toDate().day() + sel.value(1).toString().size();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        if (rows != FetchRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * FetchRows);
}

// Each pass opens a fresh transaction, prepares once, executes 100 000 times and rolls back,
// leaving w empty.
void BM_InsertRawOoApi(benchmark::State& state) {
    using namespace Firebird;
    Fixture& f = fixture();
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    for (auto _ : state) {
        Transaction tr(*f.conn);
        IAttachment* att = f.conn->attachment();
        ITransaction* tra = tr.handle();
        IStatement* stmt = att->prepare(&st, tra, 0, "insert into w values (?, ?, ?, ?)", 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        const unsigned offId = meta->getOffset(&st, 0), offNome = meta->getOffset(&st, 1),
                       offValor = meta->getOffset(&st, 2), offDia = meta->getOffset(&st, 3);
        // All four parameters are non-null for every row, so their null indicators are cleared
        // once.
        for (unsigned k = 0; k < 4; ++k)
            *reinterpret_cast<short*>(&buf[meta->getNullOffset(&st, k)]) = 0;
        for (int i = 1; i <= InsertRows; ++i) {
            *reinterpret_cast<int*>(&buf[offId]) = i;
            const std::string nome = "Cliente " + std::to_string(i);
            *reinterpret_cast<unsigned short*>(&buf[offNome]) = static_cast<unsigned short>(nome.size());
            memcpy(&buf[offNome + 2], nome.data(), nome.size());
            *reinterpret_cast<long long*>(&buf[offValor]) = i * 7LL;
            *reinterpret_cast<int*>(&buf[offDia]) = 60000 + i % 365;
            stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
        }
        meta->release();
        stmt->free(&st);
        // Rollback keeps w empty and the primary keys 1..100 000 free for the next pass.
        tr.rollback();
    }
    st.dispose();
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

// Same rows as the raw insert, bound by name through Statement with Qt values.
void BM_InsertThroughDb(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Transaction tr(*f.conn);
        Statement ins(tr, "insert into w values (:id, :nome, :valor, :dia)");
        for (int i = 1; i <= InsertRows; ++i) {
            ins.setParam("id", i);
            ins.setParam("nome", QString("Cliente %1").arg(i));
            ins.setParam("valor", QVariant::fromValue(Decimal(i * 7LL, 2)));
            ins.setParam("dia", QDate(2026, 1, 1).addDays(i % 365));
            ins.execute();
        }
        tr.rollback();
    }
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

} // namespace

// The fetch benchmarks run for at least two seconds each. The insert benchmarks run exactly three
// passes, since each pass writes 100 000 rows.
BENCHMARK(BM_FetchRawOoApi)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchThroughDb)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InsertRawOoApi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertThroughDb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
