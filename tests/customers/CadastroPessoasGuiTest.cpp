/*
 * Drives the customer form end to end against a demo database built once per suite. Each test logs
 * in through the splash, opens the form through the main window, and acts as a user would: focus
 * changes, key clicks, toolbar handlers and button clicks. It then checks the scripted dialogs,
 * the widgets and the rows in the database. The fixture routes the form's URL opener into a list,
 * so sending mail is checked without leaving the process. Satellite rows are written straight
 * through the shared data module datasets, and satellite forms are closed with a wait until they
 * are gone, because closing is not immediate.
 */
#include <gtest/gtest.h>

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "customers/gui/AgendaFormularios.h"
#include "customers/gui/Cadastros.h"
#include "customers/gui/SatelitesCliente.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "customers/gui/TfrmRegistroOcorrencias.h"
#include "data/DatabaseSetup.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "support/ProgramaGuiTest.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A demo database with one customer (the demo builder needs one); each test logs in through the splash and
// builds the main window and the data modules as the program does, with the customer form registered.
class CadastroPessoasGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(1, 1); }
    // Removes the demo database after the last test of the suite.
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        // Each URL the form would open is appended to urls instead of being launched. It is
        // registered before the splash so every form opened during the test uses it.
        TfrmCadastroPessoas::setAbreUrl([this](const QString& url) { urls << url; });
        // A failed splash stops the test here, so no later step runs without a main window.
        ASSERT_NO_FATAL_FAILURE(abreSplash());
    }

    void TearDown() override {
        // Clears the static opener, because the lambda captures this fixture and must not be
        // called after the fixture is gone.
        TfrmCadastroPessoas::setAbreUrl({});
        fechaSessao();
    }

    TfrmCadastroPessoas* abre() {
        // Opens by registered name, as the menu does; qobject_cast yields null when nothing or
        // another class comes back. The EXPECT reports that without stopping the caller, which
        // must check the pointer itself.
        auto* form = qobject_cast<TfrmCadastroPessoas*>(w->AbreFormulario("frmCadastroPessoas"));
        EXPECT_NE(form, nullptr);
        if (form) {
            // The dialog texts are attached so any refusal message shown on opening appears in the
            // failure output.
            EXPECT_TRUE(form->PermissaoAcesso) << dialogs.texts().join('\n').toStdString();
        }
        return form;
    }

    // Types into a control and leaves it, as the user does.
    void digita(QWidget* controle, const QString& texto, QWidget* proximo) {
        controle->setFocus();
        QTest::keyClicks(controle, texto);
        // Moving the focus away is what runs the control's leave handling; without it no check
        // done on exit would fire.
        proximo->setFocus();
    }

    // A row written through a data module dataset, as the satellite forms save it.
    void gravaLinha(Dataset& ds, const QString& tabela, const QString& chave,
                    const QList<std::pair<QString, QVariant>>& valores) {
        // Closing and reopening makes the insert start from a freshly read result.
        ds.close();
        ds.open();
        ds.insert();
        // The key comes from the main window's id generator for that table and key column.
        ds.fieldByName(chave).setValue(w->AdicionaID(tabela, chave));
        for (const auto& [campo, v] : valores)
            ds.fieldByName(campo).setValue(v);
        ds.post();
        // Sends the cached insert to the database, then clears the cache.
        ds.applyUpdates();
        ds.commitUpdates();
        // Commits while keeping the transaction usable, so the datasets open on it stay open.
        w->IBTransaction.commitRetaining();
    }

    // URLs handed to the form's opener, in call order.
    QStringList urls;
};

TEST_F(CadastroPessoasGuiTest, RegisterACustomerAndFindItThroughTheQuickSearch) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    EXPECT_NE(w->miClientes->findChild<QAction*>("mi_frmCadastroPessoas"), nullptr);
    TfrmCadastroPessoas* form = abre();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->NomeDataSet->isEmpty());
    // The phones and e-mails are kept from their grid; the address buttons stay hidden (the
    // addresses open from their fields); the price table is offered.
    EXPECT_FALSE(form->btnFonesContatos->isHidden());
    EXPECT_FALSE(form->BtnContato->isHidden());
    EXPECT_TRUE(form->BtnEndereco->isHidden());
    EXPECT_FALSE(form->btnSetores->isHidden());
    EXPECT_FALSE(form->btnPrecos->isHidden());

    // The main window's include action puts the form's dataset in insert; a new row starts with
    // the company wording on the labels.
    w->bttIncluirClick();
    ASSERT_EQ(form->NomeDataSet->state(), DatasetState::Insert);
    EXPECT_EQ(form->lblCNPJCPF->text(), "CNPJ");
    EXPECT_EQ(form->lblIERG->text(), "Inscr. Estadual");

    // Leaving the trade name with an empty legal name copies it there.
    digita(form->edtNomeFantasia, "Zeta Impressos Sul", form->edtCodigo);
    EXPECT_EQ(form->edtRazaoSocial->text(), "Zeta Impressos Sul");
    digita(form->edtCodigo, "cs1", form->edtIERG);
    // The code is upper-cased as it is typed.
    EXPECT_EQ(form->edtCodigo->text(), "CS1");

    // The tax number: a wrong count, a wrong check digit, then a good one.
    struct {
        const char* texto;
        const char* mensagem;
    } casos[] = {{"1122233300018", "Número incorreto de dígitos !"},
                 {"11222333000182", "Número do CNPJ incorreto !"},
                 {"5299822472", "Número incorreto de dígitos !"}};
    // Each case starts from a cleared dialog log and abort flag, so the single message and the set
    // flag seen after leaving belong to this input alone. The third case has ten digits and is
    // refused for its count, like the thirteen-digit one.
    for (const auto& c : casos) {
        dialogs.clear();
        w->AbortarProcesso = false;
        form->dbCGCCPF->setFocus();
        // Select all and Delete empty the edit, so the previous case's digits do not remain.
        form->dbCGCCPF->selectAll();
        QTest::keyClick(form->dbCGCCPF, Qt::Key_Delete);
        QTest::keyClicks(form->dbCGCCPF, QLatin1String(c.texto));
        form->edtIERG->setFocus();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.texto;
        EXPECT_EQ(dialogs.messages().last().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogs.messages().last().caption, "Aviso do Sistema");
        EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(form->dbCGCCPF->hasFocus());
        EXPECT_TRUE(w->AbortarProcesso);
    }
    // The last refusal left the flag set; it is cleared before the good number is tried.
    w->AbortarProcesso = false;
    dialogs.clear();
    form->dbCGCCPF->setFocus();
    form->dbCGCCPF->selectAll();
    QTest::keyClick(form->dbCGCCPF, Qt::Key_Delete);
    QTest::keyClicks(form->dbCGCCPF, "11222333000181");
    form->edtIERG->setFocus();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();
    // Once accepted, the fourteen digits are shown through the company mask.
    EXPECT_EQ(form->dbCGCCPF->displayText(), "11.222.333/0001-81");

    // Closing day 28 is refused on leaving the edit.
    form->PageControl1->setCurrentWidget(form->tabInformacoesComerciais);
    form->edtDiaFechamento->setFocus();
    form->edtDiaFechamento->selectAll();
    QTest::keyClicks(form->edtDiaFechamento, "28");
    form->edtCodigoCusto->setFocus();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().last().text, "Informe um dia entre 01 e 27 ou dia 30.");
    EXPECT_TRUE(form->edtDiaFechamento->hasFocus());
    form->edtDiaFechamento->selectAll();
    QTest::keyClicks(form->edtDiaFechamento, "30");
    form->edtCodigoCusto->setFocus();
    // Still one message: entering 30 added none.
    EXPECT_EQ(dialogs.messages().size(), 1);
    // The refusal of 28 set the flag as in the loop above; it is cleared before saving.
    w->AbortarProcesso = false;

    w->bttSalvarClick();
    // Back in browse means the save went through; otherwise the dialog texts explain the failure.
    ASSERT_EQ(form->NomeDataSet->state(), DatasetState::Browse) << dialogs.texts().join('\n').toStdString();
    const QVariant id = valor("select id_pessoa from cad_pessoa where cd_pessoa = 'CS1'");
    ASSERT_FALSE(id.isNull());
    // The four columns are joined with '|' so a single comparison checks the name, the customer
    // flag, the bare digits and the closing day.
    EXPECT_EQ(valor("select nm_pessoa || '|' || ct_cliente || '|' || no_cnpj_cpf || '|' || no_dia_fecha "
                    "from cad_pessoa where cd_pessoa = 'CS1'")
                  .toString(),
              "Zeta Impressos Sul|S|11222333000181|30");
    // The window title follows the saved name.
    EXPECT_EQ(form->windowTitle(), "Cadastro de Clientes - Zeta Impressos Sul");

    // The satellites' rows, written through the data module as their forms do.
    const QVariant cidade = valor("select min(id_cidade) from tab_cidade");
    // A double-click on the empty address starts a new address in the address form.
    QTest::mouseDClick(form->edtEndereco, Qt::LeftButton);
    // formularioAberto gives the open form by name, or null when none is open.
    QWidget* enderecos = w->formularioAberto("frmCadastroEnderecoPessoas");
    ASSERT_NE(enderecos, nullptr);
    // The address form edits through the data module's dataset, so its fields are filled there.
    Dataset& endereco = trevant->IBQ_EnderecosPessoas;
    ASSERT_EQ(endereco.state(), DatasetState::Insert);
    const QList<std::pair<QString, QVariant>> valoresEndereco = {{"NM_LOGRADOURO", "Rua das Flores"},
                                                                 {"DS_NUMERO", "120"},
                                                                 {"NO_CEP", "90010000"},
                                                                 {"ID_CIDADE", cidade},
                                                                 {"CD_SEDE", "01"},
                                                                 {"ST_FATURA", "S"}};
    for (const auto& [campo, v] : valoresEndereco)
        endereco.fieldByName(campo).setValue(v);
    // The same toolbar save now acts on the address, as the check on its dataset state shows.
    w->bttSalvarClick();
    ASSERT_EQ(endereco.state(), DatasetState::Browse) << dialogs.texts().join('\n').toStdString();
    enderecos->close();
    // Waits until the address form is really gone before the database is queried.
    ASSERT_TRUE(esperaAte([&] { return w->formularioAberto("frmCadastroEnderecoPessoas") == nullptr; }));
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from cad_end_pessoa where nm_logradouro = 'Rua das Flores' "
                             "and id_pessoa = ") +
              id.toString())
            .toInt(),
        1);
    // One sector and two contacts: the first contact has a main phone and no e-mail, the second
    // only an e-mail. The e-mail button checks further down depend on this order.
    gravaLinha(trevant->IBQ_CadastroSetoresPessoa, "CAD_SETOR_PESSOA", "ID_SETOR_PESSOA",
               {{"CD_SETOR", "001"}, {"NM_SETOR", "Financeiro"}});
    gravaLinha(trevant->IBQ_FonesContatos, "CAD_CONTATO_PESSOA", "ID_CONTATO_PESSOA",
               {{"NM_CONTATO", "Ana"}, {"NO_FONE", "5133334444"}, {"ST_FONE_PRINCIPAL", "S"}});
    gravaLinha(trevant->IBQ_FonesContatos, "CAD_CONTATO_PESSOA", "ID_CONTATO_PESSOA",
               {{"NM_CONTATO", "Bruno"}, {"NM_E_MAIL", "bruno@sul.com.br"}});

    // A second customer may not take the same number.
    w->bttIncluirClick();
    digita(form->edtNomeFantasia, "Outra", form->edtCodigo);
    dialogs.clear();
    form->PageControl1->setCurrentWidget(form->tabDadosGerais);
    // The duplicate check runs on leaving the edit, before any save.
    digita(form->dbCGCCPF, "11222333000181", form->edtIERG);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().last().text, QString::fromUtf8("CNPJ já cadastrado !"));
    w->AbortarProcesso = false;
    // Cancels the insert so the second customer is never stored.
    w->bttCancelarClick();
    form->close();
    ASSERT_TRUE(esperaAte([&] { return w->formularioAberto("frmCadastroPessoas") == nullptr; }));

    // The quick search finds it and opens the form on it.
    w->edtCliente->setText("Zeta Impressos");
    // The quick search fills the main window's search list, and the double-click on its grid row
    // opens the customer form on the row found.
    w->bttConsultaClick();
    ASSERT_TRUE(esperaAte([&] { return w->dados.IBQ_PesquisaCliente.recordCount() == 1; }));
    w->RxDBGrid3DblClick(0);
    form = qobject_cast<TfrmCadastroPessoas*>(w->formularioAberto("frmCadastroPessoas"));
    ASSERT_NE(form, nullptr);
    // The dataset is filled after the form opens, so the checks wait for it to be active and not
    // empty.
    ASSERT_TRUE(esperaAte([&] { return form->NomeDataSet->isActive() && !form->NomeDataSet->isEmpty(); }));
    EXPECT_EQ(form->NomeDataSet->fieldByName("ID_PESSOA").value().toLongLong(), id.toLongLong());
    EXPECT_EQ(form->edtRazaoSocial->text(), "Zeta Impressos Sul");
    EXPECT_EQ(form->edtEndereco->text(), "Rua das Flores");
    EXPECT_FALSE(form->edtCidade->text().isEmpty());
    EXPECT_TRUE(form->chkFatura->isChecked());
    EXPECT_EQ(form->edtSede->text(), "01");
    // Fetches every row first, so the count covers all contacts and not only those already read.
    trevant->IBQ_FonesGrid.fetchAll();
    EXPECT_EQ(trevant->IBQ_FonesGrid.recordCount(), 2);
    // Puts the contact grid on the first contact.
    trevant->IBQ_FonesGrid.first();
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from cad_setor_pessoa where id_pessoa = ") + id.toString())
            .toInt(),
        1);

    // A double-click on a field of an existing address opens it in the address form, and
    // "Alterar a Classificação" hands the form this customer's addresses.
    const QVariant idEndereco = trevant->IBQ_EnderecosGrid.fieldByName("ID_END_PESSOA").value();
    // Opens the address form in two ways: a double-click on an address field, then the
    // classification button. Both must load the existing address and disable the customer form
    // until the address form closes.
    for (const bool classificacao : {false, true}) {
        if (classificacao) {
            ASSERT_TRUE(form->btnEnderecos->isEnabled());
            form->btnEnderecos->click();
        } else {
            QTest::mouseDClick(form->edtCEP, Qt::LeftButton);
        }
        QWidget* enderecos = w->formularioAberto("frmCadastroEnderecoPessoas");
        ASSERT_NE(enderecos, nullptr) << classificacao;
        EXPECT_FALSE(form->isEnabled());
        EXPECT_EQ(trevant->IBQ_EnderecosPessoas.fieldByName("ID_END_PESSOA").value(), idEndereco);
        if (classificacao) {
            // Only the classification route narrows the main window's filter to this customer's
            // addresses.
            EXPECT_EQ(w->mywhere, " and id_pessoa = " + id.toString());
        }
        enderecos->close();
        ASSERT_TRUE(esperaAte([&] { return w->formularioAberto("frmCadastroEnderecoPessoas") == nullptr; }));
        EXPECT_TRUE(form->isEnabled());
        // Reactivates the customer form after each round, as coming back from the address form
        // does.
        w->AbreFormulario("frmCadastroPessoas");
    }
    // Each activation reads the list anew from its first row: back on the customer.
    ASSERT_TRUE(form->NomeDataSet->locate("ID_PESSOA", id));

    // "Enviar e-mail": Ana has no address, Bruno has one.
    ASSERT_EQ(trevant->IBQ_FonesGrid.fieldByName("NM_CONTATO").asString(), "Ana");
    // The button is disabled for a contact without e-mail; calling its handler directly still
    // warns and opens no URL.
    EXPECT_FALSE(form->btnEnviarEmail->isEnabled());
    dialogs.clear();
    form->btnEnviarEmailClick();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().last().text, QString::fromUtf8("Este contato não tem e-mail cadastrado"));
    EXPECT_TRUE(urls.isEmpty());
    // Moves to the second contact, which has an address, enabling the button.
    trevant->IBQ_FonesGrid.next();
    EXPECT_TRUE(form->btnEnviarEmail->isEnabled());
    form->btnEnviarEmail->click();
    // The opener receives a mailto URL for the second contact's address, exactly as built,
    // including the encoded space after the colon.
    EXPECT_EQ(urls, QStringList{"mailto:%20bruno@sul.com.br"});

    // Sectors: this form waits, disabled, until the sectors form closes.
    ASSERT_TRUE(form->btnSetores->isEnabled());
    form->btnSetores->click();
    QWidget* setores = w->formularioAberto("frmCadastroSetoresEmpresa");
    ASSERT_NE(setores, nullptr);
    // The title is kept as the sectors form builds it, two spaces included.
    EXPECT_EQ(setores->windowTitle(), "Setores -  Zeta Impressos Sul");
    EXPECT_FALSE(form->isEnabled());
    setores->close();
    ASSERT_TRUE(esperaAte([&] { return w->formularioAberto("frmCadastroSetoresEmpresa") == nullptr; }));
    EXPECT_TRUE(form->isEnabled());

    // Occurrences: the occurrence form lists this customer's, and coming back finds the customer.
    ASSERT_TRUE(form->BtnOcorrencias->isEnabled());
    form->BtnOcorrencias->click();
    auto* ocorrencias = qobject_cast<TfrmRegistroOcorrencias*>(w->formularioAberto("frmRegistroOcorrencias"));
    ASSERT_NE(ocorrencias, nullptr);
    EXPECT_TRUE(ocorrencias->bPessoas);
    // Unlike the sectors form, the occurrence form leaves the customer form enabled, which holds
    // the customer's id in iIdPessoas while it is open.
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->iIdPessoas, id.toInt());
    ocorrencias->close();
    ASSERT_TRUE(esperaAte([&] { return w->formularioAberto("frmRegistroOcorrencias") == nullptr; }));
    w->AbreFormulario("frmCadastroPessoas");
    // Reactivation clears the held id and lands back on the same customer.
    ASSERT_TRUE(esperaAte([&] { return form->iIdPessoas == 0; }));
    EXPECT_EQ(form->NomeDataSet->fieldByName("ID_PESSOA").value().toLongLong(), id.toLongLong());
}

// The customer and its satellite rows are inserted directly with fixed ids so the form has exactly
// one row in each list.
TEST_F(CadastroPessoasGuiTest, SatelliteDeletionsAskFirst) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    sql("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, "
        "NO_DIA_FECHA) values (900, 'Equip', 'EQ', 'Equip Ltda', 'S', 1)");
    sql("insert into CAD_PESSOA_EQUIP_INST (ID_PESSOA_EQUIP_INST, ID_PESSOA, NM_MARCA, DS_MODELO) "
        "values (9001, 900, 'Marca', 'M1')");
    sql("insert into CAD_PESSOA_EQUIP_PROP (ID_PESSOA_EQUIP_PROP, ID_PESSOA, NM_MARCA, DS_MODELO) "
        "values (9001, 900, 'Marca', 'P1')");
    sql("insert into TAB_TP_CONTATO (ID_TP_CONTATO, DS_TP_CONTATO) values (9001, 'Visita')");
    sql("insert into MOV_CONTATO (ID_CONTATO, ID_PESSOA, DT_CONTATO, DS_MOTIVO, ID_TP_CONTATO) "
        "values (9001, 900, '2026-01-10', 'Proposta', 9001)");
    // A "column,value" search makes the form open on that customer.
    w->ProcuraRegistro = "id_pessoa,900";
    TfrmCadastroPessoas* form = abre();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->IBQ_Equipamento.recordCount(), 1);
    ASSERT_EQ(form->IBQ_EquipamentoProp.recordCount(), 1);

    // The same confirmation rule is checked for installed and for proposed equipment.
    for (const bool proposto : {false, true}) {
        Dataset& lista = proposto ? form->IBQ_EquipamentoProp : form->IBQ_Equipamento;
        dialogs.clear();
        // The next question is answered No; the row must stay.
        dialogs.script(Dialogs::Answer::No);
        form->ExcluirEquipamento(proposto);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().last().text, "Deseja excluir este equipamento ?");
        EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Question);
        EXPECT_EQ(lista.recordCount(), 1);
        dialogs.script(Dialogs::Answer::Yes);
        form->ExcluirEquipamento(proposto);
        EXPECT_EQ(lista.recordCount(), 0);
    }
    // Yes removed the installed equipment from the database as well as from the list.
    EXPECT_EQ(valor("select count(*) from cad_pessoa_equip_inst where id_pessoa = 900").toInt(), 0);

    // The representative contacts grid lists the movement row inserted above.
    Dataset& contatos = trevant->IBQ_RepresentanteGrid;
    ASSERT_EQ(contatos.recordCount(), 1);
    EXPECT_TRUE(form->btnExcluirContatoRepresentante->isEnabled());
    dialogs.clear();
    dialogs.script(Dialogs::Answer::No);
    form->btnExcluirContatoRepresentante->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().last().text, "Deseja excluir este Contato ?");
    EXPECT_EQ(contatos.recordCount(), 1);
    dialogs.script(Dialogs::Answer::Yes);
    form->btnExcluirContatoRepresentante->click();
    EXPECT_EQ(contatos.recordCount(), 0);
    EXPECT_EQ(valor("select count(*) from mov_contato where id_contato = 9001").toInt(), 0);
    // With no contact left, the delete button is disabled.
    EXPECT_FALSE(form->btnExcluirContatoRepresentante->isEnabled());
    // The proposed equipment is gone from the database too.
    EXPECT_EQ(valor("select count(*) from cad_pessoa_equip_prop where id_pessoa = 900").toInt(), 0);
}

TEST_F(CadastroPessoasGuiTest, AUserTiedToARepresentativeSeesOnlyThatRepresentativesCustomers) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    sql("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_REPRESENT, CT_CLIENTE, "
        "NO_DIA_FECHA) values (800, 'Rep A', 'RA', 'Rep A', 'S', 'N', 1)");
    sql("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_REPRESENT, CT_CLIENTE, "
        "NO_DIA_FECHA) values (801, 'Rep B', 'RB', 'Rep B', 'S', 'N', 1)");
    sql("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, ID_REPRESENTANTE, "
        "NO_DIA_FECHA) values (810, 'Cliente A', 'CA', 'Cliente A', 'S', 800, 1)");
    sql("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, ID_REPRESENTANTE, "
        "NO_DIA_FECHA) values (811, 'Cliente B', 'CB', 'Cliente B', 'S', 801, 1)");
    // Ties the logged user to the first representative and restricts it to that representative's
    // customers.
    sql(QStringLiteral("update sis_usuario set st_acesso_cliente_repres = 'S', id_representante = 800 "
                       "where id_usuario = ") +
        QString::number(w->codusuario));

    // Opened on the other representative's customer, the form shows nothing.
    w->ProcuraRegistro = "id_pessoa,811";
    TfrmCadastroPessoas* form = abre();
    ASSERT_NE(form, nullptr);
    // The customer asked for belongs to the other representative, so the restricted list finds
    // nothing.
    EXPECT_TRUE(form->NomeDataSet->isEmpty());
    EXPECT_TRUE(form->mywhere.contains(" and id_representante = 800"));
    // The same condition is carried by both the form's and the main window's filters.
    EXPECT_TRUE(w->mywhere.contains(" and id_representante = 800"));

    // Showing all still lists only the tied representative's customers, and the representative
    // combo shows that representative.
    w->bttMostrarTodosClick();
    Dataset& clientes = *form->NomeDataSet;
    clientes.fetchAll();
    QStringList nomes;
    for (clientes.first(); !clientes.eof(); clientes.next())
        nomes << clientes.fieldByName("NM_PESQUISA").asString();
    EXPECT_EQ(nomes, QStringList{"Cliente A"});
    EXPECT_EQ(form->cbRepresentante->currentText(), "Rep A");
}

} // namespace
