// A month of meter statements at the size of a real company, beside the floor of reading the same rows
// with raw prepared statements reused in one transaction.
//
// Fixture: 2,000 customers (closing days 20 and the month's end; one in ten on an annual contract since
// January), ten machines each (one with a fixed monthly fee), a reading per machine and month from
// November of last year to the statement month (260,000 readings), a main e-mail for each customer and
// for the firm. Measured per run of every customer: the figures alone (a reader per customer, and one
// reader for the run), the page model (the preview's path), the PDF one customer at a time as the dialog
// makes it and as the command makes a month of them, the PDF with the ERP invoices, the PDF with the
// e-mail request; and the annual customers on their own, whose statement also reads the contract's
// history.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "data/SchemaBuilder.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "reports/DemonstrativoLeitura.h"
#include "reports/GeracaoDemonstrativo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// A positive VELMORA_BENCH_CLIENTES sets the customer count. When it is unset, zero or
// non-numeric, qEnvironmentVariableIntValue returns 0 and the count is 2000.
const int Clientes = qEnvironmentVariableIntValue("VELMORA_BENCH_CLIENTES") > 0
                         ? qEnvironmentVariableIntValue("VELMORA_BENCH_CLIENTES")
                         : 2000;
// Machine j = 9 of each customer carries the fixed fee and records no copies.
constexpr int MaquinasPorCliente = 10;
// The firm's own CAD_PESSOA id, placed first in every customer's parameters.
constexpr int IdEmpresa = 1;
// The statement month, as month/year. It is also the last month for which the fixture wrote
// readings.
const QString MesDemonstrativo = QStringLiteral("11/2026");

// A refusal aborts the run (produz checks every result); nothing needs showing.
class Mudo : public Dialogs {
    Answer show(const QString&, const QString&, Icon, Buttons buttons, Answer defaultButton) override {
        return effectiveDefault(buttons, defaultButton);
    }
};

// A customer as the benchmarks use it: its CAD_PESSOA id, its P&B service and whether it has an
// annual contract.
struct Cliente {
    int id = 0;
    int idServicoCli = 0;
    bool anual = false;
};

struct Fixture : BenchDatabase {
    std::vector<Cliente> clientes;
    // Every produz run writes its PDFs here; the directory lives as long as the fixture.
    QTemporaryDir saida;
    Mudo dialogs;

    Fixture() : BenchDatabase(Schema::Program, QStringLiteral("demonstrativos.fdb")) {
        QElapsedTimer t;
        t.start();
        Transaction tr(*conn);
        // Customer i has id 1000 + i and closes on the 20th when i is even, the 30th when odd. It
        // is annual ('A') when i is a multiple of 10 and has a software fee of 35.50 when a
        // multiple of 3. It owns sectors and services 2000 + 2i and 2001 + 2i. The P&B allowance
        // is 400,000 for annual customers, 20,000 for other even ones and null otherwise; customer
        // 1010 gets 400,000.
        const QString blocos[] = {
            QStringLiteral(
                "execute block as declare i integer = 0; begin "
                "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, DS_SERVICO_NF) "
                " values (1, '0001', 'Copias', 'Locacao de equipamentos'); "
                "insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, ID_TP_MOV_ESTOQUE, DS_SERIE_NF) values (1, "
                "3, 'A1'); "
                "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP'); "
                "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_EMPRESA, "
                "NO_DIA_FECHA) "
                " values (1, 'Velmora', 'EMP', 'Velmora Servicos Ltda', 'S', 30); "
                "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NM_E_MAIL, "
                " ST_EMAIL_PRINCIPAL) values (1, 1, 'Faturamento', 'faturamento@velmora.com.br', 'S'); "
                "while (i < %1) do begin "
                " insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, "
                "NO_DIA_FECHA, "
                "  TP_CONTRATO, DS_VENCTO_FATURA, VL_LOCACAO_SOFT, ID_SERVICO, ID_NAT_OPERACAO, "
                "  DT_INI_CONTRATO, DT_FIM_CONTRATO) values (1000 + :i, 'Cliente ' || :i, 'C' || :i, "
                "  'Cliente ' || :i || ' Ltda', 'S', iif(mod(:i, 2) = 0, 20, 30), "
                "  iif(mod(:i, 10) = 0, 'A', 'M'), 'Dia 10', iif(mod(:i, 3) = 0, 35.50, 0), 1, 1, "
                "  '2026-01-01', '2026-12-31'); "
                " insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NM_E_MAIL, "
                "  ST_EMAIL_PRINCIPAL) values (1000 + :i, 1000 + :i, 'Compras', 'compras' || :i || "
                "'@x.com.br', 'S'); "
                " insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
                "CD_SEDE) "
                "  values (1000 + :i, 1000 + :i, 1, '13010000', 'Rua ' || :i, '01'); "
                " insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) "
                "  values (2000 + 2 * :i, 1000 + :i, 'ADM', 'Administracao'); "
                " insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) "
                "  values (2001 + 2 * :i, 1000 + :i, 'GRF', 'Grafica'); "
                " insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, "
                "NM_SERVICO, "
                "  PC_NORMAL, QT_FRANQUIA, PC_EXCEDENTE) values (2000 + 2 * :i, 1000 + :i, 1, 'PB01', "
                "'Copias P&B', "
                "  0.02500001, iif(mod(:i, 10) = 0, 400000, iif(mod(:i, 2) = 0, 20000, null)), 0.03125005); "
                " insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, "
                "NM_SERVICO, "
                "  PC_NORMAL) values (2001 + 2 * :i, 1000 + :i, 1, 'CL01', 'Copias Cor', 0.25); "
                " i = i + 1; end end")
                .arg(Clientes),
            // Ten machines per customer: nine counters (digital and analogue), one with a fixed fee.
            QStringLiteral(
                "execute block as declare i integer = 0; declare j integer; begin "
                "while (i < %1) do begin j = 0; "
                " while (j < %2) do begin "
                "  insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
                "   ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA, "
                "VL_FIXO_MES) "
                "   values (100000 + %2 * :i + :j, 'E' || (100000 + %2 * :i + :j), 'Kyocera', 'M2040', "
                "   'S' || (100000 + %2 * :i + :j), 1000 + :i, 1000 + :i, 2000 + 2 * :i + mod(:j, 2), "
                "   2000 + 2 * :i, iif(:j = 9, 1, iif(mod(:j, 2) = 0, 2, 3)), 1, iif(:j = 9, 150, null)); "
                "  j = j + 1; end "
                " i = i + 1; end end")
                .arg(Clientes)
                .arg(MaquinasPorCliente),
            // A reading on the 10th of every month, November 2025 to November 2026, with its competence
            // by the customer's closing day.
            QStringLiteral(
                "execute block as declare i integer = 0; declare j integer; declare m integer; "
                "declare r integer = 1; declare d date; declare c date; declare q integer; "
                "declare fecha integer; begin "
                "while (i < %1) do begin j = 0; fecha = iif(mod(:i, 2) = 0, 20, 30); "
                " while (j < %2) do begin m = 0; "
                "  while (m < 13) do begin d = dateadd(:m month to date '2025-11-10'); "
                "   c = iif(:fecha = 30, :d, dateadd(-1 month to :d)); "
                "   q = iif(:j = 9, 0, 500 + mod(:i * 7 + :j * 13 + :m * 31, 2500)); "
                "   insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, "
                "    ID_END_PESSOA, ID_SETOR_PESSOA, NO_ANTER_DIGITAL, NO_CONTA_DIGITAL, QT_DIGITAL, "
                "    NO_ANTER_ANALOGICO, NO_CONTA_ANALOGICO, QT_ANALOGICO, QT_CONSIDERADA, ID_SERVICO_CLI, "
                "    NO_MES_FEC, NO_ANO_FEC) values (:r, 100000 + %2 * :i + :j, :d, 1000 + :i, 1000 + :i, "
                "    2000 + 2 * :i + mod(:j, 2), 100000 + 3000 * :m, 100000 + 3000 * :m + :q, :q, "
                "    50000 + 3000 * :m, 50000 + 3000 * :m + :q, :q, :q, 2000 + 2 * :i, "
                "    extract(month from :c), extract(year from :c)); "
                "   r = r + 1; m = m + 1; end "
                "  j = j + 1; end "
                " i = i + 1; end end")
                .arg(Clientes)
                .arg(MaquinasPorCliente),
        };
        // Machine j of customer i has id 100000 + 10i + j, sits in sector 2000 + 2i + (j mod 2)
        // and bills on service 2000 + 2i. ID_MOD_CONTRATO is 1 for j = 9 and 2 or 3 by parity
        // otherwise. Readings fall on the 10th for months m = 0..12 from 2025-11-10: 2,000 × 10 ×
        // 13 = 260,000.
        for (const QString& b : blocos) {
            // With closing day 30 a reading counts for its own month, and with 20 for the month
            // before: 2026-11-10 counts for 11/2026 or 10/2026. Copies are 0 on machine 9 and
            // otherwise 500 + mod(7i + 13j + 31m, 2500), so 500 to 2,999. i = j = m = 0 gives 500
            // on a counter starting at 100,000 + 3,000m.
            executeImmediate(tr, b);
            tr.commit();
        }
        // Statistics of the new indexes, as a database that has lived with its rows would have them.
        Statement idx(tr, QStringLiteral("select rdb$index_name from rdb$indices where rdb$system_flag = 0"));
        idx.execute();
        QStringList nomes;
        while (idx.fetch())
            nomes << idx.asString(0).trimmed();
        for (const QString& n : nomes)
            executeImmediate(tr, QStringLiteral("set statistics index %1").arg(n));
        tr.commit();

        // idServicoCli is the P&B service 2000 + 2i. anual follows the same i % 10 rule that set
        // TP_CONTRATO to 'A'.
        for (int i = 0; i < Clientes; ++i)
            clientes.push_back({1000 + i, 2000 + 2 * i, i % 10 == 0});
        // The counts printed here are computed from the constants, not read back from the
        // database.
        std::fprintf(stderr, "fixture built in %.1f s: %d customers, %d machines, %d readings\n",
                     t.elapsed() / 1000.0, Clientes, Clientes * MaquinasPorCliente,
                     Clientes * MaquinasPorCliente * 13);
        // With VELMORA_BENCH_KEEP set, the directory holding the database survives the fixture,
        // and its path is printed.
        if (qEnvironmentVariableIsSet("VELMORA_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "database kept: %s\n", qPrintable(params.database));
        }
    }

    // Returns a copy holding every tenth customer, 200 of the default 2,000.
    std::vector<Cliente> anuais() const {
        std::vector<Cliente> l;
        for (const Cliente& c : clientes)
            if (c.anual)
                l.push_back(c);
        return l;
    }
};

// A function-local static built on first use; main calls it before the first timing.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Process CPU seconds: the embedded engine may work on threads of its own.
double cpu() {
    timespec ts{};
    // CLOCK_PROCESS_CPUTIME_ID adds up the CPU time of every thread of the process, so the
    // engine's own threads are included.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The per-iteration averages of one benchmark: process CPU seconds, wall seconds and the number of
// customers processed.
struct Tempo {
    double cpu = 0, parede = 0;
    int clientes = 0;
};
// mede fills this map under each benchmark's name, and main reads it after all runs. A benchmark
// filtered out of the run has no entry.
std::map<std::string, Tempo>& tempos() {
    static std::map<std::string, Tempo> t;
    return t;
}

// Runs `corpo` once per iteration over `clientes`, keeping process CPU and wall time per iteration.
template <typename Corpo>
void mede(benchmark::State& state, const std::string& nome, const std::vector<Cliente>& clientes,
          Corpo corpo) {
    Tempo total;
    for (auto _ : state) {
        // Both clocks are sampled around corpo only, so the per-iteration bookkeeping stays
        // outside the figures.
        const double c0 = cpu();
        QElapsedTimer t;
        t.start();
        corpo(clientes);
        total.cpu += cpu() - c0;
        total.parede += double(t.nsecsElapsed()) / 1e9;
    }
    // Totals are averaged over iterations. For example, 3 iterations totalling 1.8 s of CPU give
    // 0.6 s, which is 0.3 ms per customer for 2,000 customers.
    const double n = double(state.iterations());
    tempos()[nome] = {total.cpu / n, total.parede / n, int(clientes.size())};
    state.counters["customers"] = double(clientes.size());
    state.counters["ms/customer (cpu)"] = total.cpu / n * 1000 / double(clientes.size());
}

// The floor: per customer its row, its service's row, the fixed fees and the readings of the period
// (for annual contracts also the copies since the contract start), statements prepared once and
// reused in one transaction, every value read.
void floor(const std::vector<Cliente>& clientes, bool acumulado) {
    Fixture& f = fixture();
    // A read-only, read-committed, nowait transaction opened and committed once per run, so its
    // start and commit are part of the floor.
    Transaction tr(*f.conn, {"read", "read_committed", "rec_version", "nowait"});
    // All five statements are prepared once per run and only rebound per customer.
    Statement pe(tr,
                 QStringLiteral("select pe.cd_pessoa, pe.nm_pesquisa, pe.ds_vencto_fatura, pe.tp_contrato, "
                                "pe.no_dia_fecha, pe.vl_locacao_soft, pe.dt_ini_contrato, pe.dt_fim_contrato "
                                "from cad_pessoa pe where pe.id_pessoa = :id"));
    Statement sv(
        tr, QStringLiteral("select nm_servico, qt_franquia, pc_normal, pc_excedente from cad_servico_cli "
                           "where id_servico_cli = :s"));
    Statement fx(
        tr, QStringLiteral("select setor.nm_setor, equip.cd_equip, equip.no_serie, equip.nm_modelo, "
                           "equip.vl_fixo_mes from cad_equip equip left join cad_setor_pessoa setor "
                           "on (equip.id_setor_pessoa = setor.id_setor_pessoa) where equip.id_cliente = :c "
                           "and equip.id_servico_cli = :s and equip.vl_fixo_mes > 0"));
    Statement le(tr,
                 QStringLiteral("select leit.no_ano_fec, leit.no_mes_fec, setor.nm_setor, equip.cd_equip, "
                                "equip.no_serie, equip.nm_modelo, leit.dt_leitura, leit.no_anter_digital, "
                                "leit.no_conta_digital, leit.qt_considerada from mov_equip_leitura leit "
                                "inner join cad_equip equip on (leit.id_equip = equip.id_equip) "
                                "left join cad_setor_pessoa setor on (leit.id_setor_pessoa = "
                                "setor.id_setor_pessoa) where leit.id_cliente = :c and "
                                "leit.id_servico_cli = :s and leit.dt_leitura between :ini and :fim"));
    // Reads copies since a start date; it runs only when acumulado is set.
    Statement ac(tr, QStringLiteral("select sum(leit.qt_considerada) from mov_equip_leitura leit "
                                    "where leit.id_cliente = :c and leit.id_servico_cli = :s and "
                                    "leit.dt_leitura >= :ini"));
    qint64 valores = 0;
    // Counts every non-null value, so every column of every row is fetched.
    const auto le_tudo = [&](Statement& st) {
        st.execute();
        while (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                valores += st.value(i).isNull() ? 0 : 1;
    };
    for (const Cliente& c : clientes) {
        pe.setParam(QStringLiteral("id"), c.id);
        le_tudo(pe);
        sv.setParam(QStringLiteral("s"), c.idServicoCli);
        le_tudo(sv);
        fx.setParam(QStringLiteral("c"), c.id);
        fx.setParam(QStringLiteral("s"), c.idServicoCli);
        le_tudo(fx);
        // This follows the fixture's parity rule, since 1000 + i has the same parity as i:
        // customer 1000 closes on the 20th and 1001 on the 30th.
        const int fecha = c.id % 2 == 0 ? 20 : 30;
        le.setParam(QStringLiteral("c"), c.id);
        le.setParam(QStringLiteral("s"), c.idServicoCli);
        le.setParam(QStringLiteral("ini"), diaInicialDemonstrativo(MesDemonstrativo, fecha));
        le.setParam(QStringLiteral("fim"), diaFinalDemonstrativo(MesDemonstrativo, fecha));
        le_tudo(le);
        if (acumulado) {
            ac.setParam(QStringLiteral("c"), c.id);
            ac.setParam(QStringLiteral("s"), c.idServicoCli);
            // The contract start the fixture wrote for every customer.
            ac.setParam(QStringLiteral("ini"), QDate(2026, 1, 1));
            le_tudo(ac);
        }
    }
    tr.commit();
    benchmark::DoNotOptimize(valores);
}

ParametrosDemonstrativo parametros(const Cliente& c) {
    // The firm, the customer, its P&B service, and the statement month in both month positions.
    return {IdEmpresa, c.id, c.idServicoCli, MesDemonstrativo, MesDemonstrativo};
}

// The figures of every customer in one transaction: each call on its own (statements prepared per
// customer), or through one reader for the run.
void figuras(const std::vector<Cliente>& clientes, bool umaLeitura) {
    Fixture& f = fixture();
    // Same transaction options as the floor, so the two differ only in what they read and build.
    Transaction tr(*f.conn, {"read", "read_committed", "rec_version", "nowait"});
    // Built even when umaLeitura is false; each customer then goes through carregaDemonstrativo
    // instead.
    LeitorDemonstrativo leitor(tr);
    qint64 n = 0;
    for (const Cliente& c : clientes)
        n += (umaLeitura ? leitor.carrega(parametros(c)) : carregaDemonstrativo(tr, parametros(c)))
                 .competencias.size();
    tr.commit();
    benchmark::DoNotOptimize(n);
}

// Each customer's statement as the dialog makes one (produzDemonstrativo) or as the command makes a
// month of them (one GeradorDemonstrativos for the run).
void produz(const std::vector<Cliente>& clientes, SaidaDemonstrativo saida, bool notas,
            bool umaCorrida = true) {
    Fixture& f = fixture();
    // One generator per call of produz over the fixture's connection. When umaCorrida is set, it
    // serves every customer of the run.
    GeradorDemonstrativos gerador(*f.conn);
    // A single request is reused, and only parametros and arquivoPdf change per customer.
    PedidoDemonstrativo pedido;
    pedido.saida = saida;
    pedido.gerarNotas = notas;
    pedido.pastaSaida = f.saida.path();
    pedido.nomeSistema = QStringLiteral("Velmora Serviços de Impressão");
    for (const Cliente& c : clientes) {
        pedido.parametros = parametros(c);
        // Files are named by customer id, such as C1000.pdf, and later iterations overwrite them.
        pedido.arquivoPdf = f.saida.filePath(QStringLiteral("C%1.pdf").arg(c.id));
        const ResultadoDemonstrativo r =
            umaCorrida ? gerador.produz(f.dialogs, pedido) : produzDemonstrativo(*f.conn, f.dialogs, pedido);
        // Any refusal ends the process at once, so no timing ever covers a partial run.
        if (!r.ok) {
            std::fprintf(stderr, "statement of %d refused: %s\n", c.id, qPrintable(r.mensagem));
            std::abort();
        }
    }
}

void BM_Floor(benchmark::State& state) {
    // The name passed to mede is the key main uses to find this benchmark in its comparison table.
    mede(state, "Floor", fixture().clientes, [](const auto& c) { floor(c, false); });
}
void BM_Figures(benchmark::State& state) {
    mede(state, "Figures", fixture().clientes, [](const auto& c) { figuras(c, false); });
}
void BM_FiguresRun(benchmark::State& state) {
    mede(state, "FiguresRun", fixture().clientes, [](const auto& c) { figuras(c, true); });
}
void BM_PageModel(benchmark::State& state) {
    mede(state, "PageModel", fixture().clientes,
         [](const auto& c) { produz(c, SaidaDemonstrativo::Visualizar, false); });
}
void BM_Pdf(benchmark::State& state) {
    // umaCorrida = false takes the dialog's path, a separate produzDemonstrativo per customer;
    // PdfRun instead shares one generator.
    mede(state, "Pdf", fixture().clientes,
         [](const auto& c) { produz(c, SaidaDemonstrativo::Pdf, false, false); });
}
void BM_PdfRun(benchmark::State& state) {
    mede(state, "PdfRun", fixture().clientes,
         [](const auto& c) { produz(c, SaidaDemonstrativo::Pdf, false); });
}
void BM_PdfInvoices(benchmark::State& state) {
    // The same run as PdfRun, with gerarNotas set.
    mede(state, "PdfInvoices", fixture().clientes,
         [](const auto& c) { produz(c, SaidaDemonstrativo::Pdf, true); });
}
void BM_Email(benchmark::State& state) {
    mede(state, "Email", fixture().clientes,
         [](const auto& c) { produz(c, SaidaDemonstrativo::Email, false); });
}
void BM_FloorAnnual(benchmark::State& state) {
    // The annual runs cover only every tenth customer and add the accumulated read (floor) or use
    // one reader (figures).
    mede(state, "FloorAnnual", fixture().anuais(), [](const auto& c) { floor(c, true); });
}
void BM_FiguresAnnual(benchmark::State& state) {
    mede(state, "FiguresAnnual", fixture().anuais(), [](const auto& c) { figuras(c, true); });
}
void BM_PdfAnnual(benchmark::State& state) {
    mede(state, "PdfAnnual", fixture().anuais(),
         [](const auto& c) { produz(c, SaidaDemonstrativo::Pdf, false); });
}

} // namespace

// The iteration counts are fixed because one iteration already covers every customer.
// MeasureProcessCPUTime counts all threads, as cpu() does.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_FiguresRun)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
// A single iteration for the runs that build pages or write files.
BENCHMARK(BM_PageModel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_PdfRun)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_PdfInvoices)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_Email)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_FloorAnnual)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_FiguresAnnual)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_PdfAnnual)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 before the fixture is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // built before the first timing, reported on its own
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The table is printed from tempos() after the benchmark library has shut down.
    std::printf("\nprocess CPU against the floor (same customers, same rows):\n");
    const auto linha = [](const char* nome, const char* piso) {
        // A benchmark absent from the run prints nothing. The ratio needs its floor present with
        // nonzero CPU, and it is left off the floor's own row, where p and f are the same entry.
        // For example, 1,200 ms against 300 ms prints ratio 4.0.
        const auto p = tempos().find(nome), f = tempos().find(piso);
        if (p == tempos().end())
            return;
        std::printf("  %-14s %5d customers %9.0f ms cpu %9.0f ms wall %7.2f ms/customer", nome,
                    p->second.clientes, p->second.cpu * 1000, p->second.parede * 1000,
                    p->second.cpu * 1000 / p->second.clientes);
        if (f != tempos().end() && f->second.cpu > 0 && p != f)
            std::printf("  ratio %6.1f", p->second.cpu / f->second.cpu);
        std::printf("\n");
    };
    // Monthly runs are compared with Floor, and annual runs with FloorAnnual.
    for (const char* n :
         {"Floor", "Figures", "FiguresRun", "PageModel", "Pdf", "PdfRun", "PdfInvoices", "Email"})
        linha(n, "Floor");
    for (const char* n : {"FloorAnnual", "FiguresAnnual", "PdfAnnual"})
        linha(n, "FloorAnnual");
    return 0;
}
