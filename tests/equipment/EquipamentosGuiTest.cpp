/*
 * Drives the running program's main window against a demo database to check the equipment form and
 * the price-table form from end to end. The suite builds the database once, so every test sees the
 * rows the earlier ones wrote. Each test logs in as admin and opens a form by its object name. It
 * works the form through the main window's toolbar actions (include, save, close) and through the
 * form's own controls. It then checks the messages gathered in `dialogs` and queries the database
 * with `valor` to see what was stored.
 */
#include "customers/gui/TfrmCadastroPessoas.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Statement.h"
#include "equipment/CadastroEquipamentosRules.h"
#include "equipment/gui/TfrmCadastroEquipamentos.h"
#include "equipment/gui/TfrmCadastroTabelaPrecos.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

// Types key by key, as a user would, so the control's own key handling runs. The control is not
// cleared first: on a field that already holds text, the new text goes in front of it.
void digita(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

class EquipamentosGuiTest : public ProgramaGuiTest {
protected:
    // Runs once for the whole suite, not before each test, so the tests share one database and its
    // writes.
    static void SetUpTestSuite() { criaBancoDemo(3, 3); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    // ASSERT_NO_FATAL_FAILURE stops the test here if the splash or the login failed inside the
    // helper, instead of running on with no usable session.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override { fechaSessao(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot return from a function
    // that returns a value. Callers must still check the pointer themselves before they use it.
    template <typename Form> Form* abre(const char* nome) {
        auto* form = qobject_cast<Form*>(w->AbreFormulario(QLatin1String(nome)));
        EXPECT_NE(form, nullptr) << nome;
        return form;
    }

    // Closing can destroy the form later, from the event loop. The QPointer turns null only when
    // the widget is really gone, so the wait ends at its destruction rather than at the click.
    void fecha(QWidget* form) {
        QPointer<QWidget> vivo(form);
        w->bttFechar->trigger();
        ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
    }
};

TEST_F(EquipamentosGuiTest, AMachineIsPlacedAtACustomersSiteAndSector) {
    auto* form = abre<TfrmCadastroEquipamentos>("frmCadastroEquipamentos");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PermissaoAcesso);
    // The customer is the lowest id that has a priced service, so the counter-billed save below
    // has a service to pick. `outro` is any other customer.
    const QVariant cliente = valor("select min(id_cliente) from cad_servico_cli");
    const QVariant outro =
        valor(QStringLiteral("select min(id_pessoa) from cad_pessoa where ct_cliente = 'S' and "
                             "id_pessoa <> %1")
                  .arg(cliente.toLongLong()));
    // Lowest key of `tabela` owned by `id` through `coluna`, for example the first site of a
    // customer in cad_end_pessoa.
    const auto doCliente = [&](const char* tabela, const char* chave, const char* coluna, qint64 id) {
        return valor(
            QStringLiteral("select min(%1) from %2 where %3 = %4").arg(chave, tabela, coluna).arg(id));
    };
    const QVariant sede = doCliente("cad_end_pessoa", "id_end_pessoa", "id_pessoa", cliente.toLongLong());
    const QVariant setor =
        doCliente("cad_setor_pessoa", "id_setor_pessoa", "id_pessoa", cliente.toLongLong());
    const QVariant servico =
        doCliente("cad_servico_cli", "id_servico_cli", "id_cliente", cliente.toLongLong());

    w->bttIncluir->trigger();
    ASSERT_TRUE(form->NomeDataSet->isEditing());
    digita(form->findChild<DBEdit*>("DBEdit1"), "nova01");
    digita(form->findChild<DBEdit*>("DBEdit2"), "Ricoh");
    digita(form->findChild<DBEdit*>("DBEdit3"), "MP 305");
    // Places the machine at the other customer and its site first, so that the switch below has a
    // placement to clear.
    form->lkCodigoCliente->setValue(outro);
    form->lkSede->setValue(doCliente("cad_end_pessoa", "id_end_pessoa", "id_pessoa", outro.toLongLong()));
    // Another customer: the previous one's site goes, and its own sites are offered.
    form->lkNomeCliente->setValue(cliente);
    EXPECT_EQ(form->lkCodigoCliente->currentText(),
              valor(QStringLiteral("select cd_pessoa from cad_pessoa where "
                                   "id_pessoa = %1")
                        .arg(cliente.toLongLong()))
                  .toString());
    EXPECT_TRUE(form->NomeDataSet->fieldByName("ID_END_PESSOA").isNull());
    form->lkSede->setValue(sede);
    form->lkNomeSetor->setValue(setor);
    // Choosing the sector by name fills the sector code combo with the same key.
    EXPECT_EQ(form->lkCodigoSetor->value(), setor);
    form->lkTipoContador->setValue(2);

    // A counter-billed machine needs its service, then every machine its own firm.
    w->bttSalvar->trigger();
    form->lkCodigoServico->setValue(servico);
    w->bttSalvar->trigger();
    EXPECT_EQ(dialogs.texts(),
              QStringList({QString::fromUtf8("Selecione o Serviço"), "Informe a Nossa Empresa."}));
    form->lkNossaEmpresa->setValue(valor("select min(id_pessoa) from cad_pessoa where ct_empresa = 'S'"));
    // Cleared so the next check sees only what the final save showed.
    dialogs.clear();
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_FALSE(form->NomeDataSet->isEditing());
    // "nova01" was typed in lower case, yet the row is looked up as 'NOVA01', so the code reaches
    // the table in upper case.
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from cad_equip where cd_equip = 'NOVA01' and id_cliente = %1 "
                             "and id_end_pessoa = %2 and id_setor_pessoa = %3 and id_servico_cli = %4")
                  .arg(cliente.toLongLong())
                  .arg(sede.toLongLong())
                  .arg(setor.toLongLong())
                  .arg(servico.toLongLong()))
            .toInt(),
        1);
    // After the save, the site's lookup field resolves to a shown value.
    EXPECT_FALSE(form->NomeDataSet->fieldByName("lksede").asString().isEmpty());
    fecha(form);
}

TEST_F(EquipamentosGuiTest, APriceRowCopiesItsBaseServiceAndCompletesItsFranchise) {
    // On an office's 1280x1024 screen.
    w->resize(1260, 940);
    // From the customer form's button, on the customer shown there.
    auto* clientes = abre<TfrmCadastroPessoas>("frmCadastroPessoas");
    ASSERT_NE(clientes, nullptr);
    // Loads every customer so the form has a current record whose id and contract type can be
    // read.
    w->bttMostrarTodos->trigger();
    ASSERT_FALSE(clientes->NomeDataSet->isEmpty());
    const qint64 cliente = clientes->NomeDataSet->fieldByName("ID_PESSOA").asInt64();
    const QString contrato = clientes->NomeDataSet->fieldByName("TP_CONTRATO").asString();
    // Opened from the customer form's button, not through `abre`, so the price form is then found
    // among the open forms by its name.
    clientes->btnPrecosClick();
    auto* form = qobject_cast<TfrmCadastroTabelaPrecos*>(w->formularioAberto("frmCadastroTabelaPrecos"));
    ASSERT_NE(form, nullptr);
    // Its list shows the eight columns at the size it opens with, without a horizontal scroll bar.
    w->bttFicha->trigger();
    auto* lista = form->findChild<DBGrid*>("DBGrid1");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(esperaAte([&] { return lista->isVisible(); }));
    // Lets the pending layout and resize events run before the scroll bar's visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(lista->horizontalScrollBar()->isVisible()) << form->width();
    w->bttFicha->trigger();
    EXPECT_EQ(form->windowTitle(),
              QString::fromUtf8("Tabela de Preços -  ") + clientes->edtNomeFantasia->text());
    // The customer form stays disabled while its price table is open.
    EXPECT_FALSE(clientes->isEnabled());
    // "A" reads as yearly, "M" as monthly, and any other contract type leaves the label empty.
    EXPECT_EQ(form->lblTpContrato->text(), contrato == "A"   ? "Por ano"
                                           : contrato == "M" ? QString::fromUtf8("Por mês")
                                                             : "");
    // Moving to the last row fetches them all, so recordCount covers the whole table and not only
    // the rows fetched so far.
    form->NomeDataSet->last();
    EXPECT_EQ(form->NomeDataSet->recordCount(),
              valor(QStringLiteral("select count(*) from cad_servico_cli where id_cliente = %1").arg(cliente))
                  .toInt());

    w->bttIncluir->trigger();
    ASSERT_TRUE(form->NomeDataSet->isEditing());
    const QVariant base = valor("select id_servico from tab_servico where cd_servico = '0007'");
    // Choosing the base service must copy its code and name into the price row. The code is then
    // overwritten with MT09.
    form->RxDBLookupCombo3->setValue(base);
    Dataset& precos = *form->NomeDataSet;
    EXPECT_EQ(precos.fieldByName("CD_SERVICO").asString(), "0007");
    EXPECT_EQ(precos.fieldByName("NM_SERVICO").asString(), QString::fromUtf8("Manutenção Técnica"));
    precos.fieldByName("CD_SERVICO").setValue("MT09");
    // DBEdit4 holds the franchise: the final query reads back qt_franquia = 10. A franchise makes
    // the site and the excess price required, so the save is refused for the site.
    digita(form->findChild<DBEdit*>("DBEdit4"), "10");
    w->bttSalvar->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe a Sede p/ Complemento da Franquia."}));
    // Leaving the empty excess price for another control of the form asks for it there.
    dialogs.clear();
    // Focus is put on the excess-price edit and then moved away. Its exit check runs, so the
    // message can come after the focus change, hence the wait.
    form->DBEdit6->setFocus();
    form->findChild<DBEdit*>("DBEdit2")->setFocus();
    ASSERT_TRUE(esperaAte([&] { return !dialogs.texts().isEmpty(); }));
    EXPECT_EQ(dialogs.texts(), QStringList({QString::fromUtf8("Informe o Preço Excedente Franquia.")}));
    // The check sends the focus back to the excess-price edit.
    EXPECT_TRUE(esperaAte([&] { return QApplication::focusWidget() == form->DBEdit6; }));
    form->RxDBLookupCombo1->setValue(
        valor(QStringLiteral("select min(id_end_pessoa) from cad_end_pessoa where "
                             "id_pessoa = %1")
                  .arg(cliente)));
    form->RxDBLookupCombo2->setValue(
        valor(QStringLiteral("select min(id_setor_pessoa) from cad_setor_pessoa where "
                             "id_pessoa = %1")
                  .arg(cliente)));
    digita(form->DBEdit6, "95");
    dialogs.clear();
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("select qt_franquia from cad_servico_cli where id_cliente = %1 and cd_servico = "
                             "'MT09'")
                  .arg(cliente))
            .toInt(),
        10);
    fecha(form);
}

} // namespace
