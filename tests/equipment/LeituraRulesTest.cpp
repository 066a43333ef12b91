/*
 * Tests how meter readings become billed quantities: the pure calculations, the save as the form
 * does it, the file import, the checks against a machine's history, review, estimates and the
 * closing with pending readings. Each fixture seeds the test customers plus `kSeed`'s machines and
 * injects the fixed date `kHoje` as today. `LeituraRules` works in two steps, ValidaGravacao and
 * then Grava: the validation's result, including any machine move it asked about, is handed to the
 * write. The write makes the reading and its requisition in the caller's transaction. Refusals
 * surface as `Abort`, with the messages gathered by scripted dialogs.
 */
#include "equipment/LeituraRules.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/AdicionaID.h"
#include "data/SchemaBuilder.h"
#include "data/SqlHelpers.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/Statement.h"
#include "dialogs/ScriptedDialogs.h"
#include "equipment/ImportaLeituras.h"
#include "equipment/LeituraEquipamentosRules.h"
#include "equipment/RevisaoLeituras.h"
#include "equipment/VerificacaoLeitura.h"
#include "shell/RecordActions.h"
#include "support/ClientesTeste.h"
#include "support/ModulosDadosTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

namespace {

using B = Dialogs::Button;

// Every rules object gets this date through its `hoje` function, so the checks on future and old
// dates give the same result whatever day the tests run.
const QDate kHoje(2026, 12, 13);

// Besides the test customers (closing day 10): a second sector of customer 1; one priced service
// per customer; machines of customer 1 at site 1, sector 1, billed as service 10, with a cycle of
// 1000 pages at 0.05 and 0.08 a page: 1 digital, 2 analogue, 3 without counter; 4 digital and
// placed nowhere; 5 digital, of customer 2.
const QStringList kSeed = {
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (3, 1, '002', "
    "'RH')",
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Cópia')",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (10, 1, 1, 'PB01', 'Cópias', 0.03)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (20, 2, 1, 'PB01', 'Cópias', 0.03)",
    "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
    "ID_SETOR_PESSOA, "
    "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values "
    "(1, 'EQ1', 'Xerox', 'X1', 1, 1, 1, 10, 2, 1000, 0.05, 0.08)",
    "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
    "ID_SETOR_PESSOA, "
    "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values "
    "(2, 'EQ2', 'Xerox', 'X2', 1, 1, 1, 10, 3, 1000, 0.05, 0.08)",
    "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
    "ID_SETOR_PESSOA, "
    "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM, VL_FIXO_MES) values "
    "(3, 'EQ3', 'Xerox', 'X3', 1, 1, 1, 10, 1, 1000, 0.05, 0.08, 150)",
    "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_SERVICO_CLI, ID_MOD_CONTRATO) values "
    "(4, 'EQ4', 'Xerox', 'X4', 10, 2)",
    "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
    "ID_SETOR_PESSOA, "
    "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values "
    "(5, 'EQ5', 'Xerox', 'X5', 2, 3, 2, 20, 2, 1000, 0.05, 0.08)",
};

// The rollover point is the power of ten above the previous counter. 99850 rolls at 100000, so 120
// gives 270. 9 rolls at 10, so 3 gives 4. 950 rolls at 1000, so 20 gives 70. A previous counter of
// 0 takes the current counter whole, and an empty current counter produces 0.
TEST(LeituraCalculo, ProducedQuantityRollsOverAtThePreviousCountersPowerOfTen) {
    const struct {
        QVariant atual;
        qint64 anterior;
        qint64 produzida;
    } casos[] = {
        {1234, 0, 1234},                                                 // first reading
        {120, 99850, 270},    {3, 9, 4}, {20, 950, 70}, {5000, 5000, 0}, // equal counters
        {QVariant(), 400, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeituraCalculo::QuantidadeProduzida(c.atual, c.anterior), c.produzida)
            << c.atual.toString().toStdString() << " after " << c.anterior;
}

// The cases show the rule. With closing day 20, the 20th and earlier belong to the previous month
// and the 21st to its own. January's early days go back to December of the year before. Closing
// day 30 keeps the 5th in its own month, and closing day 0 keeps every date in its own month.
TEST(LeituraCalculo, CompetenceByTheCustomersClosingDay) {
    const struct {
        QDate data;
        int fecha;
        int mes, ano;
    } casos[] = {
        {{2026, 3, 21}, 20, 3, 2026}, {{2026, 3, 20}, 20, 2, 2026}, {{2026, 3, 5}, 20, 2, 2026},
        {{2026, 3, 5}, 30, 3, 2026},  {{2026, 1, 3}, 10, 12, 2025}, {{2026, 1, 10}, 10, 12, 2025},
        {{2026, 1, 11}, 10, 1, 2026}, {{2026, 1, 3}, 0, 1, 2026},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeituraCalculo::Competencia(c.data, c.fecha), std::make_pair(c.mes, c.ano))
            << c.data.toString(Qt::ISODate).toStdString() << " closing " << c.fecha;

    // For closing day 30 the expected day is the month's last: 28 February and 31 March match, and
    // 30 March is reported as different.
    EXPECT_FALSE(LeituraCalculo::DiaDiferenteFechamento({2026, 2, 28}, 30));
    EXPECT_TRUE(LeituraCalculo::DiaDiferenteFechamento({2026, 3, 30}, 30));
    EXPECT_FALSE(LeituraCalculo::DiaDiferenteFechamento({2026, 3, 31}, 30));
    EXPECT_FALSE(LeituraCalculo::DiaDiferenteFechamento({2026, 3, 20}, 20));
}

TEST(LeituraCalculo, SplitOverTheCycleWithValuesRoundedHalfAwayFromZero) {
    // 1200 pages on a cycle of 1000: 1000 × 0.05 = 50.00 within, and 200 × 0.08 = 16.00 above.
    const auto v = LeituraCalculo::DentroAcima(1200, 1000, Decimal(5, 2), Decimal(8, 2));
    EXPECT_EQ(v.dentro, 1000);
    EXPECT_EQ(v.acima, 200);
    EXPECT_EQ(v.valorDentro.toString(), "50.00");
    EXPECT_EQ(v.valorAcima.toString(), "16.00");
    // 3 x 0.025 = 0.075; the costs keep their 8 decimals, the value rounds once.
    const auto r = LeituraCalculo::DentroAcima(3, 1000, Decimal(2500000, 8), Decimal(0, 0));
    EXPECT_EQ(r.valorDentro.toString(), "0.08");
    // Below the cycle, every page is within and nothing is above.
    const auto abaixo = LeituraCalculo::DentroAcima(800, 1000, Decimal(5, 2), Decimal(8, 2));
    EXPECT_EQ(abaixo.dentro, 800);
    EXPECT_EQ(abaixo.acima, 0);
    EXPECT_EQ(LeituraCalculo::DentroAcima(0, 1000, Decimal(5, 2), Decimal(8, 2)).valorDentro.toString(),
              "0.00");
}

// Readings entered as the form enters them: the dataset of the data module with the form's rules,
// saved and deleted by the main window's actions.
class Leituras : public ::testing::Test, protected ModulosDadosTeste {
protected:
    // The lists are opened after the seed so that the machine and placement lookups see the seeded
    // rows.
    void SetUp() override {
        ASSERT_EQ(runSql(db.connection(), clientesTeste() + kSeed), "");
        ds.open();
        rules.AbreListas();
    }

    // A new reading of the machine as the user types it: machine, date, counters.
    void nova(int equip, const QDate& data, const QVariant& digital, const QVariant& analogico = {}) {
        // Setting ID_EQUIP brings the machine's customer, site and sector onto the reading, as the
        // first test shows. Later field values can overwrite them.
        ds.insert();
        ds.fieldByName("ID_EQUIP").setValue(equip);
        ds.fieldByName("DT_LEITURA").setValue(data);
        ds.fieldByName("NO_CONTA_DIGITAL").setValue(digital);
        ds.fieldByName("NO_CONTA_ANALOGICO").setValue(analogico);
    }

    // The main window's save; the messages it showed, "(refused)" added when it stopped.
    QStringList salva() {
        // Only the messages shown by this save are returned, counted from the size before the
        // call. `Abort` means the save was refused, and the record stays in insert or edit.
        const qsizetype antes = dialogs.messages().size();
        bool abortar = false;
        try {
            actions.Salvar(ds, abortar);
        } catch (const Abort&) {
            return dialogs.texts().mid(antes) << "(refused)";
        }
        return dialogs.texts().mid(antes);
    }

    QStringList le(int equip, const QDate& data, const QVariant& digital, const QVariant& analogico = {}) {
        nova(equip, data, digital, analogico);
        return salva();
    }

    // Stored, as another workstation sees it.
    QVariant banco(const QString& sql) { return scalar(db.connection(), sql); }
    QString leitura(qint64 id, const char* colunas) {
        // Space-separated columns become one concatenation: "A B" turns into A || '|' || B. By SQL
        // rules a null column makes the whole result null, which reads back as an empty string.
        const QString sql = QStringLiteral("select %1 from mov_equip_leitura where id_equip_leitura = %2")
                                .arg(QString::fromLatin1(colunas).split(' ').join(" || '|' || "))
                                .arg(id);
        return banco(sql).toString();
    }
    // The requisition of a reading: "customer/site/sector/date service=quantity", one per line.
    QString requisicao(qint64 idLeitura) {
        // Joins the reading to its requisition and to the requisition's line. A reading without a
        // requisition gives an empty string.
        return banco(QStringLiteral(
                         "select r.id_pessoa || '/' || r.id_end_pessoa || '/' || r.id_setor_pessoa || '/' || "
                         "r.dt_requisicao || ' ' || s.id_servico_cli || '=' || s.qt_servico from "
                         "mov_equip_leitura "
                         "l join mov_requisicao r on r.id_requisicao = l.id_requisicao join "
                         "mov_requisicao_serv s "
                         "on s.id_requisicao = r.id_requisicao where l.id_equip_leitura = %1")
                         .arg(idLeitura))
            .toString();
    }
    qint64 conta(const char* tabela) {
        return banco(QStringLiteral("select count(*) from %1").arg(tabela)).toLongLong();
    }
    qint64 atual() { return ds.fieldByName("ID_EQUIP_LEITURA").asInt64(); }

    Dataset gen{tr};
    RecordActions actions{tr, gen};
    Dataset& ds = dm.IBQ_Mov_Equip_Leitura;
    // The rules' context holds kHoje as today and no id function. The third member is the same
    // value that SaveIsOneUnitOfWork passes.
    LeituraEquipamentosRules rules{ds, {[] { return kHoje; }, {}, true}};
};

const QString kDiaDiferente =
    QString::fromUtf8("O dia da leitura está diferente do dia do fechamento do cliente !");

TEST_F(Leituras, SuccessiveReadingsOfADigitalMachine) {
    // The first reading: the machine's placement comes with it, previous counters 0, no previous date.
    nova(1, {2026, 11, 10}, 99850);
    EXPECT_EQ(ds.fieldByName("ID_CLIENTE").asInt64(), 1);
    EXPECT_EQ(ds.fieldByName("ID_END_PESSOA").asInt64(), 1);
    EXPECT_EQ(ds.fieldByName("ID_SETOR_PESSOA").asInt64(), 1);
    EXPECT_EQ(ds.fieldByName("QT_DIGITAL").asInt64(), 99850);
    EXPECT_EQ(ds.fieldByName("QT_CONSIDERADA").asInt64(), 99850);
    EXPECT_EQ(salva(), QStringList());
    const qint64 primeira = atual();
    EXPECT_EQ(leitura(primeira, "NO_ANTER_DIGITAL NO_CONTA_DIGITAL QT_DIGITAL QT_CONSIDERADA QT_ANALOGICO"),
              "0|99850|99850|99850|0");
    EXPECT_TRUE(
        banco(QStringLiteral("select dt_leitura_anterior from mov_equip_leitura where id_equip_leitura = %1")
                  .arg(primeira))
            .isNull());
    // Within the cycle: 1000 × 0.05 = 50.00. Above it: (99850 − 1000) × 0.08 = 7908.00. No fixed
    // monthly value is set.
    EXPECT_EQ(
        leitura(primeira,
                "NO_MES_FEC NO_ANO_FEC PC_DENTRO_CM PC_ACIMA_CM VL_DENTRO_CM VL_FIXO_MES ID_SERVICO_CLI"),
        "10|2026|50.00|7908.00|0.05000000|0.00|10");
    EXPECT_EQ(requisicao(primeira), "1/1/1/2026-11-10 10=99850.00");

    // The counter rolled over; a day other than the closing day is a warning only.
    EXPECT_EQ(le(1, {2026, 12, 11}, 120), QStringList({kDiaDiferente}));
    const qint64 segunda = atual();
    EXPECT_EQ(leitura(segunda, "NO_ANTER_DIGITAL QT_DIGITAL QT_CONSIDERADA DT_LEITURA_ANTERIOR NO_MES_FEC"),
              "99850|270|270|2026-11-10|12");
    EXPECT_EQ(requisicao(segunda), "1/1/1/2026-12-11 10=270.00");
    // Nothing printed since: the requisition is still there, with a line of nothing.
    EXPECT_EQ(le(1, {2026, 12, 12}, 120), QStringList({kDiaDiferente}));
    EXPECT_EQ(requisicao(atual()), "1/1/1/2026-12-12 10=0.00");
    EXPECT_EQ(conta("mov_requisicao"), 3);
}

TEST_F(Leituras, CounterTypeDecidesTheConsideredQuantityAndTheRequisition) {
    // Machine 2 is billed on its analogue counter (contract model 3). The considered quantity is
    // 1200, not the digital 500: 1000 × 0.05 = 50.00 within and 200 × 0.08 = 16.00 above.
    EXPECT_EQ(le(2, {2026, 12, 10}, 500, 1200), QStringList());
    EXPECT_EQ(leitura(atual(), "QT_DIGITAL QT_ANALOGICO QT_CONSIDERADA PC_DENTRO_CM PC_ACIMA_CM"),
              "500|1200|1200|50.00|16.00");
    EXPECT_EQ(requisicao(atual()), "1/1/1/2026-12-10 10=1200.00");

    // Without a billed counter: no requisition, the considered quantity as typed (0 when none).
    EXPECT_EQ(le(3, {2026, 12, 10}, 700), QStringList());
    EXPECT_EQ(leitura(atual(), "QT_DIGITAL QT_CONSIDERADA VL_FIXO_MES"), "700|0|150.00");
    EXPECT_TRUE(ds.fieldByName("ID_REQUISICAO").isNull());
    EXPECT_EQ(conta("mov_requisicao"), 1);
}

TEST_F(Leituras, TypedConsideredQuantityIsAskedAboutAndKeptOnNo) {
    for (const B resposta : {B::Yes, B::No}) {
        // The two rounds use months a month apart, so the second reading is not refused for its
        // date. 2400 after 1200 produces 1200 again.
        nova(1, {2026, resposta == B::Yes ? 11 : 12, 10}, resposta == B::Yes ? 1200 : 2400);
        // A typed considered quantity of 900 differs from the 1200 produced, so the save asks
        // whether to replace it.
        ds.fieldByName("QT_CONSIDERADA").setValue(900);
        dialogs.script(resposta);
        const QStringList msgs = salva();
        ASSERT_FALSE(msgs.contains("(refused)")) << msgs.join('\n').toStdString();
        EXPECT_TRUE(
            msgs.contains(QString::fromUtf8("A Quantidade Considerada não confere com a Quantidade "
                                            "Produzida.\nDeseja atualizar a Quantidade Considerada ?")));
        if (resposta == B::Yes) {
            EXPECT_EQ(leitura(atual(), "QT_CONSIDERADA PC_DENTRO_CM PC_ACIMA_CM"), "1200|50.00|16.00");
        } else {
            // No keeps 900: 900 × 0.05 = 45.00, nothing above, and the requisition bills 900.
            EXPECT_EQ(leitura(atual(), "QT_DIGITAL QT_CONSIDERADA PC_DENTRO_CM PC_ACIMA_CM"),
                      "1200|900|45.00|0.00");
            EXPECT_EQ(requisicao(atual()), "1/1/1/2026-12-10 10=900.00");
        }
    }
}

TEST_F(Leituras, RefusalsLeaveTheReadingBeingEditedAndNothingWritten) {
    const QString leituraAtual = QString::fromUtf8("O campo Leitura Atual é obrigatório.");
    // The 14th is after kHoje, the 13th. The closing-day warning comes first, then the date
    // refusal.
    EXPECT_EQ(le(1, {2026, 12, 14}, 100),
              QStringList({kDiaDiferente, QString::fromUtf8("Data da Leitura inválida."), "(refused)"}));
    ds.cancel();
    EXPECT_EQ(le(1, {2026, 12, 10}, QVariant(), QVariant()), QStringList({leituraAtual, "(refused)"}));
    // A refused save leaves the record in insert, so the test has to cancel it.
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.cancel();
    // A digital machine placed nowhere bills nobody.
    EXPECT_EQ(le(4, {2026, 12, 10}, 100),
              QStringList(
                  {QString::fromUtf8("Para este equipamento, o campo Cliente é obrigatório."), "(refused)"}));
    ds.cancel();
    // The site of another customer.
    nova(1, {2026, 12, 10}, 100);
    // Site 3 belongs to customer 2 in the test customers.
    ds.fieldByName("ID_END_PESSOA").setValue(3);
    EXPECT_EQ(salva(), QStringList({QString::fromUtf8("A sede informada não pertence ao cliente informado."),
                                    "(refused)"}));
    ds.fieldByName("ID_END_PESSOA").setValue(1);
    ds.fieldByName("ID_SETOR_PESSOA").clear();
    EXPECT_EQ(salva(), QStringList({QString::fromUtf8("Para este equipamento, o campo Setor é obrigatório."),
                                    "(refused)"}));
    // Machine 5's service is customer 2's; the reading says customer 1.
    ds.cancel();
    nova(5, {2026, 12, 10}, 100);
    ds.fieldByName("ID_CLIENTE").setValue(1);
    ds.fieldByName("ID_END_PESSOA").setValue(1);
    ds.fieldByName("ID_SETOR_PESSOA").setValue(1);
    EXPECT_EQ(salva(),
              QStringList({QString::fromUtf8("O serviço do equipamento não pertence ao cliente informado."),
                           "(refused)"}));
    ds.cancel();
    EXPECT_EQ(conta("mov_equip_leitura"), 0);
    EXPECT_EQ(conta("mov_requisicao"), 0);

    // Not after the machine's latest reading: that production is billed already.
    EXPECT_EQ(le(1, {2026, 12, 10}, 100), QStringList());
    const QString dataInvalida = QString::fromUtf8(
        "A Data da Leitura é inválida pois já existe um lançamento com data igual ou posterior.");
    // A date equal to or earlier than the machine's latest reading is refused, because that
    // production is billed already.
    for (const QDate& data : {QDate(2026, 12, 10), QDate(2026, 11, 10)}) {
        EXPECT_EQ(le(1, data, 200), QStringList({dataInvalida, "(refused)"}));
        ds.cancel();
    }
    EXPECT_EQ(conta("mov_equip_leitura"), 1);
}

TEST_F(Leituras, OldReadingsAndClosingDaysWarnWithoutRefusing) {
    // Closing day 30 stands for the month's last day, so 31 October and 30 November match it.
    ASSERT_EQ(runSql(db.connection(), {"update cad_pessoa set no_dia_fecha = 30 where id_pessoa = 1"}), "");
    const QString verifique = QStringLiteral("Verifique a Data da Leitura.");
    // 61 days back: a reminder; 60: none. Closing day 30 is the month's last day (31 Oct, 30 Nov).
    EXPECT_EQ(le(1, kHoje.addDays(-61), 100), QStringList({kDiaDiferente, verifique}));
    EXPECT_EQ(le(1, kHoje.addDays(-43), 150), QStringList());
    EXPECT_EQ(le(1, kHoje.addDays(-13), 200), QStringList());
    EXPECT_EQ(leitura(atual(), "DT_LEITURA NO_MES_FEC NO_ANO_FEC"), "2026-11-30|11|2026");
    ASSERT_EQ(runSql(db.connection(), {"update cad_pessoa set no_dia_fecha = 10 where id_pessoa = 1"}), "");
    // kHoje − 60 is 14 October, within the window, so there is no reminder. After closing day 10,
    // its competence is October.
    EXPECT_EQ(le(2, kHoje.addDays(-60), 0, 100), QStringList({kDiaDiferente}));
    EXPECT_EQ(leitura(atual(), "NO_MES_FEC NO_ANO_FEC"), "10|2026");
}

TEST_F(Leituras, AnEditReplacesTheRequisitionByExactlyOneNew) {
    ASSERT_EQ(le(1, {2026, 11, 10}, 1000), QStringList());
    ASSERT_EQ(le(1, {2026, 12, 10}, 1500), QStringList());
    const QVariant antiga = ds.fieldByName("ID_REQUISICAO").value();
    ds.edit();
    // 1800 − 1000 = 800. The considered quantity had followed the produced one, so it follows the
    // edit too.
    ds.fieldByName("NO_CONTA_DIGITAL").setValue(1800);
    // The considered quantity followed the produced one: no question.
    EXPECT_EQ(ds.fieldByName("QT_CONSIDERADA").asInt64(), 800);
    EXPECT_EQ(salva(), QStringList());
    // The edit deletes the old requisition and writes a new one, so the totals stay at one per
    // reading.
    EXPECT_NE(ds.fieldByName("ID_REQUISICAO").value(), antiga);
    EXPECT_EQ(requisicao(atual()), "1/1/1/2026-12-10 10=800.00");
    EXPECT_EQ(conta("mov_requisicao"), 2);
    EXPECT_EQ(conta("mov_requisicao_serv"), 2);
    EXPECT_TRUE(
        banco(
            QStringLiteral("select 1 from mov_requisicao where id_requisicao = %1").arg(antiga.toLongLong()))
            .isNull());
}

TEST_F(Leituras, AClosedRequisitionFreezesItsReading) {
    ASSERT_EQ(le(1, {2026, 12, 10}, 1000), QStringList());
    // Linking the requisition to a closing summary closes it. From then on, editing or deleting
    // its reading is refused.
    ASSERT_EQ(runSql(db.connection(), {"insert into mov_resumo_req (id_resumo_req) values (1)",
                                       "update mov_requisicao set id_resumo_req = 1"}),
              "");
    const QStringList fechada = {LeituraRules::mensagemFechada(), "(refused)"};
    dialogs.clear();
    EXPECT_THROW(ds.edit(), Abort);
    EXPECT_EQ(dialogs.texts() << "(refused)", fechada);
    EXPECT_EQ(dialogs.messages().first().caption, "Aviso do istema");
    EXPECT_EQ(ds.state(), DatasetState::Browse);

    dialogs.clear();
    dialogs.script(B::Yes);
    actions.Excluir(ds);
    // The first message is the delete confirmation, so it is skipped.
    EXPECT_EQ(dialogs.texts().mid(1) << "(refused)", fechada);
    EXPECT_EQ(conta("mov_equip_leitura"), 1);
    EXPECT_EQ(conta("mov_requisicao"), 1);
}

TEST_F(Leituras, DeletingTakesTheRequisitionAndWarnsOfLaterReadings) {
    ASSERT_EQ(le(1, {2026, 11, 10}, 1000), QStringList());
    ASSERT_EQ(le(1, {2026, 12, 10}, 1500), QStringList());
    ASSERT_TRUE(ds.locate("DT_LEITURA", QDate(2026, 11, 10)));
    dialogs.clear();
    dialogs.script(B::Yes);
    // Deleting the earlier reading also deletes its requisition and line. The remaining later
    // reading is not recomputed by itself.
    actions.Excluir(ds);
    EXPECT_EQ(dialogs.texts().mid(1),
              QStringList({QString::fromUtf8(
                  "Existem leituras deste equipamento com datas posteriores. \nAtualize as "
                  "suas quantidades produzidas.")}));
    EXPECT_EQ(conta("mov_equip_leitura"), 1);
    EXPECT_EQ(conta("mov_requisicao"), 1);
    EXPECT_EQ(conta("mov_requisicao_serv"), 1);
    // The later reading is recomputed on request: it is now the first.
    ds.first();
    // Recomputed against no previous reading: previous counter 0, no previous date, all 1500
    // considered.
    rules.AtualizaQuantidades();
    EXPECT_EQ(ds.fieldByName("NO_ANTER_DIGITAL").asInt64(), 0);
    EXPECT_EQ(ds.fieldByName("QT_CONSIDERADA").asInt64(), 1500);
    EXPECT_TRUE(ds.fieldByName("DT_LEITURA_ANTERIOR").isNull());
    EXPECT_EQ(salva(), QStringList());
    EXPECT_EQ(requisicao(atual()), "1/1/1/2026-12-10 10=1500.00");
}

TEST_F(Leituras, MovingTheMachineJoinsTheSaveAndOnlyTheAnsweredColumn) {
    nova(1, {2026, 12, 10}, 100);
    ds.fieldByName("ID_SETOR_PESSOA").setValue(3);
    // The new sector differs from the machine's, so the save asks to move the machine. The default
    // answer is No, and this test answers Yes.
    dialogs.script(B::Yes);
    EXPECT_EQ(salva(),
              QStringList({QString::fromUtf8("O setor informado é diferente da tabela de equipamentos. "
                                             "Deseja atualizar para esse novo setor ?")}));
    EXPECT_EQ(dialogs.messages().first().defaultButton, B::No);
    // Only the sector column of the machine changes.
    EXPECT_EQ(
        banco("select id_cliente || '/' || id_end_pessoa || '/' || id_setor_pessoa from cad_equip where "
              "id_equip = 1")
            .toString(),
        "1/1/3");
}

// The save's writes are one unit: a failure in the middle leaves nothing, and nothing is committed
// before the caller commits.
TEST_F(Leituras, SaveIsOneUnitOfWork) {
    Transaction t(db.connection());
    // The line's key collides with an existing one: the requisition line fails after the header.
    ASSERT_EQ(runSql(db.connection(), {"insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, "
                                       "id_setor_pessoa, dt_requisicao) values (900, 1, 1, 1, '2026-01-01')",
                                       "insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, "
                                       "id_servico_cli, qt_servico) values (7, 900, 10, 1)"}),
              "");
    // The id function gives 901 to the requisition and 7 to anything else. The header is written
    // and then its line fails.
    LeituraRules regras(t,
                        {[] { return kHoje; },
                         [](const QString& tabela) { return tabela == "MOV_REQUISICAO" ? 901 : 7; }, true});
    Leitura l;
    l.ID_EQUIP_LEITURA = 1;
    l.ID_EQUIP = 1;
    l.DT_LEITURA = QDate(2026, 12, 10);
    l.ID_CLIENTE = 1;
    l.ID_END_PESSOA = 1;
    l.ID_SETOR_PESSOA = 3;
    l.NO_CONTA_DIGITAL = 100;
    dialogs.script(B::Yes);
    const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true);
    EXPECT_TRUE(g.moveSetor);
    // After the failure, the transaction holds no reading and only requisition 900: the header 901
    // written before the failing line is gone too.
    EXPECT_THROW(regras.Grava(l, g), std::exception);
    Statement st(
        t, "select (select count(*) from mov_equip_leitura), (select count(*) from mov_requisicao) from "
           "rdb$database");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.asInt64(0), 0);
    EXPECT_EQ(st.asInt64(1), 1);
    st.close();

    // Written but not committed: another workstation sees nothing, not even the machine moved.
    l.ID_REQUISICAO = QVariant();
    LeituraRules certa(t, {[] { return kHoje; }, {}, true});
    dialogs.script(B::Yes);
    certa.Grava(l, certa.ValidaGravacao(l, true));
    // Read through `banco`, outside transaction `t`, neither the reading nor the machine's new
    // sector is seen before `t` ends.
    EXPECT_EQ(conta("mov_equip_leitura"), 0);
    EXPECT_EQ(banco("select id_setor_pessoa from cad_equip where id_equip = 1").toInt(), 1);
    t.rollback();
}

// A month's readings from a file, each line through the same rules.
class Importacao : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), clientesTeste() + kSeed), ""); }

    // Writes the content to a file, runs the import with kHoje as today, and flushes both streams
    // so `saida` and `erros` hold everything it wrote.
    ImportaLeituras::Resultado importa(const QByteArray& conteudo, bool simulacao = false) {
        QFile f(dir.filePath("leituras.csv"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        saida.clear();
        erros.clear();
        QTextStream out(&saida), err(&erros);
        ImportaLeituras::Opcoes o;
        o.simulacao = simulacao;
        o.hoje = [] { return kHoje; };
        const auto r = ImportaLeituras::importa(db.connection(), f.fileName(), o, out, err);
        out.flush();
        err.flush();
        return r;
    }
    QVariant banco(const QString& sql) { return scalar(db.connection(), sql); }

    TestDatabase db;
    QTemporaryDir dir;
    QString saida, erros;
};

const QByteArray kArquivo = "Equipamento;Data;Digital;Analogico;Considerada\n"
                            "EQ1;10/12/2026;1200;;900\n"
                            "EQ4;10/12/2026;100;;\n"
                            "EQ2;10/12/2026;;1500;\n"
                            "EQ3;10/12/2026;700;;\n";

TEST_F(Importacao, GoodLinesAreSavedAndARefusedOneWritesNothing) {
    const auto r = importa(kArquivo);
    EXPECT_TRUE(r.arquivoLegivel);
    EXPECT_EQ(r.importadas, 3);
    EXPECT_EQ(r.recusadas, 1);
    EXPECT_EQ(saida, QString::fromUtf8("linha 2: ok\n"
                                       "linha 3: Para este equipamento, o campo Cliente é obrigatório.\n"
                                       "linha 4: ok\n"
                                       "linha 5: ok\n"
                                       "3 importadas, 1 recusadas\n"));
    // The file's considered quantity stands; the analogue machine bills its analogue counter.
    EXPECT_EQ(
        banco("select list(id_equip || ':' || qt_considerada || ':' || coalesce(id_requisicao, 0), ' ') from "
              "(select * from mov_equip_leitura order by id_equip)")
            .toString(),
        "1:900:1 2:1500:2 3:0:0");
    EXPECT_EQ(
        banco("select list(qt_servico, ' ') from (select * from mov_requisicao_serv order by id_requisicao)")
            .toString(),
        "900.00 1500.00");

    // The same file again: every machine was read on that day already.
    const auto denovo = importa(kArquivo);
    EXPECT_EQ(denovo.importadas, 0);
    EXPECT_EQ(denovo.recusadas, 4);
    EXPECT_EQ(banco("select count(*) from mov_equip_leitura").toInt(), 3);
}

// Every value of a line is checked before it reaches a statement: a bad one refuses its line only,
// with its reason, and every good line around it is stored, in a trial as in the import itself.
TEST_F(Importacao, OneBadLineRefusesThatLineOnly) {
    QByteArray arquivo = "Equipamento;Data;Digital;Analogico;Considerada\n"
                         "EQ1;01/12/2026;1000;;\n"
                         "EQ2;01/12/2026;9223372036854775807;;\n"
                         "EQ1;02/12/2026;1100;;-5\n"
                         "EQ1;03/12/2026;12";
    arquivo.append('\0');
    arquivo.append("3;;\n"
                   "EQUIPAMENTO1;03/12/2026;1;;\n"
                   "EQ1;03/12/-2026;1200;;\n"
                   "EQ1;03/12/1999;1200;;\n"
                   "EQ1;04/12/2026;20001000;;\n"
                   "EQ1;04/12/2026;1200;;10000000\n"
                   "EQ2;05/12/2026;;1500;\n"
                   "EQ1;06/12/2026;1300;;\n");
    const QString relatorio = QString::fromUtf8(
        "linha 3: Valor acima do máximo na coluna digital: \"9223372036854775807\" (máximo 999999999999).\n"
        "linha 4: Valor negativo na coluna considerada: \"-5\".\n"
        "linha 5: Valor inválido na coluna digital: \"12\\x003\".\n"
        "linha 6: Código do equipamento com mais de 8 caracteres: \"EQUIPAMENTO1\".\n"
        "linha 7: Data da Leitura inválida.\n"
        "linha 8: Data da Leitura fora do período aceito (01/01/2000 a 31/12/2100): \"03/12/1999\".\n"
        "linha 9: A Quantidade Considerada (20000000) fora do limite de 0 a 9999999.\n"
        "linha 10: A Quantidade Considerada (10000000) fora do limite de 0 a 9999999.\n");
    // The dry run goes first and writes nothing, so the real import sees the same state and
    // reports the same lines.
    for (const bool simulacao : {true, false}) {
        SCOPED_TRACE(simulacao ? "dry run" : "import");
        const auto r = importa(arquivo, simulacao);
        EXPECT_EQ(r.importadas, 3);
        EXPECT_EQ(r.recusadas, 8);
        QStringList recusas;
        // Keeps only refusals: accepted lines, lines sent to review and warnings are dropped.
        for (const QString& l : saida.split('\n'))
            if (l.startsWith("linha ") && !l.endsWith(": ok") && !l.contains(": ok, a revisar: ") &&
                !l.contains(": aviso: "))
                recusas << l;
        EXPECT_EQ((recusas.join('\n') + '\n').toStdString(), relatorio.toStdString());
    }
    EXPECT_EQ(
        banco("select list(id_equip || ':' || qt_considerada, ' ') from (select * from mov_equip_leitura "
              "order by dt_leitura, id_equip)")
            .toString(),
        "1:1000 2:1500 1:300");
    EXPECT_EQ(banco("select count(*) from mov_requisicao_serv").toInt(), 3);
}

// Writes nowhere; runs `gatilho` once, at the first write that contains `marca`.
class Gatilho : public QIODevice {
public:
    // Opens itself write-only at once, so a QTextStream can write to it from the start.
    Gatilho(QByteArray marca, std::function<void()> gatilho)
        : m_marca(std::move(marca)), m_gatilho(std::move(gatilho)) {
        open(QIODevice::WriteOnly);
    }
    // The callback is moved out when it fires, so an empty callback means it has run.
    bool disparou() const { return !m_gatilho; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        // Each write is searched on its own, so a marker split across two writes is not found. The
        // callback is taken out before it is called, so writes made during it cannot fire it
        // again.
        if (m_gatilho && QByteArray(data, int(len)).contains(m_marca)) {
            const auto g = std::move(m_gatilho);
            m_gatilho = nullptr;
            g();
        }
        // Every byte is reported written, so the stream never sees an error.
        return len;
    }

private:
    QByteArray m_marca;
    std::function<void()> m_gatilho;
};

// Two workstations import readings of different machines at the same moment: the second runs while
// the first holds its lines uncommitted, and every line of both is stored.
TEST_F(Importacao, TwoImportsAtOnceStoreEveryLine) {
    ConnectionParams params = db.params();
    QString noServidor;
    // With a server set up, a fresh database file on the server gets the schema and the seed, so
    // the two connections are real separate attachments there.
    if (!TestDatabase::serverAddress().isEmpty()) {
        noServidor = QDir(TestDatabase::serverDirectory())
                         .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb");
        params = TestDatabase::serverParams(noServidor);
        createDatabaseWithSchema(params, false);
    }
    Connection a(params), b(params);
    a.open();
    b.open();
    if (!noServidor.isEmpty()) {
        ASSERT_EQ(runSql(a, clientesTeste() + kSeed), "");
    }

    const auto arquivo = [&](const char* equipamento, const QString& nome) {
        QByteArray conteudo = "equipamento;data;digital;analogico\n";
        // Forty days from 1 November, one reading a day, the counter rising by 100 each day.
        for (int dia = 0; dia < 40; ++dia)
            conteudo +=
                QStringLiteral("%1;%2;%3;\n")
                    .arg(QLatin1String(equipamento), QDate(2026, 11, 1).addDays(dia).toString("dd/MM/yyyy"))
                    .arg(1000 + dia * 100)
                    .toUtf8();
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    };
    const QString deA = arquivo("EQ1", "a.csv"), deB = arquivo("EQ5", "b.csv");
    ImportaLeituras::Opcoes o;
    o.hoje = [] { return kHoje; };
    QString saidaA, saidaB, errosB;
    QTextStream outA(&saidaA), outB(&saidaB), errB(&errosB);
    ImportaLeituras::Resultado rb;
    Gatilho noMeio("Importando: 20 de", [&] { rb = ImportaLeituras::importa(b, deB, o, outB, errB); });
    QTextStream errA(&noMeio);
    ImportaLeituras::Opcoes primeira = o;
    // Progress after every line, so the marker is written. The commit interval of an hour keeps
    // the first import's rows uncommitted until it ends.
    primeira.intervaloProgresso = 1;
    primeira.intervaloCommit = 3600 * 1000; // the first holds its lines until the end
    const ImportaLeituras::Resultado ra = ImportaLeituras::importa(a, deA, primeira, outA, errA);
    errA.flush();
    ASSERT_TRUE(noMeio.disparou());
    EXPECT_EQ(ra.importadas, 40);
    EXPECT_EQ(ra.recusadas, 0);
    EXPECT_EQ(rb.importadas, 40) << saidaB.toStdString();
    EXPECT_EQ(rb.recusadas, 0);
    for (const char* tabela : {"mov_equip_leitura", "mov_requisicao", "mov_requisicao_serv"})
        EXPECT_EQ(scalar(a, QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt(), 80)
            << tabela;
    // Every one of the 80 requisition lines bills its own reading's considered quantity.
    EXPECT_EQ(
        scalar(a, "select count(*) from mov_equip_leitura l join mov_requisicao_serv s on s.id_requisicao = "
                  "l.id_requisicao and s.qt_servico = l.qt_considerada")
            .toInt(),
        80);
    b.close();
    if (!noServidor.isEmpty())
        a.drop();
}

TEST_F(Importacao, DryRunReportsTheSameAndWritesNothing) {
    const auto r = importa(kArquivo, true);
    EXPECT_EQ(r.importadas, 3);
    EXPECT_EQ(r.recusadas, 1);
    EXPECT_TRUE(
        saida.endsWith(QString::fromUtf8("3 importadas, 1 recusadas\nNada foi gravado (--dry-run).\n")));
    EXPECT_EQ(banco("select count(*) from mov_equip_leitura").toInt(), 0);
    EXPECT_EQ(banco("select count(*) from mov_requisicao").toInt(), 0);
}

TEST_F(Importacao, AFileWithoutAColumnOrUnreadableImportsNothing) {
    // Comma-separated with no "data" column: the whole file is refused on the error stream, and no
    // line is processed.
    const auto r = importa("equipamento,digital,analogico\nEQ1,100,\n");
    EXPECT_FALSE(r.arquivoLegivel);
    EXPECT_EQ(erros.trimmed(),
              QString::fromUtf8("Falta no arquivo %1 a coluna: data").arg(dir.filePath("leituras.csv")));
    EXPECT_TRUE(saida.isEmpty());

    // Commas, quotes and bad values of a line are that line's refusal only.
    const auto virgulas =
        importa("equipamento,data,digital,analogico\n\"EQ1\",10/12/2026,12x,\nEQ9,10/12/2026,1,\n"
                "EQ1,31/02/2026,1,\n");
    EXPECT_EQ(virgulas.recusadas, 3);
    EXPECT_EQ(saida, QString::fromUtf8("linha 2: Valor inválido na coluna digital: \"12x\".\n"
                                       "linha 3: Equipamento não cadastrado: \"EQ9\".\n"
                                       "linha 4: Data da Leitura inválida.\n"
                                       "0 importadas, 3 recusadas\n"));

    QTextStream out(&saida), err(&erros);
    // A file that does not exist is unreadable too, even with default options.
    EXPECT_FALSE(
        ImportaLeituras::importa(db.connection(), dir.filePath("nenhum.csv"), {}, out, err).arquivoLegivel);
    EXPECT_EQ(banco("select count(*) from mov_equip_leitura").toInt(), 0);
}

// ---- readings checked against the machine's history ----

using Resposta = LeituraRules::Contexto::RespostaContadorMenor;

TEST(VerificacaoLeitura, CapacityRateAndFiguresInPortuguese) {
    // Capacity is the power of ten above the counter. A rollover counts as likely from 90000 up
    // with capacity 100000, and 89999 is too low.
    EXPECT_EQ(VerificacaoLeitura::Capacidade(99850), 100000);
    EXPECT_TRUE(VerificacaoLeitura::ViradaProvavel(99850));
    EXPECT_TRUE(VerificacaoLeitura::ViradaProvavel(90000));
    EXPECT_FALSE(VerificacaoLeitura::ViradaProvavel(89999));
    EXPECT_FALSE(VerificacaoLeitura::ViradaProvavel(45678));
    EXPECT_EQ(VerificacaoLeitura::Numero(4950), "4.950");
    EXPECT_EQ(VerificacaoLeitura::Numero(1234567), "1.234.567");
    EXPECT_EQ(VerificacaoLeitura::Numero(120), "120");

    // Two readings under 20 days apart are no span: the monthly cycle stands in; neither: no rate.
    const QDate d(2026, 10, 10);
    // The two readings are 15 days apart, too short a span. The monthly cycle of 600 over 30 days
    // is used instead, and with a cycle of 0 there is no rate.
    const auto taxa = VerificacaoLeitura::TaxaDiaria({{d, 0}, {d.addDays(15), 900}}, 600);
    EXPECT_EQ(taxa.paginas, 600);
    EXPECT_EQ(taxa.dias, 30);
    EXPECT_FALSE(VerificacaoLeitura::TaxaDiaria({{d, 0}, {d.addDays(15), 900}}, 0).existe());
    const auto historico =
        VerificacaoLeitura::TaxaDiaria({{d, 500}, {d.addDays(30), 3000}, {d.addDays(60), 3000}}, 600);
    EXPECT_EQ(historico.paginas, 6000);
    EXPECT_EQ(historico.dias, 60);
    EXPECT_EQ(historico.emDias(31), 3100);
}

// One machine per case (customer 1, site 1, sector 1, service 10, counter type 2), its readings
// saved in turn through the one save of every reading; the last one is looked at.
class Historico : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), clientesTeste() + kSeed), ""); }

    struct Passo {
        QDate data;
        qint64 contador;
        // Both swap counters are empty unless the step is a counter swap.
        QVariant finalAnterior = {}, inicialNovo = {};
    };
    struct Fim {
        // Describes the last step only: whether it was written, the reading as the rules left it,
        // its refusal text and every question asked.
        bool gravada = false;
        Leitura l;
        QString recusa;
        QStringList perguntas;
    };

    // A cycle of 0 stores a null monthly production, which leaves the machine with no rate.
    void maquina(int id, qint64 ciclo) {
        ASSERT_EQ(runSql(db.connection(),
                         {QStringLiteral(
                              "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, "
                              "ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, "
                              "QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM) values (%1, 'M%1', 'Xerox', "
                              "'X', 1, 1, 1, 10, 2, %2, 0.05, 0.08)")
                              .arg(id)
                              .arg(ciclo ? QString::number(ciclo) : QStringLiteral("null"))}),
                  "");
    }

    // Saves the readings of machine `id`; `resposta` answers the lower-counter question (none: nobody
    // is asked, as for a file or the collection); `origem` the reading's origin.
    Fim salva(int id, const QList<Passo>& passos, std::optional<Resposta> resposta = std::nullopt,
              const char* origem = nullptr) {
        Fim fim;
        Transaction t(db.connection());
        ScriptedDialogs dialogs;
        const Dialogs::Scope escopo(dialogs);
        LeituraRules::Contexto ctx;
        ctx.hoje = [] { return kHoje; };
        // Without an answer, no question callback is set, so nobody can be asked.
        if (resposta)
            ctx.contadorMenor = [&](const QString& pergunta, const QString& detalhe) {
                fim.perguntas << pergunta + " | " + detalhe;
                return *resposta;
            };
        LeituraRules regras(t, ctx);
        for (const Passo& p : passos) {
            Leitura l;
            // Each step gets a fresh reading id from the database.
            l.ID_EQUIP_LEITURA = AdicionaID(t, "MOV_EQUIP_LEITURA", "ID_EQUIP_LEITURA");
            l.ID_EQUIP = id;
            l.DT_LEITURA = p.data;
            l.ID_CLIENTE = 1;
            l.ID_END_PESSOA = 1;
            l.ID_SETOR_PESSOA = 1;
            l.NO_CONTA_DIGITAL = p.contador;
            l.NO_CONTA_FINAL_ANTERIOR = p.finalAnterior;
            l.NO_CONTA_INICIAL_NOVO = p.inicialNovo;
            if (origem)
                l.TP_ORIGEM = QString::fromLatin1(origem);
            fim.gravada = false;
            dialogs.clear();
            try {
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true);
                regras.Grava(l, g);
                fim.gravada = true;
            } catch (const Abort&) {
                // The refusal is the last message shown before the `Abort`.
                fim.recusa = dialogs.texts().value(dialogs.texts().size() - 1);
            }
            fim.l = l;
        }
        // Committed even after a refusal, so the steps that did pass stay stored for the checks.
        t.commit();
        return fim;
    }
    QVariant banco(const QString& sql) { return scalar(db.connection(), sql); }
    qint64 leiturasDe(int id) {
        return banco(QStringLiteral("select count(*) from mov_equip_leitura where id_equip = %1").arg(id))
            .toLongLong();
    }

    TestDatabase db;
};

// A month apart, each on the 10th, the test customers' closing day.
const QDate kSet(2026, 9, 10), kOut(2026, 10, 10), kNov(2026, 11, 10), kDez(2026, 12, 10);

TEST_F(Historico, CounterSequencesThroughTheQuantityRule) {
    const QString pergunta = LeituraRules::perguntaContadorMenor();
    const struct Caso {
        const char* nome;
        qint64 ciclo; // 0: no monthly production, so no rate
        QList<Passo> passos;
        std::optional<Resposta> resposta;
        bool gravada;
        qint64 produzida;   // of the last reading, when saved
        const char* alerta; // its flags ("" none)
        const char* explicacao;
    } casos[] = {
        {"virada perto da capacidade",
         0,
         {{kOut, 99850}, {kNov, 120}},
         Resposta::Cancelar,
         true,
         270,
         "",
         ""},
        {"menor longe da capacidade, virada",
         0,
         {{kOut, 45678}, {kNov, 120}},
         Resposta::Virada,
         true,
         54442,
         "",
         ""},
        {"menor longe da capacidade, troca",
         0,
         {{kOut, 45678}, {kNov, 120}},
         Resposta::Troca,
         false,
         0,
         "",
         ""},
        {"menor longe da capacidade, cancelar",
         0,
         {{kOut, 45678}, {kNov, 120}},
         Resposta::Cancelar,
         false,
         0,
         "",
         ""},
        {"troca de placa com os dois contadores",
         0,
         {{kOut, 45678}, {kNov, 300, 46000, 100}},
         std::nullopt,
         true,
         522,
         "",
         ""},
        {"contador repetido nas três anteriores",
         0,
         {{kSet.addMonths(-1), 5000}, {kSet, 5000}, {kOut, 5000}, {kNov, 5000}},
         std::nullopt,
         true,
         0,
         "R",
         "Contador 5.000 igual ao das 3 leituras anteriores"},
        {"repetido só duas vezes",
         0,
         {{kSet, 5000}, {kOut, 5000}, {kNov, 5000}},
         std::nullopt,
         true,
         0,
         "",
         ""},
        {"pico acima da tolerância",
         1000,
         {{kOut, 10000}, {kNov, 14950}},
         std::nullopt,
         true,
         4950,
         "A",
         "Produção de 4.950 cópias, esperado cerca de 1.033 (+379 %)"},
        {"acima, dentro da tolerância",
         1000,
         {{kOut, 10000}, {kNov, 11600}},
         std::nullopt,
         true,
         1600,
         "",
         ""},
        {"abaixo da tolerância",
         1000,
         {{kOut, 10000}, {kNov, 10300}},
         std::nullopt,
         true,
         300,
         "B",
         "Produção de 300 cópias, esperado cerca de 1.033 (-70 %)"},
        {"abaixo, dentro da tolerância",
         1000,
         {{kOut, 10000}, {kNov, 10450}},
         std::nullopt,
         true,
         450,
         "",
         ""},
        {"volume abaixo do mínimo", 200, {{kOut, 10000}, {kNov, 15000}}, std::nullopt, true, 5000, "", ""},
        {"sem histórico", 1000, {{kNov, 87654}}, std::nullopt, true, 87654, "", ""},
    };
    // Each case gets its own machine from 101 up, so one case's history never reaches another.
    int id = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        maquina(++id, c.ciclo);
        const Fim f = salva(id, c.passos, c.resposta);
        ASSERT_EQ(f.gravada, c.gravada) << f.recusa.toStdString();
        // Only the two cases named as far from capacity lower the counter without swap counters,
        // so only they ask.
        const bool desceu = QString::fromUtf8(c.nome).contains("longe da capacidade");
        EXPECT_EQ(f.perguntas.size(), desceu ? 1 : 0);
        if (desceu) {
            EXPECT_EQ(f.perguntas.value(0),
                      pergunta + " | contador digital 120 após 45.678, longe da virada em 100.000");
        }
        if (!c.gravada) {
            // A refused last step leaves only the earlier readings stored.
            EXPECT_EQ(leiturasDe(id), c.passos.size() - 1);
            continue;
        }
        EXPECT_EQ(f.l.QT_DIGITAL.toLongLong(), c.produzida);
        EXPECT_EQ(f.l.QT_CONSIDERADA.toLongLong(), c.produzida);
        EXPECT_EQ(f.l.TP_ALERTA.toString(), QString::fromUtf8(c.alerta));
        EXPECT_EQ(f.l.TX_REVISAO.toString(), QString::fromUtf8(c.explicacao));
        // Stored as computed: the flag, pending review, and the requisition of the produced quantity.
        const QString guardado =
            banco(
                QStringLiteral("select l.qt_digital || '|' || coalesce(l.st_revisao, '-') || '|' || "
                               "coalesce(l.tp_alerta, '-') || '|' || l.tp_origem || '|' || s.qt_servico from "
                               "mov_equip_leitura l join mov_requisicao_serv s on s.id_requisicao = "
                               "l.id_requisicao where l.id_equip_leitura = %1")
                    .arg(f.l.ID_EQUIP_LEITURA.toLongLong()))
                .toString();
        // A flagged reading is stored pending ("P") with its flag. "D" is the origin written when
        // no origin is given.
        EXPECT_EQ(guardado, QStringLiteral("%1|%2|%3|D|%1.00")
                                .arg(c.produzida)
                                .arg(*c.alerta ? "P" : "-")
                                .arg(*c.alerta ? c.alerta : "-"));
    }
}

TEST_F(Historico, ALowerCounterFromAFileOrTheCollectionIsRefusedWithItsReason) {
    maquina(101, 1000);
    // Readings from a file ("I") or the collection ("C") are never asked about: a lower counter is
    // refused with its reason, even with an answer ready.
    for (const char* origem : {"I", "C"}) {
        const Fim f = salva(101, {{kOut, 45678}, {kNov, 120}}, Resposta::Virada, origem);
        EXPECT_FALSE(f.gravada);
        EXPECT_TRUE(f.perguntas.isEmpty());
        EXPECT_EQ(f.recusa, LeituraRules::perguntaContadorMenor() +
                                " (contador digital 120 após 45.678, longe da virada em 100.000)");
        ASSERT_EQ(runSql(db.connection(), {"delete from mov_equip_leitura", "delete from mov_requisicao"}),
                  "");
    }
    // A swap whose counters do not add up is refused too.
    const Fim f = salva(101, {{kOut, 45678}, {kNov, 120, 45000, 100}});
    EXPECT_FALSE(f.gravada);
    EXPECT_EQ(f.recusa,
              QString::fromUtf8("Troca de contador: o contador final anterior (45.000) é menor que a "
                                "leitura anterior (45.678)."));
    // Only one of the two counters: no swap.
    ASSERT_EQ(runSql(db.connection(), {"delete from mov_equip_leitura", "delete from mov_requisicao"}), "");
    EXPECT_EQ(
        salva(101, {{kOut, 45678}, {kNov, 46000, 46000}}).recusa,
        QString::fromUtf8("Troca de contador: informe o contador final anterior e o contador inicial novo."));
}

// The rate comes from the closed readings of the last 90 days before the machine's cycle.
TEST_F(Historico, TheRateComesFromTheClosedHistoryFirst) {
    // August to October at 3000 a month. The cycle is then lowered to 1000, so the two sources of
    // the rate disagree.
    maquina(101, 3000);
    ASSERT_TRUE(salva(101, {{kSet.addMonths(-1), 1000}, {kSet, 4000}, {kOut, 7000}}).gravada);
    ASSERT_EQ(runSql(db.connection(), {"update cad_equip set qt_producao_mes = 1000 where id_equip = 101"}),
              "");
    // Nothing closed yet: the cycle of 1000 a month stands, and 3100 is a spike.
    const Fim aberto = salva(101, {{kNov, 10100}});
    EXPECT_EQ(aberto.l.TP_ALERTA.toString(), "A");
    ASSERT_EQ(runSql(db.connection(), {"delete from mov_equip_leitura where dt_leitura = '2026-11-10'",
                                       "delete from mov_requisicao where dt_requisicao = '2026-11-10'"}),
              "");
    // Closed, the last 90 days say 3000 a month.
    ScriptedDialogs dialogs;
    // Closing up to October closes the earlier readings. Their last 90 days give 3000 a month, and
    // 3000 × 31 / 30 = 3100 for November, so it is not flagged.
    ASSERT_EQ(FechamentoRequisicoes(db.connection(), {kOut, 0}, {dialogs}).situacao,
              ResultadoProcesso::Concluido);
    const Fim fechado = salva(101, {{kNov, 10100}});
    EXPECT_TRUE(fechado.gravada);
    EXPECT_TRUE(fechado.l.TP_ALERTA.isNull()) << fechado.l.TX_REVISAO.toString().toStdString();
    EXPECT_EQ(fechado.l.QT_ESPERADA.toLongLong(), 3100);
}

TEST_F(Historico, TheClosingAsksAboutPendingReadingsOrStopsOrWarns) {
    maquina(101, 1000);
    ASSERT_TRUE(salva(101, {{kOut, 10000}, {kNov, 14950}}).gravada); // a spike, pending
    // Runs a closing up to November in the given mode. An answer, if given, is scripted first, and
    // the messages shown are returned.
    const auto fecha = [&](ParametrosFechamento::Pendentes modo, std::optional<Dialogs::Button> resposta) {
        ScriptedDialogs dialogs;
        if (resposta)
            dialogs.script(*resposta);
        const ResultadoProcesso r = FechamentoRequisicoes(db.connection(), {kNov, 0, modo}, {dialogs});
        return std::pair{r, dialogs.messages()};
    };
    const QString aviso = QString::fromUtf8("Existem 1 leituras a revisar neste período");
    // The two readings each made a requisition, and neither is closed yet.
    const qint64 abertas =
        banco("select count(*) from mov_requisicao where id_resumo_req is null").toLongLong();
    ASSERT_EQ(abertas, 2);

    // The dialog: No, the default, writes nothing.
    auto [nao, msgsNao] = fecha(ParametrosFechamento::Pendentes::Pergunta, Dialogs::Button::No);
    ASSERT_EQ(msgsNao.size(), 1);
    EXPECT_EQ(msgsNao[0].text, aviso + QString::fromUtf8(".\nDeseja continuar o fechamento ?"));
    EXPECT_EQ(msgsNao[0].defaultButton, Dialogs::Button::No);
    EXPECT_FALSE(nao.executado());
    EXPECT_EQ(banco("select count(*) from mov_resumo_req").toLongLong(), 0);

    // The command line with --stop-on-pending: the same text, a failure, nothing written.
    auto [parou, msgsParou] = fecha(ParametrosFechamento::Pendentes::Interrompe, std::nullopt);
    EXPECT_EQ(parou.situacao, ResultadoProcesso::Falhou);
    EXPECT_EQ(msgsParou.size(), 1);
    EXPECT_EQ(msgsParou.value(0).text, aviso);
    EXPECT_EQ(banco("select count(*) from mov_resumo_req").toLongLong(), 0);

    // Yes goes on and closes; once accepted, nothing is asked.
    auto [sim, msgsSim] = fecha(ParametrosFechamento::Pendentes::Pergunta, Dialogs::Button::Yes);
    EXPECT_EQ(sim.situacao, ResultadoProcesso::Concluido);
    // Yes goes on and closes both open requisitions. The assertion counts two messages shown.
    EXPECT_EQ(msgsSim.size(), 2);
    EXPECT_EQ(banco("select count(*) from mov_requisicao where id_resumo_req is null").toLongLong(), 0);
}

TEST_F(Historico, AcceptingKeepsTheReadingAndRecordsWhoAndWhen) {
    maquina(101, 1000);
    const Fim f = salva(101, {{kOut, 10000}, {kNov, 14950}});
    Transaction t(db.connection());
    // Counts pending readings up to the date. October is before the spike, and with 2 as the third
    // argument nothing is found.
    EXPECT_EQ(RevisaoLeituras::PendentesAte(t, kNov, 0), 1);
    EXPECT_EQ(RevisaoLeituras::PendentesAte(t, kOut, 0), 0);
    EXPECT_EQ(RevisaoLeituras::PendentesAte(t, kNov, 2), 0);
    EXPECT_TRUE(RevisaoLeituras::Aceita(t, f.l.ID_EQUIP_LEITURA.toLongLong(), 1));
    // A reading already accepted is not accepted again.
    EXPECT_FALSE(RevisaoLeituras::Aceita(t, f.l.ID_EQUIP_LEITURA.toLongLong(), 1));
    EXPECT_EQ(RevisaoLeituras::PendentesAte(t, kNov, 0), 0);
    t.commit();
    // The accepted reading keeps its 14950 and records user 1 and a review time.
    EXPECT_EQ(
        banco(QStringLiteral("select st_revisao || id_usuario_revisao || qt_digital from mov_equip_leitura "
                             "where dh_revisao is not null and id_equip_leitura = %1")
                  .arg(f.l.ID_EQUIP_LEITURA.toLongLong()))
            .toString()
            .toStdString(),
        "A14950");
}

TEST_F(Historico, EstimatesFillTheCycleAndTheNextReadingTruesThemUp) {
    maquina(101, 1000); // rate 1000 a month
    maquina(102, 0);    // no rate
    maquina(103, 1000); // read in the cycle
    ASSERT_TRUE(salva(101, {{kOut, 10000}}).gravada);
    ASSERT_TRUE(salva(102, {{kOut, 5000}}).gravada);
    ASSERT_TRUE(salva(103, {{kOut, 7000}, {kNov, 8000}}).gravada);
    // Machines 1 and 2 of the seed have no reading either: only customer 1's new ones are looked at.
    ASSERT_EQ(runSql(db.connection(), {"update cad_equip set id_mod_contrato = 1 where id_equip <= 5"}), "");

    // Machine 101 has no reading in November's cycle: 10000 + 1033 = 11033. Machine 102 has no
    // rate, and 103 was read in the cycle already.
    const auto r = RevisaoLeituras::Estima(db.connection(), {kNov, 0, [] { return kHoje; }});
    EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
    EXPECT_EQ(r.estimadas, 1);
    EXPECT_EQ(r.recusadas, 1);
    EXPECT_EQ(r.linhas, QStringList({QString::fromUtf8("M101: estimada em 11.033 (+1.033 cópias)"),
                                     QString::fromUtf8("M102: não estimada: sem taxa de produção")}));
    // The estimate is stored with origin "E" and is billed like a reading.
    EXPECT_EQ(
        banco("select no_conta_digital || '|' || qt_digital || '|' || tp_origem || '|' || s.qt_servico "
              "from mov_equip_leitura l join mov_requisicao_serv s on s.id_requisicao = l.id_requisicao "
              "where l.id_equip = 101 and l.dt_leitura = '2026-11-10'")
            .toString(),
        "11033|1033|E|1033.00");
    // Run again: the cycle has its reading now.
    EXPECT_EQ(RevisaoLeituras::Estima(db.connection(), {kNov, 0, [] { return kHoje; }}).estimadas, 0);

    // The real reading counts from the estimate.
    const Fim real = salva(101, {{kDez, 12500}});
    EXPECT_EQ(real.l.NO_ANTER_DIGITAL.toLongLong(), 11033);
    EXPECT_EQ(real.l.QT_DIGITAL.toLongLong(), 1467);
    EXPECT_EQ(real.l.TP_ORIGEM.toString(), "D");
}

TEST_F(Historico, ThreeEstimatesInARowFlagTheMachine) {
    maquina(101, 1000);
    ASSERT_TRUE(salva(101, {{kSet, 10000}}).gravada);
    ASSERT_EQ(runSql(db.connection(), {"update cad_equip set id_mod_contrato = 1 where id_equip <= 5"}), "");
    // One estimate per cycle, for October, November and December.
    for (const QDate& d : {kOut, kNov, kDez})
        ASSERT_EQ(RevisaoLeituras::Estima(db.connection(), {d, 0, [] { return kHoje; }}).estimadas, 1);
    // The September reading and the first two estimates carry no flag. The third estimate in a row
    // is flagged "E".
    EXPECT_EQ(
        banco("select list(coalesce(tp_alerta, '-'), ' ') from (select tp_alerta from mov_equip_leitura "
              "where id_equip = 101 order by dt_leitura)")
            .toString(),
        "- - - E");
}

// The swap's two optional columns in a file; a lower counter without them is the line's refusal.
TEST_F(Importacao, TheSwapColumnsAndTheChecksOfAFile) {
    // First a reading of 45678 to count from, on 10 October.
    ASSERT_EQ(importa("equipamento;data;digital;analogico\nEQ1;10/10/2026;45678;\n").importadas, 1);
    const auto r =
        importa("equipamento;data;digital;analogico;contador_final_anterior;contador_inicial_novo\n"
                "EQ1;10/11/2026;120;;;\n"
                "EQ1;10/11/2026;300;;46000;100\n"
                "EQ1;10/12/2026;9000;;;\n");
    EXPECT_EQ(r.importadas, 2);
    EXPECT_EQ(saida,
              QString::fromUtf8("linha 2: Contador menor que a leitura anterior: virada do contador ou troca "
                                "de contador? (contador digital 120 após 45.678, longe da virada em "
                                "100.000)\n"
                                "linha 3: ok\n"
                                "linha 4: ok, a revisar: Produção de 8.700 cópias, esperado cerca de 1.000 "
                                "(+770 %)\n"
                                "2 importadas, 1 recusadas\n"));
    EXPECT_EQ(
        banco("select list(qt_digital || ':' || tp_origem || ':' || coalesce(st_revisao, '-'), ' ') from "
              "(select * from mov_equip_leitura order by dt_leitura)")
            .toString(),
        "45678:I:- 522:I:- 8700:I:P");
}

} // namespace
