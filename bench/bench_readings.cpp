// A month of meter readings from a collection tool's file: 50 000 readings, one per machine of
// 5 000 customers (ten machines each, digital counters billed), imported through the readings rules
// (machine, previous reading, checks, values, the reading with its requisition and its line), against
// the floor of raw prepared inserts of the same rows in one transaction. Each runs once on its own
// copy of the same database.
#include <benchmark/benchmark.h>

#include "data/SchemaBuilder.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "equipment/ImportaLeituras.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

// Keys are numbered so that machine e belongs to customer (e - 1) / PorCliente + 1, the formula
// every query below repeats: machines 1-10 go to customer 1 and machine 23 to customer 3, for 50
// 000 machines in all.
constexpr int Clientes = 5000;
constexpr int PorCliente = 10;
constexpr int Leituras = Clientes * PorCliente;

// Computed anew from the clock on each call, so the fixture's rows, its files and the floor's rows
// all take the day before the run.
QDate dataLeitura() {
    return QDate::currentDate().addDays(-1);
}

struct Fixture {
    QTemporaryDir dir;
    QString base;
    QString arquivo;

    Fixture() {
        ConnectionParams p;
        p.database = base = dir.filePath("base.fdb");
        p.user = "SYSDBA";
        createDatabaseWithSchema(p, false);
        Connection conn(p);
        conn.open();
        Transaction ddl(conn);
        // The customers' closing day is the reading's day capped at 27: a reading on the 5th gives
        // 5 and one on the 30th gives 27.
        const int fecha = std::min(dataLeitura().day(), 27);
        executeImmediate(
            ddl, "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')");
        executeImmediate(
            ddl, "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Copia')");
        // For each customer i, one person, address, sector and client service all keyed i, then
        // PorCliente machines keyed (i - 1) * PorCliente + m with the code 'E' plus that key
        // padded to 7 digits; customer 3's second machine is key 22 with code E0000022, the same
        // code the file below writes.
        executeImmediate(
            ddl,
            QStringLiteral(
                "execute block as declare i integer = 1; declare m integer; begin "
                "while (i <= %1) do begin "
                "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values "
                "(:i, 'Cliente ' || :i, 'C' || :i, 'Cliente ' || :i, %3); "
                "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
                "CD_SEDE, ST_INSTALA) values (:i, :i, 1, '13010000', 'Rua A', '01', 'S'); "
                "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (:i, "
                ":i, 'ADM', 'Administrativo'); "
                "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, "
                "NM_SERVICO, "
                "PC_NORMAL) values (:i, :i, 1, 'PB01', 'Copias', 0.03); "
                "m = 1; while (m <= %2) do begin "
                "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
                "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES, VL_DENTRO_CM, "
                "VL_ACIMA_CM) "
                "values ((:i - 1) * %2 + :m, 'E' || lpad((:i - 1) * %2 + :m, 7, '0'), 'Marca', 'Modelo', :i, "
                ":i, :i, :i, 2, 5000, 0.025, 0.035); "
                "m = m + 1; end "
                "i = i + 1; end end")
                .arg(Clientes)
                .arg(PorCliente)
                .arg(fecha));
        // The rows must be committed before any benchmark copies the database file, since each
        // copy starts from base as it is on disk.
        ddl.commit();

        // One line per machine in code order, with an empty analog field and a digital counter of
        // 1000 + e % 7000; machine 7001 reads 1001.
        arquivo = dir.filePath("leituras.csv");
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        out << "equipamento;data;digital;analogico\n";
        const QString data = dataLeitura().toString("dd/MM/yyyy");
        for (int e = 1; e <= Leituras; ++e)
            out << QStringLiteral("E%1").arg(e, 7, 10, QChar(u'0')) << ';' << data << ';' << 1000 + e % 7000
                << ";\n";
    }

    // The same machines with three closed monthly readings before the month (no requisition: the
    // machines' history as the checks read it), and the month's file counting on from them.
    QString comHistorico;
    QString arquivoHistorico;
    // Runs once; later calls return at once. It works on its own copy, so the plain import's
    // copies of base stay without history.
    void preparaHistorico() {
        if (!comHistorico.isEmpty())
            return;
        comHistorico = copia("historico-base");
        Connection conn(parametrosDe(comHistorico));
        conn.open();
        Transaction t(conn);
        // Three closed readings per machine, keyed after Leituras * 3, at 90, 60 and 30 days
        // before the reading date (k = 1, 2, 3). Each counts 5000 on from the last: machine 1 goes
        // 1 to 5001, 5001 to 10001 and 10001 to 15001.
        executeImmediate(
            t, QStringLiteral(
                   "execute block as declare e integer = 1; declare k integer; declare c integer; begin "
                   "while (e <= %1) do begin k = 1; c = mod(e, 7000); "
                   "while (k <= 3) do begin "
                   "insert into mov_equip_leitura (id_equip_leitura, id_equip, dt_leitura, id_cliente, "
                   "id_end_pessoa, id_setor_pessoa, no_anter_digital, no_conta_digital, qt_digital, "
                   "qt_considerada, tp_origem) values (%1 * 3 + (:e - 1) * 3 + :k, :e, dateadd(-%2 * (4 - :k) "
                   "day to cast('%3' as date)), (:e - 1) / %4 + 1, (:e - 1) / %4 + 1, (:e - 1) / %4 + 1, "
                   ":c, :c + 5000, 5000, 5000, 'D'); c = c + 5000; k = k + 1; end "
                   "e = e + 1; end end")
                   .arg(Leituras)
                   .arg(30)
                   .arg(dataLeitura().toString(Qt::ISODate))
                   .arg(PorCliente));
        t.commit();
        // Each counter is e % 7000 + 20000, 5000 above the last closed reading (e % 7000 + 15000),
        // the same monthly amount as the history.
        arquivoHistorico = dir.filePath("leituras-historico.csv");
        QFile f(arquivoHistorico);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        out << "equipamento;data;digital;analogico\n";
        const QString data = dataLeitura().toString("dd/MM/yyyy");
        for (int e = 1; e <= Leituras; ++e)
            out << QStringLiteral("E%1").arg(e, 7, 10, QChar(u'0')) << ';' << data << ';' << e % 7000 + 20000
                << ";\n";
    }
    // The parameters name only the database file and the user SYSDBA.
    static ConnectionParams parametrosDe(const QString& banco) {
        ConnectionParams p;
        p.database = banco;
        p.user = "SYSDBA";
        return p;
    }

    // A fresh copy of the database, for one benchmark.
    QString copia(const char* nome, const QString& origem = {}) {
        // The old copy is removed first because QFile::copy will not overwrite an existing file.
        // An empty origem means the plain base.
        const QString destino = dir.filePath(QString::fromLatin1(nome) + ".fdb");
        QFile::remove(destino);
        QFile::copy(origem.isEmpty() ? base : origem, destino);
        return destino;
    }
};

// Built on the first call; main calls it before the benchmarks run, so building the database and
// files is never measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

ConnectionParams parametros(const QString& banco) {
    ConnectionParams p;
    p.database = banco;
    p.user = "SYSDBA";
    return p;
}

// The rows the import writes, as raw prepared inserts with keys numbered in memory.
void BM_InsereLeituras_Floor(benchmark::State& state) {
    // The connection is opened before the timed loop; only what runs inside the loop is measured.
    Connection conn(parametros(fixture().copia("floor")));
    conn.open();
    const QDate data = dataLeitura();
    // Iterations(1) keeps this loop to one pass: three inserts per machine, 150 000 rows in one
    // transaction, committed at the end.
    for (auto _ : state) {
        Transaction t(conn);
        Statement req(t,
                      "insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, id_setor_pessoa, "
                      "dt_requisicao) values (:id, :c, :c, :c, :data)");
        Statement serv(t,
                       "insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, id_servico_cli, "
                       "qt_servico) values (:id, :id, :c, :qt)");
        Statement leitura(
            t, "insert into mov_equip_leitura (id_equip_leitura, id_equip, dt_leitura, id_cliente, "
               "id_end_pessoa, id_setor_pessoa, no_anter_digital, no_conta_digital, qt_digital, "
               "no_anter_analogico, qt_analogico, qt_considerada, id_requisicao, id_servico_cli, "
               "no_mes_fec, no_ano_fec, vl_dentro_cm, vl_acima_cm, pc_dentro_cm, pc_acima_cm, "
               "vl_fixo_mes) values (:id, :id, :data, :c, :c, :c, 0, :qt, :qt, 0, 0, :qt, :id, :c, "
               ":mes, :ano, 0.025, 0.035, :valor, 0, 0)");
        for (int e = 1; e <= Leituras; ++e) {
            // The machine key e also serves as the requisition, service line and reading key, and
            // c is its customer, as in the fixture.
            const int c = (e - 1) / PorCliente + 1;
            const int qt = 1000 + e % 7000;
            req.setParam("id", e);
            req.setParam("c", c);
            req.setParam("data", data);
            req.execute();
            serv.setParam("id", e);
            serv.setParam("c", c);
            // The quantity is bound as a Decimal rescaled to two places, not as the plain int the
            // reading's qt receives.
            serv.setParam("qt", QVariant::fromValue(Decimal::fromInt(qt).rescaled(2)));
            serv.execute();
            leitura.setParam("id", e);
            leitura.setParam("c", c);
            leitura.setParam("data", data);
            leitura.setParam("qt", qt);
            leitura.setParam("mes", data.month());
            leitura.setParam("ano", data.year());
            // The value is the quantity times Decimal(25, 3), rescaled to two places.
            leitura.setParam("valor",
                             QVariant::fromValue((Decimal::fromInt(qt) * Decimal(25, 3)).rescaled(2)));
            leitura.execute();
        }
        t.commit();
    }
    // Counting readings as items makes the reported rate readings per second, the same measure in
    // all three benchmarks.
    state.SetItemsProcessed(state.iterations() * Leituras);
}

// The same month through velmora-admin's import: the file read, each line checked and computed by the
// readings rules and written with its requisition.
void BM_ImportaLeituras(benchmark::State& state) {
    Connection conn(parametros(fixture().copia("import")));
    conn.open();
    for (auto _ : state) {
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        ImportaLeituras::Opcoes o;
        o.intervaloProgresso = 0;
        // The report goes to saida and errors to erros; the result carries the counts of lines
        // imported and refused.
        const auto r = ImportaLeituras::importa(conn, fixture().arquivo, o, out, err);
        // A single refused line marks the run as an error, quoting the report's first two lines.
        if (r.importadas != Leituras)
            state.SkipWithError(qPrintable(QStringLiteral("%1 importadas, %2 recusadas: %3")
                                               .arg(r.importadas)
                                               .arg(r.recusadas)
                                               .arg(saida.section(u'\n', 0, 1))));
    }
    state.SetItemsProcessed(state.iterations() * Leituras);
}

// The same import when every machine has three months of history: the checks read the machine's
// closed readings of the last 90 days and its latest counters (nothing is held: the month is in line).
void BM_ImportaLeituras_ComHistorico(benchmark::State& state) {
    // The history database is built before the timed loop, so its setup is not measured.
    fixture().preparaHistorico();
    Connection conn(parametros(fixture().copia("import-historico", fixture().comHistorico)));
    conn.open();
    for (auto _ : state) {
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        ImportaLeituras::Opcoes o;
        o.intervaloProgresso = 0;
        const auto r = ImportaLeituras::importa(conn, fixture().arquivoHistorico, o, out, err);
        // Besides a full count, a report that mentions "a revisar" also fails the run: with 5000
        // each month in line with the history, no line should be held for review.
        if (r.importadas != Leituras || saida.contains(QStringLiteral("a revisar")))
            state.SkipWithError(qPrintable(QStringLiteral("%1 importadas, %2 recusadas: %3")
                                               .arg(r.importadas)
                                               .arg(r.recusadas)
                                               .arg(saida.section(u'\n', 0, 1))));
    }
    state.SetItemsProcessed(state.iterations() * Leituras);
}

} // namespace

// Each benchmark runs once on a fresh copy, timed by wall clock in milliseconds.
BENCHMARK(BM_InsereLeituras_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportaLeituras)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportaLeituras_ComHistorico)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    // The Qt application object comes before any Qt work, and the fixture is built before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
