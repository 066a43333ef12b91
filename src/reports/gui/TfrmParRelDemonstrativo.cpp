#include "reports/gui/TfrmParRelDemonstrativo.h"

#include "db/Statement.h"
#include "dialogs/Dialogs.h"
#include "framework/ProgramFolders.h"
#include "reports/GeracaoDemonstrativo.h"
#include "reports/engine/gui/ReportPreview.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString MesVazio = QStringLiteral("  /    ");

// Puts the combo on the item holding `id` (none when absent) without telling anyone.
void posiciona(QComboBox* combo, const QVariant& id) {
    combo->setCurrentIndex(id.isValid() ? combo->findData(id) : -1);
}

QComboBox* combo(QWidget* pai, const char* nome, int largura = 0) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    if (largura)
        c->setMinimumWidth(largura);
    return c;
}

QLineEdit* somenteLeitura(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLineEdit* mesAno(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/9999"));
    e->setMaximumWidth(80);
    return e;
}

bool vazio(const QLineEdit* mes) {
    return mes->text().remove(u'/').trimmed().isEmpty();
}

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
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(lkCodigoCliente);
    cliente->addWidget(lkNomeCliente, 1);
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
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParRelDemonstrativo::btnConfirmarClick);
    pastaSaida = ProgramFolders::outputFolder();
    resize(620, 330);
}

void TfrmParRelDemonstrativo::FormShow() {
    TfrmParametroRelatorio::FormShow();
    pc->setCurrentIndex(0);
    if (PermissaoAcesso)
        carregaListas();
}

void TfrmParRelDemonstrativo::carregaListas() {
    const QVariant empresa = lkNossaEmpresa->currentData(), cliente = lkCodigoCliente->currentData();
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
    std::sort(porCodigo.begin(), porCodigo.end());
    for (const auto& [codigo, id] : porCodigo)
        lkCodigoCliente->addItem(codigo, id);
    posiciona(lkNossaEmpresa, empresa.isValid() ? empresa : lkNossaEmpresa->itemData(0));
    posiciona(lkCodigoCliente, cliente);
    posiciona(lkNomeCliente, cliente);
    m_sincronizando = false;
    carregaCliente();
}

// The chosen customer's services, due day and closing day; both period days again (a closing day
// of 20 then one of 30 must not leave the last day on the 20th).
void TfrmParRelDemonstrativo::carregaCliente() {
    const QVariant id = lkCodigoCliente->currentData();
    m_sincronizando = true;
    RxDBLookupCombo3->clear();
    RxDBLookupCombo4->clear();
    DBEdit1->clear();
    m_diaFecha = 0;
    if (id.isValid()) {
        Transaction& tr = principal().IBTransaction;
        Statement sv(tr, QStringLiteral("select id_servico_cli, cd_servico, nm_servico from cad_servico_cli "
                                        "where id_cliente = :id order by nm_servico"));
        sv.setParam(QStringLiteral("id"), id);
        sv.execute();
        while (sv.fetch()) {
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
            m_diaFecha = pe.isNull(1) ? 0 : int(pe.asInt64(1));
        }
    }
    RxDBLookupCombo3->setCurrentIndex(-1);
    RxDBLookupCombo4->setCurrentIndex(-1);
    m_sincronizando = false;
    calculaDia(meMesAno, deInicial, true, false);
    calculaDia(meMesAnoFim, deFinal, false, false);
}

int TfrmParRelDemonstrativo::diaFecha() const {
    return m_diaFecha;
}

bool TfrmParRelDemonstrativo::acompanha(QComboBox* origem, QComboBox* destino) {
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
    acompanha(RxDBLookupCombo3, RxDBLookupCombo4);
}

void TfrmParRelDemonstrativo::RxDBLookupCombo4Change() {
    acompanha(RxDBLookupCombo4, RxDBLookupCombo3);
}

bool TfrmParRelDemonstrativo::calculaDia(QLineEdit* mes, QLineEdit* dia, bool inicial, bool avisa) {
    if (vazio(mes)) {
        deInicial->clear();
        deFinal->clear();
        return false;
    }
    const QDate primeiro =
        QDate::fromString(QStringLiteral("01/") + mes->text(), QStringLiteral("dd/MM/yyyy"));
    if (!primeiro.isValid()) {
        dia->clear();
        if (avisa)
            Dialogs::instance().show(Dialogs::defaultCaption(), QStringLiteral("Mês Ano Incorreto !"),
                                     Dialogs::Icon::Question, Dialogs::Button::Ok, Dialogs::Button::Ok);
        return false;
    }
    mes->setText(primeiro.toString(QStringLiteral("MM/yyyy")));
    const QDate d = inicial ? diaInicialDemonstrativo(mes->text(), diaFecha())
                            : diaFinalDemonstrativo(mes->text(), diaFecha());
    dia->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    return true;
}

void TfrmParRelDemonstrativo::meMesAnoExit() {
    calculaDia(meMesAno, deInicial, true, true);
}

void TfrmParRelDemonstrativo::meMesAnoFimExit() {
    calculaDia(meMesAnoFim, deFinal, false, true);
}

void TfrmParRelDemonstrativo::recusa(const QString& mensagem, QWidget* foco) {
    Dialogs::instance().warning(mensagem);
    pc->setCurrentIndex(0);
    foco->setFocus();
}

void TfrmParRelDemonstrativo::btnConfirmarClick() {
    if (lkNossaEmpresa->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione a Nossa Empresa."), lkNossaEmpresa);
    if (lkCodigoCliente->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione um cliente."), lkCodigoCliente);
    // A month that gave no day is refused like an empty one.
    if (vazio(meMesAno) || deInicial->text().isEmpty())
        return recusa(QStringLiteral("Selecione um Mês/Ano Inicial."), meMesAno);
    if (vazio(meMesAnoFim) || deFinal->text().isEmpty())
        return recusa(QStringLiteral("Selecione um Mês/Ano Final."), meMesAnoFim);
    if (RxDBLookupCombo3->currentIndex() < 0)
        return recusa(QStringLiteral("Selecione um serviço."), RxDBLookupCombo3);

    PedidoDemonstrativo pedido;
    pedido.parametros = {lkNossaEmpresa->currentData().toInt(), lkCodigoCliente->currentData().toInt(),
                         RxDBLookupCombo3->currentData().toInt(), meMesAno->text(), meMesAnoFim->text()};
    pedido.gerarNotas = ckbGerarNFSe->isChecked();
    pedido.saida = ckbEnviarEmail->isChecked() ? SaidaDemonstrativo::Email : SaidaDemonstrativo::Visualizar;
    pedido.pastaSaida = pastaSaida;
    pedido.nomeSistema = principal().windowTitle();

    ResultadoDemonstrativo r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = produzDemonstrativo(principal().IBTrevant, Dialogs::instance(), pedido);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (r.ok && pedido.saida == SaidaDemonstrativo::Visualizar)
        report::ReportPreview::exec(std::move(*r.paginas), {.maximized = true, .fitZoom = true}, this);
}

void instalaDemonstrativo() {
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmParRelDemonstrativo"),
        [](TfrmMenuPrincipal& principal) { return new TfrmParRelDemonstrativo(principal); });
}
