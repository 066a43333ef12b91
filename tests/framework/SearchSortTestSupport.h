/*
 * Shared fixture for the search and sort tests. It creates CIDADE and CLI in an empty test
 * database, fills them with two cities and the five customers drawn above, and opens two datasets
 * over them on a transaction kept for the whole test. clientes gets display labels, a tag of 1 on
 * ST_ATIVO and a lkCidade lookup into cidades; the field lists and editors under test read these.
 * ids reads back the keys of whatever rows clientes shows.
 */
#pragma once

#include <gtest/gtest.h>

#include "dataset/Dataset.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QList>
#include <algorithm>
#include <memory>

// A customer table as a registry form shows it: labelled fields, a yes/no flag, a memo, a key
// that is not offered, and a city lookup.
//
//   ID_CLI NM_CLI     VL_LIMITE DT_CAD      DH_REG            SG_ESTADO ID_CIDADE ST_ATIVO
//   1      Silva      10.50     today       today 00:00       SP        7         S
//   2      SILVEIRA   20.00     today       today 10:30       RJ        null      S
//   3      Da Silva   100.00    2024-03-25  null              SP        8         N
//   4      O'Brien    0         null        null              null      null      S
//   5      Costa      null      2024-03-05  null              MG        7         N
class ClientesTest : public ::testing::Test {
protected:
    TestDatabase db{TestDatabase::Empty};
    // Declared before the datasets, so it is destroyed after both of them.
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<Dataset> cidades;
    std::unique_ptr<Dataset> clientes;

    // 0=0 passes every row, so clientes starts with all five customers in key order.
    static constexpr const char* kSql = "select * from CLI where 0=0 order by ID_CLI";

    void SetUp() override {
        tr = std::make_unique<Transaction>(db.connection());
        {
            // Tables are created and committed before a second transaction inserts the rows.
            Transaction t(db.connection());
            for (const char* sql : {
                     "create table CIDADE (ID_CIDADE integer not null primary key, NM_CIDADE varchar(40))",
                     "create table CLI (ID_CLI integer not null primary key, NM_CLI varchar(40), "
                     "VL_LIMITE numeric(15,2), DT_CAD date, DH_REG timestamp, SG_ESTADO char(2), "
                     "ID_CIDADE integer, ST_ATIVO char(1), TX_OBS blob sub_type text)",
                 })
                executeImmediate(t, QString::fromUtf8(sql));
            t.commit();
        }
        Transaction t(db.connection());
        // Rows 1 and 2 use current_date so the today cases match; 630 minutes after midnight is
        // the 10:30 shown above.
        for (const char* sql : {
                 "insert into CIDADE values (7, 'Campinas')",
                 "insert into CIDADE values (8, 'Santos')",
                 "insert into CLI values (1, 'Silva', 10.50, current_date, cast(current_date as timestamp), "
                 "'SP', 7, 'S', null)",
                 "insert into CLI values (2, 'SILVEIRA', 20, current_date, "
                 "dateadd(630 minute to cast(current_date as timestamp)), 'RJ', null, 'S', null)",
                 "insert into CLI values (3, 'Da Silva', 100, '2024-03-25', null, 'SP', 8, 'N', null)",
                 "insert into CLI values (4, 'O''Brien', 0, null, null, null, null, 'S', null)",
                 "insert into CLI values (5, 'Costa', null, '2024-03-05', null, 'MG', 7, 'N', null)",
             })
            executeImmediate(t, QString::fromUtf8(sql));
        t.commit();

        // Ordered by name, so lookup lists read Campinas, then Santos.
        cidades = std::make_unique<Dataset>(*tr, "select * from CIDADE order by NM_CIDADE");
        clientes = std::make_unique<Dataset>(*tr, QString::fromUtf8(kSql));
        const std::pair<const char*, const char*> labels[] = {
            {"ID_CLI", "Código"},   {"NM_CLI", "Nome"},  {"VL_LIMITE", "Limite"}, {"DT_CAD", "Cadastro"},
            {"DH_REG", "Registro"}, {"SG_ESTADO", "UF"}, {"ST_ATIVO", "Ativo"},   {"TX_OBS", "Observação"},
        };
        for (const auto& [name, label] : labels)
            clientes->defineField(QString::fromUtf8(name)).setDisplayLabel(QString::fromUtf8(label));
        // A tag of 1 on this Char column is what gives ST_ATIVO the Flag editor.
        clientes->defineField("ST_ATIVO").setTag(1);
        // Reads ID_CIDADE of each customer, finds that ID_CIDADE in cidades and shows its
        // NM_CIDADE, labelled Cidade.
        clientes
            ->addLookupField("lkCidade", ColumnType::VarChar, "ID_CIDADE", cidades.get(), "ID_CIDADE",
                             "NM_CIDADE", 40)
            .setDisplayLabel("Cidade");
        // cidades is opened before the dataset whose lookup reads it.
        cidades->open();
        clientes->open();
    }

    // The keys of the rows the dataset shows, ascending.
    static QList<int> ids(Dataset& ds) {
        QList<int> out;
        // Walks from the first row and leaves the dataset at its end; sorting makes the result
        // independent of the dataset's order.
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("ID_CLI").asInteger();
        std::sort(out.begin(), out.end());
        return out;
    }
};
