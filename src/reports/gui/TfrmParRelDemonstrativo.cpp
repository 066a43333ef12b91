#include "reports/gui/TfrmParRelDemonstrativo.h"

#include "billing/Competencia.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/ProgramFolders.h"
#include "framework/gui/BarraProgresso.h"
#include "reports/GeracaoDemonstrativo.h"
#include "reports/engine/gui/ReportPreview.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString MesVazio = QStringLiteral("  /    ");

// Puts the combo on the item holding `id` (none when absent) without telling anyone.
void posiciona(QComboBox* combo, const QVariant& id) {
    // findData gives -1 for an id not in the list, so absent and invalid ids both blank the combo.
    // setCurrentIndex still emits currentIndexChanged when the index moves, which is why callers
    // raise m_sincronizando first.
    combo->setCurrentIndex(id.isValid() ? combo->findData(id) : -1);
}

QComboBox* combo(QWidget* pai, const char* nome, int largura = 0) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // A width of 0 keeps the style's default minimum.
    if (largura)
        c->setMinimumWidth(largura);
    return c;
}

QLineEdit* somenteLeitura(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    // NoFocus keeps these computed fields out of the tab order.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLineEdit* mesAno(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Month and four-digit year; vazio and calculaDia decide whether what was typed is usable.
    e->setInputMask(QStringLiteral("99/9999"));
    e->setMaximumWidth(80);
    return e;
}

bool vazio(const QLineEdit* mes) {
    // Empty means no digit typed: dropping the slash and trimming spaces leaves nothing. A
    // half-typed month is not empty and is left to the date check in calculaDia.
    return mes->text().remove(u'/').trimmed().isEmpty();
}

// What the dialog keeps of its last use while the program runs.
struct Lembranca {
    // Kept as item data, the id survives a reload of the list and is found again with findData.
    QVariant empresa;
    // Kept as code text because the item data means different things in the two service lists;
    // carregaCliente finds it again with findText.
    QString servico; // service code
    // Stored as typed in MM/yyyy, or empty when the field was blank.
    QString mesInicial, mesFinal;
    bool todos = false;
};
Lembranca& lembranca() {
    // Function-local static: one Lembranca shared by every instance of the dialog, built on first
    // call and kept until the program ends.
    static Lembranca l;
    return l;
}

// A progress bar that repaints while the run holds the event loop.
class BarraAtiva : public BarraProgresso {
public:
    using BarraProgresso::BarraProgresso;
    void setValue(int value) override {
        BarraProgresso::setValue(value);
        // Excluding user input lets the bar repaint during the long loop while deferring clicks
        // and keys until the run returns.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
};

// Restores the wait cursor however the run ends.
struct CursorEspera {
    // Paired with the destructor, so an exception from the run cannot leave the wait cursor on.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

TfrmParRelDemonstrativo::TfrmParRelDemonstrativo(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmParRelDemonstrativo"));
    setWindowTitle(QStringLiteral("Demonstrativo de Leitura de Contadores"));

    auto* layout = new QVBoxLayout(pnlParametros);
    layout->setContentsMargins(8, 8, 8, 4);
    pc = new QTabWidget(pnlParametros);
    pc->setObjectName(QStringLiteral("pc"));
    layout->addWidget(pc);

    auto* dados = new QWidget(pc);
    auto* f = new QFormLayout(dados);
    lkNossaEmpresa = combo(dados, "lkNossaEmpresa", 300);
    f->addRow(QStringLiteral("Nossa Empresa"), lkNossaEmpresa);
    lkCodigoCliente = combo(dados, "lkCodigoCliente");
    lkNomeCliente = combo(dados, "lkNomeCliente", 300);
    ckbTodosClientes = new QCheckBox(QStringLiteral("Todos os clientes"), dados);
    ckbTodosClientes->setObjectName(QStringLiteral("ckbTodosClientes"));
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(lkCodigoCliente);
    cliente->addWidget(lkNomeCliente, 1);
    cliente->addWidget(ckbTodosClientes);
    f->addRow(QStringLiteral("Cliente"), cliente);
    DBEdit1 = somenteLeitura(dados, "DBEdit1");
    f->addRow(QStringLiteral("Dia do Vencto"), DBEdit1);
    DBMemo1 = new QPlainTextEdit(dados);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(50);
    f->addRow(QStringLiteral("Observações"), DBMemo1);
    meMesAno = mesAno(dados, "meMesAno");
    deInicial = somenteLeitura(dados, "deInicial");
    auto* inicio = new QHBoxLayout;
    inicio->addWidget(meMesAno);
    inicio->addWidget(new QLabel(QStringLiteral("Data Inicial"), dados));
    inicio->addWidget(deInicial);
    f->addRow(QStringLiteral("Mês/Ano"), inicio);
    meMesAnoFim = mesAno(dados, "meMesAnoFim");
    deFinal = somenteLeitura(dados, "deFinal");
    auto* fim = new QHBoxLayout;
    fim->addWidget(meMesAnoFim);
    fim->addWidget(new QLabel(QStringLiteral("Data Final"), dados));
    fim->addWidget(deFinal);
    f->addRow(QStringLiteral("Mês/Ano"), fim);
    lbPeriodo = new QLabel(dados);
    lbPeriodo->setObjectName(QStringLiteral("lbPeriodo"));
    lbPeriodo->setWordWrap(true);
    f->addRow(QString(), lbPeriodo);
    RxDBLookupCombo3 = combo(dados, "RxDBLookupCombo3");
    RxDBLookupCombo4 = combo(dados, "RxDBLookupCombo4", 220);
    auto* servico = new QHBoxLayout;
    servico->addWidget(RxDBLookupCombo3);
    servico->addWidget(RxDBLookupCombo4, 1);
    f->addRow(QStringLiteral("Serviço"), servico);
    pc->addTab(dados, QStringLiteral("1. Dados Gerais"));

    auto* acoes = new QWidget(pc);
    auto* a = new QVBoxLayout(acoes);
    ckbGerarNFSe = new QCheckBox(QStringLiteral("Gerar automaticamente os documentos NFS-e"), acoes);
    ckbGerarNFSe->setObjectName(QStringLiteral("ckbGerarNFSe"));
    ckbEnviarEmail = new QCheckBox(QStringLiteral("Gerar Email para enviar aos Clientes"), acoes);
    ckbEnviarEmail->setObjectName(QStringLiteral("ckbEnviarEmail"));
    a->addWidget(ckbGerarNFSe);
    a->addWidget(ckbEnviarEmail);
    a->addStretch();
    pc->addTab(acoes, QStringLiteral("2. Ações"));
    ProgressBar1 = new QProgressBar(pnlParametros);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    // currentIndexChanged fires for programmatic changes too; the handlers rely on acompanha and
    // m_sincronizando to tell them apart.
    connect(lkCodigoCliente, &QComboBox::currentIndexChanged, this,
            &TfrmParRelDemonstrativo::lkCodigoClienteChange);
    connect(lkNomeCliente, &QComboBox::currentIndexChanged, this,
            &TfrmParRelDemonstrativo::lkNomeClienteChange);
    connect(RxDBLookupCombo3, &QComboBox::currentIndexChanged, this,
            &TfrmParRelDemonstrativo::RxDBLookupCombo3Change);
    connect(RxDBLookupCombo4, &QComboBox::currentIndexChanged, this,
            &TfrmParRelDemonstrativo::RxDBLookupCombo4Change);
    connect(meMesAno, &QLineEdit::editingFinished, this, &TfrmParRelDemonstrativo::meMesAnoExit);
    connect(meMesAnoFim, &QLineEdit::editingFinished, this, &TfrmParRelDemonstrativo::meMesAnoFimExit);
    connect(ckbTodosClientes, &QCheckBox::toggled, this, &TfrmParRelDemonstrativo::ckbTodosClientesClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelDemonstrativo::btnConfirmarClick);
    // Read once here; every statement produced by this dialog goes to this folder.
    pastaSaida = ProgramFolders::outputFolder();
    resize(660, 380);
}

void TfrmParRelDemonstrativo::FormShow() {
    TfrmParametroRelatorio::FormShow();
    pc->setCurrentIndex(0);
    // Without access nothing is filled in or queried.
    if (!PermissaoAcesso)
        return;
    const Lembranca& l = lembranca();
    // Remembered months fill only blank fields, so a month already typed in this dialog stays.
    if (vazio(meMesAno) && !l.mesInicial.isEmpty())
        meMesAno->setText(l.mesInicial);
    if (vazio(meMesAnoFim) && !l.mesFinal.isEmpty())
        meMesAnoFim->setText(l.mesFinal);
    // Muting keeps ckbTodosClientesClick from loading a customer now; carregaListas below ends
    // with carregaCliente once.
    m_sincronizando = true;
    ckbTodosClientes->setChecked(l.todos);
    m_sincronizando = false;
    carregaListas();
    // The activation that follows the show skips its reload because the lists were just read.
    m_acabouDeMostrar = true;
}

// Back in the dialog: customers and services added meanwhile appear, the choices stay.
void TfrmParRelDemonstrativo::FormActivate() {
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Consumed once: later activations, after a trip to another window, reload the lists.
    if (m_acabouDeMostrar) {
        m_acabouDeMostrar = false;
        return;
    }
    carregaListas();
}

void TfrmParRelDemonstrativo::lembra() const {
    Lembranca& l = lembranca();
    // Saved only after a confirm passes every check, so a refused attempt keeps the previous good
    // choices.
    l.empresa = lkNossaEmpresa->currentData();
    l.servico = RxDBLookupCombo3->currentText();
    l.mesInicial = vazio(meMesAno) ? QString() : meMesAno->text();
    l.mesFinal = vazio(meMesAnoFim) ? QString() : meMesAnoFim->text();
    l.todos = ckbTodosClientes->isChecked();
}

void TfrmParRelDemonstrativo::ckbTodosClientesClick() {
    const bool todos = ckbTodosClientes->isChecked();
    lkCodigoCliente->setEnabled(!todos);
    lkNomeCliente->setEnabled(!todos);
    // E-mail output is forced on because btnConfirmarClick refuses all customers without it;
    // unchecking leaves it as it is.
    if (todos)
        ckbEnviarEmail->setChecked(true);
    // Skipped while FormShow restores the box, since carregaListas loads the customer anyway.
    if (!m_sincronizando)
        carregaCliente();
}

void TfrmParRelDemonstrativo::carregaListas() {
    // The choice is read before the clear; on the first show no firm is selected yet, so the
    // remembered one is used.
    const QVariant empresa =
        lkNossaEmpresa->currentIndex() >= 0 ? lkNossaEmpresa->currentData() : lembranca().empresa;
    const QVariant cliente = lkCodigoCliente->currentData();
    // Muted while the combos empty and refill, so the clears do not reach carregaCliente once per
    // index change.
    m_sincronizando = true;
    lkNossaEmpresa->clear();
    lkCodigoCliente->clear();
    lkNomeCliente->clear();
    Transaction& tr = principal().IBTransaction;
    Statement st(tr, QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where ct_empresa = 'S' "
                                    "order by nm_pesquisa"));
    st.execute();
    while (st.fetch())
        lkNossaEmpresa->addItem(st.asString(1).trimmed(), int(st.asInt64(0)));
    st.close();
    QList<std::pair<QString, int>> porCodigo;
    Statement cl(
        tr, QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa from cad_pessoa where ct_cliente = 'S' "
                           "order by nm_pesquisa"));
    cl.execute();
    while (cl.fetch()) {
        lkNomeCliente->addItem(cl.asString(2).trimmed(), int(cl.asInt64(0)));
        porCodigo.append({cl.asString(1).trimmed(), int(cl.asInt64(0))});
    }
    // Pairs sort by code, then id, as text: code "10" comes before "9". The name combo keeps the
    // query's name order; both carry the same ids, so acompanha can match them.
    std::sort(porCodigo.begin(), porCodigo.end());
    for (const auto& [codigo, id] : porCodigo)
        lkCodigoCliente->addItem(codigo, id);
    // A remembered firm missing from the new list blanks the combo; with nothing remembered the
    // first firm is chosen.
    posiciona(lkNossaEmpresa, empresa.isValid() ? empresa : lkNossaEmpresa->itemData(0));
    // The same customer id selects both combos; if it is gone both go blank.
    posiciona(lkCodigoCliente, cliente);
    posiciona(lkNomeCliente, cliente);
    m_sincronizando = false;
    carregaCliente();
}

// The chosen customer's services, due day and closing day; both period days again (a closing day
// of 20 then one of 30 must not leave the last day on the 20th).
void TfrmParRelDemonstrativo::carregaCliente() {
    const QVariant id = lkCodigoCliente->currentData();
    const bool todos = ckbTodosClientes->isChecked();
    // The service is kept by code text so the same one can be picked again in a list just rebuilt.
    const QString servico =
        RxDBLookupCombo3->currentIndex() >= 0 ? RxDBLookupCombo3->currentText() : lembranca().servico;
    m_sincronizando = true;
    lkCodigoCliente->setEnabled(!todos);
    lkNomeCliente->setEnabled(!todos);
    RxDBLookupCombo3->clear();
    RxDBLookupCombo4->clear();
    DBEdit1->clear();
    DBMemo1->clear();
    // Reset so all customers, or a customer with no row or a null closing day, computes days with
    // 0.
    m_diaFecha = 0;
    if (todos) {
        // The services by code, as every customer's price table names them.
        Statement sv(principal().IBTransaction,
                     QStringLiteral("select cd_servico, min(nm_servico) from cad_servico_cli "
                                    "group by cd_servico order by 2, 1"));
        sv.execute();
        int i = 0;
        while (sv.fetch()) {
            // Here the data is the row position, the same on both combos so they mirror; that
            // position is what the request later carries as the service id.
            RxDBLookupCombo3->addItem(sv.asString(0).trimmed(), i);
            RxDBLookupCombo4->addItem(sv.asString(1).trimmed(), i++);
        }
    } else if (id.isValid()) {
        Transaction& tr = principal().IBTransaction;
        Statement sv(tr, QStringLiteral("select id_servico_cli, cd_servico, nm_servico from cad_servico_cli "
                                        "where id_cliente = :id order by nm_servico"));
        sv.setParam(QStringLiteral("id"), id);
        sv.execute();
        while (sv.fetch()) {
            // For one customer the data is the id_servico_cli of the row, identical in both
            // combos.
            RxDBLookupCombo3->addItem(sv.asString(1).trimmed(), int(sv.asInt64(0)));
            RxDBLookupCombo4->addItem(sv.asString(2).trimmed(), int(sv.asInt64(0)));
        }
        sv.close();
        Statement pe(tr, QStringLiteral("select pe.ds_vencto_fatura, pe.no_dia_fecha from cad_pessoa pe "
                                        "where pe.id_pessoa = :idPessoa"));
        pe.setParam(QStringLiteral("idPessoa"), id);
        pe.execute();
        if (pe.fetch()) {
            DBEdit1->setText(pe.isNull(0) ? QString() : pe.asString(0).trimmed());
            // A null closing day counts as 0, like no customer.
            m_diaFecha = pe.isNull(1) ? 0 : int(pe.asInt64(1));
        }
    }
    // findText on the code restores the earlier service if the new list has it; otherwise -1
    // blanks both service combos.
    const int escolhido = servico.isEmpty() ? -1 : RxDBLookupCombo3->findText(servico);
    RxDBLookupCombo3->setCurrentIndex(escolhido);
    RxDBLookupCombo4->setCurrentIndex(escolhido);
    m_sincronizando = false;
    // avisa is false so a reload never pops the month error; only leaving a month field does.
    calculaDia(meMesAno, deInicial, true, false);
    calculaDia(meMesAnoFim, deFinal, false, false);
}

int TfrmParRelDemonstrativo::diaFecha() const {
    return m_diaFecha;
}

bool TfrmParRelDemonstrativo::acompanha(QComboBox* origem, QComboBox* destino) {
    // A change made while muted returns false, so the caller skips carregaCliente. Example:
    // posiciona on the name combo fires lkNomeClienteChange, which stops here.
    if (m_sincronizando)
        return false;
    m_sincronizando = true;
    posiciona(destino, origem->currentData());
    m_sincronizando = false;
    return true;
}

void TfrmParRelDemonstrativo::lkCodigoClienteChange() {
    if (acompanha(lkCodigoCliente, lkNomeCliente))
        carregaCliente();
}

void TfrmParRelDemonstrativo::lkNomeClienteChange() {
    if (acompanha(lkNomeCliente, lkCodigoCliente))
        carregaCliente();
}

void TfrmParRelDemonstrativo::RxDBLookupCombo3Change() {
    // Services only mirror each other; nothing depends on them until confirm.
    acompanha(RxDBLookupCombo3, RxDBLookupCombo4);
}

void TfrmParRelDemonstrativo::RxDBLookupCombo4Change() {
    acompanha(RxDBLookupCombo4, RxDBLookupCombo3);
}

bool TfrmParRelDemonstrativo::calculaDia(QLineEdit* mes, QLineEdit* dia, bool inicial, bool avisa) {
    // An empty month clears both day fields and the period text, not only this one.
    if (vazio(mes)) {
        deInicial->clear();
        deFinal->clear();
        lbPeriodo->clear();
        return false;
    }
    const QDate primeiro =
        QDate::fromString(QStringLiteral("01/") + mes->text(), QStringLiteral("dd/MM/yyyy"));
    if (!primeiro.isValid()) {
        dia->clear();
        lbPeriodo->clear();
        if (avisa)
            Dialogs::instance().show(Dialogs::defaultCaption(), QStringLiteral("Mês Ano Incorreto !"),
                                     Dialogs::Icon::Question, Dialogs::Button::Ok, Dialogs::Button::Ok);
        return false;
    }
    // The text is rewritten from the parsed date, so what is shown and passed on is the form the
    // date check accepted.
    mes->setText(primeiro.toString(QStringLiteral("MM/yyyy")));
    const QDate d = inicial ? diaInicialDemonstrativo(mes->text(), diaFecha())
                            : diaFinalDemonstrativo(mes->text(), diaFecha());
    // With all customers the day depends on each customer's closing day, so the field stays blank
    // while the month is still accepted.
    dia->setText(ckbTodosClientes->isChecked() ? QString() : d.toString(QStringLiteral("dd/MM/yyyy")));
    atualizaPeriodo();
    return true;
}

// The competences the months select, from the same function the billing uses to stamp its rows.
void TfrmParRelDemonstrativo::atualizaPeriodo() {
    const bool todos = ckbTodosClientes->isChecked();
    if (todos) {
        // Each customer's months select its own competences.
        lbPeriodo->setText(QStringLiteral("Período conforme o dia de fechamento de cada cliente"));
        return;
    }
    const int dia = diaFecha();
    const QDate ini = vazio(meMesAno) ? QDate() : diaInicialDemonstrativo(meMesAno->text(), dia);
    const QDate fim = vazio(meMesAnoFim) ? QDate() : diaFinalDemonstrativo(meMesAnoFim->text(), dia);
    // Both months and a chosen customer are needed; lacking any one, no period is shown.
    if (!ini.isValid() || !fim.isValid() || lkCodigoCliente->currentIndex() < 0) {
        lbPeriodo->clear();
        return;
    }
    const Competencia de = competenciaDaData(ini, dia), ate = competenciaDaData(fim, dia);
    // The months become competences with the customer's closing day; an end before the start is
    // reported in the label instead of a period.
    lbPeriodo->setText(ate < de ? QStringLiteral("Mês/Ano Final anterior ao Inicial.")
                                : textoPeriodoCompetencia(de, ate, dia));
}

void TfrmParRelDemonstrativo::meMesAnoExit() {
    calculaDia(meMesAno, deInicial, true, true);
}

void TfrmParRelDemonstrativo::meMesAnoFimExit() {
    calculaDia(meMesAnoFim, deFinal, false, true);
}

void TfrmParRelDemonstrativo::recusa(const QString& mensagem, QWidget* foco) {
    // Every field checked lives on the first tab, so that tab is shown and the field at fault
    // takes focus.
    Dialogs::instance().warning(mensagem);
    pc->setCurrentIndex(0);
    foco->setFocus();
}

void TfrmParRelDemonstrativo::btnConfirmarClick() {
    const bool todos = ckbTodosClientes->isChecked();
    // Checks run in screen order and stop at the first failure.
    if (lkNossaEmpresa->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione a Nossa Empresa."), lkNossaEmpresa);
    if (!todos && lkCodigoCliente->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione um cliente."), lkCodigoCliente);
    // A month that gave no day is refused like an empty one.
    if (vazio(meMesAno) || !Competencia::deTexto(meMesAno->text()).valida() ||
        (!todos && deInicial->text().isEmpty()))
        return recusa(QStringLiteral("Selecione um Mês/Ano Inicial."), meMesAno);
    if (vazio(meMesAnoFim) || !Competencia::deTexto(meMesAnoFim->text()).valida() ||
        (!todos && deFinal->text().isEmpty()))
        return recusa(QStringLiteral("Selecione um Mês/Ano Final."), meMesAnoFim);
    if (RxDBLookupCombo3->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione um serviço."), RxDBLookupCombo3);
    // The whole batch runs only with e-mail output; the user is sent to the actions tab to turn it
    // on.
    if (todos && !ckbEnviarEmail->isChecked()) {
        Dialogs::instance().warning(QStringLiteral(
            "Para todos os clientes, marque \"Gerar Email para enviar aos Clientes\" na aba \"2. Ações\"."));
        pc->setCurrentIndex(1);
        ckbEnviarEmail->setFocus();
        return;
    }
    lembra();

    PedidoDemonstrativo pedido;
    // With all customers the customer id is whatever the code combo holds, 0 when nothing is
    // chosen, since toInt of an invalid QVariant is 0.
    pedido.parametros = {lkNossaEmpresa->currentData().toInt(), lkCodigoCliente->currentData().toInt(),
                         RxDBLookupCombo3->currentData().toInt(), meMesAno->text(), meMesAnoFim->text()};
    pedido.gerarNotas = ckbGerarNFSe->isChecked();
    pedido.saida = ckbEnviarEmail->isChecked() ? SaidaDemonstrativo::Email : SaidaDemonstrativo::Visualizar;
    pedido.pastaSaida = pastaSaida;
    pedido.nomeSistema = principal().windowTitle();
    if (todos)
        return geraTodos(pedido);

    ResultadoDemonstrativo r;
    {
        // The scope ends the wait cursor before any message appears.
        const CursorEspera espera;
        r = produzDemonstrativo(principal().IBTrevant, Dialogs::instance(), pedido);
    }
    // What the office must know and the customer's PDF never says.
    if (!r.divergencias.isEmpty())
        Dialogs::instance().warning(r.divergencias.join(u'\n'));
    if (r.ok && pedido.saida == SaidaDemonstrativo::Visualizar)
        report::ReportPreview::exec(std::move(*r.paginas), {.maximized = true, .fitZoom = true}, this);
    else if (r.ok)
        Dialogs::instance().information(
            QStringLiteral(
                "Demonstrativo gravado em %1\nPedido de e-mail gravado em %2\n%3 nota(s) fiscal(is) "
                "gerada(s).")
                .arg(QDir::toNativeSeparators(r.pdf), QDir::toNativeSeparators(r.cfe))
                .arg(r.notas));
    else if (r.notas > 0 || !r.pdf.isEmpty())
        // Refused half-way: what was made stays, and the user is told what.
        Dialogs::instance().information(
            QStringLiteral("%1 nota(s) fiscal(is) gerada(s).%2")
                .arg(r.notas)
                .arg(r.pdf.isEmpty() ? QString()
                                     : QStringLiteral("\nDemonstrativo gravado em %1, sem pedido de e-mail.")
                                           .arg(QDir::toNativeSeparators(r.pdf))));
}

// Every customer of the firm and service, one after the other, with the bar; the summary at the end.
void TfrmParRelDemonstrativo::geraTodos(const PedidoDemonstrativo& pedido) {
    QList<ClienteDemonstrativo> clientes;
    {
        // The customer list is read in its own transaction with these options and committed before
        // production starts.
        Transaction tr(principal().IBTrevant, {"read", "read_committed", "rec_version", "nowait"});
        tr.start();
        clientes = clientesDoDemonstrativo(tr, pedido.parametros.idEmpresa, RxDBLookupCombo3->currentText(),
                                           pedido.parametros.mesInicial, pedido.parametros.mesFinal);
        tr.commit();
    }
    if (clientes.isEmpty()) {
        Dialogs::instance().warning(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    BarraAtiva barra(ProgressBar1);
    // Disabled for the run; both the normal end and the exception path below enable it again.
    btnConfirmar->setEnabled(false);
    LoteDemonstrativos lote;
    {
        const CursorEspera espera;
        try {
            lote = produzDemonstrativos(principal().IBTrevant, pedido, clientes,
                                        RxDBLookupCombo3->currentText(), true, &barra);
        } catch (...) {
            btnConfirmar->setEnabled(true);
            ProgressBar1->setValue(0);
            throw;
        }
    }
    btnConfirmar->setEnabled(true);
    // The summary comes first, then refusals, divergent readings and the output folder, each
    // section only when it has entries.
    QStringList linhas{lote.resumo()};
    if (!lote.recusas.isEmpty())
        linhas << QString() << QStringLiteral("Recusados:") << lote.recusas;
    if (!lote.divergencias.isEmpty())
        linhas << QString() << QStringLiteral("Leituras diferentes do faturado:") << lote.divergencias;
    if (!lote.gravados.isEmpty())
        linhas << QString()
               << QStringLiteral("Arquivos em %1")
                      .arg(QDir::toNativeSeparators(
                          QFileInfo(lote.gravados.first().resultado.pdf).absolutePath()));
    Dialogs::instance().information(linhas.join(u'\n'));
    ProgressBar1->setValue(0);
}

void instalaDemonstrativo() {
    // Registers a factory under the dialog's object name so the main window can build it on
    // request.
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmParRelDemonstrativo"),
        [](TfrmMenuPrincipal& principal) { return new TfrmParRelDemonstrativo(principal); });
}
