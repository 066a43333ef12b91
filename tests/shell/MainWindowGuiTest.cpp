/*
 * Drives the main window after a real login through the splash, against a demo database created
 * once for the whole suite. The first test covers the control panel (greeting, unread-message
 * label, pending tasks), the case-insensitive quick customer search, the opening of forms
 * registered by name in the MDI area, the calendar and calculator buttons and the exit question.
 * The second covers the record toolbar acting on an active registry form's dataset and page
 * control. Dialogs go to ScriptedDialogs through the fixture's Scope, so their texts are recorded
 * and their answers scripted rather than shown. Grids read their rows lazily, which is why
 * gridRows waits before reading.
 */
#include <gtest/gtest.h>

#include "app/gui/TfrmSplash.h"
#include "data/DatabaseSetup.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dataset/UpdateSql.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/gui/RecordFormHooks.h"
#include "shell/MainWindowRules.h"
#include "shell/gui/AdministracaoMenu.h"
#include "shell/gui/TfrmCalendario.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "shell/gui/VelmoraApplication.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// This polls up to 500 times with 10 ms waits that process events, about five seconds in all. It
// returns the final check, so a condition met during the last wait still counts.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

// The texts a grid shows, row by row, in the order of its visible columns, once the grid has read
// the rows it needs (as it does on screen).
QStringList gridRows(const QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    // The grid asks the model for more rows while events run; reading starts only once the model
    // reports that nothing more can be fetched.
    waitFor([&] { return !model->canFetchMore({}); });
    const QHeaderView* header = grid->horizontalHeader();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int v = 0; v < header->count(); ++v) {
            // logicalIndex maps an on-screen position to a model column, so the cells follow the
            // visible order and hidden columns are skipped. A row with an empty last cell reads
            // "Para Hoje|Conferir contratos|".
            const int c = header->logicalIndex(v);
            if (!grid->isColumnHidden(c))
                cells << model->index(r, c).data().toString();
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// This filters and orders the columns exactly as gridRows does, so headers and cells line up.
QStringList gridHeaders(const QTableView* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    QStringList out;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

// A demo database in a folder of its own, with the settings chain the splash follows, plus a few
// rows for the control panel of the demo user "maria" (commercial department).
class MainWindowGuiTest : public ::testing::Test {
protected:
    // The folder holds the suite's shared database; deleting it in TearDownTestSuite removes the
    // files.
    static inline QTemporaryDir* folder = nullptr;
    static inline int mariaId = 0;

    // The application must exist before any Qt object or database window is created.
    static void SetUpTestSuite() {
        ensureApplication();
        folder = new QTemporaryDir;
        DatabaseSetupOptions options;
        options.databasePath = folder->filePath(QStringLiteral("velmora.fdb"));
        options.demo = true;
        options.demoOptions.customers = 8;
        options.demoOptions.machines = 8;
        options.programDir = folder->path();
        options.forcedWrites = false;
        createDatabase(options);

        // A separate connection adds the test's own rows to the newly created database.
        Connection c(localDatabaseParams(options.databasePath));
        c.open();
        Transaction tr(c);
        // maria's id is needed as the message recipient and to compare with the main window's
        // codusuario.
        Statement id(tr, "select id_usuario from sis_usuario where nm_acesso = 'maria'");
        id.execute();
        id.fetch();
        mariaId = static_cast<int>(id.asInt64(0));
        id.close();
        // Each person takes the current highest id plus one. All three names contain "silva" in a
        // different case, for the case-insensitive search.
        const QString person = QStringLiteral(
            "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha, ct_cliente) "
            "values ((select max(id_pessoa) + 1 from cad_pessoa), '%1', '%2', '%1', 1, 'S')");
        const std::pair<const char*, const char*> people[] = {
            {"SILVA TESTE", "T1"}, {"Silvana Teste", "T2"}, {"Oficina da Silva", "T3"}};
        for (const auto& [name, code] : people)
            executeImmediate(tr, person.arg(QLatin1String(name), QLatin1String(code)));
        // The demo's own tasks and messages make way for the ones this test counts on.
        executeImmediate(tr, "delete from tab_tarefa");
        executeImmediate(tr, "delete from sis_comunicacao");
        // The control panel is expected to list task 1 as overdue with its person, task 3 as due
        // today and task 4 as in progress; task 2, an operational task, must not appear.
        executeImmediate(
            tr, QStringLiteral("insert into tab_tarefa (id_tarefa, ds_tarefa, id_pessoa, st_comercial, "
                               "dt_aviso) values (1, 'Ligar para o cliente', (select min(id_pessoa) "
                               "from cad_pessoa where ct_cliente = 'S'), 'S', current_date - 2)"));
        executeImmediate(
            tr, QStringLiteral("insert into tab_tarefa (id_tarefa, ds_tarefa, st_operacional, dt_aviso) "
                               "values (2, 'Outro setor', 'S', current_date - 2)"));
        executeImmediate(
            tr, QStringLiteral("insert into tab_tarefa (id_tarefa, ds_tarefa, st_administrativo, dt_aviso) "
                               "values (3, 'Conferir contratos', 'S', current_date)"));
        // With dh_inicio set, this task is listed as in progress although its date is tomorrow.
        executeImmediate(
            tr, QStringLiteral("insert into tab_tarefa (id_tarefa, ds_tarefa, st_comercial, dt_aviso, "
                               "dh_inicio) values (4, 'Visitar cliente', 'S', current_date + 1, "
                               "current_timestamp)"));
        // One message from user 1 to maria produces the "1 mensagem não lida" label.
        executeImmediate(tr,
                         QStringLiteral("insert into sis_comunicacao (id_comunicacao, dt_comunicacao, "
                                        "ho_comunicacao, id_remetente, id_destinatario, ds_assunto) values "
                                        "(1, current_date, current_time, 1, %1, 'Bem-vinda')")
                             .arg(mariaId));
        // The commit makes the rows visible to the splash's own connection.
        tr.commit();
    }

    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // scope is declared after dialogs, so it is built after them and destroyed before them.
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};

    // Logs the user in through the splash, as the program does.
    void login(TfrmSplash& splash, const QString& user) {
        // The program file is placed in the temporary folder, so the splash reads its settings
        // from there.
        splash.setProgramFile(QDir(folder->path()).filePath(QStringLiteral("velmora")));
        splash.show();
        // The title changes once the splash has loaded the company name, which can take up to
        // about five seconds.
        ASSERT_TRUE(waitFor([&] { return splash.windowTitle() == "Velmora Serviços de Impressão"; }));
        ASSERT_FALSE(splash.terminationRequested()) << dialogs.texts().join('\n').toStdString();
        splash.meUsuario()->setText(user);
        // The password is the same as the user name.
        splash.meSenha()->setText(user);
        // The handler is called directly; an Accepted result means the login succeeded.
        splash.bttEntrarClick();
        ASSERT_EQ(splash.result(), QDialog::Accepted) << dialogs.texts().join('\n').toStdString();
        splash.hide();
    }
};

// A registry form as the record toolbar sees it: a page control with the record and grid views,
// and the hooks the main window calls.
class FakeRegistryForm : public QWidget, public RecordFormHooks {
public:
    // frmTeste matches the name used at registration. The caption's part before " - " becomes the
    // Excel file name. Tab 0 is the record view and tab 1 the grid.
    FakeRegistryForm() {
        setObjectName("frmTeste");
        setWindowTitle("Situações dos Clientes - Cadastro");
        auto* layout = new QVBoxLayout(this);
        pc = new QTabWidget(this);
        auto* record = new QWidget;
        auto* recordLayout = new QVBoxLayout(record);
        auto* check = new QCheckBox("Ativo", record);
        edit = new QLineEdit(record);
        recordLayout->addWidget(check);
        recordLayout->addWidget(edit);
        grid = new QTableView;
        grid->setObjectName("DBGrid1");
        pc->addTab(record, "Ficha");
        pc->addTab(grid, "Tabela");
        layout->addWidget(pc);
    }
    // Tags are recorded as strings, so a sequence of calls can be compared, such as "-1" then "1".
    void AtualizaConfiguracoesTela(int tag) override { calls << QString::number(tag); }
    void setMostrarTodos(const QString& value) override { mostrarTodos = value; }
    void Pesquisar() override { calls << "Pesquisar"; }
    void Ordenar() override { calls << "Ordenar"; }
    void ExportaExcel(const QString& fileName) override { calls << "Excel:" + fileName; }

    QTabWidget* pc;
    QLineEdit* edit;
    QTableView* grid;
    QStringList calls;
    QString mostrarTodos;
};

TEST_F(MainWindowGuiTest, LoginReachesTheControlPanelAndSairAsksFirst) {
    // A stuck modal window would hang the run: close it after a while.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A stuck modal window would block the test, so any left open are closed after 60 seconds.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(60000);

    // Each factory returns a plain widget named after itself; menus show entries only for forms
    // registered this way.
    for (const char* form : {"frmCadastroPessoas", "frmCadastroEquipamentos"})
        TfrmMenuPrincipal::registraFormulario(QLatin1String(form), [form](TfrmMenuPrincipal&) {
            auto* w = new QWidget;
            w->setObjectName(QLatin1String(form));
            w->setWindowTitle(QLatin1String(form));
            return w;
        });

    TfrmSplash splash;
    ASSERT_NO_FATAL_FAILURE(login(splash, "maria"));
    // The data modules are built on the main window's transaction after the window itself.
    TfrmMenuPrincipal w(&splash);
    TDmAdministrador administrador(w.IBTransaction);
    TdmTrevant trevant(w.IBTransaction);
    TdmLookUp lookUp(w.IBTransaction);
    // The hour is taken before show, and the greeting check accepts either this hour or the
    // current one, in case the hour turns while the window builds.
    const int hour = QTime::currentTime().hour();
    w.show();
    ASSERT_FALSE(w.terminationRequested()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();

    // The administration menu is the administrators' group's alone, with the screens this program has.
    static AuthorizationGuards* semGuardas = nullptr;
    registraTelasAdministracao(&semGuardas);
    // maria's group gets no administration menu, while group 1 gets one with three actions; the
    // menu is deleted so it does not stay in the window.
    instalaMenuAdministracao(w, splash.grupousuario);
    EXPECT_EQ(w.menuBar()->findChild<QMenu*>("miAdministracao"), nullptr);
    instalaMenuAdministracao(w, 1);
    QMenu* admin = w.menuBar()->findChild<QMenu*>("miAdministracao");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->actions().size(), 3);
    delete admin;

    // The user, the greeting, the unread message and the tasks of her department.
    EXPECT_EQ(w.codusuario, mariaId);
    EXPECT_EQ(w.sbPanel(1)->text(), "Usuário: maria");
    EXPECT_TRUE(w.lblUsuario->text() == MainWindowRules::Saudacao(hour) + "Maria Aparecida Santos" ||
                w.lblUsuario->text() ==
                    MainWindowRules::Saudacao(QTime::currentTime().hour()) + "Maria Aparecida Santos")
        << w.lblUsuario->text().toStdString();
    EXPECT_TRUE(w.lblDiaSemana->text().startsWith("Hoje é "));
    EXPECT_TRUE(w.lblMensagem->isVisibleTo(&w));
    EXPECT_EQ(w.lblMensagem->text(), "Você tem 1 mensagem não lida");
    EXPECT_EQ(gridHeaders(w.DBGrid2), (QStringList{"Situação", "Tarefa", "Referente à Pessoa"}));
    const QStringList tasks = gridRows(w.DBGrid2);
    ASSERT_EQ(tasks.size(), 3) << tasks.join('\n').toStdString();
    // The first task must be overdue and end with a person's name rather than an empty cell.
    EXPECT_TRUE(tasks[0].startsWith("Atrasado|Ligar para o cliente|")) << tasks[0].toStdString();
    EXPECT_FALSE(tasks[0].endsWith(u'|')) << "the person's name is missing";
    // Named by key: the customer register is not read to name six tasks.
    EXPECT_FALSE(trevant.IBQ_Pessoas.isActive());
    EXPECT_EQ(tasks[1], "Para Hoje|Conferir contratos|");
    EXPECT_EQ(tasks[2], "Em Andamento|Visitar cliente|");

    // Only the calendar, calculator and e-mail buttons until a registry form shows the rest.
    for (QAction* a : w.recordButtons())
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(w.ToolbarButton974->isVisible());
    // Menus offer only the forms that exist.
    EXPECT_TRUE(w.miClientes->menuAction()->isVisible());
    EXPECT_EQ(w.miClientes->actions().size(), 1);
    // No production form is registered, so the production menu stays hidden.
    EXPECT_FALSE(w.miProducao->menuAction()->isVisible());

    // Quick search, in any case; the typed text is a value, not SQL.
    w.edtCliente->setText("sIlVa");
    w.bttConsulta->click();
    EXPECT_EQ(w.Label6->text(), "Clientes Encontrados");
    EXPECT_TRUE(w.RxDBGrid3->isVisibleTo(&w));
    EXPECT_FALSE(w.DBGrid2->isVisibleTo(&w));
    const QStringList found = gridRows(w.RxDBGrid3);
    for (const char* name : {"SILVA TESTE", "Silvana Teste", "Oficina da Silva"})
        EXPECT_TRUE(found.filter(QLatin1String(name)).size() == 1) << name;
    for (const QString& row : found)
        EXPECT_TRUE(row.section(u'|', 0, 0).contains("silva", Qt::CaseInsensitive)) << row.toStdString();
    // A quote in the search text must not raise any message.
    w.edtCliente->setText("o'");
    w.bttConsulta->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();

    w.edtCliente->setText("silvana");
    w.bttConsulta->click();
    ASSERT_EQ(gridRows(w.RxDBGrid3).size(), 1);
    // A double-click opens the customer form on that customer, once.
    w.RxDBGrid3DblClick(0);
    EXPECT_EQ(w.ProcuraRegistro, QStringLiteral("id_pessoa,%1").arg(w.dados.iIdGrid));
    EXPECT_FALSE(w.gbpainelcontrole->isVisibleTo(&w));
    w.miClientes->actions().first()->trigger();
    w.miTabelas->actions().first()->trigger();
    EXPECT_EQ(w.mdiArea->subWindowList().size(), 2);
    // Opening by the upper-case name reuses the existing window, so the count stays at two and the
    // people form becomes the active one.
    w.AbreFormulario("FRMCADASTROPESSOAS");
    EXPECT_EQ(w.mdiArea->subWindowList().size(), 2);
    ASSERT_NE(w.formularioAtivo(), nullptr);
    EXPECT_EQ(w.formularioAtivo()->objectName(), "frmCadastroPessoas");
    // The forms are closed and the panel shown again for the steps that follow.
    for (QMdiSubWindow* child : w.mdiArea->subWindowList())
        child->close();
    w.gbpainelcontrole->show();

    // Going back clears the search, shows the tasks again and resets iIdGrid to -1.
    w.BitBtn1Click();
    EXPECT_TRUE(w.edtCliente->text().isEmpty());
    EXPECT_EQ(w.Label6->text(), "Tarefas Pendentes");
    EXPECT_TRUE(w.DBGrid2->isVisibleTo(&w));
    EXPECT_FALSE(w.RxDBGrid3->isVisibleTo(&w));
    EXPECT_EQ(w.dados.iIdGrid, -1);

    // The calendar comes and goes with Escape; a calculator must be set up first.
    w.ToolbarButton974->trigger();
    auto* calendario = w.findChild<TfrmCalendario*>("frmCalendario");
    ASSERT_NE(calendario, nullptr);
    EXPECT_EQ(calendario->windowTitle(), "Calendário");
    EXPECT_EQ(calendario->calendario()->selectedDate(), QDate::currentDate());
    // The QPointer turns null once the calendar has been deleted after Escape; the deletion comes
    // through events, hence the wait.
    const QPointer<TfrmCalendario> alive(calendario);
    QTest::keyClick(calendario, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
    // With no calculator set, the button shows only the message asking for one.
    TfrmSplash::calculadora.clear();
    w.ToolbarButton973->trigger();
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Informe o aplicativo de Calculadora na tela de Configurações Gerais"});

    // Leaving asks first; No keeps the program running.
    dialogs.clear();
    dialogs.script(Dialogs::Answer::No);
    w.miSair->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Sair do Sistema");
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Question);
    dialogs.script(Dialogs::Answer::Yes);
    // With Yes scripted, close succeeds and the window is hidden.
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowGuiTest, RecordToolbarWorksOnTheActiveRegistryForm) {
    TfrmSplash splash;
    ASSERT_NO_FATAL_FAILURE(login(splash, "admin"));
    // The form is registered before the main window is built.
    TfrmMenuPrincipal::registraFormulario("frmTeste",
                                          [](TfrmMenuPrincipal&) { return new FakeRegistryForm; });
    TfrmMenuPrincipal w(&splash);
    TdmTrevant trevant(w.IBTransaction);
    w.show();
    ASSERT_FALSE(w.terminationRequested());

    // What the registry form base does when its form becomes active.
    auto* form = static_cast<FakeRegistryForm*>(w.AbreFormulario("frmTeste"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(w.gbpainelcontrole->isVisibleTo(&w));
    // "where 0=1" opens the dataset empty. Cached updates with the insert SQL let the toolbar save
    // new rows through UpdateSql.
    Dataset ds(w.IBTransaction, "select * from tab_st_cliente where 0=1 order by ds_st_cliente");
    UpdateSql update;
    update.setInsertSql("insert into tab_st_cliente values (:ID_ST_CLIENTE, :DS_ST_CLIENTE)");
    ds.setCachedUpdates(true);
    ds.setUpdateObject(&update);
    ds.open();
    DataSource dsPadrao(&ds);
    // These assignments do by hand what the registry form base does when its form becomes active.
    w.dsAtual = &dsPadrao;
    w.myorderby = "order by ds_st_cliente";
    w.PageControl = form->pc;
    w.sFichaTabela = "F";
    for (QAction* a : w.recordButtons())
        a->setVisible(true);

    // TeclaRegistro returns true for a key it handles. After F7 the form's mostrarTodos is "S" and
    // the count shows five rows.
    EXPECT_TRUE(w.TeclaRegistro(Qt::Key_F7, Qt::NoModifier));
    EXPECT_EQ(form->mostrarTodos, "S");
    // The count follows once the rows are on the screen.
    EXPECT_TRUE(waitFor([&] { return w.sbPanel(0)->text() == "Registros Encontrados: 000.005"; }));
    ASSERT_FALSE(ds.isEmpty());

    // To the grid and back.
    w.TeclaRegistro(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(form->calls, (QStringList{"-1", "1"}));
    EXPECT_EQ(form->pc->currentIndex(), 1);
    EXPECT_EQ(w.sFichaTabela, "T");
    EXPECT_EQ(w.bttFicha->text(), "Ficha");
    EXPECT_EQ(w.bttFicha->toolTip(), "Mostra os Dados no Formato de Ficha (F12)");
    EXPECT_FALSE(w.bttIncluir->isEnabled());
    EXPECT_FALSE(w.bttExcluir->isEnabled());
    EXPECT_TRUE(form->isVisible());
    form->calls.clear();
    w.TeclaRegistro(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(form->calls, (QStringList{"-2", "0"}));
    EXPECT_EQ(form->pc->currentIndex(), 0);
    EXPECT_EQ(w.bttFicha->text(), "Tabela");
    EXPECT_TRUE(w.bttIncluir->isEnabled());
    EXPECT_TRUE(w.bttExcluir->isEnabled());
    EXPECT_TRUE(form->isVisible());

    // Navigation sets the buttons at the ends.
    w.TeclaRegistro(Qt::Key_End, Qt::AltModifier);
    EXPECT_FALSE(w.bttUltimo->isEnabled());
    EXPECT_FALSE(w.bttSeguinte->isEnabled());
    EXPECT_TRUE(w.bttPrimeiro->isEnabled());
    w.TeclaRegistro(Qt::Key_Home, Qt::AltModifier);
    EXPECT_FALSE(w.bttPrimeiro->isEnabled());
    EXPECT_FALSE(w.bttAnterior->isEnabled());
    EXPECT_TRUE(w.bttUltimo->isEnabled());

    // A new row saved by the toolbar gets the next key; the count follows.
    form->calls.clear();
    // F2 starts an insert and F3 saves it; the new row gets ID 6, one past the five existing rows,
    // and the count becomes 000.006.
    w.TeclaRegistro(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.fieldByName("DS_ST_CLIENTE").setValue("Nova situação");
    w.TeclaRegistro(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.fieldByName("ID_ST_CLIENTE").asInteger(), 6);
    // The count follows once the rows are on the screen.
    EXPECT_TRUE(waitFor([&] { return w.sbPanel(0)->text() == "Registros Encontrados: 000.006"; }));

    // The dialogs belong to the form; the export offers the caption before its "-".
    w.bttPesquisa->trigger();
    w.bttExcel->trigger();
    EXPECT_EQ(form->calls, (QStringList{"Pesquisar", "Excel:Situações dos Clientes"}));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();

    // Escape closes the form, and its subwindow leaves the MDI area through later events, hence
    // the wait.
    w.TeclaRegistro(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(waitFor([&] { return w.mdiArea->subWindowList().isEmpty(); }));
}

} // namespace
