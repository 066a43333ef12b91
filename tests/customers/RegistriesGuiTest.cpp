/*
 * Exercises the simple registries built on TfrmCadastroPadrao through toolbar actions, keys and
 * menu items, and a report parameter dialog registered only for these tests. Each test logs in on
 * a demo database made once per suite. Saved data is read back with count, which runs its
 * statement on IBTransaction, and saved window geometry is read from the settings file at
 * iniPath(). firstTitle and firstColumn read a grid's leftmost visible column by visual position,
 * so they follow the header order as the user sees it.
 */
#include <gtest/gtest.h>

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "customers/gui/Cadastros.h"
#include "data/DatabaseSetup.h"
#include "data/IniFile.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/gui/TfrmCadastroPadrao.h"
#include "framework/gui/TfrmParametroRelatorio.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "shell/gui/VelmoraApplication.h"
#include "support/ProgramaGuiTest.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The grid's first column as shown, and its rows once read.
QString firstTitle(const QTableView* grid) {
    // logicalIndex(0) maps the first visual section to its model column, so a moved column is
    // still read as the one shown first.
    return grid->model()->headerData(grid->horizontalHeader()->logicalIndex(0), Qt::Horizontal).toString();
}

QStringList firstColumn(const QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    // Waits until the model has nothing left to fetch, so rowCount covers the whole result and not
    // only the first batch.
    esperaAte([&] { return !model->canFetchMore({}); });
    const int column = grid->horizontalHeader()->logicalIndex(0);
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

// A parameter dialog as the report dialogs build it.
class DialogoTeste : public TfrmParametroRelatorio {
public:
    // The design size; the parameter dialog test later checks the width is at least 320.
    explicit DialogoTeste(TfrmMenuPrincipal& principal) : TfrmParametroRelatorio(principal) {
        // The object name must match the key passed to registraFormulario, and it also names the
        // dialog's section in the settings file.
        setObjectName("frmParRelTeste");
        resize(320, 180);
    }
};

// A demo database with its settings chain; each test logs in through the splash and builds the
// main window and the data modules as the program does.
class RegistriesGuiTest : public ProgramaGuiTest {
protected:
    static void SetUpTestSuite() {
        // The test dialog is registered once, before any test can open it by name.
        criaBancoDemo(2, 2);
        TfrmMenuPrincipal::registraFormulario("frmParRelTeste",
                                              [](TfrmMenuPrincipal& p) { return new DialogoTeste(p); });
    }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(abreSplash()); }
    void TearDown() override { fechaSessao(); }

    qint64 count(const QString& sql) {
        // Reads only the first column of the first row as a 64-bit integer, so it is meant for
        // single-value queries such as count(*). The statement is closed before the result is
        // returned.
        Statement q(w->IBTransaction, sql);
        q.execute();
        q.fetch();
        const qint64 n = q.asInt64(0);
        q.close();
        return n;
    }
};

TEST_F(RegistriesGuiTest, ContractTypeThroughTheToolbar) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // Situations, services and representatives have menu items; the other registries open by name.
    for (const char* item :
         {"mi_frmSituacaoCliente", "mi_frmCadastroServicos", "mi_frmCadastroRepresentantes"})
        EXPECT_NE(w->miClientes->findChild<QAction*>(QLatin1String(item)), nullptr) << item;

    // frmTipoContrato has no menu item, so it is opened by name.
    auto* form = qobject_cast<TfrmCadastroPadrao*>(w->AbreFormulario("frmTipoContrato"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PermissaoAcesso) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(form->windowTitle(), "Tabela do tipo de Contrato");
    EXPECT_EQ(w->dsAtual, form->dsPadrao);
    for (QAction* a : w->recordButtons())
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    // Opens empty, with the order clause kept apart for "Todos".
    EXPECT_TRUE(form->NomeDataSet->isActive());
    // The form opens on an empty dataset: Salvar and Primeiro are disabled, and only Incluir is
    // offered.
    EXPECT_TRUE(form->NomeDataSet->isEmpty());
    EXPECT_EQ(form->myorderby, "order by ds_tp_contrato");
    EXPECT_FALSE(w->bttSalvar->isEnabled());
    EXPECT_FALSE(w->bttPrimeiro->isEnabled());
    EXPECT_TRUE(w->bttIncluir->isEnabled());

    // Incluir, type, Salvar.
    w->bttIncluir->trigger();
    EXPECT_TRUE(w->bttSalvar->isEnabled());
    auto* edit = form->findChild<DBEdit*>("DBEditDS_TP_CONTRATO");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "Comodato Mensal");
    QTest::keyClick(edit, Qt::Key_F3); // F3 saves
    // A disabled Salvar shows the save left edit mode; the dialog texts explain a failure.
    EXPECT_FALSE(w->bttSalvar->isEnabled()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from tab_tp_contrato where ds_tp_contrato = 'Comodato Mensal'"), 1);
    EXPECT_TRUE(w->bttPrimeiro->isEnabled());

    // F12: the grid page shows it.
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(form->pc->currentIndex(), 1);
    // sFichaTabela is "T" while the grid page shows.
    EXPECT_EQ(w->sFichaTabela, "T");
    auto* grid = form->findChild<DBGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(firstTitle(grid), "Nome do Contrato");
    EXPECT_TRUE(firstColumn(grid).contains("Comodato Mensal"));

    // Back on the record, delete it.
    w->bttFichaClick();
    EXPECT_EQ(form->pc->currentIndex(), 0);
    ASSERT_TRUE(w->bttExcluir->isEnabled());
    // Yes is scripted before the delete so its confirmation is answered.
    dialogs.script(Dialogs::Button::Yes);
    w->bttExcluir->trigger();
    EXPECT_EQ(count("select count(*) from tab_tp_contrato where ds_tp_contrato = 'Comodato Mensal'"), 0);

    // Esc closes the form: the geometry goes to the settings file, the main window goes idle, and
    // the shared dataset gets its statement back.
    const QString original = form->SqlOriginal;
    QPointer<TfrmCadastroPadrao> alive(form);
    QTest::keyClick(edit, Qt::Key_Escape);
    // The QPointer becomes null only once the form has been deleted; esperaAte polls until then.
    ASSERT_TRUE(esperaAte([&] { return alive.isNull(); }));
    EXPECT_EQ(trevant->IBQ_TipoContrato.sql(), original);
    EXPECT_FALSE(trevant->IBQ_TipoContrato.isActive());
    for (QAction* a : w->recordButtons())
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(w->gbpainelcontrole->isVisibleTo(w));
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("frmTipoContrato", "FichaTabela"), "0");
    // Ficha holds four comma-separated values, y,x,height,width in the order the parameter dialog
    // test spells out; Tabela holds one more.
    EXPECT_EQ(ini.readString("frmTipoContrato", "Ficha").split(',').size(), 4);
    EXPECT_EQ(ini.readString("frmTipoContrato", "Tabela").split(',').size(), 5);
    // Writing the form's section must not erase the start-up settings that share the file.
    EXPECT_FALSE(ini.readString("IniServidor", "nomearquivo").isEmpty()) << "the start-up settings stay";
}

TEST_F(RegistriesGuiTest, EveryRegistrySavesARow) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // One registry per entry: its form, an optional menu item, the DBEdit name suffixes with the
    // text to type, and a query that must count exactly one row.
    struct Case {
        const char* form;
        const char* menuItem; // empty: opened by name (from the customer form)
        QList<std::pair<const char*, const char*>> typed;
        const char* check;
    };
    // In the services entry "cpb" and "pg" are typed in lower case, yet the check expects 'CPB'
    // and 'PG'.
    const Case cases[] = {
        {"frmSituacaoCliente",
         "mi_frmSituacaoCliente",
         {{"DS_ST_CLIENTE", "Em negociacao"}},
         "select count(*) from tab_st_cliente where ds_st_cliente = 'Em negociacao'"},
        {"frmTipoContato",
         "",
         {{"DS_TP_CONTATO", "Contato por video"}},
         "select count(*) from tab_tp_contato where ds_tp_contato = 'Contato por video'"},
        {"frmCadastroServicos",
         "mi_frmCadastroServicos",
         {{"CD_SERVICO", "cpb"},
          {"NM_SERVICO", "Copia preto e branco"},
          {"NM_UNIDADE", "pg"},
          {"QT_DECIMAIS", "0"}},
         "select count(*) from tab_servico where cd_servico = 'CPB' and nm_unidade = 'PG' and qt_decimais = "
         "0"},
        {"frmCadastroFornecedor",
         "",
         {{"NM_FORNECEDOR", "Papelaria Central"}},
         "select count(*) from cad_pessoa where nm_pesquisa = 'Papelaria Central' and ct_fornecedor = 'S'"},
        {"frmCadastroRepresentantes",
         "mi_frmCadastroRepresentantes",
         {{"NM_REPRESENTANTE", "Rita Moraes"}},
         "select count(*) from cad_pessoa where nm_pesquisa = 'Rita Moraes' and ct_represent = 'S'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        if (*c.menuItem)
            w->miClientes->findChild<QAction*>(QLatin1String(c.menuItem))->trigger();
        else
            w->AbreFormulario(QLatin1String(c.form));
        // Either way of opening is checked through formularioAtivo, so both paths must leave the
        // new form active.
        auto* form = qobject_cast<TfrmCadastroPadrao*>(w->formularioAtivo());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->objectName(), QLatin1String(c.form));
        w->bttIncluir->trigger();
        for (const auto& [field, text] : c.typed) {
            // Each edit is found as "DBEdit" plus the field name, e.g. DBEditCD_SERVICO.
            auto* edit = form->findChild<DBEdit*>(QStringLiteral("DBEdit") + QLatin1String(field));
            ASSERT_NE(edit, nullptr) << field;
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        w->bttSalvar->trigger();
        EXPECT_EQ(count(QString::fromUtf8(c.check)), 1) << dialogs.texts().join('\n').toStdString();
        QPointer<QWidget> alive(form);
        w->bttFechar->trigger();
        // Waits for the deletion, so the next entry's formularioAtivo cannot return this form.
        ASSERT_TRUE(esperaAte([&] { return alive.isNull(); }));
    }
}

TEST_F(RegistriesGuiTest, AnEditTheGroupMayNotMakeIsRefused) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    auto* form = qobject_cast<TfrmCadastroPadrao*>(w->AbreFormulario("frmSituacaoCliente"));
    ASSERT_NE(form, nullptr);
    w->bttMostrarTodos->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEmpty());
    // alterar is cleared by hand, as for a group without the right to change records.
    form->alterar = false;
    auto* edit = form->findChild<DBEdit*>("DBEditDS_ST_CLIENTE");
    const QString before = edit->text();
    edit->setFocus();
    // A single key is enough to try an edit; the test expects exactly one refusal, no edit state
    // and the old text.
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(dialogs.texts(), QStringList{"Usuário sem permissão para alterar !"});
    EXPECT_FALSE(form->NomeDataSet->isEditing());
    EXPECT_EQ(edit->text(), before);

    // The shared dataset does not keep the form's refusal after it closes.
    QPointer<QWidget> alive(form);
    w->bttFechar->trigger();
    ASSERT_TRUE(esperaAte([&] { return alive.isNull(); }));
    // The shared query must enter edit again on its own, once the form is gone.
    trevant->IBQ_SituacaoCliente.open();
    trevant->IBQ_SituacaoCliente.edit();
    EXPECT_TRUE(trevant->IBQ_SituacaoCliente.isEditing());
    trevant->IBQ_SituacaoCliente.cancel();
    trevant->IBQ_SituacaoCliente.close();
}

TEST_F(RegistriesGuiTest, AMaximisedGridViewComesBackMaximised) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    auto* form = qobject_cast<TfrmCadastroPadrao*>(w->AbreFormulario("frmTipoContato"));
    ASSERT_NE(form, nullptr);
    auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // The design size is taken before any switch, as the reference the record view must keep.
    const QSize design = window->size();
    w->bttFichaClick();
    // Sequence: grid, maximise, back to the record (restored to the design size, Tabela saved
    // ending in ",2"), then the grid again, which comes back maximised.
    window->showMaximized();
    w->bttFichaClick();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), design) << "the record view keeps the design size";
    EXPECT_TRUE(IniFile(iniPath()).readString("frmTipoContato", "Tabela").endsWith(",2"));
    w->bttFichaClick();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(form->pc->currentIndex(), 1);
}

TEST_F(RegistriesGuiTest, AGroupWithoutGrantsIsRefused) {
    // The demo grants the front office the situations; an administrator took them away.
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    // Removes the grants for every component of frmSituacaoCliente, whatever group holds them.
    sql("delete from sis_evento_autorizado where id_componente in (select sc.id_componente from "
        "sis_componente sc join sis_formulario sf on sf.id_form = sc.id_form "
        "where sf.nm_form = 'frmSituacaoCliente')");
    // Session closed and the splash reopened, so maria logs in after the change.
    fechaSessao();
    ASSERT_NO_FATAL_FAILURE(abreSplash());
    ASSERT_NO_FATAL_FAILURE(login("maria"));
    EXPECT_EQ(w->AbreFormulario("frmSituacaoCliente"), nullptr);
    EXPECT_TRUE(w->mdiArea->subWindowList().isEmpty()); // never shown, not even its frame
    EXPECT_EQ(dialogs.texts(), QStringList{"Usuário sem permissão para acessar Situações de Cliente"});
    EXPECT_TRUE(w->gbpainelcontrole->isVisibleTo(w));
    // The record buttons stay hidden because no form was shown.
    EXPECT_FALSE(w->bttIncluir->isVisible());
}

TEST_F(RegistriesGuiTest, ParameterDialogOpensCentredAndLeavesTheMainWindowIdle) {
    ASSERT_NO_FATAL_FAILURE(login("admin"));
    w->resize(1000, 700);
    // The short wait lets the resize take effect before the dialog is centred in the new area.
    QTest::qWait(20);
    QPointer<QWidget> dialog = w->AbreFormulario("frmParRelTeste");
    ASSERT_FALSE(dialog.isNull());
    auto* window = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    ASSERT_NE(window, nullptr);
    const QRect first = window->geometry();
    EXPECT_GE(dialog->width(), 320) << "the design size";
    EXPECT_EQ(dialog->findChild<QPushButton*>("btnConfirmar")->text(), "&Imprimir");
    EXPECT_EQ(dialog->findChild<QPushButton*>("btnFechar")->text(), "&Fechar");

    // Moved and closed with Esc, it comes back centred, and the file holds that again.
    window->move(5, 5);
    // The buttons are forced visible, so the check after closing proves that closing hides them
    // again, except bttExcel.
    for (QAction* a : w->recordButtons())
        a->setVisible(true);
    QTest::keyClick(dialog->findChild<QPushButton*>("btnConfirmar"), Qt::Key_Escape);
    ASSERT_TRUE(esperaAte([&] { return dialog.isNull(); }));
    for (QAction* a : w->recordButtons())
        EXPECT_EQ(a->isVisible(), a == w->bttExcel) << a->objectName().toStdString();
    EXPECT_TRUE(w->gbpainelcontrole->isVisibleTo(w));
    // move(5, 5) gives x 5 and y 5, so Ficha starts "5,5," whichever of the two comes first.
    EXPECT_TRUE(IniFile(iniPath()).readString("frmParRelTeste", "Ficha").startsWith("5,5,"));

    dialog = w->AbreFormulario("frmParRelTeste");
    ASSERT_FALSE(dialog.isNull());
    window = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    const QRect area = w->mdiArea->viewport()->rect();
    // Reopened at the first size but centred again, to within one pixel of the viewport's centre.
    EXPECT_EQ(window->size(), first.size());
    EXPECT_NEAR(window->geometry().center().x(), area.center().x(), 1);
    const QRect g = window->geometry();
    // The file is rewritten with the centred geometry, in the order y,x,height,width.
    EXPECT_EQ(IniFile(iniPath()).readString("frmParRelTeste", "Ficha"),
              QStringLiteral("%1,%2,%3,%4").arg(g.y()).arg(g.x()).arg(g.height()).arg(g.width()));
}

} // namespace
