/*
 * Drives the customer register and the permissions screen through their widgets, as a user would,
 * and checks the outcome both on screen and in the database. The demo database is built once for
 * the suite and removed at the end, while each test starts from the splash in SetUp and closes its
 * session in TearDown. A test that closes its session part-way must open the splash again before
 * the next login. novoCliente and concedePelaTela bundle the typing and the ticking, and dialogs
 * records each message and can be scripted with the answer the next question gets.
 */
#include <gtest/gtest.h>

#include "customers/gui/TfrmCadastroPessoas.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Saving, permissions and leaving the program, as office users meet them on the demo database.
class MecanismosGuiTest : public ProgramaGuiTest {
protected:
    // Built once per suite, so rows saved by one test stay for the next; each test uses its own
    // customer codes (MEC1, MARIA1, SAIDA1, SINAL1), which keeps the counts from colliding.
    static void SetUpTestSuite() { criaBancoDemo(2, 1); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    // Wrapped so that a failed splash stops the test before any login is tried.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(abreSplash()); }
    void TearDown() override { fechaSessao(); }

    TfrmCadastroPessoas* abreClientes() {
        // qobject_cast gives nullptr both when AbreFormulario returns nullptr and when it returns
        // a widget of another type; the permission test depends on the first case.
        return qobject_cast<TfrmCadastroPessoas*>(w->AbreFormulario("frmCadastroPessoas"));
    }

    // A new customer typed as far as the tax number, which is left with the focus in its edit.
    void novoCliente(TfrmCadastroPessoas* form, const QString& codigo, const QString& documento) {
        // ASSERT_EQ inside a void helper only returns from the helper, which is why every caller
        // wraps it in ASSERT_NO_FATAL_FAILURE.
        w->bttIncluir->trigger();
        ASSERT_EQ(form->NomeDataSet->state(), DatasetState::Insert);
        // Each edit gets the focus before typing, so the previous field is left as a user would
        // leave it; the tax number edit is typed last and keeps the focus.
        form->edtNomeFantasia->setFocus();
        QTest::keyClicks(form->edtNomeFantasia, codigo + " Impressos");
        form->edtCodigo->setFocus();
        QTest::keyClicks(form->edtCodigo, codigo);
        form->dbCGCCPF->setFocus();
        QTest::keyClicks(form->dbCGCCPF, documento);
    }

    // The administrators' screen: the group's grants become exactly the forms named (all of each).
    void concedePelaTela(const QString& grupo, const QStringList& formularios) {
        QWidget* tela = w->AbreFormulario("frmPermissoes");
        ASSERT_NE(tela, nullptr);
        auto* cb = tela->findChild<QComboBox*>("cbGrupo");
        auto* tree = tela->findChild<QTreeWidget*>("tvPermissoes");
        auto* salvar = tela->findChild<QPushButton*>("btnSalvar");
        // The combo, tree and button are found by object name; if any is missing, the helper stops
        // before it changes anything.
        ASSERT_TRUE(cb && tree && salvar);
        // findText gives -1 for an unknown group, and index -1 leaves the combo with no selection.
        cb->setCurrentIndex(cb->findText(grupo));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* form = tree->topLevelItem(i);
            // Every top-level item is set, and each one not listed is unticked, so an empty list
            // withdraws all of the group's grants. Items are matched by their tooltip, not by
            // their visible text.
            form->setCheckState(0, formularios.contains(form->toolTip(0)) ? Qt::Checked : Qt::Unchecked);
        }
        salvar->click();
        tela->parentWidget()->close();
    }
};

// Four saves on one form in a row: a wrong tax number, the corrected number, the same number for a
// second customer, and a code the database refuses.
TEST_F(MecanismosGuiTest, TheTaxNumberIsCheckedAtSaveAndARefusedSaveKeepsTheTyping) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    TfrmCadastroPessoas* form = abreClientes();
    ASSERT_TRUE(form && form->PermissaoAcesso);

    // Salvar straight from the edit: the field was never left, the save checks it.
    ASSERT_NO_FATAL_FAILURE(novoCliente(form, "MEC1", "11222333000182"));
    // Cleared so that last() below is this save's message and not an earlier one.
    dialogs.clear();
    w->bttSalvar->trigger();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().text, QString::fromUtf8("Número do CNPJ incorreto !"));
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Insert);
    EXPECT_EQ(form->edtCodigo->text(), "MEC1");
    EXPECT_TRUE(w->bttSalvar->isEnabled());
    EXPECT_TRUE(w->bttCancelar->isEnabled());
    // The refused save left no row behind in cad_pessoa.
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa = 'MEC1'").toInt(), 0);

    // Corrected, the first Salvar saves.
    form->dbCGCCPF->selectAll();
    // Select-all then Delete empties the masked edit; without it the new digits would be added to
    // the old ones. The new number differs from the refused one only in its last digit.
    QTest::keyClick(form->dbCGCCPF, Qt::Key_Delete);
    QTest::keyClicks(form->dbCGCCPF, "11222333000181");
    dialogs.clear();
    w->bttSalvar->trigger();
    // The dialog texts go into the failure output, so a broken run shows what the save complained
    // about.
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Browse) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(valor("select no_cnpj_cpf from cad_pessoa where cd_pessoa = 'MEC1'").toString(),
              "11222333000181");

    // The same number for another customer, saved from the field.
    ASSERT_NO_FATAL_FAILURE(novoCliente(form, "MEC2", "11222333000181"));
    dialogs.clear();
    w->bttSalvar->trigger();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().text, QString::fromUtf8("CNPJ já cadastrado !"));
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa = 'MEC2'").toInt(), 0);

    // A code another customer has: the database refuses, nothing stays, the next save works.
    form->dbCGCCPF->selectAll();
    // The tax number is emptied, so the only clash left is the code.
    QTest::keyClick(form->dbCGCCPF, Qt::Key_Delete);
    form->edtCodigo->setFocus();
    form->edtCodigo->selectAll();
    // Select-all then typing replaces MEC2 with MEC1, a code the corrected save above already
    // stored.
    QTest::keyClicks(form->edtCodigo, "MEC1");
    form->edtRazaoSocial->setFocus();
    // Called directly rather than through trigger, so the DatabaseError reaches EXPECT_THROW.
    EXPECT_THROW(w->bttSalvarClick(), DatabaseError);
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Insert);
    // After the refusal the dataset is still inserting but holds no pending update, and the next
    // Salvar has to succeed from exactly this state.
    EXPECT_FALSE(form->NomeDataSet->updatesPending());
    form->edtCodigo->setFocus();
    form->edtCodigo->selectAll();
    QTest::keyClicks(form->edtCodigo, "MEC2");
    form->edtRazaoSocial->setFocus();
    dialogs.clear();
    w->bttSalvar->trigger();
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Browse) << dialogs.texts().join('\n').toStdString();
    // Two rows: MEC1 from the corrected save and MEC2 from this one.
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa in ('MEC1', 'MEC2')").toInt(), 2);
}

TEST_F(MecanismosGuiTest, AGroupGrantedOnTheAdministratorsScreenWorksInTheCustomerRegister) {
    // The catalogue lists the forms before anyone opened them.
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // The catalogue row for btnSetores already exists right after the admin login, before this
    // test opens the customer form.
    EXPECT_EQ(
        valor("select count(*) from sis_componente sc join sis_formulario sf on sf.id_form = sc.id_form "
              "where sf.nm_form = 'frmCadastroPessoas' and sc.nm_componente = 'btnSetores'")
            .toInt(),
        1);
    // An empty list unticks everything, which leaves Atendimento with no grant at all.
    ASSERT_NO_FATAL_FAILURE(concedePelaTela("Atendimento", {}));
    fechaSessao();

    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login("maria"));
    dialogs.clear();
    // nullptr here means the form was refused, not merely hidden.
    EXPECT_EQ(abreClientes(), nullptr); // refused before it shows anything
    EXPECT_TRUE(dialogs.texts().join('\n').contains(QString::fromUtf8("Usuário sem permissão para acessar")));
    EXPECT_EQ(w->formularioAberto("frmCadastroPessoas"), nullptr);
    // With no form opened, the control panel stays visible.
    EXPECT_TRUE(w->gbpainelcontrole->isVisibleTo(w));
    fechaSessao();

    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // Only frmCadastroPessoas is ticked, with all of its components.
    ASSERT_NO_FATAL_FAILURE(concedePelaTela("Atendimento", {"frmCadastroPessoas"}));
    fechaSessao();

    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login("maria"));
    TfrmCadastroPessoas* form = abreClientes();
    ASSERT_TRUE(form && form->PermissaoAcesso) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(w->bttIncluir->isEnabled());
    // The granted group sees Tag 1 on btnSetores.
    EXPECT_EQ(form->btnSetores->property("Tag").toInt(), 1);
    // An 11-digit document, not a 14-digit one, is accepted for this customer.
    ASSERT_NO_FATAL_FAILURE(novoCliente(form, "MARIA1", "52998224725"));
    form->edtRazaoSocial->setFocus();
    dialogs.clear();
    w->bttSalvar->trigger();
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Browse) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa = 'MARIA1'").toInt(), 1);
}

TEST_F(MecanismosGuiTest, LeavingWithFormsOpenSavesThePendingChangeAndEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // With st_confirma_sair at 'N', closing is not meant to ask for confirmation.
    sql("update tab_parametro set st_confirma_sair = 'N'");
    // The parameters query is closed after the update, so its next open fetches the changed row.
    trevant->IBQ_Parametros.close();
    // A second form stays open, so closing the program has more than one form to finish.
    ASSERT_NE(w->AbreFormulario("frmUsuarios"), nullptr);
    TfrmCadastroPessoas* form = abreClientes();
    ASSERT_TRUE(form && form->PermissaoAcesso);
    // An empty document is typed, and the focus then leaves the tax number field, so the row stays
    // pending in Insert.
    ASSERT_NO_FATAL_FAILURE(novoCliente(form, "SAIDA1", ""));
    form->edtRazaoSocial->setFocus();

    dialogs.script(Dialogs::Answer::Yes); // "Sair do Sistema"
    EXPECT_TRUE(w->close());
    // The pending SAIDA1 row was saved as the program closed.
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa = 'SAIDA1'").toInt(), 1)
        << dialogs.texts().join('\n').toStdString();
    // The session ends in the program's order (under the sanitizers in the test build).
    fechaSessao();
}

TEST_F(MecanismosGuiTest, AnEndAskedByTheSystemSkipsTheQuestionButNotThePendingChange) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // This time the flag is 'S', yet the test below expects only the save question.
    sql("update tab_parametro set st_confirma_sair = 'S'");
    trevant->IBQ_Parametros.close();
    TfrmCadastroPessoas* form = abreClientes();
    ASSERT_TRUE(form && form->PermissaoAcesso);
    ASSERT_NO_FATAL_FAILURE(novoCliente(form, "SINAL1", ""));
    form->edtRazaoSocial->setFocus();

    dialogs.clear();
    dialogs.script(Dialogs::Answer::Cancel); // "Salvar alterações ?": the user keeps working
    w->encerraAPedidoDoSistema();
    // Cancel keeps the program running and the row still inserting.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(form->NomeDataSet->state(), DatasetState::Insert);

    dialogs.clear();
    dialogs.script(Dialogs::Answer::Yes);
    w->encerraAPedidoDoSistema();
    EXPECT_FALSE(w->isVisible());
    // Exactly one dialog was shown in this round: the save question, without an exit question.
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Salvar alterações ?")});
    EXPECT_EQ(valor("select count(*) from cad_pessoa where cd_pessoa = 'SINAL1'").toInt(), 1);
    fechaSessao();
}

} // namespace
