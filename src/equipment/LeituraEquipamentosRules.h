#pragma once

#include <deque>
#include <functional>

#include "dataset/ChainedEvent.h"
#include "equipment/LeituraRules.h"
#include "equipment/ListasCliente.h"

class Dataset;
class Field;

// The readings form's rules on IBQ_Mov_Equip_Leitura while the form is open: choosing a machine
// brings its customer, site and sector; a changed date, counter or machine recomputes the reading;
// a save checks, computes and writes the reading with its requisition as one unit of work inside
// the save's transaction; a reading whose requisition is closed is neither changed nor deleted; a
// deletion takes the requisition with it. The customer's lists follow the reading. Installed by the
// constructor; the previous handlers come back when the object goes.
class LeituraEquipamentosRules {
public:
    explicit LeituraEquipamentosRules(Dataset& IBQ_Mov_Equip_Leitura, LeituraRules::Contexto contexto = {});
    LeituraEquipamentosRules(const LeituraEquipamentosRules&) = delete;
    LeituraEquipamentosRules& operator=(const LeituraEquipamentosRules&) = delete;

    ListasCliente listas;
    LeituraRules regras;

    // Opens the lists for the current reading.
    void AbreListas();
    // The site and sector lists follow the reading's customer.
    void AcompanhaCliente();
    // "Atualizar Qtdes Produzidas": the update step on the current reading.
    void AtualizaQuantidades();

private:
    void equipamentoEscolhido();
    void atualizacaoAutomatica();
    void clienteAlterado();
    void gravaPendente();
    void encadeia(const char* campo, std::function<void()> acao);

    Dataset& m_ds;
    std::deque<ChainedEvent> m_encadeados;
    std::deque<ChainedFieldChange> m_campos;
    LeituraRules::Gravacao m_gravacao;
    bool m_ocupado = false;
};
