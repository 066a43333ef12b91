/*
 * Tests the rules of AgendaRules and OcorrenciaRules directly on the data module's datasets, with
 * no GUI. The fixture seeds two users, a customer and four tasks, and builds rules whose context
 * reads the current user from a field, counts changes and fixes the clock at kAgora. recusa runs
 * an operation and returns the message shown when the rules abort it, grava posts and commits a
 * record, and ids reopens a dataset on a filter's SQL and lists its keys in order. The tests cover
 * who may change, mark and delete a task, the required fields of new tasks and occurrences, and
 * the task and period filters.
 */
#include "customers/AgendaRules.h"
#include "customers/OcorrenciaRules.h"
#include "data/SqlHelpers.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Users 1 (the administrator, from the schema) and 2; tasks of user 1: 1 fresh, 2 started,
// 3 concluded, 4 fresh for the purchase department reminding user 2.
const QStringList kSeed = {
    "insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO, ST_COMPRA, ST_COMERCIAL) "
    "values (2, 'Bia', 'bia', 'S', 'N')",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
    "values (1, 'Alfa', 'C1', 'Alfa Ltda', 10)",
    "insert into TAB_TAREFA (ID_TAREFA, DS_TAREFA, ID_USUARIO_CRIACAO, ID_USUARIO_AVISO, ST_COMERCIAL, "
    "ST_COMPRAS, DT_AVISO, DH_CRIACAO, TX_DETALHE, ID_PESSOA) values (1, 'Ligar para o cliente', 1, 1, 'S', "
    "'N', '2026-03-10', '2026-03-01 09:00', 'Pedir o contrato assinado', 1)",
    "insert into TAB_TAREFA (ID_TAREFA, DS_TAREFA, ID_USUARIO_CRIACAO, ID_USUARIO_AVISO, ST_COMERCIAL, "
    "DH_INICIO, ID_USUARIO_INICIO) values (2, 'Visita', 1, 2, 'S', '2026-03-09 08:00', 2)",
    "insert into TAB_TAREFA (ID_TAREFA, DS_TAREFA, ID_USUARIO_CRIACAO, ID_USUARIO_AVISO, ST_COMERCIAL, "
    "DH_CONCLUSAO, ID_USUARIO_CONCLUSAO) values (3, 'Proposta', 1, 2, 'S', '2026-03-09 17:00', 2)",
    "insert into TAB_TAREFA (ID_TAREFA, DS_TAREFA, ID_USUARIO_CRIACAO, ID_USUARIO_AVISO, ST_COMERCIAL, "
    "ST_COMPRAS, DT_AVISO) values (4, 'Comprar toner', 1, 2, 'N', 'S', '2026-03-08')",
};

// The fixed clock falls on task 1's notice day, and every time stamp the rules write comes from
// it, so those stamps compare exactly.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 30));
const QString kAlteracao = "Alteração permitida apenas para o usuário que criou a tarefa";

class AgendaRulesTest : public ::testing::Test {
protected:
    // Each test starts from the seed; a non-empty result would be the error text of the failing
    // statement.
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), kSeed), ""); }

    std::unique_ptr<AgendaRules> regras() {
        // The context's lambdas read usuario each time they are called, so a test switches user
        // just by assigning the field, and each counted change adds one to alteracoes.
        return std::make_unique<AgendaRules>(
            dm.IBQ_AgendaTarefas,
            AgendaRules::Contexto{
                [this] { return usuario; }, {}, [this] { ++alteracoes; }, [] { return kAgora; }});
    }

    void abreTarefa(int id) {
        Dataset& ds = dm.IBQ_AgendaTarefas;
        // The dataset is opened only once and then reused; locate moves to the task and fails the
        // test if the task is missing.
        if (!ds.isActive())
            ds.open();
        ASSERT_TRUE(ds.locate("ID_TAREFA", id));
    }

    // The text of the message a refused operation showed; empty when it went through.
    QString recusa(const std::function<void()>& operacao) {
        dialogs.clear();
        try {
            operacao();
        } catch (const Abort&) {
            // An abort that showed no message is reported as "(silent)" so it is not mistaken for
            // success.
            return dialogs.messages().isEmpty() ? QStringLiteral("(silent)") : dialogs.messages().last().text;
        }
        // An operation that goes through must show no message at all.
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();
        return {};
    }

    void grava(Dataset& ds) {
        // post, applyUpdates and commitUpdates write the record to the database, and
        // commitRetaining commits while keeping the transaction open for the next step.
        ds.post();
        ds.applyUpdates();
        ds.commitUpdates();
        tr.commitRetaining();
    }

    QList<int> ids(Dataset& ds, const QString& sql, const char* chave) {
        // The dataset is closed before its SQL is replaced, then read from first to eof, so the
        // list follows the query's own order.
        ds.close();
        ds.setSql(sql);
        ds.open();
        QList<int> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(chave).asInteger();
        return out;
    }

    TestDatabase db;
    // Members are built in declaration order: the database, a transaction on it, the scripted
    // dialogs installed by scope, then the data module on the transaction, each needing the ones
    // before it.
    Transaction tr{db.connection()};
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    TdmTrevant dm{tr};
    int usuario = 1;
    int alteracoes = 0;
};

TEST_F(AgendaRulesTest, OnlyTheCreatorChangesATaskOthersOnlyMarkIt) {
    // A user other than the creator may save a start or conclusion mark, but an edited title is
    // refused with kAlteracao even after a mark, or after a mark that was cancelled before
    // editing.
    const struct {
        const char* caso;
        int usuario;
        std::function<void(AgendaRules&, Dataset&)> acao;
        QString esperado;
    } casos[] = {
        {"another user marks the start", 2, [](AgendaRules& r, Dataset&) { r.TarefaIniciada(); }, {}},
        {"another user marks the conclusion", 2, [](AgendaRules& r, Dataset&) { r.TarefaConcluida(); }, {}},
        {"another user changes the title", 2,
         [](AgendaRules&, Dataset& ds) {
             ds.edit();
             ds.fieldByName("DS_TAREFA").setValue("Outra");
         },
         kAlteracao},
        {"another user marks and changes the title", 2,
         [](AgendaRules& r, Dataset& ds) {
             r.TarefaIniciada();
             ds.fieldByName("DS_TAREFA").setValue("Outra");
         },
         kAlteracao},
        {"another user marks, gives it up and then changes", 2,
         [](AgendaRules& r, Dataset& ds) {
             // Cancelling the marked edit and editing again must not carry the earlier mark's
             // permission into the new edit.
             r.TarefaIniciada();
             ds.cancel();
             ds.edit();
             ds.fieldByName("DS_TAREFA").setValue("Outra");
         },
         kAlteracao},
        {"the creator changes the title",
         1,
         [](AgendaRules&, Dataset& ds) {
             ds.edit();
             ds.fieldByName("DS_TAREFA").setValue("Outra");
         },
         {}},
    };
    auto r = regras();
    Dataset& ds = dm.IBQ_AgendaTarefas;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        usuario = c.usuario;
        abreTarefa(1);
        c.acao(*r, ds);
        // Every case ends with a post, and the refusal text, empty when the post went through, is
        // compared with the expected one.
        EXPECT_EQ(recusa([&] { ds.post(); }), c.esperado);
        if (c.esperado.isEmpty()) {
            // bTarefaPermitida is cleared after a permitted post, so one mark does not let a later
            // edit through.
            EXPECT_FALSE(r->bTarefaPermitida) << "a saved mark lets nothing else through";
        }
        if (ds.isEditing())
            ds.cancel();
        // cancelUpdates drops any cached changes so the next case starts from the seeded task.
        ds.cancelUpdates();
    }

    // The mark records who and when, and the task is then saved.
    alteracoes = 0;
    usuario = 2;
    abreTarefa(1);
    // The mark stamps DH_INICIO from the fixed clock and records the marking user.
    r->TarefaIniciada();
    EXPECT_EQ(ds.fieldByName("DH_INICIO").asDateTime(), kAgora);
    EXPECT_EQ(ds.fieldByName("ID_USUARIO_INICIO").asInteger(), 2);
    // Both buttons are off for user 2: the task is already started, and only its creator may take
    // the mark back.
    EXPECT_FALSE(r->HabilitaBotoes().iniciada);
    EXPECT_FALSE(r->HabilitaBotoes().cancelar) << "only the creator takes a mark back";
    grava(ds);
    EXPECT_EQ(scalar(db.connection(), "select ID_USUARIO_INICIO from TAB_TAREFA where ID_TAREFA = 1").toInt(),
              2);
    // The one saved change was counted exactly once through the context.
    EXPECT_EQ(alteracoes, 1);

    // The creator takes it back: the start is empty again once saved.
    usuario = 1;
    // The creator sees the cancel button on the started task; CancelaInicio clears the start and
    // turns marking back on.
    EXPECT_TRUE(r->HabilitaBotoes().cancelar);
    r->CancelaInicio();
    EXPECT_TRUE(r->HabilitaBotoes().iniciada);
    grava(ds);
    EXPECT_TRUE(scalar(db.connection(), "select DH_INICIO from TAB_TAREFA where ID_TAREFA = 1").isNull());
}

TEST_F(AgendaRulesTest, ANewTaskBelongsToItsCreatorAndNeedsADepartment) {
    auto r = regras();
    usuario = 2;
    Dataset& ds = dm.IBQ_AgendaTarefas;
    ds.open();
    ds.insert();
    // The insert stamps the creation time and the creator from the context and sets every
    // department flag to N.
    EXPECT_EQ(ds.fieldByName("DH_CRIACAO").asDateTime(), kAgora);
    EXPECT_EQ(ds.fieldByName("ID_USUARIO_CRIACAO").asInteger(), 2);
    for (const char* d :
         {"ST_COMERCIAL", "ST_OPERACIONAL", "ST_ADMINISTRATIVO", "ST_FINANCEIRO", "ST_COMPRAS"})
        EXPECT_EQ(ds.fieldByName(d).asString(), "N") << d;
    ds.fieldByName("ID_TAREFA").setValue(10);
    ds.fieldByName("DS_TAREFA").setValue("Nova");
    // With all five flags at N the post is refused with a warning, and the record stays in
    // editing.
    EXPECT_EQ(recusa([&] { ds.post(); }), "Selecione os Departamentos Interessados");
    EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Warning);
    EXPECT_TRUE(ds.isEditing());
    ds.fieldByName("ST_COMPRAS").setValue("S"); // one is enough, the last one tested included
    grava(ds);
    EXPECT_EQ(
        scalar(db.connection(), "select ID_USUARIO_CRIACAO from TAB_TAREFA where ID_TAREFA = 10").toInt(), 2);
}

TEST_F(AgendaRulesTest, OnlyTheCreatorDeletesAndOnlyAnUntouchedTask) {
    // User 2 may not delete task 1; the creator may not delete task 2, which is started, or task
    // 3, which is concluded; only the creator deleting task 1 goes through.
    const struct {
        int usuario;
        int tarefa;
        QString esperado;
    } casos[] = {
        {2, 1, "Exclusão permitida apenas para o usuário que criou a tarefa"},
        {1, 2, "Exclusão não permitida! Houve início ou conclusão da tarefa"},
        {1, 3, "Exclusão não permitida! Houve início ou conclusão da tarefa"},
        {1, 1, {}},
    };
    auto r = regras();
    Dataset& ds = dm.IBQ_AgendaTarefas;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tarefa);
        usuario = c.usuario;
        abreTarefa(c.tarefa);
        EXPECT_EQ(recusa([&] { ds.deleteRecord(); }), c.esperado);
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Error);
            // A refused delete leaves the cursor on the same task.
            EXPECT_EQ(ds.fieldByName("ID_TAREFA").asInteger(), c.tarefa) << "the task stays";
        }
    }
    // Only the one permitted delete is applied, so three of the four seeded tasks remain.
    ds.applyUpdates();
    ds.commitUpdates();
    tr.commitRetaining();
    EXPECT_EQ(scalar(db.connection(), "select count(*) from TAB_TAREFA").toInt(), 3);
}

TEST_F(AgendaRulesTest, TaskFiltersListTheOpenTasks) {
    Dataset& ds = dm.IBQ_AgendaTarefas;
    // User 2 buys; task 4 is for purchases and reminds user 2. Tasks 2 and 4 remind user 2 and
    // are open; 3 is concluded.
    EXPECT_EQ(ids(ds, AgendaRules::MinhasTarefasPendentes(2), "ID_TAREFA"), (QList<int>{2, 4}));
    // The department list holds task 4 and then task 1, in the order the query returns them.
    EXPECT_EQ(ids(ds, AgendaRules::PendenciasDepartamento(), "ID_TAREFA"), (QList<int>{4, 1}));
    // The full open-task list counts three, leaving out task 3, which is concluded.
    EXPECT_EQ(ids(ds, AgendaRules::TarefasPendentes(), "ID_TAREFA").size(), 3);
}

TEST_F(AgendaRulesTest, AnOccurrenceNeedsAKind) {
    // The occurrence context supplies the user and a fixed date, and its other members are left
    // empty.
    OcorrenciaRules r(dm.IBQ_RegistroOcorrencias,
                      {[this] { return usuario; }, {}, [] { return QDate(2026, 3, 10); }, {}});
    Dataset& ds = dm.IBQ_RegistroOcorrencias;
    usuario = 2;
    ds.open();
    ds.insert();
    EXPECT_EQ(ds.fieldByName("DT_REGISTRO").asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(ds.fieldByName("ID_USUARIO").asInteger(), 2);
    ds.fieldByName("ID_OCORRENCIA").setValue(1);
    ds.fieldByName("TX_OCORRENCIA").setValue("Cliente pediu visita");
    // With no kind set, the post is refused with an error icon.
    EXPECT_EQ(recusa([&] { ds.post(); }), "Selecione o Tipo de Ocorrência");
    EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Error);
    // Once CT_ALERTA is set to S, the post goes through and the record shows in the alert list.
    ds.fieldByName("CT_ALERTA").setValue("S");
    grava(ds);
    EXPECT_EQ(ids(ds, OcorrenciaRules::AvisosAlerta(), "ID_OCORRENCIA"), QList<int>{1});
}

TEST_F(AgendaRulesTest, PeriodFiltersIncludeBothEnds) {
    ASSERT_EQ(runSql(db.connection(),
                     {"insert into MOV_OCORRENCIA (ID_OCORRENCIA, ID_USUARIO, ID_PESSOA, DT_REGISTRO, "
                      "TX_OCORRENCIA) values (1, 1, 1, '2026-03-02', 'a')",
                      "insert into MOV_OCORRENCIA (ID_OCORRENCIA, ID_USUARIO, ID_PESSOA, DT_REGISTRO, "
                      "TX_OCORRENCIA) values (2, 2, 1, '2026-03-03', 'b')",
                      "insert into MOV_OCORRENCIA (ID_OCORRENCIA, ID_USUARIO, DT_REGISTRO, TX_OCORRENCIA) "
                      "values (3, 1, '2026-03-10', 'c')",
                      "insert into MOV_OCORRENCIA (ID_OCORRENCIA, ID_USUARIO, DT_REGISTRO, TX_OCORRENCIA) "
                      "values (4, 1, '2026-03-11', 'd')",
                      "insert into MOV_OCORRENCIA (ID_OCORRENCIA, ID_USUARIO, DT_REGISTRO, TX_OCORRENCIA) "
                      "values (5, 1, '2026-02-07', 'e')"}),
              "");
    // Row 2 lies exactly 7 days before today and row 1 lies 8 days before, so the 7-day filter
    // keeps rows 2 and 3. Row 5 lies 31 days back, outside the 30-day filter, and row 4, a day
    // ahead, is in none of the filters.
    const QDate hoje(2026, 3, 10);
    const struct {
        const char* filtro;
        QString sql;
        QList<int> esperado;
    } casos[] = {
        {"Hoje", OcorrenciaRules::Hoje(hoje), {3}},
        {"Últimos 7 Dias", OcorrenciaRules::UltimosDias(hoje, 7), {2, 3}},
        {"Últimos 30 Dias", OcorrenciaRules::UltimosDias(hoje, 30), {1, 2, 3}},
        {"Mesma Pessoa", OcorrenciaRules::MesmaPessoa(1), {2, 1}},
        {"Mesmo Usuário", OcorrenciaRules::MesmoUsuario(2), {2}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        // Each filter's SQL is run on the occurrence dataset and its keys are compared in order,
        // which lists person 1's rows newest first.
        EXPECT_EQ(ids(dm.IBQ_RegistroOcorrencias, c.sql, "ID_OCORRENCIA"), c.esperado);
    }
}

} // namespace
