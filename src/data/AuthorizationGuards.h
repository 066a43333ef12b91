#pragma once

#include <QString>
#include <functional>

class Dataset;
class DatasetBase;
class TDmAdministrador;

// The rules of the users and groups data module, attached to its datasets' events for as long as
// this object lives (it must not outlive the module): the administrator user and the
// administrators' group cannot be deleted, the group cannot be changed, and a user is posted only
// when the password typed on the user screen and its confirmation match. A refusal shows its
// message and ends in the silent abort (Abort).
//
// DS_SENHA never holds a password: a typed password is stored as its hash, in lower case as the
// login box sends it; a row posted without one keeps its hash, and a plain-text password left by an
// older database is hashed when its row is posted.
class AuthorizationGuards {
public:
    explicit AuthorizationGuards(TDmAdministrador& dm);
    ~AuthorizationGuards();
    AuthorizationGuards(const AuthorizationGuards&) = delete;
    AuthorizationGuards& operator=(const AuthorizationGuards&) = delete;

    TDmAdministrador& dm() const { return m_dm; }
    // Opens the groups, then the users (whose group name is looked up in the groups).
    void open();

    // What the user screen's password and confirmation boxes hold, read when a user is posted and
    // forgotten after a post that took them.
    void setSenhaDigitada(const QString& senha, const QString& confirmacao);
    // Runs after "Confirmação de Senha não Confere.", so that the screen can focus the password box.
    std::function<void()> onSenhaNaoConfere;

    // What the record toolbar's Salvar does: a new row gets its table's next key, the row is posted,
    // the cached updates applied and the transaction committed retaining.
    void Salvar(Dataset& dataset);
    // Deletes the current row and writes the deletion at once. When the database refuses (the row
    // is still referenced), the row comes back and the error goes on to the caller.
    void Excluir(Dataset& dataset);

private:
    void gruposBeforePost(DatasetBase& ds);
    void gruposBeforeDelete(DatasetBase& ds);
    void usuariosBeforePost(DatasetBase& ds);
    // The row as read is the only member left in the administrators' group.
    bool ultimoAdministrador(DatasetBase& ds);
    void usuariosBeforeDelete(DatasetBase& ds);
    void writeRepresentative();

    TDmAdministrador& m_dm;
    QString m_senha;
    QString m_confirmacao;
};
