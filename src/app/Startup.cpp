/*
 * Holds two start-up checks that need no window. backupAgeWarning reads the program folder's
 * IBUtil.INI and returns nothing, a warning with the backup's age in days, or a message saying a
 * value could not be read. checkLogin looks the login up in sis_usuario through the caller's
 * transaction; when a plain-text password matches, it rewrites that password as a hash and commits
 * before returning.
 */
#include "Startup.h"

#include "data/IniFile.h"
#include "data/PasswordHash.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/ConversionError.h"
#include "framework/UnFuncoes.h"

#include <QDir>
#include <QFileInfo>

namespace Startup {

std::optional<QString> backupAgeWarning(const QString& programFolder, const QDate& today) {
    const QString path = QDir(programFolder).filePath(QStringLiteral("IBUtil.INI"));
    // No INI file, or a MensagemAlerta other than exactly "S" (case matters and no trimming is
    // done), means no warning at all.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    IniFile ini(path);
    if (ini.readString(QStringLiteral("Parametros"), QStringLiteral("MensagemAlerta")) != QLatin1String("S"))
        return std::nullopt;
    // A value that cannot be read only costs the warning: the login goes on.
    const QString ilegivel =
        QStringLiteral("Não foi possível ler %1 em IBUtil.INI (\"%2\"); o aviso de backup foi ignorado.");
    const QString dias = ini.readString(QStringLiteral("Parametros"), QStringLiteral("DiasMensagem"));
    bool ok = false;
    const int threshold = dias.trimmed().toInt(&ok);
    if (!ok)
        return ilegivel.arg(QStringLiteral("DiasMensagem"), dias);
    const QString text = ini.readString(QStringLiteral("Parametros"), QStringLiteral("UltimoBackup"));
    // Written by hand or by other tools: "06/12/2026", "6/12/2026", with or without the time.
    const QString data = text.trimmed().section(u' ', 0, 0);
    QDate last;
    // The second format is tried only when the first gave no valid date.
    for (const QString& format : {QStringLiteral("d/M/yyyy"), QStringLiteral("dd/MM/yyyy")})
        if (!last.isValid())
            last = QDate::fromString(data, format);
    if (!last.isValid())
        return ilegivel.arg(QStringLiteral("UltimoBackup"), text);
    const qint64 days = last.daysTo(today);
    // Example: a backup on 1/12/2026 and today 6/12/2026 give 5 days, so DiasMensagem 5 shows the
    // warning and 6 does not. A backup dated after today gives a negative count.
    if (days < threshold)
        return std::nullopt;
    return QStringLiteral("ATENÇÃO: O Backup da Base de dados não está atualizado há %1 dias").arg(days);
}

std::optional<LoginResult> checkLogin(Transaction& transaction, const QString& login,
                                      const QString& password) {
    Statement q(transaction, QStringLiteral("select id_gr_usuario, id_usuario, ds_senha from sis_usuario "
                                            "where nm_acesso = :nm_acesso"));
    q.setParam(QStringLiteral("nm_acesso"), login);
    q.execute();
    std::optional<LoginResult> found;
    bool upgrade = false;
    // The first row in fetch order whose password matches wins, and rows with a null password are
    // skipped.
    while (q.fetch()) {
        const QString stored = q.value(2).toString();
        if (q.isNull(2))
            continue;
        const bool hashed = isPasswordHash(stored);
        if (hashed ? verifyPassword(stored, password) : stored == password) {
            found = LoginResult{q.value(0).toInt(), q.value(1).toInt()};
            upgrade = !hashed;
            break;
        }
    }
    // The query is closed before the update runs on the same transaction.
    q.close();
    if (found && upgrade) {
        Statement u(transaction,
                    QStringLiteral("update sis_usuario set ds_senha = :ds_senha where id_usuario = :id"));
        u.setParam(QStringLiteral("ds_senha"), hashPassword(password));
        u.setParam(QStringLiteral("id"), found->codusuario);
        u.execute();
        // The rewritten hash is committed here rather than left to the caller.
        transaction.commitRetaining();
    }
    return found;
}

} // namespace Startup
