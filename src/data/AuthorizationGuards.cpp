/*
 * Enforces the rules of the users-and-groups module by hooking the before-post, before-delete and
 * after-post events of its two datasets for the lifetime of this object. A refusal shows the
 * message, cancels the row and throws Abort. Passwords typed on screen are held here until a users
 * post hashes them, then cleared after the post. Salvar and Excluir run the toolbar's save and
 * delete: they post or delete, apply the cached updates and commit retaining. On a save, the user
 * row's representative columns are then written by a separate update.
 */
#include "AuthorizationGuards.h"

#include "data/AdicionaID.h"
#include "data/Authorization.h"
#include "data/PasswordHash.h"
#include "data/TDmAdministrador.h"
#include "dataset/Abort.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"

namespace {

// The key of the row as it was read (as it is being typed, for a new one).
int rowKey(DatasetBase& ds, const QString& keyField) {
    Field& key = ds.fieldByName(keyField);
    const QVariant old = key.oldValue();
    // A newly inserted row has no old value, so the value being typed stands in for it.
    return old.isNull() ? key.asInteger() : old.toInt();
}

[[noreturn]] void refuse(DatasetBase& ds, const QString& message) {
    Dialogs::instance().error(message);
    // Cancel discards the edit before the abort, so the refused change does not stay in the
    // dataset.
    ds.cancel();
    throw Abort();
}

} // namespace

AuthorizationGuards::AuthorizationGuards(TDmAdministrador& dm) : m_dm(dm) {
    // Each hook captures this; the destructor clears them so that the datasets never call into a
    // destroyed object.
    m_dm.IBQGrupos.beforePost = [this](DatasetBase& ds) { gruposBeforePost(ds); };
    m_dm.IBQGrupos.beforeDelete = [this](DatasetBase& ds) { gruposBeforeDelete(ds); };
    m_dm.IBQUsuarios.beforePost = [this](DatasetBase& ds) { usuariosBeforePost(ds); };
    m_dm.IBQUsuarios.beforeDelete = [this](DatasetBase& ds) { usuariosBeforeDelete(ds); };
    // Clearing after a successful post means a later post without new typing keeps the stored
    // hash.
    m_dm.IBQUsuarios.afterPost = [this](DatasetBase&) {
        m_senha.clear();
        m_confirmacao.clear();
    };
}

AuthorizationGuards::~AuthorizationGuards() {
    m_dm.IBQGrupos.beforePost = nullptr;
    m_dm.IBQGrupos.beforeDelete = nullptr;
    m_dm.IBQUsuarios.beforePost = nullptr;
    m_dm.IBQUsuarios.beforeDelete = nullptr;
    m_dm.IBQUsuarios.afterPost = nullptr;
}

void AuthorizationGuards::open() {
    if (!m_dm.IBQGrupos.isActive())
        m_dm.IBQGrupos.open();
    if (!m_dm.IBQUsuarios.isActive())
        m_dm.IBQUsuarios.open();
}

void AuthorizationGuards::setSenhaDigitada(const QString& senha, const QString& confirmacao) {
    m_senha = senha;
    m_confirmacao = confirmacao;
}

void AuthorizationGuards::gruposBeforePost(DatasetBase& ds) {
    // Neither the row as read nor the row as it would be written may be the administrators' group.
    Field& key = ds.fieldByName(QStringLiteral("ID_GR_USUARIO"));
    const auto isAdmin = [](const QVariant& v) {
        return !v.isNull() && v.toInt() == Authorization::grupoAdministrador;
    };
    // Checking both the old and the new key blocks editing the administrators' row and also
    // turning another row into it.
    if (isAdmin(key.oldValue()) || isAdmin(key.value()))
        refuse(ds, QStringLiteral("O Grupo Administrador não pode ser Alterado!"));
}

void AuthorizationGuards::gruposBeforeDelete(DatasetBase& ds) {
    if (rowKey(ds, QStringLiteral("ID_GR_USUARIO")) == Authorization::grupoAdministrador)
        refuse(ds, QStringLiteral("O Grupo Administrador não pode ser Excluido!"));
}

bool AuthorizationGuards::ultimoAdministrador(DatasetBase& ds) {
    const QVariant grupo = ds.fieldByName(QStringLiteral("ID_GR_USUARIO")).oldValue();
    // Only a row that was already in the administrators' group can be the last one; a new row has
    // no old group, so the answer is false.
    if (grupo.isNull() || grupo.toInt() != Authorization::grupoAdministrador)
        return false;
    Statement st(m_dm.IBQUsuarios.transaction(),
                 QStringLiteral("select count(*) from sis_usuario where id_gr_usuario = :grupo"
                                " and id_usuario <> :id_usuario"));
    st.setParam(QStringLiteral("grupo"), Authorization::grupoAdministrador);
    // Excludes this user by its key as read, so the count covers only the other members.
    st.setParam(QStringLiteral("id_usuario"), rowKey(ds, QStringLiteral("ID_USUARIO")));
    st.execute();
    // No row back counts as zero others, which means this user is the last member.
    const qint64 outros = st.fetch() ? st.asInt64(0) : 0;
    st.close();
    return outros == 0;
}

void AuthorizationGuards::usuariosBeforePost(DatasetBase& ds) {
    // Somebody must be left to administer the system.
    const QVariant grupo = ds.fieldByName(QStringLiteral("ID_GR_USUARIO")).value();
    // Refused only when the new group is not the administrators' group and the row as read was its
    // last member; staying in the group is allowed.
    if ((grupo.isNull() || grupo.toInt() != Authorization::grupoAdministrador) && ultimoAdministrador(ds))
        refuse(ds, QString::fromUtf8("O último usuário do Grupo Administrador não pode deixar o grupo!"));
    const QString senha = m_senha.toLower();
    // Compared in lower case, so "Abc" and "aBC" match. Unlike refuse(), the row is not cancelled,
    // so what was typed stays on screen.
    if (senha != m_confirmacao.toLower()) {
        Dialogs::instance().error(QStringLiteral("Confirmação de Senha não Confere."));
        if (onSenhaNaoConfere)
            onSenhaNaoConfere();
        throw Abort();
    }
    Field& dsSenha = ds.fieldByName(QStringLiteral("DS_SENHA"));
    // A typed password replaces the hash. With nothing typed, the stored value is kept, unless it
    // is not yet in hash form: then it is treated as plain text and hashed.
    if (!senha.isEmpty())
        dsSenha.setAsString(hashPassword(senha));
    else if (!dsSenha.isNull() && !isPasswordHash(dsSenha.asString()))
        dsSenha.setAsString(hashPassword(dsSenha.asString()));
}

void AuthorizationGuards::usuariosBeforeDelete(DatasetBase& ds) {
    // The administrator user is refused first, whatever its group; after that, any last member of
    // the administrators' group is refused.
    if (rowKey(ds, QStringLiteral("ID_USUARIO")) == Authorization::usuarioAdministrador)
        refuse(ds, QStringLiteral("Usuário Administrador não pode ser Excluido!"));
    if (ultimoAdministrador(ds))
        refuse(ds, QString::fromUtf8("O último usuário do Grupo Administrador não pode ser Excluido!"));
}

void AuthorizationGuards::Salvar(Dataset& dataset) {
    // The users dataset is recognised by its address, since only its save also writes the
    // representative columns.
    const bool usuario = &dataset == &m_dm.IBQUsuarios;
    const bool posting = dataset.isEditing();
    if (posting) {
        // Field 0 is taken as the key; its relation and origin name the table and column that
        // AdicionaID numbers.
        Field& key = dataset.field(0);
        if (dataset.state() == DatasetState::Insert && key.isNull())
            key.setAsInteger(AdicionaID(dataset.transaction(), key.relationName(), key.originField()));
    }
    // One unit: a refused save writes nothing and leaves the typing in place.
    if (posting || dataset.updatesPending())
        dataset.postAndApply();
    // Runs after postAndApply, so a new user's row already exists for the update to find by
    // ID_USUARIO.
    if (usuario && posting)
        writeRepresentative();
    // Commits retaining even when nothing was pending, so the datasets stay open afterwards.
    dataset.transaction().commitRetaining();
}

// The module's statements write the eleven columns users have always had; the representative a
// user acts as, and whether the user sees only that representative's customers, are written here.
void AuthorizationGuards::writeRepresentative() {
    Dataset& ds = m_dm.IBQUsuarios;
    Statement st(ds.transaction(),
                 QStringLiteral("update sis_usuario set id_representante = :id_representante,"
                                " st_acesso_cliente_repres = :st_acesso"
                                " where id_usuario = :id_usuario"));
    st.setParam(QStringLiteral("id_representante"),
                ds.fieldByName(QStringLiteral("ID_REPRESENTANTE")).value());
    st.setParam(QStringLiteral("st_acesso"),
                ds.fieldByName(QStringLiteral("ST_ACESSO_CLIENTE_REPRES")).value());
    st.setParam(QStringLiteral("id_usuario"), ds.fieldByName(QStringLiteral("ID_USUARIO")).value());
    st.execute();
}

void AuthorizationGuards::Excluir(Dataset& dataset) {
    dataset.deleteRecord();
    try {
        // If the database rejects the delete, cancelUpdates puts the row back, and the error is
        // passed on without a commit.
        dataset.applyUpdates();
    } catch (...) {
        dataset.cancelUpdates();
        throw;
    }
    dataset.transaction().commitRetaining();
}
