/*
 * Draws blocks of consecutive keys from the sequence GEN_<table> and hands them out one at a time,
 * per table. Before handing out a block, it lifts the sequence above the table's current largest
 * key when needed. ChavesPorTabela keeps one ChavesReservadas per table, created on first use.
 * Each ChavesReservadas calls ReservaChaves whenever its half-open range runs out. All of them
 * share the caller's Transaction, which ReservaChaves starts if it is not already running.
 */
#include "data/ReservaChaves.h"

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// The names are pasted into SQL text, so only letters, digits, underscore and dollar pass; an
// empty name fails as well.
void confereNome(const QString& nome) {
    static const QRegularExpression simples(QStringLiteral(R"(^[A-Za-z0-9_$]+$)"));
    if (!simples.match(nome).hasMatch())
        throw std::invalid_argument("ReservaChaves: invalid name: " + nome.toStdString());
}

// gen_id advances the sequence by `passo` and returns its new value, which is the last key of the
// block just drawn.
qint64 geraId(Transaction& t, const QString& sequencia, qint64 passo) {
    Statement st(t, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(sequencia).arg(passo));
    st.execute();
    st.fetch();
    const qint64 v = st.asInt64(0);
    st.close();
    return v;
}

} // namespace

qint64 ReservaChaves(Transaction& t, const QString& tabela, const QString& coluna, qint64 quantidade) {
    confereNome(tabela);
    confereNome(coluna);
    // A zero or negative request still draws one key.
    quantidade = std::max<qint64>(quantidade, 1);
    if (!t.inTransaction())
        t.start();
    const QString sequencia = QStringLiteral("GEN_") + tabela.toUpper();
    Statement maior(t, QStringLiteral("select max(%1) from %2").arg(coluna, tabela));
    maior.execute();
    // An empty table, or a column holding only nulls, gives a null max, which counts as 0.
    const qint64 m = maior.fetch() && !maior.isNull(0) ? maior.asInt64(0) : 0;
    maior.close();
    // Example: quantidade 10, largest key 500, sequence at 100. The first gen_id gives 110, so the
    // block would start at 101. That is at or below 500, so the second gen_id adds 500+10-110=400,
    // reaching 510, and keys 501..510 are returned.
    qint64 ultima = geraId(t, sequencia, quantidade);
    // Behind the table: move past its largest key. Another workstation moving it at the same time
    // only moves it further; each call still gets a block of its own.
    if (ultima - quantidade + 1 <= m)
        ultima = geraId(t, sequencia, m + quantidade - ultima);
    return ultima - quantidade + 1;
}

ChavesReservadas::ChavesReservadas(Transaction& t, QString tabela, QString coluna, qint64 bloco)
    : m_t(t), m_tabela(std::move(tabela)), m_coluna(std::move(coluna)), m_bloco(std::max<qint64>(bloco, 1)) {}

qint64 ChavesReservadas::proxima() {
    if (m_proxima >= m_fim) {
        // A larger figure from preve wins for this one block only; later blocks fall back to
        // m_bloco.
        const qint64 n = std::max(m_bloco, m_previsto);
        m_previsto = 0;
        m_proxima = ReservaChaves(m_t, m_tabela, m_coluna, n);
        m_fim = m_proxima + n;
    }
    return m_proxima++;
}

qint64 ChavesPorTabela::proxima(const QString& tabela) {
    auto it = m_tabelas.find(tabela);
    if (it == m_tabelas.end())
        it = m_tabelas
                 .emplace(tabela, std::make_unique<ChavesReservadas>(
                                      m_t, tabela, QStringLiteral("ID_") + tabela.mid(4), m_bloco))
                 .first;
    return it->second->proxima();
}

void ChavesPorTabela::esquece() {
    for (auto& [tabela, chaves] : m_tabelas)
        chaves->descarta();
}
