// One collection pass over many simulated printers (one snmpsim process, one community per
// printer), beside a bare asynchronous net-snmp GET of the same OIDs from the same printers with the
// same number in flight: the floor any collection stays above. Run at two sizes to see that the
// pass's memory does not grow with the number of machines.

#include "BenchDatabase.h"

#include "collection/ColetaContadores.h"
#include "collection/ConfiguracaoColeta.h"
#include "collection/LeitorSnmp.h"
#include "db/Statement.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>

#include <list>
#include <map>
#include <unistd.h>

namespace {

// Number of simulated printers Agente writes, and the larger of the two sizes each benchmark runs
// at. A database for n machines uses the first n of these printers.
constexpr int Maximo = 5000;
// Requests kept in flight at once, both by the bare floor and by the collection
// (ColetaContadores::Opcoes::paralelos). The two numbers stay comparable only while they share
// this value.
constexpr int Paralelos = 64;

// The three OIDs the floor requests in one GET. They are also the three records written into every
// simulated printer's file.
const char* const OidContador = "1.3.6.1.2.1.43.10.2.1.4.1.1";
const char* const OidUnidade = "1.3.6.1.2.1.43.10.2.1.3.1.1";
const char* const OidSerie = "1.3.6.1.2.1.43.5.1.1.17.1";

// Zero-padded five-digit name. For example, 7 gives "p00007" and 5000 gives "p05000". The same
// string is the record file's name, the SNMP community, the collection profile's name and the tail
// of the machine's serial number, so all four stay matched by index.
QString comunidade(int i) {
    return QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The resident memory of this process now, in kB (Linux; 0 elsewhere).
long residente() {
    // When the file is missing (not Linux) or unreadable, this returns 0. The RSS counters then
    // read 0 rather than failing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The simulator with Maximo printers, and a database of n machines pointing at them.
struct Agente {
    // Holds data/, cache/ and the simulator's log. It is removed only after the destructor body
    // has stopped the process, because members are destroyed after that body.
    QTemporaryDir dir;
    QProcess processo;
    QString endereco;

    // Writes one record file per printer, starts the simulator on a free local UDP port, and
    // blocks until the simulator's log says it is listening.
    Agente() {
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        QDir().mkpath(dir.filePath(QStringLiteral("cache")));
        for (int i = 1; i <= Maximo; ++i) {
            QFile f(dir.filePath(QStringLiteral("data/%1.snmprec").arg(comunidade(i))));
            f.open(QIODevice::WriteOnly);
            // Three lines per printer, each in oid|type|value form: serial, unit and counter. For
            // i = 3 the serial is "Sp00003" and the counter is 100003. The serial matches the
            // NO_SERIE that Base writes for machine 3.
            f.write(QStringLiteral("%1|4|S%2\n%3|2|7\n%4|65|%5\n")
                        .arg(QLatin1String(OidSerie), comunidade(i), QLatin1String(OidUnidade),
                             QLatin1String(OidContador))
                        .arg(100000 + i)
                        .toUtf8());
        }
        // Binding to port 0 lets the system pick an unused port. The socket is closed so that the
        // simulator can bind the same port itself.
        QUdpSocket s;
        s.bind(QHostAddress::LocalHost, 0);
        const quint16 porta = s.localPort();
        s.close();
        endereco = QStringLiteral("127.0.0.1:%1").arg(porta);
        QStringList args = {QStringLiteral("--data-dir=") + dir.filePath(QStringLiteral("data")),
                            QStringLiteral("--cache-dir=") + dir.filePath(QStringLiteral("cache")),
                            QStringLiteral("--agent-udpv4-endpoint=") + endereco,
                            QStringLiteral("--logging-method=file:") +
                                dir.filePath(QStringLiteral("log.txt"))};
        // Run as root, the simulator is told to switch to nobody/nogroup. The folders are then
        // opened up so that user can enter the data folder, read it, and write into the cache
        // folder.
        if (geteuid() == 0) {
            args << QStringLiteral("--process-user=nobody") << QStringLiteral("--process-group=nogroup");
            QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
            QFile::setPermissions(dir.filePath(QStringLiteral("data")), QFileDevice::Permissions(0x7755));
            QFile::setPermissions(dir.filePath(QStringLiteral("cache")), QFileDevice::Permissions(0x7777));
        }
        // Expects snmpsimd to be found on the PATH.
        processo.start(QStringLiteral("snmpsimd"), args);
        processo.waitForStarted();
        // It indexes every file before it listens.
        QElapsedTimer t;
        t.start();
        // Polls the log every 200 ms for up to 600 000 ms (ten minutes). Indexing 5000 files is
        // what takes the time. When the limit passes, the loop simply ends.
        while (t.elapsed() < 600000) {
            // The log is reopened on every poll so the whole file, as it is now, is searched
            // again.
            QFile log(dir.filePath(QStringLiteral("log.txt")));
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Listening at"))
                break;
            QThread::msleep(200);
        }
    }
    // Asks the simulator to stop and waits up to five seconds for it to exit.
    ~Agente() {
        processo.terminate();
        processo.waitForFinished(5000);
    }
};

// Made by main, so that the simulator is stopped and its folder removed while Qt is still up.
Agente* g_agente = nullptr;
// Precondition: main has set g_agente. Any call before that, or after main's scope ends,
// dereferences a null or dangling pointer.
Agente& agente() {
    return *g_agente;
}

// One database per machine count n. It holds one customer with one address, sector and priced
// service, n machines each pointing at the simulator with its own profile, one earlier reading per
// machine, and a profile file naming each machine's community.
struct Base {
    // Declared first, so the database is built before the folder and destroyed after it.
    BenchDatabase db{BenchDatabase::Schema::Program};
    QTemporaryDir dir;
    QString configuracao;
    // Seed readings are dated 3000 days back. Each measured pass moves one day forward, so every
    // pass reads on a date later than all readings stored before it.
    QDate data = QDate::currentDate().addDays(-3000);

    // All rows go in one transaction, committed once before the profile file is written.
    explicit Base(int n) {
        Transaction t(*db.conn);
        // The single customer and the rows every machine refers to: city 1, customer 1, address 1,
        // sector 1, service 1 and customer service 10.
        const QStringList sql = {
            "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
            "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values (1, "
            "'Alfa', 'C1', 'Alfa Ltda', 10)",
            "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
            "CD_SEDE, "
            "ST_INSTALA) values (1, 1, 1, '13010000', 'Rua A', '01', 'S')",
            "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, 1, "
            "'001', "
            "'Geral')",
            "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Copia')",
            "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
            "PC_NORMAL) values (10, 1, 1, 'PB01', 'Copias', 0.03)",
        };
        for (const QString& s : sql)
            executeImmediate(t, s);
        // Prepared once and re-executed with new parameters for each machine.
        Statement maquina(
            t,
            QStringLiteral("insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, "
                           "ID_CLIENTE, ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, "
                           "QT_PRODUCAO_MES, VL_DENTRO_CM, VL_ACIMA_CM, DS_ENDERECO_REDE, NM_PERFIL_COLETA) "
                           "values (:id, :cd, 'Marca', 'M', :serie, 1, 1, 1, 10, 2, 1000, 0.05, 0.08, :end, "
                           ":perfil)"));
        // The reading's key reuses :id, so reading i belongs to machine i and has id i. Each
        // machine starts with a digital count of 1000.
        Statement leitura(
            t, QStringLiteral("insert into MOV_EQUIP_LEITURA (ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, "
                              "ID_CLIENTE, ID_END_PESSOA, ID_SETOR_PESSOA, NO_CONTA_DIGITAL, "
                              "QT_CONSIDERADA, TP_ORIGEM) values (:id, :id, :data, 1, 1, 1, 1000, "
                              "0, 'D')"));
        QString texto;
        for (int i = 1; i <= n; ++i) {
            maquina.setParam(QStringLiteral("id"), i);
            maquina.setParam(QStringLiteral("cd"), QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')));
            maquina.setParam(QStringLiteral("serie"), QStringLiteral("S") + comunidade(i));
            // Every machine has the same address. Only the profile, and so the community, tells
            // the printers apart.
            maquina.setParam(QStringLiteral("end"), agente().endereco);
            maquina.setParam(QStringLiteral("perfil"), comunidade(i));
            maquina.execute();
            leitura.setParam(QStringLiteral("id"), i);
            leitura.setParam(QStringLiteral("data"), data);
            leitura.execute();
            // Machine 1 gets "[perfil p00001]" with "comunidade=p00001". The section name equals
            // the machine's NM_PERFIL_COLETA.
            texto += QStringLiteral("[perfil %1]\ncomunidade=%1\n").arg(comunidade(i));
        }
        t.commit();
        configuracao = dir.filePath(QStringLiteral("coleta.ini"));
        QFile f(configuracao);
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
        f.close();
        // After writing, the file is left readable and writable by its owner only.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// Bases are built lazily and kept across benchmark runs, so the second size does not rebuild the
// first. main clears them while the simulator and Qt are still up.
std::map<int, std::unique_ptr<Base>>& bases() {
    static std::map<int, std::unique_ptr<Base>> todas;
    return todas;
}

// operator[] inserts an empty pointer for a new n. That empty pointer is what triggers the build
// on first use.
Base& base(int n) {
    auto& b = bases()[n];
    if (!b)
        b = std::make_unique<Base>(n);
    return *b;
}

// The floor: the same GETs with net-snmp's single-session API, nothing else.
int getsNus(int n) {
    // Built with default options and held until return. Nothing else in the function uses it.
    LeitorSnmp iniciaBiblioteca{LeitorSnmp::Opcoes()};
    // One in-flight request. The callback receives its address, so requests live in a std::list:
    // appending and erasing other entries never moves this one.
    struct Pedido {
        void* sessao = nullptr;
        bool pronto = false;
    };
    // Dotted text becomes numeric sub-identifiers, so "1.3.6" becomes {1, 3, 6}.
    std::vector<oid> oids[3];
    for (int k = 0; k < 3; ++k) {
        const char* texto[] = {OidContador, OidUnidade, OidSerie};
        for (const QString& p : QString::fromLatin1(texto[k]).split(u'.'))
            oids[k].push_back(p.toULong());
    }
    const QByteArray peer = ("udp:" + agente().endereco).toUtf8();
    std::list<Pedido> emVoo;
    int enviados = 0, respondidos = 0;
    // Sets pronto for whatever operation the library reports, received or timed out. A request
    // therefore leaves the list in either case, and respondidos counts both.
    const auto cb = [](int op, netsnmp_session*, int, netsnmp_pdu*, void* m) -> int {
        auto* p = static_cast<Pedido*>(m);
        p->pronto = true;
        return op == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE;
    };
    // Runs until all n requests have been sent and every one of them has finished.
    while (enviados < n || !emVoo.empty()) {
        // Tops the list back up to Paralelos. With n = 1000 that is 64 sends, then more as
        // requests finish, until enviados reaches 1000.
        while (enviados < n && static_cast<int>(emVoo.size()) < Paralelos) {
            ++enviados;
            const QByteArray com = comunidade(enviados).toUtf8();
            // Each request gets its own single-session handle. The community index equals the send
            // count, so printers 1..n are each asked once.
            netsnmp_session s;
            snmp_sess_init(&s);
            s.peername = const_cast<char*>(peer.constData());
            s.version = SNMP_VERSION_2c;
            s.community = reinterpret_cast<u_char*>(const_cast<char*>(com.constData()));
            s.community_len = static_cast<size_t>(com.size());
            // net-snmp timeouts are in microseconds: three seconds, and one retry.
            s.timeout = 3000000;
            s.retries = 1;
            emVoo.emplace_back();
            Pedido& p = emVoo.back();
            p.sessao = snmp_sess_open(&s);
            netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
            // One GET PDU carries all three OIDs, each with a null value as GET requires.
            for (auto& o : oids)
                snmp_add_null_var(pdu, o.data(), o.size());
            snmp_sess_async_send(p.sessao, pdu, cb, &p);
        }
        // select needs the highest descriptor plus one. maior tracks that across all the sessions
        // in flight.
        fd_set fds;
        FD_ZERO(&fds);
        int maior = 0;
        for (Pedido& p : emVoo) {
            const int fd = snmp_sess_transport(p.sessao)->sock;
            FD_SET(fd, &fds);
            maior = std::max(maior, fd + 1);
        }
        // The wait is capped at 20 ms, so the timeout handling below runs even when no packet
        // arrives.
        timeval espera{0, 20000};
        const int k = select(maior, &fds, nullptr, nullptr, &espera);
        for (auto it = emVoo.begin(); it != emVoo.end();) {
            // A session is read only when select reported its socket readable. When select returns
            // 0 or -1, no session is read.
            if (k > 0 && FD_ISSET(snmp_sess_transport(it->sessao)->sock, &fds))
                snmp_sess_read(it->sessao, &fds);
            // Lets the library expire or retry unanswered requests. Running out of retries reaches
            // cb, which marks the request done.
            if (!it->pronto)
                snmp_sess_timeout(it->sessao);
            // erase returns the next entry, which keeps the walk valid while finished requests are
            // removed.
            if (it->pronto) {
                ++respondidos;
                snmp_sess_close(it->sessao);
                it = emVoo.erase(it);
            } else {
                ++it;
            }
        }
    }
    return respondidos;
}

void BM_GetAssincrono_Floor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    agente();
    for (auto _ : state)
        benchmark::DoNotOptimize(getsNus(n));
    // kIsIterationInvariantRate multiplies n by the iteration count and divides by the elapsed
    // time, giving reads per second.
    state.counters["leituras_por_s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ColetaContadores(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The first run for a given n builds its database. That build happens before the timed loop
    // begins.
    Base& b = base(n);
    ConfiguracaoColeta configuracao;
    QString erro;
    // A configuration that fails to load stops this benchmark with the loader's message.
    if (!configuracao.carrega(b.configuracao, &erro)) {
        state.SkipWithError(qPrintable(erro));
        return;
    }
    // The first passes also fill the profile cache (one profile per simulated printer here) and
    // the database's page cache: the growth of the last pass is the pass's own.
    long crescimento = 0;
    for (auto _ : state) {
        // Each pass reads one day after the last. Four iterations per size move this base's date
        // forward by four days.
        b.data = b.data.addDays(1);
        ColetaContadores::Opcoes o;
        o.data = b.data;
        o.paralelos = Paralelos;
        // The lines go where a terminal's would: not kept in memory.
        QFile nada(QProcess::nullDevice());
        nada.open(QIODevice::WriteOnly);
        QTextStream out(&nada);
        // Measured around the call alone. The value is overwritten each pass, so only the last
        // pass's growth is reported.
        const long antes = residente();
        const ColetaContadores::Totais t = ColetaContadores::coleta(*b.db.conn, configuracao, o, out);
        crescimento = residente() - antes;
        // Every machine must be collected. Otherwise the run is marked failed, with the collected
        // and problem counts.
        if (t.coletadas != n)
            state.SkipWithError(qPrintable(
                QStringLiteral("%1 coletadas, %2 com problema").arg(t.coletadas).arg(t.problemas)));
    }
    state.counters["leituras_por_s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    // Growth in kB during the last pass. rss_total_MB below is the whole process at the end.
    state.counters["rss_ultima_kB"] = static_cast<double>(crescimento);
    state.counters["rss_total_MB"] = static_cast<double>(residente()) / 1024.0;
}

} // namespace

// Real time is used because the work mostly waits on the network, not the CPU.
BENCHMARK(BM_GetAssincrono_Floor)
    ->Arg(1000)
    ->Arg(Maximo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
// Four iterations, so the first passes can warm the caches before the measured growth of the last
// pass.
BENCHMARK(BM_ColetaContadores)
    ->Arg(1000)
    ->Arg(Maximo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseRealTime();

// The Qt application comes first, because Agente uses QProcess and the file classes. The inner
// scope ends, stopping the simulator and removing its folder, before benchmark::Shutdown and
// before the application goes away.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Agente a;
        g_agente = &a;
        benchmark::RunSpecifiedBenchmarks();
        // Databases and their folders are released before Agente is destroyed.
        bases().clear();
    }
    benchmark::Shutdown();
    return 0;
}
