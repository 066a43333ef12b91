/*
 * GUI tests for the task agenda and the occurrence register, run as the administrator on a shared
 * demo database. The situacao helper reads the dataset behind the control panel and returns the
 * status text it shows for one task. One test opens a task from the panel by double-click, marks
 * it started, saves and closes the form, checking that the panel status follows and that the
 * shared dataset's hooks are removed. The other tests create a task from the panel, which needs a
 * department before it can be saved, and register an occurrence for a customer handed over in
 * code, then filter by that customer.
 */
#include <gtest/gtest.h>

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "customers/AgendaRules.h"
#include "customers/gui/AgendaFormularios.h"
#include "customers/gui/TfrmAgendaTarefas.h"
#include "customers/gui/TfrmRegistroOcorrencias.h"
#include "data/DatabaseSetup.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "support/ProgramaGuiTest.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The demo database; the administrator logs in (every department: all demo tasks are his).
class AgendaGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() { criaBancoDemo(2, 2); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }

    void TearDown() override { fechaSessao(); }

    // The situation the control panel shows for a task; empty when it is not listed.
    QString situacao(int idTarefa) {
        // IBQ_TarefasPendetes is the dataset behind the panel grid; while it is closed no task is
        // listed, so an empty string is returned.
        Dataset& tarefas = w->dados.IBQ_TarefasPendetes;
        if (!tarefas.isActive())
            return {};
        // Every row is fetched first so the scan bounded by recordCount reaches the whole result.
        tarefas.fetchAll();
        for (int r = 0; r < tarefas.recordCount(); ++r)
            if (tarefas.valueAt(r, tarefas.fieldByName("ID_TAREFA")).toInt() == idTarefa)
                return tarefas.displayTextAt(r, tarefas.fieldByName("Situacao"));
        return {};
    }
};

TEST_F(AgendaGuiTest, APendingTaskOpensInTheAgendaAndItsStartShowsOnThePanel) {
    EXPECT_TRUE(w->Btn_IncluirTarefa->isVisibleTo(w));
    const int id =
        valor("select id_tarefa from tab_tarefa where ds_tarefa = 'Leitura dos contadores da sede 02'")
            .toInt();
    ASSERT_GT(id, 0);
    // The seeded task starts out as "Para Hoje", which the status check after the save depends on.
    ASSERT_EQ(situacao(id), "Para Hoje");

    // Double-click on the task's row of the panel.
    Dataset& tarefas = w->dados.IBQ_TarefasPendetes;
    // The record index found in the dataset is used as the grid row, so the grid must show the
    // dataset's rows in the same order.
    int linha = -1;
    for (int r = 0; r < tarefas.recordCount() && linha < 0; ++r)
        if (tarefas.valueAt(r, tarefas.fieldByName("ID_TAREFA")).toInt() == id)
            linha = r;
    ASSERT_GE(linha, 0);
    const QModelIndex indice =
        w->DBGrid2->model()->index(linha, w->DBGrid2->horizontalHeader()->logicalIndex(0));
    const QPoint ponto = w->DBGrid2->visualRect(indice).center();
    // A single click first selects the row, so the double-click acts on the task's record.
    QTest::mouseClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, ponto);

    auto* form = qobject_cast<TfrmAgendaTarefas*>(w->formularioAtivo());
    ASSERT_NE(form, nullptr);
    // If access was denied, the dialog texts are printed to explain why.
    ASSERT_TRUE(form->PermissaoAcesso) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(form->windowTitle(), "Agenda de Tarefas");
    // The main window's current data source must be the agenda's, so toolbar actions such as
    // bttSalvar act on the agenda.
    EXPECT_EQ(w->dsAtual, form->dsPadrao);
    // The agenda opens filtered to the one task that was double-clicked.
    EXPECT_EQ(form->NomeDataSet->recordCount(), 1);
    EXPECT_EQ(form->NomeDataSet->fieldByName("ID_TAREFA").asInteger(), id);
    EXPECT_EQ(form->findChild<DBEdit*>("DBEditDS_TAREFA")->text(), "Leitura dos contadores da sede 02");
    EXPECT_TRUE(form->BtnTarefaIniciada->isEnabled());
    EXPECT_TRUE(form->BtnCancelarInicio->isEnabled()) << "the administrator created it";

    // "Tarefa Iniciada", then save: the panel follows.
    QTest::mouseClick(form->BtnTarefaIniciada, Qt::LeftButton);
    // After the mark, the button turns itself off and the name of the user who started the task is
    // filled in.
    EXPECT_FALSE(form->BtnTarefaIniciada->isEnabled());
    EXPECT_EQ(form->findChild<DBEdit*>("DBEditNM_UsuarioInicio")->text(), "Administrador");
    w->bttSalvar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_FALSE(valor(QString("select dh_inicio from tab_tarefa where id_tarefa = %1").arg(id)).isNull());
    // The panel refreshes on its own after the save, so the test polls until the status changes.
    EXPECT_TRUE(esperaAte([&] { return situacao(id) == "Em Andamento"; })) << situacao(id).toStdString();

    // A second double-click brings the open agenda forward, without a second one.
    w->DBGrid2DblClick(0);
    EXPECT_EQ(w->mdiArea->subWindowList().size(), 1);

    // "&Fechar": the panel is back and the shared dataset no longer carries the agenda's rules.
    QPointer<QWidget> vivo(form);
    QTest::mouseClick(form->BtnFechar, Qt::LeftButton);
    ASSERT_TRUE(esperaAte([&] { return vivo.isNull(); }));
    EXPECT_TRUE(w->gbpainelcontrole->isVisibleTo(w));
    // Both hooks must be empty; if they stayed set, they would keep running on the shared dataset
    // after the form is gone.
    EXPECT_FALSE(trevant->IBQ_AgendaTarefas.beforePost);
    EXPECT_FALSE(trevant->IBQ_AgendaTarefas.afterInsert);
}

TEST_F(AgendaGuiTest, ANewTaskFromThePanelIsListedOnceSaved) {
    // Opening from the panel's include button gives an empty agenda with nothing to mark.
    QTest::mouseClick(w->Btn_IncluirTarefa, Qt::LeftButton);
    auto* form = qobject_cast<TfrmAgendaTarefas*>(w->formularioAtivo());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->NomeDataSet->isEmpty());
    EXPECT_FALSE(form->BtnTarefaIniciada->isEnabled()) << "no task to mark";

    // bttIncluir inserts the new record, and the typing and the date selection then fill it in.
    w->bttIncluir->trigger();
    auto* titulo = form->findChild<DBEdit*>("DBEditDS_TAREFA");
    titulo->setFocus();
    QTest::keyClicks(titulo, "Conferir contrato novo");
    auto* aviso = form->findChild<DBDateEdit*>("DBEditDT_AVISO");
    ASSERT_NE(aviso, nullptr);
    aviso->selectDate(QDate::currentDate());
    w->bttSalvar->trigger();
    // The first save is refused with exactly one message because no department is checked, and the
    // record stays in editing.
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione os Departamentos Interessados"});
    EXPECT_TRUE(form->NomeDataSet->isEditing());

    // Checking purchases alone is enough for the second save to go through.
    QTest::mouseClick(form->DBChBox_Compras, Qt::LeftButton);
    w->bttSalvar->trigger();
    EXPECT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    // The new row is found by its title, creator 1 and a filled creation time, so the insert must
    // have set the creator and the time.
    const int id = valor("select id_tarefa from tab_tarefa where ds_tarefa = 'Conferir contrato novo' "
                         "and id_usuario_criacao = 1 and dh_criacao is not null")
                       .toInt();
    ASSERT_GT(id, 0);
    // A notice dated today shows as "Para Hoje"; on failure the stored notice date and the current
    // status are printed.
    EXPECT_TRUE(esperaAte([&] { return situacao(id) == "Para Hoje"; }))
        << valor(QString("select dt_aviso from tab_tarefa where id_tarefa = %1").arg(id))
               .toString()
               .toStdString()
        << " " << situacao(id).toStdString();
}

TEST_F(AgendaGuiTest, OccurrencesOfTheCustomerHandedOver) {
    auto* form = qobject_cast<TfrmRegistroOcorrencias*>(w->AbreFormulario("frmRegistroOcorrencias"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PermissaoAcesso);
    // With no customer handed over, no person is selected and the same-person button is off.
    EXPECT_EQ(form->lkPessoas->currentText(), "<Nenhuma>");
    EXPECT_FALSE(form->BtnMesmaPessoa->isEnabled());

    // The customer form's hand-over for a new occurrence.
    const qint64 cliente = valor("select min(id_pessoa) from cad_pessoa where ct_cliente = 'S'").toLongLong();
    // The flag, the id text and setPessoa are all set before HabilitaBotoes recomputes the
    // buttons, because the same-person button depends on them.
    form->bPessoas = true;
    form->iIdPessoa = QString::number(cliente);
    form->setPessoa(cliente);
    form->HabilitaBotoes();
    EXPECT_TRUE(form->BtnMesmaPessoa->isEnabled());

    w->bttIncluir->trigger();
    // The inserted record takes the handed-over person and the logged-in user, the administrator
    // with key 1.
    EXPECT_EQ(form->NomeDataSet->fieldByName("ID_PESSOA").asInt64(), cliente);
    EXPECT_EQ(form->NomeDataSet->fieldByName("ID_USUARIO").asInteger(), 1);
    form->DBMemoOcorrencia->setFocus();
    QTest::keyClicks(form->DBMemoOcorrencia, "Pediu troca de toner");
    QTest::mouseClick(form->DBCheckBoxAlerta, Qt::LeftButton);
    w->bttSalvar->trigger();
    EXPECT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();

    // The same-person filter lists only this customer's occurrences, and the one just saved
    // carries the alert flag.
    QTest::mouseClick(form->BtnMesmaPessoa, Qt::LeftButton);
    EXPECT_EQ(form->NomeDataSet->recordCount(), 1);
    EXPECT_EQ(form->NomeDataSet->fieldByName("CT_ALERTA").asString(), "S");
}

} // namespace
