#pragma once

#include <gtest/gtest.h>

#include "dataset/Abort.h"
#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetError.h"
#include "dataset/FieldRequired.h"
#include "dataset/MemTable.h"
#include "dataset/UpdateSql.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <functional>
#include <memory>

// An empty database with the shared transaction the datasets use.
class DatasetTest : public ::testing::Test {
protected:
    TestDatabase db{TestDatabase::Empty};
    std::unique_ptr<Transaction> tr;

    void SetUp() override { tr = std::make_unique<Transaction>(db.connection()); }

    // Runs and commits in a transaction of its own.
    void exec(const QString& sql) {
        Transaction t(db.connection());
        executeImmediate(t, sql);
        t.commit();
    }

    // n rows (ID 1..n, NOME 'row <id>') in table `table` (ID integer primary key, NOME varchar(30)).
    void makeNumbered(const QString& table, int n) {
        exec(
            QStringLiteral("create table %1 (ID integer not null primary key, NOME varchar(30))").arg(table));
        exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %2) do begin "
                            "insert into %1 values (:i, 'row ' || :i); i = i + 1; end end")
                 .arg(table)
                 .arg(n));
    }

    // One value read through `t` (the shared transaction by default).
    QVariant scalar(const QString& sql, Transaction* t = nullptr) {
        Statement st(t ? *t : *tr, sql);
        st.execute();
        return st.fetch() ? st.value(0) : QVariant();
    }

    // The first column of every row, as text, in order.
    QStringList column(const QString& sql, Transaction* t = nullptr) {
        Statement st(t ? *t : *tr, sql);
        st.execute();
        QStringList out;
        while (st.fetch())
            out << (st.isNull(0) ? QStringLiteral("<null>") : st.asString(0));
        return out;
    }
};

// Records the dataset events by name, and refuses (throws Abort from) the one named in `refuse`.
struct EventLog {
    QStringList events;
    QString refuse;

    void attach(DatasetBase& ds) {
        const auto on = [this](const char* name) {
            return [this, name](DatasetBase&) {
                events << QString::fromLatin1(name);
                if (refuse == QLatin1String(name))
                    throw Abort();
            };
        };
        ds.beforeOpen = on("BeforeOpen");
        ds.afterOpen = on("AfterOpen");
        ds.beforeClose = on("BeforeClose");
        ds.afterClose = on("AfterClose");
        ds.beforeInsert = on("BeforeInsert");
        ds.onNewRecord = on("OnNewRecord");
        ds.afterInsert = on("AfterInsert");
        ds.beforeEdit = on("BeforeEdit");
        ds.afterEdit = on("AfterEdit");
        ds.beforePost = on("BeforePost");
        ds.afterPost = on("AfterPost");
        ds.beforeCancel = on("BeforeCancel");
        ds.afterCancel = on("AfterCancel");
        ds.beforeDelete = on("BeforeDelete");
        ds.afterDelete = on("AfterDelete");
        ds.beforeScroll = on("BeforeScroll");
        ds.afterScroll = on("AfterScroll");
    }
    QStringList take() {
        QStringList out = events;
        events.clear();
        return out;
    }
};

// The first field of every buffered row, as text (reads no further rows).
inline QStringList bufferedKeys(DatasetBase& ds, const QString& field = {}) {
    QStringList out;
    Field& f = field.isEmpty() ? ds.field(0) : ds.fieldByName(field);
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, f).toString();
    return out;
}
