/*
 * Builds the users and groups datasets with cached updates, along with the insert, modify and
 * delete statements that write their pending changes back. It also sets display labels and a
 * group-name lookup on the users list. The user statements are generated from one column list, so
 * insert and update always name the same columns. The constructor publishes the instance in the
 * global pointer, and the destructor clears it only while it still points here.
 */
#include "data/TDmAdministrador.h"

TDmAdministrador* DmAdministrador = nullptr;

namespace {

// The columns must be separated by exactly ", ", because params and assignments split on that
// text.
const QString UserColumns = QStringLiteral(
    "ID_USUARIO, NM_USUARIO, ID_GR_USUARIO, NM_ACESSO, DS_SENHA, ST_OPERACIONAL, ST_COMERCIAL, "
    "ST_ADMINISTRATIVO, ST_FINANCEIRO, ST_COMPRA, ST_FATURAMENTO");

// ":A, :B" for "A, B"; "A = :A, B = :B" for the modify statement.
QString params(const QString& columns) {
    QStringList out;
    for (const QString& c : columns.split(QStringLiteral(", ")))
        out << u':' + c;
    return out.join(QStringLiteral(", "));
}

QString assignments(const QString& columns) {
    QStringList out;
    for (const QString& c : columns.split(QStringLiteral(", ")))
        out << c + QStringLiteral(" = :") + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

TDmAdministrador::TDmAdministrador(Transaction& IBTransaction)
    : IBQGrupos(IBTransaction, QStringLiteral("select * from sis_gr_usuario order by nm_gr_usuario")),
      IBQUsuarios(IBTransaction, QStringLiteral("select * from sis_usuario order by nm_usuario")) {
    IBQGrupos.setName(QStringLiteral("IBQGrupos"));
    IBQGrupos.setCachedUpdates(true);
    IBQGrupos.setUpdateObject(&IBUGrupos);
    IBUGrupos.setInsertSql(QStringLiteral("insert into sis_gr_usuario (ID_GR_USUARIO, NM_GR_USUARIO) "
                                          "values (:ID_GR_USUARIO, :NM_GR_USUARIO)"));
    // The where clause uses the OLD_ value, the key as it was read, so an edit that changes
    // ID_GR_USUARIO still updates the row it came from.
    IBUGrupos.setModifySql(
        QStringLiteral("update sis_gr_usuario set ID_GR_USUARIO = :ID_GR_USUARIO, "
                       "NM_GR_USUARIO = :NM_GR_USUARIO where ID_GR_USUARIO = :OLD_ID_GR_USUARIO"));
    IBUGrupos.setDeleteSql(
        QStringLiteral("delete from sis_gr_usuario where ID_GR_USUARIO = :OLD_ID_GR_USUARIO"));
    IBQGrupos.defineField(QStringLiteral("NM_GR_USUARIO"))
        .setDisplayLabel(QStringLiteral("Nome Grupo de Usuários"));

    IBQUsuarios.setName(QStringLiteral("IBQUsuarios"));
    IBQUsuarios.setCachedUpdates(true);
    IBQUsuarios.setUpdateObject(&IBUUsuarios);
    IBUUsuarios.setInsertSql(QStringLiteral("insert into sis_usuario (") + UserColumns +
                             QStringLiteral(") values (") + params(UserColumns) + u')');
    IBUUsuarios.setModifySql(QStringLiteral("update sis_usuario set ") + assignments(UserColumns) +
                             QStringLiteral(" where ID_USUARIO = :OLD_ID_USUARIO"));
    IBUUsuarios.setDeleteSql(QStringLiteral("delete from sis_usuario where ID_USUARIO = :OLD_ID_USUARIO"));
    IBQUsuarios.defineField(QStringLiteral("NM_USUARIO")).setDisplayLabel(QStringLiteral("Nome do Usuário"));
    IBQUsuarios.defineField(QStringLiteral("NM_ACESSO")).setDisplayLabel(QStringLiteral("Login"));
    IBQUsuarios.defineField(QStringLiteral("DS_SENHA")).setDisplayLabel(QStringLiteral("Senha de Acesso"));
    // The DS_GRUPO_LUKP lookup matches the user's ID_GR_USUARIO against IBQGrupos' ID_GR_USUARIO
    // and shows NM_GR_USUARIO, up to 30 characters.
    IBQUsuarios
        .addLookupField(QStringLiteral("DS_GRUPO_LUKP"), ColumnType::VarChar, QStringLiteral("ID_GR_USUARIO"),
                        &IBQGrupos, QStringLiteral("ID_GR_USUARIO"), QStringLiteral("NM_GR_USUARIO"), 30)
        .setDisplayLabel(QStringLiteral("Nome do Grupo"));
    DmAdministrador = this;
}

TDmAdministrador::~TDmAdministrador() {
    // The check keeps the destruction of a replaced instance from clearing the pointer to a newer
    // one.
    if (DmAdministrador == this)
        DmAdministrador = nullptr;
}
