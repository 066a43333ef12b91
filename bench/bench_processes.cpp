// The month's processes at the size of a real company, each beside its raw floor: the same number of
// rows written, updated or deleted by prepared statements reused in one transaction.
//
// Fixture: 5,000 customers (closing days 1-27 and the month's end), 10,000 priced services (half with
// a franchise), 50,000 machines, a year of history closed and billed month by month by the processes
// themselves, and a month of open requisitions (50,000 requisitions, 55,000 lines).
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "billing/CancelamentoFaturamento.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/SchemaBuilder.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Clientes = 5000;
constexpr int Maquinas = 50000;
// The measured month, November 2026. The fixture builds the twelve months before it as history.
const QDate InicioMes(2026, 11, 1);
const QDate FimMes(2026, 11, 30);
// November is billed on the 28th of the following month, as every history month is.
const QDate DataFaturamento(2026, 12, 28);
const Competencia CompetenciaMes{11, 2026};
// The summary rows the month's billing stamped: its invoice numbers are the newest.
const QString DaFaturaDoMes =
    QStringLiteral("select %1 from mov_resumo_req where no_fatura >= (select min(no_fatura) "
                   "from mov_resumo_fat where no_ano_fec = 2026 and no_mes_fec = 11)");

// Dialog stub that never shows anything. It records the last text and answers with
// effectiveDefault's choice for the given buttons and default.
class Mudo : public Dialogs {
public:
    Answer show(const QString&, const QString& text, Icon, Buttons buttons, Answer defaultButton) override {
        m_ultima = text;
        return effectiveDefault(buttons, defaultButton);
    }
    QString m_ultima;
};

// Runs one SQL text in the given transaction.
void executa(Transaction& tr, const QString& sql) {
    executeImmediate(tr, sql);
}

// Requisitions of one month, keys from `base`: one per machine, dated across the month, the machine's
// customer, site and sector; each with its black-and-white copies, every tenth with colour copies too.
void insereMes(Connection& c, qint64 base, qint64 baseLinha, const QDate& inicio) {
    // All of one month's rows come from three set-based inserts over nums, committed together.
    Transaction tr(c);
    const int dias = inicio.daysInMonth();
    // Requisition i belongs to customer c = ((i - 1) mod 5000) + 1. It uses the second address
    // (5000 + c) when both i and c are multiples of 3; its sector is 2c - 1 for odd i and 2c for
    // even i. For i = 3: c = 3, address 5003, sector 5, dated 21 days into the month.
    executa(tr, QStringLiteral(
                    "insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, id_setor_pessoa, "
                    "dt_requisicao) select %1 + i, mod(i - 1, %2) + 1, "
                    "case when mod(i, 3) = 0 and mod(mod(i - 1, %2) + 1, 3) = 0 then %2 + mod(i - 1, %2) + 1 "
                    "else mod(i - 1, %2) + 1 end, 2 * (mod(i - 1, %2) + 1) - mod(i, 2), "
                    "dateadd(mod(i * 7, %3) day to date '%4') from nums where i <= %5")
                    .arg(base)
                    .arg(Clientes)
                    .arg(dias)
                    .arg(inicio.toString(Qt::ISODate))
                    .arg(Maquinas));
    // One black-and-white line per requisition, on service 2c - 1, with quantity 100 + (37i mod
    // 900), so 100..999.
    executa(tr, QStringLiteral(
                    "insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, id_servico_cli, "
                    "qt_servico) select %1 + i, %2 + i, 2 * (mod(i - 1, %3) + 1) - 1, 100 + mod(i * 37, 900) "
                    "from nums where i <= %4")
                    .arg(baseLinha)
                    .arg(base)
                    .arg(Clientes)
                    .arg(Maquinas));
    // Colour lines go only to every tenth requisition, on service 2c. Keys continue after the
    // black-and-white lines at baseLinha + 50 000 + i/10. For i = 10: key baseLinha + 50 001,
    // quantity 20.
    executa(tr, QStringLiteral(
                    "insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, id_servico_cli, "
                    "qt_servico) select %1 + i / 10, %2 + i, 2 * (mod(i - 1, %3) + 1), 10 + mod(i, 90) "
                    "from nums where i <= %4 and mod(i, 10) = 0")
                    .arg(baseLinha + Maquinas)
                    .arg(base)
                    .arg(Clientes)
                    .arg(Maquinas));
    tr.commit();
}

// Returns the first column of the first row as a 64-bit value, in a transaction of its own that is
// committed.
qint64 conta(Connection& c, const QString& sql) {
    Transaction tr(c);
    Statement st(tr, sql);
    st.execute();
    st.fetch();
    const qint64 n = st.asInt64(0);
    st.close();
    tr.commit();
    return n;
}

// Every value of the first column, read in a transaction of its own.
std::vector<qint64> ids(Connection& c, const QString& sql) {
    Transaction tr(c);
    Statement st(tr, sql);
    st.execute();
    std::vector<qint64> out;
    while (st.fetch())
        out.push_back(st.asInt64(0));
    tr.commit();
    return out;
}

// Where the measured month stands. vai moves it from one state to another only through the
// processes.
enum class Estado { Aberto, Fechado, Faturado };

// Built once: customers, services, machines, a year of closed and billed history, and the open
// month. Then closing and billing are run once to count what they touch.
struct Fixture : BenchDatabase {
    Mudo dialogs;
    Estado estado = Estado::Aberto;
    // What one run of the month's processes touches, for the floors.
    qint64 resumosDoMes = 0, requisicoesDoMes = 0, faturadosDoMes = 0, carimbadosDoMes = 0;

    Fixture() : BenchDatabase(Schema::Program, QStringLiteral("processos.fdb")) {
        QElapsedTimer t;
        t.start();
        cadastros();
        // A year of history, each month closed and then billed at the end of the next.
        qint64 base = 0, baseLinha = 0;
        // m = 12 down to 1 covers November 2025 through October 2026. For m = 1: inserted from
        // 2026-10-01, closed on 2026-10-31, billed on 2026-11-28.
        for (int m = 12; m >= 1; --m) {
            const QDate inicio = InicioMes.addMonths(-m);
            insereMes(*conn, base, baseLinha, inicio);
            // Key bases advance by one month's rows, 50 000 requisitions and 55 000 lines, so
            // months never share keys.
            base += Maquinas;
            baseLinha += Maquinas + Maquinas / 10;
            processo(FechamentoRequisicoes(*conn, {inicio.addDays(inicio.daysInMonth() - 1), 0}, {dialogs}));
            processo(FaturamentoServicos(*conn, {QDate(inicio.year(), inicio.month(), 28).addMonths(1), 0},
                                         {dialogs}));
        }
        // November is inserted with the same key scheme but left open.
        insereMes(*conn, base, baseLinha, InicioMes);
        std::fprintf(stderr,
                     "fixture built in %.1f s: %lld requisitions, %lld summary rows, %lld billing rows\n",
                     t.elapsed() / 1000.0, conta(*conn, "select count(*) from mov_requisicao"),
                     conta(*conn, "select count(*) from mov_resumo_req"),
                     conta(*conn, "select count(*) from mov_resumo_fat"));

        // Taken while November is still open. The closing floor updates exactly these
        // requisitions.
        requisicoesDoMes_ =
            ids(*conn, "select id_requisicao from mov_requisicao where id_resumo_req is null");
        requisicoesDoMes = qint64(requisicoesDoMes_.size());
        // One real closing and billing fixes the counts below. The fixture then stays in Faturado
        // until a benchmark moves it.
        vai(Estado::Faturado);
        resumosDoMes =
            conta(*conn, QStringLiteral("select count(*) from mov_resumo_req where dt_requisicao >= '%1'")
                             .arg(InicioMes.toString(Qt::ISODate)));
        faturadosDoMes =
            conta(*conn, "select count(*) from mov_resumo_fat where no_ano_fec = 2026 and no_mes_fec = 11");
        // Summary rows carrying an invoice number at or above the month's lowest billing number.
        carimbadosDoMes = conta(*conn, DaFaturaDoMes.arg("count(*)"));
        std::fprintf(stderr,
                     "the month: %lld requisitions closed into %lld summary rows; %lld summary rows billed "
                     "into %lld billing rows\n",
                     requisicoesDoMes, resumosDoMes, carimbadosDoMes, faturadosDoMes);
        // Keeps the temporary folder, and so the database file in it, after the run.
        if (qEnvironmentVariableIsSet("VELMORA_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "database kept: %s\n", qPrintable(params.database));
        }
    }

    // Any failed process aborts the whole run, since every later state depends on it.
    void processo(const ResultadoProcesso& r) {
        if (!r.executado()) {
            std::fprintf(stderr, "process failed: %s %s\n", qPrintable(r.mensagem), qPrintable(r.detalhe));
            std::abort();
        }
    }

    // Brings the month to the state a benchmark starts from, through the processes themselves.
    void vai(Estado alvo) {
        // From Faturado to Aberto, the loop cancels billing, then cancels the closing. From Aberto
        // to Faturado, it closes, then bills. Each pass moves exactly one step.
        while (estado != alvo) {
            if (estado == Estado::Aberto) {
                processo(FechamentoRequisicoes(*conn, {FimMes, 0}, {dialogs}));
                estado = Estado::Fechado;
            } else if (estado == Estado::Fechado && alvo == Estado::Faturado) {
                processo(FaturamentoServicos(*conn, {DataFaturamento, 0}, {dialogs}));
                estado = Estado::Faturado;
            } else if (estado == Estado::Fechado) {
                processo(CancelamentoFechamento(*conn, {InicioMes, FimMes, 0}, {dialogs}));
                estado = Estado::Aberto;
            } else {
                processo(CancelamentoFaturamento(*conn, {CompetenciaMes, 0}, {dialogs}));
                estado = Estado::Fechado;
            }
        }
    }

    // nums holds 1..50 000 and is the row source for every set-based insert.
    void cadastros() {
        Transaction tr(*conn);
        executa(tr, "create table nums (i integer not null primary key)");
        // nums must be committed before it can be filled.
        tr.commit();
        Statement n(tr, "insert into nums values (:i)");
        for (int i = 1; i <= Maquinas; ++i) {
            n.setParam("i", i);
            n.execute();
        }
        executa(
            tr,
            "insert into tab_servico (id_servico, cd_servico, nm_servico) values (1, '0001', 'Copias P&B')");
        executa(
            tr,
            "insert into tab_servico (id_servico, cd_servico, nm_servico) values (2, '0002', 'Copias Cor')");
        executa(tr, "insert into tab_cidade (id_cidade, nm_cidade, sg_estado) values (1, 'Campinas', 'SP')");
        // Closing day 30 for multiples of 4, else (i mod 27) + 1, so 1..27. For example, i = 4
        // gets 30 and i = 5 gets 6.
        executa(tr, QStringLiteral(
                        "insert into cad_pessoa (id_pessoa, nm_pesquisa, cd_pessoa, nm_pessoa, no_dia_fecha, "
                        "ct_cliente) select i, 'Cliente ' || i, 'C' || i, 'Cliente ' || i || ' Ltda', "
                        "case when mod(i, 4) = 0 then 30 else mod(i, 27) + 1 end, 'S' from nums "
                        "where i <= %1")
                        .arg(Clientes));
        executa(tr, QStringLiteral(
                        "insert into cad_end_pessoa (id_end_pessoa, id_pessoa, id_cidade, no_cep, "
                        "nm_logradouro, cd_sede, st_instala) select i, i, 1, '13000000', 'Rua ' || i, '01', "
                        "'S' from nums where i <= %1")
                        .arg(Clientes));
        // Every third customer gets a second address keyed 5000 + i. insereMes picks it for some
        // requisitions.
        executa(tr, QStringLiteral("insert into cad_end_pessoa (id_end_pessoa, id_pessoa, id_cidade, no_cep, "
                                   "nm_logradouro, cd_sede, st_instala) select %1 + i, i, 1, '13000000', "
                                   "'Avenida ' || i, '02', 'S' from nums where i <= %1 and mod(i, 3) = 0")
                        .arg(Clientes));
        // Two sectors per customer: 2c - 1 (ADM) and 2c (FIN). (i + 1)/2 maps sectors 1 and 2 to
        // customer 1.
        executa(tr, QStringLiteral(
                        "insert into cad_setor_pessoa (id_setor_pessoa, id_pessoa, cd_setor, nm_setor) "
                        "select i, (i + 1) / 2, case when mod(i, 2) = 1 then 'ADM' else 'FIN' end, 'Setor' "
                        "from nums where i <= %1")
                        .arg(2 * Clientes));
        // Black-and-white service 2c - 1. Even customers get a franchise of 2000 × (1 + i mod 5),
        // tied to their address and sector (i = 2 gives 6000). Odd customers leave all three null,
        // since the CASEs have no ELSE.
        executa(tr, QStringLiteral(
                        "insert into cad_servico_cli (id_servico_cli, id_cliente, id_servico, cd_servico, "
                        "nm_servico, pc_normal, qt_franquia, pc_excedente, id_end_pessoa, id_setor_pessoa) "
                        "select 2 * i - 1, i, 1, 'PB01', 'P&B', 0.0350, "
                        "case when mod(i, 2) = 0 then 2000 * (1 + mod(i, 5)) end, 0.0300, "
                        "case when mod(i, 2) = 0 then i end, case when mod(i, 2) = 0 then 2 * i - 1 end "
                        "from nums where i <= %1")
                        .arg(Clientes));
        // Colour service 2c, with no franchise.
        executa(tr, QStringLiteral(
                        "insert into cad_servico_cli (id_servico_cli, id_cliente, id_servico, cd_servico, "
                        "nm_servico, pc_normal) select 2 * i, i, 2, 'CL01', 'Cor', 0.2500 from nums "
                        "where i <= %1")
                        .arg(Clientes));
        // Machine i belongs to customer ((i - 1) mod 5000) + 1, giving ten machines per customer,
        // each on the black-and-white service.
        executa(tr, QStringLiteral(
                        "insert into cad_equip (id_equip, cd_equip, nm_marca, nm_modelo, id_cliente, "
                        "id_end_pessoa, id_setor_pessoa, id_servico_cli, id_mod_contrato, qt_producao_mes) "
                        "select i, 'E' || i, 'Kyocera', 'M2040', mod(i - 1, %1) + 1, mod(i - 1, %1) + 1, "
                        "2 * (mod(i - 1, %1) + 1) - 1, 2 * (mod(i - 1, %1) + 1) - 1, 2, 5000 from nums "
                        "where i <= %2")
                        .arg(Clientes)
                        .arg(Maquinas));
        tr.commit();
    }

    std::vector<qint64> requisicoesDoMes_;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Mean seconds per benchmark name. main pairs each process with its floor to print ratios.
std::map<std::string, double>& tempos() {
    static std::map<std::string, double> t;
    return t;
}

// Times `corpo` once per iteration, `antes` and `depois` left out of the time.
template <typename Antes, typename Corpo, typename Depois>
void mede(benchmark::State& state, const char* nome, Antes antes, Corpo corpo, Depois depois) {
    // With UseManualTime, only corpo's time reaches the report. antes and depois can restore state
    // without being timed.
    double total = 0;
    for (auto _ : state) {
        antes();
        QElapsedTimer t;
        t.start();
        corpo();
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
        depois();
    }
    tempos()[nome] = total / double(state.iterations());
}

// The floors' transactions are rolled back after the timing: the month stays as it was.
struct Desfeita {
    Transaction tr;
    explicit Desfeita(Connection& c) : tr(c) {}
    ~Desfeita() { tr.rollback(); }
};

// antes reopens the month by cancelling the closing, untimed. The closing itself is timed.
void BM_Fechamento(benchmark::State& state) {
    Fixture& f = fixture();
    mede(
        state, "Fechamento", [&] { f.vai(Estado::Aberto); },
        [&] {
            f.processo(FechamentoRequisicoes(*f.conn, {FimMes, 0}, {f.dialogs}));
            f.estado = Estado::Fechado;
        },
        [] {});
}

// The same number of summary rows the real closing created, then every open requisition linked to
// one of them. All of it is rolled back afterwards.
void BM_PisoFechamento(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<Desfeita> d;
    mede(
        state, "PisoFechamento",
        [&] {
            f.vai(Estado::Aberto);
            d = std::make_unique<Desfeita>(*f.conn);
        },
        [&] {
            // Runs in its own transaction but inside the timing. New keys continue after the
            // current maximum.
            const qint64 base = conta(*f.conn, "select max(id_resumo_req) from mov_resumo_req");
            Statement ins(
                d->tr,
                "insert into mov_resumo_req (id_resumo_req, id_pessoa, id_end_pessoa, id_setor_pessoa, "
                "dt_requisicao, no_semana_req, no_ano_fec, no_mes_fec, id_servico_cli, id_servico, "
                "qt_servico, no_fatura) values (:id, :p, :e, :s, :d, :w, :a, :m, :sc, :sv, :q, null)");
            for (qint64 i = 1; i <= f.resumosDoMes; ++i) {
                // Customers cycle 1..5000 across the inserted rows.
                const int c = int((i - 1) % Clientes) + 1;
                ins.setParam("id", base + i);
                ins.setParam("p", c);
                ins.setParam("e", c);
                ins.setParam("s", 2 * c - 1);
                ins.setParam("d", InicioMes.addDays(i % 30));
                ins.setParam("w", 2);
                ins.setParam("a", 2026);
                ins.setParam("m", 11);
                ins.setParam("sc", 2 * c - 1);
                ins.setParam("sv", 1);
                ins.setParam("q", QVariant::fromValue(Decimal(50000, 2)));
                ins.execute();
            }
            Statement upd(d->tr, "update mov_requisicao set id_resumo_req = :r where id_requisicao = :id");
            qint64 n = 0;
            for (qint64 req : f.requisicoesDoMes_) {
                // Requisitions are spread round-robin over keys base + 1 .. base + resumosDoMes.
                upd.setParam("r", base + 1 + (n++ % f.resumosDoMes));
                upd.setParam("id", req);
                upd.execute();
            }
        },
        [&] { d.reset(); });
}

void BM_CancelamentoFechamento(benchmark::State& state) {
    Fixture& f = fixture();
    mede(
        state, "CancelamentoFechamento", [&] { f.vai(Estado::Fechado); },
        [&] {
            f.processo(CancelamentoFechamento(*f.conn, {InicioMes, FimMes, 0}, {f.dialogs}));
            f.estado = Estado::Aberto;
        },
        [] {});
}

// The month's summary ids are collected before the timing, while the month is closed.
void BM_PisoCancelamentoFechamento(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<Desfeita> d;
    std::vector<qint64> resumos;
    mede(
        state, "PisoCancelamentoFechamento",
        [&] {
            f.vai(Estado::Fechado);
            resumos =
                ids(*f.conn,
                    QStringLiteral("select id_resumo_req from mov_resumo_req where dt_requisicao >= '%1'")
                        .arg(InicioMes.toString(Qt::ISODate)));
            d = std::make_unique<Desfeita>(*f.conn);
        },
        [&] {
            // Requisitions are unlinked first, then the summaries they pointed to are deleted.
            Statement upd(d->tr, "update mov_requisicao set id_resumo_req = null where id_requisicao = :id");
            for (qint64 req : f.requisicoesDoMes_) {
                upd.setParam("id", req);
                upd.execute();
            }
            Statement del(d->tr, "delete from mov_resumo_req where id_resumo_req = :id");
            for (qint64 r : resumos) {
                del.setParam("id", r);
                del.execute();
            }
        },
        [&] { d.reset(); });
}

void BM_Faturamento(benchmark::State& state) {
    Fixture& f = fixture();
    mede(
        state, "Faturamento", [&] { f.vai(Estado::Fechado); },
        [&] {
            f.processo(FaturamentoServicos(*f.conn, {DataFaturamento, 0}, {f.dialogs}));
            f.estado = Estado::Faturado;
        },
        [] {});
}

// Inserts as many billing rows as the real billing produced, then stamps an invoice number on
// every summary row still without one.
void BM_PisoFaturamento(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<Desfeita> d;
    std::vector<qint64> resumos;
    mede(
        state, "PisoFaturamento",
        [&] {
            f.vai(Estado::Fechado);
            // Collected before the timing: the summary rows still without an invoice number.
            resumos = ids(*f.conn, "select id_resumo_req from mov_resumo_req where no_fatura is null");
            d = std::make_unique<Desfeita>(*f.conn);
        },
        [&] {
            const qint64 base = conta(*f.conn, "select max(id_resumo_fat) from mov_resumo_fat");
            Statement ins(
                d->tr,
                "insert into mov_resumo_fat (id_resumo_fat, id_pessoa, id_end_pessoa, id_setor_pessoa, "
                "dt_inicial, dt_final, no_ano_fec, no_mes_fec, id_servico_cli, id_servico, id_tp_cob, "
                "qt_servico, vl_preco_un, no_fatura) values (:id, :p, :e, :s, :di, :df, :a, :m, :sc, "
                ":sv, :t, :q, :pr, :nf)");
            for (qint64 i = 1; i <= f.faturadosDoMes; ++i) {
                const int c = int((i - 1) % Clientes) + 1;
                ins.setParam("id", base + i);
                ins.setParam("p", c);
                ins.setParam("e", c);
                ins.setParam("s", 2 * c - 1);
                ins.setParam("di", InicioMes);
                ins.setParam("df", FimMes);
                ins.setParam("a", 2026);
                ins.setParam("m", 11);
                ins.setParam("sc", 2 * c - 1);
                ins.setParam("sv", 1);
                ins.setParam("t", 1);
                ins.setParam("q", QVariant::fromValue(Decimal(50000, 2)));
                ins.setParam("pr", QVariant::fromValue(Decimal(350, 4)));
                // Invoice numbers 900 001..905 000, one per customer.
                ins.setParam("nf", 900000 + c);
                ins.execute();
            }
            Statement upd(d->tr, "update mov_resumo_req set no_fatura = :nf where id_resumo_req = :id");
            for (qint64 r : resumos) {
                upd.setParam("nf", 900000);
                upd.setParam("id", r);
                upd.execute();
            }
        },
        [&] { d.reset(); });
}

void BM_CancelamentoFaturamento(benchmark::State& state) {
    Fixture& f = fixture();
    mede(
        state, "CancelamentoFaturamento", [&] { f.vai(Estado::Faturado); },
        [&] {
            f.processo(CancelamentoFaturamento(*f.conn, {CompetenciaMes, 0}, {f.dialogs}));
            f.estado = Estado::Fechado;
        },
        [] {});
}

// Clears the invoice numbers on the month's billed summaries and deletes its billing rows, the
// same rows the real cancellation touches.
void BM_PisoCancelamentoFaturamento(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<Desfeita> d;
    std::vector<qint64> faturados, resumos;
    mede(
        state, "PisoCancelamentoFaturamento",
        [&] {
            f.vai(Estado::Faturado);
            faturados =
                ids(*f.conn,
                    "select id_resumo_fat from mov_resumo_fat where no_ano_fec = 2026 and no_mes_fec = 11");
            resumos = ids(*f.conn, DaFaturaDoMes.arg("id_resumo_req"));
            d = std::make_unique<Desfeita>(*f.conn);
        },
        [&] {
            Statement upd(d->tr, "update mov_resumo_req set no_fatura = null where id_resumo_req = :id");
            for (qint64 r : resumos) {
                upd.setParam("id", r);
                upd.execute();
            }
            Statement del(d->tr, "delete from mov_resumo_fat where id_resumo_fat = :id");
            for (qint64 r : faturados) {
                del.setParam("id", r);
                del.execute();
            }
        },
        [&] { d.reset(); });
}

} // namespace

// Registration order matters. Each benchmark starts from the state the previous one left, and vai
// in antes corrects it untimed.
BENCHMARK(BM_Fechamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PisoFechamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CancelamentoFechamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PisoCancelamentoFechamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Faturamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PisoFaturamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CancelamentoFaturamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PisoCancelamentoFaturamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops on unknown flags before the long fixture build.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // built before the first timing, reported on its own
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nprocess vs its raw floor (same rows, prepared statements, one transaction):\n");
    for (const char* nome :
         {"Fechamento", "CancelamentoFechamento", "Faturamento", "CancelamentoFaturamento"}) {
        const auto p = tempos().find(nome);
        const auto f = tempos().find(std::string("Piso") + nome);
        // A ratio is printed only when both the process and its floor ran, which a benchmark
        // filter can prevent, and the floor took measurable time.
        if (p != tempos().end() && f != tempos().end() && f->second > 0)
            std::printf("  %-24s %8.0f ms  floor %8.0f ms  ratio %.2f\n", nome, p->second * 1000,
                        f->second * 1000, p->second / f->second);
    }
    return 0;
}
