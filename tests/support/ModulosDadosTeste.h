#pragma once

#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/TestDatabase.h"

// The data modules on a database of their own, with the messages they show recorded: what the
// rule tests of the forms start from (a test fixture inherits it beside ::testing::Test).
struct ModulosDadosTeste {
    TestDatabase db;
    Transaction tr{db.connection()};
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    TdmTrevant dm{tr};
    TdmLookUp lookUp{tr};
};
