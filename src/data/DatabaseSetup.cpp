/*
 * Creates a new database from the options and can also report the row counts of an existing one.
 * createDatabase checks everything first, builds the schema under a temporary name, then fills it
 * (administrator password, form catalogue and optional demo data) and renames it. It then writes
 * the server settings file and, if asked, the program settings file that points to it. If any step
 * after the schema fails, it puts the settings files back as they were, drops the new database and
 * rethrows the error as a SetupError. tableRowCounts lists the user tables and counts the rows in
 * each inside one read-only transaction.
 */
#include "DatabaseSetup.h"

#include "DatabaseLocation.h"
#include "DemoHistorico.h"
#include "data/FormCatalogue.h"

#include "PasswordHash.h"
#include "SchemaBuilder.h"
#include "SettingsChain.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

ConnectionParams embedded(const QString& path) {
    ConnectionParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

// The settings files as they were before we touched them, to put back when a later step fails.
class SettingsBackup {
public:
    // Only the first snapshot of a path is kept, so a second keep() after a write cannot record
    // our own output as the original.
    void keep(const QString& path) {
        if (m_files.count(path))
            return;
        QFile f(path);
        Saved s;
        s.existed = f.exists();
        if (s.existed && f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
        m_files[path] = s;
    }

    void restore() const {
        for (const auto& [path, saved] : m_files) {
            // A file that did not exist before is removed instead of rewritten.
            if (!saved.existed) {
                QFile::remove(path);
                continue;
            }
            // QSaveFile writes to a temporary file and replaces the original only on commit, so an
            // interrupted restore does not leave half a file.
            QSaveFile f(path);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(saved.bytes);
                f.commit();
            }
        }
    }

private:
    struct Saved {
        bool existed = false;
        QByteArray bytes;
    };
    std::map<QString, Saved> m_files;
};

void dropDatabase(const ConnectionParams& params) {
    try {
        Connection c(params);
        c.open();
        c.drop();
    } catch (...) {
        // Any failure to drop through the engine, including a failure to connect, falls back to
        // deleting the file directly.
        QFile::remove(params.database);
    }
}

// The demo's front-office group works in the customer register and its satellite registries; it
// deletes no customer and no registry row.
void grantDemoGroups(Transaction& tr) {
    Statement group(
        tr, QStringLiteral("select id_gr_usuario from sis_gr_usuario where nm_gr_usuario = 'Atendimento'"));
    group.execute();
    // Without a group named Atendimento, no grants are given and nothing fails.
    if (!group.fetch())
        return;
    const int atendimento = static_cast<int>(group.asInt64(0));
    group.close();
    const QStringList semExcluir{QLatin1String(Authorization::cpfExcluir)};
    // The customer register is granted without its delete component; the lists below are granted
    // either fully or without delete as well.
    FormCatalogue::concedeFormulario(tr, atendimento, QStringLiteral("frmCadastroPessoas"), semExcluir);
    for (const char* form : {"frmCadastroEnderecoPessoas", "frmCadastroFonesContatos",
                             "frmCadastroSetoresEmpresa", "frmContatosRepresentante"})
        FormCatalogue::concedeFormulario(tr, atendimento, QLatin1String(form));
    for (const char* form :
         {"frmTipoContato", "frmTipoContrato", "frmSituacaoCliente", "frmCadastroServicos",
          "frmCadastroRepresentantes", "frmCadastroFornecedor", "frmEquipamento", "frmEquipamentoProp",
          "frmAgendaTarefas", "frmRegistroOcorrencias", "frmCadastroEquipamentos", "frmCadastroTabelaPrecos",
          "frmCadastroRequisicoes", "frmLeituraEquipamentos", "frmLeiturasRevisar"})
        FormCatalogue::concedeFormulario(tr, atendimento, QLatin1String(form), semExcluir);
    // The office prints its reports; the month's processes stay with the administrators.
    for (const char* form :
         {"frmParRelDemonstrativo", "frmParRelServicosAoCliente", "frmParRelServicosPorSemana",
          "frmParRelResumoProducao", "frmParRelClienteProspectado", "frmParRelContatoRepresentante",
          "frmParRelContratoConcorrente", "frmParRelContratoFixo", "frmRelRenovContrato"})
        FormCatalogue::concedeFormulario(tr, atendimento, QLatin1String(form));
}

void fill(const ConnectionParams& params, const DatabaseSetupOptions& options, DatabaseSetupResult& result) {
    Connection c(params);
    c.open();
    Transaction tr(c);
    Statement admin(tr, QStringLiteral("update SIS_USUARIO set DS_SENHA = :senha where ID_USUARIO = 1"));
    // The login box sends the password in lower case: stored otherwise, capitals would lock the
    // administrator out.
    admin.setParam(QStringLiteral("senha"), hashPassword(options.adminPassword.toLower()));
    admin.execute();
    // Registers the program's forms and components before the demo grants, which look them up by
    // form name.
    FormCatalogue::registraFormularios(tr, FormCatalogue::formulariosDoPrograma());
    if (options.demo) {
        result.demoLogins = fillDemoData(tr, options.demoOptions);
        grantDemoGroups(tr);
    }
    // Commits before the history, which is written with commits of its own on the same connection.
    tr.commit();
    // The readings, closings and billings commit as the program's own processes do; the file is
    // still under its temporary name, so a failure leaves nothing.
    if (options.demo && options.demoOptions.months >= 0)
        fillDemoHistory(c, options.demoOptions);
}

} // namespace

DatabaseSetupResult createDatabase(const DatabaseSetupOptions& options) {
    // The path and the password are checked before anything touches the disk.
    if (options.databasePath.trimmed().isEmpty())
        throw SetupError(QStringLiteral("No database file given."));
    if (options.adminPassword.isEmpty())
        throw SetupError(QStringLiteral("The administrator's password must not be empty."));

    // Everything is checked before anything is made.
    const QFileInfo file(options.databasePath);
    const QString database = file.absoluteFilePath();
    const QFileInfo folder(file.absolutePath());
    if (file.exists())
        throw SetupError(QStringLiteral("%1 already exists; choose another file name or remove it first.")
                             .arg(shown(database)));
    if (!folder.isDir())
        throw SetupError(QStringLiteral("The folder %1 does not exist.").arg(shown(folder.filePath())));
    if (!folder.isWritable())
        throw SetupError(QStringLiteral("The folder %1 cannot be written.").arg(shown(folder.filePath())));

    DatabaseSetupResult result;
    result.databasePath = database;
    result.serverSettingsPath = SettingsChain::serverSettingsPathForDatabase(database);
    // If the derived settings path equals the database path, the database name already has the
    // settings extension, and writing the settings would overwrite the database.
    if (result.serverSettingsPath == database)
        throw SetupError(
            QStringLiteral("%1: the database file cannot have the extension of its settings file "
                           "(.ini).")
                .arg(shown(database)));
    if (!options.programDir.isEmpty()) {
        const QFileInfo dir(options.programDir);
        if (!dir.isDir())
            throw SetupError(
                QStringLiteral("The program folder %1 does not exist.").arg(shown(options.programDir)));
        result.programIniPath =
            SettingsChain::programIniPath(QDir(dir.absoluteFilePath()).filePath(options.programName));
    }

    // Built under another name and renamed when complete: an interrupted run (a killed process)
    // leaves no half-made database under the name the program opens.
    const QString partial = database + QStringLiteral(".incompleto");
    // A leftover temporary file is removed so the schema can be created under that name.
    if (QFileInfo::exists(partial))
        QFile::remove(partial); // a leftover of an interrupted run, ours
    ConnectionParams params = embedded(partial);
    try {
        createDatabaseWithSchema(params, options.forcedWrites);
    } catch (const DatabaseError& e) {
        throw SetupError(QStringLiteral("Cannot create %1:\n%2").arg(shown(database), e.message()));
    }

    // From here on the database file is ours: a failure removes it again.
    SettingsBackup backup;
    try {
        fill(params, options, result);
        if (!QFile::rename(partial, database))
            throw SetupError(QStringLiteral("Cannot rename %1 to %2.").arg(shown(partial), shown(database)));
        // From here on, a failure must drop the renamed file, not the old temporary name.
        params = embedded(database);

        SettingsChain::ServerSettings server;
        // The folder is stored with a trailing separator, with the file name kept apart in name.
        server.path = QDir::toNativeSeparators(folder.absoluteFilePath()) + QDir::separator();
        server.name = file.fileName();
        server.usuario = options.databaseUser;
        server.senha = options.databasePassword;
        QString error;
        // Snapshots each settings file just before it is written, so restore() puts back only
        // files this run touched.
        backup.keep(result.serverSettingsPath);
        if (!SettingsChain::writeServerSettings(result.serverSettingsPath, server, &error))
            throw SetupError(
                QStringLiteral("Cannot write %1: %2").arg(shown(result.serverSettingsPath), error));
        if (!result.programIniPath.isEmpty()) {
            backup.keep(result.programIniPath);
            if (!SettingsChain::writeServerSettingsPath(
                    result.programIniPath, QDir::toNativeSeparators(result.serverSettingsPath), &error))
                throw SetupError(
                    QStringLiteral("Cannot write %1: %2").arg(shown(result.programIniPath), error));
        }
    } catch (...) {
        // Settings are put back before the drop, so they never point to a database that is about
        // to disappear.
        backup.restore();
        dropDatabase(params);
        // Rethrowing inside a nested try lets each error type get its own message; SetupError
        // passes through unchanged, and any type not matched here propagates as it is.
        try {
            throw;
        } catch (const SetupError&) {
            throw;
        } catch (const DatabaseError& e) {
            throw SetupError(QStringLiteral("Cannot fill %1:\n%2").arg(shown(database), e.message()));
        } catch (const VelmoraError& e) {
            throw SetupError(QStringLiteral("Cannot fill %1:\n%2").arg(shown(database), e.message()));
        } catch (const std::exception& e) {
            throw SetupError(
                QStringLiteral("Cannot fill %1:\n%2").arg(shown(database), QString::fromLocal8Bit(e.what())));
        }
    }
    return result;
}

ConnectionParams localDatabaseParams(const QString& databasePath) {
    // Delegates to DatabaseLocation, so any of its forms (server, settings file, local file) is
    // accepted here.
    return DatabaseLocation::params(databasePath);
}

QList<QPair<QString, qint64>> tableRowCounts(Connection& connection) {
    // A read-only, read-committed transaction with nowait, so counting reads the tables without
    // writing.
    Transaction tr(connection, {"read", "read_committed", "rec_version", "nowait"});
    QStringList tables;
    // User tables only: system relations and views are left out, with names trimmed of their
    // padding.
    Statement list(tr, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                      "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                      "order by rdb$relation_name"));
    list.execute();
    while (list.fetch())
        tables << list.asString(0);
    QList<QPair<QString, qint64>> out;
    for (const QString& t : tables) {
        QString quoted = t;
        // Double quotes inside a name are doubled, so the table a"b is queried as "a""b".
        quoted.replace(u'"', QLatin1String("\"\""));
        Statement count(tr, QStringLiteral("select count(*) from \"%1\"").arg(quoted));
        count.execute();
        // count(*) always returns one row, so the result of fetch is not checked.
        count.fetch();
        out.append({t, count.asInt64(0)});
    }
    tr.commit();
    return out;
}
