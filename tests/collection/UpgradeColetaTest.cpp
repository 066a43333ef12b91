/*
 * Upgrades a database cut back to its shape from before collection and checks what the upgrade
 * produces. The test drops the collection tables and the network columns of the machines, and
 * recreates the readings table with plain INTEGER counters and one row at the 32-bit maximum. It
 * then runs upgradeSchema and checks the counter column types, the origin given to the old row,
 * the built-in profiles, and that a value past 32 bits now fits. Finally it checks that a second
 * upgrade does nothing and leaves the origin of a newer row alone.
 */
#include "data/SchemaBuilder.h"
#include "data/SqlHelpers.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A database from before collection: 32-bit counters, no origin, no attempts, no profiles and no
// network columns on the machines.
TEST(UpgradeColeta, AnOlderDatabaseGetsBigCountersTypedOriginsAndTheBuiltInProfiles) {
    TestDatabase db;
    Connection& c = db.connection();
    // runSql returns an empty string when every statement succeeds, so comparing with "" makes any
    // failing statement print its error text.
    ASSERT_EQ(runSql(c, {"drop table MOV_COLETA", "drop table TAB_PERFIL_COLETA",
                         "drop table MOV_EQUIP_LEITURA", "alter table CAD_EQUIP drop DS_ENDERECO_REDE",
                         "alter table CAD_EQUIP drop NM_PERFIL_COLETA"}),
              "");
    ASSERT_EQ(
        runSql(c, {"create table MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA INTEGER NOT NULL PRIMARY KEY, "
                   "ID_EQUIP INTEGER, DT_LEITURA DATE NOT NULL, ID_CLIENTE INTEGER, ID_END_PESSOA INTEGER, "
                   "ID_SETOR_PESSOA INTEGER, NO_ANTER_DIGITAL INTEGER, NO_CONTA_DIGITAL INTEGER, QT_DIGITAL "
                   "INTEGER, NO_ANTER_ANALOGICO INTEGER, NO_CONTA_ANALOGICO INTEGER, QT_ANALOGICO INTEGER, "
                   "DT_LEITURA_ANTERIOR DATE, QT_CONSIDERADA INTEGER, ID_REQUISICAO INTEGER, ID_SERVICO_CLI "
                   "INTEGER, NO_MES_FEC INTEGER, NO_ANO_FEC INTEGER, VL_DENTRO_CM NUMERIC(18,8), VL_ACIMA_CM "
                   "NUMERIC(18,8), PC_DENTRO_CM NUMERIC(18,2), PC_ACIMA_CM NUMERIC(18,2), VL_FIXO_MES "
                   "NUMERIC(18,2))"}),
        "");
    // The stored counter is 2147483647, the largest signed 32-bit value, so the converted column
    // must keep it intact.
    ASSERT_EQ(
        runSql(c, {"insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, DT_LEITURA, NO_CONTA_DIGITAL) values "
                   "(1, '2026-01-10', 2147483647)"}),
        "");

    QStringList recusas;
    // Refused steps are gathered in recusas instead of stopping the upgrade, and none are expected
    // here.
    upgradeSchema(c, &recusas);
    EXPECT_TRUE(recusas.isEmpty()) << recusas.join('\n').toStdString();
    // Each counter and quantity column is looked up in the Firebird system tables, and every one
    // must report the same type code after the upgrade.
    for (const char* coluna : {"NO_ANTER_DIGITAL", "NO_CONTA_DIGITAL", "QT_DIGITAL", "NO_ANTER_ANALOGICO",
                               "NO_CONTA_ANALOGICO", "QT_ANALOGICO", "QT_CONSIDERADA"})
        EXPECT_EQ(
            scalar(c, QStringLiteral("select f.rdb$field_type from rdb$relation_fields rf join rdb$fields f "
                                     "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name "
                                     "= 'MOV_EQUIP_LEITURA' and rf.rdb$field_name = '%1'")
                          .arg(QLatin1String(coluna)))
                .toInt(),
            16)
            << coluna;
    // The row that existed before the upgrade is given origin 'D'.
    EXPECT_EQ(scalar(c, "select tp_origem from mov_equip_leitura where id_equip_leitura = 1").toString(),
              "D");
    // Built-in profiles are the rows with negative keys, and seven of them are expected.
    EXPECT_EQ(scalar(c, "select count(*) from tab_perfil_coleta where id_perfil_coleta < 0").toInt(), 7);
    // A counter past 32 bits is stored whole; the machine takes its address.
    EXPECT_EQ(
        runSql(c, {"update MOV_EQUIP_LEITURA set NO_CONTA_DIGITAL = 5000000123 where ID_EQUIP_LEITURA = 1",
                   "update CAD_EQUIP set DS_ENDERECO_REDE = '10.0.0.1'"}),
        "");
    // 5000000123 is past the 32-bit range, so reading it back whole shows the column was widened;
    // the CAD_EQUIP update succeeding shows that DS_ENDERECO_REDE exists again.
    EXPECT_EQ(scalar(c, "select no_conta_digital from mov_equip_leitura").toLongLong(), 5000000123LL);
    // Nothing left to do the next time; a reading stored since keeps its own origin.
    ASSERT_EQ(runSql(c, {"insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, DT_LEITURA, TP_ORIGEM) values (2, "
                         "'2026-02-10', 'C')"}),
              "");
    recusas.clear();
    // An empty result and no refusals on the second run show that each step sees it has already
    // been applied.
    EXPECT_EQ(upgradeSchema(c, &recusas), QStringList());
    EXPECT_TRUE(recusas.isEmpty());
    // Row 2 was inserted with origin 'C' after the first upgrade, and the rerun must not overwrite
    // it with the origin given to old rows.
    EXPECT_EQ(scalar(c, "select tp_origem from mov_equip_leitura where id_equip_leitura = 2").toString(),
              "C");
}

} // namespace
