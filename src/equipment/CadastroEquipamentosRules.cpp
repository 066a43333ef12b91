#include "equipment/CadastroEquipamentosRules.h"

#include "dataset/Dataset.h"

namespace {
const QString kCliente = QStringLiteral("ID_CLIENTE");
}

CadastroEquipamentosRules::CadastroEquipamentosRules(Dataset& ds) : listas(ds.transaction(), true), m_ds(ds) {
    for (DatasetBase::Event* e : {&ds.afterScroll, &ds.afterInsert, &ds.afterCancel, &ds.afterOpen})
        m_encadeados.emplace_back(*e, [this](DatasetBase&) { AcompanhaCliente(); });
    Field& cliente = ds.defineField(kCliente);
    m_onChangeAnterior = cliente.onChange;
    cliente.onChange = [this](Field& f) {
        if (m_onChangeAnterior)
            m_onChangeAnterior(f);
        clienteAlterado(f);
    };
    m_definiu = true;
}

CadastroEquipamentosRules::~CadastroEquipamentosRules() {
    if (m_definiu)
        m_ds.defineField(kCliente).onChange = m_onChangeAnterior;
}

void CadastroEquipamentosRules::AbreListas() {
    listas.abre(m_ds.isActive() && !m_ds.isEmpty() ? m_ds.fieldByName(kCliente).value() : QVariant());
}

void CadastroEquipamentosRules::AcompanhaCliente() {
    if (!listas.IBQ_Cliente.isActive())
        return;
    listas.acompanha(m_ds.isActive() && (!m_ds.isEmpty() || m_ds.isEditing())
                         ? m_ds.fieldByName(kCliente).value()
                         : QVariant());
}

// The site, sector and service belong to the customer: another customer's would be kept otherwise.
void CadastroEquipamentosRules::clienteAlterado(Field& f) {
    if (!m_ds.isEditing() || (f.isNull() ? -1 : f.asInt64()) == listas.cliente())
        return;
    for (const char* campo : {"ID_END_PESSOA", "ID_SETOR_PESSOA", "ID_SERVICO_CLI"})
        m_ds.fieldByName(QLatin1String(campo)).clear();
    AcompanhaCliente();
}
