/*
 * Builds the phone and e-mail form of the current customer and takes its rights from the customer
 * form. The constructor binds edits and check boxes to fields of the standard source through liga
 * and two small lambdas, then adds a list grid. FormShow points the form at the contacts query and
 * titles it with the customer's name. pontosConcedidos turns the customer form's three contact
 * buttons into this form's include, change and delete rights, and FormClose reactivates the
 * customer form once the base agrees to close.
 */
#include "customers/gui/TfrmCadastroFonesContatos.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/Authorization.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Binds a control to a field without naming it. The edit and caixa lambdas below set the name
// themselves.
template <typename Control> Control* liga(Control* control, DataSource* fonte, const char* campo) {
    control->setDataSource(fonte);
    control->setDataField(QLatin1String(campo));
    return control;
}

} // namespace

TfrmCadastroFonesContatos::TfrmCadastroFonesContatos(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroFonesContatos"));
    setWindowTitle(QStringLiteral("Fones e E_mails"));
    // Part of the customer's record: whoever may keep the customer's contacts there may keep them
    // here, through the customer form's contact buttons.
    setProperty("formularioPermissao", QStringLiteral("frmCadastroPessoas"));
    // The base form works on this query. FormShow sets it again on every show.
    NomeDataSet = &dmTrevant->IBQ_FonesContatos;

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    // Generic lambda, so plain edits and the date edit go through the same path. The object name
    // is "DBEdit" plus the field, e.g. "DBEditNO_FONE", which matches the member it is stored in.
    const auto edit = [this](auto* e, const char* campo) {
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(campo));
        return liga(e, dsPadrao, campo);
    };
    DBEditNO_FONE = edit(new DBEdit(tsFicha), "NO_FONE");
    DBEditNM_CONTATO = edit(new DBEdit(tsFicha), "NM_CONTATO");
    DBEditNM_E_MAIL = edit(new DBEdit(tsFicha), "NM_E_MAIL");
    // E-mail addresses are turned to lower case as they are typed.
    DBEditNM_E_MAIL->setCharCase(DBEdit::CharCase::Lower);
    DBEditDT_NASCIMENTO = edit(new DBDateEdit(tsFicha), "DT_NASCIMENTO");
    dados->addRow(QStringLiteral("Fone:"), DBEditNO_FONE);
    dados->addRow(QStringLiteral("Nome/Depto.:"), DBEditNM_CONTATO);
    dados->addRow(QStringLiteral("E-Mail:"), DBEditNM_E_MAIL);
    dados->addRow(QStringLiteral("Nascimento:"), DBEditDT_NASCIMENTO);

    auto* marcas = new QGridLayout;
    pagina->addLayout(marcas);
    // Check boxes get an explicit name that differs from their field, e.g. cbFonePrincipal for
    // ST_FONE_PRINCIPAL.
    const auto caixa = [this](const char* texto, const char* nome, const char* campo) {
        auto* box = new DBCheckBox(QString::fromUtf8(texto), tsFicha);
        box->setObjectName(QLatin1String(nome));
        return liga(box, dsPadrao, campo);
    };
    cbFonePrincipal = caixa("Fone Principal", "cbFonePrincipal", "ST_FONE_PRINCIPAL");
    cbFaxPrincipal = caixa("Fax Principal", "cbFaxPrincipal", "ST_FAX_PRINCIPAL");
    cbEmailPrincipal = caixa("E-Mail Principal", "cbEmailPrincipal", "ST_EMAIL_PRINCIPAL");
    cbContatoCobranca = caixa("Contato para Cobrança", "cbContatoCobranca", "ST_CONTATO_COBRANCA");
    marcas->addWidget(cbFonePrincipal, 0, 0);
    marcas->addWidget(cbFaxPrincipal, 0, 1);
    marcas->addWidget(cbEmailPrincipal, 1, 0);
    marcas->addWidget(cbContatoCobranca, 1, 1);
    pagina->addStretch();

    // Columns of the list page. Each caption is empty, so every column keeps its default heading.
    adicionaGrade({{QStringLiteral("NM_CONTATO"), {}},
                   {QStringLiteral("NO_FONE"), {}},
                   {QStringLiteral("ST_FONE_PRINCIPAL"), {}},
                   {QStringLiteral("ST_FAX_PRINCIPAL"), {}},
                   {QStringLiteral("NM_E_MAIL"), {}},
                   {QStringLiteral("ST_EMAIL_PRINCIPAL"), {}},
                   {QStringLiteral("DT_NASCIMENTO"), {}}});
    resize(480, 260);
}

void TfrmCadastroFonesContatos::FormShow() {
    MostrarTodos = QStringLiteral("S");
    NomeDataSet = &dmTrevant->IBQ_FonesContatos;
    // The title is set only after the base show has decided whether access was granted.
    TfrmCadastroPadrao::FormShow();
    if (PermissaoAcesso)
        setWindowTitle(QStringLiteral("Fones e E-Mails - ") + clienteAtualTexto(QStringLiteral("NM_PESSOA")));
}

// Starts from the customer form's rights and replaces three of them. Include follows BtnContato,
// change follows btnFonesContatos and delete follows BtnExcluiContato. The same EstadoBotao answer
// therefore enables a button in the customer form and grants the matching action here.
GrantPoints TfrmCadastroFonesContatos::pontosConcedidos(Authorization& auth) {
    const QString dono = QStringLiteral("frmCadastroPessoas");
    GrantPoints p = auth.grantPoints(dono);
    p.incluir = auth.EstadoBotao(dono, QStringLiteral("BtnContato"));
    p.alterar = auth.EstadoBotao(dono, QStringLiteral("btnFonesContatos"));
    p.excluir = auth.EstadoBotao(dono, QStringLiteral("BtnExcluiContato"));
    return p;
}

bool TfrmCadastroFonesContatos::FormClose() {
    // When the base refuses to close, false goes back and the customer form stays as it is.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    reativaCadastroPessoas(principal(), true);
    return true;
}
