/*
 * Drives the statement's parameter dialog as a user would, on the shared demo database with the
 * statement fixture added. Each test logs in as administrator, opens the dialog through its menu
 * action and points the dialog's output folder to a temporary directory. Helpers pick a customer
 * by key, type a month and raise editingFinished, and press Confirm while collecting the messages
 * recorded by the scripted dialogs. The tests check the period days the dialog derives, its
 * refusals, the preview that writes invoices, the e-mail run, and an all-customers run whose
 * statement matches the one produzDemonstrativos makes from clientesDoDemonstrativo.
 */
#include "DemonstrativoFixture.h"
#include "ReportTestSupport.h"

#include "reports/engine/gui/ReportPreview.h"
#include "reports/gui/TfrmParRelDemonstrativo.h"
#include "support/ProgramaGuiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// The demo database with the statement's customer added; the administrator opens the dialog from
// the menu.
class DemonstrativoGuiTest : public ProgramaGuiTest {
protected:
    // The database is made once for the whole suite and removed only at its end, so rows and
    // invoices written by one test are still there for the next.
    static void SetUpTestSuite() { criaBancoDemo(3, 2); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
        // The key check adds the fixture only for the first test of the suite. Closing day 30 for
        // customer 7008 makes switching customers move both period days. commitRetaining makes the
        // rows visible and keeps the transaction open for later statements.
        if (valor("select count(*) from cad_pessoa where id_pessoa = 7007").toInt() == 0) {
            preencheDemonstrativo(w->IBTransaction);
            Statement st(w->IBTransaction, "update cad_pessoa set no_dia_fecha = 30 where id_pessoa = 7008");
            st.execute();
            w->IBTransaction.commitRetaining();
        }
        QAction* item = w->findChild<QAction*>(QStringLiteral("mi_frmParRelDemonstrativo"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        f = qobject_cast<TfrmParRelDemonstrativo*>(w->formularioAberto("frmParRelDemonstrativo"));
        ASSERT_NE(f, nullptr);
        // Every file the dialog writes goes under this test's temporary folder.
        f->pastaSaida = saida.path();
    }
    void TearDown() override { fechaSessao(); }

    void escolheCliente(int id) { f->lkNomeCliente->setCurrentIndex(f->lkNomeCliente->findData(id)); }
    // setText does not emit editingFinished, so the signal is raised by hand; that makes the
    // dialog check the month and recompute the period as it does after typing.
    void digitaMes(QLineEdit* e, const QString& texto) {
        e->setText(texto);
        emit e->editingFinished();
    }
    // The earlier messages are cleared, so the list holds only what this press of Confirm showed.
    // An empty list means the run showed no message at all.
    QStringList imprime() {
        dialogs.clear();
        f->btnConfirmar->click();
        return dialogs.texts();
    }

    QTemporaryDir saida;
    TfrmParRelDemonstrativo* f = nullptr;
};

TEST_F(DemonstrativoGuiTest, PeriodDaysFollowTheMonthsAndTheCustomer) {
    EXPECT_EQ(f->windowTitle(), u8("Demonstrativo de Leitura de Contadores"));
    EXPECT_EQ(f->pc->currentIndex(), 0);
    escolheCliente(7007);
    EXPECT_EQ(f->lkCodigoCliente->currentText(), "C7");
    EXPECT_EQ(f->DBEdit1->text(), "Dia 10");
    EXPECT_EQ(f->RxDBLookupCombo4->findText(u8("Cópias P&B")), 0);
    digitaMes(f->meMesAno, "03/2019");
    digitaMes(f->meMesAnoFim, "04/2019");
    // With closing day 20, the period starts on day 21 of the month before the first month and
    // ends on day 20 of the last month.
    EXPECT_EQ(f->deInicial->text(), "21/02/2019");
    EXPECT_EQ(f->deFinal->text(), "20/04/2019");
    // Another customer closing at the month's end: both days move.
    escolheCliente(7008);
    // With closing day 30, the period runs from the first day of the first month to the last day
    // of the last month.
    EXPECT_EQ(f->deInicial->text(), "01/03/2019");
    EXPECT_EQ(f->deFinal->text(), "30/04/2019");
    escolheCliente(7007);

    dialogs.clear();
    // Month 13 is refused at once and clears the final day. The print that follows refuses again,
    // naming the missing final month.
    digitaMes(f->meMesAnoFim, "13/2019");
    EXPECT_EQ(dialogs.texts(), QStringList{u8("Mês Ano Incorreto !")});
    EXPECT_TRUE(f->deFinal->text().isEmpty());
    f->pc->setCurrentIndex(1);
    EXPECT_EQ(imprime(), QStringList{u8("Selecione um Mês/Ano Final.")});
    EXPECT_EQ(f->pc->currentIndex(), 0);
    digitaMes(f->meMesAnoFim, "04/2019");
    // With both months valid, the service is checked next; none has been chosen in this test.
    EXPECT_EQ(imprime(), QStringList{u8("Selecione um serviço.")});
}

TEST_F(DemonstrativoGuiTest, PreviewAndEmailWithInvoices) {
    escolheCliente(7007);
    f->lkNossaEmpresa->setCurrentIndex(f->lkNossaEmpresa->findData(7001));
    digitaMes(f->meMesAno, "03/2019");
    digitaMes(f->meMesAnoFim, "04/2019");
    f->RxDBLookupCombo4->setCurrentIndex(0);
    EXPECT_EQ(f->RxDBLookupCombo3->currentText(), "PB01");
    f->ckbGerarNFSe->setChecked(true);

    // The preview: invoices created once, before it shows.
    report::PageModel modelo;
    qint64 notasAoMostrar = -1;
    // click() does not return while the modal preview is open, so a timer polls every 10 ms until
    // it finds the preview. It then stops and deletes itself, copies the page model, counts the
    // invoices at that moment and closes the preview so click() can return.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* p = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!p)
            return;
        timer->stop();
        timer->deleteLater();
        modelo = p->model();
        notasAoMostrar = valor("select count(*) from mov_nf_comercio").toLongLong();
        p->close();
    });
    timer->start(10);
    // This count is compared with the one taken inside the preview. Two more there means both
    // competences had their invoices before the pages were shown.
    const qint64 antes = valor("select count(*) from mov_nf_comercio").toLongLong();
    EXPECT_TRUE(imprime().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(modelo.pageCount(), 2);
    // The second page is the second competence, whose total of copies, fixed fees and software
    // rental is 269,78.
    EXPECT_TRUE(modelo.texts(1).contains("269,78"));
    EXPECT_EQ(notasAoMostrar, antes + 2);

    // The e-mail of the same statement finds the invoices made for the preview and says so.
    f->ckbEnviarEmail->setChecked(true);
    const QStringList ditos = imprime();
    // The file name writes the customer's S/A as S-A and uses dashes in the period days.
    const QString nome = u8(
        "Demonstrativo de Leitura dos Contadores - C7 - Gráfica Alfa S-A - 21-02-2019 a 20-04-2019 - PB01");
    // The user is told which invoices were found, what was written and what was created.
    ASSERT_EQ(ditos.size(), 2) << ditos.join('|').toStdString();
    EXPECT_EQ(ditos[0], u8("As notas fiscais das competências 2019/2, 2019/3 já haviam sido geradas "
                           "e não foram geradas novamente."));
    EXPECT_TRUE(ditos[1].contains(QDir::toNativeSeparators(nome + ".pdf")));
    EXPECT_TRUE(ditos[1].contains(QDir::toNativeSeparators(nome + ".cfe")));
    EXPECT_TRUE(ditos[1].contains(u8("0 nota(s) fiscal(is) gerada(s).")));
    EXPECT_TRUE(
        QFileInfo::exists(saida.filePath(u8("PDF/Demonstrativo de Leitura de Contadores/") + nome + ".pdf")));
    EXPECT_TRUE(QFileInfo::exists(saida.filePath(u8("Email/Caixa de Saída/") + nome + ".cfe")));
    // Committing and then recounting shows that the e-mail run added no invoice: the count stays
    // two above the one taken before the preview.
    w->IBTransaction.commitRetaining();
    EXPECT_EQ(valor("select count(*) from mov_nf_comercio").toLongLong(), antes + 2);
}

// The month's end for every customer of the firm and service: e-mail mode, the bar, one summary,
// and the same files and figures as the run the command makes for those customers.
TEST_F(DemonstrativoGuiTest, AllCustomersFromTheDialogAsTheCommandMakesThem) {
    f->lkNossaEmpresa->setCurrentIndex(f->lkNossaEmpresa->findData(7001));
    f->ckbTodosClientes->setChecked(true);
    // Choosing all customers disables the customer code picker and checks the e-mail box by
    // itself. The label then says the period follows each customer's closing day.
    EXPECT_FALSE(f->lkCodigoCliente->isEnabled());
    EXPECT_TRUE(f->ckbEnviarEmail->isChecked());
    digitaMes(f->meMesAno, "03/2019");
    digitaMes(f->meMesAnoFim, "04/2019");
    EXPECT_EQ(f->lbPeriodo->text(), u8("Período conforme o dia de fechamento de cada cliente"));
    // The services by code over every price table.
    f->RxDBLookupCombo3->setCurrentIndex(f->RxDBLookupCombo3->findText("PB01"));
    ASSERT_GE(f->RxDBLookupCombo3->currentIndex(), 0);
    EXPECT_EQ(f->RxDBLookupCombo4->currentText(), u8("Cópias P&B"));
    // An all-customers run without e-mail is refused with a message that points to the actions
    // tab.
    f->ckbEnviarEmail->setChecked(false);
    EXPECT_EQ(imprime(),
              QStringList{u8("Para todos os clientes, marque \"Gerar Email para enviar aos Clientes\" "
                             "na aba \"2. Ações\".")});
    EXPECT_EQ(f->pc->currentIndex(), 1);
    f->ckbEnviarEmail->setChecked(true);
    f->ckbGerarNFSe->setChecked(true);

    const QStringList ditos = imprime();
    ASSERT_EQ(ditos.size(), 1) << ditos.join('|').toStdString();
    // The two invoices made now, or found when an earlier test of the suite made them.
    EXPECT_TRUE(ditos[0].startsWith(u8("1 demonstrativo(s) gravado(s), 0 recusado(s), 2 nota(s) fiscal(is) "
                                       "gerada(s).")) ||
                ditos[0].startsWith(u8("1 demonstrativo(s) gravado(s), 0 recusado(s), 0 nota(s) fiscal(is) "
                                       "gerada(s).\n2 nota(s) fiscal(is) já existia(m)")))
        << ditos[0].toStdString();
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    const QString nome = u8(
        "Demonstrativo de Leitura dos Contadores - C7 - Gráfica Alfa S-A - 21-02-2019 a 20-04-2019 - PB01");
    EXPECT_TRUE(
        QFileInfo::exists(saida.filePath(u8("PDF/Demonstrativo de Leitura de Contadores/") + nome + ".pdf")));
    EXPECT_TRUE(QFileInfo::exists(saida.filePath(u8("Email/Caixa de Saída/") + nome + ".cfe")));

    // The command's run over the same customers, into another folder: the same statements.
    QTemporaryDir outra;
    // The parameters carry the firm and the months, with customer and service set to 0. The
    // customers come from clientesDoDemonstrativo for the firm, the service code and the months,
    // read in a read-only, read-committed transaction.
    PedidoDemonstrativo pedido;
    pedido.parametros = {7001, 0, 0, QStringLiteral("03/2019"), QStringLiteral("04/2019")};
    pedido.saida = SaidaDemonstrativo::Email;
    pedido.pastaSaida = outra.path();
    QList<ClienteDemonstrativo> clientes;
    {
        Transaction tr(w->IBTrevant, {"read", "read_committed", "rec_version", "nowait"});
        tr.start();
        clientes = clientesDoDemonstrativo(tr, 7001, QStringLiteral("PB01"), pedido.parametros.mesInicial,
                                           pedido.parametros.mesFinal);
        tr.commit();
    }
    // Only customer 7007 is written, with no refusal, and its PDF file name matches the one the
    // dialog wrote.
    const LoteDemonstrativos lote = produzDemonstrativos(w->IBTrevant, pedido, clientes, "PB01", true);
    ASSERT_EQ(lote.gravados.size(), 1);
    EXPECT_EQ(lote.gravados[0].codigo, "C7");
    EXPECT_EQ(QFileInfo(lote.gravados[0].resultado.pdf).fileName(), nome + ".pdf");
    EXPECT_TRUE(lote.recusas.isEmpty());

    // The dialog keeps its choices while the program runs.
    f->btnFechar->click();
    QAction* item = w->findChild<QAction*>(QStringLiteral("mi_frmParRelDemonstrativo"));
    item->trigger();
    f = qobject_cast<TfrmParRelDemonstrativo*>(w->formularioAberto("frmParRelDemonstrativo"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->ckbTodosClientes->isChecked());
    EXPECT_EQ(f->meMesAno->text(), "03/2019");
    EXPECT_EQ(f->meMesAnoFim->text(), "04/2019");
    EXPECT_EQ(f->RxDBLookupCombo3->currentText(), "PB01");
    EXPECT_EQ(f->lkNossaEmpresa->currentData().toInt(), 7001);
    // The dialog keeps this choice, so it is set back to a single customer before the test ends.
    f->ckbTodosClientes->setChecked(false);
}

} // namespace
