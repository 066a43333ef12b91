/*
 * Builds the main window from three parts. A menu bar is filled from a fixed table of forms, a
 * control panel holds a logo, a greeting, pending tasks and a quick customer search, and an MDI
 * area holds the opened forms. Forms are made by factories registered under lowercase names. Menu
 * items, grid double clicks and the task button all end in AbreFormulario, which brings an open
 * form forward or builds, permission-checks and shows a new one. The panel and the MDI area share
 * the client area, and an event filter on the panel swaps which one is visible.
 */
#include "shell/gui/TfrmMenuPrincipal.h"

#include "app/gui/TfrmSplash.h"
#include "data/SettingsChain.h"
#include "data/TdmTrevant.h"
#include "dataset/DatasetModel.h"
#include "dialogs/Dialogs.h"
#include "framework/VelmoraError.h"
#include "shell/MainWindowRules.h"
#include "shell/VersionCheck.h"
#include "shell/gui/TfrmCalendario.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

// Global handle to the live main window. It is set at the end of construction and cleared only by
// that same window's destructor.
TfrmMenuPrincipal* frmMenuPrincipal = nullptr;

namespace {

// Object names used to open forms from the panel. Lookups compare them case-insensitively.
const QString AgendaTarefas = QStringLiteral("frmAgendaTarefas");
const QString CadastroPessoas = QStringLiteral("frmCadastroPessoas");

// The registry is shared by the whole process and keyed by lowercase name. For example,
// "frmCadastroPessoas" and "FRMCADASTROPESSOAS" find the same factory.
QHash<QString, TfrmMenuPrincipal::FormFactory>& factories() {
    static QHash<QString, TfrmMenuPrincipal::FormFactory> registered;
    return registered;
}

// The menus in their order; "-" is a separator.
struct ItemMenu {
    int menu; // 0 Clientes, 1 Equipamentos, 2 Produção
    const char* caption;
    const char* form;
};

// An entry whose form has no registered factory is dropped when the menus are built, so this table
// may list forms the program lacks. Within each menu, items keep the order they have here.
const ItemMenu ItensMenu[] = {
    {0, "Cadastro de Clientes", "frmCadastroPessoas"},
    {0, "-", nullptr},
    {0, "Relatório de Clientes Prospectados", "frmParRelClienteProspectado"},
    {0, "Relatório de Contatos do Representante", "frmParRelContatoRepresentante"},
    {0, "Relatório dos Contratos dos Concorrentes", "frmParRelContratoConcorrente"},
    {0, "Relatório de Contratos com Valor Fixo", "frmParRelContratoFixo"},
    {0, "Relatório de Renovação de Contratos", "frmRelRenovContrato"},
    {1, "Cadastro de Equipamentos", "frmCadastroEquipamentos"},
    {1, "Coleta de Contadores", "frmColetaContadores"},
    {1, "Leituras a Revisar", "frmLeiturasRevisar"},
    {2, "Leitura dos Contadores", "frmLeituraEquipamentos"},
    {2, "&Demonstrativo de Leitura dos Contadores", "frmParRelDemonstrativo"},
    {2, "-", nullptr},
    {2, "Lançamento de &Requisições", "frmCadastroRequisicoes"},
    {2, "&Fechamento das Requisições", "frmFechamentoRequisicoes"},
    {2, "&Cancelamento do Fechamento", "frmCancelamentoRequisicoes"},
    {2, "Relatório de Serviços Prestados por Semana", "frmParRelServicosPorSemana"},
    {2, "-", nullptr},
    {2, "Faturamento dos &Serviços", "frmFaturamentoServicos"},
    {2, "Cancelamento do Faturamento", "frmCancelamentoFaturamento"},
    {2, "Relatório de Serviços Prestados ao Cliente", "frmParRelServicosAoCliente"},
    {2, "Relatório de Resumo da Produção", "frmParRelResumoProducao"},
};

// Grids are read-only with single whole-row selection, and the last column stretches into the
// width left over.
QTableView* makeGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

// Shows only the named fields of the model, in that order, with the given widths (0: as it comes).
void mostraColunas(QTableView* grid, const DatasetModel* model, const QStringList& names,
                   const QList<int>& widths) {
    QHeaderView* header = grid->horizontalHeader();
    // First pass: every column whose field is null or not listed is hidden, matching names
    // case-insensitively.
    for (int c = 0; c < model->columnCount(); ++c) {
        const Field* f = model->fieldAt(c);
        grid->setColumnHidden(c, !f || !names.contains(f->fieldName(), Qt::CaseInsensitive));
    }
    // Second pass: the section of names[i] is moved to visual position i, so the list sets the
    // column order. For example, {Situacao, DS_TAREFA, NM_PESSOA} puts Situacao first whatever its
    // model column is.
    for (int i = 0; i < names.size(); ++i) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const Field* f = model->fieldAt(c);
            if (f && f->fieldName().compare(names[i], Qt::CaseInsensitive) == 0) {
                header->moveSection(header->visualIndex(c), i);
                // widths.value(i) returns 0 past the end of the list, and 0 keeps the current
                // width, so a shorter widths list leaves the remaining columns unchanged.
                if (widths.value(i) > 0)
                    grid->setColumnWidth(c, widths.value(i));
                break;
            }
        }
    }
}

// Fields the grid does not show leave the model altogether: a view only reads further rows of a lazy
// model while its first column is on screen.
void somenteCampos(DatasetBase& ds, const QStringList& names) {
    // This only hides fields and never shows them again, so a field hidden by an earlier call
    // stays hidden.
    for (Field* f : ds.fields())
        if (!names.contains(f->fieldName(), Qt::CaseInsensitive))
            f->setVisible(false);
}

// A model reset or relayout loses the column layout, so it is applied again on each of those
// signals and once right away. Using the grid as context object ends these connections when the
// grid is destroyed.
void keepColumns(QTableView* grid, DatasetModel* model, const QStringList& names, const QList<int>& widths) {
    const auto apply = [=] { mostraColunas(grid, model, names, widths); };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, apply);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, apply);
    apply();
}

} // namespace

void TfrmMenuPrincipal::registraFormulario(const QString& nome, FormFactory factory) {
    // A later registration under the same name, in any case, replaces the earlier factory.
    factories().insert(nome.toLower(), std::move(factory));
}

bool TfrmMenuPrincipal::formularioDisponivel(const QString& nome) {
    // For an unknown name, value() returns an empty function, which converts to false.
    return static_cast<bool>(factories().value(nome.toLower()));
}

TfrmMenuPrincipal::TfrmMenuPrincipal(TfrmSplash* splash, QWidget* parent)
    : TfrmClassePrincipal(splash, parent),
      IBT_Gen(IBTrevant,
              {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")}),
      dados(IBTransaction, IBQ_Gen) {
    setObjectName(QStringLiteral("frmMenuPrincipal"));
    setWindowTitle(QStringLiteral("Menu Principal"));
    ToolbarButton974->setToolTip(QStringLiteral("Calendário"));
    ToolbarButton973->setToolTip(QStringLiteral("Calculadora"));
    ToolbarButton971->setToolTip(QStringLiteral("E-mail para suporte técnico"));
    connect(ToolbarButton974, &QAction::triggered, this, &TfrmMenuPrincipal::ToolbarButton974Click);
    connect(ToolbarButton973, &QAction::triggered, this, &TfrmMenuPrincipal::ToolbarButton973Click);
    connect(ToolbarButton971, &QAction::triggered, this, &TfrmMenuPrincipal::ToolbarButton971Click);

    // Both montaMenus and montaPainel ask formularioDisponivel. Factories must therefore be
    // registered before this window is built, or the menu items and the task button stay hidden.
    montaMenus();
    montaPainel();
    // The window is published only after its menus and panel exist.
    frmMenuPrincipal = this;
}

TfrmMenuPrincipal::~TfrmMenuPrincipal() {
    // The global is cleared only if it still points here, so a newer main window's handle is not
    // wiped.
    if (frmMenuPrincipal == this)
        frmMenuPrincipal = nullptr;
    // The grids go before the datasets they show.
    gbpainelcontrole->removeEventFilter(this);
    // Deleting the panel takes both grids and their models with it before dados, which the models
    // read. The filter is removed first so no event from the dying panel reaches eventFilter.
    delete gbpainelcontrole;
    // Any open work on IBT_Gen is committed. Exceptions must not leave a destructor, so any
    // failure is swallowed.
    try {
        if (IBT_Gen.inTransaction())
            IBT_Gen.commit();
    } catch (...) {
    }
}

void TfrmMenuPrincipal::montaMenus() {
    miClientes = new QMenu(QStringLiteral("Clientes"), this);
    miClientes->setObjectName(QStringLiteral("miClientes"));
    // Clientes is inserted before the existing Tabelas menu, which is renamed Equipamentos;
    // Produção is appended last.
    menuBar()->insertMenu(miTabelas->menuAction(), miClientes);
    miTabelas->setTitle(QStringLiteral("Equipamentos"));
    miProducao = menuBar()->addMenu(QStringLiteral("Produção"));
    miProducao->setObjectName(QStringLiteral("miProducao"));

    // Only forms that exist get an item; separators only between items.
    QMenu* menus[] = {miClientes, miTabelas, miProducao};
    // A separator row only marks that a separator is owed, and only if its menu already has items.
    // The next item actually added draws it. A separator at the top, one between missing forms, or
    // one at the end is therefore never drawn, and two in a row become one.
    bool separatorPending[] = {false, false, false};
    for (const ItemMenu& item : ItensMenu) {
        QMenu* menu = menus[item.menu];
        if (!item.form) {
            separatorPending[item.menu] = !menu->actions().isEmpty();
            continue;
        }
        const QString form = QString::fromLatin1(item.form);
        if (!formularioDisponivel(form))
            continue;
        if (separatorPending[item.menu])
            menu->addSeparator();
        separatorPending[item.menu] = false;
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        // Action names are mi_ plus the form name, e.g. mi_frmColetaContadores.
        action->setObjectName(QStringLiteral("mi_") + form);
        // form is captured by value, so each action opens its own form.
        connect(action, &QAction::triggered, this, [this, form] { AbreFormulario(form); });
    }
    // A menu with no actions, because all its forms are missing, is hidden from the bar.
    for (QMenu* menu : menus)
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
}

void TfrmMenuPrincipal::montaPainel() {
    // The control panel and the MDI area share the client area: the panel fills it while shown.
    QWidget* area = takeCentralWidget();
    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    gbpainelcontrole = new QWidget(client);
    gbpainelcontrole->setObjectName(QStringLiteral("gbpainelcontrole"));
    gbpainelcontrole->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(gbpainelcontrole);
    panel->setContentsMargins(12, 10, 12, 10);

    auto* top = new QHBoxLayout;
    DBImage1 = new QLabel(gbpainelcontrole);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(220, 110);
    DBImage1->setScaledContents(true);
    top->addWidget(DBImage1, 0, Qt::AlignTop);

    auto* greeting = new QVBoxLayout;
    lblUsuario = new QLabel(gbpainelcontrole);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    QFont big = lblUsuario->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblUsuario->setFont(big);
    lblDiaSemana = new QLabel(gbpainelcontrole);
    lblDiaSemana->setObjectName(QStringLiteral("lblDiaSemana"));
    QFont medium = lblDiaSemana->font();
    medium.setPointSizeF(medium.pointSizeF() * 1.15);
    lblDiaSemana->setFont(medium);
    auto* messages = new QHBoxLayout;
    lblMensagem = new QLabel(gbpainelcontrole);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    // The two message buttons have no action in this program.
    bttMensagem = new QPushButton(QStringLiteral("Ler as Mensagens"), gbpainelcontrole);
    bttMensagem->setObjectName(QStringLiteral("bttMensagem"));
    BtnCorreioInterno = new QPushButton(QStringLiteral("Correio Interno"), gbpainelcontrole);
    BtnCorreioInterno->setObjectName(QStringLiteral("BtnCorreioInterno"));
    messages->addWidget(lblMensagem);
    messages->addWidget(bttMensagem);
    messages->addWidget(BtnCorreioInterno);
    messages->addStretch();
    // The notice and the Ler button start hidden. PainelControle shows them only when there are
    // unread messages.
    lblMensagem->hide();
    bttMensagem->hide();
    greeting->addWidget(lblUsuario);
    greeting->addWidget(lblDiaSemana);
    greeting->addSpacing(8);
    greeting->addLayout(messages);
    greeting->addStretch();
    top->addSpacing(16);
    top->addLayout(greeting, 1);

    gbBuscaRapida = new QGroupBox(QStringLiteral("BUSCA RÁPIDA"), gbpainelcontrole);
    gbBuscaRapida->setObjectName(QStringLiteral("gbBuscaRapida"));
    auto* search = new QGridLayout(gbBuscaRapida);
    edtCliente = new QLineEdit(gbBuscaRapida);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMaxLength(38); // a name of 40 with the two wildcards
    edtCliente->setMinimumWidth(240);
    edtCodigoCli = new QLineEdit(gbBuscaRapida);
    edtCodigoCli->setObjectName(QStringLiteral("edtCodigoCli"));
    edtCodigoCli->setMaxLength(13);
    bttConsulta = new QPushButton(QStringLiteral("Pesquisar"), gbBuscaRapida);
    bttConsulta->setObjectName(QStringLiteral("bttConsulta"));
    BitBtn1 = new QPushButton(QStringLiteral("Nova Pesquisa"), gbBuscaRapida);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    search->addWidget(new QLabel(QStringLiteral("Cliente"), gbBuscaRapida), 0, 0);
    search->addWidget(edtCliente, 0, 1, 1, 2);
    search->addWidget(new QLabel(QStringLiteral("Código"), gbBuscaRapida), 1, 0);
    search->addWidget(edtCodigoCli, 1, 1);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(bttConsulta);
    searchButtons->addWidget(BitBtn1);
    search->addLayout(searchButtons, 2, 0, 1, 3);
    top->addWidget(gbBuscaRapida, 0, Qt::AlignTop);
    panel->addLayout(top);

    auto* tasks = new QGroupBox(gbpainelcontrole);
    tasks->setObjectName(QStringLiteral("gbTarefas"));
    auto* tasksLayout = new QVBoxLayout(tasks);
    auto* title = new QHBoxLayout;
    Label6 = new QLabel(QStringLiteral("Tarefas Pendentes"), tasks);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont titleFont = Label6->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    Label6->setFont(titleFont);
    Btn_IncluirTarefa = new QPushButton(QStringLiteral("Incluir Nova Tarefa"), tasks);
    Btn_IncluirTarefa->setObjectName(QStringLiteral("Btn_IncluirTarefa"));
    Btn_IncluirTarefa->setToolTip(QStringLiteral("Incluir nova Tarefa"));
    BtnFecharPesquisa = new QPushButton(QStringLiteral("Fechar"), tasks);
    BtnFecharPesquisa->setObjectName(QStringLiteral("BtnFecharPesquisa"));
    // Shown only while search results replace the task grid.
    BtnFecharPesquisa->hide();
    // Without the task agenda the button has nothing to open.
    Btn_IncluirTarefa->setVisible(formularioDisponivel(AgendaTarefas));
    title->addWidget(Label6);
    title->addStretch();
    title->addWidget(Btn_IncluirTarefa);
    title->addWidget(BtnFecharPesquisa);
    tasksLayout->addLayout(title);

    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), tasks);
    // Each model's parent is its grid, so deleting the panel deletes the models too.
    m_tarefas = new DatasetModel(&dados.IBQ_TarefasPendetes, DBGrid2);
    DBGrid2->setModel(m_tarefas);
    // The first two columns get 130 and 420 pixels. NM_PESSOA, with 0, keeps its width and is
    // stretched as the last section.
    keepColumns(DBGrid2, m_tarefas,
                {QStringLiteral("Situacao"), QStringLiteral("DS_TAREFA"), QStringLiteral("NM_PESSOA")},
                {130, 420, 0});
    RxDBGrid3 = makeGrid(QStringLiteral("RxDBGrid3"), tasks);
    m_pesquisa = new DatasetModel(&dados.IBQ_PesquisaCliente, RxDBGrid3);
    RxDBGrid3->setModel(m_pesquisa);
    keepColumns(RxDBGrid3, m_pesquisa,
                {QStringLiteral("NM_PESQUISA"), QStringLiteral("no_telefone"), QStringLiteral("nm_contato")},
                {360, 140, 0});
    // The search grid starts hidden until bttConsultaClick swaps it in for the task grid.
    RxDBGrid3->hide();
    tasksLayout->addWidget(DBGrid2, 1);
    tasksLayout->addWidget(RxDBGrid3, 1);
    panel->addWidget(tasks, 1);

    clientLayout->addWidget(gbpainelcontrole, 1);
    clientLayout->addWidget(area, 1);
    setCentralWidget(client);
    // The forms' area starts hidden behind the panel.
    area->hide();
    gbpainelcontrole->installEventFilter(this);

    connect(bttConsulta, &QPushButton::clicked, this, &TfrmMenuPrincipal::bttConsultaClick);
    // Pressing Enter in either box, or leaving it, also runs the search. bttConsultaClick returns
    // early when both boxes are empty.
    connect(edtCliente, &QLineEdit::editingFinished, this, &TfrmMenuPrincipal::bttConsultaClick);
    connect(edtCodigoCli, &QLineEdit::editingFinished, this, &TfrmMenuPrincipal::bttConsultaClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMenuPrincipal::BitBtn1Click);
    connect(BtnFecharPesquisa, &QPushButton::clicked, this, &TfrmMenuPrincipal::BtnFecharPesquisaClick);
    connect(Btn_IncluirTarefa, &QPushButton::clicked, this, &TfrmMenuPrincipal::Btn_IncluirTarefaClick);
    connect(DBGrid2, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { DBGrid2DblClick(index.row()); });
    connect(RxDBGrid3, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { RxDBGrid3DblClick(index.row()); });
    // The current row of the result follows the grid, and with it iIdGrid.
    connect(RxDBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && dados.IBQ_PesquisaCliente.isActive())
                    dados.IBQ_PesquisaCliente.setRecNo(current.row() + 1);
            });
}

bool TfrmMenuPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // Whoever shows or hides the control panel (the form bases do) gives the client area to it or
    // to the open forms.
    if (watched == gbpainelcontrole) {
        // Showing the panel hides mdiArea, and hiding the panel shows it. Every event still goes
        // on to the base filter.
        if (event->type() == QEvent::Show)
            mdiArea->hide();
        else if (event->type() == QEvent::Hide)
            mdiArea->show();
    }
    return TfrmClassePrincipal::eventFilter(watched, event);
}

// ---- show and activation ----

void TfrmMenuPrincipal::FormShow() {
    TfrmClassePrincipal::FormShow();
    // The base may ask the program to end while it shows. In that case no data is opened.
    if (terminationRequested())
        return;
    // Reset before the panel reloads, as BtnFecharPesquisaClick does when a search closes.
    dados.iIdGrid = -1;
    if (dmTrevant) {
        // Parameters are opened only when the data module exists. Without it there is no logo, and
        // PainelControle receives a null parameters query.
        dmTrevant->IBQ_Parametros.open();
        mostraLogo();
    }
    sMascaraQuantidade = QStringLiteral("#0");
    sMascaraValor = QStringLiteral("##0.00");
    dados.RegraModulos();
    PainelControle();
    // Whether a newer version exists is a courtesy: asked in the background, it never holds the
    // window up.
    try {
        // An exception from starting the check is swallowed, so it cannot stop the window from
        // showing.
        VersionCheck& check = VersionCheck::instance();
        check.ComparaVersaoEmSegundoPlano(check.VersaoERP, this);
    } catch (...) {
    }
}

void TfrmMenuPrincipal::mostraLogo() {
    const Field* logo = dmTrevant->IBQ_Parametros.findField(QStringLiteral("LOGO_EMPRESA"));
    // A missing field, a null value or an empty parameters table leaves the logo label without a
    // picture.
    if (!logo || logo->isNull() || dmTrevant->IBQ_Parametros.isEmpty())
        return;
    QImage image;
    // The bytes are decoded only as JPEG. Any other content raises a VelmoraError out of FormShow.
    if (!image.loadFromData(logo->asBytes(), "JPEG"))
        throw VelmoraError(
            QStringLiteral("JPEG error: the logo in TAB_PARAMETRO.LOGO_EMPRESA cannot be read"));
    DBImage1->setPixmap(QPixmap::fromImage(image));
}

void TfrmMenuPrincipal::FormActivate() {
    if (frmSplash)
        setWindowTitle(frmSplash->windowTitle());
    // The window is maximised only from the normal state, so activation does not restore a
    // minimised window.
    if (!isMaximized() && !isMinimized())
        showMaximized();
}

void TfrmMenuPrincipal::mostraPainelControle(bool visivel) {
    gbpainelcontrole->setVisible(visivel);
}

void TfrmMenuPrincipal::PainelControle() {
    const MenuPrincipalData::Painel painel = dados.PainelControle(
        codusuario, QDateTime::currentDateTime(), dmTrevant ? &dmTrevant->IBQ_Parametros : nullptr);
    // The task query's unlisted fields are hidden only once it is open. keepColumns then orders
    // the three that remain.
    if (dados.IBQ_TarefasPendetes.isActive())
        somenteCampos(dados.IBQ_TarefasPendetes,
                      {QStringLiteral("Situacao"), QStringLiteral("DS_TAREFA"), QStringLiteral("NM_PESSOA")});
    lblUsuario->setText(painel.lblUsuario);
    lblDiaSemana->setText(painel.lblDiaSemana);
    // Both message controls are hidden first, so a refresh with no unread messages clears an
    // earlier notice. For example, naoLidas 0 after 3 leaves them hidden.
    bttMensagem->hide();
    lblMensagem->hide();
    if (painel.naoLidas > 0) {
        lblMensagem->setText(painel.lblMensagem);
        lblMensagem->show();
        bttMensagem->show();
    }
}

// ---- forms ----

QWidget* TfrmMenuPrincipal::formularioAberto(const QString& nome) const {
    // Subwindows are matched by their widget's object name, case-insensitively. A subwindow with
    // no widget is skipped.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (w->widget() && w->widget()->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return w->widget();
    return nullptr;
}

QWidget* TfrmMenuPrincipal::AbreFormulario(const QString& nome) {
    // An open form is reused: it is restored if minimised, made active and raised, and no factory
    // is called.
    if (QWidget* open = formularioAberto(nome)) {
        // If the form's parent is not an MDI subwindow, the form is still returned, just not
        // raised.
        auto* window = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (window) {
            if (window->isMinimized())
                window->showNormal();
            mdiArea->setActiveSubWindow(window);
            window->raise();
        }
        return open;
    }
    const FormFactory factory = factories().value(nome.toLower());
    // An unknown name returns null without touching the panel.
    if (!factory)
        return nullptr;
    // The panel is hidden before the factory runs, so the MDI area is on screen while the form is
    // built.
    gbpainelcontrole->hide();
    QWidget* form = factory(*this);
    if (!form)
        return nullptr;
    // Naming the form after the requested name is what lets formularioAberto find it next time.
    if (form->objectName().isEmpty())
        form->setObjectName(nome);
    // A refused form is never shown: no empty frame or shared record behind the refusal.
    // A satellite form is granted through the form it belongs to.
    const QString dono = form->property("formularioPermissao").toString();
    // Only forms inheriting TfrmCadastroPadrao or TfrmParametroRelatorio are permission-checked;
    // other forms open directly.
    if ((form->inherits("TfrmCadastroPadrao") || form->inherits("TfrmParametroRelatorio")) &&
        !VerificaPermissoes(dono.isEmpty() ? form->objectName() : dono, form->windowTitle())) {
        delete form;
        // After a refusal, the panel returns only when no subwindow exists, so the client area is
        // not left empty.
        if (!mdiArea->currentSubWindow() && mdiArea->subWindowList().isEmpty())
            gbpainelcontrole->show();
        return nullptr;
    }
    QMdiSubWindow* window = mdiArea->addSubWindow(form);
    // Closing the subwindow deletes it together with the form inside.
    window->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

void TfrmMenuPrincipal::abreComPosicionamento(const QString& nome, const QString& procura) {
    // An already open form is only brought forward. ProcuraRegistro is left untouched for it.
    if (formularioAberto(nome)) {
        AbreFormulario(nome); // to the front, without a new positioning request
        return;
    }
    // For an unknown form nothing happens, and ProcuraRegistro keeps its old value.
    if (!formularioDisponivel(nome))
        return;
    gbpainelcontrole->hide();
    // ProcuraRegistro is set before the call that builds the form, so it is in place while the
    // form is created.
    ProcuraRegistro = procura;
    AbreFormulario(nome);
}

void TfrmMenuPrincipal::DBGrid2DblClick(int row) {
    Dataset& tarefas = dados.IBQ_TarefasPendetes;
    // A row outside the query's records, or an inactive query, opens nothing.
    if (!tarefas.isActive() || row < 0 || row >= tarefas.recordCount())
        return;
    const QVariant id = tarefas.valueAt(row, tarefas.fieldByName(QStringLiteral("ID_TAREFA")));
    // The request has the form "field,value"; for example, task id 42 gives "id_tarefa,42".
    abreComPosicionamento(AgendaTarefas, QStringLiteral("id_tarefa,") + id.toString());
}

void TfrmMenuPrincipal::Btn_IncluirTarefaClick() {
    // An empty request opens the agenda without positioning on any task.
    abreComPosicionamento(AgendaTarefas, QString());
}

void TfrmMenuPrincipal::RxDBGrid3DblClick(int row) {
    Dataset& pesquisa = dados.IBQ_PesquisaCliente;
    if (!pesquisa.isActive() || row < 0 || row >= pesquisa.recordCount())
        return;
    const QVariant id = pesquisa.valueAt(row, pesquisa.fieldByName(QStringLiteral("ID_PESSOA")));
    // As with tasks, a person id of 7 gives "id_pessoa,7".
    abreComPosicionamento(CadastroPessoas, QStringLiteral("id_pessoa,") + id.toString());
}

// ---- quick customer search ----

void TfrmMenuPrincipal::bttConsultaClick() {
    // With both boxes empty there is no search and the panel does not change.
    if (edtCliente->text().isEmpty() && edtCodigoCli->text().isEmpty())
        return;
    Btn_IncluirTarefa->hide();
    DBGrid2->hide();
    BtnFecharPesquisa->show();
    Label6->setText(QStringLiteral("Clientes Encontrados"));
    RxDBGrid3->show();
    // The search runs after the grid swap, with both texts passed exactly as typed.
    dados.PesquisaCliente(edtCliente->text(), edtCodigoCli->text());
}

void TfrmMenuPrincipal::BtnFecharPesquisaClick() {
    DBGrid2->show();
    Btn_IncluirTarefa->setVisible(formularioDisponivel(AgendaTarefas));
    RxDBGrid3->hide();
    BtnFecharPesquisa->hide();
    Label6->setText(QStringLiteral("Tarefas Pendentes"));
    // Closing the search forgets the chosen result row.
    dados.iIdGrid = -1;
}

void TfrmMenuPrincipal::BitBtn1Click() {
    // Emptying the boxes must not run the search that leaving them would.
    const QSignalBlocker blockName(edtCliente);
    const QSignalBlocker blockCode(edtCodigoCli);
    edtCliente->clear();
    edtCodigoCli->clear();
    edtCliente->setFocus();
    // Afterwards the panel returns to the task grid.
    BtnFecharPesquisaClick();
}

void TfrmMenuPrincipal::keyPressEvent(QKeyEvent* event) {
    // "Nova Pesquisa" is the search panel's cancel button.
    const QWidget* focus = QApplication::focusWidget();
    // Esc acts this way only while focus is inside the quick-search group; anywhere else it goes
    // to the base handler.
    if (event->key() == Qt::Key_Escape && focus && gbBuscaRapida->isAncestorOf(focus)) {
        BitBtn1Click();
        return;
    }
    TfrmClassePrincipal::keyPressEvent(event);
}

// ---- utility buttons ----

void TfrmMenuPrincipal::ToolbarButton974Click() {
    auto* calendario = new TfrmCalendario(this);
    // Centres the calendar on this window in global coordinates: the window's centre minus the
    // calendar's own centre.
    calendario->move(mapToGlobal(rect().center()) - calendario->rect().center());
    calendario->show();
}

void TfrmMenuPrincipal::ToolbarButton973Click() {
    const QString calculadora = TfrmSplash::calculadora;
    const QFileInfo file(calculadora);
    // An empty setting or a path that does not exist shows a warning and does nothing else.
    if (calculadora.isEmpty() || !file.exists()) {
        Dialogs::instance().warning(
            QStringLiteral("Informe o aplicativo de Calculadora na tela de Configurações Gerais"));
        return;
    }
    // An executable file is started detached, with its own folder as working directory. Anything
    // else, such as a document, is opened by the desktop's default handler.
    if (file.isExecutable() && !file.isDir())
        QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath());
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void TfrmMenuPrincipal::ToolbarButton971Click() {
    // The address is read from the program's settings file. Only a subject is added, with no body.
    QUrl link(QStringLiteral("mailto:") + MainWindowRules::enderecoSuporte(SettingsChain::programIniPath()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), MainWindowRules::assuntoEmailSuporte());
    link.setQuery(query);
    QDesktopServices::openUrl(link);
}
