/*
 * Drives the reading form and the review form through the main window on a demo database whose
 * machines have no readings yet. Each test types readings as a user would and saves them with the
 * toolbar. It then checks the computed fields on screen and the requisition lines the database
 * holds. The first test covers a counter rollover and a delete. The second covers a spike that
 * waits for review and a counter swap, answered through the question box the save opens.
 */
#include "data/TdmTrevant.h"
#include "equipment/LeituraRules.h"
#include "equipment/gui/TfrmLeituraEquipamentos.h"
#include "equipment/gui/TfrmLeiturasRevisar.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class LeituraGuiTest : public ProgramaGuiTest {
protected:
    // The registers only: the machines have never been read.
    static void SetUpTestSuite() { criaBancoDemo(4, 6, -1); }
    // The database is removed once, after every test of the suite has run.
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override { fechaSessao(); }

    // Unlike the equipment tests' typing helper, this one replaces the whole text. It then pushes
    // it to the field at once, so the computed fields are up to date before the test reads them.
    static void digita(DBEdit* edit, const QString& texto) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        edit->updateRecord();
    }
};

// Two readings of a digital machine typed into the form: the machine's placement, the previous
// counter and date, the produced and considered quantities; then the later one deleted.
TEST_F(LeituraGuiTest, ReadingsEnteredShowProducedAndPreviousValues) {
    auto* form = qobject_cast<TfrmLeituraEquipamentos*>(w->AbreFormulario("frmLeituraEquipamentos"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PermissaoAcesso);
    // The first machine with contract model 2. The customer read next is the placement the form
    // must copy onto the reading.
    const QVariant maquina = valor("select min(id_equip) from cad_equip where id_mod_contrato = 2");
    ASSERT_FALSE(maquina.isNull());
    const QVariant cliente = valor(
        QStringLiteral("select id_cliente from cad_equip where id_equip = %1").arg(maquina.toLongLong()));
    const QDate ontem = QDate::currentDate().addDays(-1);

    // One reading as typed: include, then date, machine and digital counter, in the order the form
    // fills its computed fields.
    const auto le = [&](const QDate& data, const char* contador) {
        w->bttIncluir->trigger();
        ASSERT_TRUE(form->NomeDataSet->isEditing());
        form->DBEdt_leitura->selectDate(data);
        form->RxDBLookupCombo3->setValue(maquina);
        digita(form->DBEConta_Digital, contador);
    };
    // A first reading has no previous counter, so produced and considered equal the counter
    // itself.
    le(ontem.addDays(-20), "99850");
    EXPECT_EQ(form->RxDBLookupCombo1->value(), cliente);
    EXPECT_EQ(form->DBEQt_Digital->text(), "99850");
    EXPECT_EQ(form->DBEQt_Considerada->text(), "99850");
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();

    // 120 after 99850 rolls over at 100000: 100000 − 99850 + 120 = 270.
    le(ontem, "120");
    EXPECT_EQ(form->findChild<DBEdit*>("DBEAnter_Digital")->text(), "99850");
    EXPECT_EQ(form->DBEQt_Digital->text(), "270");
    EXPECT_EQ(form->DBEQt_Considerada->text(), "270");
    EXPECT_EQ(form->findChild<DBEdit*>("DBEdt_Anterior")->text(), ontem.addDays(-20).toString("dd/MM/yyyy"));
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    const qint64 id = form->NomeDataSet->fieldByName("ID_EQUIP_LEITURA").asInt64();
    // The reading's requisition line carries the produced quantity.
    EXPECT_EQ(
        valor(QStringLiteral("select s.qt_servico from mov_equip_leitura l join mov_requisicao_serv s on "
                             "s.id_requisicao = l.id_requisicao where l.id_equip_leitura = %1")
                  .arg(id))
            .value<Decimal>(),
        Decimal::fromInt(270));

    // Answers Yes to the delete confirmation the next trigger shows.
    dialogs.script(Dialogs::Button::Yes);
    w->bttExcluir->trigger();
    EXPECT_TRUE(valor(QStringLiteral("select 1 from mov_equip_leitura where id_equip_leitura = %1").arg(id))
                    .isNull());
    // Only the first reading and its requisition remain: the deleted reading took its own
    // requisition with it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mov_requisicao r join mov_equip_leitura l on "
                                   "l.id_requisicao = r.id_requisicao where l.id_equip = %1")
                        .arg(maquina.toLongLong()))
                  .toInt(),
              1);

    QPointer<QWidget> vivo(form);
    w->bttFechar->trigger();
    ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
}

// A spike typed is explained before it is saved and waits in "Leituras a Revisar" until accepted; a
// counter that went down far from its capacity asks, and "troca" opens the swap's two counters, so
// that only the pages really printed are billed.
TEST_F(LeituraGuiTest, ASpikeIsExplainedAndReviewedAndASwapBillsOnlyRealPages) {
    // The last machine with contract model 2, so this test works on a machine other than the first
    // test's one in the shared database.
    const QVariant maquina = valor("select max(id_equip) from cad_equip where id_mod_contrato = 2");
    ASSERT_FALSE(maquina.isNull());
    // A monthly production of 1000 gives the expected volume that the next readings are judged
    // against.
    sql(QStringLiteral("update cad_equip set qt_producao_mes = 1000 where id_equip = %1")
            .arg(maquina.toLongLong()));
    auto* form = qobject_cast<TfrmLeituraEquipamentos*>(w->AbreFormulario("frmLeituraEquipamentos"));
    ASSERT_NE(form, nullptr);
    const QDate ontem = QDate::currentDate().addDays(-1);
    const auto le = [&](const QDate& data, const char* contador) {
        w->bttIncluir->trigger();
        ASSERT_TRUE(form->NomeDataSet->isEditing());
        form->DBEdt_leitura->selectDate(data);
        form->RxDBLookupCombo3->setValue(maquina);
        digita(form->DBEConta_Digital, contador);
    };
    le(ontem.addDays(-30), "10000");
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    // 4950 produced in 30 days, against about 1000 expected: (4950 − 1000) / 1000 = +395 %. The
    // reading is still saved.
    le(ontem, "14950");
    EXPECT_EQ(form->DBERevisao->text(),
              QString::fromUtf8("Produção de 4.950 cópias, esperado cerca de 1.000 (+395 %)"));
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();

    auto* revisar = qobject_cast<TfrmLeiturasRevisar*>(w->AbreFormulario("frmLeiturasRevisar"));
    ASSERT_NE(revisar, nullptr);
    ASSERT_TRUE(revisar->PermissaoAcesso);
    // The review list is searched by the machine's code. Its alert type "A" marks the spike.
    ASSERT_TRUE(revisar->IBQ_Revisar.locate("CD_EQUIP", valor(QStringLiteral("select cd_equip from cad_equip "
                                                                             "where id_equip = %1")
                                                                  .arg(maquina.toLongLong()))));
    EXPECT_EQ(revisar->IBQ_Revisar.fieldByName("TP_ALERTA").asString(), "A");
    const qint64 pendentes =
        valor("select count(*) from mov_equip_leitura where st_revisao = 'P'").toLongLong();
    // Accepting leaves one reading fewer pending and stores "A" as its review state.
    revisar->btnAceitar->click();
    EXPECT_EQ(valor("select count(*) from mov_equip_leitura where st_revisao = 'P'").toLongLong(),
              pendentes - 1);
    EXPECT_EQ(valor(QStringLiteral(
                        "select st_revisao from mov_equip_leitura where id_equip = %1 and dt_leitura = '%2'")
                        .arg(maquina.toLongLong())
                        .arg(ontem.toString(Qt::ISODate)))
                  .toString(),
              "A");
    revisar->close();

    // The board was swapped today: the counter went from 14 950 to 300.
    w->AbreFormulario("frmLeituraEquipamentos");
    // 300 is below the last counter of 14950 and far from a rollover, so the save asks how the
    // counter went down.
    le(QDate::currentDate(), "300");
    QString pergunta;
    // The save blocks in the modal box. The zero-time timer runs inside that box's event loop,
    // reads its question and picks the swap button.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        pergunta = caixa->text();
        for (QAbstractButton* b : caixa->buttons())
            if (b->text() == "Troca de contador")
                b->click();
    });
    w->bttSalvar->trigger();
    EXPECT_EQ(pergunta, LeituraRules::perguntaContadorMenor());
    // Choosing the swap does not save: the record stays in edit and the swap box with the two
    // counters appears.
    ASSERT_TRUE(form->NomeDataSet->isEditing());
    EXPECT_TRUE(form->gbTroca->isVisible());
    // (15000 − 14950) + (300 − 100) = 50 + 200 = 250 pages really printed, billed instead of a
    // rollover.
    digita(form->DBEFinal_Anterior, "15000");
    digita(form->DBEInicial_Novo, "100");
    EXPECT_EQ(form->DBEQt_Digital->text(), "250");
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    const qint64 id = form->NomeDataSet->fieldByName("ID_EQUIP_LEITURA").asInt64();
    EXPECT_EQ(
        valor(QStringLiteral("select s.qt_servico from mov_equip_leitura l join mov_requisicao_serv s on "
                             "s.id_requisicao = l.id_requisicao where l.id_equip_leitura = %1")
                  .arg(id))
            .value<Decimal>(),
        Decimal::fromInt(250));
}

} // namespace
