/*
 * Base of the registry forms: a widget with a page control whose tabs are hidden (page 0 the
 * record view, page 1 the grid), bound through dsPadrao to the dataset NomeDataSet. On the first
 * show, FormShow checks access, rebuilds and opens the query, applies number masks and button
 * grants, and hooks BeforeEdit and BeforeInsert. Each activation of its MDI subwindow publishes
 * the form's source, clauses and page control to the RecordFormHost and drives the host's toolbar.
 * An application-wide event filter passes record keys to the host while the form is active.
 * FormClose settles a pending edit, stores the window geometry, restores the changed queries and
 * removes the hooks.
 */
#include "framework/gui/TfrmCadastroPadrao.h"

#include "data/Authorization.h"
#include "data/IniFile.h"
#include "data/SettingsChain.h"
#include "dataset/Abort.h"
#include "dialogs/Dialogs.h"
#include "framework/CadastroPadraoRules.h"
#include "framework/VelmoraError.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/gui/TfrmOrdena.h"
#include "framework/gui/TfrmParametroExcel.h"
#include "framework/gui/TfrmPesquisa.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace CadastroPadraoRules;

namespace {

// A function-local static shared by every form. Empty means the program's ini path from
// SettingsChain.
QString& arquivoCFG() {
    static QString path;
    return path;
}

// FormShow stops recording data source names and statements once this many are listed.
constexpr int MaxDataSources = 61;

} // namespace

void TfrmCadastroPadrao::setArquivoConfiguracao(const QString& path) {
    arquivoCFG() = path;
}

QString TfrmCadastroPadrao::arquivoConfiguracao() {
    return arquivoCFG().isEmpty() ? SettingsChain::programIniPath() : arquivoCFG();
}

// A widget named frmNFComercio counts even when hidden, and is checked before the visibility test.
// Widgets with self's object name, meaning other instances of the same form, are skipped.
bool TfrmCadastroPadrao::haOutroFormulario(const QWidget* self, bool formulariosSimples) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w == self)
            continue;
        if (w->objectName() == QLatin1String("frmNFComercio"))
            return true;
        if (!w->isVisible() || (self && w->objectName() == self->objectName()))
            continue;
        if (w->inherits("TfrmCadastroPadrao") || w->inherits("TfrmParametroRelatorio"))
            return true;
        // The plain working forms: MDI children that are neither of the two bases.
        if (formulariosSimples && qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return true;
    }
    return false;
}

// The tab bar is hidden, so the page changes only from code (LeCFG, the record/grid switch).
// dsPadrao starts without a dataset until FormShow binds NomeDataSet.
TfrmCadastroPadrao::TfrmCadastroPadrao(RecordFormHost& principal, QWidget* parent)
    : QWidget(parent), m_principal(principal) {
    setObjectName(QStringLiteral("frmCadastroPadrao"));
    setWindowTitle(QStringLiteral("Cadastro Padrão"));
    // Closing destroys the form, so the destructor runs after FormClose.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->tabBar()->hide();
    tsFicha = new QWidget;
    tsFicha->setObjectName(QStringLiteral("tsFicha"));
    tsTabela = new QWidget;
    tsTabela->setObjectName(QStringLiteral("tsTabela"));
    pc->addTab(tsFicha, QStringLiteral("Ficha"));
    pc->addTab(tsTabela, QStringLiteral("Tabela"));
    layout->addWidget(pc);

    dsPadrao = new DataSource(nullptr, this);
    dsPadrao->setObjectName(QStringLiteral("dsPadrao"));
    connect(dsPadrao, &DataSource::stateChanged, this, &TfrmCadastroPadrao::dsPadraoStateChange);
}

// Removing a filter that is not installed does nothing, and retiraVerificacoes returns early when
// the hooks are already removed, so repeating both after FormClose is harmless.
TfrmCadastroPadrao::~TfrmCadastroPadrao() {
    qApp->removeEventFilter(this);
    retiraVerificacoes();
}

QMdiSubWindow* TfrmCadastroPadrao::subJanela() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QWidget* TfrmCadastroPadrao::janela() const {
    if (QMdiSubWindow* w = subJanela())
        return w;
    return const_cast<TfrmCadastroPadrao*>(this);
}

bool TfrmCadastroPadrao::ehAtivo() const {
    // The form is active when the host's shared data source is this form's dsPadrao. Toolbar
    // updates and key handling are done only in that case.
    return m_principal.dsAtual == dsPadrao;
}

// ---- show ----

QSize TfrmCadastroPadrao::sizeHint() const {
    // Keeps the size the form had before it was put into an MDI subwindow, so the subwindow opens
    // at that size.
    return m_tamanhoProjeto.isValid() ? m_tamanhoProjeto : QWidget::sizeHint();
}

// Only the first reparenting after an explicit resize is recorded.
bool TfrmCadastroPadrao::event(QEvent* event) {
    if ((event->type() == QEvent::ParentAboutToChange || event->type() == QEvent::ParentChange) &&
        !m_tamanhoProjeto.isValid() && testAttribute(Qt::WA_Resized))
        m_tamanhoProjeto = size();
    return QWidget::event(event);
}

// Everything below runs on the first show only.
void TfrmCadastroPadrao::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (QMdiSubWindow* w = subJanela())
        connect(w->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == subJanela())
                FormActivate();
        });
    qApp->installEventFilter(this);
    FormShow();
    if (QMdiSubWindow* w = subJanela(); w && PermissaoAcesso) {
        // An already current subwindow will not emit subWindowActivated again, so FormActivate is
        // called directly. Otherwise, activating the subwindow triggers the connection above.
        if (w->mdiArea()->currentSubWindow() == w)
            FormActivate();
        else
            w->mdiArea()->setActiveSubWindow(w);
    }
}

void TfrmCadastroPadrao::FormShow() {
    // An explicitly assigned dataset on dsPadrao is not replaced.
    if (NomeDataSet && !dsPadrao->dataset())
        dsPadrao->setDataset(NomeDataSet);

    PermissaoAcesso = m_principal.VerificaPermissoes(formularioDePermissao(this), windowTitle());
    if (!PermissaoAcesso) {
        // Nothing of the form shows while it goes, not even a record the shared dataset holds.
        dsPadrao->setDataset(nullptr);
        janela()->hide();
        QTimer::singleShot(0, this, [this] { janela()->close(); });
        return;
    }

    m_principal.sFichaTabela = QStringLiteral("F");
    pc->tabBar()->hide();
    // The window size before LeCFG, which the record view reuses as its size.
    w = janela()->width();
    h = janela()->height();
    LeCFG(0);

    try {
        // The statement is captured only once, so a later FormShow rewrites from the original and
        // not from an already rewritten query.
        if (SqlOriginal.isEmpty() && NomeDataSet) {
            SqlOriginal = NomeDataSet->sql();
            passagem = 1;
        }
        if (passagem == 1 && NomeDataSet) {
            const ConsultaInicial consulta = RecompoeConsulta(NomeDataSet->sql(), MostrarTodos,
                                                              m_principal.ProcuraRegistro, ProcuraRegistro);
            mywhere = consulta.mywhere;
            myorderby = consulta.myorderby;
            ProcuraRegistro = consulta.ProcuraRegistro;
            m_principal.ProcuraRegistro.clear();
            // The dataset is closed before its statement is replaced.
            NomeDataSet->close();
            NomeDataSet->setSql(consulta.sql);
        }
        // Hooks go in before the open, so every edit or insert from then on passes the group's
        // checks.
        instalaVerificacoes();
        if (NomeDataSet) {
            NomeDataSet->open();
            passagem = 2;
        }
        // After the open: a dataset knows its fields once it has read its statement.
        AlteraMascaraCampos();
        MatrizNomeDataSet.clear();
        MatrizSqlDataSet.clear();
        for (DataSource* ds : findChildren<DataSource*>()) {
            if (ds == dsPadrao || MatrizNomeDataSet.size() >= MaxDataSources)
                continue;
            MatrizNomeDataSet << ds->objectName();
            // Data sources that are not Dataset queries record an empty statement, which
            // restauraConsultas skips.
            const auto* query = dynamic_cast<const Dataset*>(ds->dataset());
            MatrizSqlDataSet << (query ? query->sql() : QString());
        }
        for (DBGrid* grid : findChildren<DBGrid*>()) {
            grid->setReadOnly(true);
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            grid->setTabKeyNavigation(true);
        }
        // The form starts browsing, even if opening left the dataset in edit.
        if (NomeDataSet && NomeDataSet->isEditing())
            NomeDataSet->cancel();
    } catch (...) {
        // Any failure in this block, including one from the checks, surfaces as this single
        // message, and the first exception's own message is dropped.
        throw VelmoraError(QStringLiteral("DataSet não pode ser aberto !"));
    }

    m_principal.bttFicha->setEnabled(true);

    const int grupo = m_principal.grupousuario;
    // Only named push and tool buttons are checked. Administrators get every button; for other
    // groups EstadoBotao decides by this form's object name. Allowed buttons get the Tag property
    // 1, and refused ones are disabled.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->objectName().isEmpty() ||
            !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            continue;
        if (grupo == Authorization::grupoAdministrador ||
            EstadoBotao(grupo, objectName(), button->objectName()))
            button->setProperty("Tag", 1);
        else
            button->setEnabled(false);
    }

    // A double-click on the list shows that row as a record.
    if (auto* grid = findChild<QAbstractItemView*>(QStringLiteral("DBGrid1")))
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
            if (ehAtivo())
                m_principal.bttFicha->trigger();
        });
}

// Covers every data source of the form with a dataset, not only dsPadrao. Only floating and
// numeric fields change: tag 1 takes the host's value mask, tag 2 its quantity mask, and other
// tags keep their format.
void TfrmCadastroPadrao::AlteraMascaraCampos() {
    QList<DataSource*> sources = findChildren<DataSource*>();
    for (DataSource* source : sources) {
        if (!source->dataset())
            continue;
        for (Field* f : source->dataset()->fields()) {
            const ColumnType t = f->type();
            if (t != ColumnType::Float && t != ColumnType::Double && t != ColumnType::Numeric)
                continue;
            if (f->tag() == 1)
                f->setDisplayFormat(m_principal.sMascaraValor);
            else if (f->tag() == 2)
                f->setDisplayFormat(m_principal.sMascaraQuantidade);
        }
    }
}

// The group's refusals come before the dataset's own rules, and leave the row as it was.
void TfrmCadastroPadrao::instalaVerificacoes() {
    // Installs once per dataset. m_verificado remembers which dataset was wrapped, so
    // retiraVerificacoes restores that one even if NomeDataSet later changes.
    if (!NomeDataSet || m_verificado)
        return;
    m_verificado = NomeDataSet;
    m_beforeEditAnterior = NomeDataSet->beforeEdit;
    m_beforeInsertAnterior = NomeDataSet->beforeInsert;
    const auto verifica = [this](DatasetState state, const DatasetBase::Event& anterior) {
        // A refusal shows the warning and throws Abort before the previous handler runs, so the
        // dataset never enters the state. Without a refusal, the previous handler keeps its own
        // rules.
        return [this, state, anterior](DatasetBase& ds) {
            const QString recusa = RecusaPermissao(state, {incluir, alterar, excluir, bGerarExcel});
            if (!recusa.isEmpty()) {
                Dialogs::instance().warning(recusa);
                throw Abort();
            }
            if (anterior)
                anterior(ds);
        };
    };
    NomeDataSet->beforeEdit = verifica(DatasetState::Edit, m_beforeEditAnterior);
    NomeDataSet->beforeInsert = verifica(DatasetState::Insert, m_beforeInsertAnterior);
}

void TfrmCadastroPadrao::retiraVerificacoes() {
    if (!m_verificado)
        return;
    m_verificado->beforeEdit = m_beforeEditAnterior;
    m_verificado->beforeInsert = m_beforeInsertAnterior;
    m_verificado = nullptr;
}

GrantPoints TfrmCadastroPadrao::pontosConcedidos(Authorization& auth) {
    return auth.grantPoints(formularioDePermissao(this));
}

QString TfrmCadastroPadrao::formularioDePermissao(const QWidget* form) {
    // The property lets a form be checked under another form's permission entry instead of its own
    // object name.
    const QString dono = form->property("formularioPermissao").toString();
    return dono.isEmpty() ? form->objectName() : dono;
}

bool TfrmCadastroPadrao::EstadoBotao(int group, const QString& formName, const QString& componentName) {
    return Authorization(m_principal.transacaoPrincipal(), group, m_principal.codusuario)
        .EstadoBotao(formName, componentName);
}

// ---- activation ----

void TfrmCadastroPadrao::FormActivate() {
    // Refused or already closed forms ignore activation.
    if (!PermissaoAcesso || m_fechado)
        return;
    Authorization auth(m_principal.transacaoPrincipal(), m_principal.grupousuario, m_principal.codusuario);
    // The catalogue user catalogues the form on every activation; other users hide the control
    // panel and catalogue missing objects once per form instance.
    if (m_principal.codusuario == Authorization::usuarioCatalogo) {
        m_principal.IncluiObjetos(true);
    } else {
        m_principal.mostraPainelControle(false);
        if (!m_catalogado)
            m_principal.CatalogaSeFaltar(true);
        m_catalogado = true;
    }

    const GrantPoints grants = pontosConcedidos(auth);
    incluir = grants.incluir;
    alterar = grants.alterar;
    excluir = grants.excluir;
    bGerarExcel = grants.bGerarExcel;
    // A later close will run restauraConsultas again.
    FormFechado = false;

    m_principal.dsAtual = dsPadrao;
    m_principal.mywhere = mywhere;
    m_principal.myorderby = myorderby;
    m_principal.PageControl = pc;
    // The record/grid switch goes by the view this form shows.
    const bool tabela = pc->currentIndex() == 1;
    m_principal.sFichaTabela = tabela ? QStringLiteral("T") : QStringLiteral("F");
    m_principal.bttFicha->setText(tabela ? QStringLiteral("Ficha") : QStringLiteral("Tabela"));
    m_principal.bttFicha->setToolTip(tabela ? QStringLiteral("Mostra os Dados no Formato de Ficha (F12)")
                                            : QStringLiteral("Mostra os Dados no Formato de Tabela (F12)"));

    for (QAction* a : m_principal.recordButtons())
        a->setVisible(true);
    dsPadraoStateChange();
    m_principal.TotalRegistros();
    m_principal.ProcGen.clear();
}

void TfrmCadastroPadrao::dsPadraoStateChange() {
    // Inactive forms leave the shared toolbar to the active one.
    if (!ehAtivo())
        return;
    const DatasetBase* ds = dsPadrao->dataset();
    const DatasetState state = ds ? ds->state() : DatasetState::Inactive;
    const bool temRegistros = ds && ds->isActive() && !ds->isEmpty();
    const EstadoBotoes e = EstadoToolbar(state, temRegistros, {incluir, alterar, excluir, bGerarExcel});
    // An unset salvarCancelar leaves Save and Cancel as they are.
    if (e.salvarCancelar) {
        m_principal.bttSalvar->setEnabled(*e.salvarCancelar);
        m_principal.bttCancelar->setEnabled(*e.salvarCancelar);
    }
    for (QAction* a :
         {m_principal.bttPrimeiro, m_principal.bttAnterior, m_principal.bttSeguinte, m_principal.bttUltimo})
        a->setEnabled(e.navegacao);
    m_principal.bttOrdena->setEnabled(e.ordena);
    m_principal.bttExcel->setEnabled(e.excel);
    m_principal.bttIncluir->setEnabled(e.incluir);
    m_principal.bttExcluir->setEnabled(e.excluir);
}

// ---- keys ----

bool TfrmCadastroPadrao::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the whole application, so it sees every key event. Events go on
    // unless the target is this form or inside it, the form is active and allowed.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)) || !ehAtivo() || !PermissaoAcesso)
        return QWidget::eventFilter(watched, event);
    // Only modal dialogs of our own sit above the form; the keys belong to them then.
    if (QApplication::activeModalWidget())
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is stripped, so keypad Home, End and arrows with Alt count like the main
    // keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool nossa =
        (key->key() >= Qt::Key_F2 && key->key() <= Qt::Key_F12 && modifiers == Qt::NoModifier) ||
        (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
        (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                          key->key() == Qt::Key_Left || key->key() == Qt::Key_Right));
    // F10 and F11 are left to the focused control and the menus.
    if (!nossa || key->key() == Qt::Key_F10 || key->key() == Qt::Key_F11)
        return QWidget::eventFilter(watched, event);
    // Accepting ShortcutOverride keeps a child control's shortcut from taking the key, so the
    // KeyPress that follows reaches this filter.
    if (event->type() == QEvent::ShortcutOverride) {
        // Ours, not a control's shortcut.
        event->accept();
        return true;
    }
    try {
        m_principal.TeclaRegistro(key->key(), modifiers);
    } catch (const Abort&) {
    }
    // The key is consumed even when TeclaRegistro reports that it did not handle it.
    return true;
}

// ---- close ----

void TfrmCadastroPadrao::closeEvent(QCloseEvent* event) {
    // m_fechado lets the close triggered after a refusal, or a repeated close, pass without
    // running FormClose again.
    if (m_fechado || FormClose()) {
        event->accept();
        return;
    }
    event->ignore();
}

bool TfrmCadastroPadrao::FormClose() {
    if (!PermissaoAcesso) {
        m_fechado = true;
        m_principal.mostraPainelControle(true);
        return true;
    }
    if (NomeDataSet && NomeDataSet->isEditing()) {
        // The pending change is saved, dropped or kept (Cancel) as the parameter row says.
        QPointer<DataSource> anterior = m_principal.dsAtual;
        m_principal.dsAtual = dsPadrao;
        try {
            m_principal.SalvaNavegacao();
        } catch (const Abort&) {
            m_principal.dsAtual = anterior;
            // Cancel keeps the form open and its edit pending.
            return false;
        }
        if (anterior && anterior != dsPadrao)
            m_principal.dsAtual = anterior;
    }
    m_fechado = true;
    GravaCFG(pc->currentIndex());

    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmCalendario"))
            w->close();
    for (QWidget* w : m_principal.janelaPrincipal()->findChildren<QWidget*>(QStringLiteral("frmCalendario")))
        w->close();

    // Only other registry or report-parameter forms, or frmNFComercio, keep the toolbar visible,
    // because plain MDI forms are not counted here.
    if (!haOutroFormulario(this, false)) {
        for (QAction* a : m_principal.recordButtons())
            a->setVisible(false);
        m_principal.mostraPainelControle(true);
    }
    m_principal.sbPanel(0)->clear();

    if (NomeDataSet) {
        if (NomeDataSet->isEditing())
            NomeDataSet->cancel();
        NomeDataSet->close();
    }
    m_principal.ProcuraRegistro.clear();
    restauraConsultas();
    retiraVerificacoes();
    // The shared source is released only if it still points at this form.
    if (ehAtivo())
        m_principal.dsAtual = nullptr;
    qApp->removeEventFilter(this);
    m_principal.PainelControle();
    return true;
}

void TfrmCadastroPadrao::restauraConsultas() {
    // Restores once per activation: FormActivate clears FormFechado and this sets it again.
    if (FormFechado)
        return;
    if (NomeDataSet && !SqlOriginal.isEmpty())
        NomeDataSet->setSql(SqlOriginal);
    for (DataSource* ds : findChildren<DataSource*>()) {
        // Data sources whose Tag property is not 0 keep the statement they have now.
        if (ds == dsPadrao || ds->property("Tag").toInt() != 0)
            continue;
        auto* query = dynamic_cast<Dataset*>(ds->dataset());
        const int i = MatrizNomeDataSet.indexOf(ds->objectName());
        if (query && i >= 0 && !MatrizSqlDataSet.at(i).isEmpty() && query->sql() != MatrizSqlDataSet.at(i))
            query->setSql(MatrizSqlDataSet.at(i));
    }
    FormFechado = true;
}

// ---- geometry ----

void TfrmCadastroPadrao::GravaCFG(int page) {
    IniFile ini(arquivoConfiguracao());
    // The current page index is written under "FichaTabela" whatever page is given, and a page
    // other than 0 or 1 writes only that key.
    if (pc->currentIndex() < 0)
        pc->setCurrentIndex(0);
    const QString secao = objectName();
    ini.writeString(secao, QStringLiteral("FichaTabela"), QString::number(pc->currentIndex()));
    const QWidget* j = janela();
    Geometria g{j->y(), j->x(), j->height(), j->width(), 0};
    // The record view stores its geometry without a window state; the grid view stores its state
    // too (2 maximised, 1 minimised).
    if (page == 0) {
        ini.writeString(secao, QStringLiteral("Ficha"), TextoGeometria(g, false));
    } else if (page == 1) {
        g.state = j->isMaximized() ? 2 : j->isMinimized() ? 1 : 0;
        if (g.state != 0) {
            // The size to come back to, not the maximised one.
            const QRect normal = j->normalGeometry().isValid() ? j->normalGeometry() : j->geometry();
            g = {normal.y(), normal.x(), normal.height(), normal.width(), g.state};
        }
        ini.writeString(secao, QStringLiteral("Tabela"), TextoGeometria(g, true));
    }
    ini.save();
}

QRect TfrmCadastroPadrao::dentroDaArea(QRect r) const {
    // Settings written on a larger screen (or by hand) must not open the form out of sight.
    const QMdiSubWindow* w = subJanela();
    if (!w || !w->mdiArea())
        return r;
    // Example: with an 800x600 viewport, (700, 500, 400x300) keeps its size and is moved to (400,
    // 300). A 1000-wide rectangle shrinks to 800 and moves to left 0.
    const QRect area = w->mdiArea()->viewport()->rect();
    if (area.width() <= 0 || area.height() <= 0)
        return r;
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), 0, area.width() - r.width()));
    r.moveTop(std::clamp(r.top(), 0, area.height() - r.height()));
    return r;
}

void TfrmCadastroPadrao::LeCFG(int page) {
    const QString path = arquivoConfiguracao();
    // Without a settings file, both views are first written from the current geometry, so the
    // reads below find values.
    if (!QFileInfo::exists(path)) {
        GravaCFG(0);
        GravaCFG(1);
    }
    const QString secao = objectName();
    IniFile ini(path);
    FichaTabela = ini.readString(secao, QStringLiteral("FichaTabela"));
    if (FichaTabela.isEmpty())
        FichaTabela = QStringLiteral("-1");
    // An unknown or "-1" entry is written anew and the ini is reloaded, because `ini` was read
    // before the writes.
    if (FichaTabela == QLatin1String("-1")) {
        GravaCFG(0);
        GravaCFG(1);
        ini.load(path);
    }
    pc->setCurrentIndex(page);
    QWidget* j = janela();
    if (page == 1) {
        const Geometria g = LeGeometria(ini.readString(secao, QStringLiteral("Tabela")), 5);
        // The window is made normal before setGeometry, so the rectangle sets the normal geometry
        // and the stored state is applied on top.
        if (j->isMaximized() || j->isMinimized())
            j->showNormal();
        j->setGeometry(dentroDaArea(QRect(g.left, g.top, g.width, g.height)));
        if (g.state == 2)
            j->showMaximized();
        else if (g.state == 1)
            j->showMinimized();
    } else {
        const Geometria g = LeGeometria(ini.readString(secao, QStringLiteral("Ficha")), 2);
        if (j->isMaximized() || j->isMinimized())
            j->showNormal();
        // The record view takes only the position from the ini; its size is the one recorded in
        // FormShow, or the current size when that is not positive.
        j->setGeometry(dentroDaArea(QRect(g.left, g.top, w > 0 ? w : j->width(), h > 0 ? h : j->height())));
    }
}

void TfrmCadastroPadrao::AtualizaConfiguracoesTela(int tag) {
    // A tag of 0 or 1 records the view in Tag and applies it (LeCFG also switches the page). A tag
    // of -1 or -2 stores that view's geometry; any other negative tag is ignored.
    if (tag >= 0) {
        setProperty("Tag", tag);
        LeCFG(tag);
    } else if (tag == -1) {
        setProperty("Tag", 0);
        GravaCFG(0);
    } else if (tag == -2) {
        setProperty("Tag", 1);
        GravaCFG(1);
    }
}

// ---- controls of the simple forms ----

DBEdit* TfrmCadastroPadrao::adicionaCampo(const QString& rotulo, const QString& campo,
                                          DBEdit::CharCase caixa) {
    // The form layout is created on the first field, so forms that build their own record page
    // never get one.
    if (!m_layoutFicha)
        m_layoutFicha = new QFormLayout(tsFicha);
    auto* edit = new DBEdit(tsFicha);
    // The object name is "DBEdit" plus the field name, for example "DBEditCODIGO".
    edit->setObjectName(QStringLiteral("DBEdit") + campo);
    edit->setDataSource(dsPadrao);
    edit->setDataField(campo);
    edit->setCharCase(caixa);
    m_layoutFicha->addRow(rotulo, edit);
    return edit;
}

DBGrid* TfrmCadastroPadrao::adicionaGrade(const QList<DBGrid::Column>& colunas) {
    auto* layout = new QVBoxLayout(tsTabela);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new DBGrid(tsTabela);
    // FormShow and ExportaExcel find the grid by this name, for the double-click handler and the
    // export columns.
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(dsPadrao);
    grid->setColumns(colunas);
    layout->addWidget(grid);
    return grid;
}

// ---- dialogs over the main dataset ----

void TfrmCadastroPadrao::Pesquisar() {
    if (!NomeDataSet)
        return;
    // The callback refreshes the host's record count after the dialog changes the dataset's rows.
    TfrmPesquisa dialog(
        *NomeDataSet, mywhere, [this] { m_principal.TotalRegistros(); }, this);
    dialog.exec();
}

void TfrmCadastroPadrao::Ordenar() {
    if (!NomeDataSet)
        return;
    TfrmOrdena dialog(
        *NomeDataSet, [this] { m_principal.TotalRegistros(); }, this);
    dialog.exec();
}

void TfrmCadastroPadrao::ExportaExcel(const QString& fileName) {
    if (!NomeDataSet)
        return;
    const auto* grid = findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // Without a grid named DBGrid1, the export dialog gets an empty column list.
    TfrmParametroExcel dialog(
        *NomeDataSet, grid ? TfrmParametroExcel::colunasGrade(*grid) : QList<SpreadsheetColumn>{}, this);
    dialog.mskNomeArquivo->setText(fileName);
    dialog.exec();
}

// Returns true when nothing is pending. Otherwise the save runs with the host's shared source
// pointing at this form, and the result tells whether the dataset actually left edit, so false
// means the save did not happen.
bool TfrmCadastroPadrao::SalvaAntes() {
    if (!NomeDataSet || !NomeDataSet->isEditing())
        return true;
    QPointer<DataSource> anterior = m_principal.dsAtual;
    m_principal.dsAtual = dsPadrao;
    m_principal.bttSalvarClick();
    if (anterior && anterior != dsPadrao)
        m_principal.dsAtual = anterior;
    return !NomeDataSet->isEditing();
}
