/*
 * Base main window for the program: it builds the multi-document area, a status bar of three
 * panels and a toolbar, and runs the record operations on the dataset of the active child form
 * (`datasetAtual`) through `m_actions`, which shares the one connection and transaction. Every
 * toolbar button triggers its member through `connectButton`, which drops a thrown `Abort`, and
 * `TeclaRegistro` gives the same members to the forms' keys. At the first show the user is copied
 * from the splash and the connection opens, and a failure there sets `m_terminate` and queues the
 * quit. The close paths (`closeEvent`, `encerraAPedidoDoSistema`, the destructor) close or delete
 * the child forms before the transaction commits. `TotalRegistros` picks one of three ways to fill
 * panel 0, and most toolbar operations call it last.
 */
#include "shell/gui/TfrmClassePrincipal.h"

#include "app/gui/TfrmSplash.h"
#include "data/AdicionaID.h"
#include "data/Authorization.h"
#include "data/SchemaBuilder.h"
#include "data/SettingsChain.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "dialogs/Dialogs.h"
#include "framework/gui/RecordFormHooks.h"
#include "shell/MainWindowRules.h"
#include "shell/gui/ComponentCatalog.h"
#include "shell/gui/ContagemRegistros.h"
#include "shell/gui/ErrorHook.h"
#include "shell/gui/ScreenCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// The wait cursor for the length of a database step.
class WaitCursor {
public:
    // The override cursor is set here and restored by the destructor, so a database step that
    // throws still gives the normal cursor back before any error dialog.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copies are deleted so each set is matched by exactly one restore.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The header declares `IBTrevant`, `IBTransaction`, `IBQ_Gen` and, last, `m_actions` in that
// order, so each one is built before the next one in this list takes it; the transaction runs
// read_committed, rec_version and nowait on the main connection.
TfrmClassePrincipal::TfrmClassePrincipal(TfrmSplash* splash, QWidget* parent)
    : QMainWindow(parent),
      IBTransaction(IBTrevant, {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                QStringLiteral("nowait")}),
      IBQ_Gen(IBTransaction), frmSplash(splash), m_actions(IBTransaction, IBQ_Gen) {
    IBQ_Gen.setName(QStringLiteral("IBQ_Gen"));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    // One width per status panel. It must have as many entries as `m_panels` (3), because the loop
    // indexes both arrays with the same `i`.
    const int widths[] = {400, 200, 200};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(sb);
        // The panels are named sbPanel0 to sbPanel2, and `sbPanel(index)` reaches them by the same
        // index.
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        sb->addWidget(panel);
        m_panels[i] = panel;
    }
    setStatusBar(sb);

    // A fixed toolbar with text under 16-pixel icons; its minimum height of 40 leaves room for the
    // 36-pixel buttons that `addButton` sets.
    tb1 = new QToolBar(this);
    tb1->setObjectName(QStringLiteral("tb1"));
    tb1->setMovable(false);
    tb1->setFloatable(false);
    tb1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb1->setIconSize(QSize(16, 16));
    tb1->setMinimumHeight(40);
    addToolBar(Qt::TopToolBarArea, tb1);

    // Buttons are added in toolbar order. The four separators cut them into the groups that
    // `atualizaSeparadores` lists, and separator i follows group i.
    bttIncluir = addButton("bttIncluir", QStringLiteral("Incluir"),
                           QStringLiteral("Inclui um Novo Registro (F2)"), QStyle::SP_FileIcon);
    bttSalvar =
        addButton("bttSalvar", QStringLiteral("Salvar"),
                  QStringLiteral("Salva as Alterações do Registro Atual (F3)"), QStyle::SP_DialogSaveButton);
    bttAtualiza = addButton("bttAtualiza", QStringLiteral("Atualizar"),
                            QStringLiteral("Mostra os Dados Atualizados (F4)"), QStyle::SP_BrowserReload);
    bttExcluir = addButton("bttExcluir", QStringLiteral("Excluir"),
                           QStringLiteral("Exclui o Registro Atual (F5)"), QStyle::SP_TrashIcon);
    bttCancelar = addButton("bttCancelar", QStringLiteral("Cancelar"),
                            QStringLiteral("Cancela as Alterações do Registro Atual (F6)"),
                            QStyle::SP_DialogCancelButton);
    m_separators[0] = tb1->addSeparator();
    bttMostrarTodos =
        addButton("bttMostrarTodos", QStringLiteral("Todos"),
                  QStringLiteral("Mostra Todos os Registros da Tabela (F7)"), QStyle::SP_FileDialogListView);
    bttPesquisa =
        addButton("bttPesquisa", QStringLiteral("Pesquisar"),
                  QStringLiteral("Pesquisa os Registros da Tabela (F8)"), QStyle::SP_FileDialogContentsView);
    bttOrdena = addButton("bttOrdena", QStringLiteral("Ordenar"),
                          QStringLiteral("Ordena os Registros da Tabela (F9)"), QStyle::SP_ArrowDown);
    bttFicha = addButton("bttFicha", QStringLiteral("Tabela"),
                         QStringLiteral("Mostra os Dados no Formato de Tabela (F12)"),
                         QStyle::SP_FileDialogDetailedView);
    bttExcel = addButton("bttExcel", QStringLiteral("Excel"), QStringLiteral("Exporta Dados para o Excel"),
                         QStyle::SP_DirOpenIcon);
    m_separators[1] = tb1->addSeparator();
    bttPrimeiro =
        addButton("bttPrimeiro", QStringLiteral("Primeiro"),
                  QStringLiteral("Posiciona no Primeiro Registro (Alt+Home)"), QStyle::SP_MediaSkipBackward);
    bttAnterior =
        addButton("bttAnterior", QStringLiteral("Anterior"),
                  QStringLiteral("Posiciona no Registro Anterior (Alt + <--)"), QStyle::SP_ArrowLeft);
    bttSeguinte =
        addButton("bttSeguinte", QStringLiteral("Seguinte"),
                  QStringLiteral("Posiciona no Registro Seguinte (Alt + -->)"), QStyle::SP_ArrowRight);
    bttUltimo =
        addButton("bttUltimo", QStringLiteral("Último"),
                  QStringLiteral("Posiciona no Último Registro (Alt + End)"), QStyle::SP_MediaSkipForward);
    m_separators[2] = tb1->addSeparator();
    bttFechar = addButton("bttFechar", QStringLiteral("Fechar"), QStringLiteral("Fecha a Rotina e Sai (Esc)"),
                          QStyle::SP_DialogCloseButton);
    m_separators[3] = tb1->addSeparator();
    // The calendar, calculator and e-mail actions are not among `recordButtons`, so `FormShow`
    // does not hide them, no separator tracks them and nothing here connects them.
    ToolbarButton974 = addButton("ToolbarButton974", QStringLiteral("Calend."),
                                 QStringLiteral("Mostra Calendário"), QStyle::SP_FileDialogInfoView);
    ToolbarButton973 = addButton("ToolbarButton973", QStringLiteral("Calc."),
                                 QStringLiteral("Abre Calculadora"), QStyle::SP_ComputerIcon);
    ToolbarButton971 = addButton("ToolbarButton971", QStringLiteral("Email"),
                                 QStringLiteral("Envia Email para Suporte Técnico"), QStyle::SP_DriveNetIcon);

    // Each connection goes through `connectButton`, so a refusal that throws `Abort` ends only
    // that click.
    connectButton(bttIncluir, &TfrmClassePrincipal::bttIncluirClick);
    connectButton(bttSalvar, &TfrmClassePrincipal::bttSalvarClick);
    connectButton(bttAtualiza, &TfrmClassePrincipal::bttAtualizaClick);
    connectButton(bttExcluir, &TfrmClassePrincipal::bttExcluirClick);
    connectButton(bttCancelar, &TfrmClassePrincipal::bttCancelarClick);
    connectButton(bttMostrarTodos, &TfrmClassePrincipal::bttMostrarTodosClick);
    connectButton(bttPesquisa, &TfrmClassePrincipal::bttPesquisaClick);
    connectButton(bttOrdena, &TfrmClassePrincipal::bttOrdenaClick);
    connectButton(bttFicha, &TfrmClassePrincipal::bttFichaClick);
    connectButton(bttExcel, &TfrmClassePrincipal::bttExcelClick);
    connectButton(bttPrimeiro, &TfrmClassePrincipal::bttPrimeiroClick);
    connectButton(bttAnterior, &TfrmClassePrincipal::bttAnteriorClick);
    connectButton(bttSeguinte, &TfrmClassePrincipal::bttSeguinteClick);
    connectButton(bttUltimo, &TfrmClassePrincipal::bttUltimoClick);
    connectButton(bttFechar, &TfrmClassePrincipal::bttFecharClick);
    // A separator shows only after a group with a button showing.
    for (QAction* a : recordButtons())
        connect(a, &QAction::visibleChanged, this, &TfrmClassePrincipal::atualizaSeparadores);

    // "Sair" calls `close`, so it passes through `closeEvent` and its "Sair do Sistema" question
    // like any other close.
    miArquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    miArquivo->setObjectName(QStringLiteral("miArquivo"));
    miSair = miArquivo->addAction(QStringLiteral("&Sair"));
    miSair->setObjectName(QStringLiteral("miSair"));
    connect(miSair, &QAction::triggered, this, &QWidget::close);
    miTabelas = menuBar()->addMenu(QStringLiteral("Tabelas"));
    miTabelas->setObjectName(QStringLiteral("miTabelas"));

    // Unexpected errors go to the error window from now on.
    ErrorWindowContext context;
    // The error hook reads the window state through these callbacks at the moment an error occurs,
    // not now.
    context.mainWindow = this;
    // No transaction is given while the connection is closed, e.g. before `AbreConexaoPrincipal`
    // or after it fails.
    context.transaction = [this]() -> Transaction* { return IBTrevant.isOpen() ? &IBTransaction : nullptr; };
    // The login is read when the error happens; at construction it is still empty, since
    // `FormShow` fills it.
    context.loginusuario = [this] { return loginusuario; };
    context.todos = [this] {
        try {
            bttMostrarTodosClick();
        } catch (const Abort&) {
        }
    };
    context.setJpgGerado = [this](const QString& path) { jpggerado = path; };
    // The context is moved into the hook; the destructor's `removeErrorHook` undoes this.
    installErrorHook(std::move(context));
}

// The background counter goes first, then the error hook, then the child forms and the commit in
// `encerraFormularios`. Deleting a null pointer is harmless when no count was ever requested.
TfrmClassePrincipal::~TfrmClassePrincipal() {
    // Its thread ends before the window it reports to.
    delete findChild<ContagemRegistros*>(QString(), Qt::FindDirectChildrenOnly);
    removeErrorHook();
    encerraFormularios();
}

// The loop runs over a copy of the list taken before any close, and hidden windows are skipped.
bool TfrmClassePrincipal::fechaFormularios() {
    // It stops at the first form that refuses. Forms already closed stay closed and the rest stay
    // open, so a false result can leave the work half done.
    for (QMdiSubWindow* w : mdiArea->subWindowList()) {
        if (!w->isVisible())
            continue;
        // Each form saves, drops or keeps its pending change as its user answers.
        if (!w->close())
            return false;
    }
    return true;
}

// The search is recursive, so it also finds subwindows that have left `subWindowList`. `QPointer`
// turns null for any window that an earlier delete in the loop has already destroyed, and deleting
// null does nothing.
void TfrmClassePrincipal::encerraFormularios() {
    // The child forms hold the data modules' datasets: they go while those still exist. Closed
    // ones too: left the list at their close, they wait for a deferred delete that may never come.
    const QList<QPointer<QMdiSubWindow>> janelas = [this] {
        QList<QPointer<QMdiSubWindow>> out;
        for (QMdiSubWindow* w : mdiArea->findChildren<QMdiSubWindow*>())
            out << w;
        return out;
    }();
    for (const QPointer<QMdiSubWindow>& w : janelas)
        delete w.data();
    // Left open at the end, the shared transaction commits.
    try {
        // Errors from the commit are swallowed so that the destructor, which calls this, never
        // throws.
        if (IBTransaction.inTransaction())
            IBTransaction.commit();
    } catch (...) {
    }
}

// `icon` is a `QStyle::StandardPixmap` passed as an int. The tool button that the toolbar creates
// for the action gets the same object name and a 53×36 minimum size.
QAction* TfrmClassePrincipal::addButton(const char* name, const QString& caption, const QString& hint,
                                        int icon) {
    QAction* action =
        tb1->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), caption);
    action->setObjectName(QLatin1String(name));
    // Hints as tool tips only: a status tip would cover the status bar's panels.
    action->setToolTip(hint);
    if (auto* button = qobject_cast<QToolButton*>(tb1->widgetForAction(action))) {
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(53, 36);
    }
    return action;
}

// Group i decides separator i: it shows when at least one action of the group is visible. For
// example, with only "Fechar" shown, separators 0 to 2 hide and separator 3 shows.
void TfrmClassePrincipal::atualizaSeparadores() {
    const QList<QList<QAction*>> groups = {{bttIncluir, bttSalvar, bttAtualiza, bttExcluir, bttCancelar},
                                           {bttMostrarTodos, bttPesquisa, bttOrdena, bttFicha, bttExcel},
                                           {bttPrimeiro, bttAnterior, bttSeguinte, bttUltimo},
                                           {bttFechar}};
    for (size_t i = 0; i < m_separators.size(); ++i)
        m_separators[i]->setVisible(std::any_of(groups[static_cast<int>(i)].begin(),
                                                groups[static_cast<int>(i)].end(),
                                                [](const QAction* a) { return a->isVisible(); }));
}

// The slot calls the member through its pointer. Only `Abort` is caught; any other exception
// leaves the slot.
void TfrmClassePrincipal::connectButton(QAction* action, void (TfrmClassePrincipal::*operation)()) {
    connect(action, &QAction::triggered, this, [this, operation] {
        try {
            (this->*operation)();
        } catch (const Abort&) {
            // A refusal: it said what it had to say.
        }
    });
}

// The fifteen record actions in toolbar order; the calendar, calculator and e-mail buttons are
// left out.
QList<QAction*> TfrmClassePrincipal::recordButtons() const {
    return {bttIncluir,      bttSalvar,   bttAtualiza, bttExcluir, bttCancelar,
            bttMostrarTodos, bttPesquisa, bttOrdena,   bttFicha,   bttExcel,
            bttPrimeiro,     bttAnterior, bttSeguinte, bttUltimo,  bttFechar};
}

// ---- show, activation, close ----

void TfrmClassePrincipal::showEvent(QShowEvent* event) {
    // The base runs first. `m_shown` limits `FormShow` to the first show, even when the window is
    // hidden and shown again.
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// The base handles the event first and its result is returned unchanged. `FormActivate` runs only
// after the first show and never once termination is requested, so an activation during a failed
// startup does nothing.
bool TfrmClassePrincipal::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_shown && !m_terminate)
        FormActivate();
    return handled;
}

void TfrmClassePrincipal::FormShow() {
    // When the splash is gone, the user fields keep their defaults: an empty login and
    // `erroconexao` 0.
    if (frmSplash) {
        grupousuario = frmSplash->grupousuario;
        codusuario = frmSplash->codusuario;
        erroconexao = frmSplash->erroconexao;
        loginusuario = frmSplash->loginusuario;
    }
    // Panel 1 holds the user, and panel 0 holds the connection message and later the record
    // counts.
    sbPanel(1)->setText(QStringLiteral("Usuário: ") + loginusuario);
    AbreConexaoPrincipal();
    // Hiding each action emits `visibleChanged`, so the separators hide with their groups; the
    // child forms show the buttons they use.
    for (QAction* a : recordButtons())
        a->setVisible(false);
}

void TfrmClassePrincipal::AbreConexaoPrincipal() {
    // When `erroconexao` is 10 no connection is tried, no message is shown and no termination is
    // requested.
    if (erroconexao == 10)
        return;
    sbPanel(0)->setText(QStringLiteral("Efetuando conexão com o banco de dados..."));
    // `repaint` paints the message at once, because the connection below blocks the event loop
    // until it finishes.
    sbPanel(0)->repaint();
    try {
        // The settings file is the splash's test file when it has one; otherwise its path is read
        // from the program's ini.
        const QString serverSettings =
            frmSplash && !frmSplash->localarquivoiniteste.isEmpty()
                ? frmSplash->localarquivoiniteste
                : SettingsChain::readServerSettingsPath(SettingsChain::programIniPath());
        // The cursor object lives inside the `try`, so it is restored before the catch shows the
        // error dialog.
        WaitCursor wait;
        // Closing first lets a connection that was already open reopen with the new parameters.
        IBTrevant.close();
        ConnectionParams params = SettingsChain::readServerSettings(serverSettings).connectionParams();
        // Dialect 3 is forced, whatever the settings file says.
        params.dialect = 3;
        IBTrevant.setParams(params);
        IBTrevant.open();
        // A database made by an older version gets the indexes the schema has gained since.
        upgradeSchema(IBTrevant);
        sbPanel(0)->clear();
    } catch (const std::exception& e) {
        sbPanel(0)->clear();
        // The path is worked out again because the `try`'s variable is out of scope here.
        const QString serverSettings =
            frmSplash && !frmSplash->localarquivoiniteste.isEmpty()
                ? frmSplash->localarquivoiniteste
                : SettingsChain::readServerSettingsPath(SettingsChain::programIniPath());
        // A database error supplies its own message; any other exception gives `what()` read as
        // local 8-bit text.
        const auto* db = dynamic_cast<const DatabaseError*>(&e);
        Dialogs::instance().error(SettingsChain::connectionFailureMessage(
            serverSettings, db ? db->message() : QString::fromLocal8Bit(e.what())));
        requestTermination();
    }
}

void TfrmClassePrincipal::requestTermination() {
    // With `m_terminate` set, `closeEvent` accepts without asking and `event` stops calling
    // `FormActivate`.
    m_terminate = true;
    // Queued: the message loop may not run yet when the first show fails.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Once a close is under way, or the connection has failed, the window closes without asking.
void TfrmClassePrincipal::closeEvent(QCloseEvent* event) {
    if (m_closing || m_terminate) {
        event->accept();
        return;
    }
    // The question comes before the forms, so answering no leaves every form untouched; a form
    // that refuses to close keeps the whole window open.
    if (!Dialogs::instance().question(QStringLiteral("Sair do Sistema")) || !fechaFormularios()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    QCoreApplication::quit();
}

// `m_closing` is set before `close()`, so `closeEvent` accepts at once instead of asking "Sair do
// Sistema".
void TfrmClassePrincipal::encerraAPedidoDoSistema() {
    if (m_closing || m_terminate || !fechaFormularios())
        return;
    m_closing = true;
    close();
    QCoreApplication::quit();
}

void TfrmClassePrincipal::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the program only from the main window itself, not from a child form.
    const QWidget* focus = QApplication::focusWidget();
    // Escape counts only without modifiers and only when the focus is outside the MDI area. Escape
    // inside a child form reaches the base handler, and `close()` still goes through the question
    // in `closeEvent`.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !(focus && mdiArea->isAncestorOf(focus))) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- services ----

qint64 TfrmClassePrincipal::AdicionaID(const QString& tabela, const QString& coluna) {
    // The key is read inside the shared transaction, so it sees what this session has not yet
    // committed.
    return ::AdicionaID(IBTransaction, tabela, coluna);
}

void TfrmClassePrincipal::TotalRegistros() {
    // When `TotalLido` gives a total for the dataset it is shown at once, and any background count
    // is cancelled so that its later result cannot overwrite this one.
    if (const std::optional<qint64> lido = RecordActions::TotalLido(datasetAtual())) {
        if (auto* contador = findChild<ContagemRegistros*>(QString(), Qt::FindDirectChildrenOnly))
            contador->cancela();
        sbPanel(0)->setText(MainWindowRules::textoTotalRegistros(*lido));
        return;
    }
    // Counting a long list reads the whole table: a worker with a connection of its own counts
    // while the screen goes on, and the total shows when it comes.
    const auto* query = dynamic_cast<const Dataset*>(datasetAtual());
    // The background path needs the current dataset to be a `Dataset` whose SQL
    // `sqlTotalRegistros` can turn into a count statement, and an open connection.
    const std::optional<QString> contagem =
        query ? MainWindowRules::sqlTotalRegistros(query->sql()) : std::optional<QString>();
    if (contagem && IBTrevant.isOpen()) {
        auto* contador = findChild<ContagemRegistros*>(QString(), Qt::FindDirectChildrenOnly);
        // One worker is created, as a direct child, on the main connection's parameters, and
        // reused by later calls; its results go to panel 0.
        if (!contador) {
            contador = new ContagemRegistros(IBTrevant.params(), this);
            connect(contador, &ContagemRegistros::contado, this, [this](qint64 total) {
                sbPanel(0)->setText(MainWindowRules::textoTotalRegistros(total));
            });
        }
        // The query's parameters are copied by name, so the count statement gets the same values
        // as the list on screen.
        QList<std::pair<QString, QVariant>> parametros;
        for (const QString& nome : query->paramNames())
            parametros.append({nome, query->param(nome)});
        contador->pede(*contagem, parametros);
        return;
    }
    // Counting a long list reads the whole table: the rows come to the screen first, the total
    // follows once they are drawn (posted events, paints included, go before a zero timer).
    if (m_contagemPendente)
        return;
    // Calls made while a count is waiting merge into one. The dataset is read again when the timer
    // fires, so the count follows whichever form is current by then, and no total leaves the old
    // text in place.
    m_contagemPendente = true;
    QTimer::singleShot(0, this, [this] {
        m_contagemPendente = false;
        if (const std::optional<qint64> total = m_actions.TotalRegistros(datasetAtual()))
            sbPanel(0)->setText(MainWindowRules::textoTotalRegistros(*total));
    });
}

void TfrmClassePrincipal::SalvaNavegacao() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    m_actions.SalvaNavegacao(*ds, dmTrevant ? &dmTrevant->IBQ_Parametros : nullptr,
                             [this] { bttSalvarClick(); });
}

QString TfrmClassePrincipal::CapturaTela() {
    // The capture path is both kept for the error window and returned.
    jpggerado = ScreenCapture::capture(QStringLiteral("VelmoraEmpresa"));
    return jpggerado;
}

bool TfrmClassePrincipal::VerificaPermissoes(const QString& formName, const QString& caption) {
    // A fresh `Authorization` is built on each call with the current group and user, working
    // through the shared transaction.
    return Authorization(IBTransaction, grupousuario, codusuario).VerificaPermissoes(formName, caption);
}

bool TfrmClassePrincipal::VerificaUsuario(const QString& formName) {
    return Authorization(IBTransaction, grupousuario, codusuario).VerificaUsuario(formName);
}

void TfrmClassePrincipal::IncluiObjetos(bool registryForm) {
    QWidget* form = formularioAtivo();
    if (!form)
        return;
    // In this class `mostraPainelControle` does nothing; a subclass that overrides it hides its
    // panel before the form is catalogued.
    mostraPainelControle(false);
    Authorization(IBTransaction, grupousuario, codusuario).IncluiObjetos(describeForm(*form, registryForm));
}

void TfrmClassePrincipal::CatalogaSeFaltar(bool registryForm) {
    QWidget* form = formularioAtivo();
    if (!form)
        return;
    Authorization auth(IBTransaction, grupousuario, codusuario);
    // One description is built and used both for the check and for the write.
    const FormDescription description = describeForm(*form, registryForm);
    // Met for the first time (or with a new button): listed now, so that it can be granted.
    if (!auth.catalogado(description))
        auth.IncluiObjetos(description);
}

QString TfrmClassePrincipal::RetiraCaracteresEspeciais(const QString& text) {
    return Authorization::RetiraCaracteresEspeciais(text);
}

QMdiSubWindow* TfrmClassePrincipal::janelaAtiva() const {
    // The current child stays known while another top-level window has the focus.
    return mdiArea->currentSubWindow();
}

// Null when there is no active subwindow.
QWidget* TfrmClassePrincipal::formularioAtivo() const {
    QMdiSubWindow* w = janelaAtiva();
    return w ? w->widget() : nullptr;
}

// Null when no data source is set or the source has no dataset.
DatasetBase* TfrmClassePrincipal::datasetAtual() const {
    return dsAtual ? dsAtual->dataset() : nullptr;
}

RecordFormHooks* TfrmClassePrincipal::hooksAtivos() const {
    // Null when there is no active form or when the form does not implement the hooks; the callers
    // then skip the form's part.
    return dynamic_cast<RecordFormHooks*>(formularioAtivo());
}

void TfrmClassePrincipal::focaPrimeiroControle(QWidget* form, bool checkBoxes) {
    if (!form)
        return;
    // The walk starts after the form and ends when it comes back to the form, reaches null, or
    // passes 10000 steps, which stops a chain that never loops back. When no control qualifies,
    // the focus stays where it was.
    QWidget* w = form->nextInFocusChain();
    for (int guard = 0; w && w != form && guard < 10000; w = w->nextInFocusChain(), ++guard) {
        if (!form->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QTabBar*>(w) || (!checkBoxes && qobject_cast<QCheckBox*>(w)))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TfrmClassePrincipal::habilitaNavegacao() {
    DatasetBase* ds = datasetAtual();
    // All four buttons are enabled first, then switched off by position, so no disabled state is
    // left over from the previous record. With no dataset they all stay enabled; when both eof and
    // bof hold, all four end disabled.
    for (QAction* a : {bttPrimeiro, bttAnterior, bttSeguinte, bttUltimo})
        a->setEnabled(true);
    if (!ds)
        return;
    if (ds->eof()) {
        bttUltimo->setEnabled(false);
        bttSeguinte->setEnabled(false);
    }
    if (ds->bof()) {
        bttPrimeiro->setEnabled(false);
        bttAnterior->setEnabled(false);
    }
}

void TfrmClassePrincipal::setPagina(int page) {
    // The page control may be a tab widget or a stacked widget; for any other type, or null,
    // nothing changes.
    if (auto* tabs = qobject_cast<QTabWidget*>(PageControl.data()))
        tabs->setCurrentIndex(page);
    else if (auto* stack = qobject_cast<QStackedWidget*>(PageControl.data()))
        stack->setCurrentIndex(page);
}

// ---- the record toolbar ----

void TfrmClassePrincipal::bttIncluirClick() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    // A pending edit is saved before the insert. An `Abort` thrown by the save stops the insert;
    // otherwise the insert follows whatever the save did.
    if (ds->isEditing())
        bttSalvarClick();
    ds->insert();
    focaPrimeiroControle(formularioAtivo(), false);
    TotalRegistros();
}

void TfrmClassePrincipal::bttSalvarClick() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    // The cursor is scoped to the save alone, and the total is refreshed only after a successful
    // save.
    bool saved = false;
    {
        WaitCursor wait;
        saved = m_actions.Salvar(*ds, AbortarProcesso);
    }
    if (saved)
        TotalRegistros();
}

void TfrmClassePrincipal::bttAtualizaClick() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    m_actions.Atualizar(*ds);
    TotalRegistros();
}

void TfrmClassePrincipal::bttExcluirClick() {
    DatasetBase* ds = datasetAtual();
    // The enabled check also covers direct calls, since a disabled action never triggers.
    if (!ds || !bttExcluir->isEnabled())
        return;
    m_actions.Excluir(*ds);
    TotalRegistros();
}

void TfrmClassePrincipal::bttCancelarClick() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    // After the cancel, `bttAtualizaClick` reloads the data and counts again.
    if (ds->isEditing())
        ds->cancel();
    bttAtualizaClick();
}

void TfrmClassePrincipal::bttMostrarTodosClick() {
    DatasetBase* ds = datasetAtual();
    if (!ds)
        return;
    // The guard runs first, so answering Cancel to a pending change (an `Abort`) leaves the list
    // as it was.
    SalvaNavegacao();
    m_actions.Todos(*ds, mywhere, myorderby);
    // The form is told that it now shows all records ("S").
    if (RecordFormHooks* hooks = hooksAtivos())
        hooks->setMostrarTodos(QStringLiteral("S"));
    TotalRegistros();
}

void TfrmClassePrincipal::bttPesquisaClick() {
    // The count is refreshed even when the active form has no hooks.
    if (RecordFormHooks* hooks = hooksAtivos())
        hooks->Pesquisar();
    TotalRegistros();
}

void TfrmClassePrincipal::bttOrdenaClick() {
    if (RecordFormHooks* hooks = hooksAtivos())
        hooks->Ordenar();
    TotalRegistros();
}

void TfrmClassePrincipal::bttExcelClick() {
    QWidget* form = formularioAtivo();
    RecordFormHooks* hooks = hooksAtivos();
    // The Excel file name is made from the form's caption by `MainWindowRules`.
    if (form && hooks)
        hooks->ExportaExcel(MainWindowRules::nomeArquivoExcel(form->windowTitle()));
}

// `sFichaTabela` "T" means the grid is showing and the click switches to the record page (page 0).
// Any other value, empty included, switches to the grid (page 1). Each branch stores the opposite
// mark and relabels the button for the next click.
void TfrmClassePrincipal::bttFichaClick() {
    DatasetBase* ds = datasetAtual();
    QWidget* form = formularioAtivo();
    QMdiSubWindow* window = janelaAtiva();
    RecordFormHooks* hooks = hooksAtivos();
    if (!ds || !form)
        return;
    SalvaNavegacao();
    if (sFichaTabela == QLatin1String("T")) {
        if (hooks) {
            // The hooks get -2 and then 0, in that order, before the window is reshaped.
            hooks->AtualizaConfiguracoesTela(-2);
            hooks->AtualizaConfiguracoesTela(0);
        }
        if (window) {
            window->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            // The record view fixes the window at its current size and drops the maximise button.
            window->setFixedSize(window->size());
            window->show();
        }
        setPagina(0);
        if (ds->isEditing())
            ds->cancel();
        focaPrimeiroControle(form, true);
        bttIncluir->setEnabled(true);
        // "Excluir" is enabled only when there is a current record to delete.
        bttExcluir->setEnabled(ds->isActive() && !ds->isEmpty());
        TotalRegistros();
        sFichaTabela = QStringLiteral("F");
        bttFicha->setText(QStringLiteral("Tabela"));
        bttFicha->setToolTip(QStringLiteral("Mostra os Dados no Formato de Tabela (F12)"));
    } else {
        // A pending edit is dropped before leaving the record view; nothing saves it here.
        if (ds->isEditing())
            ds->cancel();
        if (hooks)
            hooks->AtualizaConfiguracoesTela(-1);
        // The flags first: setting them shows the window anew, in its normal state, and would undo
        // the maximised grid the settings ask for.
        if (window) {
            window->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
            // This undoes the fixed size set by the record view so the grid window can be resized
            // and maximised.
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->show();
        }
        if (hooks)
            hooks->AtualizaConfiguracoesTela(1);
        setPagina(1);
        // The grid is looked up by object name anywhere inside the form; without it the focus
        // stays where it was.
        if (QWidget* grid = form->findChild<QWidget*>(QStringLiteral("DBGrid1")))
            grid->setFocus(Qt::OtherFocusReason);
        // In the grid view, inserting and deleting are off.
        bttIncluir->setEnabled(false);
        bttExcluir->setEnabled(false);
        TotalRegistros();
        sFichaTabela = QStringLiteral("T");
        bttFicha->setText(QStringLiteral("Ficha"));
        bttFicha->setToolTip(QStringLiteral("Mostra os Dados no Formato de Ficha (F12)"));
    }
}

void TfrmClassePrincipal::bttPrimeiroClick() {
    if (DatasetBase* ds = datasetAtual()) {
        // Each move runs the pending-edit guard first (an `Abort` cancels the move), and the
        // buttons are updated after it from the new bof and eof.
        SalvaNavegacao();
        ds->first();
        habilitaNavegacao();
    }
}

void TfrmClassePrincipal::bttAnteriorClick() {
    if (DatasetBase* ds = datasetAtual()) {
        SalvaNavegacao();
        ds->prior();
        habilitaNavegacao();
    }
}

void TfrmClassePrincipal::bttSeguinteClick() {
    if (DatasetBase* ds = datasetAtual()) {
        SalvaNavegacao();
        ds->next();
        habilitaNavegacao();
    }
}

void TfrmClassePrincipal::bttUltimoClick() {
    if (DatasetBase* ds = datasetAtual()) {
        SalvaNavegacao();
        ds->last();
        habilitaNavegacao();
    }
}

void TfrmClassePrincipal::bttFecharClick() {
    // The form may refuse to close, for example over a pending change, and then it stays open.
    if (QMdiSubWindow* w = janelaAtiva())
        w->close();
}

bool TfrmClassePrincipal::TeclaRegistro(int key, Qt::KeyboardModifiers modifiers) {
    using Operation = void (TfrmClassePrincipal::*)();
    // `run` returns true whether or not the operation ran, so a key of a disabled button is still
    // consumed. `onlyEnabled` marks the operations that a disabled button blocks.
    const auto run = [this](QAction* button, Operation operation, bool onlyEnabled) {
        if (!onlyEnabled || button->isEnabled())
            (this->*operation)();
        return true;
    };
    // Only Alt alone counts: Alt+Shift+Home falls to the second switch, whose Home case does not
    // exist, so it returns false.
    if (modifiers == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Home:
            return run(bttPrimeiro, &TfrmClassePrincipal::bttPrimeiroClick, false);
        case Qt::Key_Left:
            return run(bttAnterior, &TfrmClassePrincipal::bttAnteriorClick, false);
        case Qt::Key_Right:
            return run(bttSeguinte, &TfrmClassePrincipal::bttSeguinteClick, false);
        case Qt::Key_End:
            return run(bttUltimo, &TfrmClassePrincipal::bttUltimoClick, false);
        default:
            return false;
        }
    }
    // Any other modifiers reach these keys: Ctrl+F2 inserts just like F2.
    switch (key) {
    case Qt::Key_F2:
        return run(bttIncluir, &TfrmClassePrincipal::bttIncluirClick, true);
    case Qt::Key_F3:
        return run(bttSalvar, &TfrmClassePrincipal::bttSalvarClick, true);
    case Qt::Key_F4:
        return run(bttAtualiza, &TfrmClassePrincipal::bttAtualizaClick, false);
    case Qt::Key_F5:
        return run(bttExcluir, &TfrmClassePrincipal::bttExcluirClick, true);
    case Qt::Key_F6:
        return run(bttCancelar, &TfrmClassePrincipal::bttCancelarClick, false);
    case Qt::Key_F7:
        return run(bttMostrarTodos, &TfrmClassePrincipal::bttMostrarTodosClick, true);
    case Qt::Key_F8:
        return run(bttPesquisa, &TfrmClassePrincipal::bttPesquisaClick, true);
    case Qt::Key_F9:
        return run(bttOrdena, &TfrmClassePrincipal::bttOrdenaClick, true);
    case Qt::Key_F12:
        return run(bttFicha, &TfrmClassePrincipal::bttFichaClick, false);
    case Qt::Key_Escape:
        // Escape here closes the active child form, whatever the state of the button.
        return run(bttFechar, &TfrmClassePrincipal::bttFecharClick, false);
    default:
        return false;
    }
}
