/*
 * Closes open requisitions up to a day into unbilled summary rows (MOV_RESUMO_REQ), and cancels
 * that closing for a period. FechamentoRequisicoes first settles readings held for review. It then
 * reads the open requisitions' lines and maps each line's key either to the oldest unbilled
 * summary row of that key or to a newly drawn one. Finally it inserts the new rows, adds to the
 * existing ones and stamps each requisition header with its summary row, all in one transaction
 * committed only at the end. CancelamentoFechamento detaches the requisitions from each unbilled
 * summary row of a period and deletes the row. In both, a change made meanwhile by another
 * workstation, seen through rows affected, throws OutroUsuario inside protegido.
 */
#include "billing/FechamentoRequisicoes.h"

#include "billing/Competencia.h"
#include "data/ReservaChaves.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "equipment/RevisaoLeituras.h"
#include "framework/OutroUsuario.h"
#include "framework/UnFuncoes.h"
#include "framework/VelmoraError.h"

#include <QHash>

#include <optional>
#include <vector>

using namespace ProcessoMensal;

namespace {

// What identifies a summary row for accumulation.
struct Chave {
    // The day is part of the key, so the same customer service on two days gives two summary rows.
    qint64 pessoa, sede, setor, servicoCli;
    QDate dia;
    bool operator==(const Chave&) const = default;
};

// Hashes every field that operator== compares, the day through its Julian day number, so equal
// keys always hash equal.
size_t qHash(const Chave& k, size_t seed = 0) {
    return qHashMulti(seed, k.pessoa, k.sede, k.setor, k.servicoCli, k.dia.toJulianDay());
}

// One requisition line as read; diaFecha is the person's closing day, 0 when the register has
// none.
struct Linha {
    qint64 requisicao;
    Chave chave;
    int diaFecha;
    qint64 servico;
    Decimal quantidade;
};

// A summary row to insert; quantidade grows as further lines of the same key are met.
struct NovoResumo {
    qint64 id;
    Chave chave;
    int diaFecha;
    qint64 servico;
    Decimal quantidade;
};

// Readings held for review would be billed as they stand: the user decides, or the command line's
// option. Returns the run's end when it stops here.
std::optional<ResultadoProcesso> revisaoPendente(Transaction& tr, const ParametrosFechamento& p,
                                                 SaidaProcesso& saida) {
    // No pending readings up to the final day means the closing goes on with no question asked.
    const int n = RevisaoLeituras::PendentesAte(tr, p.dataFinal, p.idPessoa);
    if (n == 0)
        return std::nullopt;
    const QString texto = RevisaoLeituras::MensagemPendentes(n);
    using P = ParametrosFechamento::Pendentes;
    switch (p.pendentes) {
    // The question defaults to No; a Yes goes on, a No rolls back and ends the run as refused with
    // no message.
    case P::Pergunta:
        if (saida.dialogs.question(texto + QString::fromUtf8(".\nDeseja continuar o fechamento ?"),
                                   Dialogs::defaultCaption(), Dialogs::Answer::No))
            return std::nullopt;
        tr.rollback();
        return conclui(saida, ResultadoProcesso::Recusado, QString());
    // Warns and goes on anyway.
    case P::Avisa:
        saida.dialogs.warning(texto);
        return std::nullopt;
    // Rolls back and ends the run as failed, with the pending-readings text as its message.
    case P::Interrompe:
        tr.rollback();
        return conclui(saida, ResultadoProcesso::Falhou, texto);
    }
    // Reached only for a value outside the three handled options.
    return std::nullopt;
}

} // namespace

ResultadoProcesso FechamentoRequisicoes(Connection& connection, const ParametrosFechamento& parametros,
                                        SaidaProcesso saida) {
    // An invalid day is refused before any transaction is opened.
    if (!parametros.dataFinal.isValid())
        return conclui(saida, ResultadoProcesso::Recusado, QStringLiteral("Selecione um dia válido."));

    Transaction tr(connection);
    return protegido(tr, saida, mensagemFalha(), [&]() -> ResultadoProcesso {
        // When the review step stops the run it has already rolled back, and its result is
        // returned as is.
        if (const auto parado = revisaoPendente(tr, parametros, saida))
            return *parado;
        // Ordered by requisition and line: a requisition's lines come together, and the first one
        // names the summary row the requisition points at. The open requisitions lead the join (a
        // left join keeps that order whatever the statistics say): reading every line of the years
        // of history instead is what a plain join may choose.
        Statement reunir(
            tr,
            QStringLiteral("SELECT req.id_requisicao, req.id_pessoa, req.id_end_pessoa, req.id_setor_pessoa, "
                           "req.dt_requisicao, pess.no_dia_fecha, mrs.id_servico_cli, serv.id_servico, "
                           "mrs.qt_servico "
                           "FROM MOV_REQUISICAO req "
                           "LEFT JOIN MOV_REQUISICAO_SERV mrs ON mrs.id_requisicao = req.id_requisicao "
                           "LEFT JOIN CAD_SERVICO_CLI serv ON mrs.id_servico_cli = serv.id_servico_cli "
                           "LEFT JOIN CAD_PESSOA pess ON req.id_pessoa = pess.id_pessoa "
                           "WHERE req.dt_requisicao <= :dtFinal AND req.id_resumo_req is null%1 "
                           "ORDER BY req.id_requisicao, mrs.id_requisicao_serv")
                .arg(parametros.idPessoa ? QStringLiteral(" AND req.id_pessoa = :id_pessoa") : QString()));
        reunir.setParam(QStringLiteral("dtFinal"), parametros.dataFinal);
        if (parametros.idPessoa)
            reunir.setParam(QStringLiteral("id_pessoa"), parametros.idPessoa);
        reunir.execute();
        std::vector<Linha> linhas;
        // Starts at the final day and drops to the oldest requisition day read, giving the lower
        // bound of the summary-row lookup below.
        QDate primeiroDia = parametros.dataFinal;
        while (reunir.fetch()) {
            if (reunir.isNull(6)) // a requisition without lines has nothing to close
                continue;
            // Key columns: person, site and sector (1 to 3), customer service (6) and requisition
            // day (4).
            Linha l{reunir.asInt64(0),
                    {id(reunir, 1), id(reunir, 2), id(reunir, 3), id(reunir, 6), reunir.value(4).toDate()},
                    reunir.isNull(5) ? 0 : int(reunir.asInt64(5)),
                    id(reunir, 7),
                    reunir.asDecimal(8)};
            primeiroDia = std::min(primeiroDia, l.chave.dia);
            linhas.push_back(std::move(l));
        }
        // Nothing to close rolls back and ends as nothing to do.
        if (linhas.empty()) {
            tr.rollback();
            return conclui(saida, ResultadoProcesso::NadaAFazer,
                           QStringLiteral("Não há nenhuma requisição para ser fechada."));
        }

        // The unbilled summary rows of the days concerned: a key found here is extended.
        QHash<Chave, qint64> resumoDaChave;
        {
            // Only rows that no invoice has stamped yet can still receive quantities.
            Statement abertos(
                tr,
                QStringLiteral(
                    "select id_resumo_req, id_pessoa, id_end_pessoa, id_setor_pessoa, dt_requisicao, "
                    "id_servico_cli from mov_resumo_req "
                    "where dt_requisicao between :inicio and :fim and no_fatura is null%1")
                    .arg(parametros.idPessoa ? QStringLiteral(" and id_pessoa = :id_pessoa") : QString()));
            abertos.setParam(QStringLiteral("inicio"), primeiroDia);
            abertos.setParam(QStringLiteral("fim"), parametros.dataFinal);
            if (parametros.idPessoa)
                abertos.setParam(QStringLiteral("id_pessoa"), parametros.idPessoa);
            abertos.execute();
            while (abertos.fetch()) {
                const Chave k{id(abertos, 1), id(abertos, 2), id(abertos, 3), id(abertos, 5),
                              abertos.value(4).toDate()};
                // The oldest unbilled row of a key is the one extended.
                const qint64 resumo = abertos.asInt64(0);
                const auto achado = resumoDaChave.constFind(k);
                // E.g. unbilled rows 40 and 35 of the same key: 35 is kept whatever the fetch
                // order.
                if (achado == resumoDaChave.cend() || resumo < *achado)
                    resumoDaChave.insert(k, resumo);
            }
        }

        // Keys from the table's generator, drawn in blocks: a closing on another workstation at the same
        // moment never draws the same ones.
        ChavesReservadas chaves(tr, QStringLiteral("MOV_RESUMO_REQ"), QStringLiteral("ID_RESUMO_REQ"));
        // Reserves as many keys as there are lines, the most this run can need, since each line
        // creates at most one row.
        chaves.preve(qint64(linhas.size()));
        std::vector<NovoResumo> novos;
        // Tells a key's row created in this run, summed in memory, from a row already in the
        // table, extended by an update.
        QHash<qint64, size_t> novoPorId;
        std::vector<std::pair<qint64, Decimal>> acrescimos;
        QHash<qint64, size_t> acrescimoPorId;
        std::vector<std::pair<qint64, qint64>> marcas; // requisition, summary row
        // Lines come grouped by requisition, so only each requisition's first line records a mark.
        // E.g. requisition 7 with lines for services A and B: both lines feed their rows, but
        // header 7 points at A's row only.
        qint64 anterior = 0;
        for (const Linha& l : linhas) {
            qint64 resumo;
            const auto achado = resumoDaChave.constFind(l.chave);
            // A key not seen before gets a fresh key and is registered, so the following lines of
            // that key find it.
            if (achado == resumoDaChave.cend()) {
                resumo = chaves.proxima();
                resumoDaChave.insert(l.chave, resumo);
                novoPorId.insert(resumo, novos.size());
                novos.push_back({resumo, l.chave, l.diaFecha, l.servico, l.quantidade});
            } else if (const auto n = novoPorId.constFind(*achado); n != novoPorId.cend()) {
                resumo = *achado;
                novos[*n].quantidade += l.quantidade;
            } else {
                resumo = *achado;
                const auto a = acrescimoPorId.constFind(resumo);
                if (a == acrescimoPorId.cend()) {
                    acrescimoPorId.insert(resumo, acrescimos.size());
                    acrescimos.emplace_back(resumo, l.quantidade);
                } else {
                    acrescimos[*a].second += l.quantidade;
                }
            }
            if (l.requisicao != anterior)
                marcas.emplace_back(l.requisicao, resumo);
            anterior = l.requisicao;
        }

        // The total counts inserts, extensions and header marks, the same figure the run reports
        // at its end.
        preparaProgresso(saida, qint64(novos.size() + acrescimos.size() + marcas.size()));
        Statement insere(
            tr, QStringLiteral("insert into mov_resumo_req (id_resumo_req, id_pessoa, id_end_pessoa, "
                               "id_setor_pessoa, dt_requisicao, no_semana_req, no_ano_fec, no_mes_fec, "
                               "id_servico_cli, id_servico, qt_servico, no_fatura) values (:id, "
                               ":pessoa, :sede, :setor, :dia, :semana, :ano, :mes, :servico_cli, "
                               ":servico, :qt, null)"));
        for (const NovoResumo& n : novos) {
            // The competence follows from the row's day and the person's closing day, and is
            // stored as its year and month.
            const Competencia comp = competenciaDaData(n.chave.dia, n.diaFecha);
            insere.setParam(QStringLiteral("id"), n.id);
            insere.setParam(QStringLiteral("pessoa"), idOuNulo(n.chave.pessoa));
            insere.setParam(QStringLiteral("sede"), idOuNulo(n.chave.sede));
            insere.setParam(QStringLiteral("setor"), idOuNulo(n.chave.setor));
            insere.setParam(QStringLiteral("dia"), n.chave.dia);
            // The week of the month is derived from the requisition day.
            insere.setParam(QStringLiteral("semana"), UnFuncoes::SemanaDoMes(n.chave.dia));
            insere.setParam(QStringLiteral("ano"), comp.ano);
            insere.setParam(QStringLiteral("mes"), comp.mes);
            insere.setParam(QStringLiteral("servico_cli"), idOuNulo(n.chave.servicoCli));
            insere.setParam(QStringLiteral("servico"), idOuNulo(n.servico));
            insere.setParam(QStringLiteral("qt"), QVariant::fromValue(n.quantidade));
            insere.execute();
            avancaProgresso(saida);
        }
        // Still unbilled when written: a row billed meanwhile by another station gets no more.
        Statement estende(tr, QStringLiteral("update mov_resumo_req set qt_servico = qt_servico + :qt "
                                             "where id_resumo_req = :id and no_fatura is null"));
        for (const auto& [resumo, quantidade] : acrescimos) {
            estende.setParam(QStringLiteral("id"), resumo);
            estende.setParam(QStringLiteral("qt"), QVariant::fromValue(quantidade));
            estende.execute();
            // No row affected means the summary row was billed, or removed, after it was read.
            if (estende.rowsAffected() != 1)
                throw OutroUsuario(
                    QStringLiteral("O resumo %1 foi faturado durante o fechamento.").arg(resumo));
            avancaProgresso(saida);
        }
        // Only the header changes; a requisition closed meanwhile by another station fails the run.
        Statement fecha(tr, QStringLiteral("update mov_requisicao set id_resumo_req = :resumo "
                                           "where id_requisicao = :requisicao and id_resumo_req is null"));
        for (const auto& [requisicao, resumo] : marcas) {
            fecha.setParam(QStringLiteral("resumo"), resumo);
            fecha.setParam(QStringLiteral("requisicao"), requisicao);
            fecha.execute();
            // No row affected means another workstation closed this requisition after it was read.
            if (fecha.rowsAffected() != 1)
                throw OutroUsuario(
                    QStringLiteral("A requisição %1 foi fechada durante o processamento.").arg(requisicao));
            avancaProgresso(saida);
        }
        // Committing only after every step leaves nothing half written when a step throws.
        tr.commit();
        return conclui(saida, ResultadoProcesso::Concluido,
                       QStringLiteral("Fechamento realizado com sucesso!"), {},
                       qint64(novos.size() + acrescimos.size() + marcas.size()));
    });
}

ResultadoProcesso CancelamentoFechamento(Connection& connection,
                                         const ParametrosCancelamentoFechamento& parametros,
                                         SaidaProcesso saida) {
    // Needs two valid days with the final one not before the initial one.
    if (!parametros.dataInicial.isValid() || !parametros.dataFinal.isValid() ||
        parametros.dataFinal < parametros.dataInicial)
        return conclui(saida, ResultadoProcesso::Recusado, QStringLiteral("Selecione um período válido."));

    // The same message serves both the case where nothing is found and success.
    const QString sucesso = QStringLiteral("Cancelamento realizado com sucesso !");
    Transaction tr(connection);
    return protegido(tr, saida, mensagemFalha(), [&]() -> ResultadoProcesso {
        Statement selecao(
            tr, QStringLiteral("select id_resumo_req from mov_resumo_req "
                               "where dt_requisicao between :inicial and :final and no_fatura is null%1")
                    .arg(parametros.idPessoa ? QStringLiteral(" and id_pessoa = :id_pessoa") : QString()));
        selecao.setParam(QStringLiteral("inicial"), parametros.dataInicial);
        selecao.setParam(QStringLiteral("final"), parametros.dataFinal);
        if (parametros.idPessoa)
            selecao.setParam(QStringLiteral("id_pessoa"), parametros.idPessoa);
        selecao.execute();
        std::vector<qint64> resumos;
        while (selecao.fetch())
            resumos.push_back(selecao.asInt64(0));
        // No unbilled summary row in the period rolls back and ends as nothing to do, with the
        // success message.
        if (resumos.empty()) {
            tr.rollback();
            return conclui(saida, ResultadoProcesso::NadaAFazer, sucesso);
        }

        preparaProgresso(saida, qint64(resumos.size()));
        Statement reabre(
            tr, QStringLiteral("update mov_requisicao set id_resumo_req = null where id_resumo_req = :id"));
        // A row billed meanwhile by another station stays, and so the run fails.
        Statement apaga(
            tr, QStringLiteral("delete from mov_resumo_req where id_resumo_req = :id and no_fatura is null"));
        qint64 linhas = 0;
        // Each row's requisitions are reopened before the row is deleted, so no requisition is
        // left pointing at a removed row.
        for (qint64 resumo : resumos) {
            reabre.setParam(QStringLiteral("id"), resumo);
            reabre.execute();
            linhas += reabre.rowsAffected();
            apaga.setParam(QStringLiteral("id"), resumo);
            apaga.execute();
            // A row billed or deleted after selection fails the whole run instead of being
            // skipped.
            if (apaga.rowsAffected() != 1)
                throw OutroUsuario(
                    QStringLiteral("O resumo %1 foi faturado ou excluído durante o cancelamento.")
                        .arg(resumo));
            // linhas adds the reopened requisitions and the deleted rows; e.g. 3 rows holding 5
            // requisitions report 8.
            ++linhas;
            avancaProgresso(saida);
        }
        tr.commit();
        return conclui(saida, ResultadoProcesso::Concluido, sucesso, {}, linhas);
    });
}
