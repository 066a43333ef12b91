/*
 * Tests the service and commercial report forms against data that preencheRelatorios writes inside
 * the fixture's transaction. Each test opens a form with a filter: abre returns whether any row
 * matched, and preenche returns the row count. It then compares the query rows as pipe-joined
 * display texts, lays the report out with prepara, and looks up texts, their order and their
 * positions in the resulting PageModel. The first test exercises the month and period helpers
 * alone, without the database. The last test writes every report as PDF and reads its text back.
 */
#include "RelatoriosFixture.h"
#include "ReportTestSupport.h"

#include "dataset/MemTable.h"
#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelServicosAoCliente.h"
#include "reports/TfrmRelServicosPorSemana.h"
#include "reports/TfrmRelatorioClienteProspectado.h"
#include "reports/TfrmRelatorioContatoRepresentante.h"
#include "reports/TfrmRelatorioContratoConcorrente.h"
#include "reports/TfrmRelatorioContratoFixo.h"
#include "reports/TfrmRelatorioRenovacaoContrato.h"
#include "reports/TfrmRelatorioResumoProducao.h"
#include "support/TestDatabase.h"

#include <QDir>

using report::PageModel;
using namespace RelatorioServicos;

namespace {

// Turns a UTF-8 literal into a QString, so expected texts with accents such as "Serviços" compare
// equal to what the reports print.
QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// Second constructor argument of most report forms below.
const QString Sistema = QStringLiteral("Velmora Serviços de Impressão");

// The rows of a dataset as "A|B|C" texts of the given fields (display texts).
QStringList linhas(DatasetBase& ds, const QStringList& campos) {
    QStringList r;
    // Walks from first to eof, so an empty dataset gives an empty list and the cursor is left at
    // eof afterwards.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList l;
        for (const QString& c : campos)
            l << ds.fieldByName(c).displayText();
        r << l.join(u'|');
    }
    return r;
}

} // namespace

TEST(RelatorioServicosPeriodo, MonthFieldAndPeriods) {
    // Each month text, whether mesAnoValido accepts it, and the form it leaves in the variable
    // when it does. "3/2016" is rewritten as "03/2016", while month 13, month 00, letters and the
    // blank mask are refused.
    const struct {
        const char* mes;
        bool valido;
        const char* normalizado;
    } meses[] = {{"03/2016", true, "03/2016"}, {"3/2016", true, "03/2016"}, {"13/2016", false, ""},
                 {"  /    ", false, ""},       {"00/2016", false, ""},      {"ab/2016", false, ""}};
    for (const auto& c : meses) {
        QString m = QString::fromLatin1(c.mes);
        // m is a variable, not a temporary, because mesAnoValido rewrites its argument; the
        // normalized text is checked only for accepted months.
        EXPECT_EQ(mesAnoValido(m), c.valido) << c.mes;
        if (c.valido) {
            EXPECT_EQ(m, QLatin1String(c.normalizado));
        }
    }
    // Each competence comes with the billing's closing day. The period runs from the day after the
    // closing day in the typed month to the closing day of the next month: "03/2016" with day 20
    // gives 21/03/2016 to 20/04/2016, and "11/2026" with day 1 gives 02/11 to 01/12. With day 30
    // in February 2016 the expected period is the whole month, 01/02 to 29/02. An invalid month
    // gives null dates.
    const struct {
        const char* mes;
        int dia;
        QDate inicial, final;
    } periodos[] = {
        // The period of the competence typed: the one the billing stamps on the rows listed.
        {"03/2016", 20, QDate(2016, 3, 21), QDate(2016, 4, 20)},
        {"02/2016", 30, QDate(2016, 2, 1), QDate(2016, 2, 29)},
        {"01/2017", 27, QDate(2017, 1, 28), QDate(2017, 2, 27)},
        {"11/2026", 1, QDate(2026, 11, 2), QDate(2026, 12, 1)},
        {"13/2016", 20, QDate(), QDate()},
        {"  /    ", 20, QDate(), QDate()},
    };
    for (const auto& c : periodos) {
        const Periodo p = periodoAoCliente(QString::fromLatin1(c.mes), c.dia);
        EXPECT_EQ(p.inicial, c.inicial) << c.mes;
        EXPECT_EQ(p.final, c.final) << c.mes;
    }
    // periodoDoMes gives the calendar month; 2017 is not a leap year, so February ends on the
    // 28th.
    EXPECT_EQ(periodoDoMes(QStringLiteral("02/2017")).inicial, QDate(2017, 2, 1));
    EXPECT_EQ(periodoDoMes(QStringLiteral("02/2017")).final, QDate(2017, 2, 28));
    // An invalid month gives a period whose valido() is false.
    EXPECT_FALSE(periodoDoMes(QStringLiteral("13/2017")).valido());
}

// Members are built in declaration order, so the database exists before the transaction opens on
// its connection. Every test gets its own database, transaction and report data.
class Relatorios : public ::testing::Test {
protected:
    TestDatabase db;
    Transaction tr{db.connection()};

    void SetUp() override {
        // Makes sure a Qt application exists before preencheRelatorios writes the report data into
        // the transaction.
        ensureApplication();
        preencheRelatorios(tr);
    }
};

TEST_F(Relatorios, ServicesToTheCustomerBySiteAndSectorWithTheSummary) {
    // Customer 10, competence 02/2019, with an optional site key and sector key. Without filters
    // the five rows total 84,00. Site key 101 keeps the rows coded 02 (25 + 8 + 18 = 51), and
    // sector key 200 keeps the FIN rows (33). The summary sums quantities per service and charge
    // type over the filtered rows only. An empty detail or summary list means that list is not
    // compared for the case.
    const struct {
        std::optional<qint64> sede;
        std::optional<qint64> setor;
        QStringList detalhe;
        QStringList resumo;
        const char* totalCliente;
    } casos[] = {
        {{},
         {},
         {"01|FIN|Cópias P&B|Normal|500,00", "01|FIN|Cópias P&B|Excedente|100,00",
          "02|CP1|Cópias P&B|Normal|500,00", "02|CP1|Cópias P&B|Excedente|100,00",
          "02|CP1|Cópias Coloridas|Normal|40,00"},
         {"Cópias Coloridas|Normal|40,00", "Cópias P&B|Excedente|200,00", "Cópias P&B|Normal|1.000,00"},
         "84,00"},
        {101,
         {},
         {},
         {"Cópias Coloridas|Normal|40,00", "Cópias P&B|Excedente|100,00", "Cópias P&B|Normal|500,00"},
         "51,00"},
        {{}, 200, {"01|FIN|Cópias P&B|Normal|500,00", "01|FIN|Cópias P&B|Excedente|100,00"}, {}, "33,00"},
    };
    for (const auto& c : casos) {
        // Tags any failure with the expected total, telling the cases apart.
        SCOPED_TRACE(c.totalCliente);
        TfrmRelServicosAoCliente r(tr, Sistema);
        // Each case matches billed rows, so abre must be true; a month without billing gives false
        // further down.
        ASSERT_TRUE(r.abre({10, 2019, 2, c.sede, c.setor}));
        // The mask makes linhas read quantities as "500,00" and "1.000,00".
        for (Field* f : r.IBQ_ServicosAoCliente.fields())
            f->setDisplayFormat(QStringLiteral("#,##0.00"));
        if (!c.detalhe.isEmpty()) {
            EXPECT_EQ(linhas(r.IBQ_ServicosAoCliente,
                             {"CD_SEDE", "CD_SETOR", "NM_SERVICO", "NM_TP_COB", "QT_SERVICO"}),
                      c.detalhe);
        }
        for (Field* f : r.IBQ_ResumoCliente.fields())
            f->setDisplayFormat(QStringLiteral("#,##0.00"));
        if (!c.resumo.isEmpty()) {
            EXPECT_EQ(linhas(r.IBQ_ResumoCliente, {"NM_SERVICO", "NM_TP_COB", "QT_SERVICO_TOTAL"}), c.resumo);
        }
        const PageModel m = r.prepara();
        const QStringList t = m.allTexts();
        // The total is read as the text printed right after its label, in allTexts order.
        const int i = t.indexOf(QStringLiteral("TOTAL DO CLIENTE:"));
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.value(i + 1), QLatin1String(c.totalCliente));
    }
    // A month without billing.
    TfrmRelServicosAoCliente vazio(tr, Sistema);
    // March 2019 has no billed rows for customer 10, so abre reports false.
    EXPECT_FALSE(vazio.abre({10, 2019, 3, {}, {}}));
}

TEST_F(Relatorios, CustomerReportPrintsSectorAndSiteTotalsAndSignature) {
    TfrmRelServicosAoCliente r(tr, Sistema);
    ASSERT_TRUE(r.abre({10, 2019, 2, {}, {}}));
    // The customer name label is set by hand between abre and prepara.
    r.lbNomeCliente->text = QStringLiteral("Aurora");
    const PageModel m = r.prepara();
    const QStringList t = m.allTexts();
    // Sector FIN: 500 × 0,05 + 100 × 0,08 = 33; site 02: 25 + 8 + 18 = 51.
    for (const char* esperado :
         {"Serviços Prestados ao Cliente", "Sede:", "Centro de Custo:", "ADM01", "Setor:", "Financeiro",
          "Serviço", "Tipo Cobrança ", "TOTAL DO SETOR:", "33,00", "TOTAL DA SEDE:", "51,00",
          "Ass. Resp. Setor: __________________________________", "RESUMO DO CLIENTE", "0,08000000"})
        EXPECT_TRUE(t.contains(u8(esperado))) << esperado;
    // One signature line per sector, and the data has two sectors, FIN and CP1.
    EXPECT_EQ(t.count(u8("Ass. Resp. Setor: __________________________________")), 2);
    // The service under "Serviço", the charge type under "Tipo Cobrança".
    const auto* servico = m.findText(u8("Cópias P&B"));
    const auto* cobranca = m.findText(QStringLiteral("Excedente"));
    ASSERT_TRUE(servico && cobranca);
    // Each value's left edge must lie within 0,01 mm of its column title's left edge.
    EXPECT_NEAR(servico->rect.left(), m.findText(u8("Serviço"))->rect.left(), 0.01);
    EXPECT_NEAR(cobranca->rect.left(), m.findText(u8("Tipo Cobrança "))->rect.left(), 0.01);
}

TEST_F(Relatorios, WeeklyPivotKeepsSectorsOfTheSameNameApartAndPrintsEmptyWeeksAsZero) {
    TfrmRelServicosPorSemana r(tr, Sistema);
    ASSERT_TRUE(r.abre(10, QDate(2019, 3, 1), QDate(2019, 3, 31)));
    // Rows are keyed by site, sector key and service, so the two Cópias P&B rows of site 02 stay
    // apart under sectors 202 and 203. Each weekly column holds that week's quantity, or 0,00 when
    // there is none. TotalSemanas is their sum, for example 12,50 + 5,50 = 18,00.
    EXPECT_EQ(
        linhas(r.mmServicosPorSemana, {"cd_sede", "id_setor_pessoa", "nm_servico", "Semana01", "Semana02",
                                       "Semana03", "Semana04", "Semana05", "Semana06", "TotalSemanas"}),
        QStringList({u8("01|200|Cópias Coloridas|0,00|0,00|0,00|0,00|12,50|0,00|12,50"),
                     u8("02|202|Cópias P&B|12,50|0,00|5,50|0,00|0,00|0,00|18,00"),
                     u8("02|203|Cópias P&B|0,00|7,00|0,00|0,00|0,00|0,00|7,00")}));
    const PageModel m = r.prepara();
    const QStringList t = m.texts(0);
    // TOTAL GERAL is followed by the six week sums and the grand total: 12,50 + 7,00 + 5,50 +
    // 12,50 = 37,50, where weeks 1 and 5 come from different rows.
    const int i = t.indexOf(QStringLiteral("TOTAL GERAL"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(t.mid(i + 1, 7), QStringList({"12,50", "7,00", "5,50", "0,00", "12,50", "0,00", "37,50"}));
    // The sixth week's title is printed although its column is all zero.
    EXPECT_TRUE(t.contains(QStringLiteral("Semana 6")));

    TfrmRelServicosPorSemana vazio(tr, Sistema);
    // Key 11 has no services in March 2019, so abre is false.
    EXPECT_FALSE(vazio.abre(11, QDate(2019, 3, 1), QDate(2019, 3, 31)));
}

TEST_F(Relatorios, ProductionSummaryByCompetencePeriodWithItsTotal) {
    // Each case has a date range, optional customer and service keys, the expected row count and
    // the printed total. March alone matches nothing and February alone only the 15,00 row, so
    // customer 10's five rows (84,00) appear only when the range spans both months. Service key 2
    // keeps one row of 18,00.
    const struct {
        QDate inicial, final;
        std::optional<qint64> pessoa, servico;
        int linhas;
        const char* total;
    } casos[] = {
        {QDate(2019, 2, 1), QDate(2019, 3, 31), {}, {}, 6, "99,00"}, // 84 + 250 × 0,06
        {QDate(2019, 3, 1), QDate(2019, 3, 31), {}, {}, 0, ""},
        {QDate(2019, 2, 1), QDate(2019, 3, 31), 10, {}, 5, "84,00"},
        {QDate(2019, 2, 1), QDate(2019, 3, 31), {}, 2, 1, "18,00"},
        {QDate(2019, 2, 1), QDate(2019, 2, 28), {}, {}, 1, "15,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        TfrmRelatorioResumoProducao r(tr, Sistema);
        const bool temLinhas = r.abre({c.inicial, c.final, c.pessoa, c.servico});
        EXPECT_EQ(temLinhas, c.linhas > 0);
        // An empty result is not laid out; it is only checked against a zero count.
        if (!temLinhas)
            continue;
        r.consulta.fetchAll();
        EXPECT_EQ(r.consulta.recordCount(), c.linhas);
        const PageModel m = r.prepara();
        // findText gives a null pointer when the label is absent.
        EXPECT_EQ(m.findText(QStringLiteral("Total:")) != nullptr, true);
        const QStringList t = m.allTexts();
        EXPECT_EQ(t.value(t.indexOf(QStringLiteral("Total:")) + 1), QLatin1String(c.total));
    }
    // Ordered by customer code, service, charge type: Aurora's normal P&B rows first.
    TfrmRelatorioResumoProducao r(tr, Sistema);
    ASSERT_TRUE(r.abre({QDate(2019, 2, 1), QDate(2019, 3, 31), {}, {}}));
    const QStringList t = r.prepara().texts(0);
    EXPECT_LT(t.indexOf(QStringLiteral("C001")), t.indexOf(QStringLiteral("C002")));
    EXPECT_TRUE(t.contains(QStringLiteral("Cópias Coloridas")));
    // Either quantity, in its display form "1.000" or "500", must appear on the first page.
    EXPECT_TRUE(t.contains(QStringLiteral("1.000")) || t.contains(QStringLiteral("500")));
}

// Technicians' hours are billed in fractions: the quantity keeps the service's decimals.
TEST_F(Relatorios, ProductionSummaryQuantitiesKeepTheirServicesDecimals) {
    // Adds a service with two decimals, its normal price of 80 for customer 10, and one billed row
    // of 2,25 units. The row carries the dates 21/02/2019 and 20/03/2019, which is the range abre
    // asks for below.
    for (const char* sql :
         {"insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, QT_DECIMAIS) values (9, 'HT', "
          "'Horas Técnicas', 2)",
          "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
          "PC_NORMAL) values (309, 10, 9, 'HT', 'Horas Técnicas', 80)",
          "insert into MOV_RESUMO_FAT values (9, 10, 100, 200, '2019-02-21', '2019-03-20', 2019, 2, 309, 9, "
          "1, "
          "2.25, 1, 80, null)"}) {
        // Each statement runs in the fixture's transaction, the same one the report reads.
        Statement st(tr, QString::fromUtf8(sql));
        st.execute();
    }
    TfrmRelatorioResumoProducao r(tr, Sistema);
    ASSERT_TRUE(r.abre({QDate(2019, 2, 21), QDate(2019, 3, 20), 10, {}}));
    const QStringList t = r.prepara().allTexts();
    const int horas = t.indexOf(QString::fromUtf8("Horas Técnicas"));
    ASSERT_GE(horas, 0);
    // Each row with its charge type and unit price, so that normal and excess rows tell apart.
    EXPECT_EQ(t.mid(horas + 1, 4), QStringList({"Normal", "2,25", "80,00000000", "180,00"}));
    const int copias = t.indexOf(QString::fromUtf8("Cópias P&B"));
    ASSERT_GE(copias, 0);
    // The offset of 2 skips the charge type that follows the service name.
    EXPECT_EQ(t.value(copias + 2), QStringLiteral("500")); // whole units as before
}

TEST_F(Relatorios, FixedValueContractsWithAndWithoutSoftwareRental) {
    // The folder argument is where the form looks for its logos; a check further down shows it
    // makes an "Imagens" folder there.
    TfrmRelatorioContratoFixo r(tr, QDir::tempPath());
    // March 2016 only, all firms: readings of the 1st and of later days alike.
    ASSERT_EQ(r.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), {}, {}}), 6);
    // Each customer's software rental comes as an extra row, with EQUIPAMENTO "DA LOCAÇ", sector
    // "SOFTWARE" and ST_LOCACAO S. Customer 12's machine has no sector name.
    EXPECT_EQ(linhas(r.cdsDados, {"SEQUENCIA", "ID_PESSOA", "MOD_CONTRATO", "EQUIPAMENTO", "NM_SETOR",
                                  "ST_LOCACAO", "VL_TOTAL", "NM_EMPRESA", "DT_COMPETENCIA"}),
              QStringList({u8("1|10|1|EQ0001|Financeiro|N|165,00|Velmora Matriz|01/03/2016"),
                           u8("2|10|2|EQ0002|Compras|N|300,00|Velmora Matriz|01/03/2016"),
                           u8("2|10|2|DA LOCAÇ|SOFTWARE|S|150,00|Velmora Matriz|01/03/2016"),
                           u8("3|11|1|EQ0003|Administração|N|60,00|Velmora Matriz|01/03/2016"),
                           u8("3|11|2|DA LOCAÇ|SOFTWARE|S|80,00|Velmora Matriz|01/03/2016"),
                           u8("4|12|2|EQ0004||N|120,00|Velmora Matriz|01/03/2016")}));

    // One customer; the firm chosen by its person key.
    EXPECT_EQ(r.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), 1, 11}), 2);
    // Key 7 picks no firm, so nothing matches.
    EXPECT_EQ(r.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), 7, {}}), 0);
    // April to May 2016 has no readings.
    EXPECT_EQ(r.preenche({QDate(2016, 4, 1), QDate(2016, 5, 1), {}, {}}), 0);

    // Refilled with the full March selection so the pages below cover every customer.
    ASSERT_EQ(r.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), {}, {}}), 6);
    const PageModel m = r.prepara();
    ASSERT_EQ(m.pageCount(), 3); // one page per customer and competence
    const QStringList p1 = m.texts(0);
    // On Aurora's page, SUB.TOTAL 450,00 = 165 + 300 from its two machines. TOTAL GERAL 615,00
    // adds the 150,00 software rental, which is printed on its own labelled line rather than as a
    // SOFTWARE row.
    for (const char* esperado :
         {"Aurora", "03/2016", "Demonstrativo de Leitura de Contadores ",
          "Equipamentos - Contrato de Manutenção", "Valor da Locação do Software de Contabilização", "150,00",
          "SUB.TOTAL", "450,00", "TOTAL GERAL", "615,00", "16.000"})
        EXPECT_TRUE(p1.contains(u8(esperado))) << esperado;
    EXPECT_FALSE(m.allTexts().join(u'|').contains(QStringLiteral("Commerce Trevant")));
    EXPECT_FALSE(p1.contains(QStringLiteral("SOFTWARE")));
    EXPECT_TRUE(m.texts(1).contains(QStringLiteral("Boa Vista")));
    // Customer 12 has no rental row, so its page leaves the rental line out.
    EXPECT_FALSE(m.texts(2).contains(u8("Valor da Locação do Software de Contabilização")));
    // The missing logos' folder is made.
    EXPECT_TRUE(QFileInfo(QDir(QDir::tempPath()).filePath(QStringLiteral("Imagens"))).isDir());

    // A machine counted by its analogue counter shows that counter, not the empty digital one.
    for (const char* sql : {"update CAD_EQUIP set ID_MOD_CONTRATO = 3 where ID_EQUIP = 3",
                            "update MOV_EQUIP_LEITURA set NO_ANTER_DIGITAL = null, NO_CONTA_DIGITAL = null, "
                            "NO_ANTER_ANALOGICO = 700, NO_CONTA_ANALOGICO = 4931, QT_CONSIDERADA = 4231 "
                            "where ID_EQUIP_LEITURA = 3"}) {
        Statement st(tr, QString::fromUtf8(sql));
        st.execute();
    }
    TfrmRelatorioContratoFixo analogico(tr, QDir::tempPath());
    ASSERT_EQ(analogico.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), 1, 11}), 2);
    const QStringList t = analogico.prepara().allTexts();
    const int i = t.indexOf(QStringLiteral("EQ0003"));
    ASSERT_GE(i, 0);
    // Each number, shown with thousands separators, must lie within the twelve texts that start at
    // the machine code.
    for (const char* esperado : {"700", "4.931", "4.231"})
        EXPECT_TRUE(t.mid(i, 12).contains(QString::fromUtf8(esperado)))
            << esperado << t.mid(i, 12).join('|').toStdString();
}

TEST_F(Relatorios, CommercialListsFilterAndCount) {
    {
        TfrmRelatorioContratoConcorrente r(tr, Sistema, QString());
        ASSERT_TRUE(r.abre({{}, {}, {}, QDate(2019, 5, 1), QDate(2019, 5, 31)}));
        const QStringList t = r.prepara().texts(0);
        // The contract count is printed zero-padded with a thousands dot, as "000.001".
        for (const char* esperado : {"Horizonte", "Copiadora Rival", "Locação", "31/05/2019",
                                     "Representante: <Todos>", "Quantidade de contratos - 000.001"})
            EXPECT_TRUE(t.contains(u8(esperado))) << esperado;
        TfrmRelatorioContratoConcorrente outro(tr, Sistema, QString());
        // With 11 in the second filter field, nothing matches in May 2019.
        EXPECT_FALSE(outro.abre({{}, 11, {}, QDate(2019, 5, 1), QDate(2019, 5, 31)}));
    }
    using P = TfrmRelatorioClienteProspectado::Filtro;
    // Each filter comes with the PESSOA names expected, in the order the query returns them; no
    // names means abre must be false. March with the first date flag gives Boa Vista and Aurora,
    // first field 20 gives Horizonte and Aurora, and the second date flag with March gives Aurora
    // only. Second field 2 gives Boa Vista, and January 2020 gives nothing.
    const struct {
        P filtro;
        QStringList clientes;
    } prospectados[] = {
        {P{{}, {}, true, QDate(2019, 3, 1), QDate(2019, 3, 31), false, {}, {}}, {"Boa Vista", "Aurora"}},
        {P{20, {}, false, {}, {}, false, {}, {}}, {"Horizonte", "Aurora"}},
        {P{{}, {}, false, {}, {}, true, QDate(2019, 3, 1), QDate(2019, 3, 31)}, {"Aurora"}},
        {P{{}, 2, false, {}, {}, false, {}, {}}, {"Boa Vista"}},
        {P{{}, {}, true, QDate(2020, 1, 1), QDate(2020, 1, 31), false, {}, {}}, {}},
    };
    for (const auto& c : prospectados) {
        TfrmRelatorioClienteProspectado r(tr, Sistema);
        const bool tem = r.abre(c.filtro);
        EXPECT_EQ(tem, !c.clientes.isEmpty());
        if (tem) {
            EXPECT_EQ(linhas(r.consulta, {"PESSOA"}), c.clientes);
        }
    }
    {
        TfrmRelatorioContatoRepresentante r(tr, Sistema, QStringLiteral("Carlos Representante"));
        ASSERT_TRUE(r.abre({20, 2, QDate(2019, 3, 1), QDate(2019, 3, 31)}));
        // Filter values 20 and 2 in March 2019 leave one phone contact, with Horizonte.
        EXPECT_EQ(linhas(r.consulta, {"NM_PESQUISA", "DS_TP_CONTATO"}), QStringList({"Horizonte|Telefone"}));
        const QStringList t = r.prepara().texts(0);
        EXPECT_TRUE(t.contains(QStringLiteral("Representante: Carlos Representante")));
        EXPECT_TRUE(t.contains(QStringLiteral("Quantidade de clientes - 000.001")));
    }
    {
        TfrmRelatorioRenovacaoContrato r(tr, Sistema);
        // cabecalho is called before abre and sets the header's closing-period text. That text
        // prints four-digit years, while the rows print dates as dd/MM/yy.
        r.cabecalho(QDate(2019, 4, 1), QDate(2019, 4, 30), QString());
        ASSERT_TRUE(r.abre(QDate(2019, 4, 1), QDate(2019, 4, 30)));
        const QStringList t = r.prepara().texts(0);
        for (const char* esperado :
             {"10/04/19", "Aurora", "Carlos Representante", "Campinas", "(19) 3232-1000", "Joana Prado",
              "30/04/19", "Horizonte", "Quantidade de Contratos: 2",
              "Período de Encerramento de 01/04/2019 a 30/04/2019"})
            EXPECT_TRUE(t.contains(u8(esperado))) << esperado;
        // itIdRepresentante is a public filter read by the next abre; key 30 has no renewals in
        // April, so abre is false.
        r.itIdRepresentante = 30;
        EXPECT_FALSE(r.abre(QDate(2019, 4, 1), QDate(2019, 4, 30)));
    }
}

// Each report written as PDF and read back; VELMORA_PDF_RELATORIOS keeps them in that folder.
TEST_F(Relatorios, EveryReportAsPdf) {
    // Renames the firm so its full name can be found in the first PDF.
    executaSql(tr, u8("update TAB_PARAMETRO set NM_EMPRESA = 'Velmora Serviços de Impressão Ltda'"));
    QTemporaryDir tmp;
    // When VELMORA_PDF_RELATORIOS is set the files stay in that folder; otherwise they go to a
    // QTemporaryDir that is removed when the test ends.
    const QString pasta = qEnvironmentVariableIsSet("VELMORA_PDF_RELATORIOS")
                              ? qEnvironmentVariable("VELMORA_PDF_RELATORIOS")
                              : tmp.path();
    // escreve renders the model to a file, reads the text back and checks each expected string. An
    // ASSERT inside the lambda leaves only the lambda, so the remaining reports are still written.
    const auto escreve = [&](const QString& nome, const PageModel& m, const QStringList& esperados) {
        SCOPED_TRACE(nome.toStdString());
        const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".pdf"));
        QString erro;
        // The renderer fills erro when writePdf fails.
        ASSERT_TRUE(report::PageRenderer(m).writePdf(arquivo, &erro)) << erro.toStdString();
        const QString texto = textoDoPdf(arquivo);
        for (const QString& e : esperados)
            EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
    };
    {
        TfrmRelServicosAoCliente r(tr, Sistema);
        ASSERT_TRUE(r.abre({10, 2019, 2, {}, {}}));
        r.lbNomeCliente->text = QStringLiteral("Aurora");
        r.lbPeriodo->text = u8("21/01/2019 até 20/02/2019");
        escreve(QStringLiteral("servicos_ao_cliente"), r.prepara(),
                {u8("Serviços Prestados ao Cliente"), u8("TOTAL DO CLIENTE:"), QStringLiteral("84,00"),
                 u8("Velmora Serviços de Impressão Ltda")});
    }
    {
        TfrmRelServicosPorSemana r(tr, Sistema);
        ASSERT_TRUE(r.abre(10, QDate(2019, 3, 1), QDate(2019, 3, 31)));
        r.lbNomeCliente->text = QStringLiteral("Aurora");
        r.lbPeriodo->text = u8("01/03/2019 até 31/03/2019");
        escreve(
            QStringLiteral("servicos_por_semana"), r.prepara(),
            {u8("Serviços Prestados por Semana"), QStringLiteral("TOTAL GERAL"), QStringLiteral("37,50")});
    }
    {
        TfrmRelatorioResumoProducao r(tr, Sistema);
        ASSERT_TRUE(r.abre({QDate(2019, 2, 1), QDate(2019, 3, 31), {}, {}}));
        r.lblCliente->text = QStringLiteral("Cliente: <Todos>");
        r.lblServico->text = u8("Serviço: <Todos>");
        r.lblPeriodo->text = QStringLiteral("Período de: 01/02/2019 a 31/03/2019");
        escreve(QStringLiteral("resumo_producao"), r.prepara(),
                {u8("Relatório de Resumo de Produção"), QStringLiteral("Total:"), QStringLiteral("99,00")});
    }
    {
        // Built with the output folder, so its logo folder is made beside the PDFs.
        TfrmRelatorioContratoFixo r(tr, pasta);
        ASSERT_GT(r.preenche({QDate(2016, 3, 1), QDate(2016, 3, 1), {}, {}}), 0);
        escreve(QStringLiteral("contratos_valor_fixo"), r.prepara(),
                {u8("Valor da Locação do Software de Contabilização"), QStringLiteral("TOTAL GERAL")});
    }
    {
        TfrmRelatorioClienteProspectado r(tr, Sistema);
        ASSERT_TRUE(r.abre({{}, {}, false, {}, {}, false, {}, {}}));
        escreve(QStringLiteral("clientes_prospectados"), r.prepara(),
                {u8("Relatório de Clientes Prospectados"), u8("Em negociação"), QStringLiteral("000.003")});
    }
    {
        TfrmRelatorioContatoRepresentante r(tr, Sistema, QString());
        ASSERT_TRUE(r.abre({{}, {}, QDate(2019, 3, 1), QDate(2019, 3, 31)}));
        escreve(QStringLiteral("contatos_representante"), r.prepara(),
                {QStringLiteral("Representante: <Todos>"), u8("Apresentação da proposta")});
    }
    {
        TfrmRelatorioContratoConcorrente r(tr, Sistema, QString());
        ASSERT_TRUE(r.abre({{}, {}, {}, QDate(2019, 1, 1), QDate(2019, 12, 31)}));
        escreve(QStringLiteral("contratos_concorrentes"), r.prepara(), {QStringLiteral("Copiadora Rival")});
    }
    {
        TfrmRelatorioRenovacaoContrato r(tr, Sistema);
        r.cabecalho(QDate(2019, 4, 1), QDate(2019, 4, 30), QString());
        ASSERT_TRUE(r.abre(QDate(2019, 4, 1), QDate(2019, 4, 30)));
        escreve(QStringLiteral("renovacao_contratos"), r.prepara(),
                {u8("Relatório de Renovação de Contratos"), QStringLiteral("Quantidade de Contratos: 2")});
    }
}
