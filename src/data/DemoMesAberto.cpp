/*
 * Writes a month of open requisitions into a demo database inside the caller's transaction. It
 * first reads the counter-billed machines and each customer's priced services. It then inserts one
 * requisition per machine, with a single line near its monthly production, followed by hand-typed
 * requisitions for every third machine carrying a random subset of its customer's services. Two
 * prepared statements are reused for every row, and all random choices draw from one generator
 * seeded from `seed`.
 */
#include "DemoMesAberto.h"

#include "data/AdicionaID.h"
#include "db/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>

namespace {

struct Maquina {
    int cliente, sede, setor, servico, producao;
};

} // namespace

void fillDemoOpenMonth(Transaction& tr, quint32 seed, const QDate& today) {
    // The seed is mixed with a fixed constant, so this sequence does not start where a generator
    // given the bare seed would.
    QRandomGenerator rnd(seed ^ 0x5eed);
    // Inclusive on both ends: bounded(n) gives 0 to n-1, so entre(1, 30) yields 1 to 30.
    const auto entre = [&rnd](int a, int b) { return a + int(rnd.bounded(b - a + 1)); };

    QList<Maquina> maquinas;
    {
        // Only machines under contract models 2 and 3 whose customer, place, sector and service
        // are all set; a missing monthly production counts as 1000. Ordering by id keeps the order
        // of the draws fixed for a given seed and database.
        Statement st(tr, QStringLiteral("select id_cliente, id_end_pessoa, id_setor_pessoa, id_servico_cli, "
                                        "coalesce(qt_producao_mes, 1000) from cad_equip "
                                        "where id_mod_contrato in (2, 3) and id_cliente is not null "
                                        "and id_end_pessoa is not null and id_setor_pessoa is not null "
                                        "and id_servico_cli is not null order by id_equip"));
        st.execute();
        while (st.fetch())
            maquinas << Maquina{int(st.asInt64(0)), int(st.asInt64(1)), int(st.asInt64(2)),
                                int(st.asInt64(3)), int(st.asInt64(4))};
    }
    // Each customer's priced services, for the requisitions typed by hand.
    QHash<int, QList<int>> servicos;
    {
        // Ordered by customer, then service, so each customer's list, and the draws made over it,
        // always come in the same order.
        Statement st(tr,
                     QStringLiteral("select id_cliente, id_servico_cli from cad_servico_cli order by 1, 2"));
        st.execute();
        while (st.fetch())
            servicos[int(st.asInt64(0))] << int(st.asInt64(1));
    }

    // Ids start at what AdicionaID returns and are then counted up here, one per inserted row, for
    // headers and lines alike.
    qint64 requisicao = AdicionaID(tr, QStringLiteral("MOV_REQUISICAO"), QStringLiteral("ID_REQUISICAO"));
    qint64 linha =
        AdicionaID(tr, QStringLiteral("MOV_REQUISICAO_SERV"), QStringLiteral("ID_REQUISICAO_SERV"));
    Statement cabecalho(tr,
                        QStringLiteral("insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, "
                                       "id_setor_pessoa, nm_solicitante, dt_requisicao, no_requisicao) "
                                       "values (:id, :pessoa, :sede, :setor, :solicitante, :dia, :numero)"));
    Statement servico(tr,
                      QStringLiteral("insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, "
                                     "id_servico_cli, qt_servico) values (:id, :requisicao, :servico, :qt)"));
    // Inserts one header and its lines, then advances the header id. An empty requester or number
    // is stored as null, and the date falls 1 to 30 days before `today`.
    const auto grava = [&](const Maquina& m, const QString& solicitante, const QString& numero,
                           const QList<std::pair<int, int>>& linhas) {
        cabecalho.setParam(QStringLiteral("id"), requisicao);
        cabecalho.setParam(QStringLiteral("pessoa"), m.cliente);
        cabecalho.setParam(QStringLiteral("sede"), m.sede);
        cabecalho.setParam(QStringLiteral("setor"), m.setor);
        cabecalho.setParam(QStringLiteral("solicitante"),
                           solicitante.isEmpty() ? QVariant() : QVariant(solicitante));
        cabecalho.setParam(QStringLiteral("dia"), today.addDays(-entre(1, 30)));
        cabecalho.setParam(QStringLiteral("numero"), numero.isEmpty() ? QVariant() : QVariant(numero));
        cabecalho.execute();
        for (const auto& [servicoCli, quantidade] : linhas) {
            servico.setParam(QStringLiteral("id"), linha++);
            servico.setParam(QStringLiteral("requisicao"), requisicao);
            servico.setParam(QStringLiteral("servico"), servicoCli);
            // Quantities are whole numbers. A reading line for a production of 1000 drawn at 85
            // percent gets 850, and the max with 1 keeps a production of 1 drawn at 60 percent
            // (which gives 0) at 1.
            servico.setParam(QStringLiteral("qt"), QVariant::fromValue(Decimal::fromInt(quantidade)));
            servico.execute();
        }
        ++requisicao;
    };

    // What the readings generate: the month's copies of each machine, around its usual production.
    for (const Maquina& m : maquinas)
        grava(m, {}, {}, {{m.servico, std::max(1, m.producao * entre(60, 140) / 100)}});

    // Requisitions typed by hand: a third of the machines' places ask for extra services.
    static const char* const solicitantes[] = {"Ana Paula", "Carlos", "Marcos Vinícius", "Juliana",
                                               "Recepção"};
    // Indexes 0, 3, 6 and so on, the first machine included. Each of its customer's services is
    // taken on an even draw, with a quantity of 10 to 400 in steps of ten. A customer without
    // services, or whose draws all fail, gets no requisition, though the draws are still spent.
    for (int n = 0; n < maquinas.size(); n += 3) {
        const Maquina& m = maquinas[n];
        const QList<int> doCliente = servicos.value(m.cliente);
        QList<std::pair<int, int>> linhas;
        for (int s : doCliente)
            if (rnd.bounded(2) == 0)
                linhas << std::pair{s, entre(1, 40) * 10};
        if (linhas.isEmpty())
            continue;
        // entre(0, 4) covers the five requesters; the number is R followed by 1000 to 99999.
        grava(m, QString::fromUtf8(solicitantes[entre(0, 4)]), QStringLiteral("R%1").arg(entre(1000, 99999)),
              linhas);
    }
}
