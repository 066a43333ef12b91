#pragma once

#include "data/SchemaBuilder.h"
#include "db/Connection.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <memory>

// What every benchmark starts from: a database file of its own in a temporary folder (or where
// VELMORA_BENCH_DB says, to look at its plans afterwards), opened by the embedded engine, either
// empty or with the program's schema; `tr` is for the measured work, started by the fixture once
// its rows are in.
struct BenchDatabase {
    enum class Schema { None, Program };

    QTemporaryDir dir;
    ConnectionParams params;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Transaction> tr;

    explicit BenchDatabase(Schema schema, const QString& fileName = QStringLiteral("bench.fdb")) {
        params.database = qEnvironmentVariable("VELMORA_BENCH_DB", dir.filePath(fileName));
        params.user = QStringLiteral("SYSDBA");
        if (schema == Schema::Program)
            createDatabaseWithSchema(params, false);
        conn = std::make_unique<Connection>(params);
        if (schema == Schema::Program)
            conn->open();
        else
            conn->create(8192, false);
    }

    Transaction& startWork() {
        tr = std::make_unique<Transaction>(*conn);
        return *tr;
    }
};
