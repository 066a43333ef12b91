#pragma once

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/UpdateSql.h"

class Transaction;

// The main data module: the datasets that more than one form shares, all on the main window's
// connection and shared transaction. It lives from the login to the end of the program; the forms
// open the datasets they use.
class TdmTrevant {
public:
    explicit TdmTrevant(Transaction& IBTransaction);
    ~TdmTrevant();
    TdmTrevant(const TdmTrevant&) = delete;
    TdmTrevant& operator=(const TdmTrevant&) = delete;

    // The parameter row (masks, logo, confirmation on leaving a changed record, invoice counter).
    Dataset IBQ_Parametros;
    UpdateSql IBU_Parametros;
    // The customers; dsPessoas is the master of the customer's detail datasets.
    Dataset IBQ_Pessoas;
    DataSource dsPessoas;
    // The users (names for lookups).
    Dataset IBQ_Usuarios;
};

// The one instance, set while it exists.
extern TdmTrevant* dmTrevant;
