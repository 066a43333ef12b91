#include "data/TdmTrevant.h"
#include "equipment/LeituraRules.h"
#include "equipment/gui/TfrmLeituraEquipamentos.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class LeituraGuiTest : public ProgramaGuiTest {
protected:
    // The registers only: the machines have never been read.
    static void SetUpTestSuite() { criaBancoDemo(4, 6, -1); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override { fechaSessao(); }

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
    const QVariant maquina = valor("select min(id_equip) from cad_equip where id_mod_contrato = 2");
    ASSERT_FALSE(maquina.isNull());
    const QVariant cliente = valor(
        QStringLiteral("select id_cliente from cad_equip where id_equip = %1").arg(maquina.toLongLong()));
    const QDate ontem = QDate::currentDate().addDays(-1);

    const auto le = [&](const QDate& data, const char* contador) {
        w->bttIncluir->trigger();
        ASSERT_TRUE(form->NomeDataSet->isEditing());
        form->DBEdt_leitura->selectDate(data);
        form->RxDBLookupCombo3->setValue(maquina);
        digita(form->DBEConta_Digital, contador);
    };
    le(ontem.addDays(-20), "99850");
    EXPECT_EQ(form->RxDBLookupCombo1->value(), cliente);
    EXPECT_EQ(form->DBEQt_Digital->text(), "99850");
    EXPECT_EQ(form->DBEQt_Considerada->text(), "99850");
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();

    le(ontem, "120");
    EXPECT_EQ(form->findChild<DBEdit*>("DBEAnter_Digital")->text(), "99850");
    EXPECT_EQ(form->DBEQt_Digital->text(), "270");
    EXPECT_EQ(form->DBEQt_Considerada->text(), "270");
    EXPECT_EQ(form->findChild<DBEdit*>("DBEdt_Anterior")->text(), ontem.addDays(-20).toString("dd/MM/yyyy"));
    w->bttSalvar->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    const qint64 id = form->NomeDataSet->fieldByName("ID_EQUIP_LEITURA").asInt64();
    EXPECT_EQ(
        valor(QStringLiteral("select s.qt_servico from mov_equip_leitura l join mov_requisicao_serv s on "
                             "s.id_requisicao = l.id_requisicao where l.id_equip_leitura = %1")
                  .arg(id))
            .value<Decimal>(),
        Decimal::fromInt(270));

    dialogs.script(Dialogs::Button::Yes);
    w->bttExcluir->trigger();
    EXPECT_TRUE(valor(QStringLiteral("select 1 from mov_equip_leitura where id_equip_leitura = %1").arg(id))
                    .isNull());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mov_requisicao r join mov_equip_leitura l on "
                                   "l.id_requisicao = r.id_requisicao where l.id_equip = %1")
                        .arg(maquina.toLongLong()))
                  .toInt(),
              1);

    QPointer<QWidget> vivo(form);
    w->bttFechar->trigger();
    ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
}

} // namespace
