/*
 * Tests the main window's text and SQL helpers as plain functions, then drives RecordActions and
 * MenuPrincipalData against a test database. MainWindowDbTest opens one shared transaction, a
 * general Dataset on it and the RecordActions built on both, and installs scripted dialogs for the
 * test's duration. Each dialog answer is scripted before the action that asks it. Fixture rows are
 * written and committed through separate transactions, and `column` reads through a fresh one, so
 * each check sees only what was committed. SituationsTest adds four customer situations and an
 * open cached-update dataset over them.
 */
#include <gtest/gtest.h>

#include "dataset/Abort.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetError.h"
#include "dataset/UpdateSql.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/MainWindowRules.h"
#include "shell/MenuPrincipalData.h"
#include "shell/RecordActions.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QHash>
#include <memory>

using namespace MainWindowRules;
using Answer = Dialogs::Answer;

namespace {

// ---- texts and statements ----

TEST(TotalRegistrosText, CountStatementCutsAtFromAndOrderBy) {
    // Each case gives a statement and its expected count statement, where nullopt means none is
    // produced. Trace of the first: the text from "from" up to "order by" is kept and prefixed,
    // giving " select count(*) as total from T where 0=0 ". An upper-case FROM finds nothing, and
    // an upper-case ORDER BY is kept whole.
    const struct {
        const char* sql;
        std::optional<QString> count;
    } cases[] = {
        {"select a, b from T where 0=0 order by a",
         QStringLiteral(" select count(*) as total from T where 0=0 ")},
        {"select * from T", QStringLiteral(" select count(*) as total from T")},
        // The words are searched in lower case only.
        {"SELECT * FROM T ORDER BY A", std::nullopt},
        {"select * from T ORDER BY a", QStringLiteral(" select count(*) as total from T ORDER BY a")},
        {"execute procedure p", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlTotalRegistros(QString::fromLatin1(c.sql)), c.count) << c.sql;
}

// Numbers are padded to six digits with dots between thousands, so 1234 becomes 001.234; a seventh
// digit just grows the text, so 1234567 becomes 1.234.567.
TEST(TotalRegistrosText, MaskHasSixDigitsAndThousandsSeparators) {
    EXPECT_EQ(textoTotalRegistros(0), "Registros Encontrados: 000.000");
    EXPECT_EQ(textoTotalRegistros(1234), "Registros Encontrados: 001.234");
    EXPECT_EQ(textoTotalRegistros(999999), "Registros Encontrados: 999.999");
    EXPECT_EQ(textoTotalRegistros(1234567), "Registros Encontrados: 1.234.567");
}

// Expected results keep the text before the statement's own where or order by, then add " where
// 0=0 ", then " and " with the form's condition minus its "where", then the form's order. In the
// first case the search's extra "nm like" condition is dropped.
TEST(TodosStatement, KeepsTheFormsOwnConditionAndOrder) {
    const struct {
        const char* sql;
        const char* mywhere;
        const char* myorderby;
        const char* expected;
    } cases[] = {
        {"select * from cad_pessoa where situacao = 'A' and nm like 'X%' order by nm_pesquisa",
         "where situacao = 'A'", "order by nm_pesquisa",
         "select * from cad_pessoa  where 0=0  and  situacao = 'A' order by nm_pesquisa"},
        {"select * from t where 0=1", "", "", "select * from t  where 0=0 "},
        {"select * from t where 0=1 order by a", "", "order by a", "select * from t  where 0=0  order by a"},
        // No condition of its own: the condition must not land after the order clause.
        {"select * from t order by a", "", "order by a", "select * from t  where 0=0  order by a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqlTodos(QString::fromLatin1(c.sql), QString::fromLatin1(c.mywhere),
                           QString::fromLatin1(c.myorderby)),
                  QString::fromLatin1(c.expected))
            << c.sql;
}

// A statement with a from has its column list replaced by "Select *", and one without is left
// alone. The spreadsheet name drops everything from " - " and is trimmed.
TEST(ToolbarTexts, RefreshStatementAndSpreadsheetName) {
    EXPECT_EQ(sqlAtualizar("select e.*, c.ds from cad_equip e join c on 1=1 where 0=0"),
              "Select * from cad_equip e join c on 1=1 where 0=0");
    EXPECT_EQ(sqlAtualizar("select 1 as x"), "select 1 as x");
    EXPECT_EQ(nomeArquivoExcel("Cadastro de Clientes - Consulta"), "Cadastro de Clientes");
    EXPECT_EQ(nomeArquivoExcel(" Leitura dos Contadores "), "Leitura dos Contadores");
}

// Hours 0 to 11 are morning, 12 to 17 afternoon and 18 to 23 night. Zero unread gives an empty
// text, and one gives the singular form.
TEST(ControlPanelTexts, GreetingByTheHourAndUnreadCount) {
    for (int hour : {0, 11})
        EXPECT_EQ(Saudacao(hour), "Bom dia, ") << hour;
    for (int hour : {12, 17})
        EXPECT_EQ(Saudacao(hour), "Boa tarde, ") << hour;
    for (int hour : {18, 23})
        EXPECT_EQ(Saudacao(hour), "Boa noite, ") << hour;
    EXPECT_EQ(textoMensagens(0), "");
    EXPECT_EQ(textoMensagens(1), "Você tem 1 mensagem não lida");
    EXPECT_EQ(textoMensagens(3), "Você tem 3 mensagens não lidas");
}

// A task with a start date is in progress whatever its notice date; otherwise the notice date
// against today gives today, tomorrow or late.
TEST(ControlPanelTexts, TaskStatusAndDepartmentFilter) {
    const QDate today(2024, 3, 15);
    const QVariant started = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    EXPECT_EQ(Situacao(started, today.addDays(-10), today), "Em Andamento");
    EXPECT_EQ(Situacao(started, today.addDays(1), today), "Em Andamento");
    EXPECT_EQ(Situacao({}, today, today), "Para Hoje");
    EXPECT_EQ(Situacao({}, today.addDays(1), today), "Para Amanhã");
    EXPECT_EQ(Situacao({}, today.addDays(-1), today), "Atrasado");

    // With all five flags "N" there is no filter.
    EXPECT_EQ(filtroTarefas({"N", "N", "N", "N", "N"}), "");
    EXPECT_EQ(filtroTarefas({"s", "", "N", "N", "N"}), ""); // only "S" selects a department
    // Flags 1, 4 and 5 map to commercial, financial and purchasing, and each selected one becomes
    // a condition joined with OR.
    EXPECT_EQ(filtroTarefas({"S", "N", "N", "S", "S"}),
              "(tab_tarefa.st_comercial = 'S') OR (tab_tarefa.st_financeiro = 'S') OR (tab_tarefa.st_compras "
              "= 'S')");
}

// `opcaoDesligada` reads a module marker through two lookups, one for the parameter row and one
// for the menu option.
TEST(ModuleRule, OptionOffOnlyWhenParameterAndOptionBothSayN) {
    const QHash<QString, QString> parametro{{"ATIVO_ESTOQUE", "N"}, {"ATIVO_SERVICOS", "S"}};
    const auto off = [&](const QHash<QString, QString>& opcao) {
        return opcaoDesligada([&](const QString& c) { return parametro.value(c); },
                              [&](const QString& c) { return opcao.value(c); });
    };
    // Stock is "N" in both the parameter row and the option, so the option is off.
    EXPECT_TRUE(off({{"ATIVO_ESTOQUE", "N"}}));
    EXPECT_FALSE(off({{"ATIVO_ESTOQUE", "S"}}));
    EXPECT_FALSE(off({{"ATIVO_SERVICOS", "N"}})); // the module is on
    EXPECT_FALSE(off({}));                        // an option without markers stays
}

// ---- on a database ----

class MainWindowDbTest : public ::testing::Test {
protected:
    // Everything below works on this one transaction, so `tr` is created first in SetUp.
    TestDatabase db;
    std::unique_ptr<Transaction> tr;
    // General-purpose dataset passed to RecordActions and to MenuPrincipalData.
    std::unique_ptr<Dataset> gen;
    std::unique_ptr<RecordActions> actions;
    ScriptedDialogs dialogs;
    // Routes the code's dialogs to `dialogs` while it lives.
    std::unique_ptr<Dialogs::Scope> scope;

    void SetUp() override {
        tr = std::make_unique<Transaction>(db.connection());
        gen = std::make_unique<Dataset>(*tr);
        actions = std::make_unique<RecordActions>(*tr, *gen);
        scope = std::make_unique<Dialogs::Scope>(dialogs);
    }

    // Drops the objects that hold `tr` before the fixture's own members are destroyed.
    void TearDown() override {
        actions.reset();
        gen.reset();
    }

    // Runs and commits in a transaction of its own, apart from `tr`.
    void exec(const QStringList& statements) {
        Transaction t(db.connection());
        for (const QString& sql : statements)
            executeImmediate(t, sql);
        t.commit();
    }

    // What another station sees.
    QStringList column(const QString& sql) {
        // A new transaction reads only committed rows, and a null is shown as "<null>".
        Transaction t(db.connection());
        Statement st(t, sql);
        st.execute();
        QStringList out;
        while (st.fetch())
            out << (st.isNull(0) ? QStringLiteral("<null>") : st.asString(0));
        return out;
    }
};

// Customer situations: keys -1 (a system row), 0, 5 and 7, with one customer using 7.
class SituationsTest : public MainWindowDbTest {
protected:
    // Insert and delete statements only; tests that modify rows add a modify statement.
    UpdateSql update;
    std::unique_ptr<Dataset> ds;

    void SetUp() override {
        MainWindowDbTest::SetUp();
        exec({"insert into tab_st_cliente values (-1, 'Sistema')",
              "insert into tab_st_cliente values (0, 'Zero')",
              "insert into tab_st_cliente values (5, 'Ativo')",
              "insert into tab_st_cliente values (7, 'Em uso')",
              "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha, "
              "id_st_cliente) "
              "values (1, 'X', '1', 'X', 1, 7)"});
        update.setInsertSql("insert into tab_st_cliente values (:ID_ST_CLIENTE, :DS_ST_CLIENTE)");
        update.setDeleteSql("delete from tab_st_cliente where id_st_cliente = :OLD_ID_ST_CLIENTE");
        ds = std::make_unique<Dataset>(*tr, "select * from tab_st_cliente where 0=0 order by id_st_cliente");
        // With cached updates, changes stay in the dataset until they are applied.
        ds->setCachedUpdates(true);
        ds->setUpdateObject(&update);
        ds->open();
    }

    // `ds` works on `tr`, so it goes before the base fixture tears down.
    void TearDown() override {
        ds.reset();
        MainWindowDbTest::TearDown();
    }
};

// Cases run in order on the same rows. Key 5 is answered No before it is finally deleted, and key
// 7 is refused by the foreign key of the customer that uses it.
TEST_F(SituationsTest, DeleteRefusesSystemRowsAndShowsWhyTheDatabaseRefused) {
    const struct {
        int key;
        Answer answer;
        // The system row -1 gets a warning after the question and is never sent to the database.
        bool refused;       // the system-row warning was shown
        bool databaseError; // the database refused and its reason reached the error window
        bool gone;
    } cases[] = {
        {-1, Answer::Yes, true, false, false},
        {0, Answer::Yes, false, false, false},
        {5, Answer::No, false, false, false},
        {7, Answer::Yes, false, true, false}, // still used by a customer
        {5, Answer::Yes, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        dialogs.clear();
        // Every case's row still exists here, because only the last case deletes.
        ASSERT_TRUE(ds->locate("ID_ST_CLIENTE", c.key));
        dialogs.script(c.answer);
        QString error;
        try {
            actions->Excluir(*ds);
        } catch (const DatabaseError& e) {
            error = e.message();
        }
        // A database refusal reaches the test as a DatabaseError, whose message carries the
        // database's reason.
        EXPECT_EQ(error.contains("violation of FOREIGN KEY constraint"), c.databaseError)
            << error.toStdString();

        ASSERT_GE(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text, "Excluir este registro ?");
        // No is the default button, so pressing Enter does not delete.
        EXPECT_EQ(dialogs.messages()[0].defaultButton, Answer::No);
        if (c.refused) {
            ASSERT_EQ(dialogs.messages().size(), 2);
            EXPECT_EQ(dialogs.messages()[1].text,
                      "Exclusão não permitida. Registro necessário para funções internas do sistema.");
            EXPECT_EQ(dialogs.messages()[1].icon, Dialogs::Icon::Warning);
        } else {
            EXPECT_EQ(dialogs.messages().size(), 1);
        }
        // Read through another transaction, so "gone" means the deletion was committed.
        const bool stored =
            column("select id_st_cliente from tab_st_cliente").contains(QString::number(c.key));
        EXPECT_EQ(stored, !c.gone);
        if (!c.gone) {
            // A refused or cancelled delete leaves the dataset on the same row.
            EXPECT_EQ(ds->field(0).asInteger(), c.key); // back on the row it tried to delete
        }
        // Whatever the outcome, no cached change is left waiting to be sent.
        EXPECT_FALSE(ds->updatesPending());
    }
}

// The new key is the highest stored key plus one: 7 + 1 = 8. Salvar resets the abort flag and
// commits, as the read through another transaction shows.
TEST_F(SituationsTest, SaveGivesANewRowTheNextKeyAndCommits) {
    // A field check refused a value on leaving its edit: the next Salvar still saves.
    bool abortarProcesso = true;
    ds->insert();
    ds->fieldByName("DS_ST_CLIENTE").setValue("Novo");
    EXPECT_TRUE(actions->Salvar(*ds, abortarProcesso));
    EXPECT_FALSE(abortarProcesso);
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->fieldByName("ID_ST_CLIENTE").asInteger(), 8);
    EXPECT_EQ(column("select ds_st_cliente from tab_st_cliente where id_st_cliente = 8"),
              QStringList{"Novo"});
}

// Another workstation saves between this one's drawing of the key and its insert.
TEST_F(SituationsTest, AKeyTakenByAnotherWorkstationIsDrawnAgainSilently) {
    // A second connection to the same database plays the other workstation.
    Connection other;
    other.setParams(db.connection().params());
    other.open();
    int taken = 0;
    // The first two drawn keys are inserted from outside just before the post, so 8 and 9 are
    // taken and the third draw gives 10, with no message shown.
    ds->beforePost = [&](DatasetBase& d) {
        if (taken >= 2)
            return;
        Transaction t(other);
        executeImmediate(t, QStringLiteral("insert into tab_st_cliente values (%1, 'Outra estação')")
                                .arg(d.fieldByName("ID_ST_CLIENTE").asInteger()));
        t.commit();
        ++taken;
    };
    bool abortar = false;
    ds->insert();
    ds->fieldByName("DS_ST_CLIENTE").setValue("Minha");
    EXPECT_TRUE(actions->Salvar(*ds, abortar));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(ds->fieldByName("ID_ST_CLIENTE").asInteger(), 10);
    EXPECT_EQ(
        column("select id_st_cliente || ':' || ds_st_cliente from tab_st_cliente where id_st_cliente > 7 "
               "order by 1"),
        (QStringList{"10:Minha", "8:Outra estação", "9:Outra estação"}));
    EXPECT_FALSE(ds->updatesPending());

    // The same again with the next save of the form: nothing of the first one is sent twice.
    ds->beforePost = nullptr;
    ds->insert();
    ds->fieldByName("DS_ST_CLIENTE").setValue("Outra minha");
    EXPECT_TRUE(actions->Salvar(*ds, abortar));
    EXPECT_EQ(column("select count(*) from tab_st_cliente where id_st_cliente > 7"), QStringList{"4"});
}

// A save the database refuses writes nothing, stays in edit with the typing, and the next save of
// the form starts clean.
TEST_F(MainWindowDbTest, ARefusedSaveLeavesNothingBehindAndTheNextOneWorks) {
    // Code C1 is already stored, so inserting it again breaks the unique constraint named in the
    // expected error.
    exec({"insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
          "values (1, 'A', 'C1', 'A', 1)"});
    UpdateSql update;
    update.setInsertSql("insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
                        "values (:id_pessoa, :nm_pesquisa, :cd_pessoa, :nm_pesquisa, 1)");
    // The cached pass saves C2 and commits it, so the uncached pass counts 2 rows after its own
    // refusal.
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        Dataset ds(*tr, "select id_pessoa, nm_pesquisa, cd_pessoa from cad_pessoa order by id_pessoa");
        ds.setUpdateObject(&update);
        ds.setCachedUpdates(cached);
        ds.open();
        ds.insert();
        ds.fieldByName("NM_PESQUISA").setValue("Nova");
        ds.fieldByName("CD_PESSOA").setValue("C1"); // the code typed is taken
        bool abortar = false;
        QString error;
        try {
            actions->Salvar(ds, abortar);
        } catch (const DatabaseError& e) {
            error = e.message();
        }
        // The refusal comes back as a DatabaseError with the constraint's name, the dataset stays
        // in insert and the typed name is kept.
        EXPECT_TRUE(error.contains("CODIGO_DA_PESSOA_UNQ1")) << error.toStdString();
        EXPECT_EQ(ds.state(), DatasetState::Insert);
        EXPECT_EQ(ds.fieldByName("NM_PESQUISA").asString(), "Nova");
        EXPECT_FALSE(ds.updatesPending());
        EXPECT_EQ(column("select count(*) from cad_pessoa"), QStringList{cached ? "1" : "2"});

        // A free code is typed and the same record is saved again.
        ds.fieldByName("CD_PESSOA").setValue(cached ? "C2" : "C3");
        EXPECT_TRUE(actions->Salvar(ds, abortar));
        EXPECT_EQ(ds.state(), DatasetState::Browse);
    }
    tr->commit();
    EXPECT_EQ(column("select cd_pessoa from cad_pessoa order by id_pessoa"), (QStringList{"C1", "C2", "C3"}));
}

// A row deleted by another workstation: a modify and a delete say so and read the rows anew.
TEST_F(SituationsTest, ARowDeletedElsewhereIsReportedNotSavedInVain) {
    // A modify statement is added so the edit case has one to run.
    update.setModifySql("update tab_st_cliente set ds_st_cliente = :ds_st_cliente "
                        "where id_st_cliente = :OLD_ID_ST_CLIENTE");
    bool abortar = false;
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir);
        dialogs.clear();
        ASSERT_TRUE(ds->locate("ID_ST_CLIENTE", 5));
        // Row 5 is deleted and committed from another transaction after the dataset has located
        // it.
        exec({"delete from tab_st_cliente where id_st_cliente = 5"});
        if (excluir) {
            dialogs.script(Answer::Yes);
            actions->Excluir(*ds);
        } else {
            ds->edit();
            ds->fieldByName("DS_ST_CLIENTE").setValue("Mudado");
            // The modify case throws Abort after showing its message, while the delete case
            // returns.
            EXPECT_THROW(actions->Salvar(*ds, abortar), Abort);
        }
        ASSERT_FALSE(dialogs.messages().isEmpty());
        EXPECT_EQ(dialogs.messages().last().text, "Este registro foi excluído por outro usuário.");
        EXPECT_EQ(ds->state(), DatasetState::Browse);
        EXPECT_FALSE(ds->updatesPending());
        // The dataset was read anew, so the deleted row is no longer there.
        EXPECT_FALSE(ds->locate("ID_ST_CLIENTE", 5)); // the rows as now stored
        // Row 5 is restored and read back so the next pass can locate it.
        exec({"insert into tab_st_cliente values (5, 'Ativo')"});
        actions->Atualizar(*ds);
    }
}

TEST_F(SituationsTest, RecordCountFollowsTheStatementAndSwallowsFailures) {
    // All four situations are counted. With `minimo` 0 only keys 5 and 7 remain, which gives 2.
    EXPECT_EQ(actions->TotalRegistros(ds.get()), 4);
    Dataset detail(*tr, "select * from tab_st_cliente where id_st_cliente > :minimo order by 1");
    detail.setParam("minimo", 0);
    EXPECT_EQ(actions->TotalRegistros(&detail), 2);
    Dataset broken(*tr, "select * from tab_st_cliente where no_such_column = 1");
    // A statement the database rejects and a null dataset both give nullopt instead of throwing.
    EXPECT_EQ(actions->TotalRegistros(&broken), std::nullopt);
    EXPECT_EQ(actions->TotalRegistros(nullptr), std::nullopt);

    // Every row read and nothing of its own: the rows held are the total, without asking.
    ds->close();
    ds->open();
    // Right after opening, not every row has been read, so nothing is counted.
    EXPECT_EQ(RecordActions::TotalLido(ds.get()), std::nullopt);
    ds->last();
    // After `last` every row has been fetched, and the four held rows are the total.
    EXPECT_EQ(RecordActions::TotalLido(ds.get()), 4);
    ds->edit();
    // In edit the dataset holds a change of its own, so the count is not taken from it.
    EXPECT_EQ(RecordActions::TotalLido(ds.get()), std::nullopt);
    ds->cancel();
}

TEST_F(SituationsTest, TodosAndRefreshShowTheRowsAsStored) {
    ds->close();
    ds->setSql("select * from tab_st_cliente where 0=1 order by id_st_cliente");
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    // The form's condition and descending order give the rows 7, 5, 0 and -1, starting at 7.
    actions->Todos(*ds, "where id_st_cliente > 0", "order by id_st_cliente desc");
    EXPECT_EQ(ds->sql(),
              "select * from tab_st_cliente  where 0=0  and  id_st_cliente > 0 order by id_st_cliente desc");
    EXPECT_EQ(ds->field(0).asInteger(), 7);

    // Moves to key 5, then changes it from outside.
    ds->next();
    exec({"update tab_st_cliente set ds_st_cliente = 'Mudou' where id_st_cliente = 5"});
    actions->Atualizar(*ds);
    // Atualizar keeps the dataset on key 5 and shows the description as now stored.
    EXPECT_EQ(ds->field(0).asInteger(), 5);
    EXPECT_EQ(ds->fieldByName("DS_ST_CLIENTE").asString(), "Mudou");
}

TEST_F(MainWindowDbTest, PendingEditGuardAsksOnlyWhenTheParameterSaysSo) {
    // Parameter row read by SalvaNavegacao to decide whether to ask.
    Dataset parametros(*tr, "select * from TAB_PARAMETRO");
    Dataset ds(*tr, "select * from tab_st_cliente");
    UpdateSql update;
    ds.setCachedUpdates(true);
    ds.setUpdateObject(&update);
    ds.open();

    const struct {
        const char* confirma;
        std::optional<Answer> answer; // none: no question expected
        bool saved;
        bool aborted;
    } cases[] = {
        {"S", Answer::Yes, true, false},
        {"S", Answer::No, false, false},
        {"S", Answer::Cancel, false, true},
        {"N", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirma);
        // Closed so that the new `st_confirma_sair` value is read again.
        parametros.close();
        exec({QStringLiteral("update tab_parametro set st_confirma_sair = '%1'").arg(c.confirma)});
        dialogs.clear();
        // An earlier case may have left the dataset editing; it is only put into insert when it is
        // not.
        if (!ds.isEditing())
            ds.insert();
        if (c.answer)
            dialogs.script(*c.answer);
        bool saved = false;
        bool aborted = false;
        try {
            // The callback only records the call and does not post, so after Yes the dataset is
            // still editing.
            actions->SalvaNavegacao(ds, &parametros, [&] { saved = true; });
        } catch (const Abort&) {
            aborted = true;
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(aborted, c.aborted);
        // "Não" drops the change: the next save of another record cannot take it along.
        EXPECT_EQ(ds.isEditing(), c.aborted || c.saved);
        if (c.answer) {
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0].text, "Salvar alterações ?");
            EXPECT_EQ(dialogs.messages()[0].buttons,
                      Dialogs::Button::Yes | Dialogs::Button::No | Dialogs::Button::Cancel);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty());
        }
    }
}

// No drops "Descartado" from key 5. The later save of key 7 writes only "Gravado", so key 5 still
// reads "Ativo".
TEST_F(SituationsTest, NaoDropsTheChangeAndTheNextSaveWritesOnlyItsOwnRecord) {
    update.setModifySql("update tab_st_cliente set ds_st_cliente = :ds_st_cliente "
                        "where id_st_cliente = :OLD_ID_ST_CLIENTE");
    Dataset parametros(*tr, "select * from TAB_PARAMETRO");
    exec({"update tab_parametro set st_confirma_sair = 'S'"});
    bool abortar = false;
    ASSERT_TRUE(ds->locate("ID_ST_CLIENTE", 5));
    ds->edit();
    ds->fieldByName("DS_ST_CLIENTE").setValue("Descartado");
    dialogs.script(Answer::No);
    actions->SalvaNavegacao(*ds, &parametros, [&] { actions->Salvar(*ds, abortar); });
    ds->next();
    ds->edit();
    ds->fieldByName("DS_ST_CLIENTE").setValue("Gravado");
    EXPECT_TRUE(actions->Salvar(*ds, abortar));
    EXPECT_EQ(column("select ds_st_cliente from tab_st_cliente where id_st_cliente >= 5 order by 1"),
              (QStringList{"Ativo", "Gravado"}));
}

// Option 1 marks stock "N" and stock is off, so it is switched off. Options 2 and 3 mark modules
// that are on, so they are switched on even though option 3's marker is "N".
TEST_F(MainWindowDbTest, ModuleRuleSwitchesOffTheOptionsOfModulesTurnedOff) {
    // The parameter row has stock off and services on.
    exec({"update tab_parametro set ativo_estoque = 'N', ativo_servicos = 'S'",
          "insert into sis_menu_fazer (id_menu_fazer, ds_opcao, no_ordem, ativo, ativo_estoque) "
          "values (1, 'Estoque', 1, 'S', 'N')",
          "insert into sis_menu_fazer (id_menu_fazer, ds_opcao, no_ordem, ativo, ativo_estoque) "
          "values (2, 'Geral', 2, 'N', 'S')",
          "insert into sis_menu_fazer (id_menu_fazer, ds_opcao, no_ordem, ativo, ativo_servicos) "
          "values (3, 'Serviços', 3, 'N', 'N')"});
    MenuPrincipalData dados(*tr, *gen);
    dados.RegraModulos();
    EXPECT_EQ(column("select ativo from sis_menu_fazer order by id_menu_fazer"),
              (QStringList{"N", "S", "S"}));
    dados.IBQ_Fazer.open();
    dados.IBQ_Fazer.last();
    // Two options are left on, and `last` makes the dataset fetch all of them before counting.
    EXPECT_EQ(dados.IBQ_Fazer.recordCount(), 2);
}

TEST_F(MainWindowDbTest, ControlPanelListsTheUsersTasksAndMessages) {
    // 11:59 gives the morning greeting, and one minute later gives the afternoon one.
    const QDateTime now(QDate(2024, 3, 15), QTime(11, 59));
    exec({"insert into sis_usuario (id_usuario, nm_usuario, nm_acesso, st_comercial, st_operacional) "
          "values (7, 'Ana Lima', 'ana', 'S', 'N')",
          "insert into sis_usuario (id_usuario, nm_usuario, nm_acesso, st_comercial) values (8, 'Sem Setor', "
          "'x', 'N')",
          "insert into sis_comunicacao (id_comunicacao, dt_comunicacao, ho_comunicacao, id_remetente, "
          "id_destinatario, ds_assunto) values (1, '2024-03-14', '10:00', 1, 7, 'Oi')",
          "insert into sis_comunicacao (id_comunicacao, dt_comunicacao, ho_comunicacao, id_remetente, "
          "id_destinatario, ds_assunto, dt_receb) values (2, '2024-03-14', '10:00', 1, 7, 'Lida', "
          "'2024-03-14')"});
    // `extra` supplies the last four columns as raw SQL, including nulls.
    const auto task = [](int id, const char* ds, const char* aviso, const char* extra) {
        return QStringLiteral("insert into tab_tarefa (id_tarefa, ds_tarefa, dt_aviso, st_comercial, "
                              "st_operacional, dh_inicio, dh_conclusao) values (%1, '%2', '%3', %4)")
            .arg(id)
            .arg(QString::fromUtf8(ds), QString::fromLatin1(aviso), QString::fromLatin1(extra));
    };
    // User 7 is commercial only. Of these tasks, the operational one, the concluded one and the
    // one two days ahead are expected to be left out.
    exec({task(1, "Atrasada", "2024-03-14", "'S', 'N', null, null"),
          task(2, "Hoje", "2024-03-15", "'S', 'N', null, null"),
          task(3, "Amanhã", "2024-03-16", "'S', 'N', null, null"),
          task(4, "Depois de amanhã", "2024-03-17", "'S', 'N', null, null"),
          task(5, "Iniciada", "2024-03-01", "'S', 'N', '2024-03-02 08:00', null"),
          task(6, "Concluída", "2024-03-01", "'S', 'N', null, '2024-03-02 08:00'"),
          task(7, "Operacional", "2024-03-01", "'N', 'S', null, null")});

    MenuPrincipalData dados(*tr, *gen);
    const MenuPrincipalData::Painel painel = dados.PainelControle(7, now, nullptr);
    EXPECT_EQ(painel.lblUsuario, "Bom dia, Ana Lima");
    EXPECT_EQ(painel.lblDiaSemana, "Hoje é Sexta-feira, 15 de Março de 2024");
    EXPECT_EQ(painel.lblMensagem, "Você tem 1 mensagem não lida");

    QStringList listed;
    Dataset& tarefas = dados.IBQ_TarefasPendetes;
    for (tarefas.first(); !tarefas.eof(); tarefas.next())
        listed << tarefas.fieldByName("DS_TAREFA").asString() + " = " +
                      tarefas.fieldByName("Situacao").asString();
    // The started task comes first and the rest follow by notice date.
    EXPECT_EQ(listed, (QStringList{"Iniciada = Em Andamento", "Atrasada = Atrasado", "Hoje = Para Hoje",
                                   "Amanhã = Para Amanhã"}));

    const MenuPrincipalData::Painel semSetor = dados.PainelControle(8, now.addSecs(60), nullptr);
    EXPECT_EQ(semSetor.lblUsuario, "Boa tarde, Sem Setor");
    // The user has no department, so the task list is not opened and no messages are counted.
    EXPECT_EQ(semSetor.naoLidas, 0);
    EXPECT_FALSE(dados.IBQ_TarefasPendetes.isActive());
}

// Ids 1 to 3 differ only in the case and place of "silva", and id 4 has a quote in its search
// name.
TEST_F(MainWindowDbTest, QuickSearchBindsWhatIsTyped) {
    exec({"insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
          "values (1, 'SILVA', 'C1', 'A', 1)",
          "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
          "values (2, 'Silvana', 'C2', 'B', 1)",
          "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
          "values (3, 'da Silva', 'X3', 'C', 1)",
          "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha) "
          "values (4, 'D''Ávila', 'C4', 'D', 1)",
          "insert into cad_contato_pessoa (id_contato_pessoa, id_pessoa, nm_contato, no_fone, "
          "st_fone_principal) "
          "values (1, 2, 'Rita', '(11) 2222-3333', 'S')"});
    MenuPrincipalData dados(*tr, *gen);
    const auto names = [&] {
        QStringList out;
        Dataset& p = dados.IBQ_PesquisaCliente;
        for (p.first(); !p.eof(); p.next())
            out << p.fieldByName("NM_PESQUISA").asString() + "|" + p.fieldByName("nm_contato").asString() +
                       "|" + p.fieldByName("no_telefone").asString();
        return out;
    };

    // With both fields empty, no search is run.
    EXPECT_FALSE(dados.PesquisaCliente("", ""));
    ASSERT_TRUE(dados.PesquisaCliente("sIlVa", "C"));
    // Only Silvana has a main contact; the other rows get empty contact and phone.
    EXPECT_EQ(names(), (QStringList{"SILVA||", "Silvana|Rita|(11) 2222-3333", "da Silva||"}));
    // A quote is just a character to look for.
    ASSERT_TRUE(dados.PesquisaCliente("d'á", ""));
    EXPECT_EQ(names(), QStringList{"D'Ávila||"});
    ASSERT_TRUE(dados.PesquisaCliente("", "x"));
    EXPECT_EQ(names(), QStringList{"da Silva||"});
    EXPECT_EQ(dados.iIdGrid, 3);
}

} // namespace
