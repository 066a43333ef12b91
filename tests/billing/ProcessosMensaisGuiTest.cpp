/*
 * Drives the month-end forms through the main window's menu actions on the demo database, with the
 * administrator logged in. Each test opens a form with abre, sets its fields, presses Confirmar
 * through confirma with a scripted answer, and checks the messages shown and, through conta, what
 * the processes committed. The first test walks one month through closing, billing, cancelling the
 * billing and billing again; the second checks the period label each form shows for a customer's
 * closing day.
 */
#include "billing/Competencia.h"
#include "billing/gui/TfrmCancelamentoFaturamento.h"
#include "billing/gui/TfrmFaturamentoServicos.h"
#include "billing/gui/TfrmFechamentoRequisicoes.h"
#include "billing/gui/TfrmProcessoMensal.h"
#include "db/Statement.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The demo database with its month of open requisitions; the administrator works from the menus.
class ProcessosMensaisGuiTest : public ProgramaGuiTest {
protected:
    // The demo database is built once for the suite, so the tests share it and each one sees what
    // the earlier ones committed.
    static void SetUpTestSuite() { criaBancoDemo(8, 30); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    // ASSERT_NO_FATAL_FAILURE ends SetUp if opening the splash or logging in failed inside the
    // helper.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override { fechaSessao(); }

    qint64 conta(const QString& sql) {
        // Gives -1 when the query returns no row.
        w->IBTransaction.commitRetaining(); // what the processes committed, seen afresh
        Statement q(w->IBTransaction, sql);
        q.execute();
        const qint64 n = q.fetch() ? q.asInt64(0) : -1;
        q.close();
        return n;
    }

    // The menu action is named "mi_" plus the form's name; a missing action records a failure and
    // gives nullptr, and a form of another type also casts to nullptr, which the callers'
    // ASSERT_NE stops.
    template <typename Form> Form* abre(const QString& nome) {
        QAction* item = w->findChild<QAction*>(QStringLiteral("mi_") + nome);
        EXPECT_NE(item, nullptr) << nome.toStdString();
        if (!item)
            return nullptr;
        item->trigger();
        return qobject_cast<Form*>(w->formularioAberto(nome));
    }

    // Presses "&Confirmar" with the answer to its question; returns the messages shown.
    QStringList confirma(QPushButton* botao, Dialogs::Answer resposta) {
        // Cleared first, so the texts returned are only those of this click.
        dialogs.clear();
        dialogs.script(resposta);
        botao->click();
        return dialogs.texts();
    }
};

TEST_F(ProcessosMensaisGuiTest, AMonthIsClosedBilledCancelledAndBilledAgainFromTheMenus) {
    const qint64 abertas = conta("select count(*) from mov_requisicao where id_resumo_req is null");
    ASSERT_GT(abertas, 0);

    auto* fechamento = abre<TfrmFechamentoRequisicoes>("frmFechamentoRequisicoes");
    ASSERT_NE(fechamento, nullptr);
    EXPECT_EQ(fechamento->btnConfirmar->text(), "&Confirmar");
    EXPECT_EQ(fechamento->deFinal->date(), QDate::currentDate());
    EXPECT_EQ(fechamento->dblcCodigo->currentText(), "<todos>");
    // Answering No shows only the question and closes nothing, so the open count is unchanged.
    EXPECT_EQ(confirma(fechamento->btnConfirmar, Dialogs::Answer::No).size(), 1); // the question only
    EXPECT_EQ(conta("select count(*) from mov_requisicao where id_resumo_req is null"), abertas);
    // The demo's last month holds readings to review: the closing asks, and goes on when told to.
    dialogs.clear();
    // Two answers: the confirmation question and the review question that follows it.
    dialogs.script({Dialogs::Answer::Yes, Dialogs::Answer::Yes});
    fechamento->btnConfirmar->click();
    // The second message is the review question, whose default button is No; the last one is the
    // success.
    EXPECT_TRUE(dialogs.texts().value(1).startsWith("Existem ")) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(dialogs.messages().value(1).defaultButton, Dialogs::Answer::No);
    EXPECT_EQ(dialogs.texts().last(), "Fechamento realizado com sucesso!");
    EXPECT_EQ(conta("select count(*) from mov_requisicao where id_resumo_req is null"), 0);
    fechamento->btnFechar->click();

    auto* faturamento = abre<TfrmFaturamentoServicos>("frmFaturamentoServicos");
    ASSERT_NE(faturamento, nullptr);
    // The success text has the customer counts after its first line, so only its start is
    // compared.
    EXPECT_TRUE(confirma(faturamento->btnConfirmar, Dialogs::Answer::Yes)
                    .last()
                    .startsWith("Faturamento realizado com sucesso!\n"));
    // Kept to check that billing again after the cancellation writes as many rows.
    const qint64 linhas = conta("select count(*) from mov_resumo_fat");
    EXPECT_GT(linhas, 0);
    faturamento->btnFechar->click();

    // Customers closing at the month's end were billed last month's competence.
    const QString competencia =
        Competencia{QDate::currentDate().month(), QDate::currentDate().year()}.anterior().texto();
    auto* cancelamento = abre<TfrmCancelamentoFaturamento>("frmCancelamentoFaturamento");
    ASSERT_NE(cancelamento, nullptr);
    // Month 13 is refused on editingFinished, which is what runs the form's check.
    cancelamento->meMesAno->setText("13/2019");
    dialogs.clear();
    emit cancelamento->meMesAno->editingFinished();
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um mês/ano válido."});
    cancelamento->meMesAno->setText(competencia);
    emit cancelamento->meMesAno->editingFinished();
    // For all customers the period depends on each one's closing day.
    EXPECT_EQ(
        cancelamento->lbPeriodo->text(),
        QString::fromUtf8("Competência %1: conforme o dia de fechamento de cada cliente").arg(competencia));
    EXPECT_EQ(confirma(cancelamento->btnConfirmar, Dialogs::Answer::Yes).last(),
              "Cancelamento realizado com sucesso!");
    // The competence text is split back into month and year for the query.
    const Competencia c = Competencia::deTexto(competencia);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from mov_resumo_fat where no_mes_fec = %1 and no_ano_fec = %2")
                  .arg(c.mes)
                  .arg(c.ano)),
        0);
    cancelamento->btnFechar->click();

    faturamento = abre<TfrmFaturamentoServicos>("frmFaturamentoServicos");
    ASSERT_NE(faturamento, nullptr);
    EXPECT_TRUE(confirma(faturamento->btnConfirmar, Dialogs::Answer::Yes)
                    .last()
                    .startsWith("Faturamento realizado com sucesso!\n"));
    // Billing again after the cancellation gives the same number of billing rows.
    EXPECT_EQ(conta("select count(*) from mov_resumo_fat"), linhas);
}

// Beside each month field, the period it selects for the chosen customer, from the processes' own
// competence rule; for everybody, the rule itself. The billing question names the competence.
TEST_F(ProcessosMensaisGuiTest, EveryMonthFieldSaysWhichPeriodItMeans) {
    // The first customer's closing day is changed per case below.
    const int id = int(conta("select min(id_pessoa) from cad_pessoa where ct_cliente = 'S'"));
    struct Caso {
        int dia;
        const char *fechamento, *faturamento, *cancelamento;
    };
    // Worked cases: closing up to the 1st with closing day 1 or 20 takes the previous month's
    // competence, while closing day 30 (month's end) takes the date's own month; billing on the
    // 5th takes one competence earlier for days 20 and 30, and for day 1 the same as the closing;
    // the cancellation shows the period of the typed month.
    const Caso casos[] = {
        {1, "Competência 11/2026: 02/11/2026 a 01/12/2026", "Competência 11/2026: 02/11/2026 a 01/12/2026",
         "Competência 11/2026: 02/11/2026 a 01/12/2026"},
        {20, "Competência 11/2026: 21/11/2026 a 20/12/2026", "Competência 10/2026: 21/10/2026 a 20/11/2026",
         "Competência 11/2026: 21/11/2026 a 20/12/2026"},
        {30, "Competência 12/2026: 01/12/2026 a 31/12/2026", "Competência 11/2026: 01/11/2026 a 30/11/2026",
         "Competência 11/2026: 01/11/2026 a 30/11/2026"},
    };
    const auto escolhe = [](TfrmProcessoMensal* f, int cliente) {
        // Items carry the customer id as data, and 0 is the entry for every customer.
        f->dblcCodigo->setCurrentIndex(f->dblcCodigo->findData(cliente));
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia);
        {
            Statement st(w->IBTransaction,
                         QStringLiteral("update cad_pessoa set no_dia_fecha = %1 where id_pessoa = %2")
                             .arg(c.dia)
                             .arg(id));
            st.execute();
            // Committed so the forms opened next read the new closing day.
            w->IBTransaction.commitRetaining();
        }
        auto* fechamento = abre<TfrmFechamentoRequisicoes>("frmFechamentoRequisicoes");
        ASSERT_NE(fechamento, nullptr);
        fechamento->deFinal->setDate(QDate(2026, 12, 1));
        escolhe(fechamento, id);
        EXPECT_EQ(fechamento->lbPeriodo->text(), QString::fromUtf8(c.fechamento));
        escolhe(fechamento, 0);
        EXPECT_EQ(fechamento->lbPeriodo->text(),
                  QString::fromUtf8("Competência conforme o dia de fechamento de cada cliente"));
        fechamento->btnFechar->click();

        auto* faturamento = abre<TfrmFaturamentoServicos>("frmFaturamentoServicos");
        ASSERT_NE(faturamento, nullptr);
        faturamento->deFinal->setDate(QDate(2026, 12, 5));
        escolhe(faturamento, id);
        EXPECT_EQ(faturamento->lbPeriodo->text(), QString::fromUtf8(c.faturamento));
        // Answering No shows only the question, which appends the same period line after a blank
        // line.
        const QStringList pergunta = confirma(faturamento->btnConfirmar, Dialogs::Answer::No);
        ASSERT_EQ(pergunta.size(), 1);
        EXPECT_EQ(pergunta[0], QString::fromUtf8("Confirma o faturamento dos serviços ?\n\n") +
                                   QString::fromUtf8(c.faturamento));
        faturamento->btnFechar->click();

        auto* cancelamento = abre<TfrmCancelamentoFaturamento>("frmCancelamentoFaturamento");
        ASSERT_NE(cancelamento, nullptr);
        escolhe(cancelamento, id);
        cancelamento->meMesAno->setText("11/2026");
        emit cancelamento->meMesAno->editingFinished();
        EXPECT_EQ(cancelamento->lbPeriodo->text(), QString::fromUtf8(c.cancelamento));
        // Characters 21 to 30 of the label are the period's first date, after "Competência
        // MM/AAAA: "; the form's start date must match it.
        EXPECT_EQ(cancelamento->deInicial->date().toString("dd/MM/yyyy"),
                  QString::fromUtf8(c.cancelamento).mid(21, 10));
        cancelamento->btnFechar->click();
    }
}

} // namespace
