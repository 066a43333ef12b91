/*
 * Drives the administration screens through real widget events against a test database, covering
 * the form catalogue, user groups, users and permissions. The fixture keeps one transaction, tr,
 * that the screens and Authorization work in. It also installs ScriptedDialogs through
 * Dialogs::Scope, so message boxes raised through Dialogs are recorded and answered from a script.
 * rows() reads in a transaction of its own, so a check after a click shows whether the screen
 * committed, while exec() commits seed rows at once. Tests that seed through tr commit it before a
 * screen or rows() has to see those rows.
 */
#include <gtest/gtest.h>

#include "data/Authorization.h"
#include "data/AuthorizationGuards.h"
#include "data/PasswordHash.h"
#include "data/TDmAdministrador.h"
#include "dataset/DatasetModel.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/gui/ComponentCatalog.h"
#include "shell/gui/TfrmGruposUsuarios.h"
#include "shell/gui/TfrmPermissoes.h"
#include "shell/gui/TfrmUsuarios.h"
#include "shell/gui/VelmoraApplication.h"
#include "support/TestApplication.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

class AdministracaoGuiTest : public ::testing::Test {
protected:
    TestDatabase db;
    std::unique_ptr<Transaction> tr;
    ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built after the scripted dialogs exist and destroyed before
    // them.
    Dialogs::Scope scope{dialogs};

    void SetUp() override {
        ensureApplication();
        tr = std::make_unique<Transaction>(db.connection());
    }

    void exec(const QString& sql) {
        Transaction t(db.connection());
        executeImmediate(t, sql);
        t.commit();
    }

    // Committed rows only: read in a transaction of its own.
    QStringList rows(const QString& sql) {
        Transaction t(db.connection());
        Statement st(t, sql);
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cols;
            for (int i = 0; i < st.columnCount(); ++i)
                cols << (st.isNull(i) ? QStringLiteral("<null>") : st.asString(i));
            // Each row becomes its columns joined by a bar, with a null shown as <null>: group 1
            // named Administradores reads 1|Administradores.
            out << cols.join(u'|');
        }
        return out;
    }

    static void click(QAbstractButton* b) {
        // A disabled button fails here with its object name, instead of taking a click that does
        // nothing.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void retype(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Selecting all and deleting first makes the typed text replace the old value, all through
        // key events as a user's would.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
};

TEST_F(AdministracaoGuiTest, CatalogueSeesNamedPushAndToolButtonsUnderTheirOldClassNames) {
    QWidget form;
    form.setObjectName("frmCadastroPessoas");
    form.setWindowTitle("Cadastro de Clientes - Consulta");
    auto* gravar = new QPushButton("&Gravar", &form);
    gravar->setObjectName("btnGravar");
    // Thirty tabs make the tab bar show its own scroll buttons, which are tool buttons that must
    // not be counted among the form's components.
    auto* tabs = new QTabWidget(&form); // its tab bar has scroll buttons of its own
    for (int i = 0; i < 30; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Página %1").arg(i));
    // Parented to a tab page, so it must be found below nested widgets, not only among the form's
    // direct children.
    auto* pesquisa = new QToolButton(tabs->widget(0));
    pesquisa->setObjectName("btnPesquisa");
    pesquisa->setText("...");
    pesquisa->setToolTip("Pesquisar Cliente");
    new QPushButton("Sem nome", &form);
    (new QCheckBox("Ativo", &form))->setObjectName("chkAtivo");
    (new QLineEdit(&form))->setObjectName("edtNome");

    const FormDescription d = describeForm(form, true);
    EXPECT_EQ(d.name, "frmCadastroPessoas");
    EXPECT_EQ(d.caption, "Cadastro de Clientes - Consulta");
    EXPECT_TRUE(d.registryForm);
    // Only the named push and tool buttons count; the unnamed push button, the check box and the
    // line edit are left out. The ampersand of &Gravar is dropped from the caption, and the tool
    // button's tooltip becomes its hint.
    ASSERT_EQ(d.components.size(), 2);
    EXPECT_EQ(d.components[0].name, "btnGravar");
    EXPECT_EQ(d.components[0].className, "TBitBtn");
    EXPECT_EQ(d.components[0].caption, "Gravar");
    EXPECT_EQ(d.components[1].name, "btnPesquisa");
    EXPECT_EQ(d.components[1].className, "TSpeedButton");
    EXPECT_EQ(d.components[1].hint, "Pesquisar Cliente");

    Authorization(*tr, 1, Authorization::usuarioCatalogo).IncluiObjetos(d);
    tr->commit();
    // Names starting with cpf are left out, so only this form's two buttons are compared.
    EXPECT_EQ(rows("select nm_componente, nm_classe, ds_caption from sis_componente"
                   " where nm_componente not like 'cpf%' order by id_componente"),
              (QStringList{"btnGravar|TBitBtn|Gravar", "btnPesquisa|TSpeedButton|Pesquisar Cliente"}));
}

TEST_F(AdministracaoGuiTest, GroupsScreenAddsGroupsAndKeepsTheAdministratorsIntact) {
    TDmAdministrador dm(*tr);
    AuthorizationGuards guards(dm);
    TfrmGruposUsuarios screen(guards);
    // The screen lives on the stack, so closing it must not delete it.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    // Checks the model's consistency as the screen changes it, reporting problems as warnings
    // rather than failures.
    QAbstractItemModelTester tester(screen.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    screen.show();
    ASSERT_EQ(screen.model()->rowCount(), 1);
    EXPECT_EQ(screen.edtNome()->text(), "Administradores");
    EXPECT_FALSE(screen.btnSalvar()->isEnabled());

    click(screen.btnIncluir());
    QTest::keyClicks(screen.edtNome(), "Atendimento");
    EXPECT_FALSE(screen.grid()->isEnabled()); // save or cancel first
    click(screen.btnSalvar());
    // Read in a separate transaction, so the new group showing up proves the save committed.
    EXPECT_EQ(rows("select id_gr_usuario, nm_gr_usuario from sis_gr_usuario order by 1"),
              (QStringList{"1|Administradores", "2|Atendimento"}));
    EXPECT_EQ(screen.model()->rowCount(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    screen.grid()->setCurrentIndex(screen.model()->index(0, 0));
    ASSERT_EQ(screen.edtNome()->text(), "Administradores");
    retype(screen.edtNome(), "Chefes");
    click(screen.btnSalvar());
    // Renaming the administrators group is refused with a message; the old name is restored and
    // saving is disabled again.
    EXPECT_EQ(dialogs.texts(), QStringList{"O Grupo Administrador não pode ser Alterado!"});
    EXPECT_EQ(screen.edtNome()->text(), "Administradores");
    EXPECT_FALSE(screen.btnSalvar()->isEnabled());

    dialogs.clear();
    // Yes answers the delete question, and the refusal that follows still leaves both groups in
    // the table; the question itself defaults to No.
    dialogs.script(Dialogs::Answer::Yes);
    click(screen.btnExcluir());
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"Excluir este registro ?", "O Grupo Administrador não pode ser Excluido!"}));
    EXPECT_EQ(dialogs.messages()[0].defaultButton, Dialogs::Answer::No);
    EXPECT_EQ(rows("select nm_gr_usuario from sis_gr_usuario order by 1"),
              (QStringList{"Administradores", "Atendimento"}));
}

TEST_F(AdministracaoGuiTest, UsersScreenSavesTheHashOfAConfirmedPassword) {
    TDmAdministrador dm(*tr);
    AuthorizationGuards guards(dm);
    TfrmUsuarios screen(guards);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QStringList headers;
    for (int c = 0; c < screen.model()->columnCount(); ++c)
        headers << screen.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Nome do Usuário", "Login", "Nome do Grupo"}));
    EXPECT_TRUE(screen.edtSenha()->text().isEmpty()); // never filled from the database

    click(screen.btnIncluir());
    QTest::keyClicks(screen.edtNome(), "Maria Santos");
    QTest::keyClicks(screen.edtLogin(), "maria");
    screen.cbGrupo()->setCurrentIndex(screen.cbGrupo()->findText("Administradores"));
    click(screen.flag("ST_COMERCIAL"));
    QTest::keyClicks(screen.edtSenha(), "Segredo");
    // The confirmation differs from the password in one letter, so the first save must fail.
    QTest::keyClicks(screen.edtConfirmaSenha(), "Segreda");
    // Focus is moved to the name field first, so the later hasFocus check shows that the screen
    // itself moved focus to the password on the mismatch.
    screen.edtNome()->setFocus();
    click(screen.btnSalvar());
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirmação de Senha não Confere."});
    EXPECT_TRUE(screen.edtSenha()->hasFocus());
    EXPECT_EQ(screen.edtNome()->text(), "Maria Santos"); // kept for correction
    // The one existing user is still the only row, so the refused save wrote nothing.
    EXPECT_EQ(rows("select count(*) from sis_usuario"), QStringList{"1"});

    // Now the confirmation differs from the typed password only in letter case, and the save goes
    // through; the stored hash verifies against the lowercase text.
    retype(screen.edtConfirmaSenha(), "segredo");
    click(screen.btnSalvar());
    const QStringList saved = rows("select nm_usuario, id_gr_usuario, st_comercial, st_financeiro, ds_senha"
                                   " from sis_usuario where nm_acesso = 'maria'");
    ASSERT_EQ(saved.size(), 1);
    // Group id 1 is Administradores, ST_COMERCIAL was ticked to S and ST_FINANCEIRO was left at N;
    // the fifth field onwards is the hash.
    EXPECT_TRUE(saved[0].startsWith("Maria Santos|1|S|N|"));
    const QString hash = saved[0].section(u'|', 4);
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_TRUE(verifyPassword(hash, "segredo"));
    // The password field is cleared after saving, and the grid now lists two users.
    EXPECT_TRUE(screen.edtSenha()->text().isEmpty());
    EXPECT_EQ(screen.model()->rowCount(), 2);
}

TEST_F(AdministracaoGuiTest, PermissionsScreenWritesTheTickedGrantsOfAGroup) {
    // Seed groups are committed at once; the catalogued form is committed through tr before the
    // screen loads.
    exec("insert into sis_gr_usuario values (2, 'Atendimento')");
    exec("insert into sis_gr_usuario values (3, 'Vendas')");
    Authorization(*tr, 1, Authorization::usuarioCatalogo)
        .IncluiObjetos({"frmCadastroPessoas",
                        "Cadastro de Clientes",
                        true,
                        {{"BtnContato", "TBitBtn", "Incluir", ""},
                         {"btnIncluirEquipamento", "TBitBtn", "Incluir", ""}}});
    tr->commit();

    TfrmPermissoes screen(*tr);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.show();
    // Of three groups, only Atendimento and Vendas are offered, with Atendimento first.
    ASSERT_EQ(screen.cbGrupo()->count(), 2); // the administrators pass anyway
    EXPECT_EQ(screen.cbGrupo()->currentText(), "Atendimento");
    QTreeWidget* tree = screen.tvPermissoes();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* form = tree->topLevelItem(0);
    EXPECT_EQ(form->text(0), "Cadastro de Clientes");
    // The form holds seven entries, more than the two buttons catalogued above.
    ASSERT_EQ(form->childCount(), 7);
    EXPECT_FALSE(screen.btnSalvar()->isEnabled());
    // Each button by what it shows and where it is: the two "Incluir" told apart.
    QStringList componentes;
    for (int i = 0; i < form->childCount(); ++i)
        componentes << form->child(i)->text(0) + " | " + form->child(i)->text(1);
    EXPECT_TRUE(
        componentes.contains("Incluir — Incluir um fone ou e-mail | Dados Gerais › Fones e E-Mail para "
                             "Contato"))
        << componentes.join('\n').toStdString();
    EXPECT_TRUE(componentes.contains("Incluir — Incluir um novo equipamento | Cenário Atual › Equipamentos "
                                     "Instalados"))
        << componentes.join('\n').toStdString();
    EXPECT_TRUE(componentes.contains("Consulta | Barra de ferramentas"))
        << componentes.join('\n').toStdString();
    EXPECT_GE(screen.width(), 700) << "captions readable, not cut to a letter";

    // The sixth entry is the Consulta item, identified by its tooltip before it is ticked.
    QTreeWidgetItem* consulta = form->child(5);
    ASSERT_EQ(consulta->toolTip(0), "cpfConsulta");
    consulta->setCheckState(0, Qt::Checked);
    // One ticked child among several leaves the form item partially checked.
    EXPECT_EQ(form->checkState(0), Qt::PartiallyChecked);
    click(screen.btnSalvar());
    // The saved grant opens the form but does not include incluir, since only Consulta was ticked.
    EXPECT_TRUE(Authorization(*tr, 2, 5).VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
    EXPECT_FALSE(Authorization(*tr, 2, 5).grantPoints("frmCadastroPessoas").incluir);
    EXPECT_EQ(rows("select id_gr_usuario, count(*) from sis_evento_autorizado group by 1"),
              QStringList{"2|1"});

    // Ticks left unsaved when the group changes: the question, and No leaves the grants as stored.
    form->setCheckState(0, Qt::Checked);
    // No answers the save question that the group change raises.
    dialogs.script(Dialogs::Answer::No);
    screen.cbGrupo()->setCurrentIndex(1);
    EXPECT_EQ(dialogs.texts(), QStringList{"Salvar alterações ?"});
    EXPECT_EQ(form->checkState(0), Qt::Unchecked); // Vendas holds nothing
    // Still one row for group 2, because the full tick of Atendimento was discarded.
    EXPECT_EQ(rows("select id_gr_usuario, count(*) from sis_evento_autorizado group by 1"),
              QStringList{"2|1"});
}

} // namespace
