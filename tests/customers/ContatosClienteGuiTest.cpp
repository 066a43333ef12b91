/*
 * Exercises a non-administrator's work on a customer's contacts through the customer form and the
 * contacts form it opens, then produces a statement by e-mail and reads its output for the
 * recipient. Each test logs in, loads the statement data once if the customer is missing, and
 * opens the customer form on that customer. The helpers close the contacts form through the
 * toolbar and read the customer's contact rows as joined strings. The second test removes the
 * contact buttons' grants and rebuilds the session by calling TearDown and SetUp.
 */
#include <gtest/gtest.h>

#include "customers/gui/TfrmCadastroFonesContatos.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBGrid.h"
#include "reports/DemonstrativoFixture.h"
#include "reports/GeracaoDemonstrativo.h"
#include "support/ProgramaGuiTest.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The click focuses the edit and select all makes the typed text replace what was there.
void digita(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A clerk of the front office (maria, not an administrator) keeps a customer's phones and e-mails
// from the customer form only, then e-mails the customer a statement. The statement's customer
// (Gráfica Alfa, 7007) starts without any contact.
class ContatosClienteGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(2, 2, -1); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("maria"));
        // The statement data is loaded only when its customer is absent, and its contacts are
        // deleted so the customer starts with none.
        if (valor("select count(*) from cad_pessoa where id_pessoa = 7007").toInt() == 0) {
            preencheDemonstrativo(w->IBTransaction);
            sql("delete from cad_contato_pessoa where id_pessoa = 7007");
        }
        w->ProcuraRegistro = QStringLiteral("id_pessoa,7007");
        form = qobject_cast<TfrmCadastroPessoas*>(w->AbreFormulario(QStringLiteral("frmCadastroPessoas")));
        ASSERT_NE(form, nullptr) << dialogs.texts().join('\n').toStdString();
        ASSERT_TRUE(form->PermissaoAcesso);
        // The shared customer dataset must stand on the requested customer before any step runs.
        ASSERT_EQ(trevant->IBQ_Pessoas.fieldByName("ID_PESSOA").asInt64(), 7007);
    }
    void TearDown() override { fechaSessao(); }

    TfrmCadastroFonesContatos* contatos() {
        return qobject_cast<TfrmCadastroFonesContatos*>(w->formularioAberto("frmCadastroFonesContatos"));
    }

    void fechaContatos() {
        // The guarded pointer turns null once the form is destroyed; the customer form is then
        // waited on until it is enabled again.
        QPointer<QWidget> vivo(contatos());
        w->bttFechar->trigger();
        ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
        ASSERT_TRUE(esperaAte([&] { return form->isEnabled(); }));
    }

    QStringList emails() {
        QStringList l;
        // coalesce keeps a missing phone or e-mail from turning the whole joined string null.
        Statement q(w->IBTransaction, "select nm_contato || '|' || coalesce(no_fone, '') || '|' || "
                                      "coalesce(nm_e_mail, '') || '|' || st_email_principal from "
                                      "cad_contato_pessoa where id_pessoa = 7007 order by id_contato_pessoa");
        q.execute();
        while (q.fetch())
            l << q.asString(0);
        q.close();
        return l;
    }

    QString cfeDoDemonstrativo(const QString& pasta) {
        PedidoDemonstrativo pedido;
        pedido.parametros = {7001, 7007, 7005, QStringLiteral("03/2019"), QStringLiteral("04/2019")};
        // E-mail output is written into the given folder. The file named by cfe is read back as
        // text, and an empty string comes back when it cannot be opened.
        pedido.saida = SaidaDemonstrativo::Email;
        pedido.pastaSaida = pasta;
        const ResultadoDemonstrativo r = produzDemonstrativo(w->IBTrevant, dialogs, pedido);
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        QFile f(r.cfe);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    TfrmCadastroPessoas* form = nullptr;
};

TEST_F(ContatosClienteGuiTest, AClerkAddsEditsAndDeletesAnEmailAndThenMailsAStatement) {
    // The grid's buttons are there for her: the customer form's grants cover them.
    for (QPushButton* b : {form->BtnContato, form->btnFonesContatos, form->BtnExcluiContato})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    ASSERT_TRUE(form->BtnContato->isEnabled());
    // With no contact yet, the change button is disabled.
    EXPECT_FALSE(form->btnFonesContatos->isEnabled()) << "nothing to change yet";

    // Incluir: the contacts form opens on a new contact of this customer.
    QTest::mouseClick(form->BtnContato, Qt::LeftButton);
    TfrmCadastroFonesContatos* f = contatos();
    ASSERT_NE(f, nullptr) << dialogs.texts().join('\n').toStdString();
    ASSERT_TRUE(f->PermissaoAcesso);
    // The customer form is disabled while the contacts form is open.
    EXPECT_FALSE(form->isEnabled());
    ASSERT_EQ(f->NomeDataSet->state(), DatasetState::Insert);
    digita(f->DBEditNM_CONTATO, "Compras");
    digita(f->DBEditNO_FONE, "(19) 3232-1000");
    digita(f->DBEditNM_E_MAIL, "Compras@Alfa.com.br");
    // Marks the e-mail as the main one, stored as S.
    QTest::mouseClick(f->cbEmailPrincipal, Qt::LeftButton);
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    // The e-mail is stored lower-cased.
    EXPECT_EQ(emails(), QStringList{"Compras|(19) 3232-1000|compras@alfa.com.br|S"});
    ASSERT_NO_FATAL_FAILURE(fechaContatos());
    ASSERT_EQ(form->grdFones->model()->rowCount(), 1);
    EXPECT_TRUE(form->btnFonesContatos->isEnabled());
    EXPECT_TRUE(form->btnEnviarEmail->isEnabled());

    // A double-click on the row opens it for a change.
    const QPoint linha = form->grdFones->visualRect(form->grdFones->model()->index(0, 0)).center();
    // The first click selects the row and the double-click opens it in the contacts form.
    QTest::mouseClick(form->grdFones->viewport(), Qt::LeftButton, {}, linha);
    QTest::mouseDClick(form->grdFones->viewport(), Qt::LeftButton, {}, linha);
    f = contatos();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DBEditNM_CONTATO->text(), "Compras");
    digita(f->DBEditNM_E_MAIL, "contas@alfa.com.br");
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(fechaContatos());
    EXPECT_EQ(emails(), QStringList{"Compras|(19) 3232-1000|contas@alfa.com.br|S"});

    // The statement now has somebody to go to.
    QTemporaryDir saida;
    const QString cfe = cfeDoDemonstrativo(saida.path());
    // The changed address reaches the statement's recipient line.
    EXPECT_TRUE(cfe.contains("Para: contas@alfa.com.br\n")) << cfe.toStdString();

    // Excluir asks first; No keeps the contact, Yes deletes it at once.
    dialogs.clear();
    dialogs.script(Dialogs::Answer::No);
    QTest::mouseClick(form->BtnExcluiContato, Qt::LeftButton);
    EXPECT_EQ(emails().size(), 1);
    dialogs.script(Dialogs::Answer::Yes);
    QTest::mouseClick(form->BtnExcluiContato, Qt::LeftButton);
    // Both deletions asked the same question, which names the contact.
    EXPECT_EQ(dialogs.texts(), QStringList(2, u8("Deseja excluir o contato \"Compras\" ?")));
    EXPECT_TRUE(emails().isEmpty());
    EXPECT_EQ(form->grdFones->model()->rowCount(), 0);
    // With no contact left, the delete button is disabled.
    EXPECT_FALSE(form->BtnExcluiContato->isEnabled());
}

TEST_F(ContatosClienteGuiTest, AGroupWithoutTheContactButtonsCannotReachTheContacts) {
    // The administrator takes the contact buttons of the customer form from the group.
    sql("delete from sis_evento_autorizado where id_componente in (select sc.id_componente from "
        "sis_componente sc join sis_formulario sf on sf.id_form = sc.id_form where sf.nm_form = "
        "'frmCadastroPessoas' and sc.nm_componente in ('BtnContato', 'btnFonesContatos', "
        "'BtnExcluiContato'))");
    // The session is rebuilt so the reduced grants are read at the next login.
    TearDown();
    ASSERT_NO_FATAL_FAILURE(SetUp());
    EXPECT_FALSE(form->BtnContato->isEnabled());
    // A contact is added so the change and delete buttons would have a row, which shows that
    // grants, not an empty list, disable them.
    sql("insert into cad_contato_pessoa (id_contato_pessoa, id_pessoa, nm_contato) values (7101, 7007, 'X')");
    trevant->IBQ_FonesGrid.close();
    trevant->IBQ_FonesGrid.open();
    // Recomputes the contact and address buttons from the reopened grid.
    form->BotoesContatoEndereco();
    EXPECT_FALSE(form->btnFonesContatos->isEnabled());
    EXPECT_FALSE(form->BtnExcluiContato->isEnabled());
    // Opened some other way, the contacts form takes no insert, change or delete either.
    auto* f = qobject_cast<TfrmCadastroFonesContatos*>(w->AbreFormulario("frmCadastroFonesContatos"));
    ASSERT_NE(f, nullptr);
    // Opened directly by name, the contacts form still leaves the toolbar's include and delete
    // disabled.
    EXPECT_FALSE(w->bttIncluir->isEnabled());
    EXPECT_FALSE(w->bttExcluir->isEnabled());
    sql("delete from cad_contato_pessoa where id_contato_pessoa = 7101");
}

} // namespace
