/*
 * Makes the competence's invoice at most once per customer, customer service and competence.
 * notaRegistrada looks the registration up; when none exists the invoice and its registration are
 * written inside a savepoint, and a concurrency conflict on that write rolls back to the savepoint
 * and looks again before giving way with OutroUsuario.
 */
#include "billing/NotaDaCompetencia.h"

#include "billing/GeracaoNotaFiscal.h"
#include "db/DatabaseError.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/OutroUsuario.h"

namespace {

// Returns 0 when no registration matches, which the caller reads as "not made yet".
qint64 notaRegistrada(Transaction& tr, int idPessoa, int idServicoCli, const Competencia& c) {
    Statement st(tr, QStringLiteral("select id_nf_comercio from mov_nf_competencia where id_pessoa = :p "
                                    "and id_servico_cli = :s and no_ano_fec = :a and no_mes_fec = :m"));
    st.setParam(QStringLiteral("p"), idPessoa);
    st.setParam(QStringLiteral("s"), idServicoCli);
    st.setParam(QStringLiteral("a"), c.ano);
    st.setParam(QStringLiteral("m"), c.mes);
    st.execute();
    const qint64 id = st.fetch() ? st.asInt64(0) : 0;
    st.close();
    return id;
}

} // namespace

NotaDaCompetencia GeraNotaDaCompetencia(Transaction& tr, int idEmpresa, int idPessoa, int idServicoCli,
                                        const Competencia& competencia, const QString& texto,
                                        const Decimal& valor) {
    // Starts the transaction when the caller hasn't, so the savepoint has one to sit in.
    if (!tr.inTransaction())
        tr.start();
    if (const qint64 id = notaRegistrada(tr, idPessoa, idServicoCli, competencia))
        return {id, true};

    // Only the invoice and its registration are undone on a conflict; the caller's earlier work in
    // tr stays.
    Savepoint nota(tr, QStringLiteral("NOTA_COMPETENCIA"));
    try {
        const qint64 id = GeraNotaFiscalServico(tr, idEmpresa, idPessoa, texto, valor);
        Statement registra(tr, QStringLiteral("insert into mov_nf_competencia (id_nf_comercio, id_pessoa, "
                                              "id_servico_cli, no_ano_fec, no_mes_fec) values (:id, :p, :s, "
                                              ":a, :m)"));
        registra.setParam(QStringLiteral("id"), id);
        registra.setParam(QStringLiteral("p"), idPessoa);
        registra.setParam(QStringLiteral("s"), idServicoCli);
        registra.setParam(QStringLiteral("a"), competencia.ano);
        registra.setParam(QStringLiteral("m"), competencia.mes);
        registra.execute();
        nota.release();
        return {id, false};
    } catch (const DatabaseError& e) {
        // Other database errors, and VelmoraError refusals from the invoice writer, reach the
        // caller unchanged.
        if (!e.isConcurrencyConflict())
            throw;
        nota.rollback();
        // Another run registered it after our look: reuse it once it is committed; while it is not,
        // the other workstation is still at it.
        if (const qint64 id = notaRegistrada(tr, idPessoa, idServicoCli, competencia))
            return {id, true};
        throw OutroUsuario(
            QStringLiteral("A nota fiscal da competência %1 está sendo gerada por outra estação.")
                .arg(texto));
    }
}
