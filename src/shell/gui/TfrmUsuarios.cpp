/*
 * Edits the users held in the IBQUsuarios dataset through AdminRecordForm. The constructor leaves
 * only the name, login and group columns visible in the list, builds the editors and watches each
 * one. The overrides loadRecord and storeRecord copy the current row into the editors and back.
 * The department boxes and the restriction box share m_flags, which is keyed by the column each
 * one stores as 'S' or 'N'. Password text never comes from a column: it is cleared on every load
 * and handed to the guards, whose mismatch callback focuses the password box until the destructor
 * clears that callback.
 */
#include "TfrmUsuarios.h"

#include "data/AuthorizationGuards.h"
#include "data/TDmAdministrador.h"
#include "db/Statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// A dataset column paired with the caption of its check box.
struct Flag {
    const char* column;
    const char* caption;
};

// Laid out three to a row: the fifth entry, n = 4, goes to row 1, column 1. Each box is named
// "chk" plus the column without its first three characters, e.g. ST_COMPRA gives chkCOMPRA.
constexpr Flag kDepartamentos[] = {
    {"ST_OPERACIONAL", "Operacional"}, {"ST_COMERCIAL", "Comercial"}, {"ST_ADMINISTRATIVO", "Administrativo"},
    {"ST_FINANCEIRO", "Financeiro"},   {"ST_COMPRA", "Compras"},      {"ST_FATURAMENTO", "Faturamento"},
};

const QString kRestricao = QStringLiteral("ST_ACESSO_CLIENTE_REPRES");
// Column names are compared without regard to case.
const QStringList kListColumns{QStringLiteral("NM_USUARIO"), QStringLiteral("NM_ACESSO"),
                               QStringLiteral("DS_GRUPO_LUKP")};

// A combo box item for a key, or the empty item for NULL.
void selectKey(QComboBox* box, const QVariant& key) {
    // A NULL key selects the item whose data is null. A key that is not in the list makes findData
    // return -1, which leaves the box with no selection.
    const int i = key.isNull() ? box->findData(QVariant()) : box->findData(key.toInt());
    box->setCurrentIndex(i);
}

} // namespace

TfrmUsuarios::TfrmUsuarios(AuthorizationGuards& guards, QWidget* parent)
    : AdminRecordForm(guards, guards.dm().IBQUsuarios, parent) {
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    for (Field* f : dataset().fields())
        f->setVisible(kListColumns.contains(f->fieldName(), Qt::CaseInsensitive));

    m_edtNome = new QLineEdit(this);
    m_edtNome->setObjectName(QStringLiteral("edtNome"));
    m_edtNome->setMaxLength(40);
    m_edtLogin = new QLineEdit(this);
    m_edtLogin->setObjectName(QStringLiteral("edtLogin"));
    m_edtLogin->setMaxLength(15);
    m_cbGrupo = new QComboBox(this);
    m_cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    m_edtSenha = new QLineEdit(this);
    m_edtSenha->setObjectName(QStringLiteral("edtSenha"));
    m_edtSenha->setEchoMode(QLineEdit::Password);
    m_edtConfirma = new QLineEdit(this);
    m_edtConfirma->setObjectName(QStringLiteral("edtConfirmaSenha"));
    m_edtConfirma->setEchoMode(QLineEdit::Password);

    auto* departamentos = new QGroupBox(QStringLiteral("Departamentos"), this);
    auto* grid = new QGridLayout(departamentos);
    int n = 0;
    for (const Flag& f : kDepartamentos) {
        auto* box = new QCheckBox(QString::fromUtf8(f.caption), departamentos);
        box->setObjectName(QLatin1String("chk") + QLatin1String(f.column).mid(3));
        m_flags.insert(QLatin1String(f.column), box);
        grid->addWidget(box, n / 3, n % 3);
        ++n;
    }

    m_cbRepresentante = new QComboBox(this);
    m_cbRepresentante->setObjectName(QStringLiteral("cbRepresentante"));
    auto* restricao = new QCheckBox(QStringLiteral("Acessa somente os clientes do representante"), this);
    restricao->setObjectName(QStringLiteral("chkAcessoClienteRepres"));
    m_flags.insert(kRestricao, restricao);

    QFormLayout* form = recordLayout();
    form->addRow(QStringLiteral("Nome do Usuário"), m_edtNome);
    form->addRow(QStringLiteral("Login"), m_edtLogin);
    form->addRow(QStringLiteral("Nome do Grupo"), m_cbGrupo);
    form->addRow(QStringLiteral("Senha de Acesso"), m_edtSenha);
    form->addRow(QStringLiteral("Confirmação de Senha"), m_edtConfirma);
    form->addRow(departamentos);
    form->addRow(QStringLiteral("Representante"), m_cbRepresentante);
    form->addRow(restricao);

    for (QLineEdit* e : {m_edtNome, m_edtLogin, m_edtSenha, m_edtConfirma})
        watch(e);
    for (QComboBox* c : {m_cbGrupo, m_cbRepresentante})
        watch(c);
    for (QCheckBox* c : std::as_const(m_flags))
        watch(c);

    // The lambda captures this, so the destructor resets it before the form goes away.
    guards.onSenhaNaoConfere = [this] { m_edtSenha->setFocus(); };
    // Representatives are read once, while groups are refilled on every load.
    fillRepresentatives();
    showRecord();
}

TfrmUsuarios::~TfrmUsuarios() {
    guards().onSenhaNaoConfere = nullptr;
}

void TfrmUsuarios::fillGroups() {
    // From the groups dataset, so that a group just added on the groups screen is offered too.
    Dataset& grupos = guards().dm().IBQGrupos;
    m_cbGrupo->clear();
    // The blank first item carries a null key, so a user without a group shows blank and is stored
    // as NULL.
    m_cbGrupo->addItem(QString(), QVariant());
    if (!grupos.isActive())
        return;
    // Every row is fetched so that recordCount covers the whole dataset before the loop indexes
    // it.
    grupos.fetchAll();
    const Field& id = grupos.fieldByName(QStringLiteral("ID_GR_USUARIO"));
    const Field& nome = grupos.fieldByName(QStringLiteral("NM_GR_USUARIO"));
    for (int r = 0; r < grupos.recordCount(); ++r) {
        const QVariant key = grupos.valueAt(r, id);
        // Rows with a NULL id are skipped.
        if (!key.isNull())
            m_cbGrupo->addItem(grupos.valueAt(r, nome).toString(), key.toInt());
    }
}

void TfrmUsuarios::fillRepresentatives() {
    m_cbRepresentante->clear();
    // "<Nenhum>" carries a null key, so choosing it stores NULL in ID_REPRESENTANTE.
    m_cbRepresentante->addItem(QStringLiteral("<Nenhum>"), QVariant());
    Statement st(dataset().transaction(), QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa"
                                                         " where ct_represent = 'S' order by nm_pesquisa"));
    st.execute();
    while (st.fetch())
        m_cbRepresentante->addItem(st.asString(1), static_cast<int>(st.asInt64(0)));
}

void TfrmUsuarios::loadRecord() {
    // Refilled before the group is selected, so the key of a group added since the last load is
    // found.
    fillGroups();
    m_edtSenha->clear();
    m_edtConfirma->clear();
    Dataset& ds = dataset();
    // There is a row to read when the dataset is open and either has records or is being edited,
    // as for an insert into an empty dataset. Otherwise every value is null: the editors are
    // blank, the combos show their null item and every flag is unticked.
    const bool row = ds.isActive() && (!ds.isEmpty() || ds.isEditing());
    const auto value = [&](const QString& column) {
        return row ? ds.fieldByName(column).value() : QVariant();
    };
    m_edtNome->setText(value(QStringLiteral("NM_USUARIO")).toString());
    m_edtLogin->setText(value(QStringLiteral("NM_ACESSO")).toString());
    selectKey(m_cbGrupo, value(QStringLiteral("ID_GR_USUARIO")));
    selectKey(m_cbRepresentante, value(QStringLiteral("ID_REPRESENTANTE")));
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(value(it.key()).toString() == QLatin1String("S"));
    // Only whether a password is stored shows, through the placeholder text; the password itself
    // is never shown.
    const bool hasPassword = !value(QStringLiteral("DS_SENHA")).toString().isEmpty();
    m_edtSenha->setPlaceholderText(hasPassword ? QStringLiteral("(em branco: mantém a senha atual)")
                                               : QStringLiteral("(sem senha)"));
}

void TfrmUsuarios::storeRecord() {
    Dataset& ds = dataset();
    // The name is trimmed but the login is not.
    ds.fieldByName(QStringLiteral("NM_USUARIO")).setAsString(m_edtNome->text().trimmed());
    ds.fieldByName(QStringLiteral("NM_ACESSO"))
        .setAsString(m_edtLogin->text()); // compared exactly as typed at login
    ds.fieldByName(QStringLiteral("ID_GR_USUARIO")).setValue(m_cbGrupo->currentData());
    ds.fieldByName(QStringLiteral("ID_REPRESENTANTE")).setValue(m_cbRepresentante->currentData());
    // Flags are always written as 'S' or 'N', never NULL.
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        ds.fieldByName(it.key()).setAsString(it.value()->isChecked() ? QStringLiteral("S")
                                                                     : QStringLiteral("N"));
    // Both password texts go to the guards; this method writes no password column.
    guards().setSenhaDigitada(m_edtSenha->text(), m_edtConfirma->text());
}

QWidget* TfrmUsuarios::firstEditor() const {
    return m_edtNome;
}
