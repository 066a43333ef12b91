#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Connection;

// Keeps the workstation's program in step with the master copy in the update folder beside the
// database, keeps the version columns of TAB_PARAMETRO in place and asks the maker's update server
// whether the database's version is still the current one.
//
// Settings, in the program-named INI (<program folder>/velmora.ini), section [Atualizacao]:
//   servidor     - base address of the update server (http://host[:port][/prefix]); empty turns the
//                  update check off (only the database's version columns are looked after)
//   noticias     - page about the latest updates, opened from the new-version notice
//   chavepublica - Ed25519 public key (32 bytes, base64 or hex) that a downloaded updater must be
//                  signed with; without a valid key no download is ever installed
// A file named .velmora-dev in the program folder switches the whole check off (developers).
class VersionCheck {
public:
    static constexpr char SettingsSection[] = "Atualizacao";
    static constexpr char ServerKey[] = "servidor";
    static constexpr char NewsKey[] = "noticias";
    static constexpr char PublicKeyKey[] = "chavepublica";
    static constexpr char DeveloperMarker[] = ".velmora-dev";
    // Under the update server's base address.
    static constexpr char RemoteFolder[] = "/update/Atualizacao/Velmora%20Empresa/";

    struct Settings {
        QString servidor;
        QUrl noticias;
        QByteArray chavePublica; // 32 bytes, or empty when missing or unreadable
    };
    static Settings readSettings(const QString& programIni);
    // 32 bytes from 64 hex digits or from base64; empty for anything else.
    static QByteArray parsePublicKey(const QString& text);

    // Starts a program detached, without a shell; tests replace it.
    using StartProgram =
        std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDir)>;
    static bool startDetached(const QString& program, const QStringList& arguments,
                              const QString& workingDir);
    // Shows the new-version notice (the widget layer installs TFrmTelaAtualizador here).
    using NoticePresenter = std::function<void(const QString& status, const QUrl& newsPage)>;
    static void setNoticePresenter(NoticePresenter presenter);
    // The sentences of the notice.
    static QString noticeHeading();
    static QString noticeLinkSentence();
    static QString noticeRequest();

    VersionCheck();

    // The values of the running program, set by PreparaAtualizacao and read by the rest.
    static VersionCheck& instance();

    QString NomeAplicativo;
    QString NomeBanco;
    QString PastaAtualizacao;
    QString PastaAplicativo;
    // The same with every space written as "§", for the updater's command line.
    QString PastaAtualizacaoEsc;
    QString NomeBancoEsc;
    QString PastaAplicativoEsc;
    QString VersaoERP;

    // With the running program's file.
    void PreparaAtualizacao(const QString& nomeBanco, const QString& arquivoIniServidor);
    // With the given program file (and the program-named INI beside it).
    void PreparaAtualizacao(const QString& nomeBanco, const QString& arquivoIniServidor,
                            const QString& programFile);

    // Mode 1 (the splash) also compares the program with the master copy and hands over to the
    // updater. The caller ends the program when terminationRequested() afterwards.
    void VerificaAtualizacao(Connection& connection, int modo);
    void VerificaVersaoBanco(Connection& connection);
    // "IGUAL" or "DIFERENTE"; the notice is shown when different. Only a marker the server says it
    // does not have means a new version: a server that does not answer (or too late) means nothing.
    QString ComparaVersao(const QString& versao);
    // The same without waiting: the answer comes in the background (a short timeout), the notice
    // only for a marker the server does not have. `context` owns the request.
    void ComparaVersaoEmSegundoPlano(const QString& versao, QObject* context);
    bool BaixaArquivo(const QUrl& endereco, const QString& arquivo);
    void LimpaLancador();
    void MostraAvisoAtualizacao(const QString& status);

    bool terminationRequested() const { return m_terminate; }

    const Settings& settings() const { return m_settings; }
    void setSettings(const Settings& settings) { m_settings = settings; }
    // Whether the update server is used: a server is configured and the server settings path is
    // known (on a first run it is not, and the next start has it).
    bool updateCheckActive() const;
    bool developerMarkerPresent() const;

    void setStartProgram(StartProgram start) { m_start = std::move(start); }
    // Where the launcher's shortcut goes; the user's desktop unless set.
    void setDesktopFolder(const QString& folder) { m_desktop = folder; }

    // The update folder of a server settings path: the path cut after its second-to-last separator
    // ("/" or "\"), followed by "Update"; just "Update" with fewer than two separators.
    static QString updateFolderFor(const QString& arquivoIniServidor);
    static QString escaped(const QString& text);
    // "VelmoraAtualizador" with the platform's executable suffix.
    static QString updaterFileName();
    // The updater's arguments: "@F1", "@M" + update folder, "@E" + program folder, "@A" + program.
    QStringList updaterArguments() const;

    QString updaterPath() const;
    QString masterCopyPath() const;
    QString programPath() const;
    // The update folder as a directory: a relative one lies in the program folder.
    QString updateDir() const;
    QUrl remoteUrl(const QString& encodedFileName) const;
    // The marker file whose absence on the server means a newer version than `versao`.
    QUrl urlMarcadorVersao(const QString& versao) const;

private:
    bool installUpdater();
    void createShortcut();

    Settings m_settings;
    StartProgram m_start;
    QString m_desktop;
    bool m_serverSettingsKnown = false;
    bool m_terminate = false;
    bool m_naoEncontrado = false; // the last download failed because the server has no such file
};

// Last-write time of a file as "dd/MM/yyyy hh:mm:ss" (to the second); empty when there is none.
QString DataHoraArquivo(const QString& arquivo);
