#pragma once

#include "dataset/Dataset.h"
#include "dataset/UpdateSql.h"

class Transaction;

// The users and groups data module, on the main window's connection, with cached updates. The rules
// that protect the administrator user and group are attached to these datasets' events by the
// authorisation code.
class TDmAdministrador {
public:
    explicit TDmAdministrador(Transaction& IBTransaction);
    ~TDmAdministrador();
    TDmAdministrador(const TDmAdministrador&) = delete;
    TDmAdministrador& operator=(const TDmAdministrador&) = delete;

    Dataset IBQGrupos;
    UpdateSql IBUGrupos;
    // DS_SENHA is written as the dataset holds it: the authorisation guards put the hash there.
    Dataset IBQUsuarios;
    UpdateSql IBUUsuarios;
};

// The one instance, set while it exists.
extern TDmAdministrador* DmAdministrador;
