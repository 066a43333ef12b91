/*
 * Cancels the billing of one competence inside one transaction run through protegido. It lists the
 * competence's mov_resumo_fat rows, for one person or for all, and clears no_fatura on every
 * mov_resumo_req row carrying one of their invoice numbers. It deletes the billing rows one by
 * one, then deletes the competence's mov_fatura_competencia claims so the persons can be billed
 * again. Progress counts billing rows; the reported total adds released summary rows and deleted
 * billing rows.
 */
#include "billing/CancelamentoFaturamento.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/OutroUsuario.h"

#include <QSet>

#include <memory>

#include <vector>

using namespace ProcessoMensal;

ResultadoProcesso CancelamentoFaturamento(Connection& connection,
                                          const ParametrosCancelamentoFaturamento& parametros,
                                          SaidaProcesso saida) {
    // An invalid competence is refused before any transaction is opened.
    if (!parametros.competencia.valida())
        return conclui(saida, ResultadoProcesso::Recusado, QStringLiteral("Selecione um mês/ano válido."));

    const QString sucesso = QStringLiteral("Cancelamento realizado com sucesso!");
    Transaction tr(connection);
    return protegido(tr, saida, mensagemFalha(), [&]() -> ResultadoProcesso {
        // A statement over the competence's rows (of the chosen person), its filter bound.
        const auto daCompetencia = [&](const QString& sql) {
            // The same filter is appended to each SQL it receives, so the selection and the final
            // delete cover the same rows; e.g. idPessoa 7 adds " and id_pessoa = :id_pessoa" after
            // the month condition, while 0 means every person.
            auto st = std::make_unique<Statement>(
                tr, sql + QStringLiteral(" where no_ano_fec = :ano and no_mes_fec = :mes%1")
                              .arg(parametros.idPessoa ? QStringLiteral(" and id_pessoa = :id_pessoa")
                                                       : QString()));
            st->setParam(QStringLiteral("ano"), parametros.competencia.ano);
            st->setParam(QStringLiteral("mes"), parametros.competencia.mes);
            if (parametros.idPessoa)
                st->setParam(QStringLiteral("id_pessoa"), parametros.idPessoa);
            return st;
        };
        const auto selecaoPtr =
            daCompetencia(QStringLiteral("select id_resumo_fat, no_fatura from mov_resumo_fat"));
        Statement& selecao = *selecaoPtr;
        selecao.execute();
        // Every row is read into memory first, so the updates and deletes below run after the
        // selection has finished fetching.
        std::vector<std::pair<qint64, QVariant>> faturados;
        while (selecao.fetch())
            faturados.emplace_back(selecao.asInt64(0), selecao.value(1));
        if (faturados.empty()) {
            tr.rollback();
            // With nothing billed the empty transaction is rolled back, and the success text is
            // reported with NadaAFazer.
            return conclui(saida, ResultadoProcesso::NadaAFazer, sucesso);
        }

        preparaProgresso(saida, qint64(faturados.size()));
        Statement libera(
            tr, QStringLiteral("update mov_resumo_req set no_fatura = null where no_fatura = :fatura"));
        Statement apaga(tr, QStringLiteral("delete from mov_resumo_fat where id_resumo_fat = :id"));
        QSet<qint64> liberadas;
        qint64 linhas = 0;
        // Each billing row is one progress step, taken in the selection's order.
        for (const auto& [linha, fatura] : faturados) {
            // One reset per invoice number: the rows of a run share it.
            if (!fatura.isNull() && !liberadas.contains(fatura.toLongLong())) {
                liberadas.insert(fatura.toLongLong());
                libera.setParam(QStringLiteral("fatura"), fatura);
                libera.execute();
                // linhas counts the released summary rows here and one per deleted billing row
                // below.
                linhas += libera.rowsAffected();
            }
            apaga.setParam(QStringLiteral("id"), linha);
            apaga.execute();
            // Anything other than exactly one deleted row means the row has gone, and the throw
            // leaves the lambda before the commit.
            if (apaga.rowsAffected() != 1)
                throw OutroUsuario(
                    QStringLiteral("A linha de faturamento %1 foi excluída por outra estação.").arg(linha));
            ++linhas;
            avancaProgresso(saida);
        }
        // The persons may be billed in the competence again.
        daCompetencia(QStringLiteral("delete from mov_fatura_competencia"))->execute();
        tr.commit();
        return conclui(saida, ResultadoProcesso::Concluido, sucesso, {}, linhas);
    });
}
