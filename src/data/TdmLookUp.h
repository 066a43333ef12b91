#pragma once

#include "dataset/Dataset.h"

class Transaction;

// Read-only lists behind the lookup combo boxes of the forms, on the main window's connection. The
// forms close and re-open the lists they use when they become active, so new rows show.
class TdmLookUp {
public:
    explicit TdmLookUp(Transaction& IBTransaction);
    ~TdmLookUp();
    TdmLookUp(const TdmLookUp&) = delete;
    TdmLookUp& operator=(const TdmLookUp&) = delete;

    Dataset IBQ_Cliente;
    Dataset IBQ_Representante;
    Dataset IBQ_Fornecedor;
    Dataset IBQ_NossaEmpresa;
    Dataset IBQ_SituacaoCliente;
    Dataset IBQ_TipoContato;
    Dataset IBQ_TipoContrato;
    Dataset IBQ_ModContrato;
    Dataset IBQ_Servico;
    Dataset IBQ_Equipamento;
};

// The one instance, set while it exists.
extern TdmLookUp* dmLookUp;
