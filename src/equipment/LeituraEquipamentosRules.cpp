/*
 * Connects the reading rules and the customer lists to the readings dataset. The constructor
 * chains handlers on scroll, cancel, edit, post and delete, and change handlers on the machine,
 * date, counter and customer fields; all of them stay in the two deques while the object lives.
 * Field changes end in AtualizaQuantidades, which copies the row into a Leitura, lets the rules
 * recompute it and writes it back, with m_ocupado blocking the change handlers that this
 * write-back fires. A post runs in two steps: beforePost validates and keeps the Gravacao, then
 * afterPost writes it and commits the cache.
 */
#include "equipment/LeituraEquipamentosRules.h"

#include "dataset/Abort.h"
#include "dataset/Dataset.h"

namespace {

const QString kCliente = QStringLiteral("ID_CLIENTE");

// Sets a value only when it differs, so that no change handler runs for nothing.
void poe(DatasetBase& ds, const char* campo, const QVariant& valor) {
    Field& f = ds.fieldByName(QLatin1String(campo));
    if (f.value() != valor)
        f.setValue(valor);
}

} // namespace

LeituraEquipamentosRules::LeituraEquipamentosRules(Dataset& ds, LeituraRules::Contexto contexto)
    : listas(ds.transaction(), true), regras(ds.transaction(), std::move(contexto)), m_ds(ds) {
    // After the current row changes, or an edit is dropped, the site and sector lists follow the
    // customer of the row now shown.
    m_encadeados.emplace_back(ds.afterScroll, [this](DatasetBase&) { AcompanhaCliente(); });
    m_encadeados.emplace_back(ds.afterCancel, [this](DatasetBase&) { AcompanhaCliente(); });
    // A closed requisition refuses the edit: the Abort is rethrown so the edit never starts, after
    // the lists are put back in step with the row.
    m_encadeados.emplace_back(ds.beforeEdit, [this](DatasetBase&) {
        try {
            regras.VerificaFechada(Leitura::de(m_ds));
        } catch (const Abort&) {
            AcompanhaCliente();
            throw;
        }
    });
    m_encadeados.emplace_back(ds.beforePost, [this](DatasetBase&) {
        Leitura l = Leitura::de(m_ds);
        // Set before validating because l.para writes fields whose change handlers would otherwise
        // recompute the reading again in the middle of the save; any failure clears it and
        // rethrows, so the post is refused.
        m_ocupado = true;
        try {
            // Kept for afterPost, which writes the reading; a row in Insert state counts as new,
            // any other as an update.
            m_gravacao = regras.ValidaGravacao(l, m_ds.state() == DatasetState::Insert);
            l.para(m_ds);
        } catch (...) {
            m_ocupado = false;
            AcompanhaCliente();
            throw;
        }
        m_ocupado = false;
    });
    m_encadeados.emplace_back(ds.afterPost, [this](DatasetBase&) { gravaPendente(); });
    // The reading and its requisition go together, in the rules' own unit of work; the save's apply
    // then has nothing left to send.
    m_encadeados.emplace_back(ds.beforeDelete, [this](DatasetBase&) { regras.Exclui(Leitura::de(m_ds)); });
    m_encadeados.emplace_back(ds.afterDelete, [this](DatasetBase&) { m_ds.commitUpdates(); });

    // A new machine brings its register values and then recomputes; a changed date or counter only
    // recomputes; a changed customer clears site and sector.
    encadeia("ID_EQUIP", [this] { equipamentoEscolhido(); });
    encadeia("DT_LEITURA", [this] { atualizacaoAutomatica(); });
    encadeia("NO_CONTA_DIGITAL", [this] { atualizacaoAutomatica(); });
    encadeia("NO_CONTA_ANALOGICO", [this] { atualizacaoAutomatica(); });
    encadeia("NO_CONTA_FINAL_ANTERIOR", [this] { atualizacaoAutomatica(); });
    encadeia("NO_CONTA_INICIAL_NOVO", [this] { atualizacaoAutomatica(); });
    encadeia("ID_CLIENTE", [this] { clienteAlterado(); });
    encadeia("ID_END_PESSOA", [this] { AcompanhaCliente(); });
    encadeia("ID_SETOR_PESSOA", [this] { AcompanhaCliente(); });
}

// A deque keeps each chained element at its address as more are added.
void LeituraEquipamentosRules::encadeia(const char* campo, std::function<void()> acao) {
    m_campos.emplace_back(m_ds.defineField(QLatin1String(campo)).onChange,
                          [acao = std::move(acao)](Field&) { acao(); });
}

void LeituraEquipamentosRules::AbreListas() {
    listas.abre(ListasCliente::clienteDaLinha(m_ds, kCliente));
}

void LeituraEquipamentosRules::AcompanhaCliente() {
    listas.acompanhaLinha(m_ds, kCliente);
}

void LeituraEquipamentosRules::AtualizaQuantidades() {
    // Returns at once when the dataset is closed or a computation is already running, so a
    // write-back cannot start another one.
    if (!m_ds.isActive() || m_ocupado)
        return;
    // Entering edit runs the beforeEdit chain, so a reading with a closed requisition is refused
    // here before anything is computed.
    if (!m_ds.isEditing())
        m_ds.edit();
    Leitura l = Leitura::de(m_ds);
    m_ocupado = true;
    bool atualizou = true;
    try {
        // False when the user kept a considered quantity that differs from the produced one; only
        // then are the lists left as they are.
        atualizou = regras.AtualizaQuantidades(l);
        l.para(m_ds);
    } catch (...) {
        m_ocupado = false;
        throw;
    }
    m_ocupado = false;
    if (atualizou)
        AcompanhaCliente();
}

// The machine's customer, site and sector, where the register has them.
void LeituraEquipamentosRules::equipamentoEscolhido() {
    // Loading or scrolling rows does not count as choosing a machine: only an edit in progress
    // takes the register values.
    if (m_ocupado || !m_ds.isEditing())
        return;
    const LeituraRules::Equipamento e =
        regras.equipamento(m_ds.fieldByName(QStringLiteral("ID_EQUIP")).value());
    // An empty value in the register leaves what the user already typed.
    if (e.existe) {
        if (!e.ID_CLIENTE.isNull())
            poe(m_ds, "ID_CLIENTE", e.ID_CLIENTE);
        if (!e.ID_END_PESSOA.isNull())
            poe(m_ds, "ID_END_PESSOA", e.ID_END_PESSOA);
        if (!e.ID_SETOR_PESSOA.isNull())
            poe(m_ds, "ID_SETOR_PESSOA", e.ID_SETOR_PESSOA);
    }
    // Runs even when the machine is not found, so the quantities are cleared along with it.
    atualizacaoAutomatica();
}

void LeituraEquipamentosRules::atualizacaoAutomatica() {
    // Both the machine and the date are needed to find the previous reading, so nothing is
    // computed until both are filled.
    if (m_ocupado || !m_ds.isEditing() || m_ds.fieldByName(QStringLiteral("ID_EQUIP")).isNull() ||
        m_ds.fieldByName(QStringLiteral("DT_LEITURA")).isNull())
        return;
    AtualizaQuantidades();
}

// Another customer's site and sector would be kept otherwise.
void LeituraEquipamentosRules::clienteAlterado() {
    if (m_ocupado || !m_ds.isEditing())
        return;
    const QVariant cliente = m_ds.fieldByName(kCliente).value();
    // The lists already follow this customer when the open list shows the same id, and site and
    // sector stay; an empty customer compares as -1.
    if (listas.IBQ_Cliente.isActive() && (cliente.isNull() ? -1 : cliente.toLongLong()) == listas.cliente())
        return;
    poe(m_ds, "ID_END_PESSOA", QVariant());
    poe(m_ds, "ID_SETOR_PESSOA", QVariant());
    AcompanhaCliente();
}

// Runs after the post has reached the cache; success commits the cache so the same row is not
// applied a second time.
void LeituraEquipamentosRules::gravaPendente() {
    try {
        regras.Grava(Leitura::de(m_ds), m_gravacao);
    } catch (...) {
        // Nothing of the failed save stays in the cache for a later save to send.
        m_ds.cancelUpdates();
        throw;
    }
    m_ds.commitUpdates();
}
