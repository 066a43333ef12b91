/*
 * Drives the real requisitions form end to end on a demo database, which the suite creates once
 * and removes once. Each test logs in as admin and closes the session afterwards. The test enters
 * a requisition through the main window's toolbar, the combos, the number field and the grid, and
 * saves it. It then checks the stored quantity, finds the requisition again among the open ones
 * through the search, and closes the form.
 */
#include "billing/RequisicaoRules.h"
#include "billing/gui/TfrmCadastroRequisicoes.h"
#include "data/TdmTrevant.h"
#include "dataset/DatasetModel.h"
#include "db/Statement.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class RequisicoesGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(4, 4); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override { fechaSessao(); }
};

TEST_F(RequisicoesGuiTest, ARequisitionEnteredIsFoundAgainAmongTheOpenOnes) {
    // A failed cast leaves null, which the next assertion stops on.
    auto* form = qobject_cast<TfrmCadastroRequisicoes*>(w->AbreFormulario("frmCadastroRequisicoes"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PermissaoAcesso);
    // The lowest customer that has services, so the grid gets at least one row.
    const QVariant cliente = valor("select min(id_cliente) from cad_servico_cli");

    w->bttIncluir->trigger();
    ASSERT_TRUE(form->NomeDataSet->isEditing());
    // Choosing the customer in the first combo also sets combo 5 to the same id, and fills the
    // grid with one row per service of that customer.
    form->RxDBLookupCombo1->setValue(cliente);
    EXPECT_EQ(form->RxDBLookupCombo5->value(), cliente);
    const int servicos = valor(QStringLiteral("select count(*) from cad_servico_cli where id_cliente = %1")
                                   .arg(cliente.toLongLong()))
                             .toInt();
    DatasetModel* modelo = form->RxDBGrid1->datasetModel();
    ASSERT_EQ(modelo->rowCount(), servicos);
    // The site is taken among installation sites (st_instala = 'S'), the only ones offered.
    form->RxDBLookupCombo2->setValue(
        valor(QStringLiteral("select min(id_end_pessoa) from cad_end_pessoa where "
                             "id_pessoa = %1 and st_instala = 'S'")
                  .arg(cliente.toLongLong())));
    form->RxDBLookupCombo3->setValue(valor(QStringLiteral("select min(id_setor_pessoa) from cad_setor_pessoa "
                                                          "where id_pessoa = %1")
                                               .arg(cliente.toLongLong())));
    auto* numero = form->findChild<DBEdit*>("DBEdit2");
    numero->setFocus();
    // Typed in lowercase through the keyboard; the search below finds it stored as GUI77.
    QTest::keyClicks(numero, "gui77");

    // The quantity typed into the grid's last column, the way an editor commits it.
    const int coluna = modelo->columnCount() - 1;
    const QModelIndex celula = form->RxDBGrid1->model()->index(0, coluna);
    // setData on the model commits the text the way a closing editor would, into row 0 of the last
    // column, which holds the quantity.
    ASSERT_TRUE(form->RxDBGrid1->model()->setData(celula, QStringLiteral("12")));
    w->bttSalvar->trigger();
    // Any dialog text means the save was refused; the text is printed on failure.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_FALSE(form->NomeDataSet->isEditing());
    const qint64 id = form->NomeDataSet->fieldByName("ID_REQUISICAO").asInt64();
    EXPECT_EQ(valor(QStringLiteral("select sum(qt_servico) from mov_requisicao_serv where id_requisicao = %1")
                        .arg(id))
                  .value<Decimal>(),
              Decimal::fromInt(12));

    // The form opened with no rows; the search lists the open requisitions of every customer.
    form->bttPesquisa->click();
    // After the search, the dataset's statement ends with the open filter and date order, so it
    // lists open requisitions of every customer.
    Dataset& req = *form->NomeDataSet;
    EXPECT_TRUE(req.sql().contains("where id_resumo_req is null order by dt_requisicao"));
    // last() fetches every row, so recordCount covers all open requisitions and not just those
    // fetched so far.
    req.last();
    EXPECT_EQ(req.recordCount(),
              valor("select count(*) from mov_requisicao where id_resumo_req is null").toInt());
    ASSERT_TRUE(req.locate("NO_REQUISICAO", "GUI77"));
    EXPECT_EQ(form->DBEdit3->text(), "ABERTA");
    EXPECT_EQ(
        form->rules().mmRequisicao.displayTextAt(0, form->rules().mmRequisicao.fieldByName("QT_SERVICO")),
        "12");

    // The QPointer goes null once the form is destroyed; esperaAte waits for that after the close
    // action.
    QPointer<QWidget> vivo(form);
    w->bttFechar->trigger();
    ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
}

} // namespace
