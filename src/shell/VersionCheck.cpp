/*
 * Runs the workstation's start-up update checks. PreparaAtualizacao must come first: it fills the
 * name and folder fields and reads the settings that every later call uses. VerificaAtualizacao
 * keeps the version columns of TAB_PARAMETRO in place and installs a signed updater when none
 * exists. In mode 1 it also hands over to the updater when the program's time differs from the
 * master copy's. ComparaVersao and its background variant ask the server for a version marker
 * file. BaixaArquivo is the shared blocking download, and it records in m_naoEncontrado whether
 * the server answered not-found. m_terminate tells the caller to exit.
 */
#include "shell/VersionCheck.h"

#include "data/IniFile.h"
#include "data/SettingsChain.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/UnFuncoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

#include <algorithm>

namespace {

// No data for this long ends a download: the splash must not hang on a dead server.
constexpr int TransferTimeoutMs = 60000;
// The version notice is a courtesy: a server slower than this is not waited for.
constexpr int BackgroundTimeoutMs = 8000;

// Written into VERSAO_ERP when that column is first added, and used as VersaoERP for that run.
const QString VersaoInicial = QStringLiteral("Versao Inicial");

// A function-local static exists on first use whatever the order of static initialization. An
// empty function means no presenter is installed.
VersionCheck::NoticePresenter& presenter() {
    static VersionCheck::NoticePresenter p;
    return p;
}

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// `size` bytes from hex digits or base64 text (a signature file may also hold the raw bytes).
QByteArray decodeFixed(const QByteArray& text, qsizetype size) {
    // Hex is tried only at exactly twice the size, e.g. 64 digits for a 32-byte key. Otherwise the
    // text must be strict base64 that decodes to exactly size bytes, and anything else gives an
    // empty array.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.size() == size * 2) {
        const bool allHex = std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        if (allHex)
            return QByteArray::fromHex(trimmed);
    }
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == size)
        return decoded.decoded;
    return {};
}

bool signatureValid(const QString& file, const QString& signatureFile, const QByteArray& publicKey) {
    // A key of the wrong length, including the empty one from an unreadable setting, rejects every
    // file. sodium_init returns a negative value only when it fails.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    QFile data(file);
    QFile sig(signatureFile);
    if (!data.open(QIODevice::ReadOnly) || !sig.open(QIODevice::ReadOnly))
        return false;
    // A signature file of exactly the signature size is taken as raw bytes. Any other length is
    // decoded as hex or base64 text.
    QByteArray signature = sig.readAll();
    if (signature.size() != crypto_sign_BYTES)
        signature = decodeFixed(signature, crypto_sign_BYTES);
    if (signature.size() != crypto_sign_BYTES)
        return false;
    const QByteArray content = data.readAll();
    // Verifies the whole file content against the detached signature; zero means it was signed
    // with this key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(content.constData()),
                                       static_cast<unsigned long long>(content.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

// The name is spliced into the query and compared with the stored field name, so callers pass the
// upper-case literal.
bool columnExists(Transaction& tr, const char* column) {
    Statement st(tr, QStringLiteral("select 1 from RDB$RELATION_FIELDS r where r.RDB$RELATION_NAME = "
                                    "'TAB_PARAMETRO' and r.RDB$FIELD_NAME = '%1'")
                         .arg(QLatin1String(column)));
    st.execute();
    const bool found = st.fetch();
    st.close();
    return found;
}

// A value of a .desktop file: backslashes and control characters escaped.
QString desktopValue(const QString& text) {
    // Example: C:\App becomes C:\\App.
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The program as one quoted argument of an Exec line; "%" would start a field code.
QString desktopExec(const QString& program) {
    // Inside the quotes a backslash goes before each ", `, $ and \, and each % is doubled.
    // desktopValue then doubles every backslash again, so a $ in the path ends up as \\$ in the
    // file.
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return desktopValue(u'"' + quoted + u'"');
}

} // namespace

VersionCheck::VersionCheck() : m_start(&VersionCheck::startDetached) {}

VersionCheck& VersionCheck::instance() {
    static VersionCheck check;
    return check;
}

bool VersionCheck::startDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingDir) {
    return QProcess::startDetached(program, arguments, workingDir);
}

void VersionCheck::setNoticePresenter(NoticePresenter p) {
    presenter() = std::move(p);
}

QString VersionCheck::noticeHeading() {
    return QStringLiteral(
        "AVISO IMPORTANTE:\nJá está disponível no site da Velmora uma nova versão deste sistema.");
}

QString VersionCheck::noticeLinkSentence() {
    return QStringLiteral(" para consultar o conteúdo das últimas atualizações.");
}

QString VersionCheck::noticeRequest() {
    return QStringLiteral("Solicite ao administrador que faça a atualização assim que for possível.");
}

// An empty news entry leaves noticias an empty QUrl. An unreadable key becomes an empty array,
// which later stops installUpdater before any download.
VersionCheck::Settings VersionCheck::readSettings(const QString& programIni) {
    const IniFile ini(programIni);
    const QString section = QLatin1String(SettingsSection);
    Settings s;
    s.servidor = ini.readString(section, QLatin1String(ServerKey)).trimmed();
    const QString news = ini.readString(section, QLatin1String(NewsKey)).trimmed();
    if (!news.isEmpty())
        s.noticias = QUrl(news);
    s.chavePublica = parsePublicKey(ini.readString(section, QLatin1String(PublicKeyKey)));
    return s;
}

QByteArray VersionCheck::parsePublicKey(const QString& text) {
    return decodeFixed(text.toLatin1(), crypto_sign_PUBLICKEYBYTES);
}

// Example: \\srv\share\cfg\server.ini counts its last separator before server.ini and the one
// before that before cfg, giving \\srv\share\Update. cfg\server.ini has only one separator and
// gives Update. The loop stops before the last character, so a trailing separator is ignored.
QString VersionCheck::updateFolderFor(const QString& arquivoIniServidor) {
    // A separator in the last position does not count: the path names a file.
    qsizetype last = -1;
    qsizetype previous = -1;
    for (qsizetype i = 0; i + 1 < arquivoIniServidor.size(); ++i) {
        if (isSeparator(arquivoIniServidor.at(i))) {
            previous = last;
            last = i;
        }
    }
    const QString update = QStringLiteral("Update");
    if (previous < 0)
        return update;
    return arquivoIniServidor.left(previous + 1) + update;
}

// Only spaces change; parseUpdaterArguments turns each § back into a space.
QString VersionCheck::escaped(const QString& text) {
    QString out = text;
    return out.replace(u' ', QStringLiteral("§"));
}

QString VersionCheck::updaterFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("VelmoraAtualizador.exe");
#else
    return QStringLiteral("VelmoraAtualizador");
#endif
}

void VersionCheck::PreparaAtualizacao(const QString& nomeBanco, const QString& arquivoIniServidor) {
    PreparaAtualizacao(nomeBanco, arquivoIniServidor, QCoreApplication::applicationFilePath());
}

// The escaped fields are derived from the plain ones here, so changing a plain field later does
// not update its escaped twin.
void VersionCheck::PreparaAtualizacao(const QString& nomeBanco, const QString& arquivoIniServidor,
                                      const QString& programFile) {
    const QFileInfo program(programFile);
    NomeAplicativo = program.fileName();
    NomeBanco = nomeBanco;
    PastaAtualizacao = updateFolderFor(arquivoIniServidor);
    PastaAplicativo = QDir::toNativeSeparators(program.absolutePath());
    PastaAtualizacaoEsc = escaped(PastaAtualizacao);
    NomeBancoEsc = escaped(NomeBanco);
    PastaAplicativoEsc = escaped(PastaAplicativo);
    m_settings = readSettings(SettingsChain::programIniPath(program.absoluteFilePath()));
    // Without a server settings path no update folder can be trusted, so updateCheckActive stays
    // false until a start that has one.
    m_serverSettingsKnown = !arquivoIniServidor.trimmed().isEmpty();
    m_terminate = false;
}

bool VersionCheck::developerMarkerPresent() const {
    return QFileInfo::exists(QDir(PastaAplicativo).filePath(QLatin1String(DeveloperMarker)));
}

bool VersionCheck::updateCheckActive() const {
    return !m_settings.servidor.isEmpty() && m_serverSettingsKnown;
}

QString VersionCheck::updateDir() const {
    // The original program ran with its own folder as the working folder.
    if (QDir::isAbsolutePath(PastaAtualizacao))
        return PastaAtualizacao;
    return QDir(PastaAplicativo).filePath(PastaAtualizacao);
}

QString VersionCheck::updaterPath() const {
    return QDir(updateDir()).filePath(updaterFileName());
}

QString VersionCheck::masterCopyPath() const {
    return QDir(updateDir()).filePath(NomeAplicativo);
}

QString VersionCheck::programPath() const {
    return QDir(PastaAplicativo).filePath(NomeAplicativo);
}

QUrl VersionCheck::remoteUrl(const QString& encodedFileName) const {
    QString base = m_settings.servidor;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + QLatin1String(RemoteFolder) + encodedFileName, QUrl::StrictMode);
}

// The update folder is escaped at call time from its native absolute form, while the program
// folder uses the value escaped in PreparaAtualizacao. The program name stays unescaped because
// the parser takes everything after @A.
QStringList VersionCheck::updaterArguments() const {
    return {QStringLiteral("@F1"), QStringLiteral("@M") + escaped(QDir::toNativeSeparators(updateDir())),
            QStringLiteral("@E") + PastaAplicativoEsc, QStringLiteral("@A") + NomeAplicativo};
}

// The developer marker skips even the database columns; without an active server check only
// VerificaVersaoBanco runs.
void VersionCheck::VerificaAtualizacao(Connection& connection, int modo) {
    if (developerMarkerPresent())
        return;
    if (!updateCheckActive()) {
        VerificaVersaoBanco(connection);
        return;
    }
    Dialogs& dialogs = Dialogs::instance();

    // The folder must exist before the updater and the marker are downloaded into it.
    QDir().mkpath(updateDir());
    LimpaLancador();

    // A failed install still lets the database check run; m_terminate then asks the caller to
    // stop.
    if (!QFileInfo::exists(updaterPath()) && !installUpdater()) {
        dialogs.show(Dialogs::defaultCaption(),
                     QStringLiteral("Não foi possível baixar o aplicativo para atualização inicial do seu "
                                    "sistema. Tente novamente mais tarde ou entre em contato com o suporte "
                                    "técnico da Velmora."),
                     Dialogs::Icon::None, Dialogs::Button::Ok, Dialogs::Button::Ok);
        m_terminate = true;
    }

    VerificaVersaoBanco(connection);

    if (modo != 1)
        return;
    const QString finalizado = QStringLiteral(".\nO Sistema será finalizado.");
    if (!QFileInfo::exists(masterCopyPath())) {
        dialogs.warning(QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo ") +
                        NomeAplicativo + QStringLiteral(" na pasta ") + PastaAtualizacao + finalizado);
        m_terminate = true;
        return;
    }
    // Any difference at second precision, older or newer, starts the hand-over. replaceProgram
    // copies the master's time, so after an update both times match.
    if (DataHoraArquivo(programPath()) == DataHoraArquivo(masterCopyPath()))
        return;
    if (!QFileInfo::exists(updaterPath())) {
        dialogs.warning(QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo ") +
                        updaterFileName() + QStringLiteral(" na pasta ") + PastaAtualizacao + finalizado);
        m_terminate = true;
        return;
    }
    dialogs.warning(QStringLiteral(
        "Este aplicativo será atualizado automaticamente com uma nova versão que existe no servidor."));
    // The updater overwrites this program's file, so the caller must exit. m_terminate is set
    // whatever m_start returns.
    m_start(updaterPath(), updaterArguments(), updateDir());
    m_terminate = true;
}

// Downloaded code runs only when its detached signature verifies against the configured key.
bool VersionCheck::installUpdater() {
    // Both files are downloaded into the update folder under temporary names. The signature is
    // always removed, and the download too unless it was renamed into place.
    if (m_settings.chavePublica.isEmpty())
        return false;
    const QDir dir(updateDir());
    const QString download = dir.filePath(QStringLiteral("old") + updaterFileName());
    const QString signature = download + QStringLiteral(".sig");
    bool ok = BaixaArquivo(remoteUrl(updaterFileName()), download) &&
              BaixaArquivo(remoteUrl(updaterFileName() + QStringLiteral(".sig")), signature) &&
              signatureValid(download, signature, m_settings.chavePublica);
    QFile::remove(signature);
    if (ok) {
        // The old updater is removed first because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(updaterPath());
        ok = QFile::rename(download, updaterPath());
        if (ok)
            QFile::setPermissions(updaterPath(), QFile::permissions(updaterPath()) | QFile::ExeOwner |
                                                     QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    }
    QFile::remove(download);
    return ok;
}

// All steps share one transaction. commitRetaining makes newly added columns usable by the
// following updates while the transaction stays open.
void VersionCheck::VerificaVersaoBanco(Connection& connection) {
    if (!connection.isOpen())
        connection.open();
    Transaction tr(connection);
    // Each column on its own: a database may have gained one of them by hand.
    const bool hasScript = columnExists(tr, "SCRIPT_RODADO");
    const bool hasVersao = columnExists(tr, "VERSAO_ERP");
    if (!hasScript)
        executeImmediate(tr, QStringLiteral("alter table tab_parametro add script_rodado integer"));
    if (!hasVersao)
        executeImmediate(tr, QStringLiteral("alter table tab_parametro add VERSAO_ERP varchar(30)"));
    if (!hasScript || !hasVersao)
        tr.commitRetaining();
    // A freshly added script_rodado starts at the highest logged update number.
    if (!hasScript) {
        executeImmediate(tr, QStringLiteral("update tab_parametro p set p.script_rodado = "
                                            "(select max(l.no_log_atualizacao) from mov_log_atualizacao l)"));
        tr.commitRetaining();
    }
    // A null VERSAO_ERP reads as the initial version. An empty TAB_PARAMETRO leaves VersaoERP
    // empty.
    if (hasVersao) {
        Statement st(tr, QStringLiteral("select coalesce(VERSAO_ERP, 'Versao Inicial') as VERSAO "
                                        "from TAB_PARAMETRO"));
        st.execute();
        VersaoERP = st.fetch() ? st.asString(0) : QString();
        st.close();
    } else {
        VersaoERP = VersaoInicial;
        executeImmediate(tr, QStringLiteral("update tab_parametro p set p.VERSAO_ERP = 'Versao Inicial'"));
    }
    tr.commit();
}

// Example: "2.1 b" gives the name 2.1%20b.ERP under RemoteFolder.
QUrl VersionCheck::urlMarcadorVersao(const QString& versao) const {
    // The version is one path segment whatever it holds.
    return remoteUrl(QString::fromLatin1(QUrl::toPercentEncoding(versao)) + QStringLiteral(".ERP"));
}

// Returns at once. The manager is parented to context, and the callback is tied to it, so both go
// away with context even without an answer. A timeout or any error other than not-found shows
// nothing.
void VersionCheck::ComparaVersaoEmSegundoPlano(const QString& versao, QObject* context) {
    if (developerMarkerPresent() || !updateCheckActive())
        return;
    const QUrl endereco = urlMarcadorVersao(versao);
    if (!endereco.isValid() || endereco.isEmpty())
        return;
    auto* manager = new QNetworkAccessManager(context);
    QNetworkRequest request(endereco);
    request.setTransferTimeout(BackgroundTimeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [this, reply, manager] {
        const bool novo = reply->error() == QNetworkReply::ContentNotFoundError;
        reply->deleteLater();
        manager->deleteLater();
        if (novo)
            MostraAvisoAtualizacao(QStringLiteral("NOVO"));
    });
}

// The marker is downloaded to a scratch file only to learn whether it exists, and its content is
// never read. A failed download counts as different only when BaixaArquivo recorded not-found.
QString VersionCheck::ComparaVersao(const QString& versao) {
    if (developerMarkerPresent() || !updateCheckActive())
        return QStringLiteral("IGUAL");
    QDir().mkpath(updateDir());
    const QString target = QDir(updateDir()).filePath(QStringLiteral("versao.tmp"));
    const bool current = BaixaArquivo(urlMarcadorVersao(versao), target);
    QFile::remove(target);
    if (current || !m_naoEncontrado)
        return QStringLiteral("IGUAL");
    MostraAvisoAtualizacao(QStringLiteral("NOVO"));
    return QStringLiteral("DIFERENTE");
}

// Blocks in a local event loop until the reply finishes, writing each chunk as it arrives.
// m_naoEncontrado is reset first so an early failure never reports an older not-found.
bool VersionCheck::BaixaArquivo(const QUrl& endereco, const QString& arquivo) {
    m_naoEncontrado = false;
    // Without an application object there is no event loop to wait in.
    if (!QCoreApplication::instance() || !endereco.isValid() || endereco.isEmpty())
        return false;
    QFile out(arquivo);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(endereco);
    request.setTransferTimeout(TransferTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    bool written = true;
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty() && out.write(chunk) != chunk.size())
            written = false;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply may already be finished. User input is excluded so the splash takes no clicks
    // while waiting.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up data that arrived with the finish and was not read yet.
    drain();
    const bool ok = written && reply->isFinished() && reply->error() == QNetworkReply::NoError;
    m_naoEncontrado = reply->isFinished() && reply->error() == QNetworkReply::ContentNotFoundError;
    delete reply;
    if (!out.flush())
        written = false;
    out.close();
    // Any failure removes the partial file, so a broken download never stays under the target
    // name.
    if (!ok || !written) {
        out.remove();
        return false;
    }
    return true;
}

// Example: app.exe gives Exec-app.exe and Exec-app.ini. The copy is always removed; the marker
// also causes a desktop shortcut to the program before both go.
void VersionCheck::LimpaLancador() {
    QString base = NomeAplicativo;
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    const QDir folder(PastaAplicativo);
    const QString copy = folder.filePath(QStringLiteral("Exec-") + NomeAplicativo);
    const QString marker = folder.filePath(QStringLiteral("Exec-") + base + QStringLiteral(".ini"));
    if (QFileInfo::exists(marker)) {
        createShortcut();
        QFile::remove(copy);
        QFile::remove(marker);
    }
    QFile::remove(copy);
}

// A courtesy: a desktop that cannot take the shortcut does not stop the start.
void VersionCheck::createShortcut() {
    // m_desktop overrides the user's desktop; a missing folder skips the shortcut.
    const QString desktop =
        m_desktop.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : m_desktop;
    if (desktop.isEmpty() || !QDir(desktop).exists())
        return;
    QString base = NomeAplicativo;
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    const QString target = programPath();
#ifdef Q_OS_WIN
    // On Windows QFile::link writes a .lnk shortcut file.
    QFile::link(target, QDir(desktop).filePath(QStringLiteral("Novo ") + base + QStringLiteral(".lnk")));
#else
    // QSaveFile replaces an earlier launcher only when commit succeeds.
    QSaveFile file(QDir(desktop).filePath(QStringLiteral("Novo ") + base + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + desktopValue(base) +
                         QStringLiteral("\nComment=") + desktopValue(base) + QStringLiteral("\nExec=") +
                         desktopExec(target) + QStringLiteral("\nPath=") + desktopValue(PastaAplicativo) +
                         QStringLiteral("\nTerminal=false\n");
    file.write(text.toUtf8());
    // Desktops start only launchers that are marked executable.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                        QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ReadOther);
    file.commit();
#endif
}

// An installed presenter gets the status and news page. Otherwise a plain message without the link
// sentence is shown.
void VersionCheck::MostraAvisoAtualizacao(const QString& status) {
    if (presenter()) {
        presenter()(status, m_settings.noticias);
        return;
    }
    // Without the widget layer (command-line tools) the notice becomes a plain message.
    Dialogs::instance().information(noticeHeading() + u'\n' + noticeRequest());
}

// VerificaAtualizacao compares these strings for equality, so files whose times share the same
// second count as the same version.
QString DataHoraArquivo(const QString& arquivo) {
    return UnFuncoes::DataArquivo(arquivo);
}
