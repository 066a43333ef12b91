/*
 * Tests database creation through createDatabase. A demo database is built once for the
 * DemoDatabase suite in a temporary directory, then reached through the same settings chain the
 * program uses to find it. Those tests check its registers, tax numbers, contacts, machine and
 * price ownership, annual allowances, logins and that the seeded generator repeats itself. A
 * separate test builds a smaller demo history and runs the closing and billing processes over its
 * open month, with dialog answers scripted in advance. The last tests cover refusals before
 * anything is written, cleanup after a late failure, the administrator password and the form
 * catalogue.
 */
#include "data/DatabaseSetup.h"
#include "SqlHelpers.h"
#include "app/Startup.h"
#include "billing/Competencia.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/FormCatalogue.h"
#include "data/IniFile.h"
#include "data/PasswordHash.h"
#include "data/SettingsChain.h"
#include "dialogs/ScriptedDialogs.h"
#include "equipment/LeituraRules.h"
#include "framework/UnFuncoes.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

// Roots every path in the given temporary directory and creates the data and program folders
// there, so createDatabase's path checks find existing directories. Forced writes are off to keep
// creation quick. The demo's reference day is fixed so the generated data does not depend on the
// clock. The directory must outlive the returned options.
DatabaseSetupOptions quickOptions(const QTemporaryDir& dir) {
    DatabaseSetupOptions o;
    o.databasePath = dir.filePath("dados/DEMO.fdb");
    o.programDir = dir.filePath("programa");
    o.forcedWrites = false;
    o.demoOptions.today = QDate(2024, 5, 17);
    QDir(dir.path()).mkpath("dados");
    QDir(dir.path()).mkpath("programa");
    return o;
}

// Runs a query that yields one value and returns it as a 64-bit number; every use here is a
// count(*) with a single result row.
qint64 count(Connection& c, const QString& sql) {
    return scalar(c, sql).toLongLong();
}

// Built once: every test below reads the same demo database.
class DemoDatabase : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The directory and result are heap objects held
    // in statics so they outlive each per-test fixture. A throw from createDatabase here fails
    // every test of the suite.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        DatabaseSetupOptions o = quickOptions(*s_dir);
        o.demo = true;
        s_result = new DatabaseSetupResult(createDatabase(o));
    }
    // The result goes before the directory; deleting the QTemporaryDir removes the database and
    // settings files with it.
    static void TearDownTestSuite() {
        delete s_result;
        delete s_dir;
    }

    // Opened the way the program opens it: program-named INI -> server settings file -> database.
    Connection& connection() {
        // Opened lazily on first use. gtest builds a fresh fixture for each test, so each test
        // gets its own connection to the one shared database file.
        if (!m_connection) {
            // The program-named INI only says where the server settings file is; the connection
            // parameters are read from that second file.
            const QString serverIni = SettingsChain::readServerSettingsPath(s_result->programIniPath);
            m_connection =
                std::make_unique<Connection>(SettingsChain::readServerSettings(serverIni).connectionParams());
            m_connection->open();
        }
        return *m_connection;
    }

    static QTemporaryDir* s_dir;
    static DatabaseSetupResult* s_result;
    std::unique_ptr<Connection> m_connection;
};

QTemporaryDir* DemoDatabase::s_dir = nullptr;
DatabaseSetupResult* DemoDatabase::s_result = nullptr;

// The server settings file sits beside the database under the database's base name. Its server
// entry is empty, and its path is the data directory in native separators ending with a separator,
// with the file name kept in its own entry. The connection reached through the chain must see
// exactly one parameter row.
TEST_F(DemoDatabase, SettingsChainLeadsToTheNewDatabase) {
    const IniFile server(s_result->serverSettingsPath);
    EXPECT_EQ(s_result->serverSettingsPath, s_dir->filePath("dados/DEMO.ini"));
    EXPECT_EQ(server.readString("Database", "servidor"), "");
    EXPECT_EQ(server.readString("Database", "path"),
              QDir::toNativeSeparators(s_dir->filePath("dados")) + QDir::separator());
    EXPECT_EQ(server.readString("Database", "name"), "DEMO.fdb");
    EXPECT_EQ(server.readString("Database", "usuario"), "SYSDBA");
    EXPECT_EQ(server.readString("Database", "senha"), "quillfern");
    EXPECT_EQ(s_result->programIniPath, s_dir->filePath("programa/velmora.ini"));
    EXPECT_EQ(count(connection(), "select count(*) from TAB_PARAMETRO"), 1);
}

// The exact figures (60 customers, 2 own firms, 3 representatives, 300 machines) are what
// createDatabase gives with the default demo options. The looser checks only require that each
// kind of row occurs: services with and without a franchise, and activated machines with a fixed
// monthly value.
TEST_F(DemoDatabase, RegistersHoldTheDemoData) {
    Connection& c = connection();
    EXPECT_EQ(count(c, "select count(*) from CAD_PESSOA where CT_CLIENTE = 'S'"), 60);
    EXPECT_EQ(count(c, "select count(*) from CAD_PESSOA where CT_EMPRESA = 'S'"), 2);
    EXPECT_EQ(count(c, "select count(*) from CAD_PESSOA where CT_REPRESENT = 'S'"), 3);
    EXPECT_GE(count(c, "select count(*) from CAD_PESSOA where CT_FORNECEDOR = 'S'"), 2);
    EXPECT_EQ(count(c, "select count(*) from CAD_EQUIP"), 300);
    EXPECT_GE(count(c, "select count(*) from TAB_CIDADE"), 20);
    EXPECT_GE(count(c, "select count(distinct ID_MOD_CONTRATO) from CAD_EQUIP"), 5);
    EXPECT_GT(count(c, "select count(*) from CAD_SERVICO_CLI where QT_FRANQUIA > 0"), 0);
    EXPECT_GT(count(c, "select count(*) from CAD_SERVICO_CLI where coalesce(QT_FRANQUIA, 0) = 0"), 0);
    EXPECT_GT(count(c, "select count(*) from CAD_EQUIP where VL_FIXO_MES > 0 and DT_ATIVACAO is not null"),
              0);
    EXPECT_GT(count(c, "select count(*) from CAD_PESSOA where TP_CONTRATO = 'M'"), 0);
    // Closing days are 1 to 27 or 30; annual contracts have their validity.
    EXPECT_EQ(
        count(c,
              "select count(*) from CAD_PESSOA where CT_CLIENTE = 'S' and NO_DIA_FECHA not between 1 and 27 "
              "and NO_DIA_FECHA <> 30"),
        0);
    EXPECT_GT(count(c, "select count(*) from CAD_PESSOA where TP_CONTRATO = 'A'"), 0);
    EXPECT_EQ(count(c, "select count(*) from CAD_PESSOA where TP_CONTRATO = 'A' and (DT_INI_CONTRATO is null "
                       "or DT_FIM_CONTRATO is null or DT_FIM_CONTRATO <= DT_INI_CONTRATO)"),
              0);
    // Every postal code holds exactly eight characters after trimming, so none is short or padded
    // with spaces.
    EXPECT_EQ(count(c, "select count(*) from CAD_END_PESSOA where char_length(trim(NO_CEP)) <> 8"), 0);
}

// A legal person (type J) must carry a valid 14-digit CNPJ and any other type a valid 11-digit
// CPF; the streamed text names the failing person's code.
TEST_F(DemoDatabase, TaxNumbersAreValidAndMatchThePersonType) {
    Transaction tr(connection());
    Statement st(tr, "select CD_PESSOA, TP_PESSOA, NO_CNPJ_CPF from CAD_PESSOA");
    st.execute();
    while (st.fetch()) {
        const QString number = st.asString(2);
        if (st.asString(1) == "J")
            EXPECT_TRUE(UnFuncoes::ValidaCNPJ(number) && number.size() == 14) << st.asString(0).toStdString();
        else
            EXPECT_TRUE(UnFuncoes::ValidaCPF(number) && number.size() == 11) << st.asString(0).toStdString();
    }
    tr.commit();
    // Grouping by tax number and taking only the largest group (first row in descending order)
    // proves no number repeats: the biggest group holds one row.
    EXPECT_EQ(
        count(connection(), "select count(*) from CAD_PESSOA group by NO_CNPJ_CPF order by 1 desc rows 1"),
        1);
}

TEST_F(DemoDatabase, EveryCustomerHasOneMainPhoneAndOneMainEmail) {
    // %1 is filled with a flag column; the query counts customers whose contacts do not hold
    // exactly one row with that flag set, so zero means each customer has exactly one. Billing
    // contacts are checked apart: none may appear twice for one person, but a person may have
    // none.
    const char* perCustomer = "select count(*) from CAD_PESSOA p where p.CT_CLIENTE = 'S' and "
                              "(select count(*) from CAD_CONTATO_PESSOA k where k.ID_PESSOA = p.ID_PESSOA "
                              "   and k.%1 = 'S') <> 1";
    EXPECT_EQ(count(connection(), QString(perCustomer).arg("ST_FONE_PRINCIPAL")), 0);
    EXPECT_EQ(count(connection(), QString(perCustomer).arg("ST_EMAIL_PRINCIPAL")), 0);
    EXPECT_EQ(count(connection(), "select count(*) from (select ID_PESSOA from CAD_CONTATO_PESSOA "
                                  "where ST_CONTATO_COBRANCA = 'S' group by ID_PESSOA having count(*) > 1)"),
              0);
}

// A machine is billed at a site, in a sector and at a price of its own customer; the franchise
// complement is charged to a site and sector of the same customer.
TEST_F(DemoDatabase, MachinesAndPricesBelongToTheirCustomer) {
    Connection& c = connection();
    // A machine drops out of the count if its site, sector or price belongs to another customer or
    // its own firm is empty; all 300 machines must survive the joins.
    EXPECT_EQ(count(c, "select count(*) from CAD_EQUIP e "
                       "join CAD_END_PESSOA s on s.ID_END_PESSOA = e.ID_END_PESSOA "
                       "join CAD_SETOR_PESSOA t on t.ID_SETOR_PESSOA = e.ID_SETOR_PESSOA "
                       "join CAD_SERVICO_CLI p on p.ID_SERVICO_CLI = e.ID_SERVICO_CLI "
                       "where s.ID_PESSOA = e.ID_CLIENTE and t.ID_PESSOA = e.ID_CLIENTE "
                       "  and p.ID_CLIENTE = e.ID_CLIENTE and e.ID_NOSSA_EMPRESA is not null"),
              300);
    // Any price with a franchise must name a site and a sector that both belong to its customer;
    // the not exists picks out those that do not.
    EXPECT_EQ(count(c, "select count(*) from CAD_SERVICO_CLI p where p.QT_FRANQUIA > 0 and not exists ("
                       " select 1 from CAD_END_PESSOA s join CAD_SETOR_PESSOA t on t.ID_PESSOA = s.ID_PESSOA "
                       " where s.ID_END_PESSOA = p.ID_END_PESSOA and t.ID_SETOR_PESSOA = p.ID_SETOR_PESSOA "
                       "   and s.ID_PESSOA = p.ID_CLIENTE)"),
              0);
    // Site codes count up per customer: 01, 02, ...
    EXPECT_EQ(
        count(c,
              "select count(*) from CAD_END_PESSOA a where CD_SEDE <> lpad((select count(*) from "
              "CAD_END_PESSOA b where b.ID_PESSOA = a.ID_PESSOA and b.ID_END_PESSOA <= a.ID_END_PESSOA), 2, "
              "'0')"),
        0);
}

// An annual contract buys its period's copies: sized to its machines' planned production, some
// customers short of it, some beyond, not a monthly franchise read as a year's.
TEST_F(DemoDatabase, AnnualAllowancesFollowTheMachinesUse) {
    Connection& c = connection();
    Transaction tr(c);
    // For each annual-contract service on machine types 2 to 5, the ratio scales its contracted
    // copies to 30 days of the contract period and divides by its machines' summed planned monthly
    // production, each machine counted at no less than 1000. Example: 36,500 copies over a 365-day
    // contract give 3,000 per 30 days; machines planned at 2,000 and 500 (counted as 1,000) sum to
    // 3,000, a ratio of 1.0.
    Statement st(
        tr,
        "select cast(s.qt_franquia as double precision) * 30 / "
        "(p.dt_fim_contrato - p.dt_ini_contrato + 1) / sum(maxvalue(coalesce(e.qt_producao_mes, 0), 1000)) "
        "from cad_servico_cli s join cad_pessoa p on p.id_pessoa = s.id_cliente "
        "join cad_equip e on e.id_servico_cli = s.id_servico_cli "
        "where p.tp_contrato = 'A' and e.id_mod_contrato in (2, 3, 4, 5) "
        "group by s.id_servico_cli, s.qt_franquia, p.dt_ini_contrato, p.dt_fim_contrato");
    st.execute();
    int servicos = 0, curtos = 0, longos = 0;
    while (st.fetch()) {
        ++servicos;
        const double razao = st.value(0).toDouble();
        // The 0.3 floor rules out a monthly franchise stored for a whole year, which would give a
        // ratio near 1/12. Below 0.65 counts as short of the machines' use, above 0.85 as beyond
        // it, and at least one of each is required.
        EXPECT_GT(razao, 0.3);
        EXPECT_LT(razao, 1.4);
        curtos += razao < 0.65;
        longos += razao > 0.85;
    }
    st.close();
    tr.commit();
    EXPECT_GE(servicos, 5);
    EXPECT_GT(curtos, 0) << "customers ahead of their forecast";
    EXPECT_GT(longos, 0) << "customers behind it";
}

TEST_F(DemoDatabase, LoginsHaveHashedPasswords) {
    Transaction tr(connection());
    // Users are read in id order. Each stored hash must verify against the login name, the
    // administrator belongs to group 1 and every other user to group 2. The result's demo login
    // list holds only the non-administrator logins, with the first one's password equal to its
    // login.
    Statement st(tr, "select NM_ACESSO, DS_SENHA, ID_GR_USUARIO from SIS_USUARIO order by ID_USUARIO");
    st.execute();
    QStringList logins;
    while (st.fetch()) {
        logins << st.asString(0);
        const QString expected = st.asString(0) == "admin" ? QString("admin") : st.asString(0);
        EXPECT_TRUE(verifyPassword(st.asString(1), expected)) << st.asString(0).toStdString();
        EXPECT_EQ(st.value(2).toInt(), st.asString(0) == "admin" ? 1 : 2);
    }
    tr.commit();
    EXPECT_EQ(logins, (QStringList{"admin", "maria", "joao"}));
    ASSERT_EQ(s_result->demoLogins.size(), 2);
    EXPECT_EQ(s_result->demoLogins[0].login, "maria");
    EXPECT_EQ(s_result->demoLogins[0].password, "maria");
}

TEST(DemoData, SameSeedSameRegisters) {
    // Each call fills a fresh test database inside one transaction and rolls it back. list() joins
    // the per-person strings with ';' into one value, so two runs compare as two strings.
    const auto customers = [](const DemoOptions& o) {
        TestDatabase db;
        Transaction tr(db.connection());
        fillDemoData(tr, o);
        Statement st(tr, "select list(CD_PESSOA || NM_PESQUISA || NO_CNPJ_CPF || NO_DIA_FECHA, ';') "
                         "from (select * from CAD_PESSOA order by ID_PESSOA)");
        st.execute();
        st.fetch();
        const QString text = st.asString(0);
        st.close();
        tr.rollback();
        return text;
    };
    DemoOptions o;
    o.today = QDate(2024, 5, 17);
    // Ten machines keep each of the three fills short.
    o.machines = 10;
    const QString first = customers(o);
    EXPECT_EQ(customers(o), first);
    // Moving the seed by one must change the generated customers.
    o.seed += 1;
    EXPECT_NE(customers(o), first);
}

// The demo's months were made by the program's own rules: every counter reading follows from the one
// before it (a counter turned over among them) and carries its requisition; each month up to the last
// cut is closed and billed once per customer, with franchises both exceeded and not reached; what
// was read since stays open, and the processes close and bill it as the menus would.
TEST(DemoHistory, ReadingsClosingsAndBillingsTellOneStory) {
    QTemporaryDir dir;
    DatabaseSetupOptions o = quickOptions(dir);
    o.demo = true;
    // 12 customers, 50 machines and six months of history; the cut falls one month before the
    // demo's day.
    o.demoOptions.customers = 12;
    o.demoOptions.machines = 50;
    o.demoOptions.months = 6;
    const QDate hoje = o.demoOptions.today;
    const QDate corte = hoje.addMonths(-1); // the last month's closing and billing day
    createDatabase(o);
    Connection c(localDatabaseParams(o.databasePath));
    c.open();

    // Each reading of a counter machine: its counters chain on from the previous one, its produced
    // quantity allows for a turn-over, and its requisition holds the considered quantity.
    struct Anterior {
        qint64 digital = 0, analogico = 0;
    };
    // Holds each machine's last seen digital and analog counters. Readings are ordered by machine
    // and date, so the entry always holds the reading just before the current one.
    std::map<qint64, Anterior> anteriores;
    int leituras = 0, voltas = 0, semRequisicao = 0, cadeiaQuebrada = 0, trocas = 0;
    {
        Transaction tr(c);
        Statement st(tr,
                     "select l.id_equip, coalesce(l.no_conta_digital, 0), coalesce(l.no_conta_analogico, 0), "
                     "l.no_anter_digital, l.no_anter_analogico, l.qt_digital, l.qt_analogico, "
                     "e.id_mod_contrato, l.qt_considerada, "
                     "(select count(*) from mov_requisicao_serv s join mov_requisicao r "
                     "   on r.id_requisicao = s.id_requisicao where s.id_requisicao = l.id_requisicao "
                     "   and s.id_servico_cli = l.id_servico_cli and s.qt_servico = l.qt_considerada "
                     "   and r.dt_requisicao = l.dt_leitura and r.id_pessoa = l.id_cliente), "
                     "l.no_conta_final_anterior, l.no_conta_inicial_novo "
                     "from mov_equip_leitura l join cad_equip e on e.id_equip = l.id_equip "
                     "order by l.id_equip, l.dt_leitura");
        st.execute();
        while (st.fetch()) {
            ++leituras;
            // operator[] inserts a zeroed entry the first time a machine appears, so its first
            // reading must record previous counters of zero to keep the chain.
            Anterior& a = anteriores[st.asInt64(0)];
            const qint64 digital = st.asInt64(1), analogico = st.asInt64(2);
            // A board swapped: the old board's pages up to its last counter, the new one's since its first.
            const qint64 produzidaDigital = st.isNull(10)
                                                ? LeituraCalculo::QuantidadeProduzida(digital, a.digital)
                                                : st.asInt64(10) - a.digital + digital - st.asInt64(11);
            trocas += st.isNull(10) ? 0 : 1;
            // A reading breaks the chain if its stored previous counters differ from the last
            // reading's, or its stored quantities differ from what the counters give. An analog
            // counter lower than before counts as a turn-over.
            if (st.asInt64(3) != a.digital || st.asInt64(4) != a.analogico ||
                st.asInt64(5) != produzidaDigital ||
                st.asInt64(6) != LeituraCalculo::QuantidadeProduzida(analogico, a.analogico))
                ++cadeiaQuebrada;
            if (analogico < a.analogico)
                ++voltas;
            const int tipo = int(st.asInt64(7));
            // Column 9 counts requisition service rows matching the reading's requisition,
            // service, considered quantity, date and customer; contract types 2 and 3 need exactly
            // one.
            if ((tipo == 2 || tipo == 3) && st.asInt64(9) != 1)
                ++semRequisicao;
            a = {digital, analogico};
        }
        st.close();
        tr.commit();
    }
    // More than 50 machines × 6 months = 300 readings are required.
    EXPECT_GT(leituras, 50 * 6);
    EXPECT_EQ(cadeiaQuebrada, 0);
    EXPECT_EQ(semRequisicao, 0);
    EXPECT_GE(voltas, 1);
    EXPECT_EQ(trocas, 1);
    // The last month's planted oddities wait for review; what came before was reviewed.
    EXPECT_GE(count(c, "select count(*) from mov_equip_leitura where st_revisao = 'P' and tp_alerta = 'A'"),
              2);
    EXPECT_GE(count(c, "select count(*) from mov_equip_leitura where st_revisao = 'P' and tp_alerta = 'B'"),
              1);
    // No reading dated before the cut is still pending review.
    EXPECT_EQ(
        count(c,
              QString("select count(*) from mov_equip_leitura where st_revisao = 'P' and dt_leitura < '%1'")
                  .arg(corte.toString("yyyy-MM-dd"))),
        0);

    // Up to the last cut everything is closed; after it everything is open.
    const QString dia = corte.toString("yyyy-MM-dd");
    // Requisitions before the cut all point to a summary and none from the cut day on does, so the
    // cut day itself belongs to the open side.
    EXPECT_EQ(
        count(c, QString("select count(*) from mov_requisicao where dt_requisicao < '%1' and id_resumo_req "
                         "is null")
                     .arg(dia)),
        0);
    EXPECT_EQ(count(c, QString("select count(*) from mov_requisicao where dt_requisicao >= '%1' and "
                               "id_resumo_req is not null")
                           .arg(dia)),
              0);
    const qint64 abertas = count(c, "select count(*) from mov_requisicao where id_resumo_req is null");
    // More than 25 requisitions, half the machine count, must still be open before the processes
    // run.
    EXPECT_GT(abertas, 50 / 2);
    EXPECT_GT(count(c, "select count(*) from mov_resumo_fat where id_tp_cob = 2"),
              0); // franchise not reached
    EXPECT_GT(count(c, "select count(*) from mov_resumo_fat where id_tp_cob = 3"), 0); // and exceeded

    // Each customer with a counter machine read all along: one invoice per competence, the months
    // one after the other up to the one its closing day gives the billing date.
    const auto competencias = [&c] {
        std::map<qint64, std::pair<int, std::vector<Competencia>>> porCliente;
        Transaction tr(c);
        Statement st(
            tr, "select p.id_pessoa, p.no_dia_fecha, f.no_ano_fec, f.no_mes_fec, count(distinct f.no_fatura) "
                "from cad_pessoa p join mov_resumo_fat f on f.id_pessoa = p.id_pessoa "
                "where exists (select 1 from cad_equip e where e.id_cliente = p.id_pessoa and "
                "e.id_mod_contrato in (2, 3) "
                "and e.dt_ativacao is null and e.dt_desativacao is null) "
                "group by 1, 2, 3, 4 order by 1, 3, 4");
        st.execute();
        while (st.fetch()) {
            auto& [diaFecha, meses] = porCliente[st.asInt64(0)];
            diaFecha = int(st.asInt64(1));
            meses.push_back({int(st.asInt64(3)), int(st.asInt64(2))});
            EXPECT_EQ(st.asInt64(4), 1) << st.asInt64(0);
        }
        st.close();
        tr.commit();
        return porCliente;
    };
    // Expects at least five such customers. Each must have the given number of competences, the
    // last being what competenciaDoFaturamento gives for the billing date and its closing day, and
    // each following the one before by seguinte().
    const auto conferePeriodos = [&](const QDate& faturamento, int quantos) {
        const auto porCliente = competencias();
        EXPECT_GE(porCliente.size(), 5u);
        for (const auto& [cliente, dados] : porCliente) {
            const auto& [diaFecha, meses] = dados;
            ASSERT_EQ(int(meses.size()), quantos) << cliente;
            EXPECT_EQ(meses.back(), competenciaDoFaturamento(faturamento, diaFecha)) << cliente;
            for (size_t n = 1; n < meses.size(); ++n)
                EXPECT_EQ(meses[n], meses[n - 1].seguinte()) << cliente;
        }
    };
    // The generated history alone gives six competences, the last billed at the cut.
    conferePeriodos(corte, 6);

    // The open month goes through the processes as from the menus.
    ScriptedDialogs dialogs;
    // The readings held for review are asked about first; the user goes on.
    dialogs.script(Dialogs::Button::Yes);
    const ResultadoProcesso fechamento =
        FechamentoRequisicoes(c, ParametrosFechamento{hoje, 0}, SaidaProcesso{dialogs});
    EXPECT_EQ(fechamento.situacao, ResultadoProcesso::Concluido) << fechamento.detalhe.toStdString();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().first().startsWith("Existem ")) << dialogs.texts().first().toStdString();
    // After closing up to today, no requisition is left without a summary.
    EXPECT_EQ(count(c, "select count(*) from mov_requisicao where id_resumo_req is null"), 0);
    const ResultadoProcesso faturamento =
        FaturamentoServicos(c, ParametrosFaturamento{hoje, 0}, SaidaProcesso{dialogs});
    EXPECT_EQ(faturamento.situacao, ResultadoProcesso::Concluido) << faturamento.detalhe.toStdString();
    // Three texts in all: the review question, the closing's success message and the billing's
    // success message, which goes on after a line break.
    ASSERT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(dialogs.texts()[1], "Fechamento realizado com sucesso!");
    // For every customer the message counts the billed and the already billed ones.
    EXPECT_TRUE(dialogs.texts()[2].startsWith("Faturamento realizado com sucesso!\n"))
        << dialogs.texts()[2].toStdString();
    // Billing at today adds a seventh competence to every such customer, following the sixth.
    conferePeriodos(hoje, 7);
    // Only the readings after today's closing day wait for the next month.
    EXPECT_EQ(count(c, "select count(*) from mov_resumo_req where no_fatura is null and dt_requisicao < '" +
                           dia + "'"),
              0);
}

// Each case must throw SetupError whose message names the problem: an existing database file, a
// missing data directory, a database path ending in .ini, and a missing program directory.
// Afterwards the data directory holds only the file that was already there, with its bytes
// unchanged.
TEST(DatabaseSetup, RefusesBeforeMakingAnything) {
    QTemporaryDir dir;
    DatabaseSetupOptions o = quickOptions(dir);
    // A file that is not a database, under a name the first case asks for.
    QFile existing(dir.filePath("dados/EXISTE.fdb"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("não é um banco");
    existing.close();

    const struct {
        QString database;
        QString programDir;
        const char* says;
    } cases[] = {
        {dir.filePath("dados/EXISTE.fdb"), o.programDir, "already exists"},
        {dir.filePath("nao-existe/BASE.fdb"), o.programDir, "does not exist"},
        {dir.filePath("dados/BASE.ini"), o.programDir, ".ini"},
        {dir.filePath("dados/BASE.fdb"), dir.filePath("sem-programa"), "does not exist"},
    };
    // The same options are reused, with both paths overwritten per case; reaching ADD_FAILURE
    // means creation went through without throwing.
    for (const auto& c : cases) {
        o.databasePath = c.database;
        o.programDir = c.programDir;
        try {
            createDatabase(o);
            ADD_FAILURE() << "created " << c.database.toStdString();
        } catch (const SetupError& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.filePath("dados")).entryList(QDir::Files), QStringList{"EXISTE.fdb"});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(existing.readAll()), "não é um banco");
}

// Creation fails only when writing the program INI, after the database was made. The database, its
// .incompleto working file and any change to the existing server settings file must all be undone.
TEST(DatabaseSetup, FailureAfterCreationLeavesNothingBehind) {
    QTemporaryDir dir;
    DatabaseSetupOptions o = quickOptions(dir);
    // A settings file of an earlier database of the same name, and a program-named INI that
    // cannot be written.
    const QString serverIni = dir.filePath("dados/DEMO.ini");
    {
        QFile f(serverIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nservidor=antigo\n");
    }
    // A directory under the program INI's name makes that file impossible to write.
    ASSERT_TRUE(QDir(o.programDir).mkdir("velmora.ini"));

    EXPECT_THROW(createDatabase(o), SetupError);
    EXPECT_FALSE(QFile::exists(o.databasePath));
    EXPECT_FALSE(QFile::exists(o.databasePath + ".incompleto"));
    QFile f(serverIni);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Database]\nservidor=antigo\n");
}

// The login box sends the password in lower case; an interrupted earlier run left its half-made
// file, which is not the database and goes.
TEST(DatabaseSetup, TheAdministratorLogsInWithTheCapitalisedPasswordGiven) {
    QTemporaryDir dir;
    DatabaseSetupOptions o = quickOptions(dir);
    o.adminPassword = "Segredo42";
    {
        // A file left under the working name must not stop creation and is gone once the database
        // is made.
        QFile leftover(o.databasePath + ".incompleto");
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half");
    }
    createDatabase(o);
    EXPECT_FALSE(QFile::exists(o.databasePath + ".incompleto"));
    Connection c(localDatabaseParams(o.databasePath));
    c.open();
    Transaction tr(c);
    // checkLogin returns an engaged optional when the login is accepted.
    EXPECT_TRUE(Startup::checkLogin(tr, "admin", QString("Segredo42").toLower()).has_value());
    // Every form of the program is in the catalogue, ready to be granted.
    EXPECT_GE(count(c, "select count(*) from sis_formulario"), FormCatalogue::formulariosDoPrograma().size());
    // The contact-type form has its five components with the cpf prefix registered, so they can be
    // granted.
    EXPECT_EQ(count(c, "select count(*) from sis_componente sc join sis_formulario sf on sf.id_form = "
                       "sc.id_form where sf.nm_form = 'frmTipoContato' and sc.nm_componente like 'cpf%'"),
              5);
    tr.commit();
}

} // namespace
