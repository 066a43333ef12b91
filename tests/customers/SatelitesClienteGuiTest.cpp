/*
 * Tests the forms that hang off a customer (addresses, phones and e-mails, sectors, equipment and
 * representative contacts) and checks that their rows belong to the customer made current in
 * SetUp. SetUp opens the shared IBQ_Pessoas query, moves to its last row and keeps that customer's
 * id and name, so each satellite opened by abre starts on it. Rows are checked in the database
 * with conta, grid headings with titulos, and typing goes through digita. The last two tests check
 * the hand-over between the customer register and its satellites.
 */
#include <gtest/gtest.h>

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "customers/gui/Cadastros.h"
#include "customers/gui/SatelitesCliente.h"
#include "customers/gui/TfrmCadastroEnderecoPessoas.h"
#include "customers/gui/TfrmCadastroFonesContatos.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "customers/gui/TfrmContatosRepresentante.h"
#include "data/DatabaseSetup.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "framework/dbcontrols/DBRadioGroup.h"
#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "support/ProgramaGuiTest.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Walks the sections in visual order and skips hidden ones, so the list is the headings as shown
// from left to right.
QStringList titulos(const QTableView* grid) {
    QStringList out;
    const QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(header->logicalIndex(i)))
            out << grid->model()->headerData(header->logicalIndex(i), Qt::Horizontal).toString();
    return out;
}

void digita(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // The cursor goes to the start, so a masked edit such as the CEP fills from its first
    // position.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

// A demo database; each test logs in as the administrator and makes the second customer of the
// list the current one, as the customer form would before opening a satellite.
class SatelitesClienteGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(2, 2); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
        trevant->IBQ_Pessoas.open();
        // The demo has two customers; last() makes the second one current.
        trevant->IBQ_Pessoas.last();
        ASSERT_EQ(trevant->IBQ_Pessoas.recordCount(), 2);
        cliente = trevant->IBQ_Pessoas.fieldByName("ID_PESSOA").asInt64();
        nomeCliente = trevant->IBQ_Pessoas.fieldByName("NM_PESSOA").asString();
    }

    void TearDown() override { fechaSessao(); }

    // Reads the first column of the first row, so it suits single-value queries such as count(*).
    qint64 conta(const QString& sql) {
        Statement q(w->IBTransaction, sql);
        q.execute();
        q.fetch();
        const qint64 n = q.asInt64(0);
        q.close();
        return n;
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions returning void; on
    // failure nullptr comes back and the caller asserts.
    template <typename Form = TfrmCadastroPadrao> Form* abre(const char* nome) {
        auto* form = qobject_cast<Form*>(w->AbreFormulario(QLatin1String(nome)));
        EXPECT_NE(form, nullptr) << nome;
        if (form) {
            EXPECT_TRUE(form->PermissaoAcesso) << dialogs.texts().join('\n').toStdString();
        }
        return form;
    }

    // Closes through the toolbar and waits until the form is deleted, so the next step cannot see
    // it.
    void fecha(QWidget* form) {
        QPointer<QWidget> vivo(form);
        w->bttFechar->trigger();
        ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
    }

    // Zero until SetUp reads the id of the current customer.
    qint64 cliente = 0;
    QString nomeCliente;
};

TEST_F(SatelitesClienteGuiTest, AnAddressOfTheCurrentCustomerIsASite) {
    auto* form = abre<TfrmCadastroEnderecoPessoas>("frmCadastroEnderecoPessoas");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Endereços - " + nomeCliente);
    EXPECT_FALSE(form->DBEdit6->text().isEmpty()) << "the state of the first address shows at once";
    // Every address of this customer and none of the other's.
    form->NomeDataSet->last();
    EXPECT_EQ(form->NomeDataSet->recordCount(),
              conta(QStringLiteral("select count(*) from cad_end_pessoa where id_pessoa = %1").arg(cliente)));
    // The cities query must be open for the city lookup below.
    EXPECT_TRUE(trevant->IBQ_Cidades.isActive());

    w->bttIncluir->trigger();
    ASSERT_TRUE(form->NomeDataSet->isEditing());
    digita(form->DBEdit1, "1234567");
    digita(form->DBEdit2, "Rua das Acacias");
    // Two spaces, so the site code is blank.
    digita(form->DBEdit7, "  ");
    // The city is set to the current row of IBQ_Cidades, and the state edit must then show that
    // city's SG_ESTADO.
    form->RxDBLookupCombo1->setValue(trevant->IBQ_Cidades.fieldByName("ID_CIDADE").value());
    form->cbFaturamento->click();
    EXPECT_EQ(form->DBEdit6->text(), trevant->IBQ_Cidades.fieldByName("SG_ESTADO").asString());

    // A blank site code comes first, then the seven digits; the row stays as typed.
    w->bttSalvar->trigger();
    form->DBEdit7->clear();
    digita(form->DBEdit7, "07");
    w->bttSalvar->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe o Código da Sede.", "O CEP está incompleto."}));
    EXPECT_TRUE(form->NomeDataSet->isEditing());

    dialogs.clear();
    form->DBEdit1->clear();
    // Eight digits show as 12.345-678 in the edit but are stored as '12345678'.
    digita(form->DBEdit1, "12345678");
    EXPECT_EQ(form->DBEdit1->text(), "12.345-678");
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    // Only cbFaturamento was clicked, so st_fatura is 'S' and the other two flags stay 'N'.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_end_pessoa where id_pessoa = %1 and no_cep = "
                                   "'12345678' and cd_sede = '07' and st_fatura = 'S' and st_cobranca = 'N' "
                                   "and st_instala = 'N'")
                        .arg(cliente)),
              1);

    w->bttFichaClick();
    auto* grid = form->findChild<DBGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(titulos(grid), QStringList({"Endereço", "Número", "Complemento", "Bairro", "Cidade", "Estado",
                                          "CEP", "Faturamento", "Cobrança", "Instalação", "Código da Sede",
                                          "Código de Custo", "Sigla de Custo"}));
    const QModelIndex atual = grid->currentIndex();
    ASSERT_TRUE(atual.isValid());
    // Visual column 4 is "Cidade" in the heading list above; the current row shows the chosen
    // city.
    EXPECT_EQ(grid->model()->index(atual.row(), grid->horizontalHeader()->logicalIndex(4)).data().toString(),
              trevant->IBQ_Cidades.fieldByName("NM_CIDADE").asString());
}

TEST_F(SatelitesClienteGuiTest, ASecondMainPhoneIsRefusedAndTheContactSavedWithout) {
    auto* form = abre<TfrmCadastroFonesContatos>("frmCadastroFonesContatos");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Fones e E-Mails - " + nomeCliente);
    const QString principais = QStringLiteral(
        "select count(*) from cad_contato_pessoa where id_pessoa = %1 and st_fone_principal = 'S'");
    ASSERT_EQ(conta(principais.arg(cliente)), 1) << "every demo customer has its main phone";

    w->bttIncluir->trigger();
    digita(form->DBEditNM_CONTATO, "Compras");
    digita(form->DBEditNO_FONE, "1133334444");
    // Typed in mixed case, but the check looks for the lower-case address.
    digita(form->DBEditNM_E_MAIL, "Compras@Cliente.com");
    form->cbFonePrincipal->click();
    w->bttSalvar->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{"Não permite mais de um fone principal"});
    // The refusal unticks the box and keeps the row in edit, so the next Salvar stores it as a
    // plain contact.
    EXPECT_FALSE(form->cbFonePrincipal->isChecked());
    EXPECT_TRUE(form->NomeDataSet->isEditing());

    dialogs.clear();
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_contato_pessoa where id_pessoa = %1 and "
                                   "nm_contato = 'Compras' and nm_e_mail = 'compras@cliente.com' and "
                                   "st_fone_principal = 'N'")
                        .arg(cliente)),
              1);
    // The customer still has one main phone.
    EXPECT_EQ(conta(principais.arg(cliente)), 1);

    w->bttFichaClick();
    EXPECT_EQ(titulos(form->findChild<DBGrid*>("DBGrid1")),
              QStringList({"Nome/Depto.", "Fone", "Fone Principal", "Fax Principal", "E-Mail",
                           "E-Mail Principal", "Data de Nascimento"}));
}

TEST_F(SatelitesClienteGuiTest, ASectorBelongsToTheCurrentCustomerAndFecharCloses) {
    auto* form = abre("frmCadastroSetoresEmpresa");
    ASSERT_NE(form, nullptr);
    w->bttIncluir->trigger();
    digita(form->findChild<DBEdit*>("DBEditNM_SETOR"), "Financeiro");
    // "fin" and "adm" are typed in lower case, yet stored as 'FIN' and 'ADM'.
    digita(form->findChild<DBEdit*>("DBEditCD_SETOR"), "fin");
    digita(form->findChild<DBEdit*>("DBEditSG_CUSTO"), "adm");
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from cad_setor_pessoa where id_pessoa = %1 and nm_setor = "
                             "'Financeiro' and cd_setor = 'FIN' and sg_custo = 'ADM'")
                  .arg(cliente)),
        1);
    w->bttFichaClick();
    EXPECT_EQ(titulos(form->findChild<DBGrid*>("DBGrid1")),
              QStringList({"Nome do Setor", "Código do Setor", "Código de Custo", "Sigla de Custo"}));
    w->bttFichaClick();

    QPointer<QWidget> vivo(form);
    // The form's own btnFechar, not the toolbar's bttFechar.
    form->findChild<QPushButton*>("btnFechar")->click();
    EXPECT_TRUE(esperaAte([&] { return vivo.isNull(); }));
}

TEST_F(SatelitesClienteGuiTest, EquipmentRowsBelongToTheCurrentCustomer) {
    // The same steps for two forms, each checked against its own table.
    for (const auto& [nome, tabela] : {std::pair{"frmEquipamento", "cad_pessoa_equip_inst"},
                                       std::pair{"frmEquipamentoProp", "cad_pessoa_equip_prop"}}) {
        SCOPED_TRACE(nome);
        auto* form = abre(nome);
        ASSERT_NE(form, nullptr);
        w->bttIncluir->trigger();
        digita(form->findChild<DBEdit*>("DBEditNM_MARCA"), "Ricoh");
        digita(form->findChild<DBEdit*>("DBEditDS_MODELO"), "MP 3055");
        // Before any save, the new row already carries the current customer's id.
        EXPECT_EQ(form->findChild<DBEdit*>("DBEditID_PESSOA")->text(), QString::number(cliente));
        w->bttSalvar->trigger();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from %1 where id_pessoa = %2 and nm_marca = 'Ricoh' "
                                       "and ds_modelo = 'MP 3055'")
                            .arg(QLatin1String(tabela))
                            .arg(cliente)),
                  1)
            << dialogs.texts().join('\n').toStdString();
        w->bttFichaClick();
        EXPECT_EQ(titulos(form->findChild<DBGrid*>("DBGrid1")), QStringList({"Marca", "Modelo"}));
        // Each form is closed before the next iteration, so only one equipment form is open at a
        // time.
        ASSERT_NO_FATAL_FAILURE(fecha(form));
    }
}

TEST_F(SatelitesClienteGuiTest, ARepresentativesContactInTheAfternoon) {
    auto* form = abre<TfrmContatosRepresentante>("frmContatosRepresentante");
    ASSERT_NE(form, nullptr);
    // The contact types must be loaded, because the first one is picked below.
    ASSERT_TRUE(lookUp->IBQ_TipoContato.isActive());
    ASSERT_FALSE(lookUp->IBQ_TipoContato.isEmpty());
    const qint64 antes =
        conta(QStringLiteral("select count(*) from mov_contato where id_pessoa = %1").arg(cliente));

    w->bttIncluir->trigger();
    // Eight digits typed into the date edit; the query below checks the stored dt_contato.
    digita(form->DBEditDT_CONTATO, "10032026");
    // The button with id 1 must store tp_periodo 'T'.
    form->rgPeriodo->button(1)->click();
    digita(form->DBEditDS_MOTIVO, "Renovacao do contrato");
    form->cbTipoContato->setValue(lookUp->IBQ_TipoContato.fieldByName("ID_TP_CONTATO").value());
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from mov_contato where id_pessoa = %1 and tp_periodo = 'T' "
                             "and dt_contato = '2026-03-10' and ds_motivo = 'Renovacao do contrato'")
                  .arg(cliente)),
        1);
    // Exactly one row was added for this customer, so the save did not touch any other contact.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from mov_contato where id_pessoa = %1").arg(cliente)),
              antes + 1);
}

// The customer form disables itself while a satellite is open; closing the satellite gives it back.
// Through the customer form itself: it saves, disables itself and opens the satellite on its
// current customer; the satellite's rows are that customer's, and closing gives the form back.
TEST_F(SatelitesClienteGuiTest, TheCustomerFormHandsItsCustomerOver) {
    instalaCadastroPessoas();
    auto* cadastro = abre("frmCadastroPessoas");
    ASSERT_NE(cadastro, nullptr);
    w->bttMostrarTodos->trigger();
    trevant->IBQ_Pessoas.last();
    ASSERT_EQ(trevant->IBQ_Pessoas.fieldByName("ID_PESSOA").asInt64(), cliente);
    const QString fantasia = trevant->IBQ_Pessoas.fieldByName("NM_PESQUISA").asString();

    cadastro->findChild<QPushButton*>("btnSetores")->click();
    auto* setores = qobject_cast<TfrmCadastroPadrao*>(w->formularioAtivo());
    ASSERT_NE(setores, nullptr);
    EXPECT_EQ(setores->objectName(), "frmCadastroSetoresEmpresa");
    // The title has two spaces after the dash, unlike the address title.
    EXPECT_EQ(setores->windowTitle(), "Setores -  " + fantasia);
    EXPECT_FALSE(cadastro->isEnabled());
    w->bttIncluir->trigger();
    digita(setores->findChild<DBEdit*>("DBEditNM_SETOR"), "Expedicao");
    digita(setores->findChild<DBEdit*>("DBEditCD_SETOR"), "EXP");
    w->bttSalvar->trigger();
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from cad_setor_pessoa where id_pessoa = %1 and cd_setor = "
                             "'EXP'")
                  .arg(cliente)),
        1)
        << dialogs.texts().join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(fecha(setores));
    EXPECT_TRUE(cadastro->isEnabled());

    // "Alterar a Classificação" opens the address form on the customer's current address.
    auto* btnEnderecos = cadastro->findChild<QPushButton*>("btnEnderecos");
    ASSERT_TRUE(btnEnderecos->isEnabled());
    // The current address id is taken before the click and must be the row the address form shows.
    const QVariant endereco = trevant->IBQ_EnderecosGrid.fieldByName("ID_END_PESSOA").value();
    btnEnderecos->click();
    auto* enderecos = qobject_cast<TfrmCadastroEnderecoPessoas*>(w->formularioAtivo());
    ASSERT_NE(enderecos, nullptr);
    EXPECT_EQ(enderecos->NomeDataSet->fieldByName("ID_END_PESSOA").value(), endereco);
    // The classification button stays disabled while the address form is open.
    EXPECT_FALSE(btnEnderecos->isEnabled());
    ASSERT_NO_FATAL_FAILURE(fecha(enderecos));
    EXPECT_TRUE(cadastro->isEnabled());
    EXPECT_TRUE(btnEnderecos->isEnabled());
}

TEST_F(SatelitesClienteGuiTest, ClosingASatelliteEnablesTheCustomerFormAgain) {
    // Only the object names frmCadastroPessoas and btnEnderecos tie this widget to the satellites;
    // the checks below expect closing to enable it by those names.
    auto* cadastro = new QWidget;
    cadastro->setObjectName("frmCadastroPessoas");
    auto* btnEnderecos = new QPushButton("Alterar a Classificação", cadastro);
    btnEnderecos->setObjectName("btnEnderecos");
    w->mdiArea->addSubWindow(cadastro)->show();

    for (const char* nome : {"frmCadastroEnderecoPessoas", "frmCadastroSetoresEmpresa", "frmEquipamento",
                             "frmContatosRepresentante"}) {
        SCOPED_TRACE(nome);
        // Both are disabled again before each satellite, so each close is judged on its own.
        btnEnderecos->setEnabled(false);
        cadastro->setEnabled(false);
        auto* form = abre(nome);
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(fecha(form));
        EXPECT_TRUE(cadastro->isEnabled());
        // Only the address form gives the classification button back (the administrator may use it).
        EXPECT_EQ(btnEnderecos->isEnabled(), QLatin1String(nome) == "frmCadastroEnderecoPessoas");
    }
}

} // namespace
