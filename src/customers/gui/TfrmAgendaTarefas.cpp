/*
 * Builds the task agenda form over dmTrevant's IBQ_AgendaTarefas: a card page of data-bound
 * editors, department boxes, and the start and conclusion mark buttons, plus filter and close
 * buttons under both pages. FormShow creates an AgendaRules on the dataset, and FormClose or a
 * missing permission drops it; every mark button goes through it only while it exists. The mark
 * buttons' enabled state is recomputed from AgendaRules::HabilitaBotoes on each change of row,
 * data or state, and is further limited by the user's group.
 */
#include "customers/gui/TfrmAgendaTarefas.h"

#include "customers/AgendaRules.h"
#include "data/Authorization.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMemo.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TfrmAgendaTarefas::TfrmAgendaTarefas(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmAgendaTarefas"));
    setWindowTitle(QStringLiteral("Agenda de Tarefas"));
    // This is the form's dataset: FormShow builds the rules on it, and the filters reopen it with
    // new statements.
    NomeDataSet = &dmTrevant->IBQ_AgendaTarefas;

    // These are the lookup sources for the person and for the user to remind; FormActivate opens
    // or reopens their datasets.
    dsPessoas = new DataSource(&dmTrevant->IBQ_Pessoas, this);
    dsPessoas->setObjectName(QStringLiteral("dsPessoas"));
    dsUsuarios = new DataSource(&dmTrevant->IBQ_Usuarios, this);
    dsUsuarios->setObjectName(QStringLiteral("dsUsuarios"));

    // Only DT_AVISO gets a date editor. The read-only editors are the creation and mark columns,
    // which the user cannot type into.
    const auto edit = [this](const char* campo, bool somenteLeitura) {
        const bool data = qstrcmp(campo, "DT_AVISO") == 0;
        DBEdit* e = data ? new DBDateEdit(tsFicha) : new DBEdit(tsFicha);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(campo));
        e->setDataSource(dsPadrao);
        e->setDataField(QLatin1String(campo));
        e->setReadOnly(somenteLeitura);
        return e;
    };
    // Buttons are parented to the card page or, for the filters and close, to the form itself.
    const auto botao = [this](const QString& nome, const QString& texto, QWidget* pai) {
        auto* b = new QPushButton(texto, pai);
        b->setObjectName(nome);
        return b;
    };

    auto* grade = new QGridLayout(tsFicha);
    int linha = 0;
    grade->addWidget(new QLabel(QStringLiteral("Criada em:"), tsFicha), linha, 0);
    grade->addWidget(edit("DH_CRIACAO", true), linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("por:"), tsFicha), linha, 2);
    grade->addWidget(edit("NM_UsuarioCriacao", true), linha, 3);
    ++linha;
    grade->addWidget(new QLabel(QStringLiteral("Tarefa:"), tsFicha), linha, 0);
    grade->addWidget(edit("DS_TAREFA", false), linha, 1, 1, 3);
    ++linha;
    // Stores ID_PESSOA but shows the person's NM_PESQUISA from IBQ_Pessoas; a task without a
    // person shows "<Nenhuma>".
    lkPessoa = new DBLookupComboBox(tsFicha);
    lkPessoa->setObjectName(QStringLiteral("lkPessoa"));
    lkPessoa->setDataSource(dsPadrao);
    lkPessoa->setDataField(QStringLiteral("ID_PESSOA"));
    lkPessoa->setLookupSource(dsPessoas);
    lkPessoa->setLookupField(QStringLiteral("ID_PESSOA"));
    lkPessoa->setLookupDisplay(QStringLiteral("NM_PESQUISA"));
    lkPessoa->setDisplayEmpty(QStringLiteral("<Nenhuma>"));
    grade->addWidget(new QLabel(QStringLiteral("Ref. à Pessoa:"), tsFicha), linha, 0);
    grade->addWidget(lkPessoa, linha, 1, 1, 3);
    ++linha;
    DBMemoDetalhe = new DBMemo(tsFicha);
    DBMemoDetalhe->setObjectName(QStringLiteral("DBMemoDetalhe"));
    DBMemoDetalhe->setDataSource(dsPadrao);
    DBMemoDetalhe->setDataField(QStringLiteral("TX_DETALHE"));
    grade->addWidget(new QLabel(QStringLiteral("Detalhes:"), tsFicha), linha, 0, Qt::AlignTop);
    grade->addWidget(DBMemoDetalhe, linha, 1, 1, 3);
    ++linha;

    auto* departamentos = new QGroupBox(QStringLiteral("Departamentos Interessados"), tsFicha);
    auto* deps = new QHBoxLayout(departamentos);
    // Captures the group box and its layout by reference, which is fine because it is called only
    // within the constructor while both exist.
    const auto caixa = [&](const char* nome, const char* texto, const char* campo) {
        auto* c = new DBCheckBox(QString::fromUtf8(texto), departamentos);
        c->setObjectName(QLatin1String(nome));
        c->setDataSource(dsPadrao);
        c->setDataField(QLatin1String(campo));
        deps->addWidget(c);
        return c;
    };
    // Each box writes its ST_ column on the task; AgendaRules decides which of them must be ticked
    // before a save.
    DBChBox_Comercial = caixa("DBChBox_Comercial", "Comercial", "ST_COMERCIAL");
    DBChBox_Operacional = caixa("DBChBox_Operacional", "Operacional", "ST_OPERACIONAL");
    DBChBox_Administrativo = caixa("DBChBox_Administrativo", "Administrativo", "ST_ADMINISTRATIVO");
    DBChBox_Financeiro = caixa("DBChBox_Financeiro", "Financeiro", "ST_FINANCEIRO");
    DBChBox_Compras = caixa("DBChBox_Compras", "Compras", "ST_COMPRAS");
    grade->addWidget(departamentos, linha, 0, 1, 4);
    ++linha;

    // Stores ID_USUARIO_AVISO and shows the user's NM_USUARIO; it shows "<Nenhum>" when no single
    // user is chosen.
    lkUsuarioAviso = new DBLookupComboBox(tsFicha);
    lkUsuarioAviso->setObjectName(QStringLiteral("lkUsuarioAviso"));
    lkUsuarioAviso->setDataSource(dsPadrao);
    lkUsuarioAviso->setDataField(QStringLiteral("ID_USUARIO_AVISO"));
    lkUsuarioAviso->setLookupSource(dsUsuarios);
    lkUsuarioAviso->setLookupField(QStringLiteral("ID_USUARIO"));
    lkUsuarioAviso->setLookupDisplay(QStringLiteral("NM_USUARIO"));
    lkUsuarioAviso->setDisplayEmpty(QStringLiteral("<Nenhum>"));
    grade->addWidget(new QLabel(QStringLiteral("Avisar dia:"), tsFicha), linha, 0);
    grade->addWidget(edit("DT_AVISO", false), linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Avisar Apenas:"), tsFicha), linha, 2);
    grade->addWidget(lkUsuarioAviso, linha, 3);
    ++linha;

    // Both cancel buttons carry only the style's cancel icon; their tooltips tell them apart.
    const QIcon cancela = style()->standardIcon(QStyle::SP_DialogCancelButton);
    BtnTarefaIniciada =
        botao(QStringLiteral("BtnTarefaIniciada"), QStringLiteral("Tarefa Iniciada    "), tsFicha);
    BtnCancelarInicio = botao(QStringLiteral("BtnCancelarInicio"), QString(), tsFicha);
    BtnCancelarInicio->setIcon(cancela);
    BtnCancelarInicio->setToolTip(QStringLiteral("Cancelar o Início"));
    grade->addWidget(new QLabel(QStringLiteral("Iniciada em:"), tsFicha), linha, 0);
    // The start and conclusion rows share one layout: a read-only date-time and user name, the
    // mark button, then its cancel button in columns 4 and 5.
    grade->addWidget(edit("DH_INICIO", true), linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("por:"), tsFicha), linha, 2);
    grade->addWidget(edit("NM_UsuarioInicio", true), linha, 3);
    grade->addWidget(BtnTarefaIniciada, linha, 4);
    grade->addWidget(BtnCancelarInicio, linha, 5);
    ++linha;
    BtnTarefaConcluida =
        botao(QStringLiteral("BtnTarefaConcluida"), QStringLiteral("Tarefa Concluida"), tsFicha);
    BtnCancelarConclusao = botao(QStringLiteral("BtnCancelarConclusao"), QString(), tsFicha);
    BtnCancelarConclusao->setIcon(cancela);
    BtnCancelarConclusao->setToolTip(QStringLiteral("Cancelar a Conclusão"));
    grade->addWidget(new QLabel(QStringLiteral("Concluida em:"), tsFicha), linha, 0);
    grade->addWidget(edit("DH_CONCLUSAO", true), linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("por:"), tsFicha), linha, 2);
    grade->addWidget(edit("NM_UsuarioConclusao", true), linha, 3);
    grade->addWidget(BtnTarefaConcluida, linha, 4);
    grade->addWidget(BtnCancelarConclusao, linha, 5);
    ++linha;
    // Row 3 holds the detail memo and column 3 the wide editors, so extra space goes to them.
    grade->setRowStretch(3, 1);
    grade->setColumnStretch(3, 1);

    // Filters and close, under both pages.
    auto* filtros = new QHBoxLayout;
    BtnMinhasTarefas =
        botao(QStringLiteral("BtnMinhasTarefas"), QStringLiteral("Minhas Tarefas Pendentes"), this);
    BtnPendenciasDepartamento = botao(QStringLiteral("BtnPendenciasDepartamento"),
                                      QStringLiteral("Pendências do meu Departamento"), this);
    BtnTarefasPendentes =
        botao(QStringLiteral("BtnTarefasPendentes"), QStringLiteral("Tarefas Pendentes"), this);
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), this);
    for (QPushButton* b : {BtnMinhasTarefas, BtnPendenciasDepartamento, BtnTarefasPendentes})
        filtros->addWidget(b);
    filtros->addStretch();
    filtros->addWidget(BtnFechar);
    // Relies on the base form's layout being a QVBoxLayout; the filter row goes below its pages.
    static_cast<QVBoxLayout*>(layout())->addLayout(filtros);

    // Grid columns are given as field name and caption; only two captions are set here.
    adicionaGrade({{QStringLiteral("DH_CRIACAO"), QStringLiteral("Data/Hora Criação")},
                   {QStringLiteral("NM_UsuarioCriacao"), {}},
                   {QStringLiteral("DS_TAREFA"), {}},
                   {QStringLiteral("NM_Pessoa"), {}},
                   {QStringLiteral("ST_COMERCIAL"), {}},
                   {QStringLiteral("ST_OPERACIONAL"), {}},
                   {QStringLiteral("ST_ADMINISTRATIVO"), {}},
                   {QStringLiteral("ST_FINANCEIRO"), {}},
                   {QStringLiteral("ST_COMPRAS"), {}},
                   {QStringLiteral("DT_AVISO"), {}},
                   {QStringLiteral("NM_UsuarioAviso"), QStringLiteral("Avisar apenas")},
                   {QStringLiteral("DH_INICIO"), {}},
                   {QStringLiteral("NM_UsuarioInicio"), {}},
                   {QStringLiteral("DH_CONCLUSAO"), {}},
                   {QStringLiteral("NM_UsuarioConclusao"), {}}});

    connect(BtnTarefaIniciada, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnTarefaIniciadaClick);
    connect(BtnTarefaConcluida, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnTarefaConcluidaClick);
    connect(BtnCancelarInicio, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnCancelarInicioClick);
    connect(BtnCancelarConclusao, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnCancelarConclusaoClick);
    connect(BtnMinhasTarefas, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnMinhasTarefasClick);
    connect(BtnPendenciasDepartamento, &QPushButton::clicked, this,
            &TfrmAgendaTarefas::BtnPendenciasDepartamentoClick);
    connect(BtnTarefasPendentes, &QPushButton::clicked, this, &TfrmAgendaTarefas::BtnTarefasPendentesClick);
    // Closes the enclosing window, such as an MDI subwindow, when there is one, and the form
    // itself otherwise.
    connect(BtnFechar, &QPushButton::clicked, this, [this] {
        if (auto* w = qobject_cast<QWidget*>(parentWidget()))
            w->close();
        else
            close();
    });
    // The buttons follow the row, its marks and its state.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](Field*) { HabilitaBotoes(); });
    connect(dsPadrao, &DataSource::stateChanged, this, &TfrmAgendaTarefas::HabilitaBotoes);
    connect(dsPadrao, &DataSource::datasetChanged, this, &TfrmAgendaTarefas::HabilitaBotoes);
    resize(760, 470);
}

TfrmAgendaTarefas::~TfrmAgendaTarefas() = default;

void TfrmAgendaTarefas::FormShow() {
    // The rules before the first open: its moves already count the records.
    TfrmMenuPrincipal& p = principal();
    // The callbacks hold a QPointer to the main window, so once it is destroyed they return user
    // key 0 and skip the counter and the control panel.
    QPointer<TfrmMenuPrincipal> janela(&p);
    m_regras = std::make_unique<AgendaRules>(
        *NomeDataSet, AgendaRules::Contexto{[janela] { return janela ? janela->codusuario : 0; },
                                            [janela] {
                                                if (janela)
                                                    janela->TotalRegistros();
                                            },
                                            // After the save action has written and committed the task.
                                            [this, janela] {
                                                // Deferred to the event loop, so the control panel
                                                // is refreshed only after the save in progress
                                                // returns. With the form as context, the pending
                                                // call is dropped if the form is destroyed first.
                                                QTimer::singleShot(0, this, [janela] {
                                                    if (janela)
                                                        janela->PainelControle();
                                                });
                                            },
                                            {}});
    TfrmCadastroPadrao::FormShow();
    // Without access the rules are dropped, so no rule runs and HabilitaBotoes turns all four mark
    // buttons off.
    if (!PermissaoAcesso)
        m_regras.reset();
    // The buttons are set for the first row once the dataset is open.
    HabilitaBotoes();
}

void TfrmAgendaTarefas::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    if (!PermissaoAcesso)
        return;
    if (!dmTrevant->IBQ_Pessoas.isActive())
        dmTrevant->IBQ_Pessoas.open();
    // Users added meanwhile can be reminded.
    dmTrevant->IBQ_Usuarios.close();
    dmTrevant->IBQ_Usuarios.open();
    // A start or conclusion mark waiting from before no longer lets a user other than the creator
    // save once the form is activated again.
    if (m_regras)
        m_regras->bTarefaPermitida = false;
    HabilitaBotoes();
}

bool TfrmAgendaTarefas::FormClose() {
    // If the base refuses to close, the rules stay installed; they are dropped only on a real
    // close.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    m_regras.reset();
    return true;
}

void TfrmAgendaTarefas::habilita(QPushButton* button, bool on) {
    // A button the group may not use stays off.
    const bool permitido =
        principal().grupousuario == Authorization::grupoAdministrador || button->property("Tag").toInt() == 1;
    button->setEnabled(on && permitido);
}

void TfrmAgendaTarefas::HabilitaBotoes() {
    // Without rules the defaults are all false, so every mark button is disabled. Both cancel
    // buttons follow the same creator flag.
    const AgendaRules::Botoes b = m_regras ? m_regras->HabilitaBotoes() : AgendaRules::Botoes{};
    habilita(BtnTarefaIniciada, b.iniciada);
    habilita(BtnTarefaConcluida, b.concluida);
    habilita(BtnCancelarInicio, b.cancelar);
    habilita(BtnCancelarConclusao, b.cancelar);
}

void TfrmAgendaTarefas::BtnTarefaIniciadaClick() {
    // Each mark action does nothing without rules, and refreshes the buttons afterwards because
    // the mark changes what the row allows.
    if (!m_regras)
        return;
    m_regras->TarefaIniciada();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnTarefaConcluidaClick() {
    if (!m_regras)
        return;
    m_regras->TarefaConcluida();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnCancelarInicioClick() {
    if (!m_regras)
        return;
    m_regras->CancelaInicio();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnCancelarConclusaoClick() {
    if (!m_regras)
        return;
    m_regras->CancelaConclusao();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::filtra(const QString& sql) {
    // Only a Dataset can take a new statement; any other dataset behind the source leaves the list
    // as it is.
    auto* ds = dynamic_cast<Dataset*>(dsPadrao->dataset());
    if (!ds)
        return;
    // A pending change is saved or dropped as on any move, not lost with the old list.
    principal().SalvaNavegacao();
    // The statement is set between close and open so that the reopened list runs it; the counter
    // is refreshed afterwards.
    ds->close();
    ds->setSql(sql);
    ds->open();
    principal().TotalRegistros();
}

void TfrmAgendaTarefas::BtnMinhasTarefasClick() {
    // Lists the logged-in user's pending tasks, keyed by the main window's codusuario.
    filtra(AgendaRules::MinhasTarefasPendentes(principal().codusuario));
}

void TfrmAgendaTarefas::BtnPendenciasDepartamentoClick() {
    // The department and overall pending lists use statements from AgendaRules that need no user.
    filtra(AgendaRules::PendenciasDepartamento());
}

void TfrmAgendaTarefas::BtnTarefasPendentesClick() {
    filtra(AgendaRules::TarefasPendentes());
}
