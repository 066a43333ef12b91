#include "billing/gui/TfrmProcessoMensal.h"

#include "billing/Competencia.h"
#include "db/Statement.h"
#include "dialogs/Dialogs.h"
#include "framework/gui/BarraProgresso.h"
#include "framework/gui/CampoData.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The messages of a run come at its end: the wait cursor goes before they show.
class SemEspera : public Dialogs {
public:
    explicit SemEspera(Dialogs& dialogs) : m_dialogs(dialogs) {}
    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override {
        // Override cursors stack, so every level is popped, however many are set, before a message
        // can show.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return m_dialogs.show(caption, text, icon, buttons, defaultButton);
    }

private:
    Dialogs& m_dialogs;
};

const QString Todos = QStringLiteral("<todos>");

// Puts the combo on the item holding `id` ("<todos>" for 0) without telling anyone.
void posiciona(QComboBox* combo, int id) {
    const int i = combo->findData(id);
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace

TfrmProcessoMensal::TfrmProcessoMensal(TfrmMenuPrincipal& principal, const QString& nome,
                                       const QString& titulo, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(nome);
    setWindowTitle(titulo);
    btnConfirmar->setText(QStringLiteral("&Confirmar"));

    auto* layout = new QVBoxLayout(pnlParametros);
    layout->setContentsMargins(12, 12, 12, 8);
    m_parametros = new QFormLayout;
    layout->addLayout(m_parametros);

    dblcCodigo = new QComboBox(pnlParametros);
    dblcCodigo->setObjectName(QStringLiteral("dblcCodigo"));
    dblcNome = new QComboBox(pnlParametros);
    dblcNome->setObjectName(QStringLiteral("dblcNome"));
    dblcNome->setMinimumWidth(280);
    // The forms' own rows go above these two.
    m_parametros->addRow(QStringLiteral("Código do Cliente"), dblcCodigo);
    m_parametros->addRow(QStringLiteral("Nome do Cliente"), dblcNome);
    lbPeriodo = new QLabel(pnlParametros);
    lbPeriodo->setObjectName(QStringLiteral("lbPeriodo"));
    lbPeriodo->setWordWrap(true);
    m_parametros->addRow(QString(), lbPeriodo);
    layout->addStretch();
    ProgressBar1 = new QProgressBar(pnlParametros);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    connect(dblcCodigo, &QComboBox::currentIndexChanged, this, &TfrmProcessoMensal::dblcCodigoChange);
    connect(dblcNome, &QComboBox::currentIndexChanged, this, &TfrmProcessoMensal::dblcNomeChange);
    resize(480, 270);
}

Competencia TfrmProcessoMensal::competenciaEscolhida(int) const {
    return {};
}

int TfrmProcessoMensal::diaFechaEscolhido() const {
    return m_diasFecha.value(clienteEscolhido(), 0);
}

void TfrmProcessoMensal::atualizaPeriodo() {
    const int cliente = clienteEscolhido();
    const int dia = diaFechaEscolhido();
    const Competencia c = competenciaEscolhida(cliente == 0 ? 30 : dia);
    // Label cases, in order. No valid competence clears the label. All customers with a
    // date-derived competence show the rule text. All customers with a typed competence show its
    // period. One customer shows the period for its own closing day, which is 0 when the table has
    // none.
    if (!c.valida())
        lbPeriodo->clear();
    else if (cliente == 0 && !competenciaDigitada())
        lbPeriodo->setText(QStringLiteral("Competência conforme o dia de fechamento de cada cliente"));
    else if (cliente == 0)
        lbPeriodo->setText(textoPeriodoTodos(c, c));
    else
        lbPeriodo->setText(textoPeriodoCompetencia(c, dia));
}

QDateEdit* TfrmProcessoMensal::adicionaData(const QString& nome, const QString& rotulo) {
    auto* edit = new CampoData(pnlParametros);
    edit->setObjectName(nome);
    // The connection is made before any date is set, so the dates that subclasses set in FormShow
    // also refresh the label.
    connect(edit, &QDateEdit::dateChanged, this, &TfrmProcessoMensal::atualizaPeriodo);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    adicionaParametro(rotulo, edit);
    return edit;
}

void TfrmProcessoMensal::adicionaParametro(const QString& rotulo, QWidget* campo) {
    // The counter starts at 0, so the subclass rows land at rows 0, 1, … in the order added,
    // always above the customer rows.
    m_parametros->insertRow(m_linhasProprias++, rotulo, campo);
}

void TfrmProcessoMensal::adicionaParametro(const QString& rotulo, QLayout* campos) {
    m_parametros->insertRow(m_linhasProprias++, rotulo, campos);
}

void TfrmProcessoMensal::FormShow() {
    TfrmParametroRelatorio::FormShow();
    // Customers are loaded only when access is allowed, and only after the base has shown the
    // form.
    if (PermissaoAcesso)
        carregaClientes();
}

void TfrmProcessoMensal::carregaClientes() {
    m_sincronizando = true;
    dblcCodigo->clear();
    dblcNome->clear();
    dblcCodigo->addItem(Todos, 0);
    dblcNome->addItem(Todos, 0);
    QList<std::pair<QString, int>> porCodigo;
    Statement st(principal().IBTransaction,
                 QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa, no_dia_fecha from cad_pessoa "
                                "where ct_cliente = 'S' order by nm_pesquisa"));
    st.execute();
    m_diasFecha.clear();
    // The name combo follows the query's nm_pesquisa order.
    while (st.fetch()) {
        const int id = int(st.asInt64(0));
        m_diasFecha.insert(id, st.isNull(3) ? 0 : int(st.asInt64(3)));
        dblcNome->addItem(st.asString(2), id);
        porCodigo.append({st.asString(1), id});
    }
    // Codes are sorted as strings, then by id, so code "10" comes before "9".
    std::sort(porCodigo.begin(), porCodigo.end());
    for (const auto& [codigo, id] : porCodigo)
        dblcCodigo->addItem(codigo, id);
    m_sincronizando = false;
    atualizaPeriodo();
}

int TfrmProcessoMensal::clienteEscolhido() const {
    // The code combo is the source of truth. The name combo is kept on the same id.
    return dblcCodigo->currentData().toInt();
}

void TfrmProcessoMensal::dblcCodigoChange() {
    if (m_sincronizando)
        return;
    // Moving the other combo emits its own change. The flag stops that change from moving this one
    // back.
    m_sincronizando = true;
    posiciona(dblcNome, dblcCodigo->currentData().toInt());
    m_sincronizando = false;
    atualizaPeriodo();
}

void TfrmProcessoMensal::dblcNomeChange() {
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    posiciona(dblcCodigo, dblcNome->currentData().toInt());
    m_sincronizando = false;
    atualizaPeriodo();
}

bool TfrmProcessoMensal::confirmaEExecuta(
    const QString& pergunta, const std::function<ResultadoProcesso(Connection&, SaidaProcesso)>& processo) {
    Dialogs& dialogs = Dialogs::instance();
    // No is the default. On No nothing runs and the answer is false.
    if (!dialogs.question(pergunta, Dialogs::defaultCaption(), Dialogs::Answer::No))
        return false;
    BarraProgresso barra(ProgressBar1);
    // The process's messages go through SemEspera, so the wait cursor is cleared before any
    // message shows.
    SemEspera mensagens(dialogs);
    // The button is disabled while the process runs, so a second click cannot start it again.
    btnConfirmar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The process runs on the main window's IBTrevant connection, with the wrapped messages and
    // the bar.
    processo(principal().IBTrevant, {mensagens, &barra});
    // After the run, every override cursor is popped, the button comes back and the bar returns to
    // 0. The answer is true whatever the process returned.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    btnConfirmar->setEnabled(true);
    ProgressBar1->setValue(0);
    return true;
}
