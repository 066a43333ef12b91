#pragma once

#include <QString>

#include <map>
#include <memory>

class Transaction;

// Keys that writers on several workstations cannot both draw: a block of `quantidade` consecutive
// keys of `tabela` from its sequence GEN_<tabela>, and the first of them returned. The sequence is
// kept above the table's largest key, so rows written by largest-plus-one writers (the registry
// forms, an older program) move it forward. A sequence stands outside transactions: a block is never
// handed out twice, even when the run that drew it rolls back (its keys are then simply not used).
// `tabela` and `coluna` are plain identifiers; anything else is refused with std::invalid_argument.
qint64 ReservaChaves(Transaction& t, const QString& tabela, const QString& coluna, qint64 quantidade);

// The keys of one table for a run, drawn a block at a time as they are used.
class ChavesReservadas {
public:
    ChavesReservadas(Transaction& t, QString tabela, QString coluna, qint64 bloco = 64);

    qint64 proxima();
    // The next block is drawn for at least `quantidade` keys (a run that knows how many it needs).
    void preve(qint64 quantidade) { m_previsto = quantidade; }
    // Drops what is left of the block: after a key turned out to be taken by a largest-plus-one
    // writer, the next key comes from a fresh block above it.
    void descarta() { m_proxima = m_fim = 0; }

private:
    Transaction& m_t;
    QString m_tabela, m_coluna;
    qint64 m_bloco, m_previsto = 0;
    qint64 m_proxima = 0, m_fim = 0; // [m_proxima, m_fim)
};

// The keys of a run's tables (column ID_ + the name after the table's prefix), each table's drawn in
// blocks from its sequence as above; what every process that writes beside other workstations uses.
class ChavesPorTabela {
public:
    explicit ChavesPorTabela(Transaction& t, qint64 bloco = 100) : m_t(t), m_bloco(bloco) {}
    qint64 proxima(const QString& tabela);
    // After a key turned out to be taken: every table's next key from a fresh block.
    void esquece();

private:
    Transaction& m_t;
    qint64 m_bloco;
    std::map<QString, std::unique_ptr<ChavesReservadas>> m_tabelas;
};
