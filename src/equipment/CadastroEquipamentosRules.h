#pragma once

#include <deque>

#include "dataset/ChainedEvent.h"
#include "equipment/ListasCliente.h"

class Dataset;
class Field;

// The machine register's rules that follow the machine's customer, while the register is open
// (the save rules are the data module's): the site, sector and service lists offer the current
// machine's customer's rows only (installation sites), and choosing another customer empties the
// site, sector and service chosen for the previous one. Installed on IBQ_Cad_Equip by the
// constructor; the previous handlers come back when the object goes.
class CadastroEquipamentosRules {
public:
    explicit CadastroEquipamentosRules(Dataset& IBQ_Cad_Equip);
    CadastroEquipamentosRules(const CadastroEquipamentosRules&) = delete;
    CadastroEquipamentosRules& operator=(const CadastroEquipamentosRules&) = delete;

    ListasCliente listas;

    // Opens the lists for the current machine.
    void AbreListas();
    // The lists follow the current machine's customer.
    void AcompanhaCliente();

private:
    void clienteAlterado(Field& f);

    Dataset& m_ds;
    std::deque<ChainedEvent> m_encadeados;
    std::deque<ChainedFieldChange> m_campos;
};
