/*
 * Builds the address form of the current customer and runs its show, activate and close steps. The
 * constructor creates data-aware edits on the record page, binds each one through liga to a field
 * of the standard source, adds a city lookup and a list grid, and points the form's dataset at the
 * addresses query. FormShow and FormActivate make sure the cities query is open so the city and
 * state can be shown, and both defer to the base record form. FormClose runs only once the base
 * allows it; it then gives the customer form back its enabled state and resets that form's
 * classification button. The customer form finds these controls by object name, so the names set
 * here are part of what it relies on.
 */
#include "customers/gui/TfrmCadastroEnderecoPessoas.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Sets the object name, the source and the field of any data-aware control and returns it with its
// own type. This lets a control be created, bound and stored in one expression. The name is what
// other forms search for, so it must stay the same as the member it is stored in.
template <typename Edit> Edit* liga(Edit* edit, const char* nome, DataSource* fonte, const char* campo) {
    edit->setObjectName(QLatin1String(nome));
    edit->setDataSource(fonte);
    edit->setDataField(QLatin1String(campo));
    return edit;
}

} // namespace

TfrmCadastroEnderecoPessoas::TfrmCadastroEnderecoPessoas(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroEnderecoPessoas"));
    setWindowTitle(QStringLiteral("Endereços"));
    // The base form works on NomeDataSet. FormShow sets it again on every show.
    NomeDataSet = &dmTrevant->IBQ_EnderecosPessoas;
    // Parented to this form, so Qt deletes it with the form. It feeds the city combo's choices
    // from the shared cities query, which FormShow and FormActivate keep open.
    dsCidades = new DataSource(&dmTrevant->IBQ_Cidades, this);
    dsCidades->setObjectName(QStringLiteral("dsCidades"));

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    // The postal code is typed in full; the literals of the mask are not stored.
    DBEdit1 = liga(new DBMaskEdit(QStringLiteral("99.999-999;0"), tsFicha), "DBEdit1", dsPadrao, "NO_CEP");
    DBEdit2 = liga(new DBEdit(tsFicha), "DBEdit2", dsPadrao, "NM_LOGRADOURO");
    DBEdit3 = liga(new DBEdit(tsFicha), "DBEdit3", dsPadrao, "DS_NUMERO");
    DBEdit4 = liga(new DBEdit(tsFicha), "DBEdit4", dsPadrao, "DS_COMPLEMENTO");
    DBEdit5 = liga(new DBEdit(tsFicha), "DBEdit5", dsPadrao, "NM_BAIRRO");
    // The combo stores ID_CIDADE in the address row and shows the NM_CIDADE of the matching row in
    // dsCidades. Both names must be columns of the cities query.
    RxDBLookupCombo1 = liga(new DBLookupComboBox(tsFicha), "RxDBLookupCombo1", dsPadrao, "ID_CIDADE");
    RxDBLookupCombo1->setLookupSource(dsCidades);
    RxDBLookupCombo1->setLookupField(QStringLiteral("ID_CIDADE"));
    RxDBLookupCombo1->setLookupDisplay(QStringLiteral("NM_CIDADE"));
    // lkUF is the state of the chosen city. It cannot be typed, so the edit is read-only and
    // tabbing skips it.
    DBEdit6 = liga(new DBEdit(tsFicha), "DBEdit6", dsPadrao, "lkUF");
    DBEdit6->setReadOnly(true);
    DBEdit6->setFocusPolicy(Qt::NoFocus);
    dados->addRow(QStringLiteral("CEP"), DBEdit1);
    dados->addRow(QStringLiteral("Endereço"), DBEdit2);
    dados->addRow(QStringLiteral("Número"), DBEdit3);
    dados->addRow(QStringLiteral("Complemento"), DBEdit4);
    dados->addRow(QStringLiteral("Bairro"), DBEdit5);
    dados->addRow(QStringLiteral("Cidade"), RxDBLookupCombo1);
    dados->addRow(QStringLiteral("Estado"), DBEdit6);

    auto* grupos = new QHBoxLayout;
    pagina->addLayout(grupos);
    auto* utilizacao = new QGroupBox(QStringLiteral("Utilização do Endereço"), tsFicha);
    auto* usos = new QVBoxLayout(utilizacao);
    // The three use marks of the address are bound to the same record as the edits. The customer
    // form's address page shows the same three fields read-only.
    cbFaturamento = liga(new DBCheckBox(QStringLiteral("Faturamento"), utilizacao), "cbFaturamento", dsPadrao,
                         "ST_FATURA");
    cbCobranca =
        liga(new DBCheckBox(QStringLiteral("Cobrança"), utilizacao), "cbCobranca", dsPadrao, "ST_COBRANCA");
    cbCorrespondencia = liga(new DBCheckBox(QStringLiteral("Instalação"), utilizacao), "cbCorrespondencia",
                             dsPadrao, "ST_INSTALA");
    for (DBCheckBox* box : {cbFaturamento, cbCobranca, cbCorrespondencia})
        usos->addWidget(box);
    grupos->addWidget(utilizacao);

    auto* classificacao = new QGroupBox(QStringLiteral("Classificação do Local"), tsFicha);
    auto* local = new QFormLayout(classificacao);
    DBEdit7 = liga(new DBEdit(classificacao), "DBEdit7", dsPadrao, "CD_SEDE");
    DBEdit8 = liga(new DBEdit(classificacao), "DBEdit8", dsPadrao, "CD_CUSTO");
    DBEdit9 = liga(new DBEdit(classificacao), "DBEdit9", dsPadrao, "SG_CUSTO");
    // The site code, the cost code and the cost abbreviation are turned to upper case as they are
    // typed, so the stored codes always have one case.
    for (DBEdit* edit : {DBEdit7, DBEdit8, DBEdit9})
        edit->setCharCase(DBEdit::CharCase::Upper);
    local->addRow(QStringLiteral("Código da Sede"), DBEdit7);
    local->addRow(QStringLiteral("Código de Custo"), DBEdit8);
    local->addRow(QStringLiteral("Sigla de Custo"), DBEdit9);
    grupos->addWidget(classificacao);
    pagina->addStretch();

    // Columns of the list page, in this order. An empty caption keeps the column's default
    // heading; the others give their own.
    adicionaGrade({{QStringLiteral("NM_LOGRADOURO"), {}},
                   {QStringLiteral("DS_NUMERO"), {}},
                   {QStringLiteral("DS_COMPLEMENTO"), {}},
                   {QStringLiteral("NM_BAIRRO"), {}},
                   {QStringLiteral("nm_cidade"), {}},
                   {QStringLiteral("lkUF"), {}},
                   {QStringLiteral("NO_CEP"), {}},
                   {QStringLiteral("ST_FATURA"), {}},
                   {QStringLiteral("ST_COBRANCA"), {}},
                   {QStringLiteral("ST_INSTALA"), QStringLiteral("Instalação")},
                   {QStringLiteral("CD_SEDE"), {}},
                   {QStringLiteral("CD_CUSTO"), QStringLiteral("Código de Custo")},
                   {QStringLiteral("SG_CUSTO"), QStringLiteral("Sigla de Custo")}});
    resize(560, 400);
}

void TfrmCadastroEnderecoPessoas::FormShow() {
    // Both values are set anew on each show, before TfrmCadastroPadrao::FormShow runs.
    MostrarTodos = QStringLiteral("S");
    NomeDataSet = &dmTrevant->IBQ_EnderecosPessoas;
    // The city and state of the first address show from the start.
    if (!dmTrevant->IBQ_Cidades.isActive())
        dmTrevant->IBQ_Cidades.open();
    // The base show decides PermissaoAcesso, so that flag is read only after it.
    TfrmCadastroPadrao::FormShow();
    // The title gets the customer's NM_PESSOA from clienteAtualTexto, and only when access was
    // granted.
    if (PermissaoAcesso)
        setWindowTitle(QStringLiteral("Endereços - ") + clienteAtualTexto(QStringLiteral("NM_PESSOA")));
}

void TfrmCadastroEnderecoPessoas::FormActivate() {
    // The base runs first. After it, the cities query is opened if it was closed while the form
    // was inactive, and only when access was granted.
    TfrmCadastroPadrao::FormActivate();
    if (PermissaoAcesso && !dmTrevant->IBQ_Cidades.isActive())
        dmTrevant->IBQ_Cidades.open();
}

bool TfrmCadastroEnderecoPessoas::FormClose() {
    // If the base refuses to close, false goes back and the customer form is left as it is.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // Also after a refused access: the customer form must not stay disabled.
    reativaCadastroPessoas(principal(), false);
    // The customer form's classification button goes back to what the group may do.
    if (QWidget* cliente = principal().formularioAberto(QStringLiteral("frmCadastroPessoas")))
        if (auto* botao = cliente->findChild<QAbstractButton*>(QStringLiteral("btnEnderecos")))
            botao->setEnabled(EstadoBotao(principal().grupousuario, QStringLiteral("frmCadastroPessoas"),
                                          QStringLiteral("btnEnderecos")));
    return true;
}
