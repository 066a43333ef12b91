/*
 * Builds the demo's history on registers that fillDemoData already filled. It reads the contract
 * machines and each customer's services, sites and sectors, then draws every month's counter
 * readings and office requisitions in memory, sorted by day. It replays them one closing period at
 * a time, oldest first: readings go through LeituraRules, requisitions are inserted directly, and
 * the period is committed. Each closed period then has its requisitions closed, its pending
 * readings accepted and its services billed, while the open month is left unprocessed. Questions
 * go to a no-answer dialog set, and any refused reading or failed process throws VelmoraError.
 */
#include "DemoHistorico.h"
#include "DemoRandom.h"

#include "billing/Competencia.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "db/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SemRespostaDialogs.h"
#include "equipment/LeituraRules.h"
#include "framework/VelmoraError.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <algorithm>

namespace {

// One machine as loaded from the query in fillDemoHistory; ciclo is its monthly production, raised
// to at least 1000, and diaFecha is its customer's closing day, 30 when none is set.
struct Maquina {
    qint64 id;
    int tipo;
    qint64 cliente, sede, setor;
    qint64 ciclo;
    QDate ativacao, desativacao;
    int diaFecha;
};

// One reading to type, with exactly one of digital or analogico set by machine type; an empty
// considerada means the reader typed no considered quantity. maquina points into the machine list,
// which must not change once readings exist.
struct LeituraDemo {
    QDate dia;
    const Maquina* maquina;
    QVariant digital, analogico, considerada;
    QVariant finalAnterior, inicialNovo; // a counter swap
};

// What the last month of a few machines shows for the review of readings: spikes up and down,
// a board swapped, a machine nobody read.
enum class Plantio { Pico, Troca, SemLeitura, Baixa };
// Handed out in this order to the type-2 machines that qualify, so at most five machines get one
// and Pico is used twice.
constexpr Plantio kPlantios[] = {Plantio::Pico, Plantio::Troca, Plantio::SemLeitura, Plantio::Baixa,
                                 Plantio::Pico};

// One requisition to insert; linhas may hold several services, and a requisition with no lines is
// never kept.
struct RequisicaoDemo {
    QDate dia;
    qint64 cliente, sede, setor;
    QString solicitante, numero;
    QList<std::pair<qint64, Decimal>> linhas; // customer service, quantity
};

// Copies fall in the holidays.
int sazonalidade(int mes) {
    // Percentage of normal production per month; for example, a machine printing 4000 a month
    // makes 3000 in January, before the random 80 to 120 percent factor.
    switch (mes) {
    case 1:
        return 75;
    case 2:
        return 90;
    case 7:
        return 85;
    case 12:
        return 85;
    default:
        return 100;
    }
}

// The customer's closing day in a month: its reading day.
QDate diaDeLeitura(int ano, int mes, int diaFecha) {
    // diaFechamentoEfetivo adjusts the stored day first; 30 then means the last day of the month,
    // and any other day is capped at the month's length.
    const QDate primeiro(ano, mes, 1);
    const int dia = diaFechamentoEfetivo(diaFecha);
    // For example, an effective day of 29 in a 28-day February gives the 28th, and 30 in February
    // gives the 28th as well.
    return QDate(ano, mes, dia == 30 ? primeiro.daysInMonth() : std::min(dia, primeiro.daysInMonth()));
}

// Analogue readings are stored modulo this value, so a counter that passes it shows as a turnover.
constexpr qint64 kVoltaAnalogico = 1000000; // the analogue counters have six digits

} // namespace

void fillDemoHistory(Connection& connection, const DemoOptions& options) {
    const QDate hoje = options.today.isValid() ? options.today : QDate::currentDate();
    // A negative month count is treated as zero here, which leaves only the open month to type.
    const int meses = std::max(0, options.months);
    // The monthly closing and billing days, oldest first; readings before the first of them are the
    // installation readings.
    const auto corte = [&](int k) { return hoje.addMonths(-k); };
    // With today 2024-05-17 and 12 months, inicio is 2023-04-17 and primeiroMes is 2023-03-01, one
    // month earlier, so a reading day before inicio exists to serve as the installation reading.
    const QDate inicio = corte(meses + 1);
    const QDate primeiroMes = QDate(inicio.year(), inicio.month(), 1).addMonths(-1);

    // Mixing in a constant keeps these draws from simply repeating a generator seeded with
    // options.seed alone.
    DemoRandom rnd(options.seed ^ 0x4157);

    // Only used for reading the registers up to the commit below; chave later restarts it for the
    // writes.
    Transaction t(connection);
    QList<Maquina> maquinas;
    {
        // Only contract kinds 2 to 5 that have a customer service, site and sector; ordering by id
        // fixes the order in which machines consume random draws.
        Statement st(
            t, QStringLiteral(
                   "select e.id_equip, e.id_mod_contrato, e.id_cliente, e.id_end_pessoa, "
                   "e.id_setor_pessoa, coalesce(e.qt_producao_mes, 0), e.dt_ativacao, e.dt_desativacao, "
                   "coalesce(p.no_dia_fecha, 30) from cad_equip e "
                   "join cad_pessoa p on p.id_pessoa = e.id_cliente "
                   "where e.id_mod_contrato in (2, 3, 4, 5) and e.id_servico_cli is not null "
                   "and e.id_end_pessoa is not null and e.id_setor_pessoa is not null "
                   "order by e.id_equip"));
        st.execute();
        while (st.fetch())
            maquinas << Maquina{
                st.asInt64(0),        int(st.asInt64(1)),   st.asInt64(2),
                st.asInt64(3),        st.asInt64(4),        std::max<qint64>(st.asInt64(5), 1000),
                st.value(6).toDate(), st.value(7).toDate(), int(st.asInt64(8))};
    }

    // Every month's readings of every machine, on its customer's closing day (now and then a day or
    // two early), from its installation reading on.
    QList<LeituraDemo> leituras;
    // At most two analogue machines start close to turning over; plantados indexes kPlantios.
    int voltasGarantidas = 0;
    size_t plantados = 0;
    for (const Maquina& m : std::as_const(maquinas)) {
        QList<QDate> dias;
        for (QDate mes = primeiroMes; mes <= hoje; mes = mes.addMonths(1)) {
            QDate dia = diaDeLeitura(mes.year(), mes.month(), m.diaFecha);
            if (rnd.chance(15))
                dia = dia.addDays(-rnd.between(1, 2));
            // Reading days after today are dropped, so the open month has a reading only once its
            // day has passed.
            if (dia <= hoje)
                dias << dia;
        }
        // The installation reading: the last one before the history, or the first after the
        // machine came.
        qsizetype primeiro = 0;
        // Moves to the last day before inicio, stopping at the first day if none is earlier.
        while (primeiro + 1 < dias.size() && dias[primeiro + 1] < inicio)
            ++primeiro;
        // A machine activated later starts at its first reading day on or after activation; if
        // none remains, the machine gets no readings.
        while (primeiro < dias.size() && m.ativacao.isValid() && dias[primeiro] < m.ativacao)
            ++primeiro;

        const bool analogico = m.tipo == 3;
        const qint64 mensal =
            m.ciclo * rnd.between(45, 140) / 100; // some print less than their cycle, some more
        qint64 contador;
        if (analogico && voltasGarantidas < 2) {
            // A counter a few months short of turning over.
            contador = kVoltaAnalogico - mensal * rnd.between(2, 8);
            ++voltasGarantidas;
        } else {
            contador = mensal * rnd.between(6, 48) + rnd.between(0, 999);
        }
        for (qsizetype n = primeiro; n < dias.size(); ++n) {
            // Readings stop after deactivation; the installation reading itself is dropped too if
            // it falls after that day.
            if (m.desativacao.isValid() && dias[n] > m.desativacao)
                break;
            // The address of m stays valid because maquinas is never modified after this loop.
            LeituraDemo l{dias[n], &m, {}, {}, {}};
            qint64 produzida = 0;
            // The installation reading leaves the counter unchanged and counts nothing.
            if (n == primeiro) {
                l.considerada = 0;
            } else {
                // Integer arithmetic in order: 1800 in January gives 1350, and a draw of 110 gives
                // 1485.
                produzida = mensal * sazonalidade(dias[n].month()) / 100 * rnd.between(80, 120) / 100;
                contador += produzida;
                if (m.tipo == 4 || m.tipo == 5)
                    l.considerada = produzida; // typed by the reader: only types 2 and 3 follow the counter
                else if (produzida > 500 && rnd.chance(4))
                    l.considerada = produzida - rnd.between(20, 150); // test pages left out
            }
            // A planting goes only on the last reading of a type-2 machine, when that reading
            // falls on or after the last cut, which places it in the open month.
            if (m.tipo == 2 && n > primeiro && n + 1 == dias.size() && dias[n] >= corte(1) &&
                plantados < std::size(kPlantios)) {
                const Plantio p = kPlantios[plantados++];
                // Without a typed quantity, the rules derive the considered quantity from the
                // counters, so the planted oddity shows up there.
                l.considerada = {};
                // Dropping the last reading leaves this machine unread in the open month.
                if (p == Plantio::SemLeitura)
                    break;
                if (p == Plantio::Pico) {
                    // The counter rises by four times the month's production.
                    contador += produzida * 3;
                } else if (p == Plantio::Baixa) {
                    // The counter rises by only 15 percent; for example, 1000 produced gives 150.
                    contador -= produzida * 85 / 100;
                } else {
                    // The old board ends halfway through the month and the new one counts the
                    // rest; for example, 50000 with 1001 produced ends at 50500, then a new start
                    // at 20 reaches 521.
                    const qint64 anterior = contador - produzida;
                    l.finalAnterior = anterior + produzida / 2;
                    l.inicialNovo = qint64(rnd.between(1, 50));
                    contador = l.inicialNovo.toLongLong() + (produzida - produzida / 2);
                }
            }
            if (analogico)
                l.analogico = contador % kVoltaAnalogico;
            else
                l.digital = contador;
            leituras << l;
        }
    }
    // A stable sort keeps machines in id order within each day.
    std::stable_sort(leituras.begin(), leituras.end(),
                     [](const LeituraDemo& a, const LeituraDemo& b) { return a.dia < b.dia; });

    // What the office types: each month's rental on the reading day, and now and then scanning,
    // technicians' hours or loose copies.
    QList<RequisicaoDemo> requisicoes;
    {
        // When a customer has the same code more than once, the row with the highest
        // id_servico_cli wins because it is inserted last; codes are trimmed before they are used
        // as keys.
        QHash<qint64, QHash<QString, qint64>> servicos; // customer -> service code -> customer service
        Statement sv(t, QStringLiteral("select id_cliente, cd_servico, id_servico_cli from cad_servico_cli "
                                       "where cd_servico in ('LOC1', 'DIG1', 'MT01', 'PB01') "
                                       "order by id_cliente, id_servico_cli"));
        sv.execute();
        while (sv.fetch())
            servicos[sv.asInt64(0)].insert(sv.asString(1).trimmed(), sv.asInt64(2));
        sv.close();
        // Each customer's keys of a kind, in key order.
        const auto porCliente = [&t](const char* sql) {
            QHash<qint64, QList<qint64>> chaves;
            Statement st(t, QString::fromUtf8(sql));
            st.execute();
            while (st.fetch())
                chaves[st.asInt64(0)] << st.asInt64(1);
            return chaves;
        };
        // Only installation sites can be picked for a requisition.
        const QHash<qint64, QList<qint64>> sedes =
            porCliente("select id_pessoa, id_end_pessoa from cad_end_pessoa where st_instala = 'S' "
                       "order by id_pessoa, id_end_pessoa");
        const QHash<qint64, QList<qint64>> setores = porCliente(
            "select id_pessoa, id_setor_pessoa from cad_setor_pessoa order by id_pessoa, id_setor_pessoa");
        Statement cl(t, QStringLiteral("select id_pessoa, coalesce(no_dia_fecha, 30) from cad_pessoa "
                                       "where ct_cliente = 'S' order by id_pessoa"));
        cl.execute();
        QList<std::pair<qint64, int>> clientes;
        while (cl.fetch())
            clientes << std::pair{cl.asInt64(0), int(cl.asInt64(1))};
        cl.close();

        static const char* const solicitantes[] = {"Ana Paula", "Carlos",   "Marcos Vinícius",
                                                   "Juliana",   "Recepção", "Fernanda"};
        for (const auto& [cliente, diaFecha] : clientes) {
            const QHash<QString, qint64> doCliente = servicos.value(cliente);
            const QList<qint64> s = sedes.value(cliente), k = setores.value(cliente);
            // Customers lacking any of these get no requisitions.
            if (doCliente.isEmpty() || s.isEmpty() || k.isEmpty())
                continue;
            // Draws the site, sector, requester and number in a fixed order, so the random
            // sequence stays the same from run to run.
            const auto nova = [&](const QDate& dia) {
                RequisicaoDemo r{dia,
                                 cliente,
                                 rnd.pick(s),
                                 rnd.pick(k),
                                 QString::fromUtf8(solicitantes[rnd.between(0, 5)]),
                                 QStringLiteral("R%1").arg(rnd.between(1000, 99999)),
                                 {}};
                return r;
            };
            for (QDate mes = primeiroMes; mes <= hoje; mes = mes.addMonths(1)) {
                // A rental requisition is written on each reading day from inicio to today, for
                // customers that have the LOC1 service.
                if (doCliente.contains(QStringLiteral("LOC1"))) {
                    const QDate dia = diaDeLeitura(mes.year(), mes.month(), diaFecha);
                    if (dia >= inicio && dia <= hoje) {
                        RequisicaoDemo r = nova(dia);
                        r.linhas << std::pair{doCliente.value(QStringLiteral("LOC1")), Decimal(100, 2)};
                        requisicoes << r;
                    }
                }
                // The loose requisition falls within the first 28 days of the month; it is drawn
                // every month even when it is later discarded, which keeps the draw sequence
                // steady.
                const QDate dia = mes.addDays(rnd.between(0, 27));
                RequisicaoDemo r = nova(dia);
                const struct {
                    const char* codigo;
                    int chance;
                    Decimal quantidade;
                } avulsos[] = {
                    {"DIG1", 30, Decimal(qint64(rnd.between(10, 200)) * 1000, 2)},
                    {"MT01", 25, Decimal(qint64(rnd.between(2, 16)) * 25, 2)}, // hours, in quarters
                    {"PB01", 10, Decimal(qint64(rnd.between(5, 60)) * 5000, 2)},
                };
                for (const auto& a : avulsos)
                    if (doCliente.contains(QLatin1String(a.codigo)) && rnd.chance(a.chance))
                        r.linhas << std::pair{doCliente.value(QLatin1String(a.codigo)), a.quantidade};
                // Requisitions without lines or outside inicio to today are discarded.
                if (!r.linhas.isEmpty() && dia >= inicio && dia <= hoje)
                    requisicoes << r;
            }
        }
    }
    std::stable_sort(requisicoes.begin(), requisicoes.end(),
                     [](const RequisicaoDemo& a, const RequisicaoDemo& b) { return a.dia < b.dia; });
    // Nothing has been written yet; this only ends the read phase.
    t.commit();

    // Keys drawn once and numbered on, as the import does; the processes write other tables.
    QHash<QString, qint64> proximas;
    // AdicionaID is asked once per table for its next key, and later keys are numbered on in
    // memory; the column comes from the table name, so MOV_REQUISICAO gives ID_REQUISICAO.
    const auto chave = [&](const QString& tabela) {
        if (!t.inTransaction())
            t.start();
        auto it = proximas.find(tabela);
        if (it == proximas.end())
            it = proximas.insert(tabela, AdicionaID(t, tabela, QStringLiteral("ID_") + tabela.mid(4)));
        // Returns the current key and moves the counter to the next one.
        return it.value()++;
    };
    QDate diaDaLeitura;
    LeituraRules::Contexto ctx;
    // diaDaLeitura must be set before each reading is validated.
    ctx.hoje = [&diaDaLeitura] { return diaDaLeitura; }; // each reading is typed on its own day
    ctx.novaChave = chave;
    ctx.savepoint = false; // a failure fails the whole demo
    LeituraRules regras(t, ctx);
    // Nobody answers while the demo is made: the questions get No (the machine stays where it is, a
    // typed considered quantity stays), a refusal is kept to fail the demo with.
    SemRespostaDialogs dialogos;
    // Stays in scope for the whole replay, so questions asked during validation and during the
    // processes go to dialogos.
    const Dialogs::Scope escopo(dialogos);

    // Both inserts are prepared once and reused with new parameters for every requisition.
    Statement cabecalho(t,
                        QStringLiteral("insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, "
                                       "id_setor_pessoa, nm_solicitante, dt_requisicao, no_requisicao) "
                                       "values (:id, :pessoa, :sede, :setor, :solicitante, :dia, :numero)"));
    Statement servico(t,
                      QStringLiteral("insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, "
                                     "id_servico_cli, qt_servico) values (:id, :requisicao, :servico, :qt)"));

    qsizetype proximaLeitura = 0, proximaRequisicao = 0;
    // Each pass types everything dated before the cut of month k; k equal to zero is the open
    // month, whose limit is tomorrow, so readings dated today are included.
    for (int k = meses; k >= 0; --k) {
        const QDate limite = k > 0 ? corte(k) : hoje.addDays(1);
        for (; proximaLeitura < leituras.size() && leituras[proximaLeitura].dia < limite; ++proximaLeitura) {
            const LeituraDemo& d = leituras[proximaLeitura];
            diaDaLeitura = d.dia;
            Leitura l;
            l.ID_EQUIP_LEITURA = chave(QStringLiteral("MOV_EQUIP_LEITURA"));
            l.ID_EQUIP = d.maquina->id;
            l.DT_LEITURA = d.dia;
            l.ID_CLIENTE = d.maquina->cliente;
            l.ID_END_PESSOA = d.maquina->sede;
            l.ID_SETOR_PESSOA = d.maquina->setor;
            l.NO_CONTA_DIGITAL = d.digital;
            l.NO_CONTA_ANALOGICO = d.analogico;
            l.QT_CONSIDERADA = d.considerada;
            l.NO_CONTA_FINAL_ANTERIOR = d.finalAnterior;
            l.NO_CONTA_INICIAL_NOVO = d.inicialNovo;
            try {
                // An Abort is turned into an error that names the machine and the day, with the
                // refusal that dialogos kept.
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true);
                regras.Grava(l, g);
            } catch (const Abort&) {
                throw VelmoraError(QStringLiteral("Leitura de demonstração recusada (equipamento %1, %2): %3")
                                       .arg(d.maquina->id)
                                       .arg(d.dia.toString(QStringLiteral("dd/MM/yyyy")), dialogos.recusa));
            }
        }
        // Requisitions of the same period are typed after its readings.
        for (; proximaRequisicao < requisicoes.size() && requisicoes[proximaRequisicao].dia < limite;
             ++proximaRequisicao) {
            const RequisicaoDemo& r = requisicoes[proximaRequisicao];
            const qint64 id = chave(QStringLiteral("MOV_REQUISICAO"));
            cabecalho.setParam(QStringLiteral("id"), id);
            cabecalho.setParam(QStringLiteral("pessoa"), r.cliente);
            cabecalho.setParam(QStringLiteral("sede"), r.sede);
            cabecalho.setParam(QStringLiteral("setor"), r.setor);
            cabecalho.setParam(QStringLiteral("solicitante"), r.solicitante);
            cabecalho.setParam(QStringLiteral("dia"), r.dia);
            cabecalho.setParam(QStringLiteral("numero"), r.numero);
            cabecalho.execute();
            for (const auto& [servicoCli, quantidade] : r.linhas) {
                servico.setParam(QStringLiteral("id"), chave(QStringLiteral("MOV_REQUISICAO_SERV")));
                servico.setParam(QStringLiteral("requisicao"), id);
                servico.setParam(QStringLiteral("servico"), servicoCli);
                servico.setParam(QStringLiteral("qt"), QVariant::fromValue(quantidade));
                servico.execute();
            }
        }
        // chave restarts the transaction when needed, so a period with nothing to write has none
        // to commit.
        if (t.inTransaction())
            t.commit();
        // The open month is neither closed nor billed, and its readings, the plantings included,
        // stay pending for review.
        if (k == 0)
            break;

        // The month's routine: what was asked up to yesterday is closed, then billed today.
        const auto confere = [](const ResultadoProcesso& r) {
            if (!r.executado())
                throw VelmoraError(r.mensagem + u'\n' + r.detalhe);
        };
        // Requisitions up to the day before the cut are closed, with pending items handled by
        // Avisa.
        confere(FechamentoRequisicoes(
            connection, ParametrosFechamento{limite.addDays(-1), 0, ParametrosFechamento::Pendentes::Avisa},
            SaidaProcesso{dialogos}));
        // The office reviewed the month's odd readings before closing it.
        {
            // Runs between the closing and the billing in its own transaction, accepting every
            // pending reading before the cut as if it had been reviewed at 9:00 on the day before.
            Transaction revisao(connection);
            Statement aceita(revisao,
                             QStringLiteral("update mov_equip_leitura set st_revisao = 'A', dh_revisao = "
                                            ":quando where st_revisao = 'P' and dt_leitura < :limite"));
            aceita.setParam(QStringLiteral("quando"), QDateTime(limite.addDays(-1), QTime(9, 0)));
            aceita.setParam(QStringLiteral("limite"), limite);
            aceita.execute();
            revisao.commit();
        }
        // Billing runs on the cut day itself and throws on failure, like the closing.
        confere(FaturamentoServicos(connection, ParametrosFaturamento{limite, 0}, SaidaProcesso{dialogos}));
    }
}
