/*
 * Keeps the customer lists in step with IBQ_Cad_Equip. Scroll, insert, cancel and open re-sync
 * them to the current row's customer. A customer change while editing clears the site, sector and
 * service before re-syncing.
 */
#include "equipment/CadastroEquipamentosRules.h"

#include "dataset/Dataset.h"

namespace {
const QString kCliente = QStringLiteral("ID_CLIENTE");
}

CadastroEquipamentosRules::CadastroEquipamentosRules(Dataset& ds) : listas(ds.transaction(), true), m_ds(ds) {
    for (DatasetBase::Event* e : {&ds.afterScroll, &ds.afterInsert, &ds.afterCancel, &ds.afterOpen})
        m_encadeados.emplace_back(*e, [this](DatasetBase&) { AcompanhaCliente(); });
    m_campos.emplace_back(ds.defineField(kCliente).onChange, [this](Field& f) { clienteAlterado(f); });
}

void CadastroEquipamentosRules::AbreListas() {
    // If the dataset is closed or empty, the lists open for a null customer.
    listas.abre(m_ds.isActive() && !m_ds.isEmpty() ? m_ds.fieldByName(kCliente).value() : QVariant());
}

void CadastroEquipamentosRules::AcompanhaCliente() {
    listas.acompanhaLinha(m_ds, kCliente);
}

// The site, sector and service belong to the customer: another customer's would be kept otherwise.
void CadastroEquipamentosRules::clienteAlterado(Field& f) {
    // A null customer compares as -1, so re-setting the customer the lists already follow clears
    // nothing.
    if (!m_ds.isEditing() || (f.isNull() ? -1 : f.asInt64()) == listas.cliente())
        return;
    for (const char* campo : {"ID_END_PESSOA", "ID_SETOR_PESSOA", "ID_SERVICO_CLI"})
        m_ds.fieldByName(QLatin1String(campo)).clear();
    AcompanhaCliente();
}
