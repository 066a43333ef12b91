/*
 * Tests VersionCheck against a temporary folder tree, a loopback HTTP server and scripted dialogs
 * that record each message instead of showing it. The tests cover how the Update folder and
 * escaped paths are derived, adding version columns to an older database, and downloading files.
 * They also cover installing the updater only when its libsodium (Ed25519) signature verifies,
 * handing over to the updater according to file times, and skipping the check. The last two areas
 * are comparing versions through a marker file on the server and turning a launcher marker into a
 * desktop entry. UpdateFixture makes a fresh key pair, folders and settings for each test and
 * records program starts instead of running them. Tests call prepare before VerificaAtualizacao or
 * ComparaVersao.
 */
#include <gtest/gtest.h>

#include "VersionCheckTestSupport.h"
#include "data/IniFile.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/VersionCheck.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sodium.h>

namespace {

// Serves fixed files over HTTP/1.1 on loopback, one request per connection; anything else is 404.
class TinyHttpServer {
public:
    // Port 0 lets the system choose a free port, which base() reads back so each test builds its
    // URLs from it.
    TinyHttpServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Every pending connection is drained on each signal, because several connections can
        // queue before the signal is handled.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Keys are raw request paths as sent on the request line, so percent-encoded names must be
    // stored already encoded.
    QHash<QByteArray, QByteArray> files;
    // Every requested path is recorded, including those answered 404, so tests can assert that
    // nothing was fetched at all.
    QList<QByteArray> requests;

private:
    // Each socket has its own buffer, shared with its lambda, because a request can arrive over
    // several readyRead calls. Nothing is answered until the blank line that ends the headers
    // arrives, and any request body is ignored.
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        // The socket deletes itself once the peer disconnects, so the server never owns finished
        // sockets.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n"))
                return;
            // The path is the second space-separated token, for example "/update/x HTTP/1.1" after
            // "GET " yields "/update/x".
            const QByteArray path = received->split(' ').value(1);
            requests << path;
            const auto found = files.constFind(path);
            const QByteArray body = found == files.cend() ? QByteArray() : *found;
            // Content-Length lets the client tell a whole body from a cut one, and Connection:
            // close followed by disconnectFromHost limits each connection to one reply.
            socket->write(
                QByteArray(found == files.cend() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
};

// The %20 stays encoded because served files are matched byte for byte against the request path.
const QByteArray RemoteFolder = "/update/Atualizacao/Velmora%20Empresa/";
const QByteArray UpdaterUrlPath = RemoteFolder + "VelmoraAtualizador";

// The message expected whenever the updater cannot be fetched or verified.
QString downloadFailure() {
    return QStringLiteral(
        "Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente "
        "novamente mais tarde ou entre em contato com o suporte técnico da Velmora.");
}

// A shared folder "Sistema Central" (database in Dados, master copy in Update) and a workstation
// folder "Estacao Um" with the running program and its velmora.ini.
class UpdateFixture : public ::testing::Test {
protected:
    // Builds the shared folder with Dados, the workstation folder and a desktop folder under the
    // temporary directory. It then writes the running program with a fixed time and writes
    // settings that point at the local server and the fresh public key.
    void SetUp() override {
        ensureApplication();
        // sodium_init returns a negative value on failure and zero or one on success, so any
        // non-negative result is accepted.
        ASSERT_GE(sodium_init(), 0);
        // A new key pair for each test: the public half goes into the settings and the secret half
        // signs the files the server hands out.
        crypto_sign_keypair(m_publicKey, m_secretKey);
        ASSERT_TRUE(tmp.isValid());
        const QDir root(tmp.path());
        root.mkpath(QStringLiteral("Sistema Central/Dados"));
        root.mkpath(QStringLiteral("Estacao Um"));
        root.mkpath(QStringLiteral("Desktop"));
        serverIni = root.filePath(QStringLiteral("Sistema Central/Dados/BASE.ini"));
        update = root.filePath(QStringLiteral("Sistema Central/Update"));
        workstation = root.filePath(QStringLiteral("Estacao Um"));
        program = QDir(workstation).filePath(QStringLiteral("velmora"));
        desktop = root.filePath(QStringLiteral("Desktop"));
        writeFile(program, "programa 1");
        // Pinning the program's modification time lets placeMaster set the master copy at an exact
        // offset from it.
        setModified(program, baseTime());
        writeSettings(http.base(), publicKeyBase64());
        // Replaces real process start: each launch is recorded with its program, arguments and
        // working folder and reported as successful.
        check.setStartProgram([this](const QString& p, const QStringList& a, const QString& d) {
            launches << Launch{p, a, d};
            return true;
        });
        check.setDesktopFolder(desktop);
    }

    // Rewrites the Atualizacao section of the workstation settings. Tests pass an empty server
    // address to make the check skip, and an empty key to test an updater that cannot be verified.
    void writeSettings(const QString& servidor, const QString& chave) {
        IniFile ini(QDir(workstation).filePath(QStringLiteral("velmora.ini")));
        ini.writeString(QStringLiteral("Atualizacao"), QStringLiteral("servidor"), servidor);
        ini.writeString(QStringLiteral("Atualizacao"), QStringLiteral("noticias"),
                        QStringLiteral("https://noticias.example/search/label/Atualiza%C3%A7%C3%A3o"));
        ini.writeString(QStringLiteral("Atualizacao"), QStringLiteral("chavepublica"), chave);
        ASSERT_TRUE(ini.save());
    }
    // The raw public key, crypto_sign_PUBLICKEYBYTES bytes, encoded as Base64 text the way the
    // settings store it.
    QString publicKeyBase64() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(m_publicKey), crypto_sign_PUBLICKEYBYTES).toBase64());
    }
    // A detached signature of crypto_sign_BYTES over content, made with this test's secret key.
    QByteArray sign(const QByteArray& content) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.constData()),
                             static_cast<unsigned long long>(content.size()), m_secretKey);
        return sig;
    }

    // The settings path decides where the Update folder lies. The program path gives the
    // application's folder and name, and the database name is carried through for the updater.
    void prepare(const QString& settingsPath) {
        check.PreparaAtualizacao(QStringLiteral("srv:/dados/BASE.fdb"), settingsPath, program);
    }
    void prepare() { prepare(serverIni); }
    // The master copy, written `offsetMs` after the running program.
    void placeMaster(qint64 offsetMs) {
        QDir().mkpath(update);
        const QString master = QDir(update).filePath(QStringLiteral("velmora"));
        writeFile(master, "programa 2");
        setModified(master, baseTime().addMSecs(offsetMs));
    }
    void placeUpdater() {
        QDir().mkpath(update);
        writeFile(updaterPath(), "atualizador");
    }
    QString updaterPath() const { return QDir(update).filePath(QStringLiteral("VelmoraAtualizador")); }

    struct Launch {
        QString program;
        QStringList arguments;
        QString workingDir;
    };

    // Members are built in declaration order, so dialogs exists before scope installs it, and tmp
    // is destroyed last, after check and the server.
    QTemporaryDir tmp;
    TinyHttpServer http;
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    VersionCheck check;
    QList<Launch> launches;
    QString serverIni, update, workstation, program, desktop;

private:
    unsigned char m_publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_sign_SECRETKEYBYTES];
};

} // namespace

// The folder is the grandparent of the settings file plus Update, keeping the path's own separator
// style. Without two separators, not counting one at the very end, the result is plain Update.
TEST(UpdateFolder, IsTheSiblingOfTheDatabaseFolder) {
    const struct {
        const char* settingsPath;
        const char* folder;
    } cases[] = {
        {R"(\\srv\Sistema\Dados\BASE.ini)", R"(\\srv\Sistema\Update)"},
        {R"(C:\Dados\BASE.ini)", R"(C:\Update)"},
        {"/srv/velmora/dados/BASE.ini", "/srv/velmora/Update"},
        {"BASE.ini", "Update"},
        {R"(Dados\BASE.ini)", "Update"}, // one separator only
        {R"(C:\Dados\)", "Update"},      // a separator in the last place does not count
        {"", "Update"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionCheck::updateFolderFor(QString::fromUtf8(c.settingsPath)),
                  QString::fromUtf8(c.folder))
            << c.settingsPath;
}

// A space in the database name or in either folder name is written as a section sign in the
// escaped values passed to the updater. The unescaped values keep the real paths.
TEST_F(UpdateFixture, PreparaAtualizacaoWritesSpacesForTheUpdaterAsSectionSigns) {
    check.PreparaAtualizacao(QStringLiteral("srv:/dados/Base Velmora.fdb"), serverIni, program);
    EXPECT_EQ(check.NomeAplicativo, "velmora");
    EXPECT_EQ(check.PastaAtualizacao, tmp.path() + "/Sistema Central/Update");
    EXPECT_EQ(check.PastaAtualizacaoEsc, tmp.path() + "/Sistema§Central/Update");
    EXPECT_EQ(check.NomeBancoEsc, "srv:/dados/Base§Velmora.fdb");
    EXPECT_EQ(check.PastaAplicativo, tmp.path() + "/Estacao Um");
    EXPECT_EQ(check.PastaAplicativoEsc, tmp.path() + "/Estacao§Um");
}

// Only the two tables the check reads are created. An old database gets SCRIPT_RODADO from the
// highest NO_LOG_ATUALIZACAO, 17 out of 3, 17 and 9, and gets VERSAO_ERP set to Versao Inicial. A
// value already stored, 5 or 2.4.0, is kept, and a NULL version reads as Versao Inicial but stays
// NULL.
TEST(VersionColumns, AreAddedToADatabaseThatLacksThem) {
    const struct {
        const char* name;
        const char* extraColumns; // added by hand before the check, with SCRIPT_RODADO 5
        const char* storedVersion;
        QVariant scriptRodado;
        const char* versao;
        const char* versaoAfter; // nullptr: stays NULL
    } cases[] = {
        {"old database", "", nullptr, 17, "Versao Inicial", "Versao Inicial"},
        {"SCRIPT_RODADO added by hand", "script_rodado integer", nullptr, 5, "Versao Inicial",
         "Versao Inicial"},
        {"both present, no version", "script_rodado integer, VERSAO_ERP varchar(30)", nullptr, 5,
         "Versao Inicial", nullptr},
        {"both present", "script_rodado integer, VERSAO_ERP varchar(30)", "2.4.0", 5, "2.4.0", "2.4.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(TestDatabase::Empty);
        {
            Transaction tr(db.connection());
            executeImmediate(tr, "create table TAB_PARAMETRO (ID_PARAMETRO integer not null primary key, "
                                 "NM_EMPRESA varchar(51))");
            executeImmediate(tr, "create table MOV_LOG_ATUALIZACAO (ID_LOG_ATUALIZACAO integer not null "
                                 "primary key, NO_LOG_ATUALIZACAO integer)");
            // The tables are committed before rows go into them.
            tr.commitRetaining();
            executeImmediate(tr, "insert into TAB_PARAMETRO values (1, 'Velmora')");
            executeImmediate(tr, "insert into MOV_LOG_ATUALIZACAO values (1, 3)");
            executeImmediate(tr, "insert into MOV_LOG_ATUALIZACAO values (2, 17)");
            executeImmediate(tr, "insert into MOV_LOG_ATUALIZACAO values (3, 9)");
            if (*c.extraColumns) {
                // Splitting on commas turns the column list into "add a, add b" so one statement
                // adds every extra column.
                executeImmediate(tr, QStringLiteral("alter table TAB_PARAMETRO add ") +
                                         QString::fromUtf8(c.extraColumns).replace(",", ", add "));
                tr.commitRetaining();
                executeImmediate(tr, "update TAB_PARAMETRO set script_rodado = 5");
                if (c.storedVersion)
                    executeImmediate(
                        tr,
                        QStringLiteral("update TAB_PARAMETRO set VERSAO_ERP = '%1'").arg(c.storedVersion));
            }
            tr.commit();
        }
        db.connection().close(); // the check opens it again, as the splash leaves it closed

        VersionCheck check;
        check.VerificaVersaoBanco(db.connection());
        // The second call must find the columns and leave the stored values unchanged.
        check.VerificaVersaoBanco(db.connection()); // the next start finds the columns
        EXPECT_EQ(check.VersaoERP, QString::fromUtf8(c.versao));

        Transaction tr(db.connection());
        Statement st(tr, "select SCRIPT_RODADO, VERSAO_ERP from TAB_PARAMETRO");
        st.execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0), c.scriptRodado);
        if (c.versaoAfter) {
            EXPECT_EQ(st.value(1), QString::fromUtf8(c.versaoAfter));
        } else {
            EXPECT_TRUE(st.isNull(1));
        }
    }
}

// A download counts only when the whole body arrived. Every failure returns false and leaves
// nothing at the target path, including a missing local folder and an empty address.
TEST_F(UpdateFixture, BaixaArquivoKeepsOnlyAWholeDownload) {
    http.files[RemoteFolder + "ok.bin"] = QByteArray(300000, 'x');
    const struct {
        const char* name;
        QString url;
        QString target;
        bool downloaded;
    } cases[] = {
        {"served", http.base() + RemoteFolder + "ok.bin", tmp.filePath("a.bin"), true},
        {"not on the server", http.base() + RemoteFolder + "missing.bin", tmp.filePath("b.bin"), false},
        {"connection refused", QStringLiteral("http://127.0.0.1:1/ok.bin"), tmp.filePath("r.bin"), false},
        {"no local folder", http.base() + RemoteFolder + "ok.bin", tmp.filePath("none/c.bin"), false},
        {"empty address", QString(), tmp.filePath("d.bin"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check.BaixaArquivo(QUrl(c.url), c.target), c.downloaded);
        EXPECT_EQ(QFileInfo::exists(c.target), c.downloaded);
        if (c.downloaded) {
            EXPECT_EQ(readFile(c.target), QByteArray(300000, 'x'));
        }
    }
}

// One updater download scenario: whether the server has the updater, what its .sig file holds,
// whether a public key is configured, and whether the updater should end up installed.
struct DownloadCase {
    const char* name;
    bool serveUpdater;
    enum Sig { None, Valid, ValidAsBase64, OfOtherContent } signature;
    bool keyConfigured;
    bool installed;
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdaterDownload : public UpdateFixture, public ::testing::WithParamInterface<DownloadCase> {};

// The master copy has the same time as the program, so no hand-over is due and the only effect is
// the attempt to fetch the missing updater. Only a signature that verifies with the configured key
// leads to installing it, and any failure asks the program to end.
TEST_P(UpdaterDownload, InstallsTheUpdaterOnlyWhenItsSignatureVerifies) {
    const DownloadCase& c = GetParam();
    const QByteArray updater = "#!/bin/sh\necho atualizador\n";
    if (c.serveUpdater)
        http.files[UpdaterUrlPath] = updater;
    // A signature is accepted as raw bytes or as Base64 text with a trailing newline. A valid
    // signature over different bytes must be rejected.
    if (c.signature == DownloadCase::Valid)
        http.files[UpdaterUrlPath + ".sig"] = sign(updater);
    else if (c.signature == DownloadCase::ValidAsBase64)
        http.files[UpdaterUrlPath + ".sig"] = sign(updater).toBase64() + "\n";
    else if (c.signature == DownloadCase::OfOtherContent)
        http.files[UpdaterUrlPath + ".sig"] = sign("#!/bin/sh\necho outro\n");
    // With an empty key the updater cannot be checked, so the test expects no request at all.
    if (!c.keyConfigured)
        writeSettings(http.base(), QString());
    placeMaster(0);
    TestDatabase db;
    prepare();

    check.VerificaAtualizacao(db.connection(), 1);

    EXPECT_EQ(QFileInfo::exists(updaterPath()), c.installed);
    // Files starting with old must not remain in the Update folder whether or not the install
    // succeeds.
    EXPECT_EQ(QDir(update).entryList({"old*"}, QDir::Files), QStringList()) << "no download left behind";
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_EQ(check.terminationRequested(), !c.installed);
    if (!c.keyConfigured) {
        EXPECT_TRUE(http.requests.isEmpty()) << "nothing is fetched that could not be checked";
    }
    if (c.installed) {
        EXPECT_EQ(readFile(updaterPath()), updater);
        // The installed updater must be made executable so it can be started later.
        EXPECT_TRUE(QFileInfo(updaterPath()).isExecutable());
        EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
        ASSERT_EQ(dialogs.messages().size(), 1);
        const auto& m = dialogs.messages().first();
        EXPECT_EQ(m.text, downloadFailure());
        EXPECT_EQ(m.caption, "Aviso do Sistema");
        EXPECT_EQ(m.buttons, Dialogs::Buttons(Dialogs::Button::Ok));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterDownload,
    ::testing::Values(DownloadCase{"signed", true, DownloadCase::Valid, true, true},
                      DownloadCase{"signatureAsBase64", true, DownloadCase::ValidAsBase64, true, true},
                      DownloadCase{"tampered", true, DownloadCase::OfOtherContent, true, false},
                      DownloadCase{"unsigned", true, DownloadCase::None, true, false},
                      DownloadCase{"noKeyConfigured", true, DownloadCase::Valid, false, false},
                      DownloadCase{"notOnTheServer", false, DownloadCase::None, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A hand-over scenario: the master copy's time offset from the program, or no master copy, whether
// the updater is already present, the expected dialog texts in order, and whether the updater is
// started.
struct HandOverCase {
    const char* name;
    std::optional<qint64> masterOffsetMs; // none: no master copy
    bool updaterPresent;
    QStringList texts;
    bool updaterStarted;
};

void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class HandOver : public UpdateFixture, public ::testing::WithParamInterface<HandOverCase> {};

// A 500 ms offset counts as the same time. A one-second difference in either direction, older or
// newer, starts the updater, and any shown message also asks the program to end.
TEST_P(HandOver, FollowsTheFileTimesOfProgramAndMasterCopy) {
    const HandOverCase& c = GetParam();
    if (c.masterOffsetMs)
        placeMaster(*c.masterOffsetMs);
    if (c.updaterPresent)
        placeUpdater();
    TestDatabase db;
    prepare();

    check.VerificaAtualizacao(db.connection(), 1);

    QStringList expected;
    // The placeholder stands for the real Update folder path, which differs in each test run.
    for (QString text : c.texts)
        expected << text.replace("<update>", update);
    EXPECT_EQ(dialogs.texts(), expected);
    EXPECT_EQ(check.terminationRequested(), !c.texts.isEmpty());
    ASSERT_EQ(launches.size(), c.updaterStarted ? 1 : 0);
    if (c.updaterStarted) {
        EXPECT_EQ(launches[0].program, updaterPath());
        // The updater receives @F1, the escaped Update folder after @M, the escaped application
        // folder after @E and the application name after @A. It runs from the Update folder.
        EXPECT_EQ(launches[0].arguments, QStringList({"@F1", "@M" + tmp.path() + "/Sistema§Central/Update",
                                                      "@E" + tmp.path() + "/Estacao§Um", "@Avelmora"}));
        EXPECT_EQ(launches[0].workingDir, update);
    }
}

namespace {
const QString AutoUpdate =
    "Este aplicativo será atualizado automaticamente com uma nova versão que existe no servidor.";
}

// When the updater is missing and its download fails, the download message comes first and the
// missing-file message second.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOver,
    ::testing::Values(
        HandOverCase{"sameSecond", 500, true, {}, false},
        HandOverCase{"masterOneSecondOlder", -1000, true, {AutoUpdate}, true},
        HandOverCase{"masterNewer", 60000, true, {AutoUpdate}, true},
        HandOverCase{"masterMissing",
                     std::nullopt,
                     true,
                     {"Falha na atualização do aplicativo. Não foi encontrado o arquivo velmora na pasta "
                      "<update>.\nO Sistema será finalizado."},
                     false},
        HandOverCase{"updaterMissingAndNotDownloadable",
                     60000,
                     false,
                     {downloadFailure(), "Falha na atualização do aplicativo. Não foi encontrado o arquivo "
                                         "VelmoraAtualizador na pasta <update>.\nO Sistema será finalizado."},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 2 never hands over, even with a newer master copy and an updater in place.
TEST_F(UpdateFixture, OnlyTheSplashModeHandsOver) {
    placeMaster(60000);
    placeUpdater();
    TestDatabase db;
    prepare();
    check.VerificaAtualizacao(db.connection(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_FALSE(check.terminationRequested());
}

// With the developer marker the database is not opened at all, which the unreachable connection
// shows by not throwing. Without a server address, or without a settings path, the version is
// still read. In all three cases the Update folder is not created, nothing is requested and no
// message is shown.
TEST_F(UpdateFixture, IsSkippedWithTheDeveloperMarkerOrWithoutAServer) {
    enum Setup { DeveloperMarker, NoServer, FirstRun };
    const struct {
        const char* name;
        Setup setup;
        bool databaseChecked;
    } cases[] = {
        {"developer marker", DeveloperMarker, false},
        {"no server configured", NoServer, true},
        {"first run, no server settings path yet", FirstRun, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the loop, so each case first restores the folder, marker,
        // settings, request log and dialogs.
        QDir(update).removeRecursively();
        QFile::remove(QDir(workstation).filePath(".velmora-dev"));
        writeSettings(http.base(), publicKeyBase64());
        http.requests.clear();
        dialogs.clear();
        if (c.setup == DeveloperMarker)
            writeFile(QDir(workstation).filePath(".velmora-dev"), "");
        if (c.setup == NoServer)
            writeSettings(QString(), publicKeyBase64());
        prepare(c.setup == FirstRun ? QString() : serverIni);

        TestDatabase db;
        {
            Transaction tr(db.connection());
            executeImmediate(tr, "update TAB_PARAMETRO set VERSAO_ERP = '3.1'");
            tr.commit();
        }
        // A connection that cannot open shows whether the database was touched at all.
        Connection unreachable(ConnectionParams{tmp.filePath("none/none.fdb"), "SYSDBA"});
        Connection& connection = c.databaseChecked ? db.connection() : unreachable;
        check.VersaoERP.clear();

        EXPECT_NO_THROW(check.VerificaAtualizacao(connection, 1));
        EXPECT_EQ(check.VersaoERP, c.databaseChecked ? "3.1" : "");
        // With the check skipped, ComparaVersao reports IGUAL and never asks the server, as the
        // empty request log confirms.
        EXPECT_EQ(check.ComparaVersao(QStringLiteral("3.1")), "IGUAL");
        EXPECT_FALSE(QFileInfo::exists(update));
        EXPECT_TRUE(http.requests.isEmpty());
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_TRUE(launches.isEmpty());
        EXPECT_FALSE(check.terminationRequested());
    }
}

// The marker requested is the remote folder plus the percent-encoded version plus .ERP. If the
// server has it the result is IGUAL; otherwise DIFERENTE is returned and the presenter gets NOVO
// with the news URL. A slash in the version is encoded as %2F, so the request stays inside the
// remote folder.
TEST_F(UpdateFixture, ComparaVersaoShowsTheNoticeWhenTheVersionMarkerIsGone) {
    QStringList shown;
    QUrl newsShown;
    VersionCheck::setNoticePresenter([&](const QString& status, const QUrl& news) {
        shown << status;
        newsShown = news;
    });
    struct Reset {
        ~Reset() { VersionCheck::setNoticePresenter(nullptr); }
    } reset;
    // An empty body answered with 200 still counts as the marker being present.
    http.files[RemoteFolder + "Versao%20Inicial.ERP"] = "";
    prepare();

    const struct {
        const char* version;
        const char* result;
        QByteArray requested;
    } cases[] = {
        {"Versao Inicial", "IGUAL", RemoteFolder + "Versao%20Inicial.ERP"},
        {"2.0", "DIFERENTE", RemoteFolder + "2.0.ERP"},
        {"../VelmoraAtualizador", "DIFERENTE", RemoteFolder + "..%2FVelmoraAtualizador.ERP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        shown.clear();
        http.requests.clear();
        EXPECT_EQ(check.ComparaVersao(QString::fromUtf8(c.version)), c.result);
        EXPECT_EQ(http.requests, QList<QByteArray>{c.requested});
        EXPECT_EQ(shown, QString(c.result) == "IGUAL" ? QStringList() : QStringList{"NOVO"});
        // No temporary versao.tmp may remain in the Update folder after a comparison.
        EXPECT_FALSE(QFileInfo::exists(QDir(update).filePath("versao.tmp")));
    }
    EXPECT_EQ(newsShown, QUrl("https://noticias.example/search/label/Atualiza%C3%A7%C3%A3o"));
}

// Only a server that says it has no such marker means a new version; one that cannot be reached
// says nothing, whether asked while the window waits or in the background.
TEST_F(UpdateFixture, NoNoticeWhenTheServerCannotBeAsked) {
    QStringList shown;
    VersionCheck::setNoticePresenter([&](const QString& status, const QUrl&) { shown << status; });
    struct Reset {
        ~Reset() { VersionCheck::setNoticePresenter(nullptr); }
    } reset;
    // Gives the background comparison an object to deliver its result to.
    QObject context;
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        shown.clear();
        // Listening and then closing yields a local port that refuses connections, used as the
        // unreachable server.
        QTcpServer closed; // a port nobody answers on once it is closed again
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        writeSettings(reachable ? http.base() : QStringLiteral("http://127.0.0.1:%1").arg(port),
                      publicKeyBase64());
        prepare();
        // An unreachable server gives IGUAL and no notice, while a reachable one without the
        // marker gives DIFERENTE and NOTICE.
        EXPECT_EQ(check.ComparaVersao(QStringLiteral("9.9")), reachable ? "DIFERENTE" : "IGUAL");
        EXPECT_EQ(shown, reachable ? QStringList{"NOVO"} : QStringList());

        shown.clear();
        check.ComparaVersaoEmSegundoPlano(QStringLiteral("9.9"), &context);
        // Polls for up to 100 times 20 ms, two seconds, and stops as soon as the background result
        // arrives.
        for (int i = 0; i < 100 && shown.isEmpty(); ++i)
            QTest::qWait(20);
        EXPECT_EQ(shown, reachable ? QStringList{"NOVO"} : QStringList());
    }
}

// The Exec copy and its .ini marker are always removed. A launcher named after the program is
// written to the desktop folder only when the marker was there.
TEST_F(UpdateFixture, LimpaLancadorTurnsTheMarkerIntoADesktopLauncher) {
    const QString copy = QDir(workstation).filePath("Exec-velmora");
    const QString marker = QDir(workstation).filePath("Exec-velmora.ini");
    const QString launcher = QDir(desktop).filePath("Novo velmora.desktop");
    const struct {
        const char* name;
        bool marker;
        bool copy;
    } cases[] = {{"marker and copy", true, true}, {"copy only", false, true}, {"nothing", false, false}};
    prepare();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(launcher);
        if (c.marker)
            writeFile(marker, "");
        if (c.copy)
            writeFile(copy, "lançador");
        check.LimpaLancador();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_EQ(QFileInfo::exists(launcher), c.marker);
    }
    // The folder holds a space: the program is one quoted argument.
    writeFile(marker, "");
    check.LimpaLancador();
    const QString text = QString::fromUtf8(readFile(launcher));
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=velmora\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\"\n")) << text.toStdString();
    // The desktop entry must be executable for the desktop to run it.
    EXPECT_TRUE(QFileInfo(launcher).isExecutable());
}
