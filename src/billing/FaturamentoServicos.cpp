/*
 * Monthly service billing inside one transaction. It loads the persons, the competences already
 * billed, the unbilled summary rows, the franchises and the prices. It then bills each person not
 * yet billed in the competence that the billing date and their closing day give. For each person
 * it builds a working table of site, sector and customer service and adds franchise complements or
 * spreads excess. Under a savepoint it claims the competence, stamps the consumed summary rows and
 * writes one mov_resumo_fat row per charge type. reservaNumerosFatura takes the invoice numbers
 * beforehand, one per person to bill.
 */
#include "billing/FaturamentoServicos.h"

#include "billing/Competencia.h"
#include "data/ReservaChaves.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/OutroUsuario.h"
#include "framework/VelmoraError.h"

#include <QThread>

#include <QHash>
#include <QSet>

#include <vector>

using namespace ProcessoMensal;

namespace {

// The values written to id_tp_cob.
enum TipoCobranca { Normal = 1, Complementar = 2, Excedente = 3 };

// diaFecha is 0 when no_dia_fecha is null, and diaFechamentoEfetivo reads 0 as the month's end.
struct Pessoa {
    qint64 id;
    int diaFecha;
};

// One unbilled mov_resumo_req row; its competence is built as {mes, ano} from columns 7 and 6.
struct Resumo {
    qint64 id, pessoa, sede, setor, servicoCli;
    Decimal quantidade;
    Competencia competencia;
};

// A positive franchise of a customer service, tied to a fixed site and sector.
struct Franquia {
    qint64 servicoCli;
    Decimal quantidade;
    qint64 sede, setor;
};

// Kept exactly as read and bound unchanged into each billing row.
struct Preco {
    QVariant servico, normal, excedente;
};

// One row of the working table: a site, sector and customer service of the person.
struct Item {
    qint64 sede, setor, servicoCli;
    Decimal produzida, normal, complementar, excedente;
};

struct ChaveItem {
    qint64 sede, setor, servicoCli;
    bool operator==(const ChaveItem&) const = default;
};

// Lets QHash use ChaveItem as a key, combining all three ids.
size_t qHash(const ChaveItem& k, size_t seed = 0) {
    return qHashMulti(seed, k.sede, k.setor, k.servicoCli);
}

const Decimal Zero = Decimal::fromInt(0);

// The working table of one person, rows kept in the order they were added.
class Itens {
public:
    // Returns the row for the key, or appends a zeroed one; a returned reference stays valid only
    // until the next append, because the vector may reallocate.
    Item& item(qint64 sede, qint64 setor, qint64 servicoCli) {
        const ChaveItem k{sede, setor, servicoCli};
        const auto it = m_indice.constFind(k);
        if (it != m_indice.cend())
            return m_itens[*it];
        // The index stores the position in m_itens, which keeps the rows in the order they were
        // added.
        m_indice.insert(k, m_itens.size());
        m_itens.push_back({sede, setor, servicoCli, Zero, Zero, Zero, Zero});
        return m_itens.back();
    }
    std::vector<Item>& todos() { return m_itens; }

private:
    std::vector<Item> m_itens;
    QHash<ChaveItem, size_t> m_indice;
};

// Compares the franchise with the person's whole production of that customer service over every
// site and sector. A shortfall goes to complementar on the franchise's own site and sector row,
// which is created if needed. A surplus is split as excess over every row of the service in
// proportion to its production, and equal totals change nothing. E.g. franchise 100 and production
// 60 give complementar 40, while production 130 splits 30.
void aplicaFranquia(Itens& itens, const QHash<qint64, Decimal>& producaoServico, const Franquia& f) {
    const Decimal total = producaoServico.value(f.servicoCli, Zero);
    if (f.quantidade > total) {
        itens.item(f.sede, f.setor, f.servicoCli).complementar = f.quantidade - total;
    } else if (f.quantidade < total) {
        std::vector<Item*> doServico;
        QList<Decimal> producoes;
        for (Item& i : itens.todos())
            if (i.servicoCli == f.servicoCli) {
                doServico.push_back(&i);
                producoes << i.produzida;
            }
        // The shares come back in the order of producoes, which matches doServico entry for entry.
        const QList<Decimal> partes = RepartirExcedente(producoes, total - f.quantidade);
        for (size_t n = 0; n < doServico.size(); ++n)
            doServico[n]->excedente = partes[qsizetype(n)];
    }
}

// `quantidade` invoice numbers from the counter of the global parameters, in a short transaction of
// its own: holding the counter's row until the end of the run would stop every other workstation's
// billing at its first person. A run that fails leaves its numbers unused, as persons without
// billing do.
qint64 reservaNumerosFatura(Connection& connection, qint64 quantidade) {
    // Retries up to 100 times, 50 ms apart, on a concurrency conflict; any other error, or a
    // conflict on the 100th try, propagates. The counter holds the next free number, so after
    // adding n the first reserved number is the new value minus n. E.g. counter 500 and n 3 store
    // 503 and return 500, reserving 500 to 502; a null counter with n 3 stores 4 and returns 1.
    for (int tentativa = 1;; ++tentativa) {
        // Each try opens its own Transaction, so a conflicting try is dropped before the next one
        // starts.
        Transaction t(connection);
        try {
            Statement parametro(t, QStringLiteral("select first 1 id_parametro, no_fatura from tab_parametro "
                                                  "order by id_parametro"));
            parametro.execute();
            // Without a parameters row there is no counter, and the run stops with that message.
            if (!parametro.fetch())
                throw VelmoraError(QStringLiteral("Os parâmetros gerais do sistema não foram cadastrados."));
            const qint64 id = parametro.asInt64(0);
            parametro.close();
            Statement conta(t,
                            QStringLiteral("update tab_parametro set no_fatura = coalesce(no_fatura, 1) + :n "
                                           "where id_parametro = :id"));
            conta.setParam(QStringLiteral("n"), quantidade);
            conta.setParam(QStringLiteral("id"), id);
            conta.execute();
            Statement lido(t, QStringLiteral("select no_fatura from tab_parametro where id_parametro = :id"));
            lido.setParam(QStringLiteral("id"), id);
            lido.execute();
            lido.fetch();
            const qint64 primeiro = lido.asInt64(0) - quantidade;
            lido.close();
            t.commit();
            return primeiro;
        } catch (const DatabaseError& e) {
            // Another workstation is taking its numbers this very moment.
            if (!e.isConcurrencyConflict() || tentativa >= 100)
                throw;
        }
        QThread::msleep(50);
    }
}

} // namespace

// For one customer, an existing billing wins over everything, then having nothing to bill, and
// otherwise success. For all customers the counts are always added; e.g. 5 billed and 2 skipped
// give the success line followed by the count line with 5 and 2.
QString mensagemFaturamento(bool umCliente, int faturados, int jaFaturados, const Competencia& jaFaturada,
                            const Competencia& competencia) {
    const QString sucesso = QStringLiteral("Faturamento realizado com sucesso!");
    if (umCliente) {
        if (jaFaturados > 0)
            return QStringLiteral(
                       "Nada foi faturado: o cliente já possui faturamento na competência %1. Para "
                       "faturá-lo novamente, cancele antes o faturamento dessa competência.")
                .arg(jaFaturada.texto());
        if (faturados == 0)
            return QStringLiteral("Nada foi faturado: o cliente não tem produção nem franquia a faturar na "
                                  "competência %1.")
                .arg(competencia.texto());
        return sucesso;
    }
    const QString contagem =
        QStringLiteral(
            "%1 cliente(s) faturado(s); %2 já faturado(s) na competência e não faturado(s) novamente.")
            .arg(faturados)
            .arg(jaFaturados);
    if (faturados == 0)
        return QStringLiteral("Nada foi faturado.\n") + contagem;
    return sucesso + u'\n' + contagem;
}

// Splits excedente in proportion to each production, each share cut to two decimals by divided.
// The remainder then moves one cent at a time in list order, never raising a share above its
// production or taking one below zero, and stops once nothing can move. E.g. productions 1, 1, 1
// and excess 1.00 give 0.33 each, and the remaining 0.01 goes to the first: 0.34, 0.33, 0.33.
QList<Decimal> RepartirExcedente(const QList<Decimal>& producoes, const Decimal& excedente) {
    Decimal total = Zero;
    for (const Decimal& p : producoes)
        total += p;
    QList<Decimal> partes;
    if (total <= Zero || excedente <= Zero) {
        // A zero total or a non-positive excess gives 0.00 for every production, one share each.
        partes.fill(Decimal(0, 2), producoes.size());
        return partes;
    }
    Decimal soma = Decimal(0, 2);
    for (const Decimal& p : producoes) {
        partes << (excedente * p).divided(total, 2);
        soma += partes.back();
    }
    const Decimal passo(1, 2);
    Decimal resto = excedente - soma;
    while (resto != Zero) {
        bool mudou = false;
        for (qsizetype i = 0; i < partes.size() && resto != Zero; ++i) {
            if (resto > Zero && partes[i] < producoes[i]) {
                partes[i] += passo;
                resto -= passo;
                mudou = true;
            } else if (resto < Zero && partes[i] > Zero) {
                partes[i] -= passo;
                resto += passo;
                mudou = true;
            }
        }
        // A full pass with no change means the rest of the remainder cannot be placed, and the
        // loop ends with it unassigned.
        if (!mudou)
            break;
    }
    return partes;
}

ResultadoProcesso FaturamentoServicos(Connection& connection, const ParametrosFaturamento& parametros,
                                      SaidaProcesso saida) {
    // An invalid date is refused before any transaction is opened.
    if (!parametros.dataFaturamento.isValid())
        return conclui(saida, ResultadoProcesso::Recusado, QStringLiteral("Selecione um dia válido."));

    const QDate data = parametros.dataFaturamento;
    const bool umCliente = parametros.idPessoa != 0;
    // Empty when billing every customer; for one, e.g. filtro("id_pessoa", "where") gives " where
    // id_pessoa = :id_pessoa". abre binds :id_pessoa only in that case, so every statement built
    // with filtro must be opened through abre.
    const auto filtro = [umCliente](const char* coluna, const char* ligacao) {
        return umCliente
                   ? QStringLiteral(" %1 %2 = :id_pessoa").arg(QLatin1String(ligacao), QLatin1String(coluna))
                   : QString();
    };
    const auto abre = [&](Statement& st) {
        if (umCliente)
            st.setParam(QStringLiteral("id_pessoa"), parametros.idPessoa);
        st.execute();
    };

    Transaction tr(connection);
    return protegido(
        tr, saida, QStringLiteral("Houve um problema durante o processamento. O faturamento foi abortado."),
        [&]() -> ResultadoProcesso {
            std::vector<Pessoa> pessoas;
            {
                Statement st(
                    tr, QStringLiteral("select id_pessoa, no_dia_fecha from cad_pessoa%1 order by id_pessoa")
                            .arg(filtro("id_pessoa", "where")));
                abre(st);
                while (st.fetch())
                    pessoas.push_back({st.asInt64(0), st.isNull(1) ? 0 : int(st.asInt64(1))});
            }
            // A person's competence is the month before the billing date or the one before that.
            const Competencia ultima = Competencia{data.month(), data.year()}.anterior();
            const Competencia penultima = ultima.anterior();

            // The key packs the competence as year * 100 + month; e.g. 03/2026 becomes 202603, the
            // same packing the check for each person uses.
            QSet<QPair<qint64, int>> jaFaturados; // person, year * 100 + month
            {
                Statement st(tr, QStringLiteral(
                                     "select distinct id_pessoa, no_ano_fec, no_mes_fec from mov_resumo_fat "
                                     "where ((no_ano_fec = :a1 and no_mes_fec = :m1) or "
                                     "(no_ano_fec = :a2 and no_mes_fec = :m2))%1")
                                     .arg(filtro("id_pessoa", "and")));
                st.setParam(QStringLiteral("a1"), ultima.ano);
                st.setParam(QStringLiteral("m1"), ultima.mes);
                st.setParam(QStringLiteral("a2"), penultima.ano);
                st.setParam(QStringLiteral("m2"), penultima.mes);
                abre(st);
                while (st.fetch())
                    jaFaturados.insert({id(st, 0), int(st.asInt64(1) * 100 + st.asInt64(2))});
            }

            // Unbilled summary rows up to the latest competence, each person's together, in an order
            // that makes the working table and the excess shares repeatable.
            std::vector<Resumo> resumos;
            // For each person, a half-open range [first, second) of positions in resumos; the
            // query orders by id_pessoa, so the rows of a person are contiguous. E.g. rows at 4, 5
            // and 6 give {4, 7}.
            QHash<qint64, std::pair<size_t, size_t>> resumosDaPessoa;
            {
                Statement st(
                    tr,
                    QStringLiteral("select id_resumo_req, id_pessoa, id_end_pessoa, id_setor_pessoa, "
                                   "id_servico_cli, qt_servico, no_ano_fec, no_mes_fec "
                                   "from mov_resumo_req where no_fatura is null "
                                   "and (no_ano_fec < :ano or (no_ano_fec = :ano and no_mes_fec <= :mes))%1 "
                                   "order by id_pessoa, id_end_pessoa, id_setor_pessoa, id_servico_cli, "
                                   "id_resumo_req")
                        .arg(filtro("id_pessoa", "and")));
                // Rows up to the last competence are read; a person whose competence is the one
                // before skips the newer rows in the billing loop.
                st.setParam(QStringLiteral("ano"), ultima.ano);
                st.setParam(QStringLiteral("mes"), ultima.mes);
                abre(st);
                while (st.fetch()) {
                    Resumo r{st.asInt64(0),
                             id(st, 1),
                             id(st, 2),
                             id(st, 3),
                             id(st, 4),
                             st.isNull(5) ? Decimal(0, 2) : st.asDecimal(5),
                             {int(id(st, 7)), int(id(st, 6))}};
                    auto& faixa = resumosDaPessoa[r.pessoa];
                    if (faixa.second == 0)
                        faixa.first = resumos.size();
                    faixa.second = resumos.size() + 1;
                    resumos.push_back(r);
                }
            }

            QHash<qint64, std::vector<Franquia>> franquias;
            {
                Statement st(tr,
                             QStringLiteral("select id_cliente, id_servico_cli, qt_franquia, id_end_pessoa, "
                                            "id_setor_pessoa from cad_servico_cli where qt_franquia > 0 "
                                            "and id_end_pessoa is not null and id_setor_pessoa is not null%1 "
                                            "order by id_cliente, id_servico_cli")
                                 .arg(filtro("id_cliente", "and")));
                abre(st);
                while (st.fetch())
                    franquias[st.asInt64(0)].push_back(
                        {st.asInt64(1), Decimal::fromInt(st.asInt64(2)), st.asInt64(3), st.asInt64(4)});
            }
            QHash<qint64, Preco> precos;
            {
                Statement st(tr, QStringLiteral("select id_servico_cli, id_servico, pc_normal, pc_excedente "
                                                "from cad_servico_cli%1")
                                     .arg(filtro("id_cliente", "where")));
                abre(st);
                // Prices are keyed by customer service; a service missing here gives a default
                // Preco with empty values.
                while (st.fetch())
                    precos.insert(st.asInt64(0), {st.value(1), st.value(2), st.value(3)});
            }

            // The persons to bill; those already billed in their competence are left out.
            std::vector<std::pair<const Pessoa*, Competencia>> aFaturar;
            int ignorados = 0, faturadas = 0;
            Competencia jaFaturada;
            for (const Pessoa& pessoa : pessoas) {
                const Competencia competencia = competenciaDoFaturamento(data, pessoa.diaFecha);
                if (jaFaturados.contains({pessoa.id, competencia.ano * 100 + competencia.mes})) {
                    ++ignorados;
                    // jaFaturada keeps the last skipped competence, which only the one-customer
                    // message uses.
                    jaFaturada = competencia;
                } else {
                    aFaturar.emplace_back(&pessoa, competencia);
                }
            }
            // One number per person to bill is reserved before the loop; a person later skipped
            // (no rows, or taken by another station) leaves its number unused.
            qint64 numeroFatura =
                aFaturar.empty() ? 0 : reservaNumerosFatura(connection, qint64(aFaturar.size()));

            ChavesReservadas chaves(tr, QStringLiteral("MOV_RESUMO_FAT"), QStringLiteral("ID_RESUMO_FAT"),
                                    256);
            ChavesReservadas chavesMes(tr, QStringLiteral("MOV_FATURA_COMPETENCIA"),
                                       QStringLiteral("ID_FATURA_COMPETENCIA"), 256);
            // The person's competence claimed first: of two workstations billing the same person and
            // competence, only one gets past the unique index.
            Statement reivindica(tr,
                                 QStringLiteral("insert into mov_fatura_competencia (id_fatura_competencia, "
                                                "id_pessoa, no_ano_fec, no_mes_fec, no_fatura) values (:id, "
                                                ":pessoa, :ano, :mes, :fatura)"));
            Statement insere(
                tr, QStringLiteral("insert into mov_resumo_fat (id_resumo_fat, id_pessoa, id_end_pessoa, "
                                   "id_setor_pessoa, dt_inicial, dt_final, no_ano_fec, no_mes_fec, "
                                   "id_servico_cli, id_servico, id_tp_cob, qt_servico, vl_preco_un, "
                                   "no_fatura) values (:id, :pessoa, :sede, :setor, :inicial, :final, "
                                   ":ano, :mes, :servico_cli, :servico, :tipo, :qt, :preco, :fatura)"));
            // Still unbilled when stamped: a row billed meanwhile by another station leaves the person
            // to that station.
            Statement carimba(tr, QStringLiteral("update mov_resumo_req set no_fatura = :fatura "
                                                 "where id_resumo_req = :id and no_fatura is null"));

            // One savepoint name for every person, its statements prepared once: a step never nests.
            Statement marca(tr, QStringLiteral("SAVEPOINT VELMORA_FATURA_PESSOA"));
            Statement libera(tr, QStringLiteral("RELEASE SAVEPOINT VELMORA_FATURA_PESSOA"));
            Statement volta(tr, QStringLiteral("ROLLBACK TO SAVEPOINT VELMORA_FATURA_PESSOA"));

            // The total is one step per summary row plus one per person; persons already billed
            // are counted as done at once.
            preparaProgresso(saida, qint64(resumos.size() + pessoas.size()));
            avancaProgresso(saida, ignorados);
            qint64 linhas = 0;
            int deOutros = 0; // persons another workstation was billing
            for (const auto& [pessoaFaturada, competencia] : aFaturar) {
                const Pessoa& pessoa = *pessoaFaturada;
                // The number is taken even when the person is skipped below, so numbers follow the
                // order of aFaturar.
                const qint64 numero = numeroFatura++;
                const Periodo periodo = periodoDaCompetencia(competencia, pessoa.diaFecha);

                Itens itens;
                QHash<qint64, Decimal> producaoServico;
                std::vector<qint64> consumidos;
                const auto faixa = resumosDaPessoa.value(pessoa.id);
                for (size_t n = faixa.first; n < faixa.second; ++n) {
                    const Resumo& r = resumos[n];
                    // Rows of a later competence stay unbilled for their own run; e.g. a person
                    // billed for the competence before the last one skips rows of the last one.
                    if (competencia < r.competencia)
                        continue;
                    Item& i = itens.item(r.sede, r.setor, r.servicoCli);
                    i.produzida += r.quantidade;
                    i.normal += r.quantidade;
                    producaoServico[r.servicoCli] = producaoServico.value(r.servicoCli, Zero) + r.quantidade;
                    consumidos.push_back(r.id);
                }
                for (const Franquia& f : franquias.value(pessoa.id))
                    aplicaFranquia(itens, producaoServico, f);
                // No production and no franchise row: nothing is claimed, and the reserved number
                // goes unused.
                if (consumidos.empty() && itens.todos().empty()) {
                    avancaProgresso(saida);
                    continue;
                }

                // Compared after the step to tell whether this person was billed.
                const qint64 linhasAntes = linhas;
                // The person's billing is one step: claimed, stamped and written, or nothing of it.
                marca.execute();
                qint64 linhasPessoa = 0;
                try {
                    reivindica.setParam(QStringLiteral("id"), chavesMes.proxima());
                    reivindica.setParam(QStringLiteral("pessoa"), pessoa.id);
                    reivindica.setParam(QStringLiteral("ano"), competencia.ano);
                    reivindica.setParam(QStringLiteral("mes"), competencia.mes);
                    reivindica.setParam(QStringLiteral("fatura"), numero);
                    reivindica.execute();
                    for (const qint64 resumo : consumidos) {
                        carimba.setParam(QStringLiteral("fatura"), numero);
                        carimba.setParam(QStringLiteral("id"), resumo);
                        carimba.execute();
                        // Because of "no_fatura is null", a row stamped meanwhile affects no rows,
                        // and OutroUsuario then undoes this person's savepoint.
                        if (carimba.rowsAffected() != 1)
                            throw OutroUsuario(
                                QStringLiteral("O resumo %1 foi faturado durante o processamento.")
                                    .arg(resumo));
                        ++linhasPessoa;
                        avancaProgresso(saida);
                    }

                    for (Item& i : itens.todos()) {
                        // Excess is taken out of normal, so the quantities add up to production
                        // plus complement; e.g. production 130 with franchise 100 gives normal 100
                        // and excedente 30.
                        if (i.excedente > Zero)
                            i.normal -= i.excedente;
                        const Preco preco = precos.value(i.servicoCli);
                        // Only positive quantities make a row, so each item gives one to three
                        // billing rows.
                        const std::pair<TipoCobranca, const Decimal*> tipos[] = {
                            {Normal, &i.normal}, {Complementar, &i.complementar}, {Excedente, &i.excedente}};
                        for (const auto& [tipo, quantidade] : tipos) {
                            if (!(*quantidade > Zero))
                                continue;
                            insere.setParam(QStringLiteral("id"), chaves.proxima());
                            insere.setParam(QStringLiteral("pessoa"), pessoa.id);
                            insere.setParam(QStringLiteral("sede"), idOuNulo(i.sede));
                            insere.setParam(QStringLiteral("setor"), idOuNulo(i.setor));
                            insere.setParam(QStringLiteral("inicial"), periodo.inicial);
                            insere.setParam(QStringLiteral("final"), periodo.final);
                            insere.setParam(QStringLiteral("ano"), competencia.ano);
                            insere.setParam(QStringLiteral("mes"), competencia.mes);
                            insere.setParam(QStringLiteral("servico_cli"), idOuNulo(i.servicoCli));
                            insere.setParam(QStringLiteral("servico"), preco.servico);
                            insere.setParam(QStringLiteral("tipo"), int(tipo));
                            insere.setParam(QStringLiteral("qt"), QVariant::fromValue(*quantidade));
                            // Excess rows use the excess price; normal and complementary rows both
                            // use the normal price.
                            insere.setParam(QStringLiteral("preco"),
                                            tipo == Excedente ? preco.excedente : preco.normal);
                            insere.setParam(QStringLiteral("fatura"), numero);
                            insere.execute();
                            ++linhasPessoa;
                        }
                    }
                    libera.execute();
                    // linhas grows only after the savepoint is released, so a person rolled back
                    // adds nothing.
                    linhas += linhasPessoa;
                } catch (const OutroUsuario&) {
                    // Rolling back to the savepoint and then releasing it leaves no savepoint
                    // open, so the next person's SAVEPOINT with the same name starts fresh.
                    volta.execute();
                    libera.execute();
                    ++deOutros;
                } catch (const DatabaseError& e) {
                    // Any other database error propagates out of the lambda and ends the whole run
                    // uncommitted.
                    if (!e.isConcurrencyConflict())
                        throw;
                    volta.execute();
                    libera.execute();
                    ++deOutros;
                }
                // A person counts as billed only when rows were written for them.
                if (linhas > linhasAntes)
                    ++faturadas;
                avancaProgresso(saida);
            }

            // For one customer, losing the competence to another station rolls everything back and
            // reports failure.
            if (umCliente && deOutros > 0) {
                tr.rollback();
                return conclui(
                    saida, ResultadoProcesso::Falhou, OutroUsuario::mensagem(),
                    QStringLiteral("O cliente está sendo faturado nesta competência em outra estação."));
            }
            tr.commit();
            // With all customers, the rest is committed and the user learns how many persons were
            // left to the other station.
            if (deOutros > 0)
                saida.dialogs.information(
                    QString::fromUtf8("Outro usuário está executando este processo: %1 cliente(s) que ele "
                                      "está faturando nesta competência não foram faturados nesta execução.")
                        .arg(deOutros));
            return conclui(
                saida, faturadas > 0 ? ResultadoProcesso::Concluido : ResultadoProcesso::NadaAFazer,
                mensagemFaturamento(
                    umCliente, faturadas, ignorados, jaFaturada,
                    umCliente ? competenciaDoFaturamento(data, pessoas.empty() ? 0 : pessoas[0].diaFecha)
                              : Competencia{}),
                {}, linhas);
        });
}
