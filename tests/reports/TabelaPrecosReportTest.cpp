/*
 * Checks the price-table report built by TfrmRelatorioTabelaPrecos from one client's service
 * prices. The fixture seeds a service, client 7 and two of its prices inside one uncommitted
 * transaction, then opens the dataset the report reads. open() comes after the inserts, so that
 * select, run in the same transaction, returns both rows. One test inspects the prepared page
 * model for each contract type; the other renders a PDF and reads its text back.
 */
#include "ReportTestSupport.h"

#include "dataset/Dataset.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/TfrmRelatorioTabelaPrecos.h"
#include "support/TestDatabase.h"

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// Members initialise in declaration order, so db exists before tr opens on its connection, and tr
// exists before precos is bound to it.
class TabelaPrecosReport : public ::testing::Test {
protected:
    TestDatabase db;
    Transaction tr{db.connection()};
    Dataset precos{tr,
                   QStringLiteral("select * from cad_servico_cli where id_cliente = 7 order by nm_servico")};

    void SetUp() override {
        ensureApplication();
        for (const char* s :
             {"insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Cópias')",
              "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, TP_PESSOA, "
              "NO_DIA_FECHA) values (7, 'Aurora', 'AUR', 'Gráfica Aurora Ltda', 'S', 'J', 20)",
              // Ordered by name: "Cópias P&B" prints before "Manutenção".
              "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
              "PC_NORMAL, QT_FRANQUIA, PC_EXCEDENTE) values (1, 7, 1, 'MT', 'Manutenção', 120, null, null)",
              "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
              "PC_NORMAL, QT_FRANQUIA, PC_EXCEDENTE) values (2, 7, 1, 'PB01', 'Cópias P&B', 0.025, 12000, "
              "0.03125)"}) {
            Statement st(tr, u8(s));
            st.execute();
        }
        precos.open();
    }
};

TEST_F(TabelaPrecosReport, OneLinePerServiceWithPricesAndContractType) {
    for (const char* tipo : {"A", "M"}) {
        SCOPED_TRACE(tipo);
        TfrmRelatorioTabelaPrecos r(tr, u8("Velmora Serviços de Impressão"), precos,
                                    {QStringLiteral("Aurora"), QLatin1String(tipo)});
        // A fixed clock makes the printed timestamp matchable as a literal string.
        r.RLReport1.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); };
        const report::PageModel m = r.prepara();
        ASSERT_EQ(m.pageCount(), 1);
        const QStringList t = m.texts(0);
        // Prices keep eight decimals with a decimal comma, and the franchise uses a dot for
        // thousands: 0.025 prints as 0,02500000 and 12000 as 12.000.
        for (const char* esperado :
             {"Tabela de Preços", "Aurora", "Código", "Serviço", "Preço Normal", "Qtde. Franquia",
              "Preço Excedente", "PB01", "Cópias P&B", "0,02500000", "12.000", "0,03125000", "MT",
              "Manutenção", "120,00000000", "13/12/2026 10:00"})
            EXPECT_TRUE(t.contains(u8(esperado))) << esperado << ": " << t.join(" | ").toStdString();
        // Only contract type A prints the Anual line; for M the test checks only that the line is
        // absent.
        EXPECT_EQ(t.contains(QStringLiteral("Tipo de Contrato: Anual")), QLatin1String(tipo) == "A");
        // The dataset's name order puts Cópias P&B at a smaller top than Manutenção.
        EXPECT_LT(m.findText(u8("Cópias P&B"))->rect.top(), m.findText(u8("Manutenção"))->rect.top());
        // Prices are right-aligned under their titles.
        EXPECT_NEAR(m.findText(QStringLiteral("0,02500000"))->rect.right(),
                    m.findText(u8("Preço Normal"))->rect.right(), 0.05);
    }
}

TEST_F(TabelaPrecosReport, PdfHoldsTheTable) {
    TfrmRelatorioTabelaPrecos r(tr, u8("Velmora Serviços de Impressão"), precos,
                                {QStringLiteral("Aurora"), QStringLiteral("A")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tabela.pdf"));
    ASSERT_TRUE(report::PageRenderer(r.prepara()).writePdf(pdf));
    const QString texto = textoDoPdf(pdf);
    for (const char* esperado :
         {"Tabela de Preços", "Tipo de Contrato: Anual", "PB01", "0,03125000", "12.000"})
        EXPECT_TRUE(texto.contains(u8(esperado))) << esperado << "\n" << texto.toStdString();
}

} // namespace
