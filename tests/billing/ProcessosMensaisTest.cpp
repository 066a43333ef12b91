/*
 * Exercises the monthly processes on a test database: closing requisitions into summary rows,
 * billing those rows against each customer's franchise, cancelling either step, and writing
 * invoice headers and lines. The fixture loads kCadastro, writes requisitions through requisicao,
 * runs the processes through fecha, fatura and the cancellation functions, and reads the results
 * back as space-joined text rows through linhas and its wrappers. A before-insert trigger injects
 * faults to check that a failed run leaves nothing behind, and the command-line tool is driven
 * through QProcess. A second connection, started in the middle of a run by NoPasso, checks that
 * runs meeting each other give way.
 */
#include "billing/CancelamentoFaturamento.h"
#include "billing/Competencia.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "billing/GeracaoNotaFiscal.h"
#include "data/SchemaBuilder.h"
#include "data/SqlHelpers.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/Progress.h"
#include "framework/VelmoraError.h"
#include "support/TestApplication.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Two customers: Alfa (1) closes on the 20th, with sites 11 and 12, sectors 21 and 22, black-and-white
// copies (101) with a franchise of 100 designated to site 11 / sector 21, and colour copies (102)
// without franchise; Beta (2) closes at the month's end, site 13, sector 23, copies (103) with a
// franchise of 1000. Person 3 is a supplier with nothing to bill.
const QStringList kCadastro = {
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, DS_SERVICO_NF) values (1, '0001', 'Cópias "
    "P&B', "
    "'Serviço de cópias d''água')",
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (2, '0002', 'Cópias coloridas')",
    "insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, ID_TP_MOV_ESTOQUE, DS_SERIE_NF) values (1, 3, ' A1 ')",
    "insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, ID_TP_MOV_ESTOQUE, DS_SERIE_NF) values (2, null, '1')",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE, "
    "ID_SERVICO, "
    "ID_NAT_OPERACAO, ID_CONTA) values (1, 'Alfa', 'C1', 'Alfa Ltda', 20, 'S', 1, 1, 7)",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE, "
    "ID_SERVICO, "
    "ID_NAT_OPERACAO) values (2, 'Beta', 'C2', 'Beta SA', 30, 'S', 1, 2)",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE) "
    "values (3, 'Gama', 'F1', 'Gama Papéis', 1, 'N')",
    "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
    "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
    "values (11, 1, 1, '13000000', 'Rua A', '01')",
    "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
    "values (12, 1, 1, '13000000', 'Rua B', '02')",
    "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
    "values (13, 2, 1, '13000000', 'Rua C', '01')",
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (21, 1, 'ADM', "
    "'Adm')",
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (22, 1, 'FIN', "
    "'Fin')",
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (23, 2, 'ADM', "
    "'Adm')",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL, "
    "QT_FRANQUIA, PC_EXCEDENTE, ID_END_PESSOA, ID_SETOR_PESSOA) values (101, 1, 1, 'PB01', 'P&B', 0.1, 100, "
    "0.08, "
    "11, 21)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (102, 1, 2, 'CL01', 'Cor', 0.5)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL, "
    "QT_FRANQUIA, PC_EXCEDENTE, ID_END_PESSOA, ID_SETOR_PESSOA) values (103, 2, 1, 'PB01', 'P&B', 0.09, "
    "1000, "
    "0.07, 13, 23)",
};

// One service line of a requisition; the quantity is text, so it goes into the SQL exactly as
// written, decimals included.
struct Servico {
    int servicoCli;
    const char* quantidade;
};

class ProcessosMensaisTest : public ::testing::Test {
protected:
    // Every test starts from the register in kCadastro; runSql gives an empty string when all
    // statements succeed.
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), kCadastro), ""); }

    // Open again after a command-line run had the file.
    Connection& conn() {
        // After duasEstacoes, every helper works on workstation a.
        if (estacoes)
            return estacoes->a;
        Connection& c = db.connection();
        // The connection may have been closed so that a command-line run could have the embedded
        // file to itself.
        if (!c.isOpen())
            c.open();
        return c;
    }

    // A requisition as the entry form and the readings write it: the header, then one line per
    // service with a quantity.
    void requisicao(int id, int pessoa, int sede, int setor, const QDate& dia,
                    std::initializer_list<Servico> linhas) {
        QStringList sql{QStringLiteral("insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, "
                                       "ID_SETOR_PESSOA, DT_REQUISICAO) values (%1, %2, %3, %4, '%5')")
                            .arg(id)
                            .arg(pessoa)
                            .arg(sede)
                            .arg(setor)
                            .arg(dia.toString(Qt::ISODate))};
        // linhaServico numbers lines across all requisitions of a test, so their ids never repeat.
        for (const Servico& s : linhas)
            sql << QStringLiteral(
                       "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, "
                       "QT_SERVICO) values (%1, %2, %3, %4)")
                       .arg(++linhaServico)
                       .arg(id)
                       .arg(s.servicoCli)
                       .arg(QLatin1String(s.quantidade));
        ASSERT_EQ(runSql(conn(), sql), "");
    }

    ResultadoProcesso fecha(const QDate& ate, int pessoa = 0) {
        // The result's situacao is what the tests check: Concluido, NadaAFazer, Recusado or
        // Falhou.
        return FechamentoRequisicoes(conn(), {ate, pessoa}, {dialogs});
    }
    ResultadoProcesso fatura(const QDate& dia, int pessoa = 0) {
        return FaturamentoServicos(conn(), {dia, pessoa}, {dialogs});
    }

    // Rows of a query, each as its columns joined by blanks (null as "-").
    QStringList linhas(const QString& sql) {
        Transaction tr(conn());
        Statement st(tr, sql);
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cols;
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant v = st.value(i);
                // Each cell as text: null as "-", a Decimal normalized (0.10 reads 0.1), a date as
                // dd/MM/yyyy, anything else by QVariant's own conversion.
                cols << (v.isNull() ? QStringLiteral("-")
                         : v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>()
                             ? v.value<Decimal>().normalized().toString()
                         : v.userType() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy")
                                                            : v.toString());
            }
            out << cols.join(u' ');
        }
        return out;
    }

    QStringList resumos() {
        // Columns in order: person, site, sector, day, week, closing month, closing year, customer
        // service, service, quantity, invoice number.
        return linhas(
            "select id_pessoa, id_end_pessoa, id_setor_pessoa, dt_requisicao, no_semana_req, no_mes_fec, "
            "no_ano_fec, id_servico_cli, id_servico, qt_servico, no_fatura from mov_resumo_req "
            "order by id_resumo_req");
    }
    // Each requisition with the day and service of the summary row it points at.
    QStringList marcas() {
        return linhas(
            "select r.id_requisicao, s.dt_requisicao, s.id_servico_cli from mov_requisicao r "
            "left join mov_resumo_req s on s.id_resumo_req = r.id_resumo_req order by r.id_requisicao");
    }
    QStringList faturados(int pessoa = 1) {
        return linhas(
            QStringLiteral("select id_end_pessoa, id_setor_pessoa, id_servico_cli, id_tp_cob, qt_servico "
                           "from mov_resumo_fat where id_pessoa = %1 order by id_resumo_fat")
                .arg(pessoa));
    }
    // The number tab_parametro holds for the next invoice.
    QVariant contador() { return scalar(conn(), "select no_fatura from tab_parametro"); }

    // Everything the processes write, to compare before and after a failed run. The invoice counter
    // is taken apart from the run (numbers of a failed run stay unused), so it may be left out.
    QStringList tudo(bool comContador = true) {
        return resumos() + marcas() +
               linhas("select id_resumo_fat, id_pessoa, id_tp_cob, qt_servico, no_fatura from mov_resumo_fat "
                      "order by 1") +
               linhas("select id_pessoa, no_ano_fec, no_mes_fec, no_fatura from mov_fatura_competencia "
                      "order by 1") +
               (comContador ? linhas("select no_fatura from tab_parametro") : QStringList()) +
               linhas("select count(*) from mov_nf_comercio") +
               linhas("select count(*) from mov_nf_comercio_servico");
    }

    void falhaAoInserir(const QString& tabela, const QString& condicao) {
        // Separate transactions: the trigger needs the exception committed.
        ASSERT_EQ(runSql(conn(), {"create exception falha_injetada 'falha injetada'"}), "");
        // Every insert into tabela whose new row meets condicao raises the exception; tests drop
        // trigger and exception when the fault must go.
        ASSERT_EQ(
            runSql(conn(), {QStringLiteral("create trigger falha for %1 before insert as begin if (%2) then "
                                           "exception falha_injetada; end")
                                .arg(tabela, condicao)}),
            "");
    }

    // Two workstations on one database: the loopback server when ./test runs one, else two
    // attachments of the embedded engine. Every helper above then works on the first.
    struct Estacoes {
        Estacoes(const ConnectionParams& p, bool servidor) : a(p), b(p), servidor(servidor) {
            a.open();
            b.open();
        }
        ~Estacoes() {
            // b is closed first; on the server, a then drops the database made for this test,
            // while the embedded engine only closes it.
            b.close();
            if (servidor)
                a.drop();
            else
                a.close();
        }
        Connection a, b;
        bool servidor;
    };
    void duasEstacoes() {
        if (TestDatabase::serverAddress().isEmpty()) {
            // Without a loopback server, both attach to the test database file itself, which
            // already holds kCadastro.
            estacoes = std::make_unique<Estacoes>(db.params(), false);
            return;
        }
        // On the server, a new database with a unique name gets the schema and then kCadastro.
        const QString caminho = QDir(TestDatabase::serverDirectory())
                                    .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb");
        createDatabaseWithSchema(TestDatabase::serverParams(caminho), false);
        estacoes = std::make_unique<Estacoes>(TestDatabase::serverParams(caminho), true);
        ASSERT_EQ(runSql(estacoes->a, kCadastro), "");
    }

    TestDatabase db;
    ScriptedDialogs dialogs;
    int linhaServico = 0;
    std::unique_ptr<Estacoes> estacoes;
};

// Runs `outra` once, at the moment the process reaches step `passo` of its progress: the other
// workstation's run then meets this one's uncommitted work.
class NoPasso : public Progress {
public:
    NoPasso(int passo, std::function<void()> outra) : m_passo(passo), m_outra(std::move(outra)) {}
    void setRange(int, int maximum) override { m_maximum = maximum; }
    void setValue(int value) override {
        m_value = value;
        // 0 needs setRange to have given a maximum; while the maximum is 0, the callback never
        // runs.
        const int passo = m_passo > 0 ? m_passo : m_maximum; // 0: the last step
        if (passo > 0 && value >= passo && m_outra) {
            // The callback is moved out before it runs, so later setValue calls, or those made
            // while it runs, cannot start it again; correu is true from then on.
            const auto outra = std::move(m_outra);
            m_outra = nullptr;
            outra();
        }
    }
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }
    bool correu() const { return !m_outra; }

private:
    int m_passo;
    std::function<void()> m_outra;
    int m_value = 0, m_maximum = 0;
};

// ---- competence ----

TEST(Competencia, DaDataDoFaturamentoEPeriodo) {
    struct Caso {
        QDate dia;
        int diaFecha;
        const char* daData;
        const char* doFaturamento;
        const char* periodoDoFaturamento;
    };
    // Closing day 20: the 5th and the 20th belong to the previous month's competence, the 21st on
    // to the month's own; the billing competence is one month before that, and its period runs
    // from the 21st of that month to the 20th of the next. Closing day 30 takes the date's own
    // month, with periods from the 1st to the month's last day, the 29th in a leap February.
    const Caso casos[] = {
        {{2019, 3, 5}, 20, "02/2019", "01/2019", "21/01/2019 20/02/2019"},
        {{2019, 3, 20}, 20, "02/2019", "01/2019", "21/01/2019 20/02/2019"},
        {{2019, 3, 21}, 20, "03/2019", "02/2019", "21/02/2019 20/03/2019"},
        {{2019, 3, 25}, 20, "03/2019", "02/2019", "21/02/2019 20/03/2019"},
        {{2019, 1, 10}, 20, "12/2018", "11/2018", "21/11/2018 20/12/2018"},
        {{2019, 3, 31}, 30, "03/2019", "02/2019", "01/02/2019 28/02/2019"},
        {{2019, 3, 5}, 30, "03/2019", "02/2019", "01/02/2019 28/02/2019"},
        {{2020, 3, 1}, 30, "03/2020", "02/2020", "01/02/2020 29/02/2020"},
        // 0 from the ERP (or anything the register refuses) is the month's end, not an abort.
        {{2019, 3, 5}, 0, "03/2019", "02/2019", "01/02/2019 28/02/2019"},
        {{2019, 3, 5}, 31, "03/2019", "02/2019", "01/02/2019 28/02/2019"},
        // A closing day beyond a short month ends its period on the month's last day.
        {{2019, 3, 29}, 29, "02/2019", "01/2019", "30/01/2019 28/02/2019"},
        {{2019, 4, 10}, 28, "03/2019", "02/2019", "01/03/2019 28/03/2019"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString() + " dia " + std::to_string(c.diaFecha));
        EXPECT_EQ(competenciaDaData(c.dia, c.diaFecha).texto(), c.daData);
        const Competencia f = competenciaDoFaturamento(c.dia, c.diaFecha);
        EXPECT_EQ(f.texto(), c.doFaturamento);
        const Periodo p = periodoDaCompetencia(f, c.diaFecha);
        EXPECT_EQ(p.inicial.toString("dd/MM/yyyy") + ' ' + p.final.toString("dd/MM/yyyy"),
                  c.periodoDoFaturamento);
    }
    EXPECT_EQ(Competencia::deTexto("02/2019").texto(), "02/2019");
    // Month 13 parses but is not valid; the blanks of an empty month mask are not valid either.
    EXPECT_FALSE(Competencia::deTexto("13/2019").valida());

    // The line the month dialogs show, from the same function.
    const Competencia nov{11, 2026};
    // The dialogs' label uses the same period rule: with closing day 1, competence 11 runs from
    // the 2nd of November to the 1st of December.
    EXPECT_EQ(textoPeriodoCompetencia(nov, 1),
              QString::fromUtf8("Competência 11/2026: 02/11/2026 a 01/12/2026"));
    EXPECT_EQ(textoPeriodoCompetencia(nov, 20),
              QString::fromUtf8("Competência 11/2026: 21/11/2026 a 20/12/2026"));
    EXPECT_EQ(textoPeriodoCompetencia(nov, 30),
              QString::fromUtf8("Competência 11/2026: 01/11/2026 a 30/11/2026"));
    // Two competences join the first one's start to the last one's end.
    EXPECT_EQ(textoPeriodoCompetencia(nov.anterior(), nov, 20),
              QString::fromUtf8("Competências 10/2026 a 11/2026: 21/10/2026 a 20/12/2026"));
    EXPECT_EQ(textoPeriodoTodos(nov, nov),
              QString::fromUtf8("Competência 11/2026: conforme o dia de fechamento de cada cliente"));
    EXPECT_FALSE(Competencia::deTexto("  /    ").valida());
}

TEST(RepartirExcedente, SharesStayWithinProductionAndAddUp) {
    struct Caso {
        QStringList producoes;
        const char* excedente;
        QStringList partes;
    };
    // The excess is shared in proportion to production and rounded to cents; no share exceeds its
    // production and the shares add up exactly to the excess, e.g. 3400 over 2000 and 1500 gives
    // 1942.86 and 1457.14, and 0.02 over three productions of 0.01 gives 0, 0.01 and 0.01.
    const Caso casos[] = {
        {{"60", "60"}, "20", {"10", "10"}},
        {{"150", "150"}, "200", {"100", "100"}},
        {{"33.33", "33.33", "33.34"}, "50", {"16.66", "16.67", "16.67"}},
        {{"2000", "1500"}, "3400", {"1942.86", "1457.14"}},
        {{"0", "10"}, "5", {"0", "5"}},
        {{"0.01", "0.01", "0.01"}, "0.02", {"0", "0.01", "0.01"}},
    };
    for (const Caso& c : casos) {
        QList<Decimal> producoes;
        for (const QString& p : c.producoes)
            producoes << Decimal::fromString(p);
        QStringList partes;
        for (const Decimal& d : RepartirExcedente(producoes, Decimal::fromString(c.excedente)))
            partes << d.normalized().toString();
        EXPECT_EQ(partes, c.partes) << c.producoes.join(' ').toStdString();
    }
}

// ---- closing ----

TEST_F(ProcessosMensaisTest, ClosingGroupsByKeyAndDayWithWeekAndCompetence) {
    // Lines of requisitions 1 and 2 interleave: each requisition still points at its first line's row.
    requisicao(1, 1, 11, 21, {2019, 3, 5}, {{101, "10"}});
    requisicao(2, 1, 11, 21, {2019, 3, 5}, {{101, "7"}, {102, "2.5"}});
    // The line with id 90 adds colour copies to requisition 1, so both requisitions' 102
    // quantities sum into one row: 2.5 + 5 = 7.5.
    ASSERT_EQ(runSql(conn(), {"insert into MOV_REQUISICAO_SERV values (90, 1, 102, 5)"}), "");
    requisicao(3, 1, 12, 22, {2019, 3, 20}, {{101, "3"}});
    requisicao(4, 1, 11, 21, {2019, 3, 21}, {{101, "4"}});
    requisicao(5, 1, 11, 21, {2019, 1, 10}, {{101, "1"}});
    requisicao(6, 2, 13, 23, {2019, 3, 31}, {{103, "50"}});
    // After the cut-off day, so requisition 7 stays open.
    requisicao(7, 2, 13, 23, {2019, 4, 1}, {{103, "8"}});

    const ResultadoProcesso r = fecha({2019, 3, 31});
    EXPECT_EQ(r.situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fechamento realizado com sucesso!"});
    EXPECT_EQ(dialogs.messages().value(0).icon, Dialogs::Icon::Information) << "news, not a warning";
    // Rows group person, site, sector, day and customer service: requisitions 1 and 2 share the
    // 5th, so 101 sums to 10 + 7 = 17. Alfa closes on the 20th, so the 20th stays in February and
    // the 21st goes to March, and the 10th of January falls to December of the year before; Beta
    // closes at the month's end, so the 31st is March.
    EXPECT_EQ(resumos(), (QStringList{
                             "1 11 21 05/03/2019 2 2 2019 101 1 17 -",
                             "1 11 21 05/03/2019 2 2 2019 102 2 7.5 -",
                             "1 12 22 20/03/2019 4 2 2019 101 1 3 -",
                             "1 11 21 21/03/2019 4 3 2019 101 1 4 -",
                             "1 11 21 10/01/2019 2 12 2018 101 1 1 -",
                             "2 13 23 31/03/2019 6 3 2019 103 1 50 -",
                         }));
    // Each requisition points at the row of its first line, 101 for requisition 2.
    EXPECT_EQ(marcas(), (QStringList{"1 05/03/2019 101", "2 05/03/2019 101", "3 20/03/2019 101",
                                     "4 21/03/2019 101", "5 10/01/2019 101", "6 31/03/2019 103", "7 - -"}));
}

TEST_F(ProcessosMensaisTest, ClosingAgainExtendsTheUnbilledRowAndOpensANewOneAfterBilling) {
    requisicao(1, 1, 11, 21, {2019, 3, 5}, {{101, "10"}});
    ASSERT_EQ(fecha({2019, 3, 5}).situacao, ResultadoProcesso::Concluido);
    requisicao(2, 1, 11, 21, {2019, 3, 5}, {{101, "5"}});
    // The second closing adds 5 to the still unbilled row instead of opening another: 10 + 5 = 15.
    ASSERT_EQ(fecha({2019, 3, 5}).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(resumos(), QStringList{"1 11 21 05/03/2019 2 2 2019 101 1 15 -"});

    ASSERT_EQ(runSql(conn(), {"update mov_resumo_req set no_fatura = 9"}), "");
    requisicao(3, 1, 11, 21, {2019, 3, 5}, {{101, "2"}});
    // Once the row carries an invoice number, the next closing for the same key opens a new row
    // and leaves the billed one at 15.
    ASSERT_EQ(fecha({2019, 3, 5}).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(resumos(), (QStringList{"1 11 21 05/03/2019 2 2 2019 101 1 15 9",
                                      "1 11 21 05/03/2019 2 2 2019 101 1 2 -"}));
    EXPECT_EQ(marcas().last(), "3 05/03/2019 101");
}

TEST_F(ProcessosMensaisTest, ClosingStopsAtTheDayAndTheCustomer) {
    requisicao(1, 1, 11, 21, {2019, 3, 5}, {{101, "10"}});
    requisicao(2, 1, 11, 21, {2019, 3, 6}, {{101, "10"}});
    requisicao(3, 2, 13, 23, {2019, 3, 5}, {{103, "10"}});

    // Only customer 1 up to the 5th: requisition 2 (the 6th) and Beta's stay open.
    EXPECT_EQ(fecha({2019, 3, 5}, 1).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(marcas(), (QStringList{"1 05/03/2019 101", "2 - -", "3 - -"}));

    dialogs.clear();
    // Closing again finds nothing, which is NadaAFazer with its own message, not a success.
    EXPECT_EQ(fecha({2019, 3, 5}, 1).situacao, ResultadoProcesso::NadaAFazer);
    EXPECT_EQ(dialogs.texts(), QStringList{"Não há nenhuma requisição para ser fechada."});

    dialogs.clear();
    // A null date is refused with a message.
    EXPECT_EQ(fecha({}).situacao, ResultadoProcesso::Recusado);
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um dia válido."});
}

TEST_F(ProcessosMensaisTest, CancellingTheClosingReopensOnlyUnbilledRowsOfTheRange) {
    requisicao(1, 1, 11, 21, {2019, 3, 5}, {{101, "10"}, {102, "1"}});
    requisicao(2, 1, 11, 21, {2019, 3, 6}, {{101, "10"}});
    requisicao(3, 1, 11, 21, {2019, 3, 7}, {{101, "10"}});
    requisicao(4, 2, 13, 23, {2019, 3, 6}, {{103, "10"}});
    ASSERT_EQ(fecha({2019, 3, 31}).situacao, ResultadoProcesso::Concluido);
    // Marks the row of the 7th as billed, which the cancellation must keep.
    ASSERT_EQ(runSql(conn(), {"update mov_resumo_req set no_fatura = 5 where dt_requisicao = '2019-03-07'"}),
              "");

    dialogs.clear();
    // Cancelling the 5th to the 7th for customer 1 reopens requisitions 1 and 2 and removes their
    // rows; the billed 7th and Beta's 6th stay, which leaves 2 rows.
    const ResultadoProcesso r = CancelamentoFechamento(conn(), {{2019, 3, 5}, {2019, 3, 7}, 1}, {dialogs});
    EXPECT_EQ(r.situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(dialogs.texts(), QStringList{"Cancelamento realizado com sucesso !"});
    EXPECT_EQ(marcas(), (QStringList{"1 - -", "2 - -", "3 07/03/2019 101", "4 06/03/2019 103"}));
    EXPECT_EQ(resumos().size(), 2);

    // Closing again gives the same rows back.
    ASSERT_EQ(fecha({2019, 3, 31}).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(marcas(),
              (QStringList{"1 05/03/2019 101", "2 06/03/2019 101", "3 07/03/2019 101", "4 06/03/2019 103"}));

    dialogs.clear();
    // A range that ends before it starts is refused; an empty range is NadaAFazer but shows the
    // same success text.
    EXPECT_EQ(CancelamentoFechamento(conn(), {{2019, 3, 8}, {2019, 3, 7}, 0}, {dialogs}).situacao,
              ResultadoProcesso::Recusado);
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um período válido."});
    dialogs.clear();
    EXPECT_EQ(CancelamentoFechamento(conn(), {{2019, 4, 1}, {2019, 4, 30}, 0}, {dialogs}).situacao,
              ResultadoProcesso::NadaAFazer);
    EXPECT_EQ(dialogs.texts(), QStringList{"Cancelamento realizado com sucesso !"});
}

// ---- billing ----

TEST_F(ProcessosMensaisTest, BillingAppliesTheFranchise) {
    struct Linha {
        int sede, setor, servico;
        const char* quantidade;
    };
    struct Caso {
        const char* nome;
        QList<Linha> producao;
        QStringList esperado; // site sector service type quantity
    };
    // Alfa's 101 has a franchise of 100 for site 11/sector 21. Type 1 is billed at the normal
    // price, type 2 is the unused franchise billed at that site, type 3 the excess: 60 + 60 = 120
    // shares the franchise 50/50 and the excess of 20 as 10/10; with 2000 and 1500 the excess of
    // 3400 splits as RepartirExcedente does, which leaves 57.14 and 42.86 under type 1.
    const QList<Caso> casos = {
        {"under",
         {{11, 21, 101, "40"}, {12, 22, 101, "30"}},
         {"11 21 101 1 40", "11 21 101 2 30", "12 22 101 1 30"}},
        {"complement elsewhere", {{12, 22, 101, "30"}}, {"12 22 101 1 30", "11 21 101 2 70"}},
        {"at", {{11, 21, 101, "60"}, {12, 22, 101, "40"}}, {"11 21 101 1 60", "12 22 101 1 40"}},
        {"over",
         {{11, 21, 101, "60"}, {12, 22, 101, "60"}},
         {"11 21 101 1 50", "11 21 101 3 10", "12 22 101 1 50", "12 22 101 3 10"}},
        {"over twice",
         {{11, 21, 101, "150"}, {12, 22, 101, "150"}},
         {"11 21 101 1 50", "11 21 101 3 100", "12 22 101 1 50", "12 22 101 3 100"}},
        {"thousands",
         {{11, 21, 101, "2000"}, {12, 22, 101, "1500"}},
         {"11 21 101 1 57.14", "11 21 101 3 1942.86", "12 22 101 1 42.86", "12 22 101 3 1457.14"}},
        {"no franchise and none produced",
         {{11, 21, 102, "1200"}, {12, 22, 102, "5"}},
         {"11 21 102 1 1200", "12 22 102 1 5", "11 21 101 2 100"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no requisitions, summaries or billing, so the runs do not add up.
        ASSERT_EQ(runSql(conn(), {"delete from mov_resumo_fat", "delete from mov_fatura_competencia",
                                  "delete from mov_requisicao", "delete from mov_resumo_req"}),
                  "");
        int id = 0;
        for (const Linha& l : c.producao)
            requisicao(++id, 1, l.sede, l.setor, {2019, 3, 1},
                       {{l.servico, l.quantidade}}); // competence 02/2019 for a closing on the 20th
        ASSERT_EQ(fecha({2019, 3, 1}).situacao, ResultadoProcesso::Concluido);
        // Billing customer 1 on the 25th of March takes competence 02/2019, the one the closing
        // gave.
        ASSERT_EQ(fatura({2019, 3, 25}, 1).situacao, ResultadoProcesso::Concluido);
        EXPECT_EQ(faturados(), c.esperado);
    }
}

TEST_F(ProcessosMensaisTest, BillingRowsCarryTheRunsCompetencePeriodPriceAndInvoice) {
    requisicao(1, 1, 11, 21, {2019, 2, 10}, {{101, "30"}}); // 01/2019, older and still unbilled
    requisicao(2, 1, 11, 21, {2019, 3, 1}, {{101, "90"}});  // 02/2019
    requisicao(3, 1, 11, 21, {2019, 3, 22}, {{101, "5"}});  // 03/2019: after the cut-off
    requisicao(4, 2, 13, 23, {2019, 2, 28}, {{103, "1500"}});
    ASSERT_EQ(fecha({2019, 3, 31}).situacao, ResultadoProcesso::Concluido);
    // A null counter makes numbering start at 1, so the expected numbers are known.
    ASSERT_EQ(runSql(conn(), {"update tab_parametro set no_fatura = null"}), "");

    dialogs.clear();
    ASSERT_EQ(fatura({2019, 3, 25}).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(dialogs.texts().value(0).section('\n', 0, 0), "Faturamento realizado com sucesso!");
    // Alfa's 30 from January and 90 from February are both unbilled and go into this run: 120
    // gives 100 at the normal 0.1 and 20 excess at 0.08, all under the run's competence and
    // period. Beta's 1500 against 1000 gives 500 excess at 0.07.
    EXPECT_EQ(linhas("select id_pessoa, dt_inicial, dt_final, no_mes_fec, no_ano_fec, id_servico, id_tp_cob, "
                     "qt_servico, vl_preco_un, no_fatura from mov_resumo_fat order by id_resumo_fat"),
              (QStringList{"1 21/02/2019 20/03/2019 2 2019 1 1 100 0.1 1",
                           "1 21/02/2019 20/03/2019 2 2019 1 3 20 0.08 1",
                           "2 01/02/2019 28/02/2019 2 2019 1 1 1000 0.09 2",
                           "2 01/02/2019 28/02/2019 2 2019 1 3 500 0.07 2"}));
    // Every person of the register draws a number, the supplier too; the counter holds the next.
    EXPECT_EQ(contador(), 4);
    // Billed summary rows carry their invoice: Alfa's January and February rows 1, Beta's 2; the
    // March row, after the cut-off, stays unbilled.
    EXPECT_EQ(linhas("select no_mes_fec, no_fatura from mov_resumo_req order by id_resumo_req"),
              (QStringList{"1 1", "2 1", "3 -", "2 2"}));

    // Billing one customer again at a later date takes what is now due, under one new number.
    ASSERT_EQ(fatura({2019, 4, 25}, 1).situacao, ResultadoProcesso::Concluido);
    // The later run bills March's 5 and the complement 95 that makes up the franchise of 100,
    // under number 4.
    EXPECT_EQ(faturados().mid(2), (QStringList{"11 21 101 1 5", "11 21 101 2 95"}));
    EXPECT_EQ(contador(), 5);
}

TEST_F(ProcessosMensaisTest, BillingACompetenceTwiceLeavesTheCustomerAsItWas) {
    requisicao(1, 1, 11, 21, {2019, 3, 1}, {{101, "30"}});
    ASSERT_EQ(fecha({2019, 3, 1}).situacao, ResultadoProcesso::Concluido);
    ASSERT_EQ(fatura({2019, 3, 25}, 1).situacao, ResultadoProcesso::Concluido);
    const QStringList antes = tudo();

    // Nothing billed is no success: the message says so and why.
    dialogs.clear();
    // A second billing of a billed competence writes nothing, counter included.
    EXPECT_EQ(fatura({2019, 3, 26}, 1).situacao, ResultadoProcesso::NadaAFazer);
    EXPECT_EQ(tudo(), antes);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(
                                   "Nada foi faturado: o cliente já possui faturamento na competência "
                                   "02/2019. Para faturá-lo novamente, cancele antes o faturamento "
                                   "dessa competência.")});
    // For everybody, the count of billed and skipped customers.
    requisicao(2, 2, 13, 23, {2019, 2, 28}, {{103, "10"}});
    ASSERT_EQ(fecha({2019, 3, 1}).situacao, ResultadoProcesso::Concluido);
    dialogs.clear();
    // For everybody, Beta is billed and Alfa skipped, and the message counts both; once both are
    // skipped the run is NadaAFazer.
    EXPECT_EQ(fatura({2019, 3, 26}).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(
                                   "Faturamento realizado com sucesso!\n1 cliente(s) faturado(s); 1 já "
                                   "faturado(s) na competência e não faturado(s) novamente.")});
    dialogs.clear();
    EXPECT_EQ(fatura({2019, 3, 27}).situacao, ResultadoProcesso::NadaAFazer);
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(
        QString::fromUtf8("Nada foi faturado.\n0 cliente(s) faturado(s); 2 já")))
        << dialogs.texts().join('|').toStdString();

    dialogs.clear();
    EXPECT_EQ(fatura({}).situacao, ResultadoProcesso::Recusado);
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um dia válido."});
}

TEST_F(ProcessosMensaisTest, CancellingTheBillingUnbillsItsSummaryRowsForRebilling) {
    requisicao(1, 1, 11, 21, {2019, 2, 10}, {{101, "30"}}); // 01/2019, billed in the same run
    requisicao(2, 1, 11, 21, {2019, 3, 1}, {{101, "90"}});
    requisicao(3, 2, 13, 23, {2019, 2, 28}, {{103, "10"}});
    ASSERT_EQ(fecha({2019, 3, 31}).situacao, ResultadoProcesso::Concluido);
    ASSERT_EQ(fatura({2019, 3, 25}).situacao, ResultadoProcesso::Concluido);
    const QStringList beta = faturados(2);
    const QVariant numero = contador();

    dialogs.clear();
    // Cancelling 02/2019 for Alfa removes its billing rows and clears the invoice on both its
    // summary rows, the January one too, since it was billed in the same run; Beta's rows stay and
    // the counter is not wound back.
    const ResultadoProcesso r = CancelamentoFaturamento(conn(), {{2, 2019}, 1}, {dialogs});
    EXPECT_EQ(r.situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(dialogs.texts(), QStringList{"Cancelamento realizado com sucesso!"});
    EXPECT_TRUE(faturados(1).isEmpty());
    EXPECT_EQ(faturados(2), beta);
    EXPECT_EQ(linhas("select id_pessoa, no_fatura from mov_resumo_req order by id_resumo_req"),
              (QStringList{"1 -", "1 -", "2 2"}));
    EXPECT_EQ(contador(), numero);

    ASSERT_EQ(fatura({2019, 3, 25}, 1).situacao, ResultadoProcesso::Concluido);
    EXPECT_EQ(faturados(1), (QStringList{"11 21 101 1 100", "11 21 101 3 20"}));
    // Billing again draws the counter's next number, numero, so the cancelled invoice's number is
    // not reused.
    EXPECT_EQ(linhas("select distinct no_fatura from mov_resumo_fat where id_pessoa = 1"),
              QStringList{numero.toString()});

    dialogs.clear();
    // An invalid month is refused; a month with nothing billed is NadaAFazer but shows the success
    // text.
    EXPECT_EQ(CancelamentoFaturamento(conn(), {Competencia::deTexto("13/2019"), 0}, {dialogs}).situacao,
              ResultadoProcesso::Recusado);
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um mês/ano válido."});
    dialogs.clear();
    EXPECT_EQ(CancelamentoFaturamento(conn(), {{5, 2019}, 0}, {dialogs}).situacao,
              ResultadoProcesso::NadaAFazer);
    EXPECT_EQ(dialogs.texts(), QStringList{"Cancelamento realizado com sucesso!"});
}

// ---- all or nothing ----

TEST_F(ProcessosMensaisTest, AFailingRowLeavesNothingOfTheRun) {
    requisicao(1, 1, 11, 21, {2019, 3, 1}, {{101, "30"}});
    requisicao(2, 2, 13, 23, {2019, 2, 28}, {{103, "10"}});
    requisicao(3, 1, 12, 22, {2019, 3, 2}, {{101, "30"}});

    struct Caso {
        const char* nome;
        const char* tabela;
        const char* condicao;
        std::function<ResultadoProcesso()> processo;
        const char* mensagem;
    };
    // The fault hits person 2 only, so each run fails part way through.
    const Caso casos[] = {
        {"closing", "mov_resumo_req", "new.id_pessoa = 2",
         [&] {
             return fecha({2019, 3, 31});
         },
         "Houve um problema durante o processamento."},
        {"billing", "mov_resumo_fat", "new.id_pessoa = 2",
         [&] {
             return fatura({2019, 3, 25});
         },
         "Houve um problema durante o processamento. O faturamento foi abortado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The counter is left out, since numbers drawn by a failed run stay used.
        const QStringList antes = tudo(false);
        falhaAoInserir(c.tabela, c.condicao);
        dialogs.clear();
        const ResultadoProcesso r = c.processo();
        EXPECT_EQ(r.situacao, ResultadoProcesso::Falhou);
        EXPECT_EQ(dialogs.texts(), QStringList{c.mensagem});
        // The detail carries the database's own message.
        EXPECT_TRUE(r.detalhe.contains("falha injetada")) << r.detalhe.toStdString();
        EXPECT_EQ(tudo(false), antes);
        // Without the fault the same run goes through, so the next case has its rows to bill.
        ASSERT_EQ(runSql(conn(), {"drop trigger falha"}), "");
        ASSERT_EQ(runSql(conn(), {"drop exception falha_injetada"}), "");
        ASSERT_EQ(c.processo().situacao, ResultadoProcesso::Concluido);
    }
}

// ---- the command line ----

TEST_F(ProcessosMensaisTest, CommandsRunTheSameProcessesUnattended) {
    ensureApplication();
    // The tool is looked for beside the test executable.
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora-admin");
    if (!QFileInfo::exists(programa))
        GTEST_SKIP() << "velmora-admin is not built";
    requisicao(1, 1, 11, 21, {2019, 3, 1}, {{101, "30"}});
    requisicao(2, 2, 13, 23, {2019, 3, 1}, {{103, "10"}});
    conn().close(); // the embedded engine lets one program at a time open the file

    const QString banco = db.path();
    struct Caso {
        QStringList argumentos;
        int codigo;
        const char* saida;
    };
    // Exit 2 is a usage error with nothing on standard output, 0 a run with its message, 1 a
    // failed run; only the reversed cancellation range exits 2 with the process's message printed.
    const Caso casos[] = {
        {{"close", banco, "--until", "31/02/2019"}, 2, ""},
        // Dates outside the business's era and codes wider than their column are usage errors.
        {{"bill", banco, "--date", "01/01/1900"}, 2, ""},
        {{"bill", banco, "--date", "31/12/9999"}, 2, ""},
        {{"bill", banco, "--date", "01/01/0001"}, 2, ""},
        {{"close", banco, "--until", "01/03/2019", "--customer", "C1234567890123456"}, 2, ""},
        {{"cancel-billing", banco, "--month", "02/1900"}, 2, ""},
        {{"close", banco}, 2, ""},
        {{"close", banco, "--until", "01/03/2019", "--customer", "X9"}, 2, ""},
        {{"close", banco, "--until", "01/03/2019", "--customer", "C1"},
         0,
         "Fechamento realizado com sucesso!\n"},
        {{"close", banco, "--until", "01/03/2019", "--customer", "C1"},
         0,
         "Não há nenhuma requisição para ser fechada.\n"},
        {{"bill", banco, "--date", "25/03/2019", "--customer", "C1"},
         0,
         "Faturamento realizado com sucesso!\n"},
        {{"cancel-billing", banco, "--month", "13/2019"}, 2, ""},
        {{"cancel-billing", banco, "--month", "02/2019", "--customer", "C1"},
         0,
         "Cancelamento realizado com sucesso!\n"},
        {{"cancel-close", banco, "--from", "01/03/2019", "--to", "28/02/2019"},
         2,
         "Selecione um período válido.\n"},
        {{"cancel-close", banco, "--from", "01/03/2019", "--to", "01/03/2019"},
         0,
         "Cancelamento realizado com sucesso !\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        QProcess p;
        p.start(programa, c.argumentos);
        // Each run gets up to 60 seconds.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.codigo) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(c.saida));
    }
    // Requisition 1 was closed, billed, unbilled and reopened, and requisition 2 was never closed,
    // so both end open.
    EXPECT_EQ(marcas(), (QStringList{"1 - -", "2 - -"}));

    // A failing row: exit 1, the failure message, nothing written.
    falhaAoInserir("mov_resumo_req", "new.id_pessoa = 2");
    // falhaAoInserir opened the connection again through conn().
    conn().close();
    QProcess p;
    p.start(programa, {"close", banco, "--until", "01/03/2019"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "Houve um problema durante o processamento.\n");
    // The failing run left no summary row, not even Alfa's.
    EXPECT_TRUE(resumos().isEmpty());
}

// ---- two workstations at once ----

TEST_F(ProcessosMensaisTest, TwoWorkstationsBillingAtOnceBillEachPersonOnce) {
    duasEstacoes();
    requisicao(1, 1, 11, 21, {2019, 3, 1}, {{101, "30"}}); // Alfa, 02/2019; Beta has only its franchise
    ASSERT_EQ(fecha({2019, 3, 31}).situacao, ResultadoProcesso::Concluido);

    struct Caso {
        const char* nome;
        int pessoaA; // what the first workstation bills (0: everybody)
        int passo;   // where it is when the second one starts
        int pessoaB; // what the second one bills
        ResultadoProcesso::Situacao situacaoB;
        QStringList mensagensB;
    };
    const Caso casos[] = {
        // The first is between billing Beta (complement only: no summary row to stamp) and its commit.
        {"everybody, then Beta alone",
         0,
         3,
         2,
         ResultadoProcesso::Falhou,
         {"Outro usuário está executando este processo"}},
        {"Alfa alone, then everybody",
         1,
         1,
         0,
         ResultadoProcesso::Concluido,
         {"Outro usuário está executando este processo: 1 cliente(s) que ele está faturando nesta "
          "competência não foram faturados nesta execução.",
          "Faturamento realizado com sucesso!\n1 cliente(s) faturado(s); 0 já faturado(s) na competência e "
          "não "
          "faturado(s) novamente."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs outros;
        ResultadoProcesso b;
        // B runs on the other connection from inside A's progress, while A's work is not yet
        // committed.
        NoPasso progresso(c.passo, [&] {
            b = FaturamentoServicos(estacoes->b, {{2019, 3, 25}, c.pessoaB}, {outros});
        });
        dialogs.clear();
        const ResultadoProcesso a =
            FaturamentoServicos(conn(), {{2019, 3, 25}, c.pessoaA}, {dialogs, &progresso});
        // correu shows that B really ran.
        ASSERT_TRUE(progresso.correu());
        EXPECT_EQ(a.situacao, ResultadoProcesso::Concluido);
        EXPECT_EQ(b.situacao, c.situacaoB);
        // First case: B billing only Beta, whom A is billing, fails outright; second: B billing
        // everybody skips Alfa, whom A holds, and bills Beta.
        EXPECT_EQ(outros.texts().join('|').toStdString(), c.mensagensB.join('|').toStdString());
        // Each person billed once: one invoice number, its rows once.
        EXPECT_EQ(
            linhas("select id_pessoa, count(distinct no_fatura) from mov_resumo_fat group by id_pessoa"),
            (QStringList{"1 1", "2 1"}));
        EXPECT_EQ(faturados(1), (QStringList{"11 21 101 1 30", "11 21 101 2 70"}));
        // Beta produced nothing in the competence, so it is billed only the complement of 1000 at
        // its site.
        EXPECT_EQ(faturados(2), QStringList{"13 23 103 2 1000"});
        EXPECT_EQ(linhas("select id_pessoa, no_ano_fec, no_mes_fec from mov_fatura_competencia order by 1"),
                  (QStringList{"1 2019 2", "2 2019 2"}));
        // Cancelling the competence for everybody lets the next case bill it again.
        ASSERT_EQ(CancelamentoFaturamento(conn(), {{2, 2019}, 0}, {dialogs}).situacao,
                  ResultadoProcesso::Concluido);
    }
}

TEST_F(ProcessosMensaisTest, ClosingAndCancellationsMeetingAnotherRunGiveWay) {
    duasEstacoes();
    requisicao(1, 1, 11, 21, {2019, 3, 1}, {{101, "30"}});
    requisicao(2, 1, 12, 22, {2019, 3, 2}, {{101, "20"}, {102, "5"}});
    requisicao(3, 2, 13, 23, {2019, 3, 3}, {{103, "10"}});
    const QString outroUsuario = QStringLiteral("Outro usuário está executando este processo");

    struct Caso {
        const char* nome;
        std::function<ResultadoProcesso(Connection&, SaidaProcesso)> processo;
        std::function<void()> depois; // what the winner leaves, checked
    };
    const auto fechamento = [](Connection& c, SaidaProcesso s) {
        return FechamentoRequisicoes(c, {{2019, 3, 31}, 0}, s);
    };
    const auto cancelaFechamento = [](Connection& c, SaidaProcesso s) {
        return CancelamentoFechamento(c, {{2019, 3, 1}, {2019, 3, 31}, 0}, s);
    };
    const auto cancelaFaturamento = [](Connection& c, SaidaProcesso s) {
        return CancelamentoFaturamento(c, {{2, 2019}, 0}, s);
    };
    const Caso casos[] = {
        {"closing", fechamento,
         [&] {
             EXPECT_EQ(linhas("select id_servico_cli, sum(qt_servico) from mov_resumo_req group by 1"),
                       (QStringList{"101 50", "102 5", "103 10"}));
             EXPECT_EQ(scalar(conn(), "select count(*) from mov_requisicao where id_resumo_req is null"), 0);
             // Billing here gives the next case, the billing cancellation, something to cancel.
             ASSERT_EQ(fatura({2019, 3, 25}).situacao, ResultadoProcesso::Concluido);
         }},
        {"billing cancellation", cancelaFaturamento,
         [&] {
             EXPECT_EQ(scalar(conn(), "select count(*) from mov_resumo_fat"), 0);
             EXPECT_EQ(scalar(conn(), "select count(*) from mov_resumo_req where no_fatura is not null"), 0);
         }},
        {"closing cancellation", cancelaFechamento,
         [&] {
             EXPECT_EQ(scalar(conn(), "select count(*) from mov_resumo_req"), 0);
             EXPECT_EQ(scalar(conn(), "select count(*) from mov_requisicao where id_resumo_req is not null"),
                       0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs outros;
        ResultadoProcesso b;
        // The second run starts when the first has done all its writes but not committed them.
        NoPasso progresso(0, [&] { b = c.processo(estacoes->b, {outros}); });
        dialogs.clear();
        const ResultadoProcesso a = c.processo(conn(), {dialogs, &progresso});
        ASSERT_TRUE(progresso.correu());
        EXPECT_EQ(a.situacao, ResultadoProcesso::Concluido) << a.detalhe.toStdString();
        // The loser fails with the other-user message and a detail; depois checks what the winner
        // left.
        EXPECT_EQ(b.situacao, ResultadoProcesso::Falhou);
        EXPECT_EQ(outros.texts(), QStringList{outroUsuario});
        EXPECT_FALSE(b.detalhe.isEmpty());
        c.depois();
    }
}

// ---- ERP invoices ----

TEST_F(ProcessosMensaisTest, InvoiceHeaderAndLineAreWrittenTogether) {
    const qint64 id = GeraNotaFiscalServico(conn(), 5, 1, "2019/3", Decimal::fromString("1234.5"));
    // The header comes from customer 1's register: nature 1 gives stock movement 3 and series ' A1
    // ' trimmed to A1, account 7; the note names the competence text as given.
    EXPECT_EQ(
        linhas("select id_nf_comercio, id_destinatario_remetente, id_empresa, id_tp_pagto, id_st_nf, "
               "id_nat_operacao, id_tp_mov_estoque, tx_obs_nf, ds_serie_nf, id_conta, id_plano_pagto, "
               "vl_servico, vl_total_nf, dt_emissao = current_date from mov_nf_comercio"),
        QStringList{QStringLiteral("%1 1 5 0 1 1 3 Referente a competência 2019/3 A1 7 - 1234.5 1234.5 true")
                        .arg(id)});
    // One line of quantity 1 whose unit price is the whole value; the doubled quote of the SQL
    // literal reads as one, and vl_unitario * 100 = 123450 shows the value is stored exactly.
    EXPECT_EQ(linhas("select id_nf_comercio_servico, id_nf_comercio, id_servico, ds_servico_nf, qt_servico, "
                     "vl_unitario, vl_total_servico, vl_unitario * 100 from mov_nf_comercio_servico"),
              QStringList{QStringLiteral("1 %1 1 Serviço de cópias d'água 1 1234.5 1234.5 123450").arg(id)});

    // Beta's nature of operation has no stock movement type: refused before a key is drawn.
    const QStringList antes = tudo();
    EXPECT_THROW(GeraNotaFiscalServico(conn(), 5, 2, "2019/3", Decimal::fromInt(10)), VelmoraError);
    EXPECT_EQ(tudo(), antes);

    // A failing line takes its header with it.
    falhaAoInserir("mov_nf_comercio_servico", "1 = 1");
    EXPECT_ANY_THROW(GeraNotaFiscalServico(conn(), 5, 1, "2019/4", Decimal::fromInt(10)));
    EXPECT_EQ(tudo(), antes);
}

TEST_F(ProcessosMensaisTest, InvoiceChecksNameWhatTheCustomerLacks) {
    Transaction tr(conn());
    // Alfa has both defaults; Gama (3) has neither, and each check shows its own message.
    EXPECT_TRUE(ValidaServicoPadraoCliente(tr, 1, dialogs));
    EXPECT_TRUE(ValidaNaturezaOperacaoCliente(tr, 1, dialogs));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(ValidaServicoPadraoCliente(tr, 3, dialogs));
    EXPECT_FALSE(ValidaNaturezaOperacaoCliente(tr, 3, dialogs));
    EXPECT_EQ(
        dialogs.texts(),
        (QStringList{"Não foi informado o Serviço padrão para este cliente. Esta informação deve ser "
                     "preenchida no cadastro do cliente.",
                     "Não foi informado a Natureza de Operação padrão para este cliente. Esta informação "
                     "deve ser preenchida no cadastro do cliente."}));
}

} // namespace
