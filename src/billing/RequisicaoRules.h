#pragma once

#include <QDate>
#include <deque>
#include <functional>

#include "dataset/ChainedEvent.h"
#include "dataset/Dataset.h"
#include "dataset/MemTable.h"
#include "equipment/ListasCliente.h"

// Requisition entry: the rules of IBQ_Mov_Requisicao and its service buffer while the entry form is
// open. The buffer mmRequisicao holds one row per service of the requisition's customer (ordered by
// the service code) with the quantity stored in this requisition, or empty; the user types
// quantities, never adds or removes rows. A save checks the customer, the date and every quantity,
// then writes the header and rewrites the service lines (only quantities above zero) as one unit of
// work inside the save's transaction: a failure leaves neither.
//
// The dataset's Tag is the re-entry switch of the other writers (readings, closing): while it is not
// 0 none of these rules runs. Installed by the constructor; the previous handlers come back when the
// object goes.
class RequisicaoRules {
public:
    struct Contexto {
        std::function<QDate()> hoje; // unset: the workstation's clock
    };

    explicit RequisicaoRules(Dataset& IBQ_Mov_Requisicao, Contexto contexto = {});
    RequisicaoRules(const RequisicaoRules&) = delete;
    RequisicaoRules& operator=(const RequisicaoRules&) = delete;

    MemTable mmRequisicao;
    // The customer's services with the quantities of one requisition and the decimals each allows.
    Dataset IBQ_ServicosCliente;
    // Customers, installation sites and sectors offered to the requisition.
    ListasCliente listas;

    // Opens the lists for the current requisition.
    void AbreListas();
    // Loads the buffer with the current requisition's services and stored quantities.
    void CarregaServicos();
    // The statement of the open requisitions of every customer, in date order, from the form's
    // current statement.
    static QString SqlRequisicoesAbertas(const QString& sql);

private:
    QDate hoje() const;
    void preencheBuffer(const QVariant& idPessoa, const QVariant& idRequisicao, bool comQuantidades);
    void clienteAlterado(Field& f);
    void valida();
    void grava();

    Dataset& m_ds;
    Contexto m_ctx;
    std::deque<ChainedEvent> m_encadeados;
    std::deque<ChainedEvent> m_encadeadosBuffer;
    std::deque<ChainedFieldChange> m_campos;
};
