/*
 * Builds the occurrence form over IBQ_RegistroOcorrencias: a person lookup, a read-only user and
 * date, a memo, seven type check boxes bound to CT_ flag fields, and a row of filter buttons. Each
 * filter button builds a statement through OcorrenciaRules, and filtra swaps that statement into
 * the form's dataset and refreshes the main window's count. The person used by "Mesma Pessoa"
 * comes from the lookup, or from the one handed over by setPessoa when the current row has none.
 * HabilitaBotoes re-evaluates the button whenever that person can change. An OcorrenciaRules
 * object lives from FormShow to FormClose and reads the user, the count refresh and the person for
 * new rows through callbacks.
 */
#include "customers/gui/TfrmRegistroOcorrencias.h"

#include "customers/OcorrenciaRules.h"
#include "data/Authorization.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMemo.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRegistroOcorrencias::TfrmRegistroOcorrencias(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmRegistroOcorrencias"));
    setWindowTitle(QStringLiteral("Registro de Ocorrências"));
    NomeDataSet = &dmTrevant->IBQ_RegistroOcorrencias;

    // A separate source over the people query feeds the lookup's list; that query is opened in
    // FormActivate, not here.
    dsPessoas = new DataSource(&dmTrevant->IBQ_Pessoas, this);
    dsPessoas->setObjectName(QStringLiteral("dsPessoas"));

    // Builds a read-only edit in the Ficha tab, bound to a field of the form's data source; its
    // object name is DBEdit plus the field, e.g. DBEditDT_REGISTRO.
    const auto somenteLeitura = [this](const char* campo) {
        auto* e = new DBEdit(tsFicha);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(campo));
        e->setDataSource(dsPadrao);
        e->setDataField(QLatin1String(campo));
        e->setReadOnly(true);
        return e;
    };
    // Buttons are parented to the form itself, not to the Ficha tab, and are placed below in the
    // row of filters.
    const auto botao = [this](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };

    auto* grade = new QGridLayout(tsFicha);
    // The combo stores ID_PESSOA in the occurrence row and shows the NM_PESQUISA of the matching
    // person; a row with no person shows "<Nenhuma>".
    lkPessoas = new DBLookupComboBox(tsFicha);
    lkPessoas->setObjectName(QStringLiteral("lkPessoas"));
    lkPessoas->setDataSource(dsPadrao);
    lkPessoas->setDataField(QStringLiteral("ID_PESSOA"));
    lkPessoas->setLookupSource(dsPessoas);
    lkPessoas->setLookupField(QStringLiteral("ID_PESSOA"));
    lkPessoas->setLookupDisplay(QStringLiteral("NM_PESQUISA"));
    lkPessoas->setDisplayEmpty(QStringLiteral("<Nenhuma>"));
    grade->addWidget(new QLabel(QStringLiteral("Ref. à Pessoa:"), tsFicha), 0, 0);
    grade->addWidget(lkPessoas, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Por:"), tsFicha), 1, 0);
    grade->addWidget(somenteLeitura("NM_Usuario"), 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Registrada em:"), tsFicha), 1, 2);
    grade->addWidget(somenteLeitura("DT_REGISTRO"), 1, 3);
    // The memo sits in row 3 and spans all four columns; that row gets the spare height below.
    DBMemoOcorrencia = new DBMemo(tsFicha);
    DBMemoOcorrencia->setObjectName(QStringLiteral("DBMemoOcorrencia"));
    DBMemoOcorrencia->setDataSource(dsPadrao);
    DBMemoOcorrencia->setDataField(QStringLiteral("TX_OCORRENCIA"));
    grade->addWidget(new QLabel(QStringLiteral("Detalhes da Ocorrência:"), tsFicha), 2, 0, 1, 4);
    grade->addWidget(DBMemoOcorrencia, 3, 0, 1, 4);

    auto* tipos = new QGroupBox(QStringLiteral("Tipo de Ocorrência"), tsFicha);
    auto* caixas = new QGridLayout(tipos);
    // n counts the boxes placed so far and is captured by reference, so each call takes the next
    // cell.
    int n = 0;
    const auto caixa = [&](const char* nome, const char* texto, const char* campo) {
        auto* c = new DBCheckBox(QString::fromUtf8(texto), tipos);
        c->setObjectName(QLatin1String(nome));
        c->setDataSource(dsPadrao);
        c->setDataField(QLatin1String(campo));
        // Four boxes go to a row, so the seven boxes fill row 0, columns 0 to 3, and row 1,
        // columns 0 to 2; the alert box is the seventh (n = 6) and lands in row 1, column 2.
        caixas->addWidget(c, n / 4, n % 4);
        ++n;
        return c;
    };
    DBChBoxSugestao = caixa("DBChBoxSugestao", "Sugestão", "CT_SUGESTAO");
    DBChBoxContato = caixa("DBChBoxContato", "Contato", "CT_CONTATO");
    DBChBoxReclamacao = caixa("DBChBoxReclamacao", "Reclamação", "CT_RECLAMACAO");
    DBChBoxVisita = caixa("DBChBoxVisita", "Visita", "CT_VISITA");
    DBChBoxInformativo = caixa("DBChBoxInformativo", "Informativo", "CT_INFORMATIVO");
    DBChBoxSolicitacao = caixa("DBChBoxSolicitacao", "Solicitação", "CT_SOLITACAO");
    DBCheckBoxAlerta = caixa("DBCheckBoxAlerta", "Aviso de Alerta", "CT_ALERTA");
    grade->addWidget(tipos, 4, 0, 1, 4);
    // Row 3, the memo, takes the spare height and column 3 takes the spare width.
    grade->setRowStretch(3, 1);
    grade->setColumnStretch(3, 1);

    auto* filtros = new QHBoxLayout;
    BtnMesmaPessoa = botao("BtnMesmaPessoa", "Mesma Pessoa");
    BtnHoje = botao("BtnHoje", "   Hoje           ");
    BtnUltimos7 = botao("BtnUltimos7", "Últimos 7 Dias");
    BtnUltimos30 = botao("BtnUltimos30", "Últimos 30 Dias");
    BtnMesmoUsuario = botao("BtnMesmoUsuario", "Mesmo Usuário");
    BtnAvisosAlerta = botao("BtnAvisosAlerta", " Avisos de Alerta");
    for (QPushButton* b :
         {BtnMesmaPessoa, BtnHoje, BtnUltimos7, BtnUltimos30, BtnMesmoUsuario, BtnAvisosAlerta})
        filtros->addWidget(b);
    filtros->addStretch();
    // The base form's top-level layout must be a QVBoxLayout; the filter row goes after whatever
    // that layout already holds.
    static_cast<QVBoxLayout*>(layout())->addLayout(filtros);

    // Grid columns are given as field and caption pairs; the alert flag and the person and product
    // columns get their own captions, and the rest pass an empty one.
    adicionaGrade({{QStringLiteral("CT_SUGESTAO"), {}},
                   {QStringLiteral("CT_CONTATO"), {}},
                   {QStringLiteral("CT_RECLAMACAO"), {}},
                   {QStringLiteral("CT_VISITA"), {}},
                   {QStringLiteral("CT_INFORMATIVO"), {}},
                   {QStringLiteral("CT_SOLITACAO"), {}},
                   {QStringLiteral("CT_ALERTA"), QStringLiteral("Alerta")},
                   {QStringLiteral("NM_Pessoa"), QStringLiteral("Referente à Pessoa")},
                   {QStringLiteral("ID_PRODUTO"), QStringLiteral("Referente ao Produto")},
                   {QStringLiteral("DT_REGISTRO"), {}},
                   {QStringLiteral("NM_Usuario"), {}}});

    connect(BtnMesmaPessoa, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnMesmaPessoaClick);
    connect(BtnHoje, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnHojeClick);
    connect(BtnUltimos7, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnUltimos7Click);
    connect(BtnUltimos30, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnUltimos30Click);
    connect(BtnMesmoUsuario, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnMesmoUsuarioClick);
    connect(BtnAvisosAlerta, &QPushButton::clicked, this, &TfrmRegistroOcorrencias::BtnAvisosAlertaClick);
    // The button is re-evaluated when the combo changes, when a field of the current row changes
    // and when the data source switches datasets, because each of these can change the person
    // shown.
    connect(lkPessoas, &DBLookupComboBox::changed, this, &TfrmRegistroOcorrencias::HabilitaBotoes);
    connect(dsPadrao, &DataSource::dataChanged, this, [this](Field*) { HabilitaBotoes(); });
    connect(dsPadrao, &DataSource::datasetChanged, this, &TfrmRegistroOcorrencias::HabilitaBotoes);
    resize(700, 420);
}

TfrmRegistroOcorrencias::~TfrmRegistroOcorrencias() = default;

void TfrmRegistroOcorrencias::FormShow() {
    // The callbacks outlive this call, so they reach the main window through a QPointer: once the
    // window is gone, the user becomes 0 and the count refresh is skipped.
    QPointer<TfrmMenuPrincipal> janela(&principal());
    m_regras = std::make_unique<OcorrenciaRules>(
        *NomeDataSet, OcorrenciaRules::Contexto{[janela] { return janela ? janela->codusuario : 0; },
                                                [janela] {
                                                    if (janela)
                                                        janela->TotalRegistros();
                                                },
                                                {},
                                                // A new occurrence asked for by the customer form is
                                                // about that customer.
                                                [this]() -> QVariant {
                                                    // The new-row person is given only while bPessoas is
                                                    // set and iIdPessoa parses as a number; e.g. "42"
                                                    // gives 42, and an empty or non-numeric text gives a
                                                    // null QVariant.
                                                    bool ok = false;
                                                    const qlonglong id = iIdPessoa.toLongLong(&ok);
                                                    return bPessoas && ok ? QVariant(id) : QVariant();
                                                }});
    // "Por:" and the grid's "Usuário" look the name up in the users' list.
    if (dmTrevant && !dmTrevant->IBQ_Usuarios.isActive())
        dmTrevant->IBQ_Usuarios.open();
    // The rules exist before the base FormShow runs, and they are dropped again if it leaves
    // PermissaoAcesso false.
    TfrmCadastroPadrao::FormShow();
    if (!PermissaoAcesso)
        m_regras.reset();
    HabilitaBotoes();
}

void TfrmRegistroOcorrencias::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    // The person list is opened once, and only when access was granted.
    if (PermissaoAcesso && !dmTrevant->IBQ_Pessoas.isActive())
        dmTrevant->IBQ_Pessoas.open();
    HabilitaBotoes();
}

bool TfrmRegistroOcorrencias::FormClose() {
    // A refused close keeps the rules alive; they are released only after the base agrees to
    // close.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    m_regras.reset();
    return true;
}

void TfrmRegistroOcorrencias::setPessoa(const QVariant& idPessoa) {
    // Only the fallback is stored; the current row and its ID_PESSOA are not touched.
    m_pessoaEntregue = idPessoa;
    HabilitaBotoes();
}

QVariant TfrmRegistroOcorrencias::pessoaMostrada() const {
    // The combo's own value wins: with 42 handed over, a row whose combo shows 7 gives 7, and a
    // row without a person gives 42.
    const QVariant v = lkPessoas->value();
    return v.isNull() ? m_pessoaEntregue : v;
}

void TfrmRegistroOcorrencias::HabilitaBotoes() {
    // Administrators always qualify; other users qualify only when the button's "Tag" property is
    // 1, and even then a person must be shown.
    const bool permitido = principal().grupousuario == Authorization::grupoAdministrador ||
                           BtnMesmaPessoa->property("Tag").toInt() == 1;
    BtnMesmaPessoa->setEnabled(permitido && !pessoaMostrada().isNull());
}

void TfrmRegistroOcorrencias::filtra(const QString& sql) {
    // Only a Dataset can take new SQL; any other dataset behind dsPadrao leaves the list
    // unchanged.
    auto* ds = dynamic_cast<Dataset*>(dsPadrao->dataset());
    if (!ds)
        return;
    // A pending change is saved or dropped as on any move, not lost with the old list.
    principal().SalvaNavegacao();
    // The statement is replaced while the dataset is closed and then reopened, so the grid and the
    // bound controls read the new rows; the main window's count is refreshed after that.
    ds->close();
    ds->setSql(sql);
    ds->open();
    principal().TotalRegistros();
    HabilitaBotoes();
}

void TfrmRegistroOcorrencias::BtnMesmaPessoaClick() {
    const QVariant pessoa = pessoaMostrada();
    if (pessoa.isNull())
        return;
    // The person is kept both as text and as the fallback, so new rows and the combo keep this
    // person even when the filtered list comes back empty; e.g. 42 becomes "42".
    iIdPessoa = QString::number(pessoa.toLongLong());
    m_pessoaEntregue = pessoa;
    filtra(OcorrenciaRules::MesmaPessoa(pessoa.toLongLong()));
}

void TfrmRegistroOcorrencias::BtnHojeClick() {
    // Each date filter reads today's date at click time, so a form left open past midnight uses
    // the new day.
    filtra(OcorrenciaRules::Hoje(QDate::currentDate()));
}

void TfrmRegistroOcorrencias::BtnUltimos7Click() {
    filtra(OcorrenciaRules::UltimosDias(QDate::currentDate(), 7));
}

void TfrmRegistroOcorrencias::BtnUltimos30Click() {
    filtra(OcorrenciaRules::UltimosDias(QDate::currentDate(), 30));
}

void TfrmRegistroOcorrencias::BtnMesmoUsuarioClick() {
    // Filters by the user logged into the main window at the moment of the click.
    filtra(OcorrenciaRules::MesmoUsuario(principal().codusuario));
}

void TfrmRegistroOcorrencias::BtnAvisosAlertaClick() {
    filtra(OcorrenciaRules::AvisosAlerta());
}
