/*
 * Builds and runs the customer record form. It has five tabs of data-aware controls on the shared
 * customer query, plus grids of the customer's phones, addresses and representative contacts and
 * of its installed and proposed equipment. The two equipment queries belong to this form, and
 * AtualizaEquipamentos rebuilds them for each customer; the other queries live in the data
 * modules. A change of the current record arrives through dsPadrao's dataChanged, which updates
 * the labels and the document mask and, when the key changes, calls ClienteMudou to recompute the
 * buttons. Buttons that reach other forms first save the customer with SalvaAntes, then open the
 * form through the main window, mostly keeping this one disabled until it is destroyed.
 */
#include "customers/gui/TfrmCadastroPessoas.h"

#include "customers/CadastroPessoasRules.h"
#include "customers/gui/TfrmRegistroOcorrencias.h"
#include "data/Authorization.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/dbcontrols/DBNavigator.h"
#include "framework/dbcontrols/DBRadioGroup.h"
#include "reports/TfrmRelCadastroPessoas.h"
#include "reports/engine/gui/ReportPreview.h"
#include "reports/gui/TfrmImpressaoEnvelope.h"
#include "reports/gui/TfrmImpressaoEnvelopeNovo.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace CadastroPessoasRules;

namespace {

// Object names under which the main window registers, opens and checks forms. NomeFormulario is
// also the form name used when EstadoBotao looks up this form's button permissions.
const QString NomeFormulario = QStringLiteral("frmCadastroPessoas");
const QString FormEndereco = QStringLiteral("frmCadastroEnderecoPessoas");
const QString FormFones = QStringLiteral("frmCadastroFonesContatos");
const QString FormSetores = QStringLiteral("frmCadastroSetoresEmpresa");
const QString FormPrecos = QStringLiteral("frmCadastroTabelaPrecos");
const QString FormEquipamento = QStringLiteral("frmEquipamento");
const QString FormEquipamentoProp = QStringLiteral("frmEquipamentoProp");
const QString FormContatos = QStringLiteral("frmContatosRepresentante");
const QString FormFornecedor = QStringLiteral("frmCadastroFornecedor");
const QString FormTipoContrato = QStringLiteral("frmTipoContrato");
const QString FormSituacao = QStringLiteral("frmSituacaoCliente");
const QString FormOcorrencias = QStringLiteral("frmRegistroOcorrencias");

// A function-local static holds the opener for mailto links, so every call goes through one
// callable. setAbreUrl can swap it for any other callable.
std::function<void(const QString&)>& abreUrl() {
    static std::function<void(const QString&)> abre = [](const QString& url) {
        QDesktopServices::openUrl(QUrl(url));
    };
    return abre;
}

// Shorthand for captions with accented letters, which are read as UTF-8.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Creates a named push button. A tooltip is set only when dica is not empty.
QPushButton* botao(const QString& nome, const QString& texto, QWidget* parent, const QString& dica = {}) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

// Same binding as in the other forms, but it takes the object name as a QString.
template <typename Control>
Control* liga(Control* c, const QString& nome, DataSource* ds, const QString& campo) {
    c->setObjectName(nome);
    c->setDataSource(ds);
    c->setDataField(campo);
    return c;
}

// The data-aware control of another form that edits that field, if any.
QWidget* controleDoCampo(QWidget* form, const QString& campo) {
    // Edits are searched before lookup combos, and the first control whose field matches without
    // regard to case wins. For example, "ID_CIDADE" finds the address form's city combo, because
    // no edit there is bound to that field.
    for (DBEdit* e : form->findChildren<DBEdit*>())
        if (e->dataField().compare(campo, Qt::CaseInsensitive) == 0)
            return e;
    for (DBLookupComboBox* c : form->findChildren<DBLookupComboBox*>())
        if (c->dataField().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

} // namespace

void TfrmCadastroPessoas::setAbreUrl(std::function<void(const QString&)> abre) {
    // An empty callable brings back the default opener, so abreUrl never holds an empty function.
    abreUrl() = abre ? std::move(abre) : [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
}

// The two equipment queries run on the main window's transaction. Their first SQL has the
// condition 0=1, which returns no rows, until AtualizaEquipamentos sets real SQL for a customer.
TfrmCadastroPessoas::TfrmCadastroPessoas(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent),
      IBQ_Equipamento(principal.IBTransaction,
                      QStringLiteral("select * from cad_pessoa_equip_inst where 0=1")),
      IBQ_EquipamentoProp(principal.IBTransaction,
                          QStringLiteral("select * from cad_pessoa_equip_prop where 0=1")) {
    setObjectName(NomeFormulario);
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    NomeDataSet = &dmTrevant->IBQ_Pessoas;
    // dsPadrao must point at the customer query before the page builders bind their controls to
    // it.
    dsPadrao->setDataset(NomeDataSet);
    // The customer query's lists are linked to the lookup module only when that module exists.
    if (dmLookUp)
        dmTrevant->ligaListas(*dmLookUp);
    IBQ_Equipamento.setName(QStringLiteral("IBQ_Equipamento"));
    IBQ_EquipamentoProp.setName(QStringLiteral("IBQ_EquipamentoProp"));

    // Each source is parented to this form, so it is deleted with it.
    const auto fonte = [this](DatasetBase* ds, const char* nome) {
        auto* s = new DataSource(ds, this);
        s->setObjectName(QLatin1String(nome));
        return s;
    };
    dsFonesGrid = fonte(&dmTrevant->IBQ_FonesGrid, "dsFonesGrid");
    dsEnderecosGrid = fonte(&dmTrevant->IBQ_EnderecosGrid, "dsEnderecosGrid");
    dsRepresentanteGrid = fonte(&dmTrevant->IBQ_RepresentanteGrid, "dsRepresentanteGrid");
    dsEquipamento = fonte(&IBQ_Equipamento, "dsEquipamento");
    dsEquipamentoProp = fonte(&IBQ_EquipamentoProp, "dsEquipamentoProp");
    dsSituacao = fonte(&dmLookUp->IBQ_SituacaoCliente, "dsSituacao");
    dsRepresentante = fonte(&dmLookUp->IBQ_Representante, "dsRepresentante");
    dsFornecedor = fonte(&dmLookUp->IBQ_Fornecedor, "dsFornecedor");
    dsTipoContrato = fonte(&dmLookUp->IBQ_TipoContrato, "dsTipoContrato");

    auto* layout = new QVBoxLayout(tsFicha);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(tsFicha);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    const auto pagina = [this](QWidget*& page, const char* nome, const QString& titulo) {
        page = new QWidget;
        page->setObjectName(QLatin1String(nome));
        PageControl1->addTab(page, titulo);
    };
    pagina(tabDadosGerais, "tabDadosGerais", QStringLiteral("Dados Gerais"));
    pagina(tabInformacoesComerciais, "tabInformacoesComerciais", u8("Informações Comerciais"));
    pagina(tabContatos, "tabContatos", QStringLiteral("Contatos"));
    pagina(tabCenarioAtual, "tabCenarioAtual", u8("Cenário Atual"));
    pagina(tabCenarioProposto, "tabCenarioProposto", u8("Cenário Proposto"));

    // Order matters. montaImpressao inserts its buttons into Panel1's layout, which
    // montaDadosGerais creates.
    montaDadosGerais();
    montaInformacoesComerciais();
    montaContatos();
    montaCenarioAtual();
    montaCenarioProposto();
    montaLista();
    montaImpressao();

    // The installed and proposed equipment are read again each time the current-scenario tab comes
    // to the front.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == tabCenarioAtual)
            AtualizaEquipamentos();
    });
    // The list page hides the record's first tab and its buttons.
    connect(pc, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 0 of pc is the record page; any other index is the list.
        const bool ficha = index == 0;
        PageControl1->setTabVisible(0, ficha);
        Panel1->setVisible(ficha);
        if (ficha) {
            // Back from the list on the first tab, which the list had hidden.
            PageControl1->setCurrentIndex(0);
            AtualizaEquipamentos();
        }
    });

    // A null field is handled as a change of the whole record (a move or a reread), and a field as
    // an edit of that one field.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](Field* campo) {
        AtualizaRotulos();
        // The number's mask follows the record shown, not the one typed last.
        if (!campo && !dbCGCCPF->hasFocus()) {
            // On a closed or empty dataset the display mask is built from an empty string.
            const DatasetBase* ds = dsPadrao->dataset();
            const QString documento = ds && ds->isActive() && !ds->isEmpty()
                                          ? ds->fieldByName(QStringLiteral("NO_CNPJ_CPF")).asString()
                                          : QString();
            dbCGCCPF->setEditMask(MascaraExibicao(SoDigitos(documento)));
        }
        // ClienteMudou runs only when the key really differs from m_clienteAnterior. For example,
        // editing NM_PESSOA, or a reread that lands on the same customer, does not recompute the
        // buttons.
        if (!campo || campo->fieldName().compare(QLatin1String("ID_PESSOA"), Qt::CaseInsensitive) == 0) {
            const QVariant id = idPessoa();
            if (id != m_clienteAnterior) {
                m_clienteAnterior = id;
                ClienteMudou();
            }
        }
    });
    // A state change in the contacts grid and any change in the address grid both lead to
    // BotoesContatoEndereco.
    connect(dsFonesGrid, &DataSource::stateChanged, this, &TfrmCadastroPessoas::BotoesContatoEndereco);
    // Only on a whole-row change: the e-mail button is enabled when the current contact has an
    // e-mail that is not blank.
    connect(dsFonesGrid, &DataSource::dataChanged, this, [this](Field* campo) {
        if (!campo)
            btnEnviarEmail->setEnabled(dsFonesGrid->dataset()->isActive() &&
                                       !dsFonesGrid->dataset()->isEmpty() &&
                                       !dsFonesGrid->dataset()
                                            ->fieldByName(QStringLiteral("NM_E_MAIL"))
                                            .asString()
                                            .trimmed()
                                            .isEmpty());
    });
    connect(dsEnderecosGrid, &DataSource::dataChanged, this, [this](Field* campo) {
        if (!campo)
            BotoesContatoEndereco();
    });
    connect(dsEnderecosGrid, &DataSource::stateChanged, this, &TfrmCadastroPessoas::BotoesContatoEndereco);

    resize(820, 600);
}

// The data module's callback captures this, so it is cleared before the form goes away.
TfrmCadastroPessoas::~TfrmCadastroPessoas() {
    if (dmTrevant)
        dmTrevant->mostraPrimeiraPagina = nullptr;
}

// ---- pages ----

void TfrmCadastroPessoas::montaDadosGerais() {
    QWidget* p = tabDadosGerais;
    auto* v = new QVBoxLayout(p);

    auto* ident = new QGridLayout;
    // Object names matter beyond this file. The address form looks for btnEnderecos, and
    // escondeIndisponiveis and the permission checks work with these buttons.
    edtNomeFantasia =
        liga(new DBEdit(p), QStringLiteral("edtNomeFantasia"), dsPadrao, QStringLiteral("NM_PESQUISA"));
    edtCodigo = liga(new DBEdit(p), QStringLiteral("edtCodigo"), dsPadrao, QStringLiteral("CD_PESSOA"));
    edtCodigo->setCharCase(DBEdit::CharCase::Upper);
    edtRazaoSocial =
        liga(new DBEdit(p), QStringLiteral("edtRazaoSocial"), dsPadrao, QStringLiteral("NM_PESSOA"));
    rdgTipoPessoa = liga(new DBRadioGroup(QStringLiteral("Tipo de Pessoa"), p),
                         QStringLiteral("rdgTipoPessoa"), dsPadrao, QStringLiteral("TP_PESSOA"));
    // The radio stores "F" or "J" in TP_PESSOA. AtualizaRotulos reads those same two values to
    // relabel the document fields.
    rdgTipoPessoa->setItems({u8("Física"), u8("Jurídica")});
    rdgTipoPessoa->setValues({QStringLiteral("F"), QStringLiteral("J")});
    rdgTipoPessoa->setColumns(2);
    // This edit's mask changes over time. It gets the typing mask on entry and the mask of the
    // stored number otherwise.
    dbCGCCPF = liga(new DBMaskEdit(p), QStringLiteral("dbCGCCPF"), dsPadrao, QStringLiteral("NO_CNPJ_CPF"));
    edtIERG = liga(new DBEdit(p), QStringLiteral("edtIERG"), dsPadrao, QStringLiteral("NO_IE_RG"));
    edtCadastro =
        liga(new DBDateEdit(p), QStringLiteral("edtCadastro"), dsPadrao, QStringLiteral("DT_CADASTRO"));
    lblCNPJCPF = new QLabel(QStringLiteral("CNPJ/CPF"), p);
    lblCNPJCPF->setObjectName(QStringLiteral("lblCNPJCPF"));
    lblIERG = new QLabel(QStringLiteral("Inscr. Estad./RG"), p);
    lblIERG->setObjectName(QStringLiteral("lblIERG"));
    ident->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), p), 0, 0);
    ident->addWidget(edtNomeFantasia, 0, 1);
    ident->addWidget(new QLabel(u8("Código"), p), 0, 2);
    ident->addWidget(edtCodigo, 0, 3);
    ident->addWidget(new QLabel(u8("Razão Social"), p), 1, 0);
    ident->addWidget(edtRazaoSocial, 1, 1, 1, 3);
    ident->addWidget(rdgTipoPessoa, 2, 0, 1, 2);
    ident->addWidget(new QLabel(QStringLiteral("Cadastro"), p), 2, 2);
    ident->addWidget(edtCadastro, 2, 3);
    ident->addWidget(lblCNPJCPF, 3, 0);
    ident->addWidget(dbCGCCPF, 3, 1);
    ident->addWidget(lblIERG, 3, 2);
    ident->addWidget(edtIERG, 3, 3);
    v->addLayout(ident);

    auto* fones = new QGroupBox(QStringLiteral("Fones e E-Mail para Contato"), p);
    auto* fl = new QVBoxLayout(fones);
    grdFones = new DBGrid(fones);
    grdFones->setObjectName(QStringLiteral("grdFones"));
    grdFones->setDataSource(dsFonesGrid);
    grdFones->setColumns({{QStringLiteral("NM_CONTATO"), QStringLiteral("Pessoa de Contato/Depto")},
                          {QStringLiteral("NO_FONE"), QStringLiteral("Fone")},
                          {QStringLiteral("NM_E_MAIL"), QStringLiteral("E-Mail")},
                          {QStringLiteral("DT_NASCIMENTO"), QStringLiteral("Data de Nascimento")}});
    fl->addWidget(grdFones);
    auto* fb = new QHBoxLayout;
    btnEnviarEmail = botao(QStringLiteral("btnEnviarEmail"), QStringLiteral("Enviar e-mail"), fones);
    btnFonesContatos = botao(QStringLiteral("btnFonesContatos"), QStringLiteral("Alterar"), fones);
    BtnContato = botao(QStringLiteral("BtnContato"), QStringLiteral("Incluir"), fones);
    BtnExcluiContato = botao(QStringLiteral("BtnExcluiContato"), QStringLiteral("Excluir"), fones);
    for (QPushButton* b : {btnEnviarEmail, btnFonesContatos, BtnContato, BtnExcluiContato})
        fb->addWidget(b);
    fb->addStretch();
    fl->addLayout(fb);
    v->addWidget(fones);
    connect(btnEnviarEmail, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnEnviarEmailClick);
    BtnContato->setToolTip(QStringLiteral("Incluir um fone ou e-mail"));
    btnFonesContatos->setToolTip(QStringLiteral("Alterar o fone ou e-mail selecionado"));
    BtnExcluiContato->setToolTip(QStringLiteral("Excluir o fone ou e-mail selecionado"));
    connect(BtnContato, &QPushButton::clicked, this, &TfrmCadastroPessoas::IncluirFone);
    connect(btnFonesContatos, &QPushButton::clicked, this, &TfrmCadastroPessoas::AlterarFone);
    connect(BtnExcluiContato, &QPushButton::clicked, this, &TfrmCadastroPessoas::ExcluirFone);
    connect(grdFones, &QAbstractItemView::doubleClicked, this, &TfrmCadastroPessoas::AlterarFone);

    auto* ends = new QGroupBox(u8("Endereços"), p);
    auto* el = new QGridLayout(ends);
    // Address edits are read-only views of the current row of dsEnderecosGrid. This form filters
    // their events, so that a double-click opens the address form at the matching control.
    const auto endereco = [&](DBEdit*& e, const char* nome, const char* campo) {
        e = liga(new DBEdit(ends), QLatin1String(nome), dsEnderecosGrid, QLatin1String(campo));
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    el->addWidget(new QLabel(u8("Endereço"), ends), 0, 0);
    el->addWidget(endereco(edtEndereco, "edtEndereco", "NM_LOGRADOURO"), 0, 1, 1, 3);
    el->addWidget(new QLabel(u8("N°"), ends), 0, 4);
    el->addWidget(endereco(edtNumero, "edtNumero", "DS_NUMERO"), 0, 5);
    el->addWidget(new QLabel(QStringLiteral("Compl."), ends), 1, 0);
    el->addWidget(endereco(edtComplemento, "edtComplemento", "DS_COMPLEMENTO"), 1, 1);
    el->addWidget(new QLabel(QStringLiteral("Bairro"), ends), 1, 2);
    el->addWidget(endereco(edtBairro, "edtBairro", "NM_BAIRRO"), 1, 3, 1, 3);
    el->addWidget(new QLabel(QStringLiteral("CEP"), ends), 2, 0);
    el->addWidget(endereco(edtCEP, "edtCEP", "NO_CEP"), 2, 1);
    el->addWidget(new QLabel(QStringLiteral("Cidade"), ends), 2, 2);
    // The address grid's query provides the city and state as the fields "Cidade" and "Estado".
    // eventFilter maps these two edits to ID_CIDADE and lkUF, the fields the address form edits.
    el->addWidget(endereco(edtCidade, "edtCidade", "Cidade"), 2, 3);
    el->addWidget(new QLabel(QStringLiteral("UF"), ends), 2, 4);
    el->addWidget(endereco(edtUF, "edtUF", "Estado"), 2, 5);
    navEnderecos = new DBNavigator(ends);
    navEnderecos->setObjectName(QStringLiteral("navEnderecos"));
    navEnderecos->setDataSource(dsEnderecosGrid);
    // Only the previous and next buttons are shown: addresses are browsed here and changed in
    // their own form.
    navEnderecos->setVisibleButtons(DBNavigator::Prior | DBNavigator::Next);
    navEnderecos->setHint(DBNavigator::Prior, u8("Endereço Anterior"));
    navEnderecos->setHint(DBNavigator::Next, u8("Endereço Seguinte"));
    el->addWidget(navEnderecos, 3, 0, 1, 2);

    auto* uso = new QGroupBox(u8("Utilização do Endereço"), ends);
    auto* ul = new QHBoxLayout(uso);
    chkFatura = liga(new DBCheckBox(QStringLiteral("Faturamento"), uso), QStringLiteral("chkFatura"),
                     dsEnderecosGrid, QStringLiteral("ST_FATURA"));
    chkCobranca = liga(new DBCheckBox(u8("Cobrança"), uso), QStringLiteral("chkCobranca"), dsEnderecosGrid,
                       QStringLiteral("ST_COBRANCA"));
    chkInstala = liga(new DBCheckBox(u8("Instalação"), uso), QStringLiteral("chkInstala"), dsEnderecosGrid,
                      QStringLiteral("ST_INSTALA"));
    // The use marks only show the current address and cannot be changed here.
    for (DBCheckBox* c : {chkFatura, chkCobranca, chkInstala}) {
        c->setReadOnly(true);
        ul->addWidget(c);
    }
    el->addWidget(uso, 4, 0, 1, 3);

    auto* classe = new QGroupBox(u8("Classificação do Local"), ends);
    auto* cl = new QGridLayout(classe);
    const auto classificacao = [&](DBEdit*& e, const char* nome, const char* campo) {
        e = liga(new DBEdit(classe), QLatin1String(nome), dsEnderecosGrid, QLatin1String(campo));
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    cl->addWidget(new QLabel(u8("Código da Sede"), classe), 0, 0);
    cl->addWidget(classificacao(edtSede, "edtSede", "CD_SEDE"), 0, 1);
    cl->addWidget(new QLabel(u8("Código de Custo"), classe), 1, 0);
    cl->addWidget(classificacao(edtCustoEndereco, "edtCustoEndereco", "CD_CUSTO"), 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("Sigla de Custo"), classe), 2, 0);
    cl->addWidget(classificacao(edtSiglaEndereco, "edtSiglaEndereco", "SG_CUSTO"), 2, 1);
    // The address form finds this button by the name btnEnderecos when it closes and resets its
    // enabled state.
    btnEnderecos = botao(QStringLiteral("btnEnderecos"), u8("Alterar a Classificação"), classe,
                         u8("Classificação do Local"));
    cl->addWidget(btnEnderecos, 3, 0, 1, 2);
    el->addWidget(classe, 4, 3, 1, 3);
    // FormShow hides both of these buttons on every show.
    BtnEndereco = botao(QStringLiteral("BtnEndereco"), QStringLiteral("Incluir"), ends);
    BtnExcluirEndereco = botao(QStringLiteral("BtnExcluirEndereco"), QStringLiteral("Excluir"), ends);
    el->addWidget(BtnEndereco, 3, 2);
    el->addWidget(BtnExcluirEndereco, 3, 3);
    v->addWidget(ends);
    connect(btnEnderecos, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnEnderecosClick);
    connect(BtnEndereco, &QPushButton::clicked, this, &TfrmCadastroPessoas::NovoEndereco);

    // Panel1 holds the buttons that are hidden while the list page is shown.
    Panel1 = new QWidget(p);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(Panel1);
    BtnOcorrencias = botao(QStringLiteral("BtnOcorrencias"), u8("Consultar Ocorrências"), Panel1);
    BtnIncluirOcorrencia = botao(QStringLiteral("BtnIncluirOcorrencia"), QStringLiteral("Nova Ocorrência"),
                                 Panel1, u8("Incluir uma nova Ocorrência da Pessoa"));
    btnSetores = botao(QStringLiteral("btnSetores"), QStringLiteral("Setores da Empresa"), Panel1);
    btnPrecos = botao(QStringLiteral("btnPrecos"), u8("Tabela de Preços"), Panel1);
    for (QPushButton* b : {BtnOcorrencias, BtnIncluirOcorrencia, btnSetores, btnPrecos})
        pl->addWidget(b);
    pl->addStretch();
    v->addWidget(Panel1);
    connect(btnSetores, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnSetoresClick);
    // false opens occurrences to look them up; true starts a new occurrence for this customer.
    connect(BtnOcorrencias, &QPushButton::clicked, this, [this] { Ocorrencias(false); });
    connect(BtnIncluirOcorrencia, &QPushButton::clicked, this, [this] { Ocorrencias(true); });
    connect(btnPrecos, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnPrecosClick);

    // The CNPJ/CPF, the closing day and the names have their rules on leaving the control.
    connect(dbCGCCPF, &DBEdit::entered, this, &TfrmCadastroPessoas::dbCGCCPFEnter);
    connect(dbCGCCPF, &DBEdit::exited, this, &TfrmCadastroPessoas::dbCGCCPFExit);
    connect(edtNomeFantasia, &DBEdit::exited, this, &TfrmCadastroPessoas::NomeVazio);
    // Two handlers drive the same buttons. HabilitaBotoes runs on the code's changes and on
    // leaving the code or the legal name. BotoesAutorizados runs on each change of the legal name.
    // Whichever runs last decides the state.
    connect(edtCodigo, &DBEdit::exited, this, &TfrmCadastroPessoas::HabilitaBotoes);
    connect(edtCodigo, &QLineEdit::textChanged, this, &TfrmCadastroPessoas::HabilitaBotoes);
    connect(edtRazaoSocial, &DBEdit::exited, this, &TfrmCadastroPessoas::HabilitaBotoes);
    connect(edtRazaoSocial, &QLineEdit::textChanged, this, &TfrmCadastroPessoas::BotoesAutorizados);
    connect(rdgTipoPessoa, &DBRadioGroup::changed, this, &TfrmCadastroPessoas::AtualizaRotulos);
}

void TfrmCadastroPessoas::montaInformacoesComerciais() {
    QWidget* p = tabInformacoesComerciais;
    auto* g = new QGridLayout(p);
    // The combo stores ID_REPRESENTANTE and matches it against ID_PESSOA in the representative
    // list, showing NM_PESQUISA. A customer with no representative shows "<Nenhum>".
    cbRepresentante = liga(new DBLookupComboBox(p), QStringLiteral("cbRepresentante"), dsPadrao,
                           QStringLiteral("ID_REPRESENTANTE"));
    cbRepresentante->setLookupSource(dsRepresentante);
    cbRepresentante->setLookupField(QStringLiteral("ID_PESSOA"));
    cbRepresentante->setLookupDisplay(QStringLiteral("NM_PESQUISA"));
    cbRepresentante->setDisplayEmpty(QStringLiteral("<Nenhum>"));
    edtVencimento =
        liga(new DBEdit(p), QStringLiteral("edtVencimento"), dsPadrao, QStringLiteral("DS_VENCTO_FATURA"));
    edtLocacao =
        liga(new DBEdit(p), QStringLiteral("edtLocacao"), dsPadrao, QStringLiteral("VL_LOCACAO_SOFT"));
    memObservacoes =
        liga(new DBMemo(p), QStringLiteral("memObservacoes"), dsPadrao, QStringLiteral("TX_OBS_PESSOA"));
    g->addWidget(new QLabel(QStringLiteral("Representante"), p), 0, 0);
    g->addWidget(cbRepresentante, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Dia do Vencimento da Fatura"), p), 1, 0);
    g->addWidget(edtVencimento, 1, 1);
    g->addWidget(new QLabel(u8("Valor da Locação do Software"), p), 2, 0);
    g->addWidget(edtLocacao, 2, 1);
    g->addWidget(new QLabel(u8("por mês"), p), 2, 2);

    auto* fat = new QGroupBox(QStringLiteral("Faturamento"), p);
    auto* fl = new QGridLayout(fat);
    edtCodigoCusto =
        liga(new DBEdit(fat), QStringLiteral("edtCodigoCusto"), dsPadrao, QStringLiteral("CD_CUSTO"));
    edtCodigoCusto->setCharCase(DBEdit::CharCase::Upper);
    edtDiaFechamento =
        liga(new DBEdit(fat), QStringLiteral("edtDiaFechamento"), dsPadrao, QStringLiteral("NO_DIA_FECHA"));
    // Two characters at most. DiaFechamentoExit checks that the day is valid when the edit is
    // left.
    edtDiaFechamento->setMaxLength(2);
    edtSiglaCusto =
        liga(new DBEdit(fat), QStringLiteral("edtSiglaCusto"), dsPadrao, QStringLiteral("SG_CUSTO"));
    edtSiglaCusto->setCharCase(DBEdit::CharCase::Upper);
    fl->addWidget(new QLabel(u8("Código do Custo"), fat), 0, 0);
    fl->addWidget(edtCodigoCusto, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Dia do Fechamento"), fat), 0, 2);
    fl->addWidget(edtDiaFechamento, 0, 3);
    fl->addWidget(new QLabel(QStringLiteral("Sigla do Custo"), fat), 1, 0);
    fl->addWidget(edtSiglaCusto, 1, 1);
    g->addWidget(fat, 3, 0, 1, 3);

    auto* vol = new QGroupBox(u8("Volume Mensal de Cópia"), p);
    auto* vl = new QHBoxLayout(vol);
    edtPretoBranco =
        liga(new DBEdit(vol), QStringLiteral("edtPretoBranco"), dsPadrao, QStringLiteral("QT_PRETO_BRANCO"));
    edtColor = liga(new DBEdit(vol), QStringLiteral("edtColor"), dsPadrao, QStringLiteral("QT_COLOR"));
    vl->addWidget(new QLabel(QStringLiteral("P&B"), vol));
    vl->addWidget(edtPretoBranco);
    vl->addWidget(new QLabel(QStringLiteral("Color"), vol));
    vl->addWidget(edtColor);
    g->addWidget(vol, 4, 0, 1, 3);

    auto* ctr = new QGroupBox(u8("Informações do Contrato"), p);
    auto* cl = new QGridLayout(ctr);
    chkTemContrato = liga(new DBCheckBox(QStringLiteral("Tem Contrato"), ctr),
                          QStringLiteral("chkTemContrato"), dsPadrao, QStringLiteral("ST_CONTRATO"));
    rdgTipoContrato = liga(new DBRadioGroup(QStringLiteral("Tipo de Contrato"), ctr),
                           QStringLiteral("rdgTipoContrato"), dsPadrao, QStringLiteral("TP_CONTRATO"));
    rdgTipoContrato->setItems({QStringLiteral("Mensal"), QStringLiteral("Anual")});
    rdgTipoContrato->setValues({QStringLiteral("M"), QStringLiteral("A")});
    rdgTipoContrato->setColumns(2);
    edtIniContrato = liga(new DBDateEdit(ctr), QStringLiteral("edtIniContrato"), dsPadrao,
                          QStringLiteral("DT_INI_CONTRATO"));
    edtFimContrato = liga(new DBDateEdit(ctr), QStringLiteral("edtFimContrato"), dsPadrao,
                          QStringLiteral("DT_FIM_CONTRATO"));
    // Both contract dates share the same edit mask and the same setDefaultToday setting.
    for (DBDateEdit* d : {edtIniContrato, edtFimContrato}) {
        d->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        d->setDefaultToday(true);
    }
    cl->addWidget(chkTemContrato, 0, 0);
    cl->addWidget(rdgTipoContrato, 0, 1, 1, 3);
    cl->addWidget(new QLabel(u8("Vigência do Contrato de"), ctr), 1, 0);
    cl->addWidget(edtIniContrato, 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("a"), ctr), 1, 2);
    cl->addWidget(edtFimContrato, 1, 3);
    g->addWidget(ctr, 5, 0, 1, 3);
    g->addWidget(new QLabel(u8("Observações"), p), 6, 0);
    g->addWidget(memObservacoes, 7, 0, 1, 3);

    // Leaving the cost code or the cost abbreviation also fills an empty legal name, through
    // NomeVazio.
    for (DBEdit* e : {edtCodigoCusto, edtSiglaCusto})
        connect(e, &DBEdit::exited, this, &TfrmCadastroPessoas::NomeVazio);
    connect(edtDiaFechamento, &DBEdit::exited, this, &TfrmCadastroPessoas::DiaFechamentoExit);
}

void TfrmCadastroPessoas::montaContatos() {
    QWidget* p = tabContatos;
    auto* v = new QVBoxLayout(p);
    auto* box = new QGroupBox(QStringLiteral("Contatos do Representante"), p);
    auto* bl = new QVBoxLayout(box);
    // The representative contacts come from the shared query of dmTrevant, which FormActivate
    // reads again.
    grdRepresentante = new DBGrid(box);
    grdRepresentante->setObjectName(QStringLiteral("grdRepresentante"));
    grdRepresentante->setDataSource(dsRepresentanteGrid);
    grdRepresentante->setColumns({{QStringLiteral("DT_CONTATO"), QStringLiteral("Data")},
                                  {QStringLiteral("TP_PERIODO"), u8("Período")},
                                  {QStringLiteral("DS_MOTIVO"), QStringLiteral("Motivo")},
                                  {QStringLiteral("DS_TP_CONTATO"), QStringLiteral("Tipo de Contato")},
                                  {QStringLiteral("DT_AVISAR"), QStringLiteral("Avisar Dia")}});
    bl->addWidget(grdRepresentante);
    auto* hb = new QHBoxLayout;
    btnIncluirContatoRepresentante =
        botao(QStringLiteral("btnIncluirContatoRepresentante"), QStringLiteral("Incluir"), box,
              QStringLiteral("Incluir um novo contato"));
    btnAlterarContatoRepresentante =
        botao(QStringLiteral("btnAlterarContatoRepresentante"), QStringLiteral("Alterar"), box,
              QStringLiteral("Alterar o contato selecionado"));
    btnExcluirContatoRepresentante =
        botao(QStringLiteral("btnExcluirContatoRepresentante"), QStringLiteral("Excluir"), box,
              QStringLiteral("Excluir o contato selecionado"));
    for (QPushButton* b :
         {btnIncluirContatoRepresentante, btnAlterarContatoRepresentante, btnExcluirContatoRepresentante})
        hb->addWidget(b);
    hb->addStretch();
    bl->addLayout(hb);
    v->addWidget(box);
    connect(btnIncluirContatoRepresentante, &QPushButton::clicked, this,
            &TfrmCadastroPessoas::IncluirContatoRepresentante);
    connect(btnAlterarContatoRepresentante, &QPushButton::clicked, this,
            &TfrmCadastroPessoas::AlterarContatoRepresentante);
    connect(btnExcluirContatoRepresentante, &QPushButton::clicked, this,
            &TfrmCadastroPessoas::ExcluirContatoRepresentante);
    // A double-click on a contact does the same as its change button, and is checked against that
    // button's state.
    connect(grdRepresentante, &QAbstractItemView::doubleClicked, this,
            &TfrmCadastroPessoas::AlterarContatoRepresentante);
}

namespace {

// Both equipment grids show the same two columns. Only their sources differ.
DBGrid* gradeEquipamento(QWidget* parent, const char* nome, DataSource* ds) {
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QLatin1String(nome));
    grid->setDataSource(ds);
    grid->setColumns({{QStringLiteral("NM_MARCA"), QStringLiteral("Marca do Equipamento")},
                      {QStringLiteral("DS_MODELO"), QStringLiteral("Modelo do Equipamento")}});
    return grid;
}

} // namespace

void TfrmCadastroPessoas::montaCenarioAtual() {
    QWidget* p = tabCenarioAtual;
    auto* g = new QGridLayout(p);
    // The supplier combo stores ID_FORNECEDOR, matched against ID_PESSOA in the supplier list, and
    // shows NM_PESSOA.
    cbFornecedor = liga(new DBLookupComboBox(p), QStringLiteral("cbFornecedor"), dsPadrao,
                        QStringLiteral("ID_FORNECEDOR"));
    cbFornecedor->setLookupSource(dsFornecedor);
    cbFornecedor->setLookupField(QStringLiteral("ID_PESSOA"));
    cbFornecedor->setLookupDisplay(QStringLiteral("NM_PESSOA"));
    cbFornecedor->setDisplayEmpty(QStringLiteral("<Nenhuma>"));
    btnIncluirFornecedor = botao(QStringLiteral("btnIncluirFornecedor"), QStringLiteral("+"), p,
                                 QStringLiteral("Incluir um novo fornecedor"));
    cbTipoContrato = liga(new DBLookupComboBox(p), QStringLiteral("cbTipoContrato"), dsPadrao,
                          QStringLiteral("ID_TP_CONTRATO"));
    cbTipoContrato->setLookupSource(dsTipoContrato);
    cbTipoContrato->setLookupField(QStringLiteral("ID_TP_CONTRATO"));
    cbTipoContrato->setLookupDisplay(QStringLiteral("DS_TP_CONTRATO"));
    cbTipoContrato->setDisplayEmpty(QStringLiteral("<Nenhuma>"));
    btnIncluirTipoContrato = botao(QStringLiteral("btnIncluirTipoContrato"), QStringLiteral("+"), p,
                                   QStringLiteral("Incluir um novo tipo de contrato"));
    chkOutsourcing = liga(new DBCheckBox(u8("Outsorcing de Impressão"), p), QStringLiteral("chkOutsourcing"),
                          dsPadrao, QStringLiteral("ST_OUTSOURCING"));
    edtEncerramento = liga(new DBDateEdit(p), QStringLiteral("edtEncerramento"), dsPadrao,
                           QStringLiteral("DT_ENCERRAMENTO_FATURA"));
    g->addWidget(new QLabel(QStringLiteral("Fornecedor Atual"), p), 0, 0);
    g->addWidget(cbFornecedor, 0, 1);
    g->addWidget(btnIncluirFornecedor, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Tipo do Contrato"), p), 1, 0);
    g->addWidget(cbTipoContrato, 1, 1);
    g->addWidget(btnIncluirTipoContrato, 1, 2);
    g->addWidget(chkOutsourcing, 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Encerramento do Contrato"), p), 3, 0);
    g->addWidget(edtEncerramento, 3, 1);

    auto* box = new QGroupBox(QStringLiteral("Equipamentos Instalados"), p);
    auto* bl = new QVBoxLayout(box);
    grdEquipamento = gradeEquipamento(box, "grdEquipamento", dsEquipamento);
    bl->addWidget(grdEquipamento);
    auto* hb = new QHBoxLayout;
    btnIncluirEquipamento = botao(QStringLiteral("btnIncluirEquipamento"), QStringLiteral("Incluir"), box,
                                  QStringLiteral("Incluir um novo equipamento"));
    btnAlterarEquipamento = botao(QStringLiteral("btnAlterarEquipamento"), QStringLiteral("Alterar"), box,
                                  QStringLiteral("Alterar o equipamento selecionado"));
    btnExcluirEquipamento = botao(QStringLiteral("btnExcluirEquipamento"), QStringLiteral("Excluir"), box,
                                  QStringLiteral("Excluir o equipamento selecionado"));
    for (QPushButton* b : {btnIncluirEquipamento, btnAlterarEquipamento, btnExcluirEquipamento})
        hb->addWidget(b);
    hb->addStretch();
    bl->addLayout(hb);
    g->addWidget(box, 4, 0, 1, 3);

    // Each "+" button saves the customer and opens the matching form. FormActivate reopens the
    // four lookup lists, so a new entry shows up there.
    connect(btnIncluirFornecedor, &QPushButton::clicked, this, [this] { AbreCadastro(FormFornecedor); });
    connect(btnIncluirTipoContrato, &QPushButton::clicked, this, [this] { AbreCadastro(FormTipoContrato); });
    // false chooses the installed equipment; the proposed tab calls the same methods with true.
    connect(btnIncluirEquipamento, &QPushButton::clicked, this, [this] { IncluirEquipamento(false); });
    connect(btnAlterarEquipamento, &QPushButton::clicked, this, [this] { AlterarEquipamento(false); });
    connect(btnExcluirEquipamento, &QPushButton::clicked, this, [this] { ExcluirEquipamento(false); });
    connect(grdEquipamento, &QAbstractItemView::doubleClicked, this, [this] { AlterarEquipamento(false); });
}

void TfrmCadastroPessoas::montaCenarioProposto() {
    QWidget* p = tabCenarioProposto;
    auto* g = new QGridLayout(p);
    chkOutsourcingProp =
        liga(new DBCheckBox(u8("Outsorcing de Impressão"), p), QStringLiteral("chkOutsourcingProp"), dsPadrao,
             QStringLiteral("ST_OUTSOURCING_PROP"));
    cbSituacao = liga(new DBLookupComboBox(p), QStringLiteral("cbSituacao"), dsPadrao,
                      QStringLiteral("ID_ST_CLIENTE"));
    cbSituacao->setLookupSource(dsSituacao);
    cbSituacao->setLookupField(QStringLiteral("ID_ST_CLIENTE"));
    cbSituacao->setLookupDisplay(QStringLiteral("DS_ST_CLIENTE"));
    cbSituacao->setDisplayEmpty(QStringLiteral("<Nenhuma>"));
    btnIncluirSituacao =
        botao(QStringLiteral("btnIncluirSituacao"), QStringLiteral("+"), p, u8("Incluir uma nova situação"));
    edtDataProposta =
        liga(new DBDateEdit(p), QStringLiteral("edtDataProposta"), dsPadrao, QStringLiteral("DT_SITUACAO"));
    g->addWidget(chkOutsourcingProp, 0, 0, 1, 2);
    g->addWidget(new QLabel(u8("Situação da Proposta"), p), 1, 0);
    g->addWidget(cbSituacao, 1, 1);
    g->addWidget(btnIncluirSituacao, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data da Proposta"), p), 2, 0);
    g->addWidget(edtDataProposta, 2, 1);

    auto* box = new QGroupBox(QStringLiteral("Equipamentos Propostos"), p);
    auto* bl = new QVBoxLayout(box);
    grdEquipamentoProp = gradeEquipamento(box, "grdEquipamentoProp", dsEquipamentoProp);
    bl->addWidget(grdEquipamentoProp);
    auto* hb = new QHBoxLayout;
    btnIncluirEquipamentoProp = botao(QStringLiteral("btnIncluirEquipamentoProp"), QStringLiteral("Incluir"),
                                      box, QStringLiteral("Incluir um novo equipamento"));
    btnAlterarEquipamentoProp = botao(QStringLiteral("btnAlterarEquipamentoProp"), QStringLiteral("Alterar"),
                                      box, QStringLiteral("Alterar o equipamento selecionado"));
    btnExcluirEquipamentoProp = botao(QStringLiteral("btnExcluirEquipamentoProp"), QStringLiteral("Excluir"),
                                      box, QStringLiteral("Excluir o equipamento selecionado"));
    for (QPushButton* b : {btnIncluirEquipamentoProp, btnAlterarEquipamentoProp, btnExcluirEquipamentoProp})
        hb->addWidget(b);
    hb->addStretch();
    bl->addLayout(hb);
    g->addWidget(box, 3, 0, 1, 3);

    // Same pattern as the current tab, with the proposed equipment and the situation list.
    connect(btnIncluirSituacao, &QPushButton::clicked, this, [this] { AbreCadastro(FormSituacao); });
    connect(btnIncluirEquipamentoProp, &QPushButton::clicked, this, [this] { IncluirEquipamento(true); });
    connect(btnAlterarEquipamentoProp, &QPushButton::clicked, this, [this] { AlterarEquipamento(true); });
    connect(btnExcluirEquipamentoProp, &QPushButton::clicked, this, [this] { ExcluirEquipamento(true); });
    connect(grdEquipamentoProp, &QAbstractItemView::doubleClicked, this,
            [this] { AlterarEquipamento(true); });
}

void TfrmCadastroPessoas::montaLista() {
    // Columns of the list page. The lk-prefixed entries are lookup fields of the customer query,
    // shown with their own captions.
    adicionaGrade({{QStringLiteral("NM_PESQUISA"), {}},
                   {QStringLiteral("CD_PESSOA"), {}},
                   {QStringLiteral("NM_PESSOA"), {}},
                   {QStringLiteral("NO_CNPJ_CPF"), {}},
                   {QStringLiteral("NO_IE_RG"), {}},
                   {QStringLiteral("DT_CADASTRO"), {}},
                   {QStringLiteral("CD_CUSTO"), u8("Código do Custo")},
                   {QStringLiteral("SG_CUSTO"), QStringLiteral("Sigla do Custo")},
                   {QStringLiteral("NO_DIA_FECHA"), QStringLiteral("Dia do Fechamento")},
                   {QStringLiteral("QT_PRETO_BRANCO"), QStringLiteral("Qtde P&B")},
                   {QStringLiteral("QT_COLOR"), QStringLiteral("Qtde Color")},
                   {QStringLiteral("lkSituacao"), u8("Situação da Proposta")},
                   {QStringLiteral("DT_SITUACAO"), u8("Data Situação")},
                   {QStringLiteral("lkRepresentante"), QStringLiteral("Representante")},
                   {QStringLiteral("DS_VENCTO_FATURA"), QStringLiteral("Vencimento da Fatura")},
                   {QStringLiteral("VL_LOCACAO_SOFT"), u8("Valor Locação")}});
}

// ---- show and activation ----

void TfrmCadastroPessoas::FormShow() {
    // Cleared on each show. Ocorrencias sets it so that the next FormActivate finds that customer
    // again.
    iIdPessoas = 0;
    // The data module can call this to bring back the record page and its first tab. It captures
    // this, so FormClose and the destructor clear it.
    dmTrevant->mostraPrimeiraPagina = [this] {
        pc->setCurrentIndex(0);
        PageControl1->setCurrentWidget(tabDadosGerais);
    };
    // The base show decides PermissaoAcesso. Without access, nothing below runs.
    TfrmCadastroPadrao::FormShow();
    if (!PermissaoAcesso)
        return;
    // findField returns null when the query has no such field, and then no format is set.
    if (Field* valor = NomeDataSet->findField(QStringLiteral("VL_LOCACAO_SOFT")))
        valor->setDisplayFormat(QStringLiteral("###,##0.00"));
    PageControl1->setTabVisible(0, true);
    // The phones and e-mails are kept from here (nothing else reaches their form); the addresses
    // through their classification button and a double-click on an address field.
    for (QPushButton* b : {BtnEndereco, BtnExcluirEndereco})
        b->hide();
    // With the phone form not available, none of its three buttons is shown.
    if (!TfrmMenuPrincipal::formularioDisponivel(FormFones))
        for (QPushButton* b : {btnFonesContatos, BtnContato, BtnExcluiContato})
            b->hide();
    // Shown again on each show; escondeIndisponiveis may hide it right after.
    btnEnderecos->show();
    escondeIndisponiveis();
}

void TfrmCadastroPessoas::escondeIndisponiveis() {
    // Each button with the form it opens. The reference member points at the file-level constants,
    // which outlive this array.
    const struct {
        QPushButton* botao;
        const QString& form;
    } itens[] = {
        {btnEnderecos, FormEndereco},
        {btnSetores, FormSetores},
        {btnPrecos, FormPrecos},
        {btnIncluirContatoRepresentante, FormContatos},
        {btnAlterarContatoRepresentante, FormContatos},
        {btnIncluirFornecedor, FormFornecedor},
        {btnIncluirTipoContrato, FormTipoContrato},
        {btnIncluirSituacao, FormSituacao},
        {btnIncluirEquipamento, FormEquipamento},
        {btnAlterarEquipamento, FormEquipamento},
        {btnIncluirEquipamentoProp, FormEquipamentoProp},
        {btnAlterarEquipamentoProp, FormEquipamentoProp},
        {BtnOcorrencias, FormOcorrencias},
        {BtnIncluirOcorrencia, FormOcorrencias},
    };
    // A button whose form is not available is hidden. Nothing here shows it again; only
    // btnEnderecos is shown again, in FormShow.
    for (const auto& item : itens)
        if (!TfrmMenuPrincipal::formularioDisponivel(item.form))
            item.botao->hide();
}

void TfrmCadastroPessoas::FormActivate() {
    // Without access, nothing is read and the base activation does not run either.
    if (!PermissaoAcesso)
        return;
    Transaction& t = principal().IBTransaction;

    // A user tied to one representative works on that representative's customers only: the
    // open list is held to it as well as the later "Todos" and searches.
    const QString condicao = CondicaoRepresentante(t, principal().codusuario);
    // The condition is added to mywhere on each activation, so later lists and searches also carry
    // it.
    mywhere = AcrescentaCondicao(mywhere, condicao);
    // The condition goes into the open SQL only once (the contains test) and never while a record
    // is being edited. Before an "order by", it goes in without its first character and with a
    // trailing space. With no "order by", it is appended whole. Only a lower-case "order by" is
    // found.
    if (!condicao.isEmpty() && !NomeDataSet->sql().contains(condicao) && !NomeDataSet->isEditing()) {
        QString sql = NomeDataSet->sql();
        const int ordem = sql.indexOf(QLatin1String("order by"));
        if (ordem >= 0)
            sql.insert(ordem, condicao.mid(1) + u' ');
        else
            sql += condicao;
        NomeDataSet->setSql(sql);
    }

    // The four lookup lists are closed and opened again, so entries added through the "+" buttons
    // appear in the combos.
    for (Dataset* lista : {&dmLookUp->IBQ_SituacaoCliente, &dmLookUp->IBQ_Representante,
                           &dmLookUp->IBQ_Fornecedor, &dmLookUp->IBQ_TipoContrato}) {
        lista->close();
        lista->open();
    }

    // A customer with changes not yet saved keeps them: only a browsing list is read anew.
    const bool reabreClientes = !NomeDataSet->isEditing() && !NomeDataSet->updatesPending();
    // The four grids are always read again, whatever the state of the customer.
    for (Dataset* ds : {&dmTrevant->IBQ_FonesGrid, &dmTrevant->IBQ_Cidades, &dmTrevant->IBQ_EnderecosGrid,
                        &dmTrevant->IBQ_RepresentanteGrid}) {
        ds->close();
        ds->open();
    }
    if (reabreClientes) {
        NomeDataSet->close();
        NomeDataSet->open();
    }
    // Set by Ocorrencias before it opened the occurrences form. After the reread, that customer
    // becomes current again and the value is cleared, so it is used once.
    if (iIdPessoas > 0) {
        NomeDataSet->locate(QStringLiteral("ID_PESSOA"), iIdPessoas);
        iIdPessoas = 0;
    }

    // m_clienteAnterior is set before ClienteMudou runs unconditionally, so the dataChanged
    // handler does not repeat the work for the same key.
    TfrmCadastroPadrao::FormActivate();
    m_clienteAnterior = idPessoa();
    ClienteMudou();
}

bool TfrmCadastroPessoas::FormClose() {
    // The callback is cleared only when the close goes through. A refused close keeps it.
    const bool fechou = TfrmCadastroPadrao::FormClose();
    if (fechou && dmTrevant)
        dmTrevant->mostraPrimeiraPagina = nullptr;
    return fechou;
}

// ---- helpers ----

QVariant TfrmCadastroPessoas::idPessoa() const {
    // Returns a null QVariant when there is no current customer; callers test isNull before using
    // the key.
    const Dataset* ds = NomeDataSet;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    return ds->fieldByName(QStringLiteral("ID_PESSOA")).value();
}

// The form is disabled before the open. If the main window returns no form, it is enabled again
// and null is returned. Otherwise it stays disabled until the opened form sends destroyed.
QWidget* TfrmCadastroPessoas::abreDesabilitando(const QString& nome) {
    setEnabled(false);
    QWidget* form = principal().AbreFormulario(nome);
    if (!form) {
        setEnabled(true);
        return nullptr;
    }
    // Back to work once the other form is gone, whichever way it closed.
    QPointer<TfrmCadastroPessoas> self(this);
    connect(form, &QObject::destroyed, this, [self] {
        if (self)
            self->setEnabled(true);
    });
    return form;
}

// ---- input rules ----

void TfrmCadastroPessoas::dbCGCCPFEnter() {
    // The typing mask replaces the display mask while the number is being typed.
    dbCGCCPF->setEditMask(MascaraDigitacao());
    // An empty number is typed from its first position, wherever the mask left the cursor.
    if (dbCGCCPF->text().trimmed().isEmpty())
        dbCGCCPF->setCursorPosition(0);
}

void TfrmCadastroPessoas::dbCGCCPFExit() {
    // The separators of either mask are removed. For example, "12.345.678/0001-90" becomes
    // "12345678000190". An empty number leaves without any check, keeping the typing mask.
    QString texto = dbCGCCPF->text();
    texto.remove(u' ');
    texto.remove(u'.');
    texto.remove(u'/');
    texto.remove(u'-');
    if (texto.isEmpty())
        return;
    // A non-empty message means the number was refused. Otherwise the result carries the mask to
    // show it with.
    const VerificacaoDocumento v = VerificaDocumento(texto);
    if (!v.mensagem.isEmpty()) {
        Dialogs::instance().warning(v.mensagem);
        dbCGCCPF->setFocus();
        // Focus goes back to the number, and the main window's AbortarProcesso is raised. The
        // typing mask stays.
        principal().AbortarProcesso = true;
        return;
    }
    dbCGCCPF->setEditMask(v.mascara);
    // The current customer's key is passed in, so a record is not reported as a duplicate of
    // itself; a new customer passes a null key. A duplicate only warns and raises AbortarProcesso,
    // and the display mask was already set.
    if (DocumentoDuplicado(principal().IBTransaction, texto, idPessoa())) {
        Dialogs::instance().warning(MensagemDuplicado(texto));
        principal().AbortarProcesso = true;
    }
}

void TfrmCadastroPessoas::DiaFechamentoExit() {
    // An invalid day brings back the focus and raises AbortarProcesso. Only a valid day goes on to
    // NomeVazio.
    if (!DiaFechamentoValido(edtDiaFechamento->text())) {
        Dialogs::instance().warning(QStringLiteral("Informe um dia entre 01 e 27 ou dia 30."));
        edtDiaFechamento->setFocus();
        principal().AbortarProcesso = true;
        return;
    }
    NomeVazio();
}

void TfrmCadastroPessoas::NomeVazio() {
    // An empty legal name is copied from NM_PESQUISA, putting the record into edit first if
    // needed. An Abort from edit or setValue is swallowed and leaves the name empty. The buttons
    // are recomputed either way.
    if (edtRazaoSocial->text().isEmpty() && NomeDataSet->isActive()) {
        try {
            if (!NomeDataSet->isEditing())
                NomeDataSet->edit();
            NomeDataSet->fieldByName(QStringLiteral("NM_PESSOA"))
                .setValue(NomeDataSet->fieldByName(QStringLiteral("NM_PESQUISA")).value());
        } catch (const Abort&) {
        }
    }
    HabilitaBotoes();
}

// ---- buttons ----

namespace {

// The "Tag" property is set outside this file. Only the value 1 counts as granted; a missing
// property converts to 0 and is refused.
bool concedido(const QAbstractButton* b) {
    return b->property("Tag").toInt() == 1;
}

} // namespace

void TfrmCadastroPessoas::HabilitaBotoes() {
    // All three of code, legal name and trade name must be filled. For example, with an empty
    // code, all four buttons are disabled even for a group that may use them.
    const bool preenchido = !edtCodigo->text().isEmpty() && !edtRazaoSocial->text().isEmpty() &&
                            !edtNomeFantasia->text().isEmpty();
    // What the group may not use stays disabled whatever the record holds.
    for (QPushButton* b : {BtnOcorrencias, btnSetores, btnPrecos, BtnIncluirOcorrencia})
        b->setEnabled(preenchido && concedido(b));
}

void TfrmCadastroPessoas::BotoesAutorizados() {
    // Unlike HabilitaBotoes, this asks EstadoBotao with literal names, and the administrator group
    // passes without asking. Only the trade name and the legal name must be filled.
    const bool preenchido = !edtNomeFantasia->text().isEmpty() && !edtRazaoSocial->text().isEmpty();
    const int grupo = principal().grupousuario;
    const std::pair<QPushButton*, const char*> itens[] = {
        {BtnContato, "BtnContato"},
        {BtnEndereco, "btnEndereco"},
        {BtnOcorrencias, "BtnOcorrencias"},
        {btnSetores, "btnSetores"},
        {btnPrecos, "btnPrecos"},
        {BtnIncluirOcorrencia, "BtnIncluirOcorrencia"},
        {btnIncluirContatoRepresentante, "btnIncluirContatoRepresentante"}};
    for (const auto& [b, nome] : itens)
        b->setEnabled(preenchido && (grupo == Authorization::grupoAdministrador ||
                                     EstadoBotao(grupo, NomeFormulario, QLatin1String(nome))));
}

void TfrmCadastroPessoas::BotoesContatoEndereco() {
    const DatasetBase* ends = dsEnderecosGrid->dataset();
    // An address row counts only with a street. An empty row or a blank NM_LOGRADOURO disables
    // both classification and delete.
    const bool rua = ends && ends->isActive() && !ends->isEmpty() &&
                     !ends->fieldByName(QStringLiteral("NM_LOGRADOURO")).asString().isEmpty();
    btnEnderecos->setEnabled(rua && concedido(btnEnderecos));
    BtnExcluirEndereco->setEnabled(rua);
    const DatasetBase* fones = dsFonesGrid->dataset();
    const bool contatos = fones && fones->isActive() && !fones->isEmpty();
    // A new contact needs a customer: the one shown, or the one being typed (saved first).
    BtnContato->setEnabled(concedido(BtnContato) &&
                           (!idPessoa().isNull() || !edtNomeFantasia->text().isEmpty()));
    // Change and delete of a phone need a current contact and a grant.
    btnFonesContatos->setEnabled(contatos && concedido(btnFonesContatos));
    BtnExcluiContato->setEnabled(contatos && concedido(BtnExcluiContato));
    const DatasetBase* repr = dsRepresentanteGrid->dataset();
    // Change and delete of a representative contact need a current row in that grid and a grant.
    const bool temContato = repr && repr->isActive() && !repr->isEmpty();
    btnAlterarContatoRepresentante->setEnabled(temContato && concedido(btnAlterarContatoRepresentante));
    btnExcluirContatoRepresentante->setEnabled(temContato && concedido(btnExcluirContatoRepresentante));
}

void TfrmCadastroPessoas::AtualizaRotulos() {
    const DatasetBase* ds = dsPadrao->dataset();
    const QString tipo = ds && ds->isActive() && !ds->isEmpty()
                             ? ds->fieldByName(QStringLiteral("TP_PESSOA")).asString()
                             : QString();
    // The general labels are set first. TP_PESSOA "F" or "J" then replaces them, and any other
    // value, or no record, keeps them.
    lblCNPJCPF->setText(QStringLiteral("CNPJ/CPF"));
    lblIERG->setText(QStringLiteral("Inscr. Estad./RG"));
    if (tipo == QLatin1String("F")) {
        lblCNPJCPF->setText(QStringLiteral("CPF"));
        lblIERG->setText(QStringLiteral("RG"));
    } else if (tipo == QLatin1String("J")) {
        lblCNPJCPF->setText(QStringLiteral("CNPJ"));
        lblIERG->setText(QStringLiteral("Inscr. Estadual"));
    }
    const QString nome = ds && ds->isActive() && !ds->isEmpty()
                             ? ds->fieldByName(QStringLiteral("NM_PESSOA")).asString()
                             : QString();
    // With no current customer, the title ends with an empty name.
    setWindowTitle(QStringLiteral("Cadastro de Clientes - ") + nome);
}

// The phone and address buttons, the e-mail button, the labels, the record buttons and the
// equipment grids are brought in line with the current customer, in this order.
void TfrmCadastroPessoas::ClienteMudou() {
    BotoesContatoEndereco();
    const DatasetBase* fones = dsFonesGrid->dataset();
    btnEnviarEmail->setEnabled(
        fones && fones->isActive() && !fones->isEmpty() &&
        !fones->fieldByName(QStringLiteral("NM_E_MAIL")).asString().trimmed().isEmpty());
    AtualizaRotulos();
    HabilitaBotoes();
    AtualizaEquipamentos();
}

void TfrmCadastroPessoas::AtualizaEquipamentos() {
    const QVariant id = idPessoa();
    // Without a customer, nothing is read and the equipment queries stay as they are.
    if (id.isNull())
        return;
    IBQ_Equipamento.close();
    // The SQL of both queries is rebuilt from the key on each call, and each query is closed
    // before and opened after.
    IBQ_Equipamento.setSql(SqlEquipamentosInstalados(id.toLongLong()));
    IBQ_Equipamento.open();
    IBQ_EquipamentoProp.close();
    IBQ_EquipamentoProp.setSql(SqlEquipamentosPropostos(id.toLongLong()));
    IBQ_EquipamentoProp.open();
}

void TfrmCadastroPessoas::btnEnviarEmailClick() {
    const DatasetBase* fones = dsFonesGrid->dataset();
    const QString email = fones && fones->isActive() && !fones->isEmpty()
                              ? fones->fieldByName(QStringLiteral("NM_E_MAIL")).asString().trimmed()
                              : QString();
    // A blank or missing e-mail only warns; nothing is opened.
    if (email.isEmpty()) {
        Dialogs::instance().warning(u8("Este contato não tem e-mail cadastrado"));
        return;
    }
    // The address is the recipient and nothing more: a "?" in it cannot add headers or
    // attachments to the message the mail program prepares.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QStringLiteral(" ") + email, QUrl::DecodedMode);
    // The fully encoded URL string goes to the current opener, by default QDesktopServices.
    abreUrl()(url.toString(QUrl::FullyEncoded));
}

// ---- hand-overs ----

void TfrmCadastroPessoas::btnEnderecosClick() {
    // An empty field name: the form opens without moving the focus.
    AbreClassificacaoEndereco(QString());
}

void TfrmCadastroPessoas::AbreClassificacaoEndereco(const QString& campo) {
    try {
        // SalvaAntes returning false stops here. An Abort from anything below is swallowed by the
        // catch at the end.
        if (!SalvaAntes())
            return;
        const DatasetBase* ends = dsEnderecosGrid->dataset();
        if (!ends->isActive() || ends->isEmpty())
            return;
        const QVariant idEndereco = ends->fieldByName(QStringLiteral("ID_END_PESSOA")).value();
        const QVariant id = idPessoa();
        // Disabled while the address form opens. If the open fails, BotoesContatoEndereco decides
        // the state again.
        btnEnderecos->setEnabled(false);
        // Set before the form opens, e.g. "id_end_pessoa,42" for address 42, and cleared when the
        // form does not open.
        principal().ProcuraRegistro = QStringLiteral("id_end_pessoa,") + idEndereco.toString();
        QWidget* form = abreDesabilitando(FormEndereco);
        if (!form) {
            principal().ProcuraRegistro.clear();
            BotoesContatoEndereco();
            return;
        }
        // Set after the open, e.g. " and id_pessoa = 7" for customer 7, and followed by locating
        // the chosen address in the form's query.
        principal().mywhere = QStringLiteral(" and id_pessoa = ") + id.toString();
        dmTrevant->IBQ_EnderecosPessoas.locate(QStringLiteral("ID_END_PESSOA"), idEndereco);
        // With a field name, the focus goes to the address form's control for that field, if
        // controleDoCampo finds one.
        if (!campo.isEmpty())
            if (QWidget* controle = controleDoCampo(form, campo))
                controle->setFocus();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::AbreEndereco(const QString& campo) {
    try {
        const DatasetBase* ends = dsEnderecosGrid->dataset();
        // Only an address with a key opens the address form. Otherwise control falls through to
        // the empty-street test.
        if (ends->isActive() && !ends->isEmpty() &&
            !ends->fieldByName(QStringLiteral("ID_END_PESSOA")).isNull()) {
            if (!SalvaAntes())
                return;
            const QVariant idEndereco = ends->fieldByName(QStringLiteral("ID_END_PESSOA")).value();
            btnEnderecos->setEnabled(false);
            QWidget* form = abreDesabilitando(FormEndereco);
            if (!form) {
                BotoesContatoEndereco();
                return;
            }
            dmTrevant->IBQ_EnderecosPessoas.locate(QStringLiteral("ID_END_PESSOA"), idEndereco);
            if (QWidget* controle = controleDoCampo(form, campo))
                controle->setFocus();
        }
        // An empty street edit, whether from no address or a blank one, starts a new address. This
        // is also reached after opening an existing address whose street is empty.
        if (edtEndereco->text().isEmpty())
            NovoEndereco();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::NovoEndereco() {
    try {
        // Needs a saved customer with a key. This form stays enabled, and the main window's
        // include starts a new row in the form just opened.
        if (!SalvaAntes() || idPessoa().isNull())
            return;
        if (principal().AbreFormulario(FormEndereco))
            principal().bttIncluirClick();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::btnSetoresClick() {
    try {
        if (!SalvaAntes())
            return;
        // The opened form is titled with the trade name shown here.
        if (QWidget* form = abreDesabilitando(FormSetores))
            form->setWindowTitle(QStringLiteral("Setores -  ") + edtNomeFantasia->text());
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::btnPrecosClick() {
    try {
        if (!SalvaAntes())
            return;
        if (QWidget* form = abreDesabilitando(FormPrecos))
            form->setWindowTitle(u8("Tabela de Preços -  ") + edtNomeFantasia->text());
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::Ocorrencias(bool nova) {
    try {
        if (!SalvaAntes())
            return;
        // Taken after the save: a new customer has its key only then.
        const QVariant id = idPessoa();
        if (id.isNull())
            return;
        // Kept for FormActivate, which finds this customer again when the form becomes active. The
        // form is enabled again right after the open, before the other form is filled.
        iIdPessoas = id.toInt();
        setEnabled(false);
        QWidget* form = principal().AbreFormulario(FormOcorrencias);
        setEnabled(true);
        // A form of any other class, or none, ends here.
        auto* ocorrencias = qobject_cast<TfrmRegistroOcorrencias*>(form);
        if (!ocorrencias)
            return;
        ocorrencias->bPessoas = true;
        // The occurrences form is tied to this customer. A new occurrence also gets iIdPessoa as
        // text, and a lookup asks at once for the same person's occurrences.
        ocorrencias->setPessoa(id);
        if (nova)
            ocorrencias->iIdPessoa = id.toString();
        ocorrencias->HabilitaBotoes();
        if (!nova)
            ocorrencias->BtnMesmaPessoaClick();
    } catch (const Abort&) {
        // An Abort thrown while the form was disabled must not leave it disabled.
        setEnabled(true);
    }
}

void TfrmCadastroPessoas::AbreCadastro(const QString& nome) {
    try {
        if (SalvaAntes())
            principal().AbreFormulario(nome);
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::IncluirFone() {
    // The button state is checked again, so a call while the button is hidden or disabled does
    // nothing.
    if (!BtnContato->isVisible() || !BtnContato->isEnabled())
        return;
    try {
        // A new customer is stored first: the contact needs its key.
        if (!SalvaAntes() || idPessoa().isNull())
            return;
        // The main window's include starts a new contact in the phone form just opened.
        if (abreDesabilitando(FormFones))
            principal().bttIncluirClick();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::AlterarFone() {
    const DatasetBase* fones = dsFonesGrid->dataset();
    // A double-click on the grid also lands here, so the button's visibility and enabled state are
    // checked as well.
    if (!btnFonesContatos->isVisible() || !btnFonesContatos->isEnabled() || !fones->isActive() ||
        fones->isEmpty())
        return;
    try {
        if (!SalvaAntes())
            return;
        // The key is taken after the save, from the current phone row, and located in the phone
        // form's own query.
        const QVariant id = fones->fieldByName(QStringLiteral("ID_CONTATO_PESSOA")).value();
        if (abreDesabilitando(FormFones))
            dmTrevant->IBQ_FonesContatos.locate(QStringLiteral("ID_CONTATO_PESSOA"), id);
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::ExcluirFone() {
    DatasetBase* fones = dsFonesGrid->dataset();
    if (!BtnExcluiContato->isVisible() || !BtnExcluiContato->isEnabled() || !fones->isActive() ||
        fones->isEmpty())
        return;
    const QString nome = fones->fieldByName(QStringLiteral("NM_CONTATO")).asString().trimmed();
    // No is the default answer, so Enter does not delete.
    if (!Dialogs::instance().question(u8("Deseja excluir o contato \"%1\" ?").arg(nome),
                                      Dialogs::defaultCaption(), Dialogs::Answer::No))
        return;
    const QVariant id = fones->fieldByName(QStringLiteral("ID_CONTATO_PESSOA")).value();
    Transaction& t = principal().IBTransaction;
    {
        // One unit of work: a refused delete leaves nothing behind in the shared transaction.
        Savepoint sp(t, QStringLiteral("EXCLUI_CONTATO"));
        // The contact's key is passed as a parameter.
        Statement del(t, QStringLiteral("delete from CAD_CONTATO_PESSOA where ID_CONTATO_PESSOA = :id"));
        del.setParam(QStringLiteral("id"), id);
        del.execute();
        del.close();
        sp.release();
    }
    // Commits while keeping the transaction open, then rereads the phone grid.
    t.commitRetaining();
    dmTrevant->IBQ_FonesGrid.close();
    dmTrevant->IBQ_FonesGrid.open();
    // The phone and e-mail buttons follow the reread list.
    ClienteMudou();
}

void TfrmCadastroPessoas::IncluirContatoRepresentante() {
    try {
        if (!SalvaAntes() || idPessoa().isNull())
            return;
        if (principal().AbreFormulario(FormContatos))
            principal().bttIncluirClick();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::AlterarContatoRepresentante() {
    const DatasetBase* repr = dsRepresentanteGrid->dataset();
    // Only a hidden button stops a double-click here; a disabled one does not.
    if (btnAlterarContatoRepresentante->isHidden() || !repr->isActive() || repr->isEmpty())
        return;
    try {
        if (!SalvaAntes())
            return;
        const QVariant id = repr->fieldByName(QStringLiteral("ID_CONTATO")).value();
        if (abreDesabilitando(FormContatos))
            dmTrevant->IBQ_ContatoRepresentante.locate(QStringLiteral("ID_CONTATO"), id);
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::ExcluirContatoRepresentante() {
    DatasetBase* repr = dsRepresentanteGrid->dataset();
    if (!repr->isActive() || repr->isEmpty())
        return;
    if (!Dialogs::instance().question(QStringLiteral("Deseja excluir este Contato ?"),
                                      Dialogs::defaultCaption(), Dialogs::Answer::No))
        return;
    // The main window's general-purpose query is closed before its SQL is replaced.
    Dataset& gen = principal().IBQ_Gen;
    gen.close();
    gen.setSql(QStringLiteral(" delete from MOV_CONTATO  where ID_CONTATO = :id"));
    gen.setParam(QStringLiteral("id"), repr->fieldByName(QStringLiteral("ID_CONTATO")).value());
    gen.execSql();
    // Retaining: the lists open on the shared transaction keep their rows.
    gen.setSql(QStringLiteral("commit retain"));
    gen.execSql();
    // The representative grid is read again, and its buttons follow the new row count.
    dmTrevant->IBQ_RepresentanteGrid.close();
    dmTrevant->IBQ_RepresentanteGrid.open();
    BotoesContatoEndereco();
}

void TfrmCadastroPessoas::IncluirEquipamento(bool proposto) {
    try {
        if (!SalvaAntes() || idPessoa().isNull())
            return;
        // A proposed item only rereads the equipment. An installed item starts a new row through
        // the main window's include.
        if (!principal().AbreFormulario(proposto ? FormEquipamentoProp : FormEquipamento))
            return;
        if (proposto)
            AtualizaEquipamentos();
        else
            principal().bttIncluirClick();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::AlterarEquipamento(bool proposto) {
    Dataset& lista = proposto ? IBQ_EquipamentoProp : IBQ_Equipamento;
    QPushButton* b = proposto ? btnAlterarEquipamentoProp : btnAlterarEquipamento;
    // A hidden or disabled button, or an empty list, stops here; this covers the grid's
    // double-click too.
    if (b->isHidden() || !b->isEnabled() || !lista.isActive() || lista.isEmpty())
        return;
    const QString chave =
        proposto ? QStringLiteral("ID_PESSOA_EQUIP_PROP") : QStringLiteral("ID_PESSOA_EQUIP_INST");
    try {
        if (!SalvaAntes())
            return;
        const QVariant id = lista.fieldByName(chave).value();
        if (!abreDesabilitando(proposto ? FormEquipamentoProp : FormEquipamento))
            return;
        // The whole list is shown in the opened form before the chosen item is located in its
        // query.
        principal().bttMostrarTodosClick();
        (proposto ? dmTrevant->IBQ_EquipamentoProp : dmTrevant->IBQ_Equipamento).locate(chave, id);
        AtualizaEquipamentos();
    } catch (const Abort&) {
    }
}

void TfrmCadastroPessoas::ExcluirEquipamento(bool proposto) {
    Dataset& lista = proposto ? IBQ_EquipamentoProp : IBQ_Equipamento;
    if (!lista.isActive() || lista.isEmpty())
        return;
    if (!Dialogs::instance().question(QStringLiteral("Deseja excluir este equipamento ?"),
                                      Dialogs::defaultCaption(), Dialogs::Answer::No))
        return;
    // The key field follows the kind of equipment, and the number goes into the delete SQL as
    // digits.
    const qint64 id = lista
                          .fieldByName(proposto ? QStringLiteral("ID_PESSOA_EQUIP_PROP")
                                                : QStringLiteral("ID_PESSOA_EQUIP_INST"))
                          .asInt64();
    Dataset& gen = principal().IBQ_Gen;
    gen.close();
    gen.setSql(proposto ? QStringLiteral(" delete from CAD_PESSOA_EQUIP_PROP where ID_PESSOA_EQUIP_PROP = ") +
                              QString::number(id)
                        : QStringLiteral(" delete from cad_pessoa_equip_inst where ID_PESSOA_EQUIP_INST = ") +
                              QString::number(id));
    gen.execSql();
    // Commits while keeping the transaction, as for the representative contacts, then rereads both
    // equipment lists.
    gen.setSql(QStringLiteral("commit retain"));
    gen.execSql();
    AtualizaEquipamentos();
    BotoesContatoEndereco();
}

// ---- address double-clicks ----

bool TfrmCadastroPessoas::eventFilter(QObject* watched, QEvent* event) {
    // Only double-clicks are handled here. Every other event goes to the base.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Each address edit maps to the field the address form edits. The city goes to ID_CIDADE,
        // its combo, and the state to lkUF, its read-only edit.
        const std::pair<QObject*, const char*> enderecos[] = {{edtEndereco, "NM_LOGRADOURO"},
                                                              {edtNumero, "DS_NUMERO"},
                                                              {edtComplemento, "DS_COMPLEMENTO"},
                                                              {edtBairro, "NM_BAIRRO"},
                                                              {edtCEP, "NO_CEP"},
                                                              {edtCidade, "ID_CIDADE"},
                                                              {edtUF, "lkUF"}};
        for (const auto& [controle, campo] : enderecos)
            if (watched == controle) {
                AbreEndereco(QLatin1String(campo));
                // The double-click is consumed after the address form was asked to open.
                return true;
            }
        const std::pair<QObject*, const char*> classificacao[] = {
            {edtSede, "CD_SEDE"}, {edtCustoEndereco, "CD_CUSTO"}, {edtSiglaEndereco, "SG_CUSTO"}};
        for (const auto& [controle, campo] : classificacao)
            if (watched == controle) {
                // The classification opens only when the address form is available, but the
                // double-click is consumed either way.
                if (TfrmMenuPrincipal::formularioDisponivel(FormEndereco))
                    AbreClassificacaoEndereco(QLatin1String(campo));
                return true;
            }
    }
    return TfrmCadastroPadrao::eventFilter(watched, event);
}

// Registers a factory under NomeFormulario, so the main window can create this form by that name.
void instalaCadastroPessoas() {
    TfrmMenuPrincipal::registraFormulario(
        NomeFormulario, [](TfrmMenuPrincipal& principal) { return new TfrmCadastroPessoas(principal); });
}

// ---- printing ----

void TfrmCadastroPessoas::montaImpressao() {
    // The cast relies on montaDadosGerais having given Panel1 a QHBoxLayout.
    auto* pl = static_cast<QHBoxLayout*>(Panel1->layout());
    btnCadastro = botao(QStringLiteral("btnCadastro"), QStringLiteral("&Imprimir Cadastro"), Panel1);
    Btn_ImprimirEtiqueta =
        botao(QStringLiteral("Btn_ImprimirEtiqueta"), QStringLiteral("Imprimir Etiqueta"), Panel1);
    btnImprimeEnvelope =
        botao(QStringLiteral("btnImprimeEnvelope"), QStringLiteral("Imprimir Envelope"), Panel1);
    // Position 2 puts the print button after the two occurrence buttons and before btnSetores. The
    // label and envelope buttons go at the end.
    pl->insertWidget(2, btnCadastro);
    pl->addWidget(Btn_ImprimirEtiqueta);
    pl->addWidget(btnImprimeEnvelope);
    connect(btnCadastro, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnCadastroClick);
    connect(Btn_ImprimirEtiqueta, &QPushButton::clicked, this,
            &TfrmCadastroPessoas::Btn_ImprimirEtiquetaClick);
    connect(btnImprimeEnvelope, &QPushButton::clicked, this, &TfrmCadastroPessoas::btnImprimeEnvelopeClick);
    // The label and envelope buttons follow the legal name as it is typed. The call below sets
    // their state at the start.
    connect(edtRazaoSocial, &QLineEdit::textChanged, this, &TfrmCadastroPessoas::BotoesImpressao);
    BotoesImpressao();
}

void TfrmCadastroPessoas::BotoesImpressao() {
    const bool preenchido = !edtNomeFantasia->text().isEmpty() && !edtRazaoSocial->text().isEmpty();
    btnImprimeEnvelope->setEnabled(preenchido);
    Btn_ImprimirEtiqueta->setEnabled(preenchido);
}

// Each value is trimmed, and it is empty when its source is closed or empty or has no such field.
// The contact comes from the current phone row and the address from the current address row.
EnderecoImpressao TfrmCadastroPessoas::enderecoAtual(const QString& campoNome) const {
    const auto texto = [](const DataSource* fonte, const char* campo) {
        const DatasetBase* ds = fonte ? fonte->dataset() : nullptr;
        if (!ds || !ds->isActive() || ds->isEmpty())
            return QString();
        const Field* f = ds->findField(QLatin1String(campo));
        return f ? f->asString().trimmed() : QString();
    };
    EnderecoImpressao e;
    // The caller chooses the name field: NM_PESQUISA for the envelope, NM_PESSOA for the label.
    e.nome = texto(dsPadrao, campoNome.toLatin1().constData());
    e.contato = texto(dsFonesGrid, "NM_CONTATO");
    e.logradouro = texto(dsEnderecosGrid, "NM_LOGRADOURO");
    e.numero = texto(dsEnderecosGrid, "DS_NUMERO");
    e.complemento = texto(dsEnderecosGrid, "DS_COMPLEMENTO");
    e.bairro = texto(dsEnderecosGrid, "NM_BAIRRO");
    e.cidade = texto(dsEnderecosGrid, "Cidade");
    e.estado = texto(dsEnderecosGrid, "Estado");
    const QString cep = texto(dsEnderecosGrid, "NO_CEP");
    // The postal code is formatted only when it is present; otherwise it stays at the default of
    // EnderecoImpressao.
    if (!cep.isEmpty())
        e.cep = FormataCEP(cep);
    return e;
}

// While printing, every record action of the main window except Excel is hidden and this form is
// disabled. false undoes both.
void TfrmCadastroPessoas::barraImpressao(bool aberta) {
    for (QAction* a : principal().recordButtons())
        if (a != principal().bttExcel)
            a->setVisible(!aberta);
    setEnabled(!aberta);
}

void TfrmCadastroPessoas::btnCadastroClick() {
    // Without a current customer, nothing is printed.
    const QVariant id = idPessoa();
    if (id.isNull())
        return;
    const DatasetBase& ds = *NomeDataSet;
    // The person type, the trimmed document number and the IE/RG of the current record go to the
    // report.
    const TfrmRelCadastroPessoas::DadosFormulario dados{
        ds.fieldByName(QStringLiteral("TP_PESSOA")).asString(),
        ds.fieldByName(QStringLiteral("NO_CNPJ_CPF")).asString().trimmed(),
        ds.fieldByName(QStringLiteral("NO_IE_RG")).asString()};
    // The report gets the main window's logo as an image and the customer's key.
    TfrmRelCadastroPessoas relatorio(principal().IBTransaction, id.toLongLong(), dados,
                                     principal().DBImage1->pixmap().toImage());
    report::ReportPreview::exec(relatorio.prepara(), {}, this);
}

// Saves first. A refusal or an Abort returns false, and the bar is left as it is.
bool TfrmCadastroPessoas::abreImpressao() {
    try {
        if (!SalvaAntes())
            return false;
    } catch (const Abort&) {
        return false;
    }
    barraImpressao(true);
    return true;
}

void TfrmCadastroPessoas::btnImprimeEnvelopeClick() {
    if (!abreImpressao())
        return;
    // The dialogs belong to the main window: this form is disabled while they are open.
    TfrmImpressaoEnvelopeNovo dialogo(principal().DBImage1->pixmap().toImage(), &principal());
    dialogo.preenche(enderecoAtual(QStringLiteral("NM_PESQUISA")));
    // exec blocks until the dialog closes, and then the record bar comes back.
    dialogo.exec();
    barraImpressao(false);
}

void TfrmCadastroPessoas::Btn_ImprimirEtiquetaClick() {
    if (!abreImpressao())
        return;
    // The label dialog is created with the main window as its parent and runs without blocking.
    // Its aoFechar brings back the bar, and only while this form still exists.
    auto* dialogo = new TfrmImpressaoEnvelope(&principal());
    QPointer<TfrmCadastroPessoas> form(this);
    dialogo->aoFechar = [form] {
        if (form)
            form->barraImpressao(false);
    };
    // The dialog is shown first, then filled with the address, switched to labels and given the
    // transaction for its filter.
    dialogo->show();
    dialogo->preenche(enderecoAtual(QStringLiteral("NM_PESSOA")));
    dialogo->modoEtiqueta();
    dialogo->permiteFiltro(principal().IBTransaction);
}
