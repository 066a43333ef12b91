/*
 * GUI tests that drive the customer register and its print dialogs through the running
 * application. They cover the report preview, the modal envelope dialog, the non-modal label
 * dialog and the customer sheet. Each test logs in as admin on a demo database that is created
 * once per suite. Modal dialogs are handled by a polling timer that must be armed before the click
 * that opens them, because that click blocks inside the dialog's event loop. Previews are caught
 * by a helper that copies their page model and exports a PDF into a per-test temporary directory,
 * and the tests then read that PDF back as text.
 */
#include "ReportTestSupport.h"

#include "customers/gui/TfrmCadastroPessoas.h"
#include "db/Statement.h"
#include "reports/engine/Report.h"
#include "reports/engine/gui/ReportPreview.h"
#include "reports/gui/TfrmImpressaoEnvelope.h"
#include "reports/gui/TfrmImpressaoEnvelopeNovo.h"
#include "support/ProgramaGuiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// Runs `passo` on the modal window of type T as soon as it shows (inside its event loop).
template <typename T> void quandoModal(std::function<void(T*)> passo) {
    // The timer has no parent and is started before the opening click, so its timeouts fire inside
    // the modal loop; it deletes itself with deleteLater once it stops.
    auto* timer = new QTimer;
    // The counter lives behind a shared_ptr because the lambda is copied into the connection; 300
    // tries at 10 ms give roughly three seconds.
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tentativas, passo] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        // While no modal of type T is active, the timer keeps polling; on the 300th miss it falls
        // through with w null, so the assertion below reports the failure instead of hanging.
        if (!w && ++*tentativas < 300)
            return;
        timer->stop();
        timer->deleteLater();
        // In a void lambda, ASSERT_NE only returns from the lambda and not from the test, so
        // callers such as the envelope test also check a flag set inside `passo`.
        ASSERT_NE(w, nullptr) << "no modal " << T::staticMetaObject.className();
        passo(w);
    });
    timer->start(10);
}

// Catches the next modal preview: its model, and the PDF it exports to `pdf`.
void capturaPreview(report::PageModel* modelo, const QString& pdf) {
    quandoModal<report::ReportPreview>([modelo, pdf](report::ReportPreview* p) {
        *modelo = p->model();
        // Answering the file-name question with `pdf` lets the export run without a dialog;
        // clearing it right after keeps the answer from reaching later previews.
        report::ReportPreview::setFileNameQuestion([pdf](QWidget*, const QString&) { return pdf; });
        p->exportPdfAction()->trigger();
        report::ReportPreview::setFileNameQuestion({});
        // Closing ends the preview's modal loop, which lets the click that opened it return to the
        // test.
        p->close();
    });
}

class ImpressaoClienteGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(3, 1); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    // ASSERT_NO_FATAL_FAILURE aborts SetUp, and so the test, if either helper hit a fatal
    // assertion.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login(QStringLiteral("admin")));
    }
    void TearDown() override { fechaSessao(); }

    TfrmCadastroPessoas* abre() {
        auto* form = qobject_cast<TfrmCadastroPessoas*>(w->AbreFormulario("frmCadastroPessoas"));
        // EXPECT rather than ASSERT because the method returns a value; each caller asserts on the
        // pointer itself.
        EXPECT_TRUE(form && form->PermissaoAcesso);
        // The register opens empty; "Todos" lists the customers.
        w->bttMostrarTodosClick();
        return form;
    }

    // Returns the first column of the first row, trimmed, or an empty string when the query yields
    // no row.
    QString valor(const QString& sql) {
        Statement q(w->IBTransaction, sql);
        q.execute();
        const QString v = q.fetch() ? q.value(0).toString().trimmed() : QString();
        q.close();
        return v;
    }

    // Per-test temporary directory for exported PDFs, removed together with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImpressaoClienteGuiTest, PreviewExportsThePdfOfItsModel) {
    report::Report r;
    r.title = QStringLiteral("Relatório: teste/1");
    r.titleBand.height = 10;
    r.titleBand.addText(0, 0, QStringLiteral("Conteúdo do relatório"));
    QString sugerido;
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    // The suggested name is kept to check how the title becomes a file name: "Relatório: teste/1"
    // must end as "Relatório- teste-1.pdf", with ':' and '/' turned into '-'.
    report::ReportPreview::setFileNameQuestion([&](QWidget*, const QString& s) {
        sugerido = s;
        return pdf;
    });
    report::ReportPreview* p = report::ReportPreview::open(r.prepare(), {true, true});
    int impressoes = 0;
    p->onPrint = [&] { ++impressoes; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    // The short extra wait lets the preview paint at least once before the print counter is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(impressoes, 0); // the preview's own drawing is no print
    EXPECT_EQ(p->windowTitle(), r.title);
    EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
    p->exportPdfAction()->trigger();
    report::ReportPreview::setFileNameQuestion({});
    EXPECT_TRUE(sugerido.endsWith(QStringLiteral("Relatório- teste-1.pdf"))) << sugerido.toStdString();
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("Conteúdo do relatório")));

    // Printing goes through the same signal with a real printer.
    QPrinter impressora;
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(dir.filePath(QStringLiteral("impressora.pdf")));
    // The PDF export above left the counter at 0; only this emission with a real printer brings it
    // to 1.
    emit p->paintRequested(&impressora);
    EXPECT_EQ(impressoes, 1);
    EXPECT_TRUE(textoDoPdf(impressora.outputFileName()).contains(QStringLiteral("Conteúdo do relatório")));
    p->close();
}

TEST_F(ImpressaoClienteGuiTest, EnvelopeFromTheCustomerForm) {
    TfrmCadastroPessoas* form = abre();
    ASSERT_TRUE(form);
    // The id of the current record is concatenated directly into the queries below.
    const QString id = form->NomeDataSet->fieldByName(QStringLiteral("ID_PESSOA")).asString();
    const QString pesquisa =
        valor(QStringLiteral("select nm_pesquisa from cad_pessoa where id_pessoa = ") + id);
    const QString cep =
        valor(QStringLiteral("select first 1 no_cep from cad_end_pessoa where id_pessoa = ") + id);
    // An 8-character stored postal code makes the dialog's value predictable, e.g. 13010000 shown
    // as 13010-000.
    ASSERT_EQ(cep.size(), 8);
    ASSERT_TRUE(form->btnImprimeEnvelope->isEnabled());

    report::PageModel modelo;
    const QString pdf = dir.filePath(QStringLiteral("envelope.pdf"));
    bool visto = false;
    // This is armed before the click at the end of the test, which blocks until the dialog closes;
    // every check inside runs while the dialog is modal.
    quandoModal<TfrmImpressaoEnvelopeNovo>([&](TfrmImpressaoEnvelopeNovo* d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), u8("Impressão de Envelope"));
        EXPECT_EQ(d->EditNomePessoa->text(), pesquisa);
        EXPECT_EQ(d->EditCEP->text(), cep.left(5) + u'-' + cep.mid(5));
        // While the dialog is open, the save button is hidden and the register form is disabled;
        // the checks after the click confirm both come back.
        EXPECT_FALSE(w->bttSalvar->isVisible());
        EXPECT_FALSE(form->isEnabled());
        // Without a model nothing prints.
        d->btnImprimir->click();
        // The first recorded message must be the missing-model warning, which proves the click
        // printed nothing.
        EXPECT_EQ(dialogs.texts().value(0), u8("Selecione um Modelo para Impressão."));
        // Leaving the postal code: 8 characters are grouped, other lengths stay as typed.
        d->EditCEP->setText(QStringLiteral("1234567"));
        emit d->EditCEP->editingFinished();
        EXPECT_EQ(d->EditCEP->text(), QStringLiteral("1234567"));
        d->EditCEP->setText(QStringLiteral("12345678"));
        emit d->EditCEP->editingFinished();
        EXPECT_EQ(d->EditCEP->text(), QStringLiteral("12345-678"));
        d->EditNomeContato->setText(QStringLiteral("Setor de Compras"));
        d->lk_modelorelatorio->setCurrentIndex(1);
        // The preview opens modally inside the envelope dialog's own loop, so its timer must be
        // armed before this click.
        capturaPreview(&modelo, pdf);
        d->btnImprimir->click();
        d->btnFechar->click();
    });
    form->btnImprimeEnvelope->click();
    // `visto` proves the timer actually found the dialog; a miss would otherwise only fail inside
    // the lambda.
    ASSERT_TRUE(visto);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(w->bttSalvar->isVisible());
    esperaPosicao(modelo, pesquisa, 168.9, 172.9);
    esperaPosicao(modelo, QStringLiteral("Setor de Compras"), 176.9, 177.3);
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(pesquisa)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u8("Destinatário:")));
}

TEST_F(ImpressaoClienteGuiTest, LabelDialogIsNotModalAndPrintsTheChosenSlot) {
    TfrmCadastroPessoas* form = abre();
    ASSERT_TRUE(form);
    const QString id = form->NomeDataSet->fieldByName(QStringLiteral("ID_PESSOA")).asString();
    const QString razao = valor(QStringLiteral("select nm_pessoa from cad_pessoa where id_pessoa = ") + id);
    // The label dialog is not modal, so this click returns at once and the dialog is then looked
    // up among the top-level widgets.
    form->Btn_ImprimirEtiqueta->click();
    TfrmImpressaoEnvelope* d = nullptr;
    // If several visible label dialogs exist, the last one listed is used.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfrmImpressaoEnvelope*>(top); e && e->isVisible())
            d = e;
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), u8("Impressão de Etiqueta"));
    EXPECT_EQ(d->EditNomePessoa->text(), razao);
    EXPECT_FALSE(d->RdgModelo->isVisible());
    EXPECT_TRUE(d->Lbl_UsarEtiquetas->isVisible());
    EXPECT_FALSE(w->bttSalvar->isVisible());

    // Slot 10 is the top of the second column, matching the position checked for the same slot in
    // the layout tests.
    d->SpinEdit1->setValue(10);
    report::PageModel modelo;
    capturaPreview(&modelo, dir.filePath(QStringLiteral("etiqueta.pdf")));
    d->btnImprimir->click();
    esperaPosicao(modelo, razao, 113.8, 2.6);
    // 279.4 mm is the height of a letter sheet.
    EXPECT_NEAR(modelo.layout.fullRect(QPageLayout::Millimeter).height(), 279.4, 0.05);

    // Every customer of a city in one print, from the same slot on.
    ASSERT_TRUE(d->gbFiltro && d->gbFiltro->isVisible());
    // A city where customers receive their mail.
    const auto daCidade = [&](qint64 cidade) {
        return valor(
                   QStringLiteral("select count(*) from cad_pessoa pe where pe.ct_cliente = 'S' and exists "
                                  "(select 1 from cad_end_pessoa e where e.id_pessoa = pe.id_pessoa and "
                                  "e.id_end_pessoa = (select first 1 e2.id_end_pessoa from cad_end_pessoa e2 "
                                  "where e2.id_pessoa = pe.id_pessoa order by case when e2.st_corresp = 'S' "
                                  "then 0 else 1 end, e2.id_end_pessoa) and e.id_cidade = %1)")
                       .arg(cidade))
            .toLongLong();
    };
    qint64 clientes = 0;
    // Walks the city list from index 1, leaving index 0 out, and stops at the first city with at
    // least one such client.
    for (int i = 1; i < d->lkCidade->count() && clientes == 0; ++i) {
        d->lkCidade->setCurrentIndex(i);
        clientes = daCidade(d->lkCidade->currentData().toLongLong());
    }
    ASSERT_GT(clientes, 0);
    report::PageModel todas;
    capturaPreview(&todas, dir.filePath(QStringLiteral("etiquetas.pdf")));
    d->btnImprimirTodos->click();
    // Sheets hold 20 labels and printing starts at slot 10; with 25 clients, (10 + 25 - 1) / 20 +
    // 1 = 2 pages in integer division.
    EXPECT_EQ(todas.pageCount(), int((10 + clientes - 1) / 20 + 1));
    EXPECT_EQ(todas.allTexts().count(QStringLiteral("A/C:")), 0); // addressed to the company

    d->btnFechar->click();
    // Closing the non-modal dialog restores the form asynchronously, hence the wait instead of a
    // direct check.
    EXPECT_TRUE(esperaAte([&] { return w->bttSalvar->isVisible() && form->isEnabled(); }));
}

TEST_F(ImpressaoClienteGuiTest, CustomerSheetPreview) {
    TfrmCadastroPessoas* form = abre();
    ASSERT_TRUE(form);
    const QString id = form->NomeDataSet->fieldByName(QStringLiteral("ID_PESSOA")).asString();
    const QString razao = valor(QStringLiteral("select nm_pessoa from cad_pessoa where id_pessoa = ") + id);
    report::PageModel modelo;
    const QString pdf = dir.filePath(QStringLiteral("cadastro.pdf"));
    // The preview is modal, so the capture is armed before the button that opens it.
    capturaPreview(&modelo, pdf);
    form->btnCadastro->click();
    EXPECT_EQ(modelo.title, u8("Relatório do Cadastro de Pessoas"));
    EXPECT_TRUE(modelo.allTexts().contains(razao));
    EXPECT_TRUE(modelo.allTexts().contains(u8("ENDEREÇOS")));
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("Cadastro da Pessoa")));
}
