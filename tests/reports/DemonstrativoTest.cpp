/*
 * Checks the statement's calculations below the dialog: the period days taken from the months and
 * the closing day, and the split of a quantity into normal, excess and complementary copies for
 * monthly and annual contracts. Further tests check the figures carregaDemonstrativo loads for
 * each competence and the pages the report classes lay out. Each fixture test has its own test
 * database, filled with the statement fixture through one transaction. layout renders a loaded
 * statement with a fixed clock, so the printed time is the same on every run.
 */
#include "DemonstrativoFixture.h"
#include "ReportTestSupport.h"

#include "reports/DemonstrativoLeitura.h"
#include "reports/TfrmRelatorioDemonstrativo2.h"
#include "support/TestDatabase.h"

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

TEST(PeriodoDemonstrativo, DaysFromTheStatementMonthsAndTheClosingDay) {
    struct Caso {
        int dia;
        const char *de, *ate, *inicial, *final;
    };
    // Closing day 20 runs from day 21 of the month before to day 20. Closing day 30 counts as the
    // month's end, so a period ends on the month's last day, the 29th for a leap-year February.
    // Closing day 1 starts on day 2 of the month before. Month 13 and a blank final month give
    // null dates, which format as empty text.
    for (const Caso& c : {Caso{20, "03/2019", "03/2019", "21/02/2019", "20/03/2019"},
                          Caso{20, "03/2019", "04/2019", "21/02/2019", "20/04/2019"},
                          Caso{30, "02/2019", "03/2019", "01/02/2019", "31/03/2019"},
                          Caso{30, "02/2020", "02/2020", "01/02/2020", "29/02/2020"},
                          Caso{1, "01/2020", "01/2020", "02/12/2019", "01/01/2020"},
                          Caso{20, "13/2019", "  /    ", "", ""}}) {
        SCOPED_TRACE(c.de);
        EXPECT_EQ(diaInicialDemonstrativo(QLatin1String(c.de), c.dia).toString("dd/MM/yyyy"),
                  QLatin1String(c.inicial));
        EXPECT_EQ(diaFinalDemonstrativo(QLatin1String(c.ate), c.dia).toString("dd/MM/yyyy"),
                  QLatin1String(c.final));
    }
}

TEST(DivisaoFranquia, MonthlyAndAnnualSplits) {
    struct Caso {
        qint64 q, a, f, n, e, c;
    };
    // Monthly: Q, -, F.
    for (const Caso& c : {Caso{800, 0, 1000, 800, 0, 200}, Caso{1300, 0, 1000, 1000, 300, 0},
                          Caso{1000, 0, 1000, 1000, 0, 0}, Caso{1300, 0, 0, 1300, 0, 0}}) {
        // Monthly, copies up to the franchise are normal, copies above it are excess, and the
        // shortfall below it is complementary. 800 against 1000 gives 800 normal and 200
        // complementary; 1300 gives 1000 normal and 300 excess. A franchise of 0 makes all 1300
        // normal.
        const DivisaoFranquia d = divideFranquiaMensal(c.q, c.f);
        EXPECT_EQ(std::tuple(d.normal, d.excedente, d.complementar), std::tuple(c.n, c.e, c.c))
            << c.q << "/" << c.f;
    }
    // Annual: M, A, F.
    for (const Caso& c : {Caso{12000, 34000, 120000, 12000, 0, 0}, Caso{5000, 123000, 120000, 2000, 3000, 0},
                          Caso{5000, 130000, 120000, 0, 5000, 0}, Caso{5000, 120000, 120000, 5000, 0, 0}}) {
        // Annually, the second argument is the accumulated quantity including this month, and only
        // what the accumulation puts beyond the franchise is excess. 5000 copies bringing the
        // total to 123000 over 120000 give 3000 excess and 2000 normal. Reaching exactly 120000 is
        // still all normal.
        const DivisaoFranquia d = divideFranquiaAnual(c.q, c.a, c.f);
        EXPECT_EQ(std::tuple(d.normal, d.excedente), std::tuple(c.n, c.e)) << c.q << "/" << c.a;
    }
}

class DemonstrativoTest : public ::testing::Test {
protected:
    TestDatabase db;
    // The transaction works on this test's own database and is never committed in this file.
    Transaction tr{db.connection()};
    // Firm 7001, customer 7007 and customer service 7005 over two statement months.
    ParametrosDemonstrativo parametros{7001, 7007, 7005, QStringLiteral("03/2019"),
                                       QStringLiteral("04/2019")};

    void SetUp() override {
        ensureApplication();
        preencheDemonstrativo(tr);
    }

    void executa(const char* sql) {
        Statement st(tr, u8(sql));
        st.execute();
    }

    static report::PageModel layout(const Demonstrativo& d) {
        std::unique_ptr<TfrmRelatorioDemonstrativo2> r;
        // Annual statements are laid out by the annual report class and all others by the monthly
        // one. Both receive the statement and the system name that the pages print.
        if (d.anual())
            r = std::make_unique<TfrmRelatorioDemonstravivoAnual>(d, u8("Velmora Serviços de Impressão"));
        else
            r = std::make_unique<TfrmRelatorioDemonstrativo2>(d, u8("Velmora Serviços de Impressão"));
        // A fixed clock makes the printed date and time a known string on every run.
        r->qr.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); };
        return r->prepara();
    }
};

TEST_F(DemonstrativoTest, MonthlyFiguresPerCompetence) {
    const Demonstrativo d = carregaDemonstrativo(tr, parametros);
    EXPECT_EQ(d.textoPeriodo(), u8("21/02/2019 até 20/04/2019"));
    EXPECT_EQ(d.nmServico, u8("Cópias P&B"));
    // Two competences are loaded. The reading of competence 4, dated after the period's last day,
    // is not among them.
    ASSERT_EQ(d.competencias.size(), 2);
    const CompetenciaDemonstrativo &fev = d.competencias[0], &mar = d.competencias[1];
    EXPECT_EQ(fev.texto, QStringLiteral("2019/2"));
    EXPECT_EQ(mar.texto, QStringLiteral("2019/3"));
    // The analogue machine moved to another customer since: its readings stay on this statement.
    EXPECT_EQ(fev.leituras.size(), 2);
    EXPECT_EQ(mar.leituras.size(), 2);
    EXPECT_EQ(fev.considerada, 800);
    EXPECT_EQ(mar.considerada, 1300);
    EXPECT_EQ(std::tuple(fev.normal, fev.excedente, fev.complementar), std::tuple(800, 0, 200));
    EXPECT_EQ(std::tuple(mar.normal, mar.excedente, mar.complementar), std::tuple(1000, 300, 0));
    // Lines exact, the sub-total rounded once.
    EXPECT_EQ(fev.valorNormal, Decimal::fromString("20.000008"));
    EXPECT_EQ(mar.valorExcedente, Decimal::fromString("9.375015"));
    EXPECT_EQ(mar.subTotal.toString(), QStringLiteral("34.38"));
    // Both fixed fees, the one without a sector too, on every competence.
    for (const CompetenciaDemonstrativo& c : d.competencias) {
        EXPECT_EQ(c.fixos.size(), 2);
        EXPECT_EQ(c.totalFixo, Decimal::fromString("199.90"));
        EXPECT_EQ(c.locacaoSoftware, Decimal::fromString("35.50"));
    }
    // Each total adds the sub-total, fixed fees of 199.90 and software rental of 35.50. That gives
    // 25.00 + 199.90 + 35.50 = 260.40 and 34.38 + 199.90 + 35.50 = 269.78.
    EXPECT_EQ(fev.totalGeral.toString(), QStringLiteral("260.40"));
    EXPECT_EQ(mar.totalGeral.toString(), QStringLiteral("269.78"));
}

TEST_F(DemonstrativoTest, MonthlyLayoutOnePagePerCompetenceAndPdf) {
    const report::PageModel m = layout(carregaDemonstrativo(tr, parametros));
    ASSERT_EQ(m.pageCount(), 2);
    const QStringList p1 = m.texts(0), p2 = m.texts(1);
    for (const char* t : {"Demonstrativo de Leitura de Contadores",
                          "Gráfica Alfa S/A",
                          "21/02/2019 até 20/04/2019",
                          "Cópias P&B",
                          "C7",
                          "Dia 10",
                          "Competência:",
                          "2019/2",
                          "Competência ainda não faturada",
                          "Velmora",
                          "VALORES FIXOS",
                          "Administração",
                          "F1",
                          "F2",
                          "150,00",
                          "49,90",
                          "(1) TOTAL VALOR FIXO:",
                          "199,90",
                          "D1",
                          "10/03/2019",
                          "10.000",
                          "10.700",
                          "700",
                          "A1",
                          "500",
                          "600",
                          "TOTAL:",
                          "800",
                          "RESUMO PARA FATURAMENTO",
                          "Qtde Franquia:",
                          "1.000",
                          "Produto Normal",
                          "0,02500001",
                          "20,00",
                          "Complementar",
                          "200",
                          "5,00",
                          "(2) SUB-TOTAL:",
                          "25,00",
                          "(3) VALOR DA LOCAÇÃO DO SOFTWARE",
                          "35,50",
                          "TOTAL GERAL:",
                          "260,40",
                          "Página",
                          "13/12/2026 10:00:00",
                          "Velmora Serviços de Impressão"})
        EXPECT_TRUE(p1.contains(u8(t))) << t << ": " << p1.join(" | ").toStdString();
    // No excess: its unit price prints as zero.
    EXPECT_TRUE(p1.contains(QStringLiteral("0,00000000")));
    for (const char* t : {"2019/3", "Excedente", "300", "0,03125005", "9,38", "34,38", "269,78"})
        EXPECT_TRUE(p2.contains(u8(t))) << t << ": " << p2.join(" | ").toStdString();
    // The reading of competence 4 appears on neither page.
    EXPECT_FALSE(m.allTexts().contains(QStringLiteral("25/04/2019")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
    // The same page model, written as a PDF and read back as text, must still hold the headings
    // and the totals.
    ASSERT_TRUE(report::PageRenderer(m).writePdf(pdf));
    const QString texto = textoDoPdf(pdf);
    for (const char* t : {"Demonstrativo de Leitura de Contadores", "Competência:", "2019/3",
                          "TOTAL GERAL:", "260,40", "269,78", "Gráfica Alfa S/A"})
        EXPECT_TRUE(texto.contains(u8(t))) << t << "\n" << texto.toStdString();
}

TEST_F(DemonstrativoTest, AnnualContractFiguresOnA366DayContract) {
    // The contract becomes annual over 366 days, leap-year February included, and the franchise of
    // 1500 now covers the whole contract.
    executa("update CAD_PESSOA set TP_CONTRATO = 'A', DT_INI_CONTRATO = '2019-03-01', "
            "DT_FIM_CONTRATO = '2020-02-29' where ID_PESSOA = 7007");
    executa("update CAD_SERVICO_CLI set QT_FRANQUIA = 1500 where ID_SERVICO_CLI = 7005");
    const Demonstrativo d = carregaDemonstrativo(tr, parametros);
    ASSERT_TRUE(d.anual());
    ASSERT_EQ(d.competencias.size(), 2);
    const CompetenciaDemonstrativo& mar = d.competencias[1];
    // The accumulation reaches 800 + 1300 = 2100, which is 600 beyond 1500, so the second
    // competence's 1300 copies split into 700 normal and 600 excess. Its sub-total is 17.500007 +
    // 18.75003 = 36.250037, shown as 36.25.
    EXPECT_EQ(std::tuple(mar.normal, mar.excedente), std::tuple(700, 600));
    EXPECT_EQ(mar.subTotal.toString(), QStringLiteral("36.25"));
    // The percentages are rounded. 1300 against the forecast of 123 is 957 % above it, 51 of 366
    // days is 14 %, and 2100 of 1500 is 140 %.
    EXPECT_EQ(
        linhasContratoAnual(mar),
        QStringList({u8("Vigência de 01/03/2019 a 29/02/2020 (366 dias)"),
                     u8("Qtde total contratada: 1.500 Cópias"), u8("Média mensal prevista: 123 Cópias / mês"),
                     u8("Cobrança de 21/03/2019 a 20/04/2019 (31 dias)"),
                     u8("Qtde de Cópias no Mês: 1.300 (957 % acima da previsão mensal)"),
                     u8("Período Acumulado: 51 dias (14 % do período contratado)"),
                     u8("Qtde de Cópias Acumuladas: 2.100 (140 % da qtde contratada)")}));
    // Within the contract: all normal, below the forecast.
    const CompetenciaDemonstrativo& fev = d.competencias[0];
    EXPECT_EQ(std::tuple(fev.normal, fev.excedente), std::tuple(800, 0));
    // 800 copies lie above the monthly forecast of 123, so the fifth line says above even though
    // all of them are normal.
    EXPECT_TRUE(linhasContratoAnual(fev)[4].endsWith(u8("acima da previsão mensal)")));

    const report::PageModel m = layout(d);
    ASSERT_EQ(m.pageCount(), 2);
    for (const char* t :
         {"Tipo de Contrato:", "Anual", "Empresa:", "LEITURA DOS CONTADORES", "INFORMATIVO DO CONTRATO ANUAL",
          "Cópias Normais no Mês", "Cópias Excedentes no Mês", "(2) SUB-TOTAL", "36,25"})
        EXPECT_TRUE(m.texts(1).contains(u8(t))) << t << ": " << m.texts(1).join(" | ").toStdString();
}

} // namespace
