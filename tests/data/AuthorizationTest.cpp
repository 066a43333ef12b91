/*
 * Tests for registering forms and their buttons as authorization components, for checking a user's
 * group against the granted components, for editing grants, and for the rules the guards enforce
 * on the users and groups datasets. Each fixture works in one shared transaction, tr, as the
 * program does. The helpers rows(), components() and componentId() read with their own connection
 * or transaction, so they see only committed data. For that reason, registerForm() and grant()
 * commit before the tests look. Messages shown by the code under test are recorded by the scripted
 * dialogs and checked after each call.
 */
#include <gtest/gtest.h>

#include "SqlHelpers.h"
#include "data/Authorization.h"
#include "data/AuthorizationCatalogue.h"
#include "data/AuthorizationGuards.h"
#include "data/PasswordHash.h"
#include "data/TDmAdministrador.h"
#include "dataset/Abort.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <functional>
#include <memory>

namespace {

// A database with the administrators (group 1, user 1) and a second group, 2 "Atendimento"; the
// shared transaction the program works in; scripted dialogs.
class AuthorizationTest : public ::testing::Test {
protected:
    // Declared before tr, so the transaction that uses its connection is destroyed first.
    TestDatabase db;
    std::unique_ptr<Transaction> tr;
    ScriptedDialogs dialogs;
    // While this member lives, messages from the code under test land in dialogs. It is declared
    // after dialogs, so it is built after it and torn down before it.
    Dialogs::Scope scope{dialogs};

    void SetUp() override {
        // runSql yields an empty string when every statement succeeds, so any text is the error
        // and stops the setup before tr is opened.
        ASSERT_EQ(runSql(db.connection(), {"insert into sis_gr_usuario values (2, 'Atendimento')"}),
                  QString());
        tr = std::make_unique<Transaction>(db.connection());
    }

    // Rows as others see them: read in a transaction of its own, so only what was committed.
    QStringList rows(const QString& sql) {
        Transaction t(db.connection());
        Statement st(t, sql);
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cols;
            for (int i = 0; i < st.columnCount(); ++i)
                cols << (st.isNull(i) ? QStringLiteral("<null>") : st.asString(i));
            out << cols.join(u'|');
        }
        return out;
    }

    // One row per component in id order, i.e. insertion order, as name|class|caption|active flag
    // (S or N).
    QStringList components(const QString& form) {
        return rows(QStringLiteral("select c.nm_componente, c.nm_classe, c.ds_caption, c.st_ativo"
                                   " from sis_componente c join sis_formulario f on f.id_form = c.id_form"
                                   " where f.nm_form = '%1' order by c.id_componente")
                        .arg(form));
    }

    // Both names are pasted into the SQL text, so a name holding a quote must be passed with the
    // quote doubled.
    qint64 componentId(const QString& form, const QString& component) {
        return scalar(db.connection(), QStringLiteral("select c.id_componente from sis_componente c"
                                                      " join sis_formulario f on f.id_form = c.id_form"
                                                      " where f.nm_form = '%1' and c.nm_componente = '%2'")
                                           .arg(form, component))
            .toLongLong();
    }

    // Registers the form as the catalogue user does and commits the shared transaction.
    void registerForm(const FormDescription& form) {
        // IncluiObjetos writes into the shared transaction; the commit below makes the rows
        // visible to rows() and to grant().
        Authorization catalogue(*tr, Authorization::grupoAdministrador, Authorization::usuarioCatalogo);
        catalogue.IncluiObjetos(form);
        tr->commit();
    }

    // Reads the group's current grants, adds one component and writes the union back, so repeated
    // calls accumulate. setGrants on its own replaces the whole set.
    void grant(int group, const QString& form, const QString& component) {
        Transaction t(db.connection());
        AuthorizationCatalogue(t).setGrants(group, AuthorizationCatalogue(t).grants(group) +
                                                       QSet<qint64>{componentId(form, component)});
        t.commit();
    }

    // A registry form (third field true) with one button; once registered it yields six
    // components: btnContato then the five grant points.
    static FormDescription pessoas() {
        return {QStringLiteral("frmCadastroPessoas"),
                QStringLiteral("Cadastro de Clientes"),
                true,
                {{"btnContato", "TBitBtn", "&Contato", ""}}};
    }
};

// Every '&' and '\'' is removed wherever it stands, so "&&a''b&" becomes "ab". Accented letters
// and spaces pass unchanged, and empty stays empty.
TEST(AuthorizationRules, RetiraCaracteresEspeciaisDropsAmpersandsAndQuotes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&Gravar", "Gravar"},
        {"D'Ávila", "DÁvila"},
        {"&&a''b&", "ab"},
        {"Sem marcas", "Sem marcas"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Authorization::RetiraCaracteresEspeciais(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}

// The caption is trimmed; when it is then blank or "...", the trimmed hint is used instead. With
// an empty hint too, the registered caption is empty.
TEST(AuthorizationRules, ComponentCaptionFallsBackToTheHint) {
    const struct {
        const char* caption;
        const char* hint;
        const char* registered;
    } cases[] = {
        {"  Gravar  ", "Grava o registro", "Gravar"},
        {"...", " Pesquisar Cliente ", "Pesquisar Cliente"},
        {"   ", "Pesquisar", "Pesquisar"},
        {" ... ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Authorization::componentCaption({"b", "TBitBtn", c.caption, c.hint}), QString(c.registered))
            << '"' << c.caption << "\" / \"" << c.hint << '"';
}

// In these cases a registry form is registered only by user -2, and a parameter dialog by users 7
// and -2 but not by user 1.
TEST(AuthorizationRules, WhoRegistersWhichKindOfForm) {
    using K = Authorization::FormKind;
    const struct {
        K kind;
        int user;
        bool registers;
    } cases[] = {
        {K::Registry, -2, true},        {K::Registry, 1, false},       {K::Registry, 7, false},
        {K::ParameterDialog, 1, false}, {K::ParameterDialog, 7, true}, {K::ParameterDialog, -2, true},
    };
    // An empty database is enough here, since shouldRegister is answered without any registered
    // form.
    TestDatabase db(TestDatabase::Empty);
    Transaction tr(db.connection());
    for (const auto& c : cases)
        EXPECT_EQ(Authorization(tr, 2, c.user).shouldRegister(c.kind), c.registers)
            << "user " << c.user << (c.kind == K::Registry ? " registry" : " dialog");
}

// edtNome (a TEdit) and btnVazio (no caption, no hint) are left out. The other buttons get their
// captions cleaned, and "..." takes the hint.
TEST_F(AuthorizationTest, RegistryFormWritesItsButtonsAndTheFiveGrantPoints) {
    registerForm({"frmCadastroPessoas",
                  "Cadastro de Clientes",
                  true,
                  {{"btnGravar", "TBitBtn", "&Gravar", ""},
                   {"edtNome", "TEdit", "Nome", ""},
                   {"btnPesquisa", "TSpeedButton", "...", "Pesquisar Cliente"},
                   {"btnVazio", "TBitBtn", "", ""},
                   {"btnAvila", "TSpeedButton", "D'Ávila", ""}}});

    EXPECT_EQ(rows("select id_form, nm_form, ds_caption from sis_formulario"),
              QStringList{"1|frmCadastroPessoas|Cadastro de Clientes"});
    // The five grant points follow the buttons, each with its name as its class and active flag S.
    EXPECT_EQ(components("frmCadastroPessoas"), (QStringList{
                                                    "btnGravar|TBitBtn|Gravar|S",
                                                    "btnPesquisa|TSpeedButton|Pesquisar Cliente|S",
                                                    "btnAvila|TSpeedButton|DÁvila|S",
                                                    "cpfIncluir|cpfIncluir|Incluir|S",
                                                    "cpfAlterar|cpfAlterar|Alterar|S",
                                                    "cpfExcluir|cpfExcluir|Excluir|S",
                                                    "cpfConsulta|cpfConsulta|Consulta|S",
                                                    "cpfExportaExcel|cpfExportaExcel|Exportar para Excel|S",
                                                }));
    // Eight rows numbered 1 to 8: three buttons plus five points, and skipped components take no
    // ids.
    EXPECT_EQ(rows("select min(id_componente), max(id_componente) from sis_componente"), QStringList{"1|8"});
}

// With the registry flag false, only the button is written and no grant point is added.
TEST_F(AuthorizationTest, ParameterDialogGetsNoGrantPoints) {
    registerForm(
        {"frmParRelDemonstrativo", "Demonstrativo", false, {{"btnConfirmar", "TBitBtn", "&Confirmar", ""}}});
    EXPECT_EQ(components("frmParRelDemonstrativo"), QStringList{"btnConfirmar|TBitBtn|Confirmar|S"});
}

TEST_F(AuthorizationTest, FormCaptionIsCutAtTheDashDifferentlyOnInsertAndUpdate) {
    const FormDescription form{"frmCadastroPessoas", "Cadastro de Clientes - Consulta", false, {}};
    registerForm(form);
    // The caption is cut before the dash; on insert the space before the dash is kept, and the
    // brackets expose it.
    EXPECT_EQ(rows("select '[' || ds_caption || ']' from sis_formulario"),
              QStringList{"[Cadastro de Clientes ]"});
    registerForm(form);
    // The second registration updates the same row and stores the cut caption trimmed.
    EXPECT_EQ(rows("select '[' || ds_caption || ']' from sis_formulario"),
              QStringList{"[Cadastro de Clientes]"});
    EXPECT_EQ(rows("select count(*) from sis_formulario"), QStringList{"1"});
}

// Names and captions are bound, never pasted into the statement: quotes cannot break or bend it.
TEST_F(AuthorizationTest, QuotesInNamesAndCaptionsAreStoredNotExecuted) {
    const FormDescription form{
        "frm'; delete from sis_usuario; --", "O'Brien & Cia", true, {{"btn'x", "TBitBtn", "It's", ""}}};
    registerForm(form);
    registerForm(form);
    EXPECT_EQ(rows("select nm_form, ds_caption from sis_formulario"),
              QStringList{"frm'; delete from sis_usuario; --|OBrien  Cia"});
    // components() pastes the name into its SQL, so the quote is doubled here to match the stored
    // name.
    EXPECT_EQ(components(QStringLiteral("frm''; delete from sis_usuario; --")).first(),
              "btn'x|TBitBtn|Its|S");
    // Still the single seeded user, so the text in the form name never ran as a statement.
    EXPECT_EQ(rows("select count(*) from sis_usuario"), QStringList{"1"});

    // Group 2 holds no grant on this form, so both checks answer false for the quoted names.
    Authorization atendimento(*tr, 2, 5);
    EXPECT_FALSE(atendimento.VerificaUsuario(form.name));
    EXPECT_FALSE(atendimento.EstadoBotao(form.name, "btn'x"));
}

TEST_F(AuthorizationTest, RegisteringAgainKeepsRowsUpdatesCaptionsAndSweepsWhatIsGone) {
    // First registration: three buttons plus the five grant points, all active.
    registerForm({"frmCadastroPessoas",
                  "Cadastro de Clientes",
                  true,
                  {{"btnGravar", "TBitBtn", "Gravar", ""},
                   {"btnVelho", "TBitBtn", "Velho", ""},
                   {"btnGuardado", "TBitBtn", "Guardado", ""}}});
    const qint64 gravar = componentId("frmCadastroPessoas", "btnGravar");
    const qint64 incluir = componentId("frmCadastroPessoas", "cpfIncluir");
    grant(2, "frmCadastroPessoas", "btnGuardado"); // holds the sweep back: one statement for all

    // btnGravar is kept with a new caption, btnVelho and btnGuardado are dropped from the form,
    // and btnNovo is new.
    registerForm({"frmCadastroPessoas",
                  "Cadastro de Clientes",
                  true,
                  {{"btnGravar", "TBitBtn", "&Salvar", ""}, {"btnNovo", "TSpeedButton", "Novo", ""}}});

    // Dropped components are marked N rather than deleted. New ones are appended after the grant
    // points, and kept ones keep their place.
    EXPECT_EQ(components("frmCadastroPessoas"), (QStringList{
                                                    "btnGravar|TBitBtn|Salvar|S",
                                                    "btnVelho|TBitBtn|Velho|N",
                                                    "btnGuardado|TBitBtn|Guardado|N",
                                                    "cpfIncluir|cpfIncluir|Incluir|S",
                                                    "cpfAlterar|cpfAlterar|Alterar|S",
                                                    "cpfExcluir|cpfExcluir|Excluir|S",
                                                    "cpfConsulta|cpfConsulta|Consulta|S",
                                                    "cpfExportaExcel|cpfExportaExcel|Exportar para Excel|S",
                                                    "btnNovo|TSpeedButton|Novo|S",
                                                }));
    // Ids survive re-registration, so grants that point at them stay valid.
    EXPECT_EQ(componentId("frmCadastroPessoas", "btnGravar"), gravar);
    EXPECT_EQ(componentId("frmCadastroPessoas", "cpfIncluir"), incluir);
    EXPECT_EQ(rows("select count(*) from sis_formulario"), QStringList{"1"});
    // The shared transaction is still usable after the refused sweep.
    EXPECT_TRUE(Authorization(*tr, 2, 5).VerificaUsuario("frmCadastroPessoas"));

    // Once the grant is gone, the next registration sweeps both.
    AuthorizationCatalogue(*tr).setGrants(2, {});
    registerForm(
        {"frmCadastroPessoas", "Cadastro de Clientes", false, {{"btnGravar", "TBitBtn", "Salvar", ""}}});
    // No row marked N is left once nothing refers to them.
    EXPECT_EQ(components("frmCadastroPessoas").filter("|N"), QStringList{});
}

TEST_F(AuthorizationTest, AdministratorsOpenEveryFormWithoutAnyGrant) {
    // Group 1 passes every check, even for a form never registered, and no warning is shown.
    Authorization admin(*tr, 1, 1);
    EXPECT_TRUE(admin.VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
    EXPECT_TRUE(admin.VerificaPermissoes("frmNuncaRegistrado", "Nunca"));
    EXPECT_TRUE(admin.EstadoBotao("frmCadastroPessoas", "btnContato"));
    const GrantPoints p = admin.grantPoints("frmCadastroPessoas");
    EXPECT_TRUE(p.incluir && p.alterar && p.excluir && p.bGerarExcel);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(AuthorizationTest, GroupWithoutGrantIsRefusedWithTheFormCaption) {
    registerForm(pessoas());
    grant(2, "frmCadastroPessoas", "btnContato");
    // Built before group 3 exists; the group row is only inserted afterwards, and the checks below
    // still refuse it.
    Authorization other(*tr, 3, 9); // no grant at all
    ASSERT_EQ(runSql(db.connection(), {"insert into sis_gr_usuario values (3, 'Sem Direitos')"}), QString());

    // The refusal shows one warning, and its text names the caption passed as the second argument.
    EXPECT_FALSE(other.VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Usuário sem permissão para acessar Cadastro de Clientes");
    EXPECT_EQ(dialogs.messages()[0].caption, "Aviso do Sistema");
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Warning);
    EXPECT_FALSE(other.VerificaUsuario("frmCadastroPessoas"));
    // A grant on any single component of the form, here btnContato, opens it for group 2.
    EXPECT_TRUE(Authorization(*tr, 2, 5).VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
}

TEST_F(AuthorizationTest, ConsultaGrantOpensTheFormButAllowsNothingElse) {
    registerForm(pessoas());
    // Only cpfConsulta is granted: enough to open the form, but it sets no right in GrantPoints.
    grant(2, "frmCadastroPessoas", "cpfConsulta");
    Authorization atendimento(*tr, 2, 5);

    EXPECT_TRUE(atendimento.VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
    const GrantPoints p = atendimento.grantPoints("frmCadastroPessoas");
    EXPECT_FALSE(p.incluir);
    EXPECT_FALSE(p.alterar);
    EXPECT_FALSE(p.excluir);
    EXPECT_FALSE(p.bGerarExcel);
    // btnContato is not granted itself, so its button stays off.
    EXPECT_FALSE(atendimento.EstadoBotao("frmCadastroPessoas", "btnContato"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(AuthorizationTest, EachGrantPointDrivesItsOwnRight) {
    registerForm(pessoas());
    registerForm({"frmOutro", "Outro", true, {}});
    // cpfIncluir drives incluir, and cpfExportaExcel drives bGerarExcel.
    grant(2, "frmCadastroPessoas", "cpfIncluir");
    grant(2, "frmCadastroPessoas", "cpfExportaExcel");
    grant(2, "frmOutro", "cpfAlterar"); // same name on another form counts for nothing here
    const GrantPoints p = Authorization(*tr, 2, 5).grantPoints("frmCadastroPessoas");
    EXPECT_TRUE(p.incluir);
    EXPECT_FALSE(p.alterar);
    EXPECT_FALSE(p.excluir);
    EXPECT_TRUE(p.bGerarExcel);
}

// The grant on btnVelho keeps the row from being swept, so it stays marked N.
TEST_F(AuthorizationTest, AGrantOnAComponentGoneFromTheFormStillOpensIt) {
    registerForm(
        {"frmCadastroPessoas", "Cadastro de Clientes", false, {{"btnVelho", "TBitBtn", "Velho", ""}}});
    grant(2, "frmCadastroPessoas", "btnVelho");
    registerForm({"frmCadastroPessoas", "Cadastro de Clientes", false, {}});
    ASSERT_EQ(components("frmCadastroPessoas"), QStringList{"btnVelho|TBitBtn|Velho|N"});
    // The inactive but granted component still opens the form.
    EXPECT_TRUE(Authorization(*tr, 2, 5).VerificaPermissoes("frmCadastroPessoas", "Cadastro de Clientes"));
}

TEST_F(AuthorizationTest, SetGrantsMakesTheGroupsGrantsExactlyTheSetGiven) {
    registerForm(pessoas());
    const qint64 contato = componentId("frmCadastroPessoas", "btnContato");
    const qint64 consulta = componentId("frmCadastroPessoas", "cpfConsulta");
    const qint64 excluir = componentId("frmCadastroPessoas", "cpfExcluir");
    AuthorizationCatalogue catalogue(*tr);

    // rows() reads in a transaction of its own, so a count of 2 shows that setGrants committed.
    catalogue.setGrants(2, {contato, consulta});
    EXPECT_EQ(rows("select count(*) from sis_evento_autorizado"), QStringList{"2"}); // committed
    // contato is dropped and excluir added, so after this call the set is exactly what was passed.
    catalogue.setGrants(2, {consulta, excluir});
    EXPECT_EQ(catalogue.grants(2), (QSet<qint64>{consulta, excluir}));
    EXPECT_EQ(rows("select id_gr_usuario, count(*) from sis_evento_autorizado group by 1"),
              QStringList{"2|2"});

    // A component that does not exist: nothing of the edit stays in the shared transaction.
    EXPECT_THROW(catalogue.setGrants(2, {consulta, 999}), DatabaseError);
    // Committing tr after the failure still shows the earlier set, so the failed call left nothing
    // pending in the shared transaction.
    tr->commit();
    EXPECT_EQ(catalogue.grants(2), (QSet<qint64>{consulta, excluir}));
}

TEST_F(AuthorizationTest, CatalogueListsFormsWithComponentsAndGroupsWithoutAdministrators) {
    registerForm(pessoas());
    AuthorizationCatalogue catalogue(*tr);
    const auto forms = catalogue.forms();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].name, "frmCadastroPessoas");
    // Six components in id order: btnContato first, cpfExportaExcel last.
    ASSERT_EQ(forms[0].components.size(), 6);
    EXPECT_EQ(forms[0].components[0].caption, "Contato");
    EXPECT_EQ(forms[0].components[5].name, "cpfExportaExcel");
    const auto groups = catalogue.groups();
    // Only group 2 is listed; group 1 is left out.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].id, 2);
    EXPECT_EQ(groups[0].name, "Atendimento");
}

// ---- the users and groups data module under its rules ----

class AdministradorTest : public AuthorizationTest {
protected:
    // Built over the shared transaction tr; guards is built over it in SetUp.
    std::unique_ptr<TDmAdministrador> dm;
    std::unique_ptr<AuthorizationGuards> guards;

    void SetUp() override {
        // The base setup runs first, so group 2 exists and tr is open before the data module is
        // built.
        AuthorizationTest::SetUp();
        dm = std::make_unique<TDmAdministrador>(*tr);
        guards = std::make_unique<AuthorizationGuards>(*dm);
        guards->open();
    }
    void TearDown() override {
        // guards was built over *dm, so it is released first, and both go before the base
        // fixture's transaction and database.
        guards.reset();
        dm.reset();
    }

    // Leaves IBQUsuarios inserting a group 2 user. The typed password and its confirmation wait in
    // guards, and nothing is posted until Salvar.
    void newUser(const QString& login, const QString& senha, const QString& confirmacao) {
        Dataset& u = dm->IBQUsuarios;
        u.insert();
        u.fieldByName("NM_USUARIO").setAsString("Maria " + login);
        u.fieldByName("NM_ACESSO").setAsString(login);
        u.fieldByName("ID_GR_USUARIO").setAsInteger(2);
        guards->setSenhaDigitada(senha, confirmacao);
    }

    // The login is pasted into the SQL text; the tests pass plain logins only.
    QString storedPassword(const QString& login) {
        return scalar(db.connection(),
                      QStringLiteral("select ds_senha from sis_usuario where nm_acesso = '%1'").arg(login))
            .toString();
    }
};

TEST_F(AdministradorTest, AdministratorUserAndGroupAreProtected) {
    Dataset& grupos = dm->IBQGrupos;
    Dataset& usuarios = dm->IBQUsuarios;
    const struct {
        const char* what;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"delete user 1",
         [&] {
             ASSERT_TRUE(usuarios.locate("ID_USUARIO", 1));
             usuarios.deleteRecord();
         },
         "Usuário Administrador não pode ser Excluido!"},
        {"delete group 1",
         [&] {
             ASSERT_TRUE(grupos.locate("ID_GR_USUARIO", 1));
             grupos.deleteRecord();
         },
         "O Grupo Administrador não pode ser Excluido!"},
        {"rename group 1",
         [&] {
             ASSERT_TRUE(grupos.locate("ID_GR_USUARIO", 1));
             grupos.edit();
             grupos.fieldByName("NM_GR_USUARIO").setAsString("Chefes");
             guards->Salvar(grupos);
         },
         "O Grupo Administrador não pode ser Alterado!"},
        {"give another group key 1",
         [&] {
             ASSERT_TRUE(grupos.locate("ID_GR_USUARIO", 2));
             grupos.edit();
             grupos.fieldByName("ID_GR_USUARIO").setAsInteger(1);
             // Posting the dataset directly, not through Salvar, is refused too, as are the direct
             // deletes above.
             grupos.post();
         },
         "O Grupo Administrador não pode ser Alterado!"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        EXPECT_THROW(c.act(), Abort) << c.what;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.messages()[0].caption, "Aviso do Sistema");
        // Each refusal also leaves the datasets out of edit mode with no pending updates.
        EXPECT_FALSE(grupos.isEditing()) << c.what;
        EXPECT_FALSE(grupos.updatesPending() || usuarios.updatesPending()) << c.what;
    }
    // With every change refused, saving writes nothing, and both group rows keep their names.
    guards->Salvar(grupos);
    EXPECT_EQ(rows("select id_gr_usuario, nm_gr_usuario from sis_gr_usuario order by 1"),
              (QStringList{"1|Administradores", "2|Atendimento"}));
    EXPECT_EQ(rows("select id_usuario from sis_usuario"), QStringList{"1"});
    ASSERT_TRUE(grupos.locate("ID_GR_USUARIO", 1));
    // The dataset's own copy of the name is restored as well, not only the stored row.
    EXPECT_EQ(grupos.fieldByName("NM_GR_USUARIO").asString(), "Administradores");
}

// Somebody must be left to administer: the last member of the administrators' group neither leaves
// it nor goes; with a second member, either may.
TEST_F(AdministradorTest, TheLastAdministratorStays) {
    Dataset& usuarios = dm->IBQUsuarios;
    // Saving chefe into group 1 gives the group two members.
    newUser("chefe", "x", "x");
    usuarios.fieldByName("ID_GR_USUARIO").setAsInteger(1);
    guards->Salvar(usuarios);
    const auto sai = [&] {
        usuarios.edit();
        usuarios.fieldByName("ID_GR_USUARIO").setAsInteger(2);
        // Clearing the typed password lets the save keep the stored one.
        guards->setSenhaDigitada({}, {});
        guards->Salvar(usuarios);
    };
    ASSERT_TRUE(usuarios.locate("NM_ACESSO", "chefe"));
    // chefe leaves group 1 while admin is still a member, so this is allowed.
    sai(); // admin is still there
    dialogs.clear();
    ASSERT_TRUE(usuarios.locate("ID_USUARIO", 1));
    // Now admin is the last member of group 1, so leaving is refused.
    EXPECT_THROW(sai(), Abort);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              QString::fromUtf8("O último usuário do Grupo Administrador não pode deixar o grupo!"));
    EXPECT_EQ(rows("select nm_acesso, id_gr_usuario from sis_usuario order by 1"),
              (QStringList{"admin|1", "chefe|2"}));

    // The last one of the group who is not user 1 cannot be deleted either.
    executeImmediate(*tr, "update sis_usuario set id_gr_usuario = 2 where id_usuario = 1");
    executeImmediate(*tr, "update sis_usuario set id_gr_usuario = 1 where nm_acesso = 'chefe'");
    // Commits while keeping tr open for the data module; close and open then reread the swapped
    // rows.
    tr->commitRetaining();
    usuarios.close();
    usuarios.open();
    ASSERT_TRUE(usuarios.locate("NM_ACESSO", "chefe"));
    dialogs.clear();
    // chefe is not user 1 but is the last member of group 1, so it gets the last-member message
    // rather than the user 1 one.
    EXPECT_THROW(guards->Excluir(usuarios), Abort);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              QString::fromUtf8("O último usuário do Grupo Administrador não pode ser Excluido!"));
    EXPECT_EQ(rows("select count(*) from sis_usuario where id_gr_usuario = 1"), QStringList{"1"});
}

TEST_F(AdministradorTest, OtherGroupsAndUsersAreSavedAndDeleted) {
    Dataset& grupos = dm->IBQGrupos;
    grupos.insert();
    grupos.fieldByName("NM_GR_USUARIO").setAsString("Faturamento");
    // The new group is numbered 3, after the seeded groups 1 and 2.
    guards->Salvar(grupos);
    EXPECT_EQ(rows("select id_gr_usuario from sis_gr_usuario where nm_gr_usuario = 'Faturamento'"),
              QStringList{"3"});

    // Empty password and confirmation store a null password.
    newUser("maria", "", "");
    dm->IBQUsuarios.fieldByName("ID_GR_USUARIO").setAsInteger(3);
    guards->Salvar(dm->IBQUsuarios);
    // After the save, the lookup field shows the name of the chosen group.
    EXPECT_EQ(dm->IBQUsuarios.fieldByName("DS_GRUPO_LUKP").asString(), "Faturamento");
    EXPECT_EQ(rows("select id_usuario, id_gr_usuario, ds_senha from sis_usuario where nm_acesso = 'maria'"),
              QStringList{"2|3|<null>"});

    // Still in use by maria: the database refuses, the error reaches the caller, the row stays.
    ASSERT_TRUE(grupos.locate("ID_GR_USUARIO", 3));
    // maria still belongs to group 3: the database refuses the delete, the DatabaseError reaches
    // the caller unchanged, and the dataset keeps the row.
    EXPECT_THROW(guards->Excluir(grupos), DatabaseError);
    EXPECT_TRUE(grupos.locate("ID_GR_USUARIO", 3));
    EXPECT_FALSE(grupos.updatesPending());

    // With the user gone first, the group can be deleted.
    guards->Excluir(dm->IBQUsuarios);
    guards->Excluir(grupos);
    EXPECT_EQ(rows("select count(*) from sis_usuario where id_usuario = 2"), QStringList{"0"});
    EXPECT_EQ(rows("select count(*) from sis_gr_usuario where id_gr_usuario = 3"), QStringList{"0"});
}

TEST_F(AdministradorTest, PasswordAndConfirmationMustMatch) {
    bool focused = false;
    guards->onSenhaNaoConfere = [&] { focused = true; };
    newUser("maria", "segredo", "segreda");
    // A mismatch aborts the save with one error message and calls onSenhaNaoConfere.
    EXPECT_THROW(guards->Salvar(dm->IBQUsuarios), Abort);
    ASSERT_EQ(dialogs.texts(), QStringList{"Confirmação de Senha não Confere."});
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(focused);
    EXPECT_EQ(dm->IBQUsuarios.state(), DatasetState::Insert); // left for correction
    EXPECT_EQ(rows("select count(*) from sis_usuario"), QStringList{"1"});

    guards->setSenhaDigitada("SeGredo", "segredo"); // the login box sends lower case
    // The comparison ignores case, and the password is stored lower-cased: the hash verifies
    // "segredo" but not "SeGredo".
    guards->Salvar(dm->IBQUsuarios);
    const QString stored = storedPassword("maria");
    EXPECT_TRUE(isPasswordHash(stored));
    // The stored value is a hash and holds no trace of the typed text.
    EXPECT_FALSE(stored.contains("egredo", Qt::CaseInsensitive));
    EXPECT_TRUE(verifyPassword(stored, "segredo"));
    EXPECT_FALSE(verifyPassword(stored, "SeGredo"));
}

TEST_F(AdministradorTest, PostingWithoutATypedPasswordKeepsTheHashAndHashesPlainText) {
    newUser("maria", "segredo", "segredo");
    guards->Salvar(dm->IBQUsuarios);
    const QString hash = storedPassword("maria");

    dm->IBQUsuarios.edit();
    dm->IBQUsuarios.fieldByName("NM_USUARIO").setAsString("Maria Aparecida");
    // An edit with no typed password leaves the stored hash exactly as it was.
    guards->Salvar(dm->IBQUsuarios);
    EXPECT_EQ(storedPassword("maria"), hash);

    // A row from an older database that still holds its password in the clear.
    ASSERT_EQ(runSql(db.connection(), {"update sis_usuario set ds_senha = 'antiga' where id_usuario = 1"}),
              QString());
    // The update went through another connection, so the dataset is refreshed to see it.
    dm->IBQUsuarios.refresh();
    ASSERT_TRUE(dm->IBQUsuarios.locate("ID_USUARIO", 1));
    dm->IBQUsuarios.edit();
    dm->IBQUsuarios.fieldByName("ST_COMPRA").setAsString("N");
    guards->Salvar(dm->IBQUsuarios);
    // Saving an unrelated field hashes the plain-text password already in the row, and the old
    // password still verifies.
    EXPECT_TRUE(verifyPassword(storedPassword("admin"), "antiga"));
}

TEST_F(AdministradorTest, RepresentativeRestrictionIsSaved) {
    // Person 10, marked as a representative, for the new user to point at.
    ASSERT_EQ(runSql(db.connection(), {"insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, cd_pessoa,"
                                       " no_dia_fecha, ct_represent)"
                                       " values (10, 'Carlos Representante', 'Carlos', 'R10', 30, 'S')"}),
              QString());
    newUser("maria", "", "");
    dm->IBQUsuarios.fieldByName("ID_REPRESENTANTE").setAsInteger(10);
    dm->IBQUsuarios.fieldByName("ST_ACESSO_CLIENTE_REPRES").setAsString("S");
    guards->Salvar(dm->IBQUsuarios);
    // Both fields are written as set on the dataset.
    EXPECT_EQ(rows("select id_representante, st_acesso_cliente_repres from sis_usuario where id_usuario = 2"),
              QStringList{"10|S"});
}

} // namespace
