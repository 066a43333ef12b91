#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Transaction;

// The GUI-free steps of the start-up: the backup-age warning, the client self-update test and the
// login check. The splash window calls them in its order.
namespace Startup {

// Reads IBUtil.INI in the program folder. When MensagemAlerta is exactly "S" and the last backup is
// at least DiasMensagem days before `today`, returns the warning text. Dates may be short
// ("6/12/2026") and carry a time. A threshold or date that does not convert gives a message that
// says so and that the warning was skipped.
std::optional<QString> backupAgeWarning(const QString& programFolder, const QDate& today);

struct LoginResult {
    int grupousuario = 0;
    int codusuario = 0;
};

// Checks login and password against sis_usuario; nullopt when they do not match. Passwords are kept
// as salted hashes; a row that still holds the password in plain text is accepted once and its
// password rewritten as a hash (committed at once). `password` is the text as the password box gives
// it (already lower case).
std::optional<LoginResult> checkLogin(Transaction& transaction, const QString& login,
                                      const QString& password);

} // namespace Startup
