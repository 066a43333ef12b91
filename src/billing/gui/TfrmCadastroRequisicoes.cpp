/*
 * The requisition form binds a header page to the requisition dataset through dsPadrao, and a grid
 * to the service buffer of a RequisicaoRules the form owns. The rules are built on that dataset in
 * the constructor. The form's data sources point into the rules object, so they are detached
 * before it goes, in FormClose or in the destructor. Showing and re-activating the form reopen the
 * lookup lists so rows added elsewhere appear. Re-activating also reloads the service buffer
 * unless a requisition is being edited. The search button replaces the dataset's statement with
 * one that lists open requisitions.
 */
#include "billing/gui/TfrmCadastroRequisicoes.h"

#include "billing/RequisicaoRules.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "equipment/gui/Vincula.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QAbstractItemDelegate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadastroRequisicoes::TfrmCadastroRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent),
      m_rules(std::make_unique<RequisicaoRules>(dmTrevant->IBQ_Mov_Requisicao)) {
    setObjectName(QStringLiteral("frmCadastroRequisicoes"));
    setWindowTitle(QString::fromUtf8("Lançamento de Requisições"));
    NomeDataSet = &dmTrevant->IBQ_Mov_Requisicao;
    ListasCliente& listas = m_rules->listas;
    // These sources sit over datasets owned by m_rules. They are listed in m_fontesDasRegras so
    // they can be detached before m_rules is freed. QPointer lets the loops skip any source Qt has
    // already deleted.
    DataSource* dsCliente = fonte(&listas.IBQ_Cliente, "dsCliente", this);
    DataSource* dsSede = fonte(&listas.IBQ_Sede, "dsSede", this);
    DataSource* dsSetor = fonte(&listas.IBQ_Setor, "dsSetor", this);
    dsRequisicao_Serv = fonte(&m_rules->mmRequisicao, "dsRequisicao_Serv", this);
    m_fontesDasRegras = {dsCliente, dsSede, dsSetor, dsRequisicao_Serv};

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    // The code combo and the name combo (RxDBLookupCombo5) both write the requisition's ID_PESSOA
    // from the same customer list. They differ only in the order of the columns they show.
    RxDBLookupCombo1 = combo(tsFicha, "RxDBLookupCombo1", dsPadrao, "ID_PESSOA", dsCliente, "ID_PESSOA",
                             "CD_PESSOA;NM_PESQUISA", QStringLiteral("<nenhum>"));
    // The status field is display only: read-only, no frame, no focus. DBEdit3Change recolours it
    // on every text change.
    DBEdit3 = vincula(new DBEdit(tsFicha), "DBEdit3", dsPadrao, "cStatus");
    DBEdit3->setReadOnly(true);
    DBEdit3->setFrame(false);
    DBEdit3->setFocusPolicy(Qt::NoFocus);
    QFont negrito = DBEdit3->font();
    negrito.setBold(true);
    negrito.setPixelSize(16);
    DBEdit3->setFont(negrito);
    connect(DBEdit3, &QLineEdit::textChanged, this, &TfrmCadastroRequisicoes::DBEdit3Change);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(RxDBLookupCombo1, 1);
    cliente->addWidget(DBEdit3, 1);
    dados->addRow(QString::fromUtf8("Código do Cliente"), cliente);
    RxDBLookupCombo5 = combo(tsFicha, "RxDBLookupCombo5", dsPadrao, "ID_PESSOA", dsCliente, "ID_PESSOA",
                             "NM_PESQUISA;CD_PESSOA", QStringLiteral("<nenhum>"));
    dados->addRow(QStringLiteral("Nome do Cliente"), RxDBLookupCombo5);
    RxDBLookupCombo2 = comboSede(tsFicha, "RxDBLookupCombo2", dsPadrao, dsSede);
    dados->addRow(QStringLiteral("Sede"), RxDBLookupCombo2);
    RxDBLookupCombo3 = comboSetor(tsFicha, "RxDBLookupCombo3", dsPadrao, dsSetor);
    dados->addRow(QStringLiteral("Setor"), RxDBLookupCombo3);
    dados->addRow(QStringLiteral("Solicitante"),
                  vincula(new DBEdit(tsFicha), "DBEdit1", dsPadrao, "NM_SOLICITANTE"));
    dados->addRow(QString::fromUtf8("Data da Requisição"),
                  vincula(new DBDateEdit(tsFicha), "DBDateEdit1", dsPadrao, "DT_REQUISICAO"));
    auto* numero = vincula(new DBEdit(tsFicha), "DBEdit2", dsPadrao, "NO_REQUISICAO");
    // Requisition numbers are typed in upper case.
    numero->setCharCase(DBEdit::CharCase::Upper);
    dados->addRow(QString::fromUtf8("Nº Requisição"), numero);

    auto* servicos = new QGroupBox(QString::fromUtf8(" Serviços da Requisição"), tsFicha);
    auto* grade = new QVBoxLayout(servicos);
    RxDBGrid1 = new DBGrid(servicos);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(dsRequisicao_Serv);
    // Only QT_SERVICO carries false, and it is the one column the user types in. Code and name
    // come from the customer's services.
    RxDBGrid1->setColumns({{QStringLiteral("CD_SERVICO"), QString::fromUtf8("Código"), true},
                           {QStringLiteral("NM_SERVICO"), QString::fromUtf8("Serviço"), true},
                           {QStringLiteral("QT_SERVICO"), QStringLiteral("Quantidade"), false}});
    RxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    grade->addWidget(RxDBGrid1);
    pagina->addWidget(servicos, 1);
    // Enter stores the quantity and goes on to the next service.
    connect(RxDBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Other hints, such as leaving a cell with Tab or cancelling with Escape, leave
                // the buffer and the cursor where they are.
                if (hint != QAbstractItemDelegate::SubmitModelCache)
                    return;
                MemTable& mm = m_rules->mmRequisicao;
                // The row is posted only while an edit is open, so Enter on an unchanged cell just
                // moves on.
                if (mm.isEditing())
                    mm.post();
                if (mm.recNo() < mm.recordCount())
                    mm.next();
            });

    bttPesquisa = new QPushButton(QString::fromUtf8("Pesquisar Requisições Abertas"), tsFicha);
    bttPesquisa->setObjectName(QStringLiteral("bttPesquisa"));
    connect(bttPesquisa, &QPushButton::clicked, this, &TfrmCadastroRequisicoes::bttPesquisaClick);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bttPesquisa);
    pagina->addLayout(botoes);

    adicionaGrade({{QStringLiteral("lkCodCliente"), {}},
                   {QStringLiteral("lkNomeCliente"), {}},
                   {QStringLiteral("lkSede"), {}},
                   {QStringLiteral("lkCodSetor"), {}},
                   {QStringLiteral("lkNomeSetor"), {}},
                   {QStringLiteral("NM_SOLICITANTE"), {}},
                   {QStringLiteral("DT_REQUISICAO"), {}},
                   {QStringLiteral("NO_REQUISICAO"), {}}});
    resize(620, 560);
}

TfrmCadastroRequisicoes::~TfrmCadastroRequisicoes() {
    // Handles a form destroyed without a successful FormClose. m_rules is destroyed only after
    // this body, so the sources must let go of its datasets here.
    for (DataSource* ds : m_fontesDasRegras)
        if (ds)
            ds->setDataset(nullptr);
}

// The lookups of the list page and the customer's lists: rows added elsewhere meanwhile show.
void TfrmCadastroRequisicoes::reabreListas() {
    // Closing and reopening each shared lookup dataset re-runs its query.
    for (Dataset* ds : {&dmLookUp->IBQ_Cliente, &dmTrevant->IBQ_Cad_End_Pessoa, &dmTrevant->IBQ_Cad_Setor}) {
        ds->close();
        ds->open();
    }
    // The rules' own customer, site and sector lists follow, built for the current requisition.
    m_rules->AbreListas();
}

void TfrmCadastroRequisicoes::FormShow() {
    NomeDataSet = &dmTrevant->IBQ_Mov_Requisicao;
    reabreListas();
    TfrmCadastroPadrao::FormShow();
    // The base makes every grid read-only; quantities are typed here.
    RxDBGrid1->setReadOnly(false);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TfrmCadastroRequisicoes::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    // Reloading the buffer while an edit is pending would replace quantities that have been typed
    // but not saved. So the reload happens only when access is allowed and nothing is being
    // edited.
    if (PermissaoAcesso && !NomeDataSet->isEditing()) {
        reabreListas();
        m_rules->CarregaServicos();
    }
}

bool TfrmCadastroRequisicoes::FormClose() {
    // When the base refuses to close, nothing is torn down and the rules stay installed.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // After the base has given the dataset its own handlers back; the controls let go first.
    for (DataSource* ds : m_fontesDasRegras)
        if (ds)
            ds->setDataset(nullptr);
    // From here on m_rules is null, so rules() must not be called. The destructor's loop finds the
    // sources already detached.
    m_rules.reset();
    return true;
}

void TfrmCadastroRequisicoes::bttPesquisaClick() {
    Dataset& req = dmTrevant->IBQ_Mov_Requisicao;
    // The search is ignored during an edit, because closing the dataset would drop the pending
    // changes.
    if (req.isEditing())
        return;
    req.close();
    // The new statement is derived from the current one and stays on the dataset after the search.
    req.setSql(RequisicaoRules::SqlRequisicoesAbertas(req.sql()));
    req.open();
    principal().TotalRegistros();
}

void TfrmCadastroRequisicoes::DBEdit3Change() {
    QPalette cores = DBEdit3->palette();
    const QString status = DBEdit3->text();
    // Only the exact text FECHADA turns red. Any other status, including an empty one, shows dark
    // green.
    cores.setColor(QPalette::Text, status == QLatin1String("FECHADA") ? Qt::red : QColor(0, 128, 0));
    DBEdit3->setPalette(cores);
}
