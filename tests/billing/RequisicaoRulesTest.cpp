/*
 * Tests the requisition rules against a seeded test database, driving them the way the form does.
 * Each test opens the requisition dataset and the rules' lookup lists, then picks customer, site
 * and sector, types quantities into the per-service buffer mmRequisicao and saves through
 * RecordActions. The rules get a clock fixed at kHoje, so their date checks repeat exactly, while
 * the insert default still comes from the real date. Results are read back from the buffer's
 * displayed texts, or from the stored MOV_REQUISICAO_SERV lines through the test's own
 * transaction, which also sees rows not yet committed.
 */
#include "billing/RequisicaoRules.h"
#include "data/SqlHelpers.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/RecordActions.h"
#include "support/ClientesTeste.h"
#include "support/ModulosDadosTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Besides the test customers: customer 1 has three services whose codes and names sort
// differently, "AA01" counted in hours with two decimals; customer 2 has one service.
const QStringList kSeed = {
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Cópia')",
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, QT_DECIMAIS) values (2, 'HOR', 'Hora', 2)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (10, 1, 1, 'PB01', 'Ac cópias', 0.03)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (11, 1, 2, 'AA01', 'Zz horas', 90)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (12, 1, 1, 'CL01', 'Mm color', 0.3)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (20, 2, 1, 'PB01', 'Cópias', 0.03)",
};

// The fixed day the rules' clock returns; the future and age checks in
// SaveChecksCustomerDateAndQuantities count days from it.
const QDate kHoje(2026, 12, 13);

// The database, the transaction tr, the data module dm and the scripted dialogs come from
// ModulosDadosTeste, since only gen, actions, req and rules are declared here.
class Requisicao : public ::testing::Test, protected ModulosDadosTeste {
protected:
    void SetUp() override {
        // runSql must return an empty result for the seed; any other text fails the setup before
        // the dataset is opened.
        ASSERT_EQ(runSql(db.connection(), clientesTeste() + kSeed), "");
        req.open();
        rules.AbreListas();
    }

    // A new requisition of the customer at its site and sector, as the combos choose them.
    void nova(QVariant cliente = 1, QVariant sede = 1, QVariant setor = 1) {
        // Insert comes first because assigning the customer below is what fills mmRequisicao with
        // that customer's services.
        req.insert();
        req.fieldByName("ID_PESSOA").setValue(cliente);
        req.fieldByName("ID_END_PESSOA").setValue(sede);
        req.fieldByName("ID_SETOR_PESSOA").setValue(setor);
    }

    // Types a quantity into the service's row and leaves it with Enter, as the grid does.
    void quantidade(const char* codigo, const QVariant& valor) {
        ASSERT_TRUE(rules.mmRequisicao.locate("CD_SERVICO", codigo)) << codigo;
        // A row already in edit is not reopened. Each call ends with post, and the tests rely on
        // that post to put a stored requisition into edit.
        if (!rules.mmRequisicao.isEditing())
            rules.mmRequisicao.edit();
        rules.mmRequisicao.fieldByName("QT_SERVICO").setValue(valor);
        rules.mmRequisicao.post();
    }

    // The main window's save; returns the messages shown, "(refused)" added when it stopped.
    QStringList salva() {
        dialogs.clear();
        bool abortar = false;
        try {
            // A refused save surfaces as Abort, after the rules have shown their messages; the
            // abortar flag is passed, but refusal is judged by the exception alone.
            actions.Salvar(req, abortar);
        } catch (const Abort&) {
            return dialogs.texts() << "(refused)";
        }
        return dialogs.texts();
    }

    // The stored lines of a requisition as "code=quantity", by code.
    QStringList linhas(qint64 id) {
        // The join to CAD_SERVICO_CLI supplies the code, so a line whose service row is gone is
        // not listed. Quantities print with two places, e.g. 5 as "5.00".
        Statement st(tr, QStringLiteral("select c.cd_servico, s.qt_servico, s.id_requisicao_serv from "
                                        "mov_requisicao_serv s join cad_servico_cli c on c.id_servico_cli = "
                                        "s.id_servico_cli where s.id_requisicao = %1 order by c.cd_servico")
                             .arg(id));
        st.execute();
        QStringList out;
        while (st.fetch())
            out << st.asString(0) + "=" + st.asDecimal(1).toString();
        return out;
    }

    // Returns the displayed text of one field for every buffer row, in buffer order, which is by
    // service code (AA01, CL01, PB01 for customer 1). A blank quantity is an empty string.
    QStringList buffer(const char* campo) {
        QStringList out;
        auto& mm = rules.mmRequisicao;
        for (int r = 0; r < mm.recordCount(); ++r)
            out << mm.displayTextAt(r, mm.fieldByName(campo));
        return out;
    }

    // Counts through the test's own transaction, so a save's uncommitted rows are seen; zero
    // therefore means nothing was written at all.
    qint64 contaNaTransacao(const QString& sql) {
        Statement st(tr, sql);
        st.execute();
        st.fetch();
        const qint64 n = st.asInt64(0);
        st.close();
        return n;
    }

    Dataset gen{tr};
    RecordActions actions{tr, gen};
    Dataset& req = dm.IBQ_Mov_Requisicao;
    // The rules read today from this lambda, not from the system clock. DT_REQUISICAO still
    // defaults to QDate::currentDate() on insert, but the date checks measure against kHoje.
    RequisicaoRules rules{req, {[] { return kHoje; }}};
};

TEST_F(Requisicao, NewRequisitionOffersTheCustomersServicesByCodeAndOnlyInstallationSites) {
    req.insert();
    EXPECT_EQ(req.fieldByName("DT_REQUISICAO").asDate(), QDate::currentDate());
    // The buffer stays empty until a customer is set. It then fills sorted by CD_SERVICO, so AA01
    // ("Zz horas") comes first although its name sorts last.
    EXPECT_EQ(rules.mmRequisicao.recordCount(), 0);
    req.fieldByName("ID_PESSOA").setValue(1);
    EXPECT_EQ(buffer("CD_SERVICO"), QStringList({"AA01", "CL01", "PB01"}));
    EXPECT_EQ(buffer("QT_SERVICO"), QStringList({"", "", ""}));
    // Customer 1 shows a single site, coded "01", and a single sector.
    EXPECT_EQ(rules.listas.IBQ_Sede.recordCount(), 1);
    EXPECT_EQ(rules.listas.IBQ_Sede.fieldByName("CD_SEDE").asString(), "01");
    EXPECT_EQ(rules.listas.IBQ_Setor.recordCount(), 1);

    // The user changes quantities, never the rows.
    EXPECT_THROW(rules.mmRequisicao.append(), Abort);
    EXPECT_EQ(rules.mmRequisicao.recordCount(), 3);
}

TEST_F(Requisicao, AnotherCustomerEmptiesSiteSectorAndQuantities) {
    nova();
    quantidade("PB01", 5);
    // Switching to customer 2 clears site and sector. It also reloads the buffer with that
    // customer's one service, so the 5 typed for PB01 is dropped.
    req.fieldByName("ID_PESSOA").setValue(2);
    EXPECT_TRUE(req.fieldByName("ID_END_PESSOA").isNull());
    EXPECT_TRUE(req.fieldByName("ID_SETOR_PESSOA").isNull());
    EXPECT_EQ(buffer("NM_SERVICO"), QStringList({"Cópias"}));
    EXPECT_EQ(buffer("QT_SERVICO"), QStringList({""}));
    // The site list now holds customer 2's site, whose ID_END_PESSOA is 3.
    EXPECT_EQ(rules.listas.IBQ_Sede.fieldByName("ID_END_PESSOA").asInteger(), 3);

    // Clearing the customer empties both the buffer and the site list.
    req.fieldByName("ID_PESSOA").clear();
    EXPECT_EQ(rules.mmRequisicao.recordCount(), 0);
    EXPECT_TRUE(rules.listas.IBQ_Sede.isEmpty());
}

TEST_F(Requisicao, SaveChecksCustomerDateAndQuantities) {
    const QString info = QString::fromUtf8("Verifique a Data da Requisição.");
    // Each case saves a new requisition of customer 1 and compares the messages in order. One day
    // after kHoje is refused. At 61 days back the save only warns with info, and still saves when
    // a quantity is given; with quantity 0 both messages show and the save stops. At 60 days back
    // the save passes silently. Null and zero quantities are refused alike.
    const struct {
        QVariant cliente;
        QDate data;
        QVariant quantidade;
        QStringList mensagens;
    } casos[] = {
        {QVariant(), kHoje, 5, {"Informe o Cliente.", "(refused)"}},
        {1, kHoje.addDays(1), 5, {QString::fromUtf8("Data da Requisição inválida."), "(refused)"}},
        {1, kHoje, QVariant(), {QString::fromUtf8("Informe uma quantidade de Serviço."), "(refused)"}},
        {1, kHoje, 0, {QString::fromUtf8("Informe uma quantidade de Serviço."), "(refused)"}},
        {1,
         kHoje.addDays(-61),
         0,
         {info, QString::fromUtf8("Informe uma quantidade de Serviço."), "(refused)"}},
        {1, kHoje.addDays(-61), 5, {info}},
        {1, kHoje.addDays(-60), 5, {}},
        {1, kHoje, 5, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString() + " " +
                     c.quantidade.toString().toStdString());
        nova(1);
        req.fieldByName("DT_REQUISICAO").setAsDate(c.data);
        quantidade("PB01", c.quantidade);
        if (c.cliente.isNull()) {
            rules.mmRequisicao.emptyDataset(); // a customer never chosen has no services
            req.fieldByName("ID_PESSOA").clear();
        }
        EXPECT_EQ(salva(), c.mensagens);
        // A refused save leaves the row in insert; cancelling it lets the next case start from a
        // fresh nova().
        if (c.mensagens.contains("(refused)")) {
            EXPECT_EQ(req.state(), DatasetState::Insert);
            req.cancel();
        } else {
            EXPECT_EQ(req.state(), DatasetState::Browse);
            // Each accepted case stores exactly one line: PB01 with 5.
            EXPECT_EQ(linhas(req.fieldByName("ID_REQUISICAO").asInt64()), QStringList({"PB01=5.00"}));
        }
    }
    // Three cases carry no "(refused)" (61 days back with 5, 60 days back, and today), so three
    // headers were stored.
    EXPECT_EQ(scalar(db.connection(), "select count(*) from mov_requisicao").toInt(), 3);
}

TEST_F(Requisicao, NegativeQuantityIsRefusedAsTyped) {
    nova();
    ASSERT_TRUE(rules.mmRequisicao.locate("CD_SERVICO", "PB01"));
    rules.mmRequisicao.edit();
    // The setter itself refuses the negative value before any post, and the field keeps its
    // earlier null.
    EXPECT_THROW(rules.mmRequisicao.fieldByName("QT_SERVICO").setValue(-3), Abort);
    EXPECT_EQ(dialogs.texts(),
              QStringList({QString::fromUtf8("A quantidade de Serviço não pode ser negativa.")}));
    EXPECT_TRUE(rules.mmRequisicao.fieldByName("QT_SERVICO").isNull());
}

TEST_F(Requisicao, DecimalsAreCheckedOnEveryRowByTheServicesAllowance) {
    nova();
    // Quantities are typed as text with a decimal comma. 2,5 has one decimal, while PB01's service
    // COP has no QT_DECIMAIS set.
    quantidade("PB01", "2,5");  // copies allow no decimals
    quantidade("AA01", "1,25"); // hours allow two
    // Every row is checked, and PB01 is the offending one; the buffer is left positioned on it, as
    // the next checks show.
    EXPECT_EQ(salva(),
              QStringList({QString::fromUtf8("A quantidade de decimais é inválida para este serviço."),
                           "(refused)"}));
    EXPECT_EQ(dialogs.messages().first().caption, "Aviso do istema");
    EXPECT_EQ(rules.mmRequisicao.fieldByName("CD_SERVICO").asString(), "PB01");
    // The rows come in code order AA01, CL01, PB01, and the dots become the commas the buffer
    // displays, so AA01 shows 1,25 and CL01 is blank.
    EXPECT_EQ(buffer("QT_SERVICO"), QStringList({"1.25", "", "0"}).replaceInStrings(".", ","));
    EXPECT_EQ(req.state(), DatasetState::Insert);
    // The refusal came before any write: not even the test's transaction holds a header.
    EXPECT_EQ(contaNaTransacao("select count(*) from mov_requisicao"), 0);

    // Three decimals exceed the two that HOR allows, so the row accepted a moment ago is now
    // refused.
    quantidade("AA01", "1,255"); // more than the two the hours allow
    EXPECT_EQ(salva().last(), "(refused)");
    quantidade("AA01", "1,25");
    quantidade("PB01", 3);
    EXPECT_EQ(salva(), QStringList());
    // Once every row fits its allowance, both lines are stored, with PB01 written as 3.00.
    EXPECT_EQ(linhas(req.fieldByName("ID_REQUISICAO").asInt64()), QStringList({"AA01=1.25", "PB01=3.00"}));
}

TEST_F(Requisicao, ResavingRewritesTheLinesWithQuantitiesAboveZero) {
    nova();
    quantidade("PB01", 5);
    // CL01 at 0 produces no line, so only PB01 comes back.
    quantidade("CL01", 0);
    ASSERT_EQ(salva(), QStringList());
    const qint64 id = req.fieldByName("ID_REQUISICAO").asInt64();
    EXPECT_EQ(linhas(id), QStringList({"PB01=5.00"}));

    // Typing puts the stored requisition into edit.
    quantidade("PB01", 0);
    EXPECT_EQ(req.state(), DatasetState::Edit);
    quantidade("CL01", 3);
    // Resaving with PB01 at 0 and CL01 at 3 replaces the stored lines: PB01 is removed rather than
    // kept at zero.
    ASSERT_EQ(salva(), QStringList());
    EXPECT_EQ(linhas(id), QStringList({"CL01=3.00"}));

    // Moving away and back shows exactly what is stored.
    nova(2, 3, 2);
    quantidade("PB01", 7);
    ASSERT_EQ(salva(), QStringList());
    // Saving customer 2's requisition left req on it; locating the first one again reloads the
    // buffer from what is stored.
    ASSERT_TRUE(req.locate("ID_REQUISICAO", id));
    // The replace turns the expectation into blank, 3, blank for AA01, CL01 and PB01: only CL01's
    // line is stored.
    EXPECT_EQ(buffer("QT_SERVICO"), QStringList({"", "3", "0"}).replaceInStrings("0", ""));
}

TEST_F(Requisicao, ClosedRequisitionRefusesChangesAndDeletion) {
    // A summary row, plus a requisition linked to it through ID_RESUMO_REQ, makes the requisition
    // closed; they are inserted through runSql, outside the dataset.
    ASSERT_EQ(
        runSql(db.connection(),
               {"insert into MOV_RESUMO_REQ (ID_RESUMO_REQ, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
                "DT_REQUISICAO, ID_SERVICO_CLI, ID_SERVICO, QT_SERVICO) values (1, 1, 1, 1, '2026-12-01', "
                "10, 1, 4)",
                "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
                "DT_REQUISICAO, ID_RESUMO_REQ) values (1, 1, 1, 1, '2026-12-01', 1)",
                "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, "
                "QT_SERVICO) values (1, 1, 10, 4)"}),
        "");
    // The dataset is reopened so the inserted rows are fetched; cStatus then reads FECHADA.
    req.close();
    req.open();
    ASSERT_TRUE(req.locate("ID_REQUISICAO", 1));
    EXPECT_EQ(req.fieldByName("cStatus").asString(), "FECHADA");
    const QString fechada =
        QString::fromUtf8("Esta requisição não pode ser alterada nem excluida pois já foi "
                          "feito o fechamento deste período");
    ASSERT_TRUE(rules.mmRequisicao.locate("CD_SERVICO", "PB01"));
    // Entering edit on a line of the closed requisition is refused with the closing message, and
    // the quantity stays 4.
    EXPECT_THROW(rules.mmRequisicao.edit(), Abort);
    EXPECT_EQ(dialogs.texts(), QStringList({fechada}));
    EXPECT_EQ(rules.mmRequisicao.fieldByName("QT_SERVICO").asString(), "4");

    dialogs.clear();
    // The scripted Yes answers the delete confirmation, so the refusal that follows comes from the
    // closing check, and the stored line remains.
    dialogs.script(Dialogs::Button::Yes);
    actions.Excluir(req);
    EXPECT_EQ(dialogs.texts(), QStringList({"Excluir este registro ?", fechada}));
    EXPECT_EQ(scalar(db.connection(), "select count(*) from mov_requisicao_serv").toInt(), 1);
}

TEST_F(Requisicao, AFailedLineLeavesNeitherHeaderNorLines) {
    nova();
    quantidade("PB01", 5);
    quantidade("CL01", 2);
    // Another workstation takes one of the services away meanwhile.
    ASSERT_EQ(runSql(db.connection(), {"delete from CAD_SERVICO_CLI where ID_SERVICO_CLI = 12"}), "");
    // Service row 12 belongs to CL01, which was typed with 2, so the save has to write a line for
    // a service row that no longer exists.
    bool abortar = false;
    // Any exception is accepted. What matters is that the header and the PB01 line are both absent
    // from the transaction, nothing stays pending, and req is still in edit.
    EXPECT_ANY_THROW(actions.Salvar(req, abortar));
    EXPECT_EQ(contaNaTransacao("select count(*) from mov_requisicao"), 0);
    EXPECT_EQ(contaNaTransacao("select count(*) from mov_requisicao_serv"), 0);
    EXPECT_FALSE(req.updatesPending());
    // The typing stays for the user to mend; the user gives up on it instead.
    EXPECT_TRUE(req.isEditing());
    req.cancel();

    // The next save of the form starts clean.
    nova();
    quantidade("PB01", 5);
    EXPECT_EQ(salva(), QStringList());
    EXPECT_EQ(contaNaTransacao("select count(*) from mov_requisicao"), 1);
}

TEST_F(Requisicao, ChangeOfARequisitionClosedMeanwhileIsRefusedAndNotWritten) {
    nova();
    quantidade("PB01", 5);
    ASSERT_EQ(salva(), QStringList());
    // The saved requisition is committed before the closing below is applied through runSql, and
    // then a new quantity is typed over it.
    tr.commit();
    const qint64 id = req.fieldByName("ID_REQUISICAO").asInt64();
    quantidade("PB01", 9);
    // The closing on another workstation.
    ASSERT_EQ(
        runSql(
            db.connection(),
            {"insert into MOV_RESUMO_REQ (ID_RESUMO_REQ, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
             "DT_REQUISICAO, ID_SERVICO_CLI, ID_SERVICO, QT_SERVICO) values (1, 1, 1, 1, '2026-12-01', "
             "10, 1, 5)",
             QStringLiteral("update MOV_REQUISICAO set ID_RESUMO_REQ = 1 where ID_REQUISICAO = %1").arg(id)}),
        "");
    // The save sees the closing: it is refused, the stored line stays PB01=5.00, nothing is
    // pending, and cStatus now reads FECHADA.
    EXPECT_EQ(salva().last(), "(refused)");
    EXPECT_EQ(linhas(id), QStringList({"PB01=5.00"}));
    EXPECT_FALSE(req.updatesPending());
    EXPECT_EQ(req.fieldByName("cStatus").asString(), "FECHADA");
}

TEST(RequisicoesAbertas, StatementCutAtWhereOrOrder) {
    // Whatever follows the table name (a where, an order by or nothing) is replaced by the
    // open-requisition filter and the date order.
    const QString abertas = "select * from mov_requisicao where id_resumo_req is null order by dt_requisicao";
    for (const char* sql :
         {"select * from mov_requisicao where id_pessoa = 3 order by dt_requisicao",
          "select * from mov_requisicao where 1=2", "select * from mov_requisicao order by dt_requisicao",
          "select * from mov_requisicao"})
        EXPECT_EQ(RequisicaoRules::SqlRequisicoesAbertas(sql), abertas) << sql;
}

} // namespace
