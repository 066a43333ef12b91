/*
 * Checks the database schema on a fresh TestDatabase in every test. Rows are written through
 * runSql, which returns an empty string on success and the engine's error message otherwise, and
 * single values are read with scalar. Statement queries inside a Transaction read rows and
 * Firebird's rdb$ catalogue tables. kPerson is an insert template whose %1 fills the key, search
 * name, code and name at once, so kPerson.arg(7) gives a person with key 7 and code C7. The last
 * two tests drop parts of the fresh schema, as an older database would lack them, and check that
 * upgradeSchema restores them.
 */
#include "SqlHelpers.h"
#include "data/SchemaBuilder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// A person with only what the database requires.
const QString kPerson = "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
                        "values (%1, 'Cliente %1', 'C%1', 'Cliente %1 Ltda', 10)";

// kPerson gives no CT_CLIENTE, so the row matches ct_cliente = 'S' only if the schema supplies
// that value for a new person; the one row fetched is person 7.
TEST(Schema, WholeRowCustomerQueryReturnsTheErpColumnsAndANewPersonIsACustomer) {
    TestDatabase db;
    ASSERT_EQ(runSql(db.connection(), {kPerson.arg(7)}), "");

    Transaction tr(db.connection());
    Statement st(tr, "select * from CAD_PESSOA where ct_cliente ='S' order by nm_pesquisa");
    st.execute();
    ASSERT_TRUE(st.fetch());
    // The registry forms take the key from the first column of the whole-row query.
    EXPECT_EQ(st.column(0).field, "ID_PESSOA");
    // The system's 40 columns and the ERP's 162, which the prospect report prints whole.
    EXPECT_EQ(st.columnCount(), 202);
    // Each ERP column must sit at index 40 or later, after the system's own columns at indexes 0
    // to 39.
    for (const char* erp : {"CT_FABRICA", "ST_COMIISAO_AD2", "CT_CNH", "TX_OBS_CNH",
                            "ID_REGIME_TRIBUTARIO_FEDERAL", "TX_COMPLEMENTAR"})
        EXPECT_GE(st.columnIndex(erp), 40) << erp;
    // Declared types are checked as well as presence: CT_CNH must come back as VarChar and
    // TX_OBS_CNH as a text blob.
    EXPECT_EQ(st.column(st.columnIndex("CT_CNH")).type, ColumnType::VarChar);
    EXPECT_EQ(st.column(st.columnIndex("TX_OBS_CNH")).type, ColumnType::TextBlob);
    EXPECT_EQ(st.value("ID_PESSOA").toInt(), 7);
    EXPECT_EQ(st.value("CT_CLIENTE").toString(), "S");
    // CT_FORNECEDOR was not set by kPerson and reads as null, so only the customer flag gets a
    // value on a new person.
    EXPECT_TRUE(st.value("CT_FORNECEDOR").isNull());
    EXPECT_FALSE(st.fetch());
}

// Seeds person C1, login maria and equipment EQ000001 so that each case below either collides with
// an existing row or points at a missing one.
TEST(Schema, RefusesBrokenRowsWithTheMessagesTheErrorWindowReads) {
    TestDatabase db;
    Connection& c = db.connection();
    ASSERT_EQ(
        runSql(c, {kPerson.arg(1),
                   "insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO) values (2, 'Maria', 'maria')",
                   "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO) "
                   "values (1, 'EQ000001', 'Ricoh', 'MP 2014')"}),
        "");

    // Each case pairs a failing insert with a phrase from the engine's message and a column, table
    // or constraint name that must also appear. The foreign key case points at person 99, which
    // does not exist.
    const struct {
        const char* sql;
        const char* phrase;
        const char* name; // what the message must name
    } cases[] = {
        {"insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values (2, 'C2', 'Sem "
         "nome', 1)",
         "validation error for column", "NM_PESQUISA"},
        {"insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
         "values (1, 99, 1, '01310100', 'Avenida Paulista', '01')",
         "violation of FOREIGN KEY constraint", "CAD_END_PESSOA"},
        {"insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO) values (2, 'EQ000001', 'HP', "
         "'M428fdw')",
         "attempt to store duplicate value", "\"CODIGO_DO_EQUIPAMENTO_UNQ1\""},
        {"insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO) values (3, 'Outra Maria', 'maria')",
         "attempt to store duplicate value", "\"LOGIN_DO_USUARIO_UNQ1\""},
        {"insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
         "values (3, 'Outro', 'C1', 'Outro Ltda', 1)",
         "attempt to store duplicate value", "\"CODIGO_DA_PESSOA_UNQ1\""},
        {"insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
         "values (1, 'Outro', 'C9', 'Outro Ltda', 1)",
         "violation of PRIMARY or UNIQUE KEY constraint", "CAD_PESSOA"},
    };
    // Each statement runs in its own runSql call, so one refusal does not stop the next case. For
    // example, a new person with code C1 must fail naming CODIGO_DA_PESSOA_UNQ1, while reusing key
    // 1 with code C9 fails on the primary key and names CAD_PESSOA.
    for (const auto& k : cases) {
        const QString message = runSql(c, {k.sql});
        EXPECT_TRUE(message.contains(k.phrase)) << k.sql << "\n" << message.toStdString();
        EXPECT_TRUE(message.contains(k.name)) << k.sql << "\n" << message.toStdString();
    }
}

// Rules every table and index keeps, checked on the catalogue so that a table added later is held
// to them too.
TEST(Schema, KeysIndexesAndNamesFollowTheHouseRules) {
    // Reads only the catalogue; every query here shares tr, which is committed at the end.
    TestDatabase db;
    Connection& c = db.connection();
    Transaction tr(c);

    // The first column of every table is its integer primary key, named ID_...
    Statement firstColumns(tr,
                           "select trim(r.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, "
                           "(select count(*) from rdb$relation_constraints rc join rdb$index_segments s "
                           "   on s.rdb$index_name = rc.rdb$index_name "
                           " where rc.rdb$relation_name = r.rdb$relation_name "
                           "   and rc.rdb$constraint_type = 'PRIMARY KEY' "
                           "   and s.rdb$field_name = rf.rdb$field_name) "
                           "from rdb$relations r join rdb$relation_fields rf "
                           "  on rf.rdb$relation_name = r.rdb$relation_name and rf.rdb$field_position = 0 "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where coalesce(r.rdb$system_flag, 0) = 0");
    // Gives one row per user table (system flag 0 or null): the table, its position-0 column, that
    // column's field type, and how many primary key segments name that column.
    firstColumns.execute();
    int tables = 0;
    while (firstColumns.fetch()) {
        ++tables;
        const QString table = firstColumns.asString(0);
        EXPECT_TRUE(firstColumns.asString(1).startsWith("ID_")) << table.toStdString();
        // Field type 8 is Firebird's INTEGER, so a key of any other type fails here.
        EXPECT_EQ(firstColumns.asInt64(2), 8) << table.toStdString() << ": integer key";
        // A count of 1 means the first column is a segment of the table's primary key; 0 means it
        // is not.
        EXPECT_EQ(firstColumns.asInt64(3), 1) << table.toStdString() << ": first column is the primary key";
    }
    // Requires at least 40 tables, so a query that matched nothing cannot pass silently.
    EXPECT_GE(tables, 40);

    // max(key) + 1 must not scan: every table has a descending index on its key.
    Statement withoutIndex(tr, "select trim(r.rdb$relation_name) from rdb$relations r "
                               "join rdb$relation_fields rf on rf.rdb$relation_name = r.rdb$relation_name "
                               " and rf.rdb$field_position = 0 "
                               "where coalesce(r.rdb$system_flag, 0) = 0 "
                               "  and not exists (select 1 from rdb$indices i join rdb$index_segments s "
                               "   on s.rdb$index_name = i.rdb$index_name "
                               "   where i.rdb$relation_name = r.rdb$relation_name and i.rdb$index_type = 1 "
                               "     and s.rdb$field_position = 0 and s.rdb$field_name = rf.rdb$field_name)");
    // Lists each user table whose first column is not the leading segment of any descending index
    // (rdb$index_type 1); an empty result passes.
    withoutIndex.execute();
    // Each listed table adds its own failure and the loop goes on, so every offending table is
    // reported in one run.
    while (withoutIndex.fetch())
        ADD_FAILURE() << "no descending key index on " << withoutIndex.asString(0).toStdString();

    // Keys and references keep Firebird's own names; our unique indexes read as a description.
    Statement names(tr, "select trim(i.rdb$index_name), "
                        "(select trim(rc.rdb$constraint_name) from rdb$relation_constraints rc "
                        "  where rc.rdb$index_name = i.rdb$index_name), i.rdb$unique_flag "
                        "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0");
    // For each user index, column 1 is the constraint it backs (or null) and column 2 is its
    // unique flag.
    names.execute();
    // The error window shows the name without its last five characters, "_" read as a space.
    static const QRegularExpression readable("^[A-Z]+( [A-Z]+)*$");
    int described = 0;
    while (names.fetch()) {
        const QString index = names.asString(0);
        // An index backing a constraint keeps the engine's generated names, INTEG_ for the
        // constraint and RDB$PRIMARY or RDB$FOREIGN for the index. Other indexes are checked only
        // when unique.
        if (!names.isNull(1)) {
            EXPECT_TRUE(names.asString(1).startsWith("INTEG_")) << names.asString(1).toStdString();
            EXPECT_TRUE(index.startsWith("RDB$PRIMARY") || index.startsWith("RDB$FOREIGN"))
                << index.toStdString();
        } else if (names.asInt64(2) == 1) {
            ++described;
            // Drops the last five characters and turns underscores into spaces:
            // CODIGO_DA_PESSOA_UNQ1 becomes CODIGO DA PESSOA, which the pattern accepts as
            // upper-case words separated by single spaces.
            const QString shown = index.left(index.size() - 5).replace(u'_', u' ');
            EXPECT_TRUE(readable.match(shown).hasMatch())
                << index.toStdString() << " reads as \"" << shown.toStdString() << '"';
            // The full name, suffix included, must fit in 31 characters.
            EXPECT_LE(index.size(), 31);
        }
    }
    // Requires at least two described unique indexes, so the naming check cannot pass by finding
    // none.
    EXPECT_GE(described, 2);

    // The invoice copies the service's invoice text: it must fit.
    Statement widths(tr, "select f.rdb$character_length from rdb$relation_fields rf "
                         "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                         "where rf.rdb$field_name = 'DS_SERVICO_NF' and rf.rdb$relation_name = :t");
    // The same statement runs twice with a different :t, first for the service table and then for
    // the invoice service table, and each execute is followed by its own fetch.
    widths.setParam("t", "TAB_SERVICO");
    widths.execute();
    ASSERT_TRUE(widths.fetch());
    const qint64 service = widths.asInt64(0);
    widths.setParam("t", "MOV_NF_COMERCIO_SERVICO");
    widths.execute();
    ASSERT_TRUE(widths.fetch());
    // The invoice column must be at least as wide as the service column whose text it copies.
    EXPECT_LE(service, widths.asInt64(0));
    tr.commit();
}

TEST(Schema, InvoiceKeyProcedureGivesFreshKeysPastTheErpsOwn) {
    TestDatabase db;
    Connection& c = db.connection();
    // Each call executes the procedure through scalar and takes its single output as the key.
    const auto nextKey = [&] { return scalar(c, "execute procedure SP_GEN_MOV_NF_COMERCIO_ID").toInt(); };
    const int first = nextKey();
    const int second = nextKey();
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first);

    // An invoice the ERP numbered itself.
    ASSERT_EQ(runSql(c, {"insert into MOV_NF_COMERCIO (ID_NF_COMERCIO) values (500)"}), "");
    const int third = nextKey();
    // After key 500 is inserted directly, the next key must exceed it, so keys the ERP wrote
    // itself are skipped.
    EXPECT_GT(third, 500);
    // Storing the key just handed out and then asking again must give a larger one, so that key is
    // not handed out twice.
    ASSERT_EQ(runSql(c, {QString("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO) values (%1)").arg(third)}),
              "");
    EXPECT_GT(nextKey(), third);
}

TEST(Schema, FixedRowsAreThere) {
    TestDatabase db;
    Connection& c = db.connection();
    Transaction tr(c);

    Statement kinds(tr, "select ID_MOD_CONTRATO, NM_MOD_CONTRATO from FIX_MOD_CONTRATO order by 1");
    kinds.execute();
    QList<int> keys;
    while (kinds.fetch()) {
        keys << kinds.value(0).toInt();
        EXPECT_FALSE(kinds.asString(1).trimmed().isEmpty());
    }
    // Contract kinds must be exactly keys 1 to 5, in order, each with a non-blank name.
    EXPECT_EQ(keys, (QList<int>{1, 2, 3, 4, 5}));

    Statement charges(tr, "select NM_TP_COB from FIX_TP_COB order by ID_TP_COB");
    charges.execute();
    QStringList names;
    while (charges.fetch())
        names << charges.asString(0);
    // Read in key order, the charge types must be exactly these three names.
    EXPECT_EQ(names, (QStringList{"Normal", "Complementar", "Excedente"}));

    Statement param(tr, "select ID_PARAMETRO, NM_EMPRESA, NO_FATURA, ST_CONFIRMA_SAIR, ATIVO_SERVICOS, "
                        "ATIVO_ESTOQUE, FM_MASCARA_VALOR, VERSAO_ERP from TAB_PARAMETRO");
    param.execute();
    ASSERT_TRUE(param.fetch());
    // TAB_PARAMETRO must hold key 1 with invoice number 1, services on and stock off; the final
    // failed fetch proves it has no other row.
    EXPECT_EQ(param.value(0).toInt(), 1);
    EXPECT_EQ(param.asString(1), "Velmora Serviços de Impressão");
    EXPECT_EQ(param.value(2).toInt(), 1);
    EXPECT_EQ(param.asString(3), "S");
    EXPECT_EQ(param.asString(4), "S");
    EXPECT_EQ(param.asString(5), "N");
    EXPECT_EQ(param.asString(6), "#,##0.00");
    EXPECT_FALSE(param.asString(7).isEmpty());
    EXPECT_FALSE(param.fetch());

    Statement admin(tr, "select u.NM_ACESSO, u.DS_SENHA, g.NM_GR_USUARIO, u.ST_OPERACIONAL, u.ST_FATURAMENTO "
                        "from SIS_USUARIO u join SIS_GR_USUARIO g on g.ID_GR_USUARIO = u.ID_GR_USUARIO "
                        "where u.ID_USUARIO = 1 and g.ID_GR_USUARIO = 1");
    admin.execute();
    ASSERT_TRUE(admin.fetch());
    EXPECT_EQ(admin.asString(0), "admin");
    // The administrator starts with a null DS_SENHA, so no password hash is stored until one is
    // set.
    EXPECT_TRUE(admin.isNull(1));
    EXPECT_EQ(admin.asString(2), "Administradores");
    EXPECT_EQ(admin.asString(3), "S");
    EXPECT_EQ(admin.asString(4), "S");
    // The update that follows runs after this commit and must succeed, showing NM_EMPRESA takes 51
    // characters.
    tr.commit();

    // The company name is 51 characters wide, not 50.
    EXPECT_EQ(runSql(c, {"update TAB_PARAMETRO set NM_EMPRESA = '" + QString(51, u'x') + "'"}), "");
}

// A reading's requisition is deleted when the reading changes or goes: its service lines go with it
// and the reading simply loses the reference.
TEST(Schema, DeletingARequisitionTakesItsLinesAndFreesItsReading) {
    // Builds everything a requisition needs: person, city, address, sector, service, client
    // service, a machine with per-copy cost 0.0250, the requisition, one service line, and a
    // reading that points at the requisition and copies the machine's cost through insert ...
    // select.
    TestDatabase db;
    Connection& c = db.connection();
    ASSERT_EQ(
        runSql(
            c,
            {kPerson.arg(1), "insert into TAB_CIDADE values (1, 'Campinas', 'SP')",
             "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
             "CD_SEDE) values (1, 1, 1, '13010100', 'Rua XV de Novembro', '01')",
             "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) "
             "values (1, 1, 'ADM', 'Administrativo')",
             "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, '0001', 'Cópias')",
             "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
             "PC_NORMAL) values (1, 1, 1, 'PB01', 'Cópias P&B', 0.08)",
             "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, VL_DENTRO_CM) "
             "values (1, 'EQ000001', 'Ricoh', 'MP 2014', 0.0250)",
             "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_END_PESSOA, ID_SETOR_PESSOA, DT_REQUISICAO, "
             "ID_PESSOA) values (1, 1, 1, '2024-03-05', 1)",
             "insert into MOV_REQUISICAO_SERV values (1, 1, 1, 1500)",
             "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_REQUISICAO, "
             "VL_DENTRO_CM) select 1, 1, '2024-03-05', 1, VL_DENTRO_CM from CAD_EQUIP where ID_EQUIP = 1"}),
        "");

    // The delete must succeed even though a service line and a reading both refer to the
    // requisition.
    EXPECT_EQ(runSql(c, {"delete from MOV_REQUISICAO where ID_REQUISICAO = 1"}), "");
    EXPECT_EQ(scalar(c, "select count(*) from MOV_REQUISICAO_SERV").toInt(), 0);
    // The reading survives with ID_REQUISICAO now null. Its cost is then compared with
    // Decimal(250, 4), matching the 0.0250 stored on the machine.
    EXPECT_TRUE(scalar(c, "select ID_REQUISICAO from MOV_EQUIP_LEITURA").isNull());
    // The reading keeps the machine's per-copy cost as it was, decimals and all.
    EXPECT_EQ(scalar(c, "select VL_DENTRO_CM from MOV_EQUIP_LEITURA").value<Decimal>(), Decimal(250, 4));
}

} // namespace

// Sits outside the anonymous namespace but still uses kPerson from it in the same file. Dropping
// the unique code index is what lets two persons share code C1 below.
TEST(Schema, UpgradeCreatesTheIndexesAnOlderDatabaseLacks) {
    TestDatabase db;
    Connection& c = db.connection();
    ASSERT_EQ(runSql(c, {"drop index CAD_PESSOA_NM_PESQUISA", "drop index CAD_PESSOA_DESC",
                         "drop index CODIGO_DA_PESSOA_UNQ1"}),
              "");
    ASSERT_EQ(
        runSql(c, {kPerson.arg(1),
                   "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
                   "values (2, 'Outro', 'C1', 'Outro Ltda', 10)"}),
        "");
    const auto hasIndex = [&](const char* name) {
        return scalar(c, QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'")
                             .arg(QLatin1String(name)))
                   .toInt() == 1;
    };

    // A unique index over duplicate codes waits for the codes to be mended; the others are made.
    QStringList refused;
    // upgradeSchema returns the names it created, in this order, and puts one message into refused
    // for each index it could not build; the unique index fails on the duplicate C1.
    EXPECT_EQ(upgradeSchema(c, &refused), QStringList({"CAD_PESSOA_DESC", "CAD_PESSOA_NM_PESQUISA"}));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains("CODIGO_DA_PESSOA_UNQ1")) << refused.first().toStdString();
    EXPECT_TRUE(hasIndex("CAD_PESSOA_NM_PESQUISA"));
    EXPECT_TRUE(hasIndex("CAD_PESSOA_DESC"));
    EXPECT_FALSE(hasIndex("CODIGO_DA_PESSOA_UNQ1"));

    // Once person 2 has its own code, the unique index can be built. A third run then creates
    // nothing, so repeated upgrades find nothing left to do.
    ASSERT_EQ(runSql(c, {"update CAD_PESSOA set CD_PESSOA = 'C2' where ID_PESSOA = 2"}), "");
    EXPECT_EQ(upgradeSchema(c), QStringList({"CODIGO_DA_PESSOA_UNQ1"}));
    EXPECT_EQ(upgradeSchema(c), QStringList());
}

TEST(Schema, UpgradeAddsTheTablesAndColumnsAnOlderDatabaseLacks) {
    TestDatabase db;
    Connection& c = db.connection();
    const QString fkOnNature =
        QStringLiteral("select count(*) from rdb$relation_constraints rc join rdb$index_segments s "
                       "on s.rdb$index_name = rc.rdb$index_name where rc.rdb$relation_name = 'CAD_PESSOA' "
                       "and rc.rdb$constraint_type = 'FOREIGN KEY' and s.rdb$field_name = 'ID_NAT_OPERACAO'");
    // The foreign key's name is generated by the engine, so it is read from the catalogue by
    // reusing fkOnNature with count(*) swapped for the constraint name.
    const QString fkName =
        scalar(c, QString(fkOnNature).replace("count(*)", "rc.rdb$constraint_name")).toString().trimmed();
    ASSERT_FALSE(fkName.isEmpty());
    // An older database: a table, a column and the column's foreign key it did not have yet.
    ASSERT_EQ(runSql(c, {"alter table CAD_PESSOA drop constraint " + fkName}), "");
    ASSERT_EQ(runSql(c, {"alter table CAD_PESSOA drop ID_NAT_OPERACAO", "drop table SIS_COMUNICACAO"}), "");
    // A person written before the upgrade checks that adding the column works on a table that
    // already holds rows.
    ASSERT_EQ(runSql(c, {kPerson.arg(1)}), "");

    QStringList refused;
    const QStringList created = upgradeSchema(c, &refused);
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    // The created list names a table by itself, a column as TABLE.COLUMN and an index by its name;
    // all three must appear.
    for (const char* what : {"SIS_COMUNICACAO", "CAD_PESSOA.ID_NAT_OPERACAO", "SIS_COMUNICACAO_DESC"})
        EXPECT_TRUE(created.contains(what)) << what << " in " << created.join(", ").toStdString();
    // The column's foreign key is restored: exactly one must exist.
    EXPECT_EQ(scalar(c, fkOnNature).toInt(), 1);
    // The recreated table must carry both of its foreign keys.
    EXPECT_EQ(scalar(c, "select count(*) from rdb$relation_constraints where rdb$relation_name = "
                        "'SIS_COMUNICACAO' and rdb$constraint_type = 'FOREIGN KEY'")
                  .toInt(),
              2);
    // The row written before keeps its data; the new column is empty and usable.
    EXPECT_EQ(runSql(c, {"update CAD_PESSOA set ID_NAT_OPERACAO = null where ID_PESSOA = 1"}), "");
    // A second run finds nothing left to add.
    EXPECT_EQ(upgradeSchema(c), QStringList());
}
