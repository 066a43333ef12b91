/*
 * The price-table form for one customer. Each row is a service priced for that customer, started
 * from a catalogue service, with an optional franchise whose complement is charged to a chosen
 * site and sector. The site and sector lists are the form's own and are reopened for the current
 * customer on each activation. A change of ID_SERVICO copies the base service into the row.
 * Leaving the franchise's site, sector or excess price for another control runs the franchise
 * check once focus has landed. Printing saves a pending row first and then previews the report.
 * Closing hands control back to the customer form.
 */
#include "equipment/gui/TfrmCadastroTabelaPrecos.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "dialogs/Dialogs.h"
#include "equipment/ListasCliente.h"
#include "equipment/TabelaPrecosRules.h"
#include "equipment/gui/Vincula.h"
#include "framework/dbcontrols/DBEdit.h"
#include "reports/TfrmRelatorioTabelaPrecos.h"
#include "reports/engine/gui/ReportPreview.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmCadastroTabelaPrecos::TfrmCadastroTabelaPrecos(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent),
      m_listas(std::make_unique<ListasCliente>(principal.IBTransaction, false)) {
    setObjectName(QStringLiteral("frmCadastroTabelaPrecos"));
    setWindowTitle(QString::fromUtf8("Tabela de Preços - "));
    NomeDataSet = &dmTrevant->IBQ_Tabela_Precos;
    DataSource* dsSede = fonte(&m_listas->IBQ_Sede, "dsSede", this);
    DataSource* dsSetor = fonte(&m_listas->IBQ_Setor, "dsSetor", this);
    DataSource* dsServico = fonte(&dmLookUp->IBQ_Servico, "dsServico", this);

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    // No text is given for an empty choice, so a row without a base service shows a blank combo.
    RxDBLookupCombo3 = combo(tsFicha, "RxDBLookupCombo3", dsPadrao, "ID_SERVICO", dsServico, "ID_SERVICO",
                             "NM_SERVICO", QString());
    dados->addRow(QString::fromUtf8("Serviço Base"), RxDBLookupCombo3);
    auto* codigo = vincula(new DBEdit(tsFicha), "DBEdit1", dsPadrao, "CD_SERVICO");
    codigo->setCharCase(DBEdit::CharCase::Upper);
    dados->addRow(QString::fromUtf8("Código do Serviço"), codigo);
    dados->addRow(QString::fromUtf8("Nome do Serviço"),
                  vincula(new DBEdit(tsFicha), "DBEdit2", dsPadrao, "NM_SERVICO"));
    dados->addRow(QString::fromUtf8("Preço Normal"),
                  vincula(new DBEdit(tsFicha), "DBEdit3", dsPadrao, "PC_NORMAL"));
    auto* franquia = new QHBoxLayout;
    franquia->addWidget(vincula(new DBEdit(tsFicha), "DBEdit4", dsPadrao, "QT_FRANQUIA"));
    lblTpContrato = new QLabel(tsFicha);
    lblTpContrato->setObjectName(QStringLiteral("lblTpContrato"));
    franquia->addWidget(lblTpContrato);
    dados->addRow(QStringLiteral("Qtde. Franquia"), franquia);
    // Kept as a member, like the two franchise combos, so the focus filter can recognise it.
    DBEdit6 = vincula(new DBEdit(tsFicha), "DBEdit6", dsPadrao, "PC_EXCEDENTE");
    dados->addRow(QString::fromUtf8("Preço Excedente Franquia"), DBEdit6);
    RxDBLookupCombo1 = comboSede(tsFicha, "RxDBLookupCombo1", dsPadrao, dsSede);
    dados->addRow(QStringLiteral("Sede p/ Complemento da Franquia"), RxDBLookupCombo1);
    RxDBLookupCombo2 = comboSetor(tsFicha, "RxDBLookupCombo2", dsPadrao, dsSetor);
    dados->addRow(QStringLiteral("Setor p/ Complemento da Franquia"), RxDBLookupCombo2);
    btnImprimir = new QPushButton(QString::fromUtf8("&Imprimir Tabela de Preços"), tsFicha);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCadastroTabelaPrecos::btnImprimirClick);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    pagina->addLayout(botoes);
    pagina->addStretch();
    // A base service chosen fills the row's code, name and price, which the user may then change.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](Field* f) {
        // Only a change to ID_SERVICO copies, with the name compared without regard to case. The
        // copy's own writes to CD_SERVICO, NM_SERVICO and PC_NORMAL come back here but trigger no
        // further copy.
        if (f && f->fieldName().compare(QLatin1String("ID_SERVICO"), Qt::CaseInsensitive) == 0)
            CopiaServicoBase();
    });

    adicionaGrade({{QStringLiteral("CD_SERVICO"), {}},
                   {QStringLiteral("lkServico"), {}},
                   {QStringLiteral("NM_SERVICO"), {}},
                   {QStringLiteral("PC_NORMAL"), QString::fromUtf8("Preço Normal")},
                   {QStringLiteral("QT_FRANQUIA"), {}},
                   {QStringLiteral("PC_EXCEDENTE"), QString::fromUtf8("Preço Excedente")},
                   {QStringLiteral("lkSede"), {}},
                   {QStringLiteral("lkSetor"), {}}});

    Dataset& precos = dmTrevant->IBQ_Tabela_Precos;
    for (const char* preco : {"PC_NORMAL", "PC_EXCEDENTE"})
        precos.defineField(QLatin1String(preco)).setDisplayFormat(QStringLiteral("##0.00000000"));
    precos.defineField(QStringLiteral("QT_FRANQUIA")).setDisplayFormat(QStringLiteral("###,###"));
    // Wide enough for the list's eight columns without a horizontal scroll bar.
    resize(1180, 460);
}

TfrmCadastroTabelaPrecos::~TfrmCadastroTabelaPrecos() = default;

void TfrmCadastroTabelaPrecos::FormShow() {
    MostrarTodos = QStringLiteral("S");
    NomeDataSet = &dmTrevant->IBQ_Tabela_Precos;
    // The catalogue is reopened so services added since the last show are offered.
    dmLookUp->IBQ_Servico.close();
    dmLookUp->IBQ_Servico.open();
    TfrmCadastroPadrao::FormShow();
    // The label follows the current customer's contract type. For example, "A" gives "Por ano",
    // and any other type leaves it blank.
    if (PermissaoAcesso)
        lblTpContrato->setText(
            TabelaPrecosRules::RotuloFranquia(clienteAtualTexto(QStringLiteral("TP_CONTRATO"))));
}

void TfrmCadastroTabelaPrecos::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Every address of the customer may be charged with the complement, not only installation sites.
    const QString cliente = clienteAtualTexto(QStringLiteral("ID_PESSOA"));
    // A customer with no id reopens the lists with a null QVariant rather than 0.
    m_listas->abre(cliente.isEmpty() ? QVariant() : QVariant(cliente.toLongLong()));
    dmLookUp->IBQ_Servico.close();
    dmLookUp->IBQ_Servico.open();
    // The list page names the complement's site and sector through the customer's details.
    for (Dataset* ds : {&dmTrevant->IBQ_EnderecosPessoas, &dmTrevant->IBQ_CadastroSetoresPessoa})
        if (!ds->isActive())
            ds->open();
}

bool TfrmCadastroTabelaPrecos::FormClose() {
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // Runs only after the base has agreed to close.
    reativaCadastroPessoas(principal(), false);
    return true;
}

void TfrmCadastroTabelaPrecos::CopiaServicoBase() {
    Dataset& precos = dmTrevant->IBQ_Tabela_Precos;
    const Field& servico = precos.fieldByName(QStringLiteral("ID_SERVICO"));
    // Outside editing, or with the service cleared, nothing is copied and the row keeps its
    // values.
    if (!precos.isEditing() || servico.isNull())
        return;
    TabelaPrecosRules::CopiaServicoBase(precos.transaction(), precos, servico.asInt64());
}

// The franchise's site, sector and excess price are asked for on leaving their controls for
// another control of the form.
QWidget* TfrmCadastroTabelaPrecos::verificaFranquia(QWidget* controle) {
    const Dataset& precos = dmTrevant->IBQ_Tabela_Precos;
    if (!precos.isEditing())
        return nullptr;
    QString campo;
    // The field name comes from whichever kind of data control lost focus. Any other widget gives
    // an empty name, for which the rules return no message.
    if (auto* c = qobject_cast<DBLookupComboBox*>(controle))
        campo = c->dataField();
    else if (auto* e = qobject_cast<DBEdit*>(controle))
        campo = e->dataField();
    const QString mensagem = TabelaPrecosRules::VerificaFranquia(precos, campo);
    if (mensagem.isEmpty())
        return nullptr;
    Dialogs::instance().warning(mensagem);
    // The control is handed back so the timer can return focus to it.
    return controle;
}

// Focus lost to a popup, such as a combo's own drop-down list, is ignored so that opening the list
// asks nothing.
bool TfrmCadastroTabelaPrecos::eventFilter(QObject* watched, QEvent* event) {
    // The base watches the whole application's events.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        (watched == RxDBLookupCombo1 || watched == RxDBLookupCombo2 || watched == DBEdit6)) {
        // The three controls live as long as the form, which the timer's context guards.
        QWidget* alvo = static_cast<QWidget*>(watched);
        // Checked once the focus has landed, so that leaving the form (Cancelar) asks nothing.
        QTimer::singleShot(0, this, [this, alvo] {
            QWidget* agora = QApplication::focusWidget();
            // Asks nothing when focus went nowhere, stayed on the same control, or left the form.
            // It also asks nothing while any modal widget is up, including a warning already
            // showing.
            if (!agora || agora == alvo || !isAncestorOf(agora) || QApplication::activeModalWidget())
                return;
            if (QWidget* volta = verificaFranquia(alvo))
                volta->setFocus();
        });
    }
    // The filter never consumes the event; it always passes on to the base.
    return TfrmCadastroPadrao::eventFilter(watched, event);
}

void TfrmCadastroTabelaPrecos::btnImprimirClick() {
    Dataset& precos = dmTrevant->IBQ_Tabela_Precos;
    // The printed table is what is stored: a pending row is saved first (a refused save stops here).
    if (!SalvaAntes())
        return;
    TfrmRelatorioTabelaPrecos relatorio(
        principal().IBTransaction, principal().windowTitle(), precos,
        {clienteAtualTexto(QStringLiteral("NM_PESQUISA")), clienteAtualTexto(QStringLiteral("TP_CONTRATO"))});
    // The preview walks the table from its first row; the user comes back to the row they were on.
    const QVariant id =
        precos.isEmpty() ? QVariant() : precos.fieldByName(QStringLiteral("ID_SERVICO_CLI")).value();
    // Preparing the report walks the table. The row id captured just before lets the cursor go
    // back to it afterwards, and an empty table needs no return.
    report::PageModel modelo = relatorio.prepara();
    if (id.isValid())
        precos.locate(QStringLiteral("ID_SERVICO_CLI"), id);
    // The page model is moved into the preview, which runs modally over this form.
    report::ReportPreview::exec(std::move(modelo), {}, this);
}
