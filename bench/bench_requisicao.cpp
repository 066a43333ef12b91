// Requisition entry on a company-sized database (5 000 customers with five services each, 200 000
// requisitions with 400 000 lines): saving a requisition of five services through the entry rules
// and the main window's save, against the floor of raw prepared statements doing the same writes in
// the same transaction; and showing a stored requisition (header and service buffer) against the raw
// statements reading the same rows.
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

#include "billing/RequisicaoRules.h"
#include "data/AdicionaID.h"
#include "data/SchemaBuilder.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/RecordActions.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace {

// Customers have ids 1 to 5000, and each owns five services.
constexpr int Clientes = 5000;
// Requisition ids run from 1 to 200,000, and each has two stored lines.
constexpr int Requisicoes = 200000;

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(Schema::Program) {
        Transaction ddl(*conn);
        executeImmediate(
            ddl, "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')");
        // Five catalog services, with ids 1 to 5.
        for (int s = 1; s <= 5; ++s)
            executeImmediate(ddl,
                             QStringLiteral("insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, "
                                            "QT_DECIMAIS) values (%1, 'S%1', 'Servico %1', 1)")
                                 .arg(s));
        // Customer i gets address, sector and person id i, plus services (i - 1) × 5 + s for s =
        // 1..5. Customer 3 owns 11 to 15, and the benchmarks derive these ids the same way.
        executeImmediate(
            ddl,
            QStringLiteral(
                "execute block as declare i integer = 1; declare s integer; begin "
                "while (i <= %1) do begin "
                "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values "
                "(:i, 'Cliente ' || :i, 'C' || :i, 'Cliente ' || :i, 10); "
                "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
                "CD_SEDE, "
                "ST_INSTALA) "
                "values (:i, :i, 1, '13010000', 'Rua A', '01', 'S'); "
                "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (:i, "
                ":i, 'ADM', 'Administrativo'); "
                "s = 1; while (s <= 5) do begin "
                "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, "
                "NM_SERVICO, "
                "PC_NORMAL) values ((:i - 1) * 5 + :s, :i, :s, 'SV' || :s, 'Servico ' || :s, 0.03); "
                "s = s + 1; end "
                "i = i + 1; end end")
                .arg(Clientes));
        executeImmediate(
            ddl, QStringLiteral("execute block as declare i integer = 1; declare c integer; begin "
                                "while (i <= %1) do begin c = mod(:i, %2) + 1; "
                                "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, "
                                "ID_SETOR_PESSOA, DT_REQUISICAO, NO_REQUISICAO) values (:i, :c, :c, :c, "
                                "dateadd(-mod(:i, 700) day to current_date), 'R' || mod(:i, 99999)); "
                                "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, "
                                "ID_SERVICO_CLI, QT_SERVICO) values (2 * :i - 1, :i, (:c - 1) * 5 + 1, 10); "
                                "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, "
                                "ID_SERVICO_CLI, QT_SERVICO) values (2 * :i, :i, (:c - 1) * 5 + 2, 20); "
                                "i = i + 1; end end")
                     .arg(Requisicoes)
                     .arg(Clientes));
        // One commit covers the whole load, then startWork runs before any benchmark reads.
        ddl.commit();
        startWork();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What the entry form works with: the data modules and the requisition rules on the fixture.
struct Entrada {
    // Members are built in declaration order: scope takes dialogs, and rules takes a dataset of
    // dm, so each must stay below what it uses. BM_SalvaRequisicao treats any entry in
    // dialogs.messages() as a failed save.
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    TdmTrevant dm{*fixture().tr};
    TdmLookUp lookUp{*fixture().tr};
    RequisicaoRules rules{dm.IBQ_Mov_Requisicao};
};

// The writes of one save of a requisition with five services, as raw prepared statements.
void BM_SalvaRequisicao_Floor(benchmark::State& state) {
    // All writes go through the fixture's shared transaction. The three statements are prepared
    // once, and only their parameters change per iteration.
    Transaction& t = *fixture().tr;
    Statement cab(t, "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
                     "DT_REQUISICAO) values (:id, :c, :c, :c, current_date)");
    // For a just-created id this removes nothing, but it still costs a statement, so the floor
    // issues the same statements as a save.
    Statement apaga(t, "delete from MOV_REQUISICAO_SERV where ID_REQUISICAO = :id");
    Statement linha(t, "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, "
                       "QT_SERVICO) values (:k, :id, :s, 5)");
    int c = 1;
    for (auto _ : state) {
        const qint64 id = AdicionaID(t, "MOV_REQUISICAO", "ID_REQUISICAO");
        cab.setParam("id", id);
        cab.setParam("c", c);
        cab.execute();
        apaga.setParam("id", id);
        apaga.execute();
        // One AdicionaID call gives the first line id, and the five lines take k through k + 4.
        qint64 k = AdicionaID(t, "MOV_REQUISICAO_SERV", "ID_REQUISICAO_SERV");
        for (int s = 1; s <= 5; ++s) {
            linha.setParam("k", k++);
            linha.setParam("id", id);
            // Customer c's services are (c - 1) × 5 + 1 to (c - 1) × 5 + 5, as the fixture created
            // them.
            linha.setParam("s", (c - 1) * 5 + s);
            linha.execute();
        }
        // commitRetaining commits each save and keeps the transaction open for the next iteration.
        t.commitRetaining();
        // c cycles from 1 to 5000 and back: 5000 % 5000 + 1 = 1.
        c = c % Clientes + 1;
    }
}

// The same save as the entry form makes it: a new requisition, the customer chosen (its services
// fill the buffer), five quantities typed, the main window's save.
void BM_SalvaRequisicao(benchmark::State& state) {
    Transaction& t = *fixture().tr;
    Entrada e;
    TdmTrevant& dm = e.dm;
    RequisicaoRules& rules = e.rules;
    Dataset gen(t);
    RecordActions actions(t, gen);
    // Runs once before timing, so the loop measures only the insert, the edits and the save.
    dm.LocalizaRequisicao(-1);
    rules.AbreListas();
    int c = 1;
    bool abortar = false;
    for (auto _ : state) {
        Dataset& req = dm.IBQ_Mov_Requisicao;
        req.insert();
        req.fieldByName("ID_PESSOA").setValue(c);
        req.fieldByName("ID_END_PESSOA").setValue(c);
        req.fieldByName("ID_SETOR_PESSOA").setValue(c);
        // After the customer is set, the rows of mmRequisicao are that customer's services, and
        // each gets quantity 5.
        for (rules.mmRequisicao.first(); !rules.mmRequisicao.eof(); rules.mmRequisicao.next()) {
            rules.mmRequisicao.edit();
            rules.mmRequisicao.fieldByName("QT_SERVICO").setValue(5);
            rules.mmRequisicao.post();
        }
        // A save counts only if Salvar returns true and no dialog message was raised; abortar is
        // passed for Salvar to set.
        if (!actions.Salvar(req, abortar) || !e.dialogs.messages().isEmpty())
            state.SkipWithError("not saved");
        c = c % Clientes + 1;
    }
}

// Showing a stored requisition: its header and its customer's services with the stored quantities.
void BM_MostraRequisicao_Floor(benchmark::State& state) {
    Transaction& t = *fixture().tr;
    Statement cab(t, "select * from mov_requisicao where id_requisicao = :id");
    // Every service of the customer is returned, with the stored quantity where the requisition
    // has a line for it and null otherwise. Stored requisitions give five rows, two of them with
    // 10 and 20.
    Statement serv(
        t, "SELECT cad.id_servico_cli, cad.cd_servico, cad.nm_servico, mrs.qt_servico, tab.qt_decimais "
           "FROM cad_servico_cli cad LEFT JOIN tab_servico tab ON cad.id_servico = tab.id_servico LEFT "
           "JOIN mov_requisicao_serv mrs ON cad.id_servico_cli = mrs.id_servico_cli AND "
           "mrs.id_requisicao = :id_requisicao WHERE cad.id_cliente = :id_pessoa ORDER BY cad.cd_servico");
    int id = 1;
    for (auto _ : state) {
        cab.setParam("id", id);
        cab.execute();
        cab.fetch();
        // The customer comes from the header, so the second statement cannot be bound before the
        // first is fetched.
        const QVariant pessoa = cab.value(cab.columnIndex("ID_PESSOA"));
        cab.close();
        serv.setParam("id_requisicao", id);
        serv.setParam("id_pessoa", pessoa);
        serv.execute();
        while (serv.fetch())
            for (int i = 0; i < serv.columnCount(); ++i)
                benchmark::DoNotOptimize(serv.value(i));
        // id cycles over every stored requisition, 1 to 200,000.
        id = id % Requisicoes + 1;
    }
}

void BM_MostraRequisicao(benchmark::State& state) {
    Entrada e;
    int id = 1;
    for (auto _ : state) {
        e.dm.LocalizaRequisicao(id);
        // Five rows means the buffer holds all of the customer's services, not only the two with
        // stored lines.
        if (e.rules.mmRequisicao.recordCount() != 5)
            state.SkipWithError("buffer");
        id = id % Requisicoes + 1;
    }
}

} // namespace

BENCHMARK(BM_SalvaRequisicao_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SalvaRequisicao)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MostraRequisicao_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MostraRequisicao)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // A core application is enough here: nothing in this file lays out text or renders.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
