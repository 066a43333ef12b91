// A query dataset over a 100 000-row table against the raw statement reading the same rows in the
// same transaction: opening to the first row, and walking to the end. Saving one edited row as the
// record toolbar does (post and write inside a savepoint, only the changed column, the row count
// checked) against the raw prepared update of that column.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "dataset/Dataset.h"
#include "dataset/UpdateSql.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Row count of table b. The walking benchmarks check it after every pass.
constexpr int Rows = 100000;
// Shared by all the reading benchmarks. Ordering by id means the first and last rows are the same
// for both APIs.
const QString Select = QStringLiteral("select * from b order by id");

// Creates table b and fills it server-side in one statement, then opens the fixture's transaction
// through startWork for the measured work.
struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(Schema::None) {
        Transaction ddl(*conn);
        executeImmediate(ddl, "create table b (id integer not null primary key, nome varchar(40), "
                              "valor numeric(18,2), dia date)");
        // The table is committed before the block inserts into it.
        ddl.commit();
        // Row i has id i, name "Cliente i", value i × 0.07 and a day (i mod 365) days after
        // 2026-01-01. For i = 400 the value is 28.00 and the day is 35 days in.
        executeImmediate(
            ddl, QStringLiteral("execute block as declare i integer = 1; begin "
                                "while (i <= %1) do begin insert into b values (:i, 'Cliente ' || :i, "
                                ":i * 0.07, dateadd(mod(:i, 365) day to date '2026-01-01')); "
                                "i = i + 1; end end")
                     .arg(Rows));
        ddl.commit();
        startWork();
    }
};

// Built on first use and shared by every benchmark in this file, so the 100 000 rows are written
// once.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Prepared once. Each pass executes, fetches the first row, reads every column and closes, so only
// opening to the first row is timed.
void BM_StatementOpenFirstRow(benchmark::State& state) {
    Statement st(*fixture().tr, Select);
    for (auto _ : state) {
        st.execute();
        st.fetch();
        for (int i = 0; i < st.columnCount(); ++i)
            benchmark::DoNotOptimize(st.value(i));
        st.close();
    }
}

void BM_DatasetOpenFirstRow(benchmark::State& state) {
    Dataset ds(*fixture().tr, Select);
    for (auto _ : state) {
        ds.open();
        // Only the first field is read, after open has positioned the dataset on the first row.
        benchmark::DoNotOptimize(ds.field(0).value());
        ds.close();
    }
}

void BM_StatementWalkAll(benchmark::State& state) {
    Statement st(*fixture().tr, Select);
    for (auto _ : state) {
        st.execute();
        int n = 0;
        while (st.fetch()) {
            for (int i = 0; i < st.columnCount(); ++i)
                benchmark::DoNotOptimize(st.value(i));
            ++n;
        }
        if (n != Rows)
            state.SkipWithError("row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_DatasetWalkAll(benchmark::State& state) {
    Dataset ds(*fixture().tr, Select);
    for (auto _ : state) {
        ds.open();
        while (!ds.eof()) {
            benchmark::DoNotOptimize(ds.field(0).value());
            ds.next();
        }
        // recordCount is checked after the walk to the end, when every row has been fetched.
        if (ds.recordCount() != Rows)
            state.SkipWithError("row count");
        ds.close();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Goes from open straight to the last row, which reads all rows. That is why items are counted as
// Rows per pass.
void BM_DatasetLast(benchmark::State& state) {
    Dataset ds(*fixture().tr, Select);
    for (auto _ : state) {
        ds.open();
        ds.last();
        ds.close();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_StatementUpdateOneColumn(benchmark::State& state) {
    Statement st(*fixture().tr, "update b set nome = :nome where id = :id");
    int n = 0;
    for (auto _ : state) {
        // The counter gives every update a different name, so each execute changes the row.
        st.setParam("nome", QStringLiteral("Nome %1").arg(++n));
        // Always row 50 000, the middle key.
        st.setParam("id", Rows / 2);
        st.execute();
    }
}

// Argument 1: with cached updates.
void BM_DatasetSaveEditedRow(benchmark::State& state) {
    // The modify statement names every column plus :old_id for the row's key before the edit.
    UpdateSql upd;
    upd.setModifySql("update b set id = :id, nome = :nome, valor = :valor, dia = :dia where id = :old_id");
    // The dataset holds only row 50 000.
    Dataset ds(*fixture().tr, QStringLiteral("select * from b where id = %1").arg(Rows / 2));
    ds.setUpdateObject(&upd);
    // Argument 0 runs without cached updates, argument 1 with them.
    ds.setCachedUpdates(state.range(0) != 0);
    ds.open();
    int n = 0;
    for (auto _ : state) {
        ds.edit();
        ds.fieldByName("NOME").setValue(QStringLiteral("Nome %1").arg(++n));
        // Each iteration performs one edit/post/apply cycle, so the timing covers the full save of
        // one row.
        ds.postAndApply();
    }
}

} // namespace

// Microseconds for single-row work, milliseconds for whole-table walks.
BENCHMARK(BM_StatementUpdateOneColumn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatasetSaveEditedRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatementOpenFirstRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatasetOpenFirstRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatementWalkAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetWalkAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetLast)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
