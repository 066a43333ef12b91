/*
 * Base of the report parameter dialogs shown as MDI children: an empty pnlParametros for the
 * parameters sits above a fixed bottom bar with "Imprimir" and "Fechar". On first show, it asks
 * the host whether access is allowed and closes itself on refusal. Otherwise it sizes itself to at
 * least its design size, centres itself and saves and reloads that geometry in the shared settings
 * file. Each activation registers or catalogues its objects through the host. On close, with no
 * other form left, it hides the record buttons except Excel and shows the control panel, then
 * saves its geometry.
 */
#include "framework/gui/TfrmParametroRelatorio.h"

#include "data/Authorization.h"
#include "data/IniFile.h"
#include "framework/CadastroPadraoRules.h"
#include "framework/gui/TfrmCadastroPadrao.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace CadastroPadraoRules;

TfrmParametroRelatorio::TfrmParametroRelatorio(RecordFormHost& principal, QWidget* parent)
    : QWidget(parent), m_principal(principal) {
    setObjectName(QStringLiteral("frmParametroRelatorio"));
    setWindowTitle(QStringLiteral("Relatório"));
    // Closing deletes the widget, so nothing may keep a pointer to it past close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlParametros = new QWidget(this);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    layout->addWidget(pnlParametros, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(36);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->addStretch();
    btnConfirmar = new QPushButton(QStringLiteral("&Imprimir"), panel);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), panel);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(btnFechar);
    layout->addWidget(panel);

    connect(btnFechar, &QPushButton::clicked, this, &TfrmParametroRelatorio::btnFecharClick);
}

TfrmParametroRelatorio::~TfrmParametroRelatorio() = default;

// Null when the widget is not inside a QMdiSubWindow.
QMdiSubWindow* TfrmParametroRelatorio::subJanela() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// Close and geometry act on the sub-window frame when there is one, and on the widget itself
// otherwise.
QWidget* TfrmParametroRelatorio::janela() const {
    if (QMdiSubWindow* w = subJanela())
        return w;
    return const_cast<TfrmParametroRelatorio*>(this);
}

void TfrmParametroRelatorio::keyPressEvent(QKeyEvent* event) {
    // "&Fechar" is the cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnFechar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmParametroRelatorio::btnFecharClick() {
    janela()->close();
}

QSize TfrmParametroRelatorio::sizeHint() const {
    return m_tamanhoProjeto.isValid() ? m_tamanhoProjeto : QWidget::sizeHint();
}

// The design size is caught once, at the first reparenting, and only if the widget was explicitly
// resized (WA_Resized). It is the size before the sub-window can change it.
bool TfrmParametroRelatorio::event(QEvent* event) {
    if ((event->type() == QEvent::ParentAboutToChange || event->type() == QEvent::ParentChange) &&
        !m_tamanhoProjeto.isValid() && testAttribute(Qt::WA_Resized))
        m_tamanhoProjeto = size();
    return QWidget::event(event);
}

// m_mostrado makes the setup run only on the first show. The new flags leave the frame without
// minimise and maximise buttons.
void TfrmParametroRelatorio::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (QMdiSubWindow* w = subJanela()) {
        w->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
        connect(w->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == subJanela())
                FormActivate();
        });
    }
    FormShow();
    // An already current sub-window gets no activation signal, so FormActivate is called directly.
    // Otherwise, activating the sub-window reaches FormActivate through the connection above.
    if (QMdiSubWindow* w = subJanela(); w && PermissaoAcesso) {
        if (w->mdiArea()->currentSubWindow() == w)
            FormActivate();
        else
            w->mdiArea()->setActiveSubWindow(w);
    }
}

void TfrmParametroRelatorio::FormShow() {
    PermissaoAcesso = m_principal.VerificaPermissoes(objectName(), windowTitle());
    if (!PermissaoAcesso) {
        // The close is deferred to the event loop so that it does not happen inside showEvent.
        QTimer::singleShot(0, this, [this] { janela()->close(); });
        return;
    }
    // Centred at the design size, whatever the file held.
    QWidget* j = janela();
    // Never shrinks the window: a hint of 400x300 with a current size of 500x200 gives 500x300.
    // Centring clamps at 0, so a window larger than the area sits at the top-left.
    j->resize(j->sizeHint().expandedTo(j->size()));
    if (QMdiSubWindow* w = subJanela()) {
        const QRect area = w->mdiArea()->viewport()->rect();
        j->move(std::max(0, (area.width() - j->width()) / 2), std::max(0, (area.height() - j->height()) / 2));
    }
    // Writing the centred geometry before reading it makes LeCFG restore this layout and not an
    // older saved one.
    GravaCFG();
    LeCFG();
}

// Skipped when access was refused or the dialog is closing. When Authorization says parameter
// dialogs register, IncluiObjetos runs on every activation. Otherwise CatalogaSeFaltar runs only
// on the first one, because m_catalogado is set afterwards.
void TfrmParametroRelatorio::FormActivate() {
    if (!PermissaoAcesso || m_fechado)
        return;
    Authorization auth(m_principal.transacaoPrincipal(), m_principal.grupousuario, m_principal.codusuario);
    if (auth.shouldRegister(Authorization::FormKind::ParameterDialog))
        m_principal.IncluiObjetos(false);
    else if (!m_catalogado)
        m_principal.CatalogaSeFaltar(false);
    m_catalogado = true;
}

// m_fechado keeps FormClose from running twice, and the close is always accepted.
void TfrmParametroRelatorio::closeEvent(QCloseEvent* event) {
    if (!m_fechado)
        FormClose();
    event->accept();
}

void TfrmParametroRelatorio::FormClose() {
    m_fechado = true;
    if (!PermissaoAcesso) {
        // The menu hid the control panel for this dialog; with nothing else open it comes back.
        if (!TfrmCadastroPadrao::haOutroFormulario(this, true))
            m_principal.mostraPainelControle(true);
        return;
    }
    // Only the last open form restores the main window; with another form still showing, the
    // toolbar is left to that form.
    if (!TfrmCadastroPadrao::haOutroFormulario(this, true)) {
        for (QAction* a : m_principal.recordButtons())
            if (a != m_principal.bttExcel)
                a->setVisible(false);
        m_principal.mostraPainelControle(true);
    }
    GravaCFG();
}

// The values go in the order top, left, height, width, under this dialog's own section.
void TfrmParametroRelatorio::GravaCFG() {
    IniFile ini(TfrmCadastroPadrao::arquivoConfiguracao());
    const QWidget* j = janela();
    ini.writeString(objectName(), QStringLiteral("Ficha"),
                    TextoGeometria({j->y(), j->x(), j->height(), j->width(), 0}, false));
    ini.save();
}

// When the file or the entry's first field is missing, the current geometry is written first and
// the file is reloaded, so LeGeometria always reads a value that was written.
void TfrmParametroRelatorio::LeCFG() {
    const QString path = TfrmCadastroPadrao::arquivoConfiguracao();
    if (!QFileInfo::exists(path))
        GravaCFG();
    IniFile ini(path);
    QString ficha = ini.readString(objectName(), QStringLiteral("Ficha"));
    if (ficha.section(u',', 0, 0).isEmpty()) {
        GravaCFG();
        ini.load(path);
        ficha = ini.readString(objectName(), QStringLiteral("Ficha"));
    }
    const Geometria g = LeGeometria(ficha, 4);
    janela()->setGeometry(g.left, g.top, g.width, g.height);
}
