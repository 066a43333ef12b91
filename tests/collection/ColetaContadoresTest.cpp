/*
 * Tests counter collection against an SNMP agent on loopback, together with the collection
 * configuration file. The seed gives customer 1 twelve machines. Each points at the agent with a
 * profile named after the community that plays one situation, or at a silent local UDP port, or at
 * no address. The fixture writes a matching owner-only coleta.ini and loads it. Each pass runs
 * ColetaContadores::coleta for today with a one-second timeout and no retries, keeping the printed
 * output and the Totais. Results are read from MOV_COLETA, which records the outcome of each
 * machine's attempt, and from MOV_EQUIP_LEITURA, which gets an origin 'C' reading only for an
 * accepted counter.
 */
#include "collection/ColetaContadores.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "collection/ConfiguracaoColeta.h"
#include "data/SqlHelpers.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/ClientesTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUdpSocket>

namespace {

// The agent ./test starts (snmpsim), answering the communities of tests/collection/snmprec.
QString agente() {
    // Empty when no agent was started; SetUp then skips the test.
    return qEnvironmentVariable("VELMORA_TEST_SNMP");
}

// The real date is used because readings are stored under it, and the second pass on the same day
// must find them.
const QDate kHoje = QDate::currentDate();

// One priced service of customer 1; machines of customer 1 at site 1, sector 1, digital counter,
// each asked with the profile named like the snmpsim community that plays it.
QStringList semente(const QString& agente, const QString& mudo) {
    // agente addresses most machines; mudo, the silent port, is used only for EQ10.
    QStringList sql = clientesTeste();
    sql << "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Cópia')"
        << "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
           "PC_NORMAL) values (10, 1, 1, 'PB01', 'Cópias', 0.03)";
    // EQ11 has no address and EQ12 no serial. An empty profile means the default one, which
    // answers with community normal.
    const struct {
        int id;
        const char* codigo;
        QString endereco;
        const char* perfil;
        const char* serie;
    } maquinas[] = {
        {1, "EQ01", agente, "", "ser-normal "}, // padrao; the serial compared trimmed, in any case
        {2, "EQ02", agente, "serie", "SER-X"},
        {3, "EQ03", agente, "menor", "SER-MENOR"},
        {4, "EQ04", agente, "unidade", "SER-UNIDADE"},
        {5, "EQ05", agente, "semoid", "SER-SEMOID"},
        {6, "EQ06", agente, "grande", "SER-GRANDE"},
        {7, "EQ07", agente, "errada", "SER-NORMAL"},
        {8, "EQ08", agente, "v3", "SER-V3"},
        {9, "EQ09", agente, "v3errada", "SER-V3"},
        {10, "EQ10", mudo, "", "SER-NORMAL"},
        {11, "EQ11", "", "", "SER-NORMAL"},
        {12, "EQ12", agente, "", nullptr},
    };
    // A null serial is written as SQL null; any other serial is quoted.
    for (const auto& m : maquinas)
        sql << QStringLiteral(
                   "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
                   "ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, "
                   "VL_DENTRO_CM, VL_ACIMA_CM, DS_ENDERECO_REDE, NM_PERFIL_COLETA) values (%1, '%2', "
                   "'Marca', 'M', %3, 1, 1, 1, 10, 2, 1000, 0.05, 0.08, '%4', '%5')")
                   .arg(m.id)
                   .arg(QLatin1String(m.codigo))
                   .arg(m.serie ? QStringLiteral("'%1'").arg(QLatin1String(m.serie)) : QStringLiteral("null"))
                   .arg(m.endereco, QLatin1String(m.perfil));
    // Earlier typed readings: EQ01 at 45678, EQ03 at 600 (the agent says 500).
    const QString anterior = kHoje.addDays(-10).toString(Qt::ISODate);
    // These typed readings have origin 'D' and QT_CONSIDERADA 0; collected readings are told apart
    // by origin 'C'.
    sql << QStringLiteral(
               "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
               "ID_END_PESSOA, ID_SETOR_PESSOA, NO_CONTA_DIGITAL, QT_CONSIDERADA, TP_ORIGEM) values "
               "(1, 1, '%1', 1, 1, 1, 45678, 0, 'D')")
               .arg(anterior)
        << QStringLiteral(
               "insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
               "ID_END_PESSOA, ID_SETOR_PESSOA, NO_CONTA_DIGITAL, QT_CONSIDERADA, TP_ORIGEM) values "
               "(2, 3, '%1', 1, 1, 1, 600, 0, 'D')")
               .arg(anterior);
    return sql;
}

// Truncates any earlier file, writes the text, then sets the permissions. It returns false if the
// file cannot be opened, otherwise the result of setting the permissions.
bool escreve(const QString& arquivo, const QString& texto, QFileDevice::Permissions permissoes) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(texto.toUtf8());
    f.close();
    return f.setPermissions(permissoes);
}

// Owner read and write only, the mode the configuration accepts for files that hold secrets.
const QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

class Coleta : public ::testing::Test {
protected:
    void SetUp() override {
        if (agente().isEmpty())
            GTEST_SKIP() << "no snmpsim agent on loopback (run through ./test)";
        // A port that takes requests and never answers: a printer switched off.
        ASSERT_TRUE(mudo.bind(QHostAddress::LocalHost, 0));
        ASSERT_EQ(
            runSql(db.connection(), semente(agente(), QStringLiteral("127.0.0.1:%1").arg(mudo.localPort()))),
            "");
        // SNMPv3 settings shared by the v3 and v3errada profiles. The user and the privacy key
        // come from the environment, and only the authentication key differs, wrong in v3errada.
        const QString v3 = QStringLiteral("versao=3\nusuario=%1\nautenticacao=SHA\nprivacidade=AES\n"
                                          "senha_privacidade=%2\ncontexto=v3\n")
                               .arg(qEnvironmentVariable("VELMORA_TEST_SNMP_V3_USER"),
                                    qEnvironmentVariable("VELMORA_TEST_SNMP_V3_PRIV"));
        // padrao uses community normal, and each listed profile uses its own name as community.
        // errada asks for a community the agent does not serve.
        QString texto = QStringLiteral("[perfil padrao]\nversao=2c\ncomunidade=normal\n");
        for (const char* c : {"serie", "menor", "unidade", "semoid", "grande"})
            texto += QStringLiteral("[perfil %1]\ncomunidade=%1\n").arg(QLatin1String(c));
        texto += QStringLiteral("[perfil errada]\ncomunidade=outra-comunidade\n");
        texto +=
            QStringLiteral("[perfil v3]\n") + v3 +
            QStringLiteral("senha_autenticacao=%1\n").arg(qEnvironmentVariable("VELMORA_TEST_SNMP_V3_AUTH"));
        texto += QStringLiteral("[perfil v3errada]\n") + v3 +
                 QStringLiteral("senha_autenticacao=chave-errada-1\n");
        arquivo = dir.filePath(QStringLiteral("coleta.ini"));
        ASSERT_TRUE(escreve(arquivo, texto, kSoDono));
        QString erro;
        // The configuration must be loaded before any pass; on failure the loader's message is
        // printed.
        ASSERT_TRUE(configuracao.carrega(arquivo, &erro)) << erro.toStdString();
    }

    // Runs a pass; returns what it printed.
    QString coleta(bool simulacao = false, QStringList maquinas = {}) {
        ColetaContadores::Opcoes o;
        o.data = kHoje;
        o.simulacao = simulacao;
        // One second and no retries keep EQ10's silent port from stretching the pass.
        o.timeoutSegundos = 1;
        o.tentativas = 0;
        o.maquinas = maquinas;
        QString texto;
        QTextStream out(&texto);
        // totais keeps the last pass's counts for the tests to inspect.
        totais = ColetaContadores::coleta(db.connection(), configuracao, o, out);
        return texto;
    }

    QVariant valor(const QString& sql) { return scalar(db.connection(), sql); }

    TestDatabase db;
    QTemporaryDir dir;
    QString arquivo;
    QUdpSocket mudo;
    ConfiguracaoColeta configuracao;
    ColetaContadores::Totais totais;
};

TEST_F(Coleta, EachMachineIsStoredOrRecordedWithItsReason) {
    const QString saida = coleta();
    // Each machine's outcome letter in MOV_COLETA and the text of its output line. EQ11, which has
    // no address, has no entry here and is counted apart.
    const struct {
        int id;
        const char* resultado;
        const char* linha; // what the machine's line says
    } casos[] = {
        {1, "L", "EQ01: lido 46012 (anterior 45678, +334)"},
        {2, "N",
         "EQ02: Número de série difere: a impressora respondeu \"OUTRA-SERIE\", o cadastro tem \"SER-X\""},
        {3, "M", "EQ03: contador 500 menor que o da última leitura (600 em"},
        {4, "U", "EQ04: Unidade do contador recusada (3)"},
        {5, "O", "EQ05: A impressora não tem o contador (OID 1.3.6.1.2.1.43.10.2.1.4.1.1)"},
        {6, "L", "EQ06: lido 5000000123 (leitura inicial)"},
        {7, "S", "EQ07: Sem resposta da impressora (endereço ou comunidade SNMP)"},
        {8, "L", "EQ08: lido 2500 (leitura inicial)"},
        {9, "S", "EQ09: Sem resposta válida da impressora (endereço, usuário ou senhas SNMPv3)"},
        {10, "S", "EQ10: Sem resposta da impressora"},
        {12, "N", "EQ12: Equipamento sem número de série cadastrado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_TRUE(saida.contains(QString::fromUtf8(c.linha))) << saida.toStdString();
        // list() joins the letters of every attempt of the machine, so a single letter also means
        // a single attempt.
        EXPECT_EQ(
            valor(QStringLiteral("select list(tp_resultado) from mov_coleta where id_equip = %1").arg(c.id))
                .toString(),
            QLatin1String(c.resultado));
        const qint64 leituras =
            valor(QStringLiteral(
                      "select count(*) from mov_equip_leitura where id_equip = %1 and tp_origem = 'C'")
                      .arg(c.id))
                .toLongLong();
        // A collected reading exists only when the result is L.
        EXPECT_EQ(leituras, QLatin1String(c.resultado) == QLatin1String("L") ? 1 : 0);
    }
    // Three read (EQ01, EQ06, EQ08), eight with problems (EQ02, 03, 04, 05, 07, 09, 10, 12), and
    // EQ11 without an address.
    EXPECT_TRUE(saida.contains(QString::fromUtf8("3 coletadas, 8 com problema, 1 sem endereço")))
        << saida.toStdString();

    // The normal read bills what was printed since the last reading, through its requisition.
    EXPECT_EQ(valor("select qt_considerada from mov_equip_leitura where id_equip = 1 and tp_origem = 'C'")
                  .toLongLong(),
              334);
    // 46012 read minus the 45678 typed earlier gives 334, stored above as the reading's
    // QT_CONSIDERADA and here as its requisition line.
    EXPECT_EQ(valor("select cast(s.qt_servico as varchar(20)) from mov_equip_leitura l join "
                    "mov_requisicao_serv s on s.id_requisicao = "
                    "l.id_requisicao where l.id_equip = 1 and l.tp_origem = 'C'")
                  .toString(),
              "334.00");
    // A first reading is a baseline: a counter above 2^32 kept whole, nothing billed.
    EXPECT_EQ(valor("select no_conta_digital from mov_equip_leitura where id_equip = 6").toLongLong(),
              5000000123LL);
    EXPECT_EQ(valor("select qt_considerada from mov_equip_leitura where id_equip = 6").toLongLong(), 0);
    // The lower counter is held for review: the attempt keeps what was read.
    EXPECT_EQ(valor("select no_contador from mov_coleta where id_equip = 3").toLongLong(), 500);
    // The attempt points to the reading it produced.
    EXPECT_EQ(valor("select id_equip_leitura from mov_coleta where id_equip = 1"),
              valor("select id_equip_leitura from mov_equip_leitura where id_equip = 1 and tp_origem = 'C'"));

    // The same day again: nothing new is stored, the machines read say so and are not asked.
    const QString segunda = coleta();
    EXPECT_TRUE(segunda.contains(
        QString::fromUtf8("EQ01: já lido em %1: nada gravado").arg(kHoje.toString("dd/MM/yyyy"))))
        << segunda.toStdString();
    // No machine is collected again. The three L machines are reported as already read, and both
    // the reading count and the L attempt count stay at 3.
    EXPECT_EQ(totais.coletadas, 0);
    EXPECT_EQ(totais.jaLidas, 3);
    EXPECT_EQ(valor("select count(*) from mov_equip_leitura where tp_origem = 'C'").toLongLong(), 3);
    EXPECT_EQ(valor("select count(*) from mov_coleta where tp_resultado = 'L'").toLongLong(), 3);
}

TEST_F(Coleta, CollectedReadingsAreClosedAndBilledLikeTypedOnes) {
    // Only EQ01 and EQ06 are collected, so only their two readings reach closing and billing.
    coleta(false, {QStringLiteral("EQ01"), QStringLiteral("EQ06")});
    ASSERT_EQ(totais.coletadas, 2);
    ScriptedDialogs dialogos;
    const Dialogs::Scope escopo(dialogos);
    const ResultadoProcesso fechamento =
        FechamentoRequisicoes(db.connection(), {kHoje, 0}, SaidaProcesso{dialogos});
    // Closing must conclude before billing; detalhe explains a failure.
    ASSERT_EQ(fechamento.situacao, ResultadoProcesso::Concluido) << fechamento.detalhe.toStdString();
    const ResultadoProcesso faturamento =
        // Billed the next month, as the office bills a month's competence.
        FaturamentoServicos(db.connection(), {kHoje.addMonths(1), 1}, SaidaProcesso{dialogos});
    ASSERT_EQ(faturamento.situacao, ResultadoProcesso::Concluido) << faturamento.detalhe.toStdString();
    // What was printed since the last reading is billed; the baseline bills nothing.
    EXPECT_EQ(valor("select cast(sum(qt_servico) as varchar(20)) from mov_resumo_fat where id_pessoa = 1")
                  .toString(),
              "334.00");
}

TEST_F(Coleta, DryRunReadsAndStoresNothing) {
    // The lowercase eq03 still selects EQ03, so codes are matched without regard to case.
    const QString saida = coleta(true, {QStringLiteral("EQ01"), QStringLiteral("eq03")});
    EXPECT_TRUE(saida.contains(QStringLiteral("EQ01: lido 46012 (anterior 45678, +334)")))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("EQ03: contador 500"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8("Nada foi gravado (--dry-run).")));
    // No attempts, only the two seeded readings, and no requisition.
    EXPECT_EQ(valor("select count(*) from mov_coleta").toLongLong(), 0);
    EXPECT_EQ(valor("select count(*) from mov_equip_leitura").toLongLong(), 2);
    EXPECT_EQ(valor("select count(*) from mov_requisicao").toLongLong(), 0);

    // An unknown code is reported in desconhecidas rather than failing the pass.
    coleta(true, {QStringLiteral("EQ99")});
    EXPECT_EQ(totais.desconhecidas, QStringList{"EQ99"});
}

TEST_F(Coleta, TestingAMachineShowsItsCounterAndStoresNothing) {
    // testa runs inside this transaction, and the count taken after the rollback checks that no
    // attempt remains.
    Transaction t(db.connection());
    // With the default profile, the agent answers counter 46012 with a matching serial.
    const ColetaContadores::Teste ok =
        ColetaContadores::testa(t, configuracao, agente(), QString(), QStringLiteral("SER-NORMAL"), 1);
    EXPECT_TRUE(ok.respondeu);
    EXPECT_EQ(ok.avaliacao.resultado, ColetaContadores::Resultado::Lida);
    EXPECT_EQ(ok.avaliacao.contador.toLongLong(), 46012);
    EXPECT_EQ(ok.avaliacao.serie, "SER-NORMAL");
    // The serie profile answers a different serial. The result is SerieDifere, but its counter,
    // 1000, is still reported.
    const ColetaContadores::Teste outra = ColetaContadores::testa(
        t, configuracao, agente(), QStringLiteral("serie"), QStringLiteral("SER-X"), 1);
    EXPECT_EQ(outra.avaliacao.resultado, ColetaContadores::Resultado::SerieDifere);
    EXPECT_EQ(outra.avaliacao.contador.toLongLong(), 1000);
    // An unknown profile name gets no answer, and the message says the profile is unknown.
    const ColetaContadores::Teste semPerfil =
        ColetaContadores::testa(t, configuracao, agente(), QStringLiteral("nenhum"), QStringLiteral("X"), 1);
    EXPECT_FALSE(semPerfil.respondeu);
    EXPECT_TRUE(semPerfil.avaliacao.mensagem.contains(QStringLiteral("desconhecido")));
    t.rollback();
    EXPECT_EQ(valor("select count(*) from mov_coleta").toLongLong(), 0);
}

TEST(ConfiguracaoColeta, AFileWithSecretsReadableByOthersIsRefused) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("coleta.ini"));
    // A community or password readable by group or others is refused with a hint to chmod 600.
    // Owner-only is accepted, and a file holding only an OID may be readable by others.
    const struct {
        const char* texto;
        QFileDevice::Permissions permissoes;
        bool aceito;
    } casos[] = {
        {"[perfil padrao]\ncomunidade=segredo\n", kSoDono | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         false},
        {"[perfil padrao]\nversao=3\nsenha_autenticacao=segredo123\n", kSoDono | QFileDevice::ReadOther,
         false},
        {"[perfil padrao]\ncomunidade=segredo\n", kSoDono, true},
        {"[perfil ricoh]\ncontador=1.3.6.1.4.1.367.3.2.1.2.19.5.1.9.1\n", kSoDono | QFileDevice::ReadOther,
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(escreve(arquivo, QString::fromUtf8(c.texto), c.permissoes));
        ConfiguracaoColeta cfg;
        QString erro;
        EXPECT_EQ(cfg.carrega(arquivo, &erro), c.aceito) << erro.toStdString();
        if (!c.aceito) {
            EXPECT_TRUE(erro.contains(QStringLiteral("chmod 600"))) << erro.toStdString();
        }
    }
    ConfiguracaoColeta cfg;
    QString erro;
    // A missing file fails with a message saying it does not exist.
    EXPECT_FALSE(cfg.carrega(dir.filePath(QStringLiteral("falta.ini")), &erro));
    EXPECT_TRUE(erro.contains(QString::fromUtf8("não existe")));
}

TEST(ConfiguracaoColeta, ProfilesComeFromTheTableWithTheFilesOverrides) {
    TestDatabase db;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("coleta.ini"));
    ASSERT_TRUE(
        escreve(arquivo,
                QStringLiteral("[perfil padrao]\ncomunidade=publica\n[perfil ricoh]\nserie=1.3.6.1.9.9\n"
                               "comunidade=r\n[perfil proprio]\ncomunidade=p\ncontador=1.3.6.1.9.1\n"),
                kSoDono));
    ConfiguracaoColeta cfg;
    ASSERT_TRUE(cfg.carrega(arquivo, nullptr));
    Transaction t(db.connection());
    // The default profile's OIDs come built in; its community comes from the file.
    const PerfilColeta padrao = cfg.perfil(t, QString());
    EXPECT_EQ(padrao.oidContador, "1.3.6.1.2.1.43.10.2.1.4.1.1");
    EXPECT_EQ(padrao.oidUnidade, "1.3.6.1.2.1.43.10.2.1.3.1.1");
    EXPECT_EQ(padrao.acesso.comunidade, "publica");
    // The name matches without regard to case. The counter OID is kept, the file replaces the
    // serial OID and the community, and the unit OID stays empty.
    const PerfilColeta ricoh = cfg.perfil(t, QStringLiteral("Ricoh"));
    EXPECT_EQ(ricoh.oidContador, "1.3.6.1.4.1.367.3.2.1.2.19.5.1.9.1");
    EXPECT_EQ(ricoh.oidSerie, "1.3.6.1.9.9");
    EXPECT_TRUE(ricoh.oidUnidade.isEmpty());
    EXPECT_EQ(ricoh.acesso.comunidade, "r");
    // Only in the file: padrao's OIDs under its own.
    const PerfilColeta proprio = cfg.perfil(t, QStringLiteral("proprio"));
    EXPECT_EQ(proprio.oidContador, "1.3.6.1.9.1");
    EXPECT_EQ(proprio.oidSerie, "1.3.6.1.2.1.43.5.1.1.17.1");
    // Built in without a section of its own: asked with padrao's access.
    EXPECT_EQ(cfg.perfil(t, QStringLiteral("kyocera")).acesso.comunidade, "publica");
    // A name found neither in the table nor in the file yields a profile with an empty nome.
    EXPECT_TRUE(cfg.perfil(t, QStringLiteral("nenhum")).nome.isEmpty());
}

} // namespace
