/*
 * Runs the admin tool's collect-meters subcommand as a child process against a seeded test
 * database, and checks its exit codes and printed summary. The seed holds one machine that has a
 * network address (taken from the environment) and one machine without an address. A settings file
 * with an SNMP profile is written before the runs. Runs that the tool must refuse (a
 * world-readable settings file, tomorrow's date, an unknown machine) all expect exit 2. A first
 * valid run and a repeat run then expect exit 0.
 */
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds the result of one run; codigo stays -1 until a run fills it.
struct Saida {
    int codigo = -1;
    QString out, err;
};

// Prepends "collect-meters" to the arguments and waits up to 60 s; a timeout counts as a non-fatal
// failure, and the result is still returned.
Saida coleta(const QStringList& argumentos) {
    QProcess p;
    p.start(QStringLiteral(VELMORA_ADMIN), QStringList{QStringLiteral("collect-meters")} + argumentos);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CollectMeters, ExitCodesSayWhatBecameOfTheMachines) {
    // Without an agent address in the environment, the test is skipped rather than failed.
    const QString agente = qEnvironmentVariable("VELMORA_TEST_SNMP");
    if (agente.isEmpty())
        GTEST_SKIP() << "no snmpsim agent on loopback (run through ./test)";
    TestDatabase db;
    {
        // All seed rows go in one transaction, and the commit makes them visible to the child
        // runs.
        Transaction t(db.connection());
        // EQ1 gets the agent address, while EQ2 has no DS_ENDERECO_REDE; that is why the first run
        // reports "1 sem endereço".
        for (const QString& sql : QStringList{
                 "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
                 "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values "
                 "(1, "
                 "'Alfa', 'C1', 'Alfa Ltda', 30)",
                 "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
                 "CD_SEDE, "
                 "ST_INSTALA) values (1, 1, 1, '13010000', 'Rua A', '01', 'S')",
                 "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, "
                 "1, '001', "
                 "'Geral')",
                 "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Copia')",
                 "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, "
                 "NM_SERVICO, "
                 "PC_NORMAL) values (10, 1, 1, 'PB01', 'Copias', 0.03)",
                 QStringLiteral(
                     "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
                     "ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, DS_ENDERECO_REDE) "
                     "values (1, 'EQ1', 'Xerox', 'X1', 'SER-NORMAL', 1, 1, 1, 10, 2, '%1')")
                     .arg(agente),
                 "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_SERVICO_CLI, "
                 "ID_MOD_CONTRATO) "
                 "values (2, 'EQ2', 'Xerox', 'X2', 10, 1)"})
            executeImmediate(t, sql);
        t.commit();
    }
    db.connection().close();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("coleta.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The profile sets SNMP version 2c and the community string read by the tool.
    f.write("[perfil padrao]\nversao=2c\ncomunidade=normal\n");
    f.close();

    // Owner read/write plus other-read must be refused with exit 2 and a chmod 600 hint; the
    // permissions are then narrowed to owner-only for every later run.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const Saida exposta = coleta({db.path(), "--settings", ini});
    EXPECT_EQ(exposta.codigo, 2);
    EXPECT_TRUE(exposta.err.contains("chmod 600")) << exposta.err.toStdString();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // A date one day ahead, in dd/MM/yyyy form, is expected to be rejected, and so is the unknown
    // code EQ9.
    const QString amanha = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");
    EXPECT_EQ(coleta({db.path(), "--settings", ini, "--date", amanha}).codigo, 2);
    EXPECT_EQ(coleta({db.path(), "--settings", ini, "--machine", "EQ9"}).codigo, 2);

    // The refused runs must not have stored a reading, since this run still expects an initial
    // reading for EQ1.
    const Saida primeira = coleta({db.path(), "--settings", ini});
    EXPECT_EQ(primeira.codigo, 0) << primeira.err.toStdString();
    EXPECT_EQ(primeira.out, QString::fromUtf8("EQ1: lido 46012 (leitura inicial)\n"
                                              "1 coletadas, 0 com problema, 1 sem endereço\n"));
    // A repeat run for EQ1 still exits 0 but reports an earlier reading instead of reading again.
    const Saida segunda = coleta({db.path(), "--settings", ini, "--machine", "EQ1"});
    EXPECT_EQ(segunda.codigo, 0);
    EXPECT_TRUE(segunda.out.startsWith(QString::fromUtf8("EQ1: já lido em "))) << segunda.out.toStdString();
}

} // namespace
