/*
 * Drives the report parameter dialogs through the main window as a user would. The suite builds a
 * demo database once and adds its own customer, billed and requisitioned around March 2019, plus a
 * second administrator. Each test then logs in, opens a form by name, fills its fields and clicks
 * Confirmar. SetUp replaces DialogoRelatorio's presentation hook so that a preview only records
 * its page texts and modality in mostrados, and TearDown resets the hook before closing the
 * session. Message boxes are checked through the texts gathered in dialogs.
 */
#include "data/AuthorizationCatalogue.h"
#include "data/PasswordHash.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "reports/gui/DialogoRelatorio.h"
#include "reports/gui/TfrmParRelContratoFixo.h"
#include "reports/gui/TfrmParRelResumoProducao.h"
#include "reports/gui/TfrmParRelServicosAoCliente.h"
#include "reports/gui/TfrmRelRenovContrato.h"
#include "support/ProgramaGuiTest.h"

#include <QPushButton>

namespace {

// Expected captions and messages carry accents, so they are built as UTF-8 to compare equal with
// the program's strings.
QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// The report dialogs on the demo database with one more customer of their own (keys from 9000),
// billed and requisitioned in March 2019; previews are caught instead of shown.
class RelatoriosGuiTest : public ProgramaGuiTest {
protected:
    // Runs once before all tests, so every test shares these rows. They are committed at the end
    // so the program's own connection reads them.
    static void SetUpTestSuite() {
        criaBancoDemo(3, 1);
        ConnectionParams p;
        p.database = QDir(pasta->path()).filePath(QStringLiteral("velmora.fdb"));
        p.user = QStringLiteral("SYSDBA");
        Connection c(p);
        c.open();
        Transaction tr(c);
        // The site takes min(ID_CIDADE) instead of a fixed key so it references a city the demo
        // data holds. The single billing row is 1000 × 0,05 = 50,00, the amount later previews
        // look for. Closing day 20 gives competence 02/2019 the period 21/02 to 20/03.
        // DT_FIM_CONTRATO 2030-06-01 is what the renewal test's June 2030 range covers.
        const char* comandos[] = {
            "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (9000, 'ZPB', 'Cópias P&B')",
            "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, NO_DIA_FECHA, "
            "DT_FIM_CONTRATO) values (9000, 'Aurora Teste', 'Z9000', 'Gráfica Aurora Ltda', 'S', 20, "
            "'2030-06-01')",
            "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
            "CD_SEDE) "
            "select 9000, 9000, min(ID_CIDADE), '13010000', 'Rua A', '01' from TAB_CIDADE",
            "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values "
            "(9000, 9000, 'FIN', 'Financeiro')",
            "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
            "PC_NORMAL) values (9000, 9000, 9000, 'ZPB', 'Cópias P&B', 0.05)",
            "insert into MOV_RESUMO_FAT values (9000, 9000, 9000, 9000, '2019-02-21', '2019-03-20', 2019, 2, "
            "9000, 9000, 1, 1000, 1, 0.05, null)",
            "insert into MOV_RESUMO_REQ values (9000, 9000, 9000, 9000, '2019-03-04', 2, 2019, 2, 9000, "
            "9000, "
            "1000, 1)",
        };
        // Statements are closed one by one, so none stays open when the transaction commits below.
        for (const char* s : comandos) {
            Statement st(tr, u8(s));
            st.execute();
            st.close();
        }
        // A second administrator, as the users' form saves one.
        Statement usuario(
            tr, QStringLiteral("insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, ID_GR_USUARIO, "
                               "NM_ACESSO, DS_SENHA) values (9000, 'Gerente', 1, 'gerente', :senha)"));
        // DS_SENHA is bound as a parameter and receives the hash of the login name itself rather
        // than plain text.
        usuario.setParam(QStringLiteral("senha"), hashPassword(QStringLiteral("gerente")));
        usuario.execute();
        usuario.close();
        // Commit before closing the connection, otherwise the rows would not reach the tests.
        tr.commit();
        c.close();
    }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        // ASSERT_NO_FATAL_FAILURE stops SetUp if the splash or login helper fails, so no test body
        // runs without a session.
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login(QStringLiteral("admin")));
        // Each captured preview stores every text on its page and the modal flag. Tests count
        // previews with mostrados.size() and search the rendered strings, such as amounts
        // formatted as 50,00.
        DialogoRelatorio::setApresentacao([this](QWidget*, report::PageModel m, bool modal) {
            mostrados.push_back({m.allTexts(), modal});
        });
    }
    void TearDown() override {
        // Restoring the default presentation keeps the lambda, which captures this, from being
        // called after the fixture is gone.
        DialogoRelatorio::setApresentacao({});
        fechaSessao();
    }

    // A null form or one without PermissaoAcesso is only a non-fatal failure and the pointer is
    // still returned, so callers ASSERT on it themselves.
    template <typename Form> Form* abre(const char* nome) {
        auto* form = qobject_cast<Form*>(w->AbreFormulario(QLatin1String(nome)));
        EXPECT_TRUE(form && form->PermissaoAcesso) << nome;
        return form;
    }

    struct Mostrado {
        QStringList textos;
        bool modal;
    };
    std::vector<Mostrado> mostrados;
};

} // namespace

// Each report has a menu action named "mi_" plus its form name. After triggering it, the form must
// be found open and carry its exact caption. The ASSERTs in the loop stop at the first form whose
// action or window is missing.
TEST_F(RelatoriosGuiTest, EveryReportDialogOpensFromTheMenusWithItsCaption) {
    const struct {
        const char* form;
        const char* caption;
    } casos[] = {
        {"frmParRelClienteProspectado", "Relatório de Clientes Prospectados"},
        {"frmParRelContatoRepresentante", "Relatório de Contato do Representante"},
        {"frmParRelContratoConcorrente", "Relatório dos Contrato dos Concorrentes"},
        {"frmParRelContratoFixo", "Relatório de Contratos com Valor Fixo"},
        {"frmRelRenovContrato", "Relatório de Renovação de Contratos"},
        {"frmParRelServicosPorSemana", "Relatório de Serviços Prestados por Semana"},
        {"frmParRelServicosAoCliente", "Relatório de Serviços Prestados ao Cliente"},
        {"frmParRelResumoProducao", "Relatório de Resumo da Produção"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.form);
        QAction* item = w->findChild<QAction*>(QStringLiteral("mi_") + QLatin1String(c.form));
        ASSERT_TRUE(item);
        item->trigger();
        QWidget* f = w->formularioAberto(QLatin1String(c.form));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), u8(c.caption));
    }
}

TEST_F(RelatoriosGuiTest, ServicesToTheCustomerChecksMonthAndCustomerThenPreviews) {
    auto* f = abre<TfrmParRelServicosAoCliente>("frmParRelServicosAoCliente");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->btnConfirmar->text(), QStringLiteral("&Confirmar"));
    // Month 13 is invalid and yields the first message. 02/2019 without a customer yields the
    // second.
    f->meMesAno->setText(QStringLiteral("13/2016"));
    f->btnConfirmar->click();
    f->meMesAno->setText(QStringLiteral("02/2019"));
    f->btnConfirmar->click();
    f->dblcNome->setValue(9000);
    // changed is emitted after setValue so the form reacts as to a user's choice, filling
    // dblcCodigo and the competence period.
    emit f->dblcNome->changed();
    EXPECT_EQ(f->dblcCodigo->value().toLongLong(), 9000);
    // The period of the competence whose billing rows the report lists.
    EXPECT_EQ(f->deInicial->text(), QStringLiteral("21/02/2019"));
    EXPECT_EQ(f->deFinal->text(), QStringLiteral("20/03/2019"));
    // March 2019 has no billing rows for customer 9000, which produces the third message. None of
    // the three refusals previews anything.
    f->meMesAno->setText(QStringLiteral("03/2019"));
    f->btnConfirmar->click();
    EXPECT_EQ(dialogs.texts(), QStringList({u8("Selecione um mês/ano válido."), u8("Selecione um cliente."),
                                            u8("Nenhum registro encontrado !")}));
    EXPECT_TRUE(mostrados.empty());
    f->meMesAno->setText(QStringLiteral("02/2019"));
    // Back on 02/2019, the preview is modal and lists the single billing line, 1000 × 0,05 =
    // 50,00.
    f->btnConfirmar->click();
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_TRUE(mostrados[0].modal);
    EXPECT_TRUE(mostrados[0].textos.contains(u8("Aurora Teste")));
    EXPECT_TRUE(mostrados[0].textos.contains(u8("21/02/2019 até 20/03/2019")));
    EXPECT_TRUE(mostrados[0].textos.contains(u8("50,00")));
}

TEST_F(RelatoriosGuiTest, ProductionSummaryEmptyThenListed) {
    auto* f = abre<TfrmParRelResumoProducao>("frmParRelResumoProducao");
    ASSERT_TRUE(f);
    // The start date defaults to today.
    EXPECT_EQ(f->dtInicial->date(), QDate::currentDate());
    f->dtInicial->setDate(QDate(2019, 3, 1));
    f->dtFinal->setDate(QDate(2019, 3, 31));
    f->btnConfirmar->click();
    EXPECT_EQ(dialogs.texts(), QStringList({u8("Nenhum Registro Encontrado")}));
    f->dtInicial->setDate(QDate(2019, 2, 1));
    f->btnConfirmar->click();
    ASSERT_EQ(mostrados.size(), 1u);
    for (const char* t :
         {"Cliente: <Todos>", "Serviço: <Todos>", "Período de: 01/02/2019 a 31/03/2019", "50,00"})
        EXPECT_TRUE(mostrados[0].textos.contains(u8(t))) << t;
}

TEST_F(RelatoriosGuiTest, RenewalsPreviewIsNotModalAndFixedValueRefusesABadMonth) {
    auto* r = abre<TfrmRelRenovContrato>("frmRelRenovContrato");
    ASSERT_TRUE(r);
    // The end date defaults to thirty days ahead. The chosen June 2030 range covers customer
    // 9000's contract end of 2030-06-01, and this preview, unlike the services one, is not modal.
    EXPECT_EQ(r->dt_fim_cadastro->date(), QDate::currentDate().addDays(30));
    r->dt_ini_cadastro->setDate(QDate(2030, 6, 1));
    r->dt_fim_cadastro->setDate(QDate(2030, 6, 30));
    r->btnConfirmar->click();
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_FALSE(mostrados[0].modal);
    EXPECT_TRUE(mostrados[0].textos.contains(QStringLiteral("Representante: <Todos>")));
    EXPECT_TRUE(mostrados[0].textos.contains(QStringLiteral("Aurora Teste")));

    auto* f = abre<TfrmParRelContratoFixo>("frmParRelContratoFixo");
    ASSERT_TRUE(f);
    // The start month defaults to the current MM/yyyy. An invalid end month is refused with one
    // message, and mostrados still holds only the renewal preview.
    EXPECT_EQ(f->mskDtIni->text(), QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
    f->mskDtFim->setText(QStringLiteral("13/2016"));
    f->btnConfirmar->click();
    EXPECT_EQ(dialogs.texts(), QStringList({u8("Selecione um mês/ano válido.")}));
    EXPECT_EQ(mostrados.size(), 1u);
}

// A clerk opens a report once an administrator other than the first has opened it (which catalogues
// it) and it was granted to the clerk's group.
TEST_F(RelatoriosGuiTest, ClerkOpensAGrantedReportAndIsRefusedTheOthers) {
    fechaSessao();
    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login(QStringLiteral("gerente")));
    // Opening the form as the second administrator is what lets the catalogue queries below find
    // its components.
    ASSERT_TRUE(abre<TfrmParRelResumoProducao>("frmParRelResumoProducao"));
    QSet<qint64> componentes;
    {
        // Collects every component catalogued for the form, so the grant covers all of them.
        Statement st(w->IBTransaction,
                     QStringLiteral("select c.id_componente from sis_componente c join sis_formulario f "
                                    "on f.id_form = c.id_form where f.nm_form = "
                                    "'frmParRelResumoProducao'"));
        st.execute();
        while (st.fetch())
            componentes.insert(st.asInt64(0));
        st.close();
    }
    ASSERT_FALSE(componentes.isEmpty());
    int idGrupo = 0;
    {
        // The clerk's group is read from the clerk's login, and its key is narrowed to int for
        // setGrants.
        Statement grupo(w->IBTransaction,
                        QStringLiteral("select id_gr_usuario from sis_usuario where nm_acesso = 'maria'"));
        grupo.execute();
        ASSERT_TRUE(grupo.fetch());
        idGrupo = static_cast<int>(grupo.asInt64(0));
        grupo.close();
    }
    // The grant is written in the administrator's transaction before that session closes, so the
    // clerk's new session can see it.
    AuthorizationCatalogue(w->IBTransaction).setGrants(idGrupo, componentes);
    fechaSessao();

    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login(QStringLiteral("maria")));
    // Clearing dialogs leaves only the clerk's session messages to compare.
    dialogs.clear();
    auto* f =
        qobject_cast<TfrmParRelResumoProducao*>(w->AbreFormulario(QStringLiteral("frmParRelResumoProducao")));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PermissaoAcesso);
    f->dtInicial->setDate(QDate(2019, 2, 1));
    f->dtFinal->setDate(QDate(2019, 3, 31));
    f->btnConfirmar->click();
    EXPECT_EQ(mostrados.size(), 1u);
    // The ungranted renewal form must return null, leave no window open, and raise exactly one
    // message naming its caption.
    EXPECT_EQ(w->AbreFormulario(QStringLiteral("frmRelRenovContrato")), nullptr);
    EXPECT_EQ(w->formularioAberto(QStringLiteral("frmRelRenovContrato")), nullptr);
    EXPECT_EQ(dialogs.texts(),
              QStringList({u8("Usuário sem permissão para acessar Relatório de Renovação de Contratos")}));
}

// Nothing in range: each dialog says so and shows no preview.
TEST_F(RelatoriosGuiTest, EmptySelectionsAreSaidAndNotPreviewed) {
    const QDate antiga(1990, 1, 1);
    // Every date edit is set to 1990, and every line edit whose mask starts with "99/9999" is set
    // to 01/1990, so each form's range lies before all data.
    const auto datas = [&](DialogoRelatorio* f) {
        for (QDateEdit* d : f->findChildren<QDateEdit*>())
            d->setDate(antiga);
        for (QLineEdit* m : f->findChildren<QLineEdit*>())
            if (m->inputMask().startsWith(QStringLiteral("99/9999")))
                m->setText(QStringLiteral("01/1990"));
    };
    const char* formularios[] = {"frmParRelClienteProspectado",  "frmParRelContatoRepresentante",
                                 "frmParRelContratoConcorrente", "frmParRelContratoFixo",
                                 "frmRelRenovContrato",          "frmParRelServicosPorSemana"};
    for (const char* nome : formularios) {
        SCOPED_TRACE(nome);
        // Clearing dialogs per form means each form is compared against its own single message.
        dialogs.clear();
        auto* f = qobject_cast<DialogoRelatorio*>(w->AbreFormulario(QLatin1String(nome)));
        ASSERT_TRUE(f);
        datas(f);
        // Forms that have a dblcNome combo get customer 9000, so the empty result comes from the
        // dates alone.
        if (auto* c = f->findChild<DBLookupComboBox*>(QStringLiteral("dblcNome")))
            c->setValue(9000);
        f->btnConfirmar->click();
        EXPECT_EQ(dialogs.texts(), QStringList({u8("Nenhum registro encontrado !")}));
    }
    // None of the six forms may preview anything.
    EXPECT_TRUE(mostrados.empty());
}
